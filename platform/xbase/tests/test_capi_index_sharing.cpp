// Two processes changing one indexed table at once: every tag must agree with the table
// afterwards, and each process sees the other's changes on its next seek or skip.
#include <gtest/gtest.h>

#include <QProcess>
#include <string>

#include "index_check.h"
#include "xbase_test_support.h"

namespace {

char* N(const char* s) { return const_cast<char*>(s); }

const FIELD4INFO kFields[] = {
    {N("K1"), 'C', 10, 0, 0}, {N("K2"), 'N', 6, 0, 0}, {N("NOTE"), 'C', 20, 0, 0}, {nullptr, 0, 0, 0, 0}};

const TAG4INFO kTags[] = {
    {N("BYK1"), "K1", ".NOT. DELETED()", 0, 0},
    {N("BYK2K1"), "STR(K2,6)+K1", nullptr, 0, 0},
    {N("BYK2"), "K2", ".NOT. DELETED()", 0, r4descending},
    {N("UNIK1"), "K1", nullptr, r4uniqueContinue, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

TEST(IndexSharing, TwoProcessesChangingTheTableLeaveEveryTagInAgreement) {
  CODE4* c = xbtest::backEndContext();
  const std::string path = xbtest::freshPath("mix", "mix.dbf");
  const std::string index = path.substr(0, path.size() - 4) + ".cdx";
  DATA4* d = d4create(c, path.c_str(), kFields, nullptr);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(i4create(d, index.c_str(), kTags), nullptr);

  // Both processes run 50,000 operations: 100,000 in all.
  QProcess a, b;
  a.start(xbtest::workerPath(), {"indexmix", QString::fromStdString(path), QString::fromStdString(index), "50000", "1"});
  b.start(xbtest::workerPath(), {"indexmix", QString::fromStdString(path), QString::fromStdString(index), "50000", "2"});
  // Meanwhile this handle reads through the tags: what it sees must always be in order.
  d4tagSelectP(d, d4tag(d, "BYK2K1"));
  int reads = 0;
  while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
    a.waitForFinished(10);
    b.waitForFinished(10);
    if (d4seek(d, " ") < 0) ADD_FAILURE() << "seek during the changes: " << code4errorCode(c, 0);
    int rc = 0;
    for (int i = 0; i < 50 && (rc = d4skip(d, 1)) == 0; ++i) ++reads;
    if (rc < 0) ADD_FAILURE() << "skip during the changes: " << rc;
    if (d4skip(d, -20) < 0) ADD_FAILURE() << "skip back during the changes";
  }
  EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
  EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
  EXPECT_GT(reads, 0);

  for (const TAG4INFO* t = kTags; t->name; ++t) xbtest::checkTag(d, t->name, "after the mix", t->descending != 0);
  d4close(d);
  code4initUndo(c);
}

}  // namespace
