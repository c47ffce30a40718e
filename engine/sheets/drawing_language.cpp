// The drawing language.
#include "engine/sheets/drawing_language.h"

#include "engine/util/engine_messages.h"
#include "engine/vars/drawing_variables.h"

#include <QString>

namespace engine {

int GetDrawingLanguage() {
  const QString language = GetDrawingVariableText(QStringLiteral("LINGUA"));
  if (language.isEmpty()) return 0;
  static const struct { const char* code; int number; } known[] = {{"IT", 1}, {"EN", 2}, {"FR", 3},
                                                                    {"DE", 4}, {"ES", 5}, {"PT", 7}};
  for (const auto& k : known)
    if (language == QLatin1String(k.code)) return k.number;
  using TQnGetReportLangId = int32_t (*)(const char16_t* code);
  auto langId = GetLibraryProc<TQnGetReportLangId>(kToolbenchLibrary, QStringLiteral("QnGetReportLangId"));
  return langId ? langId(reinterpret_cast<const char16_t*>(language.utf16())) : 0;
}

}  // namespace engine
