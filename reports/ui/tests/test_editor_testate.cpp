// The header template editor: a tag label and a picture placed by clicks survive saving and
// reopening byte for byte; names already taken are refused; opened read-only the name stays
// and the same file is written; a failed write keeps the old file; a mixed selection shows -1;
// a new height keeps bottom-anchored labels in place; Delete; the question on closing; a
// template that does not load; letters refused in numeric boxes. A screenshot is looked at.
#include <gtest/gtest.h>

#include "common/forms/modal_script.h"
#include "controls/sedit.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "reports/headers/header_tags.h"
#include "reports/ui/form_editor_testate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace qn;

namespace {

QString Dir() {
  return qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

QAction* TagAction(QMenu* menu, const QString& tag) {
  const THeaderTags& tags = GlobalHeaderTags();
  for (QAction* action : menu->actions()) {
    if (action->menu())
      if (QAction* found = TagAction(action->menu(), tag)) return found;
    if (action->data().isValid() && tags.GetTag(action->data().toInt()) == tag) return action;
  }
  return nullptr;
}

// A template with a "$02$" label and a 30 x 30 mm picture, placed by clicks and saved.
QByteArray MakeTemplate(TFormEditorTestate& form, const QString& picture) {
  form.ToolButtonEtichetta->click();
  form.StripClicked({form.PreviewPanel()->Mm2Pixel(20), form.PreviewPanel()->Mm2Pixel(10)});
  form.SEditText->clear();
  QAction* tag = TagAction(form.PopupMenuTags, QStringLiteral("$02$"));
  EXPECT_NE(tag, nullptr);
  if (tag) tag->trigger();
  form.ToolButtonImmagine->click();
  OnNextModal([picture](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(picture);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  form.StripClicked({form.PreviewPanel()->Mm2Pixel(120), form.PreviewPanel()->Mm2Pixel(5)});
  EXPECT_TRUE(form.Save());
  return qntest::readFile(form.FileName());
}

QString Picture(const QString& dir) {
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(QColor(30, 90, 200));
  const QString file = dir + QStringLiteral("/logo.png");
  image.save(file);
  return file;
}

}  // namespace

TEST(EditorTestate, LabelAndPictureSurviveSavingAndReopening) {
  win::ScriptedMessagePresenter boxes;
  const QString dir = Dir();
  const QString file = dir + QStringLiteral("/Hdr/Prova.header");
  TFormEditorTestate form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Editor intestazione e piè di pagina"));
  ASSERT_TRUE(form.OpenHeader(QStringLiteral("Prova"), file, QString(), false, TOpenedAs::toNew));
  const QByteArray saved = MakeTemplate(form, Picture(dir));
  ASSERT_EQ(form.Band().Count(), 2);
  auto* label = dynamic_cast<TCBLabel*>(form.Band().Items(0));
  auto* image = dynamic_cast<TCBImage*>(form.Band().Items(1));
  ASSERT_TRUE(label && image);
  EXPECT_EQ(label->Text, QStringLiteral("$02$"));
  EXPECT_EQ(image->Width, 30);
  EXPECT_EQ(image->Height, 30);
  EXPECT_FALSE(image->Picture.Empty());
  EXPECT_FALSE(form.Modified());
  form.Band().Select(label, true);
  form.resize(1100, 420);
  form.show();
  const QString shots = qntest::binDir() + QStringLiteral("/../test-output/reports_ui");
  QDir().mkpath(shots);
  form.grab().save(shots + QStringLiteral("/header_editor.png"), "PNG");
  form.hide();

  TFormEditorTestate again;
  ASSERT_TRUE(again.OpenHeader(QStringLiteral("Prova"), file, QString(), false, TOpenedAs::toEdit));
  ASSERT_EQ(again.Band().Count(), 2);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(qntest::readFile(file), saved);
  EXPECT_TRUE(boxes.shown().empty());

  // A new template under a taken name is refused and nothing is written.
  TFormEditorTestate taken;
  const QString other = dir + QStringLiteral("/Hdr/Altro.header");
  ASSERT_TRUE(taken.OpenHeader(QStringLiteral("Prova"), other, QString(), false, TOpenedAs::toNew));
  EXPECT_FALSE(taken.Save());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Il modello %1 esiste già. Inserire un altro nome.").arg(file));
  EXPECT_EQ(qntest::readFile(file), saved);
  EXPECT_FALSE(QFileInfo::exists(other));
  // Renaming an edited template moves it.
  TFormEditorTestate renamed;
  ASSERT_TRUE(renamed.OpenHeader(QStringLiteral("Prova"), file, QString(), false, TOpenedAs::toEdit));
  renamed.EditName->setText(QStringLiteral("Nuovo"));
  ASSERT_TRUE(renamed.Save());
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(qntest::readFile(dir + QStringLiteral("/Hdr/Nuovo.header")), saved);
}

TEST(EditorTestate, ReadOnlyNameAndFailedWrites) {
  win::ScriptedMessagePresenter boxes;
  const QString dir = Dir();
  const QString file = dir + QStringLiteral("/Pagina.footer");
  {
    TFormEditorTestate form;
    form.OpenHeader(QStringLiteral("Pagina"), file, QString(), false, TOpenedAs::toNew);
    form.ToolButtonEtichetta->click();
    form.StripClicked({40, 20});
    ASSERT_TRUE(form.Save());
  }
  const QByteArray old = qntest::readFile(file);
  TFormEditorTestate form;
  ASSERT_TRUE(form.OpenHeader(QStringLiteral("Pagina"), file, QString(), true, TOpenedAs::toEdit));
  EXPECT_FALSE(form.EditName->isEnabled());
  form.EditName->setText(QStringLiteral("Diverso"));
  form.Band().Select(form.Band().Items(0), true);
  form.SetText(QStringLiteral("Cambiato"));
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(form.FileName(), file);
  EXPECT_NE(qntest::readFile(file), old);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("Pagina.footer")});

  // A template whose temporary file cannot be made beside it: the write fails, is reported
  // and the old file stays as it was.
  const QString longName = dir + '/' + QString(245, QLatin1Char('n')) + QStringLiteral(".header");
  qntest::writeFile(longName, old);
  TFormEditorTestate failing;
  ASSERT_TRUE(failing.OpenHeader(QStringLiteral("x"), longName, QString(), true, TOpenedAs::toEdit));
  failing.Band().Select(failing.Band().Items(0), true);
  failing.Clear();
  EXPECT_FALSE(failing.Save());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Impossibile salvare il file \"%1\".").arg(longName));
  EXPECT_EQ(qntest::readFile(longName), old);
  EXPECT_TRUE(failing.Modified());
}

TEST(EditorTestate, InspectorHeightAndDelete) {
  TFormEditorTestate form;
  form.OpenHeader(QStringLiteral("T"), Dir() + QStringLiteral("/T.header"), QString(), false, TOpenedAs::toNew);
  TCustomBand& band = form.Band();
  auto* label = band.New<TCBLabel>();
  label->Text = QStringLiteral("Piede");
  label->AnchorsLR = TAnchorsLR::akLeft;
  label->Left = 10;
  label->Top = 20;
  label->Anchors = 1;  // from the bottom
  auto* image = band.New<TCBImage>();
  image->AnchorsLR = TAnchorsLR::akLeft;
  image->Left = 60;
  image->Top = 10;
  image->Width = image->Height = 20;
  form.ApplyZoom();
  band.Select(label, true);
  band.Select(image, false);
  EXPECT_EQ(form.CEditLeft->value(), -1);
  EXPECT_EQ(form.CEditTop->value(), -1);
  EXPECT_FALSE(form.CheckBoxImage->isEnabled());
  EXPECT_FALSE(form.CheckBoxAdjust->isEnabled());
  form.CEditLeft->setValue(12);
  EXPECT_EQ(label->Left, 12);
  EXPECT_EQ(image->Left, 12);
  EXPECT_EQ(label->Top, 20);
  EXPECT_EQ(image->Top, 10);

  // The strip grows by 10 mm: the bottom-anchored label stays where it was on it.
  const int y = form.PreviewPanel()->ControlOf(label)->y();
  const double height = band.Height();
  form.CEditHeaderHeight->setValue(height + 10);
  EXPECT_EQ(band.Height(), height + 10);
  EXPECT_EQ(form.PreviewPanel()->ControlOf(label)->y(), y);
  EXPECT_NEAR(label->Top, 30, 1);

  // Letters are refused by the numeric boxes.
  form.CEditLeft->setFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(form.CEditLeft, &key);
  EXPECT_EQ(form.CEditLeft->value(), 12);

  band.Select(image, true);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(form.PreviewPanel(), &del);
  ASSERT_EQ(band.Count(), 1);
  EXPECT_EQ(band.Items(0), label);
  EXPECT_EQ(form.PreviewPanel()->Controls().size(), 1u);
}

TEST(EditorTestate, APictureWithNoFileChosenShowsTheBuiltInPicture) {
  TFormEditorTestate form;
  form.OpenHeader(QStringLiteral("T"), Dir() + QStringLiteral("/P.header"), QString(), false, TOpenedAs::toNew);
  form.ToolButtonImmagine->click();
  OnNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(dialog, "reject");
  });
  form.StripClicked({form.PreviewPanel()->Mm2Pixel(50), form.PreviewPanel()->Mm2Pixel(5)});
  ASSERT_EQ(form.Band().Count(), 1);
  auto* image = dynamic_cast<TCBImage*>(form.Band().Items(0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture.Data, TCBImage::NoLogo().Data);
  EXPECT_FALSE(image->Picture.Data.isEmpty());
}

TEST(EditorTestate, ClosingAndBrokenTemplates) {
  win::ScriptedMessagePresenter boxes;
  const QString dir = Dir();
  const QString broken = dir + QStringLiteral("/Rotto.header");
  qntest::writeFile(broken, "not a band template at all");
  {
    TFormEditorTestate form;
    EXPECT_FALSE(form.OpenHeader(QStringLiteral("Rotto"), broken, QString(), false, TOpenedAs::toEdit));
  }
  bool shown = false;
  OnNextModal([&shown](QWidget* w) {
    shown = true;
    w->close();
  });
  EditHeaderTemplate(QStringLiteral("Rotto"), broken, QString(), false, TOpenedAs::toEdit);
  EXPECT_TRUE(shown);

  // After a change closing asks: Cancel keeps the editor, No closes without saving.
  boxes.queueAnswer(win::IDCANCEL);
  boxes.queueAnswer(win::IDNO);
  const QString file = dir + QStringLiteral("/Chiudi.header");
  OnNextModal([](QWidget* w) {
    auto* form = dynamic_cast<TFormEditorTestate*>(w);
    form->ToolButtonEtichetta->click();
    form->StripClicked({30, 30});
    form->ToolButtonChiudi->click();
    EXPECT_TRUE(form->isVisible());
    form->ToolButtonChiudi->click();
  });
  EditHeaderTemplate(QStringLiteral("Chiudi"), file, QString(), false, TOpenedAs::toNew);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Salvare la configurazione corrente?"));
  EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_YESNOCANCEL);
  EXPECT_FALSE(QFileInfo::exists(file));
}
