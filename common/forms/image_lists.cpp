// Classic image lists and their conversion to lists drawn at the form's scale.
#include "common/forms/image_lists.h"

#include "common/forms/qn_dlg_form.h"
#include "common/forms/scale_math.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

namespace qn {

namespace {

constexpr char kImages[] = "qnImages";
constexpr char kSmallImages[] = "qnSmallImages";
constexpr char kImageIndex[] = "qnImageIndex";

QByteArray EncodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TCustomImageList* ListProperty(const QWidget* control, const char* name) {
  return dynamic_cast<TCustomImageList*>(control->property(name).value<QObject*>());
}

// Redraws the icons that a control takes from its image list by index.
void RefreshIcons(QWidget* control, TCustomImageList* list) {
  if (!list) return;
  auto iconOf = [list](const QObject* o) {
    const QVariant v = o->property(kImageIndex);
    return v.isValid() && v.toInt() >= 0 && v.toInt() < list->Count() ? list->Icon(v.toInt()) : QIcon();
  };
  for (QAction* action : control->actions())
    if (action->property(kImageIndex).isValid()) action->setIcon(iconOf(action));
  if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->property(kImageIndex).isValid())
    button->setIcon(iconOf(button));
}

double OwnerScale(QObject* owner) {
  auto* w = qobject_cast<QWidget*>(owner);
  if (!w || !w->screen()) return 1.0;
  return w->screen()->logicalDotsPerInch() / 96.0;
}

}  // namespace

// --- classic list --------------------------------------------------------------------------

TImageList::TImageList(QObject* owner, int width, int height, int colorDepth)
    : TCustomImageList(owner), colorDepth_(colorDepth) {
  width_ = width;
  height_ = height;
}

void TImageList::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  Clear();
}

void TImageList::Clear() {
  images_.clear();
  masks_.clear();
}

int TImageList::Add(const QImage& image, const QImage& mask) {
  QImage img = image.convertToFormat(colorDepth_ == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (img.size() != QSize(width_, height_)) img = img.copy(0, 0, width_, height_);
  QImage m = mask.isNull() ? QImage(width_, height_, QImage::Format_Grayscale8) : mask.convertToFormat(QImage::Format_Grayscale8);
  if (mask.isNull()) m.fill(0);
  if (m.size() != QSize(width_, height_)) m = m.copy(0, 0, width_, height_);
  images_.push_back(img);
  masks_.push_back(m);
  return Count() - 1;
}

void PaintBadge(QPainter& painter, const QColor& fill) {
  painter.setPen(QPen(fill.darker(140), 1));
  painter.setBrush(fill);
  painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  painter.setPen(QPen(Qt::white, 2));
}

TImageList* PaintedImageList(QObject* owner, int count, const std::function<void(int, QPainter&)>& paint) {
  auto* list = new TImageList(owner, 16, 16, 32);
  for (int index = 0; index < count; ++index) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      paint(index, painter);
    }
    list->Add(image);
  }
  return list;
}

// A 32-bit list gives its colours and alpha; one whose image has no alpha at all (every
// value 0) takes transparency from the mask instead, as other depths always do.
QImage TImageList::RgbaImage(int index) const {
  const QImage& img = images_[static_cast<size_t>(index)];
  const QImage& mask = masks_[static_cast<size_t>(index)];
  QImage out(width_, height_, QImage::Format_ARGB32);
  bool anyAlpha = false;
  if (colorDepth_ == 32) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const QRgb p = img.pixel(x, y);
        anyAlpha = anyAlpha || qAlpha(p) != 0;
        out.setPixel(x, y, p);
      }
    if (anyAlpha) return out;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const QRgb p = img.pixel(x, y);
      const bool opaque = qGray(mask.pixel(x, y)) == 0;
      out.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), opaque ? 255 : 0));
    }
  return out;
}

QIcon TImageList::Icon(int index) const {
  if (index < 0 || index >= Count()) return QIcon();
  return QIcon(QPixmap::fromImage(RgbaImage(index)));
}

// --- collection ----------------------------------------------------------------------------

void TImageCollection::Add(const QString& name, const QByteArray& png) {
  QImage image;
  image.loadFromData(png, "PNG");
  items_.push_back({name, png, image});
}

TImageCollection* ImageCollectionOf(TCustomImageList* list) {
  if (!list) return nullptr;
  if (auto* owned = list->findChild<TImageCollection*>(QString(), Qt::FindDirectChildrenOnly)) return owned;
  auto* classic = dynamic_cast<TImageList*>(list);
  if (!classic) return nullptr;
  auto* collection = new TImageCollection(classic);
  for (int i = 0; i < classic->Count(); ++i)
    collection->Add(QStringLiteral("Item%1").arg(i), EncodePng(classic->RgbaImage(i)));
  return collection;
}

// --- virtual list --------------------------------------------------------------------------

TVirtualImageList::TVirtualImageList(QObject* owner, TImageCollection* collection, int width, int height)
    : TCustomImageList(owner), collection_(collection) {
  width_ = width;
  height_ = height;
}

QIcon TVirtualImageList::Icon(int index) const {
  if (index < 0 || index >= Count()) return QIcon();
  const int item = map_[static_cast<size_t>(index)];
  if (item < 0 || item >= collection_->Count()) return QIcon();
  const QImage image = collection_->At(item).image.scaled(width_, height_, Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
  QIcon icon(QPixmap::fromImage(image));
  QImage disabled = image;
  for (int y = 0; y < disabled.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(disabled.scanLine(y));
    for (int x = 0; x < disabled.width(); ++x) {
      const int grey = qGray(line[x]);
      line[x] = qRgba(grey, grey, grey, (qAlpha(line[x]) * DisabledOpacity() + 127) / 255);
    }
  }
  icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
  return icon;
}

// --- store ---------------------------------------------------------------------------------

TCustomImageList* TVirtualImagesStore::Get(TCustomImageList* list) {
  auto* classic = dynamic_cast<TImageList*>(list);
  if (!classic || classic->Count() == 0) return list;
  if (auto it = items_.find(list); it != items_.end()) return it->second;
  TImageCollection* collection = ImageCollectionOf(list);
  if (!collection) return list;
  const double scale = OwnerScale(parent());
  auto* replacement = new TVirtualImageList(parent(), collection, RoundHalfEven(list->Width() * scale),
                                            RoundHalfEven(list->Height() * scale));
  for (int i = 0; i < collection->Count(); ++i) replacement->MapItem(i);
  items_[list] = replacement;
  return replacement;
}

void TVirtualImagesStore::ConvertImageLists(QWidget* form) {
  if (!form) form = qobject_cast<QWidget*>(parent());
  if (!form) return;
  const QColor windowText = QApplication::palette().color(QPalette::WindowText);
  const auto* dlgForm = dynamic_cast<const TQnDlgStdForm*>(form);
  const bool styled = dlgForm && dlgForm->IsStyled() && !AppStyleSheet().isEmpty();
  for (QWidget* control : form->findChildren<QWidget*>()) {
    // On a styled form a label given a colour of its own keeps it under the style sheet.
    if (auto* label = qobject_cast<QLabel*>(control); styled && label && label->styleSheet().isEmpty() &&
                                                       label->palette().color(QPalette::WindowText) != windowText)
      label->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                               .arg(label->palette().color(QPalette::WindowText).name(QColor::HexArgb)));
    if (TCustomImageList* list = ControlImages(control)) SetControlImages(control, Get(list));
    if (qobject_cast<QAbstractItemView*>(control))
      if (TCustomImageList* list = SmallImages(control)) SetSmallImages(control, Get(list));
  }
}

int TVirtualImagesStore::AddIcon(TCustomImageList* list, const QIcon& icon) {
  TCustomImageList* target = Get(list);
  if (auto* classic = dynamic_cast<TImageList*>(target))
    return classic->Add(icon.pixmap(classic->Width(), classic->Height()).toImage());
  auto* virtualList = dynamic_cast<TVirtualImageList*>(target);
  if (!virtualList) return -1;
  TImageCollection* collection = virtualList->Collection();
  const QImage image = icon.pixmap(list->Width(), list->Height()).toImage();
  collection->Add(QStringLiteral("Item%1").arg(collection->Count()), EncodePng(image));
  virtualList->MapItem(collection->Count() - 1);
  return collection->Count() - 1;
}

// --- controls ------------------------------------------------------------------------------

void SetControlImages(QWidget* control, TCustomImageList* list) {
  control->setProperty(kImages, QVariant::fromValue(static_cast<QObject*>(list)));
  RefreshIcons(control, list);
}

TCustomImageList* ControlImages(const QWidget* control) { return ListProperty(control, kImages); }

void SetSmallImages(QWidget* listView, TCustomImageList* list) {
  listView->setProperty(kSmallImages, QVariant::fromValue(static_cast<QObject*>(list)));
}

TCustomImageList* SmallImages(const QWidget* listView) { return ListProperty(listView, kSmallImages); }

void SetImageIndex(QObject* actionOrButton, int index) { actionOrButton->setProperty(kImageIndex, index); }

void LoadPngStrip(TImageList* list, const QImage& strip) {
  list->SetColorDepth(32);
  list->Clear();
  const int w = list->Width(), h = list->Height();
  if (w <= 0) return;
  const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
  for (int i = 0; i < source.width() / w; ++i) {
    QImage bitmap(w, h, QImage::Format_ARGB32);
    bitmap.fill(0);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), source, QRect(i * w, 0, w, h));
    painter.end();
    list->Add(bitmap);
  }
}

QString ResourcePath(const QString& name, const QString& suffix) {
  if (QDir::searchPaths(QStringLiteral("qnres")).isEmpty())
    QDir::addSearchPath(QStringLiteral("qnres"), QStringLiteral(":/qnres"));
  return QStringLiteral("qnres:%1.%2").arg(name, suffix);
}

QImage ResourceImage(const QString& name, const QString& suffix) {
  if (name.isEmpty()) return QImage();
  return QImage(ResourcePath(name, suffix));
}

bool LoadPngResource(TImageList* list, const QString& name) {
  const QImage strip = ResourceImage(name, QStringLiteral("png"));
  if (strip.isNull()) return false;
  LoadPngStrip(list, strip);
  return true;
}

}  // namespace qn
