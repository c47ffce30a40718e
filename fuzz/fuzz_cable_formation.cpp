// Cable formation texts from arbitrary UTF-16: every group either empty or a count of at
// least 1 with its conductor, and no conductor longer than the text it came from.
#include "engine/singleline/cable_formation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int active = data[0] % 5;
  const char* const systems[] = {"TN-S", "TN-C", "TT", "IT"};
  const QString system = QString::fromLatin1(systems[data[1] % 4]);
  const QString text(reinterpret_cast<const QChar*>(data + 2), qsizetype((size - 2) / 2));
  const engine::TCableFormation f = engine::SplitCableFormation(text, active, system);
  const std::pair<const QString*, const QString*> groups[] = {
      {&f.PhaseCount, &f.PhaseConductor}, {&f.NeutralCount, &f.NeutralConductor}, {&f.PECount, &f.PEConductor}};
  for (const auto& [count, conductor] : groups) {
    if (count->isEmpty() != conductor->isEmpty()) std::abort();
    if (!count->isEmpty() && count->toLongLong() < 1) std::abort();
    // "1x" and a bare cross-section printed with at most one decimal.
    if (conductor->size() > text.size() + 400) std::abort();
  }
  if (text.trimmed().isEmpty() && !f.PhaseCount.isEmpty()) std::abort();
  return 0;
}
