// Transfers of the cloud files dialog run as the utilities library's export runs it: upload
// into the job folder's mirror with the before-upload function and the make-link box (mode 1),
// upload after closing with the balloon and the finish procedure (mode 2), download into a
// chosen folder (mode 3) and through the save dialog with opening (mode 0), and the folder
// actions.
#include "common/files/program_routines.h"
#include "common/forms/owner_window.h"
#include "common/settings/registry_routines.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"
#include "ui_helpers.h"
#include "utilities/cloud/ui/storage_link.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrlQuery>

#include <cstring>

using namespace cloudui;
using namespace qn::cloud;

namespace {

int gBeforeCalls = 0;
QString gBeforeSeen, gRewriteTo;

std::int32_t RefuseUpload(char16_t* name) {
  ++gBeforeCalls;
  gBeforeSeen = QString::fromUtf16(name);
  return 0;
}

std::int32_t RewriteUpload(char16_t* name) {
  ++gBeforeCalls;
  const std::u16string text = gRewriteTo.toStdU16String();
  std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return 1;
}

QPushButton* ButtonText(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

TEST_F(CloudDialog, Mode1UploadsIntoTheJobFolderAfterTheCallersCheck) {
  const QString job = qntest::freshDir("job");
  QDir().mkpath(job + "/Sub");
  qntest::writeFile(job + "/Commessa.ini", "[Commessa]\r\nCommessa=Job1\r\n");
  qntest::writeFile(job + "/Sub/Info.ini", "[General]\r\nCommessaIni=..\\\r\n");
  const QString local = job + "/Sub/Impianto.schx";
  qntest::writeFile(local, "schema originale");
  gRewriteTo = job + "/Sub/Impianto_firmato.schx";
  qntest::writeFile(gRewriteTo, "schema firmato");

  bool linkShown = false;
  const ZeResult result = RunLikeZeDeder(1, local, {{"*.schx", "Schemi"}}, RefuseUpload, [&](TFormStorageFiles* form) {
    // The job folder's mirror opens, the missing part before the name.
    EXPECT_TRUE(WaitFor([&] { return form->CurrentFolderID() == "j1"; }));
    EXPECT_EQ(form->EditFile1->text(), "Sub\\Impianto.schx");
    EXPECT_TRUE(form->windowTitle().startsWith("ZE Deder [Mario Rossi]"));
    EXPECT_TRUE(form->windowTitle().endsWith(" - Upload progetto \"Impianto.schx\"")) << form->windowTitle().toStdString();
    Shot(form, "cloud_files_mode1");
    // The caller's check refuses: nothing happens.
    EXPECT_TRUE(WaitFor([&] { return Idle(form); }));
    ASSERT_TRUE(form->ButtonOk->isEnabled()) << form->ButtonCancel->text().toStdString();
    form->ButtonOk->click();
    for (const auto& b : boxes_.shown()) ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(gBeforeCalls, 1);
    EXPECT_EQ(gBeforeSeen, local);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ButtonOk->isEnabled());
    EXPECT_TRUE(Sent("/upload").isEmpty());
  });
  EXPECT_EQ(result.modal, 2);

  gBeforeCalls = 0;
  const ZeResult second = RunLikeZeDeder(1, local, {{"*.schx", "Schemi"}}, RewriteUpload, [&](TFormStorageFiles* form) {
    EXPECT_TRUE(WaitFor([&] { return form->CurrentFolderID() == "j1"; }));
    form->CheckBoxMakeLink->setChecked(true);
    AnswerModal(form, [&](QWidget* link) {
      linkShown = true;
      static_cast<QDialog*>(link)->accept();
    });
    form->ButtonOk->click();
    EXPECT_TRUE(WaitFor([&] { return Idle(form) && form->FSendingSuccess && linkShown; }))
        << form->FSendingSuccess << linkShown << Sent("/upload").size();
    for (const auto& b : boxes_.shown()) ADD_FAILURE() << b.text.toStdString();
    EXPECT_FALSE(form->ButtonOk->isEnabled());
    EXPECT_EQ(form->ButtonCancel->text(), "C&hiudi");
  });
  EXPECT_EQ(gBeforeCalls, 1);
  EXPECT_TRUE(second.success);
  EXPECT_TRUE(linkShown);
  EXPECT_EQ(second.fileName, "Sub\\Impianto.schx");
  const auto uploads = Sent("/upload", "POST");
  ASSERT_EQ(uploads.size(), 1);
  EXPECT_EQ(QUrlQuery(uploads[0].query()).queryItemValue("filename"), "Impianto.schx");
  EXPECT_TRUE(uploads[0].body.contains("schema firmato"));
  int made = 0;  // the missing folder Sub
  for (const auto& r : Sent("sync_and_share_nodes", "POST")) made += r.pathOnly().endsWith("sync_and_share_nodes");
  EXPECT_EQ(made, 1);
}

TEST_F(CloudDialog, Mode1NoToTheOverwriteQuestionClosesWithCancel) {
  const QString local = qntest::freshDir("over") + "/note.txt";
  qntest::writeFile(local, "x");
  qn::RegWriteBool(kKey, "SaveOnProjectPath", false);
  boxes_.queueAnswer(win::IDNO);
  const ZeResult result = RunLikeZeDeder(1, local, {}, nullptr, [&](TFormStorageFiles* form) {
    EXPECT_EQ(form->CurrentFolderID(), "r");
    form->ButtonOk->click();
  });
  EXPECT_EQ(result.modal, 2);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Un file con lo stesso nome è presente nel percorso e verrà sovrascritto. Continuare?");
  EXPECT_EQ(boxes_.shown()[0].buttons(), win::MB_YESNOCANCEL);
  EXPECT_TRUE(Sent("/upload").isEmpty());
  qn::RegWriteBool(kKey, "SaveOnProjectPath", true);
}

TEST_F(CloudDialog, Mode2UploadsAfterClosingWithTheBalloon) {
  qn::RegWriteBool(kKey, "SaveOnProjectPath", false);
  const QString local = qntest::freshDir("after") + "/Nuovo.schx";
  qntest::writeFile(local, "nuovo schema");
  bool freed = false;
  const ZeResult result = RunLikeZeDeder(2, local, {}, nullptr, [&](TFormStorageFiles* form) { form->ButtonOk->click(); }, &freed);
  EXPECT_EQ(result.modal, 1);
  ASSERT_TRUE(CurrentCloudHint());
  EXPECT_EQ(CurrentCloudHint()->Description(), "Upload di \"Nuovo.schx\" in corso...");
  EXPECT_TRUE(WaitFor([&] { return freed; }));
  ASSERT_TRUE(CurrentCloudHint());
  EXPECT_EQ(CurrentCloudHint()->Title(), "ZE Deder");
  EXPECT_EQ(CurrentCloudHint()->Description(), "Upload di \"Nuovo.schx\" completato");
  EXPECT_EQ(CurrentCloudHint()->FDelay, 3000);
  Shot(CurrentCloudHint(), "cloud_hint");
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_TRUE(WaitFor([&] { return CurrentCloudHint() == nullptr; }));  // hides by itself
  ASSERT_EQ(Sent("/upload", "POST").size(), 1);
  EXPECT_TRUE(Sent("/upload", "POST")[0].body.contains("nuovo schema"));
  qn::RegWriteBool(kKey, "SaveOnProjectPath", true);
}

TEST_F(CloudDialog, Mode3DownloadsIntoTheFolderAndRefusesEscapingNames) {
  QJsonObject service = Service();
  QJsonArray nodes = service["nodes"].toArray();
  nodes.append(Node("ev", "../x.txt", "r", false));
  service["nodes"] = nodes;
  stub_->setService(service);
  qn::RegWriteBool(kKey, "OpenAfterDownload", true);
  const QString folder = qntest::freshDir("down");
  qn::RegWriteStr(kKey, "LastDownloadPath", folder);
  qntest::writeFile(folder + "/note.txt", "vecchio");
  qntest::RecordingOpen opened;
  boxes_.queueAnswer(win::IDYES);
  const ZeResult result = RunLikeZeDeder(3, "", {}, nullptr, [&](TFormStorageFiles* form) {
    EXPECT_EQ(form->EditFile1->text(), folder);
    form->SelectListItem("ev");
    EXPECT_EQ(form->EditFile2->text(), "../x.txt");
    form->ButtonOk->click();
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text, "Nome non valido.");
    EXPECT_TRUE(form->isVisible());
    boxes_.clear();
    boxes_.queueAnswer(win::IDYES);
    form->SelectListItem("f3");
    form->ButtonOk->click();
    WaitFor([&] { return !form->isVisible(); });
  });
  EXPECT_EQ(result.modal, 1);
  EXPECT_TRUE(result.success);
  EXPECT_EQ(QDir::cleanPath(result.fileName), QDir::cleanPath(folder + "/note.txt"));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Il file è presente nel percorso e verrà sovrascritto. Continuare?");
  EXPECT_EQ(qntest::readFile(folder + "/note.txt"), "contenuto di note.txt");
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder).path() + "/x.txt"));
  EXPECT_TRUE(opened.Opened(0).isEmpty());  // closing, not opening
  qn::RegWriteBool(kKey, "OpenAfterDownload", false);
}

TEST_F(CloudDialog, Mode0DownloadsThroughTheSaveDialogAndOpensKnownTypes) {
  QJsonObject service = Service();
  QJsonArray nodes = service["nodes"].toArray();
  nodes.append(Node("f6", "avvia.sh", "r", false));
  nodes.append(Node("f7", "lancia.sh", "r", false));
  service["nodes"] = nodes;
  stub_->setService(service);
  qn::RegWriteBool(kKey, "OpenAfterDownload", true);
  const QString folder = qntest::freshDir("save");
  TFormStorageFiles* form = Make(0);
  Show(form);
  qntest::RecordingOpen opened;
  const struct {
    const char* id;
    const char* name;
    int answer;  // to the question about a type not in the list, 0 for no question
    bool opens;
  } cases[] = {{"f2", "x.schx", 0, true}, {"f6", "avvia.sh", win::IDNO, false}, {"f7", "lancia.sh", win::IDYES, true}};
  QStringList expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    if (c.answer) boxes_.queueAnswer(c.answer);
    form->SelectListItem(c.id);
    const QString target = folder + "/" + c.name;
    AnswerModal(form, [target](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_TRUE(dialog);
      dialog->selectFile(target);
      static_cast<QDialog*>(dialog)->accept();
    });
    form->ActionDownload->trigger();
    EXPECT_TRUE(WaitFor([&] { return Idle(form) && QFileInfo::exists(target); }));
    EXPECT_EQ(qntest::readFile(target), QByteArray("contenuto di ") + c.name);
    EXPECT_EQ(boxes_.shown().size(), c.answer ? 1u : 0u);
    if (c.opens) expected << QFileInfo(target).absoluteFilePath();
  }
  QStringList got = opened.Opened(expected.size());
  for (QString& g : got) g = QFileInfo(g).absoluteFilePath();
  expected.sort();
  EXPECT_EQ(got, expected);
  Free(form);
  qn::RegWriteBool(kKey, "OpenAfterDownload", false);
}

TEST_F(CloudDialog, Mode0MakesRenamesAndDeletesNodes) {
  TFormStorageFiles* form = Make(0);
  Show(form);
  auto answerName = [&](const QString& name) {
    AnswerModal(form, [name](QWidget* w) {
      w->findChild<QLineEdit*>("EditName")->setText(name);
      ButtonText(w, "OK")->click();
    });
  };
  answerName("Nuova");
  form->ActionNewFolder->trigger();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && ListCaptions(form).contains("Nuova"); }));
  EXPECT_EQ(Sent("sync_and_share_nodes", "POST").size(), 1);

  form->SelectListItem("f3");
  answerName("appunti.txt");
  form->ActionRename->trigger();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && ListCaptions(form).contains("appunti.txt"); }));
  EXPECT_FALSE(ListCaptions(form).contains("note.txt"));

  form->SelectListItem("aa");
  boxes_.queueAnswer(win::IDYES);
  form->ActionDelete->trigger();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && !ListCaptions(form).contains("a"); }));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Eliminare la cartella \"a\" e tutto il suo contenuto?");
  Free(form);
}
