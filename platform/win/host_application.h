// The Qt application made for a host program that has none of its own. It is state of the
// whole process, shared by every module: it lives in libqnwinshell.so, which outlives them.
#pragma once

#include "platform/win/window.h"  // QN_WINSHELL_API

#include <QByteArray>

class QApplication;

namespace win {

// Makes the process's QApplication on the calling thread, with the platform plugins tried in
// the order `platforms` lists them (";" between). REQUIRES: no QCoreApplication exists. The
// application lives as long as the process.
QN_WINSHELL_API QApplication* MakeHostApplication(const QByteArray& platforms);

// The application MakeHostApplication made while it is the process's application; nullptr
// when there is none or the host made its own.
QN_WINSHELL_API QApplication* HostApplication();

}  // namespace win
