// The marking dialog.
#include "connector/marks/ui/mark_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/radio_group.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/user_values.h"
#include "connector/marks/mark_database.h"
#include "connector/marks/mark_params.h"
#include "connector/marks/ui/mark_params_dialog.h"
#include "connector/marks/ui/mark_user.h"
#include "controls/cedit_updown.h"
#include "controls/profiles_frame.h"

namespace qn {

namespace {

const QString kProfileKind = QStringLiteral("Mark");

struct TStandardEntry {
  const char* Text;
  int Code;
};
const TStandardEntry kStandards[] = {{"IEC 60750 (Abrogata il 13/03/1996)", 0},
                                     {"CEI 44-6 (Abrogata il 12/11/1998)", 2},
                                     {"CEI EN 61346-1 (Abrogata il 01/08/2012)", 1},
                                     {"CEI EN 81346-2:2012 (Abrogata il 23/07/2022)", 3},
                                     {"CEI EN 81346-2:2020", 4}};

const char* const kSamples[] = {"¦5", "¦3.5", "¦3.081", "¦3.H081", "¦308H", "3¦5", "-¦5", "=AG-¦5", "=AG+AS-¦5", "+AS-¦5"};

// A picture of the marking type: its sample on a light ground (the pictures are ours).
QPixmap TypePicture(int position) {
  QPixmap pixmap(96, 48);
  pixmap.fill(QColor(255, 255, 240));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 95, 47);
  const int mode = position / 2;
  QString text = mode < 10 ? QString::fromUtf8(kSamples[mode]) : QStringLiteral("[ ? ]");
  text.replace(QChar(0x00A6), position % 2 ? QStringLiteral("KA") : QStringLiteral("K"));
  painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
  return pixmap;
}

}  // namespace

TFormMark::TFormMark(QWidget* owner) : TQnDlgForm(owner), FParams(std::make_unique<TQnMarkParams>(nullptr)) {
  setWindowTitle(ResourceText(QStringLiteral("Siglatura simboli")));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  PanelProfiles = new QWidget(this);
  layout->addWidget(PanelProfiles);
  auto* head = new QHBoxLayout;
  LabelTitle = new QLabel(ResourceText(QStringLiteral("Siglatura")), this);
  ImageBmp = new QLabel(this);
  ImageBmp->setFixedSize(96, 48);
  head->addWidget(LabelTitle, 1);
  head->addWidget(ImageBmp);
  layout->addLayout(head);
  RadioGroup = new TRadioGroup(this);
  RadioGroup->setTitle(ResourceText(QStringLiteral("Tipologia di siglatura:")));
  layout->addWidget(RadioGroup);

  auto* mark = new QGroupBox(ResourceText(QStringLiteral("Normativa")), this);
  auto* markGrid = new QGridLayout(mark);
  ComboBoxStandard = new QComboBox(this);
  ComboBoxSort = new QComboBox(this);
  auto* labelStandard = new QLabel(ResourceText(QStringLiteral("&Norma:")), this);
  auto* labelSort = new QLabel(ResourceText(QStringLiteral("&Ordinamento:")), this);
  labelStandard->setBuddy(ComboBoxStandard);
  labelSort->setBuddy(ComboBoxSort);
  markGrid->addWidget(labelStandard, 0, 0);
  markGrid->addWidget(ComboBoxStandard, 0, 1);
  markGrid->addWidget(labelSort, 1, 0);
  markGrid->addWidget(ComboBoxSort, 1, 1);
  layout->addWidget(mark);

  auto* options = new QGroupBox(ResourceText(QStringLiteral("Opzioni")), this);
  auto* optGrid = new QGridLayout(options);
  auto* labelIndex = new QLabel(ResourceText(QStringLiteral("&Indice progressivo da:")), this);
  CEditIndex = new TCEditUpDown(this);
  CEditIndex->SetValue(1);
  labelIndex->setBuddy(CEditIndex);
  LabelUser = new QLabel(ResourceText(QStringLiteral("Tipologia &utente:")), this);
  ComboBoxUser = new QComboBox(this);
  LabelUser->setBuddy(ComboBoxUser);
  auto tool = [this](const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(ResourceText(hint));
    return b;
  };
  SBAdd = tool(QStringLiteral("+"), QStringLiteral("Aggiungi tipologia utente"));
  SBModify = tool(QStringLiteral("..."), QStringLiteral("Modifica tipologia utente"));
  SBRemove = tool(QStringLiteral("-"), QStringLiteral("Cancella tipologia utente"));
  BitBtnOptions = new QPushButton(ResourceText(QStringLiteral("Opzioni avanzate")), this);
  optGrid->addWidget(labelIndex, 0, 0);
  optGrid->addWidget(CEditIndex, 0, 1);
  optGrid->addWidget(LabelUser, 1, 0);
  auto* userRow = new QHBoxLayout;
  userRow->addWidget(ComboBoxUser, 1);
  userRow->addWidget(SBAdd);
  userRow->addWidget(SBModify);
  userRow->addWidget(SBRemove);
  optGrid->addLayout(userRow, 1, 1);
  optGrid->addWidget(BitBtnOptions, 2, 1);
  layout->addWidget(options);

  GroupBoxVincoli = new QGroupBox(ResourceText(QStringLiteral("Vincoli di siglatura")), this);
  auto* lockRow = new QHBoxLayout(GroupBoxVincoli);
  BitBtnLock = new QPushButton(ResourceText(QStringLiteral("&Vincola tutto")), this);
  BitBtnUnlock = new QPushButton(ResourceText(QStringLiteral("&Rimuovi i vincoli")), this);
  lockRow->addWidget(BitBtnLock);
  lockRow->addWidget(BitBtnUnlock);
  layout->addWidget(GroupBoxVincoli);

  auto* info = new QGroupBox(ResourceText(QStringLiteral("Struttura di siglatura:")), this);
  auto* infoLayout = new QVBoxLayout(info);
  LabelInfo = new QLabel(this);
  LabelInfo->setWordWrap(true);
  infoLayout->addWidget(LabelInfo);
  layout->addWidget(info);

  auto* row = new QHBoxLayout;
  ButtonHelp = new QPushButton(QStringLiteral("?"), this);
  row->addWidget(ButtonHelp);
  row->addStretch();
  ButtonOk = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  row->addWidget(ButtonOk);
  row->addWidget(ButtonCancel);
  layout->addLayout(row);

  FFrameProfiles = CreateFrameProfiles(PanelProfiles);
  FFrameProfiles->OnChange = [this](const QString& id) {
    FParams->Read(id);
    LoadControls();
  };
  FFrameProfiles->OnSave = [this](const QString& id, bool& saved) { saved = ApplyAndWrite(true, id); };

  connect(ComboBoxStandard, &QComboBox::currentIndexChanged, this, [this] {
    if (!FReaction) return;
    FillModes(-1);
    UpdateImage();
    ApplyAndShowInfo();
  });
  connect(ComboBoxSort, &QComboBox::currentIndexChanged, this, [this] { ApplyAndShowInfo(); });
  connect(ComboBoxUser, &QComboBox::currentIndexChanged, this, [this] { ApplyAndShowInfo(); });
  connect(CEditIndex, &QDoubleSpinBox::valueChanged, this, [this] { ApplyAndShowInfo(); });
  connect(SBAdd, &QToolButton::clicked, this, [this] {
    if (EditMarkUser(FParams->UserKeys(), QString()) && !FParams->UserKeys().StoredStrings().isEmpty())
      FillUserKeys(TParamStringParserStored::StoredNameOf(FParams->UserKeys().StoredStrings().last()));
  });
  connect(SBModify, &QToolButton::clicked, this, [this] {
    EditMarkUser(FParams->UserKeys(), ComboBoxUser->currentText());
    ApplyAndShowInfo();
  });
  connect(SBRemove, &QToolButton::clicked, this, [this] {
    if (!Ask(QStringLiteral("Rimuovere la tipologia di siglatura utente selezionata?"))) return;
    FParams->RemoveUserKey(ComboBoxUser->currentText());
    FillUserKeys(QString());
  });
  connect(BitBtnOptions, &QPushButton::clicked, this, [this] { ShowMarkParams(*FParams); });
  connect(BitBtnLock, &QPushButton::clicked, this, [this] {
    if (Ask(QStringLiteral("Vincolare la sigla per tutti i simboli dello schema?"))) done(mrLockAll);
  });
  connect(BitBtnUnlock, &QPushButton::clicked, this, [this] {
    if (Ask(QStringLiteral("Rimuovere il vincolo di siglatura da tutti i simboli dello schema?"))) done(mrUnlockAll);
  });
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopicPar(33, 0); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    if (ApplyAndWrite(FSetupOnly, FFrameProfiles->CurrentId())) accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TFormMark::~TFormMark() = default;

bool TFormMark::Ask(const QString& text) {
  return AppMessageBox(ResourceText(text), win::MB_YESNO | win::MB_ICONQUESTION, HandleOfWidget(this)) == win::IDYES;
}

QString TFormMark::StandardLetters(int standard) {
  switch (standard) {
    case 2: return QStringLiteral("KA");
    case 3: return QStringLiteral("KF");
    case 4: return QStringLiteral("KFA");
    default: return QStringLiteral("K");
  }
}

int TFormMark::ImagePosition(int mode, int standard) {
  const int position = mode == 10 ? 20 : 2 * mode + (standard == 2 ? 1 : 0);
  return position >= 0 && position < kImageCount ? position : 0;
}

void TFormMark::Init(TQnMarkDatabase* database, bool setupOnly) {
  FDatabase = database;
  FSetupOnly = setupOnly;
  FFrameProfiles->Init(kProfileKind, RegReadLastStr(QStringLiteral("Pref"), kProfileKind, QString()), setupOnly ? 0 : 1);
  if (database) {
    FParams = std::make_unique<TQnMarkParams>(database);
    FParams->Assign(*database->Params());
    // The user types are those stored, whatever the database was given.
    TQnMarkParams stored(nullptr);
    stored.Read(QString());
    FParams->UserKeys().Assign(static_cast<const TParamStringParserStored&>(stored.UserKeys()));
  } else {
    FParams->Read(FFrameProfiles->CurrentId());
  }
  LoadControls();
}

void TFormMark::LoadControls() {
  FReaction = false;
  ComboBoxStandard->clear();
  int selected = -1;
  for (const TStandardEntry& s : kStandards) {
    ComboBoxStandard->addItem(ResourceText(QString::fromUtf8(s.Text)), s.Code);
    if (s.Code == FParams->Standard()) selected = ComboBoxStandard->count() - 1;
  }
  ComboBoxStandard->setCurrentIndex(selected);
  ComboBoxSort->clear();
  ComboBoxSort->addItems({ResourceText(QStringLiteral("Alto-basso sinistra-destra")),
                          ResourceText(QStringLiteral("Sinistra-destra alto-basso"))});
  // Stored values out of range show the first entry.
  const int sort = FParams->Sort(), mode = FParams->Mode();
  ComboBoxSort->setCurrentIndex(sort >= 0 && sort < ComboBoxSort->count() ? sort : 0);
  FillModes(mode >= 0 && mode <= 10 ? mode : 0);
  FillUserKeys(FParams->UserName());
  CEditIndex->SetValue(FParams->StartIndex());
  FReaction = true;
  ApplyAndShowInfo();
  BitBtnLock->setVisible(!FSetupOnly);
  BitBtnUnlock->setVisible(!FSetupOnly);
  GroupBoxVincoli->setVisible(!FSetupOnly);
}

void TFormMark::FillModes(int itemIndex) {
  if (itemIndex < 0) itemIndex = RadioGroup->ItemIndex() >= 0 ? RadioGroup->ItemIndex() : 0;
  const QString letters = StandardLetters(ComboBoxStandard->currentIndex() >= 0 ? StandardValue() : -1);
  QStringList items;
  for (const char* sample : kSamples) items << QString::fromUtf8(sample).replace(QChar(0x00A6), letters);
  items << QStringLiteral("[ %1 ]").arg(ResourceText(QStringLiteral("Utente")));
  const bool sameCount = RadioGroup->Count() == int(items.size());
  if (sameCount) {
    for (int i = 0; i < int(items.size()); ++i) RadioGroup->SetItem(i, items[i]);
  } else {
    RadioGroup->SetItems(items);
    for (QRadioButton* button : RadioGroup->findChildren<QRadioButton*>())
      connect(button, &QRadioButton::clicked, this, [this] { RadioGroupClick(); });
  }
  RadioGroup->SetItemIndex(itemIndex);
  RadioGroupClick();
}

void TFormMark::RadioGroupClick() {
  const bool user = RadioGroup->ItemIndex() == 10;
  LabelUser->setEnabled(user);
  ComboBoxUser->setEnabled(user);
  UpdateImage();
  ApplyAndShowInfo();
}

void TFormMark::FillUserKeys(const QString& storedName) {
  const bool reaction = FReaction;
  FReaction = false;
  TQnMarkUserKeys& keys = FParams->UserKeys();
  if (!storedName.isEmpty() && keys.IndexOfStored(storedName) < 0 && RadioGroup->ItemIndex() == 10)
    keys.AddStored(storedName, FParams->MarkKey());
  QStringList names;
  for (const QString& line : keys.StoredStrings()) names << TParamStringParserStored::StoredNameOf(line);
  names.sort(Qt::CaseInsensitive);  // the list is sorted
  ComboBoxUser->clear();
  ComboBoxUser->addItems(names);
  int index = storedName.isEmpty() ? 0 : int(names.indexOf(storedName));
  if (index < 0) {
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(storedName, Qt::CaseInsensitive) == 0) index = i;
  }
  ComboBoxUser->setCurrentIndex(names.isEmpty() ? -1 : std::max(index, 0));
  FReaction = reaction;
  ApplyAndShowInfo();
}

int TFormMark::StandardValue() const {
  const int i = ComboBoxStandard->currentIndex();
  return i >= 0 ? ComboBoxStandard->itemData(i).toInt() : 1;
}

void TFormMark::ApplyControls() {
  if (!FReaction) return;
  FParams->SetStandard(StandardValue());
  FParams->SetSort(std::max(ComboBoxSort->currentIndex(), 0));
  FParams->SetMode(std::max(RadioGroup->ItemIndex(), 0));
  FParams->SetUserName(ComboBoxUser->currentText());
  FParams->SetStartIndex(CEditIndex->IntValue());
  FParams->CompileMarkKey();
  FParams->DecodeMarkKey();
}

void TFormMark::ApplyAndShowInfo() {
  if (!FReaction) return;
  ApplyControls();
  const bool user = LabelUser->isEnabled();
  SBAdd->setEnabled(user);
  SBModify->setEnabled(user && ComboBoxUser->currentIndex() >= 0);
  SBRemove->setEnabled(user && ComboBoxUser->currentIndex() >= 0);
  LabelInfo->setText(FParams->GetInfoText());
}

void TFormMark::UpdateImage() {
  const int mode = std::max(RadioGroup->ItemIndex(), 0);
  FImageIndex = ImagePosition(mode, ComboBoxStandard->currentIndex() >= 0 ? StandardValue() : -1);
  ImageBmp->setPixmap(TypePicture(FImageIndex));
}

bool TFormMark::ApplyAndWrite(bool saveProfile, const QString& profileId) {
  if (FSetupOnly) RegWriteLastStr(QStringLiteral("Pref"), kProfileKind, profileId);
  if (RadioGroup->ItemIndex() == 10 && FParams->UserKeys().StoredStrings().isEmpty()) {
    AppMessageBox(ResourceText(QStringLiteral("Nessuna tipologia utente definita.")),
                  win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
    ComboBoxUser->setFocus();
    return false;
  }
  ApplyControls();
  return FParams->Write(saveProfile, profileId);
}

int ShowMarkDialog(TQnMarkDatabase* database, bool setupOnly) {
  auto* form = NewForm<TFormMark>();
  form->Init(database, setupOnly);
  const int result = qn::ExecModal(*form);
  if (result == 1 && database) database->Params()->Assign(*form->Params());
  delete form;
  return result;
}

}  // namespace qn
