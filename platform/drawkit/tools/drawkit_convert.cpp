// drawkit-convert IN OUT: opens a drawing (DWG or DXF, by the file's content) and saves it as
// DXF, DWG, PNG or PDF by the extension of OUT. What reading left out, what the saved file
// cannot hold and what a picture leaves undrawn are printed, kind by kind; a failure prints
// the kit's error and exits non-zero.
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/render/dk_output.h"

namespace {

void printLine(std::FILE* to, const QString& line) { std::fprintf(to, "%s\n", line.toLocal8Bit().constData()); }

// The version the drawing was read from, as the kit's version number (AC1015 -> 1015).
int sourceVersion(const dk::DkDatabase& db) {
  return db.headerText(QStringLiteral("$ACADVER"), QStringLiteral("AC1015")).mid(2).toInt();
}

// Saves the drawing as OUT's extension asks: DXF and DWG keep the source's version where
// they can (a later one as the latest version written).
dk::DkWriteReport save(dk::DkDatabase& db, const QString& out, dk::DkRenderReport& drawn) {
  const QString ext = QFileInfo(out).suffix().toLower();
  const int version = sourceVersion(db);
  if (ext == QLatin1String("dxf"))
    return dk::writeDxfFile(db, out, version >= 1021 ? dk::DkDxfVersion::kAC1027 : dk::DkDxfVersion::kAC1015);
  if (ext == QLatin1String("dwg"))
    return dk::writeDwgFile(db, out, version >= 1018 ? dk::DkDwgVersion::kAC1018 : dk::DkDwgVersion::kAC1015);
  QString error;
  if (ext == QLatin1String("png")) {
    dk::DkImageRequest request;
    request.size = {1600, 1200};
    if (!dk::savePng(db, out, request, &error, &drawn)) throw dk::DkError(dk::DkStatus::kFileError, error);
    return {};
  }
  if (ext == QLatin1String("pdf")) {
    dk::DkPdfRequest request;
    request.fileName = out;
    request.title = QFileInfo(db.fileName()).completeBaseName();
    if (!dk::exportPdf(db, request, &error, &drawn)) throw dk::DkError(dk::DkStatus::kFileError, error);
    return {};
  }
  throw dk::DkError(dk::DkStatus::kInvalidInput,
                    QStringLiteral("Formato di uscita non riconosciuto: %1 (dxf, dwg, png o pdf)").arg(out));
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures and PDF files need no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    printLine(stderr, QStringLiteral("Uso: drawkit-convert INGRESSO USCITA (DWG o DXF in ingresso; DXF, DWG, PNG o PDF in uscita)"));
    return 2;
  }
  try {
    dk::DkDwgReadReport read;
    auto db = dk::readDrawingFile(args[1], &read);
    for (const auto& [kind, count] : read.skipped) printLine(stdout, QStringLiteral("%1: %2 non letti dal file").arg(kind).arg(count));
    dk::DkRenderReport drawn;
    const dk::DkWriteReport written = save(*db, args[2], drawn);
    for (const QString& line : written.lines()) printLine(stdout, line);
    for (const QString& line : drawn.lines()) printLine(stdout, line);
  } catch (const dk::DkError& e) {
    printLine(stderr, e.message());
    return 1;
  }
  return 0;
}
