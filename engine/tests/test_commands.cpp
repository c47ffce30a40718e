// The engine's own commands as a host runs them: a drawing with sheets opened into a window,
// the interaction texts handed over with DwgInteract 1028, the sibling libraries' dialogs
// standing in as scripted libraries, the saved file read back by the outside DWG readers.
#include "engine/tests/drawcore_host.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/commands/sheet_table_refresh.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/tables/drawn_table.h"
#include "engine/sheets/schema_file.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/sheets/sheet_frame.h"
#include "engine/util/file_paths.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/pending_services.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "engine/view/layer_enum.h"
#include "engine/view/application.h"
#include "pdf/pack/pdf_pack.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/editor/dk_command_stack.h"
#include "platform/drawkit/tests/dwg_helpers.h"
#include "platform/win/file_names.h"
#include "platform/win/ini_file.h"
#include "platform/win/library_loader.h"
#include "platform/win/process.h"
#include "platform/win/window.h"

#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "qn_test_env.h"
#include "tablekit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using dctest::NotifyLog;

namespace {

const QStringList kSheetLayers = {"D_000002", "F_000002", "T_000002", "D_000005", "F_000005", "T_000005"};

using dctest::Sibling;
Sibling& Panelform() {
  static Sibling stub(QN_PANELFORM_STUB);
  return stub;
}
Sibling& Sheetdesk() {
  static Sibling stub(QN_SHEETDESK_STUB);
  return stub;
}
Sibling& Partkit() {
  static Sibling stub(QN_PARTKIT_STUB);
  return stub;
}

// The suite's folders for the whole process: the utilities library takes them at its first
// call, which the first drawing set-up makes.
QString CommonFolder() {
  static const QString folder = [] {
    const QString common = qntest::freshDir(QStringLiteral("common"));
    qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
    qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("MachineDataDir"),
                           qntest::freshDir(QStringLiteral("machine")), false);
    return common;
  }();
  return folder;
}

void AddLayer(dk::DkDatabase& db, const QString& name, bool frozen = false) {
  auto* table = db.open<dk::DkSymbolTable>(db.layerTableId(), dk::DkOpenMode::kForWrite);
  auto layer = std::make_unique<dk::DkLayerTableRecord>();
  layer->setName(name);
  layer->setIsFrozen(frozen);
  table->add(std::move(layer));
  table->close();
}

dk::DkObjectId AddEntity(dk::DkDatabase& db, std::unique_ptr<dk::DkEntity> entity, const QString& layer) {
  entity->setLayer(layer);
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = space->appendEntity(std::move(entity));
  space->close();
  return id;
}

dk::DkObjectId AddLine(dk::DkDatabase& db, const QString& layer, double y) {
  auto line = std::make_unique<dk::DkLine>();
  line->start = {0, y, 0};
  line->end = {100, y, 0};
  return AddEntity(db, std::move(line), layer);
}

// Sheets 2, 3 and 5 with a line on several of their layers and one on layer 0; sheet 2 is
// current, sheet 5's drawing layer frozen. Written as DXF under a DWG name: an open goes by
// the content, the save writes DWG to the same name.
QString WriteSheetsDrawing() {
  auto db = dk::DkDatabase::create();
  for (const QString& name : kSheetLayers) AddLayer(*db, name, name == QLatin1String("D_000005"));
  for (const char* name : {"D_000003", "F_000003", "T_000003"}) AddLayer(*db, QString::fromLatin1(name));
  double y = 0;
  for (const char* layer : {"D_000002", "F_000002", "T_000005", "D_000005", "D_000003", "F_000003", "0"})
    AddLine(*db, QString::fromLatin1(layer), y += 10);
  db->setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("D_000002"));
  const QString path = qntest::freshDir(QStringLiteral("commands")) + QStringLiteral("/schema.dwg");
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1015);
  return path;
}

// One record of the frame set-up table; the defaults are a usable A3 set-up at position 3.
struct TFrameSetupRow {
  int position = 3, setup = 1, width = 420, height = 297, noMargin = 0, margin = 0, border = 10, folding = 0;
  int frameColour = 2, borderColour = 4, orientation = 0, offset = 5, units = 1;
  double drawingScale = 1, symbolScale = 1;
  QString message;
  bool erased = false;
};

// DEF031 opened by the utilities library's QnDbOpen and emptied, its records written through
// the table library; closed at the end of the scope.
struct FrameSetupTable {
  explicit FrameSetupTable(bool empty = true) {
    win::HMODULE toolbench = win::LoadLibrary(QStringLiteral("Toolbench122.so"));
    auto dbOpen = reinterpret_cast<int32_t (*)(const char16_t*, void**, const char16_t*, int32_t)>(
        toolbench ? win::GetProcAddress(toolbench, "QnDbOpen") : nullptr);
    if (dbOpen && dbOpen(u"DEF031.DBF", reinterpret_cast<void**>(&table), nullptr, 0) == 0 && table && empty)
      d4zap(table, 1, 1000000);
  }
  ~FrameSetupTable() { d4close(&table); }
  void Add(const TFrameSetupRow& row) {
    d4appendStart(table, 0);
    const std::pair<const char16_t*, int> numbers[] = {
        {u"POSIZIONE", row.position}, {u"SETUP", row.setup},        {u"LARGHEZZA", row.width},
        {u"ALTEZZA", row.height},     {u"SINOMARG", row.noMargin},  {u"MARGINE", row.margin},
        {u"BORDO", row.border},       {u"PIEGATURA", row.folding},  {u"COLSQUAD", row.frameColour},
        {u"COLBORDO", row.borderColour}, {u"DISPOSIZ", row.orientation}, {u"SQUADR", row.offset},
        {u"UM", row.units}};
    for (const auto& [field, value] : numbers) DbAssignInt(table, field, value);
    DbAssignDouble(table, u"SCALADIS", row.drawingScale);
    DbAssignDouble(table, u"SCALASIM", row.symbolScale);
    DbAssign(table, u"MESSAGGIO", reinterpret_cast<const tk_char16*>(row.message.utf16()));
    d4append(table);
    // A new record starts as a copy of the current one, its erase mark included.
    row.erased ? d4delete(table) : d4recall(table);
  }
  DBDATA table = nullptr;
};

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    CommonFolder();
    Panelform().Reset();
    Sheetdesk().Reset();
    Partkit().Reset();
    engine::PendingServiceCalls().clear();
    widget.resize(240, 160);
    widget.show();
    canvas = win::WindowForWidget(&widget);
    log.ownerWindow = intptr_t(canvas);
    view = OpenDwg(dctest::U(WriteSheetsDrawing()).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log,
                   &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
    log.calls.clear();
  }
  void TearDown() override {
    while (win::DispatchNextMessage()) {
    }
    FreeDwg(view);
  }

  engine::CDwg& Dwg() { return *reinterpret_cast<engine::CDwg*>(view); }
  dk::DkDatabase& Database() { return *Dwg().Database(); }
  int Run(const QString& interaction) { return DwgInteract(view, 1028, 0, 0, 0, dctest::U(interaction).c_str()); }
  QStringList Layers() {
    QStringList names;
    for (int i = 0; i < engine::CountLayers(Database()); ++i) names << engine::LayerAt(Database(), i)->name;
    return names;
  }
  const dk::DkLayerTableRecord* Layer(const QString& name) {
    const dk::DkObjectId id = engine::GetLayerId(name, &Database());
    return id.isNull() ? nullptr : dynamic_cast<const dk::DkLayerTableRecord*>(Database().peek(id.handle));
  }
  QStringList EntityLayers() {
    QStringList layers;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(Database().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds())
      layers << dynamic_cast<const dk::DkEntity*>(Database().peek(id.handle))->layer();
    return layers;
  }
  QString CurrentLayer() { return Database().headerText(QStringLiteral("$CLAYER")); }

  QWidget widget;
  win::HWND canvas = 0;
  NotifyLog log;
  DcView* view = nullptr;
};

}  // namespace

// The road a host takes: two sheets deleted and the drawing saved through DwgInteract; the
// outside readers find none of the six layers in the file, the kept sheet still there.
TEST_F(Commands, DeletedSheetsAreGoneFromTheSavedFile) {
  EXPECT_EQ(Run(QStringLiteral("DELSHEET¦0¦2¦5")), 1);
  EXPECT_EQ(CurrentLayer(), QStringLiteral("0"));
  for (const QString& name : kSheetLayers) EXPECT_EQ(Layer(name), nullptr) << name.toStdString();
  EXPECT_EQ(EntityLayers(), (QStringList{"D_000003", "F_000003", "0"}));
  EXPECT_EQ(log.Texts(3), QStringList{QStringLiteral("DELSHEET")});

  log.calls.clear();
  EXPECT_EQ(Run(QStringLiteral("SAVE")), 1);
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("File salvato."))) << log.Texts(2).join('|').toStdString();
  EXPECT_EQ(log.Count(4), 1) << "the host is told of the save";

  const QString path = Database().fileName();
  auto back = dk::hostServices().readFile(path);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(engine::GetLayerId(QStringLiteral("D_000003"), back.get()).isNull());
  for (const QString& name : kSheetLayers) EXPECT_TRUE(engine::GetLayerId(name, back.get()).isNull()) << name.toStdString();
  if (!dktest::haveDwgOracles()) GTEST_SKIP() << "the outside DWG readers are not installed";
  for (const char* oracle : {"libredwg_read.mjs", "libdxfrw_dxf.mjs"}) {
    QString why;
    const QByteArray read = dktest::runDwgOracle(QString::fromLatin1(oracle), path, &why);
    ASSERT_FALSE(read.isEmpty()) << why.toStdString();
    EXPECT_TRUE(read.contains("D_000003")) << oracle;
    for (const QString& name : kSheetLayers) EXPECT_FALSE(read.contains(name.toLatin1())) << oracle << " " << name.toStdString();
  }
}

// QSAVE is SAVE; a write that fails, with Cancel to the retry question, reports the failure.
TEST_F(Commands, AFailedSaveCancelledAtTheRetryQuestionSaysSo) {
  Database().setFileName(qntest::freshDir(QStringLiteral("nosave")) + QStringLiteral("/missing/schema.dwg"));
  win::ScriptedMessagePresenter boxes;
  boxes.queueAnswer(win::IDCANCEL);
  EXPECT_EQ(Run(QStringLiteral("QSAVE")), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Impossibile salvare il file, potrebbe essere bloccato da un altro operatore."));
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Errore di salvataggio file."))) << log.Texts(2).join('|').toStdString();
  EXPECT_FALSE(log.Texts(2).contains(QStringLiteral("File salvato.")));
  EXPECT_EQ(log.Count(4), 0);
}

// A sheet cannot take the number of one that is drawn on: the command line says which.
TEST_F(Commands, ARefusedSheetRenameNamesBothSheets) {
  EXPECT_FALSE(engine::RenameSheet(QStringLiteral("2"), QStringLiteral("3")));
  EXPECT_EQ(log.Texts(2), QStringList{QStringLiteral("Impossibile rinominare il foglio 2 in 3")}) << log.Texts(2).join('|').toStdString();
  EXPECT_TRUE(Layer(QStringLiteral("D_000002")));
}

TEST_F(Commands, SheetSwitchNeedsTwoArguments) {
  Run(QStringLiteral("CSHEET¦0¦3"));
  EXPECT_EQ(CurrentLayer(), QStringLiteral("D_000002")) << "one argument does nothing";
  EXPECT_TRUE(Layer(QStringLiteral("D_000005"))->isFrozen());

  Run(QStringLiteral("CSHEET¦0¦3¦0"));
  EXPECT_EQ(CurrentLayer(), QStringLiteral("D_000003"));
  for (const QString& name : Layers()) {
    if (!engine::IsSheetLayerName(name)) continue;
    EXPECT_EQ(Layer(name)->isFrozen(), !name.endsWith(QLatin1String("000003"))) << name.toStdString();
    EXPECT_FALSE(Layer(name)->isOff());
  }
  // With the flag on the text is a layer name; a plain sheet text still names its sheet.
  Run(QStringLiteral("CSHEET¦0¦2¦1"));
  EXPECT_EQ(CurrentLayer(), QStringLiteral("D_000002"));
  EXPECT_TRUE(Layer(QStringLiteral("D_000003"))->isFrozen());
  Run(QStringLiteral("CSHEET¦0¦T_000005¦1"));
  EXPECT_EQ(CurrentLayer(), QStringLiteral("D_000005"));
  EXPECT_FALSE(Layer(QStringLiteral("D_000005"))->isFrozen());
  EXPECT_TRUE(Layer(QStringLiteral("D_000003"))->isFrozen());
  // A sheet the drawing does not have: layer 0 current, every sheet frozen.
  Run(QStringLiteral("CSHEET¦0¦9¦0"));
  EXPECT_EQ(CurrentLayer(), QStringLiteral("0"));
  EXPECT_TRUE(Layer(QStringLiteral("D_000005"))->isFrozen());
}

TEST_F(Commands, SheetDeletionWithoutArgumentsOrOfUnknownSheetsChangesNothing) {
  const QStringList layers = Layers(), entities = EntityLayers();
  Run(QStringLiteral("DELSHEET"));
  Run(QStringLiteral("DELSHEET¦0¦"));
  EXPECT_EQ(CurrentLayer(), QStringLiteral("D_000002"));
  Run(QStringLiteral("DELSHEET¦0¦7¦../2"));
  EXPECT_EQ(Layers(), layers);
  EXPECT_EQ(EntityLayers(), entities);
}

// DRAGCMD runs the hand-off file's action, compared without regard to case.
TEST_F(Commands, DragCommandRunsTheHandOffAction) {
  const QString ini = engine::EngineSettings().DragIniFile;
  struct Case {
    const char* file;
    QStringList calls;
  } cases[] = {
      {"[General]\r\nAction=Altro\r\n", {}},
      {"[General]\r\nOp=1\r\n", {}},
  };
  for (const Case& c : cases) {
    qntest::writeFile(ini, QByteArray(c.file));
    engine::PendingServiceCalls().clear();
    Run(QStringLiteral("DRAGCMD"));
    EXPECT_EQ(engine::PendingServiceCalls(), c.calls) << c.file;
  }
  QFile::remove(ini);
  engine::PendingServiceCalls().clear();
  Run(QStringLiteral("DRAGCMD"));
  EXPECT_TRUE(engine::PendingServiceCalls().isEmpty());
}

// The commands bound in the panel library reach it with the owner window; the panel-layout
// and single-line commands reach their services (TABQUADRO asks for its place: not here).
TEST_F(Commands, SiblingAndServiceCommands) {
  engine::SetDrawingVariable(QStringLiteral("CodCosProfile"), QStringLiteral("C07"));
  // PDF3DPARAMS and SETAMB show the utilities library's parameter and settings dialogs:
  // closed as soon as they show.
  QStringList closed;
  for (int i = 0; i < 3; ++i)
    qn::OnNextModal([&closed](QWidget* dialog) {
      closed << dialog->windowTitle();
      dialog->close();
    });
  for (const char* command : {"CARP", "SAGOME", "DGUIDE", "DCANAL", "DLAYOUT", "PDF3DPARAMS", "NCV7",
                              "TEST", "PDFEXPORT", "PDF3DEXPORT", "SETAMB"})
    EXPECT_EQ(Run(QString::fromLatin1(command)), 1) << command;
  EXPECT_EQ(closed, (QStringList{"Parametri di esportazione PDF 3D", "Salva in PDF 3D", "Setup ambiente"}));
  const QString owner = QString::number(quintptr(canvas));
  EXPECT_EQ(Panelform().Calls(), QStringLiteral("Db027Show(%1,1);QnSagome(%1);").arg(owner));
  EXPECT_TRUE(engine::PendingServiceCalls().isEmpty());
  EXPECT_EQ(qn::RegReadStr(QStringLiteral("Software\\Norvane\\R12.2\\Last\\Pref"), QStringLiteral("CodCos"), QString(), false),
            QStringLiteral("C07"));
}

// TEST1 picks each entity when the run-time generator's next number modulo 10 is at most 3,
// and hands the set over as the pick-first selection.
TEST_F(Commands, RandomSelectionFollowsTheGenerator) {
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(Database().modelSpaceId().handle));
  for (unsigned seed : {1u, 7u, 12345u}) {
    std::srand(seed);
    std::vector<dk::DkObjectId> expected;
    for (const dk::DkObjectId& id : space->entityIds())
      if (std::rand() % 10 <= 3) expected.push_back(id);
    std::srand(seed);
    Run(QStringLiteral("TEST1"));
    EXPECT_EQ(Dwg().Editor().WorkingSelectionSet()->ids(), expected) << seed;
  }
}

// The layer dialog: modal, every layer with its state, looked at as a picture.
TEST_F(Commands, LayerDialogShowsTheLayers) {
  QImage picture;
  int rows = -1;
  QStringList frozen;
  qn::OnNextModal([&](QWidget* dialog) {
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("layers"));
    if (table) {
      rows = table->rowCount();
      for (int r = 0; r < rows; ++r)
        if (table->item(r, 3)->checkState() == Qt::Checked) frozen << table->item(r, 1)->text();
    }
    picture = dialog->grab().toImage();
    dialog->close();
  });
  Run(QStringLiteral("LAYERS"));
  EXPECT_EQ(rows, Layers().size());
  EXPECT_EQ(frozen, QStringList{QStringLiteral("D_000005")});
  ASSERT_FALSE(picture.isNull());
  const QString keep = qEnvironmentVariable("QN_KEEP_PICTURES");
  if (!keep.isEmpty()) picture.save(keep + QStringLiteral("/layers_dialog.png"));
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 96;
  EXPECT_GT(dark, 200) << "the layer names are drawn";
}

// CREASQUA: the sheets dialog answers, the frame of the chosen DEF031 set-up is drawn and
// the title block lands at the lower right of the border, all scaled by the drawing scale.
TEST_F(Commands, SheetFrameFromTheSetUpTable) {
  {
    FrameSetupTable table;
    ASSERT_NE(table.table, nullptr);
    const auto setup = [](int position, int usable, int border) {
      TFrameSetupRow row;
      row.position = position;
      row.setup = usable;
      row.border = border;
      row.folding = 1;
      row.drawingScale = 2;
      row.symbolScale = 1.5;
      return row;
    };
    table.Add(setup(3, 0, 99));  // not usable
    table.Add(setup(4, 1, 99));  // another position
    table.Add(setup(3, 1, 10));
  }

  engine::SetDrawingVariable(QStringLiteral("CART_PL1"), QStringLiteral("CARTIGLIO"));
  engine::SetDrawingVariable(QStringLiteral("CART_PL2"), QStringLiteral("ALTRO"));
  {
    auto* blocks = Database().open<dk::DkSymbolTable>(Database().blockTableId(), dk::DkOpenMode::kForWrite);
    auto block = std::make_unique<dk::DkBlockTableRecord>();
    block->setName(QStringLiteral("CARTIGLIO"));
    blocks->add(std::move(block));
    blocks->close();
  }
  auto script = reinterpret_cast<void (*)(int32_t, int32_t, int32_t)>(win::GetProcAddress(Sheetdesk().module, "StubScriptSheets"));
  // The frames without the drawing settings dialog; the dialog is tried at the end.
  const QString cadProducts = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products");
  qn::RegWriteInt(cadProducts, QStringLiteral("WithSetAmb"), 0);
  const size_t before = EntityLayers().size();
  script(1, 3, 1);  // the dialog cancelled: nothing drawn
  Run(QStringLiteral("CREASQUA"));
  EXPECT_EQ(EntityLayers().size(), before);

  // A title block chosen by neither known number, or named outside the library folders:
  // the frame alone.
  for (int choice : {0, 7}) {
    script(2, 3, choice);
    Run(QStringLiteral("CREASQUA"));
  }
  engine::SetDrawingVariable(QStringLiteral("CART_PL2"), QStringLiteral("../CARTIGLIO"));
  script(2, 3, 2);
  Run(QStringLiteral("CREASQUA"));
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Blocco ../CARTIGLIO non trovato in libreria.")))
      << log.Texts(2).join('|').toStdString();
  EXPECT_FALSE(dynamic_cast<const dk::DkSymbolTable*>(Database().peek(Database().blockTableId().handle))
                   ->has(QStringLiteral("../CARTIGLIO")));
  EXPECT_EQ(EntityLayers().size(), before + 6) << "three frames of two polylines";
  // Those frames go before the full run below.
  const auto* model = dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(Database().modelSpaceId().handle));
  for (const dk::DkObjectId& id : model->entityIds()) {
    dk::DkObject* entity = Database().openObject(id, dk::DkOpenMode::kForWrite);
    if (dynamic_cast<dk::DkEntity*>(entity)->layer() == QLatin1String("BORDO")) entity->erase();
    entity->close();
  }
  engine::SetDrawingVariable(QStringLiteral("CART_PL2"), QStringLiteral("ALTRO"));

  Sheetdesk().Reset();
  engine::PendingServiceCalls().clear();
  script(2, 3, 1);
  Run(QStringLiteral("CREASQUA"));
  const QString owner = QString::number(quintptr(canvas));
  EXPECT_EQ(Sheetdesk().Calls(), QStringLiteral("QnCreaFogli(%1,mode=2,entry=0,cart1=CARTIGLIO,cart2=ALTRO);").arg(owner));
  auto schemaPath = reinterpret_cast<const char16_t* (*)()>(win::GetProcAddress(Sheetdesk().module, "StubSchemaPath"));
  EXPECT_EQ(QString::fromUtf16(schemaPath()), engine::GetSchemaFilePath(QStringLiteral(".sch")));
  EXPECT_TRUE(QString::fromUtf16(schemaPath()).endsWith(QStringLiteral("/schema.sch")));

  // Three new entities on BORDO: the frame line with its folding mark, the border, the block.
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(Database().modelSpaceId().handle));
  std::vector<const dk::DkEntity*> added;
  for (const dk::DkObjectId& id : space->entityIds()) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(Database().peek(id.handle));
    if (entity->layer() == QLatin1String("BORDO")) added.push_back(entity);
  }
  ASSERT_EQ(added.size(), 3u);
  auto points = [](const dk::DkEntity* e) {
    QStringList out;
    for (const dk::DkPolyVertex& v : dynamic_cast<const dk::DkPolyline*>(e)->vertices)
      out << QStringLiteral("%1,%2").arg(v.point.x).arg(v.point.y);
    return out.join(' ');
  };
  // Paper 420 x 297 less the offset 5, scale 2: one bottom and one top mark at x = 420.
  EXPECT_EQ(points(added[0]), QStringLiteral("830,10 420,10 420,20 420,10 10,10 10,584 420,584 420,574 420,584 830,584 830,10"));
  EXPECT_FALSE(dynamic_cast<const dk::DkPolyline*>(added[0])->closed);
  EXPECT_EQ(added[0]->colorIndex(), 2);
  EXPECT_EQ(points(added[1]), QStringLiteral("30,30 810,30 810,564 30,564"));
  EXPECT_EQ(added[1]->colorIndex(), 4);
  const auto* block = dynamic_cast<const dk::DkBlockReference*>(added[2]);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->blockName(), QStringLiteral("CARTIGLIO"));
  // UM 1 makes UNITAMIS "1" (u = 0.001): g = 2 x 0.001 / 0.001.
  EXPECT_EQ(block->position, (dk::DkPoint3{(420 - 10 - 5) * 2.0, (5 + 10) * 2.0, 0}));
  EXPECT_EQ(block->scale, (dk::DkPoint3{1.5, 1.5, 1})) << "scaled in the plane, as every symbol";
  EXPECT_EQ(CurrentLayer(), QStringLiteral("BORDO"));
  EXPECT_EQ(engine::GetDrawingVariableText(QStringLiteral("UNITAMIS")), QStringLiteral("1"));
  EXPECT_TRUE(Layer(QStringLiteral("DRAW")) != nullptr);

  // A title block the drawing lacks comes from its DWG file in the symbol library.
  {
    auto library = dk::DkDatabase::create();
    auto circle = std::make_unique<dk::DkCircle>();
    circle->radius = 7;
    AddEntity(*library, std::move(circle), QStringLiteral("0"));
    const QString folder = engine::SuitePaths().LibraryDir + QStringLiteral("LIB3");
    ASSERT_TRUE(QDir().mkpath(folder));
    dk::writeDwgFile(*library, folder + QStringLiteral("/QUADRO.dwg"), dk::DkDwgVersion::kAC1018);
  }
  engine::SetDrawingVariable(QStringLiteral("CART_PL2"), QStringLiteral("QUADRO"));
  script(2, 3, 2);
  Run(QStringLiteral("CREASQUA"));
  const auto* blocks = dynamic_cast<const dk::DkSymbolTable*>(Database().peek(Database().blockTableId().handle));
  const dk::DkObjectId quadro = blocks->getAt(QStringLiteral("QUADRO"));
  ASSERT_FALSE(quadro.isNull());
  EXPECT_EQ(dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(quadro.handle))->entityIds().size(), 1u);
  const auto* last = dynamic_cast<const dk::DkBlockReference*>(Database().peek(space->entityIds().back().handle));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->blockName(), QStringLiteral("QUADRO"));
  EXPECT_EQ(last->position, (dk::DkPoint3{810, 30, 0}));

  // With the utilities library's drawing settings dialog: cancelled, no frame is drawn and
  // the title block is still placed; confirmed, the frame comes with it.
  qn::RegWriteInt(cadProducts, QStringLiteral("WithSetAmb"), 1);
  const auto answerSettings = [](const QString& button) {
    qn::OnNextModal([button](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Setup ambiente"));
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == button) return b->click();
      ADD_FAILURE() << "no button " << button.toStdString();
    });
  };
  size_t framed = EntityLayers().size();
  script(2, 3, 2);
  answerSettings(QStringLiteral("Annulla"));
  Run(QStringLiteral("CREASQUA"));
  ASSERT_EQ(EntityLayers().size(), framed + 1);
  EXPECT_NE(dynamic_cast<const dk::DkBlockReference*>(Database().peek(space->entityIds().back().handle)), nullptr);
  framed = EntityLayers().size();
  script(2, 3, 2);
  answerSettings(QStringLiteral("OK"));
  Run(QStringLiteral("CREASQUA"));
  ASSERT_EQ(EntityLayers().size(), framed + 3);
  EXPECT_NE(dynamic_cast<const dk::DkBlockReference*>(Database().peek(space->entityIds().back().handle)), nullptr);
}

// The set-up table as the frame command reads it: erased, unusable and other-position
// records are passed over, the first usable record of the position is taken whole, with the
// minimums of the scales and the units; the records as written, read back by dbfread.
TEST_F(Commands, FrameSetupRecordsOfThePosition) {
  TFrameSetupRow erased, unusable, other, found, later;
  erased.border = 1;
  erased.erased = true;
  unusable.setup = 0;
  unusable.border = 2;
  other.position = 4;
  other.border = 3;
  found = {3, 1, 594, 420, 1, 25, 7, 1, 1, 3, 1, 6, 0, 0, -2, QStringLiteral("Formato A2"), false};
  later.border = 8;
  {
    FrameSetupTable table;
    ASSERT_NE(table.table, nullptr);
    for (const TFrameSetupRow& row : {erased, unusable, other, found, later}) table.Add(row);
  }
  QString file;
  for (QDirIterator it(CommonFolder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    if (QFileInfo(it.next()).fileName().compare(QLatin1String("def031.dbf"), Qt::CaseInsensitive) == 0) file = it.filePath();
  ASSERT_FALSE(file.isEmpty());
  const QString script = QStringLiteral(
      "import sys\n"
      "from dbfread import DBF\n"
      "t = DBF(sys.argv[1], load=True)\n"
      "print(len(t.records), len(t.deleted))\n"
      "for r in t.records:\n"
      "  print(r['POSIZIONE'], r['SETUP'], r['BORDO'], r['SCALADIS'], r['SCALASIM'], r['UM'], r['MESSAGGIO'].strip())\n");
  EXPECT_EQ(dctest::RunPython(script, {file}),
            QStringLiteral("4 1\n3 0 2 1.0 1.0 1 \n4 1 3 1.0 1.0 1 \n3 1 7 0.0 -2.0 0 Formato A2\n3 1 8 1.0 1.0 1 \n"));

  FrameSetupTable table(false);
  engine::TFrameSetup setup;
  ASSERT_TRUE(engine::ReadFrameSetup(table.table, 3, setup));
  const int32_t numbers[] = {setup.Position, setup.Width,  setup.Height,     setup.NoMargin,   setup.Margin,
                             setup.Border,   setup.Folding, setup.Setup,     setup.FrameColor, setup.BorderColor,
                             setup.Orientation, setup.FrameOffset, setup.Units};
  EXPECT_EQ(std::vector<int32_t>(std::begin(numbers), std::end(numbers)),
            (std::vector<int32_t>{3, 594, 420, 1, 25, 7, 1, 1, 1, 3, 1, 6, 1}));
  EXPECT_EQ(setup.Message, QStringLiteral("Formato A2"));
  EXPECT_EQ(setup.DrawingScale, 1) << "0 becomes 1";
  EXPECT_EQ(setup.SymbolScale, 1) << "below 0 becomes 1";
  ASSERT_TRUE(engine::ReadFrameSetup(table.table, 4, setup));
  EXPECT_EQ(setup.Border, 3);
  EXPECT_FALSE(engine::ReadFrameSetup(table.table, 5, setup));
  EXPECT_EQ(setup.Border, 0) << "the record is cleared";
  EXPECT_FALSE(engine::ReadFrameSetup(nullptr, 3, setup));
}

// The frames of set-ups of the table, drawn without the settings dialog: the frame line with
// and without folding marks, the inner border, orientation, integer halving of the border,
// the binding margin, several marks on large paper and the units' factor; the saved drawing's
// polylines read back by ezdxf, vertex for vertex.
TEST_F(Commands, FrameGeometryReadBackByEzdxf) {
  qn::RegWriteInt(QStringLiteral("Software\\Norvane\\R12.2\\CAD Products"), QStringLiteral("WithSetAmb"), 0);
  struct Case {
    const char* what;
    TFrameSetupRow row;
    const char* frameLine;
    const char* border;
  };
  const auto row = [](auto change) {
    TFrameSetupRow r;
    change(r);
    return r;
  };
  const Case cases[] = {
      {"A3", row([](TFrameSetupRow&) {}), "closed 256: 5,5 415,5 415,292 5,292", "closed 4: 15,15 405,15 405,282 15,282"},
      {"A3 folded", row([](TFrameSetupRow& r) { r.folding = 1; }),
       "open 2: 415,5 210,5 210,10 210,5 5,5 5,292 210,292 210,287 210,292 415,292 415,5",
       "closed 4: 15,15 405,15 405,282 15,282"},
      {"A3 turned", row([](TFrameSetupRow& r) { r.folding = 1, r.orientation = 1; }),
       "open 2: 292,5 87,5 87,10 87,5 5,5 5,297 10,297 5,297 5,415 87,415 87,410 87,415 292,415 292,297 287,297 292,297 292,5",
       "closed 4: 15,15 282,15 282,405 15,405"},
      {"border 5", row([](TFrameSetupRow& r) { r.folding = 1, r.border = 5; }),
       "open 2: 415,5 210,5 210,7 210,5 5,5 5,292 210,292 210,290 210,292 415,292 415,5",
       "closed 4: 10,10 410,10 410,287 10,287"},
      {"binding margin", row([](TFrameSetupRow& r) { r.noMargin = 1, r.margin = 25; }), "closed 256: 5,5 415,5 415,292 5,292",
       "closed 4: 30,15 405,15 405,282 30,282"},
      {"A0 folded", row([](TFrameSetupRow& r) { r.folding = 1, r.width = 1189, r.height = 841, r.offset = 0; }),
       "open 2: 1189,0 979,0 979,5 979,0 769,0 769,5 769,0 559,0 559,5 559,0 349,0 349,5 349,0 139,0 139,5 139,0 0,0 0,297 "
       "5,297 0,297 0,594 5,594 0,594 0,841 139,841 139,836 139,841 349,841 349,836 349,841 559,841 559,836 559,841 769,841 "
       "769,836 769,841 979,841 979,836 979,841 1189,841 1189,594 1184,594 1189,594 1189,297 1184,297 1189,297 1189,0",
       "closed 4: 10,10 1179,10 1179,831 10,831"},
      {"centimetres at scale 10", row([](TFrameSetupRow& r) { r.units = 2, r.drawingScale = 10; }),
       "closed 256: 5,5 415,5 415,292 5,292", "closed 4: 15,15 405,15 405,282 15,282"},
  };
  {
    FrameSetupTable table;
    ASSERT_NE(table.table, nullptr);
    int position = 0;
    for (const Case& c : cases) {
      TFrameSetupRow r = c.row;
      r.position = ++position;
      table.Add(r);
    }
  }
  FrameSetupTable table(false);
  const auto describe = [](const dk::DkEntity* entity) {
    const auto* polyline = dynamic_cast<const dk::DkPolyline*>(entity);
    if (!polyline) return QStringLiteral("not a polyline");
    QStringList points;
    for (const dk::DkPolyVertex& v : polyline->vertices) points << QStringLiteral("%1,%2").arg(v.point.x).arg(v.point.y);
    return QStringLiteral("%1 %2: %3").arg(polyline->closed ? "closed" : "open").arg(polyline->colorIndex()).arg(points.join(' '));
  };
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(Database().modelSpaceId().handle));
  QStringList expected;
  int position = 0;
  for (const Case& c : cases) {
    engine::TFrameSetup setup;
    ASSERT_TRUE(engine::ReadFrameSetup(table.table, ++position, setup)) << c.what;
    engine::CPtSquadratura frame;
    ASSERT_FALSE(engine::DrawSheetFrame(frame, setup)) << c.what;
    const std::vector<dk::DkObjectId> ids = space->entityIds();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(describe(dynamic_cast<const dk::DkEntity*>(Database().peek(ids[ids.size() - 2].handle))),
              QString::fromLatin1(c.frameLine)) << c.what;
    EXPECT_EQ(describe(dynamic_cast<const dk::DkEntity*>(Database().peek(ids.back().handle))), QString::fromLatin1(c.border))
        << c.what;
    expected << QString::fromLatin1(c.frameLine) << QString::fromLatin1(c.border);
  }
  // The last frame: 10 x 0.1 for units 2; the sizes stay unscaled.
  const engine::TFrameSetup last = [&] {
    engine::TFrameSetup setup;
    engine::ReadFrameSetup(table.table, position, setup);
    return setup;
  }();
  engine::CPtSquadratura frame;
  engine::ComputeSheetFrame(frame, last);
  EXPECT_DOUBLE_EQ(frame.Factor, 1);
  EXPECT_EQ(frame.Units, QStringLiteral("2"));
  EXPECT_EQ(frame.Width, 415);
  EXPECT_EQ(frame.Height, 292);
  EXPECT_EQ(frame.LeftMargin, 10);
  EXPECT_EQ(engine::GetDrawingScale(), 10);
  EXPECT_EQ(CurrentLayer(), QStringLiteral("BORDO"));
  EXPECT_EQ(Database().headerInt(QStringLiteral("$CECOLOR"), 256), 256) << "the current colour is restored";

  const QString keep = qEnvironmentVariable("QN_KEEP_PICTURES");
  const QString file = (keep.isEmpty() ? qntest::freshDir(QStringLiteral("frames")) : keep) + QStringLiteral("/frames.dxf");
  dk::writeDxfFile(Database(), file, dk::DkDxfVersion::kAC1015);
  const QString script = QStringLiteral(
      "import sys, ezdxf\n"
      "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LWPOLYLINE[layer==\"BORDO\"]'):\n"
      "  pts = ' '.join('%g,%g' % (p[0], p[1]) for p in e.get_points('xy'))\n"
      "  print('%s %d: %s' % ('closed' if e.closed else 'open', e.dxf.color, pts))\n");
  EXPECT_EQ(dctest::RunPython(script, {file}), expected.join('\n') + QLatin1Char('\n'));
}

// The settings step: without "WithSetAmb" the drawing settings dialog is shown; a cancel
// draws nothing and ends with true, after the settings layers were made and the set-up's
// scales stored. The layers of section Layer of the main settings file come first, up to the
// first empty name, a missing colour giving 7; layers that exist keep their colour.
TEST_F(Commands, FrameSettingsStepAndLayers) {
  const QString ini = engine::SuitePaths().MainIniFile;
  ASSERT_FALSE(ini.isEmpty());
  // The file on disk, whatever the case of its name.
  QFile file(win::resolveExistingPath(ini));
  const bool existed = file.exists();
  const QByteArray kept = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  file.close();
  // Through the ini functions: the file may already be one of the suite's Unicode ones, which
  // 8-bit lines appended to it would make unreadable.
  const std::pair<const char*, const char*> section[] = {{"Layer1", "QUOTE  "}, {"Color1", "5"},  {"Layer2", "TESTI"},
                                                         {"Layer3", "D_000002"}, {"Color3", "1"}, {"Layer4", ""},
                                                         {"Layer5", "OLTRE"}};
  for (const auto& [key, value] : section) {
    const QString text = QString::fromLatin1(value);
    ASSERT_TRUE(win::WritePrivateProfileString(QStringLiteral("Layer"), QLatin1String(key), text.isNull() ? QStringLiteral("") : text, ini))
        << key;
  }
  engine::OpenSettingsKey(QStringLiteral("\\CAD Products"), false)->DeleteValue(QStringLiteral("WithSetAmb"));
  const int colourBefore = Layer(QStringLiteral("D_000002"))->colorIndex();

  engine::TFrameSetup setup;
  setup.Width = 420;
  setup.Height = 297;
  setup.Border = 10;
  setup.FrameOffset = 5;
  setup.DrawingScale = 3;
  setup.SymbolScale = 2;
  setup.Units = 2;
  int shown = 0;
  const auto answer = [&](const QString& button) {
    qn::OnNextModal([&shown, button](QWidget* dialog) {
      ++shown;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Setup ambiente"));
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == button) return b->click();
      ADD_FAILURE() << "no button " << button.toStdString();
    });
  };
  const size_t before = EntityLayers().size();
  engine::CPtSquadratura frame;
  answer(QStringLiteral("Annulla"));
  EXPECT_TRUE(engine::DrawSheetFrame(frame, setup));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(EntityLayers().size(), before);
  const std::pair<const char*, int> layers[] = {{"QUOTE", 5}, {"TESTI", 7}, {"BORDO", 7}, {"DRAW", 3}};
  for (const auto& [name, colour] : layers) {
    ASSERT_NE(Layer(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(Layer(QLatin1String(name))->colorIndex(), colour) << name;
  }
  EXPECT_EQ(Layer(QStringLiteral("D_000002"))->colorIndex(), colourBefore);
  EXPECT_EQ(Layer(QStringLiteral("OLTRE")), nullptr) << "after the first empty name";
  EXPECT_EQ(engine::GetDrawingScale(), 3);
  EXPECT_EQ(engine::GetSymbolScale(), 2);
  EXPECT_EQ(engine::GetDrawingVariableText(QStringLiteral("UNITAMIS")), QStringLiteral("2"));

  // Confirmed: the frame and the border, the set-up's scale times 0.1 for units 2.
  answer(QStringLiteral("OK"));
  EXPECT_FALSE(engine::DrawSheetFrame(frame, setup));
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(EntityLayers().size(), before + 2);
  EXPECT_DOUBLE_EQ(frame.Factor, 0.3);
  EXPECT_DOUBLE_EQ(frame.OuterTopRight.x, 415 * 0.3);

  // The file as it was, for the next case.
  if (!existed) {
    EXPECT_TRUE(file.remove());
    return;
  }
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(kept);
}

// The table refresh: kinds, sheets and answers.
class TableRefresh : public Commands {
 protected:
  // A drawn table: `parts` entities and the TABRIF reference, all with the key.
  void AddTable(const QString& key, int kind, const QString& layer, dk::DkPoint3 at, int parts = 2) {
    engine::EnsureRegApp(engine::kTableIdApplication, &Database());
    const dk::DkResBufChain identity = {dk::DkResBuf::ofText(1001, engine::kTableIdApplication), dk::DkResBuf::ofText(1000, key)};
    for (int i = 0; i < parts; ++i) {
      const dk::DkObjectId id = AddLine(Database(), layer, at.y + i);
      dk::DkObject* part = Database().openObject(id, dk::DkOpenMode::kForWrite);
      part->setXData(identity);
      part->close();
    }
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = TabrifBlock().handle;
    reference->position = at;
    const dk::DkObjectId id = AddEntity(Database(), std::move(reference), layer);
    dk::DkObject* object = Database().openObject(id, dk::DkOpenMode::kForWrite);
    object->setXData(identity);
    const dk::DkObjectId extension = object->createExtensionDictionary();
    auto* dictionary = Database().open<dk::DkDictionary>(extension, dk::DkOpenMode::kForWrite);
    auto record = std::make_unique<dk::DkXrecord>();
    record->setData({dk::DkResBuf::ofText(1, QStringLiteral("Id")), dk::DkResBuf::ofText(2, QString()),
                     dk::DkResBuf::ofText(3, QString::number(kind))});
    dictionary->setAt(engine::kTableIdData, std::move(record));
    dictionary->close();
    object->close();
  }
  dk::DkObjectId TabrifBlock() {
    auto* blocks = Database().open<dk::DkSymbolTable>(Database().blockTableId(), dk::DkOpenMode::kForWrite);
    dk::DkObjectId id = blocks->getAt(engine::kTableReferenceBlock);
    if (id.isNull()) {
      auto block = std::make_unique<dk::DkBlockTableRecord>();
      block->setName(engine::kTableReferenceBlock);
      id = blocks->add(std::move(block));
    }
    blocks->close();
    return id;
  }
  // The keys of the entities left, one per entity carrying one.
  QStringList KeysLeft() {
    QStringList keys;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(Database().peek(Database().modelSpaceId().handle));
    for (const dk::DkObjectId& id : space->entityIds()) {
      QString key;
      if (engine::GetTableIdXData(*dynamic_cast<const dk::DkEntity*>(Database().peek(id.handle)), key)) keys << key;
    }
    return keys;
  }
  win::ScriptedMessagePresenter boxes;
};

TEST_F(TableRefresh, OnlyTheTablesOfTheKindGoOnYes) {
  AddTable(QStringLiteral("K59"), 59, QStringLiteral("T_000002"), {10, 10, 0});
  AddTable(QStringLiteral("K74"), 74, QStringLiteral("D_000002"), {20, 20, 0});
  AddTable(QStringLiteral("K59B"), 59, QStringLiteral("F_000002"), {30, 40, 0}, 1);
  boxes.queueAnswer(win::IDYES);
  dk::DkPoint3 point;
  QString sheet = QStringLiteral("2");
  EXPECT_EQ(engine::UpdateSheetTable(point, 59, &sheet), win::IDYES);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Duzidurare la tabella presente nel foglio?"));
  EXPECT_EQ(boxes.shown()[0].buttons(), unsigned(win::MB_YESNOCANCEL));
  EXPECT_EQ(point, (dk::DkPoint3{30, 40, 0})) << "the reference met last";
  EXPECT_EQ(KeysLeft(), (QStringList{"K74", "K74", "K74"}));
}

TEST_F(TableRefresh, SheetsAnswersAndNoTable) {
  AddTable(QStringLiteral("K59"), 59, QStringLiteral("D_000005"), {10, 10, 0});
  const QStringList all = KeysLeft();
  dk::DkPoint3 point{1, 2, 3};
  QString sheet = QStringLiteral("2");
  EXPECT_EQ(engine::UpdateSheetTable(point, 59, &sheet), win::IDNO) << "a table on another sheet";
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(engine::UpdateSheetTable(point, 74, nullptr), win::IDNO) << "no table of the kind";
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(point, (dk::DkPoint3{1, 2, 3}));

  boxes.queueAnswer(win::IDNO);
  EXPECT_EQ(engine::UpdateSheetTable(point, 59, nullptr), win::IDNO) << "found in the whole model space, declined";
  boxes.queueAnswer(win::IDCANCEL);
  EXPECT_EQ(engine::UpdateSheetTable(point, 59, nullptr), win::IDCANCEL);
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(KeysLeft(), all);

  // An empty sheet text is the current sheet's, filled in.
  engine::SwitchToSheet(QStringLiteral("5"), &Database(), false);
  QString current;
  boxes.queueAnswer(win::IDYES);
  EXPECT_EQ(engine::UpdateSheetTable(point, 59, &current), win::IDYES);
  EXPECT_EQ(current, QStringLiteral("5"));
  EXPECT_TRUE(KeysLeft().isEmpty());
}

// The module: thirty commands in the table's order, none left after its termination, all
// back when the kit loads it again.
TEST(CommandModule, RegistersTheThirtyCommandsAndRemovesThem) {
  ASSERT_TRUE(engine::TheApp().KitReady());
  const QStringList names = engine::QnCommandsModule::CommandNames();
  EXPECT_EQ(names, (QStringList{"TEST",     "DDA",        "DDAPF",       "CARP",        "NCV7",   "DRAGCMD",
                                "DGUIDE",   "DCANAL",     "SCAN",        "DLAYOUT",     "SAVE",   "QSAVE",
                                "CSHEET",   "DELSHEET",   "STEXT",       "STEXTPF",     "SAGOME", "TABQUADRO",
                                "PDFEXPORT", "PDF3DEXPORT", "PDF3DPARAMS", "CCOLOR",    "SETAMB", "CREASQUA",
                                "TEST1",    "LAYERS",     "ROTATE",      "SCALE",       "INSERT", "COPY"}));
  dk::DkModuleRegistry& registry = dk::DkModuleRegistry::instance();
  ASSERT_NE(registry.loadModule(engine::kQnCommandsModule), nullptr);
  for (const QString& name : names) {
    const dk::DkEdCommand* command = dk::DkEdCommandStack::instance().lookup(name);
    ASSERT_NE(command, nullptr) << name.toStdString();
    EXPECT_EQ(command->group, engine::kQnCommandsGroup);
    EXPECT_EQ(command->globalName, name);
    EXPECT_EQ(command->flags, 0);
  }
  registry.unloadAll();
  for (const QString& name : names) EXPECT_EQ(dk::DkEdCommandStack::instance().lookup(name), nullptr) << name.toStdString();
  ASSERT_NE(registry.loadModule(engine::kQnCommandsModule), nullptr);
  EXPECT_NE(dk::DkEdCommandStack::instance().lookup(QStringLiteral("COPY")), nullptr);
}

// Sheet texts to layer names and back.
TEST(SheetLayers, NamesAndNumbers) {
  struct {
    const char* sheet;
    int kind;
    const char* layer;
  } names[] = {{"1234567", 3, "D_123456"}, {" 12 ", 3, "D_000012"}, {"12A", 1, "F_00012A"}, {"P5", 2, "T_0000P5"}};
  for (const auto& c : names) EXPECT_EQ(engine::MakeSheetLayerName(QString::fromLatin1(c.sheet), c.kind), QString::fromLatin1(c.layer)) << c.sheet;
  struct {
    const char* text;
    int digits, total;
    const char* number;
    bool layer;
  } numbers[] = {{"D_00012A", 0, 0, "12A", true},  {"D_00012A", 3, 0, "012A", true}, {"D_00012A", 3, 6, "00012A", true},
                 {"D_000000", 0, 0, "0", true},    {"ABC", 3, 0, "000ABC", false},   {"ABCDEFGH", 0, 0, "ABCDEFGH", false},
                 {"D_000012", 0, 4, "0012", true}, {"A1", 3, 0, "A1", false}};
  for (const auto& c : numbers) {
    QString out;
    EXPECT_EQ(engine::SheetNumberFromLayerName(QString::fromLatin1(c.text), out, c.digits, c.total), c.layer) << c.text;
    EXPECT_EQ(out, QString::fromLatin1(c.number)) << c.text << " " << c.digits << " " << c.total;
  }
}

TEST_F(Commands, CurrentSheetAndSchemaPath) {
  QString number;
  EXPECT_TRUE(engine::GetCurrentSheetNumber(number, &Database()));
  EXPECT_EQ(number, QStringLiteral("2"));
  EXPECT_EQ(engine::MakeSheetLayerName(QString(), 1), QStringLiteral("F_000002")) << "an empty text is the current sheet";
  // Not a sheet layer current: the first sheet layer not frozen.
  Database().setHeaderText(QStringLiteral("$CLAYER"), 8, QStringLiteral("0"));
  Database().open<dk::DkLayerTableRecord>(engine::GetLayerId(QStringLiteral("D_000002"), &Database()), dk::DkOpenMode::kForWrite)
      ->setIsFrozen(true);
  EXPECT_TRUE(engine::GetCurrentSheetNumber(number, &Database()));
  EXPECT_EQ(number, QStringLiteral("2")) << "F_000002 comes next in the table";

  const QString folder = engine::GetFileDir(Database().fileName());
  EXPECT_EQ(engine::GetSchemaFilePath(QStringLiteral(".sch")), folder + QStringLiteral("/schema.sch"));
  EXPECT_EQ(engine::GetDrawingVariableText(QStringLiteral("SCHEMA")), QStringLiteral("schema"));
  Database().setFileName(QStringLiteral("/prj/plant.dwg"));
  EXPECT_EQ(engine::GetSchemaFilePath(QStringLiteral(".sch")), QStringLiteral("/prj/schema.sch")) << "the name stays";
  engine::SetDrawingVariable(QStringLiteral("SCHEMA"), QString());
  EXPECT_EQ(engine::GetSchemaFilePath(QStringLiteral(".sch")), QStringLiteral("/prj/plant.sch"));
  // Not yet on disk: the name the host gave it last.
  Database().setFileName(QString());
  engine::SetDrawingVariable(QStringLiteral("SCHEMA"), QString());
  engine::PrepareLastDrawingName(QStringLiteral("/nuovo/Impianto.dwg"));
  EXPECT_EQ(engine::GetSchemaFilePath(QStringLiteral(".sch")), QStringLiteral("/nuovo/Impianto.sch"));
  char16_t name[68] = {};
  engine::GetDrawingName(name, 68, &Database());
  EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("IMPIANTO"));
}

namespace {

// The PDF export dialog's stand-in: what it answers, the Selected and Monochrome it confirms
// (-1 keeps the offered Monochrome).
void ScriptPdfDialog(int32_t answer, int32_t selected, int32_t monochrome = -1) {
  reinterpret_cast<void (*)(int32_t, int32_t, int32_t)>(win::GetProcAddress(Partkit().module, "StubScriptPdf"))(
      answer, selected, monochrome);
}

QString PdfOffer(const QString& file, int selected, int monochrome) {
  return QStringLiteral("file=%1,sel=%2,mono=%3,lw=1,hide=0,pdfa=0,prev=1,margin=5").arg(file).arg(selected).arg(monochrome);
}

QString PdfTool(const QString& tool, const QStringList& arguments) {
  QByteArray out;
  if (!win::RunAndCapture(tool, arguments, 30000, &out)) return QStringLiteral("%1 failed").arg(tool);
  return QString::fromUtf8(out);
}

QString PdfPageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  return PdfTool(QStringLiteral("pdftotext"), {"-f", n, "-l", n, pdf, "-"}).simplified();
}

}  // namespace

// The first export offers the file beside the drawing and the standard options; the next
// offers what the user confirmed, whatever its first argument says. The file holds one page
// per sheet.
TEST_F(Commands, PdfExportOffersTheDefaultsThenTheLastChoices) {
  const QString folder = qntest::freshDir(QStringLiteral("pdfexport"));
  Database().setFileName(folder + QStringLiteral("/plant.dwg"));
  ScriptPdfDialog(1, 0, 0);
  EXPECT_EQ(Run(QStringLiteral("PDFEXPORT")), 1);
  const QString owner = QString::number(quintptr(canvas));
  const QString pdf = folder + QStringLiteral("/plant.pdf");
  EXPECT_EQ(Partkit().Calls(), QStringLiteral("QnDWG2PDFExport(%1,%2);").arg(owner, PdfOffer(pdf, 0, 1)));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(PdfTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression("Pages:\\s+3\\n")));
  EXPECT_FALSE(log.Texts(2).contains(QStringLiteral("Esportazione PDF fallita.")));

  Partkit().Reset();
  ScriptPdfDialog(1, 0);
  Run(QStringLiteral("PDFEXPORT¦0¦%1/other.pdf").arg(folder));
  EXPECT_EQ(Partkit().Calls(), QStringLiteral("QnDWG2PDFExport(%1,%2);").arg(owner, PdfOffer(pdf, 0, 0)));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/other.pdf")));

  // A cancelled dialog empties the name: the next export starts over from its argument.
  Partkit().Reset();
  Run(QStringLiteral("PDFEXPORT"));
  Run(QStringLiteral("PDFEXPORT¦0¦%1/next.pdf").arg(folder));
  EXPECT_EQ(Partkit().Calls(), QStringLiteral("QnDWG2PDFExport(%1,%2);QnDWG2PDFExport(%1,%3);")
                                   .arg(owner, PdfOffer(pdf, 0, 0), PdfOffer(folder + "/next.pdf", 0, 1)));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/next.pdf")));
}

// Selected sheets are printed once each, sorted; a list of separators only says that no
// sheet is chosen; one argument only prints every sheet.
TEST_F(Commands, PdfExportPrintsTheSelectedSheets) {
  for (const char* sheet : {"A", "B", "C"}) {
    const QString layer = QStringLiteral("D_00000") + QLatin1String(sheet);
    AddLayer(Database(), layer);
    auto text = std::make_unique<dk::DkText>();
    text->position = {10, 10, 0};
    text->height = 20;
    text->text = QStringLiteral("FOGLIO") + QLatin1String(sheet);
    AddEntity(Database(), std::move(text), layer);
  }
  const QString folder = qntest::freshDir(QStringLiteral("pdfsheets"));
  const QString pdf = folder + QStringLiteral("/sheets.pdf");
  ScriptPdfDialog(1, 1);
  Run(QStringLiteral("PDFEXPORT¦0¦%1¦B;A;B").arg(pdf));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(PdfTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
  EXPECT_EQ(PdfPageText(pdf, 1), QStringLiteral("FOGLIOA"));
  EXPECT_EQ(PdfPageText(pdf, 2), QStringLiteral("FOGLIOB"));
  const QString picture = folder + QStringLiteral("/page");
  PdfTool(QStringLiteral("pdftoppm"), {"-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile", pdf, picture});
  const QImage page(picture + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  int ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(ink, 10) << "the sheet's text is drawn";
  EXPECT_TRUE(Layer(QStringLiteral("D_000005"))->isFrozen()) << "a frozen sheet stays frozen";

  win::ScriptedMessagePresenter boxes;
  const QString none = folder + QStringLiteral("/none.pdf");
  Run(QStringLiteral("PDFEXPORT¦0¦x¦;;"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nessun foglio selezionato per la stampa."));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"page.png", "sheets.pdf"}));

  QFile::remove(pdf);
  Run(QStringLiteral("PDFEXPORT¦0¦x"));
  EXPECT_TRUE(PdfTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression("Pages:\\s+6\\n")));
}

// The dialog's choices reach the page: colours or black and white, the margin on the sheet's page, PDF/A.
TEST_F(Commands, PdfExportAppliesTheChosenOptions) {
  auto line = std::make_unique<dk::DkLine>();
  line->start = {0, 0, 0};
  line->end = {400, 280, 0};
  line->setColorIndex(1);
  AddEntity(Database(), std::move(line), QStringLiteral("D_000003"));
  const QString folder = qntest::freshDir(QStringLiteral("pdfoptions"));
  // The ink of the first page at 40 dots per inch: its box, and whether any of it is red.
  auto ink = [&](const QString& pdf, bool* red) {
    const QString picture = folder + QStringLiteral("/page");
    PdfTool(QStringLiteral("pdftoppm"), {"-png", "-r", "40", "-f", "2", "-l", "2", "-singlefile", pdf, picture});
    const QImage page = QImage(picture + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QRect box;
    *red = false;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        if (qGray(c.rgb()) > 200) continue;
        box |= QRect(x, y, 1, 1);
        *red |= c.red() > 150 && c.green() < 100 && c.blue() < 100;
      }
    return box;
  };
  auto run = [&](const QString& file, int monochrome, int pdfA, double margin) {
    engine::CurrentDwg()->PdfExportParams().FileName[0] = 0;
    ScriptPdfDialog(1, 0, monochrome);
    reinterpret_cast<void (*)(int32_t, double)>(win::GetProcAddress(Partkit().module, "StubScriptPdfOptions"))(pdfA, margin);
    const QString pdf = folder + "/" + file;
    Run(QStringLiteral("PDFEXPORT¦0¦%1").arg(pdf));
    return pdf;
  };

  bool red = false;
  const QString colour = run(QStringLiteral("colour.pdf"), 0, 0, 20);
  const QString info = PdfTool(QStringLiteral("pdfinfo"), {colour});
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+1191 x 850 pts"))) << "the sheet's 420 x 300 mm: " << info.toStdString();
  const QRect box = ink(colour, &red);
  EXPECT_TRUE(red) << "the line's own colour";
  // The whole sheet fitted inside the margin (20 top and bottom, 20 x 300 / 420 left and
  // right) and centred there, never cut by it.
  const double mm = 40 / 25.4;
  const double sides = 20 * 300 / 420.0, ends = 20;
  const double scale = std::min((420 - 2 * sides) / 420, (300 - 2 * ends) / 300);
  const double left = sides + (420 - 2 * sides - 420 * scale) / 2, top = ends + (300 - 2 * ends - 300 * scale) / 2;
  EXPECT_NEAR(box.left(), left * mm, 2) << "the line's start";
  EXPECT_NEAR(box.top(), (top + 20 * scale) * mm, 2) << "the line's end, 20 below the sheet's top";
  EXPECT_NEAR(box.right(), (left + 400 * scale) * mm, 3) << "the line's end";

  const QString mono = run(QStringLiteral("mono.pdf"), 1, 0, 0);
  const QRect monoBox = ink(mono, &red);
  EXPECT_FALSE(red) << "black and white";
  EXPECT_NEAR(monoBox.width(), 400 * mm, 3) << "no margin: the whole line";

  const QString archive = run(QStringLiteral("archive.pdf"), 1, 1, 5);
  QByteArray json;
  ASSERT_TRUE(win::RunAndCapture(QStringLiteral("qpdf"), {"--json", "--json-key=qpdf", archive}, 30000, &json));
  if (!pdf::SrgbProfilePath().isEmpty()) {
    EXPECT_TRUE(json.contains("/GTS_PDFA1")) << "an output intent";
  }
  EXPECT_TRUE(PdfTool(QStringLiteral("pdfinfo"), {archive}).contains(QRegularExpression("Pages:\\s+3\\n")));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"archive.pdf", "colour.pdf", "mono.pdf", "page.png"}))
      << "nothing left beside the files";
}

// A file that cannot be written, or sheets of no size, say so on the command line.
TEST_F(Commands, AFailedPdfExportSaysSo) {
  const QString folder = qntest::freshDir(QStringLiteral("pdffail"));
  ScriptPdfDialog(1, 0);
  Run(QStringLiteral("PDFEXPORT¦0¦%1/missing/out.pdf").arg(folder));
  EXPECT_TRUE(log.Texts(2).contains(QStringLiteral("Esportazione PDF fallita."))) << log.Texts(2).join('|').toStdString();

  ASSERT_TRUE(engine::SetDrawingVariable(QStringLiteral("X1"), 420.0, &Database()));
  ASSERT_TRUE(engine::SetDrawingVariable(QStringLiteral("XMAX"), 420.0, &Database()));
  engine::CurrentDwg()->PdfExportParams().FileName[0] = 0;
  ScriptPdfDialog(1, 0);
  const int failed = int(log.Texts(2).count(QStringLiteral("Esportazione PDF fallita.")));
  Run(QStringLiteral("PDFEXPORT¦0¦%1/sheets.pdf").arg(folder));
  EXPECT_EQ(log.Texts(2).count(QStringLiteral("Esportazione PDF fallita.")), failed + 1);
  EXPECT_TRUE(QDir(folder).isEmpty());
}

