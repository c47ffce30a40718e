// The merge: every source is read once, its pages and bookmarks copied into one new
// document, which is written beside the output and renamed over it.
#include "pdf/merge/merge_list.h"

#include "common/files/path_routines.h"
#include "common/messages/resource_text.h"
#include "common/files/program_routines.h"
#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/modules/module_owner.h"
#include "pdf/merge/form_messages.h"
#include "pdf/pack/pdf_pack.h"

#include <QFileInfo>

#include <functional>

namespace pdf {

namespace {

void CannotSave(const QString& output) {
  qn::AppMessageBox(QStringLiteral("Impossibile salvare il file \"%1\".").arg(output), win::MB_ICONWARNING,
                    qn::ModuleOwnerWindow());
}

// Drops the bookmarks that point at no page, with everything below them.
void DropPageless(std::vector<TOutline>& level) {
  std::erase_if(level, [](const TOutline& o) { return o.page <= 0; });
  for (auto& o : level) DropPageless(o.children);
}

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// The output can take the result: an existing file is a writable file, and its folder
// takes new files.
bool OutputWritable(const QString& output) {
  const QFileInfo info(output);
  if (info.exists() && (!info.isFile() || !info.isWritable())) return false;
  const QFileInfo folder(info.absolutePath());
  return folder.isDir() && folder.isWritable();
}

class THourGlass {
 public:
  THourGlass() { qn::ScreenCursor().SetHourGlass(); }
  ~THourGlass() { qn::ScreenCursor().SetDefault(); }
};

}  // namespace

// An existing output is not erased up front: it is replaced only once the merged file is
// written, so a merge that takes no source or fails to save leaves it as it was, and either
// answers false rather than success.
bool MergePdfList(TPdfDataList& list, const QString& output, bool pdfA, QStringList* rejectedOut) {
  for (const auto& entry : list) {
    if (SameFile(entry.path, output)) {
      CannotSave(output);
      return false;
    }
  }
  if (output.isEmpty() || !OutputWritable(output)) {
    CannotSave(output);
    return false;
  }

  THourGlass hourGlass;
  QStringList rejected;
  std::vector<std::unique_ptr<PdfPack>> sources;  // alive until the result is written
  PdfPack target;
  target.NewDocument();
  std::vector<TOutline> outlines;
  for (auto& entry : list) {
    if (!QFileInfo(entry.path).isFile()) continue;
    if (!entry.data) entry.data = std::make_unique<TPdfData>();
    entry.data->Pages = 0;
    entry.data->Bookmarks = 0;
    auto reader = std::make_unique<PdfPack>();
    if (reader->Load(entry.path) != TLoadResult::Ok) {
      if (!rejected.contains(entry.path)) rejected << entry.path;
      continue;
    }
    const TSecurityInfo security = reader->SecurityInfo();
    if (security.encrypted && (!security.copyAllowed || security.ownerPassword)) continue;
    if (entry.data->Title.isEmpty()) entry.data->Title = qn::ExtractFileNameNoExt(entry.path);
    const int firstPage = target.PageCount() + 1;
    std::vector<TOutline> own;
    if (!target.AppendPages(*reader, &own)) {
      if (!rejected.contains(entry.path)) rejected << entry.path;
      continue;
    }
    entry.data->Pages = reader->PageCount();
    entry.data->Bookmarks = static_cast<int>(own.size());
    if (entry.data->Pages == 0) continue;
    outlines.push_back({entry.data->Title, firstPage, std::move(own)});
    sources.push_back(std::move(reader));
  }

  bool result = false;
  if (!sources.empty()) {
    DropPageless(outlines);
    target.SetOutlines(outlines);
    target.SetPageModeUseOutlines();
    if (pdfA) target.SetPdfA3b(QFileInfo(output).completeBaseName());
    if (target.Save(output)) {
      result = true;
      qn::RunDocument(output, 1);
    } else {
      // The failure is the one thing said: the list of what was left out is not shown.
      CannotSave(output);
      if (rejectedOut) *rejectedOut = rejected;
      return false;
    }
  }
  if (rejectedOut) *rejectedOut = rejected;
  ShowMessageList(qn::ResourceText(MERGE_REJECTED_TITLE), rejected);
  return result;
}

}  // namespace pdf
