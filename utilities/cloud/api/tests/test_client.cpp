// The cloud client against the loopback stand-in of the service: what each sent operation
// puts on the wire, what ResponseData keeps of answers and failures, and the safety rules.
#include "cloud_stub.h"
#include "common/qn_error.h"
#include "qn_test_env.h"
#include "utilities/cloud/api/ac_api_definitions.h"
#include "utilities/cloud/api/ac_client_access.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QUrlQuery>

#include <atomic>
#include <thread>

using namespace qn::cloud;
using cloudtest::CloudStub;
using cloudtest::StubRequest;

namespace probe {
// Kind-1 fields beside a JSON body, and in the form body of a PUT.
struct TBesideBody {
  QString Authorization;
  QString note;
  QString body;
};
struct TFormPut {
  QString Authorization;
  QString first;
  QString second;
};
struct TFormFile {
  QString Authorization;
  QString body;
  QString shown;
};
}  // namespace probe
QN_AC_DESCRIBED(probe::TBesideBody);
QN_AC_DESCRIBED(probe::TFormPut);
QN_AC_DESCRIBED(probe::TFormFile);
QN_AC_OPERATION(probe::TBesideBody, rmPOST, "probe/beside", QN_AC_M(Authorization, {.Kind = pkHTTPHEADER}),
                QN_AC_M(note), QN_AC_M(body, {.Kind = pkREQUESTBODY, .ContentType = "application/json"}))
QN_AC_OPERATION(probe::TFormPut, rmPUT, "probe/form", QN_AC_M(Authorization, {.Kind = pkHTTPHEADER}), QN_AC_M(first),
                QN_AC_M(second))
QN_AC_OPERATION(probe::TFormFile, rmPOST, "probe/file", QN_AC_M(Authorization, {.Kind = pkHTTPHEADER}),
                QN_AC_M(body, {.Kind = pkFILE, .ContentType = "multipart/form-data"}),
                QN_AC_M(shown, {.Flags = acFileName}))
namespace {
struct TUnregistered {
  QString Authorization;
};
}  // namespace
QN_AC_DESCRIBED(TUnregistered);
QN_AC_OPERATION(TUnregistered, rmGET, "never", QN_AC_M(Authorization, {.Kind = pkHTTPHEADER}))

namespace {

const QString kBearer = QStringLiteral("Bearer tok-3F9a.b_c~d+e/f==");

class CloudClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    APIDictionary().RegisterAPI<probe::TBesideBody>();
    APIDictionary().RegisterAPI<probe::TFormPut>();
    APIDictionary().RegisterAPI<probe::TFormFile>();
    stub_ = new CloudStub;
  }
  static void TearDownTestSuite() {
    delete stub_;
    stub_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(stub_->ok()) << stub_->error().toStdString();
    stub_->reset();
    client_.SetBaseUrl(stub_->baseUrl());
    client_.Settings().CaFile = stub_->caFile();
    client_.Settings().TransferTimeoutMs = 30000;
  }
  // The one request the stand-in received.
  StubRequest Only() {
    const QList<StubRequest> all = stub_->requests();
    EXPECT_EQ(all.size(), 1);
    return all.isEmpty() ? StubRequest() : all.first();
  }
  QString WrittenFile(const QString& name, const QByteArray& bytes) {
    const QString path = qntest::freshDir(QStringLiteral("upload")) + QLatin1Char('/') + name;
    qntest::writeFile(path, bytes);
    return path;
  }

  static CloudStub* stub_;
  TAcClientAccess client_;
};
CloudStub* CloudClient::stub_ = nullptr;

QByteArray Md5Hex(const QString& text) {
  return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex();
}

}  // namespace

// Each operation the storage sends, filled with the storage's values, as the service gets it.
TEST_F(CloudClient, SentOperationsReachTheServiceAsDeclared) {
  TAcTokenData root;
  root.client_id = "client-1";
  root.client_secret = "s3cret:ç";
  TAcTokenData user;
  user.user_name = "mario.rossi@ditta.it";
  user.user_password = "pàss word";
  const QString upload = WrittenFile("Schema è uno.dwg", QByteArray("\x00\x01binary\xff\r\n", 11));

  struct Case {
    const char* name;
    std::function<bool()> run;
    const char* method;
    QByteArray path;  // raw path and query
    QByteArray authorization;  // empty: no header at all
    QByteArray contentType;
    QByteArray body;
  };
  const QByteArray bearer = kBearer.toUtf8();
  const QByteArray nodes = "/fc/api/v1/sync_and_share_nodes";
  const QByteArray basicUser = "Basic " + QByteArray("mario.rossi@ditta.it:pàss word").toBase64();
  const QList<Case> cases = {
      {"client-credentials token",
       [&] {
         TAcAPI_Idp_RequestToken r;
         r.grant_type = "client_credentials";
         r.Authorization = "Basic " + root.EncodeClientBase64();
         return client_.Execute(r);
       },
       "POST", "/api/2/idp/token", "Basic " + QByteArray("client-1:s3cret:ç").toBase64(),
       "application/x-www-form-urlencoded", "grant_type=client_credentials"},
      {"password token",
       [&] {
         TAcAPI_Idp_RequestToken r;
         r.grant_type = "md5_password";
         r.username = user.user_name;
         r.password = QString::fromLatin1(Md5Hex(user.user_password));
         return client_.Execute(r);
       },
       "POST", "/api/2/idp/token", "", "application/x-www-form-urlencoded",
       "grant_type=md5_password&username=mario.rossi%40ditta.it&password=" + Md5Hex("pàss word")},
      {"one-time token",
       [&] {
         TAcAPI_Idp_RequestOttToken r;
         r.Authorization = kBearer;
         r.body.purpose = "user_login";
         r.body.login = "mario.rossi";
         return client_.Execute(r);
       },
       "POST", "/api/2/idp/ott", bearer, "application/json", R"({"purpose":"user_login","login":"mario.rossi"})"},
      {"node information",
       [&] {
         TAcAPI_Files_Info r;
         r.Authorization = kBearer;
         r.node_uuid = "0";
         return client_.Execute(r);
       },
       "GET", nodes + "/0", bearer, "", ""},
      {"folder contents",
       [&] {
         TAcAPI_Files_Contents r;
         r.Authorization = kBearer;
         r.node_uuid = "f-1";
         r.per_page = 50;
         r.page = 2;
         return client_.Execute(r);
       },
       "GET", nodes + "/f-1/contents?per_page=50&page=2", bearer, "", ""},
      {"new folder",
       [&] {
         TAcAPI_Files_NewFolder r;
         r.Authorization = kBearer;
         r.body.sync_and_share_node.parent_uuid = "p-1";
         r.body.sync_and_share_node.name = "Quadro è";
         return client_.Execute(r);
       },
       "POST", nodes, bearer, "application/json", R"({"sync_and_share_node":{"name":"Quadro è","parent_uuid":"p-1"}})"},
      {"delete",
       [&] {
         TAcAPI_Files_Delete r;
         r.Authorization = kBearer;
         r.node_uuid = "n-1";
         return client_.Execute(r);
       },
       "DELETE", nodes + "/n-1", bearer, "", ""},
      {"rename",
       [&] {
         TAcAPI_Files_Update r;
         r.Authorization = kBearer;
         r.node_uuid = "n-1";
         r.body.sync_and_share_node.name = "Nuovo nome";
         return client_.Execute(r);
       },
       "PUT", nodes + "/n-1", bearer, "application/json", R"({"sync_and_share_node":{"name":"Nuovo nome"}})"},
      {"upload",
       [&] {
         TAcAPI_Files_UploadFile r;
         r.Authorization = kBearer;
         r.node_uuid = "f-1";
         r.filename = QString::fromLatin1(QUrl::toPercentEncoding("Schema è uno.dwg"));
         r.size = "11";
         r.body = upload;
         r.uploadedfilename = "Schema è uno.dwg";
         return client_.Execute(r);
       },
       "POST", nodes + "/f-1/upload?filename=Schema%20%C3%A8%20uno.dwg&size=11&checksum=", bearer,
       "multipart/alternative", QByteArray("\x00\x01binary\xff\r\n", 11)},
      {"download",
       [&] {
         TAcAPI_Files_Download r;
         r.Authorization = kBearer;
         r.node_uuid = "n-1";
         return client_.Execute(r);
       },
       "GET", nodes + "/n-1/download", bearer, "", ""},
      {"share link",
       [&] {
         TAcAPI_Files_Links r;
         r.Authorization = kBearer;
         r.node_uuid = "n-1";
         r.body.link.recipients = {{"a@b.it"}, {"c@d.it"}};
         r.body.link.locale = "it";
         r.body.link.ttl = 1;
         r.body.link.access_restriction = "public";
         return client_.Execute(r);
       },
       "POST", nodes + "/n-1/links", bearer, "application/json",
       R"({"link":{"recipients":[{"email":"a@b.it"},{"email":"c@d.it"}],"locale":"it","ttl":1,)"
       R"("access_restriction":"public","single_use":false}})"},
      {"links",
       [&] {
         TAcAPI_Files_GetLinks r;
         r.Authorization = kBearer;
         r.node_uuid = "n-1";
         return client_.Execute(r);
       },
       "GET", nodes + "/n-1/links", bearer, "", ""},
      {"current user",
       [&] {
         TAcAPI_Users_FetchCurrentUser r;
         r.Authorization = "Basic " + user.EncodeUserBase64();
         return client_.Execute(r);
       },
       "GET", "/api/2/users/me", basicUser, "", ""},
      {"tenant",
       [&] {
         TAcAPI_Tenants_FetchTenant r;
         r.Authorization = kBearer;
         r.tenant_id = "t-1";
         r.embed_path = true;  // Skip
         return client_.Execute(r);
       },
       "GET", "/api/2/tenants/t-1", bearer, "", ""},
      {"usages",
       [&] {
         TAcAPI_Tenants_FetchUsages r;
         r.Authorization = kBearer;
         r.tenant_id = "t-1";
         r.usage_names = "fc_storage";
         r.editions = "fss_per_gigabyte";
         return client_.Execute(r);
       },
       "GET", "/api/2/tenants/t-1/usages?usage_names=fc_storage&editions=fss_per_gigabyte", bearer, "", ""},
      // Not sent by the storage: the placements left over.
      {"offering items",
       [&] {
         TAcAPI_Tenants_FetchOfferingItems r;
         r.Authorization = kBearer;
         r.tenant_id = "t-1";
         r.item_type = "infra";
         return client_.Execute(r);
       },
       "GET", "/api/2/tenants/t-1/offering_items?available_only=false&type=infra", bearer, "", ""},
      {"access policies",
       [&] {
         TAcAPI_Users_FetchUserAccessPolicies r;
         r.Authorization = kBearer;
         r.user_id = "u-1";
         r.includeUserGroupPolicies = true;
         return client_.Execute(r);
       },
       "GET", "/api/2/users/u-1/access_policies?includeUserGroupPolicies=true", bearer, "", ""},
      {"delete tenant",
       [&] {
         TAcAPI_Tenants_DeleteTenant r;
         r.Authorization = kBearer;
         r.tenant_id = "t-1";
         return client_.Execute(r);
       },
       "DELETE", "/api/2/tenants/t-1?version=0", bearer, "", ""},
      {"query beside a JSON body",
       [&] {
         probe::TBesideBody r;
         r.Authorization = kBearer;
         r.note = "a b&c=d/è";
         r.body = R"({"x":1})";
         return client_.Execute(r);
       },
       "POST", "/probe/beside?note=a%20b%26c%3Dd%2F%C3%A8", bearer, "application/json", R"({"x":1})"},
      {"form body of a PUT",
       [&] {
         probe::TFormPut r;
         r.Authorization = kBearer;
         r.first = "1+1";
         return client_.Execute(r);
       },
       "PUT", "/probe/form", bearer, "application/x-www-form-urlencoded", "first=1%2B1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub_->reset();
    EXPECT_TRUE(c.run()) << client_.ResponseData.ErrorMessage.toStdString();
    const StubRequest r = Only();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path.toStdString(), c.path.toStdString());
    EXPECT_EQ(r.hasHeader("Authorization"), !c.authorization.isEmpty());
    EXPECT_EQ(r.header("Authorization"), c.authorization);
    EXPECT_EQ(r.header("Accept"), "application/json");
    if (!c.contentType.isEmpty()) {
      EXPECT_EQ(r.header("Content-Type"), c.contentType);
    }
    EXPECT_EQ(r.body, c.body);
  }
}

TEST_F(CloudClient, MultipartUploadNamesTheFile) {
  const QString path = WrittenFile("locale.dat", "contenuto");
  for (const QString& shown : {QString(), QStringLiteral("remoto.dat")}) {
    stub_->reset();
    probe::TFormFile r;
    r.Authorization = kBearer;
    r.body = path;
    r.shown = shown;
    ASSERT_TRUE(client_.Execute(r));
    const StubRequest got = Only();
    EXPECT_TRUE(got.header("Content-Type").startsWith("multipart/form-data; boundary="));
    const QByteArray disposition = "name=\"file\"; filename=\"" + (shown.isEmpty() ? QByteArray("locale.dat") : shown.toUtf8()) + '"';
    EXPECT_TRUE(got.body.contains(disposition)) << got.body.toStdString();
    EXPECT_TRUE(got.body.contains("\r\n\r\ncontenuto\r\n--"));
  }
}

TEST_F(CloudClient, RefusalsSendNothing) {
  TUnregistered unregistered;
  unregistered.Authorization = kBearer;
  TAcAPI_Files_Delete del;
  del.Authorization = kBearer;
  TAcAPI_Files_GetLinks links;
  links.node_uuid = "n";
  TAcAPI_Files_UploadFile upload;
  upload.Authorization = kBearer;
  upload.node_uuid = upload.filename = upload.size = "x";
  upload.body = qntest::root() + "/missing.dwg";
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { client_.Execute(unregistered); }, "No API registered for [TUnregistered]"},
      {[&] { client_.Execute(del); }, "Param [node_uuid] not valued for [TAcAPI_Files_Delete]"},
      {[&] { client_.Execute(links); }, "Param [Authorization] not valued for [TAcAPI_Files_GetLinks]"},
      {[&] { client_.Execute(upload); }, "Impossibile aprire il file"},
  };
  for (const auto& [run, message] : cases) {
    try {
      run();
      ADD_FAILURE() << "no error for " << message;
    } catch (const qn::EQnError& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(message))) << e.message().toStdString();
    }
  }
  EXPECT_TRUE(stub_->requests().isEmpty());

  // A token with a line break would add a header of its own: refused, the token not shown.
  TAcAPI_Files_Info injected;
  injected.Authorization = "Bearer s3cret\r\nX-Admin: 1";
  EXPECT_FALSE(client_.Execute(injected));
  EXPECT_EQ(client_.ResponseData.StatusCode, 0);
  EXPECT_FALSE(client_.ResponseData.ErrorMessage.contains("s3cret"));
  EXPECT_TRUE(stub_->requests().isEmpty());

  // A base address that is not https is refused before any connection.
  TAcAPI_Files_Info info;
  info.Authorization = kBearer;
  client_.SetBaseUrl(stub_->baseUrl().replace("https:", "http:"));
  EXPECT_FALSE(client_.Execute(info));
  EXPECT_EQ(client_.ResponseData.StatusCode, 0);
  EXPECT_TRUE(client_.ResponseData.ErrorMessage.contains("https"));
  EXPECT_TRUE(stub_->requests().isEmpty());
}

TEST_F(CloudClient, ResponseDataOfAnswers) {
  int reported = -1;
  client_.OnExecuteError = [&](const TAcClientAccess*, int code) { reported = code; };
  const QString errorBody = R"({"error":{"code":4021,"message":"Quota superata","details":{"info":"fc_storage"}}})";
  struct Case {
    const char* name;
    QJsonObject fault;  // none: the echo
    bool success;
    int status;
    int errorCode;
    const char* message;
    const char* info;
    int reported;
  };
  const Case cases[] = {
      {"success", {}, true, 200, 0, "", "", -1},
      {"401", {{"kind", "status"}, {"status", 401}, {"body", "{}"}}, false, 401, 0, "", "", 401},
      {"500 with error body", {{"kind", "status"}, {"status", 500}, {"body", errorBody}}, false, 500, 4021,
       "Quota superata", "fc_storage", 500},
      {"500 not JSON", {{"kind", "status"}, {"status", 500}, {"body", "<html>oops"}, {"content_type", "text/html"}},
       false, 500, 0, "", "", 500},
      {"500 malformed JSON", {{"kind", "status"}, {"status", 500}, {"body", R"({"error":{"code":1,)"}}, false, 500, 0, "",
       "", 500},
      {"error code not a number", {{"kind", "status"}, {"status", 400}, {"body", R"({"error":{"code":"x","message":7}})"}},
       false, 400, 0, "", "", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub_->setFaults(c.fault.isEmpty() ? QJsonArray() : QJsonArray{c.fault});
    reported = -1;
    TAcAPI_Files_Contents r;
    r.Authorization = kBearer;
    r.node_uuid = "f-1";
    EXPECT_EQ(client_.Execute(r), c.success);
    const TAcClientResponseData& d = client_.ResponseData;
    EXPECT_EQ(d.Success(), c.success);
    EXPECT_EQ(d.AccessDenied(), c.status == 401);
    EXPECT_EQ(d.StatusCode, c.status);
    EXPECT_EQ(d.ErrorCode, c.errorCode);
    EXPECT_EQ(d.ErrorMessage.toStdString(), c.message);
    EXPECT_EQ(d.ErrorInfo.toStdString(), c.info);
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(d.Url, "fc/api/v1/sync_and_share_nodes/{node_uuid}/contents");
    EXPECT_EQ(d.Method, "GET");
    EXPECT_FALSE(d.StatusText.isEmpty());
  }
  // The echo's JSON is readable through Response.
  stub_->reset();
  TAcAPI_Files_Info info;
  info.Authorization = kBearer;
  info.node_uuid = "0";
  ASSERT_TRUE(client_.Execute(info));
  EXPECT_EQ(client_.Response().JSONValue["path"].toString(), "/fc/api/v1/sync_and_share_nodes/0");

  // A 401 once, then the same record again succeeds.
  stub_->setFaults({QJsonObject{{"kind", "status"}, {"status", 401}, {"times", 1}}});
  EXPECT_FALSE(client_.Execute(info));
  EXPECT_TRUE(client_.ResponseData.AccessDenied());
  EXPECT_TRUE(client_.Execute(info));
}

// Transport failures: StatusCode 0, a message, no trace of the status before, nothing secret.
TEST_F(CloudClient, TransportFailures) {
  int reported = -1;
  client_.OnExecuteError = [&](const TAcClientAccess*, int code) { reported = code; };
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString refused = QStringLiteral("https://127.0.0.1:%1/").arg(closed.serverPort());
  closed.close();

  struct Case {
    const char* name;
    QJsonObject fault;
    QString baseUrl;     // empty: the service
    QString caFile = QStringLiteral("stub");
    int timeoutMs = 30000;
    const char* messagePart = "";
  };
  const Case cases[] = {
      {"refused connection", {}, refused},
      {"unknown authority", {}, {}, QString()},
      {"certificate for another name", {}, QStringLiteral("wrongname"), QStringLiteral("stub"), 30000, "Connessione sicura"},
      {"reset before the answer", {{"kind", "reset"}}, {}},
      {"short body", {{"kind", "short"}}, {}},
      {"reset mid-transfer", {{"kind", "reset_mid"}}, {}},
      {"silence", {{"kind", "silence"}, {"seconds", 30}}, {}, QStringLiteral("stub"), 1500, "entro 2 secondi"},
      // A success whose JSON body is cut off counts as no answer: reporting it as a success
      // would hand the caller an answer without its data.
      {"malformed JSON in a success", {{"kind", "status"}, {"status", 200}, {"body", R"({"items":[{"id":)"}}, {},
       QStringLiteral("stub"), 30000, "non leggibile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub_->reset();
    client_.SetBaseUrl(stub_->baseUrl());
    client_.Settings().CaFile = stub_->caFile();
    client_.Settings().TransferTimeoutMs = 30000;
    TAcAPI_Users_FetchUsers ok;
    ok.Authorization = kBearer;
    ASSERT_TRUE(client_.Execute(ok));  // a success first: its status must not survive

    stub_->setFaults(c.fault.isEmpty() ? QJsonArray() : QJsonArray{c.fault});
    client_.SetBaseUrl(c.baseUrl.isEmpty() ? stub_->baseUrl()
                       : c.baseUrl == "wrongname" ? stub_->baseUrl("wrongname") : c.baseUrl);
    client_.Settings().CaFile = c.caFile.isEmpty() ? QString() : stub_->caFile();
    client_.Settings().TransferTimeoutMs = c.timeoutMs;
    reported = -1;
    TAcAPI_Users_FetchUsers r;
    r.Authorization = kBearer;
    r.uuids = "query-s3cret";
    EXPECT_FALSE(client_.Execute(r));
    const TAcClientResponseData& d = client_.ResponseData;
    EXPECT_EQ(d.StatusCode, 0);
    EXPECT_TRUE(d.StatusText.isEmpty());
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(d.ErrorMessage.isEmpty());
    EXPECT_TRUE(d.ErrorMessage.contains(QString::fromUtf8(c.messagePart))) << d.ErrorMessage.toStdString();
    EXPECT_FALSE(d.ErrorMessage.contains("s3cret")) << d.ErrorMessage.toStdString();
    EXPECT_FALSE(d.ErrorMessage.contains("tok-3F9a")) << d.ErrorMessage.toStdString();
    EXPECT_EQ(d.Url, "api/2/users");
  }
}

TEST_F(CloudClient, RedirectsKeepCredentialsAtTheirOrigin) {
  for (const char* to : {"other", "main"}) {
    SCOPED_TRACE(to);
    stub_->setFaults({QJsonObject{{"kind", "redirect"}, {"to", to}, {"server", "main"}, {"times", 1},
                                  {"path", "/api/2/users/me"}}});
    TAcAPI_Files_GetLinks r;
    r.Authorization = kBearer;
    r.node_uuid = "n-1";
    ASSERT_TRUE(client_.Execute(r)) << client_.ResponseData.ErrorMessage.toStdString();
    const QList<StubRequest> all = stub_->requests();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].header("Authorization"), kBearer.toUtf8());
    EXPECT_EQ(all[1].server, to);
    EXPECT_EQ(all[1].path, "/api/2/users/me");
    EXPECT_EQ(all[1].hasHeader("Authorization"), QByteArray(to) == "main");
  }
  // Never down to plain http.
  const QString plain = stub_->baseUrl("other").replace("https:", "http:") + "x";
  stub_->setFaults({QJsonObject{{"kind", "redirect"}, {"location", plain}}});
  TAcAPI_Files_GetLinks r;
  r.Authorization = kBearer;
  r.node_uuid = "n-1";
  EXPECT_FALSE(client_.Execute(r));
  EXPECT_EQ(client_.ResponseData.StatusCode, 0);
  EXPECT_TRUE(client_.ResponseData.ErrorMessage.contains("https"));
  EXPECT_EQ(stub_->requests().size(), 1);
}

TEST_F(CloudClient, StreamResponseKeepsThePosition) {
  TAcAPI_Files_Info r;
  r.Authorization = kBearer;
  r.node_uuid = "n-1";
  ASSERT_TRUE(client_.Execute(r));
  QBuffer target;
  target.open(QIODevice::ReadWrite);
  target.write(QByteArray(100, 'p'));
  ASSERT_EQ(target.pos(), 100);
  client_.GetStreamResponse(target);
  EXPECT_EQ(target.pos(), 100);
  EXPECT_EQ(target.data().left(100), QByteArray(100, 'p'));
  EXPECT_EQ(target.data().mid(100), client_.Response().RawBytes);
  EXPECT_FALSE(client_.Response().RawBytes.isEmpty());
}

TEST_F(CloudClient, ProgressOnTheExecutingThreadAndAbort) {
  constexpr qint64 kSize = 6 << 20;
  // Qt reports progress at most every 100 ms or so: the body comes in paced pieces.
  stub_->setFaults({QJsonObject{{"kind", "big"}, {"size", kSize}, {"chunk", 262144}, {"delay_ms", 25}, {"match", "/download"}}});
  std::vector<std::pair<qint64, qint64>> events;
  std::thread::id eventThread;
  client_.OnReceiveData = [&](const TAcClientAccess*, qint64 length, qint64 count, bool&) {
    events.emplace_back(length, count);
    eventThread = std::this_thread::get_id();
  };
  TAcAPI_Files_Download r;
  r.Authorization = kBearer;
  r.node_uuid = "n-1";
  bool result = false;
  std::thread::id workerThread;
  std::thread worker([&] {
    workerThread = std::this_thread::get_id();
    result = client_.Execute(r);
  });
  worker.join();
  ASSERT_TRUE(result) << client_.ResponseData.ErrorMessage.toStdString();
  EXPECT_EQ(client_.Response().RawBytes.size(), kSize);
  EXPECT_EQ(eventThread, workerThread);
  ASSERT_GE(events.size(), 3u);
  qint64 last = 0;
  int partial = 0;
  for (const auto& [length, count] : events) {
    EXPECT_EQ(length, kSize);
    EXPECT_GE(count, last);
    if (count > 0 && count < kSize) ++partial;
    last = count;
  }
  EXPECT_EQ(last, kSize);
  EXPECT_GT(partial, 0);

  // The handler's abort flag stops the transfer.
  client_.OnReceiveData = [&](const TAcClientAccess*, qint64, qint64 count, bool& abort) { abort = count >= (1 << 20); };
  EXPECT_FALSE(client_.Execute(r));
  EXPECT_EQ(client_.ResponseData.StatusCode, 0);
  EXPECT_TRUE(client_.ResponseData.ErrorMessage.contains("annullato"));

  // Upload progress reports the body's length.
  client_.OnReceiveData = nullptr;
  qint64 sentTotal = 0, sentMost = 0;
  client_.OnSendData = [&](const TAcClientAccess*, qint64 length, qint64 count, bool&) {
    sentTotal = std::max(sentTotal, length);
    sentMost = std::max(sentMost, count);
  };
  TAcAPI_Files_UploadFile up;
  up.Authorization = kBearer;
  up.node_uuid = "f";
  up.filename = "big.bin";
  up.size = QString::number(3 << 20);
  up.body = WrittenFile("big.bin", QByteArray(3 << 20, 'u'));
  stub_->reset();
  ASSERT_TRUE(client_.Execute(up)) << client_.ResponseData.ErrorMessage.toStdString();
  EXPECT_EQ(sentTotal, 3 << 20);
  EXPECT_EQ(sentMost, 3 << 20);
}

TEST_F(CloudClient, CancelFromAnotherThread) {
  // Slow enough that the cancel surely comes before the end.
  stub_->setFaults({QJsonObject{{"kind", "big"}, {"size", 8 << 20}, {"chunk", 65536}, {"delay_ms", 50}}});
  std::atomic<bool> started{false};
  client_.OnReceiveData = [&](const TAcClientAccess*, qint64, qint64 count, bool&) {
    if (count > 0) started = true;
  };
  TAcAPI_Files_Download r;
  r.Authorization = kBearer;
  r.node_uuid = "n-1";
  bool result = true;
  std::thread worker([&] { result = client_.Execute(r); });
  for (int i = 0; i < 3000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(started);
  client_.Cancel();
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(client_.ResponseData.StatusCode, 0);
  EXPECT_TRUE(client_.ResponseData.ErrorMessage.contains("annullato"));
  EXPECT_LT(client_.Response().RawBytes.size(), 8 << 20);
}

TEST(CloudTokenData, Base64AsPythonEncodesIt) {
  TAcTokenData t;
  t.user_name = QString::fromUtf8("Jürgen Weiß");
  t.user_password = QString::fromUtf8("p@ss:wörd€");
  t.client_id = QString::fromUtf8("id-ç");
  t.client_secret = "s";
  QProcess python;
  python.start("python3", {"-c",
                           "import base64,sys\n"
                           "for a in sys.argv[1:]: print(base64.b64encode(a.encode('utf-8')).decode())",
                           t.user_name + ":" + t.user_password, t.client_id + ":" + t.client_secret});
  ASSERT_TRUE(python.waitForFinished(30000));
  const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(t.EncodeUserBase64().toLatin1(), lines[0]);
  EXPECT_EQ(t.EncodeClientBase64().toLatin1(), lines[1]);

  t.token_type = 2;
  t.user_name = "u";
  t.user_password = "p";
  t.client_secret = "%1";
  EXPECT_EQ(t.Key(), QString::fromUtf8("2|id-ç|%1|u|p"));
  t.token = "Bearer x";
  t.refresh = "r";
  t.ClearAuthToken();
  EXPECT_TRUE(t.token.isEmpty());
  EXPECT_TRUE(t.refresh.isEmpty());
  EXPECT_EQ(t.user_name, "u");
}
