// Downloads against the loopback HTTPS stand-in: result codes and their messages, no file
// left by a failed or cancelled download, credentials and proxy settings, verified
// certificates, and the progress text.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "cloud_stub.h"
#include "common/forms/progress_form.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "qn_test_print.h"
#include "utilities/online/download.h"

namespace {

using namespace qn;

struct DownloadTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(stub.ok()) << stub.error().toStdString();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    ASSERT_TRUE(tls.addCaCertificates(stub.caFile()));
    QSslConfiguration::setDefaultConfiguration(tls);
    folder = qntest::freshDir("downloads");
  }
  int Fetch(const QString& path, const QString& file, const QString& user = QString(),
            const QString& password = QString(), const TProxyData& proxy = TProxyData(),
            const QString& server = QStringLiteral("main")) {
    return DownloadFile(0, stub.baseUrl(server) + path, file, user, password, {}, proxy);
  }
  cloudtest::CloudStub stub;
  QString folder;
};

TEST_F(DownloadTest, StatusesGiveTheirResultsAndFailuresLeaveNoFile) {
  stub.setFaults(QJsonArray{
      QJsonObject{{"match", "/missing"}, {"kind", "status"}, {"status", 404}, {"body", "no"}},
      QJsonObject{{"match", "/locked"}, {"kind", "status"}, {"status", 401}, {"body", "who?"}},
      QJsonObject{{"match", "/unpaid"}, {"kind", "status"}, {"status", 402}},
      QJsonObject{{"match", "/broken"}, {"kind", "status"}, {"status", 500}},
  });
  const struct {
    const char* path;
    int result;
  } cases[] = {{"missing", drNotFound}, {"locked", drUnauthorized}, {"unpaid", drPaymentRequired},
               {"broken", drFailed}, {"present", drSuccess}};
  for (const auto& c : cases) {
    const QString file = folder + "/sub/dir/" + c.path + ".bin";
    EXPECT_EQ(Fetch(c.path, file, "mario", "segreto"), c.result) << c.path;
    EXPECT_EQ(QFile::exists(file), c.result == drSuccess) << c.path;
  }
  // Basic authentication with the password; none without.
  const auto requests = stub.requests();
  ASSERT_EQ(requests.size(), 5);
  EXPECT_EQ(requests[0].header("Authorization"), "Basic " + QByteArray("mario:segreto").toBase64());
  EXPECT_EQ(Fetch("present", folder + "/plain.bin"), drSuccess);
  EXPECT_FALSE(stub.requests().last().hasHeader("Authorization"));

  // No local name; a certificate for another host; a proxy port that is not a number (which
  // fails before any request rather than trying port 0 of the proxy).
  EXPECT_EQ(Fetch("present", QString()), drFailed);
  EXPECT_EQ(Fetch("present", folder + "/wrong.bin", {}, {}, {}, "wrongname"), drFailed);
  EXPECT_FALSE(QFile::exists(folder + "/wrong.bin"));
  TProxyData proxy;
  proxy.UseProxy = true;
  proxy.ProxyAddress = "127.0.0.1";
  proxy.ProxyPort = "80a";
  const qsizetype before = stub.requests().size();
  EXPECT_EQ(Fetch("present", folder + "/proxied.bin", {}, {}, proxy), drFailed);
  EXPECT_EQ(stub.requests().size(), before);
}

TEST_F(DownloadTest, APasswordIsNeverSentOverPlainHttp) {
  // A plain server on the loopback that records the request and refuses it.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray received;
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
      received += socket->readAll();
      if (!received.contains("\r\n\r\n")) return;
      socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
    });
  });
  const QString url = QStringLiteral("http://127.0.0.1:%1/file.bin").arg(server.serverPort());
  EXPECT_EQ(DownloadFile(0, url, folder + "/plain.bin", "mario", "segreto", {}, TProxyData()), drUnauthorized);
  EXPECT_TRUE(received.startsWith("GET /file.bin")) << received.constData();
  EXPECT_FALSE(received.toLower().contains("authorization")) << received.constData();
}

TEST_F(DownloadTest, TheObjectReportsInTheSystemsWordsAndReadsTexts) {
  win::ScriptedMessagePresenter boxes;
  stub.setFaults(QJsonArray{
      QJsonObject{{"match", "/missing"}, {"kind", "status"}, {"status", 404}},
      QJsonObject{{"match", "/empty"}, {"kind", "status"}, {"status", 200}, {"body", ""}},
      QJsonObject{{"match", "/text"}, {"kind", "status"}, {"status", 200}, {"body", QChar(0xFEFF) + QString::fromUtf8("caff\xc3\xa8")}},
      QJsonObject{{"match", "/ansi"}, {"kind", "status"}, {"status", 200}, {"body", QString::fromUtf8("caff\xc3\xa8")}},
  });
  TDownload download;
  EXPECT_FALSE(download.GetFile(stub.baseUrl() + "missing", folder + "/p.zip"));
  EXPECT_EQ(download.ErrorMsg, "Pacchetto non trovato.");
  EXPECT_FALSE(QFile::exists(folder + "/p.zip"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Pacchetto non trovato.");
  EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONWARNING);

  download.ShowErrors = false;
  QString text = "old";
  EXPECT_FALSE(download.GetText(stub.baseUrl() + "empty", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(download.GetText(stub.baseUrl() + "text", text));
  EXPECT_EQ(text, QString::fromUtf8("caffè"));  // the byte-order mark chose UTF-8
  EXPECT_TRUE(download.GetText(stub.baseUrl() + "ansi", text));
  EXPECT_EQ(text, QString::fromUtf8("caffÃ¨"));  // without one, the 8-bit code page
  EXPECT_EQ(download.ErrorMsg, "Download terminato con successo.");
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(DownloadTest, AConfirmedCancelRemovesThePartialFile) {
  win::ScriptedMessagePresenter boxes;
  boxes.queueAnswer(win::IDYES);  // "Annullare l'operazione in corso?"
  stub.setFaults(QJsonArray{QJsonObject{
      {"match", "/slow"}, {"kind", "big"}, {"size", 400000}, {"chunk", 4096}, {"delay_ms", 20}}});
  QTimer::singleShot(300, [] {
    if (TFormProgBar* form = ProgressForm()) form->ButtonAnnulla()->click();
  });
  TDownload download;
  EXPECT_FALSE(download.GetFile(stub.baseUrl() + "slow", folder + "/slow.bin"));
  EXPECT_EQ(download.ErrorMsg, "Operazione annullata.");
  EXPECT_FALSE(QFile::exists(folder + "/slow.bin"));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "Annullare l'operazione in corso?");
  EXPECT_EQ(boxes.shown()[1].text, "Operazione annullata.");
}

TEST_F(DownloadTest, TheProgressTextFollowsThePercentage) {
  TDownload download;
  // A small file: one step, shown complete.
  auto small = download.ProgressFor("Download in corso...", 1500, 1500);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Text, "Download in corso... 1/1 Kb (100%)");
  EXPECT_EQ(small->Position, 100);
  EXPECT_FALSE(download.ProgressFor("Download in corso...", 1500, 1500));  // unchanged
  EXPECT_FALSE(download.ProgressFor("x", 10, 0));                          // length unknown

  // 3 MB in blocks of 4 KB: about one text per percent, not one per block.
  TDownload big;
  const qint64 total = 3 * 1024 * 1024;
  int shown = 0;
  QString last;
  for (qint64 bytes = 4096; bytes <= total; bytes += 4096)
    if (const auto step = big.ProgressFor("", bytes, total)) {
      ++shown;
      last = step->Text;
    }
  EXPECT_GE(shown, 95);
  EXPECT_LE(shown, 101);
  // The rounded percentage reaches 100 before the last block, so that block shows nothing new.
  EXPECT_EQ(last, "3060/3072 Kb (99%)");

  // And through the object: the 3 MB arrive whole.
  stub.setFaults(QJsonArray{QJsonObject{{"match", "/big"}, {"kind", "big"}, {"size", total}, {"chunk", 65536}}});
  EXPECT_TRUE(big.GetFile(stub.baseUrl() + "big", folder + "/big.bin"));
  EXPECT_EQ(QFileInfo(folder + "/big.bin").size(), total);
}

}  // namespace
