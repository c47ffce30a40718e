// The exports once the table manager is freed, as when a module lets the library go.
#include "tablekit_api.h"

#include <gtest/gtest.h>

namespace {

TEST(TablekitWithoutManager, EveryExportGivesItsNoManagerResult) {
  TK(DbDataManagerFree)();
  TK(DbDataManagerFree)();  // a second time does nothing
  DBDATA table = reinterpret_cast<DBDATA>(std::uintptr_t(0x5e17));
  EXPECT_EQ(TK(DbOpenFile)(&table, u"d_020.dbf", nullptr, u"", nullptr, 0), -1);
  EXPECT_EQ(table, reinterpret_cast<DBDATA>(std::uintptr_t(0x5e17)));
  EXPECT_EQ(TK(DbCheckConnection)(u"d_020.dbf", 0), -1);
  tk_char16 buffer[8] = {u'x', 0};
  EXPECT_EQ(TK(DbGetTableList)(u"<FD|*SQLITE*|a.db>T", buffer, 8), 0);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(TK(DbSetReindexEvent)(nullptr), 190);
  EXPECT_EQ(TK(DbSetPackEvent)(nullptr), 190);
  tktest::TakeMessageBoxes();
  TK(DbDataManagerShowStatus)();
  EXPECT_TRUE(tktest::TakeMessageBoxes().isEmpty());
  EXPECT_EQ(TK(DbDebug)(), 0);
  const QStringList boxes = tktest::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_FALSE(boxes.first().contains(QStringLiteral("DbData classes")));
}

}  // namespace
