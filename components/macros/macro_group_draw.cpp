#include "components/macros/macro_group_draw.h"

#include "common/forms/owner_window.h"
#include "components/macros/macro_group_steps.h"
#include "components/macros/macro_steps.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

namespace qn::macrolib {

TGetHandleFunc WindowHandleWhileAlive(QWidget* window, TGetHandleFunc fallback) {
  return [window = QPointer<QWidget>(window), fallback = std::move(fallback)]() -> intptr_t {
    // The handle the module's message boxes take as owner, as the fallback's is.
    if (window) return intptr_t(HandleOfWidget(window));
    return fallback ? fallback() : 0;
  };
}

namespace {

// What a group build owns until it ends.
struct TGroupBuild {
  TMacroStepList steps;
  std::unique_ptr<TMacroBuilder> builder;
};

// The group build still running: its finalize frees it, or a newer group build, or the
// module's close when the CAD never finishes it.
TGroupBuild* g_groupBuild = nullptr;

}  // namespace

void FreeMacroGroupBuild() { delete std::exchange(g_groupBuild, nullptr); }

bool DrawMacroGroup(const QString& ACID_MAC, const QString& Sigla, const QString& Ubic, const QString& Funz,
                    TGetHandleFunc AGetHandleFunc, bool DoSendCommandToAcad) {
  auto build = std::make_unique<TGroupBuild>();
  if (!InsertMacroGroupSteps(build->steps, ACID_MAC, 0) || build->steps.Count() == 0) return false;
  TMacroStep* first = build->steps.Items(0);
  first->Sigla = Sigla;
  first->Ubic = Ubic;
  first->Funz = Funz;
  build->builder = std::make_unique<TMacroBuilder>(&build->steps, TNotifyProc{}, std::move(AGetHandleFunc));
  FreeMacroGroupBuild();
  TGroupBuild* running = build.release();
  g_groupBuild = running;
  running->builder->Build(12, DoSendCommandToAcad, [running] {
    if (g_groupBuild == running) FreeMacroGroupBuild();
  });
  return true;
}

}  // namespace qn::macrolib
