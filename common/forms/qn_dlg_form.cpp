// The base dialog forms.
#include "common/forms/qn_dlg_form.h"

#include "common/forms/gui_host.h"

#include "common/forms/control_props.h"
#include "common/forms/image_lists.h"
#include "common/forms/owner_window.h"
#include "common/forms/scale_math.h"
#include "common/forms/toolbar_resize.h"
#include "platform/win/system_parameters.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLayout>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

QString gAppStyleSheet;
// The module's forms in creation order.
std::vector<TQnDlgStdForm*> gForms;

constexpr char kTahomaFile[] = "/usr/share/wine/fonts/tahoma.ttf";
constexpr char kTahomaBoldFile[] = "/usr/share/wine/fonts/tahomabd.ttf";

bool IsOldDialogFont(const QFont& font) {
  return font.family() == QLatin1String("Tahoma") && font.pointSize() == 8;
}

QFont NewDialogFont(QFont font) {
  font.setFamily(QStringLiteral("Segoe UI"));
  font.setPointSize(9);
  return font;
}

// Suspends the form's resize handling for the time of one scaling operation, also when
// the scaling is left by an error.
class TDisableResize {
 public:
  explicit TDisableResize(int& counter) : counter_(counter) { ++counter_; }
  ~TDisableResize() { --counter_; }
  TDisableResize(const TDisableResize&) = delete;
  TDisableResize& operator=(const TDisableResize&) = delete;

 private:
  int& counter_;  // the form's suspension count
};

// Keeps a container's layout from moving its children while they are scaled.
class TLayoutPause {
 public:
  explicit TLayoutPause(QWidget* w) : layout_(w->layout()) {
    if (layout_ && layout_->isEnabled()) layout_->setEnabled(false);
    else layout_ = nullptr;
  }
  ~TLayoutPause() {
    if (layout_) layout_->setEnabled(true);
  }
  TLayoutPause(const TLayoutPause&) = delete;
  TLayoutPause& operator=(const TLayoutPause&) = delete;

 private:
  QLayout* layout_;  // re-enabled at the end; nullptr when there was none
};

QList<QWidget*> ChildControls(QWidget* w) {
  QList<QWidget*> result;
  for (QObject* o : w->children())
    if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) result << c;
  return result;
}

// Lefts and widths by m/d; true when the control's own bounds were applied.
bool ScaleControlTree(QWidget* control, int m, int d, bool scaleAnchored, bool isForm) {
  TLayoutPause pause(control);
  const QRect g = control->geometry();
  const int width = MulDiv(g.width(), m, d);
  // A window's left is its place on the screen; a form embedded in a control moves as any child.
  const bool hasParent = !control->isWindow() && control->parentWidget();
  const int left = hasParent ? MulDiv(g.left(), m, d) : g.left();
  const bool apply = scaleAnchored || !IsAnchoredRight(control);
  if (apply) {
    if (isForm && control->minimumWidth() != 0) control->setMinimumWidth(MulDiv(control->minimumWidth(), m, d));
    if (hasParent) control->setGeometry(left, g.top(), width, g.height());
    else control->resize(width, g.height());
  }
  for (QWidget* child : ChildControls(control)) ScaleControlTree(child, m, d, scaleAnchored, false);
  return apply;
}

// Positions, sizes and fonts by m/d.
void ScaleControlProportionally(QWidget* control, int m, int d, bool isForm) {
  TLayoutPause pause(control);
  if (isForm || control->testAttribute(Qt::WA_SetFont)) {
    QFont f = control->font();
    f.setPointSizeF(f.pointSizeF() * m / d);
    control->setFont(f);
  }
  if (control->minimumWidth() != 0) control->setMinimumWidth(MulDiv(control->minimumWidth(), m, d));
  if (control->minimumHeight() != 0) control->setMinimumHeight(MulDiv(control->minimumHeight(), m, d));
  const QRect g = control->geometry();
  if (isForm) {
    control->resize(MulDiv(g.width(), m, d), MulDiv(g.height(), m, d));
  } else {
    control->setGeometry(MulDiv(g.left(), m, d), MulDiv(g.top(), m, d), MulDiv(g.width(), m, d),
                         MulDiv(g.height(), m, d));
  }
  for (QWidget* child : ChildControls(control)) ScaleControlProportionally(child, m, d, false);
}

QScreen* ScreenNearest(const QPoint& point) {
  if (QScreen* s = QGuiApplication::screenAt(point)) return s;
  QScreen* best = nullptr;
  qint64 bestDistance = 0;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect r = s->geometry();
    const qint64 dx = point.x() < r.left() ? r.left() - point.x() : std::max(0, point.x() - r.right());
    const qint64 dy = point.y() < r.top() ? r.top() - point.y() : std::max(0, point.y() - r.bottom());
    const qint64 distance = dx * dx + dy * dy;
    if (!best || distance < bestDistance) best = s, bestDistance = distance;
  }
  return best;
}

// Windows rectangles end one past their last pixel.
QPoint CentredIn(const QRect& area, const QSize& size) {
  const int l = area.left(), t = area.top(), r = area.right() + 1, b = area.bottom() + 1;
  return {((l + r) - size.width()) / 2, ((t + b) - size.height()) / 2};
}

}  // namespace

bool FormsAvailable() { return EnsureGuiHost(TGuiNeed::Windows); }

void SetAppStyleSheet(const QString& styleSheet) { gAppStyleSheet = styleSheet; }
QString AppStyleSheet() { return gAppStyleSheet; }

void EnsureDialogFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
    for (const char* file : {kTahomaFile, kTahomaBoldFile})
      if (QFile::exists(QLatin1String(file))) QFontDatabase::addApplicationFont(QLatin1String(file));
  }
  if (!QFontDatabase::families().contains(QStringLiteral("Segoe UI")) &&
      QFont::substitute(QStringLiteral("Segoe UI")) == QLatin1String("Segoe UI"))
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"));
}

TQnDlgStdForm::TQnDlgStdForm(QWidget* owner, bool withParentWnd)
    : QDialog(owner), withParentWnd_(withParentWnd) {
  EnsureDialogFonts();
  imagesStore_ = new TVirtualImagesStore(this);
  SetBorderStyle(bsSizeable);
  gForms.push_back(this);
  ConnectFormsToModuleBroadcast();
}

TQnDlgStdForm::~TQnDlgStdForm() {
  std::erase(gForms, this);
  if (handle_ && HandleDll() == handle_) SetHandleDll(0);
  if (messageWindow_) win::DestroyWindow(messageWindow_);
}

void TQnDlgStdForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  Qt::WindowFlags flags = Qt::Dialog;
  switch (style) {
    case bsNone: flags = Qt::Dialog | Qt::FramelessWindowHint; break;
    case bsSingle:
    case bsDialog: flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsSizeable: flags = Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint; break;
    case bsToolWindow: flags = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsSizeToolWin: flags = Qt::Tool; break;
  }
  setWindowFlags(flags);
}

void TQnDlgStdForm::AfterConstruction() {
  if (constructed_) return;
  constructed_ = true;
  // From now on the form hears the system's notices (text size, module broadcast).
  MessageWindow();
  if (borderStyle_ == bsSizeable || borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin)
    toolBarResize_ = new TToolBarResize(this);
  textSizeFactor_ = 100;
  ModerniseFonts();
  ApplyTextSizeFactor(SystemTextScale());
  imagesStore_->ConvertImageLists(this);
  if (!gAppStyleSheet.isEmpty() && IsStyled()) setStyleSheet(gAppStyleSheet);
  AfterCreateForm();
  CentreOnCursorMonitor();
}

void TQnDlgStdForm::setVisible(bool visible) {
  if (visible && !constructed_) AfterConstruction();
  if (visible) ApplyOwner();
  QDialog::setVisible(visible);
}

void TQnDlgStdForm::ApplyOwner() {
  if (!withParentWnd_ || !win::IsWindow(HandleDll()) || HandleDll() == handle_) return;
  QWindow* owner = QWindowOfHandle(HandleDll());
  if (!owner) return;
  winId();
  if (windowHandle() && windowHandle() != owner) windowHandle()->setTransientParent(owner);
}

void TQnDlgStdForm::ModerniseFonts() {
  if (!IsOldDialogFont(font())) return;
  // A form laid out in its parent (aligned there) leaves its right-anchored controls alone.
  const QLayout* parentLayout = !isWindow() && parentWidget() ? parentWidget()->layout() : nullptr;
  const bool aligned = parentLayout && parentLayout->indexOf(this) >= 0;
  ScaleHorizontally(113, 100, !aligned);
  setFont(NewDialogFont(font()));
  const QList<QWidget*> controls = findChildren<QWidget*>();
  for (QWidget* control : controls) {
    if (control->testAttribute(Qt::WA_SetFont) && IsOldDialogFont(control->font()))
      control->setFont(NewDialogFont(control->font()));
    // Fonts of other parts of a control, when it has them; a property of that name that is
    // not a font is none of ours.
    for (const char* name : {"headingFont", "titleFont"}) {
      const QVariant value = control->property(name);
      if (value.typeId() != QMetaType::QFont) continue;
      const QFont f = value.value<QFont>();
      if (IsOldDialogFont(f)) control->setProperty(name, NewDialogFont(f));
    }
    if (auto* label = qobject_cast<QLabel*>(control); label && !AutoSize(label))
      label->resize(label->width(), MulDiv(110, label->height(), 100));
  }
}

void TQnDlgStdForm::ScaleHorizontally(int m, int d, bool scaleAnchored) {
  TDisableResize suspend(resizeSuspended_);
  const bool hide = isVisible();
  // Hidden from painting rather than from the screen: hiding a modal dialog would end it.
  if (hide) setUpdatesEnabled(false);
  const bool applied = ScaleControlTree(this, m, d, scaleAnchored, true);
  if (!applied && minimumWidth() != 0) setMinimumWidth(MulDiv(minimumWidth(), m, d));
  if (hide) setUpdatesEnabled(true);
}

void TQnDlgStdForm::ScaleByFactor(int m, int d) {
  if (m == d || d == 0) return;
  TDisableResize suspend(resizeSuspended_);
  ScaleControlProportionally(this, m, d, true);
}

void TQnDlgStdForm::ApplyTextSizeFactor(int percent) {
  if (percent == textSizeFactor_ || percent <= 0) return;
  const int old = textSizeFactor_;
  textSizeFactor_ = percent;
  ScaleByFactor(percent, old);
}

double TQnDlgStdForm::ScaleFactor() const {
  const QScreen* s = screen();
  return s ? s->logicalDotsPerInch() / 96.0 : 1.0;
}

int TQnDlgStdForm::ScaleValue(int v) const { return RoundHalfEven(v * ScaleFactor()); }
int TQnDlgStdForm::UnscaleValue(int v) const { return RoundHalfEven(v / ScaleFactor()); }

bool TQnDlgStdForm::IsStyled() const {
  if (!isWindow()) {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
      if (auto* form = dynamic_cast<TQnDlgStdForm*>(p)) return form->IsStyled();
    return false;
  }
  const int type = QnFormType();
  return type == 1 || type == 3;
}

bool TQnDlgStdForm::IsVclStyleDark() const {
  return IsStyled() && palette().color(QPalette::Button).lightness() < 128;
}

void TQnDlgStdForm::ForceMonitorCenter() {
  QScreen* screen = ScreenNearest(QCursor::pos());
  if (!screen) return;
  move(CentredIn(screen->availableGeometry(), frameGeometry().size()));
}

void TQnDlgStdForm::CentreOnCursorMonitor() {
  if (position_ != poScreenCenter) return;
  // Only a dialog goes to the pointer's monitor; any other screen-centre form, and every
  // form on one monitor, is centred on the main screen.
  if (QGuiApplication::screens().size() < 2 || borderStyle_ != bsDialog) {
    if (QScreen* s = QGuiApplication::primaryScreen()) move(CentredIn(s->availableGeometry(), frameGeometry().size()));
    return;
  }
  QScreen* screen = ScreenNearest(QCursor::pos());
  if (!screen) return;
  winId();
  const QSize before = frameGeometry().size();
  move(CentredIn(screen->availableGeometry(), before));
  // Moved onto a monitor of another DPI the form was rescaled: centre its new size.
  if (std::abs(frameGeometry().width() - before.width()) >= 3)
    move(CentredIn(screen->availableGeometry(), frameGeometry().size()));
}

win::HWND TQnDlgStdForm::Handle() {
  if (!handle_) handle_ = HandleOfWidget(this);
  return handle_;
}

win::HWND TQnDlgStdForm::MessageWindow() {
  if (!messageWindow_) {
    win::WindowCreateParams params;
    params.className = QStringLiteral("TQnDlgFormMessages");
    params.proc = [this](win::HWND, win::UINT msg, win::WPARAM w, win::LPARAM l) { return Perform(msg, w, l); };
    messageWindow_ = win::CreateWindow(params);
  }
  return messageWindow_;
}

void TQnDlgStdForm::RecreateWnd() {
  DestroyHandle();
  if (handle_) win::DestroyWindow(handle_);
  handle_ = 0;
  CreateWnd();
}

void TQnDlgStdForm::DestroyHandle() {
  if (handle_ && HandleDll() == handle_) {
    SetHandleDll(0);
    oldHandleDll_ = handle_;
  }
}

void TQnDlgStdForm::CreateWnd() {
  const win::HWND handle = Handle();
  if (!oldHandleDll_) return;
  const win::HWND old = oldHandleDll_;
  oldHandleDll_ = 0;
  SetHandleDll(handle);
  if (OnHandleDllChanged()) OnHandleDllChanged()(old, handle);
  win::SetForegroundWindow(handle);
}

win::LRESULT TQnDlgStdForm::Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TQnDlgStdForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETTINGCHANGE:
      if (message.WParam == win::SPI_SETICONTITLELOGFONT) ApplyTextSizeFactor(SystemTextScale());
      break;
    case QN_PATHS_MESSAGE:
      // The module reloads its own paths on 2; forms only release and reopen.
      if (message.WParam == PATHS_BEFORE_CHANGE) BeforePathsChange();
      else if (message.WParam == PATHS_AFTER_CHANGE) AfterPathsChange();
      break;
    default: break;
  }
  message.Result = 0;
}

void TQnDlgStdForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (resizeSuspended_ == 0 && OnResize) OnResize();
}

void TQnDlgStdForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (OnShow) OnShow();
}

void ConnectFormsToModuleBroadcast() {
  if (TInitDirObj* object = InitDirObj()) object->SetFormsProvider(ModuleFormWindows);
}

std::vector<win::HWND> ModuleFormWindows() {
  std::vector<win::HWND> windows;
  for (TQnDlgStdForm* form : gForms) windows.push_back(form->MessageWindow());
  return windows;
}

int ScaleByControl(int v, const QWidget* control) {
  const QScreen* s = control ? control->screen() : QGuiApplication::primaryScreen();
  return RoundHalfEven(v * (s ? s->logicalDotsPerInch() / 96.0 : 1.0));
}

int ScaleByScreenPpi(int v) {
  const QScreen* s = QGuiApplication::primaryScreen();
  return MulDiv(v, s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96, 96);
}

int SystemTextScale() {
  const QScreen* s = QGuiApplication::primaryScreen();
  const int dpi = s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
  return MulDiv(100, std::abs(win::IconTitleFontHeight(dpi)), MulDiv(12, dpi, 96));
}

}  // namespace qn
