// Outside readers of the files Gridport writes: python3 (openpyxl, xlrd) and LibreOffice.
#pragma once

#include <QString>
#include <QStringList>

namespace gptest {

// Runs a Python 3 script of the system's interpreter with the arguments; its output, or a
// text beginning "python failed" with the error.
QString RunPython(const QString& script, const QStringList& arguments);

// Converts `source` with LibreOffice headless ("csv", "xlsx", "pdf", "xls:MS Excel 97") into
// outDir under a profile of its own; the converted file's path, empty when it failed.
QString ConvertWithOffice(const QString& source, const QString& filter, const QString& outDir);

// The folder for the pictures a person looks at: SPREADSHEET_SCREENS when set (to keep them
// after the run), else a fresh folder of the test's own.
QString ScreensDir();

}  // namespace gptest
