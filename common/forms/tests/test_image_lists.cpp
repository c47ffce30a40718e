#include "common/forms/image_lists.h"
#include "common/forms/qn_dlg_form.h"
#include "qn_test_env.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qn;

namespace {

QImage Filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_ARGB32) {
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

// A form whose toolbar (or button) draws from a shared classic list.
class TImagesForm : public TQnDlgForm {
 public:
  explicit TImagesForm(TImageList* list) {
    toolBar = new QToolBar(this);
    SetImageIndex(toolBar->addAction("Apri"), 1);
    SetControlImages(toolBar, list);
    listView = new QTreeWidget(this);
    SetSmallImages(listView, list);
  }
  QToolBar* toolBar;
  QTreeWidget* listView;
};

}  // namespace

TEST(ImageLists, FormsShareOneCollectionAndGetAVirtualListEach) {
  QObject owner;
  auto* list = new TImageList(&owner);
  list->Add(Filled(16, 16, qRgb(255, 0, 0), QImage::Format_RGB32));
  list->Add(Filled(16, 16, qRgb(0, 0, 255), QImage::Format_RGB32));
  std::unique_ptr<TImagesForm> first(NewForm<TImagesForm>(list));
  std::unique_ptr<TImagesForm> second(NewForm<TImagesForm>(list));
  auto* v1 = dynamic_cast<TVirtualImageList*>(ControlImages(first->toolBar));
  auto* v2 = dynamic_cast<TVirtualImageList*>(ControlImages(second->toolBar));
  ASSERT_TRUE(v1 && v2);
  EXPECT_NE(v1, v2);
  EXPECT_EQ(v1->Collection(), v2->Collection());
  EXPECT_EQ(list->findChildren<TImageCollection*>().size(), 1);
  EXPECT_EQ(v1->Collection()->At(1).name, "Item1");
  EXPECT_EQ(v1->Count(), 2);
  EXPECT_EQ(v1->Width(), 16);
  // The list view's small images use the same replacement within a form.
  EXPECT_EQ(SmallImages(first->listView), v1);
  // The toolbar's action now draws from the virtual list: image 1 is blue.
  const QImage drawn = first->toolBar->actions()[0]->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(drawn.pixelColor(8, 8), QColor(0, 0, 255));

  // An added icon lands in the collection under the next item name.
  EXPECT_EQ(first->VirtualImagesStore()->AddIcon(list, QIcon(QPixmap::fromImage(Filled(16, 16, qRgb(0, 255, 0))))), 2);
  EXPECT_EQ(v1->Collection()->At(2).name, "Item2");
}

TEST(ImageLists, DisabledImagesAreGreyAndFaint) {
  QObject owner;
  auto* list = new TImageList(&owner);
  list->Add(Filled(16, 16, qRgb(255, 0, 0), QImage::Format_RGB32));
  std::unique_ptr<TImagesForm> form(NewForm<TImagesForm>(list));
  auto* virtualList = dynamic_cast<TVirtualImageList*>(ControlImages(form->toolBar));
  ASSERT_NE(virtualList, nullptr);
  const QImage disabled = virtualList->Icon(0).pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb pixel = disabled.pixel(8, 8);
  EXPECT_NEAR(qRed(pixel), qGray(qRgb(255, 0, 0)), 1);  // through premultiplied alpha
  EXPECT_EQ(qGreen(pixel), qRed(pixel));
  EXPECT_EQ(qBlue(pixel), qRed(pixel));
  EXPECT_EQ(qAlpha(pixel), 96);
  EXPECT_EQ(virtualList->Icon(0).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
}

TEST(ImageLists, ALabelsOwnColourOutlastsTheStyleSheetOfAStyledForm) {
  class TStyledForm : public TQnDlgForm {
   public:
    int QnFormType() const override { return 1; }
  };
  SetAppStyleSheet("QLabel { color: #00ff00; }");
  auto form = std::make_unique<TStyledForm>();
  auto* warning = new QLabel("Attenzione", form.get());
  QPalette red = warning->palette();
  red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  warning->setPalette(red);
  auto* plain = new QLabel("Nome", form.get());
  form->AfterConstruction();
  ASSERT_EQ(form->styleSheet(), AppStyleSheet());
  warning->ensurePolished();
  plain->ensurePolished();
  EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(200, 0, 0));
  EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  SetAppStyleSheet(QString());
}

TEST(ImageLists, EmptyOrUnknownListsStayInPlace) {
  QObject owner;
  auto* empty = new TImageList(&owner);
  TVirtualImagesStore store(nullptr);
  EXPECT_EQ(store.Get(empty), empty);
  EXPECT_EQ(store.Get(nullptr), nullptr);
  EXPECT_EQ(store.CachedCount(), 0);
}

TEST(ImageLists, TransparencyFromAlphaOrElseFromTheMask) {
  QObject owner;
  QImage mask(16, 16, QImage::Format_Grayscale8);
  mask.fill(255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) mask.setPixel(x, y, 0);  // left half is the image
  const struct {
    int depth;
    QImage image;
    int alphaLeft;
    int alphaRight;
  } cases[] = {
      {32, Filled(16, 16, qRgba(200, 10, 10, 0)), 255, 0},     // 32-bit without alpha: the mask
      {32, Filled(16, 16, qRgba(200, 10, 10, 128)), 128, 128},  // 32-bit with alpha: the alpha
      {24, Filled(16, 16, qRgb(200, 10, 10), QImage::Format_RGB32), 255, 0},
  };
  for (const auto& c : cases) {
    auto* list = new TImageList(&owner, 16, 16, c.depth);
    list->Add(c.image, mask);
    TImageCollection* collection = ImageCollectionOf(list);
    ASSERT_NE(collection, nullptr);
    // Read back from the PNG bytes, as the virtual lists draw them.
    QImage png;
    ASSERT_TRUE(png.loadFromData(collection->At(0).png, "PNG"));
    EXPECT_EQ(qAlpha(png.pixel(2, 2)), c.alphaLeft) << c.depth;
    EXPECT_EQ(qAlpha(png.pixel(12, 2)), c.alphaRight) << c.depth;
    EXPECT_EQ(qRed(png.convertToFormat(QImage::Format_ARGB32).pixel(2, 2)), 200);
  }
}

TEST(ImageLists, PngStripGivesWholeImagesOnly) {
  QObject owner;
  TImageList list(&owner);
  QImage strip(100, 16, QImage::Format_ARGB32);
  strip.fill(qRgba(0, 0, 0, 0));
  for (int y = 0; y < 16; ++y) strip.setPixel(16 * 5 + 3, y, qRgba(1, 2, 3, 255));
  const QString dir = qntest::freshDir("resources");
  ASSERT_TRUE(strip.save(dir + "/toolbar.png"));
  QDir::setSearchPaths("qnres", {dir});
  ASSERT_TRUE(LoadPngResource(&list, "toolbar"));
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list.ColorDepth(), 32);
  EXPECT_EQ(list.Image(5).pixel(3, 0), qRgba(1, 2, 3, 255));
  EXPECT_EQ(qAlpha(list.Image(4).pixel(3, 0)), 0);
  EXPECT_FALSE(LoadPngResource(&list, "missing"));
}
