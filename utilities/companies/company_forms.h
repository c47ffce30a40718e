// The companies archive: its window (kinds tree, list, new, edit, copy, delete, find, pack,
// choose), the company editor and the find dialog, and mail to a company's contacts.
#pragma once

#include <QString>

#include <map>

#include "common/forms/qn_dlg_form.h"
#include "tables/project/articles/company_table.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qn {

// The filter of a typed search over the company's name, representative, sector, address and
// town: mode 0 starts with, 1 contains, 2 ends with, 3 whole word. An all-lower-case text
// matches any case. Empty for an empty text. The text is always a quoted literal of the
// expression: double quotes become blanks.
QString CompanyFindFilter(const QString& text, int mode);

// Opens the desktop's mail compose for the address: 0 when started, 0 and nothing for a
// blank address, 1 when no mail compose is available. This platform has no Simple MAPI: the
// mail program gets a mailto address, which carries no display name for the recipient.
int SendMapiMail(const QString& recipientName, const QString& recipientAddress);

// The web address opened by the editor's web button: only http and https addresses.
bool OpenCompanyWebPage(const QString& text);

class TFormFnd003 : public TQnDlgForm {
 public:
  explicit TFormFnd003(QWidget* owner = nullptr);
  QString cFilter;

 private:
  void FindClick();
  void ClearClick();
  QComboBox* ComboText;
  QComboBox* ComboMode;
};

// The find dialog over the companies list; its filter (empty: all).
QString ShowCompanyFind(QWidget* owner);

class TFormMod003 : public TQnDlgForm {
 public:
  explicit TFormMod003(QWidget* owner = nullptr);
  bool Read_db003(int code, DBDATA table);
  void Assign_db003(int& code, DBDATA table);
  void ReadData(const RDatiDitta& record);
  void WriteData(RDatiDitta& record) const;
  void SetReadOnly(bool readOnly);
  void SetClient(bool client);
  int FTipoArchivio = 0;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OkClick();
  void DitteClick();
  void ResetClick();
  void SendTo(const char* nameField, const char* addressField);
  void BuildPictures(QWidget* logoPage, QWidget* qrPage);
  void ShowLogo(const QString& path);
  void ShowQr(const QString& file);
  void FillQrList();
  void NewQrClick();
  QLineEdit* Edit(const char* field) const { return FEdits.at(field); }
  QComboBox* List(const char* field) const { return FLists.at(field); }
  QString Text(const char* field) const;
  void SetText(const char* field, const QString& text);
  std::map<std::string, QLineEdit*> FEdits;
  std::map<std::string, QComboBox*> FLists;
  QTabWidget* Pages;
  QCheckBox* CheckCommittente;
  QGroupBox* GroupProgettista;
  QDateEdit* EditBirthDay;
  QLineEdit* EditPassword;
  QString FLogo, FQr;
  QLabel *LabelLogoPath, *ImageLogo, *LabelQrPath, *ImageQr;
  QListWidget* ListQr;
  QPushButton *ButtonLogoOpen, *ButtonLogoClear, *ButtonQrNew;
};

class TFormDitte : public TQnDlgForm {
 public:
  explicit TFormDitte(QWidget* owner = nullptr, bool modal = true);
  ~TFormDitte() override;
  void SetArchivio(int tipoArchivio);
  QString GetFiltro() const;
  void Fill(const QString& filter, int code);

  int IndiceFiltro = -1;
  bool FAtoZ = true;
  int OldCol = -1;
  int ResultBuffer = 0;
  DBDATA DbData = nullptr;
  void* DbIndex = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void NodeSelected(QTreeWidgetItem* node);
  void UpdateActions();
  void SelectClick();
  void NewClick();
  void EditClick();
  void CopyClick();
  void DeleteClick();
  void FindClick();
  void CompactClick();
  void SortColumn(int column);
  int SelectedCode() const;
  bool OpenTable();
  void SaveSize();
  bool FModal;
  QTreeWidget* Tree;
  QTreeWidget* List;
  QAction *ActionSelect, *ActionNew, *ActionEdit, *ActionCopy, *ActionDelete, *ActionFind, *ActionCompact, *ActionRefresh;
};

// The company editor as the company-data dialog of the general settings or of a job; the
// record is filled back on "OK" (true).
bool EditDatiDitta(RDatiDitta& record, bool readOnly, bool general);
// The record as the "Firm" of the project's company data: an SQLite project keeps it in
// its own ini table, another project in its ".ini" beside it, no project in the main
// settings file. False when it could not be saved.
bool SaveFirm(const RDatiDitta& record, const QString& projectFile);

// The company editor over a record of the table (-1 when nothing was stored).
int NewCompany(DBDATA table, int kind);
void EditCompany(DBDATA table, int code);
int CopyCompany(DBDATA table, int code);

}  // namespace qn
