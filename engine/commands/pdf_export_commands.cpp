// PDFEXPORT prints the current drawing's sheets into a PDF file with the options the user
// confirms in the components library's dialog; PDF3DEXPORT writes the panel layout's 3D PDF.
#include "engine/commands/engine_commands.h"

#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/layout/panel_pdf3d.h"
#include "engine/pdf/sheet_pdf.h"
#include "engine/util/engine_messages.h"
#include "engine/util/pending_services.h"
#include "engine/util/settings_access.h"
#include "engine/util/sort_string_array.h"
#include "engine/util/string_table.h"

#include "common/modules/common_dialogs.h"

#include <algorithm>
#include <optional>

namespace engine::commands {
namespace {

constexpr int kNoSheetSelected = 980;
constexpr int kPdfExportFailed = 981;
const QString kPartkitLibrary = QStringLiteral("Partkit122.dll");

// The drawing's file name with its extension (from the last dot of the last path part)
// replaced by `extension`.
QString ReplaceExtension(const QString& fileName, const QString& extension) {
  const int folder = std::max(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char('/')));
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  return (dot > folder ? fileName.left(dot) : fileName) + extension;
}

// A new export's options: the file from the first argument, else beside the drawing.
void OfferNewExport(TDWG2PDFParams& params, const QStringList& arguments, const QString& drawingFile) {
  QString fileName = arguments.isEmpty() ? QString() : arguments[0];
  if (fileName.isEmpty()) fileName = ReplaceExtension(drawingFile, QStringLiteral(".pdf"));
  params = TDWG2PDFParams{};
  qn::CopyToBuffer(params.FileName, PARTKIT_PDF_FILE_CHARS, fileName);
  params.Monochrome = 1;
  params.LineWeight = 1;
  params.Preview = 1;
  params.Margin = 5.0;
}

}  // namespace

void CmdPDFEXPORT(dk::DkDbCommandContext&) {
  CDwg* view = CurrentDwg();
  dk::DkDatabase* db = view ? view->Database() : nullptr;
  if (!db) return;
  using TQnDWG2PDFExport = int32_t (*)(partkit_hwnd owner, TDWG2PDFParams* params);
  auto dialog = GetLibraryProc<TQnDWG2PDFExport>(kPartkitLibrary, QStringLiteral("QnDWG2PDFExport"));
  if (!dialog) return;
  const QStringList arguments = view->CommandArguments();
  TDWG2PDFParams& params = view->PdfExportParams();
  if (params.FileName[0] == 0) OfferNewExport(params, arguments, db->fileName());
  if (dialog(partkit_hwnd(MessageOwnerWindow()), &params) != 1) return;

  std::optional<CSortStringArray> sheets;
  if (params.Selected != 0 && arguments.size() >= 2) {
    sheets.emplace(false);
    for (const QString& sheet : arguments[1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) sheets->Add(sheet, nullptr);
    if (sheets->GetSize() == 0) {
      AskResMessage(kNoSheetSelected, win::MB_OK | win::MB_ICONINFORMATION);
      return;
    }
  }
  bool written = false;
  {
    qn::WaitCursor wait;
    written = PublishSheetsToPdf(&params, sheets ? &*sheets : nullptr, db);
  }
  if (!written) CmdPrintf(L"%ls", LoadResString(kPdfExportFailed).toStdWString().c_str());
}

void CmdPDF3DEXPORT(dk::DkDbCommandContext&) {
  CDwg* view = CurrentDwg();
  dk::DkDatabase* db = view ? view->Database() : nullptr;
  if (!db) return;
  const QStringList arguments = view->CommandArguments();
  QString fileName = arguments.isEmpty() ? QString() : arguments[0];
  if (fileName.isEmpty()) fileName = ReplaceExtension(db->fileName(), QStringLiteral("-3D.pdf"));
  const bool open = arguments.size() >= 2 && LeadingInteger(arguments[1]) != 0;
  ExportPanelLayoutPdf3D(fileName, open);
}

}  // namespace engine::commands
