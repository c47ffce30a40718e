// The PDF printer's save hook as this module uses it: Pagepress122.so's four entries, bound at
// first use (a host that never prints to PDF does not load the PDF services), the dialog that
// asks for the PDF file through the common-dialogs module, and the report engine's PDF hooks,
// installed when the module loads, so that every report printed to the PDF printer asks for
// its file the same way and offers to open it afterwards.
#pragma once

#include "pagepress.h"

#include <QString>

#include <cstdint>

namespace qn {

// Pagepress's entries, or the answers of a hook without its driver when it cannot be loaded.
int32_t PdfInit();
int32_t PdfSaveAs(char16_t* fileName, TPdfAskFileName ask);
int32_t PdfSetFileName(const char16_t* fileName);
void PdfSetNotify(TPdfNotifyEvent callback, void* userData, int32_t flags);

// Asks for the PDF file through Filepicker's "QnSaveDialogPDF", starting from the buffer's
// name (PP_FILE_NAME_CHARS); the buffer receives the choice. 1 when a file was chosen.
int32_t SaveDialogPdf(char16_t* name);

// The report engine's save-as hook: the report's title, without what a file name cannot
// hold, offered in the PDF dialog; the name receives the file chosen. QnPdfSaveAs's answer.
int ReportPdfSaveAs(QString& name);
// After a report's PDF print: offers to open the file written. 0.
int ReportPdfDone(const QString& printer);

}  // namespace qn
