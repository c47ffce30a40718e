// The dictionary archive window: a tab per archive dictionary, a grid asked for its cells
// on demand with one column per active language, the search with its options and the
// entry and dictionary commands. Its logic is TDictionaryArchive.
#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include "common/forms/dialog_routines.h"
#include "common/forms/roll_form.h"
#include "utilities/dictionaries/dictionary_archive.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace qn {

// The archive window's settings: search options, the selected dictionary, the placement.
inline const QString kArchiveSettingsKey = QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede\\Settings\\Dizionari");
// The same for the untranslated-entries window.
inline const QString kUntranslatedSettingsKey =
    QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede\\Settings\\Dizionario");

class TFormDizionari;

// The grid's cells, read from the window's list of entries when the view asks.
class TDictionaryGridModel : public QAbstractTableModel {
 public:
  explicit TDictionaryGridModel(TFormDizionari& form);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // The list or the columns changed.
  void Refresh();

 private:
  TFormDizionari& form_;
};

class TFormDizionari : public TRollForm {
 public:
  // `modal`: the entry picker, with OK and Annulla; without `isDb` the untranslated-entries
  // window, which shows one file and has no dictionary commands.
  TFormDizionari(QWidget* owner, bool fromCad, bool modal, bool isDb = true);
  ~TFormDizionari() override;
  // Esc and closing the picker answer as Annulla does (2).
  void reject() override;
  // A roll-up window: it follows the suite's custom style; rolled up, mini button 15.
  int QnFormType() const override { return 1; }
  int MiniButtonKind() const override { return 15; }
  // What a dictionary grid's window carries, so that drag sources recognise it.
  static constexpr win::LONG_PTR kGridUserValue = 1054;

  TDictionaryArchive& Archive() { return archive_; }
  bool FromCad() const { return fromCad_; }

  // The tabs of every dictionary; the one of that index shown (0 or less: the stored one).
  void LoadDizionari(qint32 dictIndex);
  // The untranslated-entries file shown alone; the reports of an older file's import and of
  // the languages activated for it follow.
  void LoadFileDizionario(const QString& fileName);
  // Save-as of the file shown; the caption follows the new name.
  bool SaveAsDizionario(const QString& fileName);
  // The search box's text, without searching.
  void SetSearchTextQuietly(const QString& text);
  // The grid filled again from the archive's list.
  void FillGrid();
  // Highlights a language and lists again; with DBGridColumns the language is stored.
  void HighlightLanguage(qint32 languageId);
  // "Modifica voce": the current entry's texts and wildcard option in the entry dialog;
  // a primary-language text another entry has is refused there. False without a current
  // entry or when cancelled.
  bool EditEntry();
  // The Utilità menu's copy commands: "Importa da altro dizionario", "Importa da voci non
  // tradotte" and, in the untranslated-entries window, "Salva in dizionario".
  void ImportFromDictionary();
  void ImportFromUntranslatedEntries();
  void SaveToDictionary();
  // "Reset impostazioni griglia".
  void ResetGridSettings();
  const RPropDict& PropDict() const { return propDict_; }
  // The 0-based current row, -1 when none.
  int CurrentRow() const;
  // The 0-based rows with a selected cell, in order.
  std::vector<int> SelectedRows() const;
  void FocusRow(int row);

  // The search timer (250 ms, stopped at rest).
  const QTimer& SearchTimer() const { return searchTimer_; }
  // What the timer does when it fires: the grid filled for the search. False, and
  // nothing done, when no search is pending.
  bool RunPendingSearch();

  QAction* Action(const QString& caption) const;
  QTabBar* Tabs() const { return tabs_; }
  QTableView* Grid() const { return grid_; }
  QLineEdit* SearchBox() const { return search_; }
  QComboBox* FilterBox() const { return filter_; }
  QCheckBox* CaseBox() const { return case_; }
  QCheckBox* OnlyCurrentBox() const { return onlyCurrent_; }

  // Grid colours: the highlighted language's column, the even rows.
  QColor HighlightColour() const;
  QColor EvenRowColour() const;

  // What lies under the pointer while rows are dragged: 1 a dictionary grid, 5 the CAD
  // (the window or an ancestor), 0 anything else.
  int DropTargetKind(win::HWND window) const;
  // Dragged rows released over `target`: over the CAD, the hand-off file with the
  // highlighted language (or the current column's) and the selected rows (or the current
  // one), then "_ncv2" to the CAD's top-level window after cancelling its command.
  void DropRows(win::HWND target);

  // The suite's message boxes, owned by the window.
  void ShowWarning(const QString& text);
  bool Ask(const QString& text);

 private:
  void BuildLayout();
  void BuildCommands();
  void SearchChanged(bool textChanged);
  void RebuildTabs();
  void UpdateActions();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void LoadSettings();
  void SaveSettings();
  // The open cell editor's text taken, the editor closed.
  void CloseCellEditor();
  // The model reset and the columns' widths put back.
  void RefreshGrid();
  void showEvent(QShowEvent* event) override;

  TDictionaryArchive archive_;
  bool fromCad_;              // given by the caller; nothing depends on it
  bool modal_;
  bool loading_ = false;      // settings or texts are being put into controls
  bool isDb_;                 // the archive window, not the untranslated-entries one
  RPropDict propDict_;
  QString regSettings_;
  TDictionaryGridModel* model_;
  QTabBar* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* filter_ = nullptr;
  QCheckBox* case_ = nullptr;
  QCheckBox* onlyCurrent_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QList<QAction*> actions_;
  QTimer searchTimer_;
  bool dragStarting_ = false;  // the left button went down over a non-empty cell
  bool dragStarted_ = false;   // and the pointer moved far enough since
  QPoint dragPoint_;           // where the button went down
};

}  // namespace qn
