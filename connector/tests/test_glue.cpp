// Module glue: event lists, balloon identifiers and the printed document list, with the
// exports compiled into the test so that the module's paths can point at a stand-in of the
// utilities library.
#include <gtest/gtest.h>

#include <QDir>

#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/trees/text_list.h"
#include "connector/cad_notify.h"
#include "connector/dbc_events.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "ent_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

using namespace qn;
using namespace qntest_lb;

namespace {

QStringList g_calls;
void ProcA(void* dbc, void*) { g_calls << QStringLiteral("A"); }
void ProcClosing(void* dbc, void*) { g_calls << QStringLiteral("closing"); }

struct SelfRemoving : IDbcEventHandler {
  void DbcUpdateEnt(TLinkbase*, TQnEnt*, int) override { g_calls << QStringLiteral("update"); }
  void DbcDestroy(TLinkbase*) override {
    g_calls << QStringLiteral("listener");
    DbcEvents().Remove(this);  // as the inspector does while being called
  }
};

QString Balloon(void* dbc, int group, bool all) {
  lb_char buffer[LB_MAX_BALLOON_ID];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  BalloonId(nullptr, dbc, group, buffer, all);
  return FieldText(buffer);
}

}  // namespace

TEST(Glue, ProceduresAddedTwiceAreCalledTwice) {
  g_calls.clear();
  DbcDwgSavedEventsAdd(1, ProcA);
  DbcDwgSavedEventsAdd(1, ProcA);
  DwgSavedEvents().CallEvents(nullptr, nullptr);
  EXPECT_EQ(g_calls.size(), 2);
  DbcDwgSavedEventsAdd(0, ProcA);
  g_calls.clear();
  DwgSavedEvents().CallEvents(nullptr, nullptr);
  EXPECT_EQ(g_calls.size(), 1);
  DbcDwgSavedEventsAdd(0, ProcA);
}

TEST(Glue, DestroyTellsListenersBeforeClosingProcedures) {
  g_calls.clear();
  SelfRemoving first, second;
  DbcEvents().Add(&first);
  DbcEvents().Add(&second);
  DbcClosingEventsAdd(1, ProcClosing);
  void* dbc = DbcCreate(u"Schema", nullptr);
  ASSERT_NE(dbc, nullptr);
  DbcDestroy(dbc);
  EXPECT_EQ(g_calls, (QStringList{"listener", "listener", "closing"}));
  DbcDestroy(dbc);  // no longer a connector
  EXPECT_EQ(g_calls.size(), 3);
  DbcClosingEventsAdd(0, ProcClosing);
}

TEST(Glue, BalloonIdentifiers) {
  void* dbc = DbcCreate(u"Schema", nullptr);
  EXPECT_EQ(Balloon(dbc, 1, false), QStringLiteral("01"));
  const struct {
    const char* key;
    const char* mark;
    const char* group;
  } balloons[] = {{"B1", "B07", "1"}, {"B2", "B10", "1"}, {"B3", "B99", "2"}, {"B4", "--", "1"}};
  for (const auto& b : balloons) {
    REntData e = Record(QString::fromLatin1(b.key), QStringLiteral("B"));
    SetField(e.SIG_RIF, QString::fromLatin1(b.mark));
    SetField(e.GRP_COM, QString::fromLatin1(b.group));
    DbcUpdate(dbc, &e, DBC_NOTIFY, 0);
  }
  EXPECT_EQ(Balloon(dbc, 1, false), QStringLiteral("B11"));
  EXPECT_EQ(Balloon(dbc, 1, true), QStringLiteral("B100"));
  EXPECT_EQ(Balloon(dbc, 3, false), QStringLiteral("01"));
  // A mark as long as the field still fits the stated buffer.
  REntData longest = Record(QStringLiteral("B5"), QStringLiteral("B"));
  SetField(longest.SIG_RIF, QString(40, u'9'));
  SetField(longest.GRP_COM, QStringLiteral("4"));
  DbcUpdate(dbc, &longest, DBC_NOTIFY, 0);
  EXPECT_EQ(Balloon(dbc, 4, false), QStringLiteral("1") + QString(35, u'0'));
  BalloonId(nullptr, nullptr, 1, nullptr, 0);
  DbcDestroy(dbc);
}

TEST(Glue, DocumentListGoesToTheUtilitiesLibrary) {
  void* dbc = DbcCreate(u"Impianto", nullptr);
  const QString folder = qntest::freshDir(QStringLiteral("doclist"));
  TPathTable paths = Paths();
  paths.DatabaseDir = folder + QStringLiteral("/Database");
  paths.ModulesDir = folder + QStringLiteral("/empty");
  QDir().mkpath(paths.DatabaseDir);
  QDir().mkpath(paths.ModulesDir);
  SetPaths(paths);
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD080(t, c, DB_OPEN_CREATE));
  ASSERT_EQ(DbfAppendBlank(t), 0);
  DbfSetStr(t, QStringLiteral("CODICE2"), QStringLiteral("C1"));
  DbfSetStr(t, QStringLiteral("DSB_COD"), QStringLiteral("DOC-1"));
  ASSERT_EQ(d4append(t), 0);
  d4flush(t);
  DbfClose(t, c);

  REntData e = Record(QStringLiteral("K1"));
  SetField(e.SIG_RIF, QStringLiteral("KA1"));
  SetField(e.CODICE2, QStringLiteral("C1[2];C2"));
  DbcUpdate(dbc, &e, DBC_NOTIFY, 0);

  {
    win::ScriptedMessagePresenter presenter;
    EXPECT_EQ(QnElencoDocumenti(nullptr, dbc, 1), 0);
    ASSERT_FALSE(presenter.shown().empty());
    EXPECT_TRUE(presenter.shown().front().text.contains(QStringLiteral("file non trovato"))) << presenter.shown().front().text.toStdString();
  }
  paths.ModulesDir = QStringLiteral(QN_CONNECTOR_STUBS);
  SetPaths(paths);
  const QString out = folder + QStringLiteral("/rows.txt");
  qputenv("QN_DOCLIST_OUT", out.toLocal8Bit());
  EXPECT_EQ(QnElencoDocumenti(nullptr, dbc, -1), 5);
  EXPECT_EQ(QString::fromLatin1(qntest::readFile(out)),
            QStringLiteral("Impianto.SCH -1\nCODICE2=KA1;;;C1\nCODICE2=KA1;;;DOC-1\nCODICE2=KA1;;;C1\n"
                           "CODICE2=KA1;;;DOC-1\nCODICE2=KA1;;;C2\n"));
  EXPECT_EQ(QnElencoDocumenti(nullptr, nullptr, 1), 0);
  DbcDestroy(dbc);
}

namespace {

std::vector<std::pair<int, intptr_t>> g_editorCalls;
void* PropEditor(int32_t operation, void*, intptr_t sub) {
  g_editorCalls.push_back({operation, sub});
  return nullptr;
}

}  // namespace

TEST(Glue, TheModuleBroadcastClosesAndReopensTheSymbolLibrary) {
  QnInitDir(PropEditor);
  EXPECT_TRUE(RegReadBool(SuiteRegKey() + QStringLiteral("\\CAD Products\\Prototype"), QStringLiteral("Ddatte"), false));
  const QString folder = qntest::freshDir(QStringLiteral("broadcast"));
  TPathTable paths = Paths();
  paths.LibDir = folder;
  SetPaths(paths);
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenLib001(t, c, DB_OPEN_CREATE));
  DbfClose(t, c);
  void* dbc = DbcCreate(u"Schema", nullptr);
  ASSERT_NE(GlobalCache(), nullptr);
  ASSERT_NE(CadNotifyObj(), nullptr);
  CadNotifyObj()->DispatchMsg(QN_PATHS_MESSAGE, PATHS_AFTER_CHANGE, 0);
  EXPECT_TRUE(GlobalCache()->IsOpen());
  g_editorCalls.clear();
  CadNotifyObj()->DispatchMsg(QN_PATHS_MESSAGE, PATHS_CHANGED, 0);
  EXPECT_TRUE(GlobalCache()->IsOpen());
  ASSERT_FALSE(g_editorCalls.empty());
  EXPECT_EQ(g_editorCalls.back(), (std::pair<int, intptr_t>{88, 2}));
  CadNotifyObj()->DispatchMsg(QN_PATHS_MESSAGE, PATHS_BEFORE_CHANGE, 0);
  EXPECT_FALSE(GlobalCache()->IsOpen());
  CadNotifyObj()->DispatchMsg(QN_PATHS_MESSAGE, PATHS_AFTER_CHANGE, 0);
  EXPECT_TRUE(GlobalCache()->IsOpen());
  DbcDestroy(dbc);
  CloseDll();
  EXPECT_EQ(GlobalCache(), nullptr);
  dbc = DbcCreate(u"Schema", nullptr);
  EXPECT_NE(GlobalCache(), nullptr);
  DbcDestroy(dbc);
  FreeCadNotifyObj();
}

TEST(Glue, TextsWithoutALengthStayInTheirStatedBuffers) {
  const QString schema(400, u's');
  void* dbc = DbcCreate(reinterpret_cast<const lb_char*>(schema.utf16()), nullptr);
  lb_char path[LB_MAX_PATH + 8];
  std::fill(std::begin(path), std::end(path), u'#');
  EXPECT_EQ(DbcGetFileSchema(dbc, path), 1);
  EXPECT_EQ(FieldText(path), QString(LB_MAX_PATH - 1, u's'));
  EXPECT_EQ(path[LB_MAX_PATH], u'#');
  EXPECT_EQ(DbcGetFileSchema(nullptr, path), 0);

  REntData e = Record(QStringLiteral("K1"));
  SetField(e.NOM_BLK, QStringLiteral("NEW_BLOCK"));
  DbcUpdate(dbc, &e, DBC_NOTIFY, 0);
  int32_t type = -1;
  lb_char blockType[LB_MAX_BLOCK_TYPE + 2];
  std::fill(std::begin(blockType), std::end(blockType), u'#');
  EXPECT_EQ(DbcGetSymbolType(dbc, u"new_block", &type, blockType), 1);  // cached, whatever its status
  EXPECT_EQ(type, 0);
  EXPECT_EQ(blockType[LB_MAX_BLOCK_TYPE], u'#');
  EXPECT_EQ(DbcGetSymbolType(dbc, u"OTHER", &type, blockType), 0);
  DbcDestroy(dbc);
}

// Kind 0 frees the list; a kind without a dialog answers 2 and shows nothing.
TEST(Glue, WireAddOnKindsAnswer2) {
  TAttr* result = nullptr;
  TextListAdd(result, QStringLiteral("A"), QString(), QStringLiteral("1"));
  EXPECT_EQ(QnWireAddOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &result), 2);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(QnWireAddOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &result), 2);
  EXPECT_EQ(QnWireAddOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr), 2);
  for (int kind : {-1, 4, 99})
    EXPECT_EQ(QnWireAddOn(kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &result), 2);
  EXPECT_EQ(result, nullptr);
}
