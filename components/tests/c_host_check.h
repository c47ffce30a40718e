/* The check of the hosts written in C: a failing condition prints its line and makes main
 * return it. */
#ifndef C_HOST_CHECK_H
#define C_HOST_CHECK_H

#include <stdio.h>

#define CHECK(cond)                                           \
  do {                                                        \
    if (!(cond)) {                                            \
      fprintf(stderr, "check failed at line %d\n", __LINE__); \
      return __LINE__;                                        \
    }                                                         \
  } while (0)

#endif
