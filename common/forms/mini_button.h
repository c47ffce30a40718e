// Mini buttons: a small floating window that stands in for a rolled-up form; clicking it
// brings the form back. One per form, kept in a module-wide dictionary. Dragged by its
// grips, it snaps to the other mini buttons of the process and stays on the desktop; each
// kind of mini button remembers its place (registry values "%dx" and "%dy" with the kind).
#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;
class QStyle;
class QToolButton;

namespace qn {

// Where the mini buttons' positions are kept (HKEY_CURRENT_USER).
QString MiniButtonRegKey();

// The caption a kind shows; kind 13 the form's caption after its first blank (at most 12
// characters), unknown kinds the whole caption.
QString MiniButtonCaption(int kind, const QString& formCaption);

// The picture a kind shows beside its caption; none for unknown kinds.
QIcon MiniButtonPicture(int kind, const QStyle* style);

class TFormMiniButton : public QWidget {
 public:
  using TRestoreEvent = std::function<void(TFormMiniButton*)>;
  static constexpr int kBorderWidth = 2;

  TFormMiniButton(int kind, QWidget* form, TRestoreEvent restoreEvent);
  // Remembers the button's place for its kind.
  ~TFormMiniButton() override;

  int Kind() const { return kind_; }
  QWidget* Form() const { return form_; }
  QToolButton* Button() const { return button_; }
  QLabel* Grip() const { return image1_; }
  // What a click does: gives the form back and closes (and frees) the mini button.
  void Restore();
  // Where a drag that would put the top-left corner at `topLeft` places the button: on
  // another mini button's side or corner within 13 pixels (at 96 dpi), kept on the desktop.
  QPoint DragTarget(QPoint topLeft) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int kind_;
  QWidget* form_;              // the form it stands for
  TRestoreEvent restoreEvent_;  // called after the form is shown again
  QToolButton* button_;
  QLabel* image1_;             // right grip
  QLabel* image2_;             // left grip
  bool clicked_ = false;       // a drag is in progress
  QPoint click_;               // grab point in the button's coordinates
};

// The rectangle moved (size unchanged) so that it lies on the desktop: a right or bottom
// edge past the desktop comes back flush with it, else a left or top before it.
QRect KeepRectOnDesktop(const QRect& rect);

// The mini button of `form`: made on the first request (placed where its kind was last,
// else at the form's place, kept on the desktop; the form hidden; shown when an owner is
// given); later requests give the same one unchanged.
TFormMiniButton* CreateMiniButton(QWidget* owner, int kind, QWidget* form, TFormMiniButton::TRestoreEvent restoreEvent);
// Forgets the mini button of `form` (nothing when there is none); frees it with `freeButton`.
void FreeMiniButton(QWidget* form, bool freeButton);
// The mini button of `form` in the dictionary, or nullptr.
TFormMiniButton* MiniButtonOf(QWidget* form);

}  // namespace qn
