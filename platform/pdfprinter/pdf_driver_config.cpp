#include "platform/pdfprinter/pdf_driver_config.h"

#include "platform/win/registry.h"
#include "platform/win/window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace pdfprinter {

namespace {

const QString SetupKey() { return QString::fromLatin1(PDF_DRIVER_SETUP_KEY); }

int ReadInt(const win::TRegistry& reg, const char* name, int fallback) {
  const QString key = QString::fromLatin1(name);
  return reg.GetDataType(key) == win::RegType::DWord ? reg.ReadInteger(key) : fallback;
}

}  // namespace

bool PdfDriverSetUp() {
  win::TRegistry reg(win::KEY_READ);
  reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
  return reg.KeyExists(SetupKey());
}

TPdfDriverConfig LoadPdfDriverConfig() {
  TPdfDriverConfig config;
  win::TRegistry reg(win::KEY_READ);
  reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(SetupKey())) return config;
  try {
    config.FileName = reg.ReadString(QStringLiteral("DefaultFileName"));
    config.MessagesTo = reg.ReadString(QStringLiteral("MessagesTo"));
    config.FileNameOptions = ReadInt(reg, "FileNameOptions", config.FileNameOptions);
    config.PaperSize = ReadInt(reg, "PaperSize", config.PaperSize);
    config.Orientation = ReadInt(reg, "Orientation", config.Orientation);
    config.FontEmbedding = ReadInt(reg, "FontEmbedding", config.FontEmbedding);
    config.Resolution = ReadInt(reg, "Resolution", config.Resolution);
    config.HorizontalMargin = ReadInt(reg, "HorizontalMargin", config.HorizontalMargin);
    config.VerticalMargin = ReadInt(reg, "VerticalMargin", config.VerticalMargin);
    config.ImageOptions = ReadInt(reg, "ImageOptions", config.ImageOptions);
    config.JpegCompression = ReadInt(reg, "JpegCompression", config.JpegCompression);
    config.JpegLevel = ReadInt(reg, "JpegLevel", config.JpegLevel);
  } catch (const win::ERegistryException&) {
    // A value of another type: the defaults for what follows it.
  }
  return config;
}

bool SavePdfDriverConfig(const TPdfDriverConfig& config) {
  try {
    win::TRegistry reg(win::KEY_ALL_ACCESS);
    reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(SetupKey(), true)) return false;
    reg.WriteString(QStringLiteral("DefaultFileName"), config.FileName);
    reg.WriteString(QStringLiteral("MessagesTo"), config.MessagesTo);
    reg.WriteInteger(QStringLiteral("FileNameOptions"), config.FileNameOptions);
    reg.WriteInteger(QStringLiteral("PaperSize"), config.PaperSize);
    reg.WriteInteger(QStringLiteral("Orientation"), config.Orientation);
    reg.WriteInteger(QStringLiteral("FontEmbedding"), config.FontEmbedding);
    reg.WriteInteger(QStringLiteral("Resolution"), config.Resolution);
    reg.WriteInteger(QStringLiteral("HorizontalMargin"), config.HorizontalMargin);
    reg.WriteInteger(QStringLiteral("VerticalMargin"), config.VerticalMargin);
    reg.WriteInteger(QStringLiteral("ImageOptions"), config.ImageOptions);
    reg.WriteInteger(QStringLiteral("JpegCompression"), config.JpegCompression);
    reg.WriteInteger(QStringLiteral("JpegLevel"), config.JpegLevel);
    return true;
  } catch (const win::ERegistryException&) {
    return false;
  }
}

void SendPdfDriverEvent(const QString& windowClass, int jobId, int event, intptr_t value) {
  if (windowClass.isEmpty()) return;
  const win::UINT message = win::RegisterWindowMessage(QStringLiteral("PDF Driver Event"));
  const win::WPARAM wParam = (win::WPARAM(jobId & 0xFFFF) << 16) | win::WPARAM(event & 0xFFFF);
  for (win::HWND window : win::TopLevelWindows())
    if (win::GetClassName(window).compare(windowClass, Qt::CaseInsensitive) == 0)
      win::SendMessage(window, message, wParam, win::LPARAM(value));
}

bool JoinPdfFiles(const QString& first, const QString& second, const QString& target, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (first.isEmpty() || second.isEmpty() || target.isEmpty()) return fail(QStringLiteral("no file name"));
  QByteArray joined;
  try {
    QPDF a, b, out;
    a.processFile(QFile::encodeName(first).constData());
    b.processFile(QFile::encodeName(second).constData());
    out.emptyPDF();
    QPDFPageDocumentHelper pages(out);
    for (auto& page : QPDFPageDocumentHelper(a).getAllPages()) pages.addPage(page, false);
    for (auto& page : QPDFPageDocumentHelper(b).getAllPages()) pages.addPage(page, false);
    QPDFWriter writer(out);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    joined = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize()));
  } catch (const std::exception& e) {
    return fail(QString::fromLocal8Bit(e.what()));
  }
  // Read whole before the target is touched: it may be one of the two.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(joined) != joined.size() || !file.commit())
    return fail(file.errorString());
  return true;
}

}  // namespace pdfprinter
