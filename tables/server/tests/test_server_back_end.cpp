// The engine-server back end on the table manager: name routing, the entry's login, the
// server recovery after a killed server and the connections it leaves behind.
#include "platform/win/data_protection.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"
#include "qn_test_servers.h"
#include "tables/kit/db_data.h"
#include "tables/kit/db_data_manager.h"
#include "tables/kit/db_server.h"
#include "tables/local/db_data_local.h"
#include "tables/server/db_data_remote.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace tables {
namespace {

const FIELD4INFO kFields[] = {{"NAME", 'C', 10, 0, 0}, {"CODE", 'N', 5, 0, 0}, {nullptr, 0, 0, 0, 0}};

class ServerBackEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterDbDataClass(local::DbDataClass());
    RegisterDbDataClass(remote::DbDataClass());
  }
  void SetUp() override {
    QString messages;
    ASSERT_TRUE(server_.start(&messages)) << messages.toStdString();
    // Each test its own entry: the manager keeps shared entries for the process.
    static int ordinal = 0;
    entry_ = QStringLiteral("QNENGINE%1").arg(++ordinal);
    Configure(entry_, server_.user, server_.password);
  }
  void TearDown() override {
    for (TDbData* t : tables_) delete t;
  }

  // The registry entry of the server, its password protected as a user stores it.
  void Configure(const QString& name, const QString& user, const QString& password) {
    win::TRegistry registry;
    registry.SetRootKey(win::HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Norvane\\CBServers\\<%1>").arg(name), true));
    registry.WriteString(QStringLiteral("ServerId"), QStringLiteral("localhost"));
    registry.WriteString(QStringLiteral("ProcessId"), server_.port);
    registry.WriteString(QStringLiteral("UserName"), user);
    QByteArray blob;
    ASSERT_TRUE(win::protectForCurrentUser(password.toUtf8(), &blob));
    registry.WriteBinaryData(QStringLiteral("Password"), blob);
  }

  int Open(const QString& name, TDbData** table) {
    TDbInfo info;
    info.name = name.section(QLatin1Char('\\'), -1).toUpper();
    info.DataFileName = name.toLatin1();
    info.IndexFileName = QString(name).replace(QStringLiteral(".dbf"), QStringLiteral(".cdx")).toLatin1();
    info.FieldInfo = kFields;
    TDbData* opened = nullptr;
    const int rc = DbDataManager()->DbOpen(info, opened, 0);
    if (opened) tables_.push_back(opened);
    *table = opened;
    return rc;
  }

  void Fill(TDbData* t, int n) {
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(t->AppendStart(0), 0);
      t->AssignStr("NAME", QStringLiteral("R%1").arg(i));
      t->AssignInt("CODE", i);
      ASSERT_EQ(t->Append(), 0);
    }
  }

  // The server's connections once it noticed the closed ones (bounded wait).
  int SettledConnections(int expected) {
    QElapsedTimer waited;
    waited.start();
    int n = server_.connections();
    while (n != expected && waited.elapsed() < 10000) {
      QThread::msleep(20);
      n = server_.connections();
    }
    return n;
  }

  // "<entry>name": a table of this test's server.
  QString On(const QString& name) const { return QLatin1Char('<') + entry_ + QLatin1Char('>') + name; }

  qntest::EngineServer server_;
  QString entry_;
  std::vector<TDbData*> tables_;
};

TEST_F(ServerBackEnd, DatabaseFolderPrefixOpensBelowTheServersDataFolder) {
  TDbData* t = nullptr;
  QDir(server_.dataDir).mkpath(QStringLiteral("Database"));
  ASSERT_EQ(Open(On(QStringLiteral("\\Database\\d_070.dbf")), &t), 0);
  EXPECT_EQ(t->Class()->DbType(), 1);
  Fill(t, 2);
  EXPECT_TRUE(QFile::exists(server_.dataDir + QStringLiteral("/Database/d_070.dbf")));
  // Expressions are evaluated by the server and released through the build's own call.
  ASSERT_EQ(t->Go(2), 0);
  EXPECT_EQ(t->ExprTrue("CODE = 2 .AND. NAME = \"R2\""), 1);
  EXPECT_EQ(t->ExprTrue("CODE = 1"), 0);
  EXPECT_EQ(t->ExprTrue("NOFIELD +"), -1);
  EXPECT_EQ(t->RecCount(), 2);
}

TEST_F(ServerBackEnd, LoginComesFromTheServerEntry) {
  TDbData* t = nullptr;
  Configure(entry_ + QStringLiteral("W"), server_.user, server_.password + QStringLiteral("x"));
  EXPECT_EQ(Open(QStringLiteral("<%1W>a.dbf").arg(entry_), &t), DB_NO_CONNECTION);
  Configure(entry_ + QStringLiteral("E"), QString(), QString());
  EXPECT_EQ(Open(QStringLiteral("<%1E>a.dbf").arg(entry_), &t), DB_NO_CONNECTION);
  // The connection test logs in the same way and leaves no connection behind.
  EXPECT_EQ(DbDataManager()->DbCheckConnection(QStringLiteral("<%1W>a.dbf").arg(entry_).toLatin1(), false), 70);
  EXPECT_EQ(DbDataManager()->DbCheckConnection(On(QStringLiteral("a.dbf")).toLatin1(), false), 0);
  EXPECT_EQ(SettledConnections(0), 0);
  EXPECT_EQ(Open(On(QStringLiteral("a.dbf")), &t), 0);
}

TEST_F(ServerBackEnd, RepeatedRecoveriesLeaveOneConnectionPerEntry) {
  TDbData* first = nullptr;
  TDbData* second = nullptr;
  ASSERT_EQ(Open(On(QStringLiteral("one.dbf")), &first), 0);
  ASSERT_EQ(Open(On(QStringLiteral("two.dbf")), &second), 0);
  Fill(first, 3);
  ASSERT_EQ(first->Lock(2), 0);
  EXPECT_EQ(SettledConnections(1), 1);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(DbDataManager()->TryServerRecovery(first)) << round;
    EXPECT_EQ(SettledConnections(1), 1) << round;
  }
  // The reopened tables work, and the dropped connection's lock is gone.
  ASSERT_EQ(first->Top(), 0);
  EXPECT_EQ(first->Str("NAME"), QStringLiteral("R1"));
  EXPECT_EQ(second->RecCount(), 0);
  TDbData* other = nullptr;
  Configure(entry_ + QStringLiteral("B"), server_.user, server_.password);
  ASSERT_EQ(Open(QStringLiteral("<%1B>one.dbf").arg(entry_), &other), 0);
  EXPECT_EQ(other->Lock(2), 0);
}

TEST_F(ServerBackEnd, KilledServerIsReconnectedAndTheTableGoesOnWhereItWas) {
  TDbData* t = nullptr;
  ASSERT_EQ(Open(On(QStringLiteral("moving.dbf")), &t), 0);
  Fill(t, 6);
  ASSERT_EQ(t->Go(3), 0);
  server_.kill(SIGKILL);
  const int lost = t->Skip(1);
  EXPECT_TRUE(lost == -1310 || lost == -1330) << lost;
  QString messages;
  ASSERT_TRUE(server_.start(&messages)) << messages.toStdString();
  // The next call reconnects, reopens, goes back to record 3 and moves on.
  EXPECT_EQ(t->Skip(1), 0);
  EXPECT_EQ(t->RecNo(), 4);
  EXPECT_EQ(t->Str("NAME"), QStringLiteral("R4"));
  EXPECT_EQ(t->Go(6), 0);
  EXPECT_EQ(SettledConnections(1), 1);
  // A table closed after its entry let the connection go does not reach for it (its
  // context is retired): the close ends at once, and the table opens again on a new server.
  server_.kill(SIGKILL);
  t->Server()->Disconnect(true);
  ASSERT_EQ(t->Server()->Handle, nullptr);
  QElapsedTimer timer;
  timer.start();
  t->Close();
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_FALSE(t->Opened());
  ASSERT_TRUE(server_.start(&messages)) << messages.toStdString();
  TDbData* again = nullptr;
  ASSERT_EQ(Open(On(QStringLiteral("moving.dbf")), &again), 0);
  EXPECT_EQ(again->RecCount(), 6);
}

}  // namespace
}  // namespace tables
