// Mini buttons of rolled-up forms.
#include "common/forms/mini_button.h"

#include "common/forms/control_routines.h"
#include "common/forms/qn_dlg_form.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <iterator>
#include <map>
#include <memory>

namespace qn {

namespace {
// The module's mini buttons by form; exists only while one is up.
std::unique_ptr<std::map<QWidget*, TFormMiniButton*>> gMiniButtons;

QString PosName(int kind, char axis) { return QStringLiteral("%1%2").arg(kind).arg(QLatin1Char(axis)); }

const QColor kPanelColour(59, 68, 83);

void SetButtonTextColour(QToolButton* button, const char* colour) {
  button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: bold; border: none; }")
                            .arg(QLatin1String(colour)));
}
}  // namespace

QString MiniButtonRegKey() { return QStringLiteral("Software\\Norvane\\R12.2\\All Products\\MiniBtn"); }

QString MiniButtonCaption(int kind, const QString& formCaption) {
  switch (kind) {
    case 1: return QStringLiteral("Trissel");
    case 2: return QStringLiteral("Plc");
    case 3: return QStringLiteral("Materiali");
    case 4: return QStringLiteral("Dispositivi");
    case 5: return QStringLiteral("Cavetteria");
    case 6: return QStringLiteral("Listino");
    case 7: return QStringLiteral("Carpenteria");
    case 8: return QStringLiteral("Sagome");
    case 9: return QStringLiteral("Composizioni");
    case 10: return QStringLiteral("Computo");
    case 11: return QStringLiteral("Inspector");
    case 12: return QStringLiteral("Lista comandi");
    case 13: {
      const qsizetype blank = formCaption.indexOf(QLatin1Char(' '));
      return (blank < 0 ? formCaption : formCaption.mid(blank + 1)).left(12);
    }
    case 14: return QStringLiteral("Flussi potenza");
    case 15: return StripCaption(QStringLiteral("Dizionari..."), true);
    case 16: return StripCaption(QStringLiteral("Libreria"), true);
    case 17: return StripCaption(QStringLiteral("Apparecchiature"), true);
    case 18: return StripCaption(QStringLiteral("Morsettiere"), true);
    case 19: return StripCaption(QStringLiteral("Connettori"), true);
    default: return formCaption;
  }
}

// The kind's picture: one of the style's standard pictures per kind (the suite's own
// pictures are not part of this build); kind 13 shares kind 10's, unknown kinds have none.
QIcon MiniButtonPicture(int kind, const QStyle* style) {
  static const QStyle::StandardPixmap pictures[] = {
      QStyle::SP_ComputerIcon,         QStyle::SP_DriveHDIcon,        QStyle::SP_FileDialogDetailedView,
      QStyle::SP_DesktopIcon,          QStyle::SP_DriveNetIcon,       QStyle::SP_FileDialogListView,
      QStyle::SP_DirIcon,              QStyle::SP_FileDialogContentsView, QStyle::SP_DirOpenIcon,
      QStyle::SP_FileIcon,             QStyle::SP_MessageBoxInformation, QStyle::SP_FileDialogInfoView,
      QStyle::SP_FileIcon,             QStyle::SP_MediaPlay,          QStyle::SP_DialogHelpButton,
      QStyle::SP_DirHomeIcon,          QStyle::SP_DriveFDIcon,        QStyle::SP_DriveCDIcon,
      QStyle::SP_DriveDVDIcon};
  if (kind < 1 || kind > int(std::size(pictures)) || !style) return QIcon();
  return style->standardIcon(pictures[kind - 1]);
}

QRect KeepRectOnDesktop(const QRect& rect) {
  const QRect desktop = DesktopRect();
  if (desktop.isEmpty()) return rect;
  QRect r = rect;
  if (r.right() > desktop.right()) r.moveRight(desktop.right());
  else if (r.left() < desktop.left()) r.moveLeft(desktop.left());
  if (r.bottom() > desktop.bottom()) r.moveBottom(desktop.bottom());
  else if (r.top() < desktop.top()) r.moveTop(desktop.top());
  return r;
}

TFormMiniButton::TFormMiniButton(int kind, QWidget* form, TRestoreEvent restoreEvent)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      kind_(kind), form_(form), restoreEvent_(std::move(restoreEvent)) {
  setObjectName(QStringLiteral("FormMiniButton"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The yellow form colour shows as a frame round the dark panel.
  setAutoFillBackground(true);
  QPalette frame = palette();
  frame.setColor(QPalette::Window, Qt::yellow);
  setPalette(frame);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setAutoFillBackground(true);
  QPalette dark = panel->palette();
  dark.setColor(QPalette::Window, kPanelColour);
  panel->setPalette(dark);
  outer->addWidget(panel);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const QPixmap grip = style()->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(19, 28);
  image2_ = new QLabel(panel);
  image2_->setObjectName(QStringLiteral("Image2"));
  image2_->setFixedSize(19, 28);
  image2_->setPixmap(grip);
  image1_ = new QLabel(panel);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setFixedSize(19, 28);
  image1_->setPixmap(grip);
  button_ = new QToolButton(panel);
  button_->setObjectName(QStringLiteral("SpeedButton"));
  button_->setText(MiniButtonCaption(kind, form->windowTitle()));
  button_->setIcon(MiniButtonPicture(kind, style()));
  button_->setToolButtonStyle(button_->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
  button_->setAutoRaise(true);
  button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  SetButtonTextColour(button_, "white");
  layout->addWidget(image2_);
  layout->addWidget(button_, 1);
  layout->addWidget(image1_);
  setFixedHeight(2 * kBorderWidth + image1_->height());
  for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(image1_), static_cast<QObject*>(image2_),
                     static_cast<QObject*>(button_)})
    o->installEventFilter(this);
  QObject::connect(button_, &QToolButton::clicked, this, [this] { Restore(); });
}

TFormMiniButton::~TFormMiniButton() {
  RegWriteInt(MiniButtonRegKey(), PosName(kind_, 'x'), pos().x());
  RegWriteInt(MiniButtonRegKey(), PosName(kind_, 'y'), pos().y());
  // Freed by someone else while still listed: the dictionary must not keep it.
  if (MiniButtonOf(form_) == this) FreeMiniButton(form_, false);
}

void TFormMiniButton::Restore() {
  SetButtonTextColour(button_, "white");
  FreeMiniButton(form_, false);
  form_->show();
  form_->raise();
  form_->activateWindow();
  if (restoreEvent_) restoreEvent_(this);
  close();
}

QPoint TFormMiniButton::DragTarget(QPoint topLeft) const {
  const int threshold = ScaleByControl(13, this);
  QRect target(topLeft, size());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* other = dynamic_cast<TFormMiniButton*>(w);
    if (!other || other == this || !other->isVisible()) continue;
    const QRect r = other->frameGeometry();
    const QPoint candidates[] = {{r.left(), r.bottom() + 1},
                                 {r.left(), r.top() - height()},
                                 {r.right() + 1, r.top()},
                                 {r.left() - width(), r.top()}};
    bool snapped = false;
    for (const QPoint& c : candidates)
      if (std::hypot(double(c.x() - topLeft.x()), double(c.y() - topLeft.y())) < threshold) {
        target.moveTopLeft(c);
        snapped = true;
        break;
      }
    if (snapped) break;
  }
  return KeepRectOnDesktop(target).topLeft();
}

bool TFormMiniButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == button_) {
    if (event->type() == QEvent::Enter && isVisible()) SetButtonTextColour(button_, "black");
    else if (event->type() == QEvent::Leave && isVisible()) SetButtonTextColour(button_, "white");
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) break;
      clicked_ = true;
      click_ = mapFromGlobal(me->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      if (clicked_) {
        move(DragTarget(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - click_));
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (clicked_) {
        clicked_ = false;
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

TFormMiniButton* MiniButtonOf(QWidget* form) {
  if (!gMiniButtons) return nullptr;
  const auto it = gMiniButtons->find(form);
  return it == gMiniButtons->end() ? nullptr : it->second;
}

TFormMiniButton* CreateMiniButton(QWidget* owner, int kind, QWidget* form, TFormMiniButton::TRestoreEvent restoreEvent) {
  if (TFormMiniButton* existing = MiniButtonOf(form)) return existing;
  if (!gMiniButtons) gMiniButtons = std::make_unique<std::map<QWidget*, TFormMiniButton*>>();
  auto* mini = new TFormMiniButton(kind, form, std::move(restoreEvent));
  const int x = RegReadInt(MiniButtonRegKey(), PosName(kind, 'x'), form->pos().x(), true);
  const int y = RegReadInt(MiniButtonRegKey(), PosName(kind, 'y'), form->pos().y(), true);
  mini->adjustSize();
  mini->move(KeepRectOnDesktop(QRect(QPoint(x, y), mini->size())).topLeft());
  form->hide();
  if (owner) {
    mini->show();
    QApplication::processEvents();
  }
  (*gMiniButtons)[form] = mini;
  return mini;
}

void FreeMiniButton(QWidget* form, bool freeButton) {
  TFormMiniButton* mini = MiniButtonOf(form);
  if (!mini) return;
  gMiniButtons->erase(form);
  if (gMiniButtons->empty()) gMiniButtons.reset();
  if (freeButton) delete mini;
}

}  // namespace qn
