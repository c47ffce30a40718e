// The common dialogs through the loader and our Filepicker122.so: the request as filled and
// read back, the filter index, the fixed buffers, and real Qt file dialogs driven by a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <functional>

#include "common/forms/modal_script.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "common/paths/path_table.h"
#include "platform/win/message_presenter.h"
#include "platform/win/text_buffer.h"
#include "qn_test_env.h"

extern "C" int FilepickerRequestSizeFromC(void);
extern "C" int FilepickerPdfEntryFromC(const char* modulePath);

namespace {

using qn::BufferText;
using qn::CopyToBuffer;

TEST(DialogRequest, LayoutIsTheSameInCAndCpp) {
  EXPECT_EQ(FilepickerRequestSizeFromC(), 2076);
  EXPECT_EQ(sizeof(TQnDialogRequest), 2076u);
}

TEST(DialogRequest, FilterIndexFollowsTheDefaultExtension) {
  struct Case {
    const char16_t* filter;
    const char16_t* ext;
    int before, after;
  } cases[] = {
      {u"Disegni|*.dwg|Tutti|*.*", u"dwg", 1, 1},
      {u"Disegni|*.dwg|Tutti|*.*", u"txt", 1, 1},  // no pattern holds it: unchanged
      {u"DXF|*.dxf|Disegni|*.dwg", u"DWG", 1, 2},
      {u"DXF|*.dxf|Disegni|*.dwg", u"", 2, 2},     // no extension: unchanged
      {u"dwg files|*.dxf|Disegni|*.DWG", u"dwg", 1, 2},  // descriptions are not patterns
      {u"Solo descrizione", u"dwg", 3, 3},
  };
  for (const Case& c : cases) {
    TQnDialogRequest request;
    std::memset(&request, 0, sizeof request);
    CopyToBuffer(request.Filter, QN_DIALOG_TEXT, QString::fromUtf16(c.filter));
    CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QString::fromUtf16(c.ext));
    request.FilterIndex = c.before;
    qn::SetDialogFilterIndex(request);
    EXPECT_EQ(request.FilterIndex, c.after) << QString::fromUtf16(c.filter).toStdString();
  }
}

TEST(DialogRequest, TextsAreCutToTheirBuffers) {
  TQnDialogRequest request;
  std::memset(&request, 0xAB, sizeof request);
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, QString(400, 'x'));
  EXPECT_EQ(BufferText(request.FileName, QN_DIALOG_TEXT), QString(255, 'x'));
  EXPECT_EQ(request.FileName[255], 0);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&request)[520], 0xAB);  // Filter untouched
}

// What a scripted answer saw of the dialog.
struct Seen {
  QString directory, nameFilter, defaultSuffix;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  bool shown = false;
};

// Answers the next modal file dialog: `choose` is selected and accepted, or (empty) the
// dialog is cancelled.
void AnswerNextDialog(Seen* seen, const QString& choose) {
  qn::OnNextModal(
      [seen, choose](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        seen->shown = true;
        seen->directory = dialog->directory().absolutePath();
        seen->nameFilter = dialog->selectedNameFilter();
        seen->defaultSuffix = dialog->defaultSuffix();
        seen->mode = dialog->acceptMode();
        if (choose.isEmpty()) {
          dialog->reject();
        } else {
          dialog->selectFile(choose);
          static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name
        }
      },
      [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
}

void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  qntest::writeFile(path, "x");
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    projects_ = qntest::freshDir("projects");
    qn::TPathTable paths;
    paths.ProjectsDir = projects_;
    qn::SetPaths(paths);
  }
  void TearDown() override { qn::SetPaths(qn::TPathTable()); }
  QString projects_;
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(FileDialogs, OpenStartsInProjectsOrTheNamesFolderAndGivesTheChosenName) {
  const QString other = qntest::freshDir("other");
  Touch(other + "/impianto.dwg");
  Touch(projects_ + "/quadro.dwg");

  Seen seen;
  AnswerNextDialog(&seen, projects_ + "/quadro.dwg");
  QString name;
  EXPECT_TRUE(qn::OpenFileDialog(0, "DXF|*.dxf|Disegni|*.dwg", "dwg", name, false));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.directory, projects_);  // no name: the projects folder
  EXPECT_EQ(seen.nameFilter, "Disegni (*.dwg)");
  EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(name, projects_ + "/quadro.dwg");

  seen = Seen();
  AnswerNextDialog(&seen, other + "/impianto.dwg");
  name = other + "/vecchio.dwg";
  EXPECT_TRUE(qn::OpenFileDialog(0, "Disegni|*.dwg", "dwg", name, false));
  EXPECT_EQ(seen.directory, other);  // a full name: its folder
  EXPECT_EQ(name, other + "/impianto.dwg");

  // Cancelled: false, the name unchanged; no message.
  seen = Seen();
  AnswerNextDialog(&seen, QString());
  EXPECT_FALSE(qn::OpenFileDialog(0, "Disegni|*.dwg", "dwg", name, false));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(name, other + "/impianto.dwg");
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(FileDialogs, SaveAndNewAcceptNamesThatDoNotExistYet) {
  Seen seen;
  AnswerNextDialog(&seen, projects_ + "/nuovo");
  QString name = qntest::freshDir("elsewhere") + "/vecchio.upe";
  EXPECT_TRUE(qn::SaveFileDialog(0, "Progetti|*.upe", "upe", name));
  EXPECT_EQ(seen.directory, projects_);  // always the projects folder
  EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(seen.defaultSuffix, "upe");
  EXPECT_EQ(name, projects_ + "/nuovo.upe");

  seen = Seen();
  AnswerNextDialog(&seen, projects_ + "/altro.upe");
  name.clear();
  EXPECT_TRUE(qn::OpenFileDialog(0, "Progetti|*.upe", "upe", name, true));
  EXPECT_EQ(name, projects_ + "/altro.upe");
}

// A chosen path cut to the field would name another file: refused as cancelled.
TEST_F(FileDialogs, AChosenNameLongerThanTheBufferIsRefused) {
  const QString deep = projects_ + "/" + QString(120, 'a') + "/" + QString(120, 'b') + "/schema.dwg";
  ASSERT_GT(deep.size(), 255);
  Touch(deep);
  Seen seen;
  AnswerNextDialog(&seen, deep);
  QString name = deep;  // the proposed name and its folder are cut on the way in
  EXPECT_FALSE(qn::OpenFileDialog(0, "Disegni|*.dwg", "dwg", name, false));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(name, deep);
}

// The PDF save dialog: PDF filter and extension unless the request names its own.
TEST_F(FileDialogs, PdfSaveDialogDefaultsToPdfFiles) {
  auto save = qn::GetLibProc<QnDialogProc>("Filepicker122.dll", "QnSaveDialogPDF");
  ASSERT_NE(save, nullptr);
  Seen seen;
  AnswerNextDialog(&seen, projects_ + "/tavole");
  TQnDialogRequest request{};
  EXPECT_EQ(save(&request), 1);
  EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(seen.nameFilter, "File PDF (*.pdf)");
  EXPECT_EQ(seen.defaultSuffix, "pdf");
  EXPECT_EQ(QString::fromUtf16(request.FileName), projects_ + "/tavole.pdf");

  seen = Seen();
  AnswerNextDialog(&seen, QString());
  request = TQnDialogRequest{};
  win::CopyTextToBuffer(request.Filter, QN_DIALOG_TEXT, QStringLiteral("Documenti (*.pdf)|*.pdf|Tutti i file|*.*"));
  request.FilterIndex = 2;
  EXPECT_EQ(save(&request), 0);
  EXPECT_EQ(seen.nameFilter, "Tutti i file (*.*)");
  EXPECT_EQ(request.FileName[0], 0);
  EXPECT_EQ(save(nullptr), 0);
  EXPECT_EQ(FilepickerPdfEntryFromC(QFile::encodeName(qntest::binDir() + "/Filepicker122.so").constData()), 1);
}

TEST_F(FileDialogs, FolderDialog) {
  const QString chosen = qntest::freshDir("cartella");
  Seen seen;
  AnswerNextDialog(&seen, chosen);
  QString folder = projects_;
  EXPECT_TRUE(qn::SelectFolderEx(0, folder, 0, "Scegli la cartella"));
  EXPECT_EQ(seen.directory, projects_);
  EXPECT_EQ(folder, chosen);
}

TEST_F(FileDialogs, SeveralFilesComeAsZeroSeparatedPaths) {
  // Folders with "/" in their paths and a blank in a name: nothing splits them.
  const QString dir = projects_ + "/quadri elettrici";
  Touch(dir + "/uno.pdf");
  Touch(dir + "/due due.pdf");
  qn::OnNextModal(
      [dir](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->setDirectory(dir);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"uno.pdf\" \"due due.pdf\"");
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
  QStringList files;
  ASSERT_TRUE(qn::OpenFileListDialog(0, "File PDF (*.pdf)|*.pdf", "pdf", &files));
  EXPECT_EQ(files, (QStringList{dir + "/uno.pdf", dir + "/due due.pdf"}));

  // The module's own list, released by its entry; releasing twice is harmless.
  TQnDialogRequest request{};
  auto release = qn::GetLibProc<QnDialogFreeProc>("Filepicker122.dll", "QnOpenDialogStructFree");
  ASSERT_TRUE(release);
  release(&request);
  const char16_t* left = request.Files;  // a packed field: read by value
  EXPECT_EQ(left, nullptr);
}

TEST_F(FileDialogs, WithoutTheModuleTheDialogsAnswerFalse) {
  if (win::GetModuleHandle("Filepicker122.so")) GTEST_SKIP() << "the module is loaded already";
  qn::TPathTable paths = qn::Paths();
  paths.ModulesDir = qntest::freshDir("empty-installation");
  qn::SetPaths(paths);

  QString folder = "/tmp";
  EXPECT_FALSE(qn::SelectFolderEx(0, folder, 0, "Cartella"));
  EXPECT_TRUE(boxes_.shown().empty());  // the folder dialog fails silently

  QString name = "resta.dwg";
  EXPECT_FALSE(qn::OpenFileDialog(0, "Disegni|*.dwg", "dwg", name, false));
  EXPECT_EQ(name, "resta.dwg");
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Filepicker122.dll: file non trovato.");
  EXPECT_EQ(boxes_.shown()[0].icon(), win::MB_ICONWARNING);
}

}  // namespace
