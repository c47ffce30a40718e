// MacroUtils' operations and the draw procedure.
#include "components/entry/macro_dispatcher.h"

#include "common/forms/dialog_routines.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/common/wire_texts.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/macros/macro_library_filter.h"
#include "components/macros/macro_services.h"

#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>

namespace qn::partkit {

using namespace qn::macros;

namespace {

constexpr char16_t kFieldSeparator = u'\u00A6';

QString TextOf(const qn_attr_char* text) { return text ? QString::fromUtf16(text) : QString(); }

// Writes at most the buffer's capacity, terminator included.
void CopyToText(qn_attr_char* text, const QString& value) {
  if (!text) return;
  const qsizetype count = std::min<qsizetype>(value.size(), PARTKIT_MACROUTILS_TEXT_CHARS - 1);
  std::memcpy(text, value.utf16(), size_t(count) * sizeof(qn_attr_char));
  text[count] = 0;
}

// The two halves of "a¦b".
std::pair<QString, QString> SplitPair(const QString& text) {
  const qsizetype at = text.indexOf(kFieldSeparator);
  if (at < 0) return {text, QString()};
  return {text.left(at), text.mid(at + 1)};
}

// A macro loaded by ID (and, with a name, else by name among the macros of type 0); nullptr
// when missing.
std::unique_ptr<TMacro> LoadMacro(const QString& id, const QString& name) {
  std::unique_ptr<TMacroDatabase> database = MacroServices().NewMacroDatabase();
  std::unique_ptr<TMacro> macro = MacroServices().NewMacro();
  if (!database || !macro) return nullptr;
  if (database->LoadByID(id, *macro, false)) return macro;
  if (!name.isEmpty() && database->LoadByName(name, 0, *macro, false)) return macro;
  return nullptr;
}

// Appends a node after `last` (or starts the chain at `head`); the new last node.
TAttr* AppendNode(TAttr*& head, TAttr* last, const QString& tag, const QString& value) {
  if (!last) {
    head = NewAttr();
    if (!head) return nullptr;
    SetAttrText(head->Tag, tag);
    AttrSetValue(*head, value);
    return head;
  }
  return AppendAttr(last, tag, value);
}

TMacroLibraryForm* ModelessLibrary() { return KeptFormAs<TMacroLibraryForm>(TKeptFormSlot::MacroLibraryModeless); }
TMacroLibraryForm* DockedLibrary() { return KeptFormAs<TMacroLibraryForm>(TKeptFormSlot::MacroLibraryDocked); }
TMacroGeneratorForm* ModelessGenerator() {
  return KeptFormAs<TMacroGeneratorForm>(TKeptFormSlot::MacroGeneratorModeless);
}
TMacroGeneratorForm* DockedGenerator() { return KeptFormAs<TMacroGeneratorForm>(TKeptFormSlot::MacroGeneratorDocked); }
// The window the CAD's scan results, callback and debug lines go to: the free-standing one,
// else the docked one.
TMacroGeneratorForm* CurrentGenerator() {
  TMacroGeneratorForm* modeless = ModelessGenerator();
  return modeless ? modeless : DockedGenerator();
}

template <typename Form>
void KeepMacroForm(TKeptFormSlot slot, std::unique_ptr<Form> form) {
  KeepForm(slot, form.release(), [](void* kept) { delete static_cast<Form*>(kept); });
}

int32_t ShowModelessLibrary(win::HWND cadWindow) {
  if (TMacroLibraryForm* library = ModelessLibrary()) {
    library->SetCadDocumentWindow(cadWindow);
    library->Show();
    return 1;
  }
  // The slot is cleared when the user closes the form; its pointer is known only once made.
  auto formHolder = std::make_shared<TMacroLibraryForm*>(nullptr);
  std::unique_ptr<TMacroLibraryForm> form = MacroServices().NewMacroLibraryForm(
      0, [formHolder] { ForgetKeptForm(TKeptFormSlot::MacroLibraryModeless, *formHolder); });
  if (!form) return 0;
  *formHolder = form.get();
  form->InitModeless(cadWindow);
  TMacroLibraryForm* library = form.get();
  KeepMacroForm(TKeptFormSlot::MacroLibraryModeless, std::move(form));
  library->Show();
  return 1;
}

int32_t ShowModelessGenerator(TAttr* cadData) {
  TMacroGeneratorForm* generator = ModelessGenerator();
  if (!generator) {
    auto formHolder = std::make_shared<TMacroGeneratorForm*>(nullptr);
    std::unique_ptr<TMacroGeneratorForm> form = MacroServices().NewMacroGeneratorForm(
        0, [formHolder] { ForgetKeptForm(TKeptFormSlot::MacroGeneratorModeless, *formHolder); });
    if (!form) return 0;
    *formHolder = form.get();
    generator = form.get();
    KeepMacroForm(TKeptFormSlot::MacroGeneratorModeless, std::move(form));
  }
  generator->Init(cadData);
  generator->Show();
  return 1;
}

// Op 2: the items of a macro text.
int32_t ParseMacroText(const qn_attr_char* text, TAttr** chain) {
  if (!text) return 0;
  *chain = nullptr;
  std::unique_ptr<TMacroParser> parser = MacroServices().NewMacroParser();
  if (!parser || !parser->Parse(TextOf(text))) return 0;
  TAttr* last = nullptr;
  for (int i = 0; i < parser->Count(); ++i) {
    const TMacroParserItem item = parser->Items(i);
    last = AppendNode(*chain, last, item.StrData, QString());
    if (!last) break;
    last->Index = item.Kind;
  }
  return 1;
}

// Op 3: prompts, kinds and the macro's order for the variables found in a drawing.
int32_t OrderDrawingVariables(const qn_attr_char* text, TAttr** chain) {
  const auto [id, name] = SplitPair(TextOf(text));
  std::unique_ptr<TMacro> macro = LoadMacro(id, name);
  if (!macro) macro = MacroServices().NewMacro();
  if (!macro) return 0;
  macro->LoadTypedVars();
  const QString count = QStringLiteral("#COUNT");
  const QString profile = QStringLiteral("#PROFILE");
  std::vector<std::pair<QString, TAttr*>> keyed;
  for (TAttr* node = *chain; node; node = node->Next) {
    const QString tag = AttrTag(*node);
    QString key;
    if (tag.startsWith(count)) {
      QString prompt = ResourceText(QStringLiteral("Contatore"));
      if (tag.size() > count.size()) prompt += u' ' + tag.mid(count.size());
      SetAttrText(node->Prompt, prompt);
      node->Index = -1;
      key = MacroSortKey(tag, -2);
    } else if (tag == profile) {
      SetAttrText(node->Prompt, ResourceText(QStringLiteral("Configurazione")));
      node->Index = -1;
      node->Visible = macro->GetCount(MacroProfiles);
      key = MacroSortKey(tag, -1);
    } else if (const TMacroData* variable = macro->FindData(MacroVariables, tag)) {
      SetAttrText(node->Prompt, variable->DES_VAR());
      node->Index = variable->ProfiledVariable() ? 1 : 0;
      key = variable->GetSortKey();
    } else {
      node->Index = 0;
      key = MacroSortKey(tag, 0);
    }
    keyed.emplace_back(key, node);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
  });
  TAttr* head = nullptr;
  TAttr** link = &head;
  for (auto& [key, node] : keyed) {
    *link = node;
    link = &node->Next;
  }
  *link = nullptr;
  *chain = head;
  return 1;
}

// Op 5: the modeless library edits, else the docked one.
int32_t EditMacroDim(qn_attr_char* text, TAttr** chain) {
  TMacroLibraryForm* library = ModelessLibrary();
  if (!library) library = DockedLibrary();
  if (!library) return 0;
  bool isNumber = false;
  int operation = TextOf(text).trimmed().toInt(&isNumber);
  if (!isNumber) operation = -1;
  QString macroId;
  const bool result = library->EditMacroDim(operation, *chain, macroId);
  CopyToText(text, macroId);
  return result ? 1 : 0;
}

int32_t SetProgressCallback(void* sender, TAttr** chain) {
  // The slot carries a procedure's address, not a node.
  const auto proc = reinterpret_cast<TMacroProgressProc>(reinterpret_cast<void*>(*chain));
  bool any = false;
  if (TMacroOperator* current = MacroServices().CurrentMacroOperator()) {
    current->SetCallback(sender, proc);
    any = true;
  }
  if (TMacroGeneratorForm* generator = CurrentGenerator()) {
    generator->SetCallback(sender, proc);
    any = true;
  }
  return any ? 1 : 0;
}

// Op 10: the macro's profiles in their order.
int32_t ListProfiles(const qn_attr_char* text, TAttr** chain) {
  *chain = nullptr;
  std::unique_ptr<TMacro> macro = LoadMacro(TextOf(text), QString());
  if (!macro) return 0;
  std::vector<const TMacroData*> profiles;
  for (int i = 0; i < macro->GetCount(MacroProfiles); ++i) profiles.push_back(macro->GetData(MacroProfiles, i));
  std::stable_sort(profiles.begin(), profiles.end(), [](const TMacroData* a, const TMacroData* b) {
    return QString::compare(a->GetSortKey(), b->GetSortKey(), Qt::CaseSensitive) < 0;
  });
  TAttr* last = nullptr;
  for (const TMacroData* data : profiles) {
    last = AppendNode(*chain, last, data->NOM_VAR(), data->DES_VAR());
    if (!last) break;
    last->Visible = data->MAS_TER() ? 1 : 0;
  }
  return *chain ? 1 : 0;
}

// Op 11: the variables whose value depends on the profile.
int32_t ListProfileVariables(const qn_attr_char* text, TAttr** chain) {
  *chain = nullptr;
  const auto [id, profileId] = SplitPair(TextOf(text));
  std::unique_ptr<TMacro> macro = LoadMacro(id, QString());
  if (!macro || !macro->FindData(MacroProfiles, profileId)) return 0;
  TAttr* last = nullptr;
  for (int i = 0; i < macro->GetCount(MacroVariables); ++i) {
    const TMacroData* variable = macro->GetData(MacroVariables, i);
    if (!variable->ProfiledVariable()) continue;
    last = AppendNode(*chain, last, variable->NOM_VAR(), variable->GetValue(profileId));
    if (!last) break;
  }
  return *chain ? 1 : 0;
}

// Op 12: may wires of a parametric macro be cut?
int32_t AskWireCut(TAttr** chain) {
  const QString key = MacroLibrarySettingsKey();
  if (!RegReadBool(key, QStringLiteral("MacroChange"), true)) return 0;
  auto* answerSlot = reinterpret_cast<intptr_t*>(chain);
  if (!RegReadBool(key, QStringLiteral("MacroChangeUser"), true)) {
    *answerSlot = 0;
    return 1;
  }
  *answerSlot = 1;
  const QString content =
      ResourceText(QStringLiteral("Il comando richiede il taglio di fili appartenenti ad un macroblocco parametrico.")) +
      u' ' + ResourceText(QStringLiteral("I fili soggetti a modifica potrebbero non essere più parte del macroblocco.")) +
      u'\n' + ResourceText(QStringLiteral("Consentire la modifica?"));
  bool dontAskAgain = false;
  const bool allowed =
      TaskDialogMessage(0, AppTitle(), content,
                        ResourceText(QStringLiteral(
                            "Opzione presente in Impostazioni avanzate di Libreria macroblocchi parametrici")),
                        &dontAskAgain, ResourceText(QStringLiteral("Non ripetere la richiesta"))) == win::IDYES;
  if (dontAskAgain) {
    RegWriteBool(key, QStringLiteral("MacroChange"), allowed);
    RegWriteBool(key, QStringLiteral("MacroChangeUser"), false);
  }
  return allowed ? 1 : 0;
}

// Op 14: the insertion instruction of a library macro, for the caller to execute.
int32_t WriteInsertInstruction(TAttr* request) {
  if (!request) return 0;
  QString fields[4];
  TAttr* node = request;
  for (QString& field : fields) {
    if (!node) break;
    field = AttrValue(*node);
    node = node->Next;
  }
  std::unique_ptr<TMacro> macro = LoadMacro(fields[0], QString());
  if (!macro) return 0;
  QString variant = fields[1];
  if (variant.isEmpty() && macro->GetCount(MacroGraphicVariants) > 0)
    variant = macro->GetData(MacroGraphicVariants, 0)->NOM_VAR();
  if (!fields[2].isEmpty() && !fields[3].isEmpty())
    macro->SetAbsolutePosition(StrToFloatDot(fields[2], 0), StrToFloatDot(fields[3], 0));
  std::map<QString, QString> variables;
  for (; node; node = node->Next) variables.emplace(AttrTag(*node), AttrValue(*node));
  return MacroServices().WriteMacroInstruction(17, MacroVariantPath(variant), *macro, false, variables) ? 1 : 0;
}

}  // namespace

QString MacroLibrarySettingsKey() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Macro\\Library"); }

TAttr* CompileProfileDataFromIni(const QString& iniFile, const QString& sourceIndex) {
  if (iniFile.isEmpty() || !QFileInfo(iniFile).isFile()) return nullptr;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(iniFile);
  const QString section = QStringLiteral("MacroSourceIndex_") + sourceIndex;
  QStringList keys;
  ini->ReadSection(section, keys);
  TAttr* head = nullptr;
  TAttr* last = nullptr;
  for (const QString& key : keys) {
    const QString value = ini->ReadString(section, key, QString());
    if (value.isEmpty()) continue;
    last = AppendNode(head, last, key, value);
    if (!last) break;
  }
  return head;
}

int32_t RunMacroOperation(win::HWND cadWindow, void* sender, int32_t op, qn_attr_char* text, TAttr** chain) {
  // Every operation but 1, 7 and 9 works on the chain (12 answers through it).
  if (!chain && op != 1 && op != 7 && op != 9) return 0;
  switch (op) {
    case 0:
      if (!*chain) return 0;
      TextListFree(*chain);
      return 1;
    case 1:
      return ShowModelessLibrary(cadWindow);
    case 2:
      return ParseMacroText(text, chain);
    case 3:
      return OrderDrawingVariables(text, chain);
    case 4:
      return ShowModelessGenerator(*chain);
    case 5:
      return EditMacroDim(text, chain);
    case 6:
      if (TMacroGeneratorForm* generator = CurrentGenerator()) {
        generator->LoadMacroFromDwg(*chain);
        return 1;
      }
      return 0;
    case 7:
      if (TMacroOperator* current = MacroServices().CurrentMacroOperator()) {
        current->StartBuild();
        return 1;
      }
      return 0;
    case 8:
      return SetProgressCallback(sender, chain);
    case 9:
      if (TMacroGeneratorForm* generator = CurrentGenerator()) {
        generator->DoNotifyDebug(TextOf(text));
        return 1;
      }
      return 0;
    case 10:
      return ListProfiles(text, chain);
    case 11:
      return ListProfileVariables(text, chain);
    case 12:
      return AskWireCut(chain);
    case 13:
      *chain = NewAttr();
      if (!*chain) return 0;
      AttrSetValue(**chain, FormatWireSection(TextOf(text)));
      return 1;
    case 14:
      return WriteInsertInstruction(*chain);
    case 15:
      *chain = CompileProfileDataFromIni(Paths().MainIniFile, TextOf(text).trimmed());
      return *chain ? 1 : 0;
    default:
      return 0;
  }
}

// The record of partkit.h is the library's filter byte for byte.
static_assert(sizeof(TMacroLibraryFilterRec) == sizeof(macrolib::TMacroLibraryFilter));
static_assert(offsetof(TMacroLibraryFilterRec, DIS_COM) == offsetof(macrolib::TMacroLibraryFilter, DIS_COM));
static_assert(offsetof(TMacroLibraryFilterRec, NOM_VAR_selected) ==
              offsetof(macrolib::TMacroLibraryFilter, NOM_VAR_selected));

int32_t SelectMacro(TMacroLibraryFilterRec* filter, qn_attr_char* macroId, qn_attr_char* variantName) {
  macrolib::TMacroLibraryFilter own;
  if (filter)
    std::memcpy(&own, filter, sizeof own);
  else
    own.Reset();
  QString id, variant;
  if (!MacroServices().SelectMacro(own, id, variant)) return 0;
  if (filter) filter->SUB_IMP = own.SUB_IMP;
  const auto copy = [](qn_attr_char* buffer, const QString& value) {
    if (!buffer) return;
    const qsizetype count = std::min<qsizetype>(value.size(), PARTKIT_MACRO_PICK_CHARS - 1);
    std::memcpy(buffer, value.utf16(), size_t(count) * sizeof(qn_attr_char));
    buffer[count] = 0;
  };
  copy(macroId, id);
  copy(variantName, variant);
  return 1;
}

int32_t InsertMacroGroup(const qn_attr_char* sigla, const qn_attr_char* ubic, const qn_attr_char* funz) {
  MacroServices().InsertMacroGroup(TextOf(sigla), TextOf(ubic), TextOf(funz));
  return 0;
}

win::HWND GetMacroLibraryWindow(win::HWND hostWindow, win::HWND cadDocWindow, win::HWND parentWindow,
                                const TAttr* sections) {
  if (!hostWindow) {
    FreeKeptForm(TKeptFormSlot::MacroLibraryDocked);
    return 0;
  }
  StoreOwnerWindow(hostWindow);
  TMacroLibraryForm* library = DockedLibrary();
  if (!library) {
    auto formHolder = std::make_shared<TMacroLibraryForm*>(nullptr);
    std::unique_ptr<TMacroLibraryForm> form = MacroServices().NewMacroLibraryForm(
        parentWindow, [formHolder] { ForgetKeptForm(TKeptFormSlot::MacroLibraryDocked, *formHolder); });
    if (!form) return 0;
    *formHolder = form.get();
    form->InitModeless(cadDocWindow);
    library = form.get();
    KeepMacroForm(TKeptFormSlot::MacroLibraryDocked, std::move(form));
    library->Show();
  } else if (cadDocWindow) {
    library->SetCadDocumentWindow(cadDocWindow);
  }
  library->LoadSections(sections);
  return library->Handle();
}

void UpdateMacroLibraries(win::HWND cadDocWindow) {
  for (TMacroLibraryForm* library : {DockedLibrary(), ModelessLibrary()})
    if (library) library->SetCadDocumentWindow(cadDocWindow);
}

win::HWND GetMacroGeneratorDocked(win::HWND pane, TAttr* cadData) {
  if (!pane) return 0;  // nothing to dock into
  TMacroGeneratorForm* docked = DockedGenerator();
  if (!docked) {
    auto formHolder = std::make_shared<TMacroGeneratorForm*>(nullptr);
    std::unique_ptr<TMacroGeneratorForm> form = MacroServices().NewMacroGeneratorForm(
        pane, [formHolder] { ForgetKeptForm(TKeptFormSlot::MacroGeneratorDocked, *formHolder); });
    if (!form) return 0;
    *formHolder = form.get();
    docked = form.get();
    KeepMacroForm(TKeptFormSlot::MacroGeneratorDocked, std::move(form));
  }
  const win::HWND handle = docked->Handle();
  if (handle) docked->Init(cadData);
  return handle;
}

}  // namespace qn::partkit
