// Boxes logged without a display, caught from Qt's message handler.
#include "qn_box_log.h"

#include <QtGlobal>

namespace qntest {
namespace {

BoxLog* g_boxLog = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void CaptureBoxes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QString prefix = QStringLiteral("message box without display ");
  if (g_boxLog && message.startsWith(prefix)) g_boxLog->boxes << message.mid(prefix.size());
  else if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

BoxLog::BoxLog() {
  g_boxLog = this;
  g_previousHandler = qInstallMessageHandler(CaptureBoxes);
}

BoxLog::~BoxLog() {
  qInstallMessageHandler(g_previousHandler);
  g_boxLog = nullptr;
}

}  // namespace qntest
