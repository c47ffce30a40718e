/*
 * Looks up, adds and renames the named records of a drawing's symbol tables, and carries the
 * fields of tables and records to and from DXF groups. A table holds handles and resolves them
 * through its database, leaving erased objects out of look-ups, id lists and counts. Look-ups
 * share a name index that is filled on demand under a mutex; adding and renaming use the same
 * look-up to refuse duplicates. On writing, the base record puts out its marker and then calls the
 * derived class; on reading, the derived class sees a group first and the base takes what it
 * declines.
 */
#include "dk_tables.h"

#include "dk_database.h"
#include "dk_dxf.h"

namespace dk {

// ---- table ----

DkObjectId DkSymbolTable::getAt(const QString& name) const {
  DkDatabase* db = database();
  // Without a database the handles cannot be resolved, so nothing is found.
  if (!db) return {};
  const QString key = name.toCaseFolded();
  // The live record named by the folded name.
  auto named = [&](DkHandle h, const QString& folded) {
    auto* r = dynamic_cast<const DkSymbolTableRecord*>(db->peek(h));
    return r && !r->isErased() && r->name().toCaseFolded() == folded;
  };
  {
    std::lock_guard<std::mutex> guard(index_.lock);
    // A count beyond the list, such as the size_t(-1) of an index not built yet, means starting
    // over. The map is emptied here because forgetNameIndex() resets the count alone.
    if (index_.records > records_.size()) {
      index_.byName.clear();
      index_.records = 0;
    }
    // Records added since are indexed; a key whose record lost the name passes to the newcomer.
    for (; index_.records < records_.size(); ++index_.records) {
      const DkHandle h = records_[index_.records];
      auto* r = dynamic_cast<const DkSymbolTableRecord*>(db->peek(h));
      if (!r) continue;
      const QString folded = r->name().toCaseFolded();
      auto [slot, inserted] = index_.byName.emplace(folded, h);
      // The first live holder of a name keeps the key. If an erased "A" is indexed and a new "A"
      // is added, the slot moves to the new handle; if both are live, it stays.
      if (!inserted && !named(slot->second, folded) && named(h, folded)) slot->second = h;
    }
    auto found = index_.byName.find(key);
    // Every record's name is a key: a name that is none is no record's.
    if (found == index_.byName.end()) return {};
    if (named(found->second, key)) return {db, found->second};
  }
  // Reached when the indexed record was erased or renamed. If two records share a name and the
  // indexed one is erased, this scan finds the other. It reads nothing of the index, so the lock
  // is already released.
  for (DkHandle h : records_)
    if (named(h, key)) return {db, h};
  return {};
}

// Points the new name at the record at once, because getAt() indexes a record a single time and
// would miss a later name. The old key stays behind and fails the check in getAt(). An index not
// built yet needs no update, since building it reads the current names.
void DkSymbolTable::noteRename(DkHandle record, const QString& name) const {
  std::lock_guard<std::mutex> guard(index_.lock);
  if (index_.records <= records_.size()) index_.byName.insert_or_assign(name.toCaseFolded(), record);
}

void DkSymbolTable::forgetNameIndex() const {
  std::lock_guard<std::mutex> guard(index_.lock);
  // The next getAt() sees the count beyond the list, empties the map and reads the names again.
  index_.records = size_t(-1);
}

DkObjectId DkSymbolTable::add(std::unique_ptr<DkSymbolTableRecord> record) {
  assertWriteEnabled();
  // Both name checks come before the record is handed to the database, so a refused one is never
  // added. The name of an erased record counts as free.
  if (record->name().isEmpty()) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Nome mancante"));
  if (has(record->name()))
    throw DkError(DkStatus::kDuplicateKey, QStringLiteral("Nome già presente: %1").arg(record->name()));
  DkObjectId id = database()->addObject(std::move(record), handle());
  // The index is left alone here: its count is now short of the list, and the next look-up takes
  // in the new tail.
  records_.push_back(id.handle);
  return id;
}

std::vector<DkObjectId> DkSymbolTable::recordIds() const {
  std::vector<DkObjectId> out;
  DkDatabase* db = database();
  for (DkHandle h : records_)
    if (const DkObject* o = db->peek(h); o && !o->isErased()) out.push_back({db, h});
  return out;
}

void DkSymbolTable::dxfOutFields(DkDxfOut& out) const {
  out.text(2, name_);
  out.ascii(100, "AcDbSymbolTable");
  int count = 0;
  for (DkHandle h : records_)
    if (const DkObject* o = database()->peek(h); o && !o->isErased()) ++count;
  out.integer(70, count);
  if (name_ == QLatin1String("DIMSTYLE")) {
    out.ascii(100, "AcDbDimStyleTable");
    out.integer(71, 0);
  }
}

bool DkSymbolTable::dxfInField(const DkDxfGroup& g) {
  // These groups are accepted without being stored: the name came with the constructor, and the
  // record count is worked out again on writing.
  return g.code == 2 || g.code == 70 || g.code == 71 || g.code == 100 || g.code == 340;
}

// ---- records ----

void DkSymbolTableRecord::setName(const QString& name) {
  assertWriteEnabled();
  // A change of case alone skips the duplicate test, because has() would find this very record:
  // "Walls" to "WALLS" must go through.
  if (name.compare(name_, Qt::CaseInsensitive) != 0 && database())
    if (auto* t = dynamic_cast<const DkSymbolTable*>(database()->peek(ownerHandle())); t && t->has(name))
      throw DkError(DkStatus::kDuplicateKey, QStringLiteral("Nome già presente: %1").arg(name));
  name_ = name;
  if (database())
    if (auto* t = dynamic_cast<const DkSymbolTable*>(database()->peek(ownerHandle()))) t->noteRename(handle(), name);
}

void DkSymbolTableRecord::dxfOutFields(DkDxfOut& out) const {
  out.ascii(100, "AcDbSymbolTableRecord");
  dxfOutRecord(out);
}

bool DkSymbolTableRecord::dxfInField(const DkDxfGroup& g) {
  // The derived class goes first because a code can have another meaning there: a block record
  // reads 70 as its units, and flags_ must not take that value.
  if (dxfInRecord(g)) return true;
  if (g.code == 2) {
    name_ = g.text();
    return true;
  }
  if (g.code == 70) {
    flags_ = int(g.integer());
    return true;
  }
  return g.code == 100;
}

void DkLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  // The sign holds the off state and the magnitude the colour: 7 becomes -7 when off and 7 again
  // when on. Starting from colorIndex() keeps a repeated call from flipping the sign back.
  color_ = off ? -colorIndex() : colorIndex();
}

void DkLayerTableRecord::setColorIndex(int c) {
  assertWriteEnabled();
  // A layer that is off stays off: with -7 stored, colour 3 gives -3. The true colour is dropped
  // as well, or it would still be written as group 420 beside the new index.
  color_ = isOff() ? -c : c;
  trueColor_ = -1;
}

void DkLayerTableRecord::dxfOutRecord(DkDxfOut& out) const {
  out.ascii(100, "AcDbLayerTableRecord");
  out.text(2, name_);
  out.integer(70, flags_);
  out.integer(62, color_);
  if (trueColor_ >= 0) out.integer(420, trueColor_);
  out.text(6, linetype_);
  // Left out for a plottable layer, which is also what a record read without this group becomes.
  if (!plot_) out.integer(290, 0);
  out.integer(370, lineWeight_);
  out.handle(390, plotStyle_);
}

bool DkLayerTableRecord::dxfInRecord(const DkDxfGroup& g) {
  switch (g.code) {
    case 62: color_ = int(g.integer()); return true;
    // Masked to 24 bits, so a value read is never negative and cannot be taken for the -1 that
    // means no true colour.
    case 420: trueColor_ = int(g.integer()) & 0xFFFFFF; return true;
    case 6: linetype_ = g.text(); return true;
    case 290: plot_ = g.integer() != 0; return true;
    case 370: lineWeight_ = int(g.integer()); return true;
    case 390: plotStyle_ = g.handle(); return true;
    case 347: case 348: return true;
    default: return false;
  }
}

double DkLinetypeTableRecord::patternLength() const {
  // A length read as 0 counts as given. Without one, gaps add their size: dashes 0.5, -0.25, 0,
  // -0.25 make 1.
  if (givenLength >= 0) return givenLength;
  double len = 0;
  for (double d : dashes) len += std::fabs(d);
  return len;
}

void DkLinetypeTableRecord::dxfOutRecord(DkDxfOut& out) const {
  out.ascii(100, "AcDbLinetypeTableRecord");
  out.text(2, name_);
  out.integer(70, flags_);
  out.text(3, description);
  out.integer(72, 65);
  out.integer(73, int64_t(dashes.size()));
  out.real(40, patternLength());
  for (size_t dash = 0; dash < dashes.size(); ++dash) {
    out.real(49, dashes[dash]);
    // The shape or text of this dash (its 74 first), as it came; a plain dash has 74 0.
    DkRawGroups parts;
    // Counts the -1 markers passed so far, one stored per dash read, so what follows the second
    // marker belongs to dash 1. A dash without a marker is written as a plain one.
    int seen = -1;
    for (const auto& [code, value] : complexParts) {
      if (code == -1) ++seen;
      else if (seen == int(dash)) parts.append({code, value});
    }
    if (parts.isEmpty()) out.integer(74, 0);
    for (const auto& [code, value] : parts) out.text(code, value);
  }
}

bool DkLinetypeTableRecord::dxfInRecord(const DkDxfGroup& g) {
  switch (g.code) {
    case 3: description = g.text(); return true;
    case 40: givenLength = g.real(); return true;
    case 72: case 73: return true;
    // The -1 entry is no DXF group but marks where this dash's parts begin. Both lists must grow
    // together, or the writer would give shapes to the wrong dash.
    case 49: dashes.push_back(g.real()); complexParts.append({-1, QString()}); return true;
    case 74:
      // A 74 of 0 is not kept, as the writer puts it back for a dash without parts.
      if (g.integer() != 0) complexParts.append({74, g.text()});
      return true;
    case 75: case 340: case 46: case 50: case 44: case 45: case 9:
      complexParts.append({g.code, g.text()});
      return true;
    default: return false;
  }
}

void DkTextStyleTableRecord::dxfOutRecord(DkDxfOut& out) const {
  out.ascii(100, "AcDbTextStyleTableRecord");
  out.text(2, name_);
  out.integer(70, flags_);
  out.real(40, height);
  out.real(41, widthFactor);
  out.real(50, oblique);
  out.integer(71, generation);
  out.real(42, lastHeight);
  out.text(3, font);
  out.text(4, bigFont);
}

bool DkTextStyleTableRecord::dxfInRecord(const DkDxfGroup& g) {
  switch (g.code) {
    case 40: height = g.real(); return true;
    case 41: widthFactor = g.real(); return true;
    case 50: oblique = g.real(); return true;
    case 71: generation = int(g.integer()); return true;
    case 42: lastHeight = g.real(); return true;
    case 3: font = g.text(); return true;
    case 4: bigFont = g.text(); return true;
    default: return false;
  }
}

void DkRegAppTableRecord::dxfOutRecord(DkDxfOut& out) const {
  out.ascii(100, "AcDbRegAppTableRecord");
  out.text(2, name_);
  out.integer(70, flags_);
}

// There is nothing beyond the name and flags, which the base class reads.
bool DkRegAppTableRecord::dxfInRecord(const DkDxfGroup&) { return false; }

bool DkBlockTableRecord::isLayout() const {
  // The model space name must match whole, a paper space by its start, so "*Paper_Space0" is a
  // layout too.
  return name_.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0 ||
         name_.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive);
}

bool DkBlockTableRecord::hasAttributeDefinitions() const {
  for (DkHandle h : entities_)
    if (auto* o = dynamic_cast<const DkAttributeDefinition*>(database()->peek(h)); o && !o->isErased()) return true;
  return false;
}

DkObjectId DkBlockTableRecord::appendEntity(std::unique_ptr<DkEntity> entity) {
  assertWriteEnabled();
  if (!database()) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Blocco non in un database"));
  DkObjectId id = database()->addObject(std::move(entity), handle());
  // The end of the list is the top of the drawing order. Erased entities keep their place in it
  // and are filtered out by entityIds().
  entities_.push_back(id.handle);
  return id;
}

std::vector<DkObjectId> DkBlockTableRecord::entityIds() const {
  std::vector<DkObjectId> out;
  DkDatabase* db = database();
  for (DkHandle h : entities_)
    if (const DkObject* o = db->peek(h); o && !o->isErased()) out.push_back({db, h});
  return out;
}

void DkBlockTableRecord::dxfOutRecord(DkDxfOut& out) const {
  out.ascii(100, "AcDbBlockTableRecord");
  out.text(2, name_);
  out.handleAlways(340, layout);
  if (!out.isR2000()) {
    // Group 70 holds the units here; the flags are not written with this record.
    out.integer(70, units);
    out.integer(280, explodable);
    out.integer(281, scalable);
  }
}

bool DkBlockTableRecord::dxfInRecord(const DkDxfGroup& g) {
  switch (g.code) {
    case 340: layout = g.handle(); return true;
    case 70: units = int(g.integer()); return true;
    case 280: explodable = int(g.integer()); return true;
    case 281: scalable = int(g.integer()); return true;
    case 310: case 1070: return true;
    default: return false;
  }
}

void DkRawTableRecord::dxfOutRecord(DkDxfOut& out) const {
  const QString sub = type_ == QLatin1String("VPORT") ? QStringLiteral("AcDbViewportTableRecord")
                      : type_ == QLatin1String("VIEW") ? QStringLiteral("AcDbViewTableRecord")
                      : type_ == QLatin1String("UCS") ? QStringLiteral("AcDbUCSTableRecord")
                      : type_ == QLatin1String("DIMSTYLE") ? QStringLiteral("AcDbDimStyleTableRecord")
                                                          : QString();
  if (!sub.isEmpty()) out.text(100, sub);
  out.text(2, name_);
  out.integer(70, flags_);
  for (const auto& [code, value] : groups) out.text(code, value);
}

bool DkRawTableRecord::dxfInRecord(const DkDxfGroup& g) {
  // Name, flags and subclass markers go to the base class, otherwise the writer would put them out
  // twice. 1001 is declined there as well and so goes back to the caller.
  if (g.code == 2 || g.code == 70 || g.code == 100 || g.code == 1001) return false;
  groups.append({g.code, g.text()});
  return true;
}

}  // namespace dk
