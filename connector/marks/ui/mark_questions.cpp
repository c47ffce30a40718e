// The repeated-mark and symbol set-up questions of a marking run.
#include "connector/marks/ui/mark_questions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"
#include "connector/marks/ui/mark_families.h"
#include "connector/marks/ui/select_family.h"

namespace qn {

namespace {

// Puts up to two kinds of question to the user while symbols are being marked and returns the
// answers through the database's events. A hook object makes both dialogs, installs handlers that
// forward to them, and takes the handlers off before freeing the dialogs. Each handler decides
// whether its dialog has to appear: one reuses a blanket answer, the other checks the blocks it
// has asked about and a process-wide set made on first use. That set outlives the hooks, until it
// is freed explicitly.
std::unique_ptr<std::set<QString, TCaseInsensitiveLess>>& SetUpBlocks() {
  static std::unique_ptr<std::set<QString, TCaseInsensitiveLess>> blocks;
  return blocks;
}

// The owner must be a QDialog, because the click handler casts it without a check. The code passed
// to done() becomes the dialog's result, without going through accept() or reject().
QPushButton* AddButton(QWidget* owner, QHBoxLayout* row, const QString& text, int code) {
  auto* button = new QPushButton(ResourceText(text), owner);
  row->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, owner, [owner, code] { static_cast<QDialog*>(owner)->done(code); });
  return button;
}

}  // namespace

bool IsBlockSetUp(const QString& blockName) {
  auto& blocks = SetUpBlocks();
  if (!blocks) blocks = std::make_unique<std::set<QString, TCaseInsensitiveLess>>();
  return blocks->count(blockName) != 0;
}

void AddSetUpBlock(const QString& blockName) {
  auto& blocks = SetUpBlocks();
  if (!blocks) blocks = std::make_unique<std::set<QString, TCaseInsensitiveLess>>();
  blocks->insert(blockName);
}

// Forgets every block at once. The next query or insertion makes a new, empty set.
void FreeSetUpBlocks() { SetUpBlocks().reset(); }

TFormMarkRepeated::TFormMarkRepeated(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Siglatura simboli")));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Image = new QLabel(this);
  Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  LabelMsg = new QLabel(this);
  LabelMsg->setWordWrap(true);
  LabelMsg->setMinimumWidth(360);
  top->addWidget(Image, 0, Qt::AlignTop);
  top->addWidget(LabelMsg, 1);
  layout->addLayout(top);
  auto* row = new QHBoxLayout;
  row->addStretch();
  ButtonSi = AddButton(this, row, QStringLiteral("Sì"), mrYes);
  ButtonNo = AddButton(this, row, QStringLiteral("No"), mrNo);
  ButtonSiTutti = AddButton(this, row, QStringLiteral("Sì tutti"), mrYesAll);
  ButtonNoTutti = AddButton(this, row, QStringLiteral("No tutti"), mrNoAll);
  ButtonSi->setDefault(true);
  layout->addLayout(row);
}

void TFormMarkRepeated::keyPressEvent(QKeyEvent* event) {
  // "Sì" is both the default and the cancel button.
  if (event->key() == Qt::Key_Escape) {
    // Handled before the base class because QDialog answers Esc by calling reject(), which this
    // class turns into mrClosed, the opposite answer: no new mark and no further questions.
    done(mrYes);
    return;
  }
  TQnDlgForm::keyPressEvent(event);
}

void TFormMarkRepeated::OnRepeated(TQnMarkEntities*, TQnEnt* ent, bool& replace) {
  // Bit 1 of the last answer silences the dialog for the rest of its life. FPrevResult starts at
  // 0, so the first repeat asks. mrYes (17 = 16 + 1) leaves bit 1 clear and the next repeat asks
  // again, while mrYesAll (19 = 16 + 2 + 1) skips the question.
  if ((FPrevResult & 2) == 0) {
    LabelMsg->setText(
        ResourceText(QStringLiteral("La sigla del simbolo %1 è ripetuta in posizione %2.\r\nAssegnare una nuova sigla al simbolo?"))
            .arg(ent ? FieldText(ent->FData.SIG_RIF) : QString(), ent ? FieldText(ent->FData.POS_RIF) : QString()));
    FPrevResult = qn::ExecModal(*this, mrYes);  // "Sì" is also the cancel button
  }
  // Bit 0 carries the decision, whether just given or remembered: 17 and 19 give true, 16 and 18
  // give false. Closing the box stores 2, so replace is false now and for every later repeat.
  replace = (FPrevResult & 1) != 0;
}

TFormMarkNoSetup::TFormMarkNoSetup(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Siglatura simboli")));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  LabelTitle = new QLabel(this);
  LabelTitle->setWordWrap(true);
  layout->addWidget(LabelTitle);
  auto group = [&](const QString& caption) {
    auto* box = new QGroupBox(ResourceText(caption), this);
    layout->addWidget(box);
    return new QGridLayout(box);
  };
  // Stores the new edit through the reference into the member passed in, so an edit member is
  // valid only once its call here has run.
  auto labelled = [&](QGridLayout* grid, int row, const QString& label, QLineEdit*& edit) {
    auto* l = new QLabel(ResourceText(label), this);
    edit = new QLineEdit(this);
    l->setBuddy(edit);
    grid->addWidget(l, row, 0);
    grid->addWidget(edit, row, 1);
  };
  QGridLayout* g = group(QStringLiteral("CEI EN 61346-1 (Abrogata il 01/08/2012)"));
  labelled(g, 0, QStringLiteral("Famiglia (&CEI EN 61346):"), EditCEI346);
  ComboBoxCEI346 = new QComboBox(this);
  for (const TFam346& f : Fam346Table()) ComboBoxCEI346->addItem(QStringLiteral("%1 %2").arg(f.ch, f.desc));
  g->addWidget(ComboBoxCEI346, 0, 2);
  g = group(QStringLiteral("CEI EN 81346-2:2012 (Abrogata il 23/07/2022)"));
  labelled(g, 0, QStringLiteral("Famiglia (CEI EN &81346-2:2012):"), Edit81346);
  Button81346 = new QPushButton(QStringLiteral("..."), this);
  StaticText81346 = new QLabel(this);
  g->addWidget(Button81346, 0, 2);
  g->addWidget(StaticText81346, 1, 0, 1, 3);
  g = group(QStringLiteral("CEI EN 81346-2:2020"));
  labelled(g, 0, QStringLiteral("Famiglia (CEI EN 81346-2:&2020):"), EditIEC81346);
  ButtonIEC81346 = new QPushButton(QStringLiteral("..."), this);
  StaticTextIEC81346 = new QLabel(this);
  g->addWidget(ButtonIEC81346, 0, 2);
  g->addWidget(StaticTextIEC81346, 1, 0, 1, 3);
  g = group(QStringLiteral("IEC 60750 (Abrogata il 13/03/1996)"));
  labelled(g, 0, QStringLiteral("Famiglia (&IEC 750):"), EditIEC750);
  labelled(g, 1, QStringLiteral("&Contrassegno (CEI 44-6 abrog.):"), EditCEI446);
  EditIEC750->setMaxLength(6);
  EditCEI446->setMaxLength(6);
  ComboBoxIEC750 = new QComboBox(this);
  for (const TFamIEC750& f : FamIEC750Table()) ComboBoxIEC750->addItem(QStringLiteral("%1 %2").arg(f.code, f.desc));
  g->addWidget(ComboBoxIEC750, 0, 2, 2, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  ButtonOK = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  row->addWidget(ButtonOK);
  row->addWidget(ButtonCancel);
  layout->addLayout(row);

  // activated fires only on a choice by the user, so the setCurrentIndex calls in OnNoSetupSymbol
  // do not refill the edits just cleared.
  connect(ComboBoxCEI346, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && i < int(Fam346Table().size())) EditCEI346->setText(Fam346Table()[size_t(i)].ch);
  });
  connect(ComboBoxIEC750, &QComboBox::activated, this, [this](int i) {
    if (i < 0 || i >= int(FamIEC750Table().size())) return;
    const QString code = FamIEC750Table()[size_t(i)].code;
    // One choice fills two edits: a code such as KM would put K in the family and KM in the
    // Contrassegno edit.
    EditIEC750->setText(code.left(1));
    EditCEI446->setText(code);
  });
  connect(Button81346, &QPushButton::clicked, this, [this] {
    TFam81346 f;
    if (!SelectFamily(3, f)) return;
    Edit81346->setText(f.mark);
    StaticText81346->setText(f.desc1);
  });
  connect(ButtonIEC81346, &QPushButton::clicked, this, [this] {
    TFam81346 f;
    if (!SelectFamily(4, f)) return;
    EditIEC81346->setText(f.mark);
    StaticTextIEC81346->setText(f.name);
  });
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    if (CheckCodes()) accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Stops at the first blank family in the table's order, so the user gets one message at a time.
// Spaces alone count as blank. EditCEI446 is not in the table and may stay empty.
bool TFormMarkNoSetup::CheckCodes() {
  const std::pair<QLineEdit*, QString> required[] = {{EditCEI346, QStringLiteral("CEI EN 61346-1")},
                                                     {Edit81346, QStringLiteral("CEI EN 81346-2:2012")},
                                                     {EditIEC81346, QStringLiteral("CEI EN 81346-2:2020")},
                                                     {EditIEC750, QStringLiteral("IEC 750")}};
  for (const auto& [edit, standard] : required) {
    if (!edit->text().trimmed().isEmpty()) continue;
    AppMessageBox(
        ResourceText(QStringLiteral("Il prefisso di siglatura secondo la norma %1 non è stato compilato.")).arg(standard),
        win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
    edit->setFocus();
    return false;
  }
  return true;
}

void TFormMarkNoSetup::OnNoSetupSymbol(TQnMarkParams*, TQnSymbol* symbol, bool& alreadyPresent) {
  // Stays true unless the user is actually asked: a null symbol, a block in the process-wide set
  // and a block this dialog has already asked about all return with it.
  alreadyPresent = true;
  if (!symbol) return;
  const QString block = FieldText(symbol->FData.NOM_BLK);
  if (IsBlockSetUp(block) || FSymbols.count(block)) return;
  // Recorded before the dialog opens, so a cancelled question is not repeated for other symbols of
  // the same block while this dialog object lives.
  FSymbols.insert(block);
  LabelTitle->setText(
      ResourceText(QStringLiteral("Il blocco %1 non è correttamente definito in libreria. Determinare il corretto setup del simbolo."))
          .arg(block));
  EditCEI346->clear();
  EditIEC750->clear();
  EditCEI446->clear();
  if (ComboBoxCEI346->count()) ComboBoxCEI346->setCurrentIndex(0);
  if (ComboBoxIEC750->count()) ComboBoxIEC750->setCurrentIndex(0);
  EditCEI346->setFocus();
  // Only OK stores the families and adds the block to the process-wide set. After Cancel, a later
  // hook with a new dialog and an empty FSymbols can ask about the block again.
  if (qn::ExecModal(*this) == QDialog::Accepted) {
    symbol->SetMarkDataChange(EditCEI446->text().trimmed(), EditIEC750->text().trimmed(),
                              EditCEI346->text().trimmed(), Edit81346->text().trimmed(),
                              EditIEC81346->text().trimmed());
    AddSetUpBlock(block);
  }
  alreadyPresent = false;
}

TMarkQuestionsHook::TMarkQuestionsHook(TQnMarkDatabase* database)
    : FDatabase(database), FRepeated(NewForm<TFormMarkRepeated>()), FNoSetup(NewForm<TFormMarkNoSetup>()) {
  TFormMarkRepeated* repeated = FRepeated;
  TFormMarkNoSetup* noSetup = FNoSetup;
  FDatabase->SetOnRepeatedMark(
      [repeated](TQnMarkEntities* sender, TQnEnt* ent, bool& replace) { repeated->OnRepeated(sender, ent, replace); });
  FDatabase->SetOnNoSetupSymbol([noSetup](TQnMarkParams* sender, TQnSymbol* symbol, bool& alreadyPresent) {
    noSetup->OnNoSetupSymbol(sender, symbol, alreadyPresent);
  });
}

void TMarkQuestionsHook::Unhook() {
  FDatabase->SetOnRepeatedMark(nullptr);
  FDatabase->SetOnNoSetupSymbol(nullptr);
}

TMarkQuestionsHook::~TMarkQuestionsHook() {
  // The handlers hold raw pointers to the dialogs, so they must come off before the deletes.
  // Unhook may have been called already; clearing the handlers twice changes nothing. The database
  // must still exist at this point.
  Unhook();
  delete FRepeated;
  delete FNoSetup;
}

std::unique_ptr<TMarkQuestionsHook> HookMarkQuestions(void* hostWnd, TQnMarkDatabase* database) {
  // The tests run left to right, so the GUI host is not asked for unless both a window and a
  // database are given. hostWnd is only tested for null. On a null result no handler has been
  // installed.
  if (!hostWnd || !database || !EnsureGuiHost(TGuiNeed::ModalDialog)) return nullptr;
  return std::make_unique<TMarkQuestionsHook>(database);
}

}  // namespace qn
