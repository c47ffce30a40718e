// TFormQnSheet: the viewer's main window. The list of the drawing's sheets (columns from the
// title blocks) beside the drawing frame; the window, splitter, column and recent-file
// settings; the save question; locating a component by tag; printing and PDF export.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "viewer/dialogs/form_cols.h"
#include "viewer/engine/dwg_engine.h"
#include "viewer/frame/frm_dwg.h"
#include "viewer/sheets/info_fogli.h"

#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace plotview {

class TRecentList;

// The program's title text.
inline constexpr char PLOTVIEW_TITLE[] = "Korvessa";
// The settings key of the main form (current user).
inline constexpr char PLOTVIEW_SETTINGS_KEY[] = "Software\\Norvane\\R12.2\\Plotview\\Settings";
inline constexpr char PLOTVIEW_COLUMNS_KEY[] = "Software\\Norvane\\R12.2\\Plotview\\Columns";

// The drawing and the PDF output named on the command line, as typed; empty when none.
void SetCommandLineFiles(const QString& dwgFileName, const QString& pdfFileName);
QString CmdDwgFileName();
QString CmdPdfFileName();

class TFormQnSheet : public qn::TQnDlgStdForm {
 public:
  explicit TFormQnSheet(QWidget* owner = nullptr);
  ~TFormQnSheet() override;

  // The one main form while it exists (the engine's callbacks reach it through this).
  static TFormQnSheet* Instance();

  void ImpostaListView();
  void LeggiColonneDaRegistro();
  void ScriviColonneSuRegistro();
  void OrdinaListaColonne();
  void ChangeDwg();
  void LeggiCartigliClick();
  void SortList();
  // A click on the header of column `index`.
  void ColumnClick(int index);
  void SelectAll();
  void LocateSymbol(const QString& tag);
  void TrovaSiglaClick();
  void ColonneClick();
  void AboutClick();
  void PrintSheets();
  // Draws one sheet (the row's, or the current view for none) into `r` of the page.
  void NewPrintSheet(win::HDC dc, QTreeWidgetItem* item, const win::RECT& r, int dx, int dy);
  // The registered engine functions.
  int32_t AskDrawingPassword(int32_t* length, char16_t* buffer);
  void ShowMeterPos(int32_t percent);
  // The deferred open of the command line's drawing and, with a PDF path, the conversion,
  // whose outcome ends the program (ConvertCommandLinePdf).
  void TimerColumnBugTimer();
  // The command line's conversion. Where nobody can confirm the options (no display) they
  // are taken as last stored, as if OK were pressed unchanged, and the PDF is not opened. A
  // drawing that does not open or a PDF not written is told on standard error. 0 when the
  // PDF was written, else 1: the program's exit code.
  int ConvertCommandLinePdf();
  // The save question, when the drawing was changed: false when the user cancels.
  bool AskSaveChanges();

  TFrmDwg* FrmDwg = nullptr;
  QTreeWidget* ListView = nullptr;
  QSplitter* Splitter = nullptr;
  QWidget* StatusBar = nullptr;
  QMenuBar* MenuBar = nullptr;
  QMenu* MenuFile = nullptr;
  QMenu* PopupMenuListView = nullptr;
  QTimer* Timer = nullptr;
  QTimer* TimerColumnBug = nullptr;
  QAction* ActionColonne = nullptr;
  QAction* ActionAbout = nullptr;
  QAction* ActionTrovaSigla = nullptr;

  int ParamSort = 256;
  bool FDwgChanged = false;
  int LastSheet = -1;
  int StatusBarPos = 0;
  std::vector<TLayerStruct> ListaLayer;
  TColumnList ListaColonne;
  int NrFogli = 0;
  TInfoFogli InfoFogli;
  TRecentList* RecentList() const { return FRecentList.get(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The main window ends only by closing (with its save question): Esc belongs to the
  // drawing's commands, never to the dialog base.
  void reject() override {}

 private:
  void CreateMenus();
  void RegisterShellVerb();
  void FileOpening(const QString& fileName);
  void GetSelectedSheets(TSheetItems& selected, TSheetItems& all);
  void SelectionChanged();
  // Saving the settings and closing the drawing, once, at the end.
  void FormDestroy();

  QString FRegKey;
  std::unique_ptr<TRecentList> FRecentList;
  bool FSortChosen = false;  // a header was clicked since the last open
  bool FDestroyed = false;
};

}  // namespace plotview
