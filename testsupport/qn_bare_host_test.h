// The fixture of the tests that run a host in C (qn_bare_host.h) on the suite's libraries; for
// test programs that link the common runtime.
#pragma once

#include "common/settings/registry_routines.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

namespace qntest {

class TBareHostTest : public ::testing::Test {
 protected:
  // The machine data folder, which the libraries fill at their first start, is the test's own.
  void SetUp() override {
    qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("MachineDataDir"),
                           freshDir(QStringLiteral("machine")), false);
  }
};

}  // namespace qntest
