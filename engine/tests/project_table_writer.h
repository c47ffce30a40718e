// Project tables written as another module writes them: opened by name through the
// utilities library of the program folder and filled through the table library's exports;
// read back by python3-dbfread. The suite's folders are set once per process (the utilities
// library takes them at its first call).
#pragma once

#include "common/settings/registry_routines.h"
#include "engine/env/suite_paths.h"
#include "platform/win/file_names.h"
#include "platform/win/library_loader.h"

#include "qn_test_env.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace engine_test {

// A fresh common folder for the suite's tables; its path.
inline QString UseFreshCommonFolder() {
  const QString common = qntest::freshDir(QStringLiteral("common"));
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
  engine::LoadSuitePaths();
  return common;
}

class TProjectTableWriter {
 public:
  using TRecord = std::vector<std::pair<const char16_t*, QString>>;

  // Binds the two libraries; false (with a test failure) when either is missing.
  bool Load() {
    toolbench = win::LoadLibrary(QStringLiteral("Toolbench122.so"));
    tablekit = win::LoadLibrary(QStringLiteral("Tablekit122.so"));
    EXPECT_TRUE(toolbench && tablekit);
    if (!toolbench || !tablekit) return false;
    dbOpen = reinterpret_cast<decltype(dbOpen)>(win::GetProcAddress(toolbench, "QnDbOpen"));
    appendStart = reinterpret_cast<decltype(appendStart)>(win::GetProcAddress(tablekit, "d4appendStart"));
    append = reinterpret_cast<decltype(append)>(win::GetProcAddress(tablekit, "d4append"));
    zap = reinterpret_cast<decltype(zap)>(win::GetProcAddress(tablekit, "d4zap"));
    assign = reinterpret_cast<decltype(assign)>(win::GetProcAddress(tablekit, "DbAssign"));
    close = reinterpret_cast<decltype(close)>(win::GetProcAddress(tablekit, "d4close"));
    fileName = reinterpret_cast<decltype(fileName)>(win::GetProcAddress(tablekit, "d4fileName"));
    const bool bound = dbOpen && appendStart && append && zap && assign && close && fileName;
    EXPECT_TRUE(bound);
    return bound;
  }

  // Empties the table and appends the records, each a list of field and value pairs; the
  // table's file as the reader finds it, empty when the table did not open.
  QString Fill(const char16_t* name, const std::vector<TRecord>& records) {
    void* table = nullptr;
    EXPECT_EQ(dbOpen(name, &table, nullptr, 0), 0);
    if (!table) return QString();
    zap(table, 1, 1000000);
    for (const auto& record : records) {
      appendStart(table, 0);
      for (const auto& [field, value] : record) assign(table, field, reinterpret_cast<const char16_t*>(value.utf16()));
      append(table);
    }
    const QString path = win::resolveExistingPath(QString::fromUtf8(fileName(table)));
    close(&table);
    return path;
  }

  // The records of a DBF file as dbfread reads them: "FIELD=value" of the fields asked,
  // one line per record.
  static QString ReadByDbfread(const QString& path, const QString& fields) {
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral("-c"),
                               QStringLiteral("import dbfread,sys\n"
                                              "for r in dbfread.DBF(sys.argv[1], char_decode_errors='replace'):\n"
                                              "  print(';'.join(f + '=' + str(r[f]) for f in sys.argv[2].split(',')))\n"),
                               path, fields});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAll()).trimmed();
  }

 protected:
  // The bound exports, for tests that write records of their own.
  win::HMODULE toolbench = nullptr, tablekit = nullptr;
  int32_t (*dbOpen)(const char16_t*, void**, const char16_t*, int32_t) = nullptr;
  int32_t (*appendStart)(void*, int32_t) = nullptr;
  int32_t (*append)(void*) = nullptr;
  int32_t (*zap)(void*, int32_t, int32_t) = nullptr;
  int32_t (*assign)(void*, const char16_t*, const char16_t*) = nullptr;
  int32_t (*close)(void**) = nullptr;
  const char* (*fileName)(void*) = nullptr;
};

}  // namespace engine_test
