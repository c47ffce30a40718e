// Every object of a drawing database: its handle and owner, open state, erase flag,
// extended data per registered application, extension dictionary and persistent reactors.
// Objects belong to their database; callers hold ids and open objects through it.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "dk_error.h"
#include "dk_resbuf.h"

namespace dk {

using DkHandle = uint64_t;
class DkDatabase;
class DkDxfOut;
struct DkDxfGroup;

// An object's identity: its database and handle. Valid across undo and saves.
struct DkObjectId {
  DkDatabase* db = nullptr;
  DkHandle handle = 0;
  bool isNull() const { return db == nullptr || handle == 0; }
  friend bool operator==(const DkObjectId&, const DkObjectId&) = default;
};

enum class DkOpenMode { kNotOpen, kForRead, kForWrite };

class DkObject {
 public:
  virtual ~DkObject() = default;
  DkObject& operator=(const DkObject&) = delete;

  // The DXF type name ("LINE", "DICTIONARY", ...).
  virtual QString dxfName() const = 0;
  // A copy of the object's data, not in any database.
  virtual std::unique_ptr<DkObject> clone() const = 0;
  // clone() without identity: no database, handle, owner, extension dictionary, reactors or
  // owned children; ready to be added to a database.
  std::unique_ptr<DkObject> cloneDetached() const;

  DkObjectId objectId() const { return {db_, handle_}; }
  DkHandle handle() const { return handle_; }
  DkDatabase* database() const { return db_; }
  DkHandle ownerHandle() const { return owner_; }
  void setOwnerHandle(DkHandle owner) { assertWriteEnabled(); owner_ = owner; }

  // Open state. Opening for write records the object's state for undo and tells reactors.
  DkOpenMode openMode() const { return mode_; }
  bool isWriteEnabled() const { return mode_ == DkOpenMode::kForWrite || db_ == nullptr; }
  void upgradeOpen();
  void downgradeOpen() { if (mode_ == DkOpenMode::kForWrite) mode_ = DkOpenMode::kForRead; }
  void close() { mode_ = DkOpenMode::kNotOpen; }
  // Throws kNotOpenForWrite unless the object is open for write (or not in a database).
  void assertWriteEnabled() const;

  bool isErased() const { return erased_; }
  // Erases (or un-erases) the object; it must be open for write.
  void erase(bool erasing = true);

  // Extended data. xData() gives the whole chain (each application's data starts with its
  // 1001 group), xData(app) one application's. setXData replaces the data of every
  // application the chain names; an application without groups after its 1001 is removed.
  // Throws kRegAppNotFound for an application not in the database's table.
  const DkResBufChain& xData() const { return xdata_; }
  DkResBufChain xData(const QString& app) const;
  void setXData(const DkResBufChain& chain);

  DkObjectId extensionDictionary() const;
  // Makes the extension dictionary when there is none; answers its id.
  DkObjectId createExtensionDictionary();

  const std::vector<DkHandle>& persistentReactors() const { return reactors_; }
  void addPersistentReactor(DkHandle h);
  void removePersistentReactor(DkHandle h);

  // With recording off, changes to this object leave no undo record.
  // Switched off while open for write, the state recorded at the open is dropped too.
  void disableUndoRecording(bool off);
  bool isUndoRecordingDisabled() const { return undoOff_; }

  // DXF: the object's own groups, after the common ones (handle, reactors, extension
  // dictionary, owner) and before its extended data.
  virtual void dxfOutFields(DkDxfOut& out) const = 0;
  // One group of the object's own; false when the object does not know the code.
  virtual bool dxfInField(const DkDxfGroup& g) = 0;
  // Called once all groups are read.
  virtual void dxfInEnd() {}
  // Handles the object refers to (hard or soft); deep clone and purge use them.
  virtual std::vector<DkHandle*> referenceSlots() { return {}; }
  // The objects it holds and so owns: a table's records, a block's entities, a dictionary's
  // entries, a reference's attributes (the extension dictionary is every object's own).
  virtual std::vector<DkHandle> ownedHandles() const { return {}; }
  // When set, the common groups are not written (objects kept as they came write their own).
  virtual bool writesCommonGroups() const { return true; }

 protected:
  DkObject() = default;
  DkObject(const DkObject&) = default;
  // Forgets the handles of owned children (cloneDetached).
  virtual void detachChildren() {}

 private:
  friend class DkDatabase;
  friend class DkDxfReader;
  friend class DkDxfWriter;
  friend class DkEntity;
  friend class DkBlockReference;
  DkDatabase* db_ = nullptr;          // the database the object lives in, or none
  DkHandle handle_ = 0;                // its handle in that database
  DkHandle owner_ = 0;                 // the owning object's handle (0 for the root)
  DkHandle xdict_ = 0;                 // the extension dictionary, 0 when none
  std::vector<DkHandle> reactors_;     // persistent reactors (ACAD_REACTORS)
  DkResBufChain xdata_;                // extended data of every application, 1001 first
  DkOpenMode mode_ = DkOpenMode::kNotOpen;
  bool erased_ = false;
  bool undoOff_ = false;
};

template <class T>
T* dkCast(DkObject* o) { return dynamic_cast<T*>(o); }

}  // namespace dk
