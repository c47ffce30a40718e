// plotview: the drawing viewer. With PLOTVIEW_SCREENSHOT naming a PNG file it picks the first
// sheet of the command line's drawing, writes the window's picture there once that sheet is
// drawn, and ends.
#include "viewer/form/form_qn_sheet.h"
#include "viewer/form/plotview_start.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Waits (at most 30 s) for the drawing and its sheets, selects the first row as a user would
// and, once its sheet is shown, saves the window's picture.
void ScreenshotWhenShown(plotview::TFormQnSheet* form, const QString& fileName) {
  auto* timer = new QTimer(form);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, form, [form, fileName, timer, clock] {
    QTreeWidget* list = form->ListView;
    const bool listed = form->FrmDwg->Dwg() && list->topLevelItemCount() > 0;
    if (listed && list->selectedItems().isEmpty()) list->setCurrentItem(list->topLevelItem(0));
    const bool shown = listed && form->LastSheet >= 0;
    if (!shown && clock->elapsed() < 30000) return;
    timer->stop();
    delete clock;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    form->grab().save(fileName);
    form->close();
  });
  timer->start(300);
}

}  // namespace

int main(int argc, char** argv) {
  // Started where no display is named (a script, a machine without one): offscreen, where
  // no dialog waits for an answer, rather than ending on a display that is not there.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  std::unique_ptr<plotview::TFormQnSheet> form = plotview::StartPlotview(arguments);
  const QString screenshot = qEnvironmentVariable("PLOTVIEW_SCREENSHOT");
  if (!screenshot.isEmpty()) ScreenshotWhenShown(form.get(), screenshot);
  const int result = app.exec();
  form.reset();
  return result;
}
