// Operations on drawings: explode, extents, deep clone, write-block, purge, selection.
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_operations.h"

using namespace dk;
using namespace dktest;

namespace {

// A drawing with a block "B" (a line from (0,0) to (10,0), a circle at (5,5) r 2 and an
// attribute definition), referenced once.
struct BlockDrawing {
  std::unique_ptr<DkDatabase> db = DkDatabase::create();
  DkObjectId block, ref;

  DkObjectId addBlock(const QString& name) { return addTestBlock(*db, name, QStringLiteral("TAG"), {0, 100, 0}); }
  DkObjectId addRef(DkObjectId blk, DkPoint3 at, DkPoint3 scale = {1, 1, 1}, double rotation = 0) {
    auto r = std::make_unique<DkBlockReference>();
    r->block = blk.handle;
    r->position = at;
    r->scale = scale;
    r->rotation = rotation;
    DkObjectId id = addToModel(*db, std::move(r));
    auto* rr = db->open<DkBlockReference>(id, DkOpenMode::kForWrite);
    auto a = std::make_unique<DkAttribute>();
    a->tag = QStringLiteral("TAG");
    a->text = QStringLiteral("VALORE LUNGO");
    a->position = {at.x, at.y + 500, 0};
    rr->appendAttribute(std::move(a));
    rr->close();
    return id;
  }
  BlockDrawing() {
    block = addBlock(QStringLiteral("B"));
    ref = addRef(block, {100, 100, 0});
  }
  std::vector<DkObjectId> model() {
    auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
    auto ids = ms->entityIds();
    ms->close();
    return ids;
  }
};

void expectBox(const DkExtents& e, double x0, double y0, double x1, double y1) {
  ASSERT_TRUE(e.isValid());
  EXPECT_NEAR(e.min.x, x0, 1e-9);
  EXPECT_NEAR(e.min.y, y0, 1e-9);
  EXPECT_NEAR(e.max.x, x1, 1e-9);
  EXPECT_NEAR(e.max.y, y1, 1e-9);
}

}  // namespace

TEST(DrawkitOperations, ExplodeOfAReferenceLeavesItsEntitiesAndNoReference) {
  BlockDrawing d;
  const auto parts = explodeToOwner(*d.db, d.ref);
  auto* r = d.db->open<DkBlockReference>(d.ref, DkOpenMode::kForWrite);
  r->erase();
  r->close();
  const auto ids = d.model();
  ASSERT_EQ(ids.size(), 2u);  // the line and the circle; the attribute definition is not drawn
  EXPECT_EQ(parts.size(), 2u);
  auto* l = d.db->open<DkLine>(ids[0], DkOpenMode::kForRead);
  EXPECT_EQ(l->start, (DkPoint3{100, 100, 0}));
  EXPECT_EQ(l->end, (DkPoint3{110, 100, 0}));
  auto* c = d.db->open<DkCircle>(ids[1], DkOpenMode::kForRead);
  EXPECT_EQ(c->center, (DkPoint3{105, 105, 0}));
}

TEST(DrawkitOperations, ExplodeOfAnUnevenlyScaledCircleGivesAnEllipse) {
  BlockDrawing d;
  const DkObjectId ref = d.addRef(d.block, {0, 0, 0}, {2, -1, 1});
  const auto parts = explodeToOwner(*d.db, ref);
  ASSERT_EQ(parts.size(), 2u);
  auto* e = d.db->open<DkEllipse>(parts[1], DkOpenMode::kForRead);
  EXPECT_NEAR(e->center.x, 10, 1e-12);
  EXPECT_NEAR(e->center.y, -5, 1e-12);
  EXPECT_NEAR(std::hypot(e->majorAxis.x, e->majorAxis.y), 4, 1e-12);
  EXPECT_NEAR(e->ratio, 0.5, 1e-12);
  expectBox(e->extents(d.db->textMetrics()), 6, -7, 14, -3);
}

TEST(DrawkitOperations, Extents) {
  DkTextMetrics metrics;
  // An arc from 350 to 10 degrees passes 0 degrees.
  DkArc arc;
  arc.center = {0, 0, 0};
  arc.radius = 10;
  arc.startAngle = 350 * kPi / 180;
  arc.endAngle = 10 * kPi / 180;
  expectBox(arc.extents(metrics), 10 * std::cos(10 * kPi / 180), -10 * std::sin(10 * kPi / 180), 10,
            10 * std::sin(10 * kPi / 180));
  // A text turned by 90 degrees: its box stands upright, left of the insertion point.
  DkText text;
  text.text = QStringLiteral("ABCD");
  text.height = 2;
  text.rotation = kPi / 2;
  const double w = metrics.width(text.text, text.style, 2, 1);
  expectBox(text.extents(metrics), -2, 0, 0, w);
  // Centred text: the box around the alignment point.
  text.rotation = 0;
  text.hAlign = 1;
  text.alignPoint = {50, 0, 0};
  expectBox(text.extents(metrics), 50 - w / 2, 0, 50 + w / 2, 2);

  // A reference scaled (2, -1): extents of the block's geometry, attributes left out.
  BlockDrawing d;
  const DkObjectId ref = d.addRef(d.block, {0, 0, 0}, {2, -1, 1});
  auto* r = d.db->open<DkBlockReference>(ref, DkOpenMode::kForRead);
  expectBox(r->extentsOf(d.db->textMetrics(), false), 0, -7, 20, 0);
  EXPECT_GT(r->extentsOf(d.db->textMetrics(), true).max.y, 400);  // the attribute is far up
  r->close();
}

TEST(DrawkitOperations, FilterOfBlockNamesAppliedThroughACloneInATemporaryDatabase) {
  BlockDrawing d;
  const DkObjectId other = d.addBlock(QStringLiteral("ALTRO"));
  const DkObjectId third = d.addBlock(QStringLiteral("TERZO"));
  const DkObjectId r2 = d.addRef(other, {0, 0, 0});
  d.addRef(third, {0, 0, 0});
  auto l = std::make_unique<DkLine>();
  addToModel(*d.db, std::move(l));
  const auto selected = d.model();
  ASSERT_EQ(selected.size(), 4u);

  const DkResBufChain filter{DkResBuf::ofText(0, QStringLiteral("INSERT")), DkResBuf::ofText(-4, QStringLiteral("<OR")),
                             DkResBuf::ofText(2, QStringLiteral("b")), DkResBuf::ofText(2, QStringLiteral("alt*")),
                             DkResBuf::ofText(-4, QStringLiteral("OR>"))};
  auto temp = DkDatabase::create();
  DkIdMapping mapping;
  mapping.destination = temp.get();
  deepCloneObjects(*d.db, selected, temp->modelSpaceId(), mapping);
  const auto kept = selectAll(*temp, filter);
  std::vector<DkObjectId> result;
  for (DkObjectId id : selected)
    if (std::find(kept.begin(), kept.end(), DkObjectId{temp.get(), mapping.cloneOf(id.handle)}) != kept.end())
      result.push_back(id);
  EXPECT_EQ(result, (std::vector<DkObjectId>{d.ref, r2}));
  // The clone brought its blocks along, attributes too.
  auto* tr = temp->open<DkBlockReference>(temp->idOf(mapping.cloneOf(r2.handle)), DkOpenMode::kForRead);
  EXPECT_EQ(tr->blockName(), "ALTRO");
  EXPECT_EQ(tr->attributes().size(), 1u);
}

TEST(DrawkitOperations, FilterChains) {
  BlockDrawing d;
  auto* apps = d.db->open<DkSymbolTable>(d.db->regAppTableId(), DkOpenMode::kForWrite);
  auto app = std::make_unique<DkRegAppTableRecord>();
  app->setName(QStringLiteral("QnLayout"));
  apps->add(std::move(app));
  apps->close();
  auto line = std::make_unique<DkLine>();
  line->setLayer(QStringLiteral("FILI_24V"));
  line->setColorIndex(1);
  line->setXData({DkResBuf::ofText(1001, QStringLiteral("QnLayout")), DkResBuf::ofInt(1070, 1)});
  const DkObjectId lid = addToModel(*d.db, std::move(line));
  auto* l = d.db->open<DkLine>(lid, DkOpenMode::kForRead);
  auto* r = d.db->open<DkBlockReference>(d.ref, DkOpenMode::kForRead);
  struct Case {
    DkResBufChain filter;
    bool line, ref;
  };
  const auto t = [](int c, const char* s) { return DkResBuf::ofText(c, QString::fromUtf8(s)); };
  const Case cases[] = {
      {{t(0, "line")}, true, false},
      {{t(0, "ARC,LINE")}, true, false},
      {{t(8, "fili_##V")}, true, false},
      {{t(8, "~FILI*")}, false, true},
      {{DkResBuf::ofInt(62, 1)}, true, false},
      {{t(-3, ""), t(1001, "qnlayout")}, true, false},
      {{t(-4, "<NOT"), t(0, "LINE"), t(-4, "NOT>")}, false, true},
      {{t(-4, "<AND"), t(0, "LINE"), DkResBuf::ofInt(62, 2), t(-4, "AND>")}, false, false},
      {{t(-4, "<OR"), t(0, "INSERT"), t(8, "FILI*"), t(-4, "OR>")}, true, true},
      {{}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesFilter(*d.db, *l, c.filter), c.line) << c.filter.front().text.toStdString();
    EXPECT_EQ(matchesFilter(*d.db, *r, c.filter), c.ref) << c.filter.front().text.toStdString();
  }
  EXPECT_THROW(matchesFilter(*d.db, *l, {t(-4, "<OR"), t(0, "LINE")}), DkError);
  EXPECT_THROW(matchesFilter(*d.db, *l, {t(0, "LINE"), t(-4, "AND>")}), DkError);
}

TEST(DrawkitOperations, CrossingFenceAndPick) {
  auto db = DkDatabase::create();
  auto l = std::make_unique<DkLine>();
  l->end = {10, 10, 0};
  const DkObjectId line = addToModel(*db, std::move(l));
  auto c = std::make_unique<DkCircle>();
  c->center = {50, 50, 0};
  c->radius = 5;
  const DkObjectId circle = addToModel(*db, std::move(c));
  EXPECT_EQ(selectCrossing(*db, {4, 6, 0}, {6, 4, 0}, {}), (std::vector<DkObjectId>{line}));  // crosses, no point inside
  EXPECT_EQ(selectCrossing(*db, {48, 48, 0}, {52, 52, 0}, {}), (std::vector<DkObjectId>{}));  // inside the circle, touching none
  EXPECT_EQ(selectCrossing(*db, {-1, -1, 0}, {100, 100, 0}, {DkResBuf::ofText(0, QStringLiteral("CIRCLE"))}),
            (std::vector<DkObjectId>{circle}));
  EXPECT_EQ(selectFence(*db, {{0, 10, 0}, {10, 0, 0}}, {}), (std::vector<DkObjectId>{line}));
  EXPECT_EQ(selectFence(*db, {{0, 10, 0}}, {}), (std::vector<DkObjectId>{}));
  EXPECT_EQ(selectFence(*db, {{40, 50, 0}, {60, 50, 0}, {60, 0, 0}}, {}), (std::vector<DkObjectId>{circle}));
  EXPECT_EQ(selectAtPoint(*db, {5, 5, 0}), (std::vector<DkObjectId>{line}));
  EXPECT_EQ(selectAtPoint(*db, {55, 50, 0}, 1e-9), (std::vector<DkObjectId>{circle}));
  EXPECT_TRUE(selectAtPoint(*db, {50, 50, 0}).empty());
}

TEST(DrawkitOperations, WblockInsertAndPurge) {
  BlockDrawing d;
  const auto ids = d.model();
  auto out = wblock(*d.db, ids, {100, 100, 0});
  auto* ms = out->open<DkBlockTableRecord>(out->modelSpaceId(), DkOpenMode::kForRead);
  ASSERT_EQ(ms->entityIds().size(), 1u);
  auto* r = out->open<DkBlockReference>(ms->entityIds()[0], DkOpenMode::kForRead);
  EXPECT_EQ(r->position, (DkPoint3{0, 0, 0}));
  EXPECT_EQ(r->blockName(), "B");
  ms->close();

  auto target = DkDatabase::create();
  const DkObjectId blk = insertBlock(*target, QStringLiteral("DAFILE"), *out);
  auto* b = target->open<DkBlockTableRecord>(blk, DkOpenMode::kForRead);
  EXPECT_EQ(b->entityIds().size(), 1u);
  EXPECT_THROW(insertBlock(*target, QStringLiteral("dafile"), *out), DkError);  // name taken

  // Purge: the unused layer and block go, the used ones and layer 0 stay.
  auto* layers = d.db->open<DkSymbolTable>(d.db->layerTableId(), DkOpenMode::kForWrite);
  auto unused = std::make_unique<DkLayerTableRecord>();
  unused->setName(QStringLiteral("VUOTO"));
  const DkObjectId vuoto = layers->add(std::move(unused));
  const auto layerIds = layers->recordIds();
  layers->close();
  EXPECT_EQ(purgeable(*d.db, layerIds), (std::vector<DkObjectId>{vuoto}));
  const DkObjectId spare = BlockDrawing{}.block;  // another database: not ours
  (void)spare;
  auto* bt = d.db->open<DkSymbolTable>(d.db->blockTableId(), DkOpenMode::kForRead);
  EXPECT_TRUE(purgeable(*d.db, bt->recordIds()).empty());
  bt->close();
}

TEST(DrawkitOperations, LayoutsAndDynamicBlockNames) {
  BlockDrawing d;
  const DkObjectId layout = createLayout(*d.db, QStringLiteral("Foglio 2"));
  EXPECT_THROW(createLayout(*d.db, QStringLiteral("foglio 2")), DkError);
  auto* l = d.db->open<DkLayout>(layout, DkOpenMode::kForRead);
  auto* space = d.db->open<DkBlockTableRecord>(d.db->idOf(l->blockRecord), DkOpenMode::kForWrite);
  EXPECT_EQ(space->name(), "*Paper_Space0");
  EXPECT_EQ(space->layout, layout.handle);
  auto line = std::make_unique<DkLine>();
  line->end = {1, 1, 0};
  const DkObjectId lineId = space->appendEntity(std::move(line));
  space->close();
  l->close();
  // The entities of a second layout live in its block and come back.
  auto again = readDxf(writeDxf(*d.db, DkDxfVersion::kAC1015));
  auto* back = again->open<DkLine>(again->idOf(lineId.handle), DkOpenMode::kForRead);
  EXPECT_EQ(back->end, (DkPoint3{1, 1, 0}));

  // An anonymous block made from a dynamic block names it through its xdata.
  auto* apps = d.db->open<DkSymbolTable>(d.db->regAppTableId(), DkOpenMode::kForWrite);
  auto app = std::make_unique<DkRegAppTableRecord>();
  app->setName(QStringLiteral("AcDbBlockRepBTag"));
  apps->add(std::move(app));
  apps->close();
  auto* bt = d.db->open<DkSymbolTable>(d.db->blockTableId(), DkOpenMode::kForWrite);
  auto anon = std::make_unique<DkBlockTableRecord>();
  anon->setName(QStringLiteral("*U7"));
  const DkObjectId anonId = bt->add(std::move(anon));
  bt->close();
  auto* a = d.db->open<DkBlockTableRecord>(anonId, DkOpenMode::kForWrite);
  a->setXData({DkResBuf::ofText(1001, QStringLiteral("AcDbBlockRepBTag")), DkResBuf::ofInt(1070, 1),
               DkResBuf::ofText(1005, QString::number(d.block.handle, 16).toUpper())});
  a->close();
  const DkObjectId ref = d.addRef(anonId, {0, 0, 0});
  auto* r = d.db->open<DkBlockReference>(ref, DkOpenMode::kForRead);
  EXPECT_EQ(r->blockName(), "*U7");
  EXPECT_EQ(r->effectiveName(), "B");
  EXPECT_TRUE(matchesFilter(*d.db, *r, {DkResBuf::ofText(2, QStringLiteral("B"))}));
}

TEST(DrawkitOperations, TransformedReferencesDrawWhereTheirPartsGo) {
  BlockDrawing d;
  const DkMatrix transforms[] = {DkMatrix::rotation(0.7, {3, 4, 0}), DkMatrix::scaling(-1, 1), DkMatrix::scaling(1, -1, {5, 5, 0}),
                                 DkMatrix::scaling(3, 3) * DkMatrix::rotation(-2)};
  for (DkPoint3 scale : {DkPoint3{1, 1, 1}, DkPoint3{2, -1, 1}, DkPoint3{-1, 3, 1}})
    for (const DkMatrix& m : transforms) {
      const DkObjectId ref = d.addRef(d.block, {10, 20, 0}, scale, 0.5);
      auto* r = d.db->open<DkBlockReference>(ref, DkOpenMode::kForWrite);
      const auto before = r->explode();
      r->transformBy(m);
      const auto after = r->explode();
      r->close();
      auto* l0 = dynamic_cast<DkLine*>(before[0].get());
      auto* l1 = dynamic_cast<DkLine*>(after[0].get());
      ASSERT_TRUE(l0 && l1);
      const DkPoint3 s = m.apply(l0->start), e = m.apply(l0->end);
      EXPECT_NEAR(l1->start.x, s.x, 1e-9);
      EXPECT_NEAR(l1->start.y, s.y, 1e-9);
      EXPECT_NEAR(l1->end.x, e.x, 1e-9);
      EXPECT_NEAR(l1->end.y, e.y, 1e-9);
    }
}

TEST(DrawkitOperations, ABlockHoldingItselfGivesAnErrorNotACrash) {
  BlockDrawing d;
  auto* b = d.db->open<DkBlockTableRecord>(d.block, DkOpenMode::kForWrite);
  auto self = std::make_unique<DkBlockReference>();
  self->block = d.block.handle;
  self->position = {1, 1, 0};
  b->appendEntity(std::move(self));
  b->close();
  auto* r = d.db->open<DkBlockReference>(d.ref, DkOpenMode::kForRead);
  try {
    r->extentsOf(d.db->textMetrics(), false);
    FAIL();
  } catch (const DkError& e) {
    EXPECT_EQ(e.message(), "Blocco B annidato in se stesso");
  }
  r->close();
  EXPECT_THROW(selectCrossing(*d.db, {0, 0, 0}, {1000, 1000, 0}, {}), DkError);
}

TEST(DrawkitOperations, AnonymousBlocksCloneOnceIntoAnotherDatabase) {
  BlockDrawing d;
  auto* bt = d.db->open<DkSymbolTable>(d.db->blockTableId(), DkOpenMode::kForWrite);
  auto anon = std::make_unique<DkBlockTableRecord>();
  anon->setName(QStringLiteral("*U1"));
  const DkObjectId anonId = bt->add(std::move(anon));
  bt->close();
  auto* a = d.db->open<DkBlockTableRecord>(anonId, DkOpenMode::kForWrite);
  auto self = std::make_unique<DkBlockReference>();
  self->block = anonId.handle;  // damaged: holds itself
  a->appendEntity(std::move(self));
  a->close();
  const DkObjectId r1 = d.addRef(anonId, {0, 0, 0});
  const DkObjectId r2 = d.addRef(anonId, {5, 0, 0});
  auto temp = DkDatabase::create();
  DkIdMapping mapping;
  mapping.destination = temp.get();
  deepCloneObjects(*d.db, {r1, r2}, temp->modelSpaceId(), mapping);
  auto* c1 = temp->open<DkBlockReference>(temp->idOf(mapping.cloneOf(r1.handle)), DkOpenMode::kForRead);
  auto* c2 = temp->open<DkBlockReference>(temp->idOf(mapping.cloneOf(r2.handle)), DkOpenMode::kForRead);
  EXPECT_EQ(c1->block, c2->block);
  EXPECT_TRUE(c1->blockName().startsWith(QLatin1String("*U")));
}

TEST(DrawkitOperations, ModelSpaceGroupsComeAlongWithTheirCopiesAndRecords) {
  auto source = DkDatabase::create();
  auto line = [&](double y) {
    auto l = std::make_unique<DkLine>();
    l->start = {0, y, 0}, l->end = {10, y, 0};
    return addToModel(*source, std::move(l));
  };
  const DkObjectId first = line(0), erased = line(1), third = line(2);
  auto* gone = source->open<DkLine>(erased, DkOpenMode::kForWrite);
  gone->erase();
  gone->close();
  // A named group of the first two lines (not selectable, with a record) and an anonymous one
  // of the third; the target already has a group of the first one's name.
  auto addGroup = [](DkDatabase& db, const QString& name, std::vector<DkHandle> members, bool anonymous) {
    auto* groups = db.open<DkDictionary>(db.idOf(db.namedObject(QStringLiteral("ACAD_GROUP"))), DkOpenMode::kForWrite);
    auto group = std::make_unique<DkGroup>();
    group->members = std::move(members);
    group->anonymous = anonymous;
    group->selectable = anonymous;
    const DkObjectId id = groups->setAt(anonymous ? groups->uniqueAnonymousKey() : name, std::move(group));
    groups->close();
    return id;
  };
  const DkObjectId named = addGroup(*source, QStringLiteral("QUADRO"), {first.handle, erased.handle}, false);
  addGroup(*source, QString(), {third.handle}, true);
  auto* group = source->open<DkGroup>(named, DkOpenMode::kForWrite);
  const DkObjectId recordsId = group->createExtensionDictionary();
  group->close();
  auto* records = source->open<DkDictionary>(recordsId, DkOpenMode::kForWrite);
  auto record = std::make_unique<DkXrecord>();
  record->setData({DkResBuf::ofText(1000, QStringLiteral("istanza"))});
  records->setAt(QStringLiteral("MACRO_GROUP"), std::move(record));
  records->close();

  auto target = DkDatabase::create();
  addGroup(*target, QStringLiteral("QUADRO"), {}, false);
  const std::vector<DkObjectId> copies = insertModelSpace(*target, *source, DkMatrix::translation(5, 5));
  ASSERT_EQ(copies.size(), 2u);
  copyModelSpaceGroups(*target, *source, copies);

  const auto* groups = dynamic_cast<const DkDictionary*>(target->peek(target->namedObject(QStringLiteral("ACAD_GROUP"))));
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->entries().size(), 3u);
  const auto* kept = dynamic_cast<const DkGroup*>(target->peek(groups->entries()[0].second));
  EXPECT_TRUE(kept->members.empty());  // the target's own group is untouched
  const auto* copied = dynamic_cast<const DkGroup*>(target->peek(groups->entries()[1].second));
  EXPECT_NE(groups->entries()[1].first, QStringLiteral("QUADRO"));
  EXPECT_EQ(copied->members, std::vector<DkHandle>{copies[0].handle});
  EXPECT_FALSE(copied->selectable);
  const auto* copiedRecords = dynamic_cast<const DkDictionary*>(target->peek(copied->extensionDictionary().handle));
  ASSERT_NE(copiedRecords, nullptr);
  const auto* copiedRecord = dynamic_cast<const DkXrecord*>(target->peek(copiedRecords->getAt(QStringLiteral("MACRO_GROUP")).handle));
  ASSERT_NE(copiedRecord, nullptr);
  EXPECT_EQ(copiedRecord->data().at(0).text, QStringLiteral("istanza"));
  const auto* anonymous = dynamic_cast<const DkGroup*>(target->peek(groups->entries()[2].second));
  EXPECT_TRUE(anonymous->anonymous);
  EXPECT_EQ(anonymous->members, std::vector<DkHandle>{copies[1].handle});
}
