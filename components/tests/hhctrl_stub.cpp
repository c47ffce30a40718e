// A stand-in of the HTML Help control for the library's tests: records every call with the
// lookup record it was given.
#include "components/common/general_routines.h"
#include "qn_export.h"
#include "stub_log.h"

QN_EXPORT void* HtmlHelpA(void* window, const char* file, uint32_t command, uintptr_t data) {
  std::string line = "HtmlHelpA " + std::string(file ? file : "") + " " + std::to_string(command);
  if (command != qn::partkit::HH_DISPLAY_TOPIC && data) {
    const auto* link = reinterpret_cast<const qn::partkit::HH_AKLINK*>(data);
    line += " " + std::to_string(link->cbStruct) + " " + std::string(link->pszKeywords ? link->pszKeywords : "") +
            " " + std::to_string(link->fIndexOnFail);
  } else {
    line += " " + std::to_string(data);
  }
  if (window) line += " with window";
  stublog::Line(line);
  return nullptr;
}
