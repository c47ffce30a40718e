// The quick search of the library browser: the find field, hidden until asked for, and the
// reload of the tab 400 ms after the last change of its text.
#pragma once

#include "controls/find_edit.h"

#include <QTimer>

#include <functional>

namespace qn::macrolib {

class TLibraryQuickSearch {
 public:
  // The field is made on `panel`, hidden; its clear button's hint is "Annulla ricerca".
  explicit TLibraryQuickSearch(QWidget* panel);

  TFindEdit* FindEdit() const { return FFindEdit; }
  bool Shown() const { return FFindEdit->isVisible(); }
  // Shown and focused; a letter typed in the list starts the text.
  void Show(const QString& firstText = {});
  // Text cleared (a reload follows unless `stopTimer`) and the field hidden.
  void Hide(bool stopTimer);
  // The tab loaded again with the field's text.
  std::function<void(const QString& text)> OnSearch;
  // Escape in the field: the owner unchecks its find action, which hides the field.
  std::function<void()> OnEscape;

 private:
  TFindEdit* FFindEdit;
  QTimer FTimerFind;
};

}  // namespace qn::macrolib
