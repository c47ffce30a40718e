// The room exports as the CAD host calls them: Partkit122.so loaded with dlopen, a room
// manager of the test's own, symbols in a real connector.
#include "common/trees/text_list.h"
#include "components/rooms/location_chain.h"
#include "partkit.h"
#include "qn_test_env.h"
#include "rooms_test_helpers.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <dlfcn.h>

namespace {

using TGetDescription = int32_t (*)(int32_t, qn_attr_char*);
using TPanelCircuitTable = int32_t (*)(partkit_hwnd, void*, void*, TLocationCallBack, TAttr**);

struct TPartkit {
  void* library = dlopen((qntest::binDir() + "/Partkit122.so").toLocal8Bit().constData(), RTLD_NOW);
  TGetDescription description = library ? reinterpret_cast<TGetDescription>(dlsym(library, "QnGetRoomTypeDescription")) : nullptr;
  TPanelCircuitTable panel = library ? reinterpret_cast<TPanelCircuitTable>(dlsym(library, "PanelCircuitTable")) : nullptr;
};

const TPartkit& Partkit() {
  static const TPartkit partkit;
  return partkit;
}

// The test's room manager: the dwelling record of command 22, and which commands fail.
struct TManager {
  PQnLocationData dwelling = nullptr;
  int failing = 0;  // the command that answers 0
  bool nilChain = false;
  std::vector<int> commands;
};

int32_t ManagerCallback(int32_t command, void* manager, PQnLocationData, PQnLocationData* chain) {
  auto* m = static_cast<TManager*>(manager);
  m->commands.push_back(command);
  if (command == m->failing) return 0;
  if (command == 22) *chain = m->nilChain ? nullptr : m->dwelling;
  return 1;
}

QStringList Nodes(const TAttr* chain) {
  QStringList nodes;
  for (; chain; chain = chain->Next)
    nodes << qn::AttrTag(*chain) + u'|' + qn::AttrPrompt(*chain) + u'|' + qn::AttrValue(*chain);
  return nodes;
}

}  // namespace

TEST(RoomExports, RoomTypeDescription) {
  ASSERT_NE(Partkit().description, nullptr) << dlerror();
  qn_attr_char text[256];
  text[0] = u'x';
  EXPECT_EQ(Partkit().description(19, text), 0);
  EXPECT_EQ(text[0], 0);
  text[0] = u'x';
  EXPECT_EQ(Partkit().description(-1, text), 0);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(Partkit().description(0, text), 1);
  EXPECT_EQ(QString::fromUtf16(text), QString::fromUtf8("Unità immobiliare"));
  EXPECT_EQ(Partkit().description(0, nullptr), 0);
}

TEST(RoomExports, PanelCircuitTable) {
  ASSERT_NE(Partkit().panel, nullptr) << dlerror();
  roomtest::TConnector connector;
  connector.Feed({"L58A", 8, "L1", "58W"});
  connector.Feed({"L58B", 7, "L1", "58W"});
  connector.Feed({"L100A", 17, "L2", "100W"});
  connector.Feed({"L100B", 8, "L2", "100W"});
  connector.Feed({"L100C", 2, "L2", "1X100W"});
  connector.Feed({"L100D", 8, "L2", "100W"});
  connector.Feed({"LX", 8, "L3", ""});
  connector.Feed({"S1", 1, "", "16A"});
  connector.Feed({"DATA", 3, "", ""});
  connector.Feed({"BELL", 11, "", ""});
  connector.Feed({"GONE", 8, "L9", "", "I", true});

  TManager manager;
  manager.dwelling = roomtest::NewRoom("~", 0, 80);
  const struct {
    const char* handle;
    QString loads, commands;
  } symbols[] = {
      {"L58A", "C2", "K1"}, {"L58B", "C2", "K1"}, {"L100A", "C2", "K1"}, {"L100B", "C2", "K1"},
      {"L100C", "C2", "K1"}, {"LX", "C1", "K2~K1"}, {"S1", "C1~C3", ""}, {"DATA", "C4", ""},
      {"BELL", "C4", ""}, {"GONE", "C4", ""}, {"NOWHERE", "C4", ""}, {"L58A", "", ""}, {"L100D", "", ""},
  };
  for (const auto& s : symbols) roomtest::AddSymbol(manager.dwelling, s.handle, s.loads, s.commands);
  // Values the manager may hand in: no field separator, runs of '~'.
  qn::AttrSetValue(*qn::TextListFind(manager.dwelling->pExData, "L100D"), "C2~~~");

  TAttr* result = reinterpret_cast<TAttr*>(1);
  ASSERT_EQ(Partkit().panel(0, &manager, connector.Handle(), &ManagerCallback, &result), 1);
  EXPECT_EQ(manager.commands, (std::vector<int>{14, 22}));
  const QString sep = QString(QChar(0x00A6));
  EXPECT_EQ(Nodes(result), QStringList({"C1||" + sep + "0~1~" + sep, "C1|K2,K1|0~1~" + sep + sep,
                                        "C2||100~1~" + sep + sep, "C2|K1|58~2~100~3~" + sep + sep,
                                        "C3||" + sep + "0~1~" + sep}))
      << Nodes(result).join('\n').toStdString();
  // A nil callback frees what the previous call gave.
  EXPECT_EQ(Partkit().panel(0, nullptr, nullptr, nullptr, &result), 1);
  EXPECT_EQ(result, nullptr);

  for (int failing : {14, 22}) {
    TManager failingManager = manager;
    failingManager.failing = failing;
    result = reinterpret_cast<TAttr*>(1);
    EXPECT_EQ(Partkit().panel(0, &failingManager, connector.Handle(), &ManagerCallback, &result), 0);
    EXPECT_EQ(result, nullptr);
  }
  TManager nilManager;
  nilManager.nilChain = true;
  EXPECT_EQ(Partkit().panel(0, &nilManager, connector.Handle(), &ManagerCallback, &result), 0);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(Partkit().panel(0, &manager, connector.Handle(), &ManagerCallback, nullptr), 0);
  qn::partkit::FreeLocationChain(manager.dwelling);
}

TEST(RoomExports, AHostInCWithoutQt) {
  QProcess host;
  host.start(qntest::binDir() + "/components_rooms_c_host",
             {qntest::binDir() + "/Partkit122.so", qntest::binDir() + "/Linkbase122.so"});
  ASSERT_TRUE(host.waitForFinished(60000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  EXPECT_EQ(host.readAllStandardOutput(), "ok\n");
}
