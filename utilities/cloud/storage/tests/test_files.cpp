// The file tree against the stand-in: listings and their pages, folder loads counted in the
// request log, the by-path lookup, uploads, downloads, share links, web access, the threads
// the completions run on, failures inside a request, and the per-folder settings file.
#include "storage_helpers.h"

#include "platform/win/file_attributes.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"
#include "utilities/cloud/api/ac_api_definitions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QUrlQuery>

using namespace qn::cloud;
using namespace storagetest;

namespace {

QJsonObject WithNodes(const QJsonArray& extra) {
  QJsonObject service = DefaultService();
  QJsonArray nodes = service["nodes"].toArray();
  for (const QJsonValue& n : extra) nodes.append(n);
  service["nodes"] = nodes;
  return service;
}

}  // namespace

TEST_F(StorageTest, ListingsArePagedAndSkipDeletedNodes) {
  struct Case {
    const char* name;
    int items, deleted, withoutFlag;
    int pages, listed;
  };
  const Case cases[] = {
      {"120 items", 120, 0, 0, 3, 120},
      {"exactly 50", 50, 0, 0, 2, 50},
      {"50 with 3 deleted", 47, 3, 0, 2, 47},
      {"without is_deleted", 10, 0, 2, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QJsonArray extra{Node("big", "Grande", "r")};
    for (int i = 0; i < c.items + c.deleted + c.withoutFlag; ++i) {
      QJsonObject n = Node(QString("i%1").arg(i, 3, 10, QChar('0')), QString("file %1").arg(i), "big", false);
      if (i >= c.items && i < c.items + c.deleted) n["raw"] = QJsonObject{{"is_deleted", true}};
      if (i >= c.items + c.deleted) n["raw"] = QJsonObject{{"is_deleted", QJsonValue()}};
      extra.append(n);
    }
    stub_->setService(WithNodes(extra));
    MakeStorage();
    Login();
    QList<TAcNodeData> nodes;
    int calls = 0;
    bool success = false;
    ASSERT_TRUE(storage_->RequestFolderContents(
        "big",
        [&](bool s, const QString& id, const QList<TAcNodeData>& n) {
          ++calls;
          success = s;
          nodes = n;
          EXPECT_EQ(id, "big");
        },
        true));
    ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
    EXPECT_TRUE(success);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nodes.size(), c.listed);
    const auto pages = Sent("/big/contents");
    ASSERT_EQ(pages.size(), c.pages);
    for (int p = 0; p < c.pages; ++p) {
      const QUrlQuery query(pages[p].query());
      EXPECT_EQ(query.queryItemValue("page"), QString::number(p + 1));
      EXPECT_EQ(query.queryItemValue("per_page"), "50");
    }
  }
}

TEST_F(StorageTest, AFailedLaterPageFailsTheListingOnce) {
  QJsonArray extra{Node("big", "Grande", "r")};
  for (int i = 0; i < 60; ++i) extra.append(Node(QString("i%1").arg(i), QString("f%1").arg(i), "big", false));
  stub_->setService(WithNodes(extra));
  Login();
  stub_->setFaults(QJsonArray{QJsonObject{{"kind", "status"}, {"status", 500}, {"match", "page=2"}}});
  int calls = 0;
  bool success = true;
  qsizetype count = -1;
  ASSERT_TRUE(storage_->RequestFolderContents(
      "big",
      [&](bool s, const QString&, const QList<TAcNodeData>& n) {
        ++calls;
        success = s;
        count = n.size();
      },
      true));
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
  EXPECT_EQ(count, 0);

  // A later page that cannot start (the user logged out meanwhile and cancels the prompt).
  stub_->reset();
  answerPrompt_ = false;
  storage_->OnAfterAPIExecute = [this](TAcronisStorage*) { storage_->UserLogout(); };
  calls = 0;
  success = true;
  ASSERT_TRUE(storage_->RequestFolderContents(
      "big",
      [&](bool s, const QString&, const QList<TAcNodeData>& n) {
        ++calls;
        success = s;
        count = n.size();
      },
      true));
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
  EXPECT_EQ(Sent("/big/contents").size(), 1);
}

TEST_F(StorageTest, NodeRecordsFromTheService) {
  Login();
  ASSERT_TRUE(storage_->GetFolderContentsSync("0", false));
  // The root takes the tenant's name; its own element in "parents" marks it without being a parent.
  TAcNode* root = storage_->Node("r");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Studio Rossi");
  EXPECT_TRUE(root->Data.is_root);
  EXPECT_TRUE(root->Data.parents.isEmpty());
  EXPECT_TRUE(root->FolderLoaded());
  ASSERT_NE(storage_->Node("s"), nullptr);
  EXPECT_EQ(storage_->Node("s")->Prompt(), "Condivisa (Shared by Anna Bianchi)");
  EXPECT_EQ(storage_->Node("p")->Prompt(), "Progetti");
  EXPECT_EQ(storage_->Children("r"), (QStringList{"a", "p", "s"}));
  const TAcNodeData& a = storage_->Node("a")->Data;
  EXPECT_EQ(a.parents.size(), 1);
  EXPECT_EQ(a.owner_email, "owner@example.invalid");
  EXPECT_DOUBLE_EQ(a.modification_date, 45356.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0);
  EXPECT_EQ(storage_->GetRootNodeID(), "0");

  // Missing and mistyped members leave defaults or skip the node; nothing crashes.
  struct Case {
    const char* json;
    bool accepted;
  };
  const Case cases[] = {
      {R"({"uuid":"n","is_deleted":false,"size":"12x","is_directory":"yes","name":5,"parents":"p"})", true},
      {R"({"uuid":"n","is_deleted":"no"})", false},
      {R"({"uuid":7,"is_deleted":false})", false},
      {R"({"uuid":"n","is_deleted":false,"parents":[{"uuid":"top","name":"T"},{"name":"x"},{"uuid":"z"}]})", true},
      {R"([1,2])", false},
  };
  for (const Case& c : cases) {
    TAcNodeData data;
    const QJsonDocument doc = QJsonDocument::fromJson(c.json);
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    EXPECT_EQ(storage_->ParseNodeData(value, data), c.accepted) << c.json;
    if (!c.accepted) continue;
    EXPECT_EQ(data.size, 0) << c.json;
    EXPECT_TRUE(data.is_directory) << c.json;
    EXPECT_EQ(data.name, "") << c.json;
  }
  TAcNodeData data;
  storage_->ParseNodeData(QJsonDocument::fromJson(cases[3].json).object(), data);
  ASSERT_EQ(data.parents.size(), 1);  // an element without uuid ends the ancestors
  EXPECT_EQ(data.parents[0].uuid, "top");
  EXPECT_EQ(TAcNode::GetParentID(data), "top");
}

TEST_F(StorageTest, FolderLoadsClimbToTheFirstLoadedAncestor) {
  Login();
  bool done = false, success = false;
  storage_->GetFolderContents("c", false, [&](bool s) { done = true, success = s; }, true);
  ASSERT_TRUE(WaitFor([&] { return done && storage_->ExecuteCount() == 0; }));
  EXPECT_TRUE(success);
  EXPECT_EQ(Sent("/contents").size(), 4);
  EXPECT_EQ(Sent("/sync_and_share_nodes/", "GET").size() - Sent("/contents").size(), 4);
  for (const char* id : {"r", "a", "b", "c"}) {
    ASSERT_NE(storage_->Node(id), nullptr) << id;
    EXPECT_TRUE(storage_->Node(id)->FolderLoaded()) << id;
  }
  EXPECT_EQ(storage_->Children("c"), (QStringList{"f"}));
  EXPECT_EQ(storage_->Root("f"), "r");
  EXPECT_EQ(before_, 1);  // one bracket around the whole load
  EXPECT_EQ(after_, 1);
  storage_->Node("f")->SetFolderLoaded(true);
  EXPECT_FALSE(storage_->Node("f")->FolderLoaded());  // a file is never loaded

  // Loaded: no request at all. A forced reload of b lists only b; its parent stays loaded.
  stub_->reset();
  done = false;
  storage_->GetFolderContents("c", false, [&](bool s) { done = s; }, true);
  EXPECT_TRUE(done);
  EXPECT_TRUE(stub_->requests().isEmpty());
  done = false;
  storage_->GetFolderContents("b", true, [&](bool s) { done = s; }, true);
  ASSERT_TRUE(WaitFor([&] { return done && storage_->ExecuteCount() == 0; }));
  EXPECT_EQ(Sent("/contents").size(), 1);
  EXPECT_TRUE(storage_->Node("a")->FolderLoaded());
  EXPECT_FALSE(storage_->Node("c")->FolderLoaded());  // replaced by a fresh node
  EXPECT_FALSE(wrongThread_);

  // The root is listed by the identifier asked for, not by the uuid its information gives.
  stub_->reset();
  done = false;
  storage_->GetFolderContents("0", true, [&](bool s) { done = s; }, true);
  ASSERT_TRUE(WaitFor([&] { return done && storage_->ExecuteCount() == 0; }));
  EXPECT_EQ(Sent("/0/contents").size(), 1);
  EXPECT_TRUE(Sent("/r/contents").isEmpty());
  EXPECT_TRUE(storage_->Node("r")->FolderLoaded());
}

TEST_F(StorageTest, LoadsThatCannotStartOrFailReportFalse) {
  answerPrompt_ = false;  // no token: the first request cannot start
  int calls = 0;
  bool success = true;
  storage_->GetFolderContents("c", false, [&](bool s) { ++calls, success = s; }, true);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
  EXPECT_EQ(storage_->ExecuteCount(), 0);
  answerPrompt_ = true;
  Login();
  stub_->setFaults(QJsonArray{QJsonObject{{"kind", "status"}, {"status", 500}, {"match", "/a/contents"}}});
  calls = 0;
  storage_->GetFolderContents("c", false, [&](bool s) { ++calls, success = s; }, true);
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_FALSE(success);
  EXPECT_EQ(storage_->Data().Count(), 0);  // the tree is left as it was
}

TEST_F(StorageTest, FindsFoldersByPathIgnoringCaseForLatinLettersOnly) {
  stub_->setService(WithNodes(QJsonArray{Node("e", "Èlite", "p")}));
  Login();
  struct Case {
    QString path;
    bool create;
    bool success;
    QString folder, found, remaining;  // folder "new": the one made by the lookup
  };
  const Case cases[] = {
      {"progetti\\Nuova", false, true, "p", "progetti", "Nuova"},
      {"\\\\", false, false, "", "", ""},
      {"Progetti\\èlite", false, true, "p", "Progetti", "èlite"},  // È is not A-Z
      {"\\PROGETTI\\\\documenti\\", false, true, "d", "PROGETTI\\documenti", ""},
      {"progetti\\Nuova", true, true, "new", "progetti\\Nuova", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    int calls = 0;
    bool success = !c.success;
    QString folder = "?", found = "?", remaining = "?";
    storage_->GetFolderContentsByPath("r", c.path, false, c.create,
                                      [&](bool s, const QString& f, const QString& fp, const QString& rp) {
                                        ++calls;
                                        success = s, folder = f, found = fp, remaining = rp;
                                      });
    ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(success, c.success);
    if (c.folder == "new") {
      ASSERT_NE(storage_->Node(folder), nullptr);
      EXPECT_EQ(storage_->Node(folder)->Name(), "Nuova");
      QString parent;
      EXPECT_TRUE(storage_->Parent(folder, parent));
      EXPECT_EQ(parent, "p");
    } else {
      EXPECT_EQ(folder, c.folder);
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(remaining, c.remaining);
  }
  EXPECT_FALSE(wrongThread_);
}

TEST_F(StorageTest, UploadMakesTheFoldersOfTheDestinationFirst) {
  Login();
  const QString dir = qntest::freshDir("upload");
  const QByteArray bytes(70000, 'z');
  qntest::writeFile(dir + "/locale.txt", bytes);
  int calls = 0;
  bool success = false;
  QString uploaded;
  storage_->UploadFile("p", dir + "/locale.txt", "A\\B\\f è.txt", [&](bool s, const QString& id) {
    ++calls, success = s, uploaded = id;
  });
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(success);
  const auto made = Sent("/sync_and_share_nodes", "POST");
  ASSERT_EQ(made.size(), 3);
  const QJsonObject first = QJsonDocument::fromJson(made[0].body).object()["sync_and_share_node"].toObject();
  const QJsonObject second = QJsonDocument::fromJson(made[1].body).object()["sync_and_share_node"].toObject();
  EXPECT_EQ(first["name"].toString(), "A");
  EXPECT_EQ(first["parent_uuid"].toString(), "p");
  EXPECT_EQ(second["name"].toString(), "B");
  QString a;
  for (const QString& child : storage_->Children("p"))
    if (storage_->Node(child)->Name() == "A") a = child;
  EXPECT_EQ(second["parent_uuid"].toString(), a);
  EXPECT_TRUE(made[2].pathOnly().endsWith("/upload"));
  const QUrlQuery query(made[2].query());
  EXPECT_EQ(query.queryItemValue("filename", QUrl::FullyDecoded), "f è.txt");
  EXPECT_EQ(query.queryItemValue("size"), "70000");
  EXPECT_EQ(made[2].body, bytes);
  EXPECT_FALSE(uploaded.isEmpty());

  // A local file that cannot be read fails before anything is sent.
  stub_->reset();
  calls = 0;
  storage_->UploadFile("p", dir + "/manca.txt", "manca.txt", [&](bool s, const QString&) { ++calls, success = s; });
  ASSERT_TRUE(WaitFor([&] { return calls > 0; }));
  EXPECT_FALSE(success);
  EXPECT_TRUE(Sent("/upload").isEmpty());

  // A list of files: each under its own name, one completion at the end.
  qntest::writeFile(dir + "/due.txt", "2");
  calls = 0;
  storage_->UploadFiles("d", {dir + "/locale.txt", dir + "/due.txt"}, [&](bool s) { ++calls, success = s; });
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_TRUE(success);
  QStringList names;
  for (const auto& r : Sent("/d/upload")) names << QUrlQuery(r.query()).queryItemValue("filename");
  EXPECT_EQ(names, (QStringList{"locale.txt", "due.txt"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
}

TEST_F(StorageTest, DownloadsWriteZipsForFoldersAndNothingOnFailure) {
  Login();
  ASSERT_TRUE(storage_->GetFolderContentsSync("p", false));
  ASSERT_TRUE(storage_->GetFolderContentsSync("d", false));
  const QString dir = qntest::freshDir("download");
  qntest::writeFile(dir + "/file", "x");
  struct Case {
    QString node, path, written;
    bool success;
  };
  const Case cases[] = {
      {"a", dir + "/out/a", dir + "/out/a.zip", true},
      {"a", dir + "/b.ZIP", dir + "/b.ZIP", true},
      {"x", dir + "/schema", dir + "/schema", true},
      {"a", dir + "/file/sub/a", dir + "/file/sub/a.zip", false},  // its folder cannot be made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    int calls = 0;
    bool success = !c.success;
    if (c.node == "a") {
      ASSERT_TRUE(storage_->GetFolderContentsSync("r", false));
    }
    storage_->DownloadFileOrFolder(c.node, c.path, [&](bool s) { ++calls, success = s; });
    ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(QFileInfo::exists(c.written), c.success);
  }
  QProcess unzip;
  unzip.start("unzip", {"-t", dir + "/out/a.zip"});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  EXPECT_TRUE(unzip.readAllStandardOutput().contains("B/C/f.txt"));
  EXPECT_EQ(qntest::readFile(dir + "/schema"), "contenuto di schema.dwg");

  // Several nodes into a folder, each under its name; a name that is not a plain file name
  // is refused before anything is written.
  stub_->setService(WithNodes(QJsonArray{Node("evil", "../fuori.txt", "p", false)}));
  MakeStorage();
  Login();
  ASSERT_TRUE(storage_->GetFolderContentsSync("p", false));
  const QString many = qntest::freshDir("many");
  int calls = 0;
  bool success = false;
  storage_->Downloads({"x", "evil"}, many + "/in", [&](bool s) { ++calls, success = s; });
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
  EXPECT_TRUE(QFileInfo::exists(many + "/in/schema.dwg"));
  EXPECT_FALSE(QFileInfo::exists(many + "/fuori.txt"));
}

TEST_F(StorageTest, ShareLinksAndTheirDates) {
  Login();
  struct Case {
    QString emails;
    int expiration;
    QStringList recipients;
    int ttl;
  };
  const Case cases[] = {
      {"a@x;;  ;b@y", 0, {"a@x", "b@y"}, 1},
      {" c@z ", 7, {"c@z"}, 7},
  };
  for (const Case& c : cases) {
    stub_->reset();
    QString url = "?";
    int calls = 0;
    storage_->CreateFileLink("f", c.emails, "Ecco il file", c.expiration, [&](bool s, const QString& u) {
      ++calls;
      url = s ? u : "failed";
    });
    ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
    EXPECT_TRUE(url.startsWith("https://127.0.0.1/l/"));
    const QJsonObject link = QJsonDocument::fromJson(Sent("/f/links")[0].body).object()["link"].toObject();
    QStringList sent;
    for (const QJsonValue& r : link["recipients"].toArray()) sent << r.toObject()["email"].toString();
    EXPECT_EQ(sent, c.recipients);
    EXPECT_EQ(link["ttl"].toInt(), c.ttl);
    EXPECT_EQ(link["locale"].toString(), "it");
    EXPECT_EQ(link["access_restriction"].toString(), "public");
    EXPECT_FALSE(link["single_use"].toBool(true));
    EXPECT_EQ(link["message"].toString(), "Ecco il file");
  }
  stub_->reset();
  bool called = false;
  storage_->CreateFileLink("", "a@x", "", 1, [&](bool, const QString&) { called = true; });
  storage_->GetFileLinks("", [&](const QList<TAcronisStorage::TAcFileLink>&) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_TRUE(stub_->requests().isEmpty());

  QList<TAcronisStorage::TAcFileLink> links;
  storage_->GetFileLinks("f", [&](const QList<TAcronisStorage::TAcFileLink>& l) {
    links = l;
    called = true;
  });
  ASSERT_TRUE(WaitFor([&] { return called && storage_->ExecuteCount() == 0; }));
  ASSERT_EQ(links.size(), 2);
  EXPECT_EQ(links[1].Expiration, 7);
  EXPECT_DOUBLE_EQ(links[0].Created, 45356.0 + 10 / 24.0);  // 12:00 at +02:00 is 10:00 UTC
  EXPECT_DOUBLE_EQ(links[0].Expired, 45357.0 + 12 / 24.0);
  EXPECT_EQ(links[0].Deleted, 0);
}

TEST_F(StorageTest, WebAccessOpensTheLoginAddressOnlyWithAOneTimeToken) {
  qntest::RecordingOpen recorder;
  stub_->setService(DefaultService());  // no one-time token: nothing opens
  MakeStorage();
  Login();
  storage_->WebAccess();
  ASSERT_TRUE(WaitFor([&] { return Sent("/idp/ott").size() == 1 && storage_->ExecuteCount() == 0; }));
  QJsonObject service = DefaultService();
  service["ott"] = "a b/c+d&e";
  stub_->setService(service);
  MakeStorage();
  Login();
  storage_->WebAccess();
  ASSERT_TRUE(WaitFor([&] { return Sent("/idp/ott").size() == 1 && storage_->ExecuteCount() == 0; }));
  const auto ott = Sent("/idp/ott");
  EXPECT_EQ(ott[0].header("Authorization").left(7), "Bearer ");  // the application's own token
  const QJsonObject body = QJsonDocument::fromJson(ott[0].body).object();
  EXPECT_EQ(body["purpose"].toString(), "user_login");
  EXPECT_EQ(body["login"].toString(), kUser);
  const QString base = stub_->baseUrl();
  // Only the second call opened anything.
  EXPECT_EQ(recorder.Opened(1),
            QStringList{base + "api/2/idp/external-login#ott=a%20b%2Fc%2Bd%26e&targetURI=" + base + "fc"});
}

TEST_F(StorageTest, CompletionsRunOnceOnTheStartingThread) {
  Login();
  // Two overlapping requests: one "before" when the first starts, one "after" at the end.
  int infos = 0, usages = 0;
  bool beforeAsync = false;
  storage_->OnBeforeAPIExecute = [&](TAcronisStorage*, bool isAsync) {
    ++before_;
    beforeAsync = isAsync;
  };
  ASSERT_TRUE(storage_->RequestNodeInfo(
      "a",
      [&](bool s, const QString&, const TAcNodeData&) {
        EXPECT_TRUE(s);
        if (QThread::currentThreadId() != owner_) wrongThread_ = true;
        ++infos;
      },
      true));
  storage_->GetStorageUsage([&](bool s) {
    EXPECT_TRUE(s);
    if (QThread::currentThreadId() != owner_) wrongThread_ = true;
    ++usages;
  });
  EXPECT_EQ(storage_->ExecuteCount(), 2);
  ASSERT_TRUE(WaitFor([&] { return infos + usages == 2 && storage_->ExecuteCount() == 0; }));
  EXPECT_EQ(before_, 1);
  EXPECT_TRUE(beforeAsync);
  EXPECT_EQ(after_, 1);
  EXPECT_EQ(infos, 1);
  EXPECT_EQ(usages, 1);
  EXPECT_EQ(Sent("/tenants/t-1/usages")[0].query(), "usage_names=fc_storage&editions=fss_per_gigabyte");

  // Without Async the result procedure has run when the call returns.
  bool ran = false;
  TAcAPI_Files_Info info;
  info.node_uuid = "b";
  ASSERT_TRUE(storage_->ExecuteAPIAsync(info, storage_->AcToken(), [&] { ran = true; }, false, false));
  EXPECT_TRUE(ran);
  EXPECT_EQ(storage_->ExecuteCount(), 0);
  // No completion procedure: the call runs and reports nothing.
  EXPECT_TRUE(storage_->ExecuteAPIAsync(info, TAcronisStorage::TCompletedProc(), false, false));
  EXPECT_FALSE(wrongThread_);
}

TEST_F(StorageTest, FailuresInsideARequestReportFailureOnce) {
  Login();
  ASSERT_TRUE(storage_->GetFolderContentsSync("p", false));
  // A request that cannot be built (no node identifier) fails inside the work.
  int calls = 0;
  bool success = true;
  storage_->DeleteNode("", [&](bool s) { ++calls, success = s; });
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
  EXPECT_EQ(before_, after_);
  EXPECT_FALSE(storage_->ResponseData().ErrorMessage.isEmpty());

  // An exception in the finish (here from the "after" notification) still reports, once.
  storage_->OnAfterAPIExecute = [](TAcronisStorage*) { throw std::runtime_error("notifica non riuscita"); };
  calls = 0;
  success = true;
  storage_->RenameNode("x", "schema2.dwg", [&](bool s) { ++calls, success = s; });
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
  storage_->OnAfterAPIExecute = {};

  // A node without a parent in the tree: the service's result is reported.
  calls = 0;
  storage_->RenameNode("f", "g.txt", [&](bool s) { ++calls, success = s; });
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_TRUE(success);
  calls = 0;
  storage_->DeleteNode("d", [&](bool s) { ++calls, success = s; });
  ASSERT_TRUE(WaitFor([&] { return calls > 0 && storage_->ExecuteCount() == 0; }));
  EXPECT_TRUE(success);
  EXPECT_EQ(storage_->Node("d"), nullptr);  // p was refreshed
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
}

TEST(CloudSettingsFile, RoundTripsHiddenBesideTheFile) {
  const QString dir = qntest::freshDir("zededer");
  EXPECT_EQ(ReadCloudSetting(dir + "/Impianto.dwg", "LastUpdates"), "");
  EXPECT_EQ(ReadCloudSetting(dir + "/", "LastUpdates"), "");
  ASSERT_TRUE(WriteCloudSetting(dir + "/Impianto.dwg", "LastUpdates", "n-42"));
  ASSERT_TRUE(WriteCloudSetting(dir + "/Quadro è.dwg", "LastUpdates", "n-43"));
  EXPECT_FALSE(WriteCloudSetting(dir + "/", "LastUpdates", "x"));
  EXPECT_EQ(ReadCloudSetting(dir + "/Impianto.dwg", "LastUpdates"), "n-42");
  const QString settings = dir + "/settings.zededer";
  EXPECT_TRUE(win::GetFileAttributes(settings) & win::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(qntest::iniReadByPython(settings), "LastUpdates/Impianto.dwg=n-42\nLastUpdates/Quadro è.dwg=n-43");
}
