// With the debug module in the installation root when the library loads, an error that stops
// at an export is shown there with its stack, in place of the library's warning box.
#include "tablekit_api.h"

#include "common/paths/install_root.h"
#include "platform/win/atom_table.h"
#include "platform/win/library_loader.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

const FIELD4INFO kFields[] = {{"NAME", 'C', 20, 0, 0}, {nullptr, 0, 0, 0, 0}};

TEST(TablekitDebugModule, AnErrorAtAnExportShowsItsTraceInPlaceOfTheWarning) {
  const QString root = qntest::freshDir("debug-root");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QN_TEST_MODULES_DIR "/Stackwatch122.so"), root + "/Stackwatch122.so"));
  // The library finds the installation root published by the suite while it loads.
  const win::ATOM marker = win::AddAtom(QLatin1String(qn::ROOT_MARKER_ATOM));
  const win::ATOM published = win::AddAtom(QLatin1String(qn::ROOT_ATOM_PREFIX) + root);
  const bool ready = tktest::EngineReady();
  win::DeleteAtom(published);
  win::DeleteAtom(marker);
  if (!ready) GTEST_SKIP() << "Dbfcore65.so does not offer tables yet";
  win::HMODULE stub = win::GetModuleHandle(root + "/Stackwatch122.so");
  ASSERT_NE(stub, nullptr) << "the library did not load the debug module";
  using LastTraceProc = int (*)(char16_t*, int, char16_t*, int);
  auto lastTrace = reinterpret_cast<LastTraceProc>(win::GetProcAddress(stub, "StackwatchLastTrace"));
  ASSERT_NE(lastTrace, nullptr);

  DBDATA table = nullptr;
  const std::u16string path = (qntest::freshDir("debug-table") + QStringLiteral("/notag.dbf")).toStdU16String();
  ASSERT_EQ(TK(DbOpenFile)(&table, path.c_str(), kFields, u"", nullptr, 0), 0);
  tktest::TakeMessageBoxes();
  tk_char16 expr[64] = {u'x', 0};
  EXPECT_EQ(TK(DbTagExpr)(table, expr), -1);
  char16_t message[128];
  char16_t stack[8192];
  EXPECT_EQ(lastTrace(message, 128, stack, 8192), 1);
  EXPECT_EQ(QString::fromUtf16(message), QStringLiteral("Tag not selected on index \"\"."));
  EXPECT_TRUE(tktest::TakeMessageBoxes().isEmpty());
  TK(d4close)(&table);
}

}  // namespace
