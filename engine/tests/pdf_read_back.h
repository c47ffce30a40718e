// The PDF files the engine writes, read back by outside tools: qpdf's JSON view of the
// objects and the filtered data of a stream.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace dctest {

// What an outside tool prints; its exit code.
inline int RunTool(const QString& program, const QStringList& arguments, QByteArray* out = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) return -1;
  if (out) *out = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The objects of a PDF file as qpdf's JSON shows them: "obj:N 0 R" to the value, or to the
// dictionary of a stream.
struct TQpdfObjects {
  explicit TQpdfObjects(const QString& file) : file(file) {
    QByteArray json;
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=qpdf"), file}, &json), 0);
    const QJsonArray qpdf = QJsonDocument::fromJson(json).object().value("qpdf").toArray();
    objects = qpdf.at(1).toObject();
  }
  QJsonObject Dict(const QString& ref) const {
    const QJsonObject entry = objects.value("obj:" + ref).toObject();
    return entry.contains("stream") ? entry.value("stream").toObject().value("dict").toObject()
                                    : entry.value("value").toObject();
  }
  // A stream's bytes after its filters.
  QByteArray StreamData(const QString& ref) const {
    QByteArray data;
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {"--show-object=" + ref.section(' ', 0, 0), "--filtered-stream-data", file}, &data), 0);
    return data;
  }
  std::vector<QString> Pages() const {
    std::vector<QString> pages;
    for (auto it = objects.begin(); it != objects.end(); ++it)
      if (it.value().toObject().value("value").toObject().value("/Type").toString() == "/Page")
        pages.push_back(it.key().mid(4));
    return pages;
  }
  QString file;
  QJsonObject objects;
};

}  // namespace dctest
