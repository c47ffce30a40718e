// What a saved drawing file could not hold of its database, for the caller to show.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace dk {

// Kinds left out, by DXF name, with how many of each; true colours written as the nearest
// colour index (DWG R2000). Empty when the file holds the whole drawing.
struct DkWriteReport {
  std::map<QString, int> dropped;
  int trueColorsMapped = 0;
  int transparenciesDropped = 0;  // entity transparencies a DWG R2000 file cannot hold

  bool isWhole() const { return dropped.empty() && trueColorsMapped == 0 && transparenciesDropped == 0; }
  // One line per kind left out and one for the colours, in the user's words.
  QStringList lines() const;
};

}  // namespace dk
