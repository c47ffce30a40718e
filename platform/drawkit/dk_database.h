// A drawing database: its objects by handle, the symbol tables, the named-objects
// dictionary, header variables, undo records and database reactors.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dk_layer_index.h"
#include "dk_objects.h"
#include "dk_spatial_index.h"
#include "dk_tables.h"
#include "dk_text_metrics.h"

namespace dk {

// Told of changes to a database's objects.
class DkDatabaseReactor {
 public:
  virtual ~DkDatabaseReactor() = default;
  virtual void objectAppended(const DkObject& object) {}
  virtual void objectOpenedForModify(const DkObject& object) {}
  virtual void objectErased(const DkObject& object, bool erased) {}
};

class DkDatabase {
 public:
  // A new drawing with the default contents: layer "0", linetypes ByBlock, ByLayer and
  // Continuous, style "Standard", application "ACAD", model and paper space with their
  // layouts, the named-objects dictionary with the group and layout dictionaries.
  static std::unique_ptr<DkDatabase> create();
  // An empty database, for the reader to fill.
  DkDatabase();
  ~DkDatabase();
  DkDatabase(const DkDatabase&) = delete;
  DkDatabase& operator=(const DkDatabase&) = delete;

  // Opens an object. Throws kNullObjectId for an unknown id, kWasErased for an erased
  // object unless `openErased`. The pointer stays valid until the object is closed; undo
  // and redo need every object closed.
  DkObject* openObject(DkObjectId id, DkOpenMode mode, bool openErased = false);
  template <class T>
  T* open(DkObjectId id, DkOpenMode mode, bool openErased = false) {
    T* t = dynamic_cast<T*>(openObject(id, mode, openErased));
    if (!t) throw DkError(DkStatus::kWrongObjectType, QStringLiteral("Tipo di oggetto errato"));
    return t;
  }
  // The object without opening it (for reading by the kit's own operations), or null.
  const DkObject* peek(DkHandle h) const;
  // The same for a change made without opening: the object counts as opened for write.
  DkObject* peekMutable(DkHandle h);
  DkObjectId idOf(DkHandle h) { return {this, h}; }

  // Adds a new object owned by `owner`; gives it the next handle.
  DkObjectId addObject(std::unique_ptr<DkObject> object, DkHandle owner);

  DkObjectId layerTableId() const { return {const_cast<DkDatabase*>(this), layers_}; }
  DkObjectId linetypeTableId() const { return {const_cast<DkDatabase*>(this), linetypes_}; }
  DkObjectId textStyleTableId() const { return {const_cast<DkDatabase*>(this), styles_}; }
  DkObjectId regAppTableId() const { return {const_cast<DkDatabase*>(this), appids_}; }
  DkObjectId blockTableId() const { return {const_cast<DkDatabase*>(this), blocks_}; }
  DkObjectId namedObjectsDictionaryId() const { return {const_cast<DkDatabase*>(this), namedObjects_}; }
  DkObjectId modelSpaceId() const;
  DkObjectId paperSpaceId() const;
  // Every table in file order (VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE,
  // BLOCK_RECORD).
  const std::vector<DkHandle>& tables() const { return tables_; }
  const DkSymbolTable* table(DkHandle h) const { return dynamic_cast<const DkSymbolTable*>(peek(h)); }
  // The table of that name, or null.
  DkSymbolTable* tableNamed(const QString& name);
  // The record of a table by name (no open), or null.
  DkSymbolTableRecord* recordNamed(DkHandle table, const QString& name);

  // Header variables, by name with "$"; a variable is its groups as in the file.
  const std::vector<std::pair<QString, DkResBufChain>>& headerVariables() const { return header_; }
  const DkResBufChain* headerVariable(const QString& name) const;
  void setHeaderVariable(const QString& name, const DkResBufChain& value);
  QString headerText(const QString& name, const QString& def = {}) const;
  double headerReal(const QString& name, double def = 0) const;
  int headerInt(const QString& name, int def = 0) const;
  void setHeaderText(const QString& name, int code, const QString& v) { setHeaderVariable(name, {DkResBuf::ofText(code, v)}); }
  void setHeaderReal(const QString& name, double v) { setHeaderVariable(name, {DkResBuf::ofReal(40, v)}); }
  void setHeaderInt(const QString& name, int code, int v) { setHeaderVariable(name, {DkResBuf::ofInt(code, v)}); }

  // Undo: a record is every change after startUndoRecord(); undo() takes the changes back
  // to the last record, redo() brings them back. With recording off nothing is recorded.
  void startUndoRecord();
  bool hasUndo() const;
  // True when the record started last holds changes (undo() would take back those).
  bool undoRecordHasChanges() const { return !undo_.empty() && !undo_.back().entries.empty(); }
  bool hasRedo() const { return !redo_.empty(); }
  void undo();
  void redo();
  void disableUndoRecording(bool off) { undoOff_ = off; }
  bool isUndoRecordingDisabled() const { return undoOff_; }

  void addReactor(DkDatabaseReactor* reactor) { reactors_.push_back(reactor); }
  void removeReactor(DkDatabaseReactor* reactor);

  const DkTextMetrics& textMetrics() const { return *metrics_; }
  void setTextMetrics(std::shared_ptr<const DkTextMetrics> metrics) {
    metrics_ = std::move(metrics);
    dropIndexes();
  }

  // The entities of the layout block record `space` (model or a paper space) that are not erased and
  // whose extents meet the box from `lo` to `hi` (x and y), in handle order, from an index
  // kept with the database; entities without extents are always among them. Answers what a
  // walk of the space checking each entity's extents would find, at the cost of what lies
  // near the box.
  std::vector<DkHandle> entitiesInBox(DkHandle space, const DkPoint3& lo, const DkPoint3& hi);
  // The same restricted to the entities on layers a command may work on: thawed, on and
  // unlocked, or naming no layer record. Costs what those layers hold near the box, though
  // every sheet of the drawing lies over the same area.
  std::vector<DkHandle> workableEntitiesInBox(DkHandle space, const DkPoint3& lo, const DkPoint3& hi);
  // The entities of the space, not erased, on the layer of that name (without case), in the
  // space's order; from an index kept with the database.
  std::vector<DkHandle> entitiesOnLayer(DkHandle space, const QString& layer);
  // The layer records of a sheet (see isSheetLayerName): named after the key, its last six
  // characters with case. In handle order, erased ones left out.
  std::vector<DkHandle> sheetLayers(const QString& key);
  // The sheet layers thawed, off or locked, in handle order: those a switch to another sheet
  // has to change when every sheet but the current one is kept frozen, on and unlocked.
  std::vector<DkHandle> sheetLayersNotAtRest();

  QString fileName() const { return fileName_; }
  void setFileName(const QString& name) { fileName_ = name; }
  DkHandle handseed() const { return nextHandle_; }
  // Every object in handle order (erased ones too).
  std::vector<DkHandle> handles() const;
  // Dictionary -> object of the named-objects dictionary's entry `name`, or 0.
  DkHandle namedObject(const QString& name) const;
  // The database's classes section, kept as it came.
  DkRawGroups classes;
  // The layout made current by the application (see currentLayout in dk_operations.h).
  DkHandle currentLayoutHandle = 0;

 private:
  friend class DkObject;
  friend class DkDxfReader;
  friend class DkDxfWriter;
  struct UndoEntry {
    DkHandle handle;
    std::unique_ptr<DkObject> state;  // the state to go back to; null: did not exist
  };
  struct UndoStep {
    std::vector<UndoEntry> entries;
    std::unordered_set<DkHandle> recorded;  // handles with an entry in this step
  };
  void recordForUndo(DkObject& object, bool appended);
  void forgetUndo(DkHandle handle);
  void restore(std::vector<UndoEntry>& entries, std::vector<UndoEntry>& opposite);
  void notifyOpenedForModify(DkObject& object);
  void notifyErased(DkObject& object, bool erased);
  // Tells the indexes that `object` may have changed place or layer, or drops them where the
  // change can move entities they cannot tell (a block definition, a text style).
  void spatialTouched(const DkObject& object);
  // Drops the indexes a change since the last query has made stale; before every query.
  void settleIndexes();
  // One kind of record touched since the last query: one changed (or gone) drops the indexes;
  // one still open for write may change after this query and is compared again at the next.
  template <class Record, class Shape>
  void settleShapes(std::unordered_map<DkHandle, Shape>& touched);
  void dropIndexes();
  DkSheetLayers& sheetLayerIndex();
  DkHandle adopt(std::unique_ptr<DkObject> object, DkHandle handle, DkHandle owner);
  // Gives each object whose owner is not in the database the container that holds it; one
  // that nothing holds (the extension dictionary of an object a file left out) goes with
  // all it owns, each such one listed in `repairs`; what an erased object owns is erased
  // with it. The root dictionary and the tables have no owner.
  void settleOwners(QStringList& repairs);
  template <class Tell>
  void tellReactors(Tell tell);

  std::unordered_map<DkHandle, std::unique_ptr<DkObject>> objects_;  // every object by handle
  DkHandle nextHandle_ = 1;        // the next free handle ($HANDSEED)
  DkHandle layers_ = 0, linetypes_ = 0, styles_ = 0, appids_ = 0, blocks_ = 0;
  DkHandle namedObjects_ = 0;      // the root dictionary
  std::vector<DkHandle> tables_;   // every table in file order
  std::vector<std::pair<QString, DkResBufChain>> header_;  // header variables in order
  std::vector<UndoStep> undo_;      // recorded steps; the last one is being recorded
  std::vector<std::vector<UndoEntry>> redo_;  // steps undone, last undone last
  bool undoOff_ = false;
  bool replaying_ = false;          // while undo or redo restores states
  std::vector<DkDatabaseReactor*> reactors_;
  std::shared_ptr<const DkTextMetrics> metrics_;
  std::vector<std::unique_ptr<DkSpatialIndex>> spatial_;  // one per space asked, made on demand
  std::vector<std::unique_ptr<DkLayerIndex>> layerIndexes_;  // the same, by layer
  std::unique_ptr<DkSheetLayers> sheetLayers_;              // made on demand
  // Set where a change drops the indexes: they go at the next query, never in the middle of
  // one (measuring an entity can touch others, as a nested reference's attributes).
  bool spatialStale_ = false;
  struct BlockShape {
    DkPoint3 origin;
    std::vector<DkHandle> entities;
    explicit BlockShape(const DkBlockTableRecord& b) : origin(b.origin), entities(b.entities()) {}
    bool operator==(const BlockShape&) const = default;
  };
  std::unordered_map<DkHandle, BlockShape> touchedBlocks_;  // definitions opened since the last query, as they were
  // What of a text style sizes a text; a style is often looked up as opened and left as it was.
  struct StyleShape {
    QString name, font, bigFont;
    int flags = 0, generation = 0;
    double height = 0, widthFactor = 1, oblique = 0;
    explicit StyleShape(const DkTextStyleTableRecord& s)
        : name(s.name()), font(s.font), bigFont(s.bigFont), flags(s.flags()), generation(s.generation),
          height(s.height), widthFactor(s.widthFactor), oblique(s.oblique) {}
    bool operator==(const StyleShape&) const = default;
  };
  std::unordered_map<DkHandle, StyleShape> touchedStyles_;  // styles touched since the last query, as they were
  QString fileName_;
};

}  // namespace dk
