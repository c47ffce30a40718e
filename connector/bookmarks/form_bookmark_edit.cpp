// The bookmark editor dialog.
#include "connector/bookmarks/form_bookmark_edit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <memory>

#include "common/forms/accelerators.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/radio_group.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "connector/bookmarks/bookmark_records.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/ui/shared_locate.h"
#include "controls/cedit.h"

namespace qn {

namespace {

constexpr int kTitleLimit = 67, kResponsibleLimit = 67, kCategoryLimit = 23, kNumberLimit = 35, kDateLimit = 43;
const QString kOkCaption = QStringLiteral("OK"), kSecretCaption = QStringLiteral("???");

// The information library's hidden picture form, owned by the CAD window.
void ShowEasterEgg2020() {
  using TEasterEgg = void (*)(win::WindowId);
  if (auto egg = GetLibProc<TEasterEgg>(QStringLiteral("Aboutbox122.dll"), "EasterEgg2020")) egg(LinkbaseCadWindow());
}

void AddSorted(QStringList& list, const QString& text) {
  if (text.isEmpty()) return;
  const auto at = std::lower_bound(list.begin(), list.end(), text);
  if (at == list.end() || *at != text) list.insert(at, text);
}

}  // namespace

TFormBookmarkEdit::TFormBookmarkEdit(QWidget* owner) : TQnDlgForm(owner) {
  setObjectName(QStringLiteral("FormBookmarkEdit"));
  setWindowTitle(ResourceText("Segnalibro"));
  SetBorderStyle(bsDialog);
  auto* grid = new QGridLayout(this);
  auto label = [this, grid](const char* caption, QWidget* buddy, int row, int column = 0) {
    auto* l = new QLabel(ResourceText(caption), this);
    l->setBuddy(buddy);
    grid->addWidget(l, row, column, Qt::AlignTop);
  };
  EditTitle = new QLineEdit(this);
  MemoDesc = new QPlainTextEdit(this);
  MemoDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CEditUpDownPriorita = new TCEditUpDown(this);
  CEditUpDownPriorita->SetDecimalPlaces(0);
  CEditUpDownPriorita->SetMaxValue(100);
  CEditUpDownPriorita->SetMinValue(0);
  ComboBoxResponsabile = new QComboBox(this);
  ComboBoxResponsabile->setEditable(true);
  ComboBoxCategoria = new QComboBox(this);
  ComboBoxCategoria->setEditable(true);
  RadioGroupStato = new TRadioGroup(this);
  RadioGroupStato->setTitle(ResourceText("Stato"));
  QStringList states;
  for (int code = 0; code < 5; ++code) states << BookmarkStateName(code);
  RadioGroupStato->SetItems(states);
  DateStack = new QStackedWidget(this);
  DateTimePickerData = new QDateTimeEdit(DateStack);
  DateTimePickerData->setCalendarPopup(true);
  EditVari = new QLineEdit(VariousMarker(), DateStack);
  EditVari->setReadOnly(true);
  EditVari->setFrame(false);
  DateStack->addWidget(DateTimePickerData);
  DateStack->addWidget(EditVari);
  EditVari->installEventFilter(this);

  label("Titolo", EditTitle, 0);
  grid->addWidget(EditTitle, 0, 1, 1, 3);
  label("Descrizione", MemoDesc, 1);
  grid->addWidget(MemoDesc, 1, 1, 1, 3);
  label("Priorità", CEditUpDownPriorita, 2);
  auto* priority = new QHBoxLayout;
  priority->addWidget(CEditUpDownPriorita);
  priority->addSpacing(20);
  priority->addStretch(1);
  grid->addLayout(priority, 2, 1);
  label("&Data:", DateTimePickerData, 2, 2);
  grid->addWidget(DateStack, 2, 3);
  label("Responsabile", ComboBoxResponsabile, 3);
  grid->addWidget(ComboBoxResponsabile, 3, 1, 1, 3);
  label("Categoria", ComboBoxCategoria, 4);
  grid->addWidget(ComboBoxCategoria, 4, 1, 1, 3);
  grid->addWidget(RadioGroupStato, 5, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonOk = new QPushButton(kOkCaption, this);
  ButtonOk->setDefault(true);
  ButtonOk->setMouseTracking(true);
  ButtonOk->installEventFilter(this);
  ButtonAnnulla = new QPushButton(ResourceText("Annulla"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonAnnulla);
  grid->addLayout(buttons, 6, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  resize(ScaleValue(480), ScaleValue(400));
  // Hosts that load the library find the controls by name.
  EditTitle->setObjectName(QStringLiteral("EditTitle"));
  MemoDesc->setObjectName(QStringLiteral("MemoDesc"));
  CEditUpDownPriorita->setObjectName(QStringLiteral("CEditUpDownPriorita"));
  ComboBoxResponsabile->setObjectName(QStringLiteral("ComboBoxResponsabile"));
  ComboBoxCategoria->setObjectName(QStringLiteral("ComboBoxCategoria"));
  DateTimePickerData->setObjectName(QStringLiteral("DateTimePickerData"));
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
  AssignAccelerators(this, nullptr, false);
  EditTitle->setFocus();

  CEditUpDownPriorita->OnChange = [this](TCEdit*) {
    if (FLoading) return;
    // A priority that showed the marker becomes an ordinary number.
    CEditUpDownPriorita->SetDisplayFormat(QString());
    CEditUpDownPriorita->SetMinValue(0);
  };
  connect(DateTimePickerData, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (FLoading) return;
    BringPickerToFront();
    DateTag = 0;
  });
  connect(ButtonOk, &QPushButton::clicked, this, &TFormBookmarkEdit::ButtonOkClick);
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormBookmarkEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditVari && event->type() == QEvent::FocusIn) {
    // The date stays unwritten (Tag -1) until it is changed.
    BringPickerToFront();
    DateTimePickerData->setFocus();
  } else if (watched == ButtonOk && event->type() == QEvent::MouseMove) {
    const bool ctrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
    ButtonOk->setText(ctrl ? kSecretCaption : kOkCaption);
  }
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormBookmarkEdit::BringPickerToFront() { DateStack->setCurrentWidget(DateTimePickerData); }

void TFormBookmarkEdit::FillSuggestionLists() {
  FOperatori.clear();
  FCategorie.clear();
  for (TQnEnt* ent : LiveBookmarks(FDbc)) {
    AddSorted(FOperatori, GetDe2Rif(ent->FData));
    AddSorted(FCategorie, FieldText(ent->FData.FUN_RIF));
  }
}

bool TFormBookmarkEdit::LoadRecord(TLinkbase* dbc, REntData* record) {
  FDbc = dbc;
  FEntData = record;
  FillSuggestionLists();
  FLoading = true;
  const QString marker = VariousMarker();
  const REntData& e = *record;
  EditTitle->setText(GetDesRif(e));
  MemoDesc->setPlainText(OwnedText(e.FOR_MAZ));

  const QString priority = FieldText(e.SIG_APP);
  if (priority != marker) {
    CEditUpDownPriorita->SetDisplayFormat(QString());
    CEditUpDownPriorita->SetMinValue(0);
    CEditUpDownPriorita->SetValue(BookmarkNumber(priority));
    CEditUpDownPriorita->Format();
  } else {
    // The negative section shows the marker for the value -1.
    CEditUpDownPriorita->SetDisplayFormat(QStringLiteral("0;") + marker);
    CEditUpDownPriorita->SetMinValue(-1);
    CEditUpDownPriorita->SetValue(-1);
    CEditUpDownPriorita->Format();
  }

  ComboBoxResponsabile->clear();
  ComboBoxResponsabile->addItems(FOperatori);
  ComboBoxResponsabile->setEditText(GetDe2Rif(e));
  ComboBoxCategoria->clear();
  ComboBoxCategoria->addItems(FCategorie);
  ComboBoxCategoria->setEditText(FieldText(e.FUN_RIF));

  const QString state = FieldText(e.SIG_MOR);
  RadioGroupStato->SetItemIndex(state != marker ? BookmarkNumber(state) : -1);

  const QString date = FieldText(e.COE_UTI);
  if (date != marker) {
    BringPickerToFront();
    DateTag = 0;
    QDateTime parsed;
    if (ParseBookmarkDate(date, parsed)) DateTimePickerData->setDateTime(QDateTime(parsed.date(), parsed.time()));
    else DateTimePickerData->setDateTime(QDateTime::currentDateTime());
  } else {
    DateStack->setCurrentWidget(EditVari);
    DateTag = -1;
  }
  FLoading = false;
  return true;
}

bool TFormBookmarkEdit::LoadRecordByHandle(TLinkbase* dbc, const QString& key, REntData*& record) {
  TQnEnt* ent = dbc ? dbc->Find(key, false) : nullptr;
  if (!ent) return false;
  record = &ent->FData;
  return LoadRecord(dbc, record);
}

void TFormBookmarkEdit::ReadControls() {
  if (!FEntData) return;
  const QString marker = VariousMarker();
  auto cut = [](const QString& text, int limit) { return text.left(limit); };
  std::unique_ptr<TDbcLocker> lock;
  if (FDbc) lock = std::make_unique<TDbcLocker>(*FDbc);
  REntData& e = *FEntData;
  if (EditTitle->text() != marker) SetField(e._DES_RIF, cut(EditTitle->text(), kTitleLimit));
  if (CEditUpDownPriorita->text() != marker) SetField(e.SIG_APP, cut(CEditUpDownPriorita->text(), kNumberLimit));
  if (ComboBoxResponsabile->currentText() != marker)
    SetField(e._DE2_RIF, cut(ComboBoxResponsabile->currentText(), kResponsibleLimit));
  if (ComboBoxCategoria->currentText() != marker)
    SetField(e.FUN_RIF, cut(ComboBoxCategoria->currentText(), kCategoryLimit));
  if (RadioGroupStato->ItemIndex() != -1)
    SetField(e.SIG_MOR, cut(QString::number(RadioGroupStato->ItemIndex()), kNumberLimit));
  if (DateTag == 0) SetField(e.COE_UTI, cut(FormatBookmarkDate(DateTimePickerData->dateTime()), kDateLimit));
  if (MemoDesc->toPlainText() != marker) ReplaceAllocStr(e.FOR_MAZ, MemoDesc->toPlainText());
}

void TFormBookmarkEdit::ButtonOkClick() {
  if (ButtonOk->text() == kSecretCaption) ShowEasterEgg2020();
  ReadControls();
  accept();
}

namespace {

int RunEditor(TFormBookmarkEdit* form) { return qn::ExecModal(*form) == QDialog::Accepted ? 1 : 0; }

}  // namespace

int EditBookmarkByHandle(TLinkbase* dbc, const QString& key, REntData*& record) {
  std::unique_ptr<TFormBookmarkEdit> form(NewForm<TFormBookmarkEdit>());
  if (!form->LoadRecordByHandle(dbc, key, record)) return 2;
  return RunEditor(form.get());
}

int EditBookmarkRecord(TLinkbase* dbc, REntData* record) {
  if (!record) return 0;
  std::unique_ptr<TFormBookmarkEdit> form(NewForm<TFormBookmarkEdit>());
  form->LoadRecord(dbc, record);
  return RunEditor(form.get());
}

}  // namespace qn
