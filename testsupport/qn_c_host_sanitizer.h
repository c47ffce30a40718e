/* The leak checker's suppressions for a host program written in C that loads the suite's
 * libraries with dlopen. Include it once, in the host's source.
 *
 * What they keep for the life of the process is not a leak of theirs: Qt keeps a collator
 * per thread for natural-order comparisons and frees it when the thread ends, which for the
 * main thread is after the leak check at exit; the application the libraries make for a host
 * without one lives until the process ends, and what its font database holds in fontconfig is
 * let go only when an application is destroyed. */
#ifndef QN_C_HOST_SANITIZER_H
#define QN_C_HOST_SANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
/* As in the test programs (qn_test_main.cpp): the leak checker misreads this glibc's dynamic
 * thread-local storage and crashes at exit while a thread of a dlopen'ed library with such
 * storage lives (GLib's, once the print support's libraries are in); without that bookkeeping
 * what GLib keeps only there looks leaked. */
__attribute__((visibility("default"), used)) const char* __asan_default_options(void) {
  return "intercept_tls_get_addr=0";
}
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions(void) {
  return "leak:QCollator::defaultCompare\nleak:libfontconfig.so\nleak:libglib-2.0.so\n";
}
#endif

#endif
