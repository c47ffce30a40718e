// The cloud files dialog's side of the service's events and the share link: the API log in
// debug mode (order, no secrets), no log and no box outside it, the redacted error box, a
// caller's storage and its handlers, progress from worker threads, Stop, and the share-link
// dialog (valid link offered, expired replaced, e-mail address, clipboard, saved QR code).
#include "common/settings/registry_routines.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"
#include "ui_helpers.h"
#include "utilities/cloud/storage/cloud_worker.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

#include <atomic>

using namespace cloudui;
using namespace qn::cloud;

namespace {

QPushButton* ButtonText(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

QJsonObject Fault(const QString& match, int status, const QString& body, int times = 1) {
  return QJsonObject{{"match", match}, {"kind", "status"}, {"status", status}, {"body", body},
                     {"content_type", "application/json"}, {"times", times}};
}

}  // namespace

TEST_F(CloudDialog, DebugLogKeepsItsOrderAndNoSecrets) {
  TFormStorageFiles* form = Make(0, QString(), {}, nullptr, true);
  Show(form);
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && !form->UsageString().isEmpty(); }));
  qntest::RecordingOpen opened;
  form->ActionWeb->trigger();  // asks for a one-time token
  EXPECT_TRUE(WaitFor([&] { return Idle(form); }));
  opened.Opened(1);
  const QString log = form->MemoLog->toPlainText();
  const QString token = form->Storage()->AcToken()->token;
  ASSERT_FALSE(token.isEmpty());
  for (const QString& secret : {token, kPassword, QString("one-time-secret-42"),
                                QString("abcdefghijklmnopqrstuvwxyz234567abcdefghijklmnopqrst")})
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
  EXPECT_TRUE(log.contains("***"));
  // One listing: the lines in their order.
  QStringList lines;  // the progress lines of the client interleave; the order is of the rest
  for (const QString& line : log.split('\n'))
    if (!line.startsWith("Receiving ") && !line.startsWith("Sending ")) lines << line;
  // The root's listing, asked for as "0".
  const qsizetype at = lines.indexOf(QRegularExpression(".*/sync_and_share_nodes/0/contents.*"));
  ASSERT_GE(at, 3) << log.toStdString();
  EXPECT_EQ(lines[at - 3], "");
  EXPECT_EQ(lines[at - 2], "~ ~ ~ ~ ~ ~ ~ EXEC API ~ ~ ~ ~ ~ ~ ~");
  EXPECT_EQ(lines[at - 1], "");
  EXPECT_TRUE(lines[at].startsWith(stub_->baseUrl()));
  EXPECT_EQ(lines[at + 1], "");
  EXPECT_EQ(lines[at + 2], "API Response:");
  EXPECT_EQ(lines[at + 3], "- StatusCode: 200");
  EXPECT_TRUE(lines[at + 4].startsWith("- StatusText: "));
  EXPECT_EQ(lines[at + 5], "");
  EXPECT_TRUE(lines[at + 6] == "{" || lines[at + 6] == "[") << lines[at + 6].toStdString();
  EXPECT_TRUE(lines[at + 7].startsWith("    ") && !lines[at + 7].startsWith("     "));  // indented by 4
  Shot(form, "cloud_files_debug");
  Free(form);
}

TEST_F(CloudDialog, FailedRequestsShowABoxOnlyInDebugAndWithoutSecrets) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    TFormStorageFiles* form = Make(0, QString(), {}, nullptr, debug);
    Show(form);
    boxes_.clear();
    stub_->setFaults(QJsonArray{Fault("/contents", 500, R"({"error": "boom", "access_token": "leaked-123"})", 10)});
    form->ActionUpdate->trigger();
    EXPECT_TRUE(WaitFor([&] { return Idle(form) && !Sent("/contents").isEmpty(); }));
    WaitFor([&] { return Idle(form); });
    if (!debug) {
      EXPECT_TRUE(boxes_.shown().empty());
      EXPECT_TRUE(form->MemoLog->toPlainText().isEmpty());
    } else {
      ASSERT_FALSE(boxes_.shown().empty());
      const QString text = boxes_.shown()[0].text;
      EXPECT_TRUE(text.contains("Status code: 500")) << text.toStdString();
      EXPECT_FALSE(text.contains("leaked-123"));
      EXPECT_FALSE(form->MemoLog->toPlainText().contains("leaked-123"));
    }
    stub_->reset();
    Free(form);
  }
}

TEST_F(CloudDialog, CallersStorageKeepsItsHandlersAndProgressComesFromWorkers) {
  auto storage = std::make_unique<TAcronisStorage>();
  storage->ClientAccess().SetBaseUrl(stub_->baseUrl());
  std::atomic<int> received{0}, errors{0}, before{0};
  std::atomic<bool> onWorker{false};
  const Qt::HANDLE ui = QThread::currentThreadId();
  storage->ClientAccess().OnReceiveData = [&](const TAcClientAccess*, qint64, qint64, bool&) {
    ++received;
    if (QThread::currentThreadId() != ui) onWorker = true;
  };
  storage->ClientAccess().OnExecuteError = [&](const TAcClientAccess*, int) { ++errors; };
  storage->OnBeforeAPIExecute = [&](TAcronisStorage*, bool) { ++before; };
  storage->OnRequestUserLoginData = [](TAcronisStorage*, int, QString& u, QString& p, int& r) {
    u = kUser;
    p = kPassword;
    r = 0;
    return true;
  };
  auto* form = new TFormStorageFiles;
  form->AfterConstruction();
  form->SetDialog(storage.get(), 3, true, QString(), {}, nullptr);
  ASSERT_TRUE(form->CheckLogin());
  Show(form);
  EXPECT_GT(before.load(), 0);
  const QString folder = qntest::freshDir("caller");
  form->EditFile1->setText(folder);
  form->SelectListItem("f3");
  const int receivedBefore = received;
  form->ButtonOk->click();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && form->FSendingSuccess; }));
  EXPECT_GT(received.load(), receivedBefore);
  EXPECT_TRUE(onWorker.load());
  EXPECT_TRUE(form->MemoLog->toPlainText().contains("Receiving ")) << form->MemoLog->toPlainText().toStdString();
  // The caller's error handler stays: the dialog shows no box of its own.
  boxes_.clear();
  stub_->setFaults(QJsonArray{Fault("/contents", 500, "{}", 10)});
  form->ActionUpdate->trigger();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && errors.load() > 0; }));
  EXPECT_TRUE(boxes_.shown().empty());
  stub_->reset();
  Free(form);
  // Back with the caller's own handlers.
  int beforeAfterFree = before;
  bool abort = false;
  storage->ClientAccess().OnReceiveData(nullptr, 1, 1, abort);
  storage->OnBeforeAPIExecute(storage.get(), false);
  EXPECT_EQ(before.load(), beforeAfterFree + 1);
  EXPECT_TRUE(storage->OnRequestUserLoginData != nullptr);
  WaitFor([&] { return storage->ExecuteCount() == 0; });
  storage.reset();
  JoinFinishedWorkers();
}

TEST_F(CloudDialog, StopCancelsTheTransferAndListsAgain) {
  QJsonObject service = Service();
  QJsonArray nodes = service["nodes"].toArray();
  nodes.append(Node("big", "grosso.bin", "r", false, 2000000));
  service["nodes"] = nodes;
  stub_->setService(service);
  TFormStorageFiles* form = Make(0);
  Show(form);
  stub_->setFaults(QJsonArray{QJsonObject{{"match", "/download"}, {"kind", "big"}, {"size", 2000000}, {"chunk", 4096},
                                          {"delay_ms", 50}, {"times", 1}}});  // empties the request log
  const int listings = 0;
  form->SelectListItem("big");
  const QString target = qntest::freshDir("stop") + "/grosso.bin";
  AnswerModal(form, [target](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(dialog);
    dialog->selectFile(target);
    static_cast<QDialog*>(dialog)->accept();
  });
  form->ActionDownload->trigger();
  EXPECT_TRUE(WaitFor([&] { return form->ProgBar->value() > 0; }));
  // The activity indicator turns while the transfer runs.
  const QString phase = form->ActivityIndicator->text();
  EXPECT_TRUE(WaitFor([&] { return form->ActivityIndicator->text() != phase; }));
  EXPECT_EQ(form->ButtonCancel->text(), "&Interrompi");
  form->ButtonCancelClick();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && Sent("/r/contents").size() > listings; }));
  EXPECT_EQ(form->ProgBar->value(), 0);
  EXPECT_FALSE(form->FSendingSuccess);
  EXPECT_TRUE(form->isVisible());
  stub_->reset();
  Free(form);
}

TEST_F(CloudDialog, ShareLinkOffersValidReplacesExpiredAndSavesTheQrCode) {
  QJsonObject service = Service();
  service["links"] = QJsonObject{
      {"f2", QJsonArray{QJsonObject{{"download_url", "https://127.0.0.1/l/valido"}}}},
      {"f3", QJsonArray{QJsonObject{{"download_url", "https://127.0.0.1/l/scaduto"}, {"expired_at", "2020-01-01T00:00:00Z"}},
                        QJsonObject{{"download_url", "https://127.0.0.1/l/altro"}}}}};
  stub_->setService(service);
  TFormStorageFiles* form = Make(0);
  Show(form);
  const QString png = qntest::freshDir("qrsave") + "/codice";
  struct Seen {
    bool emailRefused = false;
  } seen;

  // A valid first link is offered; Yes takes it, nothing is made; the QR code is saved.
  boxes_.clear();
  boxes_.queueAnswer(win::IDYES);
  form->SelectListItem("f2");
  AnswerModal(form, [&](QWidget* link) {
    ButtonText(link, "Genera Link")->click();
    WaitFor([&] { return Idle(form) && boxes_.shown().size() >= 2; });
    AnswerModal(link, [&](QWidget* save) {
      auto* dialog = qobject_cast<QFileDialog*>(save);
      ASSERT_TRUE(dialog);
      dialog->selectFile(png);
      static_cast<QDialog*>(dialog)->accept();
    });
    ButtonText(link, "Salva")->click();
    Shot(link, "cloud_link");
    ButtonText(link, "C&hiudi")->click();
  });
  form->ActionCreateLink->trigger();
  ASSERT_GE(boxes_.shown().size(), 2u);
  EXPECT_EQ(boxes_.shown()[0].text, "Link valido già presente, caricarlo?");
  EXPECT_TRUE(boxes_.shown()[1].text.contains("https://127.0.0.1/l/valido"));
  EXPECT_TRUE(Sent("/links", "POST").isEmpty());
  if (QApplication::clipboard()->text() == "https://127.0.0.1/l/valido") {
    EXPECT_TRUE(boxes_.shown()[1].text.startsWith("Collegamento copiato negli appunti"));
  } else {
    EXPECT_TRUE(boxes_.shown()[1].text.startsWith("Impossibile copiare"));
  }
  ASSERT_TRUE(qntest::readFile(png + ".png").startsWith("\x89PNG"));
  QProcess zbar;
  zbar.start("zbarimg", {"--raw", "-q", png + ".png"});
  ASSERT_TRUE(zbar.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), "https://127.0.0.1/l/valido");

  // An expired first link is replaced without asking; the e-mail box needs an address; the
  // days and the box go back into the options.
  boxes_.clear();
  form->SelectListItem("f3");
  AnswerModal(form, [&](QWidget* link) {
    link->findChild<QCheckBox*>("CheckBoxEmail")->setChecked(true);
    link->findChild<QDoubleSpinBox*>("CEditUpDown")->setValue(30);
    ButtonText(link, "Genera Link")->click();
    WaitFor([&] { return Idle(form) && !boxes_.shown().empty(); });
    seen.emailRefused = boxes_.shown().size() == 1 && boxes_.shown()[0].text == "Assegnare un indirizzo email valido.";
    link->findChild<QLineEdit*>("EditEmail")->setText("anna@example.invalid");
    ButtonText(link, "Genera Link")->click();
    WaitFor([&] { return Idle(form) && !Sent("/links", "POST").isEmpty() && boxes_.shown().size() >= 2; });
    ButtonText(link, "C&hiudi")->click();
  });
  form->ActionCreateLink->trigger();
  EXPECT_TRUE(seen.emailRefused);
  for (const auto& b : boxes_.shown()) EXPECT_NE(b.text, "Link valido già presente, caricarlo?");
  const auto made = Sent("/links", "POST");
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(made[0].body.contains("anna@example.invalid"));
  EXPECT_EQ(form->Options().FileLinkExpireCount, 30);
  EXPECT_TRUE(form->Options().FileLinkWithEmail);
  Free(form);
  TStorageOptions stored;
  stored.Load(kKey);
  EXPECT_EQ(stored.FileLinkExpireCount, 30);
}

TEST_F(CloudDialog, RefusedLoginWarnsAndAFailedFirstListingFallsBackToTheTree) {
  // A stored folder that no longer exists: the listing at show time falls back to the root.
  qn::RegWriteStr(kKey, "CurrentFolderID", "sparita");
  TFormStorageFiles* form = Make(0);
  Show(form);
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && form->CurrentFolderID() == "r"; }));
  Free(form);

  // A wrong password typed into the prompt: the warning, and no login.
  qn::RegWriteBool(kKey, "DX2", false);
  auto* refused = new TFormStorageFiles;
  refused->AfterConstruction();
  refused->SetDialog(nullptr, 0, false, QString(), {}, nullptr);
  AnswerModal(nullptr, [](QWidget* w) {
    w->findChild<QLineEdit*>("EditPassword")->setText("sbagliata");
    ButtonText(w, "OK")->click();
  });
  boxes_.clear();
  EXPECT_FALSE(refused->CheckLogin());
  ASSERT_FALSE(boxes_.shown().empty());
  EXPECT_EQ(boxes_.shown().back().text, "Accesso a ZE Deder non autorizzato. Verificare login e password.");
  EXPECT_EQ(boxes_.shown().back().icon(), win::MB_ICONWARNING);
  Free(refused);
}
