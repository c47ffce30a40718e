// Registry files from arbitrary bytes: parsing never crashes or hangs, and what parses
// writes back to text that parses to the same hive.
#include "platform/win/registry_hive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString root = QStringLiteral("HKEY_CURRENT_USER");

  win::RegHive hive;
  QString error;
  if (hive.parse(bytes, root, &error)) {
    const QByteArray text = hive.serialize(root);
    win::RegHive again;
    if (!again.parse(text, root, &error)) std::abort();  // our own output must parse
    if (again.serialize(root) != text) std::abort();     // and round-trip unchanged
    for (const QString& name : hive.subKeyNames(QString())) (void)hive.findKey(name);
  }

  std::vector<win::RegImportKey> keys;
  (void)win::parseRegFile(bytes, &keys, &error);
  return 0;
}
