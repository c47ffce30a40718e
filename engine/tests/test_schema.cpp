// The schema batch on drawings of the test's own: the records each entity gives the
// connector, caught by a tap on the update procedure and compared byte for byte with golden
// records; the batch's flags and end; marks and reference texts written back; the headless
// operations; the current drawing's connector kept per file.
#include "common/settings/registry_routines.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/headless/headless_db.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/unique_ids.h"
#include "engine/schema/current_connector.h"
#include "engine/schema/mark_update.h"
#include "engine/schema/schema_manager.h"
#include "engine/schema/wire_loader.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/named_dictionaries.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "drawcore_host.h"
#include "engine/vars/drawing_variables.h"
#include "platform/win/message_presenter.h"

#include "qn_test_env.h"

#include "platform/drawkit/dk_tables.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace engine;

// One record as the connector received it, with what its pointers held.
struct TTapped {
  alignas(8) REntData record{};  // packed: the texts read in place need an even address
  bool null = true;
  // The flags and counter are the arguments of the update call itself, not fields of the record.
  int32_t flags = 0, counter = 0;
  // The record holds only pointers to these texts, so they are copied during the call; the
  // pointers inside the copied record must not be followed afterwards.
  QString forMaz, indRif, tagRif, pn2Rif;
  std::vector<double> values;
  std::vector<QString> pinTags;
};
// The tap is called through a plain function pointer and cannot carry state of its own, so what it
// catches lives in globals that the fixture's SetUp resets.
std::vector<TTapped> g_tapped;
int32_t g_answer = 0;  // what the tap answers for a record

// A null pointer gets a text of its own, so a test can tell it from an empty text.
QString Heap(const lb_char* text) { return text ? QString::fromUtf16(text) : QStringLiteral("<null>"); }

// Stands in for the connector's update procedure. A null record is the end of the batch: it is
// stored with null left true and answered with 0, whatever g_answer says.
int32_t Tap(void*, REntData* record, int32_t flags, int32_t counter) {
  TTapped t;
  t.flags = flags, t.counter = counter;
  if (record) {
    t.null = false;
    std::memcpy(&t.record, record, sizeof(REntData));
    t.forMaz = Heap(record->FOR_MAZ), t.indRif = Heap(record->IND_RIF);
    t.tagRif = Heap(record->TAG_RIF), t.pn2Rif = Heap(record->PN2_RIF);
    double* values = nullptr;
    // The record is packed, so the pointer may lie at an address unfit for a direct read; memcpy
    // takes it out byte by byte.
    std::memcpy(&values, &record->pValue, sizeof values);
    t.values.assign(values, values + record->ValueCount);
    // The tags are taken in the order of the linked list, so a test also sees in which order the
    // pins were chained.
    for (TQnPin* pin = record->Pins; pin; pin = pin->Next) t.pinTags.push_back(QString::fromUtf16(pin->Tag));
  }
  g_tapped.push_back(t);
  return record ? g_answer : 0;
}

class Schema : public ::testing::Test {
 protected:
  // Each test starts with an empty drawing that is also the engine's current one. The file name
  // matters too: records take DWG_NOM from it, PLANT for plant.dwg.
  void SetUp() override {
    db_ = dk::DkDatabase::create();
    db_->setFileName(QStringLiteral("/prj/plant.dwg"));
    SetCurrentDrxDb(db_.get());
    g_tapped.clear();
    g_answer = 0;
    // Only the update procedure is replaced, which is enough to see what a scan sends.
    manager_.DbcUpdate = reinterpret_cast<void*>(&Tap);
  }
  // The fixture owns the database, so the engine must let go of it before the member is destroyed.
  void TearDown() override { SetCurrentDrxDb(nullptr); }

  // Puts a reference in model space and makes the block definition only if the name is new, so a
  // test can insert RELE several times. The definition stays empty: the attributes belong to the
  // reference alone.
  dk::DkObjectId Block(const QString& name, const std::vector<std::pair<QString, QString>>& attributes,
                       const QString& layer = QStringLiteral("D_000001"), dk::DkPoint3 at = {}) {
    dk::DkObjectId block = FindBlockDefinition(name, db_.get());
    if (block.isNull()) {
      auto record = std::make_unique<dk::DkBlockTableRecord>();
      record->setName(name);
      auto* table = db_->open<dk::DkSymbolTable>(db_->blockTableId(), dk::DkOpenMode::kForWrite);
      block = table->add(std::move(record));
      table->close();
    }
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = block.handle;
    reference->position = at;
    reference->setLayer(layer);
    const dk::DkObjectId id = AppendToModelSpace(std::move(reference), db_.get());
    // Ownership went to the database with the append, so the reference is opened again by its id
    // to receive its attributes.
    auto* opened = db_->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    for (const auto& [tag, text] : attributes) {
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = tag;
      attribute->text = text;
      // The x of an attribute is its index, so the first lies at (0, 1), the second at (1, 1), and
      // no two of one block share a point.
      attribute->position = {double(opened->attributes().size()), 1, 0};
      opened->appendAttribute(std::move(attribute));
    }
    opened->close();
    return id;
  }
  // The default layer begins with F_, which the scan takes as a wire of sheet 3; WireRecords
  // passes a D_ layer to get a line that is not sent.
  dk::DkObjectId Line(dk::DkPoint3 a, dk::DkPoint3 b, const QString& layer = QStringLiteral("F_000003")) {
    auto line = std::make_unique<dk::DkLine>();
    line->start = a, line->end = b;
    line->setLayer(layer);
    return AppendToModelSpace(std::move(line), db_.get());
  }
  // setXData replaces the whole chain, so the data of other applications is read first and the new
  // section, opened by its 1001 name, is added at the end.
  void XData(const dk::DkObjectId& id, const QString& app, dk::DkResBufChain items) {
    EnsureRegApp(app, db_.get());
    auto* entity = db_->open<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
    dk::DkResBufChain all = entity->xData();
    all.push_back(dk::DkResBuf::ofText(1001, app));
    all.insert(all.end(), items.begin(), items.end());
    entity->setXData(all);
    entity->close();
  }
  // A new schema is made for each scan, so codes and variables set since the last one are read
  // again. The connector argument is just the fixture's address, which Tap ignores.
  void Scan(int32_t flags = dbcQuery) {
    TQnSchemaBase schema(db_.get());
    ScanModelSpaceForSchema(&manager_, &schema, this, flags, db_.get());
  }
  // EXPECT reports but does not stop, and front() of an empty vector is undefined, so callers
  // assert the number of records first. The reference holds only until g_tapped changes.
  const TTapped& First() {
    EXPECT_FALSE(g_tapped.empty());
    return g_tapped.front();
  }

  std::unique_ptr<dk::DkDatabase> db_;
  TQnManagerBase manager_;
};

// The golden record: zeros, then the fields the tables name.
struct TGolden {
  alignas(8) REntData r{};
  // The comparison goes byte by byte, so the whole record is cleared as raw memory and no byte is
  // left unspecified.
  TGolden() { std::memset(&r, 0, sizeof r); }
  template <size_t N>
  void Set(char16_t (&field)[N], const char* text) {
    const QString t = QString::fromUtf8(text);
    // Copies at most N units and writes no terminator: 40 letters fill a field of 36 completely. A
    // shorter text leaves the units behind it as they were, so a field used before must be cleared
    // first.
    std::memcpy(field, t.utf16(), size_t(std::min<qsizetype>(t.size(), N)) * 2);
  }
};

// Compares every byte outside the pointer fields (checked by their contents instead).
void ExpectSameBytes(const REntData& got, const REntData& want) {
  // Works on copies, because the pointer fields are blanked in both records before the comparison:
  // their addresses differ from run to run.
  REntData a = got, b = want;
  for (REntData* r : {&a, &b}) {
    r->FOR_MAZ = r->IND_RIF = r->TAG_RIF = r->PN2_RIF = nullptr;
    r->Pins = nullptr;
    std::memset(reinterpret_cast<char*>(r) + offsetof(REntData, pValue), 0, sizeof(double*));
  }
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof(REntData); ++i)
    if (pa[i] != pb[i]) {
      // Only the first difference is reported; its offset leads to the field through offsetof.
      ADD_FAILURE() << "first difference at offset " << i << ": " << int(pa[i]) << " != " << int(pb[i]);
      return;
    }
}

TEST_F(Schema, PinsGiveTheirListsAndNodes) {
  // Four cases in one block: a pin with text, a pin without, a D tag and a tag too long to be a
  // pin. C12345 must appear in none of the lists.
  Block(QStringLiteral("RELE"), {{"SIGLA", "K1"}, {"C1", "A1"}, {"C2", ""}, {"D1", "x"}, {"C12345", "no"}});
  Scan();
  ASSERT_EQ(g_tapped.size(), 2u);
  const TTapped& t = First();
  // PIN_RIF takes the C pins only and shows an empty one as a question mark, while PN2_RIF below
  // keeps the place of the empty pin between two separators and includes D1.
  EXPECT_EQ(FieldText(t.record.PIN_RIF), QStringLiteral("A1|?"));
  EXPECT_EQ(t.tagRif, QStringLiteral("C1¦C2¦D1"));
  EXPECT_EQ(t.pn2Rif, QStringLiteral("A1¦¦x"));
  EXPECT_EQ(t.indRif, QStringLiteral("x"));
  EXPECT_EQ(+t.record.ValueCount, 6);
  // The node list runs from the last pin to the first, and D1 has no node in it.
  EXPECT_EQ(t.pinTags, (std::vector<QString>{QStringLiteral("C2"), QStringLiteral("C1")}));
  EXPECT_EQ(FieldText(t.record.TIP_BLO), QStringLiteral("AP"));
  EXPECT_EQ(t.flags, dbcQuery);
  EXPECT_TRUE(g_tapped.back().null);
  // The closing call carries the scan's own flags with dbcEndBatch added.
  EXPECT_EQ(g_tapped.back().flags, dbcQuery | dbcEndBatch);
}

// The supply/load link: its name, index and the linked file's name without its folder.
TEST_F(Schema, SupplyLoadLinkGivesTheLinkedFileName) {
  const dk::DkObjectId block = Block(QStringLiteral("RELE"), {{"SIGLA", "K1"}});
  // The link is written before the scan, which reads it from the block; what the call returns says
  // nothing, so the check is made on the record.
  SetUpeLink(block, QStringLiteral("R1"), 10, QStringLiteral("/prj/Impianti/Loads.upe"), true);  // answers nothing usable
  Scan();
  ASSERT_EQ(g_tapped.size(), 2u);
  const REntData& r = First().record;
  EXPECT_EQ(FieldText(r.RAG_UTE), QStringLiteral("R1"));
  EXPECT_EQ(FieldText(r.FIL_UPE), QStringLiteral("Loads.upe"));
  EXPECT_EQ(+r.LNK_UTE, 10);
  EXPECT_EQ(FieldText(r.COL_MOR), QStringLiteral("EXT"));
}

TEST_F(Schema, BookmarkRecordEqualsTheGoldenOneByteForByte) {
  const dk::DkObjectId id = Block(QStringLiteral("BOOK"), {{"QNBOOKMARK", "Nota"}, {"BM_PRIORITY", QString(40, QLatin1Char('P'))}},
                                  QStringLiteral("D_000002"), {12.5, 7, 0});
  Scan();
  ASSERT_EQ(g_tapped.size(), 2u);
  const TTapped& t = First();
  QString identifier;
  // Read after the scan, because the scan is what gives the block its identifier.
  GetEntityUniqueId(id, identifier, nullptr, false);
  TGolden g;
  g.Set(g.r.CID_RIF, identifier.toUtf8().constData());
  // IDE_RIF is the entity's handle in upper-case hexadecimal, so a handle of 42 would be 2A.
  g.Set(g.r.IDE_RIF, QString::number(id.handle, 16).toUpper().toUtf8().constData());
  g.Set(g.r.NOM_BLK, "BOOK");
  g.Set(g.r.DWG_NOM, "PLANT");
  g.Set(g.r._DES_RIF, "Nota");
  g.Set(g.r.ARE_SIM, "K");
  g.Set(g.r.SIG_APP, QString(40, QLatin1Char('P')).toUtf8().constData());  // 36 units, no terminator
  // The frame defaults (no variables): the cross reference of the point on sheet 2.
  g.r.x = 12.5, g.r.y = 7;
  // No code matches the empty location and function, and -1 marks an index or kind that was not
  // found, since 0 could be a real one.
  g.r.UBI_IDX = g.r.UBI_TIP = g.r.FUN_IDX = uint32_t(-1);
  g.r.LayoutType = -1;
  g.r.ColorIndex = 256;  // by layer
  // These fields depend on the frame and are copied from the tapped record, so the byte comparison
  // does not judge them; FOG_RIF and PAG_RIF are checked as text below. The widths count UTF-16
  // units, hence the factor 2.
  for (auto [field, width] : {std::pair{g.r.FOG_RIF, 12}, {g.r.POS_RIF, 72}, {g.r.CEL_RIF, 12}, {g.r.COL_RIF, 4},
                              {g.r.RIG_RIF, 4}, {g.r.COL_PRC, 4}, {g.r.RIG_PRC, 4}, {g.r.PAG_RIF, 64}})
    std::memcpy(field, reinterpret_cast<const char*>(&t.record) + (reinterpret_cast<char*>(field) - reinterpret_cast<char*>(&g.r)),
                size_t(width) * 2);
  EXPECT_EQ(FieldText(t.record.FOG_RIF), QStringLiteral("2"));
  EXPECT_EQ(FieldText(t.record.PAG_RIF), QStringLiteral("¦¦"));
  ExpectSameBytes(t.record, g.r);
  EXPECT_EQ(t.values.size(), 0u);
}

// The drawing's codes give the record their index and kind; the terminal block names are the
// drawing variables', cut to 63 characters.
TEST_F(Schema, CodesIndexTheRecordAndTerminalNamesAreRead) {
  // In these lines the eighth value is not the kind but a gap: after the name and three empty
  // places come the index and, one place further, the kind, so +B2 gives 5 and 3.
  AddLocFuncCode(QStringLiteral("U;+A1;Quadro A;;;;2;;1"), db_.get());
  AddLocFuncCode(QStringLiteral("U;+B2;Quadro B;;;;5;;3"), db_.get());
  AddLocFuncCode(QStringLiteral("F;=F1;Comandi;;;;7"), db_.get());
  SetDrawingVariable(QStringLiteral("NMORSSTD"), QStringLiteral("MORS"), db_.get());
  SetDrawingVariable(QStringLiteral("NBLCMORS4"), QString(70, QLatin1Char('M')), db_.get());
  TQnSchemaBase schema;
  schema.LoadCodes(db_.get());
  schema.LoadDrawing(db_.get());
  // NMORSSTD fills slot 0 and NBLCMORS4 slot 4; slot 1 has no variable and stays empty. The 70
  // letters of the last one show the cut.
  EXPECT_EQ(schema.TerminalBlockNames[0], QStringLiteral("MORS"));
  EXPECT_EQ(schema.TerminalBlockNames[1], QString());
  EXPECT_EQ(schema.TerminalBlockNames[4], QString(63, QLatin1Char('M')));
  TGolden g;
  g.Set(g.r.UBI_RIF, "+B2");
  g.Set(g.r.FUN_RIF, "=F1");
  // FillRecord looks up the location and function texts already in the record, so they are set
  // before the call.
  schema.FillRecord(&g.r);
  EXPECT_EQ(uint32_t(g.r.UBI_IDX), 5u);
  EXPECT_EQ(uint32_t(g.r.UBI_TIP), 3u);
  EXPECT_EQ(uint32_t(g.r.FUN_IDX), 7u);
  g.Set(g.r.UBI_RIF, "+C3");
  // Set with an empty text would copy nothing and leave =F1 in place, so the field is cleared
  // directly. The second FillRecord must then replace the 5, 3 and 7 of the first with -1.
  std::memset(g.r.FUN_RIF, 0, sizeof g.r.FUN_RIF);
  schema.FillRecord(&g.r);
  EXPECT_EQ(uint32_t(g.r.UBI_IDX), uint32_t(-1));
  EXPECT_EQ(uint32_t(g.r.UBI_TIP), uint32_t(-1));
  EXPECT_EQ(uint32_t(g.r.FUN_IDX), uint32_t(-1));
}

TEST_F(Schema, BlockKindsAndParents) {
  struct Case {
    const char* block;
    std::vector<std::pair<QString, QString>> attributes;
    const char* area;
    const char* kind;
  };
  // The attributes alone do not decide the kind: R1 with K3 gives R in NPRIF1 but V in REL, which
  // has a SIGLA as well.
  const std::vector<Case> cases = {
      {"DESCR", {}, "S", "DR"},
      {"DESCC", {}, "S", "DC"},
      {"NPRIF1", {{"R1", "K3"}}, "S", "R"},
      {"REL", {{"R1", "K3"}, {"SIGLA", "K4"}}, "S", "V"},
      {"EXTDIR", {}, "S", "VF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // A new drawing for each case keeps the record count at two, the block and the end.
    db_ = dk::DkDatabase::create();
    db_->setFileName(QStringLiteral("/prj/plant.dwg"));
    SetCurrentDrxDb(db_.get());
    g_tapped.clear();
    Block(QString::fromLatin1(c.block), c.attributes);
    Scan();
    ASSERT_EQ(g_tapped.size(), 2u);
    EXPECT_EQ(FieldText(First().record.ARE_SIM), QString::fromLatin1(c.area));
    EXPECT_EQ(FieldText(First().record.TIP_BLO), QString::fromLatin1(c.kind));
  }
  g_tapped.clear();
  const dk::DkObjectId parent = Block(QStringLiteral("DESCR"), {});
  QString identifier;
  // This block has not been scanned yet, so the identifier is asked for with true, where the tests
  // that read it after a scan pass false.
  GetEntityUniqueId(parent, identifier, nullptr, true);
  XData(parent, QStringLiteral("NorvaneUniqueId"), {});
  {
    auto* entity = db_->open<dk::DkEntity>(parent, dk::DkOpenMode::kForWrite);
    // Each text after the identifier is a slot number, a colon and a parent. X is no number and
    // counts as slot 0, 2 goes to slot 2, and 7 and -1 leave no trace in the slots checked below.
    entity->setXData({dk::DkResBuf::ofText(1001, QStringLiteral("NorvaneUniqueId")), dk::DkResBuf::ofText(1000, identifier),
                      dk::DkResBuf::ofText(1000, QStringLiteral("7:SEVEN")), dk::DkResBuf::ofText(1000, QStringLiteral("-1:NEG")),
                      dk::DkResBuf::ofText(1000, QStringLiteral("X:ABC")), dk::DkResBuf::ofText(1000, QStringLiteral("2:TWO"))});
    // A hidden entity is still sent, with Erased 2; an erased one gets 1, as
    // BatchFlagsErasedAndCopies shows.
    entity->setVisible(false);
    entity->close();
  }
  Scan();
  // The drawing still holds the block of the last case, so the parent's record is found from the
  // end: the last entry closes the batch, the one before it is the newest entity.
  const TTapped& last = g_tapped[g_tapped.size() - 2];
  EXPECT_EQ(FieldText(last.record.CID_PRN[0]), QStringLiteral("ABC"));
  EXPECT_EQ(FieldText(last.record.CID_PRN[2]), QStringLiteral("TWO"));
  for (int slot : {1, 3, 4}) EXPECT_EQ(FieldText(last.record.CID_PRN[slot]), QString());
  EXPECT_EQ(last.record.Erased, 2);
}

TEST_F(Schema, WireRecords) {
  const dk::DkObjectId line = Line({0, 0, 0}, {10, 0, 0});
  Scan();
  ASSERT_EQ(g_tapped.size(), 2u);
  const TTapped& t = First();
  // The sheet comes from the layer name: F_000003 is sheet 3.
  EXPECT_EQ(FieldText(t.record.FOG_RIF), QStringLiteral("3"));
  // A straight wire gives x, y and z of its start and then of its end.
  EXPECT_EQ(t.values, (std::vector<double>{0, 0, 10, 0, 0, 0}));
  EXPECT_EQ(t.record.IsComando, 1);
  EXPECT_EQ(t.record.HasSigla, 1);
  EXPECT_EQ(FieldText(t.record.ARE_SIM), QStringLiteral("W"));

  g_tapped.clear();
  // The line gets both a cableway and a cable; POS_RIF must show the cable W7, not C3, and
  // HasSigla rises from 1 to 2.
  XData(line, QStringLiteral("QN_CBLWAY"), {dk::DkResBuf::ofText(1000, QStringLiteral("C3"))});
  XData(line, QStringLiteral("QN_CABLE"), {dk::DkResBuf::ofText(1000, QStringLiteral("W7"))});
  auto polyline = std::make_unique<dk::DkPolyline>();
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees; the chord from
  // x 10 to x 20 is then the diameter, which gives the radius 5 expected in values[10].
  polyline->vertices = {{{0, 0, 0}, 0}, {{10, 0, 0}, 1}, {{20, 0, 0}, 0}};  // a half circle of radius 5
  polyline->setLayer(QStringLiteral("F_000003"));
  AppendToModelSpace(std::move(polyline), db_.get());
  Line({0, 0, 0}, {5, 0, 0}, QStringLiteral("D_000003"));  // no wire and no identifier: not sent
  Scan();
  // The line, the polyline and the end of the batch.
  ASSERT_EQ(g_tapped.size(), 3u);
  EXPECT_EQ(FieldText(g_tapped[0].record.POS_RIF), QStringLiteral("W7"));
  EXPECT_EQ(g_tapped[0].record.HasSigla, 2);
  ASSERT_EQ(g_tapped[1].values.size(), 12u);
  EXPECT_DOUBLE_EQ(g_tapped[1].values[10], 5);
  EXPECT_DOUBLE_EQ(g_tapped[1].values[11], 1);
}

TEST_F(Schema, SectionsOfTheColourData) {
  const dk::DkObjectId line = Line({0, 0, 0}, {10, 0, 0});
  // The opening brace is skipped and the real number becomes the section. The stored integer is 0,
  // yet CommandFlag reads 1, as IsComando does for the bare wire of WireRecords.
  XData(line, QStringLiteral("QN_C"),
        {dk::DkResBuf::ofText(1002, QStringLiteral("{")), dk::DkResBuf::ofText(1000, QStringLiteral("red")),
         dk::DkResBuf::ofText(1000, QString()), dk::DkResBuf::ofInt(1071, 0), dk::DkResBuf::ofReal(1040, 2.5),
         dk::DkResBuf::ofText(1000, QStringLiteral("note"))});
  CWireDataLoader loader;
  ASSERT_TRUE(loader.ReadXData(line));
  EXPECT_EQ(loader.CommandFlag, 1);
  // A section is written with six decimals and closed by its own separator, even when it is the
  // only one.
  EXPECT_EQ(loader.Sections, QStringLiteral("2.500000¦"));
  EXPECT_EQ(loader.GetSectionValues(), std::vector<double>{2.5});
  // The same loader on the next wire of a scan, whose data has no section: none, not the last one's.
  const dk::DkObjectId next = Line({0, 10, 0}, {10, 10, 0});
  XData(next, QStringLiteral("QN_C"), {dk::DkResBuf::ofText(1000, QStringLiteral("blue")), dk::DkResBuf::ofText(1000, QString()),
                                       dk::DkResBuf::ofInt(1071, 2), dk::DkResBuf::ofText(1000, QStringLiteral("n"))});
  ASSERT_TRUE(loader.ReadXData(next));
  EXPECT_EQ(loader.ColourName, QStringLiteral("blue"));
  EXPECT_EQ(loader.Sections, QString());
  // The separator at the end must not add a third, empty value: 1.5¦2.5¦ gives two numbers.
  loader.Sections = QStringLiteral("1.5¦2.5¦");
  EXPECT_EQ(loader.GetSectionValues(), (std::vector<double>{1.5, 2.5}));
  loader.Sections.clear();
  EXPECT_TRUE(loader.GetSectionValues().empty());
}

TEST_F(Schema, BatchFlagsErasedAndCopies) {
  Scan();
  ASSERT_EQ(g_tapped.size(), 1u) << "an empty model space still ends the batch";
  EXPECT_TRUE(g_tapped[0].null);

  const dk::DkObjectId a = Block(QStringLiteral("DESCR"), {});
  const dk::DkObjectId gone = Line({0, 0, 0}, {10, 0, 0});
  g_tapped.clear();
  Scan();  // gives both their identifiers
  // Erased only after a scan has marked it, so the connector may already know the line and can be
  // told that it is gone.
  EraseEntity(gone);
  g_tapped.clear();
  Scan(dbcQuery);
  EXPECT_EQ(g_tapped.size(), 2u) << "the erased line is skipped";
  g_tapped.clear();
  // A query leaves erased entities out, but a notification reports them: the block, the erased
  // line with Erased 1, then the end. The line's counter is 1 because it is the second record.
  Scan(dbcNotify);
  ASSERT_EQ(g_tapped.size(), 3u);
  EXPECT_EQ(g_tapped[1].record.Erased, 1);
  EXPECT_EQ(g_tapped[1].flags, dbcNotify);
  EXPECT_EQ(g_tapped[1].counter, 1);

  QString before, after;
  GetEntityUniqueId(a, before, nullptr, false);
  g_tapped.clear();
  g_answer = 1;  // the connector knows the identifier: a copied block
  // An answer of 1 makes the engine give the block a new identifier and send it again. Tap answers
  // 1 the second time too, so the total of three records also shows that the block is sent again
  // only once.
  Scan(dbcQuery);
  GetEntityUniqueId(a, after, nullptr, false);
  ASSERT_EQ(g_tapped.size(), 3u) << "sent twice, then the end";
  EXPECT_NE(before, after);
  EXPECT_EQ(FieldText(g_tapped[1].record.CID_RIF), after);
}

TEST_F(Schema, NothingIsSentWithoutTheUpdateProcedure) {
  Block(QStringLiteral("DESCR"), {});
  // Without the procedure not even the closing call is made, although the drawing holds a block.
  manager_.DbcUpdate = nullptr;
  Scan();
  EXPECT_TRUE(g_tapped.empty());
}

TEST_F(Schema, MarksAndReferenceAttributes) {
  const dk::DkObjectId aliased = Block(QStringLiteral("RELE"), {{"SIGLA", "K1"}, {"ALIAS", ""}});
  const dk::DkObjectId plain = Block(QStringLiteral("RELE"), {{"SIGLAC", "K1"}});
  // Hidden beforehand, so the later check can tell whether writing a mark without an alias touches
  // the visibility.
  SetAttributeInvisible(plain, QStringLiteral("SIGLAC"), true);
  auto block = [&](const dk::DkObjectId& id) { return dynamic_cast<const dk::DkBlockReference*>(db_->peek(id.handle)); };
  // The result is used without a null check, so the tag must exist on the block.
  auto attribute = [&](const dk::DkObjectId& id, const char* tag) {
    dk::DkAttribute* a = FindBlockAttribute(*block(id), QString::fromLatin1(tag), false);
    a->close();
    return a;
  };
  // With an alias the two attributes change places: the mark is still written to SIGLA but hidden,
  // and ALIAS is what the drawing shows.
  EXPECT_TRUE(WriteMarkAttributes(block(aliased), QStringLiteral("K2"), QStringLiteral("A5")));
  EXPECT_EQ(attribute(aliased, "SIGLA")->text, QStringLiteral("K2"));
  EXPECT_TRUE(attribute(aliased, "SIGLA")->isInvisible());
  EXPECT_FALSE(attribute(aliased, "ALIAS")->isInvisible());
  // The alias taken away: ALIAS empty and hidden, the mark shown again.
  EXPECT_TRUE(WriteMarkAttributes(block(aliased), QStringLiteral("K4"), QString()));
  EXPECT_EQ(attribute(aliased, "ALIAS")->text, QString());
  EXPECT_TRUE(attribute(aliased, "ALIAS")->isInvisible());
  EXPECT_FALSE(attribute(aliased, "SIGLA")->isInvisible());
  // This block has no SIGLA, so the mark goes to SIGLAC.
  EXPECT_TRUE(WriteMarkAttributes(block(plain), QStringLiteral("K3"), QString()));
  EXPECT_EQ(attribute(plain, "SIGLAC")->text, QStringLiteral("K3"));
  EXPECT_TRUE(attribute(plain, "SIGLAC")->isInvisible()) << "no alias: the visibility stays";
  EXPECT_FALSE(WriteMarkAttributes(nullptr, QString(), QString()));

  const dk::DkObjectId single = Block(QStringLiteral("NPRIF"), {{"F1", ""}, {"S1", ""}, {"R1", "X"}});
  // F1 takes the position and S1 the description. A plain attribute holds one line, so the line
  // mark ¿ becomes a blank.
  WriteReferenceAttributes(single, QStringLiteral("A¿B"), QStringLiteral("3/B4"), true);
  EXPECT_EQ(attribute(single, "F1")->text, QStringLiteral("3/B4"));
  EXPECT_EQ(attribute(single, "S1")->text, QStringLiteral("A B"));
  EXPECT_TRUE(attribute(single, "R1")->isInvisible());
  const dk::DkObjectId multi = Block(QStringLiteral("NPRIF"), {{"F1", ""}, {"S1", ""}});
  {
    auto* s1 = FindBlockAttribute(*block(multi), QStringLiteral("S1"), true);
    // Giving S1 a multi-line text first is what makes the next write treat it as one: the same ¿
    // then becomes \P, the paragraph break of multi-line text.
    s1->setMultilineText(QStringLiteral("old"));
    s1->close();
  }
  WriteReferenceAttributes(multi, QStringLiteral("A¿B"), QStringLiteral("3/B4"), true);
  EXPECT_EQ(attribute(multi, "S1")->multilineText(), QStringLiteral("A\\PB"));
}

TEST_F(Schema, ReferenceTextSeenFromTheSheet) {
  CreateSheetLayers(QStringLiteral("1"), db_.get());
  const QString from = QStringLiteral("1");
  // The parts are the sheet, three empty places and the cell; the empty ones leave no separators
  // in the text. An empty reference stays empty and gets no slash.
  EXPECT_EQ(FormatReferenceText(QStringLiteral("3¦¦¦¦B4"), &from, db_.get()), QStringLiteral("3/B4"));
  EXPECT_EQ(FormatReferenceText(QString(), &from, db_.get()), QString());
}

TEST_F(Schema, HeadlessOperations) {
  // The fixture's drawing is taken out first, so the test starts with no current database.
  SetCurrentDrxDb(nullptr);
  const QString last = LastDrawingName();
  int owner = 0;
  dk::DkDatabase* owned = engine::DrxCreateDb(&owner, QString());
  EXPECT_EQ(CachedHostWindow(), reinterpret_cast<win::WindowId>(&owner)) << "the owner of boxes without a view";
  engine::DrxOperation(owned, drxRelease, nullptr);
  dk::DkDatabase* first = engine::DrxCreateDb(nullptr, QString());
  EXPECT_EQ(CachedHostWindow(), reinterpret_cast<win::WindowId>(&owner)) << "no owner keeps the one before";
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LastDrawingName(), last) << "an empty path leaves the last name";
  dk::DkDatabase* second = engine::DrxCreateDb(nullptr, QString());
  EXPECT_EQ(CurrentDrxDb(), second);
  // Neither code names an operation, so both answer 0, but the database passed is made current all
  // the same: before the loop it was second.
  for (int code : {13, -1}) EXPECT_EQ(engine::DrxOperation(first, code, nullptr), 0);
  EXPECT_EQ(CurrentDrxDb(), first) << "a database passed becomes current";
  // Filled with a letter first, so the terminator found afterwards must have been written by the
  // operation.
  char16_t buffer[8] = {u'x'};
  EXPECT_EQ(engine::DrxOperation(nullptr, drxGetResult, buffer), 0);
  EXPECT_EQ(buffer[0], u'\0') << "nothing before operation 8";
  EXPECT_EQ(engine::DrxOperation(nullptr, drxSyncSheets, nullptr), 0);
  {
    // The presenter answers message boxes only while it lives, so the inner block keeps it to this
    // one operation.
    win::ScriptedMessagePresenter presenter;
    EXPECT_EQ(engine::DrxOperation(first, drxShowDiagnostics, nullptr), 0);
    ASSERT_EQ(presenter.shown().size(), 2u) << "the entities with their layers, then the layers";
    EXPECT_TRUE(presenter.shown()[1].text.contains(QStringLiteral("0  "))) << presenter.shown()[1].text.toStdString();
  }
  char16_t hasundo[] = u"hasundo";
  EXPECT_EQ(engine::DrxOperation(first, drxQueryUndo, hasundo), 0);
  EXPECT_EQ(engine::DrxOperation(nullptr, drxSave, nullptr), 0) << "no database: nothing saved";
  EXPECT_EQ(engine::DrxOperation(nullptr, drxRelease, nullptr), 0);
  // Releasing the current database leaves none current: second is still open but does not take its
  // place, and has to be released by its own pointer.
  EXPECT_EQ(engine::DrxOperation(first, drxRelease, nullptr), 0);
  EXPECT_EQ(CurrentDrxDb(), nullptr);
  EXPECT_EQ(engine::DrxOperation(second, drxRelease, nullptr), 0);

  QTemporaryDir folder;
  const QString broken = folder.filePath(QStringLiteral("broken.dwg"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The text begins like a DWG header but no drawing follows, so the file opens and the reading
  // fails.
  file.write("AC1018 not a drawing");
  file.close();
  dk::DkDatabase* kept = engine::DrxCreateDb(nullptr, QString());
  EXPECT_EQ(engine::DrxCreateDb(nullptr, broken), nullptr);
  EXPECT_EQ(CurrentDrxDb(), kept) << "a read error keeps the current database";
  engine::DrxOperation(kept, drxRelease, nullptr);
}

TEST_F(Schema, CurrentConnectorPerFile) {
  TQnManagerFake& manager = TheConnectorManager();
  // The manager is shared by the tests, so a connector left by an earlier one is dropped first;
  // otherwise the null below might not be due to the empty file name.
  manager.DestroyConnector();
  db_->setFileName(QString());
  EXPECT_EQ(GetCurrentConnector(), nullptr) << "an unsaved drawing has none";
}

TEST_F(Schema, SaveInAReadOnlyFolderAsksUntilCancelled) {
  // A folder that cannot be written (a file stands in its place: the tests may run as root).
  const QString blocker = qntest::freshDir(QStringLiteral("readonly")) + QStringLiteral("/folder");
  qntest::writeFile(blocker, "old drawing");
  const QString path = blocker + QStringLiteral("/plan.dwg");
  win::ScriptedMessagePresenter presenter;
  // Answers are used in the order queued: Retry leads to a second attempt and a second box, Cancel
  // ends the loop.
  presenter.queueAnswer(win::IDRETRY);
  presenter.queueAnswer(win::IDCANCEL);
  std::u16string target = path.toStdU16String();
  EXPECT_EQ(engine::DrxOperation(db_.get(), drxSave, target.data()), 0);
  ASSERT_EQ(presenter.shown().size(), 2u) << "asked again after Retry";
  EXPECT_EQ(presenter.shown()[0].text,
            QStringLiteral("Impossibile salvare il file, potrebbe essere bloccato da un altro operatore."));
  // The failed attempts must not replace or remove the file that stands in the folder's place.
  EXPECT_EQ(qntest::readFile(blocker), QByteArray("old drawing"));
  EXPECT_EQ(GetDrawingVariableText(QStringLiteral("EXTERNAL_PARAMETER"), db_.get()), QString());
}

TEST_F(Schema, SetUpTakesTheSearchDistanceOnce) {
  const QString common = qntest::freshDir(QStringLiteral("common"));
  QDir().mkpath(common + QStringLiteral("/Def"));
  // The folder goes to the registry before LoadSuitePaths, which works out from it the path of the
  // ini file written below.
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
  LoadSuitePaths();
  struct Case {
    const char* ini;
    double symbolScale;
    const char* distance;
  };
  // The distance is Ricerca times the symbol scale, 2 x 1.5 = 3. A value of 0 counts as no value
  // and gives 2.5, the same as an empty file.
  for (const Case& c : {Case{"[Analisi]\r\nRicerca=0\r\n", 1, "2.500000"}, Case{"[Analisi]\r\nRicerca=2\r\n", 1.5, "3.000000"},
                        Case{"", 1, "2.500000"}}) {
    SCOPED_TRACE(c.ini);
    qntest::writeFile(SuitePaths().MainIniFile, c.ini);
    auto db = dk::DkDatabase::create();
    // The scale has to be in the drawing before the set-up runs, because the distance is worked
    // out and stored there.
    SetDrawingVariable(QStringLiteral("SCALASIM"), c.symbolScale, db.get());
    EXPECT_EQ(engine::DrxOperation(db.get(), drxSetUp, nullptr), 0);
    EXPECT_EQ(GetDrawingVariableText(QStringLiteral("DIST_MORS"), db.get()), QString::fromLatin1(c.distance));
    // In a DXF header the value 4 stands for millimetres.
    EXPECT_EQ(db->headerInt(QStringLiteral("$INSUNITS")), 4);
    // Set up once: a second run leaves the drawing's own values.
    db->setHeaderReal(QStringLiteral("$LTSCALE"), 2);
    engine::DrxOperation(db.get(), drxSetUp, nullptr);
    EXPECT_EQ(db->headerReal(QStringLiteral("$LTSCALE")), 2);
  }
  // Each operation made the loop's own database current, and that one is gone at the end of its
  // turn, so the fixture's drawing is put back.
  SetCurrentDrxDb(db_.get());
}

TEST_F(Schema, SetUpConfigurationName) {
  const QString common = qntest::freshDir(QStringLiteral("config_common"));
  QDir().mkpath(common + QStringLiteral("/Def"));
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
  LoadSuitePaths();
  qntest::writeFile(common + QStringLiteral("/Def/Setup.ini"), "[<Default>]\r\nColRif=44\r\n[Job]\r\nColRif=33\r\n");
  const QString key = QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede");
  struct Case {
    QString registry, operation5;
    const char* columnWidth;
  };
  // A name of 260 letters matches no section, so the column width comes from <Default>, 44. Job
  // gives 33, and in the last case the name passed by the operation wins over the one in the
  // registry.
  for (const Case& c : {Case{QString(260, QLatin1Char('J')), QString(), "44"}, Case{QStringLiteral("Job"), QString(), "33"},
                        Case{QString(260, QLatin1Char('J')), QStringLiteral("Job"), "33"}}) {
    SCOPED_TRACE(c.columnWidth);
    qn::RegWriteStr(key, QStringLiteral("Config"), c.registry);
    std::u16string name = c.operation5.toStdU16String();
    // Called in each case, also with an empty name, so a name given in one case is not carried
    // into the next.
    engine::DrxOperation(db_.get(), drxSetConfig, name.data());
    auto db = dk::DkDatabase::create();
    engine::DrxOperation(db.get(), drxSetUp, nullptr);
    EXPECT_EQ(GetDrawingVariableText(QStringLiteral("LCOL"), db.get()), QString::fromLatin1(c.columnWidth));
  }
  // The registry value outlives the test, so it is emptied again.
  qn::RegWriteStr(key, QStringLiteral("Config"), QString());
  SetCurrentDrxDb(db_.get());
}

// The manager's connector with counting stand-ins for the library's procedures.
int g_creates = 0, g_destroys = 0, g_commandOnes = 0;
// The count itself serves as the connector: 1, then 2. The values are distinct and not null, which
// is all the test compares, and they point at nothing.
void* CountingCreate(const char16_t*, void*) { return reinterpret_cast<void*>(uintptr_t(++g_creates)); }
void CountingDestroy(void*) { ++g_destroys; }
// Only command 1 is counted; any other command answers 0.
int32_t CountingUtils(void*, int32_t command, char16_t*, int32_t) { return command == 1 ? ++g_commandOnes : 0; }

TEST_F(Schema, OneConnectorPerFile) {
  TQnManagerFake& manager = TheConnectorManager();
  manager.DestroyConnector();
  // The manager outlives this test, so its four procedures are kept and put back at the end.
  const void* saved[4] = {manager.DbcCreate, manager.DbcDestroy, manager.DbcUtils, manager.DbcUpdate};
  manager.DbcCreate = reinterpret_cast<void*>(&CountingCreate);
  manager.DbcDestroy = reinterpret_cast<void*>(&CountingDestroy);
  manager.DbcUtils = reinterpret_cast<void*>(&CountingUtils);
  manager.DbcUpdate = reinterpret_cast<void*>(&Tap);
  g_creates = g_destroys = g_commandOnes = 0;
  const QString folder = qntest::freshDir(QStringLiteral("connector"));
  qntest::writeFile(folder + QStringLiteral("/Plan.dwg"), "x");
  // A link gives one file a second name, while plan.dwg below is a separate file; the test
  // therefore needs a file system that tells upper from lower case.
  QFile::link(folder + QStringLiteral("/Plan.dwg"), folder + QStringLiteral("/other.dwg"));
  qntest::writeFile(folder + QStringLiteral("/plan.dwg"), "another file");
  // GetCurrentConnector takes the file from the last drawing name, so changing that name is how
  // the test switches drawings.
  PrepareLastDrawingName(folder + QStringLiteral("/Plan.dwg"));
  void* first = GetCurrentConnector();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(GetCurrentConnector(), first);
  EXPECT_EQ(g_creates, 1);
  EXPECT_EQ(g_commandOnes, 2) << "command 1 at each call";
  PrepareLastDrawingName(folder + QStringLiteral("/other.dwg"));
  EXPECT_EQ(GetCurrentConnector(), first) << "two names of one file";
  PrepareLastDrawingName(folder + QStringLiteral("/plan.dwg"));
  EXPECT_NE(GetCurrentConnector(), first) << "another file that differs only by case";
  // The connector of the first file was destroyed when the second was made: the manager holds one
  // at a time.
  EXPECT_EQ(g_creates, 2);
  EXPECT_EQ(g_destroys, 1);
  // Must run before the procedures are put back: the connector is only the number 2, and the
  // library's own destroy would take it for a pointer.
  manager.DestroyConnector();
  manager.DbcCreate = const_cast<void*>(saved[0]), manager.DbcDestroy = const_cast<void*>(saved[1]);
  manager.DbcUtils = const_cast<void*>(saved[2]), manager.DbcUpdate = const_cast<void*>(saved[3]);
}

// The tap in front of the real connector: each record copied, then handed on.
void* g_realUpdate = nullptr;
int32_t TapAndForward(void* connector, REntData* record, int32_t flags, int32_t counter) {
  // The copy is made first, so the test sees the record as the engine sent it. The engine gets the
  // real connector's answer; the one from Tap is dropped.
  Tap(connector, record, flags, counter);
  using TDbcUpdate = int32_t (*)(void*, REntData*, int32_t, int32_t);
  return reinterpret_cast<TDbcUpdate>(g_realUpdate)(connector, record, flags, counter);
}

TEST_F(Schema, TheConnectorKeepsWhatTheEngineWrote) {
  TQnManagerBase real;
  // These two are called directly further down, so the test stops here if the library did not
  // provide them.
  ASSERT_NE(real.DbcCreate, nullptr);
  ASSERT_NE(real.DbcGetEntity, nullptr);
  g_realUpdate = real.DbcUpdate;
  real.DbcUpdate = reinterpret_cast<void*>(&TapAndForward);
  Block(QStringLiteral("RELE"), {{"CODICE2", "REL24"}, {"SIGLA", "K7"}, {"UBIC1", "A1"}, {"DESC1", "Pompa"}, {"C1", "A1"},
                                 {"C2", ""}, {"D1", "x"}});
  Line({0, 0, 0}, {10, 0, 0});
  const std::u16string schema = (qntest::freshDir(QStringLiteral("connector_keeps")) + QStringLiteral("/plan.SCH")).toStdU16String();
  using TDbcCreate = void* (*)(const char16_t*, void*);
  void* connector = reinterpret_cast<TDbcCreate>(real.DbcCreate)(schema.c_str(), nullptr);
  ASSERT_NE(connector, nullptr);
  TQnSchemaBase catalogue(db_.get());
  // The catalogue begins with the connector's query functions, bound when it is made.
  EXPECT_TRUE(catalogue.DbcCount && catalogue.DbcGetEntityIndex && catalogue.DbcUtils && catalogue.DbcStorage);
  EXPECT_EQ(catalogue.DbcGetEntity, real.DbcGetEntity);
  ScanModelSpaceForSchema(&real, &catalogue, connector, dbcQuery, db_.get());
  // The relay, the wire and the end of the batch.
  ASSERT_EQ(g_tapped.size(), 3u);
  using TDbcGetEntity = REntData* (*)(void*, const char16_t*);
  for (size_t i = 0; i < 2; ++i) {
    const REntData& sent = g_tapped[i].record;
    // The connector finds a record by its identifier, so the text of CID_RIF is the key.
    const std::u16string key = FieldText(sent.CID_RIF).toStdU16String();
    const REntData* kept = reinterpret_cast<TDbcGetEntity>(real.DbcGetEntity)(connector, key.c_str());
    ASSERT_NE(kept, nullptr);
    // Each entry gives a field's place and its width in UTF-16 units, so one loop can compare
    // fields of different array sizes as text.
    for (auto [name, offset, width] : {std::tuple{"SIG_RIF", offsetof(REntData, SIG_RIF), 36}, {"CODICE2", offsetof(REntData, CODICE2), 128},
                                       {"UBI_RIF", offsetof(REntData, UBI_RIF), 44}, {"_DES_RIF", offsetof(REntData, _DES_RIF), 68},
                                       {"PIN_RIF", offsetof(REntData, PIN_RIF), 44}, {"ARE_SIM", offsetof(REntData, ARE_SIM), 4},
                                       {"TIP_BLO", offsetof(REntData, TIP_BLO), 4}, {"FOG_RIF", offsetof(REntData, FOG_RIF), 12},
                                       {"DWG_NOM", offsetof(REntData, DWG_NOM), 68}, {"IDE_RIF", offsetof(REntData, IDE_RIF), 20},
                                       {"NOM_BLK", offsetof(REntData, NOM_BLK), 36}}) {
      // The offset and width are copied into captures with names of their own, since C++17 does
      // not let a lambda capture structured bindings directly.
      auto text = [at = offset, chars = width](const REntData& r) {
        return FieldText(reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(&r) + at), size_t(chars));
      };
      EXPECT_EQ(text(*kept), text(sent)) << name;
    }
  }
  EXPECT_EQ(FieldText(g_tapped[0].record.SIG_RIF), QStringLiteral("K7"));
  // Done last, because the records returned by DbcGetEntity are read in the loop above.
  reinterpret_cast<void (*)(void*)>(real.DbcDestroy)(connector);
}

// ---- end to end as the CAD host runs it ----

// Three sheets with title blocks CART; relays RELE with empty tags (the second with an alias
// attribute), a reference NPRIF on sheet 1 whose link 0 names the relay on sheet 3 (column
// 4, row B of the frame grid), wires on sheet 1.
const char* const kSchemaDrawing = R"(import ezdxf, sys
doc = ezdxf.new('R2000')
doc.appids.new('NorvaneUniqueId')
qn = doc.rootdict.add_new_dict('QNVARS')
for key, value in [('DICT_CONFIG', '1'), ('NCART', 'CART'), ('XRIF', '0'), ('YRIF', '300'), ('LCOL', '40'),
                   ('LRIGA', '50'), ('POSCOL', '2'), ('CEIEN61082', sys.argv[2])]:
    qn.add_xrecord(key).reset([(1, value)])
cart = doc.blocks.new('CART')
for i, tag in enumerate(['FOG', 'TOTFOG']):
    cart.add_attdef(tag, (0, i * 5))
rele = doc.blocks.new('RELE')
rele.add_circle((0, 0), 2)
for i, tag in enumerate(['CODICE2', 'SIGLA', 'ALIAS', 'VINCOLO']):
    rele.add_attdef(tag, (0, i * 5))
wire_mark = doc.blocks.new('NUMFILO')
for i, tag in enumerate(['R1', 'NOTE']):
    wire_mark.add_attdef(tag, (0, i * 5))
for name in ['NPRIF1', 'NARIF2']:
    block = doc.blocks.new(name)
    for i, tag in enumerate(['F1', 'S1', 'R1']):
        block.add_attdef(tag, (0, i * 5))
msp = doc.modelspace()
for sheet in ['1', '2', '3']:
    layer = '00000' + sheet
    for prefix in 'DFT':
        doc.layers.add(prefix + '_' + layer)
    doc.layers.get('D_' + layer).new_extension_dict().add_xrecord('QNLAYER').reset([(1, sheet), (1, ''), (1, ''), (90, 2)])
    title = msp.add_blockref('CART', (0, 0), dxfattribs={'layer': 'D_' + layer})
    for tag in ['FOG', 'TOTFOG']:
        title.add_attrib(tag, 'old')
def relay(layer, at, alias, uid):
    r = msp.add_blockref('RELE', at, dxfattribs={'layer': layer})
    r.add_attrib('CODICE2', 'REL24')
    r.add_attrib('SIGLA', '')
    if alias is not None:
        r.add_attrib('ALIAS', alias)
        r.add_attrib('VINCOLO', 'A')
    if uid:
        r.set_xdata('NorvaneUniqueId', [(1000, uid)])
# Every relay has its identifier: the connector takes unmarked relays in identifier order,
# so identifiers made afresh at random would decide which formation the IEC relay joins.
relay('D_000001', (50, 250), None, '11111111111111111111111111111111')
relay('D_000002', (50, 250), 'A5', '22222222222222222222222222222222')
relay('D_000003', (170, 220), None, '0123456789abcdef0123456789abcdef')
for name, layer, at in [('NPRIF1', 'D_000001', (100, 250)), ('NARIF2', 'D_000003', (170, 220))]:
    ref = msp.add_blockref(name, at, dxfattribs={'layer': layer})
    for tag, text in [('F1', ''), ('S1', ''), ('R1', 'X1')]:
        ref.add_attrib(tag, text)
# The wire mark that the references' own mark stands for.
number = msp.add_blockref('NUMFILO', (60, 150), dxfattribs={'layer': 'D_000002'})
number.add_attrib('R1', 'X1')
number.add_attrib('NOTE', 'W12')
msp.add_line((0, 200), (100, 200), dxfattribs={'layer': 'F_000001'})
msp.add_line((100, 200), (100, 100), dxfattribs={'layer': 'F_000001'})
doc.saveas(sys.argv[1]))";

// Prints one line for each block reference: name, layer and the attributes as tag=text. Bit 1 of
// an attribute's flags means invisible and adds (hidden), so the test compares the visibility
// together with the text.
const char* const kSchemaReadBack = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
for r in doc.modelspace().query('INSERT'):
    print(r.dxf.name, r.dxf.layer, ';'.join(a.dxf.tag + '=' + a.dxf.text + ('(hidden)' if a.dxf.flags & 1 else '') for a in r.attribs))
)";

class SchemaEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drawing is made and read back by ezdxf, so without it the test is skipped, not failed.
    if (dctest::RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed")))
      GTEST_SKIP() << "ezdxf is missing";
    dir = qntest::freshDir(QStringLiteral("schema_e2e"));
    const QString common = dir + QStringLiteral("/common");
    qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("CommonDir"), common);
    // The symbol library through the table library: relays are of family K.
    for (const QString& folder : {common + QStringLiteral("/Lib"), common + QStringLiteral("/Library/Lib")}) {
      QDir().mkpath(folder);
      DBDATA table = nullptr;
      void* companion = nullptr;
      ASSERT_TRUE(qn::OpenLib001(table, companion, DB_OPEN_CREATE, folder));
      // The row is begun blank, filled, then stored with d4append and flushed before the table is
      // closed, so that the host process finds it on disk.
      qn::DbfAppendBlank(table);
      qn::DbfSetStr(table, QStringLiteral("FUNZIONE"), QStringLiteral("RELE"));
      qn::DbfSetDouble(table, QStringLiteral("TIP_SIM"), 1);
      // The letter is the same in all four columns, so the family does not depend on which of them
      // is read.
      for (const char* column : {"LETTERA", "LET_346", "L81_346", "LIEC346"})
        qn::DbfSetStr(table, QString::fromLatin1(column), QStringLiteral("K"));
      d4append(table);
      d4flush(table);
      qn::DbfClose(table, companion);
    }
  }
  // The drawing made, run through the C host, and the saved file's references as ezdxf reads
  // them.
  QStringList Run(const char* iec) {
    const QString drawing = dir + QStringLiteral("/plan.dxf");
    const QString saved = dir + QStringLiteral("/saved.dwg");
    // The argument ends up in the drawing variable CEIEN61082, which chooses the form of the
    // references. The script prints nothing when it succeeds, so any output counts as a failure.
    EXPECT_EQ(dctest::RunPython(QLatin1String(kSchemaDrawing), {drawing, QString::fromLatin1(iec)}), QString());
    QProcess host;
    host.start(QStringLiteral(QN_SCHEMA_C_HOST), {drawing, saved});
    // The limit is in milliseconds, two minutes for the whole run.
    EXPECT_TRUE(host.waitForFinished(120000));
    const QByteArray errors = host.readAllStandardError();
    EXPECT_EQ(host.exitCode(), 0) << errors.toStdString();
    // The C host prints the answer of each step, so this one text checks that they all came back
    // 0, including the save and release without a database.
    EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()),
              QStringLiteral("refs 0\nsave 0\nrelease 0\nnull save 0 release 0\n"));
    // ezdxf reads no DWG: the saved file goes to DXF through the kit's reader.
    std::unique_ptr<dk::DkDatabase> back = dk::readDrawingFile(saved);
    EXPECT_NE(back, nullptr);
    if (!back) return {};
    const QString dxf = dir + QStringLiteral("/saved.dxf");
    dk::writeDxfFile(*back, dxf, dk::DkDxfVersion::kAC1015);
    return dctest::RunPython(QLatin1String(kSchemaReadBack), {dxf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString dir;
};

TEST_F(SchemaEndToEnd, MarksAndReferencesWrittenBack) {
  // The references hide their own tag once they show a cross reference, and show the tag the
  // connector gives them: the wire mark that their own mark X1 stands for.
  const QString settings = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products");
  // The host is a separate process, so the options are passed through the registry and the ini
  // file, and both must be written before Run.
  qn::RegWriteInt(settings, QStringLiteral("ReferenceTag"), 1);
  LoadSuitePaths();
  qntest::writeFile(SuitePaths().MainIniFile, "[Calculation]\r\nNoSiglaRinvii=1\r\n");
  // The unmarked relay of IEC level A joins the formation of another unmarked relay: the two
  // share K2, and the level is told by its alias, shown in place of its tag.
  EXPECT_EQ(Run("0").join(QLatin1Char('\n')).toStdString(),
            QStringList({"CART D_000001 FOG=1;TOTFOG=3", "CART D_000002 FOG=2;TOTFOG=3", "CART D_000003 FOG=3;TOTFOG=3",
                         "RELE D_000001 CODICE2=REL24;SIGLA=K1",
                         "RELE D_000002 CODICE2=REL24;SIGLA=K2(hidden);ALIAS=K2-K1;VINCOLO=A",
                         "RELE D_000003 CODICE2=REL24;SIGLA=K2", "NPRIF1 D_000001 F1=3/B4;S1=W12;R1=X1(hidden)",
                         "NARIF2 D_000003 F1=1/B2;S1=W12;R1=X1(hidden)", "NUMFILO D_000002 R1=X1;NOTE=W12"})
                .join(QLatin1Char('\n'))
                .toStdString());
  // In the IEC form, and without the tag option the reference's own tag is left as it was.
  qn::RegWriteInt(settings, QStringLiteral("ReferenceTag"), 0);
  qntest::writeFile(SuitePaths().MainIniFile, "");
  // Run makes the drawing anew, so no mark or hidden tag of the first run is carried over. The
  // same target now reads /3.B4, with S1 empty and X1 still visible.
  const QStringList iec = Run("1");
  EXPECT_TRUE(iec.contains(QStringLiteral("NPRIF1 D_000001 F1=/3.B4;S1=;R1=X1"))) << iec.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
