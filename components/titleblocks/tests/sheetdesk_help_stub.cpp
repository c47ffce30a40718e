// A stand-in of the help module: QnHelp appends "owner context topic" to the file named by
// QN_HELP_RECORD.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int32_t QnHelp(uint64_t owner, int32_t context, int32_t topic) {
  const char* record = std::getenv("QN_HELP_RECORD");
  if (!record) return 0;
  if (FILE* file = std::fopen(record, "a")) {
    std::fprintf(file, "%llu %d %d\n", static_cast<unsigned long long>(owner), context, topic);
    std::fclose(file);
  }
  return 1;
}
