// Narrow forms and their toolbars.
#include "common/forms/toolbar_resize.h"

#include "common/forms/qn_dlg_form.h"
#include "common/text/text_routines.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QToolBar>
#include <QToolButton>

namespace qn {

namespace {

constexpr char kShowHints[] = "qnShowHints";

bool ShowsCaptions(const QToolBar* toolBar) { return toolBar->toolButtonStyle() != Qt::ToolButtonIconOnly; }

QList<QToolButton*> VisibleButtons(QToolBar* toolBar) {
  QList<QToolButton*> buttons;
  for (QAction* action : toolBar->actions())
    if (auto* b = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)); b && action->isVisible())
      buttons << b;
  return buttons;
}

void CollectToolBars(QWidget* parent, std::vector<std::unique_ptr<TToolBarExtended>>& out) {
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    if (auto* toolBar = qobject_cast<QToolBar*>(w)) {
      if (ShowsCaptions(toolBar)) out.push_back(std::make_unique<TToolBarExtended>(toolBar));
    } else {
      CollectToolBars(w, out);
    }
  }
}

}  // namespace

bool ToolBarShowsHints(const QToolBar* toolBar) {
  const QVariant v = toolBar->property(kShowHints);
  return !v.isValid() || v.toBool();
}

TToolBarExtended::TToolBarExtended(QToolBar* toolBar)
    : toolBar_(toolBar), showHint_(ToolBarShowsHints(toolBar)),
      captionStyle_(static_cast<int>(toolBar->toolButtonStyle())) {
  QWidget* parent = toolBar->parentWidget();
  if (parent && qobject_cast<QFrame*>(parent) && !parent->isWindow()) panel_ = parent;
}

bool TToolBarExtended::CaptionsShown() const { return toolBar_ && ShowsCaptions(toolBar_); }

void TToolBarExtended::Measure() {
  if (!toolBar_) return;
  width_ = 0;
  // Every visible control counts: buttons, separators and the edits or boxes placed there.
  for (QAction* action : toolBar_->actions())
    if (QWidget* w = toolBar_->widgetForAction(action); w && action->isVisible())
      width_ += w->sizeHint().expandedTo(w->minimumSize()).width();
}

void TToolBarExtended::Adjust() {
  if (!toolBar_) return;
  const bool show = width_ < toolBar_->width();
  if (show != ShowsCaptions(toolBar_)) {
    toolBar_->setToolButtonStyle(show ? static_cast<Qt::ToolButtonStyle>(captionStyle_) : Qt::ToolButtonIconOnly);
    for (QToolButton* b : VisibleButtons(toolBar_)) {
      const QString caption = StripCaption(b->defaultAction() ? b->defaultAction()->text() : b->text(), true);
      if (show && b->toolTip() == caption) b->setToolTip(QString());
      else if (!show && b->toolTip().isEmpty()) b->setToolTip(caption);
    }
  }
  toolBar_->setProperty(kShowHints, !show || showHint_);
}

TToolBarResize::TToolBarResize(TQnDlgStdForm* form) : QObject(form), form_(form) {
  ownerResize_ = form->OnResize;
  ownerShow_ = form->OnShow;
  form->OnResize = [this] { FormResized(); };
  form->OnShow = [this] { FormShown(); };
  CollectToolBars(form, toolBars_);
  for (const auto& t : toolBars_) {
    if (t->Panel()) t->Panel()->installEventFilter(this);
    // A toolbar that shows no hints keeps its controls' tooltips to itself.
    for (QWidget* control : t->ToolBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      control->installEventFilter(this);
  }
}

TToolBarResize::~TToolBarResize() = default;

void TToolBarResize::FormShown() {
  if (ownerShow_) ownerShow_();
  if (!checkWidthOnShow_) return;
  checkWidthOnShow_ = false;
  for (const auto& t : toolBars_) {
    t->Measure();
    t->Adjust();
  }
}

void TToolBarResize::FormResized() {
  if (ownerResize_) ownerResize_();
  if (checkWidthOnShow_) return;
  for (const auto& t : toolBars_)
    if (!t->Panel()) t->Adjust();
}

bool TToolBarResize::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* toolBar = qobject_cast<const QToolBar*>(watched->parent());
    if (toolBar && !ToolBarShowsHints(toolBar)) return true;
  }
  if (event->type() == QEvent::Resize && !checkWidthOnShow_ && !form_->ResizeSuspended())
    for (const auto& t : toolBars_)
      if (t->Panel() == watched) t->Adjust();
  return QObject::eventFilter(watched, event);
}

}  // namespace qn
