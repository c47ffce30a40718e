// The schematic generator window and its docked variant.
#include "components/macros/macro_generator_form.h"

#include "common/debug/debug_log.h"
#include "common/forms/form_placement.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "common/modules/module_owner.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/wire_texts.h"
#include "components/macros/macro_instruction.h"
#include "components/macros/macro_options_form.h"
#include "components/macros/macro_plc_profile.h"
#include "components/macros/macro_step_list_form.h"
#include "components/macros/macro_xls_io.h"
#include "components/macros/rich_menu.h"
#include "connector/designations.h"
#include "office/spreadsheet/select_xls_mode.h"
#include "platform/win/ini_file.h"
#include "platform/win/window_parenting.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qn::macrolib {

namespace {

// Design sizes of the button column.
constexpr int kMargin = 8;
// These sizes are unscaled; ScrollBoxResize passes them through ScaleValue before use.
constexpr int kLargeHeight = 40;
constexpr int kSmallSize = 24;
constexpr int kGap = 6;

// A whole number, or nothing.
bool ParseInt(const QString& text, int& value) {
  // On failure toInt returns 0, so value is overwritten even when the result is false. Surrounding
  // blanks are accepted: " 12 " gives 12, while "12a" and an empty text fail.
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

// The button takes its text, tip, enabled state and click from the action, so changing the action
// is enough to change the button.
QToolButton* LargeButton(QWidget* parent, QAction* action) {
  auto* button = new QToolButton(parent);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

QFrame* FrameShape(QWidget* parent) {
  auto* shape = new QFrame(parent);
  shape->setFrameShape(QFrame::HLine);
  shape->setFrameShadow(QFrame::Sunken);
  return shape;
}

// The scroll box lays its buttons out whenever its own size changes.
class TScrollBox : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  // Called after the base class has handled the resize, so the viewport already has its new size
  // when the buttons are placed.
  std::function<void()> OnResize;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    if (OnResize) OnResize();
  }
};

}  // namespace

// Reads the chain by position: the first node is the sheet flag, the next four are the drawing
// area, and the sixth starts the wire sections. A short chain leaves the missing coordinates at 0,
// and an empty one leaves UseSheetUbiFun as the caller had it.
void ReadCadData(TAttr* Chain, bool& UseSheetUbiFun, double& XMin, double& YMin, double& XMax, double& YMax,
                 QStringList* SectionList) {
  XMin = YMin = XMax = YMax = 0;
  if (SectionList) SectionList->clear();
  // Lets a node's position pick its target: position 2 writes area[0], which is XMin, and position
  // 5 writes area[3], which is YMax.
  double* area[4] = {&XMin, &YMin, &XMax, &YMax};
  int position = 1;
  for (TAttr* node = Chain; node; node = node->Next, ++position) {
    if (position == 1) {
      int value = 0;
      // Text that is not a whole number counts as off, the same as "0".
      UseSheetUbiFun = ParseInt(AttrValue(*node), value) && value != 0;
    } else if (position <= 5) {
      *area[position - 2] = StrToFloatDot(AttrValue(*node).trimmed(), 0);
    } else {
      if (SectionList)
        for (const partkit::TWireSectionItem& item : partkit::FillWireSectionList(node)) SectionList->append(item.Text);
      break;
    }
  }
}

QString MacroGeneratorRegKey() { return MacroSettingsKey() + QStringLiteral("\\Generator"); }

// ---- TFormMacroGenerator ----------------------------------------------------------------

TFormMacroGenerator::TFormMacroGenerator(win::HWND AParentWnd)
    : TQnDlgStdForm(nullptr, AParentWnd == 0), FParentWnd(AParentWnd) {
  setWindowTitle(QStringLiteral("Kestrova"));
  setObjectName(QStringLiteral("FormMacroGenerator"));
  SetBorderStyle(bsSizeable);
  // A free window deletes itself when closed. With a parent window the docked form owns this one
  // and deletes it, so the attribute must stay off there.
  if (!AParentWnd) setAttribute(Qt::WA_DeleteOnClose);
  // The actions have to exist before CreateDesign, which hands them to the buttons and menus. The
  // log controls made there are in turn needed by the notify function below.
  CreateActions();
  CreateDesign();

  // The project and the builder report through the log and find the form's window.
  TNotifyProc notify = [this](const QString& text) { DoNotifyDebug(text); };
  TGetHandleFunc handle = [this] { return intptr_t(Handle()); };
  FRegKey = MacroGeneratorRegKey();
  FStepList = std::make_unique<TMacroStepList>();
  FXlsIO = std::make_unique<TMacroXlsIO>(FStepList.get(), notify, handle);
  FXlsIO->SetXlsMode(RegReadInt(FRegKey, QStringLiteral("XlsMode"), 1, true));
  FBuilder = std::make_unique<TMacroBuilder>(FStepList.get(), notify, handle);
  // FXlsIO keeps the address of this member, and Init refills the list in place, so sections read
  // later are seen without setting it again.
  FXlsIO->SetSectionList(&FSectionList);

  ActionEnablePlc->setChecked(RegReadBool(FRegKey, QStringLiteral("EnablePlc"), false));
  // setChecked does not emit triggered, so the stored state has to be applied by hand. It comes
  // after FBuilder is made, which it uses, and passes false because the value was just read from
  // the registry.
  EnablePlcChanged(false);

  resize(ScaleValue(260), ScaleValue(420));
  if (!FParentWnd) {
    SetPosition(poScreenCenter);
    RestoreFormPlacement(FRegKey, this, 0, 0, false, true);
  }
  FRichMenu = new TQnRichMenu(this);

  // Without debug mode the message panel is hidden, and DoNotifyDebug then drops what it is given.
  const bool debug = DebugEnabled() != 0;
  PanelLog->setVisible(debug);
  ActionCleanMemo->setVisible(debug);

  if (FParentWnd) {
    // The form has no Qt parent even when docked; the link to the host is made at window level,
    // and the border is removed so that it fills the host like a plain panel.
    win::SetParent(Handle(), FParentWnd);
    win::SetBorderless(Handle(), true);
  }
}

TFormMacroGenerator::~TFormMacroGenerator() {
  // Read from FXlsIO, so it must run before the reset below. This is where a mode picked in the
  // menu is stored. A docked form saves no placement, as its host decides the size.
  RegWriteInt(FRegKey, QStringLiteral("XlsMode"), FXlsIO->XlsMode());
  if (!FParentWnd) SaveFormPlacement(FRegKey, this);
  // The builder and the project point into the step list: they go first.
  FFromCADList.clear();
  FXlsIO.reset();
  FBuilder.reset();
  FStepList.reset();
}

void TFormMacroGenerator::CreateActions() {
  // An action without its own hint uses its caption, stripped for display, as status tip and tool
  // tip.
  auto action = [this](const char* caption, const char* hint = nullptr) {
    auto* made = new QAction(QString::fromUtf8(caption), this);
    made->setStatusTip(hint ? QString::fromUtf8(hint) : StripCaption(made->text(), true));
    made->setToolTip(made->statusTip());
    return made;
  };
  ActionBuildDwg = action("&Genera lo schema da progetto Excel");
  ActionUpdateDwg = action("&Duzidura lo schema da progetto Excel");
  ActionLoadFromDwg = action("&Ricostruisci il progetto dal disegno");
  ActionUpdateXls = action("Duzidura il &progetto dal disegno");
  ActionXlsMode = action("&Modalità di lavoro con Excel",
                         "Scegli se lavorare \"on line\" con Excel o per selezione del file *.xls");
  ActionCreateXls = action("&Crea un nuovo progetto");
  ActionCreateXlsFromXls =
      action("&Importa progetto da Excel", "Importa i dati dal file di Excel per creare e modificare un nuovo progetto");
  ActionCreateXlsFromDwg = action("&Importa progetto dal disegno",
                                  "Rileva i macroblocchi presenti nel disegno per creare e modificare un nuovo progetto");
  ActionCleanMemo = action("&Svuota la lista messaggi");
  ActionEnablePlc =
      action("&Sincronizza variabili con PLC", "Abilita la sincronizzazione delle variabili con i dati di PLC");
  ActionEnablePlc->setCheckable(true);
  ActionProfilePlc = action("&Profilo variabili da sincronizzare con PLC",
                            "Definisci quali variabili sincronizzare con i dati di PLC");
  ActionCheckRevision =
      action("Controllo di revisione macroblocchi", "Controlla e sostituisce i macroblocchi in revisione obsoleta");
  MnEaster = new QAction(QStringLiteral("Cestina il progetto!"), this);

  connect(ActionBuildDwg, &QAction::triggered, this, [this] {
    IncUsageCounter(QStringLiteral("KestrovaBuild"));
    BuildDWG(false);
  });
  connect(ActionUpdateDwg, &QAction::triggered, this, [this] {
    IncUsageCounter(QStringLiteral("KestrovaUpdate"));
    BuildDWG(true);
  });
  connect(ActionLoadFromDwg, &QAction::triggered, this, [this] {
    IncUsageCounter(QStringLiteral("KestrovaSaveXls"));
    StartScan(0);
  });
  connect(ActionUpdateXls, &QAction::triggered, this, [this] {
    IncUsageCounter(QStringLiteral("KestrovaUpdateXls"));
    StartScan(1);
  });
  connect(ActionCreateXls, &QAction::triggered, this, [this] { CreateXls(); });
  connect(ActionCreateXlsFromXls, &QAction::triggered, this, [this] { CreateXlsFromXls(); });
  connect(ActionCreateXlsFromDwg, &QAction::triggered, this, [this] { StartScan(2); });
  connect(ActionCheckRevision, &QAction::triggered, this, [this] { StartScan(3); });
  connect(ActionXlsMode, &QAction::triggered, this, [this] {
    int mode = FXlsIO->XlsMode();
    // The dialog changes the local copy, and a cancelled choice leaves the current mode untouched.
    if (SelectXlsMode(mode)) FXlsIO->SetXlsMode(mode);
  });
  connect(ActionCleanMemo, &QAction::triggered, this, [this] { MemoLog->clear(); });
  // Connected to triggered, which comes from the user and not from setChecked, so restoring the
  // state in the constructor does not write it back.
  connect(ActionEnablePlc, &QAction::triggered, this, [this] { EnablePlcChanged(true); });
  connect(ActionProfilePlc, &QAction::triggered, this, [this] {
    macros::TSD4MacroPLC profile(FRegKey);
    profile.ShowDialog();
  });
  connect(MnEaster, &QAction::triggered, this, [this] { ShowEasterEgg(); });
}

void TFormMacroGenerator::CreateDesign() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* scrollBox = new TScrollBox(this);
  // The handler positions the controls created below, so they must exist by the time the first
  // resize event arrives.
  scrollBox->OnResize = [this] { ScrollBoxResize(); };
  ScrollBox = scrollBox;
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QWidget;
  ScrollBox->setWidget(column);
  // The column keeps the size that ScrollBoxResize gives it. If the scroll area resized it to fit,
  // its height would follow the window and there would be nothing to scroll.
  ScrollBox->setWidgetResizable(false);
  // The buttons keep their height; the log, when shown, takes the rest.
  layout->addWidget(ScrollBox, 2);

  SBBuildDWG = LargeButton(column, ActionBuildDwg);
  SBUpdateDWG = LargeButton(column, ActionUpdateDwg);
  Shape1 = FrameShape(column);
  SBReloadXls = LargeButton(column, ActionLoadFromDwg);
  SBUpdateXls = LargeButton(column, ActionUpdateXls);
  Shape2 = FrameShape(column);
  SBProject = LargeButton(column, ActionCreateXls);
  SBProjectEx = new QToolButton(column);
  SBProjectEx->setArrowType(Qt::DownArrow);
  SBUtilities = new QToolButton(column);
  SBUtilities->setText(QStringLiteral("…"));
  SBUtilities->setAutoRaise(true);
  SBUtilities->setToolTip(QStringLiteral("Utilità"));
  SBHelp = new QToolButton(column);
  SBHelp->setText(QStringLiteral("?"));
  SBHelp->setAutoRaise(true);
  SBHelp->setToolTip(QStringLiteral("Guida"));
  ProgressBar = new QProgressBar(column);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();

  PopupMenuUtilities = new QMenu(this);
  PopupMenuUtilities->addAction(ActionXlsMode);
  PopupMenuUtilities->addAction(ActionCleanMemo);
  PopupMenuUtilities->addSeparator();
  PopupMenuUtilities->addAction(ActionEnablePlc);
  PopupMenuUtilities->addAction(ActionProfilePlc);
  PopupMenuStepList = new QMenu(this);
  PopupMenuStepList->addAction(ActionCreateXlsFromXls);
  PopupMenuStepList->addAction(ActionCreateXlsFromDwg);
  PopupMenuStepList->addAction(ActionCheckRevision);
  PopupMenuStepList->addAction(MnEaster);
  // The hidden item shows only with Shift or Ctrl held as the menu opens.
  connect(PopupMenuStepList, &QMenu::aboutToShow, this, [this] {
    // Checked each time the menu opens, with the keys held at that moment, so the item does not
    // stay visible from an earlier opening.
    MnEaster->setVisible((QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0);
  });
  connect(SBProjectEx, &QToolButton::clicked, this,
          [this] { PopupMenuStepList->popup(SBProject->mapToGlobal(QPoint(0, SBProject->height()))); });
  connect(SBUtilities, &QToolButton::clicked, this,
          [this] { PopupMenuUtilities->popup(SBUtilities->mapToGlobal(QPoint(0, SBUtilities->height()))); });
  connect(SBHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(77); });

  PanelLog = new QWidget(this);
  auto* logLayout = new QVBoxLayout(PanelLog);
  logLayout->setContentsMargins(4, 4, 4, 4);
  LabelLog = new QLabel(QStringLiteral("Lista messaggi"), PanelLog);
  MemoLog = new QPlainTextEdit(PanelLog);
  MemoLog->setReadOnly(true);
  MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  logLayout->addWidget(LabelLog);
  logLayout->addWidget(MemoLog, 1);
  layout->addWidget(PanelLog, 1);
  layout->addStretch(0);
}

// Places the controls from top to bottom with a running y. At a scale of 1 the large buttons start
// at 8, 54, 108, 154 and 208, the small ones at 254, and the column ends up 286 high. A control
// added here has to advance y too, or the next one covers it.
void TFormMacroGenerator::ScrollBoxResize() {
  const int margin = ScaleValue(kMargin);
  // The floor of 0 keeps a very narrow window from producing negative widths; the same guard is
  // used for the lines, the project button and the progress bar.
  const int width = std::max(0, ScrollBox->viewport()->width() - 2 * margin);
  const int large = ScaleValue(kLargeHeight), small = ScaleValue(kSmallSize), gap = ScaleValue(kGap);
  int y = margin;
  // Sets a control over the full width and moves y past it and one gap.
  auto place = [&](QWidget* widget, int height) {
    widget->setGeometry(margin, y, width, height);
    y += height + gap;
  };
  place(SBBuildDWG, large);
  place(SBUpdateDWG, large);
  Shape1->setGeometry(margin + ScaleValue(4), y, std::max(0, width - ScaleValue(8)), ScaleValue(2));
  y += ScaleValue(2) + gap;
  place(SBReloadXls, large);
  place(SBUpdateXls, large);
  Shape2->setGeometry(margin + ScaleValue(4), y, std::max(0, width - ScaleValue(8)), ScaleValue(2));
  y += ScaleValue(2) + gap;
  const int exWidth = ScaleValue(18), exGap = ScaleValue(2);
  SBProject->setGeometry(margin, y, std::max(0, width - exWidth - exGap), large);
  // The arrow button ends at the same right edge as the buttons above. With a width of 244 the
  // project button takes 224 from x 8, and the arrow takes 18 from x 234.
  SBProjectEx->setGeometry(margin + std::max(0, width - exWidth), y, exWidth, large);
  y += large + gap;
  SBUtilities->setGeometry(margin, y, small, small);
  // QRect::right() is one less than the real edge, hence the + 1. At a scale of 1 the first small
  // button covers 8 to 31, so this one starts at 34.
  SBHelp->setGeometry(SBUtilities->geometry().right() + 1 + ScaleValue(2), y, small, small);
  const int barLeft = SBHelp->geometry().right() + 1 + ScaleValue(8);
  // The progress bar takes what is left of the row up to the right margin, and is 8 units lower
  // than the small buttons so that it sits centred beside them.
  ProgressBar->setGeometry(barLeft, y + ScaleValue(4), std::max(0, margin + width - barLeft), small - ScaleValue(8));
  y += small + margin;
  ScrollBox->widget()->resize(ScrollBox->viewport()->width(), y);
  // Never taller than the buttons: a short window scrolls them.
  ScrollBox->setMaximumHeight(y + 2 * ScrollBox->frameWidth());
}

// Can be called again with a new chain: the area and the sections are replaced, not added to. The
// builder gets its dimensions here, and EditSteps passes the same values to the editor.
void TFormMacroGenerator::Init(TAttr* ADataListFromCAD) {
  ReadCadData(ADataListFromCAD, FUseSheetUbiFun, FXMin, FYMin, FXMax, FYMax, &FSectionList);
  FBuilder->SetDims(FXMin, FYMin, FXMax, FYMax);
}

void TFormMacroGenerator::DoNotifyDebug(const QString& AMessage) {
  // isVisibleTo asks whether the panel would show if the form did, so messages that arrive before
  // the form is first shown are still kept. When the panel itself is hidden they are dropped.
  if (!PanelLog->isVisibleTo(this)) return;
  MemoLog->appendPlainText(AMessage);
  QScrollBar* bar = MemoLog->verticalScrollBar();
  bar->setValue(bar->value() + bar->singleStep());
}

void TFormMacroGenerator::Notify(const QString& AMessage) { FBuilder->Notify(AMessage); }

// Both workers get the same sender and callback; setting it on one alone would leave the other
// with its earlier one.
void TFormMacroGenerator::SetCallback(void* Sender, TMacroBuilderCallbackFunc ACallback) {
  FXlsIO->SetCallback(Sender, ACallback);
  FBuilder->SetCallback(Sender, ACallback);
}

void TFormMacroGenerator::StartBuild() { FBuilder->StartBuild(); }

// The index is shared with the PLC option: EnablePlcChanged adds and removes the source with index
// 0.
void TFormMacroGenerator::AppendExternalSource(int ASourceIndex, TAppendDataProc AAppendDataProc,
                                               TProcessResultProc AProcessResultProc) {
  FBuilder->AppendExternalSource(ASourceIndex, std::move(AAppendDataProc), std::move(AProcessResultProc));
}

// Brings the builder's source 0 in line with the check mark. The registry is written just when the
// user made the change, not when the stored state is restored.
void TFormMacroGenerator::EnablePlcChanged(bool Save) {
  FPlcRegistered = ActionEnablePlc->isChecked();
  if (FPlcRegistered)
    FBuilder->AppendExternalSource(0, {}, {});
  else
    FBuilder->RemoveExternalSource(0);
  if (Save) RegWriteBool(FRegKey, QStringLiteral("EnablePlc"), ActionEnablePlc->isChecked());
}

// Opens the step editor on the shared step list, with the caller's pickers if they were set and
// the editor's own defaults otherwise. Returns the editor's result, which callers take as the
// go-ahead for an export or a build.
bool TFormMacroGenerator::EditSteps(bool RevisionChecking) {
  if (Pickers)
    return EditStepList(*FStepList, FUseSheetUbiFun, FXMin, FYMin, FXMax, FYMax, RevisionChecking, Pickers);
  return EditStepList(*FStepList, FUseSheetUbiFun, FXMin, FYMin, FXMax, FYMax, RevisionChecking);
}

// Turns an exception into a false result, so callers treat a failed operation like a cancelled
// one. Anything not derived from std::exception still passes through.
bool TFormMacroGenerator::RunProject(const std::function<bool()>& AOperation) {
  // A back end that cannot even be made (its module missing) raises after its message.
  try {
    return AOperation();
  } catch (const std::exception& error) {
    DoNotifyDebug(QString::fromLocal8Bit(error.what()));
    return false;
  }
}

// Starts from an empty list and ends either with a successful export or when the editor itself is
// cancelled.
void TFormMacroGenerator::CreateXls() {
  FStepList->Clear();
  // A failed export (the file dialog cancelled) goes back to the editor with the list kept.
  while (EditSteps(false))
    if (RunProject([this] { return FXlsIO->Export(); })) break;
}

// Unlike CreateXls there is no way back to the editor: if the export fails or is cancelled, the
// sequence ends there.
void TFormMacroGenerator::CreateXlsFromXls() {
  if (RunProject([this] { return FXlsIO->Import(false); }) && EditSteps(false))
    RunProject([this] { return FXlsIO->Export(); });
}

// Reads the project first and starts the build just when that worked. UpdateOnly chooses both the
// way of importing and the operation code handed to the overload below.
void TFormMacroGenerator::BuildDWG(bool UpdateOnly) {
  MemoLog->clear();
  Notify(QStringLiteral("Lettura del file di progetto in corso..."));
  if (RunProject([this, UpdateOnly] { return FXlsIO->Import(!UpdateOnly); }))
    BuildDWG(UpdateOnly ? 10 : 4, true, {});
  else
    Notify(QStringLiteral("Lettura del file di progetto annullata."));
}

void TFormMacroGenerator::BuildDWG(int Operation, bool DoSendCommandToAcad, std::function<void()> AFinalizeProc) {
  // Runs when the builder reports back. The write-back to the project is limited to full builds:
  // an update or a special operation skips it.
  auto afterBuild = [this](bool UpdateOnly, bool SpecialOperation) {
    if (!UpdateOnly && !SpecialOperation) RunProject([this] { return FXlsIO->UpdateUbicFunzAfterBuild(); });
  };
  FBuilder->Build(Operation, DoSendCommandToAcad, std::move(AFinalizeProc), afterBuild,
                  [this](int Index, int Count) { StepIndex(Index, Count); });
}

// Serves three calls in one: an index of 0 or more moves the bar, a negative index with a count
// starts it, and a negative index without a count hides it.
void TFormMacroGenerator::StepIndex(int Index, int Count) {
  if (Index >= 0) {
    ProgressBar->setValue(Index);
    return;
  }
  if (Count > 0) {
    // Indexes start at 0, so 5 steps give a range of 0 to 4 and index 4 fills the bar. A single
    // step gives 0 to 0, which Qt shows as a busy indicator.
    ProgressBar->setRange(0, Count - 1);
    ProgressBar->setValue(0);
    ProgressBar->show();
  } else {
    ProgressBar->hide();
  }
}

// Begins a scan that finishes later: this call leaves an instruction for the CAD and returns. The
// blocks then come in through LoadMacroFromDwg, and EndScan runs the operation chosen here.
void TFormMacroGenerator::StartScan(int FinalOperation) {
  MemoLog->clear();
  Notify(QStringLiteral("Rilevazione dei macroblocchi presenti nel disegno in corso..."));
  // Stored before the instruction is written, because it is read when the scan ends, after this
  // method has returned.
  FLoadMacroFinalOperation = FinalOperation;
  FStepList->Clear();
  // Cleared together with the step list: after an unfinished scan it could still hold pointers to
  // steps of that list.
  FFromCADList.clear();
  try {
    WriteMacroInstruction(11, QString(), nullptr, true, nullptr);
  } catch (const win::EIniFileError&) {
    // The CAD then finds no instruction and sends nothing.
  }
}

// Called for one block at a time, with a null chain marking the end of the scan. A block that
// yields no step is skipped and the scan goes on.
void TFormMacroGenerator::LoadMacroFromDwg(TAttr* ADataList) {
  if (!ADataList) {
    EndScan();
    return;
  }
  int index = 0, sortMode = 0;
  bool bySheet = false;
  TPointF topLeft;
  TMacroStep* step = FBuilder->DeserializeMacroStep(ADataList, index, sortMode, bySheet, topLeft, true);
  if (!step) return;
  QString key;
  if (bySheet)
    key = PadRight(NaturalSortKey(step->Funz), 64) + PadRight(NaturalSortKey(step->Ubic), 64);
  // Coordinates are cut to whole numbers, so blocks less than one unit apart can get the same
  // point text.
  const int x = int(topLeft.X), y = int(topLeft.Y);
  // Mode 0 orders by x and then y, the others by y and then x: a block at 10, 200 gives "10;200"
  // or "200;10".
  const QString point = sortMode == 0 ? QStringLiteral("%1;%2").arg(x).arg(y) : QStringLiteral("%1;%2").arg(y).arg(x);
  // The index is padded on the left so that 2 comes before 10 when compared as text. The point
  // comes last and so decides just between blocks with the same sheet and index.
  key += PadRight(NaturalSortKey(step->Sigla), 64) + PadLeft(QString::number(index), 8) + NaturalSortKey(point);
  FFromCADList.emplace(key, step);

  QString message = QStringLiteral("Rilevato macroblocco");
  // A step can come without its macro, and the message then leaves the name out.
  if (step->Macro) message += QStringLiteral(": %1").arg(step->Macro->NOM_MAC);
  message += QStringLiteral(", %1: %2.").arg(QStringLiteral("Foglio").toLower(),
                                             ComposeDesignationEx(step->Sigla, step->Sigla, step->Ubic, step->Funz,
                                                                  bySheet, false, QString(), QString()));
  Notify(message);
}

// Turns the collected blocks into a numbered step list. Each change of sheet puts a sheet step in
// front of its blocks, so two blocks on one sheet and one on the next give five steps. If nothing
// was found the list stays empty and the final operation still runs.
void TFormMacroGenerator::EndScan() {
  std::vector<TMacroStep*> collected;
  QString previousSheet;
  bool first = true;
  // Operations 0 and 3 keep the sheet data on the blocks; for the others it stays on the sheet
  // step alone.
  const bool keepSheetData = FLoadMacroFinalOperation == 0 || FLoadMacroFinalOperation == 3;
  for (const auto& [key, step] : FFromCADList) {
    // The separator keeps different sheets apart whose parts join to the same text, such as "A"
    // with "BC" and "AB" with "C". The text is built before the fields are cleared below, so the
    // comparison with the next block still works.
    const QString sheet = QStringLiteral("%1\u00A6%2\u00A6%3").arg(step->Sigla, step->Ubic, step->Funz);
    if (first || sheet != previousSheet) {
      // Copies the sheet's values from its first block, which has to happen before they are
      // cleared from that block.
      TMacroStep* change = FStepList->AddSheetStep();
      change->Sigla = step->Sigla;
      change->Ubic = step->Ubic;
      change->Funz = step->Funz;
      change->Title = step->Title;
      collected.push_back(change);
    }
    first = false;
    previousSheet = sheet;
    if (!keepSheetData) {
      step->Sigla.clear();
      step->Ubic.clear();
      step->Funz.clear();
      step->Title.clear();
      step->HasPosition = false;
    }
    collected.push_back(step);
  }
  FFromCADList.clear();
  // The sheet steps were added after the blocks, so the list's own order is not the wanted one.
  // Numbering from 1 in collected order and then sorting by index puts each sheet step before its
  // blocks.
  for (size_t i = 0; i < collected.size(); ++i) collected[i]->Index = int(i) + 1;
  FStepList->IndexSort();
  Notify(QStringLiteral("Rilevazione dei macroblocchi completata."));
  RunFinalOperation();
}

// Carries out what StartScan was asked for: 0 exports, 1 updates the project, 2 opens the editor
// and then exports, 3 looks for blocks with an expired revision.
void TFormMacroGenerator::RunFinalOperation() {
  bool succeeded = false;
  switch (FLoadMacroFinalOperation) {
    case 0:
      succeeded = RunProject([this] { return FXlsIO->Export(); });
      break;
    case 1:
      succeeded = RunProject([this] { return FXlsIO->Update(); });
      break;
    case 2:
      if (EditSteps(false)) RunProject([this] { return FXlsIO->Export(); });
      break;
    case 3: {
      bool anyExpired = false;
      // Stops at the first expired step, as one is enough to open the editor.
      for (int i = 0; i < FStepList->Count() && !anyExpired; ++i) anyExpired = FStepList->Items(i)->RevisionExpired();
      // With nothing expired the editor would open on an empty list: say so at once.
      if (anyExpired && !EditSteps(true)) break;
      if (anyExpired && FStepList->Count() > 0) {
        const QString question =
            QStringLiteral("Macroblocchi in revisione: %1. Avviare la procedura di sostituzione?").arg(FStepList->Count());
        if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION, Handle()) == win::IDYES)
          BuildDWG(15, true, {});
      } else {
        AppMessageBox(QStringLiteral("Nessun macroblocco da sostituire."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
      }
      break;
    }
    default:
      break;
  }
  // Operations 2 and 3 do not set succeeded and so do not get this message. An export reports
  // completion just in mode 1, an update in whichever mode is set.
  if (succeeded && ((FLoadMacroFinalOperation == 0 && FXlsIO->XlsMode() == 1) || FLoadMacroFinalOperation == 1))
    AppMessageBox(QStringLiteral("Operazione completata."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
}

void TFormMacroGenerator::ShowEasterEgg() {
  using TEasterEgg = void (*)(uint64_t);
  // If the lookup gives no function, nothing happens and no message appears.
  if (auto show = GetLibProc<TEasterEgg>(QStringLiteral("Aboutbox122.dll"), "EasterEgg2015"))
    show(uint64_t(ModuleOwnerWindow()));
}

// ---- TFormMacroGeneratorDocked ----------------------------------------------------------

TFormMacroGeneratorDocked::TFormMacroGeneratorDocked(QWidget* owner) : TDockedForm(owner) {
  setObjectName(QStringLiteral("FormMacroGeneratorDocked"));
  setWindowTitle(QStringLiteral("Kestrova"));
}

TFormMacroGeneratorDocked::~TFormMacroGeneratorDocked() {
  // The child was made without a Qt parent, so Qt would not delete it along with this form.
  delete FChildForm;
  FChildForm = nullptr;
}

void TFormMacroGeneratorDocked::Init(TAttr* pAcadData) {
  // The child is created on the first call, with this form's window as its parent, and reused
  // afterwards; later calls just pass new drawing data to it.
  if (!FChildForm) FChildForm = new TFormMacroGenerator(Handle());
  FChildForm->Init(pAcadData);
  FChildForm->show();
  // The child starts at its own default size, and no resize event need follow, so it is fitted to
  // the dock here.
  FormResize();
}

void TFormMacroGeneratorDocked::resizeEvent(QResizeEvent* event) {
  TDockedForm::resizeEvent(event);
  FormResize();
}

void TFormMacroGeneratorDocked::FormResize() {
  // Resize events can arrive before the first Init, when there is no child yet. The position is
  // relative to the host window, hence 0, 0.
  if (FChildForm) FChildForm->setGeometry(0, 0, width(), height());
}

}  // namespace qn::macrolib
