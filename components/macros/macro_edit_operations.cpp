// The macro editor's graphic variants and the work it hands over to the CAD: the form saves
// the macro and closes, its caller starts the pending operation.
#include "common/forms/dialog_routines.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/common/select_color_form.h"
#include "components/macros/macro_edit_form.h"
#include "components/macros/macro_instruction.h"
#include "components/macros/macro_options_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace qn::macrolib {

namespace {

// Creates, opens, duplicates and imports the graphic variants of FMacro, keeping the record, its
// drawing file and its row in ListViewVariants in step. Work for the CAD goes through
// RequestOperation, which may ask first, then stores FPendOp and FPendFile and runs the OK
// handler. StartPendingOperations later turns those two fields into a macro instruction. Importing
// an existing drawing ends in the list and requests no operation.
QString SameFolderKey(const QString& folder) {
  QString key = QDir::cleanPath(folder).toLower();
  // cleanPath drops a trailing slash except at a root, so "C:/Lib/" becomes "c:/lib/" again here,
  // while "c:/" does not get a second slash.
  if (!key.endsWith(u'/')) key += u'/';
  return key;
}

}  // namespace

void TFormMacroEdit::FillVariants() {
  ListViewVariants->clear();
  for (const auto& [key, data] : FMacro->CompileIndexedDataList(mdtVariant)) AddItem(ListViewVariants, data);
  SortList(ListViewVariants);
  // An empty list gives a null item, which leaves no current row; the direct call to UpdateActions
  // still brings the actions up to date then.
  ListViewVariants->setCurrentItem(ListViewVariants->topLevelItem(0));
  UpdateActions();
}

void TFormMacroEdit::RequestOperation(int operation, const QString& file) {
  if (FOperationWithRequest) {
    bool dontAskAgain = false;
    // Without a question handler the answer counts as No, so the operation is dropped. The wish
    // not to be asked again is stored only together with a Yes.
    const int answer = OperationQuestionProc ? OperationQuestionProc(this, dontAskAgain) : win::IDNO;
    if (answer == win::IDYES && dontAskAgain) {
      FOperationWithRequest = false;
      RegWriteBool(MacroSettingsKey(), QStringLiteral("OperationWithRequest"), false);
    }
    if (answer != win::IDYES) return;
  }
  // Both fields must be set before the OK handler runs, because StartPendingOperations has nothing
  // else to go by once the form is done.
  FPendOp = operation;
  FPendFile = file;
  ButtonOKClick();
}

bool TFormMacroEdit::StartPendingOperations() {
  // Zero is a real operation, the one OpenVariant requests, so a negative number stands for
  // nothing pending.
  if (FPendOp < 0) return false;
  WriteMacroInstruction(FPendOp, FPendFile, FMacro.get(), true, nullptr);
  SetPendingMacroID(FMacro->CID_MAC);
  return true;
}

void TFormMacroEdit::NewVariant(int operation) {
  if (!AddNewVariantProc) return;
  // With three rows in the list the new variant is offered position 4. A null result ends the
  // method before the list or the pending fields change.
  TMacroData* variant = AddNewVariantProc(this, *FMacro, ListViewVariants->topLevelItemCount() + 1, QString());
  if (!variant) return;
  AddItem(ListViewVariants, variant);
  SortList(ListViewVariants);
  SelectItem(ListViewVariants, variant);
  RequestOperation(operation, partkit::MacroVariantPath(variant->NOM_VAR));
}

void TFormMacroEdit::OpenVariant() {
  const TMacroData* variant = SelectedData(ListViewVariants);
  if (!variant) return;
  const QString path = partkit::MacroVariantPath(variant->NOM_VAR);
  if (!QFileInfo::exists(path)) {
    ShowItem(ListViewVariants->currentItem());
    AppMessageBox(ResourceText("La variante di macroblocco selezionata non esiste nel percorso di libreria."),
                  win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
    return;
  }
  RequestOperation(0, path);
}

void TFormMacroEdit::DuplicateVariant() {
  const TMacroData* selected = SelectedData(ListViewVariants);
  if (!selected || !AddNewVariantProc) return;
  const QString source = partkit::MacroVariantPath(selected->NOM_VAR);
  TMacroData* variant =
      AddNewVariantProc(this, *FMacro, ListViewVariants->topLevelItemCount() + 1,
                        selected->NOM_VAR + QStringLiteral(" (copia)"));
  if (!variant) return;
  const QString target = partkit::MacroVariantPath(variant->NOM_VAR);
  // Overwriting: an existing drawing of that name goes only once the copy is complete.
  const QString partial = target + QStringLiteral(".part");
  // QFile::copy refuses an existing target, so a partial file left by an earlier attempt would
  // make this copy fail.
  QFile::remove(partial);
  bool copied = QFile::copy(source, partial);
  if (copied) {
    // QFile::rename does not overwrite either, so the old drawing has to go first.
    QFile::remove(target);
    copied = QFile::rename(partial, target);
  }
  QFile::remove(partial);
  if (!copied) {
    // A variant without its drawing would be saved with the next OK.
    FMacro->RemoveData(mdtVariant, variant);
    return;
  }
  AddItem(ListViewVariants, variant);
  SortList(ListViewVariants);
  SelectItem(ListViewVariants, variant);
  RequestOperation(0, target);
}

void TFormMacroEdit::AddVariantFromDrawing() {
  const QString folder = Paths().LibMacroDir;
  QString file;
  if (OpenDrawingProc) {
    file = OpenDrawingProc(this, folder);
  } else {
    file = QDir(folder).filePath(QStringLiteral("*.dwg"));
    // The path still holds the wildcard name when the dialog is cancelled, so it is cleared to end
    // the method at the next test.
    if (!OpenFileDialog(HandleOfWidget(this), ResourceText("File di AutoCAD (*.dwg)|*.dwg|Tutti i file|*.*"),
                        QStringLiteral("dwg"), file, false))
      file.clear();
  }
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  const QString name = QFileInfo(file).completeBaseName();
  if (FMacro->FindData(mdtVariant, name)) {
    AppMessageBox(ResourceText("Variante \"%1\" già utilizzata nel macroblocco.").arg(name),
                  win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
    return;
  }
  // A drawing already in the library folder is used in place. Copying it would begin by removing
  // the target, which can be the chosen file itself.
  if (SameFolderKey(QFileInfo(file).absolutePath()) != SameFolderKey(folder)) {
    const QString target = partkit::MacroVariantPath(name);
    if (QFileInfo::exists(target) &&
        AppMessageBox(ResourceText("Il file \"%1.dwg\" è già presente nel percorso di libreria. Sostituire il file con "
                                   "quello selezionato?")
                              .arg(name) +
                          u'\n' +
                          ResourceText("Attenzione: la variante sarà sostituita in tutti i macroblocchi in cui è "
                                       "presente."),
                      win::MB_YESNOCANCEL | win::MB_ICONQUESTION, HandleOfWidget(this)) != win::IDYES)
      return;
    QDir().mkpath(folder);
    QFile::remove(target);
    if (!QFile::copy(file, target)) return;
  }
  TMacroData* variant = FMacro->AddData(mdtVariant, name);
  // The new row is not in the list yet, hence the plus one: after two variants this one gets
  // position 3.
  variant->IND_VAR = ListViewVariants->topLevelItemCount() + 1;
  AddItem(ListViewVariants, variant);
  SortList(ListViewVariants);
  SelectItem(ListViewVariants, variant);
}

}  // namespace qn::macrolib
