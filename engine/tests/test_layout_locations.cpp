// Locations from the layout: symbols chosen in the layout, the schematic symbols the layout
// module relates to them, and UBIC1 of all of them, against the module's scripted stand-in.
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"
#include "engine/tests/layout_module_script.h"
#include "engine/tests/project_table_writer.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/layout/layout_locations.h"
#include "engine/layout/layout_record.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/unique_ids.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstring>
#include <functional>

using dctest::NotifyLog;

namespace {

dctest::Sibling& Layoutmap() {
  static dctest::Sibling stub(QN_LAYOUTMAP_STUB);
  return stub;
}
TLayoutStubScript& Script() { return *Layoutmap().Proc<TLayoutStubScript* (*)()>("LayoutStubScript")(); }

// A field of the packed record as a value: gtest would bind a misaligned reference to it.
template <class T>
T Value(T value) {
  return value;
}

struct TSymbol {
  const char* Block;
  double X, Y;
  const char* Name;  // NOME; none without
  bool Layout;       // with a layout record
  bool UniqueId;
};

// Three layout symbols and a layout template on the left, two schematic symbols and one
// without a unique id beyond the sheet's right edge; every one has UBIC1.
const TSymbol kSymbols[] = {
    {"TPL", 100, 50, "K1", false, true},  {"TPL", 150, 50, "K2", false, true}, {"TPL", 200, 50, "K3", false, true},
    {"SCH", 1100, 300, nullptr, false, true}, {"SCH", 1150, 300, nullptr, false, true}, {"SCH", 1200, 300, nullptr, false, false},
};

class LayoutLocations : public ::testing::Test, protected dctest::HostWindow {
 protected:
  static void SetUpTestSuite() {
    if (!dk::DkModuleRegistry::instance().loadModule(engine::kQnCommandsModule)) throw std::runtime_error("no command module");
    engine_test::UseFreshCommonFolder();
  }
  void SetUp() override {
    OpenHostWindow(500, 300, QStringLiteral("QnLayoutLocationsHost"));
    log.ownerWindow = intptr_t(canvas);
    folder = qntest::freshDir(QStringLiteral("locations"));
    auto db = dk::DkDatabase::create();
    auto line = std::make_unique<dk::DkLine>();
    line->end = {1000, 600, 0};
    auto* space = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
    space->appendEntity(std::move(line));
    space->close();
    for (const TSymbol& symbol : kSymbols) AddReference(*db, symbol);
    const QString path = folder + QStringLiteral("/quadro.dxf");
    dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
    view = OpenDwg(dctest::U(path).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log, &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    const std::vector<dk::DkObjectId> references = References();
    for (size_t i = 0; i < references.size(); ++i) {
      QString made;
      if (kSymbols[i].UniqueId) {
        ASSERT_TRUE(engine::NewUniqueId(references[i], made));
      }
    }
    Script() = TLayoutStubScript();
  }
  void TearDown() override {
    CloseHostWindow();
  }

  static void AddReference(dk::DkDatabase& db, const TSymbol& symbol) {
    const QString block = QString::fromLatin1(symbol.Block);
    auto* blocks = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
    dk::DkObjectId blockId = blocks->getAt(block);
    if (blockId.isNull()) {
      auto definition = std::make_unique<dk::DkBlockTableRecord>();
      definition->setName(block);
      blockId = blocks->add(std::move(definition));
      auto* btr = db.open<dk::DkBlockTableRecord>(blockId, dk::DkOpenMode::kForWrite);
      auto edge = std::make_unique<dk::DkLine>();
      edge->end = {20, 10, 0};
      btr->appendEntity(std::move(edge));
      btr->close();
    }
    blocks->close();
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = blockId.handle;
    reference->position = {symbol.X, symbol.Y, 0};
    auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
    const dk::DkObjectId id = space->appendEntity(std::move(reference));
    space->close();
    auto* opened = db.open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    for (const auto& [tag, text] : {std::pair<const char*, const char*>{"UBIC1", "OLD"}, {"NOME", symbol.Name}}) {
      if (!text) continue;
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = QString::fromLatin1(tag);
      attribute->text = QString::fromLatin1(text);
      opened->appendAttribute(std::move(attribute));
    }
    opened->close();
  }
  dk::DkDatabase& Db() { return *reinterpret_cast<engine::CDwg*>(view)->Database(); }
  engine::CDwg& Dwg() { return *reinterpret_cast<engine::CDwg*>(view); }
  std::vector<dk::DkObjectId> References() {
    std::vector<dk::DkObjectId> out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds())
      if (dynamic_cast<const dk::DkBlockReference*>(Db().peek(id.handle))) out.push_back(id);
    return out;
  }
  QStringList Locations() {
    QStringList out;
    for (const dk::DkObjectId& id : References()) out << engine::GetAttributeText(id, QStringLiteral("UBIC1"));
    return out;
  }
  QString UniqueIdOf(size_t index) {
    QString id;
    engine::GetEntityUniqueId(References().at(index), id, nullptr, false);
    return id;
  }
  void Steps(std::initializer_list<TLayoutStubStep> steps) {
    for (const TLayoutStubStep& step : steps) Script().Steps[Script().StepCount++] = step;
  }
  void Type(const QString& text) { Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, text); }
  void Click(double x, double y) {
    const QPointF p = Dwg().FirstView()->worldToDevice().map(QPointF(x, y));
    Post(DC_OP_MOUSEMOVE, qRound(p.x()), qRound(p.y()));
    Post(DC_OP_LBUTTONDOWN, qRound(p.x()), qRound(p.y()));
  }
  // The input is posted once the command waits for it: posted before, the idle editor would
  // take it.
  void Run(const QString& command, std::function<void()> input) {
    QTimer::singleShot(0, [input] { input(); });
    DwgInteract(view, DC_OP_KEYDOWN, engine::vkReturn, 0, 0, dctest::U(command).c_str());
    while (win::DispatchNextMessage()) {
    }
  }
  QString CommandLine() { return log.Texts(2).join(QString()); }

  NotifyLog log;
  QString folder;
};

// Operation 50: the three symbols selected by a window, the two schematic symbols the module
// adds, all five get the typed location; the one without a unique id keeps its own. The
// record of the request holds no chains or scales from before, and the next call rebuilds them.
TEST_F(LayoutLocations, SelectedSymbolsAndRelatedOnesGetTheLocation) {
  TLayoutStubStep related{1, 0};
  const QByteArray first = UniqueIdOf(3).toLatin1(), second = UniqueIdOf(4).toLatin1();
  ASSERT_FALSE(first.isEmpty());
  std::strncpy(related.Related[0], first.constData(), 63);
  std::strncpy(related.Related[1], second.constData(), 63);
  Steps({{0, 50}, related});
  // The layout symbols picked one by one (the run draws orthogonally, which would flatten a
  // window), then the location.
  Run(QStringLiteral("DLAYOUT"), [this] {
    Click(110, 55);
    Click(160, 55);
    Click(210, 55);
    Type(QString());
    Type(QStringLiteral("QA"));
  });
  ASSERT_EQ(Script().Calls, 3);
  const TLayoutRequest& asked = Script().Seen[1];
  EXPECT_EQ(Value(asked.Operation), 29);
  EXPECT_EQ(Script().ChainCount[1], 3);
  EXPECT_EQ(Script().LocationCount[1], 0);
  EXPECT_EQ(double(asked.LayoutScale), 0) << "no scales from before";
  EXPECT_EQ(Value(asked.Self), nullptr);
  EXPECT_EQ(Script().Releases, 1);
  EXPECT_EQ(double(Script().Seen[2].LayoutScale), 10) << "the next call refreshes";
  EXPECT_EQ(Value(Script().Seen[2].Operation), 20);
  EXPECT_EQ(Locations(), (QStringList{"QA", "QA", "QA", "QA", "QA", "OLD"}));
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Trovati 5 simboli da duzidurare"))) << CommandLine().toStdString();
}

// Operation 51: the picked template's NOME is the default location, the symbols within its
// extents are the set; a module answering 0 adds nothing and is not asked to release.
TEST_F(LayoutLocations, PickedTemplateGivesItsNameToTheSymbolsWithin) {
  Steps({{0, 51}, {0, 0}});
  for (const dk::DkObjectId& id : References()) {
    engine::CDbLayout record;
    record.TemplateType = 3;
    ASSERT_TRUE(record.WriteRecord(id));
    break;
  }
  Run(QStringLiteral("DLAYOUT"), [this] {
    Click(110, 55);
    Type(QString());
  });
  ASSERT_EQ(Script().Calls, 3);
  EXPECT_EQ(Value(Script().Seen[1].Operation), 29);
  EXPECT_EQ(Script().ChainCount[1], 1);
  EXPECT_EQ(Script().Releases, 0);
  EXPECT_EQ(Locations(), (QStringList{"K1", "OLD", "OLD", "OLD", "OLD", "OLD"}));
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Trovati 1 simboli da duzidurare"))) << CommandLine().toStdString();
}

struct TLocations : engine::CUbicFromLayoutBase {
  using CUbicFromLayoutBase::CUbicFromLayoutBase;
  using CUbicFromLayoutBase::AddId;
  using CUbicFromLayoutBase::AskRelatedSymbols;
};

// Report 29 on a record that held chains and scales: they are released, the record is zeroed
// but for the code and connector; the module's two ids join the three asked for; all five get
// the location, the symbol without a unique id keeps its own. An answer of 0 adds nothing and
// asks for no release.
TEST_F(LayoutLocations, RelatedSymbolsJoinTheChosenOnes) {
  TLayoutStubStep related{1, 0};
  const QByteArray first = UniqueIdOf(3).toLatin1(), second = UniqueIdOf(4).toLatin1();
  ASSERT_FALSE(first.isEmpty());
  std::strncpy(related.Related[0], first.constData(), 63);
  std::strncpy(related.Related[1], second.constData(), 63);
  Steps({related, {0, 0}});
  auto request = std::make_unique<TLayoutRequest>();
  std::memset(request.get(), 0, sizeof(TLayoutRequest));
  request->LayoutScale = 25;
  TLocations locations(request.get());
  for (size_t i = 0; i < 3; ++i) locations.AddId(UniqueIdOf(i));
  EXPECT_TRUE(locations.AskRelatedSymbols());
  const TLayoutRequest& asked = Script().Seen[0];
  EXPECT_EQ(Value(asked.Operation), 29);
  EXPECT_EQ(Script().ChainCount[0], 3);
  EXPECT_EQ(Value(asked.LayoutScale), 0.0);
  EXPECT_EQ(Script().Releases, 1);
  EXPECT_EQ(locations.UniqueIds.size(), 5);
  locations.Location = QStringLiteral("QA");
  EXPECT_TRUE(locations.UpdateLocations());
  EXPECT_EQ(Locations(), (QStringList{"QA", "QA", "QA", "QA", "QA", "OLD"}));
  EXPECT_FALSE(locations.AskRelatedSymbols());
  EXPECT_EQ(Script().Releases, 1);
  EXPECT_EQ(locations.UniqueIds.size(), 5);
}

}  // namespace
