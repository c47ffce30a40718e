// The cross-reference editor.
#include "connector/wiredialogs/form_rinvii.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/forms/control_props.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/text/format_settings.h"
#include "connector/ent_record.h"
#include "connector/link_manager.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/wire/wire_basic.h"
#include "connector/wiredialogs/wire_param_objects.h"
#include "controls/sedit.h"
#include "tables/project/dictionary_pick.h"

namespace qn {
namespace {

QString R(const char* builtIn) { return ResourceText(QString::fromUtf8(builtIn)); }

QString LinksRegKey() { return SuiteRegKey() + QStringLiteral("\\Linkbase\\Links"); }

// The direction buttons in design order with their block prefixes.
constexpr const char* kPrefixes[] = {"NARIF2", "NPRIF1", "NARIF1", "NPRIF2"};

void SetBoxColor(QWidget* box, const QColor& color) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, color);
  box->setPalette(palette);
}

QColor WindowColor() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

// Phase and level ("#" part) of a return text.
void SplitPhase(const QString& text, QString& phase, QString& level) {
  QString branch;
  SplitReturnMark(text, phase, level, branch);
}

}  // namespace

QStringList LoadBlockSuffixes() { return ReturnBlockSuffixes(Paths().LibraryDir + QStringLiteral("/Lib0")); }

int ReadSuffixIndex() { return RegReadInt(LinksRegKey(), QStringLiteral("SuffixIndex"), 0, true); }

void WriteSuffixIndex(int index) { RegWriteInt(LinksRegKey(), QStringLiteral("SuffixIndex"), index); }

QString BlockSuffixCaption(const QString& suffix) {
  if (suffix.isEmpty()) return R("Blocco rinvio predefinito");
  return R("Blocco rinvio suffisso \"%s\"").replace(QStringLiteral("%s"), suffix);
}

QString StoredBlockSuffix(const QStringList& suffixes) { return suffixes.value(ReadSuffixIndex()); }

void FillSuffixCombo(const QStringList& suffixes, QComboBox* combo) {
  combo->clear();
  for (const QString& suffix : suffixes) combo->addItem(BlockSuffixCaption(suffix));
  const int index = ReadSuffixIndex();
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int LinkImageIndex(bool start, bool forward) {
  if (start) return forward ? 0 : 2;
  return forward ? 1 : 3;
}

QIcon LinkIcon(int imageIndex) {
  const bool start = imageIndex == 0 || imageIndex == 2;
  const bool forward = imageIndex == 0 || imageIndex == 1;
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(start ? QColor(0, 90, 180) : QColor(0, 130, 60), 1.6));
  // The block at the wire's end, the arrow beside it.
  const double bar = start == forward ? 3 : 13;
  p.drawLine(QPointF(bar, 4), QPointF(bar, 12));
  const double tip = forward ? 14 : 2, tail = forward ? 5 : 11;
  p.drawLine(QPointF(tail, 8), QPointF(tip, 8));
  p.drawLine(QPointF(tip, 8), QPointF(tip + (forward ? -3 : 3), 5));
  p.drawLine(QPointF(tip, 8), QPointF(tip + (forward ? -3 : 3), 11));
  return QIcon(QPixmap::fromImage(image));
}

QString& CurrentReturnBlock() {
  static QString block;
  return block;
}

TFormRinvii::TFormRinvii(int slotCount) : FSlotCount(slotCount) {
  setWindowTitle(R("Rinvii filo"));
  SetBorderStyle(bsToolWindow);
  SetPosition(poScreenCenter);

  GroupBoxDirezione = new QGroupBox(R("Direzione del segnale"), this);
  GroupBoxDirezione->setObjectName(QStringLiteral("GroupBoxDirezione"));
  FDirection = new QButtonGroup(this);
  FDirection->setExclusive(true);
  auto* directions = new QHBoxLayout(GroupBoxDirezione);
  const char* names[] = {"SpeedButtonEnt1", "SpeedButtonUsc1", "SpeedButtonEnt2", "SpeedButtonUsc2"};
  const char* hints[] = {"Rinvio entrante", "Rinvio uscente", "Rinvio entrante (da destra verso sinistra)",
                         "Rinvio uscente (da destra verso sinistra)"};
  const char* glyphs[] = {"\u21E5", "\u21A6", "\u21E4", "\u21A4"};
  QToolButton** buttons[] = {&SpeedButtonEnt1, &SpeedButtonUsc1, &SpeedButtonEnt2, &SpeedButtonUsc2};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(GroupBoxDirezione);
    b->setObjectName(QString::fromLatin1(names[i]));
    b->setToolTip(R(hints[i]));
    b->setText(QString::fromUtf8(glyphs[i]));
    b->setCheckable(true);
    FDirection->addButton(b, i);
    directions->addWidget(b);
    *buttons[i] = b;
  }
  directions->addStretch();
  SpeedButtonUsc1->setChecked(true);

  GroupBoxSegnale = new QGroupBox(R("Segnale"), this);
  GroupBoxSegnale->setObjectName(QStringLiteral("GroupBoxSegnale"));
  auto* slotGrid = new QGridLayout(GroupBoxSegnale);
  const QStringList items[kSlots] = {
      {"L1", "N", "PE", "24VAC", "24VDC", "12VAC", "12VDC"}, {"L2", "PE", "0VAC", "0VDC", "-12VAC", "-12VDC"}, {"L3"},
      {"N"}};
  for (int i = 0; i < kSlots; ++i) {
    auto* label = new QLabel(QStringLiteral("&%1:").arg(i + 1), GroupBoxSegnale);
    ComboBoxFase[i] = new QComboBox(GroupBoxSegnale);
    ComboBoxFase[i]->setObjectName(QStringLiteral("ComboBoxFase%1").arg(i + 1));
    ComboBoxFase[i]->setEditable(true);
    ComboBoxFase[i]->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxFase[i]->addItems(items[i]);
    ComboBoxFase[i]->setCurrentIndex(-1);
    ComboBoxFase[i]->lineEdit()->setMaxLength(15);
    label->setBuddy(ComboBoxFase[i]);
    Edit[i] = new QLineEdit(GroupBoxSegnale);
    Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    Edit[i]->setMaxLength(10);
    SEdit[i] = new TSEdit(GroupBoxSegnale);
    SEdit[i]->setObjectName(QStringLiteral("SEdit%1").arg(i + 1));
    SEdit[i]->setMaxLength(64);
    SEdit[i]->OnEClick = [this](TSEdit* box) { PickDescription(box); };
    slotGrid->addWidget(label, i, 0);
    slotGrid->addWidget(ComboBoxFase[i], i, 1);
    slotGrid->addWidget(Edit[i], i, 2);
    slotGrid->addWidget(SEdit[i], i, 3);
    FPhaseColor[i] = WindowColor();
  }
  slotGrid->setColumnStretch(3, 1);

  auto* labelLivello = new QLabel(R("&Livello:"), this);
  EditLivello = new QLineEdit(this);
  EditLivello->setObjectName(QStringLiteral("EditLivello"));
  EditLivello->setMaxLength(10);
  EditLivello->setToolTip(R("Indicare il livello di diramazione del segnale"));
  labelLivello->setBuddy(EditLivello);
  ComboBoxSuffix = new QComboBox(this);
  ComboBoxSuffix->setObjectName(QStringLiteral("ComboBoxSuffix"));
  ButtonDetail = new QPushButton(QStringLiteral("&>>"), this);
  ButtonDetail->setObjectName(QStringLiteral("ButtonDetail"));
  ButtonOK = new QPushButton(R("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  SetModalResult(ButtonOK, mrOk);
  ButtonCancel = new QPushButton(R("Annulla"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  SetModalResult(ButtonCancel, mrCancel);

  FDetailPanel = new QWidget(this);
  ListView = new QTreeWidget(FDetailPanel);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setHeaderLabels({R("Sigla"), R("Posizione"), R("Descrizione")});
  ListView->setColumnWidth(0, ScaleValue(60));
  ListView->setColumnWidth(1, ScaleValue(60));
  ListView->setColumnWidth(2, ScaleValue(80));
  ListView->setMinimumWidth(ScaleValue(220));
  CheckBoxShowAll = new QCheckBox(R("&Visualizza tutti i rinvii compatibili"), FDetailPanel);
  CheckBoxShowAll->setObjectName(QStringLiteral("CheckBoxShowAll"));
  auto* detail = new QVBoxLayout(FDetailPanel);
  detail->setContentsMargins(0, 0, 0, 0);
  detail->addWidget(ListView, 1);
  detail->addWidget(CheckBoxShowAll);

  auto* level = new QHBoxLayout;
  level->addWidget(labelLivello);
  level->addWidget(EditLivello);
  level->addWidget(ComboBoxSuffix, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ButtonDetail);
  bottom->addStretch();
  bottom->addWidget(ButtonOK);
  bottom->addWidget(ButtonCancel);
  auto* left = new QVBoxLayout;
  left->addWidget(GroupBoxDirezione);
  left->addWidget(GroupBoxSegnale);
  left->addLayout(level);
  left->addStretch();
  left->addLayout(bottom);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(FDetailPanel, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const QString key = LinksRegKey();
  FDetailOn = RegReadBool(key, QStringLiteral("Details"), false);
  CheckBoxShowAll->setChecked(RegReadBool(key, QStringLiteral("ShowAll"), false));
  FListaSuffissi = LoadBlockSuffixes();
  FillSuffixCombo(FListaSuffissi, ComboBoxSuffix);

  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { EnterBox(now); });
  connect(EditLivello, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (QLineEdit* e : Edit) e->setText(text);
  });
  connect(FDirection, &QButtonGroup::buttonClicked, this, [this] { RefreshList(); });
  connect(CheckBoxShowAll, &QCheckBox::clicked, this, [this] { RefreshList(); });
  connect(ComboBoxSuffix, &QComboBox::activated, this, [this] { RefreshList(); });
  connect(ButtonDetail, &QPushButton::clicked, this, [this] {
    FDetailOn = !FDetailOn;
    ShowDetail();
  });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ListViewDblClick(item); });
}

TFormRinvii::~TFormRinvii() {
  // The boxes lose the focus while the base class takes them down.
  disconnect(qApp, nullptr, this, nullptr);
  const QString key = LinksRegKey();
  RegWriteBool(key, QStringLiteral("Details"), FDetailOn);
  RegWriteBool(key, QStringLiteral("ShowAll"), CheckBoxShowAll->isChecked());
  RegWriteStr(key, QStringLiteral("Suffix"), SelectedSuffix());
  WriteSuffixIndex(ComboBoxSuffix->currentIndex());
}

void TFormRinvii::SetDirectionFromBlock(const QString& block) {
  const QString head = block.left(6).toUpper();
  QAbstractButton* pressed = SpeedButtonUsc1;
  for (int i = 0; i < 4; ++i)
    if (head == QLatin1String(kPrefixes[i])) pressed = FDirection->button(i);
  pressed->setChecked(true);
}

QString TFormRinvii::SelectedSuffix() const { return FListaSuffissi.value(ComboBoxSuffix->currentIndex()); }

QString TFormRinvii::BuildBlockName() const {
  const int id = FDirection->checkedId();
  return QLatin1String(kPrefixes[id >= 0 ? id : 1]) + SelectedSuffix();
}

void TFormRinvii::SetSlot(int slot, const QString& text, const QString& description, bool locked) {
  QString phase, level;
  SplitPhase(text, phase, level);
  ComboBoxFase[slot]->setEditText(phase);
  Edit[slot]->setText(level);
  if (locked && !phase.isEmpty()) {
    ComboBoxFase[slot]->setEnabled(false);
    FPhaseColor[slot] = QColor(Qt::yellow);
    SetBoxColor(ComboBoxFase[slot], FPhaseColor[slot]);
  }
  SEdit[slot]->setText(description);
}

QString TFormRinvii::SlotPhase(int slot) const {
  const QString phase = ComboBoxFase[slot]->currentText();
  const QString level = Edit[slot]->text();
  // The level trimmed on the right; a blank level adds nothing.
  qsizetype end = level.size();
  while (end > 0 && level[end - 1].isSpace()) --end;
  if (phase.isEmpty() || end == 0) return phase;
  return phase + u'#' + level.left(end);
}

QString TFormRinvii::SlotDescription(int slot) const { return SEdit[slot]->text(); }

void TFormRinvii::PickDescription(TSEdit* box) {
  QString picked;
  if (!PickDictionaryText(HandleOfWidget(this), picked, -1, QString(), nullptr)) return;
  box->setText(picked);
  box->setFocus();
}

void TFormRinvii::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  FormActivate();
}

void TFormRinvii::changeEvent(QEvent* event) {
  TQnDlgForm::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TFormRinvii::done(int result) {
  CurrentReturnBlock() = BuildBlockName();
  TQnDlgForm::done(result);
}

void TFormRinvii::FormActivate() {
  for (int i = 0; i < kSlots; ++i) {
    if (i >= FSlotCount) {
      ComboBoxFase[i]->setEnabled(false);
      FPhaseColor[i] = ButtonFaceColor();
      SetBoxColor(ComboBoxFase[i], FPhaseColor[i]);
    }
    const bool locked = FPhaseColor[i] == QColor(Qt::yellow);
    if (ComboBoxFase[i]->isEnabled() || locked) {
      SEdit[i]->setEnabled(true);
      SetBoxColor(SEdit[i], WindowColor());
    } else {
      SEdit[i]->setEnabled(false);
      SetBoxColor(SEdit[i], FPhaseColor[i]);
    }
    Edit[i]->setEnabled(SEdit[i]->isEnabled());
    SetBoxColor(Edit[i], SEdit[i]->palette().color(QPalette::Base));
  }
}

void TFormRinvii::EnterBox(QWidget* now) {
  if (FFilling) return;
  for (QWidget* w = now; w && w != this; w = w->parentWidget())
    for (int i = 0; i < kSlots; ++i)
      if (w == ComboBoxFase[i] || w == Edit[i] || w == SEdit[i]) {
        FComboIndex = i;
        return;
      }
}

void TFormRinvii::ShowDetail() {
  ButtonDetail->setText(FDetailOn ? QStringLiteral("&<<") : QStringLiteral("&>>"));
  FDetailPanel->setVisible(FDetailOn);
  if (FDetailOn) {
    if (!FLinkManager) {
      FLinkManager = std::make_unique<TQnLinkManager>();
      FLinkManager->LoadFromDbc(FDbc, false);
    }
    RefreshList();
  }
}

void TFormRinvii::RefreshList() {
  if (!FLinkManager) return;
  TQnLinkManager& manager = *FLinkManager;
  const QString key = SheetSortKey(FDbc, FFoglio, FDisegno, manager.UseSheetUbiFun(), manager.OrderByDwg());
  bool start = true, dirForward = true;
  TQnLinkManager::GetProperties(BuildBlockName(), start, dirForward);
  ListView->clear();
  const int n = manager.Count();
  const bool ascending = start == dirForward;
  bool reached = false;
  for (int step = 0; step < n; ++step) {
    TQnLink* link = manager.Items(ascending ? step : n - 1 - step);
    if (!reached) reached = ascending ? link->FSortString > key : link->FSortString < key;
    if (!reached || !link->FEnt) continue;
    if (!CheckBoxShowAll->isChecked() && !link->FIsolato) continue;
    if (link->FStart == start || link->FForward != dirForward) continue;
    const REntData& e = link->FEnt->FData;
    auto* item = new QTreeWidgetItem(ListView, {FieldText(e.SIG_RIF), FieldText(e.POS_RIF), GetDesRif(e)});
    item->setIcon(0, LinkIcon(LinkImageIndex(link->FStart, link->FForward)));
    // An already paired return is offered greyed, as cut.
    if (!link->FIsolato)
      for (int c = 0; c < 3; ++c) item->setForeground(c, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
  }
}

void TFormRinvii::ListViewDblClick(QTreeWidgetItem* item) {
  if (item) FillSlot(item->text(0), item->text(2));
}

void TFormRinvii::FillSlot(const QString& text, const QString& description) {
  if (FComboIndex < 0 || FComboIndex >= kSlots) return;
  QString phase, level;
  SplitPhase(text, phase, level);
  ComboBoxFase[FComboIndex]->setEditText(phase);
  Edit[FComboIndex]->setText(level);
  SEdit[FComboIndex]->setText(description);
  ++FComboIndex;
  // Entering a box here is the dialog's own move: the slot to fill next stays as counted,
  // and after the last slot a double click does nothing until the user enters one.
  FFilling = true;
  const int next = std::min(FComboIndex, kSlots - 1);
  QWidget* boxes[] = {ComboBoxFase[next], Edit[next], SEdit[next]};
  for (int i = FComboIndex < kSlots ? 0 : 1; i < 3; ++i)
    if (boxes[i]->isEnabled()) {
      boxes[i]->setFocus();
      break;
    }
  FFilling = false;
}

int RunRinvii(RRinvioData* data, TLinkbase* dbc, const QString& sheet, const QString& drawing) {
  // The module writes dates and numbers the Italian way from this call on.
  FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  const int slotCount = std::clamp(int(data->Count), 0, TFormRinvii::kSlots);
  std::unique_ptr<TFormRinvii> form(NewForm<TFormRinvii>(slotCount));
  form->FDbc = dbc;
  form->FFoglio = sheet;
  form->FDisegno = drawing;
  const QString block = FieldText(data->Block);
  if (!block.isEmpty()) CurrentReturnBlock() = block;
  form->SetDirectionFromBlock(CurrentReturnBlock());
  static const QString reference = QStringLiteral("Reference=");
  for (int i = 0; i < TFormRinvii::kSlots; ++i) {
    QString phase = FieldText(data->Phase[i]);
    const bool locked = phase.startsWith(reference);
    if (locked) {
      phase.remove(0, reference.size());
      SetField(data->Phase[i], phase);
    }
    form->SetSlot(i, phase, FieldText(data->Descr[i]), locked);
  }
  form->ShowDetail();
  const int answer = qn::ExecModal(*form);
  if (answer == mrOk) {
    SetField(data->Block, CurrentReturnBlock());
    for (int i = 0; i < TFormRinvii::kSlots; ++i) {
      SetField(data->Phase[i], form->SlotPhase(i));
      SetField(data->Descr[i], form->SlotDescription(i));
    }
  }
  return answer == mrOk ? mrOk : mrCancel;
}

}  // namespace qn
