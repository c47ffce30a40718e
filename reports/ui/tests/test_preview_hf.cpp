// The template chooser: both kinds in one sorted list, the band preview at half size and the
// rich-text preview through the report engine (screenshots), "Nuovo" through the document
// editor, a taken title asked again, rename, duplicate, delete (the new last item checked),
// importing from a project three times, the name of an Hdr folder below the root.
#include <gtest/gtest.h>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "reports/ui/form_doc_editor.h"
#include "reports/ui/form_preview_hf.h"
#include "reports/ui/preview_panel.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace qn;

namespace {

struct Archive {
  QString dir = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  QString hdr = dir + QStringLiteral("/Template/Hdr");
  Archive() {
    TPathTable paths = Paths();
    paths.CommonDir = dir;
    paths.MainIniFile = dir + QStringLiteral("/Dalvoro.ini");
    SetPaths(paths);
    QDir().mkpath(hdr);
    qntest::writeFile(hdr + QStringLiteral("/Alfa_H.rtf"),
                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Intestazione \\b Alfa\\b0\\par}");
    qntest::writeFile(hdr + QStringLiteral("/Gamma_H.rtf"), "{\\rtf1\\ansi Gamma\\par}");
    qntest::writeFile(hdr + QStringLiteral("/Altro_F.rtf"), "{\\rtf1\\ansi Piede\\par}");
    TCustomBand band;
    band.SetHeight(30);
    auto* label = band.New<TCBLabel>();
    label->Text = QStringLiteral("Banda $02$");
    label->AnchorsLR = TAnchorsLR::akLeft;
    label->Left = 10;
    label->Top = 5;
    label->Font.Size = 16;
    band.SaveToFile(hdr + QStringLiteral("/Beta.header"));
  }
};

QStringList Names(const TFormPreviewHF& form) {
  QStringList names;
  for (int i = 0; i < form.CheckListBoxHeader->count(); ++i) names << form.CheckListBoxHeader->item(i)->text();
  return names;
}

QStringList Checked(const TFormPreviewHF& form) {
  QStringList names;
  for (int i = 0; i < form.CheckListBoxHeader->count(); ++i)
    if (form.CheckListBoxHeader->item(i)->checkState() == Qt::Checked) names << form.CheckListBoxHeader->item(i)->text();
  return names;
}

// Answers the next input box with `text` (OK), or cancels it with an empty one; `then` sets
// up the answer of the dialog that follows.
void AnswerInput(const QString& text, std::function<void()> then = {}) {
  OnNextModal([text, then](QWidget* w) {
    auto* dialog = qobject_cast<QDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    if (then) then();
    if (text.isEmpty()) return dialog->reject();
    w->findChild<QLineEdit*>()->setText(text);
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("OK")) return b->click();
    dialog->accept();
  });
}

void Shot(QWidget& w, const QString& name) {
  const QString shots = qntest::binDir() + QStringLiteral("/../test-output/reports_ui");
  QDir().mkpath(shots);
  w.grab().save(shots + '/' + name, "PNG");
}

}  // namespace

TEST(PreviewHF, ListAndPreviews) {
  Archive a;
  TFormPreviewHF form;
  form.Init(QStringLiteral("Beta"), QString(), QStringLiteral("_H.rtf"), QStringLiteral(".header"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Intestazione"));
  EXPECT_EQ(Names(form), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
  EXPECT_EQ(Checked(form), QStringList{QStringLiteral("Beta")});
  EXPECT_TRUE(form.PanelBackGroundHeader->isVisible() || !form.isVisible());
  form.resize(900, 420);
  form.show();
  EXPECT_TRUE(form.PanelBackGroundHeader->isVisible());
  EXPECT_EQ(form.PreviewPanel->CustomBand()->Zoom, 50);
  ASSERT_EQ(form.PreviewPanel->Controls().size(), 1u);
  Shot(form, QStringLiteral("chooser_band.png"));

  // A click on the rich-text template: the engine's page.
  emit form.CheckListBoxHeader->itemClicked(form.CheckListBoxHeader->item(0));
  EXPECT_EQ(Checked(form), QStringList{QStringLiteral("Alfa")});
  EXPECT_EQ(form.FSelected, QStringLiteral("Alfa"));
  EXPECT_TRUE(form.QRPreviewHeader->isVisible());
  EXPECT_FALSE(form.QRPreviewHeader->Page().isNull());
  form.QRPreviewHeader->SetZoom(60);
  Shot(form, QStringLiteral("chooser_rich_text.png"));
  const QImage page = form.QRPreviewHeader->grab().toImage();
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 60;
  EXPECT_GT(dark, 20);  // the text is drawn
  form.hide();

  // An initial name of no template: nothing checked, the selection kept.
  TFormPreviewHF none;
  none.Init(QStringLiteral("Nessuno"), QString(), QStringLiteral("_H.rtf"), QStringLiteral(".header"));
  EXPECT_TRUE(Checked(none).isEmpty());
  EXPECT_EQ(none.FSelected, QStringLiteral("Nessuno"));
}

TEST(PreviewHF, CommandsOnTemplates) {
  Archive a;
  win::ScriptedMessagePresenter boxes;
  TFormPreviewHF form;
  form.Init(QStringLiteral("Alfa"), QString(), QStringLiteral("_H.rtf"), QStringLiteral(".header"));

  // "Nuovo": a taken title is refused and asked again; the new one is a rich-text template
  // made in the document editor.
  AnswerInput(QStringLiteral("Gamma"), [] {
    AnswerInput(QStringLiteral("Delta"), [] {
      OnNextModal([](QWidget* w) { dynamic_cast<TFormDocEditor*>(w)->ButtonOk()->click(); });
    });
  });
  form.Nuovo();
  // (The engine's previews also say that no printer is installed here.)
  QStringList texts;
  for (const auto& box : boxes.shown()) texts << box.text;
  EXPECT_EQ(texts.count(QStringLiteral("Il file Gamma esiste già. Inserire un altro nome.")), 1);
  EXPECT_TRUE(QFileInfo::exists(a.hdr + QStringLiteral("/Delta_H.rtf")));
  EXPECT_EQ(form.FSelected, QStringLiteral("Delta"));
  EXPECT_EQ(Checked(form), QStringList{QStringLiteral("Delta")});
  // Cancelled at the title: nothing.
  AnswerInput(QString());
  form.Nuovo();
  EXPECT_EQ(Names(form).size(), 4);

  AnswerInput(QStringLiteral("Epsilon"));
  form.Rinomina();
  EXPECT_FALSE(QFileInfo::exists(a.hdr + QStringLiteral("/Delta_H.rtf")));
  EXPECT_EQ(Checked(form), QStringList{QStringLiteral("Epsilon")});
  AnswerInput(QStringLiteral("Zeta"));
  form.Duplica();
  EXPECT_TRUE(QFileInfo::exists(a.hdr + QStringLiteral("/Epsilon_H.rtf")));
  EXPECT_EQ(Names(form).last(), QStringLiteral("Zeta"));
  EXPECT_EQ(Checked(form), QStringList{QStringLiteral("Zeta")});

  // Deleting the last item checks the new last one; "No" keeps it.
  boxes.clear();
  boxes.queueAnswer(win::IDNO);
  form.Elimina();
  EXPECT_TRUE(QFileInfo::exists(a.hdr + QStringLiteral("/Zeta_H.rtf")));
  EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Eliminare l'intestazione di pagina selezionata?"));
  boxes.queueAnswer(win::IDYES);
  form.Elimina();
  EXPECT_FALSE(QFileInfo::exists(a.hdr + QStringLiteral("/Zeta_H.rtf")));
  EXPECT_EQ(Checked(form), QStringList{QStringLiteral("Gamma")});
  EXPECT_EQ(form.FSelected, QStringLiteral("Gamma"));
}

TEST(PreviewHF, ImportFromAProject) {
  Archive a;
  win::ScriptedMessagePresenter boxes;
  const QString project = a.dir + QStringLiteral("/Progetti/P1");
  QDir().mkpath(project + QStringLiteral("/Hdr"));
  qntest::writeFile(project + QStringLiteral("/Hdr/Current_H.rtf"), "{\\rtf1\\ansi P1\\par}");
  TFormPreviewHF form;
  form.Init(QString(), project + QStringLiteral("/P1.sch"), QStringLiteral("_H.rtf"), QStringLiteral(".header"));
  for (int i = 0; i < 3; ++i) {
    OnNextModal([project](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Selezionare la cartella del progetto"));
      dialog->setDirectory(project);
      dialog->selectFile(project);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    form.Importa();
  }
  for (const char* name : {"P1_H.rtf", "P101_H.rtf", "P102_H.rtf"})
    EXPECT_TRUE(QFileInfo::exists(a.hdr + '/' + QLatin1String(name))) << name;
  EXPECT_TRUE(Names(form).contains(QStringLiteral("P102")));
  for (const auto& box : boxes.shown()) EXPECT_TRUE(box.text.startsWith(QStringLiteral("Nessuna stampante")));
  EXPECT_EQ(ImportBaseName(QStringLiteral("/Hdr")), QStringLiteral("<Template>"));
  EXPECT_EQ(ImportBaseName(QStringLiteral("/srv/P1/Hdr")), QStringLiteral("P1"));

  // A job file kept elsewhere (named by the project's Info.ini): the dialog starts there.
  const QString jobs = a.dir + QStringLiteral("/Commesse/C7");
  QDir().mkpath(jobs);
  qntest::writeFile(jobs + QStringLiteral("/Commessa.ini"), "[Commessa]\r\n");
  qntest::writeFile(project + QStringLiteral("/Info.ini"), "[General]\r\nCommessaIni=..\\..\\Commesse\\C7\\\r\n");
  QString started;
  OnNextModal([&started](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    started = dialog->directory().absolutePath();
    QMetaObject::invokeMethod(dialog, "reject");
  });
  form.Importa();
  EXPECT_EQ(QFileInfo(started).canonicalFilePath(), QFileInfo(jobs).canonicalFilePath());
}
