// Routines on a single entity record (include/linkbase.h): reading and writing its fixed
// texts, deep copy and release of its owned parts, kind predicates, composite keys and the
// pin information built from its coordinates.
#pragma once

#include <QString>
#include <QStringList>

#include <cstring>
#include <map>
#include <vector>

#include "linkbase.h"

namespace qn {

// A fixed text: up to its first zero or the end of its array.
template <size_t N>
QString FieldText(const lb_char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return QString(reinterpret_cast<const QChar*>(field), qsizetype(n));
}
// The same text seen in place, for comparisons that need no copy.
template <size_t N>
QStringView FieldView(const lb_char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return QStringView(field, qsizetype(n));
}
// The fixed text equal to a short literal, compared in place: the kind predicates ask this
// of every record of a batch.
template <size_t N, size_t M>
bool FieldIs(const lb_char (&field)[N], const char16_t (&text)[M]) {
  constexpr size_t n = M - 1;
  if constexpr (n > N) {
    return false;
  } else {
    for (size_t i = 0; i < n; ++i)
      if (field[i] != text[i]) return false;
    return n == N || field[n] == 0;
  }
}
// Two fixed texts of the same size equal up to their first zeros, compared in place.
template <size_t N>
bool SameFieldText(const lb_char (&a)[N], const lb_char (&b)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}
// Cut to N-1 characters and terminated.
template <size_t N>
void SetField(lb_char (&field)[N], QStringView text) {
  const size_t n = std::min(size_t(text.size()), N - 1);
  if (n) std::memmove(field, text.utf16(), n * sizeof(lb_char));
  std::memset(field + n, 0, (N - n) * sizeof(lb_char));
}
template <size_t N>
void SetField(lb_char (&field)[N], const QString& text) {
  SetField(field, QStringView(text));
}
QString OwnedText(const lb_char* text);

// The unaligned pointer fields, read and written by copy.
template <typename T, typename R>
T LoadField(const R& record, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
  return value;
}
template <typename T, typename R>
void StoreField(R& record, size_t offset, T value) {
  std::memcpy(reinterpret_cast<char*>(&record) + offset, &value, sizeof value);
}
inline double* EntValues(const REntData& e) { return LoadField<double*>(e, offsetof(REntData, pValue)); }
inline void SetEntValues(REntData& e, double* p) { StoreField(e, offsetof(REntData, pValue), p); }
inline double EntValue(const REntData& e, int i) { return LoadField<double>(*EntValues(e), sizeof(double) * size_t(i)); }
inline TAttr* PinData(const TQnPin& pin) { return LoadField<TAttr*>(pin, offsetof(TQnPin, Data)); }
inline void SetPinData(TQnPin& pin, TAttr* p) { StoreField(pin, offsetof(TQnPin, Data), p); }

// A zero-terminated copy from malloc (freed with free); nil for nil.
lb_char* DupWideStr(const lb_char* source);
// Frees Field, then copies Text into it when not nil and not empty.
void ReplaceAllocStr(lb_char*& field, const lb_char* text);
void ReplaceAllocStr(lb_char*& field, const QString& text);

// Deep copy: the target's own parts released, all bytes copied, its _pDbc kept, texts,
// values and pins duplicated. Not for a record onto itself.
void EntAssign(REntData& target, const REntData& source);
// The same copy into a record that holds nothing yet, whatever its bytes: given dbc as its
// _pDbc.
void EntCopyNew(REntData& target, const REntData& source, void* dbc);
// Frees the four texts, the values and the pins; ValueCount unchanged.
void EntClear(REntData& e);

// Pins and their attribute chains.
TQnPin* CopyPinList(const TQnPin* head);
void FreePinList(TQnPin*& head);
TAttr* CopyAttrList(const TAttr* head);
bool PinCorrectXY(const TQnPin& pin, double& x, double& y);

// Lazy description and note: the field, else the record's lookup (kind 0, 1, 2).
QString EntityFieldText(const REntData& e, int kind, const QString& field);
QString GetDesRif(const REntData& e);
QString GetDe2Rif(const REntData& e);
QString GetNotRif(const REntData& e);

// Composite keys join with U+00A6.
inline constexpr QChar kKeySep = QChar(0x00A6);
QString JoinKey(const QString& a, const QString& b);
QString IntToStrOrEmpty(int value);
QString LocationFunctionSortKey(const QString& function, int functionIndex, const QString& location,
                                int locationIndex);

// Kind predicates.
bool EntIsSymbol(const REntData& e);
bool EntIsKindI(const REntData& e);
bool EntIsKindW(const REntData& e);
bool EntIsAreaUF(const REntData& e);
bool EntIsLinkNode(const REntData& e);
bool EntIsTerminal(const REntData& e);
bool EntIsTerminalSymbolType(const REntData& e);
bool EntIsKindIType(const REntData& e);
bool EntIsBlockR(const REntData& e);
bool IsWireReturnBlock(const REntData& e);
bool IsTerminalWithFConstraint(const REntData& e);
bool EntIsWireReturnVM(const REntData& e);
bool EntIsWireBusEnd(const REntData& e);
bool EntIsXW(const REntData& e);
bool IsNoAnalysis(const REntData& e);
bool IsExtOrJ(const QString& text);
bool IsIntText(const QString& text);
bool IsColMorExtOrJ(const REntData& e);
bool IsColMorInt(const REntData& e);
QString EntGroupOfTerminal(const REntData& e);

struct REntPinBaseInfo {
  QString Tag, Val;
  double PX = 0, PY = 0;
};
// Natural-order keys, duplicates kept in insertion order.
using TPinInfoDictionary = std::multimap<QString, REntPinBaseInfo>;
// Pins from the coordinate pairs of pValue and the tag and value lists; Filter 0 takes all,
// else only tags that begin with it.
TPinInfoDictionary BuildPinInfoDictionary(const REntData& e, QChar filter);
// The same pins in the dictionary's order, without its keys: an entity's handful of pins is
// put in order without a tree or a key text of its own for each.
std::vector<REntPinBaseInfo> PinInfosInOrder(const REntData& e, QChar filter);

// Tags ordered by the number after their first letter, then as text.
class TSortedTagList {
 public:
  void Add(const QString& tag);
  QString LinkToStr() const;
  void SetLinkToStr(const QString& text);
  int Count() const { return int(FItems.size()); }
  const std::vector<QString>& Items() const { return FItems; }

 private:
  std::vector<QString> FItems;  // kept sorted, no duplicates
};

}  // namespace qn
