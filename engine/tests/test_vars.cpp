// The drawing's own records: named dictionaries and their xrecords, registered
// applications, the drawing variables with their defaults, their first filling from the
// settings file, and the set-up that OpenDwg runs, checked on files ezdxf reads back.
#include "drawcore.h"

#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/titleblocks/title_block_def.h"
#include "engine/env/drawing_save.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/text_primitives.h"
#include "engine/objects/xdata_record.h"
#include "engine/sheets/drawing_language.h"
#include "engine/util/engine_messages.h"
#include "engine/env/project_tables.h"
#include "engine/util/library_blocks.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/sort_string_array.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/init_drawing_variables.h"
#include "engine/vars/title_block_defs.h"
#include "engine/vars/wire_sections.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/tests/dwg_helpers.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"

#include "drawcore_host.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace engine;

// Registry key that receives CommonDir and, in two of the tests, LibraryDir. LoadSuitePaths is run
// again after such a write, so a new value counts once the paths have been loaded anew.
const QString kAllProducts = QStringLiteral("Software\\Norvane\\R12.2\\All Products");

// A new drawing made current as the headless database, with a common folder whose
// Def/Setup.ini holds `setup`.
class VarsTest : public ::testing::Test {
 protected:
  // The order matters: the folder has to exist before its name goes to the registry, and the
  // registry value has to be there before LoadSuitePaths runs. The database comes last and is made
  // current, because most helpers below take no database and work on the current one.
  void SetUp() override {
    common = qntest::freshDir(QStringLiteral("common"));
    QDir().mkpath(common + QStringLiteral("/Def"));
    qn::RegWriteStr(kAllProducts, QStringLiteral("CommonDir"), common);
    LoadSuitePaths();
    db = dk::DkDatabase::create();
    SetCurrentDrxDb(db.get());
  }
  // The current drawing is a bare pointer into db. Google Test runs TearDown before it destroys
  // the fixture, so clearing the pointer here keeps it from outliving the database it points to.
  void TearDown() override { SetCurrentDrxDb(nullptr); }
  // Replaces the whole file. Tests call it again between two fillings, without reloading the
  // paths, to give the next filling other settings.
  void WriteSetup(const QByteArray& text) { qntest::writeFile(common + QStringLiteral("/Def/Setup.ini"), text); }
  void WriteMainIni(const QByteArray& text) { qntest::writeFile(SuitePaths().MainIniFile, text); }
  // Passing true makes the dictionary when it is missing, so even a check through Vars or Has adds
  // an empty QNVARS to the drawing. It follows the current drawing and not the db member, so after
  // a switch the same helpers look at the other drawing.
  dk::DkDictionary* Vars() { return GetNamedDictionary(kDrawingVariables, true); }
  // Stores an xrecord of any values under a key of QNVARS.
  void Store(const QString& key, const dk::DkResBufChain& data) {
    // The dictionary comes back open for reading, and a write is refused in that state. It is
    // therefore raised to writing for the one setAt and lowered again, which leaves it as the next
    // caller expects it.
    dk::DkDictionary* vars = Vars();
    vars->upgradeOpen();
    auto record = std::make_unique<dk::DkXrecord>();
    record->setData(data);
    vars->setAt(key, std::move(record));
    vars->downgradeOpen();
  }
  // Group code 1 is the one GetXrecordText accepts, so a value stored here can be read by the text
  // and the number functions alike.
  void StoreText(const QString& key, const QString& text) { Store(key, {dk::DkResBuf::ofText(1, text)}); }
  void RunInit(const QString& section = QStringLiteral("Job")) {
    // InitDrawingVariables takes the dictionary itself and writes into it, so the caller has to
    // open it for writing first. The third argument is the same text that the empty section is
    // later expected to give for DIST_MORS.
    dk::DkDictionary* vars = Vars();
    vars->upgradeOpen();
    InitDrawingVariables(vars, section, QStringLiteral("2.500000"));
    vars->downgradeOpen();
  }
  QString Text(const QString& key) { return GetDrawingVariableText(key); }
  // Tells a present entry from a missing one, which Text cannot do because both may read as an
  // empty text. GetXrecordDouble answers true for an xrecord of whatever content, even an empty
  // one, so its answer serves as the test and the number is dropped.
  bool Has(const QString& key) {
    double unused = 0;
    return GetXrecordDouble(Vars(), key, unused);
  }
  QString common;
  // Owns the headless drawing for the length of one test. SetCurrentDrxDb gets just the pointer,
  // so the owner has to stay alive while the drawing is current.
  std::unique_ptr<dk::DkDatabase> db;
};

// ---- named dictionaries and xrecords ----

TEST_F(VarsTest, ReadsMakeTheDictionaryAndGiveTheirDefaults) {
  // This has to come before the first use of Vars, which would make the dictionary and spoil the
  // check that a new drawing has none.
  EXPECT_EQ(db->namedObject(kDrawingVariables), 0u);
  EXPECT_EQ(GetDictString(kDrawingVariables, QStringLiteral("UNITAMIS"), QStringLiteral("1")), QString())
      << "a missing key reads empty, not as the default";
  ASSERT_NE(db->namedObject(kDrawingVariables), 0u) << "the read left an empty QNVARS";
  EXPECT_TRUE(Vars()->entries().empty());
  // With false the lookup reports a missing dictionary as null and does not make it, in contrast
  // to the read above.
  EXPECT_EQ(GetNamedDictionary(QStringLiteral("QNNONE"), false), nullptr);
  EXPECT_EQ(GetDictDouble(kDrawingVariables, QStringLiteral("MISSING"), 7), 7);

  // One entry for each kind of content the readers must tell apart: text in group 1, a real, text
  // in group 2, an integer, no values at all, and a text that is no number.
  StoreText(QStringLiteral("A"), QStringLiteral("2.500000"));
  Store(QStringLiteral("R"), {dk::DkResBuf::ofReal(40, 3.25)});
  Store(QStringLiteral("N"), {dk::DkResBuf::ofText(2, QStringLiteral("NAME"))});
  Store(QStringLiteral("I"), {dk::DkResBuf::ofInt(70, 9)});
  Store(QStringLiteral("E"), {});
  StoreText(QStringLiteral("W"), QStringLiteral("abc"));
  EXPECT_EQ(GetDictDouble(kDrawingVariables, QStringLiteral("A"), 0), 2.5);
  EXPECT_EQ(GetDictDouble(kDrawingVariables, QStringLiteral("R"), 0), 3.25);
  EXPECT_EQ(GetDictDouble(kDrawingVariables, QStringLiteral("I"), 4), 4) << "another kind gives the default";
  EXPECT_EQ(GetDictDouble(kDrawingVariables, QStringLiteral("W"), 4), 0) << "a text that is no number reads 0";
  EXPECT_EQ(GetDictString(kDrawingVariables, QStringLiteral("R"), QString()), QString());
  EXPECT_EQ(GetDictString(kDrawingVariables, QStringLiteral("N"), QString()), QStringLiteral("NAME"));
  double value = 8;
  // The return value says that the xrecord exists, not that a number was found. A caller therefore
  // has to set its variable beforehand, as the 8 here, and cannot take true as proof that it was
  // filled.
  EXPECT_TRUE(GetXrecordDouble(Vars(), QStringLiteral("I"), value));
  EXPECT_EQ(value, 8) << "an integer leaves the number unchanged";
  EXPECT_TRUE(GetXrecordDouble(Vars(), QStringLiteral("E"), value));
  EXPECT_FALSE(GetXrecordDouble(Vars(), QStringLiteral("NONE"), value));
  EXPECT_FALSE(GetXrecordDouble(nullptr, QStringLiteral("A"), value));

  // The text copy: group 1 only, bounded by the buffer, the buffer kept on failure.
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  // GetDictString above accepts the text of N although it sits in group 2, but the copy into a
  // buffer refuses it and leaves the buffer as it was.
  EXPECT_FALSE(GetXrecordText(Vars(), QStringLiteral("N"), buffer, 4));
  EXPECT_EQ(buffer[0], u'x');
  // The size counts the closing zero: of "2.500000" three characters fit into a buffer of four,
  // which leaves "2.5".
  EXPECT_TRUE(GetXrecordText(Vars(), QStringLiteral("A"), buffer, 4));
  EXPECT_EQ(std::u16string(buffer), u"2.5");
}

// Covers the two ways of writing: SetXrecordString and SetXrecordDouble need a dictionary already
// open for writing, while SetDrawingVariable finds and opens QNVARS by itself.
TEST_F(VarsTest, WritesReplaceEntriesAndRefusalsChangeNothing) {
  dk::DkDictionary* vars = Vars();
  EXPECT_FALSE(SetXrecordString(vars, QStringLiteral("K"), QStringLiteral("v"))) << "not open for writing";
  EXPECT_FALSE(Has(QStringLiteral("K")));
  vars->upgradeOpen();
  EXPECT_TRUE(SetXrecordDouble(vars, QStringLiteral("K"), 1.5));
  // The lower-case key meets the entry written just before as "K" and replaces it, number by text,
  // so one entry remains.
  EXPECT_TRUE(SetXrecordString(vars, QStringLiteral("k"), QStringLiteral("second")));
  vars->downgradeOpen();
  EXPECT_EQ(vars->entries().size(), 1u) << "keys compare without case";
  EXPECT_EQ(Text(QStringLiteral("K")), QStringLiteral("second"));
  // No upgradeOpen is needed around this call. The number is stored as text with six decimals, so
  // 1.5 becomes "1.500000".
  EXPECT_TRUE(SetDrawingVariable(QStringLiteral("K"), 1.5));
  EXPECT_EQ(Text(QStringLiteral("K")), QStringLiteral("1.500000"));
  EXPECT_FALSE(SetXrecordString(nullptr, QStringLiteral("K"), QString()));

  // The count is taken first and compared as a difference, so the check does not depend on how
  // many applications a new database starts with. Two spellings of one name must add a single
  // record.
  const int before = static_cast<int>(db->open<dk::DkSymbolTable>(db->regAppTableId(), dk::DkOpenMode::kForRead)->recordIds().size());
  EnsureRegApp(QStringLiteral("QnLayout"));
  EnsureRegApp(QStringLiteral("QNLAYOUT"));
  EXPECT_EQ(db->open<dk::DkSymbolTable>(db->regAppTableId(), dk::DkOpenMode::kForRead)->recordIds().size(),
            static_cast<size_t>(before + 1));
  SetCurrentDrxDb(nullptr);
  EnsureRegApp(QStringLiteral("Other"));  // no database: nothing happens
  // Without a database the given default comes back, whereas a missing key in an existing drawing
  // reads as an empty text and ignores the default.
  EXPECT_EQ(GetDictString(kDrawingVariables, QStringLiteral("X"), QStringLiteral("dflt")), QStringLiteral("dflt"));
  EXPECT_EQ(GetSymbolScale(), 1);
}

// Two degrees of damage: one variable of the wrong class, which costs that variable alone, and a
// QNVARS of the wrong class, where no variable can be reached.
TEST_F(VarsTest, DamagedVariablesReadAsDefaults) {
  // An entry of QNVARS that is not an xrecord.
  dk::DkDictionary* vars = Vars();
  vars->upgradeOpen();
  // A dictionary is stored where an xrecord belongs. The typed reader must fall back to 1 and the
  // text reader to an empty text, neither of them throwing.
  vars->setAt(QStringLiteral("SCALASIM"), std::make_unique<dk::DkDictionary>());
  vars->downgradeOpen();
  EXPECT_EQ(GetSymbolScale(), 1);
  EXPECT_EQ(Text(QStringLiteral("SCALASIM")), QString());

  // QNVARS itself an xrecord: the kit's error inside, the defaults outside.
  auto other = dk::DkDatabase::create();
  // The wrong object goes straight into the root dictionary, since GetNamedDictionary would make
  // one of the right class. The root is closed again so that the calls below can open it.
  auto* root = other->open<dk::DkDictionary>(other->namedObjectsDictionaryId(), dk::DkOpenMode::kForWrite);
  root->setAt(kDrawingVariables, std::make_unique<dk::DkXrecord>());
  root->close();
  // Just the raw lookup lets the error out. The accessors that follow catch it and give their
  // defaults, which is what callers rely on when a damaged drawing is opened.
  EXPECT_THROW(GetNamedDictionary(kDrawingVariables, true, other.get()), dk::DkError);
  EXPECT_EQ(GetDrawingScale(other.get()), 1);
  // Unlike a QNVARS that merely lacks UNITAMIS, where the factor is 1.0 as the accessor test
  // shows, an unreadable QNVARS counts as unit text "1" and gives 0.001.
  EXPECT_EQ(GetUnitFactor(other.get()), 0.001) << "UNITAMIS reads 1 when QNVARS cannot be had";
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("LINGUA"), other.get()), QString());
  EXPECT_FALSE(SetDrawingVariable(QStringLiteral("X"), QStringLiteral("1"), other.get()));
}

// ---- typed accessors ----

TEST_F(VarsTest, AccessorsAndTheirDefaults) {
  // The origin variables start at 1 because their expected default is 0. Had they started at 0, a
  // call that wrote nothing would pass unnoticed.
  double w = 0, h = 0, x = 1, y = 1, l = 0, r = 0, t = 0, b = 0;
  GetSheetSize(w, h);
  GetSheetOrigin(x, y);
  GetSheetBorders(l, r, t, b);
  // Comparing one vector checks the eight defaults together: sheet 420 by 300, origin 0 and 0,
  // then borders of 5 left, right and top and 20 at the bottom.
  EXPECT_EQ(std::vector<double>({w, h, x, y, l, r, t, b}), std::vector<double>({420, 300, 0, 0, 5, 5, 5, 20}));
  EXPECT_EQ(GetGridModule(), 5);
  EXPECT_EQ(GetUnitFactor(), 1.0) << "no UNITAMIS";

  for (const char* stored : {"0", "-3"}) {
    StoreText(QStringLiteral("SCALASIM"), QLatin1String(stored));
    EXPECT_EQ(GetSymbolScale(), 1) << stored;
  }
  // The range rule differs by variable: a negative border is kept as stored, while a sheet width
  // of 0 is refused and the 420 comes back.
  StoreText(QStringLiteral("BORDER_BOTTOM"), QStringLiteral("-4"));
  StoreText(QStringLiteral("XMAX"), QStringLiteral("0"));
  GetSheetSize(w, h);
  GetSheetBorders(l, r, t, b);
  EXPECT_EQ(b, -4);
  EXPECT_EQ(w, 420);
  // The unit is compared as text and not as a number, so "02" is not "2" and gets the factor 1.0
  // that unknown texts get.
  for (const auto& [units, factor] : {std::pair{"1", 0.001}, {"2", 0.01}, {"02", 1.0}, {"cm", 1.0}, {"3", 1.0}}) {
    StoreText(QStringLiteral("UNITAMIS"), QLatin1String(units));
    EXPECT_EQ(GetUnitFactor(), factor) << units;
  }
}

// Follows the order of sources: the drawing's variable if above 0, else LayoutScale of the main
// settings file if above 0, else 10.
TEST_F(VarsTest, LayoutScaleFromTheDrawingOrTheSettingsFile) {
  EXPECT_EQ(GetLayoutScale(), 10) << "no variable, no key";
  // The stored 0 does not count as a scale, so the 25 of the settings file is taken. When that
  // becomes -1 as well, the 10 is all that is left.
  StoreText(QStringLiteral("LAYOUTSCALE"), QStringLiteral("0"));
  WriteMainIni("[Layout]\r\nLayoutScale=25\r\n");
  EXPECT_EQ(GetLayoutScale(), 25);
  WriteMainIni("[Layout]\r\nLayoutScale=-1\r\n");
  EXPECT_EQ(GetLayoutScale(), 10);
  // A usable value in the drawing wins again: the settings file still holds -1, which alone would
  // have given 10.
  StoreText(QStringLiteral("LAYOUTSCALE"), QStringLiteral("20"));
  EXPECT_EQ(GetLayoutScale(), 20);

  // The header value is set to 1 as a marker, because it changes only if SetLayoutScale really
  // acts. Neither 0 nor the already stored 20 may touch it, while 30 must reach both the header
  // and the variable.
  db->setHeaderReal(QStringLiteral("$DIMLFAC"), 1);
  SetLayoutScale(0);
  SetLayoutScale(20);
  EXPECT_EQ(db->headerReal(QStringLiteral("$DIMLFAC")), 1) << "an equal value changes nothing";
  SetLayoutScale(30);
  EXPECT_EQ(db->headerReal(QStringLiteral("$DIMLFAC")), 30);
  EXPECT_EQ(Text(QStringLiteral("LAYOUTSCALE")), QStringLiteral("30.000000"));

  // The current sheet's own scale.
  StoreText(QStringLiteral("LAYOUTSCALE"), QStringLiteral("20"));
  // Starts at -1 so that the 0 expected for "no sheet" shows that the function wrote to it.
  double sheet = -1;
  EXPECT_EQ(GetLayoutScale(nullptr, &sheet), 20);
  EXPECT_EQ(sheet, 0) << "no sheet";
  const double fifty = 50;
  // Passing the sheet's scale by pointer addresses the current sheet and not the drawing. Without
  // a sheet there is no place to keep it, and the call must pass quietly.
  SetLayoutScale(0, &fifty);  // no sheet layer: nothing happens
  auto* layers = db->open<dk::DkSymbolTable>(db->layerTableId(), dk::DkOpenMode::kForWrite);
  // These two layers with the same number are what make a sheet exist for the calls below. The
  // sheet still has no stored scale of its own, so it first reads 0.
  for (const char* name : {"T_000003", "D_000003"}) {
    auto layer = std::make_unique<dk::DkLayerTableRecord>();
    layer->setName(QLatin1String(name));
    layers->add(std::move(layer));
  }
  // The layer table was opened for writing and has to be closed before the scale functions look up
  // the sheet.
  layers->close();
  EXPECT_EQ(GetLayoutScale(nullptr, &sheet), 20);
  EXPECT_EQ(sheet, 0) << "a sheet without QNINFO";
  SetLayoutScale(0, &fifty);
  // The result depends on the second argument. Without it the sheet's own 50 is returned in place
  // of the drawing's 20; with it the drawing's 20 is returned and the 50 goes out through the
  // pointer.
  EXPECT_EQ(GetLayoutScale(), 50);
  EXPECT_EQ(GetLayoutScale(nullptr, &sheet), 20);
  EXPECT_EQ(sheet, 50);
  const double zero = 0;
  // A sheet scale of 0 is stored all the same and corrected on reading. So 0 means that the sheet
  // has no scale, while 10 means that it has one that cannot be used.
  SetLayoutScale(0, &zero);
  EXPECT_EQ(GetLayoutScale(nullptr, &sheet), 20);
  EXPECT_EQ(sheet, 10) << "a sheet scale not above 0 reads 10";
}

TEST_F(VarsTest, UnitsAndScaleRescaleSpacingsAndStyleHeights) {
  auto* styles = db->open<dk::DkSymbolTable>(db->textStyleTableId(), dk::DkOpenMode::kForWrite);
  auto style = std::make_unique<dk::DkTextStyleTableRecord>();
  style->setName(QStringLiteral("ALT3"));
  // The id is kept because the style is opened again after each call to see its new height; the
  // table itself must be closed before that.
  const dk::DkObjectId alt3 = styles->add(std::move(style));
  styles->close();
  // The old symbol scale is the base of the rescaling: going from 1 to 2 doubles the spacings,
  // here from their default of 2.5 to 5, although no spacing was stored before.
  StoreText(QStringLiteral("SCALASIM"), QStringLiteral("1"));

  SetDrawingUnitsAndScale(2, 2, QStringLiteral("1"));
  EXPECT_EQ(Text(QStringLiteral("DIST_MORS")), QStringLiteral("5.000000"));
  EXPECT_EQ(Text(QStringLiteral("DIST_PIN")), QStringLiteral("5.000000"));
  EXPECT_EQ(Text(QStringLiteral("SCALASIM")), QStringLiteral("2.000000"));
  EXPECT_EQ(Text(QStringLiteral("SCALADIS")), QStringLiteral("2.000000"));
  EXPECT_EQ(Text(QStringLiteral("UNITAMIS")), QStringLiteral("1"));
  EXPECT_EQ(db->open<dk::DkTextStyleTableRecord>(alt3, dk::DkOpenMode::kForRead)->height, 6);

  // The symbol scale of 0 leaves SCALASIM and the spacings alone, but the call is not refused as a
  // whole: the style height still goes from 6 to 3.
  SetDrawingUnitsAndScale(10, 0, QStringLiteral("2"));
  EXPECT_EQ(Text(QStringLiteral("SCALASIM")), QStringLiteral("2.000000")) << "a symbol scale not above 0 changes nothing";
  EXPECT_EQ(Text(QStringLiteral("DIST_MORS")), QStringLiteral("5.000000"));
  EXPECT_EQ(db->open<dk::DkTextStyleTableRecord>(alt3, dk::DkOpenMode::kForRead)->height, 3);
}

// Where the C library's numbers use a comma, a plain conversion would write "2,500000" and read
// "1.25" as 1. The drawing must keep the point whatever the locale is.
TEST_F(VarsTest, NumbersUseAPointUnderACommaLocale) {
  const QString locales = qntest::freshDir(QStringLiteral("locales"));
  QProcess make;
  // The locale is compiled into a folder of the test's own, so the test does not depend on which
  // locales the machine has installed.
  make.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("it_IT"), QStringLiteral("-f"),
                                           QStringLiteral("UTF-8"), locales + QStringLiteral("/it_IT.UTF-8")});
  // Covers both a missing tool, where waitForFinished gives false, and a tool that ran but failed.
  if (!make.waitForFinished(60000) || make.exitCode() != 0) GTEST_SKIP() << "localedef cannot make it_IT";
  // LOCPATH makes the C library look into the new folder, so it has to be set before the setlocale
  // call that asks for the locale.
  qputenv("LOCPATH", QFile::encodeName(locales));
  // The name is copied into a string because a later setlocale call may overwrite the buffer that
  // the returned pointer refers to.
  const std::string saved = setlocale(LC_ALL, nullptr);
  if (!setlocale(LC_ALL, "it_IT.UTF-8")) GTEST_SKIP() << "no comma locale";
  ASSERT_EQ(*localeconv()->decimal_point, ',');
  EXPECT_TRUE(SetDrawingVariable(QStringLiteral("DIST_PIN"), 2.5));
  // The results are gathered under the comma locale and compared after the old one is back, so the
  // messages of a failed check are formed in the usual locale.
  const QString stored = Text(QStringLiteral("DIST_PIN"));
  StoreText(QStringLiteral("READ"), QStringLiteral("1.25"));
  const double read = GetDrawingVariable(QStringLiteral("READ"), 0);
  setlocale(LC_ALL, saved.c_str());
  qunsetenv("LOCPATH");
  EXPECT_EQ(stored, QStringLiteral("2.500000"));
  EXPECT_EQ(read, 1.25);
}

// ---- the first filling ----

TEST_F(VarsTest, EmptySectionGivesEveryDefault) {
  // The section exists but holds no key, so the values checked below come from the built-in
  // defaults.
  WriteSetup("[Job]\r\n");
  RunInit();
  // A sample of names with the text each must hold. The mixed spellings matter: DIST_MORS is
  // "2.500000" but DIST_PIN is "2.5", because the stored text is compared and not the number.
  const std::pair<const char*, const char*> expected[] = {
      {"LTSCALE", "15"}, {"BLOCCOFRECCIA", "BARRA"}, {"TEXTFONT5", ""}, {"TEXTHEIGHT2", "2"}, {"TEXTWIDHT3", "0.8"},
      {"SCALASIM", "1"}, {"LAYOUTSCALE", ""}, {"NoSharedCart", ""}, {"NFGLAUX", "FG_RC"}, {"YRIF", "270"},
      {"NCART", "CART6"}, {"BORDER_BOTTOM", "20"}, {"YTABTRR", "81.5"}, {"NBLCMORS4", "030202V4"},
      {"DIST_MORS", "2.500000"}, {"DIST_PIN", "2.5"}, {"ALPHALEVELS", "0"}, {"TR_COUNT", "6"},
      {"TR_LANG0", "Italiano"}, {"TR_LAY5", "LNG_ALT"}, {"TR_LANG_ID4", "5"}, {"TR_LANG5", "Altro"},
      {"OFFSET_COUNT", "1"}, {"OFFSET0", "OFFET_0|Base|0"}, {"H_STD4", "2.7"}, {"BUSBAR_LT", "BUSBAR1"},
      {"EDI_MUL", "0"}, {"SCALADIS", "1.000000"}, {"UNITAMIS", "1"}, {"ERRORPRODUCT", "3"}, {"DICT_CONFIG", "1"}};
  // An expected empty text would also match a missing variable. The count of 208 entries further
  // down is what catches an entry that was not written.
  for (const auto& [name, value] : expected) EXPECT_EQ(Text(QLatin1String(name)), QLatin1String(value)) << name;
  EXPECT_TRUE(Text(QStringLiteral("DALVORORELEASE")).endsWith(QStringLiteral(" 2026")));
  // The counts bound the numbered families: TR_COUNT of 6 gives TR_LANG0 to TR_LANG5, and
  // OFFSET_COUNT of 1 gives OFFSET0 alone. SEZ_PROFILE has no default and stays absent.
  EXPECT_FALSE(Has(QStringLiteral("TR_LANG6")));
  EXPECT_FALSE(Has(QStringLiteral("OFFSET1")));
  EXPECT_FALSE(Has(QStringLiteral("SEZ_PROFILE")));
  EXPECT_EQ(Vars()->entries().size(), 208u);

  // No settings file at all gives the same.
  QFile::remove(common + QStringLiteral("/Def/Setup.ini"));
  // A fresh drawing is needed here. In the one filled above the entries already exist, and the
  // count of 208 would prove nothing about the second filling.
  auto other = dk::DkDatabase::create();
  SetCurrentDrxDb(other.get());
  RunInit();
  EXPECT_EQ(Vars()->entries().size(), 208u);
}

TEST_F(VarsTest, SettingsValuesCountsAndKeptValues) {
  // The keys in the file are not always the names in the drawing: LTScala fills LTSCALE and
  // NomeCartiglio fills NCART.
  WriteSetup("[Job]\r\nLTScala=7\r\nTR_COUNT=8\r\nOFFSET_COUNT=0\r\nSEZ_PROFILE=\r\nNomeCartiglio=\r\n");
  // The two stored values show both treatments. SCALADIS was there before and is kept at 50, while
  // LTSCALE is overwritten by the 7 from the settings.
  StoreText(QStringLiteral("SCALADIS"), QStringLiteral("50"));
  StoreText(QStringLiteral("LTSCALE"), QStringLiteral("3"));
  RunInit();
  EXPECT_EQ(Text(QStringLiteral("SCALADIS")), QStringLiteral("50"));
  EXPECT_EQ(Text(QStringLiteral("LTSCALE")), QStringLiteral("7"));
  // A key that is present without a value gives an empty variable. The default CART6 is used just
  // when the key is missing.
  EXPECT_EQ(Text(QStringLiteral("NCART")), QString()) << "present and empty";
  EXPECT_TRUE(Has(QStringLiteral("NCART")));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Has(QString::asprintf("TR_LANG%d", i))) << i;
  // Positions beyond the six built-in languages are still filled: the layer falls back to LNG_ALT
  // and the id to the position itself, so position 6 gets "6".
  EXPECT_EQ(Text(QStringLiteral("TR_LAY7")), QStringLiteral("LNG_ALT"));
  EXPECT_EQ(Text(QStringLiteral("TR_LANG_ID6")), QStringLiteral("6"));
  EXPECT_FALSE(Has(QStringLiteral("TR_LANG8")));
  // OFFSET_COUNT=0 still leaves OFFSET0, so one offset is the least. The languages behave
  // otherwise: TR_COUNT=0 in the second half gives none.
  EXPECT_TRUE(Has(QStringLiteral("OFFSET0")));
  EXPECT_FALSE(Has(QStringLiteral("OFFSET1")));
  EXPECT_FALSE(Has(QStringLiteral("SEZ_PROFILE")));
  EXPECT_EQ(db->namedObject(QStringLiteral("QNSEZFILI")), 0u) << "an empty profile leaves the sections alone";

  auto other = dk::DkDatabase::create();
  SetCurrentDrxDb(other.get());
  WriteSetup("[Job]\r\nTR_COUNT=0\r\nSEZ_PROFILE=STD\r\n");
  RunInit();
  EXPECT_FALSE(Has(QStringLiteral("TR_LANG0")));
  EXPECT_EQ(Text(QStringLiteral("SEZ_PROFILE")), QStringLiteral("STD"));
  // A profile with a name makes the section dictionary and marks it as not active yet, with 0
  // stored as six-decimal text. ReadWireSectionList works with the same Active entry.
  EXPECT_EQ(GetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("Active"), QString()), QStringLiteral("0.000000"));
}

// The dimension scale may change just when the filling changes the layout scale. Overwriting it in
// other cases would alter the measured values shown by existing dimensions.
TEST_F(VarsTest, ChangedLayoutScaleSetsTheDimensionScale) {
  struct Case {
    const char* stored;  // null: none
    const char* key;     // null: none
    double dimlfac;
  } cases[] = {{"20", "20", 1}, {"20", "25", 25}, {nullptr, nullptr, 1}, {nullptr, "4", 4}};
  // Stored 20 with key 20 leaves 1, stored 20 with key 25 gives 25, neither value nor key leaves
  // 1, and no value with key 4 gives 4.
  for (const Case& c : cases) {
    auto drawing = dk::DkDatabase::create();
    // A new drawing for each case, so that neither the variable nor the header carries over from
    // the case before.
    SetCurrentDrxDb(drawing.get());
    drawing->setHeaderReal(QStringLiteral("$DIMLFAC"), 1);
    if (c.stored) StoreText(QStringLiteral("LAYOUTSCALE"), QLatin1String(c.stored));
    WriteSetup(c.key ? QByteArray("[Job]\r\nLAYOUTSCALE=") + c.key + "\r\n" : QByteArray("[Job]\r\n"));
    RunInit();
    EXPECT_EQ(drawing->headerReal(QStringLiteral("$DIMLFAC")), c.dimlfac) << (c.key ? c.key : "no key");
  }
}

// ---- title-block definitions ----

QByteArray Iconv(const QByteArray& text, const char* to) {
  QProcess p;
  p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QLatin1String(to)});
  p.write(text);
  // Closing the channel tells iconv that the input has ended. Without it the program would keep
  // waiting for more and the call would run into its time limit.
  p.closeWriteChannel();
  p.waitForFinished(30000);
  return p.readAllStandardOutput();
}

// "tag;value;prompt;index;visible" lines of a field list.
QStringList FieldLines(const TAttr* fields) {
  QStringList lines;
  // Walks the chain by Next until null, so an empty list, which is a null pointer, gives no lines.
  // The list is read and stays with the caller.
  for (const TAttr* node = fields; node; node = node->Next)
    lines << QStringLiteral("%1;%2;%3;%4;%5").arg(qn::AttrTag(*node), qn::AttrValue(*node), qn::AttrPrompt(*node)).arg(node->Index).arg(node->Visible);
  return lines;
}

TEST_F(VarsTest, TitleBlockDefinitionsOfTheComponentsLibraryReadBack) {
  // The definition file as the title-block manager writes it, under a lower-case name.
  using qn::partkit::TTitleBlockAttrState;
  // The entries are chosen to meet the reader's limits: leading blanks, an accented letter, an
  // empty size, a lower-case tag with the group state, and a tag of eleven letters.
  const QList<qn::partkit::TTitleBlockEntry> entries = {
      {QStringLiteral("DITTA"), QStringLiteral("Ragione sociale"), QStringLiteral("40"), TTitleBlockAttrState::Present, 0},
      {QStringLiteral("NOTE"), QStringLiteral("  Note già scritte"), QString(), TTitleBlockAttrState::Present, 0},
      {QStringLiteral("pg"), QStringLiteral("Gruppo"), QStringLiteral("8"), TTitleBlockAttrState::Group, 1},
      {QStringLiteral("DISEGNATORE"), QStringLiteral("Disegnatore"), QStringLiteral("20"), TTitleBlockAttrState::Present, 0},
  };
  // SetUp made the folder as Def. Where the file system tells case apart, this is a second folder
  // beside it, and the reader must find cart7.def there when asked for CART7.
  const QString def = common + QStringLiteral("/DEF");
  QDir().mkpath(def);
  qntest::writeFile(def + QStringLiteral("/cart7.def"), qn::partkit::FormatDefText(entries));
  TAttr* fields = nullptr;
  ASSERT_TRUE(ReadTitleBlockDef(fields, QStringLiteral("CART7")));
  // Tags as far as the engine's ten columns go, the code as written (G or a blank), the description
  // trimmed (the manager keeps its leading blanks, the engine shows it without), 30 for an
  // empty size, in file order.
  EXPECT_EQ(FieldLines(fields), (QStringList{QStringLiteral("DITTA; ;Ragione sociale;-1;40"),
                                             QStringLiteral("NOTE; ;Note già scritte;-1;30"),
                                             QStringLiteral("pg;G;Gruppo;-1;8"),
                                             QStringLiteral("DISEGNATOR; ;Disegnatore;-1;20")}));
  // The reader fills a list that belongs to the caller, so each successful read is paired with a
  // free.
  qn::TextListFree(fields);
}

TEST_F(VarsTest, TitleBlockDefinitionFiles) {
  // Columns: P, code, tag (10), unused (10), width (10), prompt.
  const QByteArray text = "; commento\r\n"
                          "PAPROGETTO  xxxxxxxxxx        12Progetto già   \r\n"
                          "PBTITOLO\r\n"
                          "P\r\n"
                          "P" + QByteArray(300, 'x') + "\r\n";
  const QString def = common + QStringLiteral("/DEF");
  QDir().mkpath(def);
  // The first copy is UTF-8 with a byte-order mark. The second is UTF-16LE, for which iconv writes
  // no mark, so the reader has to recognise that form from the content.
  qntest::writeFile(def + QStringLiteral("/CART8.DEF"), "\xEF\xBB\xBF" + text);
  qntest::writeFile(def + QStringLiteral("/cart9.def"), Iconv(text, "UTF-16LE"));
  // The long line is read in pieces of 255 characters. Marker, code and three columns of ten take
  // 32, which leaves 223 for the prompt, and a width column of x is no number and gives 30. The
  // bare P still makes a field, with empty texts and the same 30.
  const QStringList expected = {QStringLiteral("PROGETTO;A;Progetto già;-1;12"), QStringLiteral("TITOLO;B;;-1;30"),
                                QStringLiteral(";;;-1;30"), QStringLiteral("xxxxxxxxxx;x;") + QString(223, QLatin1Char('x')) + QStringLiteral(";-1;30")};
  for (const char* name : {"CART8", "CART9"}) {
    TAttr* fields = nullptr;
    ASSERT_TRUE(ReadTitleBlockDef(fields, QLatin1String(name))) << name;
    EXPECT_EQ(FieldLines(fields), expected) << name << ": the rest of the long line starts with x, not P";
    qn::TextListFree(fields);
  }
  qntest::writeFile(def + QStringLiteral("/EMPTY.DEF"), "");
  // The length is given explicitly because the bytes contain zeros, at which a plain string
  // constructor would stop.
  qntest::writeFile(def + QStringLiteral("/NOISE.DEF"), QByteArray("\x00\xff\x10P\x00", 5) + QByteArray(100000, '\x01'));
  TAttr* fields = nullptr;
  EXPECT_FALSE(ReadTitleBlockDef(fields, QStringLiteral("EMPTY")));
  EXPECT_FALSE(ReadTitleBlockDef(fields, QStringLiteral("MISSING")));
  // The name is refused although the path it spells leads to the CART8.DEF written above, so it is
  // the form of the name that decides.
  EXPECT_FALSE(ReadTitleBlockDef(fields, QStringLiteral("../DEF/CART8")));
  // The result is left unchecked on purpose: the content has no meaning, and the point is that
  // reading ends and leaves a list that can be freed.
  ReadTitleBlockDef(fields, QStringLiteral("NOISE"));  // garbage reads in pieces, whatever it yields
  qn::TextListFree(fields);

  // NCART names the title block when no name is given; the set-up copies its fields.
  WriteSetup("[Job]\r\nNomeCartiglio=CART8\r\n");
  RunInit();
  // With false the lookup does not make the dictionary, so a non-null answer shows that the
  // filling itself stored the fields.
  const dk::DkDictionary* stored = GetNamedDictionary(QStringLiteral("QNCARTDEF"), false);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(GetXrecordString(stored, QStringLiteral("0")), QStringLiteral("PROGETTO¦A¦Progetto già¦-1¦12"));
  // The fields take the keys 0 to 3 and the next key holds an empty text as the end mark, which a
  // reader needs because older entries may follow it.
  EXPECT_EQ(GetXrecordString(stored, QStringLiteral("4")), QString());
  // No name is passed, so the title block comes from NCART, which the filling has just set to
  // CART8.
  ASSERT_TRUE(ReadTitleBlockDef(fields));
  EXPECT_EQ(FieldLines(fields).size(), 4);

  // Three fields stored over the older four: the fourth stays behind the end mark.
  qn::TextListFree(fields);
  // TextListAdd puts a node in front, so adding C, B, A gives the order A, B, C, and C is stored
  // under key 2.
  qn::TextListAdd(fields, QStringLiteral("C"), QString(), QStringLiteral("3%4"));  // a value is text: "%4" stays
  qn::TextListAdd(fields, QStringLiteral("B"), QString(), QStringLiteral("2"));
  qn::TextListAdd(fields, QStringLiteral("A"), QString(), QStringLiteral("1"));
  EXPECT_TRUE(StoreTitleBlockDef(fields, db.get()));
  qn::TextListFree(fields);
  EXPECT_EQ(GetXrecordString(stored, QStringLiteral("2")), QStringLiteral("C¦3%4¦¦-1¦1"));
  // Key 3 held the fourth field and now holds the new end mark. Key 4 is the end mark of the
  // longer list before it: still an entry, as the last check shows, but no longer reached.
  EXPECT_EQ(GetXrecordString(stored, QStringLiteral("3")), QString());
  EXPECT_TRUE(GetXrecordString(stored, QStringLiteral("4")).isEmpty());
  double unused = 0;
  EXPECT_TRUE(GetXrecordDouble(stored, QStringLiteral("4"), unused));
}

// ---- wire sections ----

dk::DkObjectId AddToModelSpace(dk::DkDatabase& db, std::unique_ptr<dk::DkEntity> entity) {
  // The entity passes into the block's ownership and just its id comes back. The block is closed
  // before returning so that later calls can open model space or the entity again.
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = space->appendEntity(std::move(entity));
  space->close();
  return id;
}

// The list as "value;prompt;tag" lines.
QStringList Lines(const TAttr* list) {
  QStringList lines;
  // The order value, prompt, tag is also that of the stored COL texts, so a line here can be
  // compared directly with an entry of QNSEZFILI.
  for (const TAttr* node = list; node; node = node->Next)
    lines << qn::AttrValue(*node) + QLatin1Char(';') + qn::AttrPrompt(*node) + QLatin1Char(';') + qn::AttrTag(*node);
  return lines;
}

TEST_F(VarsTest, WireSectionEntriesAndCompletion) {
  // Entries go in at the front, so the expected list is in reverse order. A third part in the text
  // wins over the number passed in: "2,5;1;3" with 1 keeps tag 3, while "4;1" takes 7.
  TAttr* list = nullptr;
  AddWireSectionEntry(list, QStringLiteral("2,5;1;3"), 1);
  AddWireSectionEntry(list, QStringLiteral("4;1"), 7);
  // The number is held to 254 at the top, so 300 becomes 254, while -4 in the next entry passes
  // unchanged.
  AddWireSectionEntry(list, QString(), 300);
  // Just the first comma becomes a decimal point, so "1,5,2" turns into "1.5,2".
  AddWireSectionEntry(list, QStringLiteral("1,5,2"), -4);
  EXPECT_EQ(Lines(list), QStringList({QStringLiteral("1.5,2;;-4"), QStringLiteral(";;254"), QStringLiteral("4;1;7"),
                                      QStringLiteral("2.5;1;3")}));
  qn::TextListFree(list);

  // Twelve entries with both special words: filling starts at 11 and ends with 240 and 300.
  for (int i = 1; i <= 10; ++i) AddWireSectionEntry(list, QString::number(i), i);
  AddWireSectionEntry(list, QStringLiteral("JUMPER"), -1);
  AddWireSectionEntry(list, QStringLiteral("NEUTRAL"), -1);
  // Completion also turns the list round, so the first entry added comes first. The two words do
  // not count as sections: twelve entries stand before the filling, yet its first number is 11.
  // Nine are added, at positions 12 to 20.
  CompleteWireSectionList(list);
  const QStringList lines = Lines(list);
  ASSERT_EQ(lines.size(), 21);
  EXPECT_EQ(lines[0], QStringLiteral("1;;1"));
  EXPECT_EQ(lines[12], QStringLiteral(";;11"));
  EXPECT_EQ(lines[19], QStringLiteral("240;1;182"));
  EXPECT_EQ(lines[20], QStringLiteral("300;1;192"));
  qn::TextListFree(list);
}

// Runs before the wire-calculation library is loaded by the next test.
TEST_F(VarsTest, WireSectionColumnsWrittenWholeAndCompileWithoutWirecalc) {
  // This local drawing hides the fixture's db and becomes the current one, so the section
  // dictionary starts empty.
  auto db = dk::DkDatabase::create();
  SetCurrentDrxDb(db.get());
  // Stored beforehand one place beyond the three entries to come, to show that writing a shorter
  // list does not clear what lies behind it.
  SetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL4"), QStringLiteral("old;1;2"));
  // Longer than the 255 characters at which the duct record cuts its texts; a column entry must
  // not be cut.
  const QString longValue = QString(300, QLatin1Char('9'));
  TAttr* list = nullptr;
  qn::TextListAdd(list, QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("1.5"));
  qn::TextListAdd(list, QStringLiteral("2"), QStringLiteral("P2"), longValue);
  qn::TextListAdd(list, QStringLiteral("3"), QStringLiteral("P3"), QStringLiteral("4"));
  // The nodes were added at the front, so the list is turned round to make the columns come out as
  // 1, 2, 3.
  qn::TextListReverse(list);
  WriteWireSectionColumns(list);
  const auto column = [](int n) { return GetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL%1").arg(n), QString()); };
  EXPECT_EQ(column(1), QStringLiteral("1.5;P1;1"));
  EXPECT_EQ(column(2), longValue + QStringLiteral(";P2;2")) << "a long value is written whole";
  EXPECT_EQ(column(3), QStringLiteral("4;P3;3"));
  EXPECT_EQ(column(4), QStringLiteral("old;1;2")) << "entries beyond the list stay";
  // Writing the columns also marks them as active, which lets a later ReadWireSectionList take
  // them from the drawing.
  EXPECT_EQ(GetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("Active"), QString()), QStringLiteral("1.000000"));

  // A library stays loaded for the whole process, so the failure checked below can be seen just as
  // long as no earlier test has loaded it.
  if (win::GetModuleHandle(QStringLiteral("Wirecalc122.dll"))) GTEST_SKIP() << "the wire-calculation library is loaded";
  // Catches the message boxes while it exists, so the failure can be read and nobody has to answer
  // it.
  dctest::BoxLog boxes;
  EXPECT_EQ(CompileWireSections(list, QStringLiteral("DEFAULT"), 1), 0);
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Wirecalc122"))) << boxes.boxes[0].toStdString();
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Impossibile trovare il modulo"))) << "string 307";
  qn::TextListFree(list);
}

TEST_F(VarsTest, WireSectionListStoredImportedOrCompiled) {
  // Three stored entries: padded to 34, then the two special words, stored back.
  for (int j = 1; j <= 3; ++j) SetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL%1").arg(j), QStringLiteral("%1;1;%1").arg(j));
  // The flag belongs to the stored columns: here they are read from the drawing, with no old block
  // and no compile library at hand.
  SetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("Active"), QStringLiteral("1.000000"));
  TAttr* list = nullptr;
  EXPECT_TRUE(ReadWireSectionList(list));
  QStringList lines = Lines(list);
  // Three entries are padded with 31 blanks to 34, and the two words bring the list to 36. The
  // blanks carry the number -2, which sets them apart from the words with -1.
  ASSERT_EQ(lines.size(), 36);
  EXPECT_EQ(lines[3], QStringLiteral(";1;-2"));
  EXPECT_EQ(lines[33], QStringLiteral(";1;-2"));
  EXPECT_EQ(lines[34], QStringLiteral("JUMPER;;-1"));
  EXPECT_EQ(lines[35], QStringLiteral("NEUTRAL;;-1"));
  qn::TextListFree(list);
  EXPECT_EQ(GetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL36"), QString()), QStringLiteral("NEUTRAL;;-1"));
  // The list stored back holds 36 entries, so the second read must not pad it or add the words
  // again.
  EXPECT_TRUE(ReadWireSectionList(list)) << "34 or more stored entries are taken as they are";
  EXPECT_EQ(Lines(list).size(), 36);
  qn::TextListFree(list);

  // The old section block is imported once.
  auto imported = dk::DkDatabase::create();
  SetCurrentDrxDb(imported.get());
  // Builds the old form by hand: a block definition, a reference to it in model space, and an
  // attribute on the reference whose tag names the column.
  auto* blocks = imported->open<dk::DkSymbolTable>(imported->blockTableId(), dk::DkOpenMode::kForWrite);
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("SEZ_FILO"));
  const dk::DkObjectId block = blocks->add(std::move(record));
  blocks->close();
  auto reference = std::make_unique<dk::DkBlockReference>();
  // The reference finds its block by handle, so the block must already have been added to the
  // table.
  reference->block = block.handle;
  const dk::DkObjectId placed = AddToModelSpace(*imported, std::move(reference));
  // The reference is opened again because the attribute is attached once the entity belongs to the
  // drawing; closing it lets the import read it.
  auto* opened = imported->open<dk::DkBlockReference>(placed, dk::DkOpenMode::kForWrite);
  auto attribute = std::make_unique<dk::DkAttribute>();
  attribute->tag = QStringLiteral("COL2");
  attribute->text = QStringLiteral("0,75;x;5");
  opened->appendAttribute(std::move(attribute));
  opened->close();
  EXPECT_TRUE(ReadWireSectionList(list));
  lines = Lines(list);
  // One column was present, and completion brings the list to 21. COL1 had no attribute and
  // becomes a blank entry with its number, while COL2 keeps its parts with the comma turned into a
  // point.
  ASSERT_EQ(lines.size(), 21);
  EXPECT_EQ(lines[0], QStringLiteral(";;1"));
  EXPECT_EQ(lines[1], QStringLiteral("0.75;x;5"));
  qn::TextListFree(list);
  // This mark is what limits the import to one time, so that later changes to the stored columns
  // are not replaced from the old block.
  EXPECT_EQ(GetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("Imported"), QString()), QStringLiteral("1.000000"));

  // A fresh drawing without the block and without Wirecalc.
  auto fresh = dk::DkDatabase::create();
  SetCurrentDrxDb(fresh.get());
  // False says that nothing could be compiled, yet the list is filled and the columns are stored
  // and marked active. A caller may therefore use the list, but not take it as a compiled one.
  EXPECT_FALSE(ReadWireSectionList(list));
  EXPECT_EQ(Lines(list).size(), 34);
  qn::TextListFree(list);
  EXPECT_EQ(GetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("Active"), QString()), QStringLiteral("1.000000"));
  // In a fresh list the two words lie within the 34 entries. In the padded list above they came
  // after them, as entries 35 and 36.
  EXPECT_EQ(GetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL34"), QString()), QStringLiteral("NEUTRAL;;-1"));

  // With the wire-calculation library the compile answers and the profile goes along.
  const win::HMODULE wirecalc = win::LoadLibrary(QStringLiteral(QN_WIRECALC_STUB));
  ASSERT_NE(wirecalc, nullptr);
  // The stub notes each compile call as a line of text, and the notes add up over the test, so the
  // later checks look at the whole record or at its end.
  auto compileRecord = reinterpret_cast<const char* (*)()>(win::GetProcAddress(wirecalc, "StubRecord"));
  auto compiled = dk::DkDatabase::create();
  SetCurrentDrxDb(compiled.get());
  SetDrawingVariable(QStringLiteral("SEZ_PROFILE"), QStringLiteral("STD"));
  EXPECT_TRUE(ReadWireSectionList(list));
  qn::TextListFree(list);
  // Emptying COL3 ends the stored list after two entries, below the limit of 34, and so forces the
  // padding and a second compile.
  SetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL3"), QString());
  EXPECT_TRUE(ReadWireSectionList(list)) << "a shorter stored list is padded and compiled again";
  qn::TextListFree(list);
  // The first line comes from the fresh drawing with its 34 entries, the second from the padded
  // list with 36. The profile stored in the drawing goes along both times.
  EXPECT_STREQ(compileRecord(), "compile STD 0 34\ncompile STD 1 36\n");

  // The owner window goes along; a drawing without SEZ_PROFILE compiles with an empty profile.
  auto owner = reinterpret_cast<uintptr_t (*)()>(win::GetProcAddress(wirecalc, "StubOwner"));
  // A made-up window number, set just before the call so that it can be recognised in what the
  // stub received.
  SetCachedHostWindow(win::WindowId(4242));
  auto unprofiled = dk::DkDatabase::create();
  SetCurrentDrxDb(unprofiled.get());
  EXPECT_TRUE(ReadWireSectionList(list)) << "the stub answers the 34 blank entries: compiled";
  qn::TextListFree(list);
  EXPECT_EQ(owner(), uintptr_t(4242));
  // The two blanks after "compile" enclose the empty profile. The end alone is compared because
  // the record still holds the earlier calls.
  EXPECT_TRUE(QString::fromLatin1(compileRecord()).endsWith(QStringLiteral("\ncompile  0 34\n"))) << compileRecord();
}

// ---- drawing language ----

TEST_F(VarsTest, DrawingLanguageAndTranslation) {
  EXPECT_EQ(GetDrawingLanguage(), 0);
  const QString long300 = QString(300, QLatin1Char('a'));
  EXPECT_EQ(TranslateDrawingText(long300), long300) << "no language: unchanged and untranslated";
  // The numbers are not a plain count: PT is 7, and 6 is not among the codes tried here. They go
  // to the translation function, as the stub's record shows for EN and 2.
  for (const auto& [code, number] : {std::pair{"IT", 1}, {"EN", 2}, {"FR", 3}, {"DE", 4}, {"ES", 5}, {"PT", 7}}) {
    StoreText(QStringLiteral("LINGUA"), QLatin1String(code));
    EXPECT_EQ(GetDrawingLanguage(), number) << code;
  }

  const win::HMODULE loaded = win::GetModuleHandle(QStringLiteral("Toolbench122.dll"));
  // Loading a library that is already loaded gives the same handle, so the comparison tells
  // whether the one in memory is the stub. The record of a different library could not be checked.
  if (loaded && loaded != win::LoadLibrary(QStringLiteral(QN_TRANSLATE_STUB))) GTEST_SKIP() << "another utilities library is loaded";
  const win::HMODULE stub = win::LoadLibrary(QStringLiteral(QN_TRANSLATE_STUB));
  ASSERT_NE(stub, nullptr);
  auto record = reinterpret_cast<const char* (*)()>(win::GetProcAddress(stub, "StubRecord"));
  StoreText(QStringLiteral("LINGUA"), QStringLiteral("EN"));
  // With a language set, the text is cut to 255 characters before it goes out. The answer is
  // bounded too: the stub's leading T and 254 letters make 255 again.
  const QString translated = TranslateDrawingText(long300);
  EXPECT_EQ(translated, QStringLiteral("T") + QString(254, QLatin1Char('a')));
  TranslateDrawingText(QStringLiteral("Titolo"), true);
  // Without a language the library must not be called at all, which shows in the record below
  // ending after two lines.
  StoreText(QStringLiteral("LINGUA"), QString());
  TranslateDrawingText(QStringLiteral("x"));
  // The fields are the length passed, the language number and a flag. The flag is 1 for the plain
  // call and 0 when the second argument is true.
  EXPECT_STREQ(record(), "translate 255 2 1\ntranslate 6 2 0\n");
}

// ---- library blocks and sorted names ----

TEST_F(VarsTest, LibraryBlocksInTheirSearchOrder) {
  const QString library = qntest::freshDir(QStringLiteral("library"));
  qn::RegWriteStr(kAllProducts, QStringLiteral("LibraryDir"), library);
  // SetUp loaded the paths before LibraryDir was written, so they are loaded a second time here.
  LoadSuitePaths();
  auto put = [](const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    qntest::writeFile(folder + QLatin1Char('/') + name, "x");
  };
  // K1 and K2 exist in both trees, and the one in the common folder must win each time, even LIB7
  // there against plain LIB in the library folder. K3 exists in the library folder alone.
  put(common + QStringLiteral("/LIBRARY/LIB0"), QStringLiteral("K1.dwg"));
  put(library + QStringLiteral("/LIB3"), QStringLiteral("K1.dwg"));
  put(common + QStringLiteral("/LIBRARY/LIB7"), QStringLiteral("K2.dwg"));
  put(library + QStringLiteral("/LIB"), QStringLiteral("K2.dwg"));
  put(library + QStringLiteral("/LIB5"), QStringLiteral("k3.DWG"));
  // K4 lies directly in LIBRARY, beside the numbered folders, so that "../K4" from one of them
  // would reach a real file. The refusal below is then due to the form of the name and not to a
  // missing file.
  put(common + QStringLiteral("/LIBRARY"), QStringLiteral("K4.dwg"));
  EXPECT_EQ(FindLibraryBlockPath(QStringLiteral("K1")), common + QStringLiteral("/LIBRARY/LIB0/K1.dwg"));
  EXPECT_EQ(FindLibraryBlockPath(QStringLiteral("K2")), common + QStringLiteral("/LIBRARY/LIB7/K2.dwg"));
  EXPECT_EQ(FindLibraryBlockPath(QStringLiteral("K3")), library + QStringLiteral("/LIB5/k3.DWG")) << "case ignored";
  for (const char* unsafe : {"../K4", "LIB0/../../LIBRARY/K4", "..", "a\\b", ""})
    EXPECT_EQ(FindLibraryBlockPath(QLatin1String(unsafe)), QString()) << unsafe;
  // The old content shows that a failed search empties the path, so a caller cannot go on with a
  // stale one.
  QString path = QStringLiteral("old");
  EXPECT_EQ(FindLibraryBlockFileOrReport(QStringLiteral("NONE"), path), 1);
  EXPECT_EQ(path, QString());
  const QString sample = QStringLiteral(QN_DWG_SAMPLES "/example_2000.dwg");
  if (QFile::exists(sample)) {
    dctest::NotifyLog log;
    DcView* view = OpenDwg(reinterpret_cast<const dc_char16*>(sample.utf16()), nullptr, 0, 0, &log, &dctest::NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    // Opening the drawing sends notifications of its own; they are dropped so that the list holds
    // just those of the search.
    log.calls.clear();
    EXPECT_EQ(FindLibraryBlockFileOrReport(QStringLiteral("NONE"), path), 1);
    EXPECT_EQ(log.Texts(2), QStringList{QStringLiteral("Blocco NONE non trovato in libreria.")});
    FreeDwg(view);
  }
  // Emptied first, so the folder found afterwards must come from this search. It is recorded
  // relative to the library, with a closing backslash.
  SymbolRecord().PERCORSO.clear();
  EXPECT_EQ(FindLibraryBlockFileOrReport(QStringLiteral("K1"), path), 0);
  EXPECT_TRUE(path.endsWith(QStringLiteral("LIB0/K1.dwg")));
  EXPECT_EQ(SymbolRecord().PERCORSO, QStringLiteral("LIB0\\")) << "the symbol's folder recorded";
  // The registry value outlives the test and SetUp does not set it, so it is emptied here for the
  // tests that follow.
  qn::RegWriteStr(kAllProducts, QStringLiteral("LibraryDir"), QString());
}

TEST(SortStringArray, OrdinalOrderAndDuplicates) {
  int a = 1, b = 2, c = 3, d = 4;
  CSortStringArray unique(false);
  // Add returns the place the text took. A goes in front of B and moves it from 0 to 1, which is
  // why the repeated B answers 1 further down.
  EXPECT_EQ(unique.Add(QStringLiteral("B"), &b), 0);
  EXPECT_EQ(unique.Add(QStringLiteral("A"), &a), 0);
  EXPECT_EQ(unique.Add(QStringLiteral("C"), &c), 2);
  EXPECT_EQ(unique.Add(QStringLiteral("B"), &d), 1) << "present: its index, nothing added";
  EXPECT_EQ(unique.Add(QStringLiteral("a"), &d), 3) << "B before a: code units, case counts";
  ASSERT_EQ(unique.GetSize(), 4);
  EXPECT_EQ(unique.GetAt(0) + unique.GetAt(1) + unique.GetAt(2) + unique.GetAt(3), QStringLiteral("ABCa"));
  // The refused B came with another pointer. The first one has to stay, since a caller told that
  // the text was present keeps using the old entry.
  EXPECT_EQ(unique.GetPointerAt(1), &b);
  int position = -1;
  // On failure the position is where the text would go: BB belongs between B at 1 and C at 2, so
  // it is 2. The upper bound is the last index, not the size.
  EXPECT_FALSE(unique.Search(QStringLiteral("BB"), 0, unique.GetSize() - 1, position));
  EXPECT_EQ(position, 2);

  CSortStringArray many(true);
  for (int* p : {&a, &b, &c}) many.Add(QStringLiteral("K"), p);
  // Equal texts have no order of their own, so the newest comes first and the pointers end up in
  // reverse order of adding. Search also gives the first of the equals.
  EXPECT_EQ(many.Add(QStringLiteral("K"), &d), 0) << "a duplicate goes in front of its equals";
  EXPECT_EQ(many.GetPointerAt(0), &d);
  EXPECT_EQ(many.GetSize(), 4);
  EXPECT_TRUE(many.Search(QStringLiteral("K"), 0, 3, position));
  EXPECT_EQ(position, 0);
}

// ---- extended-data records ----

dk::DkObjectId AddLine(dk::DkDatabase& db, double length) {
  auto line = std::make_unique<dk::DkLine>();
  // The length lies along one axis, so the value passed in is exactly what the duct record must
  // later report as LENGTH.
  line->end = {length, 0, 0};
  return AddToModelSpace(db, std::move(line));
}

TEST_F(VarsTest, DuctRecordWrittenAndReadBack) {
  const dk::DkObjectId line = AddLine(*db, 12);
  CDuctData unregistered;
  // Extended data belong to a registered application. Without that the write leaves the entity
  // untouched and gives no error, so EnsureRegApp has to come first.
  unregistered.WriteXData(line);
  EXPECT_TRUE(db->peek(line.handle)->xData().empty()) << "the application is not registered yet";

  EnsureRegApp(QStringLiteral("QnConductId"));
  CDuctData duct;
  std::vector<int> indexes;
  // Collects the number of each value in list order, to check the layout of the record before
  // anything is set.
  for (const TAttr* node = duct.Values(); node; node = node->Next) indexes.push_back(node->Index);
  ASSERT_EQ(indexes.size(), 37u);
  EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 1), 19) << "ID to ALIGN";
  EXPECT_EQ(indexes.front(), -1);
  EXPECT_EQ(indexes.back(), 1);
  // Stored as 5 on a line of length 12, to see which of the two a later read returns.
  duct.SetValue(QStringLiteral("LENGTH"), QStringLiteral("5"));
  // The name is given in lower case and read back in upper case, so values are found without
  // regard to case.
  duct.SetValue(QStringLiteral("molt"), QStringLiteral("2"));
  duct.SetValue(QStringLiteral("COD_COS"), QString(300, QLatin1Char('c')));
  duct.WriteXData(line);
  const dk::DkResBufChain stored = db->peek(line.handle)->xData(QStringLiteral("QnConductId"));
  // The application name in group 1001 plus one text for each of the 37 values, empty ones
  // included, such as the closing "ID=".
  ASSERT_EQ(stored.size(), 38u);
  EXPECT_EQ(stored[0].code, 1001);
  EXPECT_TRUE(stored[1].text.startsWith(QStringLiteral("MASK_IDX=")));
  EXPECT_EQ(stored[37].text, QStringLiteral("ID="));
  for (size_t i = 1; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].code, 1000);
    // Extended data allow at most 255 bytes in one text, so the name, the equals sign and the
    // value together have to fit.
    EXPECT_LE(stored[i].text.size(), 255);
  }

  CDuctData read;
  ASSERT_TRUE(read.ReadXData(line));
  EXPECT_EQ(read.Value(QStringLiteral("LENGTH")), QStringLiteral("12.000000")) << "the entity's length, not the stored one";
  EXPECT_EQ(read.Value(QStringLiteral("MOLT")), QStringLiteral("2"));
  // "COD_COS=" takes 8 of the 255 characters, which leaves 247 of the 300.
  EXPECT_EQ(read.Value(QStringLiteral("COD_COS")), QString(247, QLatin1Char('c'))) << "the pair was cut to 255";
  EXPECT_EQ(read.EntityId(), line);

  CDuctData none;
  EXPECT_FALSE(none.ReadXData(AddLine(*db, 1))) << "an entity without the record";
  // An empty id is answered with false, like an entity that has no record.
  EXPECT_FALSE(none.ReadXData({}));
}

TEST_F(VarsTest, DuctTextsWithOddGroupsAndKeys) {
  EnsureRegApp(QStringLiteral("QnConductId"));
  const dk::DkObjectId line = AddLine(*db, 1);
  auto* entity = db->open<dk::DkEntity>(line, dk::DkOpenMode::kForWrite);
  // A record no writer here would make: a brace group, a key in mixed case, an unknown key, a text
  // without an equals sign, a value that itself holds one, and an integer before the last text.
  entity->setXData({dk::DkResBuf::ofText(1001, QStringLiteral("QnConductId")), dk::DkResBuf::ofText(1002, QStringLiteral("{")),
                    dk::DkResBuf::ofText(1000, QStringLiteral("mOlT=3")), dk::DkResBuf::ofText(1000, QStringLiteral("FOO=1")),
                    dk::DkResBuf::ofText(1000, QStringLiteral("no equals")),
                    dk::DkResBuf::ofText(1000, QStringLiteral("TYPE=a=b")), dk::DkResBuf::ofInt(1070, 4),
                    dk::DkResBuf::ofText(1000, QStringLiteral("SEZ1=after"))});
  entity->close();
  CDuctData read;
  ASSERT_TRUE(read.ReadXData(line));
  EXPECT_EQ(read.Value(QStringLiteral("MOLT")), QStringLiteral("3"));
  // The text is split at the first equals sign, so the second one stays in the value.
  EXPECT_EQ(read.Value(QStringLiteral("TYPE")), QStringLiteral("a=b"));
  // The brace group before the texts is passed over, but the integer ends the reading. The texts
  // read before it are kept and the call still answers true.
  EXPECT_EQ(read.Value(QStringLiteral("SEZ1")), QString()) << "reading stops at a group that is no text";
  EXPECT_EQ(read.Value(QStringLiteral("FOO")), QString());
}

TEST_F(VarsTest, CurveLengthsAndCompositions) {
  auto polyline = std::make_unique<dk::DkPolyline>();
  polyline->vertices = {{{0, 0, 0}}, {{3, 0, 0}}, {{3, 4, 0}}};
  auto arc = std::make_unique<dk::DkArc>();
  arc->radius = 2;
  // The arc runs from 350 to 10 degrees and so passes zero. The sweep has to be 20 degrees and not
  // -340: 2 times 20 times pi / 180 is 0.698132.
  arc->startAngle = 350 * dk::kPi / 180;
  arc->endAngle = 10 * dk::kPi / 180;
  EXPECT_DOUBLE_EQ(GetCurveLength(*polyline), 5);
  EXPECT_NEAR(GetCurveLength(*arc), 0.698132, 1e-6);
  // An entity that is no curve has the length 0, which a caller cannot tell from a curve of no
  // length.
  EXPECT_EQ(GetCurveLength(dk::DkText()), 0);
  EXPECT_EQ(FormatFixed(GetCurveLength(*polyline)), QStringLiteral("5.000000"));

  struct Case {
    const char* count;
    const char* volumes;
    const char* names;
    size_t items;
    bool inUse;
  } cases[] = {{"3", "0¦0¦0.02", "A¦B¦C", 3, true}, {"3", "0¦0¦0", "A¦B¦C", 0, false},
               {"2", "1¦1", "A", 2, true},           {"0", "1", "A", 0, false}};
  for (const Case& c : cases) {
    CDuctData duct;
    duct.SetValue(QStringLiteral("USA_COM"), QStringLiteral("1"));
    duct.SetValue(QStringLiteral("NUM_COM"), QLatin1String(c.count));
    duct.SetValue(QStringLiteral("VOL_COM"), QString::fromUtf8(c.volumes));
    duct.SetValue(QStringLiteral("NOM_COM"), QString::fromUtf8(c.names));
    duct.SetValue(QStringLiteral("COD_SET"), QStringLiteral("SET"));
    CDuctComp composition;
    // Load takes its values from the duct's list, so the duct has to be filled before. The set
    // code is read in each case, even when no item results.
    composition.Load(duct.Values());
    EXPECT_EQ(composition.Items().size(), c.items) << c.volumes;
    EXPECT_EQ(composition.UsaCom, c.inUse) << c.volumes;
    EXPECT_EQ(composition.CodSet, QStringLiteral("SET"));
    if (c.items == 2) {
      EXPECT_EQ(composition.Items()[0]->NomCom, QStringLiteral("A"));
      // Two items were asked for and one name was given, so the second item exists with an empty
      // name.
      EXPECT_EQ(composition.Items()[1]->NomCom, QString());
    }
  }
}

// ---- the set-up of an opened drawing ----

using dctest::RunPython;

// A small drawing without QNVARS, so opening it takes the path of a drawing never set up. The
// script prints nothing on success, which the callers check as an empty answer.
const char* const kMakeDxf = R"(import ezdxf, sys
doc = ezdxf.new('R2000')
doc.modelspace().add_line((0, 0), (10, 0))
doc.saveas(sys.argv[1]))";

// Reads the written file with a reader that shares no code with the program. It keeps the first
// value of each variable but collects the group codes of all values, so a stray group would show.
const char* const kDumpVars = R"(import ezdxf, sys, json
doc = ezdxf.readfile(sys.argv[1])
vars = doc.rootdict['QNVARS']
out = {'apps': [a.dxf.name for a in doc.appids], 'ltscale': doc.header.get('$LTSCALE'),
       'insunits': doc.header.get('$INSUNITS'), 'vars': {}, 'codes': []}
for key, xrec in vars.items():
    tags = list(xrec.tags)
    out['codes'] += [t.code for t in tags]
    out['vars'][key] = tags[0].value if tags else None
print(json.dumps(out)))";

// All variables of QNVARS as "key=first value" lines.
QStringList VariableLines(dk::DkDatabase& db) {
  QStringList lines;
  // With false a drawing that lacks QNVARS gives no lines, and listing does not add the
  // dictionary.
  const dk::DkDictionary* vars = GetNamedDictionary(kDrawingVariables, false, &db);
  if (!vars) return lines;
  for (const auto& [key, handle] : vars->entries()) lines << key + QLatin1Char('=') + GetXrecordString(vars, key);
  return lines;
}

TEST_F(VarsTest, OpenedDrawingIsPreparedOnce) {
  if (RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed"))) GTEST_SKIP() << "no ezdxf";
  // The fixture's headless drawing is taken away so that the one opened below becomes the current
  // one by itself.
  SetCurrentDrxDb(nullptr);
  // Config names the section of the settings file that fills the drawing, here the Job section
  // written next.
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede"), QStringLiteral("Config"), QStringLiteral("Job"));
  WriteSetup("[Job]\r\nColRif=33\r\n");
  const QString dir = qntest::freshDir(QStringLiteral("open"));
  const QString source = dir + QStringLiteral("/plain.dxf");
  ASSERT_EQ(RunPython(QLatin1String(kMakeDxf), {source}), QString());
  DcView* view = OpenDwg(reinterpret_cast<const dc_char16*>(source.utf16()), nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(view, nullptr);

  TAttr* head = nullptr;
  qn::TextListAdd(head, QStringLiteral("V"), QString(), QString());
  // The callback answers through the first node of the list passed by address, so that node must
  // exist beforehand. Request 48 gives the unit factor and request 74 a scale, both as text with
  // six decimals.
  EXPECT_EQ(QnEditorCallback(48, &head, 0), 0);
  EXPECT_EQ(qn::AttrValue(*head), QStringLiteral("0.001000"));
  EXPECT_EQ(QnEditorCallback(74, &head, 0), 0);
  EXPECT_EQ(qn::AttrValue(*head), QStringLiteral("1.000000"));
  TAttr* none = nullptr;
  // An empty list and a null address leave nowhere to put the answer; both calls must still return
  // 0 without writing.
  EXPECT_EQ(QnEditorCallback(48, &none, 0), 0);
  EXPECT_EQ(QnEditorCallback(74, nullptr, 0), 0);
  qn::TextListFree(head);

  dk::DkDatabase* prepared = CurrentDatabase();
  ASSERT_NE(prepared, nullptr);
  const QString written = dir + QStringLiteral("/prepared.dxf");
  // Written before the second drawing is opened and its units are changed, so the file shows the
  // first drawing as the set-up left it.
  dk::writeDxfFile(*prepared, written, dk::DkDxfVersion::kAC1015);
  // A drawing opened while another is current is prepared itself.
  const QString second = dir + QStringLiteral("/second.dxf");
  ASSERT_EQ(RunPython(QLatin1String(kMakeDxf), {second}), QString());
  DcView* secondView = OpenDwg(reinterpret_cast<const dc_char16*>(second.utf16()), nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(secondView, nullptr);
  ASSERT_NE(CurrentDatabase(), prepared);
  EXPECT_EQ(VariableLines(*CurrentDatabase()).size(), 208);
  // The unit factor of the other unit texts: "2" is centimetres, any other text is 1.
  for (const auto& [units, factor] : {std::pair{"2", "0.010000"}, std::pair{"3", "1.000000"}}) {
    // Changes the second drawing, which is current at this point. The callback reads the variable
    // anew at each request, so the new text takes effect at once.
    SetDrawingVariable(QStringLiteral("UNITAMIS"), QString::fromLatin1(units));
    qn::TextListAdd(head, QStringLiteral("V"), QString(), QString());
    EXPECT_EQ(QnEditorCallback(48, &head, 0), 0);
    EXPECT_EQ(qn::AttrValue(*head), QLatin1String(factor)) << "UNITAMIS " << units;
    qn::TextListFree(head);
  }
  // The second view goes first, while the first drawing is still open.
  FreeDwg(secondView);
  FreeDwg(view);

  const QJsonObject dump = QJsonDocument::fromJson(RunPython(QLatin1String(kDumpVars), {written}).toUtf8()).object();
  ASSERT_FALSE(dump.isEmpty());
  const QJsonObject vars = dump[QStringLiteral("vars")].toObject();
  EXPECT_EQ(vars.size(), 208);
  // The variables are kept as text throughout, numbers too, so group code 1 is the one that may
  // occur.
  for (const auto& code : dump[QStringLiteral("codes")].toArray()) EXPECT_EQ(code.toInt(), 1);
  EXPECT_EQ(vars[QStringLiteral("LCOL")].toString(), QStringLiteral("33")) << "the job's section";
  EXPECT_EQ(vars[QStringLiteral("DICT_CONFIG")].toString(), QStringLiteral("1"));
  EXPECT_EQ(vars[QStringLiteral("SCALADIS")].toString(), QStringLiteral("1.000000"));
  EXPECT_EQ(vars[QStringLiteral("UNITAMIS")].toString(), QStringLiteral("1"));
  EXPECT_EQ(vars[QStringLiteral("TR_LANG0")].toString(), QStringLiteral("Italiano"));
  EXPECT_EQ(vars[QStringLiteral("OFFSET0")].toString(), QStringLiteral("OFFET_0|Base|0"));
  EXPECT_EQ(vars[QStringLiteral("DIST_MORS")].toString(), QStringLiteral("2.500000"));
  // The variable LTSCALE is also carried over to the drawing's header, where its default of 15
  // must appear.
  EXPECT_EQ(dump[QStringLiteral("ltscale")].toDouble(), 15);
  EXPECT_EQ(dump[QStringLiteral("insunits")].toInt(), 4);
  const QVariantList apps = dump[QStringLiteral("apps")].toArray().toVariantList();
  for (const char* app : {"NorvaneUniqueId", "QnLayout", "QnLayoutParentIds"})
    EXPECT_TRUE(apps.contains(QLatin1String(app))) << app;

  // Opened again, the prepared drawing keeps its variables although the settings changed.
  WriteSetup("[Job]\r\nColRif=44\r\n");
  // This opens the file written earlier, which has its variables already. The set-up must not fill
  // them a second time, so LCOL stays 33 although the settings now say 44.
  view = OpenDwg(reinterpret_cast<const dc_char16*>(written.utf16()), nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("LCOL")), QStringLiteral("33"));
  FreeDwg(view);
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede"), QStringLiteral("Config"), QString());
}

// The set-up of a drawing never set up: the structure versions the utilities library
// answers (a failed answer keeps the one before), the point block when the symbol library
// holds it (else nothing said), and the text styles of the drawing being set up, made from its
// new variables.
TEST_F(VarsTest, SetUpKeepsVersionsLoadsThePointBlockAndMakesTheTextStyles) {
  const win::HMODULE loaded = win::GetModuleHandle(QStringLiteral("Toolbench122.dll"));
  if (loaded && loaded != win::LoadLibrary(QStringLiteral(QN_TRANSLATE_STUB))) GTEST_SKIP() << "another utilities library is loaded";
  // The stub is needed here for its answers about the structure versions; the load is repeated
  // because the condition above may not have reached its own.
  ASSERT_NE(win::LoadLibrary(QStringLiteral(QN_TRANSLATE_STUB)), nullptr);
  const QString library = qntest::freshDir(QStringLiteral("library"));
  qn::RegWriteStr(kAllProducts, QStringLiteral("LibraryDir"), library);
  LoadSuitePaths();
  // Text1 and Altezza1 are the font and height that the style ALT2 must take up, so the check
  // covers the way from the settings through the variables to the style table.
  WriteSetup("[Job]\r\nText1=romans\r\nAltezza1=3\r\n");
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede"), QStringLiteral("Config"), QStringLiteral("Job"));
  // Takes the place of the real message boxes from here on, so that what was said can be searched
  // below.
  win::ScriptedMessagePresenter presenter;
  auto style = [](dk::DkDatabase& drawing, const char* name) {
    const dk::DkObjectId id = GetTextStyleId(QLatin1String(name), &drawing);
    // A missing style gives a default record and not a null pointer, so a failure shows as a wrong
    // font or height and the test does not crash. A copy is returned, so nothing keeps pointing
    // into the drawing.
    return id.isNull() ? dk::DkTextStyleTableRecord() : *dynamic_cast<const dk::DkTextStyleTableRecord*>(drawing.peek(id.handle));
  };

  // No second argument: the set-up works on the current drawing, the fixture's, and the library
  // folder is still empty at this time.
  PrepareDrawingDatabase(QString());
  EXPECT_EQ(ProjectStructureVersion(1), QStringLiteral("024"));
  EXPECT_EQ(ProjectStructureVersion(2), QStringLiteral("016"));
  EXPECT_EQ(ProjectStructureVersion(3), QString()) << "a failed answer stores nothing";
  EXPECT_TRUE(FindBlockDefinition(QStringLiteral("PUNTO"), db.get()).isNull());
  const auto told = [&presenter] {
    QStringList texts;
    for (const auto& box : presenter.shown()) texts << box.text;
    return texts.join(u'|');
  };
  EXPECT_FALSE(told().contains(QStringLiteral("PUNTO"))) << "a library without the point block is not reported";
  EXPECT_EQ(style(*db, "ALT2").font, QStringLiteral("romans"));
  EXPECT_DOUBLE_EQ(style(*db, "ALT2").height, 3);

  // A second drawing set up while the first is current gets the block and its own styles.
  auto side = dk::DkDatabase::create();
  auto line = std::make_unique<dk::DkLine>();
  line->end = {1, 1, 0};
  AppendToModelSpace(std::move(line), side.get());
  QDir().mkpath(library + QStringLiteral("/LIB"));
  // Puts the point block into the library as a drawing of its own, holding one line. It has to be
  // written before the next set-up, which looks for it.
  dk::writeDwgFile(*side, library + QStringLiteral("/LIB/PUNTO.dwg"), dk::DkDwgVersion::kAC1015);
  std::unique_ptr<dk::DkDatabase> second = dk::DkDatabase::create();
  // The first drawing is still current while the second is passed explicitly. The block and the
  // styles must go to the one passed, which is why the checks below name it.
  PrepareDrawingDatabase(QString(), second.get());
  EXPECT_FALSE(FindBlockDefinition(QStringLiteral("PUNTO"), second.get()).isNull());
  EXPECT_EQ(style(*second, "ALT2").font, QStringLiteral("romans"));
  EXPECT_FALSE(told().contains(QStringLiteral("PUNTO")));
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede"), QStringLiteral("Config"), QString());
  qn::RegWriteStr(kAllProducts, QStringLiteral("LibraryDir"), QString());
}

// The headless test of damaged variables checks the accessors; this one takes the same damage
// through a file and the full opening, where an error let out would cost the user the drawing.
TEST_F(VarsTest, DamagedVariablesNeverFailAnOpen) {
  if (RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed"))) GTEST_SKIP() << "no ezdxf";
  SetCurrentDrxDb(nullptr);
  const QString path = qntest::freshDir(QStringLiteral("damaged")) + QStringLiteral("/damaged.dxf");
  // QNVARS is made an xrecord in the root dictionary, where a dictionary is expected.
  const QString made = RunPython(QStringLiteral("import ezdxf, sys\n"
                                                "doc = ezdxf.new('R2000')\n"
                                                "doc.rootdict.add_xrecord('QNVARS').reset([(1, '3')])\n"
                                                "doc.saveas(sys.argv[1])"),
                                 {path});
  ASSERT_EQ(made, QString());
  DcView* view = OpenDwg(reinterpret_cast<const dc_char16*>(path.utf16()), nullptr, 0, 0, nullptr, nullptr);
  ASSERT_NE(view, nullptr) << "QNVARS of the wrong class still opens";
  TAttr* head = nullptr;
  qn::TextListAdd(head, QStringLiteral("V"), QString(), QString());
  // The callbacks rely on the accessors' defaults, so the host gets usable numbers, 0.001 and 1,
  // even from this drawing.
  EXPECT_EQ(QnEditorCallback(48, &head, 0), 0);
  EXPECT_EQ(qn::AttrValue(*head), QStringLiteral("0.001000")) << "UNITAMIS of a QNVARS that cannot be read is 1";
  EXPECT_EQ(QnEditorCallback(74, &head, 0), 0);
  EXPECT_EQ(qn::AttrValue(*head), QStringLiteral("1.000000"));
  qn::TextListFree(head);
  FreeDwg(view);
}

TEST_F(VarsTest, SavedDrawingReadsBackWithItsVariables) {
  const QString sample = QStringLiteral(QN_DWG_SAMPLES "/example_2000.dwg");
  if (!QFile::exists(sample)) GTEST_SKIP() << "sample drawings missing";
  WriteSetup("[Job]\r\n");
  std::unique_ptr<dk::DkDatabase> drawing = dk::readDrawingFile(sample);
  ASSERT_TRUE(drawing);
  SetCurrentDrxDb(drawing.get());
  PrepareDrawingDatabase(QString());
  // The list of variables is kept as the measure for both the read-back and the second set-up.
  const QStringList prepared = VariableLines(*drawing);
  ASSERT_EQ(prepared.size(), 208);

  const QString dir = qntest::freshDir(QStringLiteral("save"));
  const QString saved = dir + QStringLiteral("/saved.dwg");
  ASSERT_TRUE(SaveDatabase(*drawing, saved));
  std::unique_ptr<dk::DkDatabase> again = dk::readDrawingFile(saved);
  ASSERT_TRUE(again);
  EXPECT_EQ(VariableLines(*again), prepared);
  SetCurrentDrxDb(again.get());
  // The drawing read back has its variables already, so a second set-up, with the same settings,
  // must leave each of them as it is.
  PrepareDrawingDatabase(QString());
  EXPECT_EQ(VariableLines(*again), prepared) << "a second set-up changes nothing";
  // These readers are independent of the program and may be absent, so their checks are made just
  // where they are available.
  if (dktest::haveDwgOracles()) {
    QString why;
    EXPECT_FALSE(dktest::runDwgOracle(QStringLiteral("libredwg_read.mjs"), saved, &why).isEmpty()) << why.toStdString();
    const QByteArray dxf = dktest::runDwgOracle(QStringLiteral("libdxfrw_dxf.mjs"), saved, &why);
    EXPECT_FALSE(dxf.isEmpty()) << why.toStdString();
  }

  // A target that cannot be written (a folder holding a file): string 795 asked, Retry then
  // Cancel, nothing replaced.
  const QString blocked = dir + QStringLiteral("/blocked.dwg");
  // A folder under the target's name makes the save fail on any system and for any user, which
  // file permissions would not do. The file inside also keeps the folder from being removed as
  // empty.
  QDir().mkpath(blocked);
  qntest::writeFile(blocked + QStringLiteral("/inside"), "kept");
  win::ScriptedMessagePresenter presenter;
  // Two answers are queued for the two questions: Retry runs the save again, which fails in the
  // same way, and Cancel ends it with false.
  presenter.queueAnswer(win::IDRETRY);
  presenter.queueAnswer(win::IDCANCEL);
  EXPECT_FALSE(SaveDatabase(*again, blocked));
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Impossibile salvare il file, potrebbe essere bloccato da un altro operatore."));
  EXPECT_EQ(presenter.shown()[0].buttons(), win::MB_RETRYCANCEL);
  EXPECT_EQ(qntest::readFile(blocked + QStringLiteral("/inside")), QByteArray("kept"));
  // QDir::Files leaves folders out, so blocked.dwg is not in the list and a leftover temporary
  // file would be.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({QStringLiteral("saved.dwg")})) << "no temporary file left";

  // Saved from an open view, the host hears code 4.
  SetCurrentDrxDb(nullptr);
  std::vector<int32_t> codes;
  // The callback is a plain function pointer, so the lambda cannot capture the vector. It gets it
  // back through the user pointer that OpenDwg was given.
  DcNotifyFunction record = [](void* user, int32_t code, intptr_t) -> intptr_t {
    static_cast<std::vector<int32_t>*>(user)->push_back(code);
    return 0;
  };
  DcView* view = OpenDwg(reinterpret_cast<const dc_char16*>(sample.utf16()), nullptr, 0, 0, &codes, record);
  ASSERT_NE(view, nullptr);
  // The codes sent while opening are dropped, so the 4 looked for below has to come from the save.
  codes.clear();
  EXPECT_TRUE(SaveDatabase(*CurrentDatabase(), dir + QStringLiteral("/view.dwg")));
  // The check asks just that the code was among those sent, leaving room for other notifications
  // during the save.
  EXPECT_NE(std::find(codes.begin(), codes.end(), 4), codes.end());
  FreeDwg(view);
}

}  // namespace
