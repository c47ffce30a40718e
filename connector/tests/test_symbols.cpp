// Symbol caches on a symbol library made through the table library: the rules that apply a
// symbol to an entity, the host's set-up modes through the connector's callback, and one
// table read per block.
#include <gtest/gtest.h>

#include <QDir>

#include "common/paths/path_table.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/symbol_cache.h"
#include "ent_helpers.h"
#include "qn_test_env.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

using namespace qn;
using qntest_lb::Record;

namespace {

// Lib001.ita of a fresh library folder with one record per block: name, type, block type,
// and the letter of standard CEI 81-346 (pair 3).
void MakeLibrary(const QString& name, const std::vector<std::tuple<const char*, int, const char*, const char*>>& rows) {
  // The paths must be set and the folder made before OpenLib001, which is given no folder of its
  // own. A failed ASSERT here leaves only this helper, so the tests check OpenDb themselves.
  const QString folder = qntest::freshDir(name);
  TPathTable paths = Paths();
  paths.LibDir = folder + QStringLiteral("/Lib");
  QDir().mkpath(paths.LibDir);
  SetPaths(paths);
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenLib001(t, c, DB_OPEN_CREATE));
  for (const auto& [block, type, blockType, letter] : rows) {
    // d4append adds the record, so the fields have to be filled before it. The values not taken
    // from the row are the same for each block, which lets a test recognise that they came from
    // the library.
    ASSERT_EQ(DbfAppendBlank(t), 0);
    DbfSetStr(t, QStringLiteral("FUNZIONE"), QString::fromLatin1(block));
    DbfSetDouble(t, QStringLiteral("TIP_SIM"), type);
    DbfSetStr(t, QStringLiteral("TIP_BLO"), QString::fromLatin1(blockType));
    DbfSetStr(t, QStringLiteral("L81_346"), QString::fromLatin1(letter));
    DbfSetStr(t, QStringLiteral("LETTERA"), QStringLiteral("K"));
    DbfSetStr(t, QStringLiteral("FAM_346"), QStringLiteral("Q"));
    DbfSetStr(t, QStringLiteral("LET_346"), QStringLiteral("QA"));
    DbfSetStr(t, QStringLiteral("CONTRASS"), QStringLiteral("KA"));
    DbfSetStr(t, QStringLiteral("LIEC346"), QStringLiteral("KF"));
    DbfSetStr(t, QStringLiteral("CLS_NAM"), QStringLiteral("CLASSE"));
    ASSERT_EQ(d4append(t), 0);
  }
  // Flushed and closed before returning, since the cache opens the table for itself.
  d4flush(t);
  DbfClose(t, c);
}

// The callback is a plain function without a user pointer, so the mode it answers and its counters
// are static. They outlive a test case and have to be reset for each one.
struct Host {
  static inline int mode = 1;
  static inline int asked = 0, stored = 0;
  static int32_t Callback(RSymbolData* data, int32_t action) {
    // Action 2 asks for the mode and is not counted; action 1 stores a symbol; whatever else
    // arrives is taken as a request for data and fills pair 3.
    if (action == 2) return mode;
    if (action == 1) {
      ++stored;
      return 1;
    }
    ++asked;
    SetField(data->FAM_SIG[3][0], QStringLiteral("HF"));
    SetField(data->FAM_SIG[3][1], QStringLiteral("HL"));
    data->TIP_SIM = 0;
    return 1;
  }
};

}  // namespace

TEST(SymbolCache, LibraryRulesForBlockTypes) {
  MakeLibrary(QStringLiteral("lib_rules"), {{"LIB_M", 0, "X", "Y"},
                                            {"LIB_EMPTY", 0, "", "Y"},
                                            {"LIB_CMD", 1, "X", "Y"},
                                            {"LIB_CMDE", 1, "#E", "Y"},
                                            {"LIB_O", 0, "O", "Y"},
                                            {"LIB_O2", 2, "O", "Y"}});
  TQnCacheLib global(nullptr);
  ASSERT_TRUE(global.OpenDb());
  // An entity's own type stays: "M" wins over the library's "X". TIP_SIM 1 makes a command,
  // turning "X" into "#" but leaving "#E" as it is. Type "O" becomes "AP" with TIP_SIM 0 and stays
  // "O" with 2. A block not in the library leaves the entity's type alone.
  const struct {
    const char* block;
    const char* given;
    const char* expected;
    int comando;
  } cases[] = {{"lib_m", "M", "M", 0},        {"LIB_EMPTY", "AP", "AP", 0}, {"LIB_CMD", "", "#", 1},
               {"LIB_CMDE", "", "#E", 1},     {"LIB_O", "", "AP", 0},       {"LIB_O2", "", "O", 0},
               {"NOT_THERE", "Q", "Q", 0}};
  // Made with no callback, so the library alone decides the results.
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  for (const auto& c : cases) {
    REntData e = Record(QStringLiteral("E"), QStringLiteral("S"), QString::fromLatin1(c.given));
    SetField(e.NOM_BLK, QString::fromLatin1(c.block).toUpper());
    global.SetEnt(e, dbc.LocalCache());
    EXPECT_EQ(FieldText(e.TIP_BLO), QString::fromLatin1(c.expected)) << c.block;
    EXPECT_EQ(+e.IsComando, c.comando) << c.block;
    // CLS_NAM can only come from a library record, so the unknown block is left out of this check.
    if (QByteArray(c.block) != "NOT_THERE") {
      EXPECT_EQ(FieldText(e.CLS_NAM), QStringLiteral("CLASSE"));
    }
  }
  // Each block was sought once, whatever its letter case or repeats.
  REntData again = Record(QStringLiteral("E"));
  SetField(again.NOM_BLK, QStringLiteral("LIB_M"));
  global.SetEnt(again, nullptr);
  // Seven different blocks were asked for, and the unsuccessful search for NOT_THERE counts too.
  // The second LIB_M adds nothing, although it comes without a local cache.
  EXPECT_EQ(global.TableReads(), 7);
  EXPECT_EQ(global.GetSymbolData(QStringLiteral("LIB_O"))->TIP_SIM, 0);
  EXPECT_EQ(global.GetSymbolData(QStringLiteral("NOT_THERE")), nullptr);
  EXPECT_EQ(global.GetSymbolData(QStringLiteral("NEVER_ASKED")), nullptr);
}

TEST(SymbolCache, HostModesThroughTheConnectorsCallback) {
  MakeLibrary(QStringLiteral("lib_host"), {{"NO_LETTER", 0, "", ""}, {"FULL", 0, "", "L"}});
  TQnCacheLib global(nullptr);
  ASSERT_TRUE(global.OpenDb());
  // Status 1 is data given by the host alone, 2 is library data as it stands, and 3 is library
  // data the host has completed.
  const struct {
    int mode;
    const char* block;
    int asked, status;
    const char* pair3;
  } cases[] = {
      {0, "NO_LETTER", 0, 2, ""},   // the host takes no part
      {1, "NO_LETTER", 1, 3, "HL"}, // completes the empty letter
      {1, "FULL", 0, 2, "L"},       // nothing to complete
      {2, "FULL", 1, 1, "HL"},      // the host's data replaces the library's
      {1, "UNKNOWN", 1, 1, "HL"},   // not in the library: the host may still give it
  };
  for (const auto& c : cases) {
    Host::mode = c.mode;
    Host::asked = Host::stored = 0;
    // A new linkbase for each case starts with an empty local cache, while the global one is
    // shared. The host's "HL" must therefore stay local: NO_LETTER and FULL come up again after an
    // earlier case.
    TLinkbase dbc(QStringLiteral("S"), Host::Callback);
    REntData e = Record(QStringLiteral("E"));
    SetField(e.NOM_BLK, QString::fromLatin1(c.block));
    global.SetEnt(e, dbc.LocalCache());
    TQnSymbol* local = dbc.LocalCache()->Find(QString::fromLatin1(c.block));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Host::asked, c.asked) << c.mode << c.block;
    EXPECT_EQ(local->Status, c.status) << c.mode << c.block;
    EXPECT_EQ(FieldText(local->FData.FAM_SIG[3][1]), QString::fromLatin1(c.pair3)) << c.mode << c.block;
    // Library data, completed or not, is handed to the host for storing; data that came from the
    // host is not sent back, so status 1 stores nothing.
    dbc.LocalCache()->SaveAllSymbols();
    EXPECT_EQ(Host::stored, c.status >= 2 ? 1 : 0) << c.mode << c.block;
  }
}

TEST(SymbolCache, BlocksFoundWhateverTheLetterCaseAndLengthOfTheirNames) {
  TQnCacheLib cache(nullptr);
  // One name has a letter outside ASCII, one is 70 characters long and one is a single letter, so
  // that neither case folding nor length may lose a block. No table is opened: UpdateSymbol alone
  // creates the entries.
  const QString names[] = {QStringLiteral("rel\u00e8"), QString(70, u'b'), QStringLiteral("Mixed_Case"),
                           QStringLiteral("K")};
  for (const QString& name : names) ASSERT_NE(cache.UpdateSymbol(name, nullptr), nullptr) << name.toStdString();
  for (const QString& name : names) {
    TQnSymbol* symbol = cache.Find(name);
    ASSERT_NE(symbol, nullptr) << name.toStdString();
    EXPECT_EQ(cache.Find(name.toUpper()), symbol) << name.toStdString();
    EXPECT_EQ(cache.Find(name.toLower()), symbol) << name.toStdString();
    EXPECT_EQ(cache.UpdateSymbol(name.toUpper(), nullptr), symbol) << name.toStdString();  // not a second one
  }
  // A beginning of a stored name does not match: "REL" is not "relè", and 69 letters are not 70.
  EXPECT_EQ(cache.Find(QStringLiteral("REL")), nullptr);
  EXPECT_EQ(cache.Find(QString(69, u'b')), nullptr);
  EXPECT_EQ(cache.Find(QString()), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Find(names[0]), nullptr);
}
