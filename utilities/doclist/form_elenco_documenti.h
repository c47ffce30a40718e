// "Elenco documenti allegati ai materiali": the documents attached to the articles of a
// drawing's components, one row per document, filtered by language and type; opened, printed
// (to the default printer, or into one PDF file) and exported as an HTML index with copies of
// the documents in a "Docs" folder beside the schema.
#pragma once

#include "qn_attr.h"
#include "reports/headers/page_setup.h"
#include "tables/project/language_codes.h"
#include "utilities/doclist/doc_record_list.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace qn {

// The column kinds, in the order of the item texts.
enum TDocColumn {
  dcFunzione, dcUbicazione, dcSigla, dcCodice, dcCodiceAlternativo, dcDescrizione, dcCostruttore, dcGruppo,
  dcFamiglia, dcLingua, dcDocumento, dcMarchio, dcNormativa, dcCount
};

class TFormElencoDocumenti : public QDialog {
 public:
  // Raises EQnError when a table of the article archive does not open.
  explicit TFormElencoDocumenti(QWidget* parent = nullptr);
  ~TFormElencoDocumenti() override;

  bool Init(const TAttr* attr, const QString& fileSchema, int langId);
  // Fills the list again from the chain; false (and an empty list) without rows.
  bool FillList();

  bool IncludiSigla() const { return FIncludiSigla; }
  bool UseUbi() const { return FUseUbi; }
  bool UseFun() const { return FUseFun; }
  // The key-column commands, with what each turns on or off with it; the list is refilled.
  void ToggleSigla();
  void ToggleUbicazione();
  void ToggleFunzione();
  // 0, 1, 2: the alternative code shown.
  void SetCodiceAlternativo(int index);
  void SetLinguaArticoli(int comboIndex);
  void SelectAll(bool checked);

  // The columns shown, in order.
  std::vector<TDocColumn> Columns() const;
  QTreeWidget* ListView() const { return QnListView; }
  QComboBox* ComboLingua() const { return ComboBoxLingua; }
  QComboBox* ComboLinguaArticoli() const { return ComboBoxLinguaArticoli; }
  QComboBox* ComboGruppo() const { return ComboBoxGruppo; }
  const TDocRecordList& Records() const { return *DocRecordList; }
  const QString& LocalDocsDir() const { return FLocalDocsDir; }
  const QString& LocalFile() const { return FLocalFile; }

  // "Apri documento": the selected row's document with its program; never a program itself.
  bool OpenDocument(QTreeWidgetItem* item);
  // "St&ampa": asks, then prints the checked rows' files, each once.
  void Stampa();
  // The printing itself: into `pdfFile` (joined in order) or, without one, to the default
  // printer. The names that failed.
  QStringList PrintDocuments(const QString& pdfFile);
  // "&Crea indice": asks the columns, then writes the index and opens it.
  void CreaIndice();
  // The index with the options checked (column kinds): copies the files, writes LocalFile.
  // False when the Docs folder cannot be made. `failed` receives the names not copied.
  bool WriteIndex(const std::vector<TDocColumn>& options, QStringList* failed);
  // The options the index offers (column kinds) and which of them are checked.
  std::vector<TDocColumn> IndexOptions() const;
  std::vector<bool> IndexOptionsChecked() const;
  void StoreIndexOptions(const std::vector<bool>& checked) const;

 private:
  void BuildColumns();
  // "ColsWidth": a "100" for each key column not shown, then the shown columns' widths.
  void SaveWidths();
  QString ItemText(const TDocRecord& record, TDocColumn column) const;
  QString DocumentFile(const QString& name) const;

  QTreeWidget* QnListView;
  QComboBox *ComboBoxLingua, *ComboBoxLinguaArticoli, *ComboBoxGruppo;
  QAction *ActionSigla, *ActionUbicazione, *ActionFunzione;
  QAction* ActionCodice[3];
  const TAttr* ElencoMateriali = nullptr;
  QString FFileSchema, FLocalDocsDir, FLocalFile;
  bool FIncludiSigla = true, FUseUbi = true, FUseFun = true;
  bool FColumnsShown = false;  // the columns were built: their widths are worth keeping
  int FLangID = 0;
  TLanguageCodes LanguageCodes{true, false};
  std::unique_ptr<TDocRecordList> DocRecordList;
};

}  // namespace qn
