/* A second process for the sharing tests, driving a table through the C interface (and
   written in C, so that the public header is compiled as C too):
     append <table> <count> <tag>   appends <count> records (WHO = tag, SEQ = 1..count)
     lock <table> <record>          locks the record, says "locked", waits for a line on
                                    stdin, says "released" after unlocking
     appendforever <table>          appends until killed, saying each 100th record number */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dbfcore.h"

static CODE4* newContext(void) {
  CODE4* c = code4initP();
  code4errOff(c, 1);
  code4lockAttempts(c, 2);
  code4timeoutSet(c, 60);
  return c;
}

static int appendRecords(const char* path, long count, const char* tag) {
  CODE4* c = newContext();
  DATA4* d = d4open(c, path);
  if (!d) return 2;
  FIELD4* who = d4field(d, "WHO");
  FIELD4* seq = d4field(d, "SEQ");
  for (long i = 1; i <= count; ++i) {
    if (d4appendStart(d, 0) != 0) return 3;
    d4blank(d);
    f4assign(who, tag);
    f4assignLong(seq, i);
    if (d4append(d) != 0) return 4;
  }
  d4close(d);
  code4initUndo(c);
  puts("done");
  return 0;
}

static int holdLock(const char* path, long rec) {
  CODE4* c = newContext();
  DATA4* d = d4open(c, path);
  if (!d) return 2;
  if (d4lockInternal(d, rec, 1, 1) != 0) return 5;
  puts("locked");
  fflush(stdout);
  char line[16];
  if (!fgets(line, sizeof line, stdin)) return 6;
  d4unlock(d);
  puts("released");
  fflush(stdout);
  /* Stay open until the test is done with its own lock. */
  char rest[16];
  if (!fgets(rest, sizeof rest, stdin)) rest[0] = 0;
  d4close(d);
  code4initUndo(c);
  return 0;
}

static int appendForever(const char* path) {
  CODE4* c = newContext();
  DATA4* d = d4open(c, path);
  if (!d) return 2;
  FIELD4* who = d4field(d, "WHO");
  FIELD4* seq = d4field(d, "SEQ");
  for (long i = 1;; ++i) {
    if (d4appendStart(d, 0) != 0) return 3;
    d4blank(d);
    f4assign(who, "K");
    f4assignLong(seq, i);
    if (d4append(d) != 0) return 4;
    if (i % 100 == 0) {
      printf("%ld\n", i);
      fflush(stdout);
    }
  }
}


int main(int argc, char** argv) {
  if (argc >= 5 && strcmp(argv[1], "append") == 0) return appendRecords(argv[2], atol(argv[3]), argv[4]);
  if (argc >= 4 && strcmp(argv[1], "lock") == 0) return holdLock(argv[2], atol(argv[3]));
  if (argc >= 3 && strcmp(argv[1], "appendforever") == 0) return appendForever(argv[2]);
  fprintf(stderr, "usage: xbase_dbf_worker append|lock|appendforever <table> ...\n");
  return 1;
}
