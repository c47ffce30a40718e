// The step-list editor with the library browser's pickers, apart from the form so that a
// program that brings its own pickers does not need the browser.
#include "components/macros/macro_step_list_form.h"

namespace qn::macrolib {

bool EditStepList(TMacroStepList& AStepList, bool UseSheetUbiFun, double XMin, double YMin, double XMax, double YMax,
                  bool RevisionChecking) {
  return EditStepList(AStepList, UseSheetUbiFun, XMin, YMin, XMax, YMax, RevisionChecking, &NewLibraryMacroPicker);
}

}  // namespace qn::macrolib
