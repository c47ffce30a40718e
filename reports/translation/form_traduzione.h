// The report-title translation window ("Traduzioni", shown as "Preferenza lingua" by the
// exports): a page of titles and a page of report texts, each a grid with the key and one
// column per language, the search box, the missing-text filter, the empty-text button and
// the clipboard exchange. A thin view over TFormTraduzioneLogic.
#pragma once

#include <memory>

#include "common/forms/qn_dlg_form.h"
#include "reports/translation/form_traduzione_logic.h"

class QAction;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace qn {

class TFindEdit;

class TFormTraduzione : public TQnDlgForm {
 public:
  explicit TFormTraduzione(QWidget* owner = nullptr);
  ~TFormTraduzione() override;

  TFormTraduzioneLogic& Logic() { return *FLogic; }
  // Only the report texts that are one of `details`, on their page alone.
  void FilterDetails(const QStringList& details);

  // Handlers, as the controls run them.
  void ButtonOKClick();
  void ButtonNullClick();
  void CopyClick();
  void PasteClick();
  void ButtonTranslateClick();
  void ApplyFilter();

  // Parts, by their design names.
  QTabWidget* PageControlDescrizioni = nullptr;
  QTableWidget* StringGridHeader = nullptr;
  QTableWidget* StringGridDetail = nullptr;
  TFindEdit* FindEdit = nullptr;
  QComboBox* ComboBoxEmptyCol = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonTranslate = nullptr;
  QPushButton* ButtonNull = nullptr;
  QAction* ActionCopy = nullptr;
  QAction* ActionPaste = nullptr;

 private:
  TFormTraduzioneLogic::TPage ActivePage() const;
  QTableWidget* ActiveGrid() const;
  void FillGrid(TFormTraduzioneLogic::TPage page);
  void CellEdited(TFormTraduzioneLogic::TPage page, int row, int column);
  // The page, the first language column of each grid and the placement of the last time.
  void RestoreSettings();

  std::unique_ptr<TFormTraduzioneLogic> FLogic;
  bool FFilling = false;  // the grids are being filled: edits are not the user's
};

// The library's own translator exports, bound by name as any module binds them (false when
// the entry is missing; the loader has said so). The language pair: the indexes of the
// chosen names. The translator: a text list as QnTranslator takes it.
bool CallQnSelectTranslation(win::HWND owner, const QStringList& names, int& fromIndex, int& toIndex);
bool CallQnTranslator(win::HWND owner, TAttr* list);

// The window for the exports: modal, the usage counted, freed after; with `details` it
// shows only those report texts.
void ShowTranslationPreferences();
void ShowTranslationDetails(const QStringList& details);

}  // namespace qn
