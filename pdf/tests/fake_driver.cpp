// A stand-in for the PDF printer driver's interface library: records every call with its
// values, answers as a driver that opens, runs print jobs on a thread of its own that
// broadcast the driver's events to the windows of the class it was given, and joins two PDF
// files with libqpdf.
#include "platform/win/window.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <atomic>
#include <mutex>
#include <thread>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_lock;
QStringList g_calls;
QString g_class;
std::thread g_job;
std::atomic<bool> g_jobRunning{false};

void Record(const QString& call) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_calls << call;
}

// Appends a line to the file the tests name, so that what happens at unload is seen.
void RecordToFile(const char* line) {
  if (const char* path = std::getenv("QN_FAKE_RECORD")) {
    QFile file(QFile::decodeName(path));
    if (file.open(QIODevice::Append)) file.write(QByteArray(line) + '\n');
  }
}

struct Unload {
  ~Unload() {
    if (g_job.joinable()) g_job.join();
    RecordToFile("driver unloaded");
  }
} g_unload;

}  // namespace

FAKE_EXPORT intptr_t DriverInit(const char* printer) {
  Record(QStringLiteral("DriverInit(%1)").arg(QString::fromLocal8Bit(printer)));
  return 77;
}
FAKE_EXPORT intptr_t PDFDriverInit(const char* printer) {
  Record(QStringLiteral("PDFDriverInit(%1)").arg(QString::fromLocal8Bit(printer)));
  return 78;
}
FAKE_EXPORT int32_t DriverEnd(intptr_t h) { Record(QStringLiteral("DriverEnd(%1)").arg(h)); return 1; }
#define FAKE_SET(name)                                                        \
  FAKE_EXPORT int32_t name(intptr_t h, int32_t v) {                          \
    Record(QStringLiteral(#name "(%1,%2)").arg(h).arg(v));                   \
    return 1;                                                                 \
  }
FAKE_SET(SetFileNameOptions)
FAKE_SET(SetPaperSize)
FAKE_SET(SetOrientation)
FAKE_SET(SetFontEmbedding)
FAKE_SET(SetResolution)
FAKE_SET(SetJPEGCompression)
FAKE_SET(SetJPegLevel)
FAKE_SET(SetHorizontalMargin)
FAKE_SET(SetVerticalMargin)
FAKE_SET(SetImageOptions)
// The driver keeps margins of its own: 11 and 13, whatever was set.
FAKE_EXPORT int32_t GetHorizontalMargin(intptr_t h) { Record(QStringLiteral("GetHorizontalMargin(%1)").arg(h)); return 11; }
FAKE_EXPORT int32_t GetVerticalMargin(intptr_t h) { Record(QStringLiteral("GetVerticalMargin(%1)").arg(h)); return 13; }
FAKE_EXPORT int32_t GetImageOptions(intptr_t h) { Record(QStringLiteral("GetImageOptions(%1)").arg(h)); return 0x41; }
FAKE_EXPORT int32_t SetDefaultConfigEx(intptr_t h) { Record(QStringLiteral("SetDefaultConfigEx(%1)").arg(h)); return 1; }
FAKE_EXPORT int32_t SetDefaultFileNameW(intptr_t h, const char16_t* name) {
  Record(QStringLiteral("SetDefaultFileNameW(%1,%2)").arg(h).arg(QString::fromUtf16(name)));
  return 1;
}
FAKE_EXPORT int32_t SendMessagesTo(intptr_t h, const char* windowClass) {
  g_class = QString::fromLatin1(windowClass);
  Record(QStringLiteral("SendMessagesTo(%1,%2)").arg(h).arg(g_class));
  return 1;
}
FAKE_EXPORT intptr_t SetBookmark(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  Record(QStringLiteral("SetBookmark(%1,%2,%3,%4)").arg(a).arg(b).arg(c).arg(d));
  return a + b + c + d;
}
FAKE_EXPORT intptr_t SetHyperLink(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  Record(QStringLiteral("SetHyperLink(%1,%2,%3,%4)").arg(a).arg(b).arg(c).arg(d));
  return a * b * c * d;
}
FAKE_EXPORT int32_t GetDocumentTitle(intptr_t, int32_t job, char* title) {
  std::snprintf(title, 256, "Job %d", job);
  return 1;
}

// Joins the pages of the two files into the output; 0 when one does not load.
FAKE_EXPORT int32_t ConcatenateFiles(intptr_t h, const char* first, const char* second, const char* output) {
  Record(QStringLiteral("ConcatenateFiles(%1,%2,%3,%4)").arg(h).arg(QFile::decodeName(first), QFile::decodeName(second),
                                                                    QFile::decodeName(output)));
  try {
    QPDF a, b, out;
    a.processFile(first);
    b.processFile(second);
    out.emptyPDF();
    QPDFPageDocumentHelper target(out);
    for (auto& page : QPDFPageDocumentHelper(a).getAllPages()) target.addPage(page, false);
    for (auto& page : QPDFPageDocumentHelper(b).getAllPages()) target.addPage(page, false);
    QPDFWriter writer(out, output);
    writer.write();
    return 1;
  } catch (std::exception&) {
    return 0;
  }
}

// For the tests.
FAKE_EXPORT const char16_t* FakeDriverCalls() {
  static QString text;
  std::lock_guard<std::mutex> hold(g_lock);
  text = g_calls.join(QLatin1Char('\n'));
  return reinterpret_cast<const char16_t*>(text.utf16());
}
FAKE_EXPORT void FakeDriverClear() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_calls.clear();
}
// A print job of `pages` pages on a thread of its own: every event of a document, sent to
// every window of the class the driver was told (the job id 9 in the high word).
FAKE_EXPORT void FakeDriverRunJob(int pages) {
  if (g_job.joinable()) g_job.join();
  g_jobRunning = true;
  g_job = std::thread([pages] {
    const win::UINT message = win::RegisterWindowMessage(QStringLiteral("PDF Driver Event"));
    auto send = [&](int code, win::LPARAM value) {
      for (win::HWND w : win::TopLevelWindows())
        if (win::GetClassName(w).compare(g_class, Qt::CaseInsensitive) == 0)
          win::SendMessage(w, message, (9u << 16) | static_cast<win::WPARAM>(code), value);
    };
    send(5, 0);
    send(13, 0);
    send(15, 4242);
    for (int p = 1; p <= pages; ++p) {
      send(6, p);
      send(7, p);
    }
    send(8, 0);
    send(12, 0);
    send(14, 0);
    g_jobRunning = false;
  });
}
FAKE_EXPORT int FakeDriverJobRunning() { return g_jobRunning ? 1 : 0; }
FAKE_EXPORT void FakeDriverWaitJob() {
  if (g_job.joinable()) g_job.join();
}
