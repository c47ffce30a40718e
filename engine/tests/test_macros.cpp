// Library macros on drawings of the test's own: the variable dictionary and list, the macro
// records with their defaults, the dispatcher binding (the real components library loaded by
// path, found by name) and the sheet area, insertion end to end on sheet 3 of a view, the
// variables and their special names, visibility and wire sections, headless operation 12
// through the loaded engine, the faults mended and bad input; the saved drawings are read back
// by ezdxf and drawn by drawkit-convert.
#include "common/forms/modal_script.h"
#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"
#include "engine/tests/dialog_stubs.h"
#include "engine/tests/project_table_writer.h"

#include "engine/editor/qn_editor.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/macros/macro_attr.h"
#include "engine/headless/headless_db.h"
#include "engine/macros/macro_generator.h"
#include "engine/macros/macro_library.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/schema/wire_loader.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/upe_link.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"

#include "common/messages/resource_text.h"
#include "common/trees/text_list.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/render/dk_mtext.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"

#include "partkit.h"
#include "qn_test_env.h"
#include "answer_file_dialog.h"
#include "gridport_helpers.h"
#include "qn_box_log.h"
#include "qn_cad_host_process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

using dctest::NotifyLog;

namespace {

using namespace engine;

// The broken bar, U+00A6, separates the parts of macro keys, of the items in variable records and
// of the texts sent with operations 11 and 12. "V¦0¦1", for example, is a variable, its value and
// a third part that turns on the showing of hidden entities.
const QString kBar = QString(QChar(0x00A6));

// The drawing drawn by drawkit-convert into "seen/<name>.png" beside the test program, where
// the pictures are kept to be looked at; a null image when that failed.
QImage SeenPicture(const QString& drawing, const QString& name) {
  const QString seen = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("seen"));
  QDir().mkpath(seen);
  const QString png = seen + u'/' + name + QStringLiteral(".png");
  // A picture left by an earlier run is removed first. Otherwise a failed conversion would go on
  // to load the old file, and the pixel checks of the caller would judge a drawing that was never
  // made in this run.
  QFile::remove(png);
  EXPECT_EQ(QProcess::execute(QStringLiteral(QN_DRAWKIT_CONVERT), {drawing, png}), 0) << png.toStdString();
  QImage image;
  EXPECT_TRUE(image.load(png)) << png.toStdString();
  // One pixel format for all pictures lets them be compared and counted in the same way. A null
  // image is handed back as it is, after the failed expectation above has already marked the case.
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The pixels within a step of antialiasing of the colour in each channel.
int PixelsOf(const QImage& image, QRgb colour) {
  // The tolerance applies to each channel on its own: 210 against 255 counts as near, 200 does
  // not. The pure colours used here differ by 255 in at least one channel, so green and cyan are
  // not taken for each other.
  const auto near = [](int a, int b) { return std::abs(a - b) < 48; };
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // The three comparisons join to a bool, which adds 1 or 0 to the count.
      n += near(qRed(p), qRed(colour)) && near(qGreen(p), qGreen(colour)) && near(qBlue(p), qBlue(colour));
    }
  return n;
}

// Colour indexes 1, 3 and 4 as drawn on white.
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kCyan = qRgb(0, 255, 255);

// A library loaded by path for one case and unloaded when the case ends, so that the next case
// finds the library as it was before (missing, or another copy under the same name).
struct CaseLibrary : dctest::Sibling {
  // The path is given to the base, which loads the library; a failed load leaves module null, and
  // the destructor then has nothing to do. Declare an object of this type before the objects that
  // call into the library, so that it is destroyed after them.
  explicit CaseLibrary(const char* path) : Sibling(path) {}
  // As a host unloads a library of the suite: its windows and caches go first.
  ~CaseLibrary() {
    if (!module) return;
    // CloseDll is optional: a library that does not export it is freed directly. Where it exists
    // it has to run while the code is still loaded, hence before FreeLibrary.
    if (const auto close = Proc<void (*)()>("CloseDll")) close();
    win::FreeLibrary(module);
  }
  // Two copies would each free the same module at their end, so copying is ruled out.
  CaseLibrary(const CaseLibrary&) = delete;
  CaseLibrary& operator=(const CaseLibrary&) = delete;
};

// The instruction file the engine reads, as it was when this was made, given back at its end.
struct KeptDragIniFile {
  // The old name is read when the object is constructed, so it must exist before a case changes
  // the setting. As a member of MacroView it is made before SetUp and destroyed after TearDown,
  // which puts the name back for all that suite's cases, including those ended by an assertion.
  ~KeptDragIniFile() { EngineSettings().DragIniFile = kept; }
  const QString kept = EngineSettings().DragIniFile;
};

template <class T>
T* Peek(const dk::DkObjectId& id) {
  // A null id and an object of another kind both give a null pointer, so callers can test the kind
  // and the presence at once. The object is reached without being opened; a caller that wants to
  // write records on it calls upgradeOpen first and close afterwards.
  return id.isNull() ? nullptr : dynamic_cast<T*>(id.db->peekMutable(id.handle));
}

void AddLayer(dk::DkDatabase& db, const QString& name, int colour) {
  auto* layers = db.open<dk::DkSymbolTable>(db.layerTableId(), dk::DkOpenMode::kForWrite);
  // A layer already present keeps its colour: the colour given here is used for a new layer only,
  // and a second call with the same name changes nothing.
  if (!layers->has(name)) {
    auto layer = std::make_unique<dk::DkLayerTableRecord>();
    layer->setName(name);
    layer->setColorIndex(colour);
    layers->add(std::move(layer));
  }
  layers->close();
}

dk::DkObjectId Add(dk::DkDatabase& db, std::unique_ptr<dk::DkEntity> entity, const QString& layer) {
  // The layer is set while the entity is still owned here. The next line moves it into model
  // space, and from then on it is reached through the returned id.
  entity->setLayer(layer);
  return AppendToModelSpace(std::move(entity), &db);
}

dk::DkObjectId AddBlock(dk::DkDatabase& db, const QString& name, const QStringList& tags) {
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(name);
  auto* table = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
  // The record is moved into the block table and the id is what remains of it. The table is closed
  // and the block then opened by that id to receive its line and attribute definitions.
  const dk::DkObjectId block = table->add(std::move(record));
  table->close();
  auto* btr = db.open<dk::DkBlockTableRecord>(block, dk::DkOpenMode::kForWrite);
  auto line = std::make_unique<dk::DkLine>();
  line->end = {10, 0, 0};
  btr->appendEntity(std::move(line));
  double y = 1;
  for (const QString& tag : tags) {
    auto definition = std::make_unique<dk::DkAttributeDefinition>();
    definition->tag = tag;
    // The definitions are stacked upwards from y = 1 in the order of the tags: SIGLA, UBIC1 and
    // FUNZ1 of the motor block come to stand at 1, 2 and 3. An empty tag list gives a block with
    // its line alone, as for SEZ_FILO.
    definition->position = {1, y++, 0};
    btr->appendEntity(std::move(definition));
  }
  btr->close();
  return block;
}

dk::DkObjectId AddReference(dk::DkDatabase& db, const dk::DkObjectId& block, const dk::DkPoint3& at, const QString& layer) {
  dk::DkObjectId reference;
  // The reference goes through the engine's own insertion, which gives it attributes from the
  // block's definitions; the cases then fill them with SetBlockAttribute. When it fails the
  // expectation marks the case and the id returned is not one to build on.
  EXPECT_TRUE(InsertBlockReference(block, at, reference, &db, 0, 0, layer));
  return reference;
}

std::unique_ptr<dk::DkText> Text(const QString& text, const dk::DkPoint3& at) {
  auto t = std::make_unique<dk::DkText>();
  t->text = text;
  t->position = at;
  return t;
}

void Record(const dk::DkObjectId& id, const QString& key, const dk::DkResBufChain& chain) {
  // Records hang on an object that has to be open for writing, so this opens and closes around the
  // write. A failed ASSERT leaves this helper only; the case that called it goes on.
  auto* object = id.db->openObject(id, dk::DkOpenMode::kForWrite);
  ASSERT_TRUE(WriteMacroRecord(*object, key, chain));
  object->close();
}

// The macro drawing: on sheet 7's layers an attribute "Q<N>" (and empty UBIC1, FUNZ1), a text
// "<#COUNT>", an mtext "{\C1;<N>} kW", a circle bound to V on a "d_" layer, a wire of the
// NEUTRAL colour 9 and a SEZ_FILO reference; insertion base (10, 10).
QString WriteMacroDrawing(const QString& folder, const std::function<void(dk::DkDatabase&)>& more = {}) {
  auto db = dk::DkDatabase::create();
  for (const char* name : {"D_000007", "F_000007", "T_000007", "d_misc", "PLAIN"}) AddLayer(*db, QString::fromLatin1(name), 2);
  // Insertion moves this base to the chosen point. Placed at (100, 50), everything shifts by (90,
  // 40): the motor symbol at (10, 10) lands on (100, 50) and the circle's centre at (30, 20) on
  // (120, 60).
  db->setHeaderVariable(QStringLiteral("$INSBASE"), {dk::DkResBuf::ofPoint(10, {10, 10, 0})});
  const dk::DkObjectId motor = AddBlock(*db, QStringLiteral("QBLK"), {QStringLiteral("SIGLA"), QStringLiteral("UBIC1"), QStringLiteral("FUNZ1")});
  const dk::DkObjectId symbol = AddReference(*db, motor, {10, 10, 0}, QStringLiteral("D_000007"));
  // The placeholder goes into the attribute of this reference and not into the block's definition.
  // UBIC1 and FUNZ1 stay empty, so whatever they hold after an insertion was put there by the
  // insertion.
  SetBlockAttribute(symbol, QStringLiteral("SIGLA"), QStringLiteral("Q<N>"));
  Add(*db, Text(QStringLiteral("<#COUNT>"), {12, 20, 0}), QStringLiteral("T_000007"));
  auto mtext = std::make_unique<dk::DkMText>();
  mtext->text = QStringLiteral("{\\C1;<N>} kW");
  mtext->location = {12, 30, 0};
  Add(*db, std::move(mtext), QStringLiteral("D_000007"));
  auto circle = std::make_unique<dk::DkCircle>();
  circle->center = {30, 20, 0};
  circle->radius = 5;
  circle->setColorIndex(5);
  const dk::DkObjectId bound = Add(*db, std::move(circle), QStringLiteral("d_misc"));
  // The record names the variable and then keeps the entity's own look: colour 5, the same as the
  // circle's, transparency 0 and a 1 for being visible. Showing hidden entities greys the circle,
  // and this is where its own colour comes back from.
  Record(bound, kMacroVisibility, {dk::DkResBuf::ofText(1000, QStringLiteral("V")), dk::DkResBuf::ofInt(90, 5), dk::DkResBuf::ofInt(90, 0),
                                   dk::DkResBuf::ofInt(90, 1)});
  auto wire = std::make_unique<dk::DkLine>();
  wire->start = {10, 40, 0};
  wire->end = {60, 40, 0};
  // Colour 9 is the one the project lists as NEUTRAL. That match is what lets an insertion give
  // the wire the colour of its section; in a project without NEUTRAL the wire stays at 9.
  wire->setColorIndex(9);
  Add(*db, std::move(wire), QStringLiteral("F_000007"));
  AddReference(*db, AddBlock(*db, QStringLiteral("SEZ_FILO"), {}), {80, 10, 0}, QStringLiteral("PLAIN"));
  // A case adds its own entities here, when the layers and blocks above exist and before the file
  // is written.
  if (more) more(*db);
  // The name is fixed, so a second call with the same folder overwrites the first macro. A case
  // that needs two different macros at the same time gives them separate folders or copies the
  // first one away. The name also counts as the block name, MOTORE.
  const QString path = folder + QStringLiteral("/MOTORE.dwg");
  qntest::writeFile(path, dk::writeDwg(*db, dk::DkDwgVersion::kAC1018));
  return path;
}

// The project drawing: sheet 3 current (its D_ layer in colour 4) with location L1 and
// function F1 and a title block, sections 2.5 in colour 3 and NEUTRAL in colour 9.
QString WriteProjectDrawing(const QString& folder, bool neutral = true) {
  auto db = dk::DkDatabase::create();
  AddLayer(*db, QStringLiteral("D_000003"), 4);
  AddLayer(*db, QStringLiteral("F_000003"), 1);
  AddLayer(*db, QStringLiteral("T_000003"), 1);
  // The current layer decides the current sheet: D_000003 stands for sheet 3. The case without a
  // current sheet undoes this by freezing the sheet layers and setting the current layer to "0".
  db->setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("D_000003"));
  EXPECT_TRUE(SetSheetData(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("L1"), QStringLiteral("F1"), 0, db.get()));
  const dk::DkObjectId frame = AddBlock(*db, QStringLiteral("NCART"),
                                        {QStringLiteral("TITOLO"), QStringLiteral("TITOLO1"), QStringLiteral("TITOLO2"), QStringLiteral("TITOLO3")});
  AddReference(*db, frame, {0, 0, 0}, QStringLiteral("D_000003"));
  SetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("Active"), QStringLiteral("1"), db.get());
  // An entry starts with the name of the section and ends with its colour, so "2.5;1;3" draws
  // section 2.5 in colour 3. The COL2 entry below, NEUTRAL with colour 9, marks the colour of
  // wires that may be recoloured and is left out when the caller passes false.
  SetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL1"), QStringLiteral("2.5;1;3"), db.get());
  if (neutral) SetDictString(QStringLiteral("QNSEZFILI"), QStringLiteral("COL2"), QStringLiteral("NEUTRAL;1;9"), db.get());
  const QString path = folder + QStringLiteral("/project.dxf");
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
  return path;
}

// The block most cases insert. With the defaults "Q<N>" becomes "Q3", the title "Motore 3", and V
// = 0 hides the circle. Together with the #PROFILE that a new CMacroBlock already has, it holds
// five variables; V is of type 1, the others set here of type 0, and none is fixed.
CMacroBlock MotorBlock(const QString& n = QStringLiteral("3"), const QString& v = QStringLiteral("0")) {
  CMacroBlock block;
  block.MacroID = QStringLiteral("M1");
  block.MacroName = QStringLiteral("MOTORE");
  block.BlockName = QStringLiteral("MOTORE");
  block.Titles[0] = QStringLiteral("Motore <N>");
  block.SetVar(QStringLiteral("N"), n, 0, false);
  block.SetVar(QStringLiteral("V"), v, 1, false);
  block.SetVar(QStringLiteral("#SECTION"), QStringLiteral("2.5"), 0, false);
  block.SetVar(QStringLiteral("#WCOLOR"), QStringLiteral("BK"), 0, false);
  return block;
}

// ---- the variable dictionary, the list and the block ----

TEST(MacroVariables, DictionaryListAndBlockCases) {
  CDictionary<int> empty;
  int index = -1;
  // The range from 0 to -1 is how an empty dictionary is searched. Nothing is found, yet index is
  // set to 0: it gives the place where the key would have to go.
  EXPECT_FALSE(empty.Find(QStringLiteral("A"), 0, -1, index));
  EXPECT_EQ(index, 0);
  CDictionary<int> bd;
  bd.Add(QStringLiteral("D"), 4);
  bd.Add(QStringLiteral("B"), 2);
  struct Case {
    const char* key;
    bool found;
    int index;
  };
  // With B and D stored, a missing key still gets its sorted place: A before both at 0, C between
  // them at 1, E behind them at 2. A found key gets its own index.
  for (const Case& c : {Case{"C", false, 1}, Case{"E", false, 2}, Case{"A", false, 0}, Case{"B", true, 0}, Case{"D", true, 1}}) {
    EXPECT_EQ(bd.Find(QString::fromLatin1(c.key), 0, bd.Count() - 1, index), c.found) << c.key;
    EXPECT_EQ(index, c.index) << c.key;
  }
  // Adding a key that is present returns the index it has, here 0, and leaves count and value
  // alone; the 99 is dropped.
  EXPECT_EQ(bd.Add(QStringLiteral("B"), 99), 0);
  EXPECT_EQ(bd.Count(), 2);
  EXPECT_EQ(*bd.Lookup(QStringLiteral("B")), 2) << "a present key keeps its value";
  // Made with true, the dictionary keeps equal keys side by side. The keys are A, B, B, B, C, and
  // a plain halving search would stop at index 2, in the middle of the run; Find has to go back to
  // the first B, at 1.
  CDictionary<int> many(true);
  for (const char* k : {"A", "B", "B", "B", "C"}) many.Add(QString::fromLatin1(k), 0);
  EXPECT_TRUE(many.Find(QStringLiteral("B"), 0, many.Count() - 1, index));
  EXPECT_EQ(index, 1);
  // Keys are compared by character code, so capitals sort before small letters: Alpha, Zeta,
  // alpha. The two spellings of alpha are separate keys, which is why the count is 3.
  CDictionary<int> cased;
  cased.Add(QStringLiteral("alpha"), 1);
  cased.Add(QStringLiteral("Zeta"), 2);
  cased.Add(QStringLiteral("Alpha"), 3);
  EXPECT_EQ(cased.KeyAt(0), QStringLiteral("Alpha"));
  EXPECT_EQ(cased.KeyAt(1), QStringLiteral("Zeta"));
  EXPECT_EQ(cased.Count(), 3);

  CMacroVarList list;
  list.SetVar(QStringLiteral("X"), QStringLiteral("1"), 3, true);
  // Setting a variable that exists replaces its value alone. Type 3 and the flag come from the
  // first call and survive the 5 and false given here; reading an instruction relies on the same
  // rule for #PROFILE.
  list.SetVar(QStringLiteral("X"), QStringLiteral("2"), 5, false);
  QString value = QStringLiteral("untouched");
  int32_t type = -7;
  bool flag = false;
  ASSERT_TRUE(list.GetVar(QStringLiteral("X"), value, type, flag));
  EXPECT_EQ(value, QStringLiteral("2"));
  EXPECT_EQ(type, 3);
  EXPECT_TRUE(flag);
  // The outputs are preset to odd values so that a failed GetVar can be seen to leave them alone:
  // an unknown name answers false and the caller's defaults stay.
  value = QStringLiteral("untouched");
  type = -7;
  EXPECT_FALSE(list.GetVar(QStringLiteral("Y"), value, type, flag));
  EXPECT_EQ(value, QStringLiteral("untouched"));
  EXPECT_EQ(type, -7);

  CMacroBlock block;
  ASSERT_EQ(block.variables.Count(), 1);
  EXPECT_EQ(block.variables.KeyAt(0), QStringLiteral("#PROFILE"));
  EXPECT_EQ(block.Titles.size(), 4u);
  block.MacroID = QStringLiteral("M1");
  // The macro name is empty here, so the key ends with the separator. The same two parts, with a
  // name, head the variable dialog as "M1¦MOTORE".
  EXPECT_EQ(block.GetKey(), QStringLiteral("M1") + kBar);
  QString sheet = QStringLiteral("x");
  EXPECT_FALSE(block.GetSheet(sheet));
  // Unlike GetVar, GetSheet clears its output when it fails: a block without entities lies on no
  // sheet.
  EXPECT_TRUE(sheet.isEmpty());
  // Clear also removes the #PROFILE that the constructor put in, so a cleared block has no
  // variable at all. The case about the suppressed dialog depends on this.
  block.Clear();
  EXPECT_EQ(block.variables.Count(), 0);

  EXPECT_EQ(AddDollarPrefix(QString()), QStringLiteral("$"));
  // One leading "$" marks a reference to a parameter, two mark a text that shows one, as "$$5"
  // shows "$5". The prefix is therefore added to an empty text and to "$$5", but "$P1" already is
  // a reference and stays.
  EXPECT_EQ(AddDollarPrefix(QStringLiteral("$$5")), QStringLiteral("$$$5"));
  EXPECT_EQ(AddDollarPrefix(QStringLiteral("$P1")), QStringLiteral("$P1"));
  EXPECT_TRUE(IsMacroVariableReference(QStringLiteral("$")));
  EXPECT_FALSE(IsMacroVariableReference(QStringLiteral("a$b")));
  EXPECT_FALSE(IsMacroVariableReference(QString()));
}

// ---- the records ----

class MacroRecords : public ::testing::Test {
 protected:
  void SetUp() override { db_ = dk::DkDatabase::create(); }
  // The line has no length and is never looked at; it only serves as an entity to hang records on.
  dk::DkObjectId Line(const QString& layer = QStringLiteral("0")) { return Add(*db_, std::make_unique<dk::DkLine>(), layer); }
  std::unique_ptr<dk::DkDatabase> db_;
};

TEST_F(MacroRecords, EveryRecordWrittenAndReadBackWithTheDefaultsOfShortRecords) {
  const dk::DkObjectId line = Line();
  auto* entity = Peek<dk::DkEntity>(line);
  CMacroBlock written = MotorBlock();
  written.InstanceId = QStringLiteral("abc");
  written.ParentInstanceId = QStringLiteral("parent");
  written.Sequence = 4;
  written.Revision = 2;
  written.MacroType = 4;
  written.InsertionPoint = {1, 2, 3};
  written.ExtentsMin = {0, 0, 0};
  written.ExtentsMax = {9, 8, 0};
  // The four writers expect an entity open for writing. It is opened once for all of them and
  // closed before the reading starts, so what is read below comes from the stored records.
  entity->upgradeOpen();
  ASSERT_TRUE(WriteMacroBlockRecords(*entity, written));
  ASSERT_TRUE(WriteMacroGeom(*entity, written));
  ASSERT_TRUE(SetMacroAttr(*entity, QStringLiteral("Q<N>")));
  ASSERT_TRUE(WriteMacroSection(*entity, 9, QStringLiteral("BK")));
  entity->close();
  const dk::DkResBufChain* vars = ReadMacroRecord(*entity, kMacroVar);
  ASSERT_NE(vars, nullptr);
  // The record holds two items for a variable, first its name with flag and type, then its value,
  // in the sorted order of the names. #PROFILE, #SECTION and #WCOLOR take items 0 to 5, so N
  // starts at 6. A variable inserted before N in that order would move this index.
  EXPECT_EQ(vars->at(6).text, QStringLiteral("N") + kBar + QStringLiteral("0") + kBar + QStringLiteral("0"));
  // The second item of the section record, the wire colour's name, is stored under group code 1,
  // where the texts of the other macro records here use 1000.
  EXPECT_EQ(ReadMacroRecord(*entity, kMacroSection)->at(1).code, 1);
  CMacroBlock read;
  ASSERT_TRUE(ReadMacroBlockData(*entity, read));
  EXPECT_EQ(read.InstanceId, QStringLiteral("abc"));
  EXPECT_EQ(read.ParentInstanceId, QStringLiteral("parent"));
  EXPECT_EQ(read.Titles[0], QStringLiteral("Motore <N>"));
  EXPECT_EQ(read.Sequence, 4);
  EXPECT_EQ(read.Revision, 2);
  EXPECT_EQ(read.MacroType, 4);
  QString value;
  int32_t type = 0;
  bool flag = true;
  ASSERT_TRUE(read.GetVar(QStringLiteral("V"), value, type, flag));
  EXPECT_EQ(type, 1);
  EXPECT_FALSE(flag);
  ASSERT_TRUE(ReadMacroGeom(*entity, read));
  EXPECT_EQ(read.ExtentsMax.x, 9);
  QString text;
  EXPECT_TRUE(GetMacroAttr(*entity, text));
  EXPECT_EQ(text, QStringLiteral("Q<N>"));
  int colour = 0;
  EXPECT_TRUE(ReadMacroSection(*entity, colour, text));
  EXPECT_EQ(colour, 9);
  EXPECT_EQ(text, QStringLiteral("BK"));

  // Short and odd records.
  const dk::DkObjectId bare = Line();
  auto* plain = Peek<dk::DkEntity>(bare);
  QString variable = QStringLiteral("kept");
  int transparency = 77;
  bool own = false;
  colour = 77;
  // Without a record the answer is false and the variable's name is cleared, but the colour keeps
  // the 77 it was preset with. A record that exists and is merely short behaves otherwise, as the
  // next check shows.
  EXPECT_FALSE(GetMacroVisibility(*plain, variable, colour, transparency, own));
  EXPECT_TRUE(variable.isEmpty());
  EXPECT_EQ(colour, 77);
  EXPECT_FALSE(ReadMacroBlockData(*plain, read));
  EXPECT_FALSE(GetMacroAttr(*plain, text));
  // The record ends after the name. The call succeeds, and the missing items read as colour 0,
  // transparency 0 and visible, so the 77 of both numbers is replaced this time.
  Record(bare, kMacroVisibility, {dk::DkResBuf::ofText(1000, QStringLiteral("V"))});
  ASSERT_TRUE(GetMacroVisibility(*plain, variable, colour, transparency, own));
  EXPECT_EQ(variable, QStringLiteral("V"));
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(transparency, 0);
  EXPECT_TRUE(own);
  // The third item is a number where the macro's identifier should be a text, and the record stops
  // long before its titles and revision. Reading goes by position, so the wrong item counts as
  // empty while the name behind it still arrives where it belongs.
  Record(bare, kMacroData, {dk::DkResBuf::ofText(1000, QStringLiteral("id5")), dk::DkResBuf::ofText(1000, QString()),
                            dk::DkResBuf::ofInt(90, 7), dk::DkResBuf::ofText(1000, QStringLiteral("name")),
                            dk::DkResBuf::ofText(1000, QStringLiteral("blk"))});
  // A name without separators gives flag false and type 0. In "ODD¦1¦0" the flag comes before the
  // type, so the variable is fixed and of type 0. No item follows it, and its value is therefore
  // empty.
  Record(bare, kMacroVar, {dk::DkResBuf::ofText(1000, QStringLiteral("PLAIN")), dk::DkResBuf::ofText(1000, QStringLiteral("1")),
                           dk::DkResBuf::ofText(1000, QStringLiteral("ODD") + kBar + QStringLiteral("1") + kBar + QStringLiteral("0"))});
  CMacroBlock shortBlock;
  ASSERT_TRUE(ReadMacroBlockData(*plain, shortBlock));
  EXPECT_TRUE(shortBlock.MacroID.isEmpty()) << "a number where a text belongs counts as missing";
  EXPECT_EQ(shortBlock.MacroName, QStringLiteral("name"));
  EXPECT_TRUE(shortBlock.Titles[3].isEmpty());
  EXPECT_EQ(shortBlock.Revision, 0);
  ASSERT_TRUE(shortBlock.GetVar(QStringLiteral("PLAIN"), value, type, flag));
  EXPECT_EQ(value, QStringLiteral("1"));
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(flag);
  ASSERT_TRUE(shortBlock.GetVar(QStringLiteral("ODD"), value, type, flag));
  EXPECT_TRUE(value.isEmpty()) << "the odd last item has no value";
  EXPECT_TRUE(flag);
  // An empty instance identifier makes the whole block count as unmarked. Reading stops there,
  // although the MACRO_VAR record written above is still on the entity.
  Record(bare, kMacroData, {dk::DkResBuf::ofText(1000, QString())});
  CMacroBlock unnamed;
  EXPECT_FALSE(ReadMacroBlockData(*plain, unnamed));
  EXPECT_FALSE(unnamed.GetValue(QStringLiteral("PLAIN"), value)) << "MACRO_VAR is not read without an instance";
  // The record alone does not make a base point; the kind of entity that carries it counts as
  // well.
  Record(bare, kMacroBase, {dk::DkResBuf::ofInt(90, 1)});
  EXPECT_FALSE(IsMacroBasePoint(*plain)) << "a line is no base point";
  auto mtext = std::make_unique<dk::DkMText>();
  const dk::DkObjectId multi = Add(*db_, std::move(mtext), QStringLiteral("0"));
  dk::DkText* asText = nullptr;
  // A multiline text is refused with an error code of its own and leaves the pointer null. A null
  // id, two lines below, is answered with a plain 0 instead.
  EXPECT_EQ(OpenTextEntity(multi, dk::DkOpenMode::kForRead, &asText), kAccessWrongKind);
  EXPECT_EQ(asText, nullptr);
  EXPECT_EQ(OpenTextEntity(dk::DkObjectId{}, dk::DkOpenMode::kForRead, &asText), 0);
}

TEST(MacroKit, MTextFragmentsAndTransparencyInDxfAndDwg) {
  // The control codes are left out and cut the text where they stand: the braces with the colour
  // code enclose the first piece, and the paragraph break separates the last two. Placeholders can
  // so be looked for in the visible text, with the codes around it untouched.
  const std::vector<QString> fragments = dk::mtextFragments(QStringLiteral("{\\C1;<N>} kW\\PQ<M>"));
  ASSERT_EQ(fragments.size(), 3u);
  EXPECT_EQ(fragments[0], QStringLiteral("<N>"));
  EXPECT_EQ(fragments[1], QStringLiteral(" kW"));
  EXPECT_EQ(fragments[2], QStringLiteral("Q<M>"));
  auto db = dk::DkDatabase::create();
  auto circle = std::make_unique<dk::DkCircle>();
  circle->radius = 3;
  // The low byte, 0x80, is an alpha of 128. The same number comes back in decimal, 33554560, where
  // ezdxf prints the circle of a drawing that shows its hidden entities.
  circle->setTransparency(0x02000080);
  Add(*db, std::move(circle), QStringLiteral("0"));
  for (dk::DkDwgVersion version : {dk::DkDwgVersion::kAC1018, dk::DkDwgVersion::kAC1015}) {
    // A fresh report for each version, so the count of 1 belongs to the R2000 writing alone.
    dk::DkDwgWriteReport report;
    auto back = dk::readDwg(dk::writeDwg(*db, version, &report));
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(back->peek(back->modelSpaceId().handle));
    const auto* read = dynamic_cast<const dk::DkEntity*>(back->peek(space->entityIds().front().handle));
    if (version == dk::DkDwgVersion::kAC1018) {
      EXPECT_EQ(read->transparency(), 0x02000080);
    } else {
      EXPECT_EQ(report.transparenciesDropped, 1) << "R2000 holds none, and says so";
    }
  }
}

// ---- the dispatcher ----

TEST(MacroDispatcher, WithoutTheComponentsLibraryEveryObjectShowsOneBoxAndEveryCallAnswersZero) {
  win::ScriptedMessagePresenter presenter;
  // The library is looked for when the object is made, and that is when the box appears. The two
  // calls below add none, while the second object raises the count to 2 without making a call at
  // all.
  CMacroUtils first;
  TAttr* chain = nullptr;
  EXPECT_EQ(first.CallMacroUtils(2, QStringLiteral("Q<N>"), &chain), 0);
  EXPECT_EQ(first.CallMacroUtils(0, QString(), &chain), 0);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("Partkit122"))) << presenter.shown()[0].text.toStdString();
  CMacroUtils second;
  EXPECT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(first.GetKind(), 4);
  // The plain editor answers -1; the 4 above is what sets the macro dispatcher apart from it.
  EXPECT_EQ(TDrawingEditor().GetKind(), -1);
}

TEST(MacroDispatcher, TheRealLibraryParsesAndTheSheetAreaComesWithItsDefaults) {
  // Declared first, the library is unloaded last, when utils and the presenter are already gone.
  const CaseLibrary partkit(QN_PARTKIT_MODULE);
  ASSERT_NE(partkit.module, nullptr) << win::LastLoadError().toStdString();
  win::ScriptedMessagePresenter presenter;
  CMacroUtils utils;
  ASSERT_TRUE(utils.IsBound());
  TAttr* items = nullptr;
  // The text has 303 characters, far more than a short fixed buffer would take. The list starts
  // with the literal piece, and the second node has to be the variable N behind it, with Index 1.
  const QString longText = QString(300, u'x') + QStringLiteral("<N>");
  ASSERT_EQ(utils.CallMacroUtils(2, longText, &items), 1) << "a text of 300 characters goes whole";
  ASSERT_NE(items, nullptr);
  ASSERT_NE(items->Next, nullptr);
  EXPECT_EQ(qn::AttrTag(*items->Next), QStringLiteral("N"));
  EXPECT_EQ(items->Next->Index, 1);
  // Operation 0 frees the chain that operation 2 made and sets the caller's pointer to null. The
  // list came from the library, so it is given back to the library.
  EXPECT_EQ(utils.CallMacroUtils(0, QString(), &items), 1);
  EXPECT_EQ(items, nullptr);
  EXPECT_TRUE(presenter.shown().empty());

  auto db = dk::DkDatabase::create();
  SetCurrentDrxDb(db.get());
  // A negative width stands for the default of 420, and a YMAX that is not set for 300. The fourth
  // and fifth values are measured from those edges, so a right border of 10, for example, gives
  // 410.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("XMAX"), -10.0, db.get()));
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("UseSheetUbiFun"), 2.0, db.get()));
  double left = 0, right = 0, top = 0, bottom = 0;
  GetSheetBorders(left, right, top, bottom);
  TAttr* area = BuildSheetAreaItems();
  QStringList values;
  for (const TAttr* node = area; node; node = node->Next) values << qn::AttrValue(*node);
  ASSERT_GE(values.size(), 6) << "the wire sections follow the five edges";
  EXPECT_EQ(values[0], QStringLiteral("1")) << "UseSheetUbiFun 2 is on";
  EXPECT_EQ(values[1], FormatFixed(left));
  EXPECT_EQ(values[2], FormatFixed(bottom));
  EXPECT_EQ(values[3], FormatFixed(420 - right)) << "XMAX -10 reads as 420";
  EXPECT_EQ(values[4], FormatFixed(300 - top)) << "no YMAX reads as 300";
  // The first node carries Index -1, besides the value that says whether location and function
  // count for sheets.
  EXPECT_EQ(area->Index, -1);
  qn::TextListFree(area);
  // By location and function: only a sheet of the same pair counts.
  QString next = QStringLiteral("kept");
  EXPECT_FALSE(GetNextSheetText(&next, {}, {}));
  EXPECT_EQ(next, QStringLiteral("kept"));
  // The sheet's layers come first, then its data. With sheet 4 of L1 and F1 the only one, the pair
  // L1/F1 continues with 5, while L2/F1 finds no sheet to count on from and answers false.
  CreateSheetLayers(QStringLiteral("4"), db.get());
  ASSERT_TRUE(SetSheetData(QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("L1"), QStringLiteral("F1"), 0, db.get()));
  EXPECT_FALSE(GetNextSheetText(&next, QStringLiteral("L2"), QStringLiteral("F1")));
  EXPECT_TRUE(GetNextSheetText(&next, QStringLiteral("L1"), QStringLiteral("F1")));
  EXPECT_EQ(next, QStringLiteral("5"));
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("UseSheetUbiFun"), 0.0, db.get()));
  // The text is emptied first, so that the 5 expected below cannot be left over from the earlier
  // call.
  next.clear();
  EXPECT_TRUE(GetNextSheetText(&next, QStringLiteral("L2"), QStringLiteral("F1"))) << "without the pairs the last sheet counts";
  EXPECT_EQ(next, QStringLiteral("5"));
  // db ends with this case, so the engine must not keep it as its current database.
  SetCurrentDrxDb(nullptr);
}

// ---- on a view ----

class MacroView : public ::testing::Test, protected dctest::HostWindow {
 protected:
  void SetUp() override {
    folder = qntest::freshDir(QStringLiteral("macros"));
    OpenHostWindow(420, 300, QStringLiteral("QnMacroHost"));
    // The canvas exists once OpenHostWindow has run, so the log can take it as its owner only
    // after that.
    log.ownerWindow = intptr_t(canvas);
  }
  // The drawing closed first, then the libraries the case loaded go, the last one first.
  void TearDown() override {
    CloseHostWindow();
    while (!libraries.empty()) libraries.pop_back();
  }
  // A library loaded by path for this case only.
  dctest::Sibling& Load(const char* path) {
    // The libraries are held by pointer, so the reference returned stays valid when a further Load
    // makes the vector grow. A case may keep several of them until TearDown.
    libraries.push_back(std::make_unique<CaseLibrary>(path));
    EXPECT_NE(libraries.back()->module, nullptr) << path << ": " << win::LastLoadError().toStdString();
    return *libraries.back();
  }
  // A library that fails to load is reported, but the ASSERT leaves only this helper; the case
  // goes on.
  void LoadPartkit() { ASSERT_NE(Load(QN_PARTKIT_MODULE).module, nullptr); }
  void Open(bool neutral = true) {
    view = OpenDwg(dctest::U(WriteProjectDrawing(folder, neutral)).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log,
                   &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    // The set-up of a new drawing gave it the job's title block.
    ASSERT_TRUE(SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("NCART"), &Db()));
    // What opening and setting up wrote to the log is dropped, so CommandLine holds only what the
    // case itself causes.
    log.calls.clear();
  }
  dk::DkDatabase& Db() { return *reinterpret_cast<CDwg*>(view)->Database(); }
  QString CommandLine() const { return log.Texts(2).join(QLatin1Char('|')); }
  // The list is returned by value. A case can therefore erase entities while it walks the result,
  // and can compare its size before and after an action.
  std::vector<dk::DkObjectId> ModelSpace() {
    return dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(Db().modelSpaceId().handle))->entityIds();
  }
  const dk::DkEntity* Entity(const CMacroBlock& block, const QString& kind) {
    // The first entity of that DXF kind among the instance's own is taken. The macro drawing has
    // one text, one mtext, one circle, one wire and, unless a case adds devices, one symbol, so
    // the kind is enough to name it.
    for (const dk::DkObjectId& id : block.EntityIds)
      if (const auto* e = Peek<dk::DkEntity>(id); e && e->dxfName() == kind) return e;
    return nullptr;
  }
  QString TextOf(const CMacroBlock& block, const QString& kind) {
    const dk::DkEntity* e = Entity(block, kind);
    if (const auto* t = dynamic_cast<const dk::DkText*>(e)) return t->text;
    if (const auto* m = dynamic_cast<const dk::DkMText*>(e)) return m->text;
    return QStringLiteral("<none>");
  }
  QString Attribute(const CMacroBlock& block, const QString& tag, bool* invisible = nullptr) {
    for (const dk::DkObjectId& id : block.TextIds)
      if (const auto* a = Peek<dk::DkAttribute>(id); a && a->tag == tag) {
        if (invisible) *invisible = a->isInvisible();
        return a->text;
      }
    return QStringLiteral("<none>");
  }
  QString TitleAttribute(const QString& tag) {
    dk::DkObjectId frame;
    if (!FindSheetTitleBlock(frame, QStringLiteral("3"), &Db())) return QStringLiteral("<no title block>");
    return GetAttributeText(frame, tag);
  }
  // The macro drawing inserted without dialog at the point.
  void InsertAt(CMacroLibrary& library, CMacroBlock& block, const QString& macro, dk::DkPoint3 at) {
    // InsertMacro takes its file name by a reference that is not const, so it gets a copy and the
    // caller's name stays as it was. With a point given there is no placing by the user, and the
    // first false leaves out the variable dialog.
    QString file = macro;
    ASSERT_TRUE(library.InsertMacro(file, &block, &at, nullptr, false, false)) << CommandLine().toStdString();
  }
  QString SaveDxf(const QString& name) {
    const QString path = folder + u'/' + name;
    dk::writeDxfFile(Db(), path, dk::DkDxfVersion::kAC1027);
    return path;
  }
  // Each sheet shown alone, saved and drawn into "seen/<name>-<sheet>.png".
  std::vector<QImage> SeenSheets(const QString& name, const QStringList& sheets) {
    std::vector<QImage> images;
    for (const QString& sheet : sheets) {
      // The switch changes the open drawing itself, and each file is saved right after it, so a
      // picture shows one sheet. The drawing is left on the last sheet of the list.
      EXPECT_EQ(SwitchToSheet(sheet, &Db(), false), 1) << sheet.toStdString();
      images.push_back(SeenPicture(SaveDxf(name + u'-' + sheet + QStringLiteral(".dxf")), name + u'-' + sheet));
    }
    return images;
  }

  QString folder;
  NotifyLog log;
  KeptDragIniFile dragIniFile;
  std::vector<std::unique_ptr<CaseLibrary>> libraries;
};

TEST_F(MacroView, InsertionOnSheetThreeMarksGroupsAndAppliesTheVariables) {
  LoadPartkit();
  Open();
  const QString macro = WriteMacroDrawing(folder);
  CMacroLibrary library;
  CMacroBlock first = MotorBlock();
  InsertAt(library, first, macro, {100, 50, 0});
  // The identifier made for an instance has 32 characters with its letters in lower case. The
  // index, the groups and the links to a parent all compare it as text.
  EXPECT_EQ(first.InstanceId.size(), 32);
  EXPECT_EQ(first.InstanceId, first.InstanceId.toLower());
  EXPECT_EQ(Attribute(first, QStringLiteral("SIGLA")), QStringLiteral("Q3"));
  // #COUNT numbers the copies of a macro in the drawing: the first insertion gives 1, and the
  // second one further down gives 2.
  EXPECT_EQ(TextOf(first, QStringLiteral("TEXT")), QStringLiteral("1"));
  EXPECT_EQ(TextOf(first, QStringLiteral("MTEXT")), QStringLiteral("{\\C1;3} kW")) << "the codes stay";
  const dk::DkEntity* circle = Entity(first, QStringLiteral("CIRCLE"));
  ASSERT_NE(circle, nullptr);
  // V is 0 in the block, which hides the circle bound to it. Its colour is not touched as long as
  // hidden entities are not shown.
  EXPECT_FALSE(circle->isVisible());
  EXPECT_EQ(circle->colorIndex(), 5);
  EXPECT_EQ(circle->layer(), QStringLiteral("d_misc")) << "a \"d_\" layer stays";
  const dk::DkEntity* wire = Entity(first, QStringLiteral("LINE"));
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->layer(), QStringLiteral("F_000003"));
  EXPECT_EQ(wire->colorIndex(), 3) << "the colour of section 2.5";
  CWireDataLoader wireData;
  ASSERT_TRUE(wireData.ReadXData(wire->objectId()));
  EXPECT_EQ(wireData.ColourName, QStringLiteral("BK"));
  const dk::DkEntity* symbol = Entity(first, QStringLiteral("INSERT"));
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->layer(), QStringLiteral("D_000003")) << "sheet 7's layer becomes sheet 3's";
  EXPECT_EQ(dynamic_cast<const dk::DkBlockReference*>(symbol)->position.x, 100);
  bool hidden = false;
  // The macro drawing has this attribute empty. The text comes from the location stored with sheet
  // 3, and the insertion hides the attribute; FUNZ1 takes the function in the same way.
  EXPECT_EQ(Attribute(first, QStringLiteral("UBIC1"), &hidden), QStringLiteral("L1"));
  EXPECT_TRUE(hidden);
  EXPECT_EQ(Attribute(first, QStringLiteral("FUNZ1"), &hidden), QStringLiteral("F1"));
  EXPECT_EQ(TitleAttribute(QStringLiteral("TITOLO")), QStringLiteral("Motore 3"));
  // The layers of the macro drawing have colour 2. Moving its entities from sheet 7's layer to
  // D_000003 must not carry that colour over to the layer of the project.
  EXPECT_EQ(dynamic_cast<const dk::DkLayerTableRecord*>(Db().recordNamed(Db().layerTableId().handle, QStringLiteral("D_000003")))->colorIndex(),
            4)
      << "the sheet layer keeps its colour";
  ASSERT_FALSE(first.BasePointId.isNull());
  const auto* base = Peek<dk::DkEntity>(first.BasePointId);
  EXPECT_TRUE(IsMacroBasePoint(*base));
  EXPECT_EQ(base->extents(Db().textMetrics()).min.x, 100) << "the base (10, 10) placed at (100, 50)";
  // SEZ_FILO is copied, outside the instance.
  int sections = 0;
  // SEZ_FILO is not among the instance's entities, so the whole model space is searched for it. It
  // has to be there once, without a macro record and outside EntityIds.
  for (const dk::DkObjectId& id : ModelSpace())
    if (const auto* r = Peek<dk::DkBlockReference>(id); r && r->blockName() == QLatin1String("SEZ_FILO")) {
      ++sections;
      EXPECT_EQ(ReadMacroRecord(*r, kMacroData), nullptr);
      EXPECT_EQ(std::count(first.EntityIds.begin(), first.EntityIds.end(), id), 0);
    }
  EXPECT_EQ(sections, 1);
  // One selectable group of the instance.
  int groups = 0;
  // Groups do not lie in model space, so every handle of the database is looked at. The first item
  // of the group's record has to be the instance's identifier, which is what ties the group to the
  // copy.
  for (dk::DkHandle h : Db().handles())
    if (const auto* g = dynamic_cast<const dk::DkGroup*>(Db().peek(h)); g && !g->isErased()) {
      ++groups;
      EXPECT_TRUE(g->selectable);
      EXPECT_EQ(g->members.size(), first.EntityIds.size());
      ASSERT_NE(ReadMacroRecord(*g, kMacroGroup), nullptr);
      EXPECT_EQ(ReadMacroRecord(*g, kMacroGroup)->front().text, first.InstanceId);
    }
  EXPECT_EQ(groups, 1);
  // The second instance counts on; reported insertion writes its message.
  CMacroBlock second = MotorBlock(QStringLiteral("4"));
  // The reported insertion writes a line with the block's name and position. The variables are
  // then applied again, with the block itself as the source of values; flags 0 rewrites the texts,
  // and the count must stay at 2.
  ASSERT_TRUE(library.InsertMacroReported(macro, &second, {200, 50, 0}));
  library.ApplyVariables(&second, &second, 0);
  EXPECT_EQ(TextOf(second, QStringLiteral("TEXT")), QStringLiteral("2"));
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Macro blocco MOTORE inserito in posizione "))) << CommandLine().toStdString();
  EXPECT_NE(second.InstanceId, first.InstanceId);

  // The index of the drawing: the instance met first on the current sheet, then the other.
  CMacroLibrary index;
  // The index is filled by Begin, Run and End in this order, and the lookups below use what they
  // gathered. A library object that has only inserted macros is not used here: this one learns
  // both instances from the drawing's records.
  index.Begin();
  index.Run();
  index.End();
  EXPECT_EQ(index.InstanceCount(), 2);
  QString found;
  ASSERT_TRUE(index.FindInstanceOnCurrentSheet(QStringLiteral("M1"), found));
  EXPECT_EQ(found, first.InstanceId);
  EXPECT_FALSE(index.FindInstanceOnCurrentSheet(QStringLiteral("m1"), found)) << "letter case counts";
  ASSERT_NE(index.FindInstance(first.InstanceId), nullptr);
  EXPECT_EQ(index.FindInstance(first.InstanceId)->EntityIds.size(), first.EntityIds.size());

  // ezdxf finds the records and audits the drawing clean.
  const QString saved = SaveDxf(QStringLiteral("inserted.dxf"));
  // The script prints the entities that carry MACRO_DATA, the groups, the groups marked as a
  // macro's and the errors of the audit. The first number has to be the sum of both instances'
  // entities; a marked SEZ_FILO would make it too large.
  const QString out = dctest::RunPython(QStringLiteral(
      "import ezdxf, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "marked = 0\n"
      "for e in doc.modelspace():\n"
      "    if e.has_extension_dict and 'MACRO_DATA' in e.get_extension_dict():\n"
      "        marked += 1\n"
      "groups = [g for _, g in doc.groups]\n"
      "tagged = sum(1 for g in groups if g.has_extension_dict and 'MACRO_GROUP' in g.get_extension_dict())\n"
      "auditor = doc.audit()\n"
      "print(marked, len(groups), tagged, len(auditor.errors))\n"), {saved});
  EXPECT_EQ(out.trimmed(), QStringLiteral("%1 2 2 0").arg(first.EntityIds.size() + second.EntityIds.size())) << out.toStdString();
  // The index is not rebuilt after the erasing. The lookup has to notice by itself that the first
  // instance has no living entities and go on to the second.
  for (const dk::DkObjectId& id : first.EntityIds) EraseEntity(id);
  ASSERT_TRUE(index.FindInstanceOnCurrentSheet(QStringLiteral("M1"), found));
  EXPECT_EQ(found, second.InstanceId) << "the first one's entities are gone";
}

TEST_F(MacroView, VariablesFlagsParametersMasterAndTheDialog) {
  LoadPartkit();
  dctest::Sibling& sheetdesk = Load(QN_SHEETDESK_STUB);
  dctest::Sibling& paramdesk = Load(QN_PARAMDESK_STUB);
  Open();
  const QString macro = WriteMacroDrawing(folder);
  CMacroLibrary library;
  // Two dollar signs make a text that shows "$5", so N does not ask for a parameter here. P, set
  // on the next line with a single sign, does refer to one.
  CMacroBlock block = MotorBlock(QStringLiteral("$$5"));
  block.SetVar(QStringLiteral("P"), QStringLiteral("$P1"), 0, false);
  QString file = macro;
  dk::DkPoint3 at{100, 50, 0};
  // Operation 3: the editor after the first evaluation; the user sets N to 7.
  TDialogScript* script = sheetdesk.Proc<TDialogScript* (*)()>("DialogScript")();
  // The script belongs to the loaded library and is filled before the insertion, which opens the
  // dialog. The edit replaces N, so the symbol shows Q7 and not the value the block came with.
  script->attrEdits = {{u"N", u"7"}};
  ASSERT_TRUE(library.InsertMacro(file, &block, &at, nullptr, true, false));
  EXPECT_EQ(script->attrCalls, 1);
  EXPECT_EQ(script->attrBlockName, (QStringLiteral("M1") + kBar + QStringLiteral("MOTORE")).toStdU16String());
  EXPECT_EQ(Attribute(block, QStringLiteral("SIGLA")), QStringLiteral("Q7"));

  // "$$5" shows $5; "$P1" asks the parameter module at every evaluation, prompt the name.
  CMacroVarList values;
  values.SetVar(QStringLiteral("N"), QStringLiteral("$$5"), 0, false);
  library.ApplyVariables(&block, &values, 0);
  EXPECT_EQ(Attribute(block, QStringLiteral("SIGLA")), QStringLiteral("Q$5"));
  paramdesk.Reset();
  values.SetVar(QStringLiteral("N"), QStringLiteral("$P1"), 0, false);
  library.ApplyVariables(&block, &values, 0);
  library.ApplyVariables(&block, &values, 0);
  // N is read by the SIGLA attribute, the mtext and the title, three texts for one application.
  // Two applications make six requests, so a value is asked for again each time and not
  // remembered. Reset cleared the calls made by the insertion.
  EXPECT_EQ(paramdesk.Calls().count(QStringLiteral("|P1|N;")), 6) << "three texts read N (the title too), twice" << paramdesk.Calls().toStdString();
  EXPECT_TRUE(Attribute(block, QStringLiteral("SIGLA")).startsWith(QStringLiteral("QP1=")));

  // Flags: 1 leaves texts without a placeholder, 0 rewrites them with their own text.
  auto* mtextObject = const_cast<dk::DkMText*>(dynamic_cast<const dk::DkMText*>(Entity(block, QStringLiteral("MTEXT"))));
  // The name is sigla, but the id is that of the UBIC1 attribute, the one whose text has no
  // placeholder. The record and the message further down name UBIC1 for the same reason.
  const dk::DkObjectId sigla = [&] {
    for (const dk::DkObjectId& id : block.TextIds)
      if (const auto* a = Peek<dk::DkAttribute>(id); a && a->tag == QLatin1String("UBIC1")) return id;
    return dk::DkObjectId{};
  }();
  auto* ubic = Peek<dk::DkAttribute>(sigla);
  QString expanded;
  // The return value says whether the text is to be written. With flag 1 a text without
  // placeholder is left alone, and with 0 it is written as it is. An unknown variable still counts
  // as a placeholder and becomes empty, so "Q<MISSING>" gives "Q".
  EXPECT_FALSE(library.ExpandTemplate(ubic, QStringLiteral("plain"), block, &values, 1, expanded));
  EXPECT_TRUE(library.ExpandTemplate(ubic, QStringLiteral("plain"), block, &values, 0, expanded));
  EXPECT_EQ(expanded, QStringLiteral("plain"));
  EXPECT_TRUE(library.ExpandTemplate(ubic, QStringLiteral("Q<MISSING>"), block, &values, 1, expanded));
  EXPECT_EQ(expanded, QStringLiteral("Q"));
  EXPECT_FALSE(library.ExpandTemplate(ubic, QStringLiteral("<N>"), block, &values, 2, expanded)) << "a child pass wants #MASTER.";
  EXPECT_NE(mtextObject, nullptr);

  // #MASTER.V reads the parent; a parameter assigned to an attribute keeps its text.
  CMacroBlock parent;
  parent.SetVar(QStringLiteral("V"), QStringLiteral("9"), 1, false);
  CMacroBlock child;
  // The link to the parent is set by hand, without a drawing. V is missing in the child, so the 9
  // can only come from the parent. No entity is passed either: the expansion does without one when
  // there is no attribute to examine.
  child.Parent = &parent;
  EXPECT_TRUE(library.ExpandTemplate(nullptr, QStringLiteral("<#MASTER.V>"), child, &child, 2, expanded));
  EXPECT_EQ(expanded, QStringLiteral("9"));
  auto* attribute = Peek<dk::DkAttribute>(sigla);
  attribute->upgradeOpen();
  // The attribute now has a parameter of its own. From here the expansion answers false and leaves
  // the text alone, even though "<N>" would have a value, and a message names macro, block, tag
  // and parameter.
  ASSERT_TRUE(WriteMacroRecord(*attribute, QStringLiteral("ATTR_PARAM"), {dk::DkResBuf::ofText(1, QStringLiteral("PX"))}));
  attribute->close();
  log.calls.clear();
  EXPECT_FALSE(library.ExpandTemplate(attribute, QStringLiteral("<N>"), block, &values, 0, expanded));
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Attributo con parametro assegnato, macro: MOTORE, blocco: MOTORE, tag: UBIC1, parametro: PX")))
      << CommandLine().toStdString();

  // A template that does not parse is reported and its text stays.
  CMacroBlock broken = MotorBlock();
  // Without a title this second copy does not rewrite the sheet's title block.
  broken.Titles[0].clear();
  // A folder of its own keeps the faulty drawing from overwriting the good MOTORE.dwg, which is
  // inserted once more at the end of the case.
  const QString sub = folder + QStringLiteral("/broken");
  QDir().mkpath(sub);
  QString brokenFile =
      WriteMacroDrawing(sub, [](dk::DkDatabase& db) { Add(db, Text(QStringLiteral("Q<N"), {50, 50, 0}), QStringLiteral("T_000007")); });
  log.calls.clear();
  dk::DkPoint3 elsewhere{300, 50, 0};
  ASSERT_TRUE(library.InsertMacro(brokenFile, &broken, &elsewhere, nullptr, false, false));
  // A free text has no tag, so the message names it as a text object instead. The insertion as a
  // whole still succeeds: one template that cannot be read costs only its own evaluation.
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Errore di decodifica variabili, macro: MOTORE, blocco: MOTORE, tag: <Oggetto Testo>")))
      << CommandLine().toStdString();
  bool kept = false;
  for (const dk::DkObjectId& id : broken.TextIds)
    if (const auto* t = Peek<dk::DkText>(id); t && t->text == QLatin1String("Q<N")) kept = true;
  EXPECT_TRUE(kept);

  // Operation 17: no dialog.
  script->attrCalls = 0;
  CMacroBlock quiet = MotorBlock();
  QString quietFile = macro;
  dk::DkPoint3 quietAt{100, 150, 0};
  ASSERT_TRUE(library.InsertMacro(quietFile, &quiet, &quietAt, nullptr, false, false));
  EXPECT_EQ(script->attrCalls, 0);
}

TEST_F(MacroView, NoDialogWhenOnlyTheWireVariablesRemainAndTheProjectHasNoNeutral) {
  LoadPartkit();
  dctest::Sibling& sheetdesk = Load(QN_SHEETDESK_STUB);
  Open(false);
  const QString macro = WriteMacroDrawing(folder);
  CMacroLibrary library;
  CMacroBlock block;
  block.MacroID = QStringLiteral("M1");
  // Clear also drops #PROFILE, which would otherwise be a variable to offer. What remains is the
  // section, the wire colour and a fixed count.
  block.Clear();
  block.SetVar(QStringLiteral("#SECTION"), QStringLiteral("2.5"), 0, false);
  block.SetVar(QStringLiteral("#WCOLOR"), QStringLiteral("BK"), 0, false);
  block.SetVar(QStringLiteral("#COUNT"), QStringLiteral("1"), 0, true);  // fixed: not offered
  TDialogScript* script = sheetdesk.Proc<TDialogScript* (*)()>("DialogScript")();
  QString file = macro;
  dk::DkPoint3 at{100, 50, 0};
  // The dialog is asked for with true, and still must not open: the wire variables matter only in
  // a project with a NEUTRAL colour, and the fixed variable is not offered.
  ASSERT_TRUE(library.InsertMacro(file, &block, &at, nullptr, true, false));
  EXPECT_EQ(script->attrCalls, 0);
  EXPECT_EQ(Entity(block, QStringLiteral("LINE"))->colorIndex(), 9) << "without NEUTRAL the wires keep their colour";
}

TEST_F(MacroView, ShowHiddenGreysAndGivesBackTheOwnLookAndAnUnknownSectionTouchesNothing) {
  LoadPartkit();
  Open();
  const QString macro = WriteMacroDrawing(folder);
  CMacroLibrary library;
  CMacroBlock block = MotorBlock();
  InsertAt(library, block, macro, {100, 50, 0});
  auto* circle = const_cast<dk::DkEntity*>(Entity(block, QStringLiteral("CIRCLE")));
  // Showing hidden entities takes effect when the variables are applied the next time. V is still
  // 0, so the circle is drawn, but grey (8) and half transparent.
  library.showHidden = true;
  library.ApplyVariables(&block, &block, 0);
  EXPECT_TRUE(circle->isVisible());
  EXPECT_EQ(circle->colorIndex(), 8);
  EXPECT_EQ(circle->transparency(), 0x02000080);
  // With V at 1 the circle is shown in its own right, and colour 5 and transparency 0 come back
  // from its record. Hiding it again afterwards has to leave the 5 in place, so the grey is never
  // stored as its own colour.
  block.SetVar(QStringLiteral("V"), QStringLiteral("1"), 1, false);
  library.ApplyVariables(&block, &block, 0);
  EXPECT_EQ(circle->colorIndex(), 5);
  EXPECT_EQ(circle->transparency(), 0);
  library.showHidden = false;
  block.SetVar(QStringLiteral("V"), QStringLiteral("0"), 1, false);
  library.ApplyVariables(&block, &block, 0);
  EXPECT_FALSE(circle->isVisible());
  EXPECT_EQ(circle->colorIndex(), 5);

  log.calls.clear();
  CMacroVarList unknown;
  // The list holds the wire variables alone. Section 99 is not in the project, so nothing of the
  // pair is applied: the wire keeps colour 3 and also the name BK, although RD by itself could
  // have been written.
  unknown.SetVar(QStringLiteral("#SECTION"), QStringLiteral("99"), 0, false);
  unknown.SetVar(QStringLiteral("#WCOLOR"), QStringLiteral("RD"), 0, false);
  library.ApplyVariables(&block, &unknown, CMacroLibrary::mfNoChildren);
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Sezione fili non presente nel progetto corrente: 99"))) << CommandLine().toStdString();
  EXPECT_EQ(Entity(block, QStringLiteral("LINE"))->colorIndex(), 3);
  CWireDataLoader wireData;
  ASSERT_TRUE(wireData.ReadXData(Entity(block, QStringLiteral("LINE"))->objectId()));
  EXPECT_EQ(wireData.ColourName, QStringLiteral("BK"));
}

TEST_F(MacroView, OperationTwelveThroughTheEngineSetsTheVariableInEveryInstanceAndTheChildrenFollow) {
  LoadPartkit();
  Open();
  const QString macro = WriteMacroDrawing(folder);
  const QString childFolder = folder + QStringLiteral("/child");
  QDir().mkpath(childFolder);
  auto childDb = dk::DkDatabase::create();
  AddLayer(*childDb, QStringLiteral("T_000007"), 1);
  // The child's one text reads V from its parent, so it shows whether a change reaches children
  // that have no V themselves.
  Add(*childDb, Text(QStringLiteral("<#MASTER.V>"), {0, 0, 0}), QStringLiteral("T_000007"));
  const QString childMacro = childFolder + QStringLiteral("/CHILD.dwg");
  qntest::writeFile(childMacro, dk::writeDwg(*childDb, dk::DkDwgVersion::kAC1018));
  {
    CMacroLibrary library;
    CMacroBlock parent = MotorBlock();
    QString file = macro;
    dk::DkPoint3 at{100, 50, 0};
    ASSERT_TRUE(library.InsertMacro(file, &parent, &at, nullptr, false, false));
    CMacroBlock fixed = MotorBlock();
    // The flag makes V a fixed variable of this instance. The operation sets V in the drawing's
    // instances but has to pass over this one, whose circle then stays hidden.
    fixed.variables.Lookup(QStringLiteral("V"))->flag = true;
    file = macro;
    dk::DkPoint3 fixedAt{250, 50, 0};
    ASSERT_TRUE(library.InsertMacro(file, &fixed, &fixedAt, nullptr, false, false));
    CMacroBlock child;
    child.MacroID = QStringLiteral("C1");
    // The child is tied to its parent by the identifier that the parent's insertion made, so the
    // parent has to be inserted first.
    child.ParentInstanceId = parent.InstanceId;
    file = childMacro;
    dk::DkPoint3 childAt{100, 100, 0};
    ASSERT_TRUE(library.InsertMacro(file, &child, &childAt, nullptr, false, false));
  }
  const QString before = SaveDxf(QStringLiteral("before.dxf"));
  FreeDwg(view);
  // The view is gone. Clearing the pointer keeps the fixture from using it again; from here the
  // case works on the saved file.
  view = nullptr;

  // A host drives the loaded engine headless, as the CAD add-in does.
  auto create = dctest::Sym<decltype(&::DrxCreateDb)>("DrxCreateDb");
  auto operation = dctest::Sym<decltype(&::DrxOperation)>("DrxOperation");
  ASSERT_NE(create, nullptr);
  void* db = create(nullptr, dctest::U(before).c_str());
  ASSERT_NE(db, nullptr);
  // The text is built as a changeable 16-bit buffer, because the operation takes a plain pointer.
  // It must live until the call returns, and the same string is filled anew for the next call.
  std::u16string text = (QStringLiteral("V") + kBar + QStringLiteral("1")).toStdU16String();
  EXPECT_EQ(operation(db, engine::drxSetMacroVariable, text.data()), 1);
  const QString shown = folder + QStringLiteral("/shown.dwg");
  std::u16string target = shown.toStdU16String();
  operation(db, engine::drxSave, target.data());
  // The third part turns on the showing of hidden entities. V goes back to 0 in the same call, so
  // the circle is not hidden but drawn grey, which tells this drawing from the one before.
  text = (QStringLiteral("V") + kBar + QStringLiteral("0") + kBar + QStringLiteral("1")).toStdU16String();
  EXPECT_EQ(operation(db, engine::drxSetMacroVariable, text.data()), 1);
  const QString greyed = folder + QStringLiteral("/greyed.dwg");
  target = greyed.toStdU16String();
  operation(db, engine::drxSave, target.data());
  operation(db, engine::drxRelease, nullptr);
  void* plain = create(nullptr, dctest::U(WriteProjectDrawing(folder + QStringLiteral("/child"))).c_str());
  EXPECT_EQ(operation(plain, engine::drxSetMacroVariable, text.data()), 0) << "a drawing without marks";
  operation(plain, engine::drxRelease, nullptr);

  // A host in C does the same beside the suite's libraries.
  const QString fromC = folder + QStringLiteral("/c_host.dwg");
  QProcess host;
  host.start(QStringLiteral(QN_MACRO_C_HOST), {before, QStringLiteral("12"), QStringLiteral("V|1"), fromC});
  ASSERT_TRUE(host.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("operation 1\nsave 0\nrelease 0\n"))
      << host.readAllStandardError().toStdString();

  // The engine saves DWG; drawkit-convert gives ezdxf their DXF twins.
  QStringList dxfs{before};
  for (const QString& dwg : {shown, greyed, fromC}) {
    dxfs << QString(dwg).replace(QStringLiteral(".dwg"), QStringLiteral(".dxf"));
    ASSERT_EQ(QProcess::execute(QStringLiteral(QN_DRAWKIT_CONVERT), {dwg, dxfs.last()}), 0);
  }
  const QString out = dctest::RunPython(QStringLiteral(
      "import ezdxf, sys\n"
      "for path in sys.argv[1:]:\n"
      "    doc = ezdxf.readfile(path)\n"
      "    circles = [(c.dxf.invisible, c.dxf.color, c.dxf.get('transparency', 0)) for c in doc.modelspace().query('CIRCLE')]\n"
      "    texts = sorted(t.dxf.text for t in doc.modelspace().query('TEXT'))\n"
      "    print(sorted(circles), texts, len(doc.audit().errors))\n"), dxfs);
  const QStringList lines = out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4) << out.toStdString();
  // A circle prints as invisible, colour and transparency. The texts are the child's copy of V and
  // the counts 1 and 2 of the two motor instances; with V at 1 the "0" becomes "1", while the
  // fixed instance's circle stays as it was.
  EXPECT_EQ(lines[0], QStringLiteral("[(1, 5, 0), (1, 5, 0)] ['0', '1', '2'] 0")) << "the child reads its parent's V";
  EXPECT_EQ(lines[1], QStringLiteral("[(0, 5, 0), (1, 5, 0)] ['1', '1', '2'] 0")) << "the fixed instance stays hidden, the child follows";
  EXPECT_EQ(lines[2], QStringLiteral("[(0, 8, 33554560), (1, 5, 0)] ['0', '1', '2'] 0")) << "grey at alpha 128 with showHidden";
  EXPECT_EQ(lines[3], lines[1]) << "the C host's drawing";

  // Seen: the sheet before and after, drawn by drawkit-convert and kept with the test output.
  QImage images[3];
  int i = 0;
  for (const QString& path : dxfs.mid(0, 3)) images[i++] = SeenPicture(path, QFileInfo(path).completeBaseName());
  EXPECT_GT(dctest::DifferentPixels(images[0], images[1]), 0) << "the circle appears";
  EXPECT_GT(dctest::DifferentPixels(images[1], images[2]), 0) << "and turns grey";
}

TEST_F(MacroView, BadInputMissingFileUnreadableFileAndNoSheet) {
  LoadPartkit();
  Open();
  win::ScriptedMessagePresenter presenter;
  CMacroLibrary library;
  CMacroBlock block = MotorBlock();
  dk::DkPoint3 at{100, 50, 0};
  QString missing = folder + QStringLiteral("/none.dwg");
  const size_t before = ModelSpace().size();
  EXPECT_FALSE(library.InsertMacro(missing, &block, &at, nullptr, false, false));
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Impossibile importare il file ") + missing)) << CommandLine().toStdString();
  const QByteArray whole = qntest::readFile(WriteMacroDrawing(folder));
  QString cut = folder + QStringLiteral("/cut.dwg");
  // A third of the file keeps the start of the drawing and loses the rest, so it can be opened and
  // yet not read. A missing file is reported on the command line, an unreadable one in a box;
  // neither adds an entity.
  qntest::writeFile(cut, whole.left(whole.size() / 3));
  EXPECT_FALSE(library.InsertMacro(cut, &block, &at, nullptr, false, false));
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.contains(cut)) << presenter.shown()[0].text.toStdString();
  EXPECT_EQ(ModelSpace().size(), before);
  // No current sheet: nothing inserted, nothing said.
  for (const dk::DkObjectId& id : ModelSpace()) EraseEntity(id);
  auto* layers = Db().open<dk::DkSymbolTable>(Db().layerTableId(), dk::DkOpenMode::kForRead);
  for (dk::DkHandle h : layers->records())
    if (auto* layer = dynamic_cast<dk::DkLayerTableRecord*>(Db().peekMutable(h)); layer && IsSheetLayerName(layer->name())) {
      layer->upgradeOpen();
      // Freezing the sheet layers alone would leave $CLAYER on one of them, so the current layer
      // is set to "0" as well. Both together leave the drawing without a current sheet.
      layer->setIsFrozen(true);
      layer->close();
    }
  layers->close();
  Db().setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("0"));
  // This is the whole drawing written further up, so the file gives no reason to refuse. That the
  // count of boxes is still 1 shows that the missing sheet is not reported in a box.
  QString file = folder + QStringLiteral("/MOTORE.dwg");
  EXPECT_FALSE(library.InsertMacro(file, &block, &at, nullptr, false, false));
  EXPECT_TRUE(ModelSpace().empty());
  EXPECT_EQ(presenter.shown().size(), 1u);
}

TEST_F(MacroView, CancelledPlacementLeavesNoPreviewBlock) {
  LoadPartkit();
  Open();
  const QString macro = WriteMacroDrawing(folder);
  CMacroLibrary library;
  CMacroBlock block = MotorBlock();
  QString file = macro;
  const QStringList variants{macro};
  const size_t before = ModelSpace().size();
  // The key is queued before the call, which waits for the user: no point is passed, so the macro
  // follows the pointer until it is placed or given up.
  Post(DC_OP_KEYDOWN, vkEscape);
  EXPECT_FALSE(library.InsertMacro(file, &block, nullptr, &variants, false, false));
  EXPECT_EQ(ModelSpace().size(), before);
  int previews = 0;
  // The preview would be a block definition named by 32 hexadecimal digits. Model space does not
  // list definitions, so the block table is searched too; erased records do not count.
  auto* blocks = Db().open<dk::DkSymbolTable>(Db().blockTableId(), dk::DkOpenMode::kForRead);
  for (dk::DkHandle h : blocks->records())
    if (const auto* b = dynamic_cast<const dk::DkBlockTableRecord*>(Db().peek(h));
        b && !b->isErased() && QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(b->name()).hasMatch())
      ++previews;
  blocks->close();
  EXPECT_EQ(previews, 0);
}

// ---- faults mended ----

TEST_F(MacroView, AMissingParameterModuleIsReportedOnceAndGivesEmptyValues) {
  LoadPartkit();
  Open();
  win::ScriptedMessagePresenter presenter;
  CMacroLibrary library;
  EXPECT_EQ(library.RequestParameter(QStringLiteral("$P1"), QStringLiteral("N")), QString());
  EXPECT_EQ(library.RequestParameter(QStringLiteral("$P2"), QStringLiteral("M")), QString());
  // A second library object asks as well, and the count stays at one box: the report is remembered
  // across objects, not within one. Each request still returns an empty text.
  CMacroLibrary another;
  EXPECT_EQ(another.RequestParameter(QStringLiteral("$P3")), QString());
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("Paramdesk122"))) << presenter.shown()[0].text.toStdString();
}

// The parameter module unloaded by its host after a request: the next request binds again and
// finds it missing, instead of calling into the freed module; a copy loaded later is bound.
TEST_F(MacroView, AParameterModuleUnloadedAfterARequestIsBoundAgain) {
  LoadPartkit();
  Open();
  win::ScriptedMessagePresenter presenter;
  CMacroLibrary library;
  {
    // The inner block ends the library's life and unloads it, while the CMacroLibrary outside
    // lives on with whatever it bound to.
    const CaseLibrary paramdesk(QN_PARAMDESK_STUB);
    ASSERT_NE(paramdesk.module, nullptr) << win::LastLoadError().toStdString();
    paramdesk.Reset();
    EXPECT_EQ(library.RequestParameter(QStringLiteral("$P1")), QStringLiteral("P1=1"));
  }
  // This makes sure that the module is really gone. If something else still held it, the next
  // request would be answered and the case would prove nothing.
  ASSERT_EQ(win::GetModuleHandle(QStringLiteral("Paramdesk122.dll")), nullptr) << "the stand-in is unloaded";
  EXPECT_EQ(library.RequestParameter(QStringLiteral("$P2")), QString());
  EXPECT_EQ(library.RequestParameter(QStringLiteral("$P3")), QString());
  ASSERT_EQ(presenter.shown().size(), 1u) << "the missing module is reported once";
  EXPECT_TRUE(presenter.shown()[0].text.contains(QStringLiteral("Paramdesk122"))) << presenter.shown()[0].text.toStdString();
  const CaseLibrary again(QN_PARAMDESK_STUB);
  again.Reset();
  // Reset starts the answers at 1 again, so "P4=1" shows that the request reached the newly loaded
  // copy.
  EXPECT_EQ(library.RequestParameter(QStringLiteral("$P4")), QStringLiteral("P4=1"));
}

TEST_F(MacroView, ASettingIsReadByItsFirstFourBytesSoTheTextZeroIsOn) {
  LoadPartkit();
  Open();
  {
    std::unique_ptr<win::TRegistry> key = OpenSettingsKey(QStringLiteral("\\Partkit\\Macro\\Library"), false);
    ASSERT_NE(key, nullptr);
    // A setting is judged by its first bytes, whatever its type. The text "0" starts with the code
    // of the digit, 0x30, which is not zero, so grouping is on; the number 0 below is four zero
    // bytes, so taking over location and function is off.
    key->WriteString(QStringLiteral("GroupMacroblock"), QStringLiteral("0"));
    key->WriteInteger(QStringLiteral("UbicFunzSheet"), 0);
  }
  // The settings go again with the case: the later ones read the defaults.
  const auto defaults = qScopeGuard([] {
    if (std::unique_ptr<win::TRegistry> key = OpenSettingsKey(QStringLiteral("\\Partkit\\Macro\\Library"), false))
      for (const QString& name : {QStringLiteral("GroupMacroblock"), QStringLiteral("UbicFunzSheet")}) key->DeleteValue(name);
  });
  CMacroLibrary library;
  CMacroBlock block = MotorBlock();
  QString file = WriteMacroDrawing(folder);
  dk::DkPoint3 at{100, 50, 0};
  ASSERT_TRUE(library.InsertMacro(file, &block, &at, nullptr, false, false));
  int groups = 0;
  for (dk::DkHandle h : Db().handles())
    if (const auto* g = dynamic_cast<const dk::DkGroup*>(Db().peek(h)); g && !g->isErased()) ++groups;
  EXPECT_EQ(groups, 1) << "the text 0 has a non-zero first byte: on";
  EXPECT_EQ(Attribute(block, QStringLiteral("UBIC1")), QString()) << "the number 0 is off";
}

// ---- the macro instruction and the generator's steps ----

// A chain of the values in order, the first ones given tags when `tags` has them.
TAttr* Chain(const QStringList& values) {
  TAttr* head = nullptr;
  for (const QString& value : values) qn::TextListAdd(head, QString(), QString(), value);
  // TextListAdd puts each node in front, which leaves the values reversed; turning the chain round
  // gives the order of the list. The caller owns the result and frees it with TextListFree.
  qn::TextListReverse(head);
  return head;
}
QStringList Values(const TAttr* chain) {
  QStringList out;
  for (; chain; chain = chain->Next) out << qn::AttrValue(*chain);
  return out;
}

TEST(MacroInstruction, ReadByPositionWithItsDefaultsAndTheBlockName) {
  // The case stands outside the fixture, so it keeps and restores the instruction file's name by
  // itself.
  const KeptDragIniFile dragIniFile;
  const QString dir = qntest::freshDir(QStringLiteral("instruction"));
  EngineSettings().DragIniFile = dir + QStringLiteral("/drag01.ini");
  qntest::writeFile(EngineSettings().DragIniFile,
                    QStringLiteral("[General]\r\nOperation=17\r\nFileName=C:\\lib\\M.12.dwg\r\nMacroID=ID1\r\nMacroName=MOT\r\n"
                                   "Title=T0\r\nTitle3=T3\r\nRevision=4x\r\nX=12.5\r\nY=abc\r\nAbs=0\r\nMacroType=4\r\n"
                                   "[Variables]\r\nName_0=A\r\nValue_0=1\r\nVarType_0=1\r\nName_1=#PROFILE\r\nValue_1=P2\r\nVarType_1=1\r\n"
                                   "Name_3=LOST\r\n[Variants]\r\nName_0=C:\\lib\\V1.dwg\r\nName_1=\r\nName_2=C:\\lib\\V3.dwg\r\n")
                        .toLatin1());
  // The lists are read by counting up from 0 until a name is absent or empty. Name_2 is absent, so
  // LOST under Name_3 is never reached, and the empty second variant hides V3.dwg. "4x" reads as
  // 4, and #PROFILE takes the new value but keeps its type, as with any SetVar on a present name.
  TMacroInstruction read = ReadMacroInstruction();
  EXPECT_EQ(read.Operation, 17);
  EXPECT_EQ(read.FileName, QStringLiteral("C:\\lib\\M.12.dwg"));
  EXPECT_EQ(read.Block.BlockName, QStringLiteral("M.12"));
  EXPECT_EQ(read.Block.Titles[0], QStringLiteral("T0"));
  EXPECT_EQ(read.Block.Titles[1], QString());
  EXPECT_EQ(read.Block.Titles[3], QStringLiteral("T3"));
  EXPECT_EQ(read.Block.Revision, 4);
  EXPECT_DOUBLE_EQ(read.X, 12.5);
  EXPECT_DOUBLE_EQ(read.Y, 0.0) << "an unreadable number reads 0";
  EXPECT_EQ(read.Block.MacroType, 4);
  EXPECT_EQ(read.Block.variables.Count(), 2) << "the list ends at the absent Name_2";
  QString value;
  int32_t type = -1;
  bool flag = true;
  ASSERT_TRUE(read.Block.GetVar(QStringLiteral("#PROFILE"), value, type, flag));
  EXPECT_EQ(value, QStringLiteral("P2"));
  EXPECT_EQ(type, 0) << "#PROFILE keeps its own type";
  EXPECT_FALSE(flag);
  EXPECT_EQ(read.Variants, QStringList{QStringLiteral("C:\\lib\\V1.dwg")});

  const struct {
    const char* path;
    const char* name;
  } names[] = {{"C:\\lib\\M.12.dwg", "M.12"}, {"D:M1.dwg", "M1"}, {".hidden", ".hidden"}, {"a/b/c.dwg", "c"}, {"/lib/LibMacro/M.1.dwg", "M.1"}, {"a.b/c", "c"}, {"plain", "plain"}};
  // The name starts after the last slash, backslash or colon and ends before the last dot, so
  // "M.12.dwg" keeps its first dot. A dot in a folder's name does not count, and a leading dot
  // does not start an extension: ".hidden" stays whole.
  for (const auto& c : names) EXPECT_EQ(MacroBlockNameOf(QLatin1String(c.path)), QLatin1String(c.name)) << c.path;

  // The old instruction is overwritten whole. A file without an operation reads as 0, and so does
  // no file at all; 0 is among the codes that change nothing.
  qntest::writeFile(EngineSettings().DragIniFile, QByteArray("[General]\r\nFileName=x.dwg\r\n"));
  EXPECT_EQ(ReadMacroInstruction().Operation, 0);
  QFile::remove(EngineSettings().DragIniFile);
  EXPECT_EQ(ReadMacroInstruction().Operation, 0) << "a missing file gives the defaults";
  EXPECT_EQ(ReadMacroInstruction().Block.variables.Count(), 1) << "only #PROFILE";
}

TEST_F(MacroView, InstructionCodesWithoutAnActionChangeNothing) {
  Open();
  EngineSettings().DragIniFile = folder + QStringLiteral("/drag01.ini");
  const QString file = WriteMacroDrawing(folder);
  const size_t before = ModelSpace().size();
  // The file named in the instruction exists and could be inserted, so an unchanged model space
  // comes from the code alone.
  for (int code : {5, 6, 7, 8, 9, 13, 14, 18, 19, 20, -1, 0}) {
    qntest::writeFile(EngineSettings().DragIniFile,
                      QStringLiteral("[General]\r\nOperation=%1\r\nFileName=%2\r\nAbs=1\r\n").arg(code).arg(file).toUtf8());
    ExecuteMacroInstruction();
    EXPECT_EQ(ModelSpace().size(), before) << code;
  }
  // Without the components library a generation makes its generator, starts nothing and
  // reports the missing library once.
  {
    // The presenter lives for this block only, so the single box is that of the generation and not
    // of the insertion that follows.
    win::ScriptedMessagePresenter presenter;
    qntest::writeFile(EngineSettings().DragIniFile, QByteArray("[General]\r\nOperation=4\r\n"));
    ExecuteMacroInstruction();
    EXPECT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(ModelSpace().size(), before);
  }
  qntest::writeFile(EngineSettings().DragIniFile,
                    QStringLiteral("[General]\r\nOperation=17\r\nFileName=%1\r\nAbs=1\r\nX=50\r\nY=60\r\nMacroID=M1\r\nMacroName=MOTORE\r\n").arg(file).toUtf8());
  ExecuteMacroInstruction();
  EXPECT_GT(ModelSpace().size(), before) << "operation 17 inserts without dialog " << CommandLine().toStdString();
}

// Instruction 11: every macro copy of the drawing goes to the components library (here its
// stand-in) with its 14 nodes and variables through operation 6, then an empty chain.
TEST_F(MacroView, InstructionElevenSendsEveryCopyOfTheDrawingThenAnEmptyChain) {
  dctest::Sibling& partkit = Load(QN_PARTKIT_STUB);
  Open();
  const QString file = WriteMacroDrawing(folder);
  CMacroLibrary library;
  for (double x : {100.0, 250.0}) {
    CMacroBlock block = MotorBlock();
    InsertAt(library, block, file, {x, 50, 0});
  }
  EngineSettings().DragIniFile = folder + QStringLiteral("/drag01.ini");
  qntest::writeFile(EngineSettings().DragIniFile, QByteArray("[General]\r\nOperation=11\r\n"));
  // The insertions above call the components library too. Clearing its notes here leaves only the
  // calls of the instruction.
  partkit.Reset();
  ExecuteMacroInstruction();
  // This generator serves the test alone: it indexes the drawing afterwards to learn how many
  // variables a copy has. The notes read as operation and length of the chain, so with 5 variables
  // a copy would appear as "6:19", and the closing call as "6:0".
  CMacroGenerator generator;
  generator.EnsureMacroIndex();
  ASSERT_EQ(generator.Library.InstanceCount(), 2);
  const int variables = generator.Library.InstanceAt(0)->variables.Count();
  EXPECT_GE(variables, 4) << "N, V and the wire's two";
  EXPECT_EQ(partkit.Calls().toStdString(), QStringLiteral("6:%1 6:%1 6:0 ").arg(14 + variables).toStdString());
}

class MacroSteps : public MacroView {
 protected:
  // A step chain placing the macro drawing as step `id`.
  TAttr* PlaceStep(const QString& id, double x, double offset, bool absolute, const QString& file,
                   const std::vector<std::pair<QString, QString>>& variables = {}) {
    // The twenty nodes are read by position. The second is the operation, 0 for a placement; the
    // third is the drawing and the fourth the step's identifier. The fourteenth and fifteenth are
    // the point, the sixteenth how far the next macro moves on, and the eighteenth says whether
    // the point is absolute. Variables start after the twentieth.
    TAttr* chain = Chain({QStringLiteral("0"), QStringLiteral("0"), file, id, QString(), QStringLiteral("M1"), QStringLiteral("MOTORE"),
                  QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Motore"), QString(), QString(), QString(),
                  QString::number(x), QStringLiteral("20"), QString::number(offset), QStringLiteral("0"),
                  absolute ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")});
    TAttr* last = chain;
    while (last->Next) last = last->Next;
    for (const auto& [name, value] : variables) {
      // TextListAdd would put the node at the head of the chain, where positions count. It is
      // therefore made as a chain of one and hung on the end by hand.
      TAttr* node = nullptr;
      qn::TextListAdd(node, name, QString(), value);
      last->Next = node;
      last = node;
    }
    return chain;
  }
  // Action 1 with the chain; the answer's values, the answer freed by Action 2.
  QStringList Step(CMacroGenerator& generator, TAttr* chain, int32_t* result = nullptr) {
    // The callback replaces head with its answer, or with null, and never takes over the chain it
    // was sent. The two are freed separately: the answer by action 2, the sent chain here. The
    // values are copied before either goes.
    TAttr* head = chain;
    const int32_t done = generator.HandleCallback(1, &head);
    if (result) *result = done;
    const QStringList values = Values(head);
    if (head) {
      EXPECT_EQ(generator.HandleCallback(2, &head), 1);
    }
    EXPECT_EQ(head, nullptr);
    qn::TextListFree(chain);
    return values;
  }
  // The macro: three devices marked K1, K1 and K2, and a text that uses the device variable.
  QString MarkedMacroDrawing() {
    return WriteMacroDrawing(folder, [](dk::DkDatabase& db) {
      const dk::DkObjectId relay = AddBlock(db, QStringLiteral("RELE"), {QStringLiteral("SIGLA"), QStringLiteral("NMAXC")});
      double x = 100;
      for (const char* mark : {"K1", "K1", "K2%1"}) {  // a mark is text: its "%1" stays
        const dk::DkObjectId reference = AddReference(db, relay, {x, 10, 0}, QStringLiteral("D_000007"));
        // The two symbols with the equal mark K1 have to get one common number later, and "K2%1"
        // the next one. The percent sign would be replaced if the mark were used as a pattern for
        // arg.
        SetBlockAttribute(reference, QStringLiteral("SIGLA"), QLatin1String(mark));
        x += 20;
      }
      // The text makes the macro use the device variable, whose name carries the prefix ACC1 like
      // the other variables of the sources.
      Add(db, Text(QStringLiteral("<ACC1.AUX_DEVICE>"), {12, 50, 0}), QStringLiteral("T_000007"));
    });
  }
  // A device of the project whose SIGLA is empty, to be named by handle.
  dk::DkObjectId ProjectDevice() {
    // The block is added to the project's own database, not to a macro drawing. The device lies
    // outside the copies and is reached by its handle alone, since its SIGLA is empty.
    const dk::DkObjectId deviceBlock = AddBlock(Db(), QStringLiteral("DEV"), {QStringLiteral("SIGLA"), QStringLiteral("NMAXC")});
    return AddReference(Db(), deviceBlock, {300, 100, 0}, QStringLiteral("D_000003"));
  }
  // The copy's K marks, sorted; `linked`: how many of its entities link to R1 with index 40.
  QStringList LinksAndMarks(const CMacroBlock& copy, int& linked) {
    QStringList marks;
    linked = 0;
    for (const dk::DkObjectId& id : copy.EntityIds) {
      QString code, path;
      int32_t kind = 0;
      // The count covers the entities of all kinds, while the marks are read from block
      // references. The motor's own mark starts with Q and is left out by the test for K.
      if (GetUpeLink(id, code, kind, path) && code == QStringLiteral("R1") && kind == 40) ++linked;
      if (Peek<dk::DkBlockReference>(id))
        if (const QString mark = GetAttributeText(id, QStringLiteral("SIGLA")); mark.startsWith(u'K')) marks << mark;
    }
    marks.sort();
    return marks;
  }
  // A new sheet of the location and function, with the title as its one title-block item
  // TITOLO; the answer's values, none when the sheet was not made.
  QStringList NewSheetTitled(CMacroGenerator& generator, const QString& location, const QString& function, const QString& title) {
    TAttr* answer = nullptr;
    // Three texts for number, location and function, then the title, the count of items and the
    // items themselves. An empty number leaves the choice to the generator, and an empty location
    // or function takes the last one used.
    TAttr* sheet = Chain({QString(), location, function, title, QStringLiteral("1"), title});
    std::u16string tag = u"TITOLO";
    // The sixth node is the item, and its Tag names the attribute of the title block. Chain leaves
    // tags empty, so it is written here.
    std::copy(tag.begin(), tag.end(), sheet->Next->Next->Next->Next->Next->Tag);
    const bool made = generator.CreateSheet(sheet, answer);
    qn::TextListFree(sheet);
    const QStringList values = Values(answer);
    qn::TextListFree(answer);
    // The answer has the sheet's number, location and function. An empty list tells the caller
    // that the sheet was not made.
    return made ? values : QStringList();
  }
  dk::DkPoint3 BasePoint(CMacroGenerator& generator, const QString& id) {
    // The index is built once and then kept. Entities placed since then are found only after the
    // flag is cleared, so this always rebuilds it before looking for the copy.
    generator.IndexBuilt = false;
    generator.EnsureMacroIndex();
    CMacroBlock* copy = generator.Library.FindInstance(id);
    EXPECT_NE(copy, nullptr) << id.toStdString();
    dk::DkPoint3 at{-1, -1, -1};
    if (!copy) return at;
    // The base point is reached as a raw entity, so its coordinates are taken from group codes 10
    // and 20. The preset -1 stays if one is missing, and it is also what an unknown copy returns.
    for (const auto& g : Peek<dk::DkRawEntity>(copy->BasePointId)->groups) {
      if (g.first == 10) at.x = g.second.toDouble();
      if (g.first == 20) at.y = g.second.toDouble();
    }
    return at;
  }
};

TEST_F(MacroSteps, TwoMacrosAdvanceAlongTheSheetAndAreAnsweredWithTheirPoints) {
  Open();
  const QString file = WriteMacroDrawing(folder);
  CMacroGenerator generator;
  int32_t result = 0;
  const QStringList first = Step(generator, PlaceStep(QStringLiteral("S1"), 10, 50, true, file), &result);
  EXPECT_EQ(result, 1) << CommandLine().toStdString();
  ASSERT_EQ(first.size(), 5) << first.join(u'|').toStdString();
  EXPECT_EQ(first[1], QStringLiteral("L1"));
  EXPECT_EQ(first[2], QStringLiteral("F1"));
  EXPECT_EQ(first[3], QStringLiteral("10.000000"));
  // The step is not absolute, so its 999 is ignored: the macro goes where the first one ended, 10
  // + 50 = 60. After it the sheet's position stands at 60 + 50 = 110.
  const QStringList second = Step(generator, PlaceStep(QStringLiteral("S2"), 999, 50, false, file), &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(second.size(), 5);
  EXPECT_EQ(second[3], QStringLiteral("60.000000"));
  ASSERT_EQ(generator.SheetPositions.size(), 1);
  EXPECT_DOUBLE_EQ(generator.SheetPositions.first().X, 110.0);
  EXPECT_DOUBLE_EQ(BasePoint(generator, QStringLiteral("S1")).x, 10.0);
  EXPECT_DOUBLE_EQ(BasePoint(generator, QStringLiteral("S2")).x, 60.0);

  // The macro data chain of a copy: 14 nodes and then its variables.
  TAttr* sent = Chain({QStringLiteral("S2")});
  // A second pointer is passed, because the callback replaces it with the answer. The chain that
  // was sent is still owned here and freed through the first one.
  TAttr* asked = sent;
  ASSERT_EQ(generator.HandleCallback(0, &asked), 1);
  qn::TextListFree(sent);
  const QStringList data = Values(asked);
  ASSERT_GE(data.size(), 14);
  EXPECT_EQ(data[0], QStringLiteral("M1"));
  EXPECT_EQ(data[2], QStringLiteral("MOTORE")) << "the drawing's name, without its folder";
  EXPECT_EQ(data[4], QStringLiteral("S2"));
  // The sequence counts from 0, so S2, placed after S1 on the same sheet, has 1.
  EXPECT_EQ(data[6], QStringLiteral("1")) << "the sheet's second macro";
  EXPECT_EQ(data[11], QStringLiteral("1"));
  EXPECT_EQ(data[12], QStringLiteral("60.000000"));
  EXPECT_EQ(generator.HandleCallback(2, &asked), 1);
  {
    CMacroBlock* copy = generator.Library.FindInstance(QStringLiteral("S2"));
    ASSERT_NE(copy, nullptr);
    const dk::DkObjectId base = copy->BasePointId;
    // A copy whose base point is gone still gives its 14 nodes: the one that says whether there is
    // a point becomes 0, and both coordinates read zero. The id is put back below, because the
    // index is used further.
    copy->BasePointId = {};
    TAttr* without = generator.BuildMacroDataChain(*copy);
    const QStringList values = Values(without);
    ASSERT_GE(values.size(), 14);
    EXPECT_EQ(values.mid(11, 3), (QStringList{QStringLiteral("0"), QStringLiteral("0.000000"), QStringLiteral("0.000000")}));
    FreeAttrChain(&without);
    copy->BasePointId = base;
  }
  TAttr* unknown = Chain({QStringLiteral("NONE")});
  // For an unknown identifier the pointer must not be replaced, or the sender would lose the chain
  // it has to free.
  TAttr* kept = unknown;
  EXPECT_EQ(generator.HandleCallback(0, &unknown), 0);
  EXPECT_EQ(unknown, kept) << "the sent node stays";
  qn::TextListFree(unknown);

  // The same build again updates in place; a point moved by 0.002 re-inserts.
  const size_t before = ModelSpace().size();
  // Without its remembered positions the generator behaves as at the start of another run. The
  // copy S1 already stands at 10, so the same step updates it and writes no message about a
  // changed representation.
  generator.SheetPositions.clear();
  Step(generator, PlaceStep(QStringLiteral("S1"), 10, 50, true, file), &result);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(CommandLine().contains(QStringLiteral("Rappresentazione modificata")));
  // A shift of 0.002 is enough to count as a move: the copy is drawn again, and the message has
  // the same name on both sides, since the drawing did not change.
  Step(generator, PlaceStep(QStringLiteral("S1"), 10.002, 50, true, file), &result);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Rappresentazione modificata da %1 a %1").arg(MacroBlockNameOf(file)))) << CommandLine().toStdString();
  EXPECT_GE(ModelSpace().size(), before);

  // Variables written back (operation 2) to a placed copy, and to one that is not there.
  EXPECT_TRUE(Step(generator, Chain({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("S2")}), &result).isEmpty());
  EXPECT_EQ(result, 1);
  Step(generator, Chain({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("NONE")}), &result);
  EXPECT_EQ(result, 0);
}

TEST_F(MacroSteps, TheOtherActionsAnswerAsTheProtocolSays) {
  Open();
  CMacroGenerator generator;
  int32_t result = 1;
  EXPECT_TRUE(Step(generator, Chain({QStringLiteral("0"), QStringLiteral("3")}), &result).isEmpty());
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Macro Generator NextStep: code operation (3) error!"))) << CommandLine().toStdString();

  TAttr* source = Chain({QStringLiteral("0"), QStringLiteral("X")});
  // Action 4 registers a source by the number in the first node. This one is not implemented: a
  // message is written and no source is added, so the collecting by action 3 finds none.
  EXPECT_EQ(generator.HandleCallback(4, &source), 0);
  EXPECT_TRUE(generator.ExternalSources.empty());
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("PLC external source not implemented for Drawcore.")));
  qn::TextListFree(source);
  TAttr* none = nullptr;
  EXPECT_EQ(generator.HandleCallback(3, &none), 0) << "no source registered";
  EXPECT_EQ(none, nullptr);
  // The pointer is null here. The actions that need a chain have to check for that and answer 0.
  EXPECT_EQ(generator.HandleCallback(2, &none), 0);
  EXPECT_EQ(generator.HandleCallback(1, &none), 0);
  EXPECT_EQ(generator.HandleCallback(0, &none), 0);
  for (int action : {5, 6, 42}) {
    TAttr* count = Chain({QStringLiteral("7")});
    EXPECT_EQ(generator.HandleCallback(action, &count), 0);
    qn::TextListFree(count);
  }
  EXPECT_EQ(generator.HandleCallback(8, &none), 1);
  EXPECT_EQ(Values(none).size(), 1);
  generator.HandleCallback(2, &none);
  // Action 9 clears the caller's pointer without an answer. The first pointer is kept so that the
  // chain sent can still be freed.
  TAttr* sentCode = Chain({QStringLiteral("M9")});
  TAttr* code = sentCode;
  EXPECT_EQ(generator.HandleCallback(9, &code), 0);
  EXPECT_EQ(code, nullptr);
  qn::TextListFree(sentCode);

  // A placement cut short: empty texts and 0 by position, an empty variant inserts nothing.
  const size_t before = ModelSpace().size();
  // The chain ends after the identifier, so the rest reads as empty texts and zeros. There is no
  // drawing to insert, yet the step counts as done; a builder is not stopped by a macro without a
  // variant.
  EXPECT_TRUE(Step(generator, Chain({QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("S9")}), &result).isEmpty());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ModelSpace().size(), before);

  // With updates only no sheet is made and a missing copy is reported.
  generator.UpdateOnly = true;
  TAttr* answer = nullptr;
  TAttr* sheet = Chain({QString(), QString(), QString(), QStringLiteral("T"), QStringLiteral("0")});
  EXPECT_TRUE(generator.CreateSheet(sheet, answer));
  EXPECT_EQ(answer, nullptr);
  qn::TextListFree(sheet);
  Step(generator, PlaceStep(QStringLiteral("GONE"), 0, 0, true, WriteMacroDrawing(folder)), &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Macro blocco non rilevato nello schema: GONE"))) << CommandLine().toStdString();

  // The generator's messages come from the string table, so a translated table speaks for them.
  qn::SetResourceTranslator([](const QString& text) {
    return text == QStringLiteral("Macro blocco non rilevato nello schema") ? QStringLiteral("Bloco macro não encontrado no esquema") : QString();
  });
  // The translator is set for the whole process, so it is removed at the end of the case, also
  // after a failed assertion.
  const auto untranslated = qScopeGuard([] { qn::SetResourceTranslator({}); });
  Step(generator, PlaceStep(QStringLiteral("LOST"), 0, 0, true, WriteMacroDrawing(folder)), &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Bloco macro não encontrado no esquema: LOST"))) << CommandLine().toStdString();
}

TEST_F(MacroSteps, ANewSheetIsMadeWithTheNextNumberAndItsTitleBlockItems) {
  Open();
  CMacroGenerator generator;
  // ResetRun takes location and function from the current sheet, here L1 and F1 of sheet 3. A
  // sheet asked for without them then falls back on these.
  generator.ResetRun();
  EXPECT_EQ(generator.LastLocation, QStringLiteral("L1"));
  const QStringList made = NewSheetTitled(generator, QString(), QString(), QStringLiteral("Potenza"));
  ASSERT_EQ(made.size(), 3) << CommandLine().toStdString();
  EXPECT_FALSE(made[0].isEmpty());
  EXPECT_NE(made[0], QStringLiteral("3"));
  EXPECT_EQ(made[1], QStringLiteral("L1")) << "the last location is taken";
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Foglio: "))) << CommandLine().toStdString();
  dk::DkObjectId frame;
  ASSERT_TRUE(FindSheetTitleBlock(frame, made[0], &Db()));
  EXPECT_EQ(GetAttributeText(frame, QStringLiteral("TITOLO")), QStringLiteral("Potenza")) << "the items reach the new sheet's title block";
  EXPECT_EQ(generator.LastSheet, made[0]);
}

TEST_F(MacroSteps, TheSourcesLinkTheCopyNameTheDeviceAndNumberTheMarks) {
  LoadPartkit();
  Open();
  const dk::DkObjectId device = ProjectDevice();
  // A variable names the device by its handle as DXF writes it, in hexadecimal.
  const QString handle = QString::number(device.handle, 16).toUpper();
  const QString file = MarkedMacroDrawing();
  CMacroGenerator generator;
  int32_t result = 0;
  // The prefixed variables feed the sources: ragute R1 and the path make the link, the handle and
  // the device name make the new SIGLA of the project's device. They only take effect once the
  // sources are registered and collected below.
  Step(generator,
       PlaceStep(QStringLiteral("S1"), 10, 0, true, file,
                 {{QStringLiteral("N"), QStringLiteral("1")},
                  {QStringLiteral("ACC1.RAGUTE"), QStringLiteral("R1")},
                  {QStringLiteral("ACC1.FILUPE"), QStringLiteral("/lines/f.upe")},
                  {QStringLiteral("ACC1.AUX_IDERIF"), handle},
                  {QStringLiteral("ACC1.AUX_DEVICE"), QStringLiteral("KA5")}}),
       &result);
  ASSERT_EQ(result, 1) << CommandLine().toStdString();
  for (const char* index : {"1", "2"}) {
    TAttr* source = Chain({QLatin1String(index)});
    // The second source also gets the counter to start from. The chain has a single node, so
    // adding to its empty Next makes the counter the second one.
    if (QLatin1String(index) == QLatin1String("2")) qn::TextListAdd(source->Next, QStringLiteral("MARK_REF_COUNTER"), QString(), QStringLiteral("5"));
    EXPECT_EQ(generator.HandleCallback(4, &source), 0);
    qn::TextListFree(source);
  }
  ASSERT_EQ(generator.ExternalSources.size(), 2u);
  TAttr* results = nullptr;
  // The collecting visits the copies and does the linking and numbering on the way. It counts on
  // from 5: the two K1 share 6 and K2%1 gets 7, which comes back as the counter, with the source's
  // number 2 as Index.
  generator.HandleCallback(3, &results);
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(qn::AttrTag(*results), QStringLiteral("MARK_REF_COUNTER"));
  EXPECT_EQ(qn::AttrValue(*results), QStringLiteral("7"));
  EXPECT_EQ(results->Index, 2);
  generator.HandleCallback(2, &results);

  EXPECT_EQ(GetAttributeText(device, QStringLiteral("SIGLA")), QStringLiteral("KA5"));
  // The index holds what was there when it was built; it is made again to read the copy from the
  // drawing as the sources left it.
  generator.IndexBuilt = false;
  generator.EnsureMacroIndex();
  CMacroBlock* copy = generator.Library.FindInstance(QStringLiteral("S1"));
  ASSERT_NE(copy, nullptr);
  int linked = 0;
  const QStringList marks = LinksAndMarks(*copy, linked);
  // The link goes to every entity of the copy and not just to its symbols, so the number has to
  // equal the size of EntityIds.
  EXPECT_EQ(linked, int(copy->EntityIds.size())) << "every entity carries the link";
  EXPECT_EQ(marks, (QStringList{QStringLiteral("K1#6"), QStringLiteral("K1#6"), QStringLiteral("K2%1#7")}));
}

TEST_F(MacroView, OperationElevenThroughTheEngineShowsSheetOneAndAsksTheComponentsLibrary) {
  LoadPartkit();
  auto create = dctest::Sym<decltype(&::DrxCreateDb)>("DrxCreateDb");
  auto operation = dctest::Sym<decltype(&::DrxOperation)>("DrxOperation");
  ASSERT_NE(create, nullptr);
  void* db = create(nullptr, dctest::U(WriteProjectDrawing(folder)).c_str());
  ASSERT_NE(db, nullptr);
  // The text has three parts: the macro's identifier, an empty one and "0". No library holds this
  // identifier, so no macro is drawn, but the operation still answers 1, and sheet 1 has to be
  // there with its three layers.
  std::u16string text = (QStringLiteral("0123456789ABCDEF0123456789ABCDEF") + QChar(0x00A6) + QChar(0x00A6) + QStringLiteral("0")).toStdU16String();
  EXPECT_EQ(operation(db, engine::drxInsertMacro, text.data()), 1);
  const QString dwg = folder + QStringLiteral("/eleven.dwg"), saved = folder + QStringLiteral("/eleven.dxf");
  std::u16string target = dwg.toStdU16String();
  operation(db, engine::drxSave, target.data());
  operation(db, engine::drxRelease, nullptr);
  ASSERT_EQ(QProcess::execute(QStringLiteral(QN_DRAWKIT_CONVERT), {dwg, saved}), 0);
  // The layers of sheet 1 as ezdxf lists them.
  const QString out = dctest::RunPython(QStringLiteral("import ezdxf, sys\n"
                                                     "d = ezdxf.readfile(sys.argv[1])\n"
                                                     "print(' '.join(sorted(l.dxf.name for l in d.layers if l.dxf.name.endswith('000001'))))\n"),
                                       {saved});
  EXPECT_EQ(out.trimmed(), QStringLiteral("D_000001 F_000001 T_000001")) << out.toStdString();
}

TEST_F(MacroSteps, WithLocationsAndFunctionsANewSheetOfAnotherPairGetsItsOwnTitleBlockItems) {
  Open();
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("UseSheetUbiFun"), 1.0, &Db()));
  // The title of sheet 3 is noted before the run. The new sheet's items must go to the new title
  // block and not to the one that was current.
  const QString before = TitleAttribute(QStringLiteral("TITOLO"));
  CMacroGenerator generator;
  generator.ResetRun();
  // No sheet of L2 and F2 exists, so there is none to count on from, and the number must still not
  // be empty.
  const QStringList made = NewSheetTitled(generator, QStringLiteral("L2"), QStringLiteral("F2"), QStringLiteral("Comando"));
  ASSERT_EQ(made.size(), 3) << CommandLine().toStdString();
  EXPECT_FALSE(made[0].isEmpty()) << "no sheet of the pair yet: the sheet takes the next free number";
  EXPECT_EQ(made.mid(1), (QStringList{QStringLiteral("L2"), QStringLiteral("F2")}));
  dk::DkObjectId frame;
  ASSERT_TRUE(FindSheetTitleBlock(frame, made[0], &Db())) << made[0].toStdString();
  EXPECT_EQ(GetAttributeText(frame, QStringLiteral("TITOLO")), QStringLiteral("Comando"));
  EXPECT_EQ(TitleAttribute(QStringLiteral("TITOLO")), before) << "the sheet of the other pair keeps its title";
  EXPECT_EQ(generator.LastLocation, QStringLiteral("L2"));
  EXPECT_EQ(generator.LastFunction, QStringLiteral("F2"));
}

// A source that notes the order in which the copies are visited.
struct TVisitRecorder : CMacroExternalSource {
  // The source registers as number 9, apart from the 1 and 2 used elsewhere here. It keeps a
  // reference to the caller's list, so that list must live as long as copies are visited.
  TVisitRecorder(QStringList& seen, CMacroGenerator* owner) : CMacroExternalSource(9, owner), Seen(seen) {}
  // A plus marks a copy placed in this run, a minus one that was there before. No variable is
  // added to the list, which makes the collecting report that it has no result.
  void Collect(CMacroBlock& copy, bool placed, CMacroVarList&) override {
    Seen << copy.InstanceId + (placed ? QStringLiteral("+") : QStringLiteral("-"));
  }
  QStringList& Seen;
};

TEST_F(MacroSteps, TheSourcesVisitTheOtherCopiesFirstThenThePlacedOnesInSheetAndSequenceOrder) {
  Open();
  const QString file = WriteMacroDrawing(folder);
  CMacroGenerator generator;
  generator.ResetRun();
  int32_t result = 0;
  for (const char* id : {"S1", "S2"}) {
    Step(generator, PlaceStep(QLatin1String(id), 10, 50, false, file), &result);
    ASSERT_EQ(result, 1) << CommandLine().toStdString();
  }
  TAttr* answer = nullptr;
  TAttr* sheet = Chain({QString(), QString(), QString(), QStringLiteral("T"), QStringLiteral("0")});
  // The sheet becomes the current one, so S3 is drawn on it, after S1 and S2 on sheet 3. The
  // visiting order can then show sheet before sequence.
  ASSERT_TRUE(generator.CreateSheet(sheet, answer));
  qn::TextListFree(sheet);
  qn::TextListFree(answer);
  Step(generator, PlaceStep(QStringLiteral("S3"), 10, 50, true, file), &result);
  ASSERT_EQ(result, 1) << CommandLine().toStdString();
  // S2 stands for a copy drawn by an earlier run.
  generator.PlacedIds.remove(QStringLiteral("S2"));
  QStringList seen;
  generator.ExternalSources.push_back(std::make_unique<TVisitRecorder>(seen, &generator));
  TAttr* results = nullptr;
  EXPECT_FALSE(generator.CollectExternalResults(results)) << "the recorder gives no variables";
  EXPECT_EQ(results, nullptr);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("S2-"), QStringLiteral("S1+"), QStringLiteral("S3+")}));
}

// The components library of the process drawing the auxiliaries' macros of its own library,
// in a fresh common folder: the requests become the instruction, the engine executes it and
// the library answers every step.
class MacroPair : public MacroSteps {
 protected:
  void SetUp() override {
    MacroSteps::SetUp();
    // The folder is new for each case, so a macro saved by one case is not found by the next. The
    // drawings and the database lie in two folders that have to exist before LibraryMacro writes
    // to them.
    common = engine_test::UseFreshCommonFolder();
    macroFolder = common + QStringLiteral("/Library/LibMacro");
    ASSERT_TRUE(QDir().mkpath(macroFolder));
    ASSERT_TRUE(QDir().mkpath(common + QStringLiteral("/Database")));
  }
  // The macro saved in the library with the drawing as its only variant; its identifier.
  QString LibraryMacro(const QString& name, const QString& prefix, const QString& drawing, const QStringList& variables) {
    // QFile::copy does not overwrite, so a file of that name is removed first.
    QFile::remove(macroFolder + u'/' + name + QStringLiteral(".dwg"));
    EXPECT_TRUE(QFile::copy(drawing, macroFolder + u'/' + name + QStringLiteral(".dwg")));
    QProcess writer;
    // A program of its own writes the library's records and prints the macro's identifier, which
    // is returned. The two 50s passed along agree with the distance at which a following macro is
    // expected, 50 to the right.
    writer.start(QStringLiteral(QN_MACRO_FIXTURE_WRITER),
                 QStringList{common + QStringLiteral("/Database"), name, prefix, QStringLiteral("1"), QStringLiteral("50"),
                             QStringLiteral("50"), name} +
                     variables);
    writer.waitForFinished(60000);
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    return QString::fromUtf8(writer.readAllStandardOutput()).trimmed();
  }
  // The macro drawing with two relays "RELE" beside the motor.
  QString RelayMacroDrawing() {
    return WriteMacroDrawing(folder, [](dk::DkDatabase& db) {
      const dk::DkObjectId relay = AddBlock(db, QStringLiteral("RELE"), {QStringLiteral("SIGLA")});
      // Without marks the relays serve to find the macro in a drawing: they stand at 100 and 120,
      // so after moving the base (10, 10) to the origin they are expected at 90 and 110.
      for (double x : {100.0, 120.0}) AddReference(db, relay, {x, 10, 0}, QStringLiteral("D_000007"));
    });
  }
  QString common, macroFolder;
};

struct TRequests {
  std::vector<std::unique_ptr<TMacroDrawRequestRec>> items;
  ~TRequests() {
    // The records are plain memory that frees nothing by itself, so the variable chains are
    // released here.
    for (auto& request : items) qn::TextListFree(request->Variables);
  }
  TMacroDrawRequestRec* Add(const QString& macroId, bool hasPosition, double x, const std::vector<std::pair<QString, QString>>& vars) {
    auto request = std::make_unique<TMacroDrawRequestRec>();
    // The record must start with zeros: the identifier is copied without a terminator, and Next,
    // Variables and StepMacroID count as empty when they are zero.
    std::memset(request.get(), 0, sizeof(TMacroDrawRequestRec));
    std::memcpy(request->MacroID, macroId.utf16(), size_t(macroId.size()) * 2);
    request->HasPosition = hasPosition ? 1 : 0;
    request->X = x;
    request->Y = 20;
    // The variables are added from the last to the first, because each one goes to the front; the
    // chain ends up in the order given.
    for (auto it = vars.rbegin(); it != vars.rend(); ++it) qn::TextListAdd(request->Variables, it->first, QString(), it->second);
    // Requests are linked by bare pointers. They are allocated one by one, so an address stays
    // valid when the vector grows, which a vector of the records themselves would not ensure.
    if (!items.empty()) items.back()->Next = request.get();
    items.push_back(std::move(request));
    return items.back().get();
  }
};

TEST_F(MacroPair, TheAuxiliariesAreDrawnOnANewSheetTheSourcesLinkAndNumberAndTheCounterComesBack) {
  LoadPartkit();
  Open();
  const dk::DkObjectId device = ProjectDevice();
  const QString handle = QString::number(device.handle, 16).toUpper();
  const QString marked = MarkedMacroDrawing();
  const QStringList variables{QStringLiteral("N"), QStringLiteral("ACC1.RAGUTE"), QStringLiteral("ACC1.FILUPE"),
                              QStringLiteral("ACC1.AUX_IDERIF"), QStringLiteral("ACC1.AUX_DEVICE")};
  // This copies the marked drawing into the library at once. The next call of WriteMacroDrawing
  // uses the same folder and overwrites MOTORE.dwg, so the order of these two steps must stay.
  const QString auxiliary = LibraryMacro(QStringLiteral("AUSILIARIO"), QStringLiteral("K"), marked, variables);
  ASSERT_EQ(auxiliary.size(), 32);
  const QString plain = LibraryMacro(QStringLiteral("MOTORE"), QStringLiteral("K"), WriteMacroDrawing(folder), {QStringLiteral("N")});
  ASSERT_EQ(plain.size(), 32);

  TRequests requests;
  TMacroDrawRequestRec* first = requests.Add(auxiliary, true, 10,
                                             {{QStringLiteral("N"), QStringLiteral("1")},
                                              {QStringLiteral("ACC1.RAGUTE"), QStringLiteral("R1")},
                                              {QStringLiteral("ACC1.FILUPE"), QStringLiteral("/lines/f.upe")},
                                              {QStringLiteral("ACC1.AUX_IDERIF"), handle},
                                              {QStringLiteral("ACC1.AUX_DEVICE"), QStringLiteral("KA5")}});
  // The unknown macro stands between two good ones, so skipping it must not end the run or cut off
  // the request behind it.
  TMacroDrawRequestRec* missing = requests.Add(QStringLiteral("NOT-IN-THE-LIBRARY"), false, 0, {});
  TMacroDrawRequestRec* second = requests.Add(plain, false, 0, {{QStringLiteral("N"), QStringLiteral("2")}});
  auto draw = reinterpret_cast<decltype(&::QnDrawMacroForAuxiliaries)>(
      win::GetProcAddress(win::GetModuleHandle(QStringLiteral(QN_PARTKIT_MODULE)), "QnDrawMacroForAuxiliaries"));
  ASSERT_NE(draw, nullptr);
  TAttr* area = BuildSheetAreaItems();
  // The address of the counter is handed over with the requests, but the new value arrives while
  // the instruction is executed. The variable must therefore live past that call.
  int32_t counter = 5;
  ASSERT_EQ(draw(0, area, requests.items.front().get(), 0, &counter), 1);
  qn::TextListFree(area);
  const QString firstId = QString::fromUtf16(first->StepMacroID), secondId = QString::fromUtf16(second->StepMacroID);
  EXPECT_FALSE(firstId.isEmpty());
  EXPECT_FALSE(secondId.isEmpty());
  EXPECT_TRUE(QString::fromUtf16(missing->StepMacroID).isEmpty()) << "a macro not in the library is skipped";

  // Up to here nothing is drawn: the requests only received identifiers and an instruction was
  // written. The engine now reads it and asks the library for one step after the other.
  ExecuteMacroInstruction();
  EXPECT_EQ(counter, 7) << CommandLine().toStdString();
  CMacroGenerator generator;
  ASSERT_EQ(QString::number(BasePoint(generator, firstId).x), QStringLiteral("10")) << CommandLine().toStdString();
  // The second request has no position, so it follows the first: 10 plus the 50 of the macro.
  EXPECT_EQ(QString::number(BasePoint(generator, secondId).x), QStringLiteral("60"));
  QString sheet;
  ASSERT_TRUE(generator.Library.FindInstance(firstId)->GetSheet(sheet));
  EXPECT_EQ(sheet, QStringLiteral("4")) << "the build opened a sheet of its own, by the next number";
  EXPECT_EQ(GetAttributeText(device, QStringLiteral("SIGLA")), QStringLiteral("KA5"));
  CMacroBlock* copy = generator.Library.FindInstance(firstId);
  int linked = 0;
  const QStringList marks = LinksAndMarks(*copy, linked);
  EXPECT_EQ(linked, int(copy->EntityIds.size()));
  EXPECT_EQ(marks, (QStringList{QStringLiteral("K1#6"), QStringLiteral("K1#6"), QStringLiteral("K2%1#7")}));

  // The plain macro's request again as an update: the copy takes the new value where it
  // stands, no sheet is made, and the auxiliary's copy, older now, keeps its marks.
  const int copies = generator.Library.InstanceCount();
  // The old chain is freed before the record gets a new one, since the record holds a single
  // pointer. TRequests frees the new one at the end.
  qn::TextListFree(second->Variables);
  second->Variables = nullptr;
  qn::TextListAdd(second->Variables, QStringLiteral("N"), QString(), QStringLiteral("3"));
  area = BuildSheetAreaItems();
  // The second request is passed in place of the front one, and it is the last in the chain, so
  // only the plain macro is updated. The 1 asks for an update instead of a build.
  ASSERT_EQ(draw(0, area, second, 1, &counter), 1);
  qn::TextListFree(area);
  EXPECT_EQ(QString::fromUtf16(second->StepMacroID), secondId);
  ExecuteMacroInstruction();
  // A new generator indexes the drawing as it is after the update; the earlier one still holds the
  // copies it read before, which serve for the comparison.
  CMacroGenerator after;
  EXPECT_EQ(QString::number(BasePoint(after, secondId).x), QStringLiteral("60")) << CommandLine().toStdString();
  EXPECT_EQ(after.Library.InstanceCount(), copies);
  QString value;
  ASSERT_TRUE(after.Library.FindInstance(secondId)->GetValue(QStringLiteral("N"), value));
  EXPECT_EQ(value, QStringLiteral("3"));
  QString current;
  ASSERT_TRUE(GetCurrentSheetNumber(current, &Db()));
  EXPECT_EQ(current.toInt(), 4) << "no sheet after the one of the first run";
  // The auxiliary's copy belongs to the earlier run. If the update numbered it again, its marks
  // would go beyond #6 and #7, and the counter beyond 7.
  EXPECT_EQ(LinksAndMarks(*after.Library.FindInstance(firstId), linked), marks);
  EXPECT_EQ(linked, int(copy->EntityIds.size()));
  EXPECT_EQ(counter, 7);

  // Seen: ezdxf finds the layers of both sheets; each sheet drawn on its own.
  const QString out = dctest::RunPython(QStringLiteral("import ezdxf, sys\n"
                                                     "d = ezdxf.readfile(sys.argv[1])\n"
                                                     "print(' '.join(sorted(l.dxf.name for l in d.layers if l.dxf.name[:2] in ('D_', 'F_', 'T_'))))\n"),
                                       {SaveDxf(QStringLiteral("pair.dxf"))});
  EXPECT_EQ(out.trimmed(), QStringLiteral("D_000003 D_000004 F_000003 F_000004 T_000003 T_000004")) << out.toStdString();
  const std::vector<QImage> images = SeenSheets(QStringLiteral("pair"), {QStringLiteral("3"), QStringLiteral("4")});
  ASSERT_EQ(images.size(), 2u);
  EXPECT_GT(PixelsOf(images[0], kCyan), 0) << "sheet 3's device and mark in its D_ layer's colour 4";
  // Each sheet's picture is checked for the other's colour as well, which shows that switching
  // sheets hides the rest of the drawing.
  EXPECT_EQ(PixelsOf(images[0], kGreen), 0) << "nothing of sheet 4's D_ layer (colour 3)";
  EXPECT_GT(PixelsOf(images[1], kGreen), 0) << "the macros' symbols and marks";
  EXPECT_GT(PixelsOf(images[1], kRed), 0) << "the texts of the T_ layer and the red N";
  EXPECT_EQ(PixelsOf(images[1], kCyan), 0) << "nothing of sheet 3";
}

TEST_F(MacroPair, OperationElevenInsertsTheLibraryMacroOnSheetOne) {
  LoadPartkit();
  Open();
  const QString macro = LibraryMacro(QStringLiteral("AUSILIARIO"), QStringLiteral("K"), RelayMacroDrawing(), {QStringLiteral("N")});
  ASSERT_EQ(macro.size(), 32);
  win::ScriptedMessagePresenter presenter;
  // The same three parts as through the engine's operation 11, but with an identifier that the
  // library knows; the current sheet becomes sheet 1.
  EXPECT_EQ(InsertLibraryMacroOnFirstSheet(macro + kBar + kBar + QStringLiteral("0")), 1);
  QString current;
  ASSERT_TRUE(GetCurrentSheetNumber(current, &Db()));
  EXPECT_EQ(current.toInt(), 1);
  // The macro's relays as ezdxf finds them: on sheet 1's drawing layer.
  const QString out = dctest::RunPython(QStringLiteral("import ezdxf, sys\n"
                                                     "d = ezdxf.readfile(sys.argv[1])\n"
                                                     "print(' '.join(sorted(e.dxf.layer for e in d.modelspace().query('INSERT[name==\"RELE\"]'))))\n"),
                                       {SaveDxf(QStringLiteral("eleven.dxf"))});
  EXPECT_EQ(out.trimmed(), QStringLiteral("D_000001 D_000001")) << out.toStdString() << CommandLine().toStdString();
}

// A host in C with Drawcore loaded on its own, as another module loads it: operation 11 finds
// the components library and the macro library of the common folder by itself.
TEST_F(MacroPair, OperationElevenFromAHostInCInsertsTheLibraryMacroOnSheetOne) {
  const QString macro = LibraryMacro(QStringLiteral("AUSILIARIO"), QStringLiteral("K"), RelayMacroDrawing(), {QStringLiteral("N")});
  ASSERT_EQ(macro.size(), 32);
  const QString dwg = folder + QStringLiteral("/eleven-c.dwg"), saved = folder + QStringLiteral("/eleven-c.dxf");
  QProcess host;
  // The host is a process of its own that loads the engine by itself, so this case neither opens a
  // view nor loads the components library. It shares only the common folder with the macro just
  // saved.
  host.start(QStringLiteral(QN_MACRO_C_HOST), {WriteProjectDrawing(folder), QStringLiteral("11"), macro + QStringLiteral("||0"), dwg});
  ASSERT_TRUE(host.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("operation 1\nsave 0\nrelease 0\n"))
      << host.readAllStandardError().toStdString();
  ASSERT_EQ(QProcess::execute(QStringLiteral(QN_DRAWKIT_CONVERT), {dwg, saved}), 0);
  const QString out = dctest::RunPython(QStringLiteral("import ezdxf, sys\n"
                                                     "d = ezdxf.readfile(sys.argv[1])\n"
                                                     "print(' '.join(sorted('%s@%g,%g' % (e.dxf.layer, e.dxf.insert.x, e.dxf.insert.y)\n"
                                                     "                     for e in d.modelspace().query('INSERT[name==\"RELE\"]'))))\n"),
                                       {saved});
  // The relays come from 100 and 120 by taking off the base's 10, and y from 10 to 0. They are
  // sorted as texts, so 110 stands before 90.
  EXPECT_EQ(out.trimmed(), QStringLiteral("D_000001@110,0 D_000001@90,0")) << "at the origin: the base point (10, 10) goes to (0, 0)"
      << out.toStdString() << host.readAllStandardError().toStdString();
  // Seen: sheet 1 shown, sheet 3's title block (colour 4) frozen.
  const QImage sheetOne = SeenPicture(saved, QStringLiteral("eleven-c"));
  EXPECT_GT(PixelsOf(sheetOne, kRed), 0) << "the macro on sheet 1's layers, made in colour 1";
  EXPECT_EQ(PixelsOf(sheetOne, kCyan), 0);
}

TEST_F(MacroSteps, ARevisionReplacesACopyWhereItStood) {
  Open();
  const QString file = WriteMacroDrawing(folder);
  CMacroGenerator generator;
  int32_t result = 0;
  Step(generator, PlaceStep(QStringLiteral("S1"), 10, 50, true, file), &result);
  ASSERT_EQ(result, 1) << CommandLine().toStdString();
  dk::DkPoint3 low, high;
  generator.IndexBuilt = false;
  generator.EnsureMacroIndex();
  // The extents of the whole copy are taken as well as the base point, since the replacement is
  // meant to put the drawing back and not just its point.
  ASSERT_TRUE(GetEntitiesExtents(generator.Library.FindInstance(QStringLiteral("S1"))->EntityIds, low, high));
  const double before = low.x;

  // The revision run places it after the sheet's last macro: the new drawing goes back where
  // the copy stood.
  generator.RevisionReplacement = true;
  // The step is relative and would go to 60, behind the macro already on the sheet. The copy has
  // to end up at 10 all the same, and the answer must report that 10, as the builder writes it
  // into its project.
  const QStringList answer = Step(generator, PlaceStep(QStringLiteral("S1"), 999, 50, false, file), &result);
  EXPECT_EQ(result, 1) << CommandLine().toStdString();
  EXPECT_TRUE(CommandLine().contains(QStringLiteral("Rappresentazione modificata"))) << CommandLine().toStdString();
  generator.IndexBuilt = false;
  generator.EnsureMacroIndex();
  CMacroBlock* copy = generator.Library.FindInstance(QStringLiteral("S1"));
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(GetEntitiesExtents(copy->EntityIds, low, high));
  EXPECT_NEAR(low.x, before, 0.001);
  EXPECT_DOUBLE_EQ(BasePoint(generator, QStringLiteral("S1")).x, 10.0) << "the base point stays with the drawing";
  ASSERT_EQ(answer.size(), 5);
  EXPECT_EQ(answer[3], QStringLiteral("10.000000")) << "the builder is told where the copy stands";
}


// ---- the schematic generator window, as a new user drives it ----

// The generator window that op 4 opened; nullptr when none.
QWidget* GeneratorWindow() {
  // The window belongs to another library and is not handed over, so it is found among the
  // application's windows by its object name. A hidden one does not count.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QStringLiteral("FormMacroGenerator") && widget->isVisible()) return widget;
  return nullptr;
}

// Clicks the window's button of that caption.
bool ClickButton(QWidget* window, const QString& caption) {
  for (QToolButton* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->text() == caption) {
      button->click();
      return true;
    }
  return false;
}

// The project's step rows: macro, identifier, sheet, X, Y and N, one line each.
QString ProjectRows(const QString& file) {
  // Row 1 of the workbook has titles and row 2 the tags, so the steps start at row 3. Empty cells
  // print as nothing, and the number of separators stays the same.
  return gptest::RunPython(QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                          "for r in range(3, ws.max_row + 1):\n"
                                          "  v = [ws.cell(r, c).value for c in (1, 2, 5, 10, 11, 12)]\n"
                                          "  print('|'.join('' if x is None else str(x) for x in v))\n"),
                           {file})
      .trimmed();
}

TEST_F(MacroPair, TheGeneratorWindowBuildsTheDrawingFromACalcProjectAndBringsTheValuesBack) {
  LoadPartkit();
  // The spreadsheet back end and the common file dialog, found by name once loaded.
  for (const char* module : {QN_GRIDPORT_MODULE, QN_FILEPICKER_MODULE}) ASSERT_NE(Load(module).module, nullptr);
  Open();
  qntest::TCadHostProcess cad;
  ASSERT_NE(cad.Window(), 0u);
  const QString motor = LibraryMacro(QStringLiteral("MOTORE"), QStringLiteral("M"), WriteMacroDrawing(folder), {QStringLiteral("N")});
  ASSERT_EQ(motor.size(), 32);

  // The user's project, written by openpyxl in the tag layout and saved again by Calc.
  const QString dir = qntest::freshDir(QStringLiteral("generator_project"));
  const QString written = dir + QStringLiteral("/progetto.xlsx");
  // The two rows give a macro name and a value for N and nothing more. Identifier, sheet and
  // position are left empty, so whatever stands there later was written by the build.
  const QString out = gptest::RunPython(
      QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws.title = 'Progetto'\n"
                     "tags = ['NOM_MAC','CID_BLO','ROW_MAS','DIS_MAC','SIG_RIF','UBI_RIF','FUN_RIF','TIT_RIF','NOM_VAR','POS_HOR','POS_VER','N']\n"
                     "for c, t in enumerate(tags, 1):\n"
                     "  ws.cell(1, c, t.title())\n"
                     "  ws.cell(2, c, '<$' + t + '>')\n"
                     "for r, row in enumerate([['MOTORE'] + [''] * 10 + ['1'], ['MOTORE'] + [''] * 10 + ['2']], 3):\n"
                     "  for c, v in enumerate(row, 1):\n"
                     "    if v: ws.cell(r, c, v).data_type = 's'\n"
                     "wb.save(sys.argv[1])\nprint('ok')\n"),
      {written});
  ASSERT_EQ(out.trimmed(), QStringLiteral("ok"));
  // Going to ODS and back has the file saved by the spreadsheet program itself, so the build reads
  // what a user's program writes and not only openpyxl's output.
  const QString ods = gptest::ConvertWithOffice(written, QStringLiteral("ods"), dir + QStringLiteral("/ods"));
  ASSERT_FALSE(ods.isEmpty());
  const QString file = gptest::ConvertWithOffice(ods, QStringLiteral("xlsx"), dir + QStringLiteral("/calc"));
  ASSERT_FALSE(file.isEmpty());

  // The host opens the window with the drawing's data (op 4).
  auto utils = reinterpret_cast<decltype(&::MacroUtils)>(
      win::GetProcAddress(win::GetModuleHandle(QStringLiteral(QN_PARTKIT_MODULE)), "MacroUtils"));
  ASSERT_NE(utils, nullptr);
  TAttr* area = BuildSheetAreaItems();
  // Operation 4 of the library gets the window of the CAD process as its host. The sheet area is
  // made here and freed here, once the call has returned.
  ASSERT_EQ(utils(partkit_hwnd(cad.Window()), 0, nullptr, 4, nullptr, &area), 1);
  qn::TextListFree(area);
  QWidget* window = GeneratorWindow();
  ASSERT_NE(window, nullptr);
  qntest::BoxLog boxes;

  // Utilities, the way of working with the spreadsheet: the file.
  QAction* mode = nullptr;
  for (QAction* action : window->findChildren<QAction*>())
    if (action->text() == QStringLiteral("&Modalità di lavoro con Excel")) mode = action;
  ASSERT_NE(mode, nullptr);
  // The answer is prepared before the trigger: the dialog is modal, and trigger does not return
  // until it is closed. The last of the three modes is the one that works with a file.
  qn::OnNextModal([](QWidget* dialog) {
    const QList<QRadioButton*> modes = dialog->findChildren<QRadioButton*>();
    ASSERT_EQ(modes.size(), 3);
    modes.last()->click();
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
  });
  mode->trigger();

  // The build: the project read with new identifiers, the instruction for the CAD.
  sptest::AnswerNextFileDialog(file);
  ASSERT_TRUE(ClickButton(window, QStringLiteral("&Genera lo schema da progetto Excel")));
  EXPECT_EQ(ReadInstructionValue(QStringLiteral("Operation")), QStringLiteral("4")) << boxes.boxes.join(u'\n').toStdString();
  // The library does not draw. It writes the instruction and sends the CAD one command to run it;
  // the test takes the CAD's place below.
  const QStringList commands = cad.Commands(1);
  EXPECT_EQ(commands.filter(QStringLiteral("_DRAGCMD")).size(), 1) << commands.join(u'\n').toStdString();
  const QStringList ids = ProjectRows(file).split(u'\n');
  ASSERT_EQ(ids.size(), 2);
  const QString first = ids[0].section(u'|', 1, 1), second = ids[1].section(u'|', 1, 1);
  EXPECT_EQ(first.size(), 32);
  EXPECT_EQ(second.size(), 32);

  // The host, as the CAD's add-in, runs the instruction with the engine.
  ExecuteMacroInstruction();
  CMacroGenerator generator;
  // Both copies are looked for by the identifiers that the build wrote into the workbook, which
  // ties the rows to the drawing. The second stands 50 further right, the advance stored with the
  // macro.
  const dk::DkPoint3 at1 = BasePoint(generator, first), at2 = BasePoint(generator, second);
  EXPECT_EQ(QString::number(at2.x - at1.x), QStringLiteral("50")) << CommandLine().toStdString();
  QString value;
  ASSERT_NE(generator.Library.FindInstance(second), nullptr);
  ASSERT_TRUE(generator.Library.FindInstance(second)->GetValue(QStringLiteral("N"), value));
  EXPECT_EQ(value, QStringLiteral("2"));
  QString sheet;
  ASSERT_TRUE(generator.Library.FindInstance(first)->GetSheet(sheet));
  const QString built = ProjectRows(file);
  // The expected rows are put together from the drawing itself, so the check holds wherever the
  // macros were placed: sheet and coordinates in the file have to agree with the copies.
  EXPECT_EQ(built.toStdString(), QStringLiteral("MOTORE|%1|%2|%3|%4|1\nMOTORE|%5|%2|%6|%7|2")
                                     .arg(first, sheet, QString::number(at1.x), QString::number(at1.y), second,
                                          QString::number(at2.x), QString::number(at2.y))
                                     .toStdString())
      << "the workbook gets the sheet and position of every step";

  // An update of the drawing writes nothing back.
  const QByteArray before = qntest::readFile(file);
  sptest::AnswerNextFileDialog(file);
  ASSERT_TRUE(ClickButton(window, QStringLiteral("&Duzidura lo schema da progetto Excel")));
  EXPECT_TRUE(ReadInstructionValue(QStringLiteral("Operation")) == QStringLiteral("10"));
  ExecuteMacroInstruction();
  // The file is compared byte by byte, so even saving it again with the same content would be
  // noticed.
  EXPECT_EQ(qntest::readFile(file), before);

  // The user changed the values in the workbook; the update from the drawing brings the
  // drawing's back.
  ASSERT_EQ(gptest::RunPython(QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                                             "wb.active['L3'] = '7'\nwb.active['L4'] = '8'\nwb.save(sys.argv[1])\nprint('ok')\n"),
                              {file})
                .trimmed(),
            QStringLiteral("ok"));
  ASSERT_TRUE(ClickButton(window, QStringLiteral("Duzidura il &progetto dal disegno")));
  EXPECT_TRUE(ReadInstructionValue(QStringLiteral("Operation")) == QStringLiteral("11"));
  // Here the answer is prepared for the execution and not for the click: the button only writes
  // the instruction, and the file is asked for when the drawing's data comes back.
  sptest::AnswerNextFileDialog(file);
  ExecuteMacroInstruction();
  EXPECT_EQ(boxes.boxes.filter(QStringLiteral("] Operazione completata.")).size(), 1) << boxes.boxes.join(u'\n').toStdString();
  EXPECT_EQ(ProjectRows(file).toStdString(), built.toStdString());
  // The window's code lies in a library that TearDown unloads, so it is closed while that code is
  // still there.
  window->close();
}

}  // namespace
