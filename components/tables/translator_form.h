// "Traduttore": the options with which the CAD host translates a drawing's texts and
// attributes through the suite's dictionaries, and "Gestione profili", the editor of the
// attribute pairs of a translation profile.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

#include <QStringList>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace qn {
class TDictData;
}

namespace qn::partkit {

inline const QString kTranslatorKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Translator");

// One attribute pair of a translation profile: the source tag translated into the
// destination tag.
struct TTradPair {
  QString FromAttr, ToAttr;
  bool operator==(const TTradPair&) const = default;
};
// The pairs of profile `name` in the main settings file, up to the first incomplete one.
QList<TTradPair> LoadTradProfile(const QString& name);
// Writes the profile anew: every pair with a source, numbered by position; a pair without
// destination takes its source.
void SaveTradProfile(const QString& name, const QList<TTradPair>& pairs);

class TFormAddAttr : public TQnDlgForm {
 public:
  // `profile` empty: a new profile, its name editable; else a pair of that profile.
  TFormAddAttr(const QString& profile, const TTradPair& pair, QWidget* owner = nullptr);
  QLineEdit* EditProfile() const { return editProfile_; }
  QLineEdit* EditFrom() const { return editFrom_; }
  QLineEdit* EditTo() const { return editTo_; }
  QPushButton* ButtonOk() const { return buttonOk_; }
  // After OK: the trimmed name and pair, the destination filled in.
  QString Profile() const;
  TTradPair Pair() const;

 private:
  void Confirm();
  QLineEdit *editProfile_, *editFrom_, *editTo_;
  QPushButton* buttonOk_;
};

class TFormTradUtils : public TQnDlgForm {
 public:
  explicit TFormTradUtils(QWidget* owner = nullptr);
  ~TFormTradUtils() override;

  void SetDialog(PTradParams ParTradParams);
  // OK: the choices into the caller's record and the registry; the result 3 + scope.
  void ButtonOK();

  QTabWidget* Tabs() const { return tabs_; }
  QComboBox* ComboDict() const { return comboDict_; }
  QComboBox* ComboLangFrom() const { return comboLangFrom_; }
  QListWidget* ListLangTo() const { return listLangTo_; }
  QComboBox* ComboMode() const { return comboMode_; }
  QButtonGroup* Scopes() const { return scopes_; }
  QCheckBox* CheckStyle() const { return checkStyle_; }
  QComboBox* ComboStyle() const { return comboStyle_; }
  QCheckBox* CheckUpper() const { return checkUpper_; }
  QCheckBox* CheckLower() const { return checkLower_; }
  QCheckBox* CheckUnderline() const { return checkUnderline_; }
  QCheckBox* CheckOverline() const { return checkOverline_; }
  QCheckBox* CheckNoAttr() const { return checkNoAttr_; }
  QCheckBox* CheckNoText() const { return checkNoText_; }
  QCheckBox* CheckEdiAct() const { return checkEdiAct_; }
  QCheckBox* CheckOpenEdi() const { return checkOpenEdi_; }
  QCheckBox* CheckOffset() const { return checkOffset_; }
  QDoubleSpinBox* EditOffset() const { return editOffset_; }
  QComboBox* ComboSeparator() const { return comboSeparator_; }
  QComboBox* ComboSepFrase() const { return comboSepFrase_; }
  QComboBox* ComboProfile() const { return comboProfile_; }
  QTreeWidget* ListPairs() const { return listPairs_; }
  QLabel* LabelHint() const { return labelHint_; }
  QPushButton* ButtonOk() const { return buttonOk_; }
  // The profile buttons' work, with the pair editor answered by the user (or a script).
  void NewProfile();
  void RemoveProfile();
  void RestoreDefaultProfile();
  void AddPair();
  void EditPair();
  void DeletePair();

 private:
  void BuildDesign();
  void ActivateLanguages();
  void FillLanguages();
  void ModeChanged();
  void OffsetChanged();
  void DictChanged();
  void LoadProfiles(const QString& select);
  void LoadPairs();
  void SavePairs();
  QList<TTradPair> Pairs() const;

  std::unique_ptr<STradParams> FParams;  // the form's copy of the caller's record
  PTradParams TradParams = nullptr;      // the caller's record
  QStringList DefaultSeparator;          // the language separators, in list order
  std::unique_ptr<TDictData> DictData;
  qint32 FLangFromIndex = 0;  // the position of the primary language in the main list
  bool loading_ = false;      // SetDialog runs: no change step of its own
  QTabWidget* tabs_;
  QComboBox *comboDict_, *comboLangFrom_, *comboMode_, *comboStyle_, *comboSeparator_, *comboSepFrase_,
      *comboProfile_;
  QListWidget* listLangTo_;
  QButtonGroup* scopes_;
  QCheckBox *checkStyle_, *checkUpper_, *checkLower_, *checkUnderline_, *checkOverline_, *checkNoAttr_, *checkNoText_,
      *checkEdiAct_, *checkOpenEdi_, *checkKeepNoTrad_, *checkDeleteNoSel_, *checkOffset_, *checkWords_;
  QDoubleSpinBox* editOffset_;
  QLabel *labelOffset_, *labelHint_;
  QTreeWidget* listPairs_;
  QPushButton* buttonOk_;
};

// QnTraduttore: 2 for a nil record; else the modal result (2 cancel, 3 to 6 the scope).
int32_t Traduttore(win::HWND owner, PTradParams params);

}  // namespace qn::partkit
