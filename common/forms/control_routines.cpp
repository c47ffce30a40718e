// Shared control routines of the dialogs.
#include "common/forms/control_routines.h"

#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/qn_dlg_form.h"
#include "common/forms/scale_math.h"
#include "common/text/text_routines.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include <map>
#include <memory>

namespace qn {

namespace {

constexpr char kReadOnly[] = "qnReadOnly";

bool IsListView(const QWidget* w) {
  return qobject_cast<const QAbstractItemView*>(w) && !qobject_cast<const QTableView*>(w);
}

// Controls whose own state the routine leaves alone.
bool KeepsState(const QWidget* w) {
  return qobject_cast<const QTabWidget*>(w) || qobject_cast<const QTabBar*>(w) ||
         qobject_cast<const QStackedWidget*>(w) ||
         (w->parentWidget() && qobject_cast<const QStackedWidget*>(w->parentWidget())) ||
         qobject_cast<const QLabel*>(w) || qobject_cast<const QTableView*>(w) ||
         qobject_cast<const QGroupBox*>(w) || qobject_cast<const QDialog*>(w) || w->isWindow() ||
         qobject_cast<const QToolBar*>(w) || qobject_cast<const QScrollArea*>(w);
}

}  // namespace

void SetChildControlsEnabled(QWidget* container, bool enabled) {
  if (!container) return;
  // A scroll area's content is its widget; other scroll areas (lists, grids, editors)
  // are single controls whose viewport and scroll bars stay as they are.
  QList<QWidget*> children;
  if (auto* area = qobject_cast<QScrollArea*>(container)) {
    if (area->widget()) children << area->widget();
  } else {
    for (QObject* o : container->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) children << w;
  }
  for (QWidget* child : children) {
    const bool composite = !qobject_cast<QAbstractScrollArea*>(child) || qobject_cast<QScrollArea*>(child);
    if (composite && !child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
      SetChildControlsEnabled(child, enabled);
    if (IsListView(child)) {
      auto* view = static_cast<QAbstractItemView*>(child);
      view->setProperty(kReadOnly, !enabled);
      view->setEditTriggers(enabled ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
      continue;
    }
    if (KeepsState(child)) continue;
    child->setEnabled(enabled);
  }
}

bool IsListViewReadOnly(const QWidget* listView) { return listView->property(kReadOnly).toBool(); }

void SetGroupBoxEnabled(QWidget* groupBox, bool enabled) {
  if (!groupBox) return;
  for (QObject* o : groupBox->children())
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(enabled);
  groupBox->setEnabled(enabled);
}

QString EllipsisText(const QString& text, const QFontMetrics& metrics, int width, int margin) {
  if (text.isEmpty()) return text;
  const QString dots = QStringLiteral("...");
  const int room = std::max(0, width - 2 * margin);
  QString rest = text;
  QString result = text;
  while (result != dots && metrics.horizontalAdvance(result) > room) {
    rest.chop(1);
    result = rest + dots;
  }
  return result;
}

QSize DrawTextInRect(QString& text, QPainter* painter, int alignment, const QRect& rect, bool draw,
                     int margin) {
  if (!painter) return QSize();
  const QFontMetrics metrics = painter->fontMetrics();
  text = EllipsisText(text, metrics, rect.width(), margin);
  const QSize size(metrics.horizontalAdvance(text), metrics.height());
  const int top = rect.top() + (rect.height() - size.height()) / 2;
  int left;
  switch (alignment) {
    case 1: left = rect.right() + 1 - size.width() - margin; break;
    case 2: left = rect.left() + (rect.width() - size.width()) / 2; break;
    default: left = rect.left() + margin; break;
  }
  if (draw) {
    painter->save();
    painter->setBrush(Qt::NoBrush);
    const QRect target(QPoint(left, top), QPoint(rect.right(), top + size.height() - 1));
    painter->setClipRect(target, Qt::IntersectClip);
    painter->drawText(target, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
  }
  return size;
}

QSize DrawCellText(const QString& text, QPainter* painter, int alignment, const QRect& rect, int margin) {
  QString copy = text;
  return DrawTextInRect(copy, painter, alignment, rect, true, margin);
}

int TextHeightWrapped(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  const QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap, text);
  const int lines = std::max(1, (r.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing());
  return lines * metrics.lineSpacing();
}

void DrawImageListItem(const TCustomImageList* list, int index, QImage& bitmap) {
  if (!list) return;
  bitmap = QImage(list->Width(), list->Height(), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  painter.drawPixmap(0, 0, list->Icon(index).pixmap(list->Width(), list->Height()));
}

namespace {

// Shows the image's hint as soon as the pointer enters it. Only the image's: the
// application, and with it every other hint's delay, belongs to the host.
class THintAtOnce : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
      auto* image = static_cast<QWidget*>(watched);
      if (!image->toolTip().isEmpty())
        QToolTip::showText(QCursor::pos(), image->toolTip(), image, QRect(), image->toolTipDuration());
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void SetImageHintBalloon(QWidget* image, const QString& text) {
  if (!image) return;
  image->setToolTip(text);
  image->setVisible(!text.isEmpty());
  image->setToolTipDuration(10000);
  if (!image->findChild<THintAtOnce*>(QString(), Qt::FindDirectChildrenOnly))
    image->installEventFilter(new THintAtOnce(image));
}

QColor StyledColor(const QColor& color, const QWidget* control) {
  const auto* form = control ? dynamic_cast<const TQnDlgStdForm*>(control->window()) : nullptr;
  if (!form || !form->IsStyled() || AppStyleSheet().isEmpty()) return color;
  // The system colour's role, as the style paints it on this control. Several roles may
  // share a value (white is Base and Light): the ones a colour is asked for most come first.
  const QPalette system = QApplication::palette();
  static constexpr QPalette::ColorRole kRoles[] = {
      QPalette::Base,      QPalette::Window,          QPalette::Text,     QPalette::WindowText,
      QPalette::Button,    QPalette::ButtonText,      QPalette::Highlight, QPalette::HighlightedText,
      QPalette::AlternateBase, QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::Light,
      QPalette::Midlight,  QPalette::Mid,             QPalette::Dark,     QPalette::Shadow,
      QPalette::BrightText, QPalette::Link,           QPalette::LinkVisited, QPalette::PlaceholderText};
  for (const QPalette::ColorRole role : kRoles)
    if (system.color(QPalette::Active, role) == color) return control->palette().color(role);
  return color;
}

bool SelectFolderDialog(win::WindowId owner, const QString& title, QString& folder) {
  QFileDialog dialog(nullptr, title, folder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.winId();
  if (QWindow* window = QWindowOfHandle(owner); window && dialog.windowHandle())
    dialog.windowHandle()->setTransientParent(window);
  if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().first();
  if (!QFileInfo(chosen).isDir()) return false;
  folder = chosen;
  return true;
}

double PixelsToMm(int pixels, double dpi) { return pixels * 25.4 / dpi; }

int MmToPixels(double millimetres, double dpi) { return RoundHalfEven(millimetres * dpi / 25.4); }

namespace {
double ScreenDpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}
}  // namespace

double ScreenPixelsToMm(int pixels) { return PixelsToMm(pixels, ScreenDpiY()); }
int ScreenMmToPixels(double millimetres) { return MmToPixels(millimetres, ScreenDpiY()); }

QRect DesktopRect() {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  return desktop;
}

void KeepOnDesktop(QWidget* form) {
  if (!form) return;
  const QRect desktop = DesktopRect();
  if (desktop.isEmpty()) return;
  QPoint pos = form->pos();
  const QSize size = form->frameGeometry().size();
  if (pos.x() < desktop.left()) pos.setX(desktop.left());
  else if (pos.x() + size.width() > desktop.left() + desktop.width())
    pos.setX(desktop.left() + desktop.width() - size.width());
  if (pos.y() < desktop.top()) pos.setY(desktop.top());
  else if (pos.y() + size.height() > desktop.top() + desktop.height())
    pos.setY(desktop.top() + desktop.height() - size.height());
  if (pos != form->pos()) form->move(pos);
}

void SetComboIndexSafe(QComboBox* combo, int index) {
  if (!combo) return;
  if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
  else if (combo->count() > 0) combo->setCurrentIndex(0);
}

void SetActionCaption(QAction* action, const QString& caption, const QString& hint) {
  if (!action) return;
  action->setText(caption);
  action->setToolTip(StripCaption(hint.isEmpty() ? caption : hint, true));
}

void SetControlsVisible(bool visible, const QList<QWidget*>& controls) {
  for (QWidget* control : controls)
    if (control) control->setVisible(visible);
}

bool LoadBitmapResource(QImage* bitmap, const QString& name) {
  if (!bitmap) return false;
  QFile resource(ResourcePath(name, QStringLiteral("dib")));
  if (name.isEmpty() || !resource.open(QIODevice::ReadOnly)) return false;
  // A file header of type "BM", every other field 0, before the resource's bitmap.
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  file += resource.readAll();
  return bitmap->loadFromData(file, "BMP");
}

namespace {

// The module's system icons: one index per icon the system draws, the lists by size.
struct TShellIcons {
  QList<QIcon> icons;                         // by index
  QStringList keys;                           // the icon's name, by index
  std::map<int, std::unique_ptr<TImageList>> lists;  // by image-list size
};

TShellIcons& ShellIcons() {
  static TShellIcons shell;
  return shell;
}

int ShellIconPixels(int size) {
  switch (size) {
    case SHIL_LARGE: return 32;
    case SHIL_SMALL:
    case SHIL_SYSSMALL: return 16;
    case SHIL_EXTRALARGE: return 48;
    case SHIL_JUMBO: return 256;
    default: return 0;
  }
}

void AddShellImage(TImageList* list, const QIcon& icon) {
  QImage image(list->Width(), list->Height(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, image.rect());
  painter.end();
  list->Add(image);
}

}  // namespace

TImageList* ShellImageList(int size) {
  const int pixels = ShellIconPixels(size);
  if (pixels == 0) return nullptr;
  TShellIcons& shell = ShellIcons();
  std::unique_ptr<TImageList>& list = shell.lists[size];
  if (!list) {
    list = std::make_unique<TImageList>(nullptr, pixels, pixels, 32);
    for (const QIcon& icon : shell.icons) AddShellImage(list.get(), icon);
  }
  return list.get();
}

int ShellIconIndex(const QString& name) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;
  const bool folder = name.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0;
  // By the name alone: the file need not exist.
  const QMimeType type = folder ? QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"))
                                : QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  QString key = type.iconName();
  QIcon icon = QIcon::fromTheme(key);
  if (icon.isNull()) {
    key = type.genericIconName();
    icon = QIcon::fromTheme(key);
  }
  if (icon.isNull()) {
    key = folder ? QStringLiteral("folder") : QStringLiteral("file");
    icon = QFileIconProvider().icon(folder ? QFileIconProvider::Folder : QFileIconProvider::File);
  }
  if (icon.isNull()) return -1;
  TShellIcons& shell = ShellIcons();
  if (const qsizetype at = shell.keys.indexOf(key); at >= 0) return static_cast<int>(at);
  shell.keys << key;
  shell.icons << icon;
  for (auto& [size, list] : shell.lists) AddShellImage(list.get(), icon);
  return static_cast<int>(shell.icons.size() - 1);
}

void FocusControlShowPage(QWidget* control) {
  if (!control) return;
  for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (stack && qobject_cast<QTabWidget*>(stack->parentWidget()))
      static_cast<QTabWidget*>(stack->parentWidget())->setCurrentWidget(w);
  }
  control->setFocus();
}

}  // namespace qn
