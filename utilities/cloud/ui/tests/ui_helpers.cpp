// Fixture of the cloud files dialog tests.
#include "common/forms/modal_script.h"
#include "ui_helpers.h"

#include "common/settings/protected_values.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "qn_test_env.h"
#include "utilities/cloud/storage/cloud_worker.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace cloudui {

using qn::cloud::TFormStorageFiles;

const QString kKey = QStringLiteral("Software\\Norvane\\R12.2\\Toolbench\\Storage");
const QString kUser = cloudtest::kStubUser;
const QString kPassword = cloudtest::kStubPassword;

cloudtest::CloudStub* CloudDialog::stub_ = nullptr;

QJsonObject Node(const QString& uuid, const QString& name, const QString& parent, bool folder, qint64 size,
                 const QString& content) {
  QJsonObject node{{"uuid", uuid}, {"name", name}, {"is_directory", folder}};
  node["parent"] = parent.isEmpty() ? QJsonValue() : QJsonValue(parent);
  if (!folder) node["content"] = content.isEmpty() ? QStringLiteral("contenuto di ") + name : content;
  if (size >= 0) node["size"] = size;
  return node;
}

QJsonObject Service() {
  const QJsonArray nodes{Node("r", "Radice", ""),
                         Node("pj", "Projects", "r"),
                         Node("j1", "Job1", "pj"),
                         Node("bb", "B", "r"),
                         Node("cc", "C", "bb"),
                         Node("aa", "a", "r"),
                         Node("ord", "ord", "r"),
                         Node("o1", "b", "ord", false),
                         Node("o2", "A", "ord", false),
                         Node("o3", "a2", "ord", false),
                         Node("f1", "Impianto.SCHX", "r", false),
                         Node("f2", "x.schx", "r", false),
                         Node("f3", "note.txt", "r", false),
                         Node("f4", "vuoto.schx", "r", false, 0),
                         Node("f5", "grande.zip", "r", false, 1073741824LL)};
  QJsonObject service = cloudtest::ServiceWith(nodes);
  service["usage"] = QJsonObject{
      {"items", QJsonArray{QJsonObject{{"value", 1610612736LL},
                                       {"offering_item", QJsonObject{{"quota", QJsonObject{{"value", 10737418240LL}}}}}}}}};
  service["ott"] = "one-time-secret-42";
  return service;
}

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

void AnswerModal(QWidget* except, std::function<void(QWidget*)> act) {
  qn::OnNextModal(std::move(act), [except](QWidget* modal) { return modal != except; });
}

void CloudDialog::SetUpTestSuite() { stub_ = new cloudtest::CloudStub; }

void CloudDialog::TearDownTestSuite() {
  qn::cloud::JoinFinishedWorkers();
  delete stub_;
  stub_ = nullptr;
}

void CloudDialog::SetUp() {
  ASSERT_TRUE(stub_->ok()) << stub_->error().toStdString();
  stub_->setService(Service());
  stub_->reset();
  qn::RegWriteStr(kKey, "BaseUrl", stub_->baseUrl());
  qn::RegWriteStr(kKey, "ServerBaseUrl", stub_->baseUrl());
  qn::RegWriteStr(kKey, "CAFile", stub_->caFile());
  qn::RegWriteStr(kKey, "ClientId", cloudtest::kStubClientId);
  ASSERT_TRUE(qn::RegWriteProtectedStr(kKey, "ClientSecret", cloudtest::kStubClientSecret));
  qn::RegWriteStr(kKey, "DX0", qn::ScrambleText(kUser));
  ASSERT_TRUE(qn::RegWriteProtectedStr(kKey, "DX1", kPassword));
  qn::RegWriteBool(kKey, "DX2", true);
  qn::RegWriteStr(kKey, "CurrentFolderID", "");
}

void CloudDialog::TearDown() { qn::cloud::JoinFinishedWorkers(); }

TFormStorageFiles* CloudDialog::Make(int mode, const QString& file, const QList<qn::cloud::TStorageFileMask>& masks,
                                     qn::cloud::TZeDederBeforeUploadFunc func, bool debug) {
  auto* form = new TFormStorageFiles;
  form->AfterConstruction();
  form->SetDialog(nullptr, mode, debug, file, masks, func);
  form->Storage()->ClientAccess().Settings().TransferTimeoutMs = 60000;
  EXPECT_TRUE(form->CheckLogin()) << form->Storage()->ResponseData().StatusCode << " "
                                  << form->Storage()->ResponseData().ErrorMessage.toStdString() << " "
                                  << form->Storage()->ClientAccess().BaseUrl().toStdString();
  return form;
}

bool CloudDialog::Idle(TFormStorageFiles* form) {
  return !form->Storage() || (form->Storage()->ExecuteCount() == 0 && !form->ActionStop->isEnabled());
}

void CloudDialog::Show(TFormStorageFiles* form) {
  form->show();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && form->LVFiles->topLevelItemCount() > 0; }))
      << form->Storage()->ExecuteCount() << " stop " << form->ActionStop->isEnabled() << " folder "
      << form->CurrentFolderID().toStdString() << " " << form->Storage()->ResponseData().StatusCode;
}

void CloudDialog::Free(TFormStorageFiles* form) {
  WaitFor([&] { return Idle(form); });
  delete form;
}

ZeResult CloudDialog::RunLikeZeDeder(int mode, const QString& file, const QList<qn::cloud::TStorageFileMask>& masks,
                                     qn::cloud::TZeDederBeforeUploadFunc func,
                                     const std::function<void(TFormStorageFiles*)>& script, bool* freed) {
  ZeResult result;
  auto* form = new TFormStorageFiles;
  form->AfterConstruction();
  form->SetDialog(nullptr, mode, false, file, masks, func);
  if (!form->CheckLogin()) {
    delete form;
    result.modal = 2;
    return result;
  }
  AnswerModal(nullptr, [form, script](QWidget*) {
    WaitFor([&] { return Idle(form) && form->LVFiles->topLevelItemCount() > 0; });
    script(form);
    if (form->isVisible()) form->ButtonCancelClick();
  });
  result.modal = form->exec();
  result.fileName = form->GetDialogFileName().left(260);
  result.success = form->FSendingSuccess;
  if (mode == 2 && result.modal == 1) {
    form->PerformeUploadFile([form, freed] {
      form->deleteLater();
      if (freed) *freed = true;
    });
  } else {
    Free(form);
  }
  return result;
}

QList<cloudtest::StubRequest> CloudDialog::Sent(const QString& part, const QString& method) const {
  QList<cloudtest::StubRequest> out;
  for (const cloudtest::StubRequest& r : stub_->requests())
    if (r.pathOnly().contains(part) && (method.isEmpty() || r.method == method)) out.append(r);
  return out;
}

QStringList CloudDialog::ListCaptions(TFormStorageFiles* form) {
  QStringList out;
  for (int i = 0; i < form->LVFiles->topLevelItemCount(); ++i) out << form->LVFiles->topLevelItem(i)->text(0);
  return out;
}

QStringList CloudDialog::TreeTexts(TFormStorageFiles* form) {
  QStringList out;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    out << QString(depth * 2, ' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < form->TVFolders->topLevelItemCount(); ++i) walk(form->TVFolders->topLevelItem(i), 0);
  return out;
}

void CloudDialog::Shot(QWidget* widget, const QString& name) {
  const QPixmap shot = widget->grab();
  EXPECT_TRUE(shot.save(qntest::freshDir("shots") + "/" + name + ".png", "PNG"));
  // QN_SHOT_DIR keeps a copy for a person to look at.
  const QString keep = qEnvironmentVariable("QN_SHOT_DIR");
  if (!keep.isEmpty()) shot.save(keep + "/" + name + ".png", "PNG");
}

}  // namespace cloudui
