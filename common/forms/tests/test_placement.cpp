#include "common/forms/control_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/forms/qn_dlg_form.h"
#include "common/settings/registry_routines.h"
#include "forms_test_helpers.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qn;

namespace {
const QString kKey = QStringLiteral("Software\\Norvane\\R12.2\\All Products\\FrmTest");

std::unique_ptr<TQnDlgForm> SizeableForm() {
  auto form = std::make_unique<TQnDlgForm>();
  form->resize(500, 400);
  form->AfterConstruction();
  return form;
}
}  // namespace

TEST(Placement, FirstOpeningCentresOnTheDesktopAndStoresTheValues) {
  auto form = SizeableForm();
  RestoreFormPlacement(kKey, form.get(), 0, 0, false, true);
  const QRect desktop = DesktopRect();
  EXPECT_EQ(form->pos(), QPoint(desktop.left() + (desktop.width() - 500) / 2,
                                desktop.top() + (desktop.height() - 400) / 2));
  for (const char* name : {"Left", "Top", "Width", "Height"})
    EXPECT_NE(RegReadInt(kKey, name, -999, false), -999) << name;
  EXPECT_EQ(RegReadInt(kKey, "Width", 0, false), 500);
  EXPECT_FALSE(RegReadBool(kKey, "Maximized", true));

  // The second opening takes what was saved.
  form->move(120, 80);
  form->resize(640, 480);
  SaveFormPlacement(kKey, form.get());
  auto again = SizeableForm();
  RestoreFormPlacement(kKey, again.get(), 0, 0, false, true);
  EXPECT_EQ(FormBounds(again.get()), QRect(120, 80, 640, 480));
}

TEST(Placement, MaximizedRoundTripKeepsTheLastNormalBounds) {
  const QString key = kKey + "Max";
  auto form = SizeableForm();
  form->move(50, 60);
  form->resize(300, 200);
  SaveFormPlacement(key, form.get());
  form->show();
  form->showMaximized();
  formstest::ProcessEvents();
  SaveFormPlacement(key, form.get());
  EXPECT_TRUE(RegReadBool(key, "Maximized", false));
  EXPECT_EQ(RegReadInt(key, "Width", 0, false), 300);

  auto reopened = SizeableForm();
  RestoreFormPlacement(key, reopened.get(), 0, 0, false, false);
  EXPECT_TRUE(reopened->windowState() & Qt::WindowMaximized);
  // Restored by the user, it goes back to the normal placement.
  SaveFormBoundsState(key, QRect(), false);
  RegWriteBounds(key, QRect(50, 60, 300, 200));
  RestoreFormPlacement(key, reopened.get(), 0, 0, false, false);
  EXPECT_FALSE(reopened->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(FormBounds(reopened.get()), QRect(50, 60, 300, 200));
}

TEST(Placement, KeepOnDesktopPullsBackButLeavesTheLeftMonitorAlone) {
  const QRect desktop = DesktopRect();
  ASSERT_LT(desktop.left(), 0);
  struct {
    QPoint stored;
    QPoint expected;
  } cases[] = {
      {{desktop.right() - 100, 100}, {desktop.left() + desktop.width() - 300, 100}},
      {{desktop.left() + 20, 50}, {desktop.left() + 20, 50}},  // on the monitor at negative x
      {{desktop.left() - 50, -30}, {desktop.left(), 0}},
      {{100, desktop.bottom() - 10}, {100, desktop.top() + desktop.height() - 200}},
  };
  for (const auto& c : cases) {
    RegWriteBounds(kKey + "Desk", QRect(c.stored, QSize(300, 200)));
    auto form = SizeableForm();
    RestoreFormPlacement(kKey + "Desk", form.get(), 0, 0, false, false);
    EXPECT_EQ(form->pos(), c.expected) << c.stored.x() << "," << c.stored.y();
  }
}

TEST(ControlRoutines, EllipsisAndMillimetres) {
  QFont font("DejaVu Sans", 9);
  const QFontMetrics metrics(font);
  const QString text = "Quadro generale di distribuzione";
  EXPECT_EQ(EllipsisText(text, metrics, 1000, 2), text);
  const QString cut = EllipsisText(text, metrics, 100, 2);
  EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(cut), 96);
  EXPECT_GT(metrics.horizontalAdvance(EllipsisText(text, metrics, 100 + metrics.averageCharWidth() * 2, 2)),
            metrics.horizontalAdvance(cut));
  EXPECT_EQ(EllipsisText(text, metrics, 4, 2), "...");
  EXPECT_EQ(EllipsisText(QString(), metrics, 4, 2), "");

  EXPECT_EQ(MmToPixels(25.4, 96), 96);
  EXPECT_EQ(MmToPixels(12.7, 1), 0);  // exactly half a pixel: halves go to the even neighbour
  EXPECT_EQ(MmToPixels(12.8, 1), 1);
  EXPECT_DOUBLE_EQ(PixelsToMm(96, 96), 25.4);
}

TEST(ControlRoutines, DisablingKeepsListViewsUsableAndGroupBoxesEnabled) {
  QWidget form;
  auto* list = new QTreeWidget(&form);
  auto* group = new QGroupBox("Dati", &form);
  auto* inner = new QLineEdit(group);
  auto* edit = new QLineEdit(&form);
  SetChildControlsEnabled(&form, false);
  EXPECT_TRUE(list->isEnabled());
  EXPECT_TRUE(IsListViewReadOnly(list));
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->verticalScrollBar()->isEnabled());
  EXPECT_TRUE(group->isEnabled());
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_FALSE(edit->isEnabled());
  SetChildControlsEnabled(&form, true);
  EXPECT_FALSE(IsListViewReadOnly(list));
  EXPECT_TRUE(inner->isEnabled());

  QComboBox combo;
  SetComboIndexSafe(&combo, -1);
  EXPECT_EQ(combo.currentIndex(), -1);
  combo.addItems({"a", "b"});
  combo.setCurrentIndex(1);
  SetComboIndexSafe(&combo, -1);
  EXPECT_EQ(combo.currentIndex(), 0);
  SetComboIndexSafe(&combo, 1);
  EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(ControlRoutines, BitmapResourcesSystemIconsAndVisibility) {
  // A bitmap resource is the bitmap file without its 14-byte header.
  const QString dir = qntest::freshDir("bitmaps");
  ResourcePath("", "");
  QDir::addSearchPath("qnres", dir);
  QImage picture(4, 2, QImage::Format_RGB32);
  picture.fill(qRgb(0, 128, 255));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "BMP"));
  QFile resource(dir + "/Logo.dib");
  ASSERT_TRUE(resource.open(QIODevice::WriteOnly));
  resource.write(bmp.mid(14));
  resource.close();
  QImage loaded;
  EXPECT_TRUE(LoadBitmapResource(&loaded, "Logo"));
  EXPECT_EQ(loaded.size(), QSize(4, 2));
  EXPECT_EQ(loaded.pixelColor(3, 1), QColor(0, 128, 255));
  EXPECT_FALSE(LoadBitmapResource(&loaded, "Manca"));
  EXPECT_FALSE(LoadBitmapResource(nullptr, "Logo"));

  // One index per icon, whatever the case of "folder" or the file's name; every size draws it.
  const int folder = ShellIconIndex("folder");
  const int drawing = ShellIconIndex("schema.dwg");
  ASSERT_GE(folder, 0);
  ASSERT_GE(drawing, 0);
  EXPECT_NE(folder, drawing);
  EXPECT_EQ(ShellIconIndex("FOLDER"), folder);
  EXPECT_EQ(ShellIconIndex("altro.dwg"), drawing);
  TImageList* small = ShellImageList(SHIL_SMALL);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->Width(), 16);
  EXPECT_GT(small->Count(), std::max(folder, drawing));
  EXPECT_EQ(ShellImageList(SHIL_LARGE)->Width(), 32);
  EXPECT_EQ(ShellImageList(SHIL_LARGE)->Count(), small->Count());
  EXPECT_EQ(ShellImageList(9), nullptr);

  QWidget form;
  auto* first = new QLabel(&form);
  auto* second = new QLineEdit(&form);
  form.show();
  SetControlsVisible(false, {first, second, nullptr});
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
  SetControlsVisible(true, {first, second});
  EXPECT_TRUE(first->isVisible() && second->isVisible());
}

TEST(ControlRoutines, WrappedTextImagesHintsAndFolders) {
  const QFont font("DejaVu Sans", 9);
  const int line = QFontMetrics(font).lineSpacing();
  EXPECT_EQ(TextHeightWrapped("Quadro", font, 400), line);
  EXPECT_GE(TextHeightWrapped("Quadro generale di distribuzione del piano terra", font, 60), 3 * line);

  QObject owner;
  TImageList list(&owner);
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  QImage mask(16, 16, QImage::Format_Grayscale8);
  mask.fill(255);
  mask.setPixel(0, 0, 0);  // only the corner belongs to the image
  list.Add(red, mask);
  QImage bitmap;
  DrawImageListItem(&list, 0, bitmap);
  EXPECT_EQ(bitmap.size(), QSize(16, 16));
  EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(bitmap.pixelColor(8, 8), QColor(Qt::white));

  QWidget form;
  auto* image = new QLabel(&form);
  form.show();
  SetImageHintBalloon(image, "Campo obbligatorio");
  EXPECT_TRUE(image->isVisible());
  EXPECT_EQ(image->toolTip(), "Campo obbligatorio");
  // Its hint shows as the pointer enters, without the usual delay.
  QToolTip::hideText();
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), image->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(image, &enter);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Campo obbligatorio");
  QToolTip::hideText();
  SetImageHintBalloon(image, "");
  EXPECT_FALSE(image->isVisible());

  const QString start = qntest::freshDir("folders");
  QDir(start).mkdir("Progetti");
  QString folder = start;
  OnNextModal([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->setDirectory(start + "/Progetti");
    static_cast<QDialog*>(files)->accept();
  });
  EXPECT_TRUE(SelectFolderDialog(0, "Cartella del progetto", folder));
  EXPECT_EQ(QDir(folder).canonicalPath(), QDir(start + "/Progetti").canonicalPath());
  OnNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
  EXPECT_FALSE(SelectFolderDialog(0, "Cartella del progetto", folder));
}
