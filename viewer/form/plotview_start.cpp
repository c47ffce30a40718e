// The viewer's start.
#include "viewer/form/plotview_start.h"

#include "common/forms/owner_window.h"
#include "common/startup/runtime_init.h"
#include "viewer/form/about_box.h"
#include "viewer/form/form_qn_sheet.h"

#include <QGuiApplication>

namespace plotview {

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
  QGuiApplication::setWindowIcon(MainIcon());
  const TCommandLine line = ParseCommandLine(arguments);
  SetCommandLineFiles(line.DwgFileName, line.PdfFileName);
  auto form = std::make_unique<TFormQnSheet>();
  form->show();
  qn::SetHandleDll(win::WindowForWidget(form.get()));
  return form;
}

}  // namespace plotview
