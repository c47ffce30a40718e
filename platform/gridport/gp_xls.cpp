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

#include <freexl.h>

namespace gridport {

bool ReadXls(const QString& fileName, Workbook& book) {
  const void* handle = nullptr;
  if (freexl_open(QFile::encodeName(fileName).constData(), &handle) != FREEXL_OK) return false;
  Workbook read;
  read.sheets.clear();
  unsigned int sheetCount = 0;
  bool ok = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) == FREEXL_OK && sheetCount > 0;
  for (unsigned short s = 0; ok && s < sheetCount; ++s) {
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short cols = 0;
    ok = freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK &&
         freexl_select_active_worksheet(handle, s) == FREEXL_OK &&
         freexl_worksheet_dimensions(handle, &rows, &cols) == FREEXL_OK;
    if (!ok) break;
    Sheet sheet;
    sheet.name = QString::fromUtf8(name ? name : "");
    for (unsigned int r = 0; ok && r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) { ok = false; break; }
        switch (value.type) {
          case FREEXL_CELL_INT:
            sheet.cellRef(r + 1, c + 1) = Cell{Cell::Number, 0, static_cast<double>(value.value.int_value), {}};
            break;
          case FREEXL_CELL_DOUBLE:
            sheet.cellRef(r + 1, c + 1) = Cell{Cell::Number, 0, value.value.double_value, {}};
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            sheet.cellRef(r + 1, c + 1) = Cell{Cell::Text, 0, 0, QString::fromUtf8(value.value.text_value)};
            break;
          default:
            break;
        }
      }
    }
    read.sheets.push_back(std::move(sheet));
  }
  freexl_close(handle);
  if (!ok || read.sheets.empty()) return false;
  book = std::move(read);
  return true;
}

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
