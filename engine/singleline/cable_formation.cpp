// Cable formations of the single-line diagram.
#include "engine/singleline/cable_formation.h"

#include "engine/util/settings_access.h"

#include <cmath>

namespace engine {
namespace {

// The leading number of a text as catalogues write it; 0 without one.
double LeadingReal(const QString& text) {
  qsizetype end = 0;
  while (end < text.size() && (text[end].isDigit() || text[end] == u'.')) ++end;
  bool ok = false;
  const double value = text.left(end).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

}  // namespace

bool ParseFormationTerm(const QString& term, int& count, QString& conductor) {
  bool earth = false;
  qsizetype at = term.indexOf(u'X');
  if (at >= 0) {
    conductor = QStringLiteral("1x") + term.mid(at + 1);
    count = LeadingInteger(term.left(at));
  } else if ((at = term.indexOf(u'G')) >= 0) {
    conductor = QStringLiteral("1G") + term.mid(at + 1);
    count = LeadingInteger(term.left(at));
    earth = true;
  } else {
    const double section = LeadingReal(term);
    conductor = section == std::floor(section) ? QString::asprintf("1x%.0f", section) : QString::asprintf("1x%.1f", section);
    count = 0;
  }
  if (count <= 0) count = 1;
  return earth;
}

TCableFormation SplitCableFormation(const QString& formation, int activeConductors, const QString& earthingSystem) {
  TCableFormation out;
  QString text;
  for (QChar c : formation)
    if (!c.isSpace()) text += c.toUpper();
  if (text.isEmpty()) return out;

  const qsizetype plus1 = text.indexOf(u'+');
  const qsizetype plus2 = plus1 < 0 ? -1 : text.indexOf(u'+', plus1 + 1);
  const QString group1 = plus1 < 0 ? text : text.left(plus1);
  const QString group2 = plus1 < 0 ? QString() : plus2 < 0 ? text.mid(plus1 + 1) : text.mid(plus1 + 1, plus2 - plus1 - 1);
  const QString group3 = plus2 < 0 ? QString() : text.mid(plus2 + 1);

  int n = 0;
  int count = 0;
  QString conductor;
  const qsizetype open = group1.indexOf(u'(');
  if (open >= 0) {
    n = LeadingInteger(group1.left(open));
    const qsizetype close = group1.indexOf(u')', open + 1);
    ParseFormationTerm(group1.mid(open + 1, close < 0 ? -1 : close - open - 1), count, conductor);
    out.PhaseCount = QString::number(count);
  } else {
    ParseFormationTerm(group1, count, conductor);
    out.PhaseCount = QStringLiteral("1");
    n = count;
  }
  out.PhaseConductor = conductor;
  const auto neutralIsPhase = [&] {
    out.NeutralCount = out.PhaseCount;
    out.NeutralConductor = out.PhaseConductor;
  };
  const auto peIsPhase = [&] {
    out.PECount = out.PhaseCount;
    out.PEConductor = out.PhaseConductor;
  };

  if (group2.isEmpty()) {
    switch (n) {
      case 1: neutralIsPhase(); peIsPhase(); break;
      case 2:
        if (earthingSystem == QLatin1String("TT") || earthingSystem == QLatin1String("TN-C")) neutralIsPhase();
        break;
      case 3:
        if (activeConductors == 2) peIsPhase();
        break;
      case 4: peIsPhase(); break;
      case 5: peIsPhase(); neutralIsPhase(); break;
      default: break;
    }
    return out;
  }

  int count2 = 0;
  QString conductor2;
  if (ParseFormationTerm(group2, count2, conductor2)) {
    out.PECount = QString::number(count2);
    out.PEConductor = conductor2;
  } else {
    out.NeutralCount = QString::number(count2);
    out.NeutralConductor = conductor2;
  }
  if (group3.isEmpty()) {
    if (n == 1 || n == 2 || n == 4) {
      neutralIsPhase();
    } else if (n != 3) {
      out.PECount = out.NeutralCount;
      out.PEConductor = out.NeutralConductor;
      neutralIsPhase();
    }
  } else {
    int count3 = 0;
    QString conductor3;
    ParseFormationTerm(group3, count3, conductor3);
    out.PECount = QString::number(count3);
    out.PEConductor = conductor3;
  }
  return out;
}

}  // namespace engine
