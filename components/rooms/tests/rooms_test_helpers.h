// What the room tests share: a real connector of Linkbase122.so fed with symbol records, and
// room records built with their symbols.
#pragma once

#include "linkbase.h"
#include "partkit.h"

#include <QString>

namespace roomtest {

struct TSymbol {
  QString handle;
  int blockType;
  QString mark;
  QString note;
  QString areaKind = QStringLiteral("I");
  bool erased = false;
  QString location = QString();
  QString function = QString();
  QString blockText = QString();  // TIP_BLO as written, when not the number
};

// A connector of the real library; the library stays loaded for the process.
class TConnector {
 public:
  TConnector();
  ~TConnector();
  TConnector(const TConnector&) = delete;
  TConnector& operator=(const TConnector&) = delete;
  void Feed(const TSymbol& symbol);
  void* Handle() const { return dbc_; }

 private:
  void* dbc_ = nullptr;
};

// A record of the test's own (free with FreeLocationChain).
PQnLocationData NewRoom(const QString& id, int roomType, double area, double perimeter = 0, double width = 0);
// One symbol node: Tag = handle, value = loads '¦' commands.
void AddSymbol(PQnLocationData room, const QString& handle, const QString& loads = QString(),
               const QString& commands = QString());

}  // namespace roomtest
