// The wire-type characteristics of the installation.
#include "connector/wiredialogs/wire_types.h"

#include <QStringList>

#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "platform/win/ini_file.h"

namespace qn {

// Reads the named wire types of the settings file into a list of single bits and turns a bit set
// back into text. Load rebuilds the list and must run before the lookups find anything. Key "0"
// gets mask 2, key "30" the top bit, later keys 0.
bool TWireTypes::Load() {
  FTypes.clear();
  win::TMemIniFile ini(Paths().MainIniFile);
  FTypes.push_back({ResourceText(QStringLiteral("Caratteristica non assegnata")), 1});
  uint64_t mask = 1;
  for (int i = 0;; ++i) {
    mask <<= 1;
    const QString text = ini.ReadString(QStringLiteral("WireTypes"), QString::number(i), QString());
    if (text.isEmpty()) break;
    // Past the 32 bits a type keeps no bit and is never named.
    FTypes.push_back({text, mask > 0xFFFFFFFFu ? 0u : uint32_t(mask)});
  }
  return !FTypes.empty();
}

const TWireType* TWireTypes::Get(int index) const {
  return index >= 0 && index < Count() ? &FTypes[size_t(index)] : nullptr;
}

QString TWireTypes::GetDesc(uint32_t mask) const {
  QStringList names;
  // Mask 5 names the built-in type and key "1"; mask 0 matches nothing and gives "0".
  for (const TWireType& type : FTypes)
    if (type.Mask & mask) names << type.Description;
  return names.isEmpty() ? QString::number(mask) : names.join(QStringLiteral(", "));
}

}  // namespace qn
