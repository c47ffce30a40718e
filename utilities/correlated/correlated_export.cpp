// The correlated-database export entry.
#include "utilities/correlated/correlated_export.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/settings/user_values.h"
#include "common/startup/runtime_init.h"
#include "controls/sedit.h"
#include "platform/win/file_names.h"
#include "tables/project/schema/correlated_extract.h"
#include "tables/project/upe_project.h"
#include "utilities/correlated/correlated_forms.h"

#include <QCheckBox>
#include <QLabel>

namespace qn {

bool ShowExportDbDialog(const QString& fileName, bool wholeProject, QString& zipName) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  std::unique_ptr<TFormExpDb> form(NewForm<TFormExpDb>());
  form->LabelInfo->setText(
      QStringLiteral("Esportazione degli archivi relativi al progetto \"%1\" nella commessa corrente.").arg(fileName));
  form->CheckBoxZip->setText(wholeProject ? QStringLiteral("Archivia l'intero progetto")
                                          : QStringLiteral("Archivia l'intero schema"));
  form->SEditFile->setText(ProjectBase(fileName) + QStringLiteral(".zip"));
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;
  if (form->CheckBoxZip->isChecked()) zipName = form->SEditFile->text().trimmed();
  return true;
}

bool ExportCorrelatedDbFiles(const QString& fileName, void* connector, const TAttr* terminalChain, bool ownKindOnly,
                             bool noZip, const QString& zipName) {
  QStringList files;
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (!ownKindOnly && (ext == QLatin1String("upe") || ext == QLatin1String("upex")))
    GetCorrelatedProjectFiles(fileName, files);
  if (files.isEmpty()) files << fileName;
  std::unique_ptr<TFormProgBar> progress;
  if (files.size() > 1) {
    progress.reset(NewForm<TFormProgBar>(nullptr, HandleDll()));
    progress->Init(static_cast<int>(files.size()), HandleDll());
  }
  ScreenCursor().SetHourGlass();
  bool any = false;
  TExportReport report;
  for (const QString& file : files) {
    if (progress) progress->Inc();
    if (ExtractCorrelatedDb(file, connector, terminalChain, ownKindOnly, noZip, zipName, &report)) any = true;
  }
  if (progress) progress->CloseForm();
  progress.reset();
  ScreenCursor().SetDefault();
  QString text = QStringLiteral("Operazione completata.");
  if (!report.Skipped().isEmpty())
    text += QStringLiteral("\n\nNon esportati:\n") + report.Skipped().join(u'\n');
  if (any)
    AppMessageBox(text, win::MB_ICONINFORMATION | win::MB_OK, HandleDll());
  else if (!report.Skipped().isEmpty())
    AppMessageBox(QStringLiteral("Esportazione non riuscita.\n\n") + report.Skipped().join(u'\n'),
                  win::MB_ICONWARNING | win::MB_OK, HandleDll());
  return any;
}

int QnExportCorrelatedDbImpl(uintptr_t owner, const QString& fileName, void* connector, const TAttr* terminalChain,
                             bool ownKindOnly, bool silent) {
  // Without a project there is no folder to export into: nothing is written anywhere (the
  // folder and the scratch file would otherwise go into the working folder or the root).
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return 0;
  SetHandleDll(static_cast<win::WindowId>(owner));
  if (!RuntimeStarted()) InitRuntime(static_cast<win::HWND>(owner));
  IncUsageCounter(QStringLiteral("ExportDb"));
  int result = 0;
  QString zipName;
  if (silent || ShowExportDbDialog(fileName, !fileName.isEmpty() && !connector && !terminalChain, zipName))
    result = ExportCorrelatedDbFiles(fileName, connector, terminalChain, ownKindOnly, silent, silent ? QString() : zipName)
                 ? 1
                 : 0;
  // The scratch codes of the project never outlive the export.
  if (!fileName.isEmpty()) {
    const QString scratch = win::resolveExistingPath(QFileInfo(fileName).absolutePath() + QStringLiteral("/Tmp.exc"));
    QFile::remove(scratch);
  }
  return result;
}

}  // namespace qn
