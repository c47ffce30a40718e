// The viewer beside a recording stand-in of the engine (which lacks ZoomDwg): the calls the
// frame makes and their order, the command texts, the input turned into interaction codes,
// the notify codes, the read-only modes, a missing engine library, and the file dialogs with
// and without the common-dialogs module.
#include "common/forms/modal_script.h"
#include "viewer/dialogs/dwg_form_prop.h"
#include "viewer/dialogs/qn_dlg.h"
#include "viewer/engine/dwg_engine.h"
#include "viewer/frame/frm_dwg.h"
#include "viewer/sheets/info_fogli.h"

#include "common/settings/registry_routines.h"
#include "platform/win/library_loader.h"
#include "platform/win/text_buffer.h"

#include "qn_box_log.h"
#include "qn_test_env.h"
#include "viewer_test_helpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QTimer>
#include <QToolBar>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using plotview::TFrmDwg;

QString StubFolder() { return win::ProgramFolder(); }

void* Recorder() {
  return dlopen(QFile::encodeName(win::ProgramFolder() + QStringLiteral("/Drawcore122.so")).constData(), RTLD_NOW | RTLD_NOLOAD);
}

// The recorded calls since the last clear, without the repaints, which come whenever the
// event loop runs.
QStringList Calls() {
  void* recorder = Recorder();
  if (!recorder) return {QStringLiteral("not loaded")};
  auto log = reinterpret_cast<const char* (*)()>(dlsym(recorder, "RecorderLog"));
  QStringList lines = QString::fromUtf8(log()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("UpdateDwg")); });
  dlclose(recorder);
  return lines;
}

void ClearCalls() {
  if (void* recorder = Recorder()) {
    reinterpret_cast<void (*)()>(dlsym(recorder, "RecorderClear"))();
    dlclose(recorder);
  }
}

intptr_t EngineNotify(int32_t code, const QString& text) {
  void* recorder = Recorder();
  if (!recorder) return -2;
  auto notify = reinterpret_cast<intptr_t (*)(int32_t, const char16_t*)>(dlsym(recorder, "RecorderNotify"));
  const std::u16string buffer = text.toStdU16String();
  const intptr_t result = notify(code, text.isNull() ? nullptr : buffer.c_str());
  dlclose(recorder);
  return result;
}

QString DrawingFile(const QString& name = QStringLiteral("schema.dwg")) {
  const QString path = qntest::freshDir(QStringLiteral("drawing")) + QLatin1Char('/') + name;
  qntest::writeFile(path, "stand-in");
  return path;
}

int Count(const QStringList& boxes, const QString& text) {
  int n = 0;
  for (const QString& box : boxes) n += box.contains(text);
  return n;
}

// A shown frame of a fixed size with a drawing open on the stand-in, the log cleared.
struct OpenFrame {
  OpenFrame() {
    frame.resize(400, 300);
    frame.show();
    QCoreApplication::processEvents();
    frame.DoOpenFile(DrawingFile());
    ClearCalls();
  }
  QWidget* panel() { return frame.Panel(); }
  TFrmDwg frame;
};

// ---- the engine's library ----

TEST(EngineLibrary, MissingIsReportedAtEveryCallAndFoundWhenPutBack) {
  const QString empty = qntest::freshDir(QStringLiteral("root"));
  vwtest::InstallRootAt root(empty);
  qn::RegWriteStr(QString::fromLatin1(plotview::ENGINE_SETTINGS_KEY), QStringLiteral("FontDir"), QStringLiteral("/f/uno;/f/due"));
  qntest::BoxLog boxes;
  const QString missing = QStringLiteral("Drawcore122.dll: file non trovato.");
  TFrmDwg frame;
  EXPECT_EQ(Count(boxes.boxes, missing), 3) << "SetFontsDir(nil) and one per folder";
  const QString file = DrawingFile();
  frame.DoOpenFile(file);
  EXPECT_EQ(Count(boxes.boxes, missing), 4) << "OpenDwg";
  EXPECT_EQ(frame.Dwg(), nullptr);
  for (const char* name : {"ActionZoomExt", "ActionPan", "ActionLINE", "ActionSAVE", "ActionUNDO"})
    EXPECT_FALSE(frame.Action(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_TRUE(frame.Action(QStringLiteral("ActionOpenFile"))->isEnabled());
  EXPECT_TRUE(frame.Action(QStringLiteral("ActionProperties"))->isEnabled());

  // Nothing remembers the failure: the library put in place is found at the next call.
  ASSERT_TRUE(QFile::copy(StubFolder() + QStringLiteral("/Drawcore122.so"), empty + QStringLiteral("/Drawcore122.so")));
  frame.DoOpenFile(file);
  EXPECT_NE(frame.Dwg(), nullptr);
  EXPECT_EQ(Count(boxes.boxes, missing), 4);
}

TEST(EngineLibrary, AMissingFunctionIsReportedAtEachPress) {
  OpenFrame open;
  qntest::BoxLog boxes;
  open.frame.Action(QStringLiteral("ActionZoomExt"))->trigger();
  open.frame.Action(QStringLiteral("ActionZoomExt"))->trigger();
  EXPECT_EQ(Count(boxes.boxes, QStringLiteral("ZoomDwg: procedura non trovata.")), 2);
  EXPECT_EQ(boxes.boxes.size(), 2);
}

// ---- open and commands ----

TEST(FrameCalls, OpenBindsTheViewToThePanelInOrder) {
  TFrmDwg frame;
  frame.resize(400, 300);
  frame.show();
  QCoreApplication::processEvents();
  QStringList opened;
  frame.OnFileOpening = [&opened](TFrmDwg*, const QString& name) { opened << name; };
  const QString file = DrawingFile();
  ClearCalls();
  frame.DoOpenFile(file);
  ASSERT_NE(frame.Dwg(), nullptr);
  const QSize size = frame.Panel()->size();
  EXPECT_EQ(Calls(), QStringList({QStringLiteral("OpenDwg 2408 1 canvas frame"), QStringLiteral("SetCanvasDwg view 2411"),
                                  QStringLiteral("SetCanvasDwg view 2412"), QStringLiteral("SetBGMode view 0 0"),
                                  QStringLiteral("TargetRectDwg view 0 0 %1 %2 1").arg(size.width()).arg(size.height())}));
  EXPECT_EQ(opened, QStringList{file});
  EXPECT_EQ(win::GetWindowText(frame.PanelWindow()), QStringLiteral("DWG PANEL TARGET"));
  EXPECT_TRUE(frame.Action(QStringLiteral("ActionLINE"))->isEnabled());
  EXPECT_FALSE(frame.Action(QStringLiteral("ActionPrint"))->isVisible()) << "no print handler";

  // A second open closes the first view; a missing file or a refused open does nothing.
  ClearCalls();
  frame.DoOpenFile(file + QStringLiteral(".nessuno"));
  EXPECT_TRUE(Calls().isEmpty());
  frame.OnFileBeforeOpen = [](TFrmDwg*, QString&, bool& open) { open = false; };
  frame.DoOpenFile(file);
  EXPECT_TRUE(Calls().isEmpty());
  frame.OnFileBeforeOpen = nullptr;
  frame.DoOpenFile(DrawingFile(QStringLiteral("rotto.bad")));
  EXPECT_EQ(Calls(), QStringList({QStringLiteral("FreeDwg view"), QStringLiteral("OpenDwg 2408 1 canvas frame")}));
  EXPECT_EQ(frame.Dwg(), nullptr);
  EXPECT_FALSE(frame.Action(QStringLiteral("ActionLINE"))->isEnabled());
}

TEST(FrameCalls, CommandTextsAndToolbarCommands) {
  OpenFrame open;
  DcView* view = open.frame.Dwg();
  EXPECT_EQ(plotview::SendDwgCommand(view, QStringLiteral("LINE")), 1);
  open.frame.SwitchSheet(QStringLiteral("D_000003"), true);
  open.frame.SwitchSheet(QStringLiteral("Foglio 2"), false);
  EXPECT_EQ(plotview::SendDwgCommand(nullptr, QStringLiteral("LINE")), 0) << "a nil view does nothing";
  open.frame.Action(QStringLiteral("ActionCIRCLE"))->trigger();
  open.frame.Action(QStringLiteral("ActionBOX"))->trigger();
  // "|" stands for the broken bar U+00A6 here.
  auto bars = [](const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QChar(0x00A6)); };
  EXPECT_EQ(Calls(), QStringList({bars("DwgInteract view 1028 0 0 0 [LINE|1|]7"),
                                  bars("DwgInteract view 1028 0 0 0 [CSHEET|1|D_000003|1|]20"),
                                  bars("DwgInteract view 1028 0 0 0 [CSHEET|1|Foglio 2|0|]20"),
                                  bars("DwgInteract nil 1028 0 0 0 [LINE|1|]7"),
                                  bars("DwgInteract view 1028 0 0 0 [CIRCLE|1|]9"),
                                  bars("DwgInteract view 1028 0 0 0 [BOX|1|]6")}));
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionBOX"))->isVisible());
  EXPECT_FALSE(open.frame.ToolBar()->actions().contains(open.frame.Action(QStringLiteral("ActionBOX"))));
  // The toolbar's groups, left to right.
  QStringList groups{QString()};
  for (QAction* action : open.frame.ToolBar()->actions()) {
    if (action->isSeparator()) groups << QString();
    else groups.last() += (groups.last().isEmpty() ? "" : " ") + action->objectName().mid(6);
  }
  EXPECT_EQ(groups, (QStringList{"OpenFile", "SAVE", "ExportPDF Print", "ZoomExt Zoom ZoomIn ZoomOut", "Pan", "UNDO REDO",
                                 "MOVE Copy Rotate Scale ERASE",
                                 "LINE CIRCLE TEXT InsertBlock DDA CCOLOR LAYERS", "LWDISPLAY", "SNAP OSNAP ORTHO",
                                 "Properties"}));
}

TEST(FrameCalls, LayerListAndSiglaThroughTheBinding) {
  OpenFrame open;
  std::vector<plotview::TLayerStruct> layers(5);
  plotview::FillLayerList(open.frame.Dwg(), layers);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].Name, QStringLiteral("0"));
  EXPECT_EQ(layers[1].Name, QStringLiteral("D_000001"));
  EXPECT_EQ(layers[1].L_Frozen, 1);
  EXPECT_EQ(layers[0].L_Locked, 1);
  QString layer;
  double x = 0, y = 0, z = 0;
  EXPECT_EQ(plotview::FindReferenceSigla(open.frame.Dwg(), QStringLiteral("K1"), &layer, &x, &y, &z), 1);
  EXPECT_EQ(layer, QStringLiteral("D_000002"));
  EXPECT_EQ(x, 10);
}

TEST(FrameCalls, ASecondTitleBlockOnAListedLayerAddsNothing) {
  OpenFrame open;
  plotview::TInfoFogli list;
  EXPECT_EQ(plotview::ReadTitleBlocks(open.frame.Dwg(), list), 2);
  QStringList texts;
  for (const plotview::TInfoFogliEntry& entry : list) texts << QStringLiteral("%1:%2").arg(entry.Sheet).arg(entry.Text);
  EXPECT_EQ(texts, QStringList({QStringLiteral("0:Layer=;D_000001"), QStringLiteral("0:FOG=Foglio;1"),
                                QStringLiteral("1:Layer=;D_000003"), QStringLiteral("1:FOG=Foglio;3")}));
}

// ---- input ----

TEST(FrameInput, PanDragAndZoomWindow) {
  OpenFrame open;
  QWidget* panel = open.panel();
  open.frame.DoPan();
  EXPECT_EQ(open.frame.ZoomState(), plotview::kPanArmed);
  vwtest::MouseDown(panel, {100, 100});
  vwtest::MouseMove(panel, {90, 120}, Qt::LeftButton);
  vwtest::MouseMove(panel, {95, 110}, Qt::LeftButton);
  vwtest::MouseUp(panel, {95, 110});
  EXPECT_EQ(Calls(), QStringList({QStringLiteral("InitZoomRect view 100 100"), QStringLiteral("PanDwg view -10 20"),
                                  QStringLiteral("PanDwg view 5 -10"), QStringLiteral("DwgInteract view 514 95 110 0 nil")}));
  EXPECT_EQ(open.frame.ZoomState(), plotview::kPanArmed) << "stays armed";

  ClearCalls();
  open.frame.DoZoomExecute();
  for (int round = 0; round < 2; ++round) {
    vwtest::MouseDown(panel, {10, 10});
    vwtest::MouseMove(panel, {50, 40}, Qt::LeftButton);
    vwtest::MouseUp(panel, {60, 45});
    EXPECT_EQ(open.frame.ZoomState(), plotview::kZoomArmed) << "armed until Escape";
  }
  const QStringList once = {QStringLiteral("InitZoomRect view 10 10"), QStringLiteral("DrawZoomRect view 50 40 0"),
                            QStringLiteral("DrawZoomRect view 60 45 -1")};
  EXPECT_EQ(Calls(), once + once);
  ClearCalls();
  vwtest::Key(panel, Qt::Key_Escape);
  EXPECT_EQ(open.frame.ZoomState(), 0);
  EXPECT_EQ(Calls(), QStringList{QStringLiteral("DwgInteract view 256 27 0 0 nil")});
}

TEST(FrameInput, MiddleButtonWheelAndClicks) {
  OpenFrame open;
  QWidget* panel = open.panel();
  vwtest::MouseDown(panel, {50, 50}, Qt::MiddleButton);
  EXPECT_EQ(open.frame.ZoomState(), plotview::kDragging | plotview::kMiddlePan);
  vwtest::MouseMove(panel, {60, 40}, Qt::MiddleButton);
  vwtest::MouseUp(panel, {60, 40}, Qt::MiddleButton);
  EXPECT_EQ(open.frame.ZoomState(), 0) << "the middle button arms nothing";
  EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
  vwtest::MouseMove(panel, {61, 41});
  vwtest::Wheel(panel, {30, 20}, 120);
  vwtest::Wheel(panel, {31, 21}, -120);
  vwtest::MouseDown(panel, {5, 6});
  vwtest::MouseUp(panel, {5, 6});
  vwtest::MouseDown(panel, {7, 8}, Qt::RightButton);
  EXPECT_EQ(Calls(), QStringList({QStringLiteral("PanDwg view 10 -10"), QStringLiteral("DwgInteract view 512 61 41 0 nil"),
                                  QStringLiteral("DwgInteract view 1026 30 20 0 nil"),
                                  QStringLiteral("DwgInteract view 1027 31 21 0 nil"),
                                  QStringLiteral("DwgInteract view 513 5 6 0 nil"),
                                  QStringLiteral("DwgInteract view 514 5 6 0 nil"),
                                  QStringLiteral("DwgInteract view 516 7 8 0 nil")}));
  // The wheel elsewhere in the frame is not the engine's.
  ClearCalls();
  vwtest::Wheel(open.frame.CommandHistory(), {3, 3}, 120);
  EXPECT_TRUE(Calls().isEmpty());
}

TEST(FrameInput, KeysArriveAsWindowsKeyCodes) {
  OpenFrame open;
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    QString call;  // empty: nothing
  } cases[] = {
      {Qt::Key_F3, Qt::NoModifier, QStringLiteral("DwgInteract view 256 114 0 0 nil")},
      {Qt::Key_F5, Qt::NoModifier, QStringLiteral("DwgInteract view 256 116 0 0 nil")},
      {Qt::Key_F7, Qt::NoModifier, QStringLiteral("DwgInteract view 256 118 0 0 nil")},
      {Qt::Key_F8, Qt::NoModifier, QStringLiteral("DwgInteract view 256 119 0 0 nil")},
      {Qt::Key_F9, Qt::NoModifier, QStringLiteral("DwgInteract view 256 120 0 0 nil")},
      {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("DwgInteract view 256 46 0 0 nil")},
      {Qt::Key_Z, Qt::ControlModifier, QStringLiteral("DwgInteract view 256 90 0 0 nil")},
      {Qt::Key_F1, Qt::NoModifier, QString()},
      {Qt::Key_Z, Qt::NoModifier, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qtKey);
    ClearCalls();
    vwtest::Key(open.panel(), c.qtKey, c.modifiers);
    EXPECT_EQ(Calls(), c.call.isEmpty() ? QStringList() : QStringList{c.call});
  }
  // Code 5 checks the four toggles from its bits.
  EngineNotify(5, QStringLiteral("10"));
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionSNAP"))->isChecked());
  EXPECT_TRUE(open.frame.Action(QStringLiteral("ActionOSNAP"))->isChecked());
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionORTHO"))->isChecked());
  EXPECT_TRUE(open.frame.Action(QStringLiteral("ActionLWDISPLAY"))->isChecked());
  EngineNotify(5, QStringLiteral("niente"));
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionOSNAP"))->isChecked());
}

TEST(FrameInput, TypingOverTheDrawingFillsTheCommandLine) {
  OpenFrame open;
  vwtest::Key(open.panel(), Qt::Key_L, Qt::NoModifier, QStringLiteral("l"));
  EXPECT_EQ(open.frame.CommandEdit()->text(), QStringLiteral("l"));
  EXPECT_TRUE(Calls().isEmpty());
  vwtest::Key(open.frame.CommandEdit(), Qt::Key_Return);
  EXPECT_EQ(Calls(), QStringList{QStringLiteral("DwgInteract view 256 13 0 0 [l]1")});
  EXPECT_TRUE(open.frame.CommandEdit()->text().isEmpty());

  // Trimmed and cut to 255; a 10,000-character line passes the same way.
  for (int length : {300, 10000}) {
    ClearCalls();
    open.frame.CommandEdit()->setMaxLength(32767);
    open.frame.CommandEdit()->setText(QStringLiteral("  ") + QString(length, QLatin1Char('x')));
    vwtest::Key(open.frame.CommandEdit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("DwgInteract view 256 13 0 1 [%1]255").arg(QString(255, QLatin1Char('x')))});
  }
  // Without the command line, typing starts nothing.
  open.frame.SetCmdLine(false);
  vwtest::Key(open.panel(), Qt::Key_L, Qt::NoModifier, QStringLiteral("l"));
  EXPECT_TRUE(open.frame.CommandEdit()->text().isEmpty());
}

TEST(FrameInput, ReadOnlyModes) {
  OpenFrame open;
  open.frame.SetReadOnly(1);
  open.frame.SetActionsEnabled(true);
  EXPECT_TRUE(open.frame.Action(QStringLiteral("ActionZoomExt"))->isVisible());
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionLINE"))->isVisible());
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionUNDO"))->isEnabled());
  vwtest::Key(open.panel(), Qt::Key_Delete);
  vwtest::MouseDown(open.panel(), {5, 5});
  EXPECT_TRUE(Calls().isEmpty()) << "no keys, no clicks to the engine";
  EXPECT_TRUE(open.frame.ToolBar()->isVisibleTo(&open.frame));

  open.frame.SetReadOnly(2);
  open.frame.SetActionsEnabled(true);
  EXPECT_FALSE(open.frame.ToolBar()->isVisibleTo(&open.frame));
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionZoomExt"))->isVisible());
  EXPECT_FALSE(open.frame.Action(QStringLiteral("ActionOpenFile"))->isVisible());
}

TEST(FrameNotify, CodesAsTheEngineSendsThem) {
  OpenFrame open;
  TFrmDwg& frame = open.frame;
  EXPECT_EQ(EngineNotify(1, QString()), intptr_t(win::WindowForWidget(&frame)));
  EXPECT_EQ(EngineNotify(2, QStringLiteral("Specificare il primo punto:")), 0);
  EXPECT_EQ(frame.CommandHistory()->toPlainText(), QStringLiteral("Specificare il primo punto:"));
  EXPECT_EQ(frame.StatusPanel(1)->text(), QStringLiteral("Specificare il primo punto:"));
  EXPECT_EQ(EngineNotify(3, QStringLiteral("LINE")), 0) << "no handler";
  frame.OnCommandEnded = [](TFrmDwg*, const QString& text) { return int64_t(text.size()); };
  frame.OnDwgSaved = [](TFrmDwg*, const QString&) { return int64_t(44); };
  frame.OnUserCallback = [](TFrmDwg*, int32_t code, const QString&) { return int64_t(code + 1); };
  EXPECT_EQ(EngineNotify(3, QStringLiteral("LINE")), 4);
  EXPECT_EQ(EngineNotify(4, QString()), 44);
  EXPECT_EQ(EngineNotify(100, QString()), 101);
  EXPECT_EQ(EngineNotify(99, QString()), 0);
  EXPECT_EQ(EngineNotify(6, QStringLiteral("1.50, 2.25")), 0);
  EXPECT_EQ(frame.StatusPanel(0)->text(), QStringLiteral("1.50, 2.25"));

  // 8 without a bar is silent; 7 shows it from 0 of n; 7 with 0 hides it.
  EXPECT_EQ(EngineNotify(8, QString()), 0);
  EXPECT_TRUE(frame.Progress()->isHidden());
  EngineNotify(7, QStringLiteral("4"));
  EXPECT_FALSE(frame.Progress()->isHidden());
  EXPECT_EQ(frame.Progress()->maximum(), 4);
  EngineNotify(8, QString());
  EXPECT_EQ(frame.Progress()->value(), 1);
  EngineNotify(7, QStringLiteral("0"));
  EXPECT_TRUE(frame.Progress()->isHidden());
}

// ---- the display settings dialog on an open view ----

TEST(SettingsDialog, OkAppliesFontsAndBackgroundToTheView) {
  OpenFrame open;
  plotview::SetDwgSettingsHook([](plotview::TFormDwgProp& form) {
    // The answer waits as a modal script: a dialog nobody answers is not shown.
    qn::OnNextModal([&form](QWidget*) {
      form.EditPath->setText(QStringLiteral("/caratteri/a;/caratteri/b"));
      form.ComboBoxBgMode->setCurrentIndex(1);
      form.ComboBoxBgModeChange();
      form.ButtonOk->click();
    });
  });
  open.frame.Action(QStringLiteral("ActionProperties"))->trigger();
  plotview::SetDwgSettingsHook(nullptr);
  EXPECT_EQ(Calls(), QStringList({QStringLiteral("SetFontsDir nil"), QStringLiteral("SetFontsDir [/caratteri/a]12"),
                                  QStringLiteral("SetFontsDir [/caratteri/b]12"), QStringLiteral("SetBGMode view 0 0"),
                                  QStringLiteral("SetBGMode view 1 16777215")}));
  EXPECT_EQ(qn::RegReadInt(QString::fromLatin1(plotview::ENGINE_SETTINGS_KEY), QStringLiteral("BGMode"), -1, false), 1);
}

// ---- the file dialogs ----

// Answers the next standard file dialog with `file`, or cancels it when `file` is empty.
void AnswerFileDialog(const QString& file, QStringList* filters) {
  qn::OnNextModal([file, filters](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return;
    if (filters) *filters = dialog->nameFilters();
    if (file.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(file);
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
}

TQnDialogRequest OpenRequest(const QString& name = QString()) {
  TQnDialogRequest request{};
  win::CopyTextToBuffer(request.Filter, QN_DIALOG_TEXT, QStringLiteral("Disegno di AutoCAD (*.dwg)|*.dwg"));
  request.FilterIndex = 1;
  win::CopyTextToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("dwg"));
  win::CopyTextToBuffer(request.FileName, QN_DIALOG_TEXT, name);
  return request;
}

TEST(FileDialogs, WithoutTheModuleQtsDialogAnswers) {
  EXPECT_TRUE(plotview::CommonDialogsMissing());
  const QString file = DrawingFile();
  TQnDialogRequest request = OpenRequest();
  QStringList filters;
  AnswerFileDialog(file, &filters);
  EXPECT_EQ(plotview::ExecOpenDialog(request), 1);
  EXPECT_EQ(win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT), file);
  EXPECT_EQ(filters, QStringList{QStringLiteral("Disegno di AutoCAD (*.dwg)")});

  request = OpenRequest(QStringLiteral("/proposto.dwg"));
  AnswerFileDialog(QString(), nullptr);
  EXPECT_EQ(plotview::ExecOpenDialog(request), 0);
  EXPECT_EQ(win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT), QStringLiteral("/proposto.dwg"));

  // A chosen path longer than the field is refused, never cut into another name.
  QString deep = qntest::freshDir(QStringLiteral("deep"));
  while (deep.size() < 300) deep += QStringLiteral("/cartella_con_un_nome_lungo");
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString longFile = deep + QStringLiteral("/schema.dwg");
  qntest::writeFile(longFile, "x");
  request = OpenRequest(QStringLiteral("/proposto.dwg"));
  AnswerFileDialog(longFile, nullptr);
  EXPECT_EQ(plotview::ExecOpenDialog(request), 0);
  EXPECT_EQ(win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT), QStringLiteral("/proposto.dwg"));

  // The frame's open goes the same way: Cancel opens nothing.
  TFrmDwg frame;
  ClearCalls();
  AnswerFileDialog(QString(), nullptr);
  frame.DoOpenFile(QString());
  EXPECT_TRUE(Calls().isEmpty());
  EXPECT_FALSE(frame.Action(QStringLiteral("ActionDDA"))->isVisible()) << "attribute editing needs the module";
}

TEST(FileDialogs, TheModuleIsTriedUntilFoundThenKept) {
  EXPECT_TRUE(plotview::CommonDialogsMissing());
  EXPECT_TRUE(plotview::CommonDialogsMissing());
  {
    vwtest::InstallRootAt root(StubFolder() + QStringLiteral("/picker"));
    EXPECT_FALSE(plotview::CommonDialogsMissing());
  }
  EXPECT_FALSE(plotview::CommonDialogsMissing()) << "kept once loaded";
  TQnDialogRequest request = OpenRequest(QStringLiteral("/proposto.pdf"));
  EXPECT_EQ(plotview::ExecSaveDialogPDF(request), 0) << "the module lacks the entry: no dialog, no fallback";
  EXPECT_EQ(win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT), QStringLiteral("/proposto.pdf"));
  EXPECT_EQ(plotview::ExecOpenDialog(request), 1);
  EXPECT_EQ(win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT), QStringLiteral("/scelto/dal/modulo.dwg"));
}

}  // namespace
