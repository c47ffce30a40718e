#include "utilities/online/remote_support.h"

#include "common/files/path_routines.h"
#include "common/files/program_routines.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "utilities/online/download.h"

#include <QFile>
#include <QUrl>

#include <openssl/bio.h>
#include <openssl/pem.h>
// after pem.h, which its PEM readers need
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <memory>

namespace qn {

namespace {

const QString kEndpointPath = QStringLiteral("/area-clienti/remote_support.php");
const QString kSignatureSuffix = QStringLiteral(".p7s");
const QString kConsentCaption = QStringLiteral("Richiesta di assistenza remota");

QString ConsentText() {
  const QString lineBreak = QStringLiteral("\r\n");
  return QStringLiteral("Un operatore del supporto tecnico sta richiedendo l'accesso remoto al tuo computer per "
                        "fornire assistenza.") +
         QStringLiteral(" Questo accesso permetterà al tecnico di visualizzare lo schermo e controllare il sistema.") +
         lineBreak + QStringLiteral("Autorizzando l’accesso, dichiari di essere consapevole che:") + lineBreak +
         QStringLiteral("- Il tecnico potrà visualizzare dati, applicazioni e contenuti presenti sul computer.") +
         lineBreak + QStringLiteral("- L’accesso è limitato alla durata della sessione di assistenza.") + lineBreak +
         QStringLiteral("- Non saremo responsabili per eventuali danni o perdite derivanti da azioni non intenzionali "
                        "durante la sessione di supporto, nella misura consentita dalla legge.") +
         lineBreak + lineBreak + QStringLiteral("Vuoi autorizzare l’accesso remoto al tuo computer?") + lineBreak;
}

bool IsHttpsAddress(const QString& address) {
  const QUrl url(address);
  return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using X509Ptr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Freer<CMS_ContentInfo, CMS_ContentInfo_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Freer<X509_STORE, X509_STORE_free>>;
void FreeCertStack(STACK_OF(X509) * certs) { sk_X509_free(certs); }
using CertStackPtr = std::unique_ptr<STACK_OF(X509), Freer<STACK_OF(X509), FreeCertStack>>;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

BioPtr MemoryBio(const QByteArray& bytes) { return BioPtr(BIO_new_mem_buf(bytes.constData(), int(bytes.size()))); }

// A certificate or signature in PEM or DER form.
X509Ptr ReadCertificate(const QByteArray& bytes) {
  X509Ptr cert(PEM_read_bio_X509(MemoryBio(bytes).get(), nullptr, nullptr, nullptr));
  if (!cert) cert.reset(d2i_X509_bio(MemoryBio(bytes).get(), nullptr));
  return cert;
}

CmsPtr ReadSignature(const QByteArray& bytes) {
  CmsPtr cms(d2i_CMS_bio(MemoryBio(bytes).get(), nullptr));
  if (!cms) cms.reset(PEM_read_bio_CMS(MemoryBio(bytes).get(), nullptr, nullptr, nullptr));
  return cms;
}

}  // namespace

QString RemoteSupportEndpoint() {
  QString site = RegReadStr(kRemoteSupportKey, QStringLiteral("Site"), QString(), false).trimmed();
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  return IsHttpsAddress(site) ? site + kEndpointPath : QString();
}

QString RemoteSupportFileName(const QString& answer) {
  const qsizetype cut = std::max(answer.lastIndexOf(QLatin1Char('/')), answer.lastIndexOf(QLatin1Char('=')));
  QString name = answer.mid(cut + 1);
  // The answer comes from the network: nothing in it may lead out of the downloads folder.
  name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
  if (name == QLatin1String(".") || name == QLatin1String("..")) return QString();
  for (QChar c : name)
    if (c.unicode() < 0x20) return QString();
  return name;
}

bool VerifyDetachedSignature(const QString& file, const QString& signatureFile, const QString& signerCertificateFile,
                             QString& reason) {
  reason.clear();
  const X509Ptr signer = ReadCertificate(ReadAll(signerCertificateFile));
  if (!signer) {
    reason = QStringLiteral("certificato del firmatario non leggibile");
    return false;
  }
  const CmsPtr cms = ReadSignature(ReadAll(signatureFile));
  if (!cms) {
    reason = QStringLiteral("firma non leggibile");
    return false;
  }
  BioPtr content(BIO_new_file(QFile::encodeName(file).constData(), "rb"));
  StorePtr store(X509_STORE_new());
  CertStackPtr certs(sk_X509_new_null());
  if (!content || !store || !certs || X509_STORE_add_cert(store.get(), signer.get()) != 1 ||
      sk_X509_push(certs.get(), signer.get()) <= 0) {
    reason = QStringLiteral("file non leggibile");
    return false;
  }
  // The expected certificate is the one trust anchor, whatever its use is declared to be.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
  ERR_clear_error();
  if (CMS_verify(cms.get(), certs.get(), store.get(), content.get(), nullptr, CMS_BINARY) != 1) {
    ERR_clear_error();
    reason = QStringLiteral("firma non valida");
    return false;
  }
  // Every signer must be the expected one, not merely someone the store trusts.
  const CertStackPtr signers(CMS_get0_signers(cms.get()));
  if (!signers || sk_X509_num(signers.get()) == 0) {
    reason = QStringLiteral("nessun firmatario");
    return false;
  }
  for (int i = 0; i < sk_X509_num(signers.get()); ++i)
    if (X509_cmp(sk_X509_value(signers.get(), i), signer.get()) != 0) {
      reason = QStringLiteral("firmatario diverso da quello atteso");
      return false;
    }
  return true;
}

void RequestRemoteSupport() {
  const int choice = TaskDialogChoice(HandleDll(), kConsentCaption, kConsentCaption, ConsentText(),
                                      win::MB_ICONINFORMATION,
                                      {QStringLiteral("Autorizza"), QStringLiteral("Rifiuta")});
  if (choice != 0) return;

  WaitCursor hourglass;
  const QString endpoint = RemoteSupportEndpoint();
  if (endpoint.isEmpty()) return;
  TDownload download;
  QString answer;
  if (!download.GetText(endpoint, answer)) return;
  answer = answer.trimmed();
  // The program is fetched over verified https only.
  if (!IsHttpsAddress(answer)) return;
  const QString name = RemoteSupportFileName(answer);
  if (name.isEmpty()) return;
  const QString folder = DownloadsDir();
  const QString program = AddSlash(folder) + name;

  if (!QFile::exists(program)) {
    if (!download.GetFile(answer, program)) return;
    if (!QFile::exists(program)) {
      AppMessageBox(QStringLiteral("Impossibile accedere al file \"%1\".").arg(name),
                    win::MB_OK | win::MB_ICONEXCLAMATION);
      return;
    }
  }

  // Checked before every start, a program that was already there included.
  const QString signature = program + kSignatureSuffix;
  // Without its signature the program is never started; the download has said it failed.
  if (!download.GetFile(answer + kSignatureSuffix, signature)) return;
  QString reason;
  const QString signer = RegReadStr(kRemoteSupportKey, QStringLiteral("SignerCertificate"), QString(), false);
  const bool verified = VerifyDetachedSignature(program, signature, signer, reason);
  QFile::remove(signature);
  if (!verified) {
    QFile::remove(program);
    AppMessageBox(QStringLiteral("Il programma di assistenza remota \"%1\" non è stato verificato (%2) ed è stato "
                                 "eliminato.")
                      .arg(name, reason),
                  win::MB_OK | win::MB_ICONERROR);
    return;
  }
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  StartProgram(program, QStringList(), folder);
}

}  // namespace qn
