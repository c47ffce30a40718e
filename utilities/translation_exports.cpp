// Report-title translation for every deliverable, and the Windows language ids of the
// suite's languages.
#include "common/modules/common_dialogs.h"
#include "common/modules/debug_module.h"
#include "reports/translation/form_traduzione.h"
#include "reports/translation/translate_manager.h"
#include "toolbench.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

#include <QString>
#include <QStringList>

namespace {

const bool g_managerReleased = [] {
  qn::RegisterCloseDllRelease(&qn::FreeTranslateManager);
  return true;
}();

// The Windows language id (primary language, default sublanguage) of each language code
// of the suite. "al" (generic) has none.
struct TReportLanguageId {
  const char* Code;
  int32_t LangId;
};
constexpr TReportLanguageId kReportLanguageIds[] = {
    {"it", 0x0410},  {"en", 0x0409},  {"fr", 0x040C}, {"de", 0x0407}, {"es", 0x0C0A}, {"pt", 0x0416},
    {"pt-pt", 0x0816}, {"nl", 0x0413}, {"hu", 0x040E}, {"pl", 0x0415}, {"da", 0x0406}, {"sv", 0x041D},
    {"no", 0x0414},  {"fi", 0x040B},  {"hr", 0x041A}, {"sl", 0x0424}, {"sr", 0x081A}, {"ro", 0x0418},
    {"cs", 0x0405},  {"sk", 0x041B},  {"ru", 0x0419}, {"ja", 0x0411}, {"zh", 0x0804}, {"ar", 0x0401},
    {"tr", 0x041F},  {"hi", 0x0439},  {"he", 0x040D}, {"ko", 0x0412}, {"th", 0x041E}, {"id", 0x0421},
    {"el", 0x0408},  {"sc", 0x0C1A},  {"bg", 0x0402}, {"ms", 0x043E}, {"ta", 0x0449}, {"be", 0x0445},
    {"vi", 0x042A},  {"uk", 0x0422},  {"fa", 0x0429}, {"fil", 0x0464},
};

}  // namespace

QN_EXPORT int32_t QnGetReportLangId(const tb_char16* code) {
  try {
    const QString wanted = code ? QString::fromUtf16(code).trimmed() : QString();
    for (const TReportLanguageId& language : kReportLanguageIds)
      if (wanted.compare(QLatin1String(language.Code), Qt::CaseInsensitive) == 0) return language.LangId;
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 0;  // "al" and any code without an id
}

QN_EXPORT void QnTranslate(tb_char16* text, int32_t language, int32_t detail) {
  if (!text) return;
  try {
    qn::InitDll();
    const QString msg = qn::BufferText(text, TB_TEXT_BUFFER_CHARS);
    const QString result = qn::TranslateManager().Translate(msg, language, detail);
    if (result != msg) qn::CopyToBuffer(text, TB_TEXT_BUFFER_CHARS, result);
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT void QnTranslateSetup(uintptr_t ownerWindow) {
  qn::RunOwnedExport(qn::TOwnerWay::PushPop, ownerWindow, qn::TShowsWindows::Yes, 0, [] {
    qn::InitDll();
    qn::ShowTranslationPreferences();
    return 0;
  });
}

QN_EXPORT void QnFilterDetails(uintptr_t ownerWindow, const tb_char16* details) {
  qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, 0, [&] {
    qn::InitDll();
    // Pieces between the separators (an empty one counts; one at the end adds none).
    QStringList pieces = details ? QString::fromUtf16(details).split(QChar(u'\u00A6')) : QStringList();
    if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    qn::ShowTranslationDetails(pieces);
    return 0;
  });
}
