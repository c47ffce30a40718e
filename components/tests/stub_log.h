// The stand-ins of outside modules write one line per call into the file that
// PARTKIT_STUB_LOG names, so that a test reads back what it was asked.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace stublog {

inline void Line(const std::string& line) {
  const char* path = std::getenv("PARTKIT_STUB_LOG");
  if (!path) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// A UTF-16 text as ASCII (the tests' texts are).
inline std::string Ascii(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text < 0x80 ? *text : '?');
  return out;
}

}  // namespace stublog
