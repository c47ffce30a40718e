// A load's cable formation text (such as 3X95+1X50+1G50, 5G16, 3(1X240)+1G120 or 2.5) split
// into its phase, neutral and protective-earth groups.
#pragma once

#include <QString>

namespace engine {

// The three conductor groups: each a count of conductors (decimal text) and the text of one
// conductor; empty when the formation does not give the group.
struct TCableFormation {
  QString PhaseCount, PhaseConductor;
  QString NeutralCount, NeutralConductor;
  QString PECount, PEConductor;
};

// One upper-case term: "nXs" gives n and "1xs", "nGs" n and "1Gs" (and true), a bare
// cross-section 1 and "1x" with it; a count of 0 counts as 1.
bool ParseFormationTerm(const QString& term, int& count, QString& conductor);
// The formation (blanks dropped, case ignored) split into its groups; activeConductors is
// the load's number of active conductors, earthingSystem its earthing system.
TCableFormation SplitCableFormation(const QString& formation, int activeConductors, const QString& earthingSystem);

}  // namespace engine
