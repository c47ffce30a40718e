// Message boxes with the product title.
#include "common/messages/app_message_box.h"

#include "common/messages/resource_text.h"
#include "platform/win/printers.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qn {
namespace {
QString g_applicationTitle;  // set by the program; empty: derived from the program file
}

int AppMessageBox(const QString& text, unsigned flags, win::WindowId owner, const QString& caption) {
  if (!(flags & win::MB_SYSTEMMODAL)) {
    if (owner == 0) owner = win::GetForegroundWindow();
    flags |= win::MB_TASKMODAL;
  }
  return win::MessageBox(owner, text, caption.isEmpty() ? AppTitle() : caption, flags);
}

int TaskModalMessageBox(const QString& text, unsigned flags, win::WindowId owner) {
  return win::MessageBox(owner, text, AppTitle(), flags | win::MB_TASKMODAL);
}

QString ApplicationTitle() {
  if (!g_applicationTitle.isEmpty()) return g_applicationTitle;
  const QString program = QCoreApplication::instance()
                              ? QCoreApplication::applicationFilePath()
                              : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return QFileInfo(program).completeBaseName();
}

void SetApplicationTitle(const QString& title) { g_applicationTitle = title; }

QString ProductTitleFor(const QString& applicationTitle) {
  static const struct {
    const char* application;
    const char* product;
  } titles[] = {
      {"ACAD", "Voltrane"}, {"ACLT", "Brevix"}, {"HRVL", "Harvel"},
      {"TOVIK", "Tovik"},   {"QX", "Quexal"},   {"PATCHRUN", "Update"},
  };
  const QString key = applicationTitle.toUpper();
  for (const auto& title : titles)
    if (key == QLatin1String(title.application)) return QString::fromLatin1(title.product);
  return QStringLiteral("Norvane");
}

QString AppTitle() { return ProductTitleFor(ApplicationTitle()); }

void CheckPrinterInstalled() {
  QStringList printers;
  if (!win::EnumPrinters(&printers, 10000) || !printers.isEmpty()) return;
  AppMessageBox(ResourceText(QStringLiteral("Nessuna stampante predefinita.")) + QLatin1Char('\r') +
                    ResourceText(QStringLiteral(
                        "Per installare e selezionare una stampante predefinita, fare clic su "
                        "Impostazioni nel menu di Avvio, su Stampanti, quindi doppio clic su "
                        "Aggiungi stampante.")),
                win::MB_ICONWARNING, win::WindowUnderMouse(), ApplicationTitle());
}

}  // namespace qn
