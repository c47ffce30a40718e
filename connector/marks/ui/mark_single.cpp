// Single marking of plant symbols.
#include "connector/marks/ui/mark_single.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/user_values.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"
#include "connector/marks/ui/mark_user.h"
#include "controls/cedit_updown.h"
#include "controls/dodir_data.h"

namespace qn {

namespace {

// Composes marks for plant symbols one at a time and serves them through numbered operations.
// Operation 0 creates or reuses one module-wide parser and loads its profile, 2 lets the user edit
// it, 3 returns the next mark for an entity, 4 reports one setting and 1 frees the object. The
// parser keeps a counter per group of entities between calls, so requests in a row give successive
// numbers. The dialog edits a work copy that is assigned back on OK. An event watcher frees the
// parser when its connector is destroyed.
const QString kSection = QStringLiteral("Marksingle");
const QString kKey = QStringLiteral("User");

std::unique_ptr<TMarkSingleParamStringParser>& Global() {
  static std::unique_ptr<TMarkSingleParamStringParser> parser;
  return parser;
}

// Frees the object before the connector it holds goes away.
class TDestroyWatch : public IDbcEventHandler {
 public:
  void DbcUpdateEnt(TLinkbase*, TQnEnt*, int) override {}
  void DbcDestroy(TLinkbase* dbc) override {
    // Other connectors may be destroyed while the parser lives, hence the comparison. The parser's
    // destructor still uses the connector's mark database, so it has to run at this event and not
    // later.
    if (Global() && Global()->Dbc() == dbc) FreeMarkSingleParser();
  }
};

TDestroyWatch& Watch() {
  static TDestroyWatch watch;
  return watch;
}

// Cuts the text to maxChars and adds a terminator, so the buffer must hold maxChars + 1 elements:
// with 34, a text of 40 characters is cut to 34 and buffer[34] gets the zero. A null buffer is
// skipped.
void CopyOut(lb_char* buffer, const QString& text, int maxChars) {
  if (!buffer) return;
  const int n = std::min<int>(int(text.size()), maxChars);
  std::memcpy(buffer, text.utf16(), size_t(n) * sizeof(lb_char));
  buffer[n] = 0;
}

}  // namespace

TMarkSingleParamStringParser::TMarkSingleParamStringParser(TLinkbase* dbc)
    : FDbc(dbc), FMarkDb(dbc ? dynamic_cast<TQnMarkDatabase*>(dbc->MarkDb()) : nullptr) {
  // Called here because a virtual call made in a base class constructor cannot reach this class's
  // override.
  InitParams();
  DefaultParamString = QStringLiteral("%fam%i");
  // The change is remembered only when the setting was off, so the destructor switches back only
  // what this object switched on. A database that already marks plants is neither altered nor
  // regenerated.
  if (FMarkDb && !FMarkDb->Params()->EnableMarkForPlant()) {
    FForceMarkForPlant = true;
    FMarkDb->Params()->SetEnableMarkForPlant(true);
    FMarkDb->Regen(true, false);
  }
}

TMarkSingleParamStringParser::~TMarkSingleParamStringParser() {
  if (FForceMarkForPlant && FMarkDb) {
    FMarkDb->Params()->SetEnableMarkForPlant(false);
    FMarkDb->Regen(true, false);
  }
}

void TMarkSingleParamStringParser::InitParams() {
  TParamStringParserIndexed::InitParams();
  // These names must match the ones tested in Compose, where a name without a branch yields an
  // empty text.
  AddParam(QStringLiteral("="), ResourceText(QStringLiteral("Funzione")), true);
  AddParam(QStringLiteral("+"), ResourceText(QStringLiteral("Ubicazione")), true);
  AddParam(QStringLiteral("fam"), ResourceText(QStringLiteral("Famiglia")), true);
  AddParam(QStringLiteral("i"), ResourceText(QStringLiteral("Indice")), true);
}

void TMarkSingleParamStringParser::LoadFromIni(win::TCustomIniFile& ini, const QString& section, const QString& key) {
  TParamStringParserIndexed::LoadFromIni(ini, section, key);
  Prefix = ini.ReadString(section, QStringLiteral("Prefix"), QString());
  Separator = ini.ReadString(section, QStringLiteral("Separator"), QStringLiteral("."));
  CheckIfMarkExists = ini.ReadInteger(section, QStringLiteral("CheckIfMarkExists"), 1) != 0;
  ApplyMarkConstraint = ini.ReadInteger(section, QStringLiteral("ApplyMarkConstraint"), 0) != 0;
}

void TMarkSingleParamStringParser::SaveToIni(win::TCustomIniFile& ini, const QString& section, const QString& key) {
  TParamStringParserIndexed::SaveToIni(ini, section, key);
  ini.WriteString(section, QStringLiteral("Prefix"), Prefix);
  ini.WriteString(section, QStringLiteral("Separator"), Separator);
  ini.WriteInteger(section, QStringLiteral("CheckIfMarkExists"), CheckIfMarkExists ? 1 : 0);
  ini.WriteInteger(section, QStringLiteral("ApplyMarkConstraint"), ApplyMarkConstraint ? 1 : 0);
}

QString TMarkSingleParamStringParser::GetTitle() const {
  return ResourceText(QStringLiteral("Siglatura simboli impianti"));
}

// Restarts every group's counter. It has to follow any change of ParamString, since FHasIndex is
// worked out only here. The marks already built and the answer about locked symbols are kept.
void TMarkSingleParamStringParser::ResetIndexes() {
  FIndexes.clear();
  FHasIndex = HasParam(ParamString, QStringLiteral("i"));
}

bool TMarkSingleParamStringParser::IsLocked(TQnEnt* entity) {
  if (!FMarkDb || !FMarkDb->Params()->IsLockedEntity(entity, true)) return false;
  // The question is put at the first locked entity and the answer holds for the life of the
  // object. Yes stores 1 and the result is false; No stores 0, and this and every later locked
  // entity is skipped.
  if (FLockedRequestStatus < 0) {
    const int answer = AppMessageBox(
        ResourceText(QStringLiteral(
            "Il simbolo selezionato ha la sigla vincolata. Eseguire comunque la siglatura per i simboli vincolati?")),
        win::MB_YESNO | win::MB_ICONQUESTION, HandleDll());
    FLockedRequestStatus = answer == win::IDYES ? 1 : 0;
  }
  return FLockedRequestStatus == 0;
}

QString TMarkSingleParamStringParser::Compose(TQnEnt* entity, int index) {
  const REntData& d = entity->FData;
  return Parse(ParamString, [&](const QString& param) -> QString {
    if (param == u"=") return FieldText(d.FUN_RIF);
    if (param == u"+") return FieldText(d.UBI_RIF);
    if (param == u"fam") {
      const QString family = FMarkDb ? FMarkDb->Params()->GetSymbolMarkClass(FieldText(d.NOM_BLK)) : QString();
      return family.isEmpty() ? QStringLiteral("??") : family;
    }
    if (param == u"i") return GetPaddedIndex(index);
    if (param == QString(ParamChar())) return QString(ParamChar());
    return QString();
  });
}

QString TMarkSingleParamStringParser::Get(TQnEnt* entity) {
  const REntData& d = entity->FData;
  const QString prefix =
      FMarkDb && FMarkDb->GetUseUbiFun() ? FieldText(d.FUN_RIF) + kKeySep + FieldText(d.UBI_RIF) + kKeySep : QString();
  for (;;) {
    // Composing with a fixed index of 0 gives the same key for entities whose marks differ only by
    // number, so they share a counter. With GetUseUbiFun on, the prefix also separates them by
    // function and location.
    const QString key = prefix + Compose(entity, 0);
    auto it = FIndexes.find(key);
    // StartIndex is read only when a group is first seen: if it is 5, the group counts 5, 6, 7.
    if (it == FIndexes.end()) it = FIndexes.emplace(key, FHasIndex ? StartIndex : 0).first;
    const int index = it->second;
    QString mark = Compose(entity, index);
    // Without an index in the profile, the first mark of a group stays bare and later ones get a
    // number: K, K1, K2. The cut comes after the number is added, so it can remove its digits.
    if (!FHasIndex && index > 0) {
      mark += QString::number(index);
      if (MaxLength() > 0) mark.truncate(MaxLength());
    }
    // Advanced before the existence check, so that continue tries the next number instead of
    // composing the same mark again.
    it->second = index + 1;
    // A mark built before is returned as it is: this also ends the search when the cut to
    // the maximum length keeps giving the same text.
    if (CheckIfMarkExists && !FBuiltMarks.count(mark)) {
      FBuiltMarks.insert(mark);
      if (FMarkDb && FMarkDb->Groups()->MarkExists(entity, mark)) continue;
    }
    return mark;
  }
}

TFormMarkDlg::TFormMarkDlg(QWidget* owner) : TQnDlgForm(owner), FParser(std::make_unique<TParamStringParserIndexed>()) {
  setWindowTitle(ResourceText(QStringLiteral("Siglatura")));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* labelProfile = new QLabel(ResourceText(QStringLiteral("&Profilo di siglatura:")), this);
  ComboBoxParamString = new QComboBox(this);
  labelProfile->setBuddy(ComboBoxParamString);
  auto tool = [this](const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(ResourceText(hint));
    return b;
  };
  SBAdd = tool(QStringLiteral("+"), QStringLiteral("Nuovo"));
  SBModify = tool(QStringLiteral("..."), QStringLiteral("Modifica"));
  SBRemove = tool(QStringLiteral("-"), QStringLiteral("Elimina"));
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(ComboBoxParamString, 1);
  profileRow->addWidget(SBAdd);
  profileRow->addWidget(SBModify);
  profileRow->addWidget(SBRemove);
  grid->addWidget(labelProfile, 0, 0);
  grid->addLayout(profileRow, 0, 1);
  auto* labelStart = new QLabel(ResourceText(QStringLiteral("&Indice iniziale:")), this);
  CEditUpDownStartIndex = new TCEditUpDown(this);
  labelStart->setBuddy(CEditUpDownStartIndex);
  grid->addWidget(labelStart, 1, 0);
  grid->addWidget(CEditUpDownStartIndex, 1, 1);
  auto* labelFormat = new QLabel(ResourceText(QStringLiteral("&Formato dell'indice:")), this);
  ComboBoxIndexPadFormat = new QComboBox(this);
  labelFormat->setBuddy(ComboBoxIndexPadFormat);
  grid->addWidget(labelFormat, 2, 0);
  grid->addWidget(ComboBoxIndexPadFormat, 2, 1);
  layout->addLayout(grid);
  LabelInfo = new QLabel(this);
  layout->addWidget(LabelInfo);
  auto* row = new QHBoxLayout;
  ButtonAdvanced = new QPushButton(ResourceText(QStringLiteral("&Avanzate")), this);
  row->addWidget(ButtonAdvanced);
  row->addStretch();
  ButtonOK = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  row->addWidget(ButtonOK);
  row->addWidget(ButtonCancel);
  layout->addLayout(row);

  // currentIndexChanged also fires for changes made by code, so FFilling keeps half-filled
  // controls from being read into the work copy. The buttons are updated in both cases.
  connect(ComboBoxParamString, &QComboBox::currentIndexChanged, this, [this] {
    UpdateEnabling();
    if (!FFilling) ReadControls();
  });
  connect(CEditUpDownStartIndex, &QDoubleSpinBox::valueChanged, this, [this] {
    if (!FFilling) ReadControls();
  });
  connect(ComboBoxIndexPadFormat, &QComboBox::currentIndexChanged, this, [this] {
    if (!FFilling) ReadControls();
  });
  connect(SBAdd, &QToolButton::clicked, this, [this] {
    if (!EditMarkUser(*FParser, QString())) return;
    FillProfiles(int(FParser->StoredStrings().size()) - 1);
    ReadControls();
  });
  connect(SBModify, &QToolButton::clicked, this, [this] {
    if (EditMarkUser(*FParser, ComboBoxParamString->currentText())) ReadControls();
  });
  connect(SBRemove, &QToolButton::clicked, this, [this] {
    const int i = ComboBoxParamString->currentIndex();
    if (i < 0) return;
    FParser->RemoveStored(ComboBoxParamString->currentText());
    // Selects the entry before the removed one: 2 after removing 3, and still 0 after removing 0.
    // FillProfiles suppresses the reading, so ReadControls is called explicitly.
    FillProfiles(std::max(i - 1, 0));
    ReadControls();
  });
  connect(ButtonAdvanced, &QPushButton::clicked, this, [this] {
    if (FSMData) ShowDodirDataDialog(*FSMData);
  });
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    if (FExternalParser) {
      // Read once more so that what the controls show is what gets assigned, including the item
      // Init selects for an out-of-range pad format. Cancel skips the Assign, so the caller's
      // parser keeps its state.
      ReadControls();
      FExternalParser->Assign(*FParser);
    }
    accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormMarkDlg::~TFormMarkDlg() = default;

// Both pointers are kept, so parser and smData must outlive the dialog's use. FFilling is set
// throughout; otherwise filling the profile list would read the start index and pad format from
// controls not yet set.
void TFormMarkDlg::Init(TParamStringParserIndexed* parser, TDodirData* smData) {
  FExternalParser = parser;
  FParser->Assign(*parser);
  FSMData = smData;
  setWindowTitle(parser->GetTitle());
  FFilling = true;
  FillProfiles(FParser->IndexOfStored(FParser->StoredName));
  CEditUpDownStartIndex->SetValue(FParser->StartIndex);
  ComboBoxIndexPadFormat->clear();
  ComboBoxIndexPadFormat->addItems({QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("00"),
                                    QStringLiteral("000"), QStringLiteral("0000")});
  const int pad = FParser->IndexPadFormat;
  // The item's position is the pad format itself, 0 to 4; any other value selects item 2.
  ComboBoxIndexPadFormat->setCurrentIndex(pad < 0 || pad > 4 ? 2 : pad);
  FFilling = false;
  ButtonAdvanced->setVisible(smData != nullptr);
  UpdateInfo();
}

void TFormMarkDlg::FillProfiles(int index) {
  // The earlier flag is restored rather than cleared, because Init calls this while its own
  // filling is still under way.
  const bool filling = FFilling;
  FFilling = true;
  ComboBoxParamString->clear();
  for (const QString& line : FParser->StoredStrings())
    ComboBoxParamString->addItem(TParamStringParserStored::StoredNameOf(line));
  if (ComboBoxParamString->count())
    ComboBoxParamString->setCurrentIndex(index >= 0 && index < ComboBoxParamString->count() ? index : 0);
  UpdateEnabling();
  FFilling = filling;
}

void TFormMarkDlg::UpdateEnabling() {
  const bool selected = ComboBoxParamString->currentIndex() >= 0;
  ButtonOK->setEnabled(selected);
  SBModify->setEnabled(selected);
  SBRemove->setEnabled(selected);
}

// The parameter string is not held by a control: it is looked up under the selected profile's
// name, so a change made through EditMarkUser to the stored profile is picked up here.
void TFormMarkDlg::ReadControls() {
  FParser->StoredName = ComboBoxParamString->currentText();
  FParser->ParamString = FParser->StoredValue(FParser->StoredName);
  FParser->StartIndex = CEditUpDownStartIndex->IntValue();
  FParser->IndexPadFormat = ComboBoxIndexPadFormat->currentIndex();
  UpdateInfo();
}

void TFormMarkDlg::UpdateInfo() { LabelInfo->setText(FParser->Prompt(FParser->ParamString)); }

bool ShowMarkSingleDialog(TParamStringParserIndexed& parser, TDodirData* smData) {
  auto* form = NewForm<TFormMarkDlg>();
  form->Init(&parser, smData);
  const bool ok = qn::ExecModal(*form) == QDialog::Accepted;
  delete form;
  return ok;
}

TMarkSingleParamStringParser* MarkSingleParser() { return Global().get(); }

// Must run while the connector is alive, because reset() runs the parser's destructor, which may
// switch plant marking off and regenerate the mark database. Without an object it does nothing.
void FreeMarkSingleParser() {
  if (!Global()) return;
  DbcEvents().Remove(&Watch());
  Global().reset();
}

// Returns 1 when done and 0 when refused or cancelled; an unknown operation also returns 1.
// Operations 2 to 4 need an object made by operation 0 and return 0 without one.
int32_t MarkSingleOperation(TLinkbase* dbc, int32_t operation, const QString& cidRif, lb_char* buffer) {
  if (!dbc) return 0;
  auto& parser = Global();
  switch (operation) {
    case 0:
      // A connector other than the one held replaces the object, so that it never keeps a
      // connector the host may destroy.
      if (parser && parser->Dbc() != dbc) FreeMarkSingleParser();
      if (!parser) {
        parser = std::make_unique<TMarkSingleParamStringParser>(dbc);
        parser->SetMaxLength(TMarkSingleParamStringParser::kMaxMarkLength);
        DbcEvents().Add(&Watch());
      }
      parser->LoadFromIni(Paths().MainIniFile, kSection, kKey);
      // Comes after the load, because the loaded ParamString decides FHasIndex. It runs for a
      // reused object too, so operation 0 restarts the numbering each time.
      parser->ResetIndexes();
      return 1;
    case 1:
      FreeMarkSingleParser();
      return 1;
    case 2: {
      if (!parser || !EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
      TDodirData options;
      options.Caption = parser->GetTitle();
      options.RegKey = SuiteRegKey() + QStringLiteral("\\Linkbase\\MarkSingle");
      options.AddField(QStringLiteral("CheckIfMarkExists"), smBool, 0,
                       ResourceText(QStringLiteral("Verifica esistenza sigla")), QString(), 0);
      options.AddField(QStringLiteral("ApplyMarkConstraint"), smBool, 0,
                       ResourceText(QStringLiteral("Vincola simboli siglati")), QString(), 0);
      options.SetValue(QStringLiteral("CheckIfMarkExists"), parser->CheckIfMarkExists);
      options.SetValue(QStringLiteral("ApplyMarkConstraint"), parser->ApplyMarkConstraint);
      // On Cancel the options are dropped unread, so changes made under Avanzate are lost too.
      if (!ShowMarkSingleDialog(*parser, &options)) return 0;
      // These two settings belong to the derived class, while the dialog's work copy is a plain
      // TParamStringParserIndexed, so they travel through the options.
      parser->CheckIfMarkExists = options.GetBool(QStringLiteral("CheckIfMarkExists"));
      parser->ApplyMarkConstraint = options.GetBool(QStringLiteral("ApplyMarkConstraint"));
      parser->SaveToIni(Paths().MainIniFile, kSection, kKey);
      parser->ResetIndexes();
      return 1;
    }
    case 3: {
      if (!parser) return 0;
      TQnEnt* entity = parser->Dbc()->Find(cidRif, false);
      if (!entity || !EntIsMarkable(entity->FData, true) || !EntIsMainSymbol(entity->FData)) return 0;
      // The lock test comes last because it may open a question, which would be pointless for an
      // entity refused anyway.
      if (parser->IsLocked(entity)) return 0;
      CopyOut(buffer, parser->Get(entity), TMarkSingleParamStringParser::kMaxMarkLength);
      return 1;
    }
    case 4:
      if (!parser) return 0;
      CopyOut(buffer, parser->ApplyMarkConstraint ? QStringLiteral("1") : QStringLiteral("0"), 1);
      return 1;
    default:
      return 1;
  }
}

}  // namespace qn
