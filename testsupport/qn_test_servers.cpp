// Reading the settings file that scripts/services writes.
#include "qn_test_servers.h"

#include <QFile>
#include <QMap>

namespace qntest {

bool testServer(const QString& kind, TestServer& out, QString& reason) {
  QMap<QString, QString> values;
  QFile file(qEnvironmentVariable("QN_TEST_SERVICES_ENV"));
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      const qsizetype eq = line.indexOf('=');
      if (eq > 0) values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
  }
  const auto get = [&](const char* name) {
    return values.value(QStringLiteral("QN_TEST_%1_%2").arg(kind, QLatin1String(name)));
  };
  if (values.isEmpty()) {
    reason = QStringLiteral("no test servers: run `scripts/services start` and set QN_TEST_SERVICES_ENV "
                            "(scripts/test does both)");
    return false;
  }
  if (!get("UNAVAILABLE").isEmpty() || get("PORT").isEmpty()) {
    reason = QStringLiteral("the %1 test server did not start: %2").arg(kind, get("UNAVAILABLE"));
    return false;
  }
  out = {get("HOST"), get("PORT"), get("USER"), get("PASSWORD"), get("DATABASE"), get("DATA_DIR")};
  return true;
}

}  // namespace qntest
