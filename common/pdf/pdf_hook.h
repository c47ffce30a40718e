// The PDF printer-driver hook: binds the driver's interface library, opens the driver for
// the suite's PDF printer with the suite's defaults and receives the driver's broadcast
// messages through a hidden window, forwarding page starts and ends to a callback window and
// a callback procedure. One hook per module.
#pragma once

#include "platform/pdfprinter/pdf_driver_config.h"
#include "platform/win/window.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace qn {

// The driver interface's entry points, bound by name; a missing one stays empty.
// Handles and 8-bit names as the interface library takes them.
struct TPdfProcs {
  using Handle = intptr_t;
  void* CDIntf = nullptr;  // the interface library
  Handle (*DriverInit)(const char* printer) = nullptr;
  Handle (*PDFDriverInit)(const char* printer) = nullptr;
  int32_t (*SetFileNameOptions)(Handle, int32_t) = nullptr;
  int32_t (*SetDefaultFileName)(Handle, const char*) = nullptr;
  int32_t (*SetDefaultFileNameW)(Handle, const char16_t*) = nullptr;
  int32_t (*SetDefaultConfigEx)(Handle) = nullptr;
  int32_t (*GetFontEmbedding)(Handle) = nullptr;
  int32_t (*GetHorizontalMargin)(Handle) = nullptr;
  int32_t (*GetVerticalMargin)(Handle) = nullptr;
  int32_t (*SetPaperSize)(Handle, int32_t) = nullptr;
  int32_t (*SetOrientation)(Handle, int32_t) = nullptr;
  int32_t (*SetFontEmbedding)(Handle, int32_t) = nullptr;
  int32_t (*SetResolution)(Handle, int32_t) = nullptr;
  int32_t (*SetJPEGCompression)(Handle, int32_t) = nullptr;
  int32_t (*SetJPegLevel)(Handle, int32_t) = nullptr;
  int32_t (*SendMessagesTo)(Handle, const char* windowClass) = nullptr;
  int32_t (*DriverEnd)(Handle) = nullptr;
  int32_t (*SetHorizontalMargin)(Handle, int32_t) = nullptr;
  int32_t (*SetVerticalMargin)(Handle, int32_t) = nullptr;
  int32_t (*ConcatenateFiles)(Handle, const char*, const char*, const char*) = nullptr;
  intptr_t (*SetBookmark)(intptr_t, intptr_t, intptr_t, intptr_t) = nullptr;
  intptr_t (*SetHyperLink)(intptr_t, intptr_t, intptr_t, intptr_t) = nullptr;
  int32_t (*GetImageOptions)(Handle) = nullptr;
  int32_t (*SetImageOptions)(Handle, int32_t) = nullptr;
  int32_t (*GetDocumentTitle)(Handle, int32_t jobId, char* title) = nullptr;  // 256 bytes
  int32_t (*GetLastErrorMsg)(Handle, char* text) = nullptr;                    // 256 bytes

  TPdfProcs() = default;
  ~TPdfProcs();
  TPdfProcs(const TPdfProcs&) = delete;
  TPdfProcs& operator=(const TPdfProcs&) = delete;
  // Loads the first of the interface libraries found in `folder` and binds every entry.
  bool Bind(const QString& folder);
};

enum TAutomaticMode { amNone, amFolvera };

using TPdfNotifyEvent = void (*)(int32_t eventCode, intptr_t eventParam, void* userData);

// The driver's events (low word of WParam).
enum TPdfDriverEvent {
  pdeStartDocPre = 5, pdeStartPage = 6, pdeEndPage = 7, pdeEndDocPre = 8,
  pdeEndDocPost = 12, pdeStartDocPost = 13, pdeLast = 14, pdeEnabledPre = 15
};

inline constexpr char PDF_DEFAULT_PRINTER[] = "Norvane PDF Writer 6.0";
inline constexpr char PDF_DRIVER_EVENT_MESSAGE[] = "PDF Driver Event";
inline constexpr char PDF_HOOK_KEY[] = "Software\\Norvane\\R12.2\\QnPdf";
using pdfprinter::PDF_DRIVER_SETUP_KEY;
// The class of the hook's hidden window, which the driver broadcasts to.
inline constexpr char PDF_HOOK_WINDOW_CLASS[] = "TQnPdfHookForm";

class TPdfHook {
 public:
  TPdfHook();
  ~TPdfHook();
  TPdfHook(const TPdfHook&) = delete;
  TPdfHook& operator=(const TPdfHook&) = delete;

  // Opens the driver (true at once when it is open). An empty name: the default printer.
  bool Init(const QString& printerName = QString());
  void CheckBroadcast();
  void SetDefault();
  void SetPdfA(bool on);
  // The driver's settings: each setter writes through to an open driver; the margins are
  // read back from it (the value last set without a driver).
  int JpegLevel() const { return jpegLevel_; }
  void SetJpegLevel(int level);
  int Resolution() const { return resolution_; }
  void SetResolution(int dpi);
  int Orientation() const { return orientation_; }
  void SetOrientation(int orientation);
  int HorizontalMargin() const;
  void SetHorizontalMargin(int margin);
  int VerticalMargin() const;
  void SetVerticalMargin(int margin);
  QString GetDocumentTitle(int jobId);
  // The driver's ConcatenateFiles with the names as the file system's bytes.
  bool PdfConcatenateFiles(const QString& first, const QString& second, const QString& target);

  TPdfProcs::Handle Handle() const { return driverHandle_; }
  TPdfProcs& PdfProcs() { return procs_; }
  QString DefaultFileName() const { return defaultFileName_; }
  void SetDefaultFileName(const QString& name);
  TAutomaticMode AutomaticMode() const { return automaticMode_; }
  void SetAutomaticMode(TAutomaticMode mode) { automaticMode_ = mode; }
  intptr_t CurrentDc() const { return currentPdfDc_; }
  win::HWND CallbackWindow() const { return callbackWindow_; }
  void SetCallbackWindow(win::HWND window) { callbackWindow_ = window; }
  TPdfNotifyEvent OnPdfNotify() const { return onPdfNotify_; }
  void SetOnPdfNotify(TPdfNotifyEvent event) { onPdfNotify_ = event; }
  void* UserData() const { return userData_; }
  void SetUserData(void* data) { userData_ = data; }
  bool OpenInExplorer() const { return openInExplorer_; }
  void SetOpenInExplorer(bool on) { openInExplorer_ = on; }
  win::HWND WndHandle() const { return wndHandle_; }
  win::UINT MsgId() const { return msgId_; }

 private:
  win::LRESULT HandleMessage(win::HWND window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  bool OpenDriver(const QByteArray& printer);

  TPdfProcs::Handle driverHandle_ = 0;
  TPdfProcs procs_;
  QByteArray pdfPrinterName_;
  win::HWND wndHandle_ = 0;  // the hidden window, made once
  QString defaultFileName_;
  TAutomaticMode automaticMode_ = amNone;
  intptr_t currentPdfDc_ = 0;
  win::HWND callbackWindow_ = 0;
  TPdfNotifyEvent onPdfNotify_ = nullptr;
  void* userData_ = nullptr;
  bool openInExplorer_ = false;
  win::UINT msgId_ = 0;
  int jpegLevel_ = 0;         // as last set
  int resolution_ = 0;
  int orientation_ = 0;
  int horizontalMargin_ = 0;  // as last set; an open driver's own value is read
  int verticalMargin_ = 0;
};

// The module's hook, made on first use; FreePdfHook frees it.
TPdfHook& PdfHook();
void FreePdfHook();

// "PDFA" under QnPdf (true when missing) and its writer.
bool PdfAReg();
void SetPdfAReg(bool on);

// "<temp>/MMDD-hhmmss-<title>.pdf" with the characters a file name cannot hold replaced by
// "_". The year is not part of the name, so a name may come round again: a name already
// taken gets "-2", "-3"... before ".pdf"; the name returned is claimed by an empty file.
QString TempPdfFileName(const QString& title);
// Makes the printer the system's default; raises EQnError with the system's message when
// the print system refuses.
void SetDefaultPrinter(const QString& name);

// For tests: the clock TempPdfFileName reads (empty: the system's).
void SetPdfHookClockForTests(std::function<QDateTime()> clock);

}  // namespace qn
