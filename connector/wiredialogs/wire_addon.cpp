// The wire add-on dialogs as the CAD host opens them.
#include "connector/wiredialogs/wire_addon.h"

#include <memory>

#include "common/forms/control_props.h"
#include "common/forms/modal_script.h"
#include "common/trees/text_list.h"
#include "connector/linkbase_core.h"
#include "connector/wiredialogs/form_wire_addon.h"
#include "connector/wiredialogs/form_wire_returns.h"
#include "connector/wiredialogs/wire_param_objects.h"

namespace qn {

int RunWireAddOn(int kind, TLinkbase* dbc, const QString& dwg, const QString& sheet, const double* ptList,
                 int ptCount, const TAttr* ubics, const TAttr* funzs, TAttr** result) {
  if (kind < 1 || kind > 3) return 2;
  TWParamObjects tree;
  TWParamBroker* broker = nullptr;
  std::unique_ptr<TFormWireAddOn> form;
  if (kind == 3) {
    broker = tree.GetReturnBroker();
    broker->Init(dbc, dwg, sheet, ubics, funzs, ltNone);
    form.reset(NewForm<TFormWireReturns>());
  } else {
    broker = tree.GetConstraintBroker();
    broker->Init(dbc, dwg, sheet, ubics, funzs, kind == 1 ? ltWire : ltWireBus);
    if (kind == 1) form.reset(NewForm<TFormVincoli>());
    else form.reset(NewForm<TFormWireBus>());
  }
  {
    // The model is read without being rebuilt under the dialog's feet.
    std::unique_ptr<TDbcLocker> lock = dbc ? std::make_unique<TDbcLocker>(*dbc) : nullptr;
    tree.Init(ptList, ptCount < 0 ? 0 : ptCount);
  }
  form->Init(&tree, broker);
  // Escape, the window's close button or nobody to answer count as Cancel.
  const int answer = qn::ExecModal(*form, mrCancel) == mrOk ? mrOk : mrCancel;
  if (answer == mrOk) {
    std::unique_ptr<TDbcLocker> lock = dbc ? std::make_unique<TDbcLocker>(*dbc) : nullptr;
    tree.SaveParams();
    if (result) *result = broker->TakeOutDataList();
  }
  if (TAttr* left = broker->TakeOutDataList()) TextListFree(left);
  return answer;
}

}  // namespace qn
