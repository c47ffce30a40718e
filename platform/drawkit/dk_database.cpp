/*
 * Keeps a drawing's objects in one map by handle and sees that changes to them reach the undo
 * steps, the reactors and the query indexes. Opening for write is the hinge: the object reports to
 * its database, which stores its state before the caller can alter it, marks the indexes and then
 * tells the reactors. Queries first settle what was touched since the previous one, then build or
 * reuse an index for the space asked. Undo and redo swap whole object states between two stacks,
 * so pointers obtained earlier do not survive them.
 */
#include "dk_database.h"

#include "dk_entities.h"
#include "dk_tables.h"

#include <algorithm>

namespace dk {

// ---- DkObject: the parts that need the database ----

void DkObject::assertWriteEnabled() const {
  if (!isWriteEnabled())
    throw DkError(DkStatus::kNotOpenForWrite, QStringLiteral("Oggetto non aperto in scrittura"));
}

// Does nothing for an object already open for write or without a database. The mode is set before
// the database is told, so a reactor called from here already sees the object as writable.
void DkObject::upgradeOpen() {
  if (mode_ == DkOpenMode::kForWrite || !db_) return;
  mode_ = DkOpenMode::kForWrite;
  db_->notifyOpenedForModify(*this);
}

// Serves both ways: true erases, false brings back. Asking for the state the object already has
// tells nobody. No undo entry is made here, since opening for write has already stored the earlier
// state.
void DkObject::erase(bool erasing) {
  assertWriteEnabled();
  if (erased_ == erasing) return;
  erased_ = erasing;
  if (db_) db_->notifyErased(*this, erasing);
}

// The extended data is one flat chain in which a 1001 group opens the section of an application.
// With 1001 A, 1070 5, 1001 B, 1000 x, asking for "b" gives the last two groups, the 1001
// included; an unknown application gives an empty chain.
DkResBufChain DkObject::xData(const QString& app) const {
  DkResBufChain out;
  bool in = false;
  for (const DkResBuf& r : xdata_) {
    if (r.code == 1001) in = r.text.compare(app, Qt::CaseInsensitive) == 0;
    if (in) out.push_back(r);
  }
  return out;
}

// Replaces the sections of the applications named in the chain and leaves those of others alone,
// so an empty chain changes nothing. All checks come before the first change: a throw leaves the
// old data whole.
void DkObject::setXData(const DkResBufChain& chain) {
  assertWriteEnabled();
  if (!chain.empty() && chain.front().code != 1001)
    throw DkError(DkStatus::kInvalidInput, QStringLiteral("Dati estesi senza applicazione (gruppo 1001)"));
  // Split the chain by application, check each is registered, then replace.
  std::vector<std::pair<QString, DkResBufChain>> apps;
  for (const DkResBuf& r : chain) {
    if (r.code == 1001) {
      apps.push_back({r.text, {}});
    } else if (r.code < 1000 || r.code > 1071 || r.type() == DkValueType::kInvalid) {
      throw DkError(DkStatus::kInvalidInput, QStringLiteral("Codice di gruppo %1 non valido nei dati estesi").arg(r.code));
    }
    // There is always a last section here, because the chain was refused above unless its first
    // group is a 1001.
    apps.back().second.push_back(r);
  }
  // Without a database there is no application table to ask, so the names go unchecked.
  if (db_) {
    const DkSymbolTable* t = db_->table(db_->appids_);
    for (const auto& [name, data] : apps)
      if (!t || !t->has(name))
        throw DkError(DkStatus::kRegAppNotFound, QStringLiteral("Applicazione non registrata: %1").arg(name));
  }
  // One pass per application: its old section is left out and the new one goes to the end. If the
  // chain names an application twice, the second section replaces the first.
  for (const auto& [name, data] : apps) {
    DkResBufChain kept;
    bool in = false;
    for (const DkResBuf& r : xdata_) {
      if (r.code == 1001) in = r.text.compare(name, Qt::CaseInsensitive) == 0;
      if (!in) kept.push_back(r);
    }
    // A section of one group is the bare 1001, which is how a caller removes an application's
    // data: the old section is dropped and nothing takes its place.
    if (data.size() > 1) kept.insert(kept.end(), data.begin(), data.end());
    xdata_ = std::move(kept);
  }
}

void DkObject::disableUndoRecording(bool off) {
  undoOff_ = off;
  // Opening for write has already stored an entry for this object, so switching recording off has
  // to take that entry out of the current step as well.
  if (off && db_ && mode_ == DkOpenMode::kForWrite) db_->forgetUndo(handle_);
}

DkObjectId DkObject::extensionDictionary() const { return xdict_ ? DkObjectId{db_, xdict_} : DkObjectId{}; }

// An existing dictionary is returned without needing write mode; only making one changes the
// object. The new dictionary has this object as owner, and its handle is kept in xdict_, which
// settleOwners later counts as holding it.
DkObjectId DkObject::createExtensionDictionary() {
  if (xdict_) return {db_, xdict_};
  assertWriteEnabled();
  if (!db_) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Oggetto non in un database"));
  auto dict = std::make_unique<DkDictionary>();
  dict->hardOwner = true;
  DkObjectId id = db_->addObject(std::move(dict), handle_);
  xdict_ = id.handle;
  return id;
}

// A handle is kept once, however often it is added, so a single removal is enough to take it out.
void DkObject::addPersistentReactor(DkHandle h) {
  assertWriteEnabled();
  if (std::find(reactors_.begin(), reactors_.end(), h) == reactors_.end()) reactors_.push_back(h);
}

void DkObject::removePersistentReactor(DkHandle h) {
  assertWriteEnabled();
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), h), reactors_.end());
}

// The copy gives up everything that ties it to a database: handle, owner, extension dictionary and
// reactors belong to the original. With db_ and handle_ cleared, addObject accepts the copy and
// gives it a handle of its own.
std::unique_ptr<DkObject> DkObject::cloneDetached() const {
  std::unique_ptr<DkObject> c = clone();
  c->db_ = nullptr;
  c->handle_ = 0;
  c->owner_ = 0;
  c->xdict_ = 0;
  c->reactors_.clear();
  c->mode_ = DkOpenMode::kNotOpen;
  c->erased_ = false;
  c->detachChildren();
  return c;
}

// ---- DkDatabase ----

DkDatabase::DkDatabase() : metrics_(std::make_shared<DkTextMetrics>(*this)) {}
DkDatabase::~DkDatabase() = default;

std::unique_ptr<DkDatabase> DkDatabase::create() {
  auto db = std::make_unique<DkDatabase>();
  DkDatabase& d = *db;
  // Recording stays off until the default contents are complete, so none of them gets an undo
  // entry.
  d.undoOff_ = true;
  auto root = std::make_unique<DkDictionary>();
  d.namedObjects_ = d.adopt(std::move(root), 0, 0);
  // The order of the calls is the order in tables_. Since nextHandle_ starts at 1, the root
  // dictionary takes handle 1 and the tables 2 (VPORT) to 10 (BLOCK_RECORD).
  auto addTable = [&](const char* name) {
    DkHandle h = d.adopt(std::make_unique<DkSymbolTable>(QString::fromLatin1(name)), 0, 0);
    d.tables_.push_back(h);
    return h;
  };
  const DkHandle vports = addTable("VPORT");
  d.linetypes_ = addTable("LTYPE");
  d.layers_ = addTable("LAYER");
  d.styles_ = addTable("STYLE");
  addTable("VIEW");
  addTable("UCS");
  d.appids_ = addTable("APPID");
  const DkHandle dimstyles = addTable("DIMSTYLE");
  d.blocks_ = addTable("BLOCK_RECORD");

  auto addRecord = [&](DkHandle table, std::unique_ptr<DkSymbolTableRecord> rec) {
    auto* t = d.open<DkSymbolTable>({&d, table}, DkOpenMode::kForWrite);
    DkObjectId id = t->add(std::move(rec));
    t->close();
    return id.handle;
  };
  auto vp = std::make_unique<DkRawTableRecord>(QStringLiteral("VPORT"));
  vp->setName(QStringLiteral("*Active"));
  vp->groups = {{10, "0.0"}, {20, "0.0"}, {11, "1.0"}, {21, "1.0"}, {12, "210.0"}, {22, "148.5"},
                {13, "0.0"}, {23, "0.0"}, {14, "10.0"}, {24, "10.0"}, {15, "10.0"}, {25, "10.0"},
                {16, "0.0"}, {26, "0.0"}, {36, "1.0"}, {17, "0.0"}, {27, "0.0"}, {37, "0.0"},
                {40, "297.0"}, {41, "1.4142"}, {42, "50.0"}, {43, "0.0"}, {44, "0.0"}, {50, "0.0"},
                {51, "0.0"}, {71, "0"}, {72, "1000"}, {73, "1"}, {74, "3"}, {75, "0"}, {76, "0"},
                {77, "0"}, {78, "0"}};
  addRecord(vports, std::move(vp));
  for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
    auto lt = std::make_unique<DkLinetypeTableRecord>();
    lt->setName(QString::fromLatin1(name));
    if (QLatin1String(name) == QLatin1String("Continuous")) lt->description = QStringLiteral("Solid line");
    addRecord(d.linetypes_, std::move(lt));
  }
  auto layer0 = std::make_unique<DkLayerTableRecord>();
  layer0->setName(QStringLiteral("0"));
  addRecord(d.layers_, std::move(layer0));
  auto standard = std::make_unique<DkTextStyleTableRecord>();
  standard->setName(QStringLiteral("Standard"));
  addRecord(d.styles_, std::move(standard));
  auto acad = std::make_unique<DkRegAppTableRecord>();
  acad->setName(QStringLiteral("ACAD"));
  addRecord(d.appids_, std::move(acad));
  auto dim = std::make_unique<DkRawTableRecord>(QStringLiteral("DIMSTYLE"));
  dim->setName(QStringLiteral("Standard"));
  addRecord(dimstyles, std::move(dim));

  auto* rootDict = d.open<DkDictionary>({&d, d.namedObjects_}, DkOpenMode::kForWrite);
  rootDict->setAt(QStringLiteral("ACAD_GROUP"), std::make_unique<DkDictionary>());
  DkObjectId layouts = rootDict->setAt(QStringLiteral("ACAD_LAYOUT"), std::make_unique<DkDictionary>());
  rootDict->close();
  int tab = 0;
  for (const char* space : {"*Model_Space", "*Paper_Space"}) {
    auto btr = std::make_unique<DkBlockTableRecord>();
    btr->setName(QString::fromLatin1(space));
    // The block record and its layout point at each other. The record goes in first because the
    // layout needs its handle; the link back can be set only once the dictionary has given the
    // layout a handle.
    const DkHandle btrHandle = addRecord(d.blocks_, std::move(btr));
    auto layout = std::make_unique<DkLayout>();
    layout->name = tab == 0 ? QStringLiteral("Model") : QStringLiteral("Layout1");
    layout->tabOrder = tab++;
    layout->blockRecord = btrHandle;
    // tab was raised two lines above, so 1 here means the first round, model space.
    if (tab == 1) layout->plotFlags = 1712;  // model space plots its extents
    auto* dict = d.open<DkDictionary>(layouts, DkOpenMode::kForWrite);
    // The name is copied first: the layout is moved away in the same call that needs the key, and
    // the order in which arguments are evaluated is not fixed.
    const QString key = layout->name;
    DkObjectId lid = dict->setAt(key, std::move(layout));
    dict->close();
    static_cast<DkBlockTableRecord*>(d.peekMutable(btrHandle))->layout = lid.handle;
  }
  d.setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("0"));
  d.setHeaderInt(QStringLiteral("$LWDISPLAY"), 290, 0);
  d.setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 0);
  d.setHeaderInt(QStringLiteral("$TILEMODE"), 70, 1);
  d.setHeaderReal(QStringLiteral("$LTSCALE"), 1.0);
  d.setHeaderInt(QStringLiteral("$INSUNITS"), 70, 4);
  d.setHeaderInt(QStringLiteral("$MEASUREMENT"), 70, 1);
  d.setHeaderReal(QStringLiteral("$DIMLFAC"), 1.0);
  d.setHeaderInt(QStringLiteral("$CECOLOR"), 62, kColorByLayer);
  d.undoOff_ = false;
  return db;
}

// Puts the object under its handle and takes ownership. Handle 0 asks for the next free one: with
// nextHandle_ at 0x2A the object gets 0x2A and the counter goes to 0x2B. A given handle of 0x50
// moves the counter to 0x51, a lower one leaves it, so new handles stay above those in use. An
// object already under that handle is destroyed and replaced, which restore relies on. No undo
// entry is made and no reactor is told.
DkHandle DkDatabase::adopt(std::unique_ptr<DkObject> object, DkHandle handle, DkHandle owner) {
  if (handle == 0) handle = nextHandle_;
  nextHandle_ = std::max(nextHandle_, handle + 1);
  object->db_ = this;
  object->handle_ = handle;
  object->owner_ = owner;
  object->mode_ = DkOpenMode::kNotOpen;
  DkObject& o = *object;
  objects_[handle] = std::move(object);
  return o.handle_;
}

// Reactors are told in the order they were added; one added during the round first hears of the
// next change.
template <class Tell>
void DkDatabase::tellReactors(Tell tell) {
  // A reactor may remove itself (or another) while it is told: walk a copy, and skip one gone.
  const std::vector<DkDatabaseReactor*> now = reactors_;
  for (DkDatabaseReactor* r : now)
    if (std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end()) tell(*r);
}

// Sets the object's owner handle but does not touch the owner's list of children, which is for the
// caller to keep. The object ends up not open, and must be opened through its id to be changed.
DkObjectId DkDatabase::addObject(std::unique_ptr<DkObject> object, DkHandle owner) {
  if (!object) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Oggetto mancante"));
  // An object belongs to one database at a time; cloneDetached gives a copy that passes this test.
  if (object->db_ && object->handle_) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Oggetto già in un database"));
  const DkHandle h = adopt(std::move(object), 0, owner);
  DkObject& o = *objects_[h];
  if (auto* btr = dynamic_cast<DkBlockTableRecord*>(&o); btr && !btr->blockEntity) {
    // The BLOCK and ENDBLK records of a file have handles of their own.
    btr->blockEntity = nextHandle_++;
    // The pair follows the record's own handle: a record at 0x2A gets 0x2B and 0x2C, and the next
    // object 0x2D. A record that brings its blockEntity with it keeps what it has.
    btr->endBlockEntity = nextHandle_++;
  }
  // The undo entry is stored before reactors run, so whatever they change in the new object falls
  // after it.
  recordForUndo(o, true);
  spatialTouched(o);
  tellReactors([&](DkDatabaseReactor& r) { r.objectAppended(o); });
  return {this, h};
}

const DkObject* DkDatabase::peek(DkHandle h) const {
  auto it = objects_.find(h);
  return it == objects_.end() ? nullptr : it->second.get();
}

// Only the indexes are told, and before the caller's change: no undo entry, no reactor call, no
// change of open mode. The change must follow before the next query, which settles what was
// touched.
DkObject* DkDatabase::peekMutable(DkHandle h) {
  auto it = objects_.find(h);
  if (it == objects_.end()) return nullptr;
  spatialTouched(*it->second);
  return it->second.get();
}

DkObject* DkDatabase::openObject(DkObjectId id, DkOpenMode mode, bool openErased) {
  if (id.db != this || id.handle == 0)
    throw DkError(DkStatus::kNullObjectId, QStringLiteral("Identificativo di oggetto nullo"));
  // Opening for read passes through peekMutable too, so it marks the indexes just as a write does.
  DkObject* o = peekMutable(id.handle);
  if (!o) throw DkError(DkStatus::kNullObjectId, QStringLiteral("Oggetto %1 inesistente").arg(id.handle, 0, 16).toUpper());
  if (o->erased_ && !openErased)
    throw DkError(DkStatus::kWasErased, QStringLiteral("Oggetto %1 cancellato").arg(id.handle, 0, 16).toUpper());
  if (mode == DkOpenMode::kForWrite) {
    // Stepping back to read makes upgradeOpen run in full even for an object already open for
    // write. Without this, a new undo record started in the meantime would get no entry for the
    // object, and reactors would not hear of this opening.
    o->mode_ = DkOpenMode::kForRead;
    o->upgradeOpen();
  } else if (o->mode_ == DkOpenMode::kNotOpen) {
    // An object has one mode for all who hold it: opening for read something already open for
    // write leaves it writable.
    o->mode_ = mode;
  }
  return o;
}

DkObjectId DkDatabase::modelSpaceId() const {
  const DkSymbolTable* t = table(blocks_);
  return t ? t->getAt(QStringLiteral("*Model_Space")) : DkObjectId{};
}

DkObjectId DkDatabase::paperSpaceId() const {
  const DkSymbolTable* t = table(blocks_);
  return t ? t->getAt(QStringLiteral("*Paper_Space")) : DkObjectId{};
}

DkSymbolTable* DkDatabase::tableNamed(const QString& name) {
  for (DkHandle h : tables_) {
    auto* t = dynamic_cast<DkSymbolTable*>(peekMutable(h));
    if (t && t->tableName().compare(name, Qt::CaseInsensitive) == 0) return t;
  }
  return nullptr;
}

DkSymbolTableRecord* DkDatabase::recordNamed(DkHandle table, const QString& name) {
  const DkSymbolTable* t = this->table(table);
  if (!t) return nullptr;
  DkObjectId id = t->getAt(name);
  // Found through peekMutable, so the record counts as touched even if the caller only reads it.
  return id.isNull() ? nullptr : dynamic_cast<DkSymbolTableRecord*>(peekMutable(id.handle));
}

DkHandle DkDatabase::namedObject(const QString& name) const {
  auto* root = dynamic_cast<const DkDictionary*>(peek(namedObjects_));
  return root ? root->getAt(name).handle : 0;
}

// Works in rounds, since removing or erasing an object can leave others without an owner. Each
// round maps every object to its containers, mends or classifies those whose owner is absent, then
// removes the orphans with what they own. It ends on a round that finds neither an orphan nor
// anything to erase.
void DkDatabase::settleOwners(QStringList& repairs) {
  // An erased object is not saved: what it owns has no owner in the file.
  auto present = [&](DkHandle h) {
    auto it = objects_.find(h);
    return it != objects_.end() && !it->second->erased_;
  };
  // Each round removes at least one object, until every owner is there.
  for (;;) {
    std::unordered_map<DkHandle, std::vector<DkHandle>> heldBy;  // object -> the containers holding it
    for (const auto& [h, o] : objects_) {
      // Erased containers hold nothing: otherwise an object could be handed to an owner that is
      // not saved.
      if (o->erased_) continue;
      if (o->xdict_) heldBy[o->xdict_].push_back(h);
      for (DkHandle child : o->ownedHandles()) heldBy[child].push_back(h);
    }
    std::vector<DkHandle> orphans;
    bool erasedSome = false;
    for (const auto& [h, o] : objects_) {
      if (h == namedObjects_ || dynamic_cast<const DkSymbolTable*>(o.get())) continue;
      // An object naming itself as owner counts as having none, otherwise it would pass as its own
      // support.
      if (o->erased_ || (o->owner_ && o->owner_ != h && present(o->owner_))) continue;
      auto it = heldBy.find(h);
      const auto holder = it == heldBy.end() ? nullptr : &it->second;
      if (holder && holder->front() != h) {
        // Mending the owner handle is enough; nothing is removed, so this alone does not call for
        // another round.
        o->owner_ = holder->front();
      } else if (o->owner_ && o->owner_ != h && objects_.count(o->owner_)) {
        o->erased_ = true;  // goes with its erased owner, which the repairs name already
        erasedSome = true;
      } else {
        // Left here are objects held by no other container whose owner handle is 0, their own, or
        // not in the map at all.
        orphans.push_back(h);
      }
    }
    if (orphans.empty() && !erasedSome) return;
    std::unordered_map<DkHandle, std::vector<DkHandle>> owned;  // owner -> objects naming it
    // Built after the mending above, so a child given a new owner is listed under that one and
    // does not go with the old.
    for (const auto& [h, o] : objects_) owned[o->owner_].push_back(h);
    // The map has no order of its own; sorting makes the removals and the repair messages come in
    // handle order.
    std::sort(orphans.begin(), orphans.end());
    for (DkHandle orphan : orphans) {
      if (!objects_.count(orphan)) continue;  // gone with an earlier one
      const QString kind = objects_.at(orphan)->dxfName();
      std::vector<DkHandle> going{orphan};
      std::unordered_set<DkHandle> seen{orphan};
      // going is both the result and the queue: it grows while it is walked, so children of
      // children are reached. seen keeps a ring of objects owning each other from looping forever.
      for (size_t i = 0; i < going.size(); ++i)
        for (DkHandle child : owned[going[i]]) {
          if (!objects_.count(child) || !seen.insert(child).second) continue;
          // One that another container holds stays, owned by that one.
          DkHandle other = 0;
          if (auto held = heldBy.find(child); held != heldBy.end())
            for (DkHandle c : held->second)
              if (!seen.count(c) && present(c)) other = c;
          if (other) objects_.at(child)->owner_ = other;
          else going.push_back(child);
        }
      for (DkHandle h : going) objects_.erase(h);
      // The count leaves out the orphan itself: a dictionary going with three entries makes going
      // 4 long and the message says 3.
      repairs.push_back(going.size() == 1
                            ? QStringLiteral("Oggetto %1 %2 senza proprietario: tolto").arg(kind, QString::number(orphan, 16).toUpper())
                            : QStringLiteral("Oggetto %1 %2 senza proprietario: tolto con i %3 oggetti che contiene")
                                  .arg(kind, QString::number(orphan, 16).toUpper())
                                  .arg(going.size() - 1));
    }
  }
}

std::vector<DkHandle> DkDatabase::handles() const {
  std::vector<DkHandle> out;
  out.reserve(objects_.size());
  for (const auto& [h, o] : objects_) out.push_back(h);
  std::sort(out.begin(), out.end());
  return out;
}

// The pointer leads into header_, so adding another variable may leave it dangling. Use it before
// the next setHeaderVariable.
const DkResBufChain* DkDatabase::headerVariable(const QString& name) const {
  for (const auto& [n, v] : header_)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return &v;
  return nullptr;
}

// A known variable keeps its place and the spelling it was first stored with; only the value is
// replaced. A new one goes to the end.
void DkDatabase::setHeaderVariable(const QString& name, const DkResBufChain& value) {
  for (auto& [n, v] : header_)
    if (n.compare(name, Qt::CaseInsensitive) == 0) {
      v = value;
      return;
    }
  header_.push_back({name, value});
}

QString DkDatabase::headerText(const QString& name, const QString& def) const {
  const DkResBufChain* v = headerVariable(name);
  return v && !v->empty() ? v->front().text : def;
}

// Reads the first group only, without looking at its code; the default is for a variable that is
// absent or has no groups.
double DkDatabase::headerReal(const QString& name, double def) const {
  const DkResBufChain* v = headerVariable(name);
  return v && !v->empty() ? v->front().real : def;
}

int DkDatabase::headerInt(const QString& name, int def) const {
  const DkResBufChain* v = headerVariable(name);
  return v && !v->empty() ? int(v->front().integer) : def;
}

void DkDatabase::removeReactor(DkDatabaseReactor* reactor) {
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), reactor), reactors_.end());
}

// The order matters: the state is copied before reactors run, as one of them may change the
// object.
void DkDatabase::notifyOpenedForModify(DkObject& object) {
  recordForUndo(object, false);
  spatialTouched(object);
  tellReactors([&](DkDatabaseReactor& r) { r.objectOpenedForModify(object); });
}

void DkDatabase::notifyErased(DkObject& object, bool erased) {
  spatialTouched(object);
  tellReactors([&](DkDatabaseReactor& r) { r.objectErased(object, erased); });
}

namespace {

// The index of that space, made on the first query.
template <class Index>
Index& indexOf(std::vector<std::unique_ptr<Index>>& indexes, const DkDatabase& db, DkHandle space) {
  for (auto& index : indexes)
    if (index->space() == space) return *index;
  // The indexes sit behind pointers, so a reference returned earlier stays good when the vector
  // grows for another space.
  indexes.push_back(std::make_unique<Index>(db, space));
  return *indexes.back();
}

}  // namespace

// Queries build the indexes again on demand. The sheet layer index is left, as it depends on layer
// records and not on where entities lie.
void DkDatabase::dropIndexes() {
  spatial_.clear();
  layerIndexes_.clear();
}

// Has to run before indexOf in each query, since dropping the indexes destroys the very objects a
// reference would lead to.
void DkDatabase::settleIndexes() {
  if (spatialStale_) dropIndexes();
  spatialStale_ = false;
  // A block definition whose base point or entities changed moves every reference to it; a
  // text style that changed how it sizes texts moves every text drawn in it.
  settleShapes<DkBlockTableRecord>(touchedBlocks_);
  settleShapes<DkTextStyleTableRecord>(touchedStyles_);
}

// Compares each touched record with the shape kept at its first touch. A block opened with origin
// (0,0) and now at (5,0) drops the indexes; one left as it was just leaves the map. If still open
// for write, it stays with (5,0) as the new shape, so a later move is noticed too.
template <class Record, class Shape>
void DkDatabase::settleShapes(std::unordered_map<DkHandle, Shape>& touched) {
  for (auto it = touched.begin(); it != touched.end();) {
    const auto* record = dynamic_cast<const Record*>(peek(it->first));
    if (!record || record->isErased() || !(Shape(*record) == it->second)) dropIndexes();
    if (record && record->openMode() == DkOpenMode::kForWrite) {
      it->second = Shape(*record);
      ++it;
    } else {
      it = touched.erase(it);
    }
  }
}

std::vector<DkHandle> DkDatabase::entitiesInBox(DkHandle space, const DkPoint3& lo, const DkPoint3& hi) {
  settleIndexes();
  return indexOf(spatial_, *this, space).query(lo, hi);
}

std::vector<DkHandle> DkDatabase::workableEntitiesInBox(DkHandle space, const DkPoint3& lo, const DkPoint3& hi) {
  settleIndexes();
  return indexOf(layerIndexes_, *this, space).inBoxOnWorkableLayers(lo, hi);
}

std::vector<DkHandle> DkDatabase::entitiesOnLayer(DkHandle space, const QString& layer) {
  settleIndexes();
  return indexOf(layerIndexes_, *this, space).onLayer(layer);
}

// Needs no settling before use: spatialTouched passes each touched layer on to it, and restore
// discards it.
DkSheetLayers& DkDatabase::sheetLayerIndex() {
  if (!sheetLayers_) sheetLayers_ = std::make_unique<DkSheetLayers>(*this);
  return *sheetLayers_;
}

std::vector<DkHandle> DkDatabase::sheetLayers(const QString& key) { return sheetLayerIndex().ofSheet(key); }

std::vector<DkHandle> DkDatabase::sheetLayersNotAtRest() { return sheetLayerIndex().notAtRest(); }

void DkDatabase::spatialTouched(const DkObject& object) {
  // A space's own record changes only by the entities it is given, told one by one below. A
  // block definition opened for write is often left as it was (an insert reads its attribute
  // definitions that way): its state is kept to be compared at the next query, also while no
  // index is there yet, since it may change after the query that makes one.
  if (const auto* block = dynamic_cast<const DkBlockTableRecord*>(&object)) {
    // try_emplace keeps the entry already there, so the shape compared is the oldest since the
    // last query. Overwriting it at a second opening would hide a change made after the first.
    if (!block->isLayout()) touchedBlocks_.try_emplace(block->handle(), *block);
    return;
  }
  // A text style likewise: most are looked up as opened and left as they were.
  if (const auto* style = dynamic_cast<const DkTextStyleTableRecord*>(&object)) {
    touchedStyles_.try_emplace(style->handle(), *style);
    return;
  }
  // A layer decides which entities are workable, not where they lie, so the purely spatial indexes
  // are not told.
  if (dynamic_cast<const DkLayerTableRecord*>(&object)) {
    if (sheetLayers_) sheetLayers_->touch(object.handle());
    for (auto& index : layerIndexes_) index->layerTouched(object.handle());
    return;
  }
  // With no index made there is nothing to correct: the first query will read the entities as they
  // are then. The records above must be handled before this return.
  if (spatial_.empty() && layerIndexes_.empty()) return;
  // An owner that is no block record counts as a layout, so the entity is passed to the indexes by
  // handle and does not make all of them stale.
  auto inLayout = [&](DkHandle owner) {
    const auto* block = dynamic_cast<const DkBlockTableRecord*>(peek(owner));
    return !block || block->isLayout();
  };
  if (const auto* entity = dynamic_cast<const DkEntity*>(&object)) {
    // Attribute 0x31 of an insert 0x30 is reported as 0x30, the entity the space itself holds.
    DkHandle h = entity->handle();
    // An attribute or a vertex moves with the entity that holds it.
    if (const auto* holder = dynamic_cast<const DkEntity*>(peek(entity->ownerHandle()))) h = holder->handle();
    const DkObject* held = peek(h);
    if (!held || inLayout(held->ownerHandle())) {
      // Told to every index: an entity handed from one space to another leaves one, joins the other.
      for (auto& index : spatial_) index->touch(h);
      for (auto& index : layerIndexes_) index->touch(h);
      return;
    }
    // An entity of a block definition: every reference to the block may have moved.
    spatialStale_ = true;
    return;
  }
}

// ---- undo ----

void DkDatabase::startUndoRecord() {
  if (undoOff_) return;
  if (!undo_.empty() && undo_.back().entries.empty()) return;  // an empty record already open
  undo_.emplace_back();
}

// Empty records do not count, in step with undo(), which discards them from the end before it
// looks for changes.
bool DkDatabase::hasUndo() const {
  return std::any_of(undo_.begin(), undo_.end(), [](const UndoStep& s) { return !s.entries.empty(); });
}

// Stores one entry per object and step, at its first change: an object opened five times in a step
// goes back to its state before the first. An appended object gets a null state, meaning it did
// not exist. Nothing is stored before the first startUndoRecord.
void DkDatabase::recordForUndo(DkObject& object, bool appended) {
  if (undoOff_ || replaying_ || object.undoOff_ || undo_.empty()) return;
  UndoStep& step = undo_.back();
  if (!step.recorded.insert(object.handle_).second) return;
  std::unique_ptr<DkObject> state;  // a detached copy; the restore puts it back in
  if (!appended) {
    state = object.clone();
    state->db_ = nullptr;
  }
  step.entries.push_back({object.handle_, std::move(state)});
  // The undone steps hold states from before this change; replaying them over it would mix two
  // histories.
  redo_.clear();
}

// Looks at the step being recorded only; earlier steps keep their entries. The handle leaves
// recorded too, so the object can be recorded again later in the same step.
void DkDatabase::forgetUndo(DkHandle handle) {
  if (undo_.empty()) return;
  UndoStep& step = undo_.back();
  if (!step.recorded.erase(handle)) return;
  auto& e = step.entries;
  e.erase(std::remove_if(e.begin(), e.end(), [&](const UndoEntry& x) { return x.handle == handle; }), e.end());
}

// Puts each stored state back and leaves in opposite what is needed for the way back. Undoing an
// addition marks the object erased and keeps a copy of it as it was; redo puts that copy in its
// place, and stores the erased state for the next undo.
void DkDatabase::restore(std::vector<UndoEntry>& entries, std::vector<UndoEntry>& opposite) {
  // States come back by replacing objects whole; the indexes are laid again when next asked.
  dropIndexes();
  sheetLayers_.reset();
  touchedBlocks_.clear();
  touchedStyles_.clear();
  replaying_ = true;
  // Walked from the last change to the first. The opposite list thus comes out reversed, and
  // walking that one backwards replays the changes in their first order: A, B gives B, A, restored
  // as A, B.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    auto cur = objects_.find(it->handle);
    std::unique_ptr<DkObject> now;  // the state to come back to on the opposite move
    if (cur != objects_.end()) {
      now = cur->second->clone();
      now->db_ = nullptr;
    }
    const bool existed = it->state != nullptr;
    if (existed) {
      DkObject* o = it->state.release();
      const bool erased = o->erased_;
      const DkHandle owner = o->owner_;
      // Destroys the object now under this handle, so any pointer to it ends here; its state was
      // copied into now just above.
      adopt(std::unique_ptr<DkObject>(o), it->handle, owner);
      o->erased_ = erased;
      // A record back with its former name: its table indexes its names again.
      if (dynamic_cast<const DkSymbolTableRecord*>(o))
        if (auto* table = dynamic_cast<const DkSymbolTable*>(peek(owner))) table->forgetNameIndex();
    } else if (cur != objects_.end()) {
      // It did not exist then: it stays, erased, so that its id still opens on request.
      cur->second->erased_ = true;
    }
    opposite.push_back({it->handle, std::move(now)});
  }
  replaying_ = false;
}

// Takes back the last step that holds changes, and throws if there is none. The entries are moved
// out before the step is popped, as they would go with it.
void DkDatabase::undo() {
  while (!undo_.empty() && undo_.back().entries.empty()) undo_.pop_back();
  if (undo_.empty()) throw DkError(DkStatus::kUndoNothing, QStringLiteral("Niente da annullare"));
  std::vector<UndoEntry> entries = std::move(undo_.back().entries);
  undo_.pop_back();
  std::vector<UndoEntry> back;
  restore(entries, back);
  redo_.push_back(std::move(back));
}

void DkDatabase::redo() {
  if (redo_.empty()) throw DkError(DkStatus::kUndoNothing, QStringLiteral("Niente da ripristinare"));
  std::vector<UndoEntry> entries = std::move(redo_.back());
  redo_.pop_back();
  UndoStep step;
  restore(entries, step.entries);
  // Rebuilds the set of handles that goes with the entries, which restore does not fill, so that
  // forgetUndo and recordForUndo would find the step consistent.
  for (const UndoEntry& e : step.entries) step.recorded.insert(e.handle);
  undo_.push_back(std::move(step));
  undo_.emplace_back();  // later changes go to a new record
}

}  // namespace dk
