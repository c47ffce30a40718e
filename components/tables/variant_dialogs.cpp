/*
 * Runs the two windows for comparing a drawing with an earlier one: a modal dialog that collects
 * the names and options of a comparison, and a modeless list that shows or marks the added,
 * removed and modified elements. RunVariant is the entry and picks the window by its op. The modal
 * dialog derives the output paths as the name is typed, checks everything on confirmation, stores
 * the choices in the registry and hands back only a result code. The modeless window takes its
 * state from a text message, and each tick or menu choice leaves values in an in-memory ini before
 * a command is sent to the CAD.
 */
#include "components/tables/variant_dialogs.h"

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/files/path_routines.h"
#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/tables/exc_options.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qn::partkit {

// The constructor reads its starting values under this key and Confirm writes the same five back,
// so a value name changed in one place must change in the other.
const QString kVariantKey = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Variant");

namespace {

void Warn(const char* message) { AppMessageBox(ResourceText(message), win::MB_OK | win::MB_ICONWARNING); }

// The name with its extension changed, as a file name's: what follows the last dot goes.
QString WithExtension(const QString& name, const QString& extension) {
  // The dot counts only after the last separator: in "C:/v1.2/pianta" it belongs to the folder, so
  // the whole name is kept and the extension appended. With neither dot nor separator both
  // positions are -1, and the name is also kept whole.
  const qsizetype dot = name.lastIndexOf(u'.');
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  return (dot > slash ? name.left(dot) : name) + extension;
}

}  // namespace

// Keeps the first five characters and drops leading characters of the rest until the text fits, so
// the file name survives longest. "C:/Lavori/Casa/piano.dwg" starts as
// "C:/La...ori/Casa/piano.dwg", the sixth character giving way to the dots, and then loses "o",
// "r" and so on. If nothing of the rest fits, the five characters and the dots are returned even
// when wider than the width.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  QString end = path.mid(6);
  QString shown = path.left(5) + QStringLiteral("...") + end;
  while (!end.isEmpty() && metrics.horizontalAdvance(shown) > width) {
    end.remove(0, 1);
    shown = path.left(5) + QStringLiteral("...") + end;
  }
  return shown;
}

// NameChanged and Confirm both ask this, so the preview and the final check agree on which names
// give a drawing. Two dots in a row are refused anywhere, even in "a..b"; a single dot passes.
bool VariantNameAllowed(const QString& name) {
  const QString trimmed = name.trimmed();
  return !trimmed.isEmpty() && !trimmed.contains(u'/') && !trimmed.contains(u'\\') &&
         !trimmed.contains(QLatin1String(".."));
}

// ---- TFormVariant -------------------------------------------------------------------------

TFormVariant::TFormVariant(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Estrazione disegno comparativo"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto label = [this] {
    auto* shown = new QLabel(this);
    shown->setMinimumWidth(320);
    shown->setFrameShape(QFrame::StyledPanel);
    return shown;
  };
  LabelCurrDwg = label();
  LabelPrevDwg = label();
  LabelOutDwg = label();
  LabelOutExc = label();
  EditName = new QLineEdit(this);
  EditOffset = new QDoubleSpinBox(this);
  // The range has to be widened before the stored value is set below, since a spin box clamps to
  // its range and Qt's default maximum is 99.99.
  EditOffset->setRange(0, 1e9);
  EditOffset->setDecimals(3);
  ButtonSfoglia = new QPushButton(ResourceText("&Sfoglia..."), this);
  int row = 0;
  const auto add = [&](const char* caption, QWidget* field, QWidget* beside = nullptr) {
    auto* title = new QLabel(ResourceText(caption), this);
    title->setBuddy(field);
    grid->addWidget(title, row, 0);
    grid->addWidget(field, row, 1);
    if (beside) grid->addWidget(beside, row, 2);
    ++row;
  };
  add("Disegno corrente:", LabelCurrDwg);
  add("Disegno precedente:", LabelPrevDwg, ButtonSfoglia);
  add("&Nome variante:", EditName);
  add("Disegno generato:", LabelOutDwg);
  add("File variazioni computo:", LabelOutExc);
  add("&Distanza minima di rilevazione:", EditOffset);
  layout->addLayout(grid);
  CheckOpen = new QCheckBox(ResourceText("&A&pri al termine della generazione"), this);
  CheckExc = new QCheckBox(ResourceText("&Estrai file variazioni computo"), this);
  layout->addWidget(CheckOpen);
  layout->addWidget(CheckExc);

  auto* buttons = new QHBoxLayout;
  ButtonOpzioni = new QPushButton(ResourceText("&Opzioni"), this);
  buttons->addWidget(ButtonOpzioni);
  buttons->addStretch(1);
  ButtonOk = new QPushButton(ResourceText("OK"), this);
  ButtonApri = new QPushButton(ResourceText("&Apri"), this);
  ButtonAnnulla = new QPushButton(ResourceText("Annulla"), this);
  ButtonHelp = new QPushButton(ResourceText("&?"), this);
  ButtonOk->setDefault(true);
  for (QPushButton* button : {ButtonOk, ButtonApri, ButtonAnnulla, ButtonHelp}) buttons->addWidget(button);
  layout->addLayout(buttons);

  // Connected before the stored name is loaded, so NameChanged may run while FCurrDwg is still
  // empty; it then just clears the outputs.
  connect(EditName, &QLineEdit::textChanged, this, [this] { NameChanged(); });
  connect(ButtonSfoglia, &QPushButton::clicked, this, [this] { Browse(); });
  connect(ButtonOpzioni, &QPushButton::clicked, this, [this] {
    std::unique_ptr<TFormExcOptions> options(NewForm<TFormExcOptions>(this));
    qn::ExecModal(*options);
  });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { Confirm(vrGenerate); });
  connect(ButtonApri, &QPushButton::clicked, this, [this] { Confirm(vrOpen); });
  // Leaves without passing through Confirm, so changed fields are not written to the registry.
  connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { done(vrCancel); });
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(66); });

  FPrevDwg = RegReadStr(kVariantKey, QStringLiteral("PrevDwg"), QString(), true);
  ShowPath(LabelPrevDwg, FPrevDwg);
  EditName->setText(RegReadStr(kVariantKey, QStringLiteral("Name"), QString(), true));
  EditOffset->setValue(RegReadFloat(kVariantKey, QStringLiteral("Offset"), 0));
  CheckOpen->setChecked(RegReadBool(kVariantKey, QStringLiteral("Open"), false));
  CheckExc->setChecked(RegReadBool(kVariantKey, QStringLiteral("Exc"), true));
  // An empty stored name changes no text and raises no signal; this call sets the outputs and
  // ButtonApri in that case too.
  NameChanged();
}

void TFormVariant::Init(const QString& dwgFileName) {
  FCurrDwg = dwgFileName;
  ShowPath(LabelCurrDwg, FCurrDwg);
  NameChanged();
}

QString TFormVariant::LabelPath(const QLabel* label) { return label->toolTip(); }

// The tooltip holds the full path and the label text only its shortened form. LabelPath and
// resizeEvent read the path back from the tooltip, so a label's text must not be set directly.
void TFormVariant::ShowPath(QLabel* label, const QString& path) {
  label->setToolTip(path);
  label->setText(ElidedPath(path, label->fontMetrics(), label->width() - 4));
}

void TFormVariant::resizeEvent(QResizeEvent* event) {
  TQnDlgForm::resizeEvent(event);
  // Shortens again from the full path, so a wider window brings back characters cut earlier.
  for (QLabel* label : {LabelCurrDwg, LabelPrevDwg, LabelOutDwg, LabelOutExc}) ShowPath(label, label->toolTip());
}

void TFormVariant::NameChanged() {
  const QString name = EditName->text().trimmed();
  // A name that would leave the drawing's folder names no drawing.
  if (VariantNameAllowed(name) && !FCurrDwg.isEmpty()) {
    // The variant goes into the current drawing's folder: "C:/Lavori/pianta.dwg" with the name
    // "V1" gives "C:/Lavori/V1.dwg", and "C:/Lavori/V1.exc" beside it. A typed ".dwg" is replaced,
    // not doubled.
    FOutDwg = WithExtension(QFileInfo(FCurrDwg).path() + u'/' + name, QStringLiteral(".dwg"));
    ShowPath(LabelOutDwg, FOutDwg);
    ShowPath(LabelOutExc, WithExtension(FOutDwg, QStringLiteral(".exc")));
  } else {
    FOutDwg.clear();
    ShowPath(LabelOutDwg, QString());
    ShowPath(LabelOutExc, QString());
  }
  // Opening is offered only when a drawing of that name is already on disk.
  ButtonApri->setEnabled(!FOutDwg.isEmpty() && QFileInfo(FOutDwg).isFile());
}

void TFormVariant::Browse() {
  TQnDialogRequest request{};
  request.Owner = winId();
  // The buffer carries the previous choice in and the new one out. Any result but 1 leaves
  // FPrevDwg as it was.
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, FPrevDwg);
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, ResourceText("Disegno (*.dwg)|*.dwg"));
  CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("dwg"));
  SetDialogFilterIndex(request);
  if (CommonOpenDialog(request) != 1) return;
  FPrevDwg = BufferText(request.FileName, QN_DIALOG_TEXT);
  ShowPath(LabelPrevDwg, FPrevDwg);
}

// Both OK and Apri come through here and differ only in the result they pass. A failed check
// returns with the dialog still open and nothing stored.
void TFormVariant::Confirm(int result) {
  if (FPrevDwg.isEmpty() || !QFileInfo(FPrevDwg).isFile()) return Warn("Selezionare un disegno per il confronto.");
  const QString name = EditName->text().trimmed();
  if (name.isEmpty()) return Warn("Assegnare un nome alla variante.");
  if (!VariantNameAllowed(name))
    return Warn("Il nome della variante non può contenere separatori di cartella né \"..\".");
  if (!CheckTargetFileName(FOutDwg, false, false)) return;
  RegWriteStr(kVariantKey, QStringLiteral("PrevDwg"), FPrevDwg);
  RegWriteStr(kVariantKey, QStringLiteral("Name"), name);
  RegWriteFloat(kVariantKey, QStringLiteral("Offset"), EditOffset->value());
  RegWriteBool(kVariantKey, QStringLiteral("Open"), CheckOpen->isChecked());
  RegWriteBool(kVariantKey, QStringLiteral("Exc"), CheckExc->isChecked());
  done(result);
}

// ---- TFormEditVariant -----------------------------------------------------------------------

TFormEditVariant::TFormEditVariant(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Visualizza elementi in variante"));
  // Closing deletes the window, which raises the destroyed signal that RunVariant relies on to
  // drop the kept pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  Entries = new QListWidget(this);
  // The row order is a contract: Init and SendVisibility address added, removed and modified
  // elements as rows 0, 1 and 2.
  for (const char* entry : {"Elementi in aggiunta", "Elementi in sottrazione", "Elementi in modifica"}) {
    auto* item = new QListWidgetItem(ResourceText(entry), Entries);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  layout->addWidget(Entries);
  ButtonChiudi = new QPushButton(ResourceText("&Chiudi"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonChiudi);
  layout->addLayout(buttons);

  Entries->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Entries, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QMenu* mark = menu.addMenu(ResourceText("Segna su disegno come..."));
    const std::pair<const char*, const char*> kinds[] = {
        {"Elementi in &aggiunta", "1"}, {"Elementi in &sottrazione", "-1"}, {"Elementi in &modifica", "0"}};
    for (const auto& [caption, type] : kinds)
      connect(mark->addAction(ResourceText(caption)), &QAction::triggered, this,
              [this, type = QString::fromLatin1(type)] { MarkAs(type); });
    menu.exec(Entries->viewport()->mapToGlobal(at));
  });
  // Connected after the rows get their first ticks, so building the list sends no command.
  connect(Entries, &QListWidget::itemChanged, this, [this] {
    if (!FLoading) SendVisibility();
  });
  connect(ButtonChiudi, &QPushButton::clicked, this, &QWidget::close);
}

// Reads three fields split by "|", where "0" means ticked and anything else unticked: "0|1|0"
// unticks only the removed elements. Without a separator nothing changes; with just one, only the
// first row is set.
void TFormEditVariant::Init(const QString& message) {
  const qsizetype first = message.indexOf(u'|');
  if (first < 0) return;
  // Setting a tick raises itemChanged; the flag keeps the incoming state from being sent back to
  // the CAD as a command.
  FLoading = true;
  const auto set = [this](int row, const QString& value) {
    Entries->item(row)->setCheckState(value == QLatin1String("0") ? Qt::Checked : Qt::Unchecked);
  };
  set(0, message.left(first));
  const qsizetype second = message.indexOf(u'|', first + 1);
  if (second >= 0) {
    set(1, message.mid(first + 1, second - first - 1));
    set(2, message.mid(second + 1));
  }
  FLoading = false;
}

// Sends all three states at every change, in the coding Init reads: ticked is "0". With only the
// removed elements unticked it writes Add=0, Rem=1, Mod=0.
void TFormEditVariant::SendVisibility() {
  auto ini = NewDragIni(QStringLiteral("EditVariant"), 0, TIniClass::InMemory);
  if (!ini) return;
  const char* keys[] = {"Add", "Rem", "Mod"};
  for (int row = 0; row < 3; ++row)
    ini->WriteString(QStringLiteral("Setup"), QString::fromLatin1(keys[row]),
                     Entries->item(row)->checkState() == Qt::Checked ? QStringLiteral("0") : QStringLiteral("1"));
  // The ini is flushed and released before the command goes out, so its values are in place when
  // the command is sent.
  FlushAndFreeIni(ini);
  SendCadCommand(QStringLiteral("_DRAGCMD"), HandleDll(), true);
}

void TFormEditVariant::MarkAs(const QString& type) {
  auto ini = NewDragIni(QStringLiteral("MarkAsVariant"), 0, TIniClass::InMemory);
  if (!ini) return;
  ini->WriteString(QStringLiteral("Setup"), QStringLiteral("Type"), type);
  FlushAndFreeIni(ini);
  SendCadCommand(QStringLiteral("_DRAGCMD"), HandleDll(), true);
}

TFormEditVariant* KeptEditVariant() { return KeptFormAs<TFormEditVariant>(TKeptFormSlot::VariantEditor); }

// For op 0 returns vrGenerate, vrOpen or vrCancel; for op 1, and for an unknown op, the result is
// 0.
int RunVariant(win::HWND owner, int op, const QString& text) {
  if (op != 0 && op != 1) return 0;
  if (!EnsureGuiHost(op == 0 ? TGuiNeed::ModalDialog : TGuiNeed::Windows)) return op == 0 ? vrCancel : 0;
  InitExportCall();
  StoreOwnerWindow(owner);
  if (op == 0) {
    std::unique_ptr<TFormVariant> form(NewForm<TFormVariant>());
    form->Init(text);
    const int result = qn::ExecModal(*form);
    // Any other way out of the dialog, such as closing its frame, counts as a cancel.
    return result == vrGenerate || result == vrOpen ? result : vrCancel;
  }
  // One window serves repeated calls: if it is still open, it only takes the new message and is
  // shown again.
  TFormEditVariant* window = KeptEditVariant();
  if (!window) {
    window = NewForm<TFormEditVariant>();
    KeepForm(TKeptFormSlot::VariantEditor, window, [](void* form) { delete static_cast<TFormEditVariant*>(form); });
    // Closing frees the window, and the library forgets it.
    QObject::connect(window, &QObject::destroyed, [window] { ForgetKeptForm(TKeptFormSlot::VariantEditor, window); });
  }
  window->Init(text);
  window->show();
  return 0;
}

}  // namespace qn::partkit
