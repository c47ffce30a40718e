// Scaffolding the benchmarks share (see bench_support.h).
#include "bench_support.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qn::bench {
namespace {

// The benchmark's private folder under $TMPDIR (or /tmp), removed with its tables (hundreds
// of megabytes) when the program ends.
class WorkFolder {
 public:
  explicit WorkFolder(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X's in place, so the template must be a writable string, and it
    // holds the real name afterwards.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + "_XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~WorkFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;  // the folder, created 0700 by mkdtemp
};

const std::string& workDir(const char* prefix) {
  // Made on the first call and shared by the whole process: a later call with another prefix still
  // gets the first folder.
  static const WorkFolder folder(prefix);
  return folder.path();
}

}  // namespace

std::string workPath(const char* prefix, const std::string& name) { return workDir(prefix) + "/" + name; }

// Writes one letter and 19 digits, 20 characters plus the terminator, into buf, which must have
// room for 32 bytes. The multiplication wraps modulo 2^64 and scatters consecutive numbers, so
// keys don't arrive in order; record 1 gives Z0089068084525962488.
void recordCode(long i, char* buf) {
  const uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
  std::snprintf(buf, 32, "%c%019llu", 'A' + static_cast<int>(h % 26),
                static_cast<unsigned long long>((h >> 7) % 10000000000000000000ULL));
}

namespace {

std::string programFolder() {
  char path[4096];
  // readlink adds no terminator, so one byte is kept back for it.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) std::abort();
  path[n] = 0;
  std::string folder(path);
  return folder.substr(0, folder.rfind('/'));
}

void* loadModule(const char* fileName) {
  // RTLD_NOW makes an unresolved function fail here rather than in the middle of a timed run.
  void* handle = ::dlopen((programFolder() + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    std::abort();
  }
  return handle;
}

void* moduleSymbol(void* module, const char* name) {
  void* fn = ::dlsym(module, name);
  if (!fn) {
    std::fprintf(stderr, "missing %s\n", name);
    std::abort();
  }
  return fn;
}

}  // namespace

void* tablekitSymbol(const char* name) {
  // Loaded at the first lookup, so environment variables the library reads must be set before
  // that; the handle is never closed, which keeps returned pointers valid.
  static void* module = loadModule("Tablekit122.so");
  return moduleSymbol(module, name);
}

void* engineSymbol(const char* name) {
  static void* module = loadModule("Dbfcore65.so");
  return moduleSymbol(module, name);
}

sqlite3* openSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  return db;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

long countRows(sqlite3_stmt* st) {
  long n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) ++n;
  // The reset lets the caller step the same statement again; its bindings stay.
  sqlite3_reset(st);
  return n;
}

}  // namespace qn::bench
