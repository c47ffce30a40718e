// The about box call.
#include "viewer/form/about_box.h"

#include "common/messages/app_message_box.h"
#include "common/modules/module_loader.h"
#include "platform/win/library_loader.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace plotview {

const QIcon& MainIcon() {
  static const QIcon icon = [] {
    // A drawing sheet: a white page with its title block and a few lines of a schematic.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0x20, 0x30, 0x60), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(2, 5, 27, 21);
    painter.drawRect(19, 20, 10, 6);
    painter.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
    painter.drawLine(6, 10, 16, 10);
    painter.drawLine(16, 10, 16, 18);
    painter.drawLine(10, 14, 24, 14);
    painter.end();
    return QIcon(picture);
  }();
  return icon;
}

int ShowAboutBox(win::HWND owner, const QString& title) {
  const QString shown = title.isEmpty() ? qn::ApplicationTitle() : title;
  // Loaded without the loader's message: a missing about box is not worth one.
  const QString fileName = win::LibraryFileName(QString::fromLatin1(ABOUTBOX_MODULE));
  win::HMODULE module = win::LoadLibrary(qn::ModuleLibraryFolder() + QLatin1Char('/') + fileName);
  if (!module) return 0;
  if (auto about = reinterpret_cast<TQnAboutBox>(win::GetProcAddress(module, "QnAboutBox"))) {
    // The program's own module is nil, as Windows names the program's instance.
    QIcon icon = MainIcon();
    about(uint64_t(owner), nullptr, &icon, shown.toStdU16String().c_str());
  }
  win::FreeLibrary(module);
  return 0;
}

}  // namespace plotview
