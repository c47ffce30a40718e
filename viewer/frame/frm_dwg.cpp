// The drawing frame. The panel is a widget with a window of the platform layer: the engine
// draws into that window's device context and asks for repaints through its procedure, which
// the frame replaces; mouse, wheel and size reach the frame through an event filter on the
// panel widget. Keys go to the engine as Windows key codes.
#include "viewer/frame/frm_dwg.h"

#include "common/debug/debug_log.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "platform/win/text_buffer.h"
#include "viewer/frame/panel_window.h"
#include "viewer/dialogs/dwg_form_prop.h"
#include "viewer/dialogs/qn_dlg.h"
#include "viewer/engine/dwg_engine.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace plotview {
namespace {

constexpr char kPanelTarget[] = "DWG PANEL TARGET";

// The Windows key code of a Qt key, 0 for the keys the frame does not handle.
int WindowsKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Z:
      return 90;
    case Qt::Key_F3:
      return 114;
    case Qt::Key_F5:
      return 116;
    case Qt::Key_F7:
      return 118;
    case Qt::Key_F8:
      return 119;
    case Qt::Key_F9:
      return 120;
    default:
      return 0;
  }
}

int32_t ShiftFlag() { return (QApplication::keyboardModifiers() & Qt::ShiftModifier) ? 1 : 0; }

// The zoom-window cursor: a magnifier over a dashed frame, its hot spot at 14,14.
const QCursor& ZoomCursor() {
  static const QCursor cursor = [] {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(1, 1, 26, 26);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(QPointF(14, 14), 6, 6);
    painter.drawLine(QPointF(19, 19), QPointF(27, 27));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QPointF(14, 14), 6, 6);
    painter.drawLine(QPointF(19, 19), QPointF(27, 27));
    painter.end();
    return QCursor(picture, 14, 14);
  }();
  return cursor;
}

}  // namespace

TFrmDwg::TFrmDwg(QWidget* owner, bool parented) : QWidget(parented ? owner : nullptr) {
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ToolBarDwg = new QToolBar(this);
  ToolBarDwg->setFixedHeight(24);
  layout->addWidget(ToolBarDwg);

  PanelPreview = new QWidget(this);
  PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
  PanelPreview->setFocusPolicy(Qt::StrongFocus);
  PanelPreview->setMouseTracking(true);
  PanelPreview->setAttribute(Qt::WA_OpaquePaintEvent);
  PanelPreview->installEventFilter(this);
  layout->addWidget(PanelPreview, 1);

  PanelCmdLine = new QWidget(this);
  PanelCmdLine->setFixedHeight(102);
  auto* cmdLayout = new QVBoxLayout(PanelCmdLine);
  cmdLayout->setContentsMargins(0, 0, 0, 0);
  MemoCmdLine = new QPlainTextEdit(PanelCmdLine);
  MemoCmdLine->setReadOnly(true);
  MemoCmdLine->setFixedHeight(73);
  cmdLayout->addWidget(MemoCmdLine);
  auto* editRow = new QHBoxLayout;
  LabelCmdLine = new QLabel(qn::ResourceText("&Comando:"), PanelCmdLine);
  EditCmdLine = new QLineEdit(PanelCmdLine);
  LabelCmdLine->setBuddy(EditCmdLine);
  EditCmdLine->installEventFilter(this);
  editRow->addWidget(LabelCmdLine);
  editRow->addWidget(EditCmdLine, 1);
  cmdLayout->addLayout(editRow);
  layout->addWidget(PanelCmdLine);

  PanelBottom = new QWidget(this);
  PanelBottom->setFixedHeight(21);
  auto* bottom = new QHBoxLayout(PanelBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  auto* status = new QStatusBar(PanelBottom);
  status->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(status);
  StatusPanel0->setFixedWidth(100);
  StatusPanel1 = new QLabel(status);
  StatusPanel1->setMinimumWidth(50);
  status->addWidget(StatusPanel0);
  status->addWidget(StatusPanel1, 1);
  bottom->addWidget(status, 1);
  ProgressBar = new QProgressBar(PanelBottom);
  ProgressBar->setFixedWidth(181);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();
  bottom->addWidget(ProgressBar);
  layout->addWidget(PanelBottom);

  if (parented && owner) {
    if (!owner->layout()) {
      auto* fill = new QVBoxLayout(owner);
      fill->setContentsMargins(0, 0, 0, 0);
    }
    owner->layout()->addWidget(this);
  }

  FPanelHWND = win::WindowForWidget(PanelPreview, QStringLiteral("TPanel"));
  FPanelWndProc = ReplaceWindowProc(FPanelHWND, [this](win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                                        win::LPARAM lParam) {
    return PanelProc(hwnd, message, wParam, lParam);
  });

  CreateActions();
  SetActionsEnabled(false);
  LoadEngineSettings();
  ApplyFontDirs();
  FBackGroundMode = Settings().BGMode;
  FBackGroundColor = Settings().BGColor;
}

TFrmDwg::~TFrmDwg() {
  PanelPreview->removeEventFilter(this);
  EditCmdLine->removeEventFilter(this);
  DoCloseFile(false);
  if (FPanelDC) win::ReleaseDC(FPanelHWND, FPanelDC);
  FPanelDC = 0;
  ReplaceWindowProc(FPanelHWND, FPanelWndProc);
}

QAction* TFrmDwg::AddAction(const QString& name, const QString& category, const QString& caption, const QString& hint,
                            std::function<void()> run, bool separatorBefore) {
  if (separatorBefore) FSeparators.push_back(ToolBarDwg->addSeparator());
  // The texts are the language module's when it has them.
  auto* action = new QAction(caption.isEmpty() ? caption : qn::ResourceText(caption), this);
  action->setObjectName(name);
  const QString shownHint = hint.isEmpty() ? hint : qn::ResourceText(hint);
  action->setToolTip(shownHint);
  action->setStatusTip(shownHint);
  connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
  ToolBarDwg->addAction(action);
  FActions.push_back({action, name, category});
  return action;
}

void TFrmDwg::CreateActions() {
  const QString command = QStringLiteral("Command");
  const QString view = QStringLiteral("View");
  const QString report = QStringLiteral("Report");
  const QString properties = QStringLiteral("Properties");
  auto stripped = [](const QString& text) { return qn::StripCaption(qn::ResourceText(text), true); };
  auto word = [this](const char* w) { return [this, w] { ToolbarCommand(QString::fromLatin1(w)); }; };
  auto key = [this](int code) { return [this, code] { HandleKey(code, false, false); }; };

  AddAction(QStringLiteral("ActionOpenFile"), command, QStringLiteral("&Apri..."), stripped(QStringLiteral("&Apri...")),
            [this] { DoOpenFile(QString()); });
  AddAction(QStringLiteral("ActionSAVE"), command, QString(), QStringLiteral("Salva"), word("SAVE"), true);
  AddAction(QStringLiteral("ActionExportPDF"), report, QStringLiteral("Salva in &PDF..."), QStringLiteral("Salva in PDF"),
            [this] { DoPDFExport(QString()); }, true);
  AddAction(QStringLiteral("ActionPrint"), report, QStringLiteral("&Stampa..."), QStringLiteral("Stampa"), [this] {
    DoDwgInteract(DC_OP_VIEW_CONTEXT_B, 0, 0);
    DoPrint();
    DoDwgInteract(DC_OP_VIEW_CONTEXT_A, 0, 0);
  });
  AddAction(QStringLiteral("ActionZoomExt"), view, QStringLiteral("Zoom &estensioni"), QStringLiteral("Zoom estensioni"),
            [this] { DoZoomExt(); }, true);
  AddAction(QStringLiteral("ActionZoom"), view, QStringLiteral("&Zoom finestra"), QStringLiteral("Zoom finestra"),
            [this] { DoZoomExecute(); });
  AddAction(QStringLiteral("ActionZoomIn"), view, QStringLiteral("Zoom &in"), QStringLiteral("Zoom in"), [this] { DoZoomIn(); });
  AddAction(QStringLiteral("ActionZoomOut"), view, QStringLiteral("Zoom &out"), QStringLiteral("Zoom out"),
            [this] { DoZoomOut(); });
  AddAction(QStringLiteral("ActionPan"), view, QStringLiteral("&Pan"), QStringLiteral("Pan tempo reale"), [this] { DoPan(); }, true);
  AddAction(QStringLiteral("ActionUNDO"), command, QString(), QStringLiteral("Annulla"),
            [this] { DoDwgInteract(DC_OP_KEYDOWN, 90, 0, 0); }, true);
  AddAction(QStringLiteral("ActionREDO"), command, QString(), stripped(QStringLiteral("&Ripristina")),
            [this] { DoDwgInteract(DC_OP_KEYDOWN, 90, 0, 1); });
  AddAction(QStringLiteral("ActionMOVE"), command, QString(), QStringLiteral("Sposta"), word("MOVE"), true);
  AddAction(QStringLiteral("ActionCopy"), command, QStringLiteral("&Copia"), stripped(QStringLiteral("&Copia")), word("COPY"));
  AddAction(QStringLiteral("ActionRotate"), command, QStringLiteral("&Ruota"), stripped(QStringLiteral("&Ruota")), word("ROTATE"));
  AddAction(QStringLiteral("ActionScale"), command, QStringLiteral("&Scala"), QStringLiteral("Scala"), word("SCALE"));
  AddAction(QStringLiteral("ActionERASE"), command, QString(), stripped(QStringLiteral("&Cancella")), key(46));
  AddAction(QStringLiteral("ActionLINE"), command, QString(), QStringLiteral("Linea"), word("LINE"), true);
  AddAction(QStringLiteral("ActionCIRCLE"), command, QString(), QStringLiteral("Cerchio"), word("CIRCLE"));
  AddAction(QStringLiteral("ActionTEXT"), command, QString(), QStringLiteral("Testo"), word("STEXT"));
  AddAction(QStringLiteral("ActionInsertBlock"), command, QStringLiteral("Inserisci &blocco..."),
            stripped(QStringLiteral("Inserisci &blocco...")), word("INSERT"));
  AddAction(QStringLiteral("ActionDDA"), command, QString(), QStringLiteral("Edita attributi"), word("DDA"));
  AddAction(QStringLiteral("ActionCCOLOR"), command, QString(), QStringLiteral("Cambia colore"), word("CCOLOR"));
  AddAction(QStringLiteral("ActionLAYERS"), command, QStringLiteral("Gestione &layer..."),
            stripped(QStringLiteral("Gestione &layer...")), word("LAYERS"));
  AddAction(QStringLiteral("ActionLWDISPLAY"), properties, QString(), QStringLiteral("Mostra/Nascondi spessori di linea (F7)"),
            key(118), true)->setCheckable(true);
  AddAction(QStringLiteral("ActionSNAP"), properties, QString(), QStringLiteral("Modalità snap (F9)"), key(120), true)
      ->setCheckable(true);
  AddAction(QStringLiteral("ActionOSNAP"), command, QString(), QStringLiteral("Snap ad oggetto (F3)"), key(114))->setCheckable(true);
  AddAction(QStringLiteral("ActionORTHO"), command, QString(), QStringLiteral("Modalità ortogonale (F8)"), key(119))
      ->setCheckable(true);
  AddAction(QStringLiteral("ActionProperties"), properties, QStringLiteral("&Proprietà..."), QStringLiteral("Proprietà"), [this] {
    if (!ShowDwgSettings(this)) return;
    ApplyFontDirs();
    FBackGroundMode = Settings().BGMode;
    FBackGroundColor = Settings().BGColor;
    SettingsDwg();
    ForceUpdate();
  }, true);
  // No control shows this one; it stays in the list as the other commands.
  QAction* box = AddAction(QStringLiteral("ActionBOX"), command, QString(), QString(), word("BOX"));
  ToolBarDwg->removeAction(box);
  // There is no picture set for the engine's commands: a button without a caption shows its
  // hint as its text.
  for (ActionEntry& entry : FActions)
    if (entry.action->text().isEmpty()) entry.action->setText(entry.action->toolTip());
}

QAction* TFrmDwg::Action(const QString& name) const {
  for (const ActionEntry& entry : FActions)
    if (entry.name == name) return entry.action;
  return nullptr;
}

void TFrmDwg::SetOnPrint(std::function<void(TFrmDwg*)> handler) {
  FOnPrint = std::move(handler);
  Action(QStringLiteral("ActionPrint"))->setVisible(bool(FOnPrint));
}

void TFrmDwg::SetActionsEnabled(bool on) {
  const bool dialogs = !CommonDialogsMissing();
  for (const ActionEntry& entry : FActions) {
    QAction* action = entry.action;
    const bool hidden = FReadOnly == 2 || (FReadOnly == 1 && entry.category != QLatin1String("View"));
    if (hidden) {
      action->setEnabled(false);
      action->setVisible(false);
    } else {
      action->setVisible(entry.name != QLatin1String("ActionBOX"));
    }
    if (entry.name == QLatin1String("ActionOpenFile") || entry.name == QLatin1String("ActionProperties")) {
      action->setEnabled(true);
    } else if (entry.name == QLatin1String("ActionPrint")) {
      action->setEnabled(on && FOnPrint);
      if (!hidden) action->setVisible(bool(FOnPrint));
    } else if (entry.name == QLatin1String("ActionDDA")) {
      action->setEnabled(on && dialogs);
      if (!hidden) action->setVisible(dialogs);
    } else {
      action->setEnabled(on);
    }
  }
}

void TFrmDwg::ApplyFontDirs() {
  plotview::SetFontsDir(QString());
  for (const QString& folder : Settings().FontDir.split(QLatin1Char(';'))) {
    if (folder.isEmpty()) break;
    plotview::SetFontsDir(folder);
  }
  if (FDwg) {
    SettingsDwg();
    ForceUpdate();
  }
}

win::HDC TFrmDwg::PanelDC() {
  if (!FPanelDC) FPanelDC = win::GetDC(FPanelHWND);
  return FPanelDC;
}

intptr_t TFrmDwg::Notify(void* userData, int32_t code, intptr_t text) {
  if (!userData) return 0;
  const auto* chars = reinterpret_cast<const char16_t*>(text);
  return static_cast<TFrmDwg*>(userData)->DoDwgCallback(code, chars ? QString::fromUtf16(chars) : QString());
}

void TFrmDwg::DoOpenFile(const QString& fileName) {
  QString name = fileName;
  if (OnFileBeforeOpen) {
    bool open = true;
    OnFileBeforeOpen(this, name, open);
    if (!open) return;
  }
  if (name.isEmpty()) {
    TQnDialogRequest request{};
    request.Owner = win::WindowForWidget(window());
    win::CopyTextToBuffer(request.Filter, QN_DIALOG_TEXT, qn::ResourceText("Disegno di AutoCAD (*.dwg)|*.dwg"));
    request.FilterIndex = 1;
    win::CopyTextToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("dwg"));
    if (ExecOpenDialog(request) == 1) name = win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT);
  }
  if (name.isEmpty() || !QFileInfo(name).isFile()) return;
  ResetPanelCursor();
  FZoomState = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DoCloseFile(true);
  DcView* view = plotview::OpenDwg(name, reinterpret_cast<void*>(FPanelHWND), DC_CANVAS_WINDOW, 1, this, &TFrmDwg::Notify);
  AfterOpen(view, name);
}

void TFrmDwg::DoLoadDb(void* database, const QString& fileName) {
  DcView* view = plotview::LoadDwg(database, reinterpret_cast<void*>(FPanelHWND), DC_CANVAS_WINDOW, 1, this, &TFrmDwg::Notify);
  AfterOpen(view, fileName);
}

void TFrmDwg::AfterOpen(DcView* view, const QString& fileName) {
  FDwg = view;
  if (view) {
    SetActionsEnabled(true);
    plotview::SetCanvasDwg(view, reinterpret_cast<void*>(FPanelHWND), DC_CANVAS_DEVICE_WINDOW);
    plotview::SetCanvasDwg(view, reinterpret_cast<void*>(PanelDC()), DC_CANVAS_DOUBLE_BUFFERED);
    SettingsDwg();
    ResizePanel(0, 0, PanelPreview->width(), PanelPreview->height());
    PanelPreview->update();
    if (OnFileOpening) OnFileOpening(this, fileName);
    win::SetWindowText(FPanelHWND, QString::fromLatin1(kPanelTarget));
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  PanelPreview->setFocus(Qt::OtherFocusReason);
}

void TFrmDwg::DoCloseFile(bool invalidatePanel) {
  if (FDwg) plotview::FreeDwg(FDwg);
  FDwg = nullptr;
  SetActionsEnabled(false);
  if (invalidatePanel) ForceUpdate();
}

void TFrmDwg::DoZoomExt() {
  plotview::ZoomDwg(FDwg, 0);
  ForceUpdate();
}
void TFrmDwg::DoZoomIn() {
  plotview::ZoomDwg(FDwg, 1);
  ForceUpdate();
}
void TFrmDwg::DoZoomOut() {
  plotview::ZoomDwg(FDwg, 2);
  ForceUpdate();
}

void TFrmDwg::DoZoomExecute() {
  if (!FDwg) return;
  FZoomState = kZoomArmed;
  PanelPreview->setCursor(ZoomCursor());
}

void TFrmDwg::DoPan() {
  if (!FDwg) return;
  FZoomState = kPanArmed;
  PanelPreview->setCursor(Qt::OpenHandCursor);
}

void TFrmDwg::DoPrint() {
  if (FOnPrint) FOnPrint(this);
}

void TFrmDwg::SwitchSheet(const QString& sheetName, bool isLayerName) {
  SendDwgCommand(FDwg, QStringLiteral("CSHEET"), {sheetName, isLayerName ? QStringLiteral("1") : QStringLiteral("0")}, 1);
}

void TFrmDwg::SettingsDwg() {
  if (FDwg) plotview::SetBGMode(FDwg, FBackGroundMode, static_cast<DcColorRef>(FBackGroundColor));
}

void TFrmDwg::ForceUpdate() { win::InvalidateRect(FPanelHWND, nullptr, false); }

void TFrmDwg::ResizePanel(int left, int top, int right, int bottom) {
  if (!FDwg) return;
  plotview::TargetRectDwg(FDwg, DcRect{left, top, right, bottom}, 1);
  ForceUpdate();
}

bool TFrmDwg::CmdLine() const { return !PanelCmdLine->isHidden(); }
void TFrmDwg::SetCmdLine(bool shown) { PanelCmdLine->setVisible(shown); }

void TFrmDwg::SetReadOnly(int value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  for (QAction* separator : FSeparators) separator->setVisible(value == 0);
  ToolBarDwg->setVisible(value != 2);
  PanelBottom->setVisible(value == 0);
  PanelPreview->update();
}

int32_t TFrmDwg::DoDwgInteract(int32_t msg, int32_t x, int32_t y, int32_t shift) {
  return plotview::DwgInteract(FDwg, msg, x, y, shift, QString());
}

int32_t TFrmDwg::DoDwgInteract(int32_t msg, int32_t x, int32_t y) { return DoDwgInteract(msg, x, y, ShiftFlag()); }

void TFrmDwg::ToolbarCommand(const QString& word) { SendDwgCommand(FDwg, word, {}, 1); }

void TFrmDwg::ResetPanelCursor() { PanelPreview->unsetCursor(); }

intptr_t TFrmDwg::DoDwgCallback(int32_t action, const QString& text) {
  switch (action) {
    case 1:
      return static_cast<intptr_t>(win::WindowForWidget(window()));
    case 2:
      MemoCmdLine->appendPlainText(text);
      MemoCmdLine->verticalScrollBar()->setValue(MemoCmdLine->verticalScrollBar()->maximum());
      StatusPanel1->setText(text);
      return 0;
    case 3:
      return OnCommandEnded ? OnCommandEnded(this, text) : 0;
    case 4:
      return OnDwgSaved ? OnDwgSaved(this, text) : 0;
    case 5: {
      const int flags = text.toInt();
      Action(QStringLiteral("ActionSNAP"))->setChecked(flags & 1);
      Action(QStringLiteral("ActionOSNAP"))->setChecked(flags & 2);
      Action(QStringLiteral("ActionORTHO"))->setChecked(flags & 4);
      Action(QStringLiteral("ActionLWDISPLAY"))->setChecked(flags & 8);
      return 0;
    }
    case 6:
      StatusPanel0->setText(text);
      return 0;
    case 7: {
      const int n = text.toInt();
      if (n <= 0) {
        ProgressBar->hide();
      } else {
        ProgressBar->setRange(0, n);
        ProgressBar->setValue(0);
        ProgressBar->show();
      }
      return 0;
    }
    case 8:
      ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum()));
      return 0;
    default:
      if (action >= 100) return OnUserCallback ? OnUserCallback(this, action, text) : 0;
      return 0;
  }
}

void TFrmDwg::HandleKey(int key, bool shift, bool ctrl) {
  if (FReadOnly != 0) return;
  switch (key) {
    case 13: {
      const QString text = EditCmdLine->text().trimmed().left(255);
      EditCmdLine->clear();
      StatusPanel1->clear();
      plotview::DwgInteract(FDwg, DC_OP_KEYDOWN, 13, 0, shift ? 1 : 0, text);
      return;
    }
    case 27:
    case 46:
    case 114:
    case 116:
    case 118:
    case 119:
    case 120:
      if (key == 27) {
        EditCmdLine->clear();
        StatusPanel1->clear();
      }
      FZoomState = 0;
      ResetPanelCursor();
      plotview::DwgInteract(FDwg, DC_OP_KEYDOWN, key, 0, 0, QString());
      return;
    case 90:
      if (ctrl) DoDwgInteract(DC_OP_KEYDOWN, 90, 0, shift ? 1 : 0);
      return;
    default:
      return;
  }
}

void TFrmDwg::keyPressEvent(QKeyEvent* event) {
  const int key = WindowsKeyCode(event->key());
  if (key) HandleKey(key, event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
  // A letter or digit typed over the drawing starts a command line.
  const QString text = event->text();
  if (CmdLine() && text.size() == 1 && text[0].isLetterOrNumber() && !(event->modifiers() & Qt::ControlModifier)) {
    EditCmdLine->setText(EditCmdLine->text() + text);
    EditCmdLine->setFocus(Qt::OtherFocusReason);
    EditCmdLine->end(false);
  }
  event->accept();
}

win::LRESULT TFrmDwg::PanelProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_PAINT) {
    if (!FDwg) {
      // No drawing: the panel shows its background, not the drawing last closed.
      if (FPanelDC) QPainter(reinterpret_cast<QPaintDevice*>(FPanelDC)).fillRect(PanelPreview->rect(), PanelPreview->palette().window());
      return 0;
    }
    try {
      plotview::UpdateDwg(FDwg);
    } catch (const std::exception& error) {
      if (FOpenGLAlert) {
        FOpenGLAlert = false;
        QString text = QStringLiteral("Rilevati problemi di compatibilità con l'hardware grafico.\n"
                                      "Possibili errori di visualizzazione del disegno.");
        if (qn::DebugEnabled()) text += QLatin1Char('\n') + QString::fromUtf8(error.what());
        qn::AppMessageBox(text, win::MB_ICONEXCLAMATION, win::WindowForWidget(window()));
      }
    }
    return 0;
  }
  return CallKeptProc(FPanelWndProc, hwnd, message, wParam, lParam);
}

bool TFrmDwg::PanelMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint p = mouse->position().toPoint();
  const int x = p.x(), y = p.y();
  switch (event->type()) {
    case QEvent::MouseMove:
      if (!hasFocus() && !EditCmdLine->hasFocus() && !PanelPreview->hasFocus()) setFocus(Qt::MouseFocusReason);
      if (!(FZoomState & kDragging)) {
        DoDwgInteract(DC_OP_MOUSEMOVE, x, y);
      } else if (FZoomState & (kPanArmed | kMiddlePan)) {
        // The engine moves the picture by device pixels: it follows the hand both ways.
        plotview::PanDwg(FDwg, x - FPt.x(), y - FPt.y());
        FPt = p;
      } else {
        FPt = p;
        plotview::DrawZoomRect(FDwg, DcPoint{x, y}, 0);
      }
      return true;
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        FPt = p;
        if (FZoomState & (kPanArmed | kZoomArmed)) {
          plotview::InitZoomRect(FDwg, DcPoint{x, y});
          FZoomState |= kDragging;
          if (FZoomState & kPanArmed) PanelPreview->setCursor(Qt::ClosedHandCursor);
        } else if (FReadOnly == 0 && PanelPreview->rect().contains(p)) {
          DoDwgInteract(DC_OP_LBUTTONDOWN, x, y);
        }
      } else if (mouse->button() == Qt::RightButton) {
        FPt = p;
        DoDwgInteract(516, x, y);
      } else if (mouse->button() == Qt::MiddleButton) {
        if (!(FZoomState & (kPanArmed | kZoomArmed))) {
          FPt = p;
          FZoomState |= kDragging | kMiddlePan;
          PanelPreview->setCursor(Qt::ClosedHandCursor);
        }
      }
      return true;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) {
        FPt = p;
        if ((FZoomState & kZoomArmed) && (FZoomState & kDragging)) {
          // No "Zoom error" box: the engine's exports keep their errors to themselves, so
          // the zoom to the window has none to hand back.
          plotview::DrawZoomRect(FDwg, DcPoint{x, y}, -1);
          ForceUpdate();
        } else {
          DoDwgInteract(DC_OP_LBUTTONUP, x, y);
        }
        FZoomState &= ~kDragging;
        if (FZoomState & kPanArmed) PanelPreview->setCursor(Qt::OpenHandCursor);
      } else if (mouse->button() == Qt::MiddleButton && (FZoomState & kMiddlePan)) {
        FZoomState &= ~(kDragging | kMiddlePan);
        ResetPanelCursor();
      }
      return true;
    case QEvent::MouseButtonDblClick:
      if (mouse->button() == Qt::LeftButton) {
        if (CommonDialogsMissing()) return true;
        FPt = p;
        DoDwgInteract(DC_OP_LBUTTONDBLCLK, x, y);
      } else if (mouse->button() == Qt::MiddleButton && FDwg) {
        plotview::ZoomDwg(FDwg, 0);
        ForceUpdate();
      }
      return true;
    default:
      return false;
  }
}

bool TFrmDwg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditCmdLine && event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = WindowsKeyCode(keyEvent->key());
    const bool ctrl = keyEvent->modifiers() & Qt::ControlModifier;
    if (!key || (key == 90 && !ctrl)) return false;
    HandleKey(key, keyEvent->modifiers() & Qt::ShiftModifier, ctrl);
    return true;
  }
  if (watched != PanelPreview) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize: {
      // The device context's picture keeps its size while it is held: bind a fresh one.
      if (FDwg && FPanelDC) {
        win::ReleaseDC(FPanelHWND, FPanelDC);
        FPanelDC = 0;
        plotview::SetCanvasDwg(FDwg, reinterpret_cast<void*>(PanelDC()), DC_CANVAS_DOUBLE_BUFFERED);
      }
      ResizePanel(0, 0, PanelPreview->width(), PanelPreview->height());
      return false;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return PanelMouse(event);
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint p = wheel->position().toPoint();
      DoDwgInteract(wheel->angleDelta().y() > 0 ? DC_OP_ZOOM_IN : DC_OP_ZOOM_OUT, p.x(), p.y());
      wheel->accept();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace plotview
