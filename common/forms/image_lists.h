// Image lists of the forms. The designs use classic lists of fixed-size bitmaps
// (TImageList); each form converts them once into lists that draw at the form's scale
// (TVirtualImageList over a TImageCollection of PNG images). A classic list keeps its one
// collection, so a list that several forms share is converted only once.
#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QColor;
class QPainter;
class QWidget;

namespace qn {

class TCustomImageList : public QObject {
 public:
  explicit TCustomImageList(QObject* owner) : QObject(owner) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual int Count() const = 0;
  // Image i drawn at the list's size (scaled for the screen by Qt).
  virtual QIcon Icon(int index) const = 0;

 protected:
  int width_ = 16;   // image width in pixels
  int height_ = 16;  // image height in pixels
};

// A classic list: images of one size and colour depth with their masks. In a mask a value of
// 0 marks a pixel of the image, anything else a transparent one.
class TImageList : public TCustomImageList {
 public:
  explicit TImageList(QObject* owner, int width = 16, int height = 16, int colorDepth = 24);

  void SetSize(int width, int height);
  int ColorDepth() const { return colorDepth_; }
  void SetColorDepth(int depth) { colorDepth_ = depth; }
  // Adds an image (converted to the list's size and depth) with its mask (none: opaque);
  // the new index.
  int Add(const QImage& image, const QImage& mask = QImage());
  void Clear();

  int Count() const override { return static_cast<int>(images_.size()); }
  QIcon Icon(int index) const override;
  const QImage& Image(int index) const { return images_[static_cast<size_t>(index)]; }
  const QImage& Mask(int index) const { return masks_[static_cast<size_t>(index)]; }

  // Image i as a 32-bit RGBA image of the list's size (see PngImage in the .cpp).
  QImage RgbaImage(int index) const;

 private:
  int colorDepth_;              // 24 or 32 bits
  std::vector<QImage> images_;  // RGB32 (24-bit) or ARGB32 with straight alpha (32-bit)
  std::vector<QImage> masks_;   // Grayscale8; 0 = image pixel
};

// A 32-bit list of `count` images of 16 × 16 pictures painted in code: `paint` draws image i
// antialiased on a transparent ground; an index it does not draw stays blank.
TImageList* PaintedImageList(QObject* owner, int count, const std::function<void(int index, QPainter&)>& paint);
// A disc of `fill` with a darker rim over a 16 × 16 picture; the painter is left with a white
// pen of width 2 for the mark drawn on it.
void PaintBadge(QPainter& painter, const QColor& fill);

// PNG images by name ("Item0", "Item1", ...), owned by a classic list.
class TImageCollection : public QObject {
 public:
  explicit TImageCollection(QObject* owner) : QObject(owner) {}
  struct Item {
    QString name;
    QByteArray png;  // the PNG file's bytes
    QImage image;    // decoded
  };
  void Add(const QString& name, const QByteArray& png);
  int Count() const { return static_cast<int>(items_.size()); }
  const Item& At(int index) const { return items_[static_cast<size_t>(index)]; }

 private:
  std::vector<Item> items_;  // in index order
};

// The collection of a classic list: the first collection it owns; else, for a TImageList,
// a new one with a PNG per image; else nullptr.
TImageCollection* ImageCollectionOf(TCustomImageList* list);

// Draws the images of a collection at a size: item i of the collection is image i.
class TVirtualImageList : public TCustomImageList {
 public:
  TVirtualImageList(QObject* owner, TImageCollection* collection, int width, int height);
  TImageCollection* Collection() const { return collection_; }
  int Count() const override { return static_cast<int>(map_.size()); }
  QIcon Icon(int index) const override;
  // Maps the next collection item (by index) as the next image.
  void MapItem(int collectionIndex) { map_.push_back(collectionIndex); }
  // Disabled images (the icon's Disabled mode): grey scale with this opacity (0..255).
  int DisabledOpacity() const { return 96; }

 private:
  TImageCollection* collection_;  // owned by the classic list
  std::vector<int> map_;          // image index -> collection item
};

// The form's converter of classic lists: one virtual list per classic list.
class TVirtualImagesStore : public QObject {
 public:
  explicit TVirtualImagesStore(QObject* owner) : QObject(owner) {}
  // The replacement of a list; the list itself when it is empty, not classic or cannot be
  // converted.
  TCustomImageList* Get(TCustomImageList* list);
  // Replaces the lists of the form's controls (nullptr: the store's owner).
  void ConvertImageLists(QWidget* form = nullptr);
  // Adds an icon to the replacement of a list; its image index.
  int AddIcon(TCustomImageList* list, const QIcon& icon);
  int CachedCount() const { return static_cast<int>(items_.size()); }

 private:
  std::map<TCustomImageList*, TCustomImageList*> items_;  // classic -> virtual, neither owned
};

// The images of a control (toolbar, button, tree, combo, tab widget), the small images of
// a list view, and the image index of an action or button; setting a list redraws the
// icons of the control's indexed actions and of an indexed button.
void SetControlImages(QWidget* control, TCustomImageList* list);
TCustomImageList* ControlImages(const QWidget* control);
void SetSmallImages(QWidget* listView, TCustomImageList* list);
TCustomImageList* SmallImages(const QWidget* listView);
void SetImageIndex(QObject* actionOrButton, int index);

// Loads a horizontal PNG strip into a classic list (32-bit, no masks): as many images as
// whole image widths fit in the strip. The resource by name is looked up as
// "qnres:<name>.png" (QDir search path "qnres", the module's resource folder by default).
void LoadPngStrip(TImageList* list, const QImage& strip);
bool LoadPngResource(TImageList* list, const QString& name);
// The path of a resource of the module: "qnres:<name>.<suffix>".
QString ResourcePath(const QString& name, const QString& suffix);
// A picture of the module's resources: "qnres:<name>.<suffix>" ("bmp", "png", "ico"); a
// null image when there is none.
QImage ResourceImage(const QString& name, const QString& suffix);

}  // namespace qn
