// The frame's PDF export: the engine publishes the sheets with the options its dialog asks
// for, then Pagepress gives every page the bookmark of its sheet.
#include "viewer/frame/frm_dwg.h"

#include "common/files/program_routines.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "common/settings/registry_routines.h"
#include "viewer/engine/dwg_engine.h"

#include <QDateTime>
#include <QFileInfo>
#include <QWidget>

namespace plotview {
namespace {

constexpr char kPdfExportKey[] = "Software\\Norvane\\R12.2\\Drawcore\\PDFExport";
constexpr char kPagepressModule[] = "Pagepress122.dll";
constexpr int kShowNormal = 1;

// The file a dialog of this export confirmed was written by it, not left from an earlier one
// (the options dialog stores the name before the export runs, also when it fails). File times
// come from the kernel's coarse clock, which may lag the clock read before by a few ms.
bool WrittenSince(const QString& fileName, const QDateTime& start) {
  const QFileInfo info(fileName);
  return info.isFile() && info.lastModified() >= start.addMSecs(-100);
}

}  // namespace

QString PdfBookmarkSpec(const TSheetItems& sheets) {
  QStringList texts;
  for (const TSheetItem& sheet : sheets) {
    QString title = sheet.Title.isEmpty() ? qn::ResourceText("Foglio") + QLatin1Char(' ') + sheet.Text : sheet.Title;
    // The list's separators inside a title would split it into items of other pages.
    title.replace(QLatin1Char(';'), QLatin1Char(' ')).replace(QLatin1Char('|'), QLatin1Char(' '));
    texts << title;
  }
  return texts.join(QLatin1Char(';'));
}

bool TFrmDwg::DoPDFExport(const QString& pdfFileName, bool preview) {
  TSheetItems selected, all;
  // A conversion to a given file asks the list for nothing: it exports every sheet and its
  // file gets no sheet bookmarks.
  QString sheetText;
  if (pdfFileName.isEmpty() && OnGetSelectedSheet) {
    OnGetSelectedSheet(this, selected, all);
    for (const TSheetItem& sheet : selected) sheetText += sheet.Text + QLatin1Char(';');
  }
  const QDateTime start = QDateTime::currentDateTime();
  SendDwgCommand(FDwg, QStringLiteral("PDFEXPORT"), {pdfFileName, sheetText}, 1);

  const QString key = QString::fromLatin1(kPdfExportKey);
  const QString fileName = qn::RegReadStr(key, QStringLiteral("FileName"), QString(), false);
  if (fileName.isEmpty() || !WrittenSince(fileName, start)) return false;
  const bool onlySelected = qn::RegReadInt(key, QStringLiteral("Selected"), 0, false) > 0;
  const TSheetItems& used = onlySelected ? selected : all;

  using TQnAddBookmarks = int32_t (*)(uint64_t, const char16_t*, const char16_t*);
  if (auto add = qn::GetLibProc<TQnAddBookmarks>(QString::fromLatin1(kPagepressModule), "QnAddBookmarks")) {
    const std::u16string file = fileName.toStdU16String(), spec = PdfBookmarkSpec(used).toStdU16String();
    add(uint64_t(win::WindowForWidget(window())), file.c_str(), spec.c_str());
  }
  if (preview && qn::RegReadInt(key, QStringLiteral("Preview"), 0, false) > 0 && !(onlySelected && selected.empty()))
    qn::RunDocument(fileName, kShowNormal);
  return true;
}

}  // namespace plotview
