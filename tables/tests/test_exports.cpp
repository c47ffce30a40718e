// The library's exports that need no table on disk: the table-name grammar with its open
// results, server entries and their registry data, the manager's reports, memory blocks.
#include "tablekit_api.h"

#include "platform/win/registry.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

namespace {

// A handle value that no open can produce: an open that fails early must leave it alone.
DBDATA Sentinel() { return reinterpret_cast<DBDATA>(std::uintptr_t(0x5e17)); }

TEST(TablekitNames, EachNameFindsItsBackEndOrIsRefused) {
  struct Case {
    const char16_t* name;
    int32_t result;
  } cases[] = {
      {u"<fd|srv|db>D_020", -1},        // the connection type is compared exactly
      {u"<ODBC|srv|db>D_020", -1},      // no back end for another type
      {u"<FD|srv|db>D_020", -5},        // SQL back end: no connection yet
      {u"<QNServer>d_020.dbf", -5},     // engine server: no connection
      {u"C:\\Dati\\<QNServer>d_020.dbf", -5},
  };
  for (const auto& c : cases) {
    DBDATA table = Sentinel();
    EXPECT_EQ(TK(DbOpenFile)(&table, c.name, nullptr, u"", nullptr, 0), c.result)
        << QString::fromUtf16(c.name).toStdString();
    EXPECT_EQ(table, Sentinel()) << "the handle stays as it was on -1 and -5";
    // Private entries are refused the same way and leave nothing behind.
    EXPECT_EQ(TK(DbOpenFile)(&table, c.name, nullptr, u"", nullptr, DB_OPEN_PRIVATE), c.result);
  }
}

TEST(TablekitNames, ConnectionCheckAnswersZeroOrSeventy) {
  EXPECT_EQ(TK(DbCheckConnection)(u"<fd|srv|db>T", 0), 70);
  EXPECT_EQ(TK(DbCheckConnection)(u"<FD|srv|db>T", 0), 70);
  EXPECT_EQ(TK(DbCheckConnection)(u"<QNServer>x.dbf", 0), 70);
  // Forcing a disconnection of an entry that is not connected succeeds.
  EXPECT_EQ(TK(DbCheckConnection)(u"<QNServer>x.dbf", 1), 0);
  tk_char16 buffer[16] = {u'x', 0};
  EXPECT_EQ(TK(DbGetTableList)(u"<FD|srv|db>T", buffer, 16), 0);
  EXPECT_EQ(buffer[0], u'x') << "the buffer stays untouched";
}

TEST(TablekitNames, NewServerNameGetsRegistryDefaults) {
  DBDATA table = nullptr;
  ASSERT_EQ(TK(DbOpenFile)(&table, u"<Officina2>d_020.dbf", nullptr, u"", nullptr, 0), -5);
  win::TRegistry registry(win::KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("Software\\Norvane\\CBServers\\<Officina2>")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("ServerId")), QStringLiteral("localhost"));
  EXPECT_EQ(registry.ReadString(QStringLiteral("ProcessId")), QStringLiteral("23165"));
  for (const char* name : {"ServerType", "UserName"}) {
    EXPECT_TRUE(registry.ValueExists(QString::fromLatin1(name))) << name;
    EXPECT_EQ(registry.ReadString(QString::fromLatin1(name)), QString()) << name;
  }
  // The password is kept protected, as binary data, even when empty.
  EXPECT_EQ(registry.GetDataType(QStringLiteral("Password")), win::RegType::Binary);
  // The built-in SQLite entry never reads the registry.
  const QString database = qntest::freshDir("sqlite") + "/prj.db";
  const std::u16string name = (QStringLiteral("<FD|*SQLITE*|") + database + ">T").toStdU16String();
  TK(DbOpenFile)(&table, name.c_str(), nullptr, u"", nullptr, 0);
  EXPECT_FALSE(registry.KeyExists(QStringLiteral("\\Software\\Norvane\\CBServers\\<*SQLITE*>")));
}

TEST(TablekitNames, StoredServerDataAreUsedAsTheyStand) {
  {
    win::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Norvane\\CBServers\\<Remoto>"), true));
    registry.WriteString(QStringLiteral("ServerId"), QStringLiteral("db.example"));
    registry.WriteString(QStringLiteral("ProcessId"), QStringLiteral("4000"));
  }
  DBDATA table = nullptr;
  ASSERT_EQ(TK(DbOpenFile)(&table, u"<Remoto>d_020.dbf", nullptr, u"", nullptr, 0), -5);
  win::TRegistry registry(win::KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("Software\\Norvane\\CBServers\\<Remoto>")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("ServerId")), QStringLiteral("db.example"));
  EXPECT_EQ(registry.ReadString(QStringLiteral("ProcessId")), QStringLiteral("4000"));
}

TEST(TablekitLibrary, FormatsSqlTableNames) {
  tk_char16 buffer[64];
  EXPECT_EQ(TK(DbFormatFDServerConnectionDataStr)(nullptr, u"a", u"b", u"c"), 0);
  EXPECT_EQ(TK(DbFormatFDServerConnectionDataStr)(buffer, u"*SQLITE*", u"C:\\Prj\\prj.db", u"D_020"), 1);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("<FD|*SQLITE*|C:\\Prj\\prj.db>D_020"));
}

TEST(TablekitLibrary, HandsOutZeroedMemory) {
  EXPECT_EQ(TK(QnAllocMem)(0), nullptr);
  EXPECT_EQ(TK(QnFreeMem)(nullptr), 0);
  auto* block = static_cast<unsigned char*>(TK(QnAllocMem)(64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  EXPECT_EQ(TK(QnFreeMem)(block), 0);
}

TEST(TablekitLibrary, ClosingNothingIsAllowed) {
  DBDATA table = nullptr;
  EXPECT_EQ(TK(d4close)(&table), 0);
  EXPECT_EQ(TK(relate4free)(nullptr), 0);
}

TEST(TablekitLibrary, DebugListsTheBackEndsInOrder) {
  tktest::TakeMessageBoxes();
  EXPECT_EQ(TK(DbDebug)(), 0);
  const QStringList boxes = tktest::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  const QString& text = boxes.first();
  EXPECT_TRUE(text.contains(QStringLiteral("[QN]"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("DbData classes:\n  1 TDbDataLocal DbType=0\n  2 TDbDataLocal DbType=1\n"
                                           "  3 TDbDataFD DbType=2\nOpen tables:\n")))
      << text.toStdString();
  // Nothing open: the status report shows nothing.
  TK(DbDataManagerShowStatus)();
  EXPECT_TRUE(tktest::TakeMessageBoxes().isEmpty());
}

TEST(TablekitLibrary, ProgressEventsNeedAManager) {
  EXPECT_EQ(TK(DbSetReindexEvent)(nullptr), 0);
  EXPECT_EQ(TK(DbSetPackEvent)(nullptr), 0);
}

}  // namespace
