// Positions, point search, segments and symbol marks of the wire model.
#include "connector/wire/wire_basic.h"

#include <algorithm>
#include <cmath>

#include "common/text/text_routines.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"

namespace qn {

int ComparePoints(const TGraphPoint& a, const TGraphPoint& b, TGraphPointListSortMode mode, double delta) {
  if (mode == smLeftRightTopBottom) {
    const int byY = -CompareValue(a.Y, b.Y, delta);
    return byY ? byY : CompareValue(a.X, b.X, delta);
  }
  const int byX = CompareValue(a.X, b.X, delta);
  return byX ? byX : -CompareValue(a.Y, b.Y, delta);
}

// --- point matrix --------------------------------------------------------------------------

void TGraphPointMatrix::Clear() {
  FVector.clear();
  FMemory.release();
  FIterating = false;
}

void TGraphPointMatrix::Add(const TGraphPoint& pt, void* data) {
  const bool byX = FSortMode == smTopBottomLeftRight;
  FVector[byX ? pt.X : pt.Y].emplace(byX ? pt.Y : pt.X, data);
  FIterating = false;
}

bool TGraphPointMatrix::Window(const TGraphPoint& pt, double delta, std::vector<void*>* dataList) const {
  const bool byX = FSortMode == smTopBottomLeftRight;
  const double major = byX ? pt.X : pt.Y, minor = byX ? pt.Y : pt.X;
  bool found = false;
  // From the insertion place forward, then backward, while the keys stay within delta.
  auto scanList = [&](const TPointList& list) {
    auto start = list.lower_bound(minor);
    for (auto it = start; it != list.end() && CompareValue(it->first, minor, delta) == 0; ++it) {
      found = true;
      if (!dataList) return;
      dataList->push_back(it->second);
    }
    for (auto it = start; it != list.begin();) {
      --it;
      if (CompareValue(it->first, minor, delta) != 0) break;
      found = true;
      if (!dataList) return;
      dataList->push_back(it->second);
    }
  };
  auto start = FVector.lower_bound(major);
  for (auto it = start; it != FVector.end() && CompareValue(it->first, major, delta) == 0; ++it) {
    scanList(it->second);
    if (found && !dataList) return true;
  }
  for (auto it = start; it != FVector.begin();) {
    --it;
    if (CompareValue(it->first, major, delta) != 0) break;
    scanList(it->second);
    if (found && !dataList) return true;
  }
  return found;
}

bool TGraphPointMatrix::Find(const TGraphPoint& pt, double delta) const { return Window(pt, delta, nullptr); }

bool TGraphPointMatrix::FindData(const TGraphPoint& pt, double delta, std::vector<void*>& dataList) const {
  dataList.clear();
  return Window(pt, delta, &dataList);
}

bool TGraphPointMatrix::First() {
  FIterating = true;
  FMajor = FVector.begin();
  while (FMajor != FVector.end() && FMajor->second.empty()) ++FMajor;
  if (FMajor == FVector.end()) return FIterating = false;
  FMinor = FMajor->second.begin();
  return true;
}

bool TGraphPointMatrix::Next() {
  if (!FIterating) return false;
  if (++FMinor != FMajor->second.end()) return true;
  do ++FMajor;
  while (FMajor != FVector.end() && FMajor->second.empty());
  if (FMajor == FVector.end()) return FIterating = false;
  FMinor = FMajor->second.begin();
  return true;
}

TGraphPoint TGraphPointMatrix::Get() const {
  if (!FIterating) return {};
  return FSortMode == smTopBottomLeftRight ? TGraphPoint{FMajor->first, FMinor->first}
                                           : TGraphPoint{FMinor->first, FMajor->first};
}

void* TGraphPointMatrix::GetData() const { return FIterating ? FMinor->second : nullptr; }

// --- entity positions ----------------------------------------------------------------------

void TEntityPos::Assign(const TEntityPos* source) {
  Entity = source->Entity;
  PtPos = source->PtPos;
  ForceOrderLRTB = source->ForceOrderLRTB;
}

int CompareEntityPos(const TEntityPos* a, const TEntityPos* b, bool useSheetUbiFun, bool orderByDwg,
                     TGraphPointListSortMode mode, double delta) {
  auto sheetKey = [&](const TEntityPos* p) {
    if (!p->Entity) return QString();
    const REntData& d = p->Entity->FData;
    return SheetSortKey(p->Entity->Dbc(), FieldText(d.FOG_RIF), FieldText(d.DWG_NOM), useSheetUbiFun, orderByDwg);
  };
  const int bySheet = QString::compare(sheetKey(a), sheetKey(b), Qt::CaseSensitive);
  if (bySheet) return bySheet < 0 ? -1 : 1;
  if (a->ForceOrderLRTB && b->ForceOrderLRTB) mode = smLeftRightTopBottom;
  return ComparePoints(a->PtPos, b->PtPos, mode, delta);
}

// --- segments ------------------------------------------------------------------------------

bool LineCoefficients(const TGraphPoint& a, const TGraphPoint& b, double& m, double& q) {
  if (a.X == b.X) return false;
  m = (b.Y - a.Y) / (b.X - a.X);
  q = a.Y - m * a.X;
  return true;
}

void SegmentsIntersect(const TGraphPoint& a1, const TGraphPoint& a2, const TGraphPoint& b1, const TGraphPoint& b2,
                       bool& parallel, bool& intersect, TGraphPoint* crossing) {
  constexpr double tol = 0.001;
  parallel = intersect = false;
  if (crossing) *crossing = {0, 0};
  const TGraphPoint d1 = a2 - a1, d2 = b2 - b1, w = b1 - a1;
  const double c = d1.X * d2.Y - d1.Y * d2.X;
  if (std::fabs(c) > tol) {
    const double t = (w.X * d2.Y - w.Y * d2.X) / c, u = (w.X * d1.Y - w.Y * d1.X) / c;
    if (t < 0 || t > 1 || u < 0 || u > 1) return;
    if (crossing) *crossing = a1 + d1 * t;
    intersect = true;
    return;
  }
  parallel = true;
  double m = 0, q = 0, l = 0, h = 0;
  if (LineCoefficients(a1, a2, m, q)) {
    if (std::fabs(b1.Y - (m * b1.X + q)) > tol || !(std::fabs(d1.X) > tol)) return;
    l = w.X / d1.X;
    h = (b2.X - a1.X) / d1.X;
  } else {
    if (std::fabs(w.X) > tol || !(std::fabs(d1.Y) > tol)) return;
    l = w.Y / d1.Y;
    h = (b2.Y - a1.Y) / d1.Y;
  }
  intersect = (l >= 0 && l <= 1) || (h >= 0 && h <= 1);
}

bool IsVerticalAngle(double angle) {
  return (angle >= 0.7853981633974483 && angle <= 2.356194490192345) ||
         (angle >= 3.9269908169872414 && angle <= 5.497787143782138);
}

// Asked of every record stored: the type is read in place, no text made.
bool EntIsWireConstraint(const REntData& e, bool includeWireBus) {
  const QStringView kind = FieldView(e.TIP_BLO);
  return kind == u"V" || (includeWireBus && kind == u"VB") || (kind == u"VM" && e.SIG_RIF[0] != 0);
}

bool EntIsCableConstraintOf(const REntData& e, const QString& dwg) {
  return EntIsSymbol(e) && FieldView(e.TIP_BLO) == u"VC" && FieldView(e.DWG_NOM) == dwg;
}

// --- symbol marks --------------------------------------------------------------------------

void SplitReturnMark(const QString& text, QString& mark, QString& hashPart, QString& levelPart) {
  mark = text;
  hashPart.clear();
  levelPart.clear();
  const qsizetype a = text.indexOf(u'#'), b = text.indexOf(u'>');
  if (a >= 0) hashPart = (b > a ? text.mid(a + 1, b - a - 1) : text.mid(a + 1)).trimmed();
  if (b >= 0) levelPart = (a > b ? text.mid(b + 1, a - b - 1) : text.mid(b + 1)).trimmed();
  if (a >= 0 || b >= 0) {
    const qsizetype first = a < 0 ? b : (b < 0 ? a : std::min(a, b));
    mark = text.left(first);
  }
  mark = mark.trimmed();
}

QString JoinReturnMark(const QString& mark, const QString& hashPart, const QString& levelPart) {
  QString text = mark;
  if (!hashPart.isEmpty()) text += u'#' + hashPart;
  if (!levelPart.isEmpty()) text += u'>' + levelPart;
  return text;
}

QString ReturnMarkText(const QString& text) {
  QString mark, hash, level;
  SplitReturnMark(text, mark, hash, level);
  return mark;
}

QString ReturnMarkLevel(const QString& text) {
  QString mark, hash, level;
  SplitReturnMark(text, mark, hash, level);
  return level;
}

void SplitReturnRecord(const QString& text, QString& mark, QString& hashPart, QString& levelPart, QString& field2,
                       QString& field3) {
  QString rest = text;
  SplitReturnMark(CutToken(rest, kKeySep), mark, hashPart, levelPart);
  field2 = CutToken(rest, kKeySep);
  field3 = CutToken(rest, kKeySep);
}

QString ReturnRecordLevel(const QString& text) {
  QString mark, hash, level, f2, f3;
  SplitReturnRecord(text, mark, hash, level, f2, f3);
  return level;
}

bool GetWirePointPair(const REntData& e, int& counter, TGraphPoint& p1, TGraphPoint& p2, double& radius,
                      int& segmentIndex) {
  return GetWirePointPair(EntValues(e), LoadField<int32_t>(e, offsetof(REntData, ValueCount)), counter, p1, p2,
                          radius, segmentIndex);
}

bool GetWirePointPair(const double* values, int count, int& counter, TGraphPoint& p1, TGraphPoint& p2,
                      double& radius, int& segmentIndex) {
  p1 = p2 = {};
  radius = 0;
  segmentIndex = 0;
  if (!values || counter < 0 || (qint64(counter) + 1) * 6 > count) return false;
  const auto value = [&](int i) { return LoadField<double>(*values, sizeof(double) * size_t(i)); };
  const int base = counter * 6;
  p1 = {value(base), value(base + 1)};
  p2 = {value(base + 2), value(base + 3)};
  radius = value(base + 4);
  segmentIndex = int(std::lround(value(base + 5)));
  ++counter;
  return true;
}

QString JoinTagAndPin(const QString& tag, const QString& pin, bool dotted) {
  if (dotted && !tag.isEmpty() && !pin.isEmpty()) return tag + u'.' + pin;
  if (!dotted && !pin.isEmpty()) return tag + u'(' + pin + u')';
  return tag + pin;
}

bool WireHasIndRif(const REntData& e) {
  const lb_char* text = LoadField<lb_char*>(e, offsetof(REntData, IND_RIF));
  return FieldView(e.ARE_SIM) == u"W" && text && text[0] != 0;
}

}  // namespace qn
