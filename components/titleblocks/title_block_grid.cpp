// The title-block attribute grid's rows, commands and hand-offs.
#include "components/titleblocks/title_block_grid.h"

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/startup/user_tags.h"
#include "common/trees/text_list.h"
#include "qn_attr.h"

#include <utility>

namespace qn::partkit {

namespace {

const QString kDragCommand = QStringLiteral("DRAGCMD");

void ShowInformation(const QString& text) { AppMessageBox(ResourceText(text), win::MB_OK | win::MB_ICONINFORMATION); }
void ShowWarning(const QString& text) { AppMessageBox(ResourceText(text), win::MB_OK | win::MB_ICONWARNING); }
bool AskYesNo(const QString& text) {
  return AppMessageBox(ResourceText(text), win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2) == win::IDYES;
}

// Writes the request into the hand-off file and tells the CAD to read it.
void SendDragRequest(const QString& action, const QList<std::pair<QString, QString>>& dragValues,
                     win::HWND cadWindow) {
  auto ini = NewDragIni(action, 0, TIniClass::InMemory);
  for (const auto& [key, value] : dragValues) ini->WriteString(QStringLiteral("Drag"), key, value);
  FlushAndFreeIni(ini);
  SendCadCommand(kDragCommand, cadWindow, true);
}

}  // namespace

QList<TAttrDef> PredefinedAttrDefs() {
  static const char* const rows[][2] = {
      {"TITOLO1", "Titolo 1"},
      {"IMPIANTO", "Impianto:"},
      {"DITTA", "Ragione sociale"},
      {"INDIRIZZO", "Indirizzo"},
      {"CLIENTE", "Cliente"},
      {"LUOGOC", "Luogo di commessa"},
      {"DISEGNATORE", "Disegnato da"},
      {"CONTROLLATO", "Controllato da"},
      {"DISEGNO", "Disegno"},
      {"SCHEMA", "Schema"},
      {"DATA", "Data disegno"},
      {"LINALI1", "Alimentazioni"},
      {"STRQUA", "Quadro"},
      {"GRAPRO", "Grado di protezione"},
      {"MATERIALE", "Materiali"},
      {"NORME", "Riferimenti normativi"},
      {"SOFTWARE", "Software"},
      {"*SCALA*", "Scala di disegno"},
      {"FOG", "Foglio"},
      {"FOGPREC", "Foglio precedente"},
      {"FOGSEG", "Foglio seguente"},
      {"TOTFOG", "Totale fogli"},
      {"DIT_ESE", "Ditta esecutrice"},
      {"REV_INDICE", "Indice revisione"},
      {"REV_DATA", "Data revisione"},
      {"REV_DESC", "Descrizione revisione"},
      {"REV_EMESSO", "Emesso da"},
      {"REV_CONTROL", "Controllato da"},
      {"REV_APPROV", "Approvato da"},
  };
  QList<TAttrDef> defs;
  for (const auto& row : rows) defs.append({QString::fromLatin1(row[0]), ResourceText(QString::fromUtf8(row[1])), 50});
  return defs;
}

bool IsTagKeyAccepted(QChar key) {
  const char16_t c = key.unicode();
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         c == u'\b' || c == u'\x1b';
}

void TTFrameDatiCartiglio::CompilaCartiglio(const QString& name) {
  CartName = name;
  TTitleBlockDef def = LoadDefFile(DefFileName(name));
  Entries = std::move(def.Entries);
  if (!def.Gruppo.isEmpty()) Gruppo = def.Gruppo;
  Selected = -1;
}

void TTFrameDatiCartiglio::SalvaFileDef() const { SaveDefFile(DefFileName(CartName), Entries); }

int TTFrameDatiCartiglio::IndexOfTag(const QString& tag) const {
  for (int i = 0; i < Entries.size(); ++i)
    if (Entries[i].Tag.compare(tag, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TTFrameDatiCartiglio::AppendAbsent(const QString& tag, const QString& description, const QString& size) {
  TTitleBlockEntry entry;
  entry.Tag = tag;
  entry.Description = description;
  entry.Size = size;
  Entries.append(entry);
}

void TTFrameDatiCartiglio::AddPredefiniti() {
  static const char* const rows[][2] = {{"FOG", "Foglio corrente"},
                                        {"TOTFOG", "Totale fogli"},
                                        {"FOGSEG", "Foglio seguente"},
                                        {"FOGPREC", "Foglio precedente"}};
  for (const auto& row : rows)
    if (IndexOfTag(QLatin1String(row[0])) < 0)
      AppendAbsent(QLatin1String(row[0]), ResourceText(QLatin1String(row[1])), QStringLiteral("64"));
}

void TTFrameDatiCartiglio::AddEtichetteUtente() {
  TDatiUtente tags(false, true);
  tags.LoadTags();
  if (tags.Count() == 0) {
    ShowInformation(QStringLiteral(
        "Nessun dato aggiuntivo utente definito. Utilizzare il Gestore Ruzirede per aggiungere tali etichette."));
    return;
  }
  for (qsizetype i = 0; i < tags.Count(); ++i) {
    const TTagUtente* tag = tags.Tag(i);
    if (tag && IndexOfTag(tag->Tag) < 0) AppendAbsent(tag->Tag, tag->Prompt, QStringLiteral("64"));
  }
}

void TTFrameDatiCartiglio::AddAutoAttr(const QList<TAttrDef>& chosen) {
  bool repeated = false;
  for (const TAttrDef& def : chosen) {
    if (IndexOfTag(def.Etichetta) >= 0)
      repeated = true;
    else
      AppendAbsent(def.Etichetta, def.Descrizione, QString::number(def.NumCar));
  }
  if (repeated) ShowInformation(QStringLiteral("Uno o più attributi selezionati già presenti nel blocco"));
}

TAttributeEditCheck TTFrameDatiCartiglio::CheckAttributeEdit(TAttributeEdit& edit, const QString& attributoOld) const {
  if (edit.Size <= 0) edit.Size = 30;
  if (edit.Size > 255) edit.Size = 255;
  qsizetype end = edit.Tag.size();
  while (end > 0 && edit.Tag[end - 1].isSpace()) --end;
  edit.Tag = edit.Tag.left(end).toUpper();
  if (edit.Tag.isEmpty()) {
    ShowWarning(QStringLiteral("Il nome dell'attributo non può essere vuoto."));
    return TAttributeEditCheck::EmptyTag;
  }
  static const QStringList reserved = {QStringLiteral("FOGLIO"), QStringLiteral("FILE"),    QStringLiteral("IDENT"),
                                       QStringLiteral("ROTAZIONE"), QStringLiteral("MULTIFG"), QStringLiteral("TIPOFG"),
                                       QStringLiteral("X"),      QStringLiteral("Y")};
  const bool changed = edit.Tag.compare(attributoOld, Qt::CaseInsensitive) != 0;
  if (reserved.contains(edit.Tag) || (changed && IndexOfTag(edit.Tag) >= 0)) {
    ShowWarning(QStringLiteral("Attributo già presente nel blocco o riservato. Inserire un altro nome."));
    return TAttributeEditCheck::ReservedOrDuplicate;
  }
  return TAttributeEditCheck::Ok;
}

void TTFrameDatiCartiglio::AppendAttribute(const TAttributeEdit& edit) {
  AppendAbsent(edit.Tag, edit.Description, QString::number(edit.Size));
}

void TTFrameDatiCartiglio::ApplyEdit(const TAttributeEdit& edit) {
  if (Selected < 0 || Selected >= Entries.size()) return;
  TTitleBlockEntry& entry = Entries[Selected];
  const QString oldTag = entry.Tag;
  const bool renamed = oldTag.compare(edit.Tag, Qt::CaseInsensitive) != 0 ||
                       entry.Description.compare(edit.Description, Qt::CaseInsensitive) != 0;
  entry.Tag = edit.Tag;
  entry.Description = edit.Description;
  entry.Size = QString::number(edit.Size);
  if (entry.State != TTitleBlockAttrState::Absent && renamed) DuziduraAttributo(oldTag, edit.Tag, edit.Description);
}

void TTFrameDatiCartiglio::EliminaAttributo() {
  if (Selected < 0 || Selected >= Entries.size()) return;
  if (!AskYesNo(QStringLiteral("Eliminare l'attributo selezionato?"))) return;
  const QString tag = Entries[Selected].Tag;
  if (AskYesNo(QStringLiteral("Eliminare l'attributo in disegno?"))) DuziduraAttributo(tag, QString(), QString());
  Entries.removeAt(Selected);
  if (Selected >= Entries.size()) Selected = int(Entries.size()) - 1;
}

void TTFrameDatiCartiglio::MoveSelected(int step) {
  const int target = Selected + step;
  if (Selected < 0 || Selected >= Entries.size() || target < 0 || target >= Entries.size()) return;
  Entries.swapItemsAt(Selected, target);
  Selected = target;
}

bool TTFrameDatiCartiglio::GroupEnabled() const {
  return Selected >= 0 && Selected < Entries.size() && Entries[Selected].State != TTitleBlockAttrState::Absent;
}

bool TTFrameDatiCartiglio::GroupChecked() const {
  return Selected >= 0 && Selected < Entries.size() && Entries[Selected].State == TTitleBlockAttrState::Group;
}

void TTFrameDatiCartiglio::ToggleGruppo() {
  if (!GroupEnabled()) return;
  TTitleBlockEntry& entry = Entries[Selected];
  if (!GroupChecked()) {
    if (!Gruppo.isEmpty())
      for (TTitleBlockEntry& former : Entries)
        if (former.GroupFlag == 1) {
          if (former.State == TTitleBlockAttrState::Group) former.State = TTitleBlockAttrState::Present;
          former.GroupFlag = 0;
        }
    entry.State = TTitleBlockAttrState::Group;
    entry.GroupFlag = 1;
    Gruppo = entry.Tag;
  } else {
    Gruppo.clear();
    entry.State = TTitleBlockAttrState::Present;
    entry.GroupFlag = 0;
  }
}

void TTFrameDatiCartiglio::DuziduraListaAttributi(const TAttr* attr) {
  for (TTitleBlockEntry& entry : Entries) entry.State = TTitleBlockAttrState::Absent;
  for (const TAttr* node = attr; node; node = node->Next) {
    const QString tag = AttrTag(*node).toUpper();
    int row = IndexOfTag(tag);
    if (row >= 0)
      Entries[row].Description = AttrPrompt(*node);
    else {
      AppendAbsent(tag, AttrPrompt(*node), QStringLiteral("50"));
      row = int(Entries.size()) - 1;
    }
    Entries[row].State = Entries[row].GroupFlag == 1 ? TTitleBlockAttrState::Group : TTitleBlockAttrState::Present;
  }
}

void TTFrameDatiCartiglio::DuziduraStatoAttributo(const QString& attributo) {
  const int row = IndexOfTag(attributo);
  if (row < 0) return;
  Entries[row].State = Entries[row].GroupFlag == 1 ? TTitleBlockAttrState::Group : TTitleBlockAttrState::Present;
}

void TTFrameDatiCartiglio::DuziduraAttributo(const QString& attributoOld, const QString& attributoNew,
                                            const QString& descrizione) {
  SendDragRequest(QStringLiteral("UpdateAttribute"),
                  {{QStringLiteral("AttributeOld"), attributoOld},
                   {QStringLiteral("AttributeNew"), attributoNew},
                   {QStringLiteral("Description"), descrizione}},
                  HandleDll());
}

void TTFrameDatiCartiglio::DuziduraDaDisegno() { SendDragRequest(QStringLiteral("AttributesList"), {}, HandleDll()); }

void TTFrameDatiCartiglio::InsertSelectedAttribute(quintptr cadWindow) const {
  if (Selected < 0 || Selected >= Entries.size()) return;
  SendDragRequest(QStringLiteral("InsertAttribute"),
                  {{QStringLiteral("Attribute"), Entries[Selected].Tag},
                   {QStringLiteral("Description"), Entries[Selected].Description}},
                  cadWindow);
}

bool CheckBlockName(const QString& name) {
  if (name.isEmpty()) {
    ShowWarning(QStringLiteral("Inserire il nome del blocco."));
    return false;
  }
  if (name.size() > 8) {
    ShowWarning(QStringLiteral("Il nome deve contenere al massimo 8 caratteri."));
    return false;
  }
  for (QChar c : name)
    if (!IsTagKeyAccepted(c) || c == u'\b' || c == u'\x1b') {
      AppMessageBox(ResourceText(QStringLiteral("Non sono permessi i seguenti caratteri:")) + c,
                    win::MB_OK | win::MB_ICONWARNING);
      return false;
    }
  return true;
}

QString ProposedCartName(const QStringList& listed) {
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("CART%1").arg(n);
    bool taken = false;
    for (const QString& name : listed)
      if (name.startsWith(candidate, Qt::CaseInsensitive)) taken = true;
    if (!taken) return candidate;
  }
}

}  // namespace qn::partkit
