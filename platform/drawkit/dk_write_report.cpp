#include "dk_write_report.h"

namespace dk {

QStringList DkWriteReport::lines() const {
  QStringList out;
  for (const auto& [kind, count] : dropped) out << QStringLiteral("%1: %2 non salvati nel file").arg(kind).arg(count);
  if (trueColorsMapped)
    out << QStringLiteral("Colori reali resi come il colore indicizzato più vicino: %1").arg(trueColorsMapped);
  if (transparenciesDropped)
    out << QStringLiteral("Trasparenze non salvate nel file: %1").arg(transparenciesDropped);
  return out;
}

}  // namespace dk
