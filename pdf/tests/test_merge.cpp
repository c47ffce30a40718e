// The merge of PDF files: through the export on real files (encrypted ones from qpdf
// --encrypt), read back by pypdf and qpdf; and the merge dialog offscreen.
#include "pagepress.h"
#include "pdf/merge/form_files.h"
#include "pdf_test_helpers.h"
#include "testsupport/qn_test_env.h"

#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace pdftest;

namespace {

using MergeProc = uint8_t (*)(uint64_t, const char16_t*, const char16_t*, const char16_t*, uint8_t);

struct Sources {
  QString dir, a, b, none, three;
  Sources() {
    dir = qntest::freshDir("fonti");
    a = dir + "/a.pdf";
    b = dir + "/b.pdf";
    none = dir + "/senza.pdf";
    three = dir + "/tre.pdf";
    MakePdf(a, 2, {{"A1", 1, {}}, {"A2", 2, {}}});
    MakePdf(b, 3, {{"B1", 1, {}}, {"B2", 3, {{"B2a", 2, {}}}}});
    MakePdf(none, 1);
    MakePdf(three, 3, {{"T1", 1, {}}, {"T2", 2, {}}, {"T3", 3, {}}});
  }
};

QString Python(const QString& code, const QString& file) {
  QString out;
  RunTool(PYTHON, {"-c", "import sys,pypdf\nr=pypdf.PdfReader(sys.argv[1])\n" + code, file}, &out);
  return out.trimmed();
}

// The next message list: its title and items; it is closed.
void ReadNextMessageList(QString* title, QStringList* items) {
  OnNextWidget("FormMessages", [title, items](QWidget* form) {
    *title = form->findChild<QLabel*>()->text();
    auto* list = form->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i) *items << list->item(i)->text();
    // The copy button puts the list on the clipboard, one item a line.
    // The buttons have their accelerators, and "Chiudi" stands in the middle.
    QStringList captions;
    for (auto* button : form->findChildren<QPushButton*>()) {
      captions << button->text();
      if (button->text() == "&Copia") button->click();
      if (button->text() == "C&hiudi") {
        EXPECT_NEAR(button->geometry().center().x(), form->width() / 2, 3);
      }
    }
    EXPECT_EQ(captions, (QStringList{"&Copia", "C&hiudi"}));
    EXPECT_EQ(QApplication::clipboard()->text(), items->join('\n'));
    static_cast<QDialog*>(form)->reject();
  });
}

}  // namespace

TEST(Merge, EachSourceGetsABookmarkHoldingItsOwn) {
  auto merge = Sym<MergeProc>("QnUnisciPdfList");
  Sources s;
  const QString out = qntest::freshDir("uscita") + "/unito.pdf";
  struct Case {
    QString files, titles;
    const char* tree;
  } cases[] = {
      {s.a + ";" + s.b, "Uno;Due", "Uno>1\n  A1>1\n  A2>2\nDue>3\n  B1>3\n  B2>5\n    B2a>4"},
      {s.a + ";" + s.b, "", "a>1\n  A1>1\n  A2>2\nb>3\n  B1>3\n  B2>5\n    B2a>4"},
      {s.none + ";" + s.three, "", "senza>1\ntre>2\n  T1>2\n  T2>3\n  T3>4"},
      // Missing sources are skipped; titles stay with their files.
      {s.dir + "/manca.pdf;" + s.a, "X;Y", "Y>1\n  A1>1\n  A2>2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(merge(0, U(c.files).c_str(), U(c.titles).c_str(), U(out).c_str(), 0), 1) << c.tree;
    EXPECT_EQ(OutlinesByPypdf(out).trimmed(), c.tree);
    QString check;
    EXPECT_EQ(RunTool("qpdf", {"--check", out}, &check), 0) << check.toStdString();
    EXPECT_EQ(Python("print(r.trailer['/Root']['/PageMode'])", out), "/UseOutlines");
  }
  EXPECT_EQ(Opened().count(out), 4);  // shown with its program each time
}

TEST(Merge, ProtectedAndDamagedSourcesAreLeftOut) {
  auto merge = Sym<MergeProc>("QnUnisciPdfList");
  Sources s;
  const QString locked = s.dir + "/chiuso.pdf", owner = s.dir + "/padrone.pdf", damaged = s.dir + "/rotto.pdf";
  ASSERT_EQ(RunTool("qpdf", {"--encrypt", "utente", "padrone", "256", "--", s.none, locked}), 0);
  ASSERT_EQ(RunTool("qpdf", {"--encrypt", "", "padrone", "256", "--extract=n", "--", s.three, owner}), 0);
  qntest::writeFile(damaged, qntest::readFile(s.a).left(200));
  const QString out = qntest::freshDir("uscita") + "/unito.pdf";
  QString title;
  QStringList rejected;
  ReadNextMessageList(&title, &rejected);
  const QString files = QStringList{s.a, locked, owner, damaged, s.b}.join(';');
  EXPECT_EQ(merge(0, U(files).c_str(), u"", U(out).c_str(), 0), 1);
  EXPECT_EQ(title, "I seguenti files non possono essere aggiunti alla stampa pdf perchè protetti da password oppure non apribili.");
  EXPECT_EQ(rejected, (QStringList{locked, damaged}));  // the owner-protected one silently
  // Continuous numbering over the sources taken.
  EXPECT_EQ(OutlinesByPypdf(out).trimmed(), "a>1\n  A1>1\n  A2>2\nb>3\n  B1>3\n  B2>5\n    B2a>4");
}

TEST(Merge, PdfAIsClaimedWithAnOutputIntentOnlyWhenAsked) {
  auto merge = Sym<MergeProc>("QnUnisciPdfList");
  Sources s;
  const QString out = qntest::freshDir("uscita") + "/unito.pdf";
  const QString probe =
      "root=r.trailer['/Root']\n"
      "m=root.get('/Metadata')\n"
      "x=m.get_object().get_data().decode() if m else ''\n"
      "oi=root.get('/OutputIntents')\n"
      "print('pdfaid:part>3' in x and 'pdfaid:conformance>B' in x, bool(oi) and oi[0].get_object()['/S'] == '/GTS_PDFA1' "
      "and len(oi[0].get_object()['/DestOutputProfile'].get_object().get_data()) > 1000)\n";
  ASSERT_EQ(merge(0, U(s.a).c_str(), u"", U(out).c_str(), 1), 1);
  EXPECT_EQ(Python(probe, out), "True True");
  ASSERT_EQ(merge(0, U(s.a).c_str(), u"", U(out).c_str(), 0), 1);
  EXPECT_EQ(Python(probe, out), "False False");
}

TEST(Merge, BadOutputsAreRefusedAndNothingIsLost) {
  auto merge = Sym<MergeProc>("QnUnisciPdfList");
  Sources s;
  const QString out = qntest::freshDir("uscita") + "/unito.pdf";
  qntest::writeFile(out, "il file di prima");
  const QByteArray sourceBefore = qntest::readFile(s.a);
  const QString damaged = s.dir + "/rotto.pdf";
  qntest::writeFile(damaged, sourceBefore.left(200));
  struct Case {
    QString files, output;
    bool message, list;  // the box "Impossibile salvare ...", the list of files left out
  } cases[] = {
      {s.a + ";" + s.b, s.a, true, false},                               // the output is a source
      {s.a, s.dir, true, false},                                          // a folder
      {s.a + ";" + damaged, s.dir + "/manca/unito.pdf", true, false},   // a folder that does not exist
      {s.dir + "/manca.pdf", out, false, false},                          // nothing taken
      {damaged, out, false, true},                                        // nothing taken, one left out
  };
  // A failed save says only that: the list of what was left out is not shown. The list
  // comes first with the last case.
  bool listShown = false;
  OnNextWidget("FormMessages", [&listShown](QWidget* form) {
    listShown = true;
    static_cast<QDialog*>(form)->reject();
  });
  for (const auto& c : cases) {
    BoxLog log;
    EXPECT_EQ(merge(0, U(c.files).c_str(), u"", U(c.output).c_str(), 0), 0) << c.output.toStdString();
    EXPECT_EQ(listShown, c.list) << c.output.toStdString();
    EXPECT_EQ(log.boxes.size(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_TRUE(log.boxes.value(0).startsWith("[Norvane] Impossibile salvare il file \""));
    }
  }
  EXPECT_EQ(qntest::readFile(s.a), sourceBefore);
  EXPECT_EQ(qntest::readFile(out), "il file di prima");  // kept: no output was written
  EXPECT_FALSE(QFileInfo::exists(s.dir + "/manca"));
}

TEST(MergeDialog, AddDragRemoveAndSave) {
  Install();
  Sources s;
  const QString out = qntest::freshDir("uscita") + "/dialogo.pdf";
  qn::TPathTable paths;
  paths.ProjectsDir = s.dir;
  qn::SetPaths(paths);
  std::unique_ptr<pdf::TFormFiles> form(qn::NewForm<pdf::TFormFiles>());
  EXPECT_EQ(form->windowTitle(), "Utilità");
  EXPECT_TRUE(form->CheckBoxPDFA->isChecked());  // the default
  form->CheckBoxPDFA->setChecked(false);
  form->show();
  EXPECT_FALSE(form->ButtonSalva->isEnabled());

  // Three files in one go through the common dialogs' multiple selection.
  OnNextWidget("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.pdf\" \"b.pdf\" \"tre.pdf\"");
    QMetaObject::invokeMethod(dialog, "accept");  // the file dialog's own checks of the names
  });
  form->ButtonAggiungiClick();
  ASSERT_EQ(form->ViewOrder(), (QStringList{s.a, s.b, s.three}));
  // The same file in other letter case adds nothing.
  form->AddFiles({s.dir + "/A.PDF"});
  EXPECT_EQ(form->ViewOrder().size(), 3);
  EXPECT_TRUE(form->ButtonSalva->isEnabled());

  // Drag the last one to the top.
  QListWidget* list = form->QnListView;
  list->clearSelection();
  list->item(2)->setSelected(true);
  QWidget* viewport = list->viewport();
  const QPoint from = list->visualItemRect(list->item(2)).center();
  const QPoint to = list->visualItemRect(list->item(0)).topLeft() + QPoint(5, 2);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(form->ViewOrder(), (QStringList{s.three, s.a, s.b}));

  // Remove b (the question's default answer is Yes).
  list->clearSelection();
  list->item(2)->setSelected(true);
  EXPECT_TRUE(form->ButtonElimina->isEnabled());
  form->ButtonEliminaClick();
  EXPECT_EQ(form->ViewOrder(), (QStringList{s.three, s.a}));
  EXPECT_EQ(form->PdfDataList.size(), 2u);

  OnNextWidget("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    dialog->selectFile(out);
    static_cast<QDialog*>(dialog)->accept();
  });
  form->ButtonSalvaClick();
  EXPECT_EQ(OutlinesByPypdf(out).trimmed(), "tre>1\n  T1>1\n  T2>2\n  T3>3\na>4\n  A1>4\n  A2>5");
  form.reset();
  EXPECT_FALSE(qn::RegReadBool("Software\\Norvane\\R12.2\\Toolbench\\FilesPdf", "PDFA", true));
}

TEST(MergeDialog, TheExportShowsTheDialog) {
  auto show = Sym<uint8_t (*)(uint64_t)>("QnConcatenateFileList");
  QString title;
  OnNextWidget("FormFiles", [&](QWidget* form) {
    title = form->windowTitle();
    static_cast<QDialog*>(form)->reject();
  });
  EXPECT_EQ(show(0), 1);
  EXPECT_EQ(title, "Utilità");
}
