// The database's answer to "which entities lie in this box" against a walk of the whole
// space, through every way a drawing changes: appends, moves, erases and their undo, an entity
// still open for write, a block definition redrawn, attributes that move alone.
#include <gtest/gtest.h>

#include <random>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_entities.h"

using namespace dk;
using namespace dktest;

namespace {

// What a walk of model space finds for the box: every entity not erased whose extents meet it.
std::vector<DkHandle> walk(DkDatabase& db, const DkPoint3& lo, const DkPoint3& hi) {
  std::vector<DkHandle> found;
  auto* space = db.open<DkBlockTableRecord>(db.modelSpaceId(), DkOpenMode::kForRead);
  for (DkHandle h : space->entities()) {
    const auto* e = dynamic_cast<const DkEntity*>(db.peek(h));
    if (!e || e->isErased()) continue;
    const DkExtents box = e->extents(db.textMetrics());
    if (!box.isValid() || !(box.max.x < lo.x || box.min.x > hi.x || box.max.y < lo.y || box.min.y > hi.y)) found.push_back(h);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::unique_ptr<DkLine> line(DkPoint3 a, DkPoint3 b) {
  auto l = std::make_unique<DkLine>();
  l->start = a;
  l->end = b;
  return l;
}

struct Box {
  DkPoint3 lo, hi;
};

// Boxes small and large, over the drawing and beside it, and one of a point.
std::vector<Box> probes(std::mt19937& random) {
  std::uniform_real_distribution<double> at(-50, 1050), size(0, 120);
  std::vector<Box> boxes{{{-1e9, -1e9, 0}, {1e9, 1e9, 0}}, {{2000, 2000, 0}, {2100, 2100, 0}}, {{5, 5, 0}, {5, 5, 0}}};
  for (int i = 0; i < 12; ++i) {
    const double x = at(random), y = at(random), w = size(random), h = size(random);
    boxes.push_back({{x, y, 0}, {x + w, y + h, 0}});
  }
  return boxes;
}

void expectSameAsWalk(DkDatabase& db, std::mt19937& random, const char* step, std::vector<Box> boxes = {}) {
  const std::vector<Box> random_boxes = probes(random);
  boxes.insert(boxes.end(), random_boxes.begin(), random_boxes.end());
  for (const Box& b : boxes)
    ASSERT_EQ(db.entitiesInBox(db.modelSpaceId().handle, b.lo, b.hi), walk(db, b.lo, b.hi))
        << step << " box (" << b.lo.x << "," << b.lo.y << ")-(" << b.hi.x << "," << b.hi.y << ")";
}

}  // namespace

TEST(DrawkitSpatialIndex, AnswersAsAWalkThroughEveryChange) {
  auto db = DkDatabase::create();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(0, 1000), step(-40, 40);
  const DkObjectId block = addTestBlock(*db, QStringLiteral("QNBLK"), QStringLiteral("SIGLA"), {0, 12, 0});
  std::vector<DkObjectId> ids;
  expectSameAsWalk(*db, random, "empty");
  for (int i = 0; i < 400; ++i) {
    const DkPoint3 a{at(random), at(random), 0};
    if (i % 5 == 0) {
      auto ref = std::make_unique<DkBlockReference>();
      ref->block = block.handle;
      ref->position = a;
      ids.push_back(addToModel(*db, std::move(ref)));
    } else {
      ids.push_back(addToModel(*db, line(a, {a.x + step(random), a.y + step(random), 0})));
    }
    if (i % 50 == 0) expectSameAsWalk(*db, random, "growing");
  }
  // A frame larger than many cells, and a line going far beyond the drawing.
  ids.push_back(addToModel(*db, line({-500, -500, 0}, {5000, 3000, 0})));
  expectSameAsWalk(*db, random, "grown");

  db->startUndoRecord();
  for (int i = 0; i < 60; ++i) {
    auto* e = openWrite<DkEntity>(*db, ids[size_t(random() % ids.size())]);
    if (auto* l = dynamic_cast<DkLine*>(e)) {
      l->start.x += step(random) * 5;
      l->end.y += step(random) * 5;
    } else if (auto* r = dynamic_cast<DkBlockReference*>(e)) {
      r->position = {at(random), at(random), 0};
    }
    e->close();
  }
  expectSameAsWalk(*db, random, "moved");
  for (int i = 0; i < 40; ++i) {
    auto* e = openWrite<DkEntity>(*db, ids[size_t(i * 7)]);
    e->erase();
    e->close();
  }
  expectSameAsWalk(*db, random, "erased");
  db->undo();
  expectSameAsWalk(*db, random, "undone");
  db->redo();
  expectSameAsWalk(*db, random, "redone");

  // Still open for write after a query: its caller goes on moving it.
  auto* held = openWrite<DkLine>(*db, ids[1]);
  const Box before{held->start, held->start};
  expectSameAsWalk(*db, random, "held open", {before});
  held->start = {900, 900, 0};
  held->end = {910, 905, 0};
  expectSameAsWalk(*db, random, "moved while open", {before, {{905, 901, 0}, {906, 902, 0}}});
  held->close();

  // The block redrawn larger: every reference grows without being opened.
  auto* definition = openWrite<DkBlockTableRecord>(*db, block);
  definition->appendEntity(line({0, 0, 0}, {80, 80, 0}));
  definition->close();
  // Beyond each reference's old extents, on its new line.
  auto* first = db->open<DkBlockReference>(ids[5], DkOpenMode::kForRead);
  const DkPoint3 p = first->position;
  first->close();
  expectSameAsWalk(*db, random, "block redrawn", {{{p.x + 60, p.y + 60, 0}, {p.x + 61, p.y + 61, 0}}});

  // Its base point moved: every reference shifts the other way, its record alone opened.
  definition = openWrite<DkBlockTableRecord>(*db, block);
  expectSameAsWalk(*db, random, "block open");
  definition->origin = {-300, -300, 0};
  definition->close();
  expectSameAsWalk(*db, random, "base point moved", {{{p.x + 300, p.y + 300, 0}, {p.x + 301, p.y + 301, 0}}});

  // An attribute moved on its own stretches its reference's extents.
  auto* reference = openWrite<DkBlockReference>(*db, ids[5]);
  auto attribute = std::make_unique<DkAttribute>();
  attribute->tag = QStringLiteral("SIGLA");
  attribute->text = QStringLiteral("-KM1");
  attribute->position = reference->position;
  const DkObjectId attributeId = reference->appendAttribute(std::move(attribute));
  reference->close();
  expectSameAsWalk(*db, random, "attribute added");
  auto* a = openWrite<DkAttribute>(*db, attributeId);
  a->position = {1500, 1500, 0};
  a->close();
  expectSameAsWalk(*db, random, "attribute moved", {{{1400, 1400, 0}, {1600, 1600, 0}}});
}

TEST(DrawkitSpatialIndex, BoxesThatAreNoNumbersFindWhatMeetsThemAsAWalkWould) {
  auto db = DkDatabase::create();
  std::mt19937 random(3);
  for (int i = 0; i < 20; ++i) addToModel(*db, line({double(i), 0, 0}, {double(i) + 1, 1, 0}));
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const Box& b : std::vector<Box>{{{nan, 0, 0}, {5, 5, 0}}, {{-inf, -inf, 0}, {inf, inf, 0}}, {{3, 0, 0}, {inf, 0.5, 0}}})
    EXPECT_EQ(db->entitiesInBox(db->modelSpaceId().handle, b.lo, b.hi), walk(*db, b.lo, b.hi));
  // Paper space has an index of its own and does not see model space.
  EXPECT_TRUE(db->entitiesInBox(db->paperSpaceId().handle, {-1e9, -1e9, 0}, {1e9, 1e9, 0}).empty());
}

TEST(DrawkitSpatialIndex, MeasuringAReferenceLeavesTheAttributesOfANestedOneWhereTheyAre) {
  auto db = DkDatabase::create();
  const DkObjectId inner = addTestBlock(*db, QStringLiteral("INNER"), QStringLiteral("SIGLA"), {0, 12, 0});
  const DkObjectId outer = addTestBlock(*db, QStringLiteral("OUTER"), QStringLiteral("SIGLA"), {0, 12, 0});
  // The outer block holds a reference to the inner one with an attribute of its own.
  auto* definition = openWrite<DkBlockTableRecord>(*db, outer);
  auto nested = std::make_unique<DkBlockReference>();
  nested->block = inner.handle;
  nested->position = {20, 0, 0};
  const DkObjectId nestedId = definition->appendEntity(std::move(nested));
  definition->close();
  auto* held = openWrite<DkBlockReference>(*db, nestedId);
  auto attribute = std::make_unique<DkAttribute>();
  attribute->tag = QStringLiteral("SIGLA");
  attribute->position = {20, 12, 0};
  const DkObjectId attributeId = held->appendAttribute(std::move(attribute));
  held->close();
  auto reference = std::make_unique<DkBlockReference>();
  reference->block = outer.handle;
  reference->position = {500, 500, 0};
  reference->rotation = kPi / 2;
  reference->scale = {3, 3, 1};
  addToModel(*db, std::move(reference));
  for (int i = 0; i < 3; ++i) db->entitiesInBox(db->modelSpaceId().handle, {-1e9, -1e9, 0}, {1e9, 1e9, 0});
  const auto* after = dynamic_cast<const DkAttribute*>(db->peek(attributeId.handle));
  EXPECT_EQ(after->position.x, 20);
  EXPECT_EQ(after->position.y, 12);
}

TEST(DrawkitSpatialIndex, ATextStyleChangedMovesItsTextsOneLookedUpAloneDoesNot) {
  auto db = DkDatabase::create();
  std::mt19937 random(5);
  auto text = std::make_unique<DkText>();
  text->position = {100, 100, 0};
  text->text = QStringLiteral("QUADRO GENERALE");
  addToModel(*db, std::move(text));
  expectSameAsWalk(*db, random, "written");
  const DkObjectId standard = db->table(db->textStyleTableId().handle)->getAt(QStringLiteral("Standard"));
  DkExtents before;
  for (DkHandle h : db->entitiesInBox(db->modelSpaceId().handle, {-1e9, -1e9, 0}, {1e9, 1e9, 0}))
    before = dynamic_cast<const DkEntity*>(db->peek(h))->extents(db->textMetrics());
  // Looked up as opened, left as it was.
  db->peekMutable(standard.handle);
  expectSameAsWalk(*db, random, "looked up");
  auto* style = openWrite<DkTextStyleTableRecord>(*db, standard);
  expectSameAsWalk(*db, random, "style open");
  style->font = QStringLiteral("gothic");
  style->close();
  DkExtents after;
  for (DkHandle h : walk(*db, {-1e9, -1e9, 0}, {1e9, 1e9, 0}))
    after = dynamic_cast<const DkEntity*>(db->peek(h))->extents(db->textMetrics());
  ASSERT_NE(after.max.x, before.max.x) << "the style sizes the text";
  // Between the text's old right end and its new one.
  const double x = (std::min(after.max.x, before.max.x) + std::max(after.max.x, before.max.x)) / 2;
  expectSameAsWalk(*db, random, "style changed", {{{x, before.min.y, 0}, {x, before.max.y, 0}}});
}
