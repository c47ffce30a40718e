// The dictionary exports: the archive window, the modal entry picker and the wildcard
// translation job driven text by text by other modules.
#include "common/forms/gui_host.h"
#include "common/modules/debug_module.h"
#include "common/modules/common_dialogs.h"
#include "toolbench.h"
#include "utilities/dictionaries/dictionary_changed_hook.h"
#include "utilities/dictionaries/trad_ex.h"
#include "utilities/dictionaries/ui/dictionary_windows.h"
#include "utilities/dictionaries/ui/form_trad.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

namespace {

const bool g_windowsReleased = [] {
  qn::RegisterCloseDllRelease(&qn::FreeModelessDictionaryWindow);
  qn::RegisterCloseDllRelease(&qn::FreeUntranslatedEntriesWindow);
  return true;
}();

}  // namespace

QN_EXPORT uintptr_t QnArchiviDizionari(uintptr_t ownerWindow, int32_t dictionaryIndex, int32_t fromCad) {
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, uintptr_t(0), [&] {
    qn::InitDll();
    return static_cast<uintptr_t>(qn::ShowDictionaryArchive(dictionaryIndex, fromCad != 0));
  });
}

QN_EXPORT uintptr_t QnOpenDizionario(uintptr_t ownerWindow, const tb_char16* fileName, const tb_char16* languageCode,
                                     int32_t fromCad) {
  if (!fileName || !*fileName) return 0;
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, uintptr_t(0), [&] {
    qn::InitDll();
    return static_cast<uintptr_t>(qn::OpenUntranslatedEntries(
        QString::fromUtf16(fileName), languageCode ? QString::fromUtf16(languageCode) : QString(), fromCad != 0));
  });
}

QN_EXPORT int32_t QnSaveAsDizionario(uintptr_t ownerWindow, const tb_char16* fileName) {
  if (!fileName) return 0;
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::InitDll();
    return int32_t(qn::SaveUntranslatedEntriesAs(QString::fromUtf16(fileName)) ? 1 : 0);
  });
}

QN_EXPORT int32_t QnArchiviDizionariModal(uintptr_t ownerWindow, const tb_char16* searchText, int32_t* dictionaryIndex,
                                          tb_char16* languageCode, tb_char16* classId) {
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::InitDll();
    if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return int32_t(0);
    qn::TDictionaryPick pick;
    pick.SearchText = searchText ? QString::fromUtf16(searchText) : QString();
    pick.DictIndex = dictionaryIndex ? *dictionaryIndex : -1;
    pick.LanguageCode = languageCode ? qn::BufferText(languageCode, TB_DICTIONARY_BUFFER_CHARS) : QString();
    const int result = qn::ShowDictionaryArchiveModal(pick);
    if (result == 1) {
      if (dictionaryIndex) *dictionaryIndex = pick.DictIndex;
      if (languageCode) qn::CopyToBuffer(languageCode, TB_DICTIONARY_BUFFER_CHARS, pick.LanguageCode);
      if (classId) qn::CopyToBuffer(classId, TB_DICTIONARY_BUFFER_CHARS, pick.ClassId);
    }
    return int32_t(result);
  });
}

QN_EXPORT int32_t QnSelectTranslation(uintptr_t ownerWindow, const tb_char16* languages, int32_t* fromIndex,
                                      int32_t* toIndex) {
  return qn::RunOwnedExport(qn::TOwnerWay::Swap, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::InitDll();
    if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return int32_t(0);
    int from = 0, to = 0;
    if (!qn::SelectTranslation(languages ? QString::fromUtf16(languages) : QString(), from, to)) return int32_t(0);
    if (fromIndex) *fromIndex = from;
    if (toIndex) *toIndex = to;
    return int32_t(1);
  });
}

// No set-up and no owner window here: the callers open the job after their own start-up.
QN_EXPORT int32_t QnTradExUtils(int32_t operation, int32_t languageId, tb_char16* text, const tb_char16* fileName) {
  try {
    QString value = text ? qn::BufferText(text, TB_TEXT_BUFFER_CHARS) : QString();
    const QString file = fileName ? QString::fromUtf16(fileName) : QString();
    if (!qn::TradExDispatch(operation, languageId, value, file)) return 0;
    if (text) qn::CopyToBuffer(text, TB_TEXT_BUFFER_CHARS, value);
    return 1;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
