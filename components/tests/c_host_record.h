/* Records filled byte by byte at their offsets, as the hosts written in C do: a 32-bit
 * integer in the machine's order, an ASCII text as UTF-16 units (no terminator written). */
#ifndef C_HOST_RECORD_H
#define C_HOST_RECORD_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

static void put_int(unsigned char* record, size_t offset, int32_t value) { memcpy(record + offset, &value, 4); }

static void put_text(unsigned char* record, size_t offset, const char* ascii) {
  size_t i;
  for (i = 0; ascii[i]; ++i) {
    record[offset + 2 * i] = (unsigned char)ascii[i];
    record[offset + 2 * i + 1] = 0;
  }
}

#endif
