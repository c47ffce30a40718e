// The electrical drawing primitives on a drawing of the test's own: typed result lists and
// their builder, xrecord lists, block attributes to and from TAttr lists, sheet switching,
// erasing in a window, groups, unique identifiers, attributes from definitions and the
// block, layer and hatch utilities; end to end on an ezdxf-made drawing that ezdxf reads
// back, with the exported DWG read by LibreDWG.
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/res_buf.h"
#include "engine/objects/text_primitives.h"
#include "engine/objects/unique_ids.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/library_blocks.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/tests/dwg_helpers.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"
#include "tablekit.h"

#include "drawcore_host.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

// The table library's allocator as this test program sees it: it can be made to fail, to
// show what a node does when no memory is left.
namespace {
// The flag is global to the program, so a test raises it for one call and lowers it before the
// next. Left up, every later allocation that comes through the function below would give null, in
// other tests too.
bool g_allocFails = false;
}
// C linkage keeps the name unmangled, so the dynamic linker can bind callers to this definition
// ahead of the library's own. With the flag down it passes the size on unchanged, and the tests
// run on real table memory.
extern "C" void* QnAllocMem(uint32_t size) {
  if (g_allocFails) return nullptr;
  // RTLD_NEXT starts the search after this program. A plain lookup of the name could find this
  // very function again and recurse without end. The static keeps the address, so the search is
  // made once.
  static auto real = reinterpret_cast<void* (*)(uint32_t)>(dlsym(RTLD_NEXT, "QnAllocMem"));
  return real(size);
}

namespace {

using namespace engine;

// The pointer goes into the string's own buffer and is valid only while that string lives
// unchanged. A temporary argument lasts to the end of the full expression, which is enough for a
// memcpy in the same statement but not for keeping the pointer.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// One attribute definition for MakeBlock. The defaults let a test name just tag, prompt and text.
// Flags 2 marks a constant definition, for which an inserted reference gets no attribute.
struct TAttrDef {
  QString tag, prompt, text;
  int flags = 0;
  dk::DkPoint3 position{};
};

// Gives each test a new, empty drawing and makes it the current one, which calls without a
// database argument, such as CreateLine, work on. The helpers build a block, insert it, and move
// its attributes to and from lists. What a test opens it closes again before other code works on
// the same object.
class Objects : public ::testing::Test {
 protected:
  // The engine settings are global and outlive a test, so the constraint setting is put back to 0
  // here. The two applications must be registered because extended data of an application the
  // drawing lacks is refused, as XrecordListsAndExtendedData shows.
  void SetUp() override {
    db_ = dk::DkDatabase::create();
    SetCurrentDrxDb(db_.get());
    EngineSettings().VincoliDDa = 0;
    EnsureRegApp(QStringLiteral("NorvaneUniqueId"), db_.get());
    EnsureRegApp(QStringLiteral("MACRO_ATTR"), db_.get());
  }
  // The current drawing is a bare pointer to what db_ owns. gtest destroys the fixture after
  // TearDown, so clearing it here keeps it from outliving the drawing.
  void TearDown() override { SetCurrentDrxDb(nullptr); }

  dk::DkDatabase& Db() { return *db_; }

  // Builds a block whose definitions stand in the order given, the order in which the attribute
  // lists later come. The default line from (0,0) to (10,5) gives the block its size. The extents
  // test and the window test count on these numbers.
  dk::DkObjectId MakeBlock(const QString& name, const std::vector<TAttrDef>& definitions, bool withLine = true) {
    auto record = std::make_unique<dk::DkBlockTableRecord>();
    record->setName(name);
    auto* table = Db().open<dk::DkSymbolTable>(Db().blockTableId(), dk::DkOpenMode::kForWrite);
    const dk::DkObjectId id = table->add(std::move(record));
    table->close();
    // The record was moved into the table, so from here on it is reached through the id that add
    // returned. The table is closed before its new record is opened for writing.
    auto* block = Db().open<dk::DkBlockTableRecord>(id, dk::DkOpenMode::kForWrite);
    if (withLine) AddLineToBlock(*block, {0, 0, 0}, {10, 5, 0});
    for (const TAttrDef& d : definitions) {
      auto definition = std::make_unique<dk::DkAttributeDefinition>();
      definition->tag = d.tag;
      definition->prompt = d.prompt;
      definition->text = d.text;
      definition->flags = d.flags;
      definition->position = d.position;
      block->appendEntity(std::move(definition));
    }
    block->close();
    return id;
  }

  // A failed insertion is recorded and the test goes on with the id as it stands, because gtest's
  // ASSERT macros cannot be used in a function that returns a value. With the default scale 0 the
  // block keeps its size: inserted at x 100, its 10-wide line spans 100 to 110.
  dk::DkObjectId Insert(const dk::DkObjectId& block, const dk::DkPoint3& at = {}, double rotation = 0, double scale = 0) {
    dk::DkObjectId reference;
    EXPECT_TRUE(InsertBlockReference(block, at, reference, &Db(), rotation, scale));
    return reference;
  }

  // The caller must close what it gets. Reading is the default; a test that writes attributes
  // through the reference asks for kForWrite.
  dk::DkBlockReference* Open(const dk::DkObjectId& id, dk::DkOpenMode mode = dk::DkOpenMode::kForRead) {
    return Db().open<dk::DkBlockReference>(id, mode);
  }

  // Finds an attribute by its exact tag, case included, which is how the constraint test tells
  // VINCOLO from vincolo. It peeks instead of opening, so a test can read or set a field in one
  // expression with nothing to close. The id must be that of a block reference; a tag that is not
  // there gives null.
  dk::DkAttribute* Attribute(const dk::DkObjectId& reference, const QString& tag) {
    const auto* opened = dynamic_cast<const dk::DkBlockReference*>(Db().peek(reference.handle));
    for (dk::DkHandle h : opened->attributes())
      if (auto* a = dynamic_cast<dk::DkAttribute*>(Db().peekMutable(h)); a && a->tag == tag) return a;
    return nullptr;
  }

  // The caller owns the list and frees it with qn::TextListFree. Option 0 is used where only
  // values matter, 0x01 is set where prompts are compared, and 0x10 where Parameter, HadParameter
  // or VarAssigned are looked at.
  TAttr* Read(const dk::DkObjectId& reference, int options) {
    dk::DkBlockReference* opened = Open(reference);
    TAttr* list = ReadBlockAttributes(opened, options);
    opened->close();
    return list;
  }
  // Nodes are paired with attributes by their Index when byIndex is true, else by tag. The list
  // stays the caller's, so a test can change a node and write it again. The tests pass 0x0C where
  // visibility and the "<vari>" rule are to apply.
  void Write(const dk::DkObjectId& reference, const TAttr* list, bool byIndex, int options) {
    dk::DkBlockReference* opened = Open(reference, dk::DkOpenMode::kForWrite);
    WriteBlockAttributes(*opened, list, byIndex, options);
    opened->close();
  }

  // Owns the test's drawing; the current-drawing pointer only borrows it.
  std::unique_ptr<dk::DkDatabase> db_;
};

// ---- result lists ----

TEST(ResultLists, ValueKindsOfCodes) {
  // Pairs of a group code and the kind of value it carries, 5000 meaning none. A code that is
  // already a kind, such as 5005, maps to itself. In the last pair only the low 16 bits count:
  // 0x10001 is taken as code 1 and gives 5005, a text.
  const std::pair<int, int> cases[] = {{5, 5000},      {290, 5003},    {1071, 5010}, {1072, 1072}, {5005, 5005},
                                       {-1, 5000},     {1, 5005},      {10, 5009},   {40, 5001},   {62, 5003},
                                       {90, 5010},     {330, 5006},    {1000, 5005}, {1010, 5009}, {1040, 5001},
                                       {1070, 5003},   {999, 5000},    {0, 5000},    {102, 5000},  {0x10000 + 1, 5005}};
  for (const auto& [code, kind] : cases) EXPECT_EQ(DxfCodeToResType(code), kind) << code;
}

// The builder takes a variable argument list: a code, then a value of the C type that code calls
// for, up to a closing 0. The compiler checks none of it, so a value of the wrong type or a
// missing one shifts everything after it. Code -3 takes no value, which is why 1000 follows it
// directly.
TEST(ResultLists, BuilderTakesEachKindAndOwnsItsTexts) {
  const double point[3] = {1, 2, 3};
  const int64_t name[2] = {7, 9};
  // Texts of codes without a value kind (5020 as 0, -4, 5, 102, 300) are the node's own too:
  // LeakSanitizer tells when FreeResBufList leaves them behind.
  TResBuf* list = BuildResBuf(-4, u"<or", 5020, u"LINE", 62, 0x12345678, 10, point, 40, 2.5, 70, 0x10007, 330, name,
                              5, u"1F", 102, u"{ACAD", 300, u"testo", -3, 1000, u"valore", -4, u"or>", 0);
  ASSERT_NE(list, nullptr);
  std::vector<const TResBuf*> nodes;
  for (const TResBuf* node = list; node; node = node->Next) nodes.push_back(node);
  // Thirteen codes stand before the closing 0, which itself makes no node. A different count means
  // that a value was read as a code or a code as a value.
  ASSERT_EQ(nodes.size(), 13u);
  EXPECT_EQ(nodes[1]->RestType, 0) << "5020 is stored as the entity-type code";
  EXPECT_EQ(ResBufText(*nodes[1]), QStringLiteral("LINE"));
  EXPECT_EQ(nodes[2]->resval.rlong, 0x12345678) << "62 takes 32 bits though its kind is short";
  EXPECT_EQ(nodes[3]->resval.rpoint[2], 3);
  EXPECT_EQ(nodes[4]->resval.rreal, 2.5);
  EXPECT_EQ(nodes[5]->resval.rint, 7) << "the low 16 bits";
  EXPECT_EQ(nodes[6]->resval.rlname[1], 9);
  EXPECT_EQ(ResBufText(*nodes[7]), QStringLiteral("1F"));
  EXPECT_EQ(nodes[10]->RestType, -3);
  EXPECT_EQ(ResBufText(*nodes[11]), QStringLiteral("valore"));
  FreeResBufList(list);

  // A code outside the table frees what was built; 5000 ends a list like 0.
  EXPECT_EQ(BuildResBuf(1000, u"primo", 999, 0), nullptr);
  TResBuf* fence = BuildResBuf(5002, point, 5002, point, 5000);
  ASSERT_NE(fence, nullptr);
  // Each 5002 takes a point by address, as 10 does, so two nodes must be there and the second must
  // be the last: the end code 5000 makes none.
  ASSERT_NE(fence->Next, nullptr);
  EXPECT_EQ(fence->Next->Next, nullptr);
  FreeResBufList(fence);
}

// NextToken cuts the token and its separator off the front of the string it is given. A leading
// separator therefore gives an empty token with text still left, and a string without the
// separator comes back whole and leaves nothing. A loop has to test the remaining text, not the
// token, to know when it is done.
TEST(ResultLists, NextTokenAndDrawingName) {
  QString text = QStringLiteral(";resto;altro");
  EXPECT_EQ(NextToken(text, QLatin1Char(';')), QString());
  EXPECT_EQ(text, QStringLiteral("resto;altro"));
  EXPECT_EQ(NextToken(text, QLatin1Char('|')), QStringLiteral("resto;altro"));
  EXPECT_TRUE(text.isEmpty());

  auto db = dk::DkDatabase::create();
  char16_t out[256];
  // The name is what follows the last slash or backslash, without the .dwg ending and in capitals.
  // Quadro.A.dwg keeps its inner dot and gives QUADRO.A; a path without an ending loses only its
  // folder.
  const std::pair<const char*, const char*> names[] = {
      {"/prj/tavole/Quadro.A.dwg", "QUADRO.A"}, {"C:\\prj\\Schema", "SCHEMA"}, {"pianta", "PIANTA"}};
  for (const auto& [file, name] : names) {
    db->setFileName(QLatin1String(file));
    GetDrawingName(out, 256, db.get());
    EXPECT_EQ(QString::fromUtf16(out), QLatin1String(name)) << file;
  }
  // The buffer's size is the limit.
  char16_t small[5] = {u'x', u'x', u'x', u'x', u'x'};
  db->setFileName(QStringLiteral("/prj/Quadro.A.dwg"));
  GetDrawingName(small, 5, db.get());
  EXPECT_EQ(QString::fromUtf16(small), QStringLiteral("QUAD"));
}

// Shows how an xrecord becomes an attribute list: items of codes 1, 2 and 3 in a row give one
// node's tag, prompt and value. Reading a record that is not there fails and, with the last
// argument false, creates nothing.
TEST_F(Objects, XrecordListsAndExtendedData) {
  const dk::DkObjectId line = CreateLine({0, 0, 0}, {1, 0, 0});
  TAttr* list = nullptr;
  EXPECT_FALSE(ReadEntityXrecordList(line, QStringLiteral("QNPIN"), list, false));
  EXPECT_EQ(GetEntityXrecord(line, QStringLiteral("QNPIN"), dk::DkOpenMode::kForRead, false), nullptr) << "nothing made";
  // A trailing code-1 item with only one item after it makes no node.
  dk::DkXrecord* record = GetEntityXrecord(line, QStringLiteral("QNPIN"), dk::DkOpenMode::kForWrite, true);
  ASSERT_NE(record, nullptr);
  // Six items, one node. PIN, the prompt and "1" make it, the integer 70 makes none, and RESTO is
  // followed by one item only. The 300-character prompt is longer than a node holds and reads back
  // as 255.
  record->setData({dk::DkResBuf::ofText(1, QStringLiteral("PIN")), dk::DkResBuf::ofText(2, QString(300, QLatin1Char('p'))),
                   dk::DkResBuf::ofText(3, QStringLiteral("1")), dk::DkResBuf::ofInt(70, 4), dk::DkResBuf::ofText(1, QStringLiteral("RESTO")),
                   dk::DkResBuf::ofText(2, QStringLiteral("solo"))});
  record->close();
  // The list is not empty when the reader gets it, so a reader that appended would end with two
  // nodes where one is expected.
  AddAttrNode(list, QStringLiteral("VECCHIO"), QStringLiteral("x"));
  ASSERT_TRUE(ReadEntityXrecordList(line, QStringLiteral("QNPIN"), list, false));
  ASSERT_EQ(qn::TextListCount(list), 1) << "the caller's list is replaced";
  EXPECT_EQ(qn::AttrTag(*list), QStringLiteral("PIN"));
  EXPECT_EQ(qn::AttrPrompt(*list).size(), 255);
  EXPECT_EQ(qn::AttrValue(*list), QStringLiteral("1"));
  // Writing the list under another name and reading it again must lose nothing more: the prompt
  // was already cut to 255 characters and now fits.
  ASSERT_TRUE(WriteEntityXrecordList(line, QStringLiteral("COPIA"), list));
  TAttr* copy = nullptr;
  ASSERT_TRUE(ReadEntityXrecordList(line, QStringLiteral("COPIA"), copy, false));
  EXPECT_EQ(qn::AttrPrompt(*copy), qn::AttrPrompt(*list));
  qn::TextListFree(list);
  qn::TextListFree(copy);

  // Extended data of an application the drawing lacks is refused whole.
  auto* entity = Db().open<dk::DkEntity>(line, dk::DkOpenMode::kForWrite);
  TResBuf* known = BuildResBuf(1001, u"NorvaneUniqueId", 1000, u"abc", 0);
  EXPECT_TRUE(SetEntityXData(*entity, known));
  TResBuf* unknown = BuildResBuf(1001, u"SCONOSCIUTA", 1000, u"x", 1070, 3, 0);
  EXPECT_FALSE(SetEntityXData(*entity, unknown));
  entity->close();
  FreeResBufList(known);
  FreeResBufList(unknown);
  // The two items are the 1001 and the 1000 of the accepted list. The refused one neither added
  // its own items nor cleared those already there.
  EXPECT_EQ(Db().peek(line.handle)->xData().size(), 2u);
  EXPECT_EQ(GetEntityColorName(line), QStringLiteral("BYLAYER"));
  EXPECT_EQ(GetEntityColorName({}), QString());
}

// Runs through the helpers that search model space, with one line on a frozen layer as the case
// that tells them apart: the collecting search skips it, the layer listing shows it and purging
// respects it.
TEST_F(Objects, LinesStylesAndReferenceSearch) {
  CreateLayer(QStringLiteral("GELO"), 1, &Db());
  CreateLayer(QStringLiteral("VUOTO"), 1, &Db());
  auto* frozen = Db().open<dk::DkLayerTableRecord>(GetLayerId(QStringLiteral("GELO"), &Db()), dk::DkOpenMode::kForWrite);
  frozen->setIsFrozen(true);
  frozen->close();
  // The current layer is switched only for the next line, so that a line created without a layer
  // name lands on the frozen layer. It is put back to 0 before the visible entities are made.
  Db().setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("GELO"));
  const dk::DkObjectId hidden = CreateLineOnLayer({0, 0, 0}, {1, 0, 0}, -1, {}, {});
  EXPECT_EQ(GetEntityLayer(hidden), QStringLiteral("GELO")) << "an empty name is the current layer";
  Db().setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("0"));
  const dk::DkObjectId shown = CreateLine({0, 0, 0}, {1, 1, 0});
  const dk::DkObjectId block = MakeBlock(QStringLiteral("Relè"), {{QStringLiteral("SIGLA"), {}, {}}});
  const dk::DkObjectId reference = Insert(block);
  std::vector<dk::DkObjectId> lines, all;
  // Both calls leave out what lies on a frozen layer. With false only lines are taken, with true
  // block references too, in the order in which they were added to model space.
  CollectModelSpaceLines(lines, false);
  CollectModelSpaceLines(all, true);
  EXPECT_EQ(lines, (std::vector<dk::DkObjectId>{shown}));
  EXPECT_EQ(all, (std::vector<dk::DkObjectId>{shown, reference}));

  bool hasAttributes = false;
  EXPECT_EQ(GetBlockNameById(reference, false, &hasAttributes), QStringLiteral("Relè"));
  EXPECT_TRUE(hasAttributes);
  EXPECT_EQ(GetBlockNameById(shown, false, &hasAttributes), QString());
  // The block name is compared without regard to case, accented letters included: RELÈ finds Relè.
  // The reference comes back open and has to be closed. The later search with layer GELO finds
  // nothing because the layer must match as well.
  dk::DkBlockReference* found = FindBlockReferenceOnLayer(QStringLiteral("RELÈ"), nullptr, QStringLiteral("0"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->objectId(), reference);
  found->close();
  EXPECT_EQ(FindBlockReferenceOnLayer(QStringLiteral("RELÈ"), nullptr, QStringLiteral("GELO")), nullptr);

  // The second call gives the same name in lower case with another font, height and width. It
  // still reports success, so true means that the style exists, not that it has the properties
  // asked for.
  EXPECT_TRUE(CreateTextStyle(QStringLiteral("SIMPLEX"), QStringLiteral("simplex.shx"), 0, 0.81, 0));
  EXPECT_TRUE(CreateTextStyle(QStringLiteral("simplex"), QStringLiteral("altro.shx"), 5, 1, 0));
  const auto* style = dynamic_cast<const dk::DkTextStyleTableRecord*>(Db().peek(GetTextStyleId(QStringLiteral("SIMPLEX")).handle));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->font, QStringLiteral("simplex.shx")) << "an existing style is left unchanged";
  EXPECT_EQ(style->widthFactor, 0.81);

  // While it lives, the presenter takes the messages that the engine would show and keeps them for
  // inspection. It has to exist before the two calls below.
  win::ScriptedMessagePresenter presenter;
  ShowModelSpaceLayers();
  ShowLayerList();
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(presenter.shown()[0].caption, QStringLiteral("Errore"));
  // One line for each entity, layer then type, in drawing order. The line on the frozen layer is
  // listed first, although the collecting search above passed it over.
  EXPECT_TRUE(presenter.shown()[0].text.startsWith(QStringLiteral("GELO - LINE\n0 - LINE\n0 - INSERT\n")))
      << presenter.shown()[0].text.toStdString();
  EXPECT_TRUE(presenter.shown()[1].text.startsWith(QStringLiteral("0  "))) << presenter.shown()[1].text.toStdString();

  // Of the two layers made here VUOTO holds nothing and goes. Being frozen does not make GELO a
  // candidate, since an entity still refers to it.
  EXPECT_TRUE(PurgeLayers());
  EXPECT_TRUE(GetLayerId(QStringLiteral("VUOTO"), &Db()).isNull());
  EXPECT_FALSE(GetLayerId(QStringLiteral("GELO"), &Db()).isNull()) << "its line uses it";
}

// ---- attribute values ----

TEST(AttrValues, LongValuesLiveInTableMemoryAndSurviveAFailedAllocation) {
  TAttr* list = nullptr;
  // A tag is cut to 255 characters. A value of up to 255 stays inside the node with IsExt 0; at
  // 256 it moves to memory of its own, reached through ValueExt, and IsExt becomes 1. Readers go
  // through qn::AttrValue, which gives the value in either case.
  TAttr* node = AddAttrNode(list, QString(300, QLatin1Char('T')), QString(255, QLatin1Char('a')));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(qn::AttrTag(*node).size(), 255);
  EXPECT_EQ(node->IsExt, 0);
  EXPECT_EQ(qn::AttrValue(*node).size(), 255);
  SetAttrValue(*node, QString(256, QLatin1Char('b')));
  EXPECT_EQ(node->IsExt, 1);
  EXPECT_TRUE(node->ValueExt != nullptr);

  // No memory for a longer value: the node keeps the one it had, not a stale inline text.
  SetAttrValue(*node, QStringLiteral("corto"));
  SetAttrValue(*node, QString(400, QLatin1Char('c')));
  EXPECT_EQ(qn::AttrValue(*node), QString(400, QLatin1Char('c')));
  g_allocFails = true;
  // The new memory has to be obtained before the old value is given up. Freeing first would leave
  // the node without either when the allocation returns null.
  SetAttrValue(*node, QString(10000, QLatin1Char('d')));
  g_allocFails = false;
  EXPECT_EQ(node->IsExt, 1);
  EXPECT_EQ(qn::AttrValue(*node), QString(400, QLatin1Char('c')));

  // Another module frees the long value with the table library's own QnFreeMem.
  void* tablekit = dlopen((qntest::binDir() + QStringLiteral("/Tablekit122.so")).toLocal8Bit().constData(), RTLD_NOW);
  ASSERT_NE(tablekit, nullptr) << dlerror();
  // The function is taken by name from the library itself, as a separate module would reach it.
  // The call below succeeds only if the long value came from the same allocator.
  auto freeMem = reinterpret_cast<int32_t (*)(void*)>(dlsym(tablekit, "QnFreeMem"));
  ASSERT_NE(freeMem, nullptr);
  char16_t* longValue = node->ValueExt;
  EXPECT_EQ(freeMem(longValue), 0);
  // The node must forget the freed memory. With pointer and flag left as they were, TextListFree
  // below would free it a second time.
  node->ValueExt = nullptr;
  node->IsExt = 0;
  // A real value is stored as text with six decimals. The node goes in front, so list now points
  // to it and the long-value node comes second.
  TAttr* real = AddAttrNodeReal(list, QStringLiteral("X"), 1.5);
  EXPECT_EQ(qn::AttrValue(*real), QStringLiteral("1.500000"));
  EXPECT_EQ(list, real) << "new nodes go to the head";
  qn::TextListFree(list);
  dlclose(tablekit);
}

// ---- block attributes ----

TEST_F(Objects, ConstraintMasksReadWrittenAndMerged) {
  // Two tags that differ only in case, both with the text X#. Only the capital one is treated as a
  // constraint when a list is read or written.
  const dk::DkObjectId block = MakeBlock(QStringLiteral("K"), {{QStringLiteral("VINCOLO"), {}, QStringLiteral("X#")},
                                                               {QStringLiteral("vincolo"), {}, QStringLiteral("X#")}});
  const dk::DkObjectId first = Insert(block), second = Insert(block);
  TAttr* off = Read(first, 0);
  EXPECT_EQ(qn::AttrValue(*off), QStringLiteral("X#")) << "the setting off: the text";
  qn::TextListFree(off);

  // From here on the value of VINCOLO travels as a mask, a star and seven digits, instead of its
  // letters.
  EngineSettings().VincoliDDa = 1;
  TAttr* list = Read(first, 0);
  ASSERT_NE(list, nullptr);
  // In the mask the first digit stands for #, the second for F and the fifth for X. X# sets the
  // first and the fifth, whatever the order of its letters.
  EXPECT_EQ(qn::AttrValue(*list), QStringLiteral("*1000100"));
  EXPECT_EQ(qn::AttrValue(*list->Next), QStringLiteral("X#")) << "lower-case vincolo is no constraint";

  // The mask merges into the text: # kept... F added, X removed.
  qn::AttrSetValue(*list, QStringLiteral("*1100000"));
  qn::AttrSetValue(*list->Next, QStringLiteral("*1100000"));
  Write(first, list, true, 0);
  // The text was X#. In *1100000 the digit of # is 1 and keeps it, that of F is 1 and adds it, and
  // that of X is 0 and removes it. The tag in small letters just stores the mask as its text.
  EXPECT_EQ(Attribute(first, QStringLiteral("VINCOLO"))->text, QStringLiteral("#F"));
  EXPECT_EQ(Attribute(first, QStringLiteral("vincolo"))->text, QStringLiteral("*1100000"));
  // Shows all three digits at once: 0 removes a letter, 1 sets it, 2 leaves it as it is. From #XC
  // the mask *0100200 takes # and C away, adds F and keeps X.
  EXPECT_EQ(MergeConstraintFlags(QStringLiteral("#XC"), QStringLiteral("*0100200")), QStringLiteral("XF"));
  qn::TextListFree(list);

  // Masks *1000100 and *1100000 merge to *1200200; lower-case vincolo merges as a mask too.
  // (Set by their exact tags: the tag searches ignore case and would find VINCOLO.)
  Attribute(second, QStringLiteral("vincolo"))->text = QStringLiteral("*1000100");
  Attribute(first, QStringLiteral("vincolo"))->text = QStringLiteral("*1100000");
  // The list starts with the values of the second reference and is then merged with those of the
  // first. Where the digits agree they stay; where they differ they become 2: 1000100 and 1100000
  // differ in the second and fifth place. Written back later, a 2 leaves each reference its own
  // letter.
  TAttr* common = Read(second, 0x11);
  ASSERT_TRUE(MergeBlockAttributes(first, common));
  EXPECT_EQ(qn::AttrValue(*common), QStringLiteral("*1200200"));
  EXPECT_EQ(qn::AttrValue(*common->Next), QStringLiteral("*1200200"));
  qn::TextListFree(common);
  EngineSettings().VincoliDDa = 0;
}

// Follows one list through several writes. What the next write does depends on what the node was
// read with, so the test reads again after changing the record directly.
TEST_F(Objects, ParametersVisibilityAndVariedValues) {
  const dk::DkObjectId block = MakeBlock(QStringLiteral("P"), {{QStringLiteral("SIGLA"), QStringLiteral("Sigla"), {}},
                                                               {QStringLiteral("NOTE"), {}, {}}});
  const dk::DkObjectId reference = Insert(block);
  TAttr* list = Read(reference, 0x11);
  ASSERT_NE(list, nullptr);
  const QString longParameter(70, QLatin1Char('p'));
  // The length is in bytes, two for each of the 63 characters, the most a node's parameter holds
  // besides its end mark.
  std::memcpy(list->Parameter, U(longParameter.left(63)), 63 * 2);
  qn::AttrSetValue(*list, QString(10000, QLatin1Char('v')));
  Write(reference, list, false, 0x0C);
  qn::TextListFree(list);

  // A parameter written outside, 70 characters long, reads as its first 63.
  dk::DkXrecord* record = GetEntityXrecord(Attribute(reference, QStringLiteral("SIGLA"))->objectId(), QStringLiteral("ATTR_PARAM"),
                                           dk::DkOpenMode::kForWrite, false);
  ASSERT_NE(record, nullptr);
  // The parameter is kept in the attribute's extension dictionary as an xrecord with a single text
  // item of code 1000. The drawing checked with ezdxf at the end relies on the same form.
  ASSERT_EQ(record->data().size(), 1u);
  EXPECT_EQ(record->data()[0].code, 1000);
  record->setData({dk::DkResBuf::ofText(1000, longParameter)});
  record->close();
  list = Read(reference, 0x10);
  EXPECT_EQ(QString::fromUtf16(list->Parameter), longParameter.left(63));
  EXPECT_EQ(list->HadParameter, 1);
  EXPECT_EQ(qn::AttrValue(*list).size(), 10000) << "a 10,000-character text travels whole";

  // KeepVaried: "<vari>" leaves the value and parameter, the visibility still applies.
  qn::AttrSetValue(*list, QStringLiteral("<vari>"));
  // Seven units: the six characters and the terminator, which is needed because the 63 characters
  // read before are longer.
  std::memcpy(list->Parameter, u"<vari>", 7 * 2);
  list->Visible = 0;
  Write(reference, list, false, 0x0C);
  EXPECT_EQ(Attribute(reference, QStringLiteral("SIGLA"))->text.size(), 10000);
  EXPECT_TRUE(Attribute(reference, QStringLiteral("SIGLA"))->isInvisible());
  EXPECT_NE(GetEntityXrecord(Attribute(reference, QStringLiteral("SIGLA"))->objectId(), QStringLiteral("ATTR_PARAM"),
                             dk::DkOpenMode::kNotOpen, false),
            nullptr);

  // An empty parameter erases the record only of an attribute read with one.
  list->Parameter[0] = 0;
  // SIGLA was read with a parameter and has HadParameter 1, so emptying it erases the record. NOTE
  // was read without one, so an empty parameter has nothing to erase.
  list->Next->Parameter[0] = 0;
  qn::AttrSetValue(*list, QStringLiteral("K1"));
  Write(reference, list, false, 0);
  EXPECT_EQ(GetEntityXrecord(Attribute(reference, QStringLiteral("SIGLA"))->objectId(), QStringLiteral("ATTR_PARAM"),
                             dk::DkOpenMode::kForRead, false),
            nullptr);
  // Asked for in small letters and found: this search ignores the case of the tag, unlike the
  // fixture's Attribute.
  EXPECT_EQ(GetAttributeText(reference, QStringLiteral("sigla")), QStringLiteral("K1"));
  qn::TextListFree(list);

  // By index, a first node of Index 1 writes nothing.
  TAttr* byIndex = Read(reference, 0);
  byIndex->Index = 1;
  qn::AttrSetValue(*byIndex, QStringLiteral("nuovo"));
  Write(reference, byIndex, true, 0x08);
  EXPECT_EQ(GetAttributeText(reference, QStringLiteral("SIGLA")), QStringLiteral("K1"));
  qn::TextListFree(byIndex);

  EXPECT_EQ(SetAttributeInvisible(reference, QStringLiteral("NOTE"), true), 1);
  EXPECT_TRUE(Attribute(reference, QStringLiteral("NOTE"))->isInvisible());
  // The result tells whether an attribute was reached: 0 for a tag the reference lacks, against 1
  // for NOTE above. A null reference gives an empty text.
  EXPECT_EQ(SetBlockAttribute(reference, QStringLiteral("ASSENTE"), QStringLiteral("x")), 0);
  EXPECT_EQ(GetAttributeText({}, QStringLiteral("SIGLA")), QString());
}

TEST_F(Objects, ParameterThatIsNoXrecordAndMacroBindings) {
  const dk::DkObjectId block = MakeBlock(QStringLiteral("M"), {{QStringLiteral("A"), {}, {}}, {QStringLiteral("B"), {}, {}}});
  const dk::DkObjectId reference = Insert(block);
  // "ATTR_PARAM" holding a dictionary: no parameter, and writing one leaves it alone.
  dk::DkAttribute* a = Attribute(reference, QStringLiteral("A"));
  a->close();
  dk::DkObject* opened = Db().openObject(a->objectId(), dk::DkOpenMode::kForWrite);
  // An attribute has no extension dictionary until one is made, and ATTR_PARAM is looked up in it.
  // The entry placed there has the right name but the wrong type of object.
  const dk::DkObjectId extension = opened->createExtensionDictionary();
  opened->close();
  auto* dictionary = Db().open<dk::DkDictionary>(extension, dk::DkOpenMode::kForWrite);
  dictionary->setAt(QStringLiteral("ATTR_PARAM"), std::make_unique<dk::DkDictionary>());
  dictionary->close();
  // B's macro text holds a variable, A's none.
  for (const auto& [tag, macro] : {std::pair{"A", "testo fisso"}, std::pair{"B", "K<SIGLA>"}}) {
    dk::DkObject* attribute = Db().openObject(Attribute(reference, QLatin1String(tag))->objectId(), dk::DkOpenMode::kForWrite);
    // The macro text is extended data under MACRO_ATTR: the application name first, then the text.
    // The drawing knows the application because SetUp registered it.
    attribute->setXData({dk::DkResBuf::ofText(1001, QStringLiteral("MACRO_ATTR")), dk::DkResBuf::ofText(1000, QLatin1String(macro))});
    attribute->close();
  }
  TAttr* list = Read(reference, 0x10);
  ASSERT_NE(list, nullptr);
  // The dictionary under the parameter's name counts as no parameter. VarAssigned depends on the
  // macro text alone: "testo fisso" has no name in angle brackets and gives 0, "K<SIGLA>" has one
  // and gives 1.
  EXPECT_EQ(list->HadParameter, 0);
  EXPECT_EQ(list->VarAssigned, 0);
  EXPECT_EQ(list->Next->VarAssigned, 1) << "the dispatcher found a placeholder";
  std::memcpy(list->Parameter, u"P", 2 * 2);
  Write(reference, list, false, 0);
  // Still no xrecord after a write with the parameter P, so the entry was not replaced.
  EXPECT_EQ(GetEntityXrecord(a->objectId(), QStringLiteral("ATTR_PARAM"), dk::DkOpenMode::kForRead, false), nullptr);
  qn::TextListFree(list);
}

TEST_F(Objects, PromptsFromDefinitionsAroundAConstantOne) {
  const dk::DkObjectId block = MakeBlock(QStringLiteral("Q"), {{QStringLiteral("SIGLA"), QStringLiteral("Sigla"), {}},
                                                               {QStringLiteral("FISSO"), QStringLiteral("Fisso"), QStringLiteral("k"), 2},
                                                               {QStringLiteral("NOTE"), QStringLiteral("Note"), {}}});
  const dk::DkObjectId reference = Insert(block);
  // A third attribute the block does not define: no definition reaches it.
  dk::DkBlockReference* opened = Open(reference, dk::DkOpenMode::kForWrite);
  // Added to the reference alone. The block has three definitions and the reference three
  // attributes, but they are not the same three.
  AddAttributeToReference(*opened, QStringLiteral("EXTRA"), QStringLiteral("e"), false);
  opened->close();
  TAttr* list = Read(reference, 0x03);
  ASSERT_EQ(qn::TextListCount(list), 3) << "the constant definition makes no attribute";
  // A pairing by position that counted the constant definition would give NOTE the prompt Fisso
  // and EXTRA the prompt Note. An attribute past the last usable definition gets four zeros as
  // text instead of an empty prompt.
  EXPECT_EQ(qn::AttrPrompt(*list), QStringLiteral("Sigla"));
  EXPECT_EQ(qn::AttrPrompt(*list->Next), QStringLiteral("Note"));
  EXPECT_EQ(qn::AttrPrompt(*list->Next->Next), QStringLiteral("0.0000;0.0000;0.0000;0.0000")) << "beyond the definitions";
  qn::TextListFree(list);
}

// ---- sheets, window erase, groups ----

TEST_F(Objects, SwitchToSheetShowsOneSheet) {
  // A sheet layer's name is one letter, an underscore and six characters. D_00001 is one character
  // short and DX000001 has no underscore, so both must stay as they are.
  for (const char* name : {"D_000001", "F_000001", "D_123456", "T_123456", "D_00001", "DX000001"}) CreateLayer(QLatin1String(name), 3, &Db());
  for (const char* name : {"D_000001", "D_00001", "DX000001"}) {
    auto* layer = Db().open<dk::DkLayerTableRecord>(GetLayerId(QLatin1String(name), &Db()), dk::DkOpenMode::kForWrite);
    // Locked and off beforehand, so the test sees which layers the switch touches. Sheet layers
    // are turned on and unlocked even when their sheet is not the one shown; freezing alone hides
    // those.
    layer->setIsLocked(true);
    layer->setIsOff(true);
    layer->close();
  }
  EXPECT_EQ(SwitchToSheet(QStringLiteral("1234567"), &Db(), false), 1) << "keyed by its first six characters";
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("D_123456"));
  // Looks the layer up anew on each call and only peeks, so the states can be compared without
  // opening or closing anything.
  auto layer = [&](const char* name) {
    return dynamic_cast<const dk::DkLayerTableRecord*>(Db().peek(GetLayerId(QLatin1String(name), &Db()).handle));
  };
  for (const char* name : {"D_000001", "F_000001", "D_123456", "T_123456"}) {
    EXPECT_FALSE(layer(name)->isOff()) << name;
    EXPECT_FALSE(layer(name)->isLocked()) << name;
  }
  EXPECT_TRUE(layer("D_000001")->isFrozen());
  EXPECT_FALSE(layer("T_123456")->isFrozen());
  for (const char* name : {"D_00001", "DX000001"}) {
    EXPECT_TRUE(layer(name)->isOff()) << name;
    EXPECT_TRUE(layer(name)->isLocked()) << name;
  }
  // No layer belongs to sheet 9. The result is 0 and the current layer falls back to 0, so new
  // entities do not land on a sheet that is not shown.
  EXPECT_EQ(SwitchToSheet(QStringLiteral("9"), &Db(), false), 0);
  EXPECT_EQ(Db().headerText(QStringLiteral("$CLAYER")), QStringLiteral("0"));
}

TEST_F(Objects, EraseEntitiesInWindowAndGroups) {
  // The window is x 0 to 10 and y 0 to 20. This line runs through it, the next one ends exactly on
  // its corner (10,0), the third has extents from -1000 to 1000 that contain it, and the fourth
  // starts at 50. Only the first two are erased.
  const dk::DkObjectId crossing = CreateLine({-100, 5, 0}, {100, 5, 0});
  const dk::DkObjectId touching = CreateLine({10, -30, 0}, {10, 0, 0});
  const dk::DkObjectId enclosing = CreateLine({-1000, -1000, 0}, {1000, 1000, 0});
  const dk::DkObjectId apart = CreateLine({50, 50, 0}, {60, 60, 0});
  const dk::DkObjectId reference = Insert(MakeBlock(QStringLiteral("MOTORE"), {}), {2, 2, 0});
  // Same place and same line as the MOTORE reference, so only the block name decides. The small
  // letters and the ending _1 show that the name need only begin with NARIF.
  const dk::DkObjectId pointer = Insert(MakeBlock(QStringLiteral("narif_1"), {}), {2, 2, 0});
  // The upper right corner is passed first, then the lower left.
  EXPECT_TRUE(EraseEntitiesInWindow({10, 20, 0}, {0, 0, 0}));
  EXPECT_TRUE(Db().peek(pointer.handle)->isErased()) << "a NARIF reference, in any case";
  EXPECT_TRUE(Db().peek(crossing.handle)->isErased()) << "also its parts outside the window";
  EXPECT_TRUE(Db().peek(touching.handle)->isErased()) << "touching the window's edge";
  EXPECT_FALSE(Db().peek(enclosing.handle)->isErased()) << "its extents enclose the window";
  EXPECT_FALSE(Db().peek(apart.handle)->isErased());
  EXPECT_FALSE(Db().peek(reference.handle)->isErased()) << "only NARIF and NPRIF references";
  EXPECT_FALSE(EraseEntitiesInWindow({0, 0, 0}, {10, 20, 0}));

  const dk::DkObjectId group = CreateGroup({enclosing, apart});
  const auto* made = dynamic_cast<const dk::DkGroup*>(Db().peek(group.handle));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->description, QStringLiteral("QnMacroblock"));
  EXPECT_TRUE(made->anonymous);
  EXPECT_EQ(made->members.size(), 2u);
  // Being anonymous, the group has no name of the caller's. It is entered in the drawing's group
  // dictionary under a generated one that starts with *A.
  const auto* groups = dynamic_cast<const dk::DkDictionary*>(Db().peek(Db().namedObject(QStringLiteral("ACAD_GROUP"))));
  ASSERT_EQ(groups->entries().size(), 1u);
  EXPECT_TRUE(groups->entries()[0].first.startsWith(QStringLiteral("*A")));
}

// ---- unique identifiers ----

TEST_F(Objects, UniqueIdentifiersAndLinks) {
  // Gives the texts of this one application's extended data. The first is the application name
  // itself, so an entity with an identifier and one link has three.
  auto data = [&](const dk::DkObjectId& id) {
    QStringList texts;
    for (const dk::DkResBuf& item : Db().peek(id.handle)->xData(QStringLiteral("NorvaneUniqueId"))) texts << item.text;
    return texts;
  };
  const QString abc = QStringLiteral("abc0123456789abcdef0123456789abc");
  const dk::DkObjectId linked = CreateLine({0, 0, 0}, {1, 0, 0});
  auto* line = Db().open<dk::DkEntity>(linked, dk::DkOpenMode::kForWrite);
  // The layout that the functions under test share: the application, an identifier of 32
  // hexadecimal digits, then any number of links written as a number, a colon and a text.
  line->setXData({dk::DkResBuf::ofText(1001, QStringLiteral("NorvaneUniqueId")), dk::DkResBuf::ofText(1000, abc),
                  dk::DkResBuf::ofText(1000, QStringLiteral("0:K1")), dk::DkResBuf::ofText(1000, QStringLiteral("X:K9"))});
  line->close();
  // The block name starts out filled, so the test sees it being cleared for an entity that is no
  // block reference.
  QString identifier, text, blockName = QStringLiteral("x");
  EXPECT_EQ(GetEntityUniqueId(linked, identifier, &blockName, false), uidRead);
  EXPECT_EQ(identifier, abc);
  EXPECT_TRUE(blockName.isEmpty());
  EXPECT_TRUE(GetUniqueIdText(linked, text));
  EXPECT_EQ(text, QStringLiteral("K1"));

  // Link 0 is replaced where it stands and the identifier stays the same. Only the first matching
  // item changes, so X:K9 after it survives here; in the next case it is the first match itself
  // and is overwritten.
  EXPECT_TRUE(SetEntityUniqueId(linked, QStringLiteral("K2")));
  EXPECT_EQ(data(linked), (QStringList{QStringLiteral("NorvaneUniqueId"), abc, QStringLiteral("0:K2"), QStringLiteral("X:K9")}));
  // X:K9 counts as link 0 for SetEntityUniqueId, never for GetUniqueIdText.
  line = Db().open<dk::DkEntity>(linked, dk::DkOpenMode::kForWrite);
  line->setXData({dk::DkResBuf::ofText(1001, QStringLiteral("NorvaneUniqueId")), dk::DkResBuf::ofText(1000, abc),
                  dk::DkResBuf::ofText(1000, QStringLiteral("X:K9"))});
  line->close();
  EXPECT_FALSE(GetUniqueIdText(linked, text));
  EXPECT_TRUE(SetEntityUniqueId(linked, QStringLiteral("K3")));
  EXPECT_EQ(data(linked), (QStringList{QStringLiteral("NorvaneUniqueId"), abc, QStringLiteral("0:K3")}));

  // Without an identifier one is made first; the link is appended after it.
  const dk::DkObjectId fresh = CreateLine({0, 0, 0}, {2, 0, 0});
  // With the last argument false the call only looks: the entity stays without data, which leaves
  // it to SetEntityUniqueId to make the identifier.
  EXPECT_EQ(GetEntityUniqueId(fresh, identifier, nullptr, false), uidNone);
  EXPECT_TRUE(SetEntityUniqueId(fresh, QStringLiteral("K2")));
  const QStringList made = data(fresh);
  ASSERT_EQ(made.size(), 3);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(made[1]).hasMatch()) << made[1].toStdString();
  EXPECT_EQ(made[2], QStringLiteral("0:K2"));

  // A new identifier drops the links and leaves no undo step.
  Db().startUndoRecord();
  QString renewed;
  EXPECT_TRUE(NewUniqueId(fresh, renewed));
  // Only the application name and the new identifier are left. A link belongs to the old identity,
  // so a caller that wants to keep one has to set it again.
  EXPECT_EQ(data(fresh), (QStringList{QStringLiteral("NorvaneUniqueId"), renewed}));
  EXPECT_NE(renewed, made[1]);
  EXPECT_FALSE(Db().undoRecordHasChanges());
  // The dictionary is a valid object but no entity, and the call fails instead of writing to it.
  // In the same way SetEntityUniqueId refuses an empty link text.
  EXPECT_FALSE(NewUniqueId(Db().namedObjectsDictionaryId(), renewed)) << "no entity, no layer";
  EXPECT_FALSE(SetEntityUniqueId(fresh, QString()));

  // Not asked to make one: an entity without data has none.
  const dk::DkObjectId reference = Insert(MakeBlock(QStringLiteral("B1"), {}));
  EXPECT_EQ(GetEntityUniqueId(reference, identifier, &blockName, false), uidNone);
  EXPECT_EQ(blockName, QStringLiteral("B1"));
  EXPECT_TRUE(identifier.isEmpty());

  // A drawing that does not know the application refuses the store: nothing is written.
  auto bare = dk::DkDatabase::create();
  const dk::DkObjectId alone = AppendToModelSpace(std::make_unique<dk::DkLine>(), bare.get());
  // The identifier is made before the drawing refuses it, so the string is filled although nothing
  // was stored. A caller must go by the result, not by whether the string is empty.
  EXPECT_EQ(GetEntityUniqueId(alone, identifier, nullptr, true), uidNone);
  EXPECT_EQ(identifier.size(), 32) << "the identifier made for it";
  EXPECT_TRUE(bare->peek(alone.handle)->xData(QStringLiteral("NorvaneUniqueId")).empty());
}

// ---- attributes from definitions and tag adjustments ----

TEST(AttributeDefinitions, ConnectionTags) {
  // A connection tag is a capital C followed by digits only, or by nothing. C1A fails on its last
  // letter and c1 on its case.
  for (const char* tag : {"C12", "C", "C1"}) EXPECT_TRUE(IsConnectionTag(QLatin1String(tag))) << tag;
  for (const char* tag : {"C1A", "c1", "X1", ""}) EXPECT_FALSE(IsConnectionTag(QLatin1String(tag))) << tag;
}

// Adds a folder of its own for the suite's files to the fixture, for code that reads the main ini
// file or the symbol library.
class Settings : public Objects {
 protected:
  void SetUp() override {
    // The base part makes the drawing first. The common folder must be set, with its closing
    // slash, before LoadSuitePaths derives the other paths from it. The folder is new each time,
    // so no ini file of an earlier test is found.
    Objects::SetUp();
    const QString local = qntest::freshDir(QStringLiteral("common"));
    EngineSettings().LocalCommonDir = local + QLatin1Char('/');
    LoadSuitePaths();
  }
  // Replaces the whole file, so nothing of the previous case remains. The tests rewrite it between
  // calls and expect the next call to follow the new text.
  void Ini(const QByteArray& text) { qntest::writeFile(SuitePaths().MainIniFile, text); }
};

TEST_F(Settings, NoExtractMarkers) {
  // CODICE2 stands before CODICE, and the first of the two in the block's order gets the marker,
  // not the one with the shorter name.
  const dk::DkObjectId block = MakeBlock(QStringLiteral("N"), {{QStringLiteral("CODICE2"), {}, {}}, {QStringLiteral("CODICE"), {}, {}}});
  // Without a setting, or with a blank one, the marker is a single bar. A code that already begins
  // with it is left alone, but a space in front of the bar makes it count as unmarked. A longer
  // setting is cut to six characters: ABCDEFGH gives ABCDEF before 12345.
  const struct {
    const char* ini;
    const char* code;
    const char* result;
  } cases[] = {
      {"", "12345", "|12345"},
      {"", "|12345", "|12345"},
      {"", " |12345", "| |12345"},
      {"[Code]\r\nNoExtractCode=ABCDEFGH\r\n", "12345", "ABCDEF12345"},
      {"[Code]\r\nNoExtractCode= \r\n", "9", "|9"},
  };
  for (const auto& c : cases) {
    Ini(c.ini);
    // A new reference for each case, because the marker stays in the text of the one before.
    const dk::DkObjectId reference = Insert(block);
    SetBlockAttribute(reference, QStringLiteral("CODICE2"), QLatin1String(c.code));
    SetBlockAttribute(reference, QStringLiteral("CODICE"), QStringLiteral("7"));
    ApplyNoExtractCodes(reference);
    EXPECT_EQ(GetAttributeText(reference, QStringLiteral("CODICE2")), QLatin1String(c.result)) << c.ini << c.code;
    EXPECT_EQ(GetAttributeText(reference, QStringLiteral("CODICE")), QStringLiteral("7")) << "the first one only";
  }
}

TEST_F(Settings, DodirTagsFollowTheList) {
  const dk::DkObjectId block = MakeBlock(QStringLiteral("D"), {{QStringLiteral("SIGLA"), {}, QStringLiteral("K1")},
                                                               {QStringLiteral("LAC"), {}, QStringLiteral("K2")},
                                                               {QStringLiteral("SIGLAC"), {}, QStringLiteral("K3")}});
  Ini("[AutoCAD]\r\nDodirTag=SIGLA\r\n");
  // 135 degrees would read upside down and is turned by 180, to -45 brought into range by
  // normalizeAngle. 315 degrees already reads well and stays.
  for (const auto& [angle, flips] : {std::pair{3 * dk::kPi / 4, true}, std::pair{7 * dk::kPi / 4, false}}) {
    const dk::DkObjectId reference = Insert(block);
    for (const char* tag : {"SIGLA", "LAC", "SIGLAC"}) Attribute(reference, QLatin1String(tag))->rotation = angle;
    dk::DkBlockReference* opened = Open(reference);
    ApplyDodirTags(*opened);
    opened->close();
    const double turned = flips ? dk::normalizeAngle(angle - dk::kPi) : angle;
    EXPECT_NEAR(Attribute(reference, QStringLiteral("SIGLA"))->rotation, turned, 1e-9) << angle;
    EXPECT_NEAR(Attribute(reference, QStringLiteral("SIGLAC"))->rotation, turned, 1e-9) << angle;
    // Tags are sought in the list's text with a comma after them, so LAC is found inside SIGLAC,
    // although nobody listed it.
    EXPECT_NEAR(Attribute(reference, QStringLiteral("LAC"))->rotation, turned, 1e-9) << "LAC, occurs in SIGLAC,";
  }
  Ini("[AutoCAD]\r\nDodirTag=LAC,\r\nOnlyFlip=0\r\n");
  const dk::DkObjectId reference = Insert(block);
  // The angle is in radians. With OnlyFlip 0 a listed tag is not turned by half a circle but set
  // to 0, whatever its angle was.
  Attribute(reference, QStringLiteral("LAC"))->rotation = 1;
  dk::DkBlockReference* opened = Open(reference);
  ApplyDodirTags(*opened);
  opened->close();
  EXPECT_NEAR(Attribute(reference, QStringLiteral("LAC"))->rotation, 0, 1e-9) << "OnlyFlip 0 makes it horizontal";
}

// An attribute takes the definition's layer and linetype only where the drawing defines
// them, and its text properties always.
TEST_F(Objects, AttributesTakeOnlyTheLinetypesTheDrawingDefines) {
  CreateLayer(QStringLiteral("TESTI"), 3, &Db());
  auto* linetypes = Db().open<dk::DkSymbolTable>(Db().linetypeTableId(), dk::DkOpenMode::kForWrite);
  auto hidden = std::make_unique<dk::DkLinetypeTableRecord>();
  hidden->setName(QStringLiteral("HIDDEN"));
  // Lengths of one pattern: a dash of 6.35 and, as a negative number, a gap of 3.175.
  hidden->dashes = {6.35, -3.175};
  linetypes->add(std::move(hidden));
  linetypes->close();
  // First a layer and linetype that the drawing has, then two that it lacks. In the second case
  // the attribute falls back to layer 0 and ByLayer, so the drawing never refers to a name it does
  // not define. Colour, linetype scale and height are expected in both.
  for (const auto& [layer, linetype, expectedLayer, expectedLinetype] :
       {std::tuple{"TESTI", "HIDDEN", "TESTI", "HIDDEN"}, std::tuple{"ASSENTE", "DASHDOT", "0", "ByLayer"}}) {
    dk::DkAttributeDefinition definition;
    definition.setLayer(QLatin1String(layer));
    definition.setLinetype(QLatin1String(linetype));
    definition.setColorIndex(5);
    definition.setLinetypeScale(2);
    definition.tag = QStringLiteral("SIGLA");
    definition.height = 3.5;
    const std::unique_ptr<dk::DkAttribute> attribute = NewAttributeFromDefinition(definition, &Db());
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->layer(), QLatin1String(expectedLayer)) << layer;
    EXPECT_EQ(attribute->linetype(), QLatin1String(expectedLinetype)) << linetype;
    EXPECT_EQ(attribute->colorIndex(), 5);
    EXPECT_EQ(attribute->linetypeScale(), 2);
    EXPECT_EQ(attribute->height, 3.5);
  }
}

// AddNumberAttribute models the number on the attribute NOME if there is one. Without it the
// number is still added, but invisible and in colour 2.
TEST_F(Objects, NumberAttributeFollowsNome) {
  const dk::DkObjectId bare = Insert(MakeBlock(QStringLiteral("SENZA"), {}));
  dk::DkBlockReference* opened = Open(bare);
  AddNumberAttribute(*opened, QStringLiteral("12"), 0);
  opened->close();
  ASSERT_NE(Attribute(bare, QStringLiteral("NUMBER")), nullptr);
  EXPECT_TRUE(Attribute(bare, QStringLiteral("NUMBER"))->isInvisible());
  EXPECT_EQ(Attribute(bare, QStringLiteral("NUMBER"))->colorIndex(), 2);

  const dk::DkObjectId reference = Insert(MakeBlock(QStringLiteral("CON"), {{QStringLiteral("NOME"), {}, QStringLiteral("n")}}));
  auto* nome = Db().open<dk::DkAttribute>(Attribute(reference, QStringLiteral("NOME"))->objectId(), dk::DkOpenMode::kForWrite);
  // Values that differ from what the number must end with. Height and colour are taken over from
  // NOME; the rotation of 90 degrees and the vertical alignment 2 are not, and the number comes
  // out horizontal with both alignments 1.
  nome->rotation = dk::kPi / 2;
  nome->vAlign = 2;
  nome->height = 3.5;
  nome->setColorIndex(5);
  nome->close();
  opened = Open(reference);
  AddNumberAttribute(*opened, QStringLiteral("12"), 0);
  opened->close();
  const dk::DkAttribute* number = Attribute(reference, QStringLiteral("NUMBER"));
  ASSERT_NE(number, nullptr);
  EXPECT_FALSE(number->isInvisible());
  EXPECT_EQ(number->rotation, 0);
  EXPECT_EQ(number->vAlign, 1);
  EXPECT_EQ(number->hAlign, 1);
  EXPECT_EQ(number->height, 3.5);
  EXPECT_EQ(number->colorIndex(), 5);
}

// ---- blocks, layers and extents ----

TEST_F(Settings, LibraryBlocksDefinedFilesAndLibrary) {
  // Collects the messages of the whole test, so the count at the end also shows that the
  // successful lookups were silent.
  win::ScriptedMessagePresenter presenter;
  const dk::DkObjectId punto = MakeBlock(QStringLiteral("PUNTO"), {});
  dk::DkObjectId found;
  EXPECT_TRUE(GetLibraryBlock(QStringLiteral("PUNTO"), found, &Db()));
  EXPECT_EQ(found, punto) << "a defined block opens no file";

  // A missing .dxf is sought as .dwg beside it.
  const QString dir = qntest::freshDir(QStringLiteral("blocks"));
  auto side = dk::DkDatabase::create();
  auto line = std::make_unique<dk::DkLine>();
  // Gives the side drawing some content. The same drawing is written twice below, as two different
  // library symbols.
  line->end = {4, 4, 0};
  AppendToModelSpace(std::move(line), side.get());
  dk::writeDwgFile(*side, dir + QStringLiteral("/FUSIBILE.dwg"), dk::DkDwgVersion::kAC1015);
  EXPECT_TRUE(GetLibraryBlock(dir + QStringLiteral("/FUSIBILE.dxf"), found, &Db()));
  // The block is named after the file, without folder and ending, so later requests by the plain
  // name find it in the drawing.
  EXPECT_EQ(found, FindBlockDefinition(QStringLiteral("FUSIBILE"), &Db()));

  // Then the symbol library, whose folder goes into the symbol record.
  QDir().mkpath(SuitePaths().LibraryDir + QStringLiteral("LIB3"));
  dk::writeDwgFile(*side, SuitePaths().LibraryDir + QStringLiteral("LIB3/RELE.dwg"), dk::DkDwgVersion::kAC1015);
  EXPECT_TRUE(GetLibraryBlock(QStringLiteral("RELE"), found, &Db()));
  EXPECT_EQ(SymbolRecord().PERCORSO, QStringLiteral("LIB3\\"));
  QString path;
  // 0 means found and 1 not found. For a block that the drawing already has the path is just its
  // name, since no file is needed.
  EXPECT_EQ(FindLibraryBlockFile(QStringLiteral("RELE"), path), 0);
  EXPECT_EQ(path, QStringLiteral("RELE")) << "defined now";
  EXPECT_EQ(FindLibraryBlockFile(QStringLiteral("ASSENTE"), path), 1);
  EXPECT_TRUE(path.isEmpty());
  EXPECT_FALSE(GetLibraryBlock(QStringLiteral("ASSENTE"), found, &Db()));
  // ASSENTE was sought twice, and only one message came of it.
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("Blocco ASSENTE non trovato in libreria."));
  EXPECT_EQ(presenter.shown()[0].caption, QStringLiteral("Errore"));
}

TEST_F(Objects, ExtentsOfAReferenceLeaveOutItsAttributes) {
  // Two hundred wide letters starting at the block's origin would reach far beyond the 10 units of
  // its line. The maximum of 110 holds only if attribute text is left out.
  const dk::DkObjectId reference =
      Insert(MakeBlock(QStringLiteral("E"), {{QStringLiteral("NOTE"), {}, QString(200, QLatin1Char('W')), 0, {0, 0, 0}}}), {100, 0, 0});
  dk::DkPoint3 minimum, maximum;
  ASSERT_TRUE(GetEntityExtents(dynamic_cast<const dk::DkEntity*>(Db().peek(reference.handle)), minimum, maximum));
  EXPECT_NEAR(minimum.x, 100, 1e-9);
  EXPECT_NEAR(maximum.x, 110, 1e-9) << "the block's line only";
  EXPECT_NEAR(maximum.y, 5, 1e-9);
  EXPECT_FALSE(GetEntityExtents(nullptr, minimum, maximum));
}

TEST_F(Objects, LayersLinetypesAndHatchColours) {
  CreateLayer(QStringLiteral("FILI"), 4, &Db());
  // A second call with another colour changes nothing: the layer keeps 4.
  CreateLayer(QStringLiteral("FILI"), 9, &Db());
  EXPECT_TRUE(LayerExists(QStringLiteral("fili"), Db()));
  EXPECT_EQ(dynamic_cast<const dk::DkLayerTableRecord*>(Db().peek(GetLayerId(QStringLiteral("FILI"), &Db()).handle))->colorIndex(), 4);
  const dk::DkObjectId line = CreateLineOnLayer({0, 0, 0}, {1, 1, 0}, 3, {}, {});
  EXPECT_EQ(GetEntityLayer(line), QStringLiteral("0"));
  auto* entity = Db().open<dk::DkEntity>(line, dk::DkOpenMode::kForWrite);
  // The hidden linetype is asked for in a drawing that does not define it, and the entity gets
  // Continuous instead of an undefined name.
  SetEntityLinetype(*entity, true, &Db());
  EXPECT_EQ(entity->linetype(), QStringLiteral("Continuous")) << "no HIDDEN in the drawing";
  entity->close();

  // The number holds red in the lowest byte, then green, then blue: 0x00FF8000 has red 0, green
  // 0x80 = 128 and blue 0xFF = 255. Black and white both become colour 7, and 0xFFFFFFE0 stands
  // for BYBLOCK rather than for a colour.
  const std::pair<uint32_t, QString> colours[] = {
      {255, QStringLiteral("255,0,0")}, {0, QStringLiteral("7")}, {0xFFFFFF, QStringLiteral("7")}, {0xFFFFFFE0u, QStringLiteral("BYBLOCK")},
      {0x00FF8000u, QStringLiteral("0,128,255")}};
  for (const auto& [colour, name] : colours) {
    auto outline = std::make_unique<dk::DkPolyline>();
    outline->vertices = {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}, {{0, 10, 0}}};
    outline->closed = true;
    // CreateSolidHatch changes boundary to the id of a copy and erases the polyline it was given.
    // The first id is kept aside to check that.
    dk::DkObjectId boundary = AppendToModelSpace(std::move(outline), &Db()), original = boundary, hatch;
    ASSERT_TRUE(CreateSolidHatch(boundary, hatch, colour, &Db()));
    EXPECT_EQ(GetEntityColorName(hatch), name) << colour;
    EXPECT_TRUE(Db().peek(original.handle)->isErased());
    // A higher handle means a later object: the hatch is made first, then the copy of its outline.
    EXPECT_GT(boundary.handle, hatch.handle) << "the boundary's copy follows the hatch";
  }
}

// ---- end to end ----

const char* const kMakeSymbol = R"(import ezdxf, sys
doc = ezdxf.new('R2018')
doc.layers.add('D_000001')
blk = doc.blocks.new('MOTORE')
blk.add_line((0, 0), (20, 10))
blk.add_attdef('SIGLA', (0, 12), dxfattribs={'prompt': 'Sigla', 'height': 2.5})
blk.add_attdef('FISSO', (0, 16), text='K', dxfattribs={'flags': 2, 'prompt': 'Fisso'})
c1 = blk.add_attdef('C1', (20, 5), dxfattribs={'prompt': 'Morsetto'})
xd = c1.new_extension_dict()
xr = xd.add_xrecord('QNPIN')
xr.extend([(1, 'PIN'), (2, 'Piedino'), (3, '1')])
blk.add_attdef('C2', (20, 0), dxfattribs={'prompt': 'Morsetto 2'})
note = blk.add_attdef('NOTE', (0, -5), dxfattribs={'prompt': 'Note'})
lines = ezdxf.entities.MText.new(dxfattribs={'insert': (0, -5), 'char_height': 2.5})
lines.text = 'prima riga\\Pseconda riga'
note.set_mtext(lines)
blk.add_attdef('CODICE', (0, -10), dxfattribs={'prompt': 'Codice'})
blk.add_attdef('NOME', (0, 20), dxfattribs={'prompt': 'Nome', 'height': 3})
m = doc.modelspace()
m.add_lwpolyline([(200, 0), (220, 0), (220, 20), (200, 20)], close=True, dxfattribs={'layer': 'D_000001'})
doc.saveas(sys.argv[1])
)";

// Reads the saved drawing with ezdxf and prints one JSON object, which the test parses from the
// whole output, so nothing else may be printed. It takes the first block reference and the first
// hatch of model space and gives record items as pairs of code and value.
const char* const kCheck = R"(import ezdxf, sys, json
doc = ezdxf.readfile(sys.argv[1])
out = {}
auditor = doc.audit()
out['audit'] = [str(e.message) for e in auditor.errors]
ref = [e for e in doc.modelspace() if e.dxftype() == 'INSERT'][0]
out['rotation'] = ref.dxf.rotation
out['scale'] = ref.dxf.xscale
attribs = {}
for a in ref.attribs:
    info = {'text': a.dxf.text, 'rotation': a.dxf.rotation, 'params': [], 'pins': []}
    if a.has_extension_dict:
        xd = a.get_extension_dict()
        if 'ATTR_PARAM' in xd:
            info['params'] = [[t.code, t.value] for t in xd['ATTR_PARAM'].tags]
        if 'QNPIN' in xd:
            info['pins'] = [[t.code, t.value] for t in xd['QNPIN'].tags]
    attribs[a.dxf.tag] = info
out['attribs'] = attribs
out['uid'] = [[c, str(v)] for c, v in ref.get_xdata('NorvaneUniqueId')] if ref.has_xdata('NorvaneUniqueId') else []
h = [e for e in doc.modelspace() if e.dxftype() == 'HATCH'][0]
out['hatch'] = [h.dxf.pattern_name, h.dxf.solid_fill, list(h.rgb) if h.rgb else None]
print(json.dumps(out))
)";

// Takes a symbol from definition to saved file: insert, fill in through a list, mark, identify,
// hatch, save. The later checks look only at what an independent reader finds in the file, not at
// the objects in memory.
TEST_F(Objects, EndToEndOnAnEzdxfDrawing) {
  if (dctest::RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed"))) GTEST_SKIP() << "no ezdxf";
  const QString dir = qntest::freshDir(QStringLiteral("e2e"));
  const QString source = dir + QStringLiteral("/simbolo.dxf"), saved = dir + QStringLiteral("/salvato.dxf");
  // The script prints nothing when it succeeds, so any text is an error report and fails the test
  // here.
  ASSERT_EQ(dctest::RunPython(QLatin1String(kMakeSymbol), {source}), QString());
  std::unique_ptr<dk::DkDatabase> drawing = dk::readDrawingFile(source);
  ASSERT_TRUE(drawing);
  // The fixture's drawing is replaced as the current one, because calls such as
  // ApplyNoExtractCodes get only an id and no database.
  SetCurrentDrxDb(drawing.get());
  dk::DkDatabase& db = *drawing;
  // SetUp registered the application in the fixture's drawing only. Without it here the identifier
  // below would not be stored.
  EnsureRegApp(QStringLiteral("NorvaneUniqueId"), &db);
  // Must come before the insertion: scale -1 asks for the symbol scale, which is read from this
  // variable, and the reader at the end finds 2.
  SetDrawingVariable(QStringLiteral("SCALASIM"), 2.0, &db);

  dk::DkObjectId block, reference;
  ASSERT_TRUE(GetLibraryBlock(QStringLiteral("MOTORE"), block, &db));
  ASSERT_TRUE(InsertBlockReference(block, {100, 50, 0}, reference, &db, dk::kPi / 2, -1, QStringLiteral("D_000001")));

  // The attribute editor's road: read with prompts and parameters, write by tag.
  dk::DkBlockReference* opened = db.open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForRead);
  TAttr* list = ReadBlockAttributes(opened, 0x11);
  opened->close();
  // The block has seven definitions; FISSO is constant and makes no attribute.
  ASSERT_EQ(qn::TextListCount(list), 6);
  QStringList prompts;
  for (const TAttr* node = list; node; node = node->Next) prompts << qn::AttrPrompt(*node);
  EXPECT_EQ(prompts, (QStringList{QStringLiteral("Sigla"), QStringLiteral("Morsetto"), QStringLiteral("Morsetto 2"), QStringLiteral("Note"),
                                  QStringLiteral("Codice"), QStringLiteral("Nome")}));
  qn::AttrSetValue(*list, QStringLiteral("-KM1"));
  std::memcpy(list->Parameter, u"PAR", 4 * 2);
  qn::AttrSetValue(*qn::TextListFind(list, QStringLiteral("CODICE")), QStringLiteral("12345"));
  qn::AttrSetValue(*qn::TextListFind(list, QStringLiteral("NOME")), QStringLiteral("motore"));
  opened = db.open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite);
  WriteBlockAttributes(*opened, list, false, 0x0C);
  AddNumberAttribute(*opened, QStringLiteral("7"), 0);
  opened->close();
  qn::TextListFree(list);
  // Runs after the list is written, since that write sets CODICE to 12345 and would overwrite a
  // marker put there before. The reference is closed by then.
  ApplyNoExtractCodes(reference);

  QString identifier;
  EXPECT_EQ(GetEntityUniqueId(reference, identifier, nullptr, true), uidMade);
  EXPECT_TRUE(SetEntityUniqueId(reference, QStringLiteral("K2")));
  dk::DkObjectId boundary, hatch;
  // The outline came with the drawing, so its id is not known and is sought by type among the
  // entities of model space.
  for (const dk::DkObjectId& id :
       dynamic_cast<const dk::DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle))->entityIds())
    if (db.peek(id.handle)->dxfName() == QStringLiteral("LWPOLYLINE")) boundary = id;
  ASSERT_TRUE(CreateSolidHatch(boundary, hatch, 255, &db));
  dk::writeDxfFile(db, saved, dk::DkDxfVersion::kAC1027);

  const QJsonObject back = QJsonDocument::fromJson(dctest::RunPython(QLatin1String(kCheck), {saved}).toUtf8()).object();
  // Output that is no JSON parses to an empty object. Stopping here keeps a failed script from
  // showing up as a row of wrong values.
  ASSERT_FALSE(back.isEmpty());
  EXPECT_EQ(back[QStringLiteral("audit")].toArray(), QJsonArray()) << QJsonDocument(back).toJson().toStdString();
  EXPECT_NEAR(back[QStringLiteral("rotation")].toDouble(), 90, 1e-6);
  EXPECT_NEAR(back[QStringLiteral("scale")].toDouble(), 2, 1e-9) << "the symbol scale";
  const QJsonObject attribs = back[QStringLiteral("attribs")].toObject();
  EXPECT_EQ(attribs.size(), 7) << "six and NUMBER; the constant one makes none";
  EXPECT_NEAR(attribs[QStringLiteral("SIGLA")][QStringLiteral("rotation")].toDouble(), 90, 1e-6) << "turned with the block";
  EXPECT_EQ(attribs[QStringLiteral("SIGLA")][QStringLiteral("text")].toString(), QStringLiteral("-KM1"));
  EXPECT_EQ(attribs[QStringLiteral("SIGLA")][QStringLiteral("params")].toArray(), (QJsonArray{QJsonArray{1000, QStringLiteral("PAR")}}));
  EXPECT_EQ(attribs[QStringLiteral("CODICE")][QStringLiteral("text")].toString(), QStringLiteral("|12345"));
  EXPECT_EQ(attribs[QStringLiteral("NUMBER")][QStringLiteral("text")].toString(), QStringLiteral("7"));
  // The pin record was attached to the definition of C1. Finding it on the attribute shows that
  // insertion copies the definition's record, and the loop below that it goes to no other
  // attribute.
  EXPECT_EQ(attribs[QStringLiteral("C1")][QStringLiteral("pins")].toArray(),
            (QJsonArray{QJsonArray{1, QStringLiteral("PIN")}, QJsonArray{2, QStringLiteral("Piedino")}, QJsonArray{3, QStringLiteral("1")}}));
  for (const char* tag : {"SIGLA", "C2", "NOTE", "CODICE", "NOME", "NUMBER"})
    EXPECT_EQ(attribs[QLatin1String(tag)][QStringLiteral("pins")].toArray(), QJsonArray()) << tag;
  // ezdxf gives the items after the application's 1001 group.
  const QJsonArray uid = back[QStringLiteral("uid")].toArray();
  ASSERT_EQ(uid.size(), 2);
  EXPECT_EQ(uid[0].toArray()[0].toInt(), 1000);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(uid[0].toArray()[1].toString()).hasMatch());
  EXPECT_EQ(uid[1].toArray(), (QJsonArray{1000, QStringLiteral("0:K2")}));
  EXPECT_EQ(back[QStringLiteral("hatch")].toArray(), (QJsonArray{QStringLiteral("SOLID"), 1, QJsonArray{255, 0, 0}}));

  // The picture of the result, for a look.
  const QString png = dir + QStringLiteral("/salvato.png");
  EXPECT_EQ(QProcess::execute(QStringLiteral(QN_DRAWKIT_CONVERT), {saved, png}), 0);
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  bool red = false;
  // Every second pixel in both directions is enough for a filled area, and the search ends at the
  // first pure red one.
  for (int y = 0; y < image.height() && !red; y += 2)
    for (int x = 0; x < image.width() && !red; x += 2) red = image.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_TRUE(red) << "the hatch is drawn";
  // Set the variable to a file path to keep the picture. QFile::copy does not overwrite, so an
  // earlier picture under that path stays.
  if (qEnvironmentVariableIsSet("QN_KEEP_PICTURE")) QFile::copy(png, qEnvironmentVariable("QN_KEEP_PICTURE"));
  // The local drawing is destroyed when this function ends, before TearDown runs, so the current
  // pointer goes back to the fixture's drawing first.
  SetCurrentDrxDb(db_.get());
}

// Exporting moves entities out: they become a block of the drawing and a file of their own, and
// the originals are erased.
TEST_F(Objects, ExportedEntitiesBecomeABlockAndAFileLibreDwgReads) {
  CreateLayer(QStringLiteral("FILI"), 4, &Db());
  const dk::DkObjectId a = CreateLineOnLayer({10, 10, 0}, {20, 10, 0}, -1, QStringLiteral("FILI"), {});
  const dk::DkObjectId b = CreateLine({10, 10, 0}, {10, 30, 0});
  // The name has a dot of its own. Only the last ending may be dropped, so the block is called
  // panel.rev and not panel.
  const QString path = qntest::freshDir(QStringLiteral("export")) + QStringLiteral("/panel.rev.dwg");
  ASSERT_TRUE(ExportEntitiesToDwg({a, b}, {10, 10, 0}, path, &Db()));
  EXPECT_FALSE(FindBlockDefinition(QStringLiteral("panel.rev"), &Db()).isNull());
  EXPECT_TRUE(Db().peek(a.handle)->isErased());
  EXPECT_TRUE(Db().peek(b.handle)->isErased());
  // A DWG file begins with six characters that name its format version.
  EXPECT_EQ(qntest::readFile(path).left(6), QByteArray("AC1015"));
  std::unique_ptr<dk::DkDatabase> back = dk::readDrawingFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(dktest::entityKindCounts(*back), "LINE=2");
  // One of the lines was on FILI, so layer 0 throughout shows that the export changes the layer
  // rather than carrying it along.
  for (const QString& line : dktest::entitySummary(*back)) EXPECT_TRUE(line.contains(QStringLiteral("layer=0"))) << line.toStdString();
  // The checks above need only the project's own reader and have already run. The comparison that
  // follows needs an outside program and is skipped where there is none.
  if (!dktest::haveDwgOracles()) GTEST_SKIP() << "no outside DWG readers";
  QString why;
  const QByteArray json = dktest::runDwgOracle(QStringLiteral("libredwg_read.mjs"), path, &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  EXPECT_FALSE(QJsonDocument::fromJson(json).object().contains(QStringLiteral("error")));
  // Both readers must count the same kinds of entities, so a mistake that the project's writer and
  // reader share would still show.
  EXPECT_EQ(dktest::libredwgKindCounts(json), dktest::entityKindCounts(*back));
}

}  // namespace
