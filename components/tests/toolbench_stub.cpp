// A stand-in of the utilities library for the library's tests: its dictionary archive and
// remote-support entries record their calls and answer as a user would.
#include "qn_export.h"
#include "stub_log.h"

#include <cstdint>
#include <cstdlib>

QN_EXPORT int32_t QnArchiviDizionariModal(uintptr_t owner, const char16_t* text, int32_t* index, char16_t* language,
                                          char16_t* entry) {
  stublog::Line("QnArchiviDizionariModal " + std::to_string(owner) + " " + stublog::Ascii(text) + " " +
                std::to_string(index ? *index : -99) + " " + stublog::Ascii(language));
  if (index) *index = 3;
  const char16_t chosenLanguage[] = u"EN";
  for (int i = 0; i < 3; ++i) language[i] = chosenLanguage[i];
  // The entry PARTKIT_STUB_ENTRY names; else the whole buffer of 260 units filled, without
  // terminator: the caller must stop there.
  if (const char* chosen = std::getenv("PARTKIT_STUB_ENTRY")) {
    int n = 0;
    for (; chosen[n] && n < 259; ++n) entry[n] = char16_t(chosen[n]);
    entry[n] = 0;
    return 1;
  }
  for (int i = 0; i < 260; ++i) entry[i] = u'K';
  return 1;
}

QN_EXPORT void QnStartTeamViewer(uintptr_t owner) { stublog::Line("QnStartTeamViewer " + std::to_string(owner)); }
