// The database servers that scripts/services starts for the tests: their settings, read
// from the file named by $QN_TEST_SERVICES_ENV ("QN_TEST_<KIND>_<NAME>=value" lines).
#pragma once

#include <QString>

namespace qntest {

struct TestServer {
  QString host, port, user, password, database, dataDir;
};

// The server of `kind` ("MYSQL" or "FIREBIRD"). False, with the reason for skipping, when
// no servers were started or that one did not start.
bool testServer(const QString& kind, TestServer& out, QString& reason);

}  // namespace qntest
