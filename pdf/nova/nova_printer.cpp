// The virtual PDF printer "qnPDF": its silent installation and the options written through
// the driver's options object before a document is printed to it.
#include "pagepress.h"

#include "common/files/file_routines.h"
#include "common/messages/app_message_box.h"
#include "platform/novapdf/nova_options.h"
#include "platform/win/library_loader.h"
#include "platform/win/printers.h"
#include "platform/win/process.h"
#include "common/settings/registry_routines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <dlfcn.h>

namespace {

constexpr char16_t kPrinter[] = u"qnPDF";
constexpr char16_t kProfile[] = u"Norvane Profile";
constexpr char kFileSavedMessage[] = "NOVAPDF2_FILESAVED";

// The hidden window that hears the driver's "file saved".
struct TCapture {
  bool Saved = true;
  win::HWND Handle = 0;
  QString FileName;

  TCapture() {
    win::WindowCreateParams params;
    params.className = QString::fromUtf16(win::UTILITY_WINDOW_CLASS);
    params.proc = [this](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) { return WndProc(w, m, wp, lp); };
    Handle = win::CreateWindow(params);
  }
  ~TCapture() {
    if (Handle) win::DestroyWindow(Handle);
  }
  TCapture(const TCapture&) = delete;
  TCapture& operator=(const TCapture&) = delete;

  win::LRESULT WndProc(win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
    if (m == win::RegisterWindowMessage(QString::fromLatin1(kFileSavedMessage))) Saved = true;
    return win::DefWindowProc(w, m, wp, lp);
  }
};

// The module's options object, its server library and the capture window. Plain pointers,
// destroyed with no static: the module's unload step releases them after this file's
// statics may be gone.
INovaPdfOptions* g_options = nullptr;
void* g_server = nullptr;
TCapture* g_capture = nullptr;
bool g_comHeld = false;  // the module holds its own use of the object servers

QString PagepressFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&NovaOp), &info) && info.dli_fname)
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
  return QString();
}

void ProcessMessages() {
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The options object of the registered in-process server; nullptr when there is none.
INovaPdfOptions* CreateOptions() {
  const QString key = QStringLiteral("Software\\Classes\\CLSID\\%1\\InprocServer32").arg(QLatin1String(NOVA_OPTIONS_CLASS));
  const QString server = qn::RegReadMachineStr(key, QString(), QString(), false);
  if (server.isEmpty() || !QFileInfo(server).isAbsolute()) return nullptr;
  g_server = win::LoadLibrary(server);
  if (!g_server) return nullptr;
  auto create = reinterpret_cast<NovaPdfCreateObjectProc>(win::GetProcAddress(g_server, "NovaPdfCreateObject"));
  INovaPdfOptions* object = create ? create(NOVA_OPTIONS_INTERFACE) : nullptr;
  if (!object) {
    win::FreeLibrary(g_server);
    g_server = nullptr;
  }
  return object;
}

// 1 when the file is free or missing; while another process holds it, asks Retry or Cancel.
int32_t WaitFreeFile(const QString& fileName) {
  if (fileName.isEmpty() || qn::FileIsFree(fileName)) return 1;
  QThread::msleep(500);
  for (;;) {
    if (qn::FileIsFree(fileName)) return 1;
    const int answer = qn::AppMessageBox(
        QStringLiteral("Il file \"%1\" risulta bloccato da un altro processo.").arg(fileName),
        // Cancel is the default: an unattended run gives up instead of asking for ever.
        win::MB_ICONWARNING | win::MB_RETRYCANCEL | win::MB_DEFBUTTON2, 0, QStringLiteral("Norvane"));
    if (answer != win::IDRETRY) return 0;
  }
}

void SetText(const char16_t* option, const QString& value) {
  g_options->vtbl->SetOptionString(g_options, option, reinterpret_cast<const char16_t*>(value.utf16()), kProfile, 0);
}
void SetLong(const char16_t* option, int32_t value) {
  g_options->vtbl->SetOptionLong(g_options, option, value, kProfile, 0);
}

int32_t SetUp(const char16_t* fileName) {
  g_comHeld = true;
  if (!g_options) {
    INovaPdfOptions* object = CreateOptions();
    if (!object) return 0;
    if (object->vtbl->Initialize(object, kPrinter) != 0) {
      object->vtbl->Release(object);
      win::FreeLibrary(g_server);
      g_server = nullptr;
      return 0;
    }
    g_options = object;
    g_capture = new TCapture;
  }
  const QString target = fileName ? QString::fromUtf16(fileName) : QString();
  const QString title = target.isEmpty() ? QString() : QFileInfo(target).completeBaseName();
  const QString temp = qn::AppTempDir();
  g_options->vtbl->LoadProfile(g_options, kProfile, 0);
  // The document's own title and no sample texts: fixed sample values would give every
  // document the same made-up title, subject, author and keywords.
  SetText(u"Document Title", title);
  SetText(u"Document Subject", QString());
  SetText(u"Document Author", QString());
  SetText(u"Document Creator", QStringLiteral("Norvane"));
  SetText(u"Document Keywords", QString());
  SetLong(u"Document Page Layout", 1);
  SetLong(u"Document Page Mode", 1);
  SetLong(u"Document Page Number", 1);
  SetLong(u"Document Page Magnification", 4);
  SetLong(u"Document Magnification Percent", 60);
  SetLong(u"Save Local", 1);
  SetLong(u"Save Use Advanced Dialog", 1);
  SetLong(u"Save Use Folder Ask", 3);
  SetText(u"Save Use Folder Ask", temp);
  SetText(u"Save File Ask", QStringLiteral("[N][C]"));
  SetText(u"Save Folder", temp);
  SetText(u"Save File", QStringLiteral("[N]"));
  SetLong(u"File Conflict Strategy", 5);
  SetLong(u"Post Save Open", 0);
  if (fileName) {
    g_capture->FileName = target;
    SetLong(u"Prompt Save Dialog", 0);
    // The folder made absolute: an empty one would leave the printer to save where it likes,
    // while the wait below looks for the file beside this process.
    const QFileInfo info(target);
    SetText(u"Save Folder", QDir::toNativeSeparators(info.absolutePath()) + QDir::separator());
    SetText(u"Save File", info.fileName());
  } else {
    SetLong(u"Prompt Save Dialog", 1);
  }
  g_options->vtbl->SetActiveProfile(g_options, kProfile, 0);
  g_options->vtbl->RegisterEventWindow(g_options, static_cast<int32_t>(g_capture->Handle & 0xFFFFFFFFu));
  return fileName ? WaitFreeFile(target) : 1;
}

void Release() {
  if (g_options) {
    g_options->vtbl->UnRegisterEventWindow(g_options);
    delete g_capture;
    g_capture = nullptr;
    g_options->vtbl->Release(g_options);
    g_options = nullptr;
    win::FreeLibrary(g_server);
    g_server = nullptr;
  }
  g_comHeld = false;
}

// Up to about five seconds for the driver's "file saved"; the caller is not told whether it came.
void WaitSaved() {
  if (!g_options || !g_capture) return;
  for (int i = 0; i < 50; ++i) {
    ProcessMessages();
    if (g_capture->Saved) return;
    QThread::msleep(100);
  }
}

}  // namespace

QN_EXPORT int32_t NovaOp(int32_t operation, const char16_t* fileName) {
  switch (operation) {
    case 1:
      return SetUp(fileName);
    case 2: {
      if (!g_options || !g_capture) return 0;
      const int32_t result = WaitFreeFile(g_capture->FileName);
      g_capture->Saved = false;
      return result;
    }
    case 3:
      WaitSaved();
      return 0;
    case 4:
      Release();
      return 0;
    default:
      return 0;
  }
}

QN_EXPORT int32_t NovaInstall(void) {
  const QString folder = PagepressFolder();
  const QString installer = folder + QLatin1Char('/') + win::ProgramFileName(QStringLiteral("novapk.exe"));
  win::Process process;
  const QStringList arguments{QStringLiteral("/silent"), QStringLiteral("/nocancel"), QStringLiteral("/norestart"),
                              QStringLiteral("/printername=") + QString::fromUtf16(kPrinter)};
  // An installer that did not run or failed, or left no printer behind, is reported: taking
  // it as done would leave the host printing to a printer that is not there.
  int exitCode = -1;
  if (QFileInfo(installer).isFile() && win::StartProcess(installer, arguments, folder, &process)) {
    while (!process.wait(50)) ProcessMessages();
    exitCode = process.exitCode();
  }
  QStringList printers;
  const bool listed = win::EnumPrinters(&printers, 1u << 20) && printers.contains(QString::fromUtf16(kPrinter));
  if (exitCode != 0 || !listed) {
    qn::AppMessageBox(QStringLiteral("Installazione della stampante \"%1\" non riuscita.").arg(QString::fromUtf16(kPrinter)),
                      win::MB_ICONWARNING, 0, QStringLiteral("Norvane"));
    return 0;
  }
  // The print system here sends jobs straight to the printer: there is no spooler setting
  // to change.
  return 1;
}
