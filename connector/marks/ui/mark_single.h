// Marking plant symbols one at a time: the profile parser that composes each entity's mark
// from its function, location, family and a running index; the dialog in which the user
// chooses the profile; and the operations behind the single-marking export. While the
// module's single-marking object exists, its connector's mark database marks plant symbols.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <set>

#include "common/forms/qn_dlg_form.h"
#include "connector/dbc_events.h"
#include "connector/marks/mark_params.h"  // TCaseInsensitiveLess
#include "connector/marks/param_string_parser.h"
#include "linkbase.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace qn {

inline namespace spin_box { class TCEditUpDown; }  // controls/cedit_updown.h
class TDodirData;
class TLinkbase;
class TQnEnt;
class TQnMarkDatabase;

class TMarkSingleParamStringParser : public TParamStringParserIndexed {
 public:
  static constexpr int kMaxMarkLength = 34;

  // Switches plant marking on in the connector's mark database when it is off (and back off
  // on destruction). REQUIRES: the connector outlives the object.
  explicit TMarkSingleParamStringParser(TLinkbase* dbc);
  ~TMarkSingleParamStringParser() override;

  void InitParams() override;
  using TParamStringParserIndexed::LoadFromIni;
  using TParamStringParserIndexed::SaveToIni;
  void LoadFromIni(win::TCustomIniFile& ini, const QString& section, const QString& key) override;
  void SaveToIni(win::TCustomIniFile& ini, const QString& section, const QString& key) override;
  QString GetTitle() const override;

  void ResetIndexes();
  // Asks once whether locked symbols are marked too; true when the entity is to be skipped.
  bool IsLocked(TQnEnt* entity);
  // The entity's next mark.
  QString Get(TQnEnt* entity);
  QString Compose(TQnEnt* entity, int index);

  TLinkbase* Dbc() const { return FDbc; }
  TQnMarkDatabase* MarkDb() const { return FMarkDb; }
  bool ForceMarkForPlant() const { return FForceMarkForPlant; }

  QString Prefix;
  QString Separator = QStringLiteral(".");
  bool CheckIfMarkExists = true;
  bool ApplyMarkConstraint = false;

 private:
  TLinkbase* FDbc;
  TQnMarkDatabase* FMarkDb;
  std::map<QString, qint32> FIndexes;                  // group key -> next index
  std::set<QString> FBuiltMarks;                       // marks already produced (case counts)
  bool FHasIndex = false;
  bool FForceMarkForPlant = false;
  qint32 FLockedRequestStatus = -1;  // -1 not asked, 1 mark locked symbols, 0 skip them
};

class TFormMarkDlg : public TQnDlgForm {
 public:
  explicit TFormMarkDlg(QWidget* owner = nullptr);
  ~TFormMarkDlg() override;
  void Init(TParamStringParserIndexed* parser, TDodirData* smData);
  void FillProfiles(int index);
  void ReadControls();
  void UpdateInfo();
  TParamStringParserIndexed& WorkCopy() { return *FParser; }

  QComboBox* ComboBoxParamString;
  QToolButton* SBAdd;
  QToolButton* SBModify;
  QToolButton* SBRemove;
  TCEditUpDown* CEditUpDownStartIndex;
  QComboBox* ComboBoxIndexPadFormat;
  QLabel* LabelInfo;
  QPushButton* ButtonAdvanced;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 private:
  void UpdateEnabling();

  TParamStringParserIndexed* FExternalParser = nullptr;  // the caller's
  std::unique_ptr<TParamStringParserIndexed> FParser;     // the work copy
  TDodirData* FSMData = nullptr;                          // may be nil
  bool FFilling = false;                                  // the controls are set by code
};

bool ShowMarkSingleDialog(TParamStringParserIndexed& parser, TDodirData* smData);

// The module's single-marking object (nil outside operations 0 to 1).
TMarkSingleParamStringParser* MarkSingleParser();
void FreeMarkSingleParser();

// The single-marking export's operations on a live connector. `buffer`, for operations 3
// and 4, holds at least 35 characters.
int32_t MarkSingleOperation(TLinkbase* dbc, int32_t operation, const QString& cidRif, lb_char* buffer);

}  // namespace qn
