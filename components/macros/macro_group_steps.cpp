/*
 * Expands a stored macro group into steps of a step list. The steps are first gathered in a map
 * ordered by sort key and repetition, then merged into the list through temporary Index values and
 * one stable sort. The list's database is opened first and closed on both ways out.
 */
#include "components/macros/macro_group_steps.h"

#include "common/text/text_routines.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_steps.h"

#include <map>
#include <memory>

namespace qn::macrolib {

bool InsertMacroGroupSteps(TMacroStepList& AList, const QString& AGroupID, int AtIndex) {
  AList.OpenDb();
  TMacro group;
  if (!AList.MDb() || !AList.MDb()->LoadByID(AGroupID, &group, true)) {
    AList.CloseDb(false);
    return false;
  }
  std::multimap<QString, std::unique_ptr<TMacroStep>> sorted;  // equal keys kept in order
  TMacroStep* master = nullptr;
  for (int m = 0; m < group.GetCount(mdtGroupMember); ++m) {
    const TMacroData* member = group.GetData(mdtGroupMember, m);
    const int copies = std::max(member->NUM_SUB, 1);
    for (int i = 0; i < copies; ++i) {
      std::unique_ptr<TMacroStep> step(AList.AddMacroStep(member->NOM_SUB, member->NOM_VAR, member->CID_SUB, false, false));
      step->SetDefaultValues();
      step->SetVarProfileByID(member->PRF_SUB);
      // Only the first repetition of the first marked member becomes master. The pointer stays
      // good after the move below, which hands over ownership without moving the step itself.
      if (i == 0 && member->MAS_TER != 0 && !master) master = step.get();
      // The repetition is padded to four characters so that 2 sorts before 10.
      sorted.emplace(member->GetSortKey() + u'~' + PadLeft(QString::number(i), 4), std::move(step));
    }
  }
  const bool inserted = !sorted.empty();
  if (inserted) {
    // Places by Index: the existing steps at even numbers, the new ones just before the
    // step at AtIndex, then the list sorted stably on them.
    const int count = AList.Count();
    if (AtIndex < 0 || AtIndex > count) AtIndex = count;
    for (int i = 0; i < count; ++i) AList.Items(i)->Index = 2 * i;
    for (auto& [key, step] : sorted) {
      if (master && step.get() != master) step->MasterID = master->MacroID;
      // With three steps at 0, 2 and 4 and AtIndex 1, the new ones all get 1 and land between the
      // first two. With AtIndex 3 they get 5 and go last.
      step->Index = 2 * AtIndex - 1;
      AList.Add(std::move(step));
    }
    AList.IndexSort();
  }
  AList.CloseDb(false);
  return inserted;
}

}  // namespace qn::macrolib
