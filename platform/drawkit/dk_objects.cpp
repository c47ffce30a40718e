/*
 * Keeps named entries and turns dictionaries, xrecords, groups, layouts and unmodelled objects
 * into DXF groups and back. Reading gets one group at a time and answers false for a group it does
 * not take. A group's meaning can depend on those before it, so the object itself remembers where
 * reading stands (last dictionary entry, readState_, part_) and groups must arrive in file order.
 * Dictionaries and groups look their handles up when writing and leave out those whose object is
 * missing or erased.
 */
#include "dk_objects.h"

#include "dk_database.h"
#include "dk_dxf.h"

namespace dk {

// ---- dictionary ----

DkObjectId DkDictionary::getAt(const QString& key) const {
  // The handle comes back even if its object has been erased, so callers that need a live object
  // check for that themselves, as layoutNamed does.
  for (const auto& [k, h] : entries_)
    if (k.compare(key, Qt::CaseInsensitive) == 0) return {database(), h};
  return {};
}

DkObjectId DkDictionary::setAt(const QString& key, std::unique_ptr<DkObject> object) {
  assertWriteEnabled();
  // The object is added to the database with this dictionary's handle as its owner, so a
  // dictionary outside a database cannot take one.
  if (!database()) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Dizionario non in un database"));
  DkObjectId id = database()->addObject(std::move(object), handle());
  return setAt(key, id);
}

DkObjectId DkDictionary::setAt(const QString& key, DkObjectId id) {
  assertWriteEnabled();
  if (key.isEmpty()) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Chiave mancante"));
  for (auto& [k, h] : entries_)
    if (k.compare(key, Qt::CaseInsensitive) == 0) {
      // Storing the object that is already under this key must not erase it, so only a different
      // handle retires the old one. The entry keeps its place and its first spelling: setting
      // "PLAN" over "Plan" leaves "Plan".
      if (h != id.handle)
        if (DkObject* old = database()->peekMutable(h); old && !old->isErased()) {
          old->upgradeOpen();
          old->erase();
          old->close();
        }
      h = id.handle;
      return id;
    }
  entries_.push_back({key, id.handle});
  return id;
}

// Drops only the entry; the object stays in the database, and a caller that wants it gone erases
// it as well.
bool DkDictionary::remove(const QString& key) {
  assertWriteEnabled();
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first.compare(key, Qt::CaseInsensitive) == 0) {
      entries_.erase(it);
      return true;
    }
  return false;
}

QString DkDictionary::uniqueAnonymousKey() const {
  // Takes the first free number: with *A1 and *A3 present the result is *A2, and a name freed by
  // remove can come back.
  for (int n = 1;; ++n) {
    const QString key = QStringLiteral("*A%1").arg(n);
    if (getAt(key).isNull()) return key;
  }
}

// The pointers lead into entries_ itself, so a handle can be rewritten in place; adding or
// removing an entry may invalidate them.
std::vector<DkHandle*> DkDictionary::referenceSlots() {
  std::vector<DkHandle*> out;
  for (auto& e : entries_) out.push_back(&e.second);
  return out;
}

std::vector<DkHandle> DkDictionary::ownedHandles() const {
  std::vector<DkHandle> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.second);
  return out;
}

void DkDictionary::dxfOutFields(DkDxfOut& out) const {
  out.ascii(100, "AcDbDictionary");
  if (hardOwner) out.integer(280, 1);
  out.integer(281, cloning);
  for (const auto& [k, h] : entries_) {
    const DkObject* o = database() ? database()->peek(h) : nullptr;
    if (!o || o->isErased()) continue;
    out.text(3, k);
    out.handleAlways(hardOwner ? 360 : 350, h);
  }
}

bool DkDictionary::dxfInField(const DkDxfGroup& g) {
  switch (g.code) {
    case 100: return true;
    case 280: hardOwner = g.integer() != 0; return true;
    case 281: cloning = int(g.integer()); return true;
    // Handle 0 marks an entry still waiting for its object, which the next 350 or 360 fills in.
    case 3: entries_.push_back({g.text(), 0}); return true;
    case 350: case 360:
      if (g.code == 360) hardOwner = true;
      if (entries_.empty() || entries_.back().second != 0)
        throw DkError(DkStatus::kDxfError, QStringLiteral("Voce di dizionario senza chiave alla riga %1 (codice di gruppo %2)").arg(g.line).arg(g.code));
      entries_.back().second = g.handle();
      return true;
    default: return false;
  }
}

// ---- xrecord ----

void DkXrecord::dxfOutFields(DkDxfOut& out) const {
  out.ascii(100, "AcDbXrecord");
  out.integer(280, cloning);
  writeChain(out, data_);
}

bool DkXrecord::dxfInField(const DkDxfGroup& g) {
  if (readState_ == 0 && g.code == 100) {
    readState_ = 1;
    return true;
  }
  // A 280 is the cloning flag only directly after the marker. In the sequence 100, 280, 280 the
  // second 280 is already data, as is any later 100.
  if (readState_ == 1 && g.code == 280) {
    cloning = int(g.integer());
    readState_ = 2;
    return true;
  }
  readState_ = 2;
  appendGroup(data_, g);
  return true;
}

// ---- group ----

std::vector<DkHandle*> DkGroup::referenceSlots() {
  std::vector<DkHandle*> out;
  for (DkHandle& h : members) out.push_back(&h);
  return out;
}

void DkGroup::dxfOutFields(DkDxfOut& out) const {
  out.ascii(100, "AcDbGroup");
  out.text(300, description);
  out.integer(70, anonymous ? 1 : 0);
  out.integer(71, selectable ? 1 : 0);
  for (DkHandle h : members)
    if (const DkObject* o = database() ? database()->peek(h) : nullptr; o && !o->isErased()) out.handleAlways(340, h);
}

bool DkGroup::dxfInField(const DkDxfGroup& g) {
  switch (g.code) {
    case 100: return true;
    case 300: description = g.text(); return true;
    case 70: anonymous = g.integer() != 0; return true;
    case 71: selectable = g.integer() != 0; return true;
    case 340: members.push_back(g.handle()); return true;
    default: return false;
  }
}

// ---- layout ----

void DkLayout::dxfOutFields(DkDxfOut& out) const {
  out.ascii(100, "AcDbPlotSettings");
  out.text(1, plotSettingsName);
  out.text(2, plotDevice);
  out.text(4, paperName);
  // An empty plotExtra is taken to mean settings made here, written in full from the fields.
  // Otherwise the groups that were read go back as text in their order, 44 and 45 among them.
  if (plotExtra.isEmpty()) {
    out.real(40, marginLeft);
    out.real(41, marginBottom);
    out.real(42, marginRight);
    out.real(43, marginTop);
    out.real(44, paperWidth);
    out.real(45, paperHeight);
    for (int c : {46, 47, 48, 49, 140, 141}) out.real(c, 0);
    out.real(142, 1);
    out.real(143, 1);
  } else {
    for (const auto& [code, value] : plotExtra) out.text(code, value);
  }
  out.integer(70, plotFlags);
  out.integer(72, plotUnits);
  out.integer(73, plotRotation);
  out.integer(74, plotType);
  // A 75 that was read already sits in plotExtra, so writing it here too would double it.
  if (plotExtra.isEmpty() && stdScaleType) out.integer(75, stdScaleType);
  out.ascii(100, "AcDbLayout");
  out.text(1, name);
  out.integer(70, layoutFlags);
  out.integer(71, tabOrder);
  out.point2d(10, limMin);
  out.point2d(11, limMax);
  out.point(12, insertionBase);
  out.point(14, extMin);
  out.point(15, extMax);
  out.real(146, 0);
  out.point(13, {});
  out.point(16, {1, 0, 0});
  out.point(17, {0, 1, 0});
  out.integer(76, 0);
  out.handleAlways(330, blockRecord);
  out.handle(331, lastViewport);
}

bool DkLayout::dxfInField(const DkDxfGroup& g) {
  if (g.code == 100) {
    // Codes 1 and 70 occur in both parts; this marker decides whether a 1 is the plot settings
    // name or the layout name.
    if (g.value == "AcDbLayout") part_ = 1;
    return true;
  }
  if (part_ == 0) {
    switch (g.code) {
      case 1: plotSettingsName = g.text(); return true;
      case 2: plotDevice = g.text(); return true;
      case 4: paperName = g.text(); return true;
      case 44: paperWidth = g.real(); plotExtra.append({g.code, g.text()}); return true;
      case 45: paperHeight = g.real(); plotExtra.append({g.code, g.text()}); return true;
      case 70: plotFlags = int(g.integer()); return true;
      case 72: plotUnits = int(g.integer()); return true;
      case 73: plotRotation = int(g.integer()); return true;
      case 74: plotType = int(g.integer()); return true;
      // Extended data begins at 1001, and the default below would otherwise swallow it into
      // plotExtra.
      case 1001: return false;
      default: plotExtra.append({g.code, g.text()}); return true;
    }
  }
  if (readPointGroup(g, 12, insertionBase) || readPointGroup(g, 14, extMin) || readPointGroup(g, 15, extMax)) return true;
  switch (g.code) {
    case 1: name = g.text(); return true;
    case 70: layoutFlags = int(g.integer()); return true;
    case 71: tabOrder = int(g.integer()); return true;
    case 10: limMin.x = g.real(); return true;
    case 20: limMin.y = g.real(); return true;
    case 11: limMax.x = g.real(); return true;
    case 21: limMax.y = g.real(); return true;
    case 330: blockRecord = g.handle(); return true;
    case 331: lastViewport = g.handle(); return true;
    case 146: case 13: case 23: case 33: case 16: case 26: case 36: case 17: case 27: case 37: case 76: case 345:
    case 346: return true;
    default: return false;
  }
}

// ---- raw object ----

void DkRawObject::dxfOutFields(DkDxfOut& out) const {
  // The owner the database gives it, where the file had its owner: the first 330 outside
  // the 102 groups (reactors, extension dictionary).
  bool inBraces = false, ownerWritten = ownerHandle() == 0;
  // Outside the braces, a first group of code 330 is replaced by the owner, and one of another
  // code gets the owner put before it. For 102 "{...", 330, 102 "}", 330 the inner 330 is kept and
  // the outer one replaced. With owner 0 all groups go out as they came.
  for (const auto& [code, value] : groups) {
    if (code == 102) {
      inBraces = value.startsWith(QLatin1Char('{'));
    } else if (!inBraces && !ownerWritten) {
      ownerWritten = true;
      out.handleAlways(330, ownerHandle());
      if (code == 330) continue;
    }
    out.text(code, value);
  }
  if (!ownerWritten) out.handleAlways(330, ownerHandle());
}

bool DkRawObject::dxfInField(const DkDxfGroup& g) {
  groups.append({g.code, g.text()});
  return true;
}

}  // namespace dk
