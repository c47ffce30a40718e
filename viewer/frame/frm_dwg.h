// TFrmDwg: the frame that hosts one drawing of the engine: the panel the engine draws in, the
// toolbar of view and editing actions, the command line with its history and the status bar
// with its progress bar. It turns the panel's input into the engine's interaction codes and
// answers the engine's notify calls.
#pragma once

#include "drawcore.h"
#include "platform/win/device_context.h"
#include "platform/win/window.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolBar;

namespace plotview {

// Interaction mode bits of FZoomState.
enum : int { kPanArmed = 1, kZoomArmed = 2, kDragging = 4, kMiddlePan = 8 };

// One sheet offered to the PDF export: its sheet-number text and the title of its bookmark
// (empty: "Foglio" and the number).
struct TSheetItem {
  QString Text;
  QString Title;
};
using TSheetItems = std::vector<TSheetItem>;

// The bookmark texts of an export, joined by ";": one per sheet, the title or "Foglio" and
// the number; ";" and "|" in a title become blanks, as Pagepress would split there.
QString PdfBookmarkSpec(const TSheetItems& sheets);

class TFrmDwg : public QWidget {
 public:
  // With `parented` the frame is placed in `owner` and fills it.
  explicit TFrmDwg(QWidget* owner = nullptr, bool parented = false);
  ~TFrmDwg() override;
  TFrmDwg(const TFrmDwg&) = delete;
  TFrmDwg& operator=(const TFrmDwg&) = delete;

  void DoOpenFile(const QString& fileName);
  void DoLoadDb(void* database, const QString& fileName);
  void DoCloseFile(bool invalidatePanel);
  void DoZoomExt();
  void DoZoomExecute();
  void DoZoomIn();
  void DoZoomOut();
  void DoPan();
  void DoPrint();
  // The engine's PDF export of the drawing, then a bookmark per sheet and the preview. An
  // empty name exports what the user picks in the sheet list; a name is the unattended
  // conversion of all sheets. `preview` false leaves the finished PDF unopened whatever the
  // options say. True when this export wrote the PDF.
  bool DoPDFExport(const QString& pdfFileName, bool preview = true);
  void SwitchSheet(const QString& sheetName, bool isLayerName);
  void SettingsDwg();
  void ForceUpdate();
  void ResizePanel(int left, int top, int right, int bottom);
  void ApplyFontDirs();
  void SetActionsEnabled(bool on);

  int32_t DoDwgInteract(int32_t msg, int32_t x, int32_t y, int32_t shift);
  int32_t DoDwgInteract(int32_t msg, int32_t x, int32_t y);
  intptr_t DoDwgCallback(int32_t action, const QString& text);
  // The key handler: Windows key code and whether Shift/Ctrl are held.
  void HandleKey(int key, bool shift, bool ctrl);

  DcView* Dwg() const { return FDwg; }
  win::HDC PanelDC();
  win::HWND PanelWindow() const { return FPanelHWND; }
  QWidget* Panel() const { return PanelPreview; }
  int ZoomState() const { return FZoomState; }
  bool CmdLine() const;
  void SetCmdLine(bool shown);
  int ReadOnly() const { return FReadOnly; }
  void SetReadOnly(int value);

  QLineEdit* CommandEdit() const { return EditCmdLine; }
  QPlainTextEdit* CommandHistory() const { return MemoCmdLine; }
  QLabel* StatusPanel(int index) const { return index == 0 ? StatusPanel0 : StatusPanel1; }
  QProgressBar* Progress() const { return ProgressBar; }
  QToolBar* ToolBar() const { return ToolBarDwg; }
  // The action named as in the design ("ActionZoomExt", "ActionLINE", ...), or nullptr.
  QAction* Action(const QString& name) const;

  // Events.
  std::function<void(TFrmDwg*, QString& fileName, bool& open)> OnFileBeforeOpen;
  std::function<void(TFrmDwg*, const QString& fileName)> OnFileOpening;
  std::function<int64_t(TFrmDwg*, int32_t code, const QString& text)> OnUserCallback;
  std::function<int64_t(TFrmDwg*, const QString& text)> OnCommandEnded;
  std::function<int64_t(TFrmDwg*, const QString& text)> OnDwgSaved;
  void SetOnPrint(std::function<void(TFrmDwg*)> handler);
  // Fills the sheets picked in the list and all sheets, for the PDF export.
  std::function<void(TFrmDwg*, TSheetItems& selected, TSheetItems& all)> OnGetSelectedSheet;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct ActionEntry {
    QAction* action;
    QString name;
    QString category;
  };
  void CreateActions();
  QAction* AddAction(const QString& name, const QString& category, const QString& caption, const QString& hint,
                     std::function<void()> run, bool separatorBefore = false);
  void AfterOpen(DcView* view, const QString& fileName);
  win::LRESULT PanelProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  bool PanelMouse(QEvent* event);
  void ResetPanelCursor();
  // Sends the command word of a toolbar action.
  void ToolbarCommand(const QString& word);
  static intptr_t Notify(void* userData, int32_t code, intptr_t text);

  DcView* FDwg = nullptr;           // the engine's view of the open drawing, nil when none
  win::HWND FPanelHWND = 0;         // the panel's window
  win::HDC FPanelDC = 0;            // the panel's device context, taken on first need
  int FZoomState = 0;               // interaction mode bits
  QPoint FPt;                       // last mouse position in panel pixels
  win::WindowProc FPanelWndProc;    // the panel's own procedure, called after the frame's
  int32_t FBackGroundMode = 0;      // copy of BGMode
  int32_t FBackGroundColor = 0;     // copy of BGColor
  std::function<void(TFrmDwg*)> FOnPrint;
  bool FOpenGLAlert = true;         // the graphics-hardware warning has not been shown yet
  int FReadOnly = 0;                // 0 normal, 1 only the view actions, 2 nothing but the view

  QWidget* PanelPreview = nullptr;
  QWidget* PanelCmdLine = nullptr;
  QPlainTextEdit* MemoCmdLine = nullptr;
  QLabel* LabelCmdLine = nullptr;
  QLineEdit* EditCmdLine = nullptr;
  QToolBar* ToolBarDwg = nullptr;
  QWidget* PanelBottom = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  std::vector<ActionEntry> FActions;
  std::vector<QAction*> FSeparators;
};

}  // namespace plotview
