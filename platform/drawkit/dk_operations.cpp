/*
 * Copies entities and blocks between drawings, manages layouts, renames layers, finds unused table
 * records and selects entities by filter or position. wblock and insertBlock both copy through
 * deepCloneObjects: cloneEntity appends one copy and, between two databases, has cloneBlockInto
 * bring the referenced block, which clones its own entities in turn. The DkIdMapping passed along
 * records what has been cloned and under which new handle. The selections all start from model
 * space; except for selectAtPoint they narrow by matchesFilter first and then, where a position is
 * given, test the outlines.
 */
#include "dk_operations.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace dk {

namespace {

// Brings a table record of `name` from the source's table into the destination's table of
// the same name when it lacks one.
void ensureRecord(DkDatabase& src, DkDatabase& dst, const QString& table, const QString& name) {
  if (name.isEmpty()) return;
  DkSymbolTable* dt = dst.tableNamed(table);
  DkSymbolTable* st = src.tableNamed(table);
  // Only a missing record is copied. One already there under the name wins, even if its settings
  // differ, and a name the source does not know is passed over without an error.
  if (!dt || !st || dt->has(name)) return;
  DkObjectId sid = st->getAt(name);
  if (sid.isNull()) return;
  auto rec = std::unique_ptr<DkSymbolTableRecord>(static_cast<DkSymbolTableRecord*>(src.peek(sid.handle)->cloneDetached().release()));
  dt->upgradeOpen();
  dt->add(std::move(rec));
  dt->close();
}

DkObjectId cloneBlockInto(DkDatabase& src, DkDatabase& dst, DkHandle block, DkIdMapping& mapping);

// Appends a copy of one entity to owner, which the caller holds open for write, and records the
// old and new handle. Layers, linetypes, text styles and application names are referred to by
// name, so for another database the records of those names are brought along first. Within one
// database the copy can share them, and the block definition too.
DkHandle cloneEntity(DkDatabase& src, DkDatabase& dst, const DkEntity& e, DkBlockTableRecord& owner, DkIdMapping& mapping) {
  std::unique_ptr<DkObject> c = e.cloneDetached();
  auto* ce = static_cast<DkEntity*>(c.get());
  if (&src != &dst) {
    ensureRecord(src, dst, QStringLiteral("LAYER"), e.layer());
    ensureRecord(src, dst, QStringLiteral("LTYPE"), e.linetype());
    if (auto* t = dynamic_cast<const DkText*>(&e)) ensureRecord(src, dst, QStringLiteral("STYLE"), t->style);
    for (const DkResBuf& r : e.xData())
      if (r.code == 1001) ensureRecord(src, dst, QStringLiteral("APPID"), r.text);
    // The copy still carries the block handle of the source database, which says nothing in the
    // destination, so it is exchanged for the handle of the block there.
    if (auto* ref = dynamic_cast<DkBlockReference*>(ce)) ref->block = cloneBlockInto(src, dst, ref->block, mapping).handle;
  }
  const DkObjectId id = owner.appendEntity(std::unique_ptr<DkEntity>(static_cast<DkEntity*>(c.release())));
  mapping.pairs[e.handle()] = id.handle;
  if (auto* ref = dynamic_cast<const DkBlockReference*>(&e)) {
    // Attributes are objects of their own, reached by handle, so each live one is cloned onto the
    // new reference. That reference must be in the database by now, because it is opened by its
    // id.
    auto* nref = dst.open<DkBlockReference>(id, DkOpenMode::kForWrite);
    for (DkHandle ah : ref->attributes())
      if (auto* a = dynamic_cast<const DkAttribute*>(src.peek(ah)); a && !a->isErased()) {
        const DkObjectId aid = nref->appendAttribute(std::unique_ptr<DkAttribute>(static_cast<DkAttribute*>(a->cloneDetached().release())));
        mapping.pairs[ah] = aid.handle;
      }
    nref->close();
  }
  return id.handle;
}

// Finds or makes the destination's counterpart of a source block. If the destination has a block
// of the same name, that one is used as it stands and nothing is merged into it. Anonymous blocks
// are cloned under a new name instead, since an equal anonymous name does not mean equal content.
DkObjectId cloneBlockInto(DkDatabase& src, DkDatabase& dst, DkHandle block, DkIdMapping& mapping) {
  auto* sb = dynamic_cast<const DkBlockTableRecord*>(src.peek(block));
  if (!sb) throw DkError(DkStatus::kNullObjectId, QStringLiteral("Blocco inesistente"));
  if (const DkHandle done = mapping.cloneOf(block)) return {&dst, done};  // cloned already (or being cloned)
  auto* bt = dst.open<DkSymbolTable>(dst.blockTableId(), DkOpenMode::kForRead);
  DkObjectId existing = bt->getAt(sb->name());
  bt->close();
  if (!existing.isNull() && !sb->isAnonymous()) return existing;
  auto rec = std::unique_ptr<DkBlockTableRecord>(static_cast<DkBlockTableRecord*>(sb->cloneDetached().release()));
  if (sb->isAnonymous()) rec->setName(QStringLiteral("*U%1").arg(dst.handseed()));
  bt = dst.open<DkSymbolTable>(dst.blockTableId(), DkOpenMode::kForWrite);
  DkObjectId nid = bt->add(std::move(rec));
  bt->close();
  // Recorded before the entities are cloned, so that a nested reference leading back to this block
  // finds it in the mapping instead of cloning it again without end.
  mapping.pairs[block] = nid.handle;
  auto* nb = dst.open<DkBlockTableRecord>(nid, DkOpenMode::kForWrite);
  for (DkHandle h : sb->entities())
    if (auto* e = dynamic_cast<const DkEntity*>(src.peek(h)); e && !e->isErased()) cloneEntity(src, dst, *e, *nb, mapping);
  nb->close();
  return nid;
}

}  // namespace

// Appends copies of the ids to the owner block in the given order. Without a destination in the
// mapping the source is copied into itself, and the mapping then names that database. The ids must
// be entities of the source, and owner a block record of the destination. On a failure the block
// is closed and the exception passed on; copies already appended are not taken back here.
void deepCloneObjects(DkDatabase& source, const std::vector<DkObjectId>& ids, DkObjectId owner, DkIdMapping& mapping) {
  DkDatabase& dst = mapping.destination ? *mapping.destination : source;
  mapping.destination = &dst;
  auto* block = dst.open<DkBlockTableRecord>(owner, DkOpenMode::kForWrite);
  try {
    for (DkObjectId id : ids) {
      auto* e = source.open<DkEntity>(id, DkOpenMode::kForRead);
      cloneEntity(source, dst, *e, *block, mapping);
      e->close();
    }
  } catch (...) {
    block->close();
    throw;
  }
  block->close();
}

// Makes a new drawing from the given entities, shifted so that base lands on the origin in X and
// Y; base.z is not used. With base (10, 5) a point at (12, 5) ends at (2, 0). The mapping filled
// by the cloning leads from each source id to the copy that has to be moved.
std::unique_ptr<DkDatabase> wblock(DkDatabase& source, const std::vector<DkObjectId>& ids, const DkPoint3& base) {
  auto out = DkDatabase::create();
  out->disableUndoRecording(true);
  DkIdMapping mapping;
  mapping.destination = out.get();
  deepCloneObjects(source, ids, out->modelSpaceId(), mapping);
  const DkMatrix m = DkMatrix::translation(-base.x, -base.y);
  for (DkObjectId id : ids) {
    auto* e = out->open<DkEntity>(out->idOf(mapping.cloneOf(id.handle)), DkOpenMode::kForWrite);
    e->transformBy(m);
    e->close();
  }
  out->disableUndoRecording(false);
  return out;
}

// Turns the source's model space into a new block of the target and returns the block record's id;
// no reference to it is placed.
DkObjectId insertBlock(DkDatabase& target, const QString& name, DkDatabase& source) {
  auto* bt = target.open<DkSymbolTable>(target.blockTableId(), DkOpenMode::kForWrite);
  auto rec = std::make_unique<DkBlockTableRecord>();
  rec->setName(name);
  DkObjectId id;
  try {
    id = bt->add(std::move(rec));
  } catch (...) {
    bt->close();
    throw;
  }
  // The table must be closed before the cloning starts, because cloneBlockInto opens it again for
  // nested blocks.
  bt->close();
  DkIdMapping mapping;
  mapping.destination = &target;
  auto* ms = source.open<DkBlockTableRecord>(source.modelSpaceId(), DkOpenMode::kForRead);
  const std::vector<DkObjectId> ids = ms->entityIds();
  ms->close();
  deepCloneObjects(source, ids, id, mapping);
  return id;
}

// Makes a layout and its block record and links them both ways. The record comes first, so that
// the layout can hold its handle; the link back has to wait until setAt has put the layout into
// the database. The ACAD_LAYOUT dictionary must exist.
DkObjectId createLayout(DkDatabase& db, const QString& name) {
  auto* layouts = db.open<DkDictionary>(db.idOf(db.namedObject(QStringLiteral("ACAD_LAYOUT"))), DkOpenMode::kForWrite);
  // Closes its object on every way out of the function, a throw included. The block table, guarded
  // later, is closed before the dictionary.
  struct Closer {
    DkObject* o;
    ~Closer() { o->close(); }
  } closeLayouts{layouts};
  if (!layouts->getAt(name).isNull())
    throw DkError(DkStatus::kDuplicateKey, QStringLiteral("Layout già presente: %1").arg(name));
  auto* bt = db.open<DkSymbolTable>(db.blockTableId(), DkOpenMode::kForWrite);
  Closer closeTable{bt};
  QString blockName = QStringLiteral("*Paper_Space");
  // Tries *Paper_Space, then *Paper_Space0, *Paper_Space1 and so on. With the first two taken, n =
  // 0 gives *Paper_Space0 and n = 1 gives *Paper_Space1, which ends the loop.
  for (int n = 0; bt->has(blockName); ++n) blockName = QStringLiteral("*Paper_Space%1").arg(n);
  auto rec = std::make_unique<DkBlockTableRecord>();
  rec->setName(blockName);
  const DkObjectId btr = bt->add(std::move(rec));
  auto layout = std::make_unique<DkLayout>();
  layout->name = name;
  // Counted before the new entry is added: with two entries present the new layout gets tab 2.
  layout->tabOrder = int(layouts->entries().size());
  layout->blockRecord = btr.handle;
  const DkObjectId id = layouts->setAt(name, std::move(layout));
  auto* b = db.open<DkBlockTableRecord>(btr, DkOpenMode::kForWrite);
  b->layout = id.handle;
  b->close();
  return id;
}

DkObjectId layoutNamed(DkDatabase& db, const QString& name) {
  const auto* layouts = dynamic_cast<const DkDictionary*>(db.peek(db.namedObject(QStringLiteral("ACAD_LAYOUT"))));
  if (!layouts) return {};
  const DkObjectId id = layouts->getAt(name);
  const DkObject* layout = db.peek(id.handle);
  // The dictionary may still hold the handle of an erased object, which counts as no layout.
  return layout && !layout->isErased() ? id : DkObjectId{};
}

// Erases a layout together with its block record and the entities in it. False means nothing was
// changed: the name leads to no layout, or the layout belongs to the model space or paper space
// block, which must stay.
bool deleteLayout(DkDatabase& db, const QString& name) {
  const DkObjectId id = layoutNamed(db, name);
  const auto* layout = dynamic_cast<const DkLayout*>(db.peek(id.handle));
  if (!layout) return false;
  const DkHandle block = layout->blockRecord;
  if (block == db.modelSpaceId().handle || block == db.paperSpaceId().handle) return false;
  if (const auto* btr = dynamic_cast<const DkBlockTableRecord*>(db.peek(block))) {
    // Runs over a copy of the handle list, so that erasing entities cannot upset the loop.
    for (DkHandle h : std::vector<DkHandle>(btr->entities())) {
      const DkObject* e = db.peek(h);
      if (!e || e->isErased()) continue;
      DkObject* open = db.openObject(db.idOf(h), DkOpenMode::kForWrite);
      open->erase();
      open->close();
    }
    DkObject* open = db.openObject(db.idOf(block), DkOpenMode::kForWrite);
    open->erase();
    open->close();
  }
  auto* layouts = db.open<DkDictionary>(db.idOf(db.namedObject(QStringLiteral("ACAD_LAYOUT"))), DkOpenMode::kForWrite);
  layouts->remove(name);
  layouts->close();
  // DkDictionary::remove drops only the entry, so the layout object itself is erased here.
  if (DkObject* stale = db.peekMutable(id.handle); stale && !stale->isErased()) {
    DkObject* open = db.openObject(id, DkOpenMode::kForWrite);
    open->erase();
    open->close();
  }
  // With 0 stored, currentLayout falls back on $TILEMODE.
  if (db.currentLayoutHandle == id.handle) db.currentLayoutHandle = 0;
  return true;
}

// The handle kept by setCurrentLayout wins as long as its object is alive. Otherwise $TILEMODE
// decides, with 1 as the default: nonzero gives the layout of model space, 0 that of paper space.
DkObjectId currentLayout(DkDatabase& db) {
  if (const DkObject* made = db.peek(db.currentLayoutHandle); made && !made->isErased()) return db.idOf(db.currentLayoutHandle);
  const bool model = db.headerInt(QStringLiteral("$TILEMODE"), 1) != 0;
  const auto* space = dynamic_cast<const DkBlockTableRecord*>(db.peek((model ? db.modelSpaceId() : db.paperSpaceId()).handle));
  return space ? db.idOf(space->layout) : DkObjectId{};
}

void setCurrentLayout(DkDatabase& db, DkObjectId layout) {
  const auto* record = dynamic_cast<const DkLayout*>(db.peek(layout.handle));
  if (!record || record->isErased()) return;
  db.currentLayoutHandle = layout.handle;
  // $TILEMODE can only tell model from paper, so which of several paper layouts is current rests
  // on the handle alone.
  db.setHeaderInt(QStringLiteral("$TILEMODE"), 70, record->blockRecord == db.modelSpaceId().handle ? 1 : 0);
}

// Adds the parts of an exploded entity to the block that owns it and returns their ids in order.
// The entity itself is not erased here; a caller that wants it replaced does that.
std::vector<DkObjectId> explodeToOwner(DkDatabase& db, DkObjectId id) {
  auto* e = db.open<DkEntity>(id, DkOpenMode::kForRead);
  std::vector<std::unique_ptr<DkEntity>> parts;
  try {
    parts = e->explode();
  } catch (...) {
    e->close();
    throw;
  }
  const DkHandle owner = e->ownerHandle();
  e->close();
  auto* block = db.open<DkBlockTableRecord>(db.idOf(owner), DkOpenMode::kForWrite);
  std::vector<DkObjectId> out;
  for (auto& p : parts) out.push_back(block->appendEntity(std::unique_ptr<DkEntity>(static_cast<DkEntity*>(p->cloneDetached().release()))));
  block->close();
  return out;
}

// Entities refer to their layer by name, so after the record is renamed every live entity on the
// old name is moved along, whichever block holds it, and $CLAYER as well.
void renameLayer(DkDatabase& db, DkObjectId layer, const QString& name) {
  auto* record = db.open<DkLayerTableRecord>(layer, DkOpenMode::kForWrite);
  // A copy taken before setName, since the old name is needed below to find the entities.
  const QString old = record->name();
  try {
    record->setName(name);
  } catch (...) {
    record->close();
    throw;
  }
  record->close();
  for (DkHandle h : db.handles()) {
    const auto* e = dynamic_cast<const DkEntity*>(db.peek(h));
    if (!e || e->isErased() || e->layer().compare(old, Qt::CaseInsensitive) != 0) continue;
    auto* entity = db.open<DkEntity>(DkObjectId{&db, h}, DkOpenMode::kForWrite);
    entity->setLayer(name);
    entity->close();
  }
  if (db.headerText(QStringLiteral("$CLAYER")).compare(old, Qt::CaseInsensitive) == 0)
    db.setHeaderText(QStringLiteral("$CLAYER"), 8, name);
}

// Returns those of the ids that are not in use and erases nothing. The names in use are first
// gathered in upper case, so that spelling does not matter, and each record is then looked up in
// the set for its kind. Entities inside an unreferenced block count too: a layer used only there
// stays in use while those entities live.
std::vector<DkObjectId> purgeable(DkDatabase& db, const std::vector<DkObjectId>& ids) {
  std::set<QString> layers, linetypes, styles, blocks, apps;
  layers.insert(QStringLiteral("0"));
  layers.insert(QStringLiteral("DEFPOINTS"));
  layers.insert(db.headerText(QStringLiteral("$CLAYER"), QStringLiteral("0")).toUpper());
  for (const char* n : {"BYBLOCK", "BYLAYER", "CONTINUOUS"}) linetypes.insert(QString::fromLatin1(n));
  styles.insert(QStringLiteral("STANDARD"));
  apps.insert(QStringLiteral("ACAD"));
  for (DkHandle h : db.handles()) {
    const DkObject* o = db.peek(h);
    if (o->isErased()) continue;
    for (const DkResBuf& r : o->xData())
      if (r.code == 1001) apps.insert(r.text.toUpper());
    if (auto* e = dynamic_cast<const DkEntity*>(o)) {
      layers.insert(e->layer().toUpper());
      linetypes.insert(e->linetype().toUpper());
      if (auto* t = dynamic_cast<const DkText*>(e)) styles.insert(t->style.toUpper());
      if (auto* m = dynamic_cast<const DkMText*>(e)) styles.insert(m->style.toUpper());
      if (auto* r = dynamic_cast<const DkBlockReference*>(e)) blocks.insert(r->blockName().toUpper());
    } else if (auto* l = dynamic_cast<const DkLayerTableRecord*>(o)) {
      // A linetype may be named by a layer alone, without any entity naming it, and is in use all
      // the same.
      linetypes.insert(l->linetype().toUpper());
    }
  }
  std::vector<DkObjectId> out;
  for (DkObjectId id : ids) {
    auto* r = dynamic_cast<const DkSymbolTableRecord*>(db.peek(id.handle));
    if (!r || r->isErased()) continue;
    const QString n = r->name().toUpper();
    // A record of a kind not tested below stays marked as used and is never offered.
    bool used = true;
    if (dynamic_cast<const DkLayerTableRecord*>(r)) used = layers.count(n);
    else if (dynamic_cast<const DkLinetypeTableRecord*>(r)) used = linetypes.count(n);
    else if (dynamic_cast<const DkTextStyleTableRecord*>(r)) used = styles.count(n);
    else if (dynamic_cast<const DkRegAppTableRecord*>(r)) used = apps.count(n);
    else if (auto* b = dynamic_cast<const DkBlockTableRecord*>(r)) used = blocks.count(n) || b->isLayout();
    if (!used) out.push_back(id);
  }
  return out;
}

// ---- filters ----

bool wildcardMatch(const QString& text, const QString& pattern) {
  // Comma lists: any of them; a "`" quotes the next character.
  QStringList parts;
  // The first pass only splits at commas. A "`" stays with the character it quotes, for the second
  // pass to resolve: "A`,B,C*" gives the parts "A`,B" and "C*".
  QString cur;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == QLatin1Char('`') && i + 1 < pattern.size()) cur += QLatin1Char('`') + pattern[++i];
    else if (pattern[i] == QLatin1Char(',')) parts << cur, cur.clear();
    else cur += pattern[i];
  }
  parts << cur;
  for (QString p : parts) {
    bool negate = false;
    // The "~" turns round its own part, not the list: "~A*,AB" accepts every text that does not
    // start with A, and also AB.
    if (p.startsWith(QLatin1Char('~'))) negate = true, p.remove(0, 1);
    QString rx;
    // Translates the part into a regular expression, so "L#*" becomes "L[0-9].*". A "." in the
    // pattern stands for one character that is neither a letter from A to Z nor a digit, and
    // anything without a special meaning is escaped.
    for (qsizetype i = 0; i < p.size(); ++i) {
      const QChar c = p[i];
      if (c == QLatin1Char('`') && i + 1 < p.size()) rx += QRegularExpression::escape(QString(p[++i]));
      else if (c == QLatin1Char('*')) rx += QLatin1String(".*");
      else if (c == QLatin1Char('?')) rx += QLatin1Char('.');
      else if (c == QLatin1Char('#')) rx += QLatin1String("[0-9]");
      else if (c == QLatin1Char('@')) rx += QLatin1String("[A-Za-z]");
      else if (c == QLatin1Char('.')) rx += QLatin1String("[^A-Za-z0-9]");
      else if (c == QLatin1Char('[')) {
        const qsizetype close = p.indexOf(QLatin1Char(']'), i + 1);
        // A "[" that is never closed is taken literally.
        if (close < 0) { rx += QLatin1String("\\["); continue; }
        QString set = p.mid(i + 1, close - i - 1);
        // A set is negated by "~" here but by "^" in a regular expression: "[~ABC]" becomes
        // "[^ABC]".
        if (set.startsWith(QLatin1Char('~'))) set[0] = QLatin1Char('^');
        rx += QLatin1Char('[') + set.replace(QLatin1Char('\\'), QLatin1String("\\\\")) + QLatin1Char(']');
        i = close;
      } else rx += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
    // A part that gives an invalid expression is passed over, negated or not. The first part that
    // fits settles the whole list.
    if (re.isValid() && re.match(text).hasMatch() != negate) return true;
  }
  return false;
}

namespace {

// Evaluates a filter for one entity in a single walk from front to back. The nested group calls
// share i, so when an inner group returns, the outer one goes on right after its closing item.
struct FilterEval {
  const DkDatabase& db;
  const DkEntity& e;
  const DkResBufChain& f;
  size_t i = 0;

  bool leaf(const DkResBuf& r) {
    switch (r.code) {
      case 0: return wildcardMatch(e.dxfName(), r.text);
      case 2: {
        auto* ref = dynamic_cast<const DkBlockReference*>(&e);
        return ref && (wildcardMatch(ref->blockName(), r.text) || wildcardMatch(ref->effectiveName(), r.text));
      }
      case 8: return wildcardMatch(e.layer(), r.text);
      case 6: return wildcardMatch(e.linetype(), r.text);
      case 62: return e.colorIndex() == r.integer;
      case 1001: {
        for (const DkResBuf& x : e.xData())
          if (x.code == 1001 && wildcardMatch(x.text, r.text)) return true;
        return false;
      }
      case -3: return true;
      default: return true;  // codes this kit does not filter on let everything through
    }
  }
  // Evaluates items until the closing operator `close` (or the end when empty).
  bool group(const QString& op, const QString& close) {
    std::vector<bool> results;
    while (i < f.size()) {
      const DkResBuf& r = f[i++];
      if (r.code == -4) {
        const QString t = r.text.trimmed().toUpper();
        // The word after "<" names the operator and fixes the end of the group: "<OR" runs until
        // "OR>". The items -4 "<NOT", 8 "0", -4 "NOT>" accept the entities that are not on layer
        // 0.
        if (t.startsWith(QLatin1Char('<'))) {
          const QString name = t.mid(1);
          results.push_back(group(name, name + QLatin1Char('>')));
          continue;
        }
        if (t == close) return combine(op, results);
        // Reached by a -4 item that neither opens a group nor closes this one, such as "AND>"
        // inside "<OR".
        throw DkError(DkStatus::kInvalidInput, QStringLiteral("Filtro non bilanciato: %1").arg(r.text));
      }
      // There is no early stop once the result is settled, because i has to move past all items of
      // the group.
      results.push_back(leaf(r));
    }
    if (!close.isEmpty()) throw DkError(DkStatus::kInvalidInput, QStringLiteral("Filtro non chiuso: %1").arg(op));
    return combine(op, results);
  }
  // Without items OR gives false and AND true, so an empty filter accepts every entity. NOT needs
  // exactly one item, and XOR exactly one that is true, however many there are.
  static bool combine(const QString& op, const std::vector<bool>& r) {
    if (op == QLatin1String("OR")) return std::find(r.begin(), r.end(), true) != r.end();
    if (op == QLatin1String("NOT")) return r.size() == 1 && !r[0];
    if (op == QLatin1String("XOR")) return std::count(r.begin(), r.end(), true) == 1;
    return std::find(r.begin(), r.end(), false) == r.end();  // AND and the top level
  }
};

std::vector<DkObjectId> modelEntities(DkDatabase& db) {
  auto* ms = dynamic_cast<const DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  return ms ? ms->entityIds() : std::vector<DkObjectId>{};
}

// Tells whether segments ab and cd meet in X and Y, touching included. They cross when each
// segment has the other's ends on different sides: (0,0)-(4,4) and (0,4)-(4,0) give signs 1 and -1
// both ways. Segments on one line give only zeros, so onSeg then checks whether an end of one lies
// within the other. The signs are exact, with no tolerance.
bool segmentsCross(const DkPoint3& a, const DkPoint3& b, const DkPoint3& c, const DkPoint3& d) {
  auto orient = [](const DkPoint3& p, const DkPoint3& q, const DkPoint3& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
  };
  auto onSeg = [](const DkPoint3& p, const DkPoint3& q, const DkPoint3& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && onSeg(a, b, c)) || (o2 == 0 && onSeg(a, b, d)) || (o3 == 0 && onSeg(c, d, a)) ||
         (o4 == 0 && onSeg(c, d, b));
}

double segmentDistance(const DkPoint3& p, const DkPoint3& a, const DkPoint3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  // t is the place of the foot of the perpendicular along ab, held between 0 and 1 so that beyond
  // an end the distance runs to that end. For p (7,4) and the segment (0,0)-(4,0), t = 1.75
  // becomes 1 and the distance is 5. A segment without length gives t = 0, the distance to a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

bool matchesFilter(const DkDatabase& db, const DkEntity& e, const DkResBufChain& filter) {
  FilterEval ev{db, e, filter};
  return ev.group(QStringLiteral("AND"), QString());
}

std::vector<DkObjectId> selectAll(DkDatabase& db, const DkResBufChain& filter) {
  std::vector<DkObjectId> out;
  for (DkObjectId id : modelEntities(db))
    if (matchesFilter(db, *static_cast<const DkEntity*>(db.peek(id.handle)), filter)) out.push_back(id);
  return out;
}

// Picks the filtered entities whose outline lies in or touches the rectangle. The corners may come
// in either order. An outline that runs round the rectangle without touching it is not picked.
std::vector<DkObjectId> selectCrossing(DkDatabase& db, const DkPoint3& c1, const DkPoint3& c2, const DkResBufChain& filter) {
  const double x0 = std::min(c1.x, c2.x), x1 = std::max(c1.x, c2.x), y0 = std::min(c1.y, c2.y), y1 = std::max(c1.y, c2.y);
  const DkPoint3 r[5] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
  std::vector<DkObjectId> out;
  for (DkObjectId id : selectAll(db, filter)) {
    auto* e = static_cast<const DkEntity*>(db.peek(id.handle));
    bool hit = false;
    for (const auto& line : e->outline(db.textMetrics())) {
      for (size_t k = 0; k < line.size() && !hit; ++k) {
        const DkPoint3& p = line[k];
        // A vertex inside or on the edge is enough and catches outlines lying wholly inside. The
        // side test below is for segments that pass through with both ends outside.
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) hit = true;
        for (int s = 0; s < 4 && !hit && k + 1 < line.size(); ++s) hit = segmentsCross(p, line[k + 1], r[s], r[s + 1]);
      }
      if (hit) break;
    }
    if (hit) out.push_back(id);
  }
  return out;
}

std::vector<DkObjectId> selectFence(DkDatabase& db, const std::vector<DkPoint3>& fence, const DkResBufChain& filter) {
  std::vector<DkObjectId> out;
  // A fence needs at least one segment; fewer points select nothing.
  if (fence.size() < 2) return out;
  for (DkObjectId id : selectAll(db, filter)) {
    auto* e = static_cast<const DkEntity*>(db.peek(id.handle));
    bool hit = false;
    for (const auto& line : e->outline(db.textMetrics()))
      for (size_t k = 0; k + 1 < line.size() && !hit; ++k)
        for (size_t f = 0; f + 1 < fence.size() && !hit; ++f) hit = segmentsCross(line[k], line[k + 1], fence[f], fence[f + 1]);
    if (hit) out.push_back(id);
  }
  return out;
}

// Returns the model space entities within aperture of p, nearest first, with no filter applied. An
// entity's distance is the smallest over its outlines; one with an empty outline keeps the huge
// starting value and so falls outside any ordinary aperture.
std::vector<DkObjectId> selectAtPoint(DkDatabase& db, const DkPoint3& p, double aperture) {
  std::vector<std::pair<double, DkObjectId>> hits;
  for (DkObjectId id : modelEntities(db)) {
    auto* e = static_cast<const DkEntity*>(db.peek(id.handle));
    double best = std::numeric_limits<double>::max();
    for (const auto& line : e->outline(db.textMetrics())) {
      // A single point has no segment for the loop below, so it is measured directly.
      if (line.size() == 1) best = std::min(best, std::hypot(p.x - line[0].x, p.y - line[0].y));
      for (size_t k = 0; k + 1 < line.size(); ++k) best = std::min(best, segmentDistance(p, line[k], line[k + 1]));
    }
    if (best <= aperture) hits.push_back({best, id});
  }
  // The stable sort keeps entities at equal distance in their model space order.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DkObjectId> out;
  for (const auto& h : hits) out.push_back(h.second);
  return out;
}

}  // namespace dk
