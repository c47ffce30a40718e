#include "utilities/online/download.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QStringDecoder>

#include "common/files/file_routines.h"
#include "common/forms/owner_window.h"
#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "platform/win/code_page.h"

namespace qn {

namespace {

// Whether the system reports the computer on line; true where it cannot tell.
bool SystemOnLine() {
  if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
  const QNetworkInformation* information = QNetworkInformation::instance();
  return !information || information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString DecodeDownloadedText(const QByteArray& bytes) {
  if (const auto encoding = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*encoding);  // drops the byte-order mark
    return decoder(bytes);
  }
  return win::ansiToString(bytes);
}

}  // namespace

bool CheckInternetConnection(win::WindowId window, bool offerDialling) {
  for (;;) {
    if (SystemOnLine()) return true;
    if (!offerDialling) return false;
    // Dialling a connection does not exist here: that step always fails.
    const int answer = win::MessageBox(window, ResourceText("Connessione a Internet non disponibile. Riprovare?"),
                                       ResourceText("Connessione a Internet"),
                                       win::MB_YESNO | win::MB_ICONWARNING);
    if (answer != win::IDYES) return false;
  }
}

bool UpdaterProxyEnabled() {
  TProxyData proxy;
  proxy.Load(kUpdaterSettingsKey);
  return proxy.UseProxy;
}

int HttpStatusToDownloadResult(int status) {
  switch (status) {
    case 200: return drSuccess;
    case 401: return drUnauthorized;
    case 402: return drPaymentRequired;
    case 404: return drNotFound;
    default: return drFailed;
  }
}

QSslConfiguration VerifiedTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setProtocol(QSsl::TlsV1_2OrLater);
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  return tls;
}

bool SetUpProxy(QNetworkAccessManager& manager, const TProxyData& proxy) {
  if (!proxy.UseProxy) {
    manager.setProxy(QNetworkProxy::NoProxy);
    return true;
  }
  bool isNumber = false;
  const int port = proxy.ProxyPort.trimmed().toInt(&isNumber);
  // A port that is not a number would send the request to port 0 of the proxy.
  if (!isNumber || port <= 0 || port > 65535) return false;
  QNetworkProxy server(QNetworkProxy::HttpProxy, proxy.ProxyAddress, static_cast<quint16>(port));
  if (!proxy.ProxyPassword.isEmpty()) {
    server.setUser(proxy.ProxyUserName);
    server.setPassword(proxy.ProxyPassword);
  }
  manager.setProxy(server);
  return true;
}

int DownloadFile(win::WindowId owner, const QString& url, const QString& localFile, const QString& userName,
                 const QString& password, const TInternetEvent& event, const TProxyData& proxy) {
  if (!QCoreApplication::instance()) return drFailed;
  if (!CheckInternetConnection(owner, true)) return drOffline;
  if (localFile.isEmpty()) return drFailed;
  QNetworkAccessManager manager;
  if (!SetUpProxy(manager, proxy)) return drFailed;
  QDir().mkpath(QFileInfo(localFile).absolutePath());
  QFile file(localFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return drFailed;

  QNetworkRequest request{QUrl(url)};
  request.setSslConfiguration(VerifiedTls());
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Credentials only over an encrypted connection: over plain http they would travel readable.
  if (!password.isEmpty() && request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
    request.setRawHeader("Authorization", "Basic " + (userName + u':' + password).toUtf8().toBase64());

  auto notify = [&](const QString& msg, qint64 bytes, qint64 total) { return !event || event(msg, bytes, total); };
  bool cancelled = false, writeFailed = false, connected = false;
  qint64 length = 0;
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &loop,
                   [&] { cancelled = cancelled || !notify(ResourceText("Connessione in corso..."), 0, 0); });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (!connected) cancelled = cancelled || !notify(ResourceText("Connesso"), 0, 0);
    connected = true;
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    const QByteArray chunk = reply->readAll();
    if (file.write(chunk) != chunk.size()) writeFailed = true;
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
    if (!cancelled && !notify(ResourceText("Download in corso..."), received, length)) cancelled = true;
    if ((cancelled || writeFailed) && reply->isRunning()) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (reply->isRunning()) loop.exec();
  file.write(reply->readAll());

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  int result = drFailed;
  if (cancelled) result = drCancelled;
  else if (writeFailed) result = drFailed;
  else if (status > 0) result = HttpStatusToDownloadResult(status);
  if (result == drSuccess && reply->error() != QNetworkReply::NoError) result = drFailed;
  if (result == drSuccess) notify(ResourceText("Operazione terminata"), length, length);
  delete reply;
  file.close();
  if (result != drSuccess) file.remove();
  return result;
}

TDownload::TDownload() { ProxyData.Load(kUpdaterSettingsKey); }

std::optional<TDownloadProgress> TDownload::ProgressFor(const QString& msg, qint64 bytes, qint64 totBytes) {
  if (totBytes <= 0) return std::nullopt;
  const qint64 done = bytes / 1024;
  const qint64 total = std::max<qint64>(totBytes / 1024, 1);
  const qint64 percent = std::min(done, total) * 100 / total;
  const int rounded = qRound(static_cast<double>(bytes) / static_cast<double>(totBytes) * 100.0);
  if (rounded == FPercStatus) return std::nullopt;
  FPercStatus = rounded;
  QString text = msg;
  if (!text.isEmpty()) text += u' ';
  text += QStringLiteral("%1/%2 Kb (%3%)").arg(done).arg(total).arg(percent);
  return TDownloadProgress{static_cast<int>(100 * done / total), text};
}

bool TDownload::DownloadProgress(const QString& msg, qint64 bytes, qint64 totBytes) {
  if (ProgressCancelled()) return false;
  if (const auto shown = ProgressFor(msg, bytes, totBytes)) ProgressPosition(shown->Position, shown->Text);
  return true;
}

bool TDownload::Download(const QString& url, const QString& file) {
  FPercStatus = 0;
  ProgressStart(ResourceText("Download in corso..."), QString(), 100, true, HandleDll(), 2000);
  const int result = DownloadFile(HandleDll(), url, file, Username, Password,
                                  [this](const QString& msg, qint64 bytes, qint64 total) {
                                    return DownloadProgress(msg, bytes, total);
                                  },
                                  ProxyData);
  switch (result) {
    case drSuccess: ErrorMsg = ResourceText("Download terminato con successo."); break;
    case drNotFound: ErrorMsg = ResourceText("Pacchetto non trovato."); break;
    case drUnauthorized: ErrorMsg = ResourceText("Download fallito per nome utente o password errati."); break;
    case drCancelled: ErrorMsg = ResourceText("Operazione annullata."); break;
    default: ErrorMsg = ResourceText("Download fallito."); break;
  }
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  ProgressEnd();
  if (result != drSuccess && ShowErrors) AppMessageBox(ErrorMsg, win::MB_OK | win::MB_ICONWARNING);
  return result == drSuccess;
}

bool TDownload::GetFile(const QString& Url, const QString& LocalFile) { return Download(Url, LocalFile); }

bool TDownload::GetText(const QString& Url, QString& Response) {
  Response.clear();
  const QString file = NewTempFileName();
  if (file.isEmpty()) return false;
  if (Download(Url, file)) {
    QFile text(file);
    if (text.open(QIODevice::ReadOnly)) Response = DecodeDownloadedText(text.readAll());
  }
  QFile::remove(file);
  return !Response.isEmpty();
}

}  // namespace qn
