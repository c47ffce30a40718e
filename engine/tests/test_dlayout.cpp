// The layout run as a user starts it with DLAYOUT in a window, against a stand-in of the
// layout module that plays a script and keeps each request record it is handed.
#include "engine/tests/layout_module_stand_in.h"
#include "engine/tests/layout_test_window.h"
#include "engine/tests/project_table_writer.h"
#include "engine/tests/tagged_block.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/layout/layout_record.h"
#include "engine/objects/unique_ids.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/upe_link.h"
#include "engine/tables/drawn_table.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

using dctest::NotifyLog;

using dctest::Layoutmap;
using dctest::Script;
using dctest::Steps;
using dctest::Value;

namespace {

QString Field(const uint16_t* text) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(text)); }

class DLayoutRun : public dctest::LayoutTestWindow {
 protected:
  void SetUp() override {
    auto db = dk::DkDatabase::create();
    AddLine(*db, {}, {1000, 600, 0});
    AddLayers(*db, {"D_000001"});
    // The sheet's layout objects: a guide without record, a motor without NOME, a template
    // with NOME, one with a layout record, and a template on another layer.
    for (const auto& [block, layerName, name] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"GUIDE_02", "D_000001", nullptr},
             {"MOTOR", "D_000001", nullptr},
             {"TPL", "D_000001", "K1"},
             {"CARP_1", "D_000001", nullptr},
             {"TPL", "0", "K2"}})
      AddReference(*db, QString::fromLatin1(block), QString::fromLatin1(layerName), {100, 50, 0}, {{"NOME", name}});
    OpenDrawing(*db, QStringLiteral("dlayout"), QStringLiteral("quadro.dxf"), QStringLiteral("QnLayoutRunHost"));
    Script() = TLayoutStubScript();
  }

  // The first reference of the block in model space.
  dk::DkObjectId ReferenceOf(const QString& block) {
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds())
      if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle)))
        if (reference->blockName() == block) return id;
    return {};
  }
  size_t EntityCount() {
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    return space ? space->entityIds().size() : 0;
  }
};

// An answer of 2 at once: nothing drawn, ORTHOMODE as it was; the first record asks to store
// the scales and holds the connector slot, its own address and the drawing's default scale.
TEST_F(DLayoutRun, EndingAtOnceLeavesTheDrawingAlone) {
  Db().setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 0);
  const size_t before = EntityCount();
  Run(QStringLiteral("DLAYOUT"));
  ASSERT_EQ(Script().Calls, 1);
  EXPECT_EQ(EntityCount(), before);
  EXPECT_EQ(Db().headerInt(QStringLiteral("$ORTHOMODE"), -1), 0);
  const TLayoutRequest& first = Script().Seen[0];
  EXPECT_EQ(Value(first.Operation), 20);
  EXPECT_EQ(Value(first.Result), 0);
  EXPECT_NE(Value(first.Self), nullptr);
  EXPECT_DOUBLE_EQ(Value(first.LayoutScale), 10);
  EXPECT_DOUBLE_EQ(Value(first.EffectiveScale), 10);
  EXPECT_EQ(Script().Owners[0], uintptr_t(canvas));
}

// Every call with refresh carries the location and function codes, the loads file and the
// host's value; unknown codes (7, 60) do nothing and the run goes on; 92 holds 1; operation 20
// stores the module's scales, which the next call reads back; 6 says it is not available.
TEST_F(DLayoutRun, LoopCarriesTheDrawingAndRunsTheOperations) {
  engine::AddLocFuncCode(QStringLiteral("U;QA;Quadro A"));
  engine::AddLocFuncCode(QStringLiteral("U;QB;Quadro B"));
  engine::AddLocFuncCode(QStringLiteral("F;M1;Motori"));
  const QString loads = folder + QStringLiteral("/impianto.upe");
  engine::SetUpeFileName(loads);
  Db().setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 0);
  Steps({{0, 7}, {0, 60}, {0, 20, 25, 4}, {0, 6}});
  const int asked = log.Count(100);
  Run(QStringLiteral("DLAYOUT"));
  ASSERT_EQ(Script().Calls, 5);
  for (int call = 0; call < 5; ++call) {
    const TLayoutRequest& seen = Script().Seen[call];
    EXPECT_EQ(Script().LocationCount[call], 2) << call;
    EXPECT_EQ(Script().FunctionCount[call], 1) << call;
    EXPECT_EQ(Field(seen.LoadsFile), loads) << call;
    EXPECT_EQ(Value(seen.HostValue), 0) << call;
    EXPECT_EQ(Value(seen.Result), call == 0 ? 0 : 1) << call;
  }
  EXPECT_EQ(log.Count(100) - asked, 5);
  EXPECT_EQ(Value(Script().Seen[1].Operation), 7);
  EXPECT_EQ(Value(Script().Seen[2].Operation), 60);
  EXPECT_DOUBLE_EQ(Value(Script().Seen[2].LayoutScale), 10);
  EXPECT_DOUBLE_EQ(Value(Script().Seen[3].LayoutScale), 25);
  EXPECT_DOUBLE_EQ(Value(Script().Seen[3].SheetScale), 4);
  EXPECT_DOUBLE_EQ(Value(Script().Seen[3].EffectiveScale), 4) << "the sheet's scale when it has one";
  double sheetScale = 0;
  EXPECT_DOUBLE_EQ(engine::GetLayoutScale(&Db(), &sheetScale), 25);
  EXPECT_DOUBLE_EQ(sheetScale, 4);
  EXPECT_EQ(Db().headerInt(QStringLiteral("$ORTHOMODE"), -1), 0);
  EXPECT_TRUE(log.Texts(2).join(QString()).contains(QStringLiteral("Funzione non disponibile.")))
      << log.Texts(2).join('|').toStdString();
}

// Export 21: report 30, then 22 for each layout object of the sheet's layer with its type,
// block, handle, point and attributes; the code left is 23.
TEST_F(DLayoutRun, ExportReportsTheSheetsLayoutObjects) {
  const dk::DkObjectId carpentry = ReferenceOf(QStringLiteral("CARP_1"));
  ASSERT_FALSE(carpentry.isNull());
  engine::CDbLayout record;
  record.TemplateType = 3;
  ASSERT_TRUE(record.WriteRecord(carpentry));
  const dk::DkObjectId linked = ReferenceOf(QStringLiteral("TPL"));
  ASSERT_FALSE(linked.isNull());
  engine::SetUpeLink(linked, QStringLiteral("U7"), 3, QStringLiteral("/loads/P.upex"), true);
  Steps({{0, 21}});
  Run(QStringLiteral("DLAYOUT"));
  // 1 start, 30, three reports 22, then the call after the export.
  ASSERT_EQ(Script().Calls, 6);
  EXPECT_EQ(Value(Script().Seen[1].Operation), 30);
  QStringList reports;
  for (int call = 2; call < 5; ++call) {
    const TLayoutRequest& seen = Script().Seen[call];
    EXPECT_EQ(Value(seen.Operation), 22);
    EXPECT_DOUBLE_EQ(Value(seen.Point[0]), 100);
    EXPECT_FALSE(Field(seen.Handle).isEmpty());
    reports << QStringLiteral("%1 %2 %3 %4")
                   .arg(Field(seen.Block))
                   .arg(Value(seen.TemplateType))
                   .arg(Script().ChainCount[call])
                   .arg(QString::fromLatin1(Script().ChainTags[call][0]));
  }
  EXPECT_EQ(reports, (QStringList{"GUIDE_02 6 0 ", "TPL -2 4 LNK_UTE", "CARP_1 3 0 "}));
  // The loads link's three nodes, each pushed in front of the attributes in turn.
  QStringList tags;
  for (int i = 0; i < 4; ++i) tags << QString::fromLatin1(Script().ChainTags[3][i]);
  EXPECT_EQ(tags, (QStringList{"LNK_UTE", "FIL_UPE", "RAG_UTE", "NOME"}));
  EXPECT_EQ(Value(Script().Seen[5].Operation), 23);
}

// Changes 24: code 28 erases the entity of its handle; an unknown or unterminated handle
// erases nothing; the exchange ends at the module's 0 and the run goes on with code 20.
TEST_F(DLayoutRun, ChangeExchangeErasesByHandle) {
  const dk::DkObjectId motor = ReferenceOf(QStringLiteral("MOTOR"));
  ASSERT_FALSE(motor.isNull());
  const size_t before = EntityCount();
  TLayoutStubStep erase{1, 28};
  erase.More = 1;
  qstrncpy(erase.Handle, QByteArray::number(qulonglong(motor.handle), 16).constData(), sizeof(erase.Handle));
  TLayoutStubStep unknown{1, 28};
  unknown.More = 1;
  qstrncpy(unknown.Handle, "FFFFFF", sizeof(unknown.Handle));
  TLayoutStubStep unterminated{1, 28};
  unterminated.More = 1;
  unterminated.UnterminatedHandle = true;
  Steps({{0, 24}, erase, unknown, unterminated, {0, 0}});
  Run(QStringLiteral("DLAYOUT"));
  ASSERT_EQ(Script().Calls, 6);
  for (int call = 1; call < 5; ++call) EXPECT_EQ(Value(Script().Seen[call].Operation), 25) << call;
  EXPECT_EQ(Value(Script().Seen[5].Operation), 20);
  EXPECT_EQ(EntityCount(), before - 1);
  EXPECT_EQ(Db().peek(motor.handle)->isErased(), true);
}

// Scales the module leaves as NaN or negative are not stored.
TEST_F(DLayoutRun, BadScalesFromTheModuleAreNotStored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Steps({{0, 20, nan, nan}, {0, 20, -5, -5}});
  Run(QStringLiteral("DLAYOUT"));
  ASSERT_EQ(Script().Calls, 3);
  EXPECT_DOUBLE_EQ(Value(Script().Seen[2].LayoutScale), 10);
  double sheetScale = 0;
  EXPECT_DOUBLE_EQ(engine::GetLayoutScale(&Db(), &sheetScale), 10);
  EXPECT_TRUE(std::isfinite(sheetScale) && sheetScale >= 0) << sheetScale;
}

// The module's changes and the export's extents, on references placed for the case: TPL's
// geometry starts at its insertion point, LEFT's reaches 10 units behind it.
class DLayoutChanges : public DLayoutRun {
 protected:
  // The block, made (a line from (-10, 0) to (10, 10)) when the drawing has none of the name.
  dk::DkObjectId Define(const char* block) { return AddBlock(Db(), QString::fromLatin1(block), {10, 10, 0}, {-10, 0, 0}); }
  // A reference on the sheet's layer, with a visible NOME text of height 5 when named.
  dk::DkObjectId Add(const char* block, dk::DkPoint3 at, double rotation = 0, dk::DkPoint3 scale = {1, 1, 1},
                     const char* name = nullptr, dk::DkPoint3 textAt = {}) {
    dk::DkDatabase& db = Db();
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = Define(block).handle;
    reference->position = at;
    reference->rotation = rotation;
    reference->scale = scale;
    reference->setLayer(QStringLiteral("D_000001"));
    auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
    const dk::DkObjectId id = space->appendEntity(std::move(reference));
    space->close();
    if (name) {
      auto* opened = db.open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = QStringLiteral("NOME");
      attribute->text = QString::fromLatin1(name);
      attribute->position = textAt;
      attribute->height = 5;
      opened->appendAttribute(std::move(attribute));
      opened->close();
    }
    return id;
  }
  // A change of the module naming the entity, with the template LEFT over D = 10 and a gap of 10.
  static TLayoutStubStep Change(int32_t code, const dk::DkObjectId& entity, int32_t mode = 0) {
    TLayoutStubStep step{1, code};
    step.More = 1;
    step.Place = true;
    step.Mode = mode;
    step.Divisor = 10;
    step.Gap = 10;
    std::strcpy(step.Block, "LEFT");
    std::strcpy(step.Name, "K1");
    qstrncpy(step.Handle, QByteArray::number(qulonglong(entity.handle), 16).constData(), sizeof(step.Handle));
    step.Set(offsetof(TLayoutRequest, ColorIndex), int32_t(-1));
    return step;
  }
  static TLayoutStubStep& At(TLayoutStubStep& step, double x, double y, double rotation) {
    step.Set(offsetof(TLayoutRequest, Point), x);
    step.Set(offsetof(TLayoutRequest, Point) + 8, y);
    step.Set(offsetof(TLayoutRequest, Point) + 16, 0.0);
    step.Set(offsetof(TLayoutRequest, Rotation), rotation);
    return step;
  }
  // The live references of the block: position (to 0.001) and rotation.
  std::vector<std::tuple<double, double, double>> Live(const char* block) {
    std::vector<std::tuple<double, double, double>> out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds())
      if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle)))
        if (!reference->isErased() && reference->blockName() == QLatin1String(block)) {
          EXPECT_DOUBLE_EQ(reference->scale.x, 0.1);
          out.emplace_back(std::round(reference->position.x * 1000) / 1000, std::round(reference->position.y * 1000) / 1000,
                           std::round(reference->rotation * 1000) / 1000);
        }
    return out;
  }
  bool Erased(const dk::DkObjectId& id) { return Db().peek(id.handle)->isErased(); }
};

// Code 26 puts the template at the row start the module gives, as far along as the value at
// 148 itself (not over D), and shifts it so that its geometry begins there; the entity it
// replaces goes. A rotation or point that is no number, or a template not found, places
// nothing and keeps the entity.
TEST_F(DLayoutChanges, RowStartChangePlacesTheOffsetAsGiven) {
  Define("LEFT");
  const dk::DkObjectId first = Add("TPL", {10, 10, 0});
  const dk::DkObjectId second = Add("TPL", {20, 10, 0});
  const dk::DkObjectId kept = Add("TPL", {30, 10, 0});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TLayoutStubStep horizontal = Change(26, first), vertical = Change(26, second);
  TLayoutStubStep noAngle = Change(26, kept), noPoint = Change(26, kept), unterminated = Change(26, kept);
  unterminated.UnterminatedHandle = true;
  // A template not found keeps the entity it would replace.
  TLayoutStubStep missing = Change(26, kept);
  std::strcpy(missing.Block, "NOSUCH");
  missing.SetText(offsetof(TLayoutRequest, FoundBlock), u"");
  Steps({{0, 24}, At(horizontal, 200, 80, 0), At(vertical, 300, 80, dk::kPi / 2), At(noAngle, 400, 80, nan),
         At(noPoint, nan, 80, 0), At(missing, 450, 80, 0), At(unterminated, 500, 80, 0), {0, 0}});
  Run(QStringLiteral("DLAYOUT"));
  ASSERT_EQ(Script().Calls, 9);
  EXPECT_EQ(Value(Script().Seen[8].Operation), 20);
  EXPECT_TRUE(log.Texts(2).join(QString()).contains(QStringLiteral("NOSUCH")));
  // 10 for the value at 148, then 1 more: LEFT reaches 1 behind its insertion point. A
  // handle without end names nothing: that template is placed, nothing erased.
  using P = std::tuple<double, double, double>;
  EXPECT_EQ(Live("LEFT"), (std::vector<P>{P{211, 80, 0}, P{300, 91, std::round(dk::kPi / 2 * 1000) / 1000}, P{511, 80, 0}}));
  EXPECT_TRUE(Erased(first));
  EXPECT_TRUE(Erased(second));
  EXPECT_FALSE(Erased(kept));
}

// Code 27 puts the template where the named entity stands, turned as it was, and erases the
// entity; a handle whose entity is gone (erased by code 28 before) asks for a free point and
// rotation, as does a handle that names nothing. Unknown codes do nothing.
TEST_F(DLayoutChanges, EntityChangeTakesItsPlaceOrAsksForAFreeOne) {
  Define("LEFT");
  const dk::DkObjectId replaced = Add("TPL", {300, 40, 0}, dk::kPi / 2);
  const dk::DkObjectId gone = Add("TPL", {60, 60, 0});
  TLayoutStubStep nothing = Change(27, replaced);
  qstrncpy(nothing.Handle, "ZZ", sizeof(nothing.Handle));
  // Mode 1 in the record: the change decides the mode itself, no axis is asked.
  Steps({{0, 24}, Change(99, replaced), Change(27, replaced, 1), Change(28, gone), Change(27, gone, 1), nothing, {0, 0}});
  Run(QStringLiteral("DLAYOUT"), [&] {
    Type(QStringLiteral("150,20"));
    Type(QStringLiteral("150,10"));
    Type(QStringLiteral("250,20"));
    Type(QStringLiteral("240,20"));
  });
  ASSERT_EQ(Script().Calls, 8);
  using P = std::tuple<double, double, double>;
  const double quarter = std::round(dk::kPi / 2 * 1000) / 1000;
  EXPECT_EQ(Live("LEFT"), (std::vector<P>{P{300, 40, quarter}, P{150, 20, quarter}, P{250, 20, 0}}));
  EXPECT_TRUE(Erased(replaced));
  EXPECT_TRUE(Erased(gone));
  EXPECT_EQ(Value(Script().Seen[3].PlacementMode), 5);
  EXPECT_EQ(Value(Script().Seen[5].PlacementMode), 0);
  EXPECT_TRUE(log.Texts(2).join(QString()).contains(QStringLiteral("Selezionare punto d'inserimento e rotazione della sagoma:")));
  // The saved drawing read back: the replacements stand, the replaced templates are gone.
  const QString out = ReadSaved(QStringLiteral("import ezdxf, sys\n"
                                               "msp = ezdxf.readfile(sys.argv[1]).modelspace()\n"
                                               "for e in msp.query('INSERT[name==\"LEFT\"]'):\n"
                                               "    print(round(e.dxf.insert.x, 3), round(e.dxf.insert.y, 3), "
                                               "round(float(e.dxf.rotation), 3), e.dxf.xscale)\n"
                                               "print(len(msp.query('INSERT[name==\"TPL\"]')))\n"),
                                QStringLiteral("changed.dxf"));
  // Of the fixture's templates TPL K1 (and the one on layer 0) remain.
  EXPECT_EQ(out.trimmed().toStdString(), "300.0 40.0 90.0 0.1\n150.0 20.0 90.0 0.1\n250.0 20.0 0.0 0.1\n2");
}

// Export extents: an unevenly scaled reference is measured by its geometry alone, its visible
// NOME text staying visible; an evenly scaled one takes its visible texts in.
TEST_F(DLayoutChanges, ExportMeasuresUnevenlyScaledReferencesWithoutTheirTexts) {
  const dk::DkObjectId uneven = Add("TPL", {400, 100, 0}, 0, {2, 1, 1}, "K9", {400, 200, 0});
  Add("TPL", {500, 100, 0}, 0, {1, 1, 1}, "K8", {500, 200, 0});
  Steps({{0, 21}});
  Run(QStringLiteral("DLAYOUT"));
  // Start, 30, GUIDE_02, the template K1, the two references, the call after.
  ASSERT_EQ(Script().Calls, 7);
  const TLayoutRequest& unevenSeen = Script().Seen[4];
  const TLayoutRequest& evenSeen = Script().Seen[5];
  ASSERT_DOUBLE_EQ(Value(unevenSeen.Point[0]), 400);
  ASSERT_DOUBLE_EQ(Value(evenSeen.Point[0]), 500);
  // TPL's line from (0, 0) to (20, 10) at X scale 2: 400 to 440 along X, 100 to 110 along Y.
  EXPECT_DOUBLE_EQ(Value(unevenSeen.Minimum[0]), 400);
  EXPECT_DOUBLE_EQ(Value(unevenSeen.Maximum[0]), 440);
  EXPECT_DOUBLE_EQ(Value(unevenSeen.Maximum[1]), 110);
  EXPECT_GE(Value(evenSeen.Maximum[1]), 200);
  auto* opened = Db().open<dk::DkBlockReference>(uneven, dk::DkOpenMode::kForRead);
  ASSERT_NE(opened, nullptr);
  for (dk::DkHandle h : opened->attributes())
    EXPECT_FALSE(dynamic_cast<const dk::DkAttribute*>(Db().peek(h))->isInvisible());
  opened->close();
}

// The sheet's drawn tables anchored at (90, 70), and references tagged as their entities.
class DLayoutGridExport : public DLayoutRun {
 protected:
  QString AddTable(int kind, const QString& title) {
    MakeTableAnchorBlock(Db());
    engine::CQnTableBase table;
    table.TableId = kind;
    std::copy_n(title.utf16(), title.size(), table.TableTitle);
    table.InsertPoint = {90, 70, 0};
    EXPECT_TRUE(table.InsertAnchorBlock(QStringLiteral("D_000001")));
    return table.TableIdText;
  }
  // Tags every reference of the block with the table (the run's scans give them unique ids).
  void Tag(const QString& block, const QString& table) {
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds()) {
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle));
      if (reference && reference->blockName() == block) {
        EXPECT_EQ(engine::SetTableIdXData(id, table), 0);
      }
    }
  }
};

// Export 21 after the sheet scale 4 was stored: the control-panel table goes as report 31 with
// its id, anchor and title, then each of its entities on the sheet with a unique id as 32 with
// its unique id, block, type (-1 without record) and box below the anchor in real units (x 4);
// the anchor itself (no unique id), the template on another layer and the parts table's guide
// are not reported.
TEST_F(DLayoutGridExport, ExportReportsGridCellsInRealUnits) {
  const dk::DkObjectId carpentry = ReferenceOf(QStringLiteral("CARP_1"));
  engine::CDbLayout record;
  record.TemplateType = 3;
  ASSERT_TRUE(record.WriteRecord(carpentry));
  const QString grid = AddTable('H', QStringLiteral("Quadro A"));  // a control-panel grid
  const QString parts = AddTable(59, QStringLiteral("Distinta"));  // a parts table
  ASSERT_FALSE(grid.isEmpty());
  ASSERT_FALSE(parts.isEmpty());
  Tag(QStringLiteral("MOTOR"), grid);
  Tag(QStringLiteral("TPL"), grid);  // K1 on the sheet, K2 on layer 0
  Tag(QStringLiteral("CARP_1"), grid);
  Tag(QStringLiteral("GUIDE_02"), parts);
  Steps({{0, 20, 10, 4}, {0, 21}});
  Run(QStringLiteral("DLAYOUT"));
  // start, 20, 30, three reports 22, 31, three reports 32, the call after the export.
  ASSERT_EQ(Script().Calls, 11);
  const TLayoutRequest& table = Script().Seen[6];
  EXPECT_EQ(Value(table.Operation), 31);
  EXPECT_EQ(Field(table.GridTableId), grid);
  EXPECT_EQ(Field(table.GridTitle), QStringLiteral("Quadro A"));
  EXPECT_EQ(QString::asprintf("%g,%g,%g", Value(table.Point[0]), Value(table.Point[1]), Value(table.Point[2])),
            QStringLiteral("90,70,0"));
  QStringList cells;
  for (int call = 7; call < 10; ++call) {
    const TLayoutRequest& seen = Script().Seen[call];
    EXPECT_EQ(Value(seen.Operation), 32);
    QString uniqueId;
    engine::GetEntityUniqueId(ReferenceOf(Field(seen.Block)), uniqueId, nullptr, false);
    EXPECT_FALSE(uniqueId.isEmpty());
    EXPECT_EQ(Field(seen.EntityId), uniqueId);
    cells << QStringLiteral("%1 %2 ").arg(Field(seen.Block)).arg(Value(seen.TemplateType)) +
             QString::asprintf("%g,%g,%g %g,%g,%g", Value(seen.Minimum[0]), Value(seen.Minimum[1]), Value(seen.Minimum[2]),
                               Value(seen.Maximum[0]), Value(seen.Maximum[1]), Value(seen.Maximum[2]));
  }
  EXPECT_EQ(cells, (QStringList{"MOTOR -1 40,40,0 120,80,0", "TPL -1 40,40,0 120,80,0", "CARP_1 3 40,40,0 120,80,0"}));
  EXPECT_EQ(Value(Script().Seen[10].Operation), 23);
}

}  // namespace

// ---- the panel parts table ----

namespace {

TLayoutPartsStubScript& Parts() { return *Layoutmap().Proc<TLayoutPartsStubScript* (*)()>("LayoutPartsStubScript")(); }

const QStringList kPartsTitles = {QStringLiteral("Nr."), QStringLiteral("Utenza"), QStringLiteral("Codice articolo"),
                                  QStringLiteral("Denominazione 1"), QStringLiteral("Denominazione 2")};

// The saved drawing as ezdxf reads it: every text with its place, colour, style, height and layer,
// the TABRIF anchors, and the attributes of each TPL reference by its NOME.
const char* const kReadPartsTable = R"(import ezdxf, sys, json
doc = ezdxf.readfile(sys.argv[1])
out = {'texts': [], 'anchors': [], 'parts': {}, 'lines': []}
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'TEXT':
        out['texts'].append([e.dxf.text, e.dxf.insert.x, e.dxf.insert.y, e.dxf.color, e.dxf.style, e.dxf.height, e.dxf.layer])
    elif t == 'LINE':
        out['lines'].append(e.dxf.color)
    elif t == 'INSERT' and e.dxf.name == 'TABRIF':
        out['anchors'].append([e.dxf.insert.x, e.dxf.insert.y, e.dxf.layer])
    elif t == 'INSERT' and e.dxf.name == 'TPL':
        attribs = {a.dxf.tag: [a.dxf.text, a.is_invisible] for a in e.attribs}
        out['parts'][attribs['NOME'][0]] = attribs
print(json.dumps(out))
)";

class LayoutPartsTable : public DLayoutRun {
 protected:
  // The sheet's layer current, the table anchor defined, K1 with a NUMBER of its own, and the
  // module's rows: K1 as 7, K2 (without NUMBER) as 8, a part whose symbol is not in the
  // drawing and one whose handle is a line's.
  void PrepareParts() {
    engine::SetCurrentLayer(QStringLiteral("D_000001"), &Db());
    auto* blocks = Db().open<dk::DkSymbolTable>(Db().blockTableId(), dk::DkOpenMode::kForWrite);
    auto anchor = std::make_unique<dk::DkBlockTableRecord>();
    anchor->setName(engine::kTableReferenceBlock);
    blocks->add(std::move(anchor));
    blocks->close();
    k1 = PartNamed(QStringLiteral("K1"));
    k2 = PartNamed(QStringLiteral("K2"));
    ASSERT_FALSE(k1.isNull());
    ASSERT_FALSE(k2.isNull());
    auto* opened = Db().open<dk::DkBlockReference>(k1, dk::DkOpenMode::kForWrite);
    auto number = std::make_unique<dk::DkAttribute>();
    number->tag = QStringLiteral("NUMBER");
    number->text = QStringLiteral("3");
    opened->appendAttribute(std::move(number));
    opened->close();
    dk::DkHandle lineHandle = 0;
    for (const dk::DkObjectId& id : ModelSpace())
      if (dynamic_cast<const dk::DkLine*>(Db().peek(id.handle))) lineHandle = id.handle;
    const QByteArray k1Handle = QByteArray::number(qulonglong(k1.handle), 16);
    const QByteArray k2Handle = QByteArray::number(qulonglong(k2.handle), 16).toUpper();
    const QByteArray line = QByteArray::number(qulonglong(lineHandle), 16);
    Parts() = TLayoutPartsStubScript();
    Parts().AddRow({{"ID", "7"}, {"SIG", "K1"}, {"COD", "C-100"}, {"DES1", "Contattore"}, {"DES2", "24 V"},
                    {"IDERIF", k1Handle.constData()}});
    Parts().AddRow({{"IDERIF", k2Handle.constData()}, {"DES2", ""}, {"DES1", "Relais"}, {"COD", "C-200"}, {"SIG", "K2"},
                    {"ID", "8"}});
    Parts().AddRow({{"ID", "9"}, {"SIG", "X9"}, {"COD", "C-900"}, {"DES1", "Morsetto"}, {"IDERIF", "FFFFFF"}});
    Parts().AddRow({{"ID", "10"}, {"SIG", "L1"}, {"COD", "C-10"}, {"IDERIF", line.constData()}});
  }
  void Type(const QString& text) { Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, text); }
  std::vector<dk::DkObjectId> ModelSpace() {
    return dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle))->entityIds();
  }
  dk::DkObjectId PartNamed(const QString& nome) {
    for (const dk::DkObjectId& id : ModelSpace()) {
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle));
      if (!reference || reference->isErased()) continue;
      for (dk::DkHandle h : reference->attributes())
        if (const auto* a = dynamic_cast<const dk::DkAttribute*>(Db().peek(h)); a && a->tag == "NOME" && a->text == nome)
          return id;
    }
    return {};
  }
  // The live TABRIF anchors: insertion point and stored table kind.
  std::vector<std::pair<dk::DkPoint3, int>> Anchors() {
    std::vector<std::pair<dk::DkPoint3, int>> out;
    for (const dk::DkObjectId& id : ModelSpace()) {
      const auto* reference = dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle));
      if (!reference || reference->isErased() || reference->blockName() != engine::kTableReferenceBlock) continue;
      engine::CQnTableBase stored;
      stored.LoadFromEntity(*reference);
      out.push_back({reference->position, stored.TableId});
    }
    return out;
  }
  QStringList Texts() {
    QStringList out;
    for (const dk::DkObjectId& id : ModelSpace())
      if (const auto* t = dynamic_cast<const dk::DkText*>(Db().peek(id.handle)); t && !t->isErased()) out << t->text;
    return out;
  }
  QJsonObject SavedDrawing() {
    const QString out = ReadSaved(QString::fromLatin1(kReadPartsTable), QStringLiteral("tabella.dxf"));
    const QJsonDocument read = QJsonDocument::fromJson(out.toUtf8());
    EXPECT_TRUE(read.isObject()) << out.toStdString();
    return read.object();
  }

  dk::DkObjectId k1, k2;
};

// TABQUADRO: the module is asked for the current sheet's parts with the host's value and given
// its chain back; the rows follow the module's records with the titles above them, each part's
// item number goes into its symbol's NUMBER (added where missing, NOME then hidden), and parts
// whose symbol is not a block reference of the drawing still get their row.
TEST_F(LayoutPartsTable, RowsComeFromTheModuleAndNumberTheSymbols) {
  PrepareParts();
  // A host whose value is a pointer above 32 bits: the module gets it whole.
  reinterpret_cast<engine::CDwg*>(view)->SetHostLink(&log, [](void* userData, int32_t code, intptr_t argument) {
    const intptr_t answer = NotifyLog::Notify(userData, code, argument);
    return code == 100 ? intptr_t(0x12345678ABCD) : answer;
  });
  const int asked = log.Count(100);
  Type(QStringLiteral("20,200"));
  Run(QStringLiteral("TABQUADRO"));

  ASSERT_EQ(Parts().Calls, 2);
  EXPECT_EQ(Parts().Modes[0], 0);
  EXPECT_EQ(Parts().Sheets[0], 1);
  EXPECT_EQ(Parts().ChainsIn[0], nullptr);
  EXPECT_EQ(Parts().Owners[0], uintptr_t(canvas));
  EXPECT_EQ(Parts().HostValues[0], intptr_t(0x12345678ABCD));
  EXPECT_EQ(Parts().Modes[1], 1);
  EXPECT_EQ(Parts().Sheets[1], 0);
  EXPECT_EQ(Parts().HostValues[1], 0);
  EXPECT_EQ(Parts().Connectors[1], Parts().Connectors[0]);
  EXPECT_EQ(Parts().Releases, 1) << "the chain handed out is given back";
  EXPECT_EQ(log.Count(100) - asked, 1);
  ASSERT_EQ(Anchors().size(), 1u);
  EXPECT_EQ(Anchors()[0].first, (dk::DkPoint3{20, 200, 0}));
  EXPECT_EQ(Anchors()[0].second, 59);

  const QJsonObject saved = SavedDrawing();
  std::map<QString, QJsonArray> texts;
  for (const QJsonValue& v : saved[QStringLiteral("texts")].toArray()) texts[v.toArray()[0].toString()] = v.toArray();
  for (const QString& text : kPartsTitles + QStringList{"7", "K1", "C-100", "Contattore", "24 V", "8", "K2", "C-200",
                                                        QStringLiteral("Relais"), "9", "X9", "C-900", "Morsetto", "10", "L1", "C-10"})
    EXPECT_TRUE(texts.count(text)) << text.toStdString();
  QStringList written;
  for (const QJsonValue& v : saved[QStringLiteral("texts")].toArray())
    if (!v.toArray()[0].toString().isEmpty()) written << v.toArray()[0].toString();
  EXPECT_EQ(written.size(), kPartsTitles.size() + 16) << "every title and cell once: " << written.join(u'|').toStdString();
  auto at = [&](const char* text, int coordinate) {
    const auto found = texts.find(QString::fromUtf8(text));
    return found == texts.end() ? std::nan("") : found->second[coordinate].toDouble();
  };
  auto x = [&](const char* text) { return at(text, 1); };
  auto y = [&](const char* text) { return at(text, 2); };
  EXPECT_GT(y("Nr."), y("7"));
  EXPECT_GT(y("7"), y("8")) << "rows in the module's order";
  EXPECT_GT(y("8"), y("9"));
  EXPECT_GT(y("9"), y("10"));
  EXPECT_DOUBLE_EQ(y("7"), y("24 V"));
  EXPECT_DOUBLE_EQ(x("8"), x("7"));
  for (const char* a : {"Nr.", "Utenza", "Codice articolo", "Denominazione 1", "Denominazione 2"})
    EXPECT_LT(x("Nr."), x(a) + (std::strcmp(a, "Nr.") ? 0 : 1)) << a;
  EXPECT_LT(x("K2"), x("C-200"));
  EXPECT_LT(x("C-200"), x("Relais"));
  const QJsonArray cell = texts[QStringLiteral("C-100")];
  EXPECT_EQ(cell[3].toInt(), 4) << "text colour";
  EXPECT_DOUBLE_EQ(cell[5].toDouble(), 2.5);
  EXPECT_EQ(cell[6].toString(), QStringLiteral("D_000001"));
  EXPECT_EQ(texts[QStringLiteral("Utenza")][3].toInt(), 4) << "titles too";
  const QJsonArray lines = saved[QStringLiteral("lines")].toArray();
  int tableLines = 0;
  for (const QJsonValue& colour : lines) tableLines += colour.toInt() == 2;
  EXPECT_EQ(tableLines, 2 + 4 + 6) << "title lines, one under each row, six verticals";

  const QJsonObject parts = saved[QStringLiteral("parts")].toObject();
  const QJsonObject first = parts[QStringLiteral("K1")].toObject();
  EXPECT_EQ(first[QStringLiteral("NUMBER")].toArray()[0].toString(), QStringLiteral("7")) << "overwritten";
  EXPECT_FALSE(first[QStringLiteral("NOME")].toArray()[1].toBool()) << "NOME stays where NUMBER was there";
  const QJsonObject second = parts[QStringLiteral("K2")].toObject();
  ASSERT_TRUE(second.contains(QStringLiteral("NUMBER"))) << "added";
  EXPECT_EQ(second[QStringLiteral("NUMBER")].toArray()[0].toString(), QStringLiteral("8"));
  EXPECT_FALSE(second[QStringLiteral("NUMBER")].toArray()[1].toBool());
  EXPECT_TRUE(second[QStringLiteral("NOME")].toArray()[1].toBool()) << "NOME hidden";
}

// The table already on the sheet: cancel, or no and then Escape at the place, draws nothing and
// asks the module nothing; no leaves it and asks for a new place; yes erases the sheet's tables of the kind and draws at the place
// of the one met last. A table of the kind on another sheet is not offered.
TEST_F(LayoutPartsTable, OldTableAnsweredCancelNoOrYes) {
  PrepareParts();
  Type(QStringLiteral("20,200"));
  Run(QStringLiteral("TABQUADRO"));
  ASSERT_EQ(Anchors().size(), 1u);
  const size_t drawn = EntityCount();

  win::ScriptedMessagePresenter boxes;
  boxes.queueAnswer(win::IDCANCEL);
  Parts().Calls = 0;
  Run(QStringLiteral("TABQUADRO"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Duzidurare la tabella presente nel foglio?"));
  EXPECT_EQ(boxes.shown()[0].buttons(), unsigned(win::MB_YESNOCANCEL));
  EXPECT_EQ(EntityCount(), drawn);
  EXPECT_EQ(Parts().Calls, 0);
  // No, then Escape at the place: nothing either.
  boxes.queueAnswer(win::IDNO);
  Post(DC_OP_KEYDOWN, engine::vkEscape);
  Run(QStringLiteral("TABQUADRO"));
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(EntityCount(), drawn);
  EXPECT_EQ(Parts().Calls, 0);

  boxes.queueAnswer(win::IDNO);
  Type(QStringLiteral("300,200"));
  Run(QStringLiteral("TABQUADRO"));
  ASSERT_EQ(Anchors().size(), 2u);
  EXPECT_EQ(Anchors()[1].first, (dk::DkPoint3{300, 200, 0}));
  EXPECT_EQ(Texts().count(QStringLiteral("Nr.")), 2);

  // The same kind on sheet 2: left alone by the tables of sheet 1.
  AddLayers(Db(), {"D_000002"});
  engine::SetCurrentLayer(QStringLiteral("D_000002"), &Db());
  Type(QStringLiteral("600,200"));
  Run(QStringLiteral("TABQUADRO"));
  EXPECT_EQ(boxes.shown().size(), 3u) << "sheet 2 had no table to offer";
  ASSERT_EQ(Anchors().size(), 3u);
  EXPECT_EQ(Parts().Sheets[Parts().Calls - 2], 2);
  engine::SetCurrentLayer(QStringLiteral("D_000001"), &Db());

  boxes.queueAnswer(win::IDYES);
  Run(QStringLiteral("TABQUADRO"));
  const auto anchors = Anchors();
  ASSERT_EQ(anchors.size(), 2u);
  EXPECT_EQ(anchors[0].first, (dk::DkPoint3{600, 200, 0})) << "sheet 2's table stays";
  EXPECT_EQ(anchors[1].first, (dk::DkPoint3{300, 200, 0})) << "the new table at the old place";
  EXPECT_EQ(Texts().count(QStringLiteral("Nr.")), 2);
  EXPECT_EQ(Texts().count(QStringLiteral("Contattore")), 2);
}

// A value the module leaves without its terminator is read up to 255 characters, no further.
TEST_F(LayoutPartsTable, AnUnterminatedValueIsCutAtItsBuffer) {
  PrepareParts();
  Parts().RowCount = 1;
  Parts().Rows[0].Unterminated = true;  // IDERIF, the last field of the row
  Parts().AddRow({{"ID", "12"}, {"SIG", "K12"}, {"DES1", "x"}});
  Parts().Rows[1].Unterminated = true;
  Type(QStringLiteral("20,200"));
  Run(QStringLiteral("TABQUADRO"));
  const QStringList texts = Texts();
  EXPECT_TRUE(texts.contains(QString(255, u'W'))) << "the last row's DES1: " << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("K12")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Contattore")));
  EXPECT_EQ(PartNamed(QStringLiteral("K1")).isNull(), false);
}

// Operation 58 of the layout run draws the same table and leaves its code in the record.
TEST_F(LayoutPartsTable, LayoutRunOperationDrawsTheTable) {
  PrepareParts();
  Steps({{0, 58}});
  Type(QStringLiteral("40,150"));
  Run(QStringLiteral("DLAYOUT"));
  ASSERT_EQ(Script().Calls, 2);
  EXPECT_EQ(Value(Script().Seen[1].Operation), 58);
  EXPECT_EQ(Parts().Calls, 2);
  ASSERT_EQ(Anchors().size(), 1u);
  EXPECT_EQ(Anchors()[0].first, (dk::DkPoint3{40, 150, 0}));
  const QStringList texts = Texts();
  for (const QString& title : kPartsTitles) EXPECT_TRUE(texts.contains(title)) << title.toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Morsetto")));
}

}  // namespace
