// Locations from the layout: symbols chosen in the layout, the schematic symbols the layout
// module relates to them, and UBIC1 of all of them, against the module's scripted stand-in.
#include "engine/tests/layout_module_stand_in.h"
#include "engine/tests/layout_test_window.h"

#include "engine/layout/layout_locations.h"
#include "engine/layout/layout_record.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/unique_ids.h"

#include <cstring>
#include <functional>

using dctest::NotifyLog;

using dctest::Layoutmap;
using dctest::Script;
using dctest::Steps;
using dctest::Value;

namespace {

struct TSymbol {
  const char* Block;
  double X, Y;
  const char* Name;  // NOME; none without
  bool UniqueId;
};

// Three layout symbols and a layout template on the left, two schematic symbols and one
// without a unique id beyond the sheet's right edge; every one has UBIC1.
const TSymbol kSymbols[] = {
    {"TPL", 100, 50, "K1", true},  {"TPL", 150, 50, "K2", true}, {"TPL", 200, 50, "K3", true},
    {"SCH", 1100, 300, nullptr, true}, {"SCH", 1150, 300, nullptr, true}, {"SCH", 1200, 300, nullptr, false},
};

class LayoutLocations : public dctest::LayoutTestWindow {
 protected:
  void SetUp() override {
    auto db = dk::DkDatabase::create();
    AddLine(*db, {}, {1000, 600, 0});
    for (const TSymbol& symbol : kSymbols)
      AddReference(*db, QString::fromLatin1(symbol.Block), QStringLiteral("0"), {symbol.X, symbol.Y, 0},
                   {{"UBIC1", "OLD"}, {"NOME", symbol.Name}});
    OpenDrawing(*db, QStringLiteral("locations"), QStringLiteral("quadro.dxf"), QStringLiteral("QnLayoutLocationsHost"));
    const std::vector<dk::DkObjectId> references = References();
    for (size_t i = 0; i < references.size(); ++i) {
      QString made;
      if (kSymbols[i].UniqueId) {
        ASSERT_TRUE(engine::NewUniqueId(references[i], made));
      }
    }
    Script() = TLayoutStubScript();
  }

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
  QStringList reversed = locations.UniqueIds;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_TRUE(locations.AskRelatedSymbols());
  const TLayoutRequest& asked = Script().Seen[0];
  EXPECT_EQ(Value(asked.Operation), 29);
  EXPECT_EQ(Script().ChainCount[0], 3);
  QStringList sent;
  for (int i = 0; i < 3; ++i) sent << QString::fromLatin1(Script().ChainValues[0][i]);
  EXPECT_EQ(sent, reversed) << "each id pushed in front of the chain";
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
