// The legacy binary workbook (.xls): read by Gridport's own reader of the compound file and
// its BIFF8 records (gp_cfb, gp_xls_reader), written by converting the .xlsx with LibreOffice
// headless.
#pragma once

#include "gp_workbook.h"

namespace gridport {

// Reads `fileName` into `book`: every worksheet with its values (formulas by their last
// results, dates as 1900-based serials), number formats, merged ranges, column widths, row
// heights and frozen panes. False, with `book` untouched, when it is no BIFF8 workbook or is
// damaged, encrypted or cut short.
bool ReadXls(const QString& fileName, Workbook& book);
// The same over the file's bytes (the fuzz target's entry).
bool ReadXlsBytes(const QByteArray& bytes, Workbook& book);

// XLS_OK, XLS_ERR_CONVERTER when no soffice is found (setting GRIDPORT_SOFFICE, else PATH)
// or it fails, XLS_ERR_WRITE when the result cannot be put in place. Nothing is left at
// `fileName` unless it succeeded.
int WriteXls(const Workbook& book, const QString& fileName);

}  // namespace gridport
