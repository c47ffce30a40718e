// The debug module's stand-in (Stackwatch122.so of the test modules) in a fresh installation
// root, and its record of the last trace it was asked to show.
#pragma once

#include "common/paths/install_root.h"
#include "platform/win/atom_table.h"
#include "platform/win/library_loader.h"
#include "qn_test_env.h"

#include <QFile>
#include <QString>

namespace qntest {

// The stand-in's read-back: how many traces it showed, and the last one's message and stack.
using StackwatchLastTraceProc = int (*)(char16_t* message, int messageSize, char16_t* stack, int stackSize);

// Copies the stand-in from `modulesDir` into a fresh installation root, publishes that root
// while `load` runs (a debug module is looked for there then), and gives the stand-in's
// read-back, or null when nothing loaded it.
template <class Load>
StackwatchLastTraceProc WithDebugStubRoot(const QString& modulesDir, Load&& load) {
  const QString root = freshDir(QStringLiteral("debug-root"));
  const QString stubFile = root + QStringLiteral("/Stackwatch122.so");
  if (!QFile::copy(modulesDir + QStringLiteral("/Stackwatch122.so"), stubFile)) return nullptr;
  const win::ATOM marker = win::AddAtom(QLatin1String(qn::ROOT_MARKER_ATOM));
  const win::ATOM published = win::AddAtom(QLatin1String(qn::ROOT_ATOM_PREFIX) + root);
  load();
  win::DeleteAtom(published);
  win::DeleteAtom(marker);
  win::HMODULE stub = win::GetModuleHandle(stubFile);
  return stub ? reinterpret_cast<StackwatchLastTraceProc>(win::GetProcAddress(stub, "StackwatchLastTrace")) : nullptr;
}

// The message of the last trace shown; `shown` gets how many were shown.
inline QString LastTraceMessage(StackwatchLastTraceProc lastTrace, int& shown) {
  char16_t message[256];
  char16_t stack[8192];
  shown = lastTrace(message, 256, stack, 8192);
  return QString::fromUtf16(message);
}

}  // namespace qntest
