// DWG files: reading R13 to R2018 (R2007 excepted) into a drawing database, and writing
// R2000 (AC1015) and R2004 (AC1018). Opening a drawing chooses DWG or DXF by the file's content.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_write_report.h"

namespace dk {

// What reading a DWG left out: object kinds this kit does not carry, by DXF name, with how
// many of each were skipped.
struct DkDwgReadReport {
  std::map<QString, int> skipped;
  int skippedTotal() const;
};

// Reads a DWG file's bytes. Raises kDwgError naming the section and offset for a damaged
// file, kDwgProtected ("Disegno protetto da password.") for a drawing with a password or
// encrypted data.
std::unique_ptr<DkDatabase> readDwg(const QByteArray& bytes, DkDwgReadReport* report = nullptr);

// The DWG versions the writer makes, by the kit's version codes.
enum class DkDwgVersion { kAC1015 = 23, kAC1018 = 25 };

// What the file written could not hold of the database.
using DkDwgWriteReport = DkWriteReport;

// The DWG of the database: R2000 (AC1015) or R2004 (AC1018), whatever version the drawing
// was read from. Raises kInvalidInput for another version code.
QByteArray writeDwg(const DkDatabase& db, DkDwgVersion version, DkDwgWriteReport* report = nullptr);
// The R2000 DWG of the database.
QByteArray writeDwg(const DkDatabase& db, DkDwgWriteReport* report = nullptr);
// Writes a new file beside `path` and renames it over the old one, so that a failed save
// leaves the old file whole, and answers what the file could not hold. Raises kFileError.
DkWriteReport writeDwgFile(const DkDatabase& db, const QString& path, DkDwgVersion version);
DkWriteReport writeDwgFile(const DkDatabase& db, const QString& path);

// Opens a drawing: DWG when the file starts with a DWG signature, else DXF.
std::unique_ptr<DkDatabase> readDrawingFile(const QString& path, DkDwgReadReport* report = nullptr);

}  // namespace dk
