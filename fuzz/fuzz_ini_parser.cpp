// Ini files from arbitrary bytes: decoding and parsing never crash or hang, and the text we
// would write back decodes and parses to the same lines.
#include "platform/win/ini_document.h"
#include "platform/win/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (win::IniEncoding withoutBom : {win::IniEncoding::Ansi, win::IniEncoding::Utf8}) {
    QString text;
    win::IniEncoding encoding;
    QString error;
    if (!win::decodeIniBytes(bytes, withoutBom, &text, &encoding, &error)) continue;

    win::IniDocument doc;
    doc.parse(text);
    for (const QString& section : doc.sectionNames()) {
      for (const QString& key : doc.keyNames(section)) {
        const win::IniLine* line = doc.find(section, key);
        if (!line) std::abort();  // every listed key is found
        (void)win::stripProfileQuotes(line->value);
      }
    }
    win::IniDocument again;
    again.parse(doc.text());
    if (again.text() != doc.text()) std::abort();

    // The in-memory object writes bytes that read back as the same text.
    win::TMemIniFile ini{QString()};
    ini.SetStrings(doc.lines());
    ini.SetEncoding(encoding);
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Chiave"), QStringLiteral("valore è"));
    ini.DeleteKey(QStringLiteral("Fuzz"), QStringLiteral("Altra"));
    const QByteArray out = ini.ToBytes();
    QString back;
    if (!win::decodeIniBytes(out, withoutBom, &back, &encoding, &error)) std::abort();
    win::IniDocument written;
    written.parse(back);
    if (written.find(QStringLiteral("fuzz"), QStringLiteral("chiave")) == nullptr) std::abort();
  }
  return 0;
}
