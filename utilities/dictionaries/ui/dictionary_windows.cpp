#include "utilities/dictionaries/ui/dictionary_windows.h"

#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "tables/project/dictionary_list.h"
#include "utilities/dictionaries/dictionary_changed_hook.h"
#include "utilities/dictionaries/ui/form_dizionari.h"

namespace qn {

namespace {

const QString kUsage = QStringLiteral("ArchiviDizionari");

qint32 StoredDictionary() { return RegReadInt(kArchiveSettingsKey, "SelDict", 0, false); }

QPointer<QWidget>& UntranslatedEntriesWindow() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

win::HWND OpenUntranslatedEntries(const QString& fileName, const QString& languageCode, bool fromCad) {
  IncUsageCounter(kUsage);
  QPointer<QWidget>& slot = UntranslatedEntriesWindow();
  auto* form = dynamic_cast<TFormDizionari*>(slot.data());
  if (!form) {
    form = new TFormDizionari(nullptr, fromCad, false, false);
    form->setAttribute(Qt::WA_DeleteOnClose);
    slot = form;
  }
  TDictionaryArchive& archive = form->Archive();
  const TLanguageCode* language = archive.Languages().FindByCode(languageCode);
  archive.SetSelectedLanguageID(language ? language->LanguageId : archive.PrimaryLanguageId());
  form->LoadFileDizionario(fileName);
  form->show();
  return form->Handle();
}

bool SaveUntranslatedEntriesAs(const QString& fileName) {
  auto* form = dynamic_cast<TFormDizionari*>(UntranslatedEntriesWindow().data());
  return form && form->SaveAsDizionario(fileName);
}

void FreeUntranslatedEntriesWindow() {
  QPointer<QWidget>& window = UntranslatedEntriesWindow();
  delete window.data();
  window.clear();
}

win::HWND ShowDictionaryArchive(qint32 dictIndex, bool fromCad) {
  IncUsageCounter(kUsage);
  QPointer<QWidget>& slot = ModelessDictionaryWindow();
  auto* form = dynamic_cast<TFormDizionari*>(slot.data());
  if (!form) {
    form = new TFormDizionari(nullptr, fromCad, false);
    form->setAttribute(Qt::WA_DeleteOnClose);
    slot = form;
    form->LoadDizionari(dictIndex <= 0 ? StoredDictionary() : dictIndex);
  }
  form->show();
  return form->Handle();
}

int ShowDictionaryArchiveModal(TDictionaryPick& pick) {
  FreeModelessDictionaryWindow();
  IncUsageCounter(kUsage);
  TFormDizionari form(nullptr, true, true);
  qint32 index = pick.DictIndex == -1 ? StoredDictionary() : pick.DictIndex;
  if (index < 0 || index >= GetDictionaryCount()) index = 0;
  form.ForceMonitorCenter();
  TDictionaryArchive& archive = form.Archive();
  if (const TLanguageCode* language = archive.Languages().FindByCode(pick.LanguageCode))
    archive.SetSelectedLanguageID(language->LanguageId);
  form.SetSearchTextQuietly(pick.SearchText);
  form.LoadDizionari(index);
  const int result = qn::ExecModal(form);
  if (result == 1) {
    if (const TDbDictionary* dictionary = archive.GetSelectedDictionary()) pick.DictIndex = dictionary->DictInfo().DictIndex;
    if (const TDbDictionaryItem* item = archive.Item(form.CurrentRow())) {
      pick.ClassId = item->ClsId;
      const TLanguageCode* language = archive.Languages().FindById(archive.SelectedLanguageID());
      pick.LanguageCode = language ? language->LanguageCode : QString();
    }
  }
  return result;
}

}  // namespace qn
