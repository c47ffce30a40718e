// Loading Tablekit122.so for the export tests, and catching the message boxes it logs.
#include "tablekit_api.h"

#include "qn_test_env.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>

namespace tktest {

namespace {

QMutex messagesLock;
QStringList loggedMessages;  // message boxes answered without a display
QtMessageHandler previousHandler = nullptr;

void CatchMessageBoxes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("message box without display"))) {
    QMutexLocker lock(&messagesLock);
    loggedMessages << text;
  }
  if (previousHandler) previousHandler(type, context, text);
}

// The program folder: the test programs are built into it beside the libraries.
QString ProgramFolder() { return qntest::binDir(); }

void* Library() {
  static void* library = [] {
    previousHandler = qInstallMessageHandler(CatchMessageBoxes);
    const QByteArray path = (ProgramFolder() + QStringLiteral("/Tablekit122.so")).toLocal8Bit();
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) ADD_FAILURE() << "cannot load " << path.constData() << ": " << dlerror();
    return handle;
  }();
  return library;
}

}  // namespace

void* Symbol(const char* name) {
  void* library = Library();
  void* symbol = library ? dlsym(library, name) : nullptr;
  if (!symbol) {
    ADD_FAILURE() << "Tablekit122.so does not export " << name;
    std::abort();
  }
  return symbol;
}

bool EngineReady() {
  Library();
  const QByteArray path = (ProgramFolder() + QStringLiteral("/Dbfcore65.so")).toLocal8Bit();
  void* engine = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!engine) return false;
  const bool ready = dlsym(engine, "code4initP") && dlsym(engine, "d4create") && dlsym(engine, "f4assign") &&
                     dlsym(engine, "d4append");
  dlclose(engine);
  return ready;
}

QStringList TakeMessageBoxes() {
  QMutexLocker lock(&messagesLock);
  QStringList result = loggedMessages;
  loggedMessages.clear();
  return result;
}

}  // namespace tktest
