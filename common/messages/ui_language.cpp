// Interface language from the translated word for yes.
#include "common/messages/ui_language.h"

#include "common/messages/resource_text.h"

namespace qn {

int UiLanguage() {
  const QString yes = ResourceText(QStringLiteral("Sì"));
  if (yes == QLatin1String("Yes")) return 1;
  if (yes == QLatin1String("Oui")) return 2;
  if (yes == QLatin1String("Sim")) return 5;
  return 0;
}

QString UiLanguageCode() {
  switch (UiLanguage()) {
    case 1: return QStringLiteral("en");
    case 5: return QStringLiteral("br");
    default: return QStringLiteral("it");
  }
}

bool IsItalianUi() { return UiLanguage() == 0; }
bool IsBrazilianUi() { return UiLanguage() == 5; }
bool IsForeignUi() {
  const int language = UiLanguage();
  return language != 0 && language != 5;
}

}  // namespace qn
