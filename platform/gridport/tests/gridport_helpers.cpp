/*
 * Starts python3 or soffice as a child process, waits for it with a time limit and answers in a
 * string, so that tests can compare what an outside program makes of a file. Failure comes back in
 * that string too, as a message or as an empty path.
 */
#include "gridport_helpers.h"

#include "qn_test_env.h"

#include <QFileInfo>
#include <QProcess>

namespace gptest {

QString ScreensDir() {
  const QString kept = qEnvironmentVariable("SPREADSHEET_SCREENS");
  return kept.isEmpty() ? qntest::freshDir("screens") : kept;
}

QString RunPython(const QString& script, const QStringList& arguments) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
  // False also when python3 could not be started, so that case gets the same answer.
  if (!python.waitForFinished(120000)) return QStringLiteral("python did not finish");
  const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
  if (python.exitCode() != 0) return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
  return out;
}

QString ConvertWithOffice(const QString& source, const QString& filter, const QString& outDir) {
  QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + qntest::freshDir(QStringLiteral("office-profile")),
                        QStringLiteral("--headless"), QStringLiteral("--norestore")};
  // CSV text is read as UTF-8, comma-separated with double quotes.
  if (source.endsWith(QLatin1String(".csv"))) arguments << QStringLiteral("--infilter=CSV:44,34,76");
  arguments << QStringLiteral("--convert-to") << filter << QStringLiteral("--outdir") << outDir << source;
  QProcess office;
  office.start(QStringLiteral("soffice"), arguments);
  if (!office.waitForFinished(180000) || office.exitCode() != 0) return QString();
  const QString base = QFileInfo(source).completeBaseName();
  // The part before the colon names the file type: "xls:MS Excel 97" gives "xls", and "csv" stays
  // whole.
  const QString ext = filter.section(':', 0, 0);
  return outDir + '/' + base + '.' + ext;
}

}  // namespace gptest
