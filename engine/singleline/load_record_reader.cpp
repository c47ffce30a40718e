// The load record reader of the single-line diagram generator.
#include "engine/singleline/load_record_reader.h"

#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/protection_symbols.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// The pointer leads into the string's own storage and holds while that string lives unchanged. A
// temporary lasts until the end of the full expression, which is enough for an argument but not
// for a pointer kept in a variable.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// MemIniText turns a value equal to this text into an empty one.
const QString kMissing = QStringLiteral("§§");

// The table library's field reads, bound once per record.
struct TFieldReader {
  using TStr = int32_t (*)(void*, const char16_t*, char16_t*);
  using TDouble = double (*)(void*, const char16_t*);
  // Null also stands for a failed binding; the reads then give empty text or 0.
  void* table = nullptr;
  TStr str = nullptr;
  TDouble real = nullptr;

  explicit TFieldReader(void* t) : table(t) {
    // Both procedures have to bind. If either is missing the table is dropped, so the read methods
    // need to test just this one pointer.
    if (table && !(BindLibraryProc(str, kTablekitLibrary, "DbStr") && BindLibraryProc(real, kTablekitLibrary, "DbDouble")))
      table = nullptr;
  }
  // The field's text without its trailing blanks, cut at `chars`.
  QString Text(const char16_t* field, int chars = kItemTextChars) const {
    if (!table) return QString();
    char16_t buffer[kItemLongTextChars + 1] = {};
    str(table, field, buffer);
    buffer[kItemLongTextChars] = 0;
    QString text = QString::fromUtf16(buffer);
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    // The blanks go first and the cut comes after, so a text longer than the limit can still end
    // in a blank.
    text.truncate(std::min<qsizetype>(end, chars));
    return text;
  }
  double Real(const char16_t* field) const {
    if (!table) return 0;
    const double value = real(table, field);
    // A NaN or an infinity reads as 0, which also keeps them out of the conversion in Int.
    return std::isfinite(value) ? value : 0;
  }
  // The field's number truncated, held to the 32-bit range.
  int32_t Int(const char16_t* field) const {
    const double value = std::trunc(Real(field));
    // The limits are tested before the cast, since casting a double outside the range is
    // undefined. So 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
  }
};

// Member and table field share one name: QN_READ_TEXT(SIG_UTE) becomes record.SIG_UTE =
// fields.Text(u"SIG_UTE"). The read macros therefore need locals called record and fields where
// they are expanded, and renaming a member changes the field that is read.
#define QN_FIELD_NAME(name) u## #name
#define QN_READ_TEXT(name) record.name = fields.Text(QN_FIELD_NAME(name));
#define QN_READ_REAL(name) record.name = fields.Real(QN_FIELD_NAME(name));
#define QN_READ_INT(name) record.name = fields.Int(QN_FIELD_NAME(name));

using TQnMemIni = void* (*)(int32_t, void*, const void*, const char16_t*, const char16_t*);
TQnMemIni MemIniProc() {
  // Looked up at the first call and kept, a null result included; a library that becomes available
  // later isn't noticed.
  static TQnMemIni memIni = reinterpret_cast<TQnMemIni>(FindLibraryProc(kToolbenchLibrary, QStringLiteral("QnMemIni")));
  return memIni;
}

// The five layings default, then from section "Secondary laying".
void ReadLayings(TLoadBaseFields& record) {
  // The keys run from POS_UT1 to POS_UT5. An absent entry reads as empty text, which
  // ParseLayingValues turns into a default laying.
  for (int n = 0; n < 5; ++n)
    record.Laying[n] = ParseLayingValues(
        MemIniText(record.MemIni, QStringLiteral("Secondary laying"), QStringLiteral("POS_UT%1").arg(n + 1)));
}

// The fields of one protection slot, by the suffix of their names.
void ReadSlot(const TFieldReader& fields, TDeviceSlot& slot, const QString& kind, const QString& poles, const QString& code,
              char suffix, bool withRelease) {
  // Suffix '2' turns the stem COD_CO into the field COD_CO2. Kind, poles and code come as full
  // names because they don't follow this pattern.
  const auto name = [suffix](const char* stem) { return QString::fromLatin1(stem) + QLatin1Char(suffix); };
  slot.Kind = fields.Text(U(kind));
  slot.Poles = fields.Text(U(poles));
  slot.Code = fields.Text(U(code));
  slot.MakerCode = fields.Text(U(name("COD_CO")));
  slot.Series = fields.Text(U(name("SER_CO")));
  slot.Model = fields.Text(U(name("SIG_CO")));
  if (withRelease) {
    slot.ReleaseModel = fields.Text(U(name("SIG_SG")));
    slot.ReleaseCode = fields.Text(U(name("COD_SG")));
    slot.ReleaseMaker = fields.Text(U(name("COS_SG")));
  }
  slot.Rating = fields.Real(U(name("COR_TA")));
  slot.CatalogueSuffix = fields.Int(U(name("ANN_PR")));
}

// Slot 1 copies its kind and poles from TIP_PRO and NUM_POL of the item, so those members must be
// filled before this runs.
void ReadSlots(const TFieldReader& fields, TSingleLineItem& item) {
  TDeviceSlot* s = item.Slot;
  // Slot 1 names its fields its own way.
  s[0].Kind = item.TIP_PRO;
  s[0].Poles = item.NUM_POL;
  s[0].Code = fields.Text(u"CODICE2");
  s[0].MakerCode = fields.Text(u"COD_COS");
  s[0].Series = fields.Text(u"SER_COS");
  s[0].Model = fields.Text(u"SIG_COS");
  s[0].ReleaseModel = fields.Text(u"SIG_SG1");
  s[0].ReleaseCode = fields.Text(u"COD_SG1");
  s[0].ReleaseMaker = fields.Text(u"COS_SG1");
  s[0].Rating = fields.Real(u"COR_TAR");
  s[0].CatalogueSuffix = fields.Int(u"ANN_PR1");
  ReadSlot(fields, s[1], QStringLiteral("TIP_PR2"), QStringLiteral("NUM_PO2"), QStringLiteral("CODIC22"), '2', true);
  ReadSlot(fields, s[2], QStringLiteral("TIP_PR3"), QStringLiteral("NUM_PO3"), QStringLiteral("CODIC23"), '3', true);
  // The fourth slot holds the fields ending in 5, the fifth those ending in 4, which has no release.
  ReadSlot(fields, s[3], QStringLiteral("TIP_PR5"), QStringLiteral("NUM_PO5"), QStringLiteral("CODIC25"), '5', true);
  ReadSlot(fields, s[4], QStringLiteral("TIP_PR4"), QStringLiteral("NUM_PO4"), QStringLiteral("CODIC24"), '4', false);
}

// Reads through item.MemIni, which ReadLoadBaseFields has to have opened. Key numbers start at 1
// while the arrays start at 0: Auxiliary[0] comes from DWG_AU1, Auxiliary[19] from DWG_AU20.
void ReadIniMembers(TSingleLineItem& item) {
  const QString device = QStringLiteral("Device");
  item.REL_EX1 = MemIniText(item.MemIni, device, QStringLiteral("REL_EX1")).left(kItemLongTextChars);
  for (int n = 0; n < 5; ++n)
    item.Tatv[n] = ParseTatvEntry(MemIniText(item.MemIni, QStringLiteral("TATV"), QStringLiteral("TATV_%1").arg(n + 1)));
  for (int n = 0; n < 20; ++n) {
    TAuxiliaryDevice& aux = item.Auxiliary[n];
    const auto text = [&](const char* stem) {
      return MemIniText(item.MemIni, device, QString::fromLatin1(stem) + QString::number(n + 1)).left(kItemTextChars);
    };
    aux.Drawing = text("DWG_AU");
    aux.Code = text("COD_AU");
    aux.Macro = text("MAC_AU");
    aux.MacroGroup = text("MAC_GR");
    aux.MacroVariables = text("MAC_VR");
  }
}

// The upstream load's tag and whether it lies on another board.
void ReadUpstream(void* table, TSingleLineItem& item) {
  // This text stands as the parent's tag when the key isn't found or leads to record 0.
  const QString fornitura = LoadResString(253);
  item.ParentTag = fornitura;
  if (SeekTableKey(table, item.PAD_UTE)) {
    const TFieldReader fields(table);
    // Taken while the table still stands on the upstream load; the return to the item's record
    // below would change it.
    const int upstream = CurrentSingleLineRecord(table);
    item.ParentTag = fields.Text(u"SIG_UTE");
    item.NewBoard = fields.Text(u"ZON_UTE") != item.ZON_UTE || fields.Text(u"QUA_UTE") != item.QUA_UTE;
    GoSingleLineRecord(table, item.Record);
    if (upstream == 0) item.ParentTag = fornitura;
  }
  // This code sets the flag whatever the comparison of zone and board gave.
  if (item.PAD_UTE == QLatin1String("-2")) item.NewBoard = true;
}

// The second item a linked read uses: module-wide, as the item is too large for the stack.
TSingleLineItem& LinkedItem() {
  // Shared by all linked reads, so its contents last until the next one. ReadLinkedLoad doesn't
  // follow links, which keeps a read from overwriting the item while it is in use.
  static TSingleLineItem item;
  return item;
}

// Both an empty code and "-1" mean that there is no link.
bool IsLinkCode(const QString& code) { return !code.isEmpty() && code != QLatin1String("-1"); }

// The tags of the loads named by UTE_FNC, or else by UTE_PEC.
void ReadLinkedTags(void* table, TSingleLineItem& item) {
  item.FunctionLoadTag.clear();
  item.PELoadTag.clear();
  TSingleLineItem& linked = LinkedItem();
  // UTE_FNC has precedence: once it holds a code, UTE_PEC isn't tried, even if the load isn't
  // found.
  if (IsLinkCode(item.UTE_FNC)) {
    if (ReadLinkedLoad(table, item.UTE_FNC, linked)) item.FunctionLoadTag = linked.SIG_UTE;
  } else if (IsLinkCode(item.UTE_PEC)) {
    // The tag is taken just when the linked load has both UTE_TER and DIS_PEX nonzero; otherwise
    // PELoadTag stays empty.
    if (ReadLinkedLoad(table, item.UTE_PEC, linked) && linked.UTE_TER != 0 && linked.DIS_PEX != 0)
      item.PELoadTag = linked.SIG_UTE;
  } else {
    return;
  }
  // The linked read has moved the table, so it goes back to the item's record.
  GoSingleLineRecord(table, item.Record);
  linked.Clear();
}

// Reads the record; the links of a linked load are not followed.
void ReadItem(void* table, TSingleLineItem& item, bool withUpstream, bool withLinks) {
  item.Clear();
  // Comes before the other reads because it sets Record and MemIni, which the ini members and the
  // returns from upstream and linked loads rely on.
  ReadLoadBaseFields(table, item);
  const TFieldReader fields(table);
  TSingleLineItem& record = item;
  // PAD_PAR has precedence over PAD_UTE. ReadUpstream later seeks the parent by the result.
  record.PAD_UTE = fields.Text(u"PAD_PAR");
  if (record.PAD_UTE.isEmpty()) record.PAD_UTE = fields.Text(u"PAD_UTE");
  QN_LOAD_REALS(QN_READ_REAL)
  QN_LOAD_INTS(QN_READ_INT)
  QN_LOAD_TEXTS(QN_READ_TEXT)
  record.MakerName1 = fields.Text(u"DES_COS");
  ReadSlots(fields, item);
  ReadIniMembers(item);
  if (item.SIS_UTE.compare(QLatin1String("media"), Qt::CaseInsensitive) == 0 ||
      item.SIS_UTE.compare(QLatin1String("alta"), Qt::CaseInsensitive) == 0)
    item.TIP_CEL = fields.Int(u"TIP_CEL");
  item.LocationText = BuildLocationText(item.ZON_UTE, item.QUA_UTE);
  // Has to follow ReadSlots, as the fallback looks up the maker code of slot 1.
  if (item.MakerName1.isEmpty() && !item.Slot[0].MakerCode.isEmpty())
    item.MakerName1 = GetCodeDescription(item.Slot[0].MakerCode).left(kItemTextChars);
  if (withUpstream) ReadUpstream(table, item);
  if (withLinks) ReadLinkedTags(table, item);
  for (int s = 0; s < 5; ++s) LookupDeviceExecution(item, s);
  ResolveDeviceSymbols(item);
}

}  // namespace

QString MemIniText(void* memIni, const QString& section, const QString& key) {
  TQnMemIni memIniProc = MemIniProc();
  // A missing handle or procedure reads like an absent entry, so callers pass the handle untested.
  if (!memIni || !memIniProc) return QString();
  const auto* text = static_cast<const char16_t*>(memIniProc(3, memIni, U(section), U(key), nullptr));
  if (!text) return QString();
  // The value is the ini's own: held to the longest text an item keeps.
  qsizetype length = 0;
  while (length < kItemLongTextChars && text[length]) ++length;
  // Copies the characters, so the result no longer depends on the library's buffer.
  const QString value = QString::fromUtf16(text, length);
  return value == kMissing ? QString() : value;
}

void* MemIniOfRecord(void* table) {
  TQnMemIni memIni = MemIniProc();
  // The handle belongs to the caller. ReadLoadBaseFields stores it in the record and frees it at
  // the next read into that record.
  return memIni && table ? memIni(1, nullptr, table, u"MEM_EXT", nullptr) : nullptr;
}

void ReadLoadBaseFields(void* table, TLoadBaseFields& record) {
  const TFieldReader fields(table);
  record.Record = CurrentSingleLineRecord(table);
  // A CAL_AMP of 2 makes LAY_IMP come from the field UTE_PEC; with 1 it comes from its own field.
  QN_LOAD_BASE_TEXTS(QN_READ_TEXT)
  record.LAY_IMP = LeadingInteger(fields.Text(u"CAL_AMP")) > 1 ? fields.Text(u"UTE_PEC") : fields.Text(u"LAY_IMP");
  QN_LOAD_BASE_REALS(QN_READ_REAL)
  QN_LOAD_BASE_INTS(QN_READ_INT)
  QN_LOAD_BASE_TEXTS2(QN_READ_TEXT)
  double current = fields.Real(u"COR_TER");
  // The first nonzero current counts, in the order COR_TER, COR_TAR, COR_NOM.
  if (current == 0) current = fields.Real(u"COR_TAR");
  if (current == 0) current = record.COR_NOM;
  // With TEN_NOM 400 and a current of 100, CON_ATT 3 gives about 69.3 and another value gives 40.
  record.ApparentPower = (record.CON_ATT == 3 ? std::sqrt(3.0) : 1.0) * record.TEN_NOM * current / 1000;
  // The handle of an earlier read is released before a new one takes its place.
  MemIniFree(record.MemIni);
  if (fields.table) record.MemIni = MemIniOfRecord(table);
  // Stands last because the layings are read through the handle just opened.
  ReadLayings(record);
}

void ReadSingleLineItem(void* table, TSingleLineItem& item, bool withUpstream) {
  ReadItem(table, item, withUpstream, true);
  // Upstream and linked reads seek in the same table, so the caller gets it back on the record it
  // started from.
  GoSingleLineRecord(table, item.Record);
}

// Leaves the table on the linked record, and the caller has to go back. If the key isn't found,
// the item is left untouched. Upstream and links are not followed, so two loads that name one
// another can't loop.
bool ReadLinkedLoad(void* table, const QString& code, TSingleLineItem& item) {
  if (!SeekTableKey(table, code)) return false;
  ReadItem(table, item, false, false);
  return true;
}

QString BuildLocationText(const QString& zone, const QString& board) {
  QString text = zone;
  // Zone "A" and board "B" give "+A.B". A board that brings its own sign gets no dot, so "A" and
  // "+B" give "+A+B". Without a zone the result is "+B", and with both empty it stays empty.
  if (!board.isEmpty() && !board.startsWith(u'+') && !board.startsWith(u'.') && !zone.isEmpty()) text += u'.';
  text += board;
  if (!text.isEmpty() && !text.startsWith(u'+')) text.prepend(u'+');
  return text;
}

TLayingValues ParseLayingValues(const QString& text) {
  TLayingValues out;
  QString rest = text;
  if (rest.startsWith(u'*')) {
    out.Starred = true;
    rest.remove(0, 1);
  }
  const QStringList parts = rest.split(u'|');
  // The last part has no "|" after it and is not taken.
  const qsizetype taken = std::min<qsizetype>(parts.size() - 1, 4);
  for (qsizetype i = 0; i < taken; ++i) {
    const QString value = parts[i].trimmed();
    switch (i) {
      case 0: out.A = LeadingInteger(value); break;
      case 1: out.B = LeadingInteger(value); break;
      case 2: out.C = SettingNumber(value); break;
      default: out.D = SettingNumber(value); break;
    }
  }
  return out;
}

TTatvEntry ParseTatvEntry(const QString& text) {
  TTatvEntry out;
  QStringList items = text.split(u'|');
  if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
  if (items.size() < 30) return out;
  const auto item = [&](int n) { return items[n - 1].left(kItemTextChars); };
  const auto firstOf = [&](int a, int b) { return item(a).isEmpty() ? item(b) : item(a); };
  out.Enabled = item(1) == QLatin1String("1");
  out.Number = LeadingInteger(item(30));
  out.Label = item(10);
  out.Kind = item(2) == QLatin1String("1") || item(2) == QLatin1String("2");
  out.Ratio = (out.Kind ? item(11) + u'/' + firstOf(12, 13) : item(14) + u'/' + firstOf(15, 16)).left(kItemTextChars);
  out.TextA = !item(17).isEmpty() ? item(17) : firstOf(18, 19);
  out.TextB = !item(23).isEmpty() ? item(23) : firstOf(24, 25);
  return out;
}

void InitLoadDefaults(TEarthLoadRecord& record) {
  record.FRQ_MON = 50.0;
  const QString& ini = SuitePaths().MainIniFile;
  QString value;
  record.PlantAdjust = ReadIniString(ini, QStringLiteral("Plant"), QStringLiteral("PlantAdjust"), &value) ? SettingNumber(value) : 1;
  record.PlantScrap = ReadIniString(ini, QStringLiteral("Plant"), QStringLiteral("PlantScrap"), &value) ? SettingNumber(value) : 0.3;
  for (TLayingValues& laying : record.Laying) laying = TLayingValues();
}

}  // namespace engine
