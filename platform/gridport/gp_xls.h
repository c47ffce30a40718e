// The legacy binary workbook (.xls): read through libfreexl (values and sheet names, what an
// import needs) and written by converting the .xlsx with LibreOffice headless.
#pragma once

#include "gp_workbook.h"

namespace gridport {

bool ReadXls(const QString& fileName, Workbook& book);

// XLS_OK, XLS_ERR_CONVERTER when no soffice is found (setting GRIDPORT_SOFFICE, else PATH)
// or it fails, XLS_ERR_WRITE when the result cannot be put in place. Nothing is left at
// `fileName` unless it succeeded.
int WriteXls(const Workbook& book, const QString& fileName);

}  // namespace gridport
