// The Office Open XML workbook (.xlsx) of Gridport's model: a zip of XML parts.
#pragma once

#include "gp_workbook.h"

#include <QString>

namespace gridport {

// Writes the workbook to `fileName` through a temporary file beside it (O_EXCL, synced) that
// replaces the file only once complete; false (the old file untouched) on any failure. A
// workbook read from a package is written back with every part and element it kept.
bool WriteXlsx(const Workbook& book, const QString& fileName);
// The same workbook as the bytes of a file (the clipboard's form); empty on failure.
QByteArray XlsxBytes(const Workbook& book);

// Reads `fileName` into `book`; false, with `book` left empty of any half-read content, when
// it is not a readable workbook (no zip, a missing part, bad XML, a reference out of range).
bool ReadXlsx(const QString& fileName, Workbook& book);
// The same over the file's bytes (the fuzz target's entry).
bool ReadXlsxBytes(const QByteArray& bytes, Workbook& book);

// The place of a worksheet element in the schema's order, -1 for an element it does not name.
int WorksheetSlot(QByteArrayView name);
// A relationship's target as a part name, resolved against the source part's folder.
QString ResolveTarget(const QString& folder, const QString& target);
// The folder of a part, "xl/worksheets/" of "xl/worksheets/sheet1.xml".
QString FolderOf(const QString& part);
// The part holding a part's relationships ("xl/_rels/workbook.xml.rels").
QString RelationshipsPartOf(const QString& part);

// "A1" names of a cell, "A1:B2" of a range.
QString CellName(int row, int col);
// The row and column of "B12" ($ signs allowed); false when it is not a cell name.
bool ParseCellName(QStringView name, int& row, int& col);

// Colour codes between Windows values (0x00BBGGRR) and the file's "FFRRGGBB".
QString ColorToArgb(int32_t color);
int32_t ArgbToColor(QStringView argb, int32_t fallback);

}  // namespace gridport
