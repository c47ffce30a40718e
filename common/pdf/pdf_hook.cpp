// The PDF printer-driver hook.
#include "common/pdf/pdf_hook.h"

#include "common/debug/debug_log.h"
#include "common/files/program_routines.h"
#include "common/forms/progress_form.h"
#include "common/modules/module_loader.h"
#include "common/qn_error.h"
#include "common/settings/registry_routines.h"
#include "platform/win/library_loader.h"
#include "platform/win/printers.h"
#include "platform/win/temp_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

namespace qn {

namespace {

// The interface libraries, newest first.
const char* const kInterfaceLibraries[] = {"CDINTF600_64.DLL", "CDINTF550_64.DLL", "CDINTF64.DLL"};

constexpr int32_t kFileNameOptionsDefaults = 135;
constexpr int32_t kFileNameOptionsSilent = 167;
constexpr int32_t kPaperA4 = 9;
constexpr int32_t kLandscape = 2;
constexpr int32_t kResolution = 1200;
constexpr int32_t kPdfABits = 0x30;

std::unique_ptr<TPdfHook>& HookSlot() {
  static std::unique_ptr<TPdfHook> hook;
  return hook;
}

std::function<QDateTime()>& Clock() {
  static std::function<QDateTime()> clock;
  return clock;
}

template <typename F>
void Bind(void* library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(win::GetProcAddress(library, name));
}

// The hourglass while the driver opens, back to normal on every way out.
class THourGlass {
 public:
  THourGlass() { ScreenCursor().SetHourGlass(); }
  ~THourGlass() { ScreenCursor().SetDefault(); }
};

}  // namespace

TPdfProcs::~TPdfProcs() {
  if (CDIntf) win::FreeLibrary(CDIntf);
}

bool TPdfProcs::Bind(const QString& folder) {
  // Only the installation folder: a library of that name elsewhere is never picked up.
  for (const char* name : kInterfaceLibraries) {
    const QString path = folder + QLatin1Char('/') + win::LibraryFileName(QString::fromLatin1(name));
    if (!QFileInfo::exists(path)) continue;
    CDIntf = win::LoadLibrary(path);
    if (CDIntf) break;
  }
  if (!CDIntf) return false;
  qn::Bind(CDIntf, "DriverInit", DriverInit);
  qn::Bind(CDIntf, "PDFDriverInit", PDFDriverInit);
  qn::Bind(CDIntf, "SetFileNameOptions", SetFileNameOptions);
  qn::Bind(CDIntf, "SetDefaultFileName", SetDefaultFileName);
  qn::Bind(CDIntf, "SetDefaultFileNameW", SetDefaultFileNameW);
  qn::Bind(CDIntf, "SetDefaultConfigEx", SetDefaultConfigEx);
  qn::Bind(CDIntf, "GetFontEmbedding", GetFontEmbedding);
  qn::Bind(CDIntf, "GetHorizontalMargin", GetHorizontalMargin);
  qn::Bind(CDIntf, "GetVerticalMargin", GetVerticalMargin);
  qn::Bind(CDIntf, "SetPaperSize", SetPaperSize);
  qn::Bind(CDIntf, "SetOrientation", SetOrientation);
  qn::Bind(CDIntf, "SetFontEmbedding", SetFontEmbedding);
  qn::Bind(CDIntf, "SetResolution", SetResolution);
  qn::Bind(CDIntf, "SetJPEGCompression", SetJPEGCompression);
  qn::Bind(CDIntf, "SetJPegLevel", SetJPegLevel);
  qn::Bind(CDIntf, "SendMessagesTo", SendMessagesTo);
  qn::Bind(CDIntf, "DriverEnd", DriverEnd);
  qn::Bind(CDIntf, "SetHorizontalMargin", SetHorizontalMargin);
  qn::Bind(CDIntf, "SetVerticalMargin", SetVerticalMargin);
  qn::Bind(CDIntf, "ConcatenateFiles", ConcatenateFiles);
  qn::Bind(CDIntf, "SetBookmark", SetBookmark);
  qn::Bind(CDIntf, "SetHyperLink", SetHyperLink);
  qn::Bind(CDIntf, "GetImageOptions", GetImageOptions);
  qn::Bind(CDIntf, "SetImageOptions", SetImageOptions);
  qn::Bind(CDIntf, "GetDocumentTitle", GetDocumentTitle);
  qn::Bind(CDIntf, "GetLastErrorMsg", GetLastErrorMsg);
  return true;
}

TPdfHook::TPdfHook() = default;

TPdfHook::~TPdfHook() {
  if (wndHandle_) win::DestroyWindow(wndHandle_);
}

bool TPdfHook::OpenDriver(const QByteArray& printer) {
  // The driver's set-up for the printer is made by opening it once.
  if (!RegKeyExists(QString::fromLatin1(PDF_DRIVER_SETUP_KEY), win::HKEY_LOCAL_MACHINE) && procs_.PDFDriverInit) {
    const TPdfProcs::Handle once = procs_.PDFDriverInit(printer.constData());
    if (once && procs_.DriverEnd) procs_.DriverEnd(once);
  }
  if (procs_.DriverInit) driverHandle_ = procs_.DriverInit(printer.constData());
  if (!driverHandle_ && procs_.PDFDriverInit) driverHandle_ = procs_.PDFDriverInit(printer.constData());
  return driverHandle_ != 0;
}

bool TPdfHook::Init(const QString& printerName) {
  if (driverHandle_) return true;
  const QString name = printerName.isEmpty() ? QString::fromLatin1(PDF_DEFAULT_PRINTER) : printerName;
  THourGlass hourGlass;
  try {
    if (!procs_.CDIntf && !procs_.Bind(ModuleLibraryFolder())) return false;
    pdfPrinterName_ = name.toLocal8Bit();
    if (!OpenDriver(pdfPrinterName_)) return false;
    const TPdfProcs::Handle h = driverHandle_;
    SetVerticalMargin(0);
    SetHorizontalMargin(0);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) SetDefaultFileName(documents + QStringLiteral("/Norvane.pdf"));
    if (procs_.SetFileNameOptions) procs_.SetFileNameOptions(h, kFileNameOptionsDefaults);
    if (procs_.SetPaperSize) procs_.SetPaperSize(h, kPaperA4);
    SetOrientation(kLandscape);
    if (procs_.SetFontEmbedding) procs_.SetFontEmbedding(h, 1);
    SetPdfA(PdfAReg());
    SetResolution(kResolution);
    if (!wndHandle_) {
      msgId_ = win::RegisterWindowMessage(QString::fromLatin1(PDF_DRIVER_EVENT_MESSAGE));
      win::WindowCreateParams params;
      params.className = QString::fromLatin1(PDF_HOOK_WINDOW_CLASS);
      params.proc = [this](win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
        return HandleMessage(w, m, wp, lp);
      };
      wndHandle_ = win::CreateWindow(params);
    }
    const QByteArray windowClass = win::GetClassName(wndHandle_).left(255).toLatin1();
    if (procs_.SendMessagesTo) procs_.SendMessagesTo(h, windowClass.constData());
    if (procs_.SetFileNameOptions) procs_.SetFileNameOptions(h, kFileNameOptionsSilent);
    SetDefault();
    return true;
  } catch (...) {
    return false;
  }
}

win::LRESULT TPdfHook::HandleMessage(win::HWND window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  if (msg != msgId_ || msgId_ == 0) return win::DefWindowProc(window, msg, wParam, lParam);
  const int code = static_cast<int>(wParam & 0xFFFF);
  switch (code) {
    case pdeEndDocPost:
      if ((openInExplorer_ || automaticMode_ == amFolvera) && !defaultFileName_.isEmpty() &&
          QFileInfo::exists(defaultFileName_))
        ShowInExplorer(0, defaultFileName_);
      break;
    case pdeEnabledPre:
      currentPdfDc_ = lParam;
      if (automaticMode_ == amFolvera) SetDefaultFileName(TempPdfFileName(QStringLiteral("Stampa interna")));
      break;
    default:
      break;
  }
  if (code == pdeStartPage || code == pdeEndPage) {
    if (callbackWindow_) win::SendMessage(callbackWindow_, msg, wParam, lParam);
    if (onPdfNotify_) onPdfNotify_(code, lParam, userData_);
  }
  return 1;
}

void TPdfHook::CheckBroadcast() {
  if (RegReadBool(QString::fromLatin1(PDF_HOOK_KEY), QStringLiteral("Broadcast"), false)) {
    if (DebugEnabled() > 0) DebugMsg(QStringLiteral("Broadcast disabled"));
    return;
  }
  SetPdfA(PdfAReg());
  if (driverHandle_ && procs_.SetFileNameOptions) procs_.SetFileNameOptions(driverHandle_, kFileNameOptionsDefaults);
}

void TPdfHook::SetDefault() {
  if (driverHandle_ && procs_.SetDefaultConfigEx) procs_.SetDefaultConfigEx(driverHandle_);
}

void TPdfHook::SetDefaultFileName(const QString& name) {
  defaultFileName_ = name;
  if (driverHandle_ && procs_.SetDefaultFileNameW) procs_.SetDefaultFileNameW(driverHandle_, reinterpret_cast<const char16_t*>(name.utf16()));
  if (DebugEnabled() > 0) DebugMsg(QStringLiteral("DefaultFileName: \"%1\"").arg(name));
}

void TPdfHook::SetPdfA(bool on) {
  if (driverHandle_ && procs_.GetImageOptions && procs_.SetImageOptions) {
    int32_t options = procs_.GetImageOptions(driverHandle_);
    options = on ? (options | kPdfABits) : (options & ~kPdfABits);
    procs_.SetImageOptions(driverHandle_, options);
  }
  SetPdfAReg(on);
}

void TPdfHook::SetJpegLevel(int level) {
  jpegLevel_ = level;
  if (!driverHandle_) return;
  if (procs_.SetJPEGCompression) procs_.SetJPEGCompression(driverHandle_, 1);
  if (procs_.SetJPegLevel) procs_.SetJPegLevel(driverHandle_, level);
}

void TPdfHook::SetResolution(int dpi) {
  resolution_ = dpi;
  if (driverHandle_ && procs_.SetResolution) procs_.SetResolution(driverHandle_, dpi);
}

void TPdfHook::SetOrientation(int orientation) {
  orientation_ = orientation;
  if (driverHandle_ && procs_.SetOrientation) procs_.SetOrientation(driverHandle_, orientation);
}

int TPdfHook::HorizontalMargin() const {
  return driverHandle_ && procs_.GetHorizontalMargin ? procs_.GetHorizontalMargin(driverHandle_) : horizontalMargin_;
}

void TPdfHook::SetHorizontalMargin(int margin) {
  horizontalMargin_ = margin;
  if (driverHandle_ && procs_.SetHorizontalMargin) procs_.SetHorizontalMargin(driverHandle_, margin);
}

int TPdfHook::VerticalMargin() const {
  return driverHandle_ && procs_.GetVerticalMargin ? procs_.GetVerticalMargin(driverHandle_) : verticalMargin_;
}

void TPdfHook::SetVerticalMargin(int margin) {
  verticalMargin_ = margin;
  if (driverHandle_ && procs_.SetVerticalMargin) procs_.SetVerticalMargin(driverHandle_, margin);
}

QString TPdfHook::GetDocumentTitle(int jobId) {
  if (!driverHandle_ || !procs_.GetDocumentTitle) return QString();
  char title[257] = {};
  procs_.GetDocumentTitle(driverHandle_, jobId, title);
  title[256] = 0;
  return QString::fromLocal8Bit(title);
}

bool TPdfHook::PdfConcatenateFiles(const QString& first, const QString& second, const QString& target) {
  if (!Init()) return false;
  if (!procs_.ConcatenateFiles) return false;
  // The names as the file system holds them, so that every character reaches the driver: a
  // name narrowed to the Windows-1252 page would lose what that page lacks and name a file
  // that is not there.
  return procs_.ConcatenateFiles(driverHandle_, QFile::encodeName(first).constData(),
                                 QFile::encodeName(second).constData(),
                                 QFile::encodeName(target).constData()) != 0;
}

TPdfHook& PdfHook() {
  auto& hook = HookSlot();
  if (!hook) hook = std::make_unique<TPdfHook>();
  return *hook;
}

void FreePdfHook() { HookSlot().reset(); }

bool PdfAReg() { return RegReadBool(QString::fromLatin1(PDF_HOOK_KEY), QStringLiteral("PDFA"), true); }
void SetPdfAReg(bool on) { RegWriteBool(QString::fromLatin1(PDF_HOOK_KEY), QStringLiteral("PDFA"), on); }

void SetPdfHookClockForTests(std::function<QDateTime()> clock) { Clock() = std::move(clock); }

void SetDefaultPrinter(const QString& name) {
  // The system's text for a printer it does not take as the default.
  if (!win::SetDefaultPrinterA(name)) throw EQnError(QStringLiteral("Nome di stampante non valido."));
}

QString TempPdfFileName(const QString& title) {
  const QDateTime now = Clock() ? Clock()() : QDateTime::currentDateTime();
  QString safe = title;
  for (QChar c : QStringLiteral("/*\\|<>:\"?")) safe.replace(c, QLatin1Char('_'));
  const QString stem = win::UserTempDir() + QLatin1Char('/') +
                       QString::asprintf("%.2d%.2d-%.2d%.2d%.2d-", now.date().month(), now.date().day(),
                                         now.time().hour(), now.time().minute(), now.time().second()) +
                       safe;
  for (int n = 1; n < 10000; ++n) {
    const QString name = n == 1 ? stem + QStringLiteral(".pdf") : stem + QStringLiteral("-%1.pdf").arg(n);
    if (win::CreateNewFile(name)) return name;
  }
  return QString();
}

}  // namespace qn
