/*
 * Turns typing into single searches: each text change restarts one single-shot timer, and when it
 * runs out OnSearch receives the text as it stands then.
 */
#include "components/macros/library_quick_search.h"

#include <QKeyEvent>

namespace qn::macrolib {

TLibraryQuickSearch::TLibraryQuickSearch(QWidget* panel) : FFindEdit(new TFindEdit(panel)) {
  FFindEdit->hide();
  FFindEdit->RightButton()->setToolTip(QStringLiteral("Annulla ricerca"));
  FTimerFind.setSingleShot(true);
  FTimerFind.setInterval(400);
  QObject::connect(&FTimerFind, &QTimer::timeout, FFindEdit, [this] {
    if (OnSearch) OnSearch(FFindEdit->text());
  });
  // Every change restarts the wait.
  QObject::connect(FFindEdit, &QLineEdit::textChanged, FFindEdit, [this] { FTimerFind.start(); });
  FFindEdit->OnKeyDown = [this](TFindEdit*, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
      if (OnEscape) OnEscape();
      else Hide(false);
    }
  };
}

void TLibraryQuickSearch::Show(const QString& firstText) {
  FFindEdit->show();
  FFindEdit->setFocus();
  if (!firstText.isEmpty()) FFindEdit->setText(firstText);
}

// Clearing a non-empty field fires textChanged and so starts the timer; the stop must therefore
// come after the clear, or an empty search would still follow.
void TLibraryQuickSearch::Hide(bool stopTimer) {
  FFindEdit->clear();
  FFindEdit->hide();
  if (stopTimer) FTimerFind.stop();
}

}  // namespace qn::macrolib
