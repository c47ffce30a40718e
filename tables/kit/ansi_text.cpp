// ANSI and UTF-16 conversions at the table library's edges.
#include "tables/kit/ansi_text.h"

#include "platform/win/code_page.h"

#include <cstring>

namespace tables {

QByteArray ToAnsi(const QString& text) { return win::stringToAnsi(text); }

QString FromAnsi(const QByteArray& bytes) { return win::ansiToString(bytes); }

QString FromAnsi(const char* bytes) {
  if (!bytes) return {};
  return win::ansiToString(bytes, qsizetype(std::strlen(bytes)));
}

QString FromUtf16(const char16_t* text) {
  if (!text) return {};
  return QString::fromUtf16(text);
}

}  // namespace tables
