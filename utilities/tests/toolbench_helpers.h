// What the tests of the library's exports share: the library loaded by name as another
// module loads it, fresh folders for its start-up, and outside readers of its files.
#pragma once

#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include "qn_test_env.h"

namespace tbtest {

// Toolbench122.so loaded with dlopen; exports bound by name.
struct Toolbench {
  void* handle = dlopen(qPrintable(qntest::binDir() + "/Toolbench122.so"), RTLD_NOW | RTLD_LOCAL);
  template <class F>
  F get(const char* name) const {
    return reinterpret_cast<F>(handle ? dlsym(handle, name) : nullptr);
  }
};
#define TB_BIND(tb, name) (tb).get<decltype(&name)>(#name)

// A fresh machine common folder and machine data folder for the library's start-up; the
// common folder.
QString UseFreshCommonFolder(const QString& name = QStringLiteral("common"));

// Runs a python3 script (with the Debian packages) over `args`; its standard output, or
// "python failed: " and its error output.
QString RunPython(const QString& script, const QStringList& args);

// The text as a zero-terminated UTF-16 pointer for an export.
inline const char16_t* U16(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

}  // namespace tbtest

#include <ostream>
// Texts shown as text in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
