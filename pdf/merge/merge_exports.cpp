// The merge exports: a list given as text, or the merge dialog.
#include "common/forms/modal_script.h"
#include "pagepress.h"

#include "common/forms/gui_host.h"
#include "common/startup/runtime_init.h"
#include "pdf/merge/form_files.h"
#include "pdf/merge/merge_list.h"

namespace {

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

QN_EXPORT uint8_t QnUnisciPdfList(uint64_t owner, const char16_t* files, const char16_t* titles,
                                  const char16_t* output, uint8_t pdfA) {
  qn::InitRuntime(static_cast<win::HWND>(owner));
  const QString fileText = Text(files);
  const QStringList paths = fileText.isEmpty() ? QStringList() : fileText.split(QLatin1Char(';'));
  const QStringList names = Text(titles).split(QLatin1Char(';'));
  pdf::TPdfDataList list;
  for (int i = 0; i < paths.size(); ++i) {
    auto data = std::make_unique<pdf::TPdfData>();
    data->Title = names.value(i);
    list.push_back({paths[i], std::move(data)});
  }
  return pdf::MergePdfList(list, Text(output), pdfA != 0) ? 1 : 0;
}

QN_EXPORT uint8_t QnConcatenateFileList(uint64_t owner) {
  qn::InitRuntime(static_cast<win::HWND>(owner));
  if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return 1;
  std::unique_ptr<pdf::TFormFiles> form(qn::NewForm<pdf::TFormFiles>());
  qn::ExecModal(*form);
  return 1;
}
