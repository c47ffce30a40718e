// Marking parameters: settings, mark key, entity mark information and messages.
#include "connector/marks/mark_params.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"
#include "connector/sheets.h"
#include "connector/symbol_cache.h"

namespace qn {

namespace {

const QString kUserSection = QStringLiteral("User Registration");
const QString kUserKey = QStringLiteral("User");
const QString kRegistration = QStringLiteral("Registration");
const QString kDefaultKey = QStringLiteral("%fam%i");

// Short names (four units at most) packed into numbers as PackedUnits packs a text: asked of
// every record of a batch, a type is then compared with each name in one step.
template <size_t N>
constexpr quint64 PackedName(const char16_t (&name)[N]) {
  static_assert(N - 1 <= 4, "names of four units at most");
  quint64 packed = 0;
  for (size_t i = 0; i < 4; ++i) packed = packed << 16 | (i < N - 1 ? name[i] : 0);
  return packed;
}
template <size_t K>
bool IsNameIn(QStringView text, const std::array<quint64, K>& names) {
  if (text.size() > 4) return false;
  const quint64 packed = PackedUnits(text, 0);
  return std::find(names.begin(), names.end(), packed) != names.end();
}
constexpr std::array<quint64, 9> kMarkableTypes{PackedName(u"AP"), PackedName(u"A"), PackedName(u"C"),
                                                PackedName(u"S"),  PackedName(u"I"), PackedName(u"O"),
                                                PackedName(u"X"),  PackedName(u"M"), PackedName(u"J")};
constexpr std::array<quint64, 4> kMainTypes{PackedName(u"AP"), PackedName(u"M"), PackedName(u"J"), PackedName(u"PN")};
constexpr std::array<quint64, 2> kTerminalTypes{PackedName(u"M"), PackedName(u"J")};
constexpr std::array<quint64, 3> kLampTypes{PackedName(u"2"), PackedName(u"8"), PackedName(u"17")};

// A constraint field worked on in place: its marks are taken out one by one to find the IEC
// letter that remains.
class TConstraintText {
 public:
  explicit TConstraintText(QStringView text) : FText(text.utf16(), text.utf16() + text.size()) {}
  // Removes the first occurrence of `what` (not empty). The field is a few characters long:
  // looked for in place, without the general search.
  void RemoveFirst(const char16_t* what) {
    const qsizetype n = qsizetype(std::char_traits<char16_t>::length(what));
    for (qsizetype at = 0; at + n <= FText.size(); ++at)
      if (std::equal(what, what + n, FText.data() + at)) {
        FText.erase(FText.begin() + at, FText.begin() + at + n);
        return;
      }
  }
  // The first character that is not white space; a space when there is none.
  QChar FirstNonSpace() const {
    for (const char16_t c : FText)
      if (!QChar(c).isSpace()) return QChar(c);
    return QChar(u' ');
  }

 private:
  QVarLengthArray<char16_t, 32> FText;
};

}  // namespace

void EmptyKeepingRoom(QString& text) {
  if (text.isDetached()) text.resize(0);
  else text = QString();
}

QString SharedTail(const QString& text, qsizetype from) {
  QString::DataPointer tail = text.data_ptr();  // a reference more to the same room
  if (!tail.d_ptr() || from < 0 || from > tail.size) return text.mid(from);
  tail.ptr += from;
  tail.size -= from;
  return QString(std::move(tail));
}

void CopyIfChanged(QString& to, QStringView from) {
  if (to == from) return;
  if (!to.isDetached() || to.capacity() < from.size()) {
    // No room of its own to write in: one allocation of the text's size.
    to = from.toString();
    return;
  }
  to.resize(from.size());
  if (!from.isEmpty())
    std::memcpy(static_cast<void*>(to.data()), from.utf16(), size_t(from.size()) * sizeof(char16_t));
}

// ---- user keys ----

TQnMarkUserKeys::TQnMarkUserKeys() { InitParams(); }

void TQnMarkUserKeys::InitParams() {
  TParamStringParserStored::InitParams();
  AddParam(QStringLiteral("="), QStringLiteral("Funzione"), true);
  AddParam(QStringLiteral("+"), QStringLiteral("Ubicazione"), true);
  AddParam(QStringLiteral("fam"), QStringLiteral("Famiglia"), true);
  AddParam(QStringLiteral("con"), QStringLiteral("Contrassegno"), false);
  AddParam(QStringLiteral("p"), QStringLiteral("Prefisso"), true);
  AddParam(QStringLiteral("s"), QStringLiteral("Separatore"), true);
  AddParam(QStringLiteral("f"), QStringLiteral("Foglio"), true);
  AddParam(QStringLiteral("c"), QStringLiteral("Colonna"), true);
  AddParam(QStringLiteral("r"), QStringLiteral("Riga"), true);
  AddParam(QStringLiteral("i"), QStringLiteral("Indice"), true);
}

void TQnMarkUserKeys::LoadFromIni(win::TCustomIniFile& ini, const QString& section, const QString& key) {
  TParamStringParserStored::LoadFromIni(ini, section, key);
  if (!StoredStrings().isEmpty() || ini.ReadInteger(kRegistration, QStringLiteral("OldParams"), 0) != 0) return;
  static const char* const kOldTokens[] = {"", "%=", "%+", "%p", "%fam", "%con", "%i", "%s", "%f", "%c", "%i", "%r"};
  for (int n = 0; n <= 3; ++n) {
    const QString codes = ini.ReadString(kRegistration, QStringLiteral("RegUser%1").arg(n), QString());
    QString markKey;
    for (const QString& piece : codes.split(u' ')) {
      bool ok = false;
      const int code = piece.toInt(&ok);
      if (ok && code >= 1 && code <= 11) markKey += QLatin1String(kOldTokens[code]);
    }
    if (markKey.isEmpty()) continue;
    QString name = ini.ReadString(kRegistration, QStringLiteral("RegMessage%1").arg(n), QString());
    if (name.isEmpty()) name = QStringLiteral("<%1 %2>").arg(QStringLiteral("Utente")).arg(n + 1);
    AppendStoredLine(name + kKeySep + markKey);
  }
}

// ---- parameters ----

namespace {

quint64 NewInfoSerial() {
  static std::atomic<quint64> serial{0};
  return ++serial;
}

}  // namespace

TQnMarkParams::TQnMarkParams(TQnMarkDatabase* owner)
    : FOwner(owner), FInfoSerial(NewInfoSerial()), FStoreSerial(NewInfoSerial()) {
  std::memset(&FIntPrms, 0, sizeof FIntPrms);
  SetDefault();
}

TQnMarkParams::~TQnMarkParams() = default;

void TQnMarkParams::Assign(const TQnMarkParams& source) {
  if (&source == this) return;
  FIntPrms = source.FIntPrms;
  FIndexed = source.FIndexed;
  FColumnRow = source.FColumnRow;
  FValidated = source.FValidated;
  FInitMsg = source.FInitMsg;
  FUseUbiFun = source.FUseUbiFun;
  FUseSheetUbiFun = source.FUseSheetUbiFun;
  FOrderByDwg = source.FOrderByDwg;
  FEnableMarkForPlant = source.FEnableMarkForPlant;
  FCEIEN61082 = source.FCEIEN61082;
  FPrefix = source.FPrefix;
  FSuffix = source.FSuffix;
  FUserKeys.Assign(source.FUserKeys);
}

QString TQnMarkParams::MarkPrefix() const { return FieldText(FIntPrms.MarkPrefix); }
void TQnMarkParams::SetMarkPrefix(const QString& value) { SetField(FIntPrms.MarkPrefix, value); }
QString TQnMarkParams::MarkSeparator() const { return FieldText(FIntPrms.MarkSeparator); }
void TQnMarkParams::SetMarkSeparator(const QString& value) { SetField(FIntPrms.MarkSeparator, value); }
QString TQnMarkParams::MarkKey() const { return FieldText(FIntPrms.MarkKey); }
void TQnMarkParams::SetMarkKey(const QString& value) { SetField(FIntPrms.MarkKey, value); }
QString TQnMarkParams::UserName() const { return FieldText(FIntPrms.UserName); }
void TQnMarkParams::SetUserName(const QString& value) { SetField(FIntPrms.UserName, value); }

void TQnMarkParams::SetDefault() {
  FIntPrms.Standard = 3;
  FIntPrms.Mode = 0;
  FIntPrms.Sort = 0;
  FIntPrms.StartIndex = 1;
  FIntPrms.PadIndex = 0;
  FIntPrms.MarkTerminals = 0;
  FIntPrms.MarkPLC = 0;
  FIntPrms.MarkSheetIndex = 1;
  FIntPrms.MarkWithUbicFunz = 0;
  FIntPrms.MarkRepeatedForPlantSymbols = 1;
  SetMarkPrefix(QStringLiteral("-"));
  SetMarkSeparator(QStringLiteral("."));
  SetMarkKey(kDefaultKey);
  Init();
}

QString TQnMarkParams::SectionOf(const QString& profileId) {
  return profileId.isEmpty() || profileId == u"*" ? QStringLiteral("Mark") : QStringLiteral("Mark.") + profileId;
}

void TQnMarkParams::Read(const QString& profileId) {
  const QString section = SectionOf(profileId);
  {
    win::TMemIniFile ini(Paths().MainIniFile);
    FIntPrms.Standard = ini.ReadInteger(section, QStringLiteral("Standard"), 3);
    FIntPrms.Mode = ini.ReadInteger(section, QStringLiteral("Mode"), 0);
    FIntPrms.Sort = ini.ReadInteger(section, QStringLiteral("Sort"), 0);
    FIntPrms.StartIndex = ini.ReadInteger(section, QStringLiteral("RegProgressive"), 1);
    FIntPrms.PadIndex = ini.ReadInteger(section, QStringLiteral("RegPadIndex"), 0);
    FIntPrms.MarkTerminals = ini.ReadInteger(section, QStringLiteral("RegTerminal"), 0);
    FIntPrms.MarkPLC = ini.ReadInteger(section, QStringLiteral("RegPlc"), 0);
    FIntPrms.MarkSheetIndex = ini.ReadInteger(section, QStringLiteral("RegProgressiveSheet"), 1);
    FIntPrms.MarkWithUbicFunz = ini.ReadInteger(section, QStringLiteral("MarkWithUbicFunz"), 0);
    FIntPrms.MarkRepeatedForPlantSymbols = ini.ReadInteger(section, QStringLiteral("RegRepeatedPlant"), 1);
    SetMarkPrefix(ini.ReadString(section, QStringLiteral("RegPrefix"), QStringLiteral("-")));
    SetMarkSeparator(ini.ReadString(section, QStringLiteral("RegSeparator"), QStringLiteral(".")));
    SetUserName(ini.ReadString(section, QStringLiteral("UserName"), QString()));
    FUserKeys.LoadFromIni(ini, kUserSection, kUserKey);
  }
  CompileMarkKey();
  Init();
  FInitMsg = 0;
  FValidated = true;
}

bool TQnMarkParams::Write(bool saveProfile, const QString& profileId) {
  win::TIniChangeFile ini(Paths().MainIniFile);
  try {
    if (saveProfile) {
      const QString section = SectionOf(profileId);
      ini.WriteInteger(section, QStringLiteral("Standard"), FIntPrms.Standard);
      ini.WriteInteger(section, QStringLiteral("Mode"), FIntPrms.Mode);
      ini.WriteInteger(section, QStringLiteral("Sort"), FIntPrms.Sort);
      ini.WriteInteger(section, QStringLiteral("RegProgressive"), FIntPrms.StartIndex);
      ini.WriteInteger(section, QStringLiteral("RegPadIndex"), FIntPrms.PadIndex);
      ini.WriteInteger(section, QStringLiteral("RegTerminal"), FIntPrms.MarkTerminals);
      ini.WriteInteger(section, QStringLiteral("RegPlc"), FIntPrms.MarkPLC);
      ini.WriteInteger(section, QStringLiteral("RegProgressiveSheet"), FIntPrms.MarkSheetIndex);
      ini.WriteInteger(section, QStringLiteral("MarkWithUbicFunz"), FIntPrms.MarkWithUbicFunz);
      ini.WriteInteger(section, QStringLiteral("RegRepeatedPlant"), FIntPrms.MarkRepeatedForPlantSymbols);
      ini.WriteString(section, QStringLiteral("RegPrefix"), MarkPrefix());
      ini.WriteString(section, QStringLiteral("RegSeparator"), MarkSeparator());
      ini.WriteString(section, QStringLiteral("UserName"), UserName());
    }
    FUserKeys.SaveToIni(ini, kUserSection, kUserKey);
    ini.WriteInteger(kRegistration, QStringLiteral("OldParams"), 1);
  } catch (const win::EIniFileError& e) {
    // A value that cannot be stored (a line break in a text): nothing is written.
    FileLockedError(Paths().MainIniFile);
    return false;
  }
  return IniUpdateFile(ini);
}

void TQnMarkParams::Init() {
  FUseUbiFun = FUseSheetUbiFun = FOrderByDwg = FEnableMarkForPlant = FCEIEN61082 = false;
  if (FOwner && FOwner->Dbc()) {
    const QString sch = FOwner->Dbc()->FileSchemaSch();
    // One look for the project's file: finding it is most of the cost of a connector made.
    const std::vector<bool> flags =
        ProjectInfBools(sch, {QStringLiteral("UseUbiFun"), QStringLiteral("UseSheetUbiFun"), QStringLiteral("ORDERBYDWG"),
                              QStringLiteral("EnableMarkForPlant"), QStringLiteral("CEIEN61082")});
    FUseUbiFun = flags[0];
    FUseSheetUbiFun = flags[1];
    FOrderByDwg = flags[2];
    FEnableMarkForPlant = flags[3];
    FCEIEN61082 = flags[4];
  }
  DecodeMarkKey();
}

void TQnMarkParams::CompileMarkKey() {
  if (FIntPrms.Mode == 10) {
    const QString key = FUserKeys.StoredValue(UserName());
    SetMarkKey(key.isEmpty() ? kDefaultKey : key);
    return;
  }
  const QString fam = FIntPrms.Standard == 2 ? QStringLiteral("%con") : QStringLiteral("%fam");
  QString key;
  switch (FIntPrms.Mode) {
    case 1: key = fam + QStringLiteral("%f%s%i"); break;
    case 2: key = fam + QStringLiteral("%f%s%c%i"); break;
    case 3: key = fam + QStringLiteral("%f%s%r%c%i"); break;
    case 4: key = fam + QStringLiteral("%f%c%r"); break;
    case 5: key = QStringLiteral("%f") + fam + QStringLiteral("%i"); break;
    case 6: key = QStringLiteral("%p") + fam + QStringLiteral("%i"); break;
    case 7: key = QStringLiteral("%=%p") + fam + QStringLiteral("%i"); break;
    case 8: key = QStringLiteral("%=%+%p") + fam + QStringLiteral("%i"); break;
    case 9: key = QStringLiteral("%+%p") + fam + QStringLiteral("%i"); break;
    default: key = fam + QStringLiteral("%i"); break;
  }
  SetMarkKey(key);
}

void TQnMarkParams::DecodeMarkKey() {
  static const struct {
    const char16_t* Name;
    int Code;
  } kTokens[] = {{u"=", mtFunction}, {u"+", mtLocation}, {u"fam", mtFamily}, {u"con", mtSecondCode},
                 {u"p", mtPrefix},   {u"s", mtSeparator}, {u"f", mtSheet},   {u"c", mtColumn},
                 {u"r", mtRow},      {u"i", -1},          {u"%", -2}};
  FPrefix.clear();
  FSuffix.clear();
  FIndexed = FColumnRow = false;
  auto* current = &FPrefix;
  const QString key = MarkKey();
  qsizetype from = 0;
  while (from < key.size()) {
    const qsizetype at = key.indexOf(u'%', from);
    if (at < 0) {
      current->emplace_back(key.mid(from), mtLiteral);
      break;
    }
    const QString literal = key.mid(from, at - from);
    const QStringView rest = QStringView(key).mid(at + 1);
    from = at + 1;
    if (!literal.isEmpty()) current->emplace_back(literal, mtLiteral);
    for (const auto& t : kTokens) {
      const QStringView name(t.Name);
      if (!rest.startsWith(name)) continue;
      from += name.size();
      if (t.Code == mtColumn || t.Code == mtRow) FColumnRow = true;
      if (t.Code == -1) {
        current = &FSuffix;
        FIndexed = true;
      } else if (t.Code == -2) {
        current->emplace_back(QStringLiteral("%"), mtLiteral);
      } else {
        current->emplace_back(name.toString(), t.Code);
      }
      break;
    }
  }
}

bool TQnMarkParams::Share(TMarkParams* params, int action, const QString& profileId) {
  switch (action) {
    case 0:
      if (params) {
        FIntPrms = *params;
        // Texts from the host are cut to 255 characters and terminated.
        SetMarkPrefix(FieldText(params->MarkPrefix));
        SetMarkSeparator(FieldText(params->MarkSeparator));
        SetMarkKey(FieldText(params->MarkKey));
        SetUserName(FieldText(params->UserName));
        Init();
      } else {
        Read(profileId);
      }
      return true;
    case 1:
      if (!params) return false;
      *params = FIntPrms;
      return true;
    case 2:
      if (!params) return false;
      FValidated = params->ParamsValidate != 0;
      if (!FValidated) FInitMsg = 0;
      return true;
    default:
      return false;
  }
}

QString TQnMarkParams::GetInfoText() { return FUserKeys.Prompt(MarkKey()); }

QString TQnMarkParams::GetSymbolMarkClass(const QString& blockName) const {
  if (!FOwner || !FOwner->Dbc() || blockName.isEmpty()) return QString();
  TQnSymbol* symbol = FOwner->Dbc()->LocalCache()->Find(blockName);
  if (!symbol || FIntPrms.Standard < 0 || FIntPrms.Standard > 4) return QString();
  return FieldText(symbol->FData.FAM_SIG[FIntPrms.Standard][1]);
}

bool TQnMarkParams::GetFamilyCodes(TQnEnt* ent, QString& family, QString& secondCode) {
  // Written in the callers' own room, which mostly holds the codes of the previous call:
  // left alone when they are the same.
  const auto none = [&] {
    EmptyKeepingRoom(family);
    EmptyKeepingRoom(secondCode);
    return false;
  };
  PQnEntMarkInfo info = Info(ent);
  if (!info) return none();
  // While the records are frozen no symbol is set up or loaded: the symbol of the block asked
  // for last serves the next entity of the same block (mostly the entity after it).
  const QStringView block = FieldView(ent->FData.NOM_BLK);
  TQnSymbol* symbol = nullptr;
  if (FFrozenSerial != 0 && FBlockSpan == FFrozenSerial && !OnNoSetupSymbol && FBlockBuffer == block) {
    symbol = FBlockSymbol;
  } else {
    CopyIfChanged(FBlockBuffer, block);
    symbol = SymbolOf(FBlockBuffer);
    FBlockSymbol = symbol;
    FBlockSpan = FFrozenSerial;
  }
  if (!symbol) return none();
  const int s = FIntPrms.Standard;
  auto take = [&] {
    if (info->Terminal) {
      CopyIfChanged(family, u"X");
      EmptyKeepingRoom(secondCode);
    } else if (s >= 0 && s <= 4) {
      CopyIfChanged(family, FieldView(symbol->FData.FAM_SIG[s][1]));
      CopyIfChanged(secondCode, s == 0 || s == 2 ? FieldView(symbol->FData.FAM_SIG[2][1]) : QStringView(family));
    } else {
      none();
    }
  };
  take();
  // Only a symbol that nothing set up is asked for: a library symbol without letters is
  // completed by the host when the cache loads it.
  if (family.isEmpty() && symbol->Status == 0 && OnNoSetupSymbol) {
    bool alreadyPresent = false;
    OnNoSetupSymbol(this, symbol, alreadyPresent);
    take();
    if (!alreadyPresent)
      AddMsg(ent, QStringLiteral("Blocco attributi %1 non correttamente definito in libreria simboli.")
                      .arg(FieldText(ent->FData.NOM_BLK)));
  }
  if (secondCode.isEmpty()) CopyIfChanged(secondCode, family);
  return !family.isEmpty();
}

bool TQnMarkParams::FindsNoFamily(const REntData& d) const {
  const auto needsFamily = [](const std::vector<std::pair<QString, int>>& items) {
    return std::any_of(items.begin(), items.end(),
                       [](const auto& item) { return item.second == mtFamily || item.second == mtSecondCode; });
  };
  if ((!needsFamily(FPrefix) && !needsFamily(FSuffix)) || OnNoSetupSymbol || EntIsTerminalOf(d)) return false;
  const int s = FIntPrms.Standard;
  if (s < 0 || s > 4) return true;
  const TQnSymbol* symbol = SymbolOf(FieldView(d.NOM_BLK));
  return !symbol || symbol->FData.FAM_SIG[s][1][0] == 0;
}

TQnSymbol* TQnMarkParams::SymbolOf(QStringView block) const {
  if (FOwner && FOwner->Dbc()) return FOwner->Dbc()->LocalCache()->Find(block);
  return GlobalCache() ? GlobalCache()->Find(block) : nullptr;
}

bool TQnMarkParams::AppendItems(const std::vector<std::pair<QString, int>>& items, TQnEnt* ent, TKeyText& text,
                                bool sheetAllowed) {
  if (!ent) return false;
  const REntData& d = ent->FData;
  QString& family = FFamilyBuffer;
  QString& second = FSecondBuffer;
  bool familyDone = false;
  for (const auto& [item, code] : items) {
    switch (code) {
      case mtFunction:
      case mtLocation: {
        const QStringView value = code == mtFunction ? FieldView(d.FUN_RIF) : FieldView(d.UBI_RIF);
        const QChar lead = code == mtFunction ? u'=' : u'+';
        if (!value.isEmpty() && !value.startsWith(lead)) text.Append(lead);
        text.Append(value);
        break;
      }
      case mtFamily:
      case mtSecondCode:
        if (!familyDone) {
          if (!GetFamilyCodes(ent, family, second)) return false;
          familyDone = true;
        }
        text.Append(code == mtFamily ? family : second);
        break;
      case mtPrefix: text.Append(FieldView(FIntPrms.MarkPrefix)); break;
      case mtSeparator: text.Append(FieldView(FIntPrms.MarkSeparator)); break;
      case mtSheet:
        if (!sheetAllowed) break;
        if (FIntPrms.MarkWithUbicFunz == 2 && FUseSheetUbiFun) {
          TQnSheet* sheet =
              ent->Dbc() ? ent->Dbc()->SheetsList()->Find(FieldText(d.FOG_RIF), FieldText(d.DWG_NOM)) : nullptr;
          if (sheet) text.Append(FieldView(sheet->PageData.Sigla));
        } else {
          // The sheet's name is written by the sheets, into a text of their kind.
          QString& name = FSheetBuffer;
          EmptyKeepingRoom(name);
          AppendEntSheetName(name, ent, FUseSheetUbiFun, FCEIEN61082, FIntPrms.MarkWithUbicFunz != 1);
          text.Append(name);
        }
        break;
      case mtColumn: text.Append(FieldView(d.COL_RIF)); break;
      case mtRow: text.Append(FieldView(d.RIG_RIF)); break;
      default: text.Append(item); break;
    }
  }
  return true;
}

bool TQnMarkParams::AppendItems(const std::vector<std::pair<QString, int>>& items, TQnEnt* ent, QString& text,
                                bool sheetAllowed) {
  // Built in place and appended at once: a text of the host's kind grows piece by piece at
  // a higher cost. Its own, as a handler the family codes call may ask for items again.
  if (items.empty()) return ent != nullptr;
  TKeyText built;
  const bool made = AppendItems(items, ent, built, sheetAllowed);
  text += built.View();
  return made;
}

bool TQnMarkParams::AppendPrefix(TQnEnt* ent, TKeyText& text, bool sheetAllowed) {
  // In a span of frozen records the group key and the marks of an entity share its prefix:
  // made once, then copied.
  TQnEntMarkInfo::TFrozenPrefix* kept = nullptr;
  if (FFrozenSerial != 0 && ent)
    if (const PQnEntMarkInfo info = Info(ent); info && info->Ent == ent) kept = &info->FrozenPrefix;
  if (kept && kept->Span == FFrozenSerial && kept->SheetAllowed == sheetAllowed) {
    text.Append(QStringView(kept->Text, kept->Size));
    return true;
  }
  const qsizetype from = text.size();
  if (!AppendItems(FPrefix, ent, text, sheetAllowed)) return false;
  const qsizetype size = text.size() - from;
  if (kept && size <= qsizetype(std::size(kept->Text))) {
    std::memcpy(kept->Text, text.View().utf16() + from, size_t(size) * sizeof(char16_t));
    kept->Size = quint8(size);
    kept->Span = FFrozenSerial;
    kept->SheetAllowed = sheetAllowed;
  }
  return true;
}

bool TQnMarkParams::AppendPrefix(TQnEnt* ent, QString& text, bool sheetAllowed) {
  // Built as a key and appended at once, as AppendItems does for a text of the host's kind.
  TKeyText built;
  const bool made = AppendPrefix(ent, built, sheetAllowed);
  text += built.View();
  return made;
}

bool TQnMarkParams::GetPrefix(TQnEnt* ent, QString& prefix, bool sheetAllowed) {
  EmptyKeepingRoom(prefix);
  return AppendItems(FPrefix, ent, prefix, sheetAllowed);
}

bool TQnMarkParams::GetSuffix(TQnEnt* ent, QString& suffix, bool sheetAllowed) {
  EmptyKeepingRoom(suffix);
  return AppendItems(FSuffix, ent, suffix, sheetAllowed);
}

void TQnMarkParams::DrawingUp(QStringView dwg) {
  // A regeneration counts every entity of a drawing in turn: the drawing counted last is
  // tried first.
  if (FLastDwg != FDwgs.end() && TCaseInsensitiveEqual()(FLastDwg->first, dwg)) {
    ++FLastDwg->second;
    return;
  }
  auto it = FDwgs.find(dwg);
  if (it != FDwgs.end()) ++it->second;
  else it = FDwgs.emplace(dwg.toString(), 1).first;
  FLastDwg = it;
}

void TQnMarkParams::DrawingDown(QStringView dwg) {
  const auto it = FDwgs.find(dwg);
  if (it == FDwgs.end()) return;
  if (it->second <= 1) {
    if (it == FLastDwg) FLastDwg = FDwgs.end();
    FDwgs.erase(it);
  } else {
    --it->second;
  }
}

bool TQnMarkParams::CheckInfo(TQnEnt* ent, bool frozen) {
  if (!ent) return false;
  const REntData& d = ent->FData;
  TQnEntMarkInfo* info = Remembered(ent);
  TQnEntMarkInfo* forgotten = nullptr;  // a record of an older epoch, made again below
  bool derived = false;                 // its flags derived from the record below
  std::optional<size_t> keyHash;        // the key's hash, when the store was searched for it
  if (!info) {
    // Made from this very record earlier in a span of frozen records: stored under the key
    // the record had then, and has still, so the key is not compared.
    TQnEntMarkInfo* stored = nullptr;
    if (ent->MarkStoreSerial == FStoreSerial)
      if (auto* kept = static_cast<TQnEntMarkInfo*>(ent->MarkInfo); MadeInSpanFor(kept, ent)) stored = kept;
    if (!stored) stored = Stored(ent, &keyHash);
    if (stored) {
      if (stored->Epoch == FInfoEpoch) Remember(ent, info = stored);
      else forgotten = stored;
    }
  }
  if (info) {
    if (d.Erased != 0) {
      // Counted out once, however often the erased record comes back.
      if (info->Counted) DrawingDown(FieldView(d.DWG_NOM));
      info->Counted = false;
      return false;
    }
    if (!info->Counted) {
      DrawingUp(FieldView(d.DWG_NOM));
      info->Counted = true;
    }
  } else if (MadeInSpanFor(forgotten, ent) && forgotten->FrozenForPlant == FEnableMarkForPlant) {
    // Made from this very record earlier in the frozen span: markable, with the same flags.
    info = forgotten;
    const bool main = info->Main, terminal = info->Terminal, plc = info->PLC, lamp = info->Lamp,
               locked = info->Locked, contatto = info->Contatto;
    const QChar iec = info->IEC_Char;
    info->Renew();
    info->Main = main;
    info->Terminal = terminal;
    info->PLC = plc;
    info->Lamp = lamp;
    info->Locked = locked;
    info->Contatto = contatto;
    info->IEC_Char = iec;
    info->Epoch = FInfoEpoch;
    ++FUsedInfos;
    info->Ent = ent;
    info->Frozen = frozen;
    info->Counted = true;
    Remember(ent, info);
    DrawingUp(FieldView(d.DWG_NOM));
    // The sort keys made of the record's own fields hold while the settings they were made
    // with do.
    const TQnEntMarkInfo::TSortSource& source = info->SortSource;
    if (info->SortKeysOfSource && !FUseSheetUbiFun && !FOrderByDwg && !info->FrozenKindI &&
        source.IEC_Char == info->IEC_Char && source.Lamp == info->Lamp && source.ByRow == (FIntPrms.Sort != 0))
      return true;
    return MakeSortKeys(ent, info);
  } else {
    if (!EntIsMarkable(d, FEnableMarkForPlant)) return false;
    derived = true;
    if (forgotten) {
      // Made again in place; its key texts keep their room and are rewritten below. What it
      // kept of a record in a frozen span may be of another record now.
      info = forgotten;
      info->Renew();
      info->FrozenPrefix.Span = 0;
      info->CurKeySpan = 0;
    } else {
      if (FSpareInfos.empty()) {
        info = NewInfo();
      } else {
        info = FSpareInfos.back();
        FSpareInfos.pop_back();
        info->Renew();
      }
      info->FrozenPrefix.Span = 0;
      info->CurKeySpan = 0;
      info->Key = ent->CidKey();
      // Not stored under its key yet (Stored found nothing); the key is that of the record.
      const size_t hash = keyHash ? *keyHash : TTextHash()(info->Key);
      FEntitiesInfo.Add(hash) = TInfoSlot{info, hash};
    }
    info->Epoch = FInfoEpoch;
    ++FUsedInfos;
    info->Ent = ent;
    info->Main = EntIsMainSymbol(d);
    info->Terminal = EntIsTerminalOf(d);
    info->PLC = EntIsPlcOf(d);
    info->Lamp = EntIsLampOf(d);
    info->Frozen = frozen;
    info->Counted = true;
    Remember(ent, info);
    DrawingUp(FieldView(d.DWG_NOM));
  }
  const QStringView constraint = FieldView(d.VIN_RIF);
  info->Locked = info->Contatto = false;
  info->IEC_Char = u' ';
  // Mostly empty or a few characters: read once, in place.
  for (const QChar c : constraint) {
    if (c == u'#' || c == u'@') info->Locked = true;
    else if (c == u'C') info->Contatto = true;
  }
  if (!constraint.isEmpty()) {
    TConstraintText vin(constraint);
    for (const char16_t* what : {u"#", u"@", u"C"}) vin.RemoveFirst(what);
    for (const char16_t* what : {u"#", u"@", u"F", u"C", u"NO_ANALISI", u"A=M", u"X", u"\u00A7"})
      vin.RemoveFirst(what);
    info->IEC_Char = vin.FirstNonSpace();
  }
  if (derived && FFrozenSerial != 0) {
    info->FrozenSerial = FFrozenSerial;
    info->FrozenForPlant = FEnableMarkForPlant;
    info->FrozenKindI = EntIsKindI(d);
  }
  return MakeSortKeys(ent, info);
}

bool TQnMarkParams::MakeSortKeys(TQnEnt* ent, TQnEntMarkInfo* info) {
  const REntData& d = ent->FData;
  // Without sheet look-ups the keys are made of the record's fields alone: when those are
  // the fields they were made of, they are as they were.
  const bool ownFields = !FUseSheetUbiFun && !FOrderByDwg && !EntIsKindI(d);
  const bool byRow = FIntPrms.Sort != 0;
  TQnEntMarkInfo::TSortSource& source = info->SortSource;
  if (ownFields && info->SortKeysOfSource && source.IEC_Char == info->IEC_Char && source.Lamp == info->Lamp &&
      source.ByRow == byRow && SameFieldText(source.FOG_RIF, d.FOG_RIF) && SameFieldText(source.COL_RIF, d.COL_RIF) &&
      SameFieldText(source.RIG_RIF, d.RIG_RIF) && SameFieldText(source.COL_PRC, d.COL_PRC) &&
      SameFieldText(source.RIG_PRC, d.RIG_PRC))
    return true;
  // Both keys are built in one buffer kept from call to call, and written into the
  // information only where they changed: a regeneration mostly finds them as they were.
  FKeyBuffer.Clear();
  FKeyBuffer.Append(info->IEC_Char);
  FKeyBuffer.Append(QChar(info->Lamp ? u'0' : u'1'));
  AppendEntSortKey(FKeyBuffer, ent, FIntPrms.Sort != 0, FUseSheetUbiFun, FOrderByDwg);
  // SortKey is written here only, always as SortKeyIEC past its two leading characters: an
  // unchanged SortKeyIEC means an unchanged SortKey, and only one comparison is made. It
  // shares SortKeyIEC's room, so that the two long keys cost one allocation.
  if (info->SortKeyIEC != FKeyBuffer.View()) {
    CopyIfChanged(info->SortKeyIEC, FKeyBuffer.View());
    info->SortKey = SharedTail(info->SortKeyIEC, 2);
  }
  info->SortKeysOfSource = ownFields;
  if (ownFields) {
    std::memcpy(source.FOG_RIF, d.FOG_RIF, sizeof source.FOG_RIF);
    std::memcpy(source.COL_RIF, d.COL_RIF, sizeof source.COL_RIF);
    std::memcpy(source.RIG_RIF, d.RIG_RIF, sizeof source.RIG_RIF);
    std::memcpy(source.COL_PRC, d.COL_PRC, sizeof source.COL_PRC);
    std::memcpy(source.RIG_PRC, d.RIG_PRC, sizeof source.RIG_PRC);
    source.IEC_Char = info->IEC_Char;
    source.Lamp = info->Lamp;
    source.ByRow = byRow;
  }
  return true;
}

TQnEntMarkInfo* TQnMarkParams::StoredUnder(QStringView key, std::optional<size_t>* keyHash) const {
  if (FEntitiesInfo.Empty()) return nullptr;
  const size_t hash = TTextHash()(key);
  if (keyHash) *keyHash = hash;
  const TInfoSlot* slot =
      FEntitiesInfo.Find(hash, [&](const TInfoSlot& s) { return s.Hash == hash && s.Info->Key == key; });
  return slot ? slot->Info : nullptr;
}

bool TQnMarkParams::GetInfo(const QString& cidRif, PQnEntMarkInfo& info) const {
  info = StoredUnder(cidRif);
  if (info && info->Epoch != FInfoEpoch) info = nullptr;
  return info != nullptr;
}

TQnEntMarkInfo* TQnMarkParams::NewInfo() {
  // Blocks of 16 records first, doubling up to 256: a database of a few entities (a scratch
  // for IEC levels) makes a small one.
  const auto blockSize = [](size_t index) { return size_t(16) << std::min<size_t>(index, 4); };
  if (FInfoBlocks.empty() || FInfoBlockUsed == blockSize(FInfoBlocks.size() - 1)) {
    FInfoBlocks.push_back(std::make_unique<TQnEntMarkInfo[]>(blockSize(FInfoBlocks.size())));
    FInfoBlockUsed = 0;
  }
  return &FInfoBlocks.back()[FInfoBlockUsed++];
}

// The information found for the entity before, kept in the entity itself.
TQnEntMarkInfo* TQnMarkParams::Remembered(const TQnEnt* ent) const {
  return ent->MarkInfoSerial == FInfoSerial ? static_cast<TQnEntMarkInfo*>(ent->MarkInfo) : nullptr;
}

void TQnMarkParams::Remember(TQnEnt* ent, TQnEntMarkInfo* info) const {
  ent->MarkInfoSerial = FInfoSerial;
  ent->MarkStoreSerial = FStoreSerial;
  ent->MarkInfo = info;
}

TQnEntMarkInfo* TQnMarkParams::Stored(const TQnEnt* ent, std::optional<size_t>* keyHash) const {
  const QStringView key = FieldView(ent->FData.CID_RIF);
  // The record the entity was last given, when still stored and still under its key: found
  // without hashing the key.
  if (ent->MarkStoreSerial == FStoreSerial && ent->MarkInfo) {
    auto* kept = static_cast<TQnEntMarkInfo*>(ent->MarkInfo);
    if (kept->Key == key) return kept;
  }
  return StoredUnder(key, keyHash);
}

bool TQnMarkParams::GetInfo(TQnEnt* ent, PQnEntMarkInfo& info) const {
  info = nullptr;
  if (!ent) return false;
  info = Remembered(ent);
  if (info) return true;
  // The entity the information was made for, or a copy of it (same key).
  TQnEntMarkInfo* stored = Stored(ent);
  if (!stored || stored->Epoch != FInfoEpoch) return false;
  Remember(ent, info = stored);
  return true;
}

PQnEntMarkInfo TQnMarkParams::FindInfo(TQnEnt* ent) const {
  PQnEntMarkInfo info = nullptr;
  GetInfo(ent, info);
  return info;
}

void TQnMarkParams::ClearInfo(bool dropUnused) {
  // Records of entities that no longer come back are dropped once they outnumber the rest.
  if (dropUnused) {
    if (FEntitiesInfo.Count() > 2 * FUsedInfos + 1024) {
      FSpareInfos.reserve(FSpareInfos.size() + FEntitiesInfo.Count());
      FEntitiesInfo.ForEach([&](TInfoSlot& slot) { FSpareInfos.push_back(slot.Info); });
      FEntitiesInfo.Clear();
      FStoreSerial = NewInfoSerial();
    }
    FUsedInfos = 0;
  }
  ++FInfoEpoch;
  FInfoSerial = NewInfoSerial();
}

void TQnMarkParams::FreezeRecords(bool on) { FFrozenSerial = on ? NewInfoSerial() : 0; }

bool TQnMarkParams::IsLocked(PQnEntMarkInfo info, bool forMarkReaction) const {
  if (!info) return false;
  if (!FIgnoreLockedFrozen && (info->Locked || info->Frozen)) return true;
  if (info->Terminal && (forMarkReaction || FIntPrms.MarkTerminals == 0)) return true;
  return info->PLC && (forMarkReaction || FIntPrms.MarkPLC == 0);
}

bool TQnMarkParams::IsIECEntity(TQnEnt* ent) const {
  if (!FOwner || !FOwner->Entities()->CheckIEC()) return false;
  const PQnEntMarkInfo info = Info(ent);
  return info && info->IEC_Char != u' ';
}

bool TQnMarkParams::IsInitialized(int& initMsg) {
  int b = FValidated ? 0 : 1;
  if (FDwgs.size() >= 2) b |= 2;
  initMsg = b & ~FInitMsg;
  FInitMsg |= b;
  return b == 0;
}

bool TQnMarkParams::IsValidatedForNewJob(const QString& workingDwg) const {
  int count = int(FDwgs.size());
  if (!workingDwg.isEmpty() && !FDwgs.count(workingDwg)) ++count;
  return FValidated && count < 2;
}

void TQnMarkParams::AddMsg(TQnEnt* ent, const QString& msg) {
  if (!FOwner || !FOwner->RecMsgEnabled()) return;
  // One message per entity and text: a run may look at the same entity more than once.
  for (const auto& [text, e] : FMsgList)
    if (e == ent && text == msg) return;
  FMsgList.emplace_back(msg, ent);
}

// ---- predicates ----

bool EntIsMarkable(const REntData& e, bool enableMarkForPlant) {
  if (e.Erased != 0 || e.HasSigla == 0) return false;
  if (!FieldIs(e.ARE_SIM, u"S") && !(enableMarkForPlant && FieldIs(e.ARE_SIM, u"I"))) return false;
  const QStringView type = FieldView(e.TIP_BLO);
  if (type.isEmpty() || IsNameIn(type, kMarkableTypes) ||
      type.startsWith(u'#') || type.startsWith(u'P'))
    return true;
  return FieldIs(e.TIP_SIM, u"5");
}

bool EntIsMainSymbol(const REntData& e) {
  const QStringView type = FieldView(e.TIP_BLO);
  if (type.isEmpty() || IsNameIn(type, kMainTypes) || type.startsWith(u'#')) return true;
  return FieldIs(e.TIP_SIM, u"5");
}

bool EntIsTerminalOf(const REntData& e) {
  return FieldIs(e.ARE_SIM, u"S") && IsNameIn(FieldView(e.TIP_BLO), kTerminalTypes);
}

bool EntIsPlcOf(const REntData& e) {
  if (!FieldIs(e.ARE_SIM, u"S")) return false;
  const QStringView text = FieldView(e.TIP_SIM);
  // Mostly a single digit: read without the general conversion.
  if (text.size() == 1) return text[0] == u'3' || text[0] == u'4';
  const int type = text.trimmed().toInt();
  return type == 3 || type == 4;
}

bool EntIsLampOf(const REntData& e) {
  return FieldIs(e.ARE_SIM, u"I") && IsNameIn(FieldView(e.TIP_BLO), kLampTypes);
}

}  // namespace qn
