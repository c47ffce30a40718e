// Entity record routines.
#include "connector/ent_record.h"

#include <algorithm>
#include <cstdlib>

#include "common/text/text_routines.h"
#include "common/trees/text_list.h"

namespace qn {

namespace {

size_t WideLen(const lb_char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

QString OwnedText(const lb_char* text) {
  return text ? QString(reinterpret_cast<const QChar*>(text), qsizetype(WideLen(text))) : QString();
}

lb_char* DupWideStr(const lb_char* source) {
  if (!source) return nullptr;
  const size_t n = WideLen(source);
  auto* copy = static_cast<lb_char*>(std::malloc((n + 1) * sizeof(lb_char)));
  if (copy) std::memcpy(copy, source, (n + 1) * sizeof(lb_char));
  return copy;
}

void ReplaceAllocStr(lb_char*& field, const lb_char* text) {
  std::free(field);
  field = nullptr;
  if (text && *text) field = DupWideStr(text);
}

void ReplaceAllocStr(lb_char*& field, const QString& text) {
  ReplaceAllocStr(field, reinterpret_cast<const lb_char*>(text.utf16()));
}

TAttr* CopyAttrList(const TAttr* head) { return TextListCopy(head); }

TQnPin* CopyPinList(const TQnPin* head) {
  // Next sits unaligned in the packed pin: linked through the member, never by address.
  TQnPin* first = nullptr;
  TQnPin* last = nullptr;
  for (const TQnPin* p = head; p; p = p->Next) {
    auto* pin = static_cast<TQnPin*>(std::malloc(sizeof(TQnPin)));
    if (!pin) break;
    std::memcpy(pin, p, sizeof(TQnPin));
    SetPinData(*pin, CopyAttrList(PinData(*p)));
    pin->Next = nullptr;
    if (last) last->Next = pin;
    else first = pin;
    last = pin;
  }
  return first;
}

void FreePinList(TQnPin*& head) {
  while (head) {
    TQnPin* next = head->Next;
    TAttr* data = PinData(*head);
    TextListFree(data);
    std::free(head);
    head = next;
  }
}

bool PinCorrectXY(const TQnPin& pin, double& x, double& y) {
  QString text = TextListValue(PinData(pin), QStringLiteral("XY"));
  const qsizetype at = text.indexOf(u';');
  if (text.isEmpty() || at < 0) return false;
  x = StrToFloatDot(text.left(at), 0);
  y = StrToFloatDot(text.mid(at + 1, 100), 0);
  return true;
}

void EntClear(REntData& e) {
  for (lb_char** text : {&e.FOR_MAZ, &e.IND_RIF, &e.TAG_RIF, &e.PN2_RIF}) {
    std::free(*text);
    *text = nullptr;
  }
  std::free(EntValues(e));
  SetEntValues(e, nullptr);
  if (e.Pins) FreePinList(e.Pins);
}

void EntAssign(REntData& target, const REntData& source) {
  if (&target == &source) return;  // releasing first would free what is to be copied
  EntClear(target);
  EntCopyNew(target, source, target._pDbc);
}

void EntCopyNew(REntData& target, const REntData& source, void* dbc) {
  // Through the C library's routine: for a record this size it writes whole lines faster than
  // the loop of words the compiler makes of a copy of known size.
  size_t bytes = sizeof(REntData);
  asm("" : "+r"(bytes));
  std::memcpy(&target, &source, bytes);
  target._pDbc = dbc;
  target.FOR_MAZ = DupWideStr(source.FOR_MAZ);
  target.IND_RIF = DupWideStr(source.IND_RIF);
  target.TAG_RIF = DupWideStr(source.TAG_RIF);
  target.PN2_RIF = DupWideStr(source.PN2_RIF);
  SetEntValues(target, nullptr);
  const double* values = EntValues(source);
  if (values && source.ValueCount > 0) {
    const size_t bytes = size_t(source.ValueCount) * sizeof(double);
    auto* copy = static_cast<double*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, values, bytes);
    SetEntValues(target, copy);
    if (!copy) target.ValueCount = 0;
  } else {
    // No array (or no count): the copy says so with a count of 0, so that no reader walks a
    // count of doubles that is not there.
    target.ValueCount = 0;
  }
  target.Pins = CopyPinList(source.Pins);
}

QString EntityFieldText(const REntData& e, int kind, const QString& field) {
  if (!field.isEmpty() || !e._pDbc || !e._pCustomGet) return field;
  lb_char buffer[256] = {};
  if (!e._pCustomGet(e._pDbc, &e, kind, buffer)) return QString();
  return FieldText(buffer);
}
QString GetDesRif(const REntData& e) { return EntityFieldText(e, 0, FieldText(e._DES_RIF)); }
QString GetDe2Rif(const REntData& e) { return EntityFieldText(e, 1, FieldText(e._DE2_RIF)); }
QString GetNotRif(const REntData& e) { return EntityFieldText(e, 2, FieldText(e._NOT_RIF)); }

QString JoinKey(const QString& a, const QString& b) { return a + kKeySep + b; }
QString IntToStrOrEmpty(int value) { return value < 0 ? QString() : QString::number(value); }
QString LocationFunctionSortKey(const QString& function, int functionIndex, const QString& location,
                                int locationIndex) {
  return PadLeft(IntToStrOrEmpty(locationIndex), 8) + PadRight(NaturalSortKey(location), 64) +
         PadLeft(IntToStrOrEmpty(functionIndex), 8) + PadRight(NaturalSortKey(function), 64);
}

bool EntIsSymbol(const REntData& e) { return FieldIs(e.ARE_SIM, u"S"); }
bool EntIsKindI(const REntData& e) { return FieldIs(e.ARE_SIM, u"I"); }
bool EntIsKindW(const REntData& e) { return FieldIs(e.ARE_SIM, u"W"); }
bool EntIsAreaUF(const REntData& e) { return FieldIs(e.ARE_SIM, u"U") || FieldIs(e.ARE_SIM, u"F"); }
bool EntIsLinkNode(const REntData& e) {
  return (FieldIs(e.ARE_SIM, u"A") && FieldView(e.TIP_BLO).isEmpty()) || (EntIsSymbol(e) && e.LNK_UTE == 10);
}
bool EntIsTerminal(const REntData& e) {
  return EntIsSymbol(e) && (FieldIs(e.TIP_BLO, u"M") || FieldIs(e.TIP_BLO, u"J"));
}
bool EntIsTerminalSymbolType(const REntData& e) {
  bool ok = false;
  int type = FieldView(e.TIP_SIM).toInt(&ok);
  if (!ok) type = 0;
  return EntIsSymbol(e) && (type == 3 || type == 4);
}
bool EntIsKindIType(const REntData& e) {
  return EntIsKindI(e) && (FieldIs(e.TIP_BLO, u"8") || FieldIs(e.TIP_BLO, u"2") || FieldIs(e.TIP_BLO, u"17"));
}
bool EntIsBlockR(const REntData& e) { return EntIsSymbol(e) && FieldIs(e.TIP_BLO, u"R"); }
bool IsWireReturnBlock(const REntData& e) { return EntIsSymbol(e) && e.TIP_BLO[0] == u'V'; }
bool IsTerminalWithFConstraint(const REntData& e) {
  return EntIsTerminal(e) && FieldView(e.VIN_RIF).contains(u'F');
}
bool EntIsWireReturnVM(const REntData& e) { return EntIsSymbol(e) && FieldIs(e.TIP_BLO, u"VM"); }
bool EntIsWireBusEnd(const REntData& e) { return EntIsSymbol(e) && FieldIs(e.TIP_BLO, u"VB"); }
bool EntIsXW(const REntData& e) { return EntIsSymbol(e) && FieldIs(e.TIP_BLO, u"XW"); }
bool IsNoAnalysis(const REntData& e) { return FieldView(e.VIN_RIF).contains(QStringLiteral("NO_ANALISI")); }
bool IsExtOrJ(const QString& text) { return text == u"EXT" || text == u"J"; }
bool IsIntText(const QString& text) { return text == u"INT"; }
bool IsColMorExtOrJ(const REntData& e) { return IsExtOrJ(FieldText(e.COL_MOR)); }
bool IsColMorInt(const REntData& e) { return IsIntText(FieldText(e.COL_MOR)); }
QString EntGroupOfTerminal(const REntData& e) {
  return EntIsTerminalSymbolType(e) ? FieldText(e.GRP_COM) : QString();
}

namespace {

// The pins of the coordinate pairs with their tags and values, as listed. The lists are read
// in place and texts made only for the pins taken: the wire analysis asks this of every
// entity with pins.
std::vector<REntPinBaseInfo> ListedPinInfos(const REntData& e, QChar filter) {
  std::vector<REntPinBaseInfo> result;
  if (!EntValues(e)) return result;
  auto cut = [](QStringView& rest) {
    const qsizetype at = rest.indexOf(kKeySep);
    const QStringView head = at < 0 ? rest : rest.left(at);
    rest = at < 0 ? QStringView() : rest.mid(at + 1);
    return head;
  };
  const lb_char* tagText = e.TAG_RIF;
  const lb_char* valueText = e.PN2_RIF;
  QStringView tags = tagText ? QStringView(tagText, qsizetype(WideLen(tagText))) : QStringView();
  QStringView values = valueText ? QStringView(valueText, qsizetype(WideLen(valueText))) : QStringView();
  result.reserve(size_t(std::clamp(e.ValueCount / 2, 0, 64)));  // a handful, whatever the count says
  for (int k = 0; 2 * k + 1 < e.ValueCount; ++k) {
    const QStringView tag = cut(tags);
    const QStringView value = cut(values);
    if (!filter.isNull() && (tag.isEmpty() || tag[0] != filter)) continue;
    REntPinBaseInfo& info = result.emplace_back();
    info.PX = EntValue(e, 2 * k);
    info.PY = EntValue(e, 2 * k + 1);
    info.Tag = tag.toString();
    info.Val = value.toString();
  }
  return result;
}

}  // namespace

TPinInfoDictionary BuildPinInfoDictionary(const REntData& e, QChar filter) {
  TPinInfoDictionary result;
  TKeyText key;
  for (REntPinBaseInfo& info : ListedPinInfos(e, filter)) {
    key.Clear();
    AppendNaturalSortKey(key, info.Tag);
    result.emplace(key.View().toString(), std::move(info));
  }
  return result;
}

std::vector<REntPinBaseInfo> PinInfosInOrder(const REntData& e, QChar filter) {
  std::vector<REntPinBaseInfo> listed = ListedPinInfos(e, filter);
  if (listed.size() < 2) return listed;
  // The natural keys side by side in one text, none of them a string of its own.
  TKeyText keys;
  std::vector<std::pair<qsizetype, qsizetype>> spans;  // (start, size) of each pin's key
  spans.reserve(listed.size());
  for (const REntPinBaseInfo& info : listed) {
    const qsizetype start = keys.size();
    AppendNaturalSortKey(keys, info.Tag);
    spans.emplace_back(start, keys.size() - start);
  }
  std::vector<size_t> order(listed.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const QStringView all = keys.View();
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return all.mid(spans[a].first, spans[a].second) < all.mid(spans[b].first, spans[b].second);
  });
  std::vector<REntPinBaseInfo> result;
  result.reserve(listed.size());
  for (size_t i : order) result.push_back(std::move(listed[i]));
  return result;
}

namespace {

int TagNumber(const QString& tag) {
  bool ok = false;
  const int n = tag.mid(1).toInt(&ok);
  return ok ? n : 0;
}

bool TagLess(const QString& a, const QString& b) {
  const int na = TagNumber(a), nb = TagNumber(b);
  if (na != nb) return na < nb;
  return a < b;
}

}  // namespace

void TSortedTagList::Add(const QString& tag) {
  const auto at = std::lower_bound(FItems.begin(), FItems.end(), tag, TagLess);
  if (at != FItems.end() && !TagLess(tag, *at)) return;
  FItems.insert(at, tag);
}

QString TSortedTagList::LinkToStr() const {
  QStringList parts(FItems.begin(), FItems.end());
  return parts.join(u';');
}

void TSortedTagList::SetLinkToStr(const QString& text) {
  FItems.clear();
  for (const QString& part : text.split(u';'))
    if (!part.isEmpty()) Add(part);
}

}  // namespace qn
