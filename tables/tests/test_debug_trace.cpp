// With the debug module in the installation root when the library loads, an error that stops
// at an export is shown there with its stack, in place of the library's warning box.
#include "tablekit_api.h"

#include "qn_debug_stub.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

namespace {

const FIELD4INFO kFields[] = {{"NAME", 'C', 20, 0, 0}, {nullptr, 0, 0, 0, 0}};

TEST(TablekitDebugModule, AnErrorAtAnExportShowsItsTraceInPlaceOfTheWarning) {
  // The library takes the debug module from the installation root published while it loads.
  bool ready = false;
  const auto lastTrace =
      qntest::WithDebugStubRoot(QStringLiteral(QN_TEST_MODULES_DIR), [&] { ready = tktest::EngineReady(); });
  if (!ready) GTEST_SKIP() << "Dbfcore65.so does not offer tables yet";
  ASSERT_NE(lastTrace, nullptr) << "the library did not load the debug module";

  DBDATA table = nullptr;
  const std::u16string path = (qntest::freshDir("debug-table") + QStringLiteral("/notag.dbf")).toStdU16String();
  ASSERT_EQ(TK(DbOpenFile)(&table, path.c_str(), kFields, u"", nullptr, 0), 0);
  tktest::TakeMessageBoxes();
  tk_char16 expr[64] = {u'x', 0};
  EXPECT_EQ(TK(DbTagExpr)(table, expr), -1);
  int shown = 0;
  EXPECT_EQ(qntest::LastTraceMessage(lastTrace, shown), QStringLiteral("Tag not selected on index \"\"."));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(tktest::TakeMessageBoxes().isEmpty());
  TK(d4close)(&table);
}

}  // namespace
