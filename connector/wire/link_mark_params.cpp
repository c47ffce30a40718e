/*
 * Turns a format text such as "%s1-%f" into the text of a wire marker, and lets the user edit that
 * format with the other marker settings. The settings object reads and writes an ini storage; its
 * registered properties give the editor titles, number formats and limits, and hang the format
 * dialog on ParamText. That dialog offers the codes that Parse knows, so its row table and the
 * switch in Parse must change together. Compose works on the atoms that the last Parse left.
 */
#include "connector/wire/link_mark_params.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

#include "common/forms/modal_script.h"
#include "common/modules/module_owner.h"
#include "common/paths/path_table.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/wire/wire_elements.h"
#include "connector/wire/wire_manager.h"
#include "connector/wire/wire_zones.h"
#include "controls/qn_storage.h"

namespace qn {

TWLinkMarkerParams::TWLinkMarkerParams(QObject* parent) : TQnObject(parent), FStorage(std::make_unique<TIniStorage>()) {
  // Load passes the same id "0" to LoadFrom; keep the two literals equal.
  SetId(QStringLiteral("0"));
  FStorage->SetFileName(Paths().MainIniFile);
}

TWLinkMarkerParams::~TWLinkMarkerParams() = default;

bool TWLinkMarkerParams::Connected() {
  // Only a success is remembered: after a failed Connect the next Load or Save tries again.
  if (!FConnected) FConnected = FStorage->Connect();
  return FConnected;
}

void TWLinkMarkerParams::Load() {
  if (Connected()) LoadFrom(QStringLiteral("0"), *FStorage);
}

void TWLinkMarkerParams::Save() {
  if (Connected()) SaveTo(*FStorage);
}

void RegisterLinkMarkerParams() {
  static std::once_flag once;
  std::call_once(once, [] {
    const TQnObjectClass cls = &TWLinkMarkerParams::staticMetaObject;
    SetTitle(cls, QStringLiteral("Parametri marcatura connessioni"));
    // The function returns true only after the dialog was accepted and the property set; on false
    // ParamText keeps its old value. The static cast holds because the function is registered for
    // this class alone.
    SetProp(cls, QStringLiteral("ParamText"), QStringLiteral("Composizione testo"), QString(), 0).CustomFunc =
        [](TQnObject* obj) {
          auto* params = static_cast<TWLinkMarkerParams*>(obj);
          QString text = params->ParamText();
          if (!EditLinkMarkerParamText(text)) return false;
          params->SetParamText(text);
          return true;
        };
    SetProp(cls, QStringLiteral("Style"), QStringLiteral("Stile testo"), QString(), 0);
    SetProp(cls, QStringLiteral("Height"), QStringLiteral("Altezza testo"), QString(), 0).FormatString = QStringLiteral("0.##");
    SetProp(cls, QStringLiteral("DistanceToLineEnd"), QStringLiteral("Distanza testo dal fine linea"), QString(), 0)
        .FormatString = QStringLiteral("0.##");
    SetProp(cls, QStringLiteral("DistanceToLine"), QStringLiteral("Distanza testo dalla linea"), QString(), 0)
        .FormatString = QStringLiteral("0.##");
    SetProp(cls, QStringLiteral("NoMarkerOnTerminalBridge"), QStringLiteral("Non marcare ponti in morsettiera"), QString(), 0);
    SetProp(cls, QStringLiteral("MarkerLimitEnabled"), QStringLiteral("Attiva limite marcatori per pin"), QString(), 0);
    TPropertyData& limit = SetProp(cls, QStringLiteral("MarkerLimit"), QStringLiteral("Numero di marcatori per pin"), QString(), 0);
    limit.MinValue = 1;
    limit.MaxValue = 9999;
  });
}

// Edits a temporary object filled from the storage, so when ShowEditor returns false the function
// leaves before Save. Registration comes first because the editor's titles and limits are set
// there; repeating it costs nothing.
bool EditLinkMarkerParams() {
  RegisterLinkMarkerParams();
  TWLinkMarkerParams params;
  params.Load();
  if (!params.ShowEditor(quintptr(ModuleOwnerWindow()))) return false;
  params.Save();
  return true;
}

// --- parser ----------------------------------------------------------------------------------

void TWLinkMarkerParser::Parse(const QString& paramText) {
  // Old atoms go first, so a parser can be used again. "A%s1-%p2" becomes four atoms: text "A",
  // mtSigla near, text "-", mtPin far. Only the outer blanks are trimmed; those between codes stay
  // as text.
  FAtoms.clear();
  QString text = paramText.trimmed();
  auto addText = [&](const QString& t) {
    // Codes that touch, or a code at the start, leave an empty piece, which makes no atom.
    if (t.isEmpty()) return;
    TWLinkMarkerAtom atom;
    atom.AtomType = mtText;
    atom.Text = t;
    FAtoms.push_back(atom);
  };
  while (!text.isEmpty()) {
    const qsizetype at = text.indexOf(u'%');
    if (at < 0) break;
    addText(text.left(at));
    qsizetype next = at + 1;
    TWLinkMarkerAtomType type = mtNone;
    if (next < text.size()) {
      switch (text[next].unicode()) {
        case 'f': type = mtFilo; break;
        case 's': type = mtSigla; break;
        case 'p': type = mtPin; break;
        case '+': type = mtUbic; break;
        case '=': type = mtFunz; break;
        case 'o': type = mtPos; break;
        default: break;
      }
      // An unknown code is dropped with its percent sign: "a%xb" gives "a" and "b", and "%%" gives
      // nothing. A lone percent sign at the end skips this step and vanishes as well.
      ++next;
    }
    if (type != mtNone) {
      TWLinkMarkerAtom atom;
      atom.AtomType = type;
      // mtFilo takes no end character, so in "%f1" the "1" stays as plain text.
      if (type != mtFilo) {
        // The character after the code chooses the end: "1" the near one, any other the far.
        atom.FarPin = !(next < text.size() && text[next] == u'1');
        // The end character is consumed whatever it is: "%sX" gives the far mtSigla and no "X". A
        // bare "%s" at the end of the text also means the far end.
        if (next < text.size()) ++next;
      }
      FAtoms.push_back(atom);
    }
    text = text.mid(next);
  }
  // What remains has no percent sign and becomes the last text atom; after a closing code it is
  // empty and ignored.
  addText(text);
}

// Appends the atoms in order. For "%s1-%p2", a near SIG_RIF of "K1" and a far pin text of "13"
// give "K1-13". An atom whose pin, entity or wire is null adds nothing, but the text around it
// stays: without the far pin the result is "K1-".
QString TWLinkMarkerParser::Compose(TWManager& manager, const TWWire* wire, const TWPin* closePin,
                                    const TWPin* farPin) const {
  QString out;
  for (const TWLinkMarkerAtom& atom : FAtoms) {
    if (atom.AtomType == mtText) {
      out += atom.Text;
      continue;
    }
    if (atom.AtomType == mtFilo) {
      if (!wire) continue;
      // The wire mark is composed with the UBI_RIF and FUN_RIF of the near end, and with empty
      // texts when that pin or its entity is null. The far end plays no part.
      const TQnEnt* near = closePin ? closePin->Entity : nullptr;
      const QString ubic = near ? FieldText(near->FData.UBI_RIF) : QString();
      const QString funz = near ? FieldText(near->FData.FUN_RIF) : QString();
      out += manager.ComposeWireMark(wire, ubic, funz, QString());
      continue;
    }
    const TWPin* pin = atom.FarPin ? farPin : closePin;
    if (!pin) continue;
    const TQnEnt* ent = pin->Entity;
    switch (atom.AtomType) {
      case mtSigla: if (ent) out += FieldText(ent->FData.SIG_RIF); break;
      // The pin's own text needs no entity, unlike the fields in the other cases.
      case mtPin: out += pin->Text; break;
      case mtUbic: if (ent) out += FieldText(ent->FData.UBI_RIF); break;
      case mtFunz: if (ent) out += FieldText(ent->FData.FUN_RIF); break;
      case mtPos: if (ent) out += FieldText(ent->FData.POS_RIF); break;
      default: break;
    }
  }
  return out;
}

// --- the format editor -------------------------------------------------------------------

TFormLinkMarkerParamText::TFormLinkMarkerParamText(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Composizione testo marcatore"));
  SetBorderStyle(bsDialog);
  SetPosition(poOwnerFormCenter);
  EditParamText = new QLineEdit(this);
  EditParamText->setObjectName(QStringLiteral("EditParamText"));
  LV = new QTreeWidget(this);
  LV->setObjectName(QStringLiteral("LV"));
  LV->setColumnCount(1);
  LV->setHeaderLabels({QStringLiteral("Parametri")});
  LV->setRootIsDecorated(false);
  LV->header()->setStretchLastSection(true);
  // The far codes are written with "2", though the parser takes anything but "1" as far. "%f"
  // belongs to the wire and has no end.
  const struct {
    const char* Code;
    const char* Name;
    const char* End;
  } rows[] = {
      {"%f", "Filo", nullptr},
      {"%s1", "Sigla", "capo vicino"},       {"%p1", "Pin", "capo vicino"},
      {"%+1", "Ubicazione", "capo vicino"},  {"%=1", "Funzione", "capo vicino"},
      {"%o1", "Posizione", "capo vicino"},   {"%s2", "Sigla", "capo lontano"},
      {"%p2", "Pin", "capo lontano"},        {"%+2", "Ubicazione", "capo lontano"},
      {"%=2", "Funzione", "capo lontano"},   {"%o2", "Posizione", "capo lontano"},
  };
  for (const auto& r : rows) {
    QString text = QStringLiteral("[%1] %2").arg(QString::fromUtf8(r.Code), QString::fromUtf8(r.Name));
    if (r.End) text += u' ' + QString::fromUtf8(r.End);
    auto* item = new QTreeWidgetItem(LV, {text});
    // InsertCode takes the bare code from here, so the shown text can change without touching what
    // is inserted.
    item->setData(0, Qt::UserRole, QString::fromUtf8(r.Code));
  }
  connect(LV, &QTreeWidget::itemDoubleClicked, this, [this] { InsertCode(); });
  // The edit forgets its selection when the list takes the focus: it is kept here.
  auto keep = [this] {
    // Without this test, the changes made as the focus leaves would overwrite the kept selection.
    if (!EditParamText->hasFocus()) return;
    // With no selection selectionStart gives -1, so the caret position stands in for it.
    FSelStart = EditParamText->hasSelectedText() ? EditParamText->selectionStart() : EditParamText->cursorPosition();
    FSelLength = int(EditParamText->selectedText().size());
  };
  connect(EditParamText, &QLineEdit::selectionChanged, this, keep);
  connect(EditParamText, &QLineEdit::cursorPositionChanged, this, keep);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Annulla"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(EditParamText);
  layout->addWidget(LV);
  layout->addLayout(buttons);
  resize(360, 320);
  // After the window took its focus: the caret at the end, nothing selected.
  OnShow = [this] {
    // The form is the timer's context object, so the call is dropped if the form is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
      EditParamText->setFocus();
      EditParamText->deselect();
      EditParamText->setCursorPosition(int(EditParamText->text().size()));
    });
  };
}

void TFormLinkMarkerParamText::SetParamText(const QString& text) {
  EditParamText->setText(text);
  // Set directly, because the signals of setText are ignored while the edit lacks the focus. A
  // code picked before the edit was ever entered then goes in at the end.
  FSelStart = int(text.size());
  FSelLength = 0;
}

QString TFormLinkMarkerParamText::ParamText() const { return EditParamText->text().trimmed(); }

void TFormLinkMarkerParamText::InsertCode() {
  const QTreeWidgetItem* item = LV->currentItem();
  if (!item) return;
  // The code replaces the selection, or goes in at the caret.
  const qsizetype size = EditParamText->text().size();
  // Both values are held within the present text: with 3 characters, a start of 1 and a length of
  // 9 select 2 characters, and a start of 5 becomes 3 with length 0.
  const int start = int(std::clamp<qsizetype>(FSelStart, 0, size));
  EditParamText->setSelection(start, int(std::clamp<qsizetype>(FSelLength, 0, size - start)));
  EditParamText->insert(item->data(0, Qt::UserRole).toString());
  EditParamText->setFocus();
}

// `text` is written only when the dialog is accepted, and then trimmed; an empty result counts as
// accepted too. Where no form can be shown or answered, the function returns false before making
// one.
bool EditLinkMarkerParamText(QString& text) {
  if (!FormsAvailable() || !ModalDialogAnswerable()) return false;
  std::unique_ptr<TFormLinkMarkerParamText> form(NewForm<TFormLinkMarkerParamText>());
  form->SetParamText(text);
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;
  text = form->ParamText();
  return true;
}

}  // namespace qn
