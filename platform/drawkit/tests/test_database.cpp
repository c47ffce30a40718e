// The drawing database: ids, open modes, erase, reactors, header variables, undo.
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_dxf.h"

using namespace dk;
using namespace dktest;

namespace {

std::unique_ptr<DkLine> lineFrom(double x) {
  auto l = std::make_unique<DkLine>();
  l->start = {x, 0, 0};
  l->end = {x + 1, 1, 0};
  return l;
}

struct Recorder : DkDatabaseReactor {
  std::vector<QString> events;
  void objectAppended(const DkObject& o) override { events.push_back(QStringLiteral("+") + o.dxfName()); }
  void objectOpenedForModify(const DkObject& o) override { events.push_back(QStringLiteral("w") + o.dxfName()); }
  void objectErased(const DkObject& o, bool e) override { events.push_back((e ? QStringLiteral("-") : QStringLiteral("~")) + o.dxfName()); }
};

}  // namespace

TEST(DrawkitDatabase, NewDrawingHasItsDefaults) {
  auto db = DkDatabase::create();
  EXPECT_FALSE(db->modelSpaceId().isNull());
  EXPECT_FALSE(db->paperSpaceId().isNull());
  EXPECT_EQ(db->headerText(QStringLiteral("$CLAYER")), "0");
  EXPECT_EQ(db->headerInt(QStringLiteral("$INSUNITS")), 4);
  EXPECT_EQ(db->headerInt(QStringLiteral("$CECOLOR")), 256);
  EXPECT_EQ(db->headerReal(QStringLiteral("$LTSCALE")), 1.0);
  for (auto [table, name] : {std::pair{db->layerTableId(), "0"}, {db->linetypeTableId(), "continuous"},
                             {db->textStyleTableId(), "STANDARD"}, {db->regAppTableId(), "ACAD"}}) {
    auto* t = db->open<DkSymbolTable>(table, DkOpenMode::kForRead);
    EXPECT_TRUE(t->has(QString::fromLatin1(name))) << name;
    t->close();
  }
}

TEST(DrawkitDatabase, OpenModesEraseAndReactors) {
  auto db = DkDatabase::create();
  Recorder rec;
  db->addReactor(&rec);
  const DkObjectId id = addToModel(*db, lineFrom(0));
  auto* l = db->open<DkLine>(id, DkOpenMode::kForRead);
  EXPECT_THROW(l->setLayer(QStringLiteral("X")), DkError);  // read-only
  l->upgradeOpen();
  l->setColorIndex(5);
  l->downgradeOpen();
  EXPECT_THROW(l->setColorIndex(6), DkError);
  l->upgradeOpen();
  l->erase();
  l->close();
  // Erased objects open only on request.
  try {
    db->openObject(id, DkOpenMode::kForRead);
    FAIL();
  } catch (const DkError& e) {
    EXPECT_EQ(e.status(), DkStatus::kWasErased);
  }
  EXPECT_EQ(db->open<DkLine>(id, DkOpenMode::kForRead, true)->colorIndex(), 5);
  EXPECT_THROW(db->open<DkCircle>(id, DkOpenMode::kForRead, true), DkError);  // wrong class
  EXPECT_THROW(db->openObject({db.get(), 0xFFFFF}, DkOpenMode::kForRead), DkError);
  db->removeReactor(&rec);
  const std::vector<QString> expected{"wBLOCK_RECORD", "+LINE", "wLINE", "wLINE", "-LINE"};
  EXPECT_EQ(rec.events, expected);
}

TEST(DrawkitDatabase, HandlesAreUpperCaseHexAndKeptAcrossSaves) {
  auto db = DkDatabase::create();
  DkObjectId id;
  for (int i = 0; i < 300; ++i) id = addToModel(*db, lineFrom(i));
  const QString hex = QString::number(id.handle, 16).toUpper();
  const QByteArray bytes = writeDxf(*db, DkDxfVersion::kAC1015);
  EXPECT_TRUE(bytes.contains("\n  5\n" + hex.toLatin1() + "\n"));
  auto again = readDxf(bytes);
  auto* l = again->open<DkLine>(again->idOf(id.handle), DkOpenMode::kForRead);
  EXPECT_EQ(l->start.x, 299);
  EXPECT_GE(again->handseed(), db->handseed());
}

TEST(DrawkitDatabase, HeaderVariablesOfTheFileAreKept) {
  auto db = DkDatabase::create();
  db->setHeaderVariable(QStringLiteral("$EXTMIN"), {DkResBuf::ofPoint(10, {1, 2, 3})});
  db->setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 1);
  auto again = readDxf(writeDxf(*db, DkDxfVersion::kAC1027));
  EXPECT_EQ(again->headerVariable(QStringLiteral("$EXTMIN"))->front().point, (DkPoint3{1, 2, 3}));
  EXPECT_EQ(again->headerInt(QStringLiteral("$ORTHOMODE")), 1);
}

TEST(DrawkitDatabase, UndoTakesBackAppendsChangesAndErasesOfOneRecord) {
  auto db = DkDatabase::create();
  const DkObjectId kept = addToModel(*db, lineFrom(0));
  const DkObjectId gone = addToModel(*db, lineFrom(1));
  EXPECT_FALSE(db->hasUndo());
  db->startUndoRecord();
  const DkObjectId added = addToModel(*db, lineFrom(2));
  auto* k = db->open<DkLine>(kept, DkOpenMode::kForWrite);
  k->setLayer(QStringLiteral("NUOVO"));
  k->start.x = 42;
  k->close();
  auto* g = db->open<DkLine>(gone, DkOpenMode::kForWrite);
  g->erase();
  g->close();
  ASSERT_TRUE(db->hasUndo());
  const QByteArray after = writeDxf(*db, DkDxfVersion::kAC1015);

  db->undo();
  EXPECT_FALSE(db->hasUndo());
  EXPECT_TRUE(db->hasRedo());
  auto* k2 = db->open<DkLine>(kept, DkOpenMode::kForRead);
  EXPECT_EQ(k2->layer(), "0");
  EXPECT_EQ(k2->start.x, 0);
  k2->close();
  EXPECT_NO_THROW(db->open<DkLine>(gone, DkOpenMode::kForRead)->close());
  EXPECT_THROW(db->openObject(added, DkOpenMode::kForRead), DkError);
  auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
  EXPECT_EQ(ms->entityIds().size(), 2u);
  ms->close();

  db->redo();
  EXPECT_FALSE(db->hasRedo());
  EXPECT_EQ(writeDxf(*db, DkDxfVersion::kAC1015), after);
  db->undo();
  db->redo();
  EXPECT_EQ(writeDxf(*db, DkDxfVersion::kAC1015), after);
}

TEST(DrawkitDatabase, RecordingOffLeavesNoUndo) {
  auto db = DkDatabase::create();
  const DkObjectId id = addToModel(*db, lineFrom(0));
  db->startUndoRecord();
  auto* l = db->open<DkLine>(id, DkOpenMode::kForWrite);
  l->disableUndoRecording(true);
  l->start.x = 9;
  l->close();
  EXPECT_FALSE(db->hasUndo());
  db->disableUndoRecording(true);
  addToModel(*db, lineFrom(3));
  EXPECT_FALSE(db->hasUndo());
  db->disableUndoRecording(false);
  EXPECT_THROW(db->undo(), DkError);
}

TEST(DrawkitDatabase, ExtendedDataNeedsARegisteredApplication) {
  auto db = DkDatabase::create();
  const DkObjectId id = addToModel(*db, lineFrom(0));
  auto* l = db->open<DkLine>(id, DkOpenMode::kForWrite);
  try {
    l->setXData({DkResBuf::ofText(1001, QStringLiteral("NONREG")), DkResBuf::ofText(1000, QStringLiteral("x"))});
    FAIL();
  } catch (const DkError& e) {
    EXPECT_EQ(e.status(), DkStatus::kRegAppNotFound);
  }
  EXPECT_TRUE(l->xData().empty());
  // Replacing one application's data leaves the other's.
  l->setXData({DkResBuf::ofText(1001, QStringLiteral("ACAD")), DkResBuf::ofText(1000, QStringLiteral("a"))});
  l->setXData({DkResBuf::ofText(1001, QStringLiteral("acad")), DkResBuf::ofText(1000, QStringLiteral("b"))});
  ASSERT_EQ(l->xData(QStringLiteral("ACAD")).size(), 2u);
  EXPECT_EQ(l->xData(QStringLiteral("ACAD"))[1].text, "b");
  l->close();
}

// Names are found through the table's index whatever happened since it was made: records
// added, renamed (the old name gone, the new one found), erased with their name taken again,
// and renamed back by undo and forward by redo.
TEST(DrawkitDatabase, LayerNamesFoundAfterRenamesErasesAndUndo) {
  auto db = DkDatabase::create();
  auto add = [&](const QString& name) {
    auto* layers = db->open<DkSymbolTable>(db->layerTableId(), DkOpenMode::kForWrite);
    auto layer = std::make_unique<DkLayerTableRecord>();
    layer->setName(name);
    const DkObjectId id = layers->add(std::move(layer));
    layers->close();
    return id;
  };
  auto rename = [&](const DkObjectId& id, const QString& name) {
    auto* layer = db->open<DkLayerTableRecord>(id, DkOpenMode::kForWrite);
    layer->setName(name);
    layer->close();
  };
  const auto* layers = dynamic_cast<const DkSymbolTable*>(db->peek(db->layerTableId().handle));
  for (int i = 0; i < 50; ++i) add(QStringLiteral("L%1").arg(i));
  const DkObjectId a = add(QStringLiteral("A"));
  EXPECT_EQ(layers->getAt(QStringLiteral("a")), a);
  rename(a, QStringLiteral("B"));
  EXPECT_TRUE(layers->getAt(QStringLiteral("A")).isNull());
  EXPECT_EQ(layers->getAt(QStringLiteral("b")), a);
  const DkObjectId second = add(QStringLiteral("A"));
  EXPECT_EQ(layers->getAt(QStringLiteral("A")), second);

  auto* erased = db->open<DkLayerTableRecord>(second, DkOpenMode::kForWrite);
  erased->erase();
  erased->close();
  EXPECT_TRUE(layers->getAt(QStringLiteral("A")).isNull());
  const DkObjectId third = add(QStringLiteral("a"));
  EXPECT_EQ(layers->getAt(QStringLiteral("A")), third);

  db->startUndoRecord();
  rename(a, QStringLiteral("C"));
  EXPECT_TRUE(layers->getAt(QStringLiteral("B")).isNull());
  db->undo();
  EXPECT_EQ(layers->getAt(QStringLiteral("B")), a) << "undo gives the name back";
  EXPECT_TRUE(layers->getAt(QStringLiteral("C")).isNull());
  db->redo();
  EXPECT_EQ(layers->getAt(QStringLiteral("C")), a);
  EXPECT_TRUE(layers->getAt(QStringLiteral("B")).isNull());
  EXPECT_EQ(layers->getAt(QStringLiteral("L49")).isNull(), false);
}

TEST(DrawkitDatabase, LayersRenameAndStates) {
  auto db = makeSampleDrawing();
  auto* layers = db->open<DkSymbolTable>(db->layerTableId(), DkOpenMode::kForRead);
  auto* fili = db->open<DkLayerTableRecord>(layers->getAt(QStringLiteral("fili")), DkOpenMode::kForWrite);
  EXPECT_THROW(fili->setName(QStringLiteral("NASCOSTO")), DkError);
  fili->setName(QStringLiteral("CONDUTTORI"));
  fili->setIsOff(true);
  EXPECT_EQ(fili->colorIndex(), 1);
  fili->close();
  EXPECT_TRUE(layers->has(QStringLiteral("conduttori")));
  EXPECT_FALSE(layers->has(QStringLiteral("FILI")));
  layers->close();
}
