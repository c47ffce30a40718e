// The viewer's start.
#include "viewer/form/plotview_start.h"

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/startup/runtime_init.h"
#include "viewer/form/form_qn_sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

namespace plotview {

namespace {

// The conversion the command line asks for, run where nobody sees the export options: they
// are confirmed as given, as the user who typed the command would confirm them, except that
// nobody is there to look at the PDF afterwards.
void ConfirmExportOptionsUnattended() {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) return;
  qn::OnNextModal([](QWidget* dialog) {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Apri il PDF"))) box->setChecked(false);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->isDefault() || button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) {
        button->click();
        return;
      }
  });
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
  TCommandLine line;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i].toUpper() == QLatin1String("/PDF") && i + 1 < arguments.size()) {
      line.PdfFileName = arguments[++i];
      continue;
    }
    line.DwgFileName = arguments[i];
  }
  return line;
}

std::unique_ptr<TFormQnSheet> StartPlotview(const QStringList& arguments) {
  SetCommandLineFiles(QString(), QString());
  qn::InitRuntime(0);
  const TCommandLine line = ParseCommandLine(arguments);
  SetCommandLineFiles(line.DwgFileName, line.PdfFileName);
  if (!line.PdfFileName.isEmpty()) ConfirmExportOptionsUnattended();
  auto form = std::make_unique<TFormQnSheet>();
  form->show();
  qn::SetHandleDll(win::WindowForWidget(form.get()));
  return form;
}

}  // namespace plotview
