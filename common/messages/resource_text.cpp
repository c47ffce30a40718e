// The module's translator of built-in texts.
#include "common/messages/resource_text.h"

#include <utility>

namespace qn {
namespace {
ResourceTranslator g_translator;  // set by the module start-up; empty: built-in texts
}

QString ResourceText(const QString& builtIn) {
  if (!g_translator) return builtIn;
  const QString translated = g_translator(builtIn);
  return translated.isEmpty() ? builtIn : translated;
}

void SetResourceTranslator(ResourceTranslator translator) { g_translator = std::move(translator); }

}  // namespace qn
