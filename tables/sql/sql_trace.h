// The optional trace of the SQL back end: when the user's registry switch "DebugFireDAC"
// under Software\Norvane\CBServers is set, connections and statements are written to
// TraceFDConnection.txt in the user's private temporary folder. Passwords never reach it.
#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

#include "tables/sql/sql_dialect.h"

namespace qn {

class TSqlTraceMonitor {
 public:
  // The process-wide monitor; nil when tracing is off.
  static TSqlTraceMonitor* Instance();
  // The back end's start-up: reads the switch (the key is opened, never created) and makes
  // the monitor, tracing on, when the value is an integer other than 0.
  static void InitTrace();
  // The back end's unload: frees the monitor when there is one.
  static void FreeTrace();
  // The trace file: "TraceFDConnection.txt" in the private temporary folder; empty when
  // that folder cannot be made private.
  static QString TraceFileName();

  TSqlTraceMonitor(const TSqlTraceMonitor&) = delete;
  TSqlTraceMonitor& operator=(const TSqlTraceMonitor&) = delete;
  ~TSqlTraceMonitor();

  bool Tracing() const { return FTracing; }
  void SetTracing(bool on) { FTracing = on; }

  // A connection's parameters ("Name=value" items, or an ODBC text), passwords masked.
  void TraceConnect(const QString& serverName, const QStringList& params);
  // A statement with its values written in place.
  void TraceStatement(TSqlDialect dialect, const TSqlStatement& statement);
  void TraceError(const QString& message);
  // One line: time, kind and text (passwords masked).
  void Trace(const QString& kind, const QString& text);

 private:
  explicit TSqlTraceMonitor(std::unique_ptr<QFile> file);

  std::unique_ptr<QFile> FFile;  // the trace file, open for appending
  QMutex FLock;                  // one line at a time from any thread
  bool FTracing = true;
};

// `text` with the value of every Password=... and PWD=... item replaced by "***" (a value in
// braces up to its closing brace, else up to the next ";").
QString MaskPasswords(const QString& text);

}  // namespace qn
