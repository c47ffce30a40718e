// A drawing file inserted into the current drawing: its model space copied at a point given
// or picked, its entities moved onto the current sheet's layers, with two hooks for the
// derived class (the source just before the copy, the new entities after it). And the small
// base of a pass over the current drawing.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace engine {

// The drawing's insertion base ($INSBASE; the origin when unset).
dk::DkPoint3 InsertionBase(const dk::DkDatabase& db);

class CDrawingLibrary {
 public:
  enum TInsertFlags : int {
    dlPlace = 1,       // at the given point; without one the user places it
    dlKeepLayers = 2,  // not mapped onto the current sheet's layers
  };
  virtual ~CDrawingLibrary() = default;

  // `path` becomes the file actually inserted (a variant chosen while placing). Message 675 on
  // the command line for a missing file, box 960 for one that does not read.
  bool InsertFile(QString& path, int flags, dk::DkPoint3* position, const QStringList* variants);
  // True when at least one entity was added to the current drawing.
  bool InsertDatabase(dk::DkDatabase* source, int flags, dk::DkPoint3& position);
  // 0 cancelled, 1 placed (position set), 2 a variant chosen (variantIndex set).
  int PlaceDrawingInteractive(dk::DkDatabase* source, dk::DkPoint3& position, const QStringList* variants, int& variantIndex);

 protected:
  // The source read and moved onto the sheet layers; `layerName` the sheet's D_ layer or
  // empty.
  virtual void PrepareSource(dk::DkDatabase& source, const QString& layerName) {}
  // `newIds` last created first.
  virtual void AfterInsert(dk::DkDatabase& target, const std::vector<dk::DkObjectId>& newIds, bool inserted,
                           const dk::DkPoint3& position) {}
};

class CIteratorData {
 public:
  virtual ~CIteratorData() = default;
  // ProcessDatabase on the current drawing with a flag that starts false.
  virtual bool Run();
  virtual bool Begin() { return true; }
  virtual void End() {}
  virtual bool ProcessDatabase(dk::DkDatabase* database, bool& flag) = 0;
};

}  // namespace engine
