// Modal dialogs where someone can answer them, and scripted answers.
#include "common/forms/modal_script.h"

#include <QApplication>
#include <QColorDialog>
#include <QDebug>
#include <QDialog>
#include <QFontDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace qn {
namespace {

// Kept on the application object, which every module of the process shares.
const char kPendingScripts[] = "qnPendingModalScripts";

void AddPending(int delta) {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->setProperty(kPendingScripts, app->property(kPendingScripts).toInt() + delta);
}

}  // namespace

void OnNextModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> wanted) {
  AddPending(1);
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), wanted = std::move(wanted)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || (wanted && !wanted(modal))) return;
    timer->stop();
    timer->deleteLater();
    AddPending(-1);
    act(modal);
  });
  timer->start(10);
}

bool ModalDialogAnswerable() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return false;
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) return true;
  return app->property(kPendingScripts).toInt() > 0;
}

int ExecModal(QDialog& dialog, int cancelled) {
  if (ModalDialogAnswerable()) return dialog.exec();
  qInfo().noquote() << QStringLiteral("dialog without anyone to answer it [%1] -> %2").arg(dialog.windowTitle()).arg(cancelled);
  return cancelled;
}

bool ChooseColor(QColor& colour, QWidget* owner) {
  QColorDialog dialog(colour, owner);
  if (ExecModal(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid()) return false;
  colour = dialog.selectedColor();
  return true;
}

bool ChooseFont(QFont& font, QWidget* owner) {
  QFontDialog dialog(font, owner);
  if (ExecModal(dialog) != QDialog::Accepted) return false;
  font = dialog.selectedFont();
  return true;
}

}  // namespace qn
