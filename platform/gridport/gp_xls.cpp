// Workbooks written as .xls: the .xlsx form converted by LibreOffice headless.
#include "gp_xls.h"

#include "gridport.h"
#include "gp_xlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace gridport {

namespace {

QString OfficeProgram() {
  const QString configured = qEnvironmentVariable("GRIDPORT_SOFFICE");
  if (!configured.isEmpty()) return QFileInfo(configured).isExecutable() ? configured : QString();
  return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

}  // namespace

int WriteXls(const Workbook& book, const QString& fileName) {
  const QString office = OfficeProgram();
  if (office.isEmpty()) return XLS_ERR_CONVERTER;
  // The conversion happens in a private folder (with its own office profile, so that it
  // neither waits for nor disturbs an office the user has open) beside the target.
  QTemporaryDir work(QFileInfo(fileName).absolutePath() + QStringLiteral("/.gridport-XXXXXX"));
  if (!work.isValid()) return XLS_ERR_WRITE;
  const QString source = work.filePath(QStringLiteral("book.xlsx"));
  if (!WriteXlsx(book, source)) return XLS_ERR_WRITE;
  QProcess process;
  process.setProgram(office);
  process.setArguments({QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"),
                        QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"),
                        QStringLiteral("--outdir"), work.path(), source});
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start();
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    process.waitForFinished();
    return XLS_ERR_CONVERTER;
  }
  const QString converted = work.filePath(QStringLiteral("book.xls"));
  if (!QFileInfo::exists(converted)) return XLS_ERR_CONVERTER;
  // rename(2) replaces the target in one step; the work folder is on the same file system.
  if (::rename(QFile::encodeName(converted).constData(), QFile::encodeName(fileName).constData()) != 0)
    return XLS_ERR_WRITE;
  return XLS_OK;
}

}  // namespace gridport
