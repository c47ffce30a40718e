// Locations from the layout: the user chooses layout symbols, the layout module adds the
// schematic symbols of the same components, and all of them get the location in UBIC1.
#pragma once

#include "panel_records.h"

#include <QString>
#include <QStringList>

namespace engine {

class CUbicFromLayoutBase {
 public:
  // Binds the module's entry point by name.
  explicit CUbicFromLayoutBase(TLayoutRequest* request);
  virtual ~CUbicFromLayoutBase() = default;
  // Writes UBIC1 = the location on every model-space block reference whose unique id is in
  // the set; true when the walk ran.
  virtual bool UpdateLocations();

  QString Location;
  QStringList UniqueIds;  // sorted, each once

 protected:
  void AddId(const QString& id);
  // Report 29: the module answers with the ids of the related symbols; false when it added none.
  bool AskRelatedSymbols();

 private:
  TLayoutRequest* request_;
  TDbcLayout entry_ = nullptr;

  friend void LocationsFromLayout(TLayoutRequest& request, int flag);
};

// Operations 50 (flag 0: the user's selection of symbols) and 51 (flag 1: one picked layout
// template, its location and the symbols within it).
void LocationsFromLayout(TLayoutRequest& request, int flag);

}  // namespace engine
