// The index-rebuild progress procedure and its form's lifetime.
#include "tables/project/reindex_progress.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include "tables/project/db_open.h"
#include "tables/project/ui/reindex_form.h"

namespace qn {

namespace {

constexpr int kNameChars = 40;
constexpr int kSmallCount = 999;

// Not owning: the form belongs to the application, which frees it when it quits, so a form
// left open is never destroyed after the application is gone.
QPointer<TFormReindex>& Form() {
  static QPointer<TFormReindex> form;
  return form;
}

// The module's rebuilds report here from the moment it is loaded.
const struct ReindexEventInstaller {
  ReindexEventInstaller() { SetModuleReindexEvent(ReindexProgress); }
} g_installer;

}  // namespace

TReindexProgress::TStep TReindexProgress::Step(const char16_t* fileName, int32_t count) {
  if (!fileName || count == 0) return {TAction::Free, QString()};
  if (count > 0 && count <= kSmallCount) return {};
  QString name = QString::fromUtf16(fileName);
  if (name.size() > kNameChars) name = QStringLiteral("...") + name.right(kNameChars);
  if (count == -1) return {TAction::Show, name};
  return {TAction::Show, QStringLiteral("%1\n(%2 elementi)").arg(name, QString::number(count))};
}

void ReindexProgress(const char16_t* fileName, int32_t count) {
  const TReindexProgress::TStep step = TReindexProgress::Step(fileName, count);
  auto& form = Form();
  switch (step.Action) {
    case TReindexProgress::TAction::Ignore:
      return;
    case TReindexProgress::TAction::Free:
      if (!form) return;
      // A widget is freed on its own thread.
      if (QThread::currentThread() == form->thread()) {
        delete form.data();
      } else {
        form->deleteLater();
        form.clear();
      }
      return;
    case TReindexProgress::TAction::Show:
      // Forms need a widget application on its own thread.
      if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
          QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
      if (!form) {
        form = new TFormReindex();
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, form, [] { delete Form().data(); });
      }
      form->ShowText(step.Text);
      return;
  }
}

TFormReindex* ReindexForm() { return Form().data(); }

}  // namespace qn
