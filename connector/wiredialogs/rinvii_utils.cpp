// The CAD host's jobs on wire returns.
#include "connector/wiredialogs/rinvii_utils.h"

#include <memory>

#include "common/cad/drag_ini.h"
#include "common/forms/control_props.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "connector/ent_record.h"
#include "connector/link_manager.h"
#include "connector/linkbase_core.h"
#include "connector/ui/shared_locate.h"
#include "connector/wire/wire_basic.h"
#include "connector/wiredialogs/form_edita_fili.h"
#include "connector/wiredialogs/form_show_links.h"

namespace qn {
namespace {

int GoToPairedReturn(win::WindowId hostWnd, const TQnLinkManager& manager, const QString& handle) {
  TQnLink* link = manager.Find(handle);
  if (!link) return 0;
  if (!link->FLinks.empty() && link->FLinks.front()->FEnt) {
    const REntData& e = link->FLinks.front()->FEnt->FData;
    DragLocalize(FieldText(e.DWG_NOM), FieldText(e.IDE_RIF), QString());
    return 2;
  }
  AppMessageBox(ResourceText("Il rinvio selezionato risulta isolato."), win::MB_OK | win::MB_ICONINFORMATION, hostWnd);
  return 1;
}

int ShowReturnsList(TQnLinkManager& manager, const QString& handle) {
  // By mark first, then where the return lies.
  for (int i = 0; i < manager.Count(); ++i) {
    TQnLink* link = manager.Items(i);
    if (!link->FEnt) continue;
    link->FSortString = NaturalSortKey(ReturnMarkText(FieldText(link->FEnt->FData.SIG_RIF))).leftJustified(64) +
                        manager.GetSortString(link->FEnt);
  }
  manager.Sort();
  std::unique_ptr<TFormShowLinks> form(NewForm<TFormShowLinks>());
  form->SetForm(&manager);
  form->SelectNode(handle);
  // Closed any other way than by its buttons, the list answers as "Chiudi" does.
  const int answer = qn::ExecModal(*form, mrCancel);
  return answer == TFormShowLinks::kLocated || answer == TFormShowLinks::kReset ? answer : mrCancel;
}

}  // namespace

int RunRinviiUtils(win::WindowId hostWnd, int mode, TLinkbase* dbc, const QString& text) {
  if (!dbc || mode < 1 || mode > 3) return 0;
  InitLinkbaseGlobals();
  TQnLinkManager manager;
  manager.LoadFromDbc(dbc, mode == 3);
  switch (mode) {
    case 1: return GoToPairedReturn(hostWnd, manager, text);
    case 2: return ShowReturnsList(manager, text);
    default: {
      std::unique_ptr<TFormEditaFili> form(NewForm<TFormEditaFili>());
      return form->ShowDialog(&manager) ? 1 : 0;
    }
  }
}

}  // namespace qn
