// The database's answers by layer (the entities on a layer, those in a box on the layers open
// to work, the layers of a sheet) against a walk of the whole drawing, through appends,
// entities moved to another layer, layers frozen, renamed and erased, and undo and redo.
#include <gtest/gtest.h>

#include <random>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_entities.h"

using namespace dk;
using namespace dktest;

namespace {

const DkLayerTableRecord* layerNamed(DkDatabase& db, const QString& name) {
  const DkObjectId id = db.table(db.layerTableId().handle)->getAt(name);
  return id.isNull() ? nullptr : dynamic_cast<const DkLayerTableRecord*>(db.peek(id.handle));
}

// What a walk of model space finds: its entities not erased, in the space's order, that
// `keep` takes.
template <class Keep>
std::vector<DkHandle> walk(DkDatabase& db, Keep keep) {
  std::vector<DkHandle> found;
  const auto* space = dynamic_cast<const DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  for (DkHandle h : space->entities()) {
    const auto* e = dynamic_cast<const DkEntity*>(db.peek(h));
    if (e && !e->isErased() && keep(*e)) found.push_back(h);
  }
  return found;
}

std::vector<DkHandle> walkOnLayer(DkDatabase& db, const QString& layer) {
  return walk(db, [&](const DkEntity& e) { return e.layer().compare(layer, Qt::CaseInsensitive) == 0; });
}

std::vector<DkHandle> walkWorkableInBox(DkDatabase& db, const DkPoint3& lo, const DkPoint3& hi) {
  std::vector<DkHandle> found = walk(db, [&](const DkEntity& e) {
    const DkLayerTableRecord* layer = layerNamed(db, e.layer());
    if (layer && (layer->isFrozen() || layer->isOff() || layer->isLocked())) return false;
    const DkExtents box = e.extents(db.textMetrics());
    return !box.isValid() || !(box.max.x < lo.x || box.min.x > hi.x || box.max.y < lo.y || box.min.y > hi.y);
  });
  std::sort(found.begin(), found.end());
  return found;
}

// What a walk of the layer table finds for a sheet key, and the sheet layers not frozen, on
// and unlocked.
std::vector<DkHandle> walkSheetLayers(DkDatabase& db, const QString* key) {
  std::vector<DkHandle> found;
  for (DkHandle h : db.table(db.layerTableId().handle)->records()) {
    const auto* layer = dynamic_cast<const DkLayerTableRecord*>(db.peek(h));
    if (!layer || layer->isErased() || !isSheetLayerName(layer->name())) continue;
    const bool take = key ? layer->name().mid(2) == *key : !layer->isFrozen() || layer->isOff() || layer->isLocked();
    if (take) found.push_back(h);
  }
  std::sort(found.begin(), found.end());
  return found;
}

DkObjectId addLayer(DkDatabase& db, const QString& name) {
  auto* layers = db.open<DkSymbolTable>(db.layerTableId(), DkOpenMode::kForWrite);
  auto layer = std::make_unique<DkLayerTableRecord>();
  layer->setName(name);
  const DkObjectId id = layers->add(std::move(layer));
  layers->close();
  return id;
}

DkObjectId addLine(DkDatabase& db, const QString& layer, DkPoint3 a) {
  auto l = std::make_unique<DkLine>();
  l->start = a;
  l->end = {a.x + 5, a.y + 3, 0};
  l->setLayer(layer);
  return addToModel(db, std::move(l));
}

// A drawing of sheets lying over one another, as the suite draws them: each sheet its
// D_, F_ and T_ layers and a few lines on each, every sheet but the last frozen.
struct Sheets {
  std::unique_ptr<DkDatabase> db = DkDatabase::create();
  std::vector<DkObjectId> lines;
  std::vector<QString> layers{QStringLiteral("0"), QStringLiteral("NUM_FILI"), QStringLiteral("SENZA_RECORD")};
  std::mt19937 random{11};

  explicit Sheets(int count) {
    addLayer(*db, QStringLiteral("NUM_FILI"));
    std::uniform_real_distribution<double> at(0, 400);
    for (int s = 1; s <= count; ++s)
      for (const char* kind : {"D_", "F_", "T_"}) {
        const QString name = QString::fromLatin1(kind) + QStringLiteral("%1").arg(s, 6, 10, QLatin1Char('0'));
        auto* layer = db->open<DkLayerTableRecord>(addLayer(*db, name), DkOpenMode::kForWrite);
        layer->setIsFrozen(s != count);
        layer->close();
        layers.push_back(name);
        for (int i = 0; i < 4; ++i) lines.push_back(addLine(*db, name, {at(random), at(random), 0}));
      }
    for (const QString& other : {layers[0], layers[1], layers[2]})
      for (int i = 0; i < 6; ++i) lines.push_back(addLine(*db, other, {at(random), at(random), 0}));
  }

  void setLayer(const QString& name, void (*change)(DkLayerTableRecord&)) {
    auto* layer = db->open<DkLayerTableRecord>(db->table(db->layerTableId().handle)->getAt(name), DkOpenMode::kForWrite);
    change(*layer);
    layer->close();
  }

  void expectSameAsWalk(const char* step) {
    const DkHandle space = db->modelSpaceId().handle;
    for (const QString& layer : layers)
      ASSERT_EQ(db->entitiesOnLayer(space, layer.toLower()), walkOnLayer(*db, layer)) << step << " layer " << layer.toStdString();
    std::uniform_real_distribution<double> at(-20, 420), size(0, 60);
    std::vector<std::pair<DkPoint3, DkPoint3>> boxes{{{-1e9, -1e9, 0}, {1e9, 1e9, 0}}, {{900, 900, 0}, {901, 901, 0}}};
    for (int i = 0; i < 10; ++i) {
      const double x = at(random), y = at(random);
      boxes.push_back({{x, y, 0}, {x + size(random), y + size(random), 0}});
    }
    for (const auto& [lo, hi] : boxes)
      ASSERT_EQ(db->workableEntitiesInBox(space, lo, hi), walkWorkableInBox(*db, lo, hi))
          << step << " box (" << lo.x << "," << lo.y << ")-(" << hi.x << "," << hi.y << ")";
    for (const QString& key : {QStringLiteral("000001"), QStringLiteral("000003"), QStringLiteral("000009")})
      ASSERT_EQ(db->sheetLayers(key), walkSheetLayers(*db, &key)) << step << " sheet " << key.toStdString();
    ASSERT_EQ(db->sheetLayersNotAtRest(), walkSheetLayers(*db, nullptr)) << step;
  }
};

}  // namespace

TEST(DrawkitLayerIndex, AnswersAsAWalkThroughEveryChange) {
  Sheets sheets(6);
  DkDatabase& db = *sheets.db;
  sheets.expectSameAsWalk("drawn");
  ASSERT_EQ(db.sheetLayersNotAtRest().size(), 3u) << "the last sheet alone is thawed";

  db.startUndoRecord();
  // Entities moved to other layers, one of them to a layer that has no record.
  for (size_t i = 0; i < sheets.lines.size(); i += 5) {
    auto* e = openWrite<DkEntity>(db, sheets.lines[i]);
    e->setLayer(sheets.layers[(i / 5) % sheets.layers.size()]);
    e->close();
  }
  sheets.expectSameAsWalk("moved to other layers");
  // A switch of sheets: the last frozen, the third thawed, another locked and one turned off.
  for (const char* name : {"D_000006", "F_000006", "T_000006"})
    sheets.setLayer(QString::fromLatin1(name), [](DkLayerTableRecord& l) { l.setIsFrozen(true); });
  for (const char* name : {"D_000003", "F_000003", "T_000003"})
    sheets.setLayer(QString::fromLatin1(name), [](DkLayerTableRecord& l) { l.setIsFrozen(false); });
  sheets.setLayer(QStringLiteral("F_000003"), [](DkLayerTableRecord& l) { l.setIsLocked(true); });
  sheets.setLayer(QStringLiteral("T_000001"), [](DkLayerTableRecord& l) { l.setIsOff(true); });
  sheets.expectSameAsWalk("switched");
  // A layer renamed to another sheet's key, and one erased.
  sheets.setLayer(QStringLiteral("D_000003"), [](DkLayerTableRecord& l) { l.setName(QStringLiteral("X_000009")); });
  sheets.layers.push_back(QStringLiteral("X_000009"));
  sheets.setLayer(QStringLiteral("F_000001"), [](DkLayerTableRecord& l) { l.erase(); });
  sheets.expectSameAsWalk("renamed and erased");
  for (size_t i = 1; i < sheets.lines.size(); i += 9) {
    auto* e = openWrite<DkEntity>(db, sheets.lines[i]);
    e->erase();
    e->close();
  }
  sheets.expectSameAsWalk("lines erased");
  db.undo();
  sheets.expectSameAsWalk("undone");
  db.redo();
  sheets.expectSameAsWalk("redone");

  // Still open for write after a query: its caller goes on changing it.
  auto* held = openWrite<DkLine>(db, sheets.lines[2]);
  sheets.expectSameAsWalk("held open");
  held->setLayer(QStringLiteral("T_000003"));
  held->start = {910, 910, 0};
  sheets.expectSameAsWalk("changed while open");
  held->close();
  auto* layer = db.open<DkLayerTableRecord>(db.table(db.layerTableId().handle)->getAt(QStringLiteral("D_000002")),
                                            DkOpenMode::kForWrite);
  sheets.expectSameAsWalk("layer held open");
  layer->setIsFrozen(false);
  sheets.expectSameAsWalk("layer thawed while open");
  layer->close();
  // Appended after the indexes were made, several between two queries: a new sheet's layer
  // and lines, in the order they were drawn.
  addLayer(db, QStringLiteral("D_000009"));
  for (int i = 0; i < 12; ++i) sheets.lines.push_back(addLine(db, QStringLiteral("D_000009"), {50.0 + i, 50, 0}));
  sheets.layers.push_back(QStringLiteral("D_000009"));
  sheets.expectSameAsWalk("new sheet");
}
