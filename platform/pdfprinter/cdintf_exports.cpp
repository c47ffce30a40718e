// The PDF printer driver's interface library (CDINTF600_64.so in the program folder): opens
// the suite's PDF printer, changes its default set-up (output file, file-name and page
// options, the window class its events go to) and joins PDF files. A handle holds the set-up
// as read when it was opened; SetDefaultConfigEx makes it the printer's default, and a default
// file name takes effect as soon as it is set.
#include "platform/pdfprinter/pdf_driver_config.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#define CDINTF_EXPORT extern "C" __attribute__((visibility("default")))

using pdfprinter::TPdfDriverConfig;

namespace {

std::mutex g_lock;
std::map<intptr_t, TPdfDriverConfig> g_handles;
intptr_t g_nextHandle = 1;
QByteArray g_lastError;

void SetLastError(const QString& text) { g_lastError = text.toLocal8Bit().left(255); }

intptr_t Open(const char* printer, bool setUp) {
  std::lock_guard<std::mutex> hold(g_lock);
  const QString name = printer ? QString::fromLocal8Bit(printer) : QString();
  if (name.compare(QLatin1String(pdfprinter::PDF_DRIVER_PRINTER), Qt::CaseInsensitive) != 0) {
    SetLastError(QStringLiteral("Printer \"%1\" is not a PDF printer").arg(name));
    return 0;
  }
  if (!pdfprinter::PdfDriverSetUp()) {
    if (!setUp) {
      SetLastError(QStringLiteral("The printer is not set up"));
      return 0;
    }
    if (!pdfprinter::SavePdfDriverConfig(TPdfDriverConfig())) {
      SetLastError(QStringLiteral("The printer's set-up cannot be written"));
      return 0;
    }
  }
  const intptr_t handle = g_nextHandle++;
  g_handles[handle] = pdfprinter::LoadPdfDriverConfig();
  return handle;
}

// Runs `change` on the handle's set-up; 0 for a handle that is not open.
template <typename F>
int32_t Change(intptr_t handle, F change) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_handles.find(handle);
  if (it == g_handles.end()) {
    SetLastError(QStringLiteral("Invalid handle"));
    return 0;
  }
  return change(it->second);
}

int32_t SetFileName(intptr_t handle, const QString& name) {
  return Change(handle, [&name](TPdfDriverConfig& config) {
    config.FileName = name;
    TPdfDriverConfig stored = pdfprinter::LoadPdfDriverConfig();
    stored.FileName = name;
    if (pdfprinter::SavePdfDriverConfig(stored)) return 1;
    SetLastError(QStringLiteral("The printer's set-up cannot be written"));
    return 0;
  });
}

}  // namespace

CDINTF_EXPORT intptr_t DriverInit(const char* printer) { return Open(printer, false); }
CDINTF_EXPORT intptr_t PDFDriverInit(const char* printer) { return Open(printer, true); }

CDINTF_EXPORT int32_t DriverEnd(intptr_t handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_handles.erase(handle) ? 1 : 0;
}

#define CDINTF_SETTER(entry, field)                                                          \
  CDINTF_EXPORT int32_t entry(intptr_t handle, int32_t value) {                              \
    return Change(handle, [value](TPdfDriverConfig& config) { config.field = value; return 1; }); \
  }
CDINTF_SETTER(SetFileNameOptions, FileNameOptions)
CDINTF_SETTER(SetPaperSize, PaperSize)
CDINTF_SETTER(SetOrientation, Orientation)
CDINTF_SETTER(SetFontEmbedding, FontEmbedding)
CDINTF_SETTER(SetResolution, Resolution)
CDINTF_SETTER(SetHorizontalMargin, HorizontalMargin)
CDINTF_SETTER(SetVerticalMargin, VerticalMargin)
CDINTF_SETTER(SetImageOptions, ImageOptions)
CDINTF_SETTER(SetJPEGCompression, JpegCompression)
CDINTF_SETTER(SetJPegLevel, JpegLevel)

#define CDINTF_GETTER(entry, field)                                                              \
  CDINTF_EXPORT int32_t entry(intptr_t handle) {                                                 \
    int32_t value = 0;                                                                           \
    Change(handle, [&value](TPdfDriverConfig& config) { value = config.field; return 1; });     \
    return value;                                                                                \
  }
CDINTF_GETTER(GetFontEmbedding, FontEmbedding)
CDINTF_GETTER(GetHorizontalMargin, HorizontalMargin)
CDINTF_GETTER(GetVerticalMargin, VerticalMargin)
CDINTF_GETTER(GetImageOptions, ImageOptions)

CDINTF_EXPORT int32_t SetDefaultFileName(intptr_t handle, const char* name) {
  return SetFileName(handle, name ? QFile::decodeName(name) : QString());
}
CDINTF_EXPORT int32_t SetDefaultFileNameW(intptr_t handle, const char16_t* name) {
  return SetFileName(handle, name ? QString::fromUtf16(name) : QString());
}

CDINTF_EXPORT int32_t SendMessagesTo(intptr_t handle, const char* windowClass) {
  const QString name = windowClass ? QString::fromLatin1(windowClass) : QString();
  return Change(handle, [&name](TPdfDriverConfig& config) { config.MessagesTo = name; return 1; });
}

CDINTF_EXPORT int32_t SetDefaultConfigEx(intptr_t handle) {
  return Change(handle, [](TPdfDriverConfig& config) {
    if (pdfprinter::SavePdfDriverConfig(config)) return 1;
    SetLastError(QStringLiteral("The printer's set-up cannot be written"));
    return 0;
  });
}

CDINTF_EXPORT int32_t ConcatenateFiles(intptr_t handle, const char* first, const char* second, const char* output) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_handles.count(handle)) {
      SetLastError(QStringLiteral("Invalid handle"));
      return 0;
    }
  }
  if (!first || !second || !output) return 0;
  QString error;
  if (pdfprinter::JoinPdfFiles(QFile::decodeName(first), QFile::decodeName(second), QFile::decodeName(output), &error))
    return 1;
  std::lock_guard<std::mutex> hold(g_lock);
  SetLastError(error);
  return 0;
}

// Bookmarks and links are written by the printer from its own escape: these take nothing.
CDINTF_EXPORT intptr_t SetBookmark(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
CDINTF_EXPORT intptr_t SetHyperLink(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

CDINTF_EXPORT int32_t GetDocumentTitle(intptr_t, int32_t, char* title) {
  if (title) title[0] = 0;
  return 0;
}

// The text of the last failure, within 256 bytes.
CDINTF_EXPORT int32_t GetLastErrorMsg(intptr_t, char* text) {
  if (!text) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  std::memcpy(text, g_lastError.constData(), static_cast<size_t>(g_lastError.size()));
  text[g_lastError.size()] = 0;
  return static_cast<int32_t>(g_lastError.size());
}
