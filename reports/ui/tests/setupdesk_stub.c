/* The preferences module for tests: each call appends its page number to the file named by
 * SETUPDESK_RECORD. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "qn_export.h"

QN_EXPORT int32_t PreferenzePlus(uint64_t owner, int32_t page) {
  (void)owner;
  const char* record = getenv("SETUPDESK_RECORD");
  if (!record) return 0;
  FILE* file = fopen(record, "a");
  if (!file) return 0;
  fprintf(file, "%d\n", (int)page);
  fclose(file);
  return 1;
}
