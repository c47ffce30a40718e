// Stand-ins of the symbol library (STUB_SYMSHELF: the guide dialog) and of the panel-frame
// module (STUB_PANELFORM: the structure hand-off), recording what they get.
#include "engine/tests/panel_stub_script.h"

#include "qn_export.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {
TPanelStubScript g_script;
}

QN_EXPORT TPanelStubScript* PanelStubScript() { return &g_script; }

#ifdef STUB_SYMSHELF
QN_EXPORT void QnGuideDlg(uintptr_t, TGuideData* record) {
  g_script.Record = record;
  if (!record) {
    ++g_script.DialogClosed;
    return;
  }
  if (g_script.DialogShown++ == 0) std::memcpy(&g_script.FirstSeen, record, sizeof(TGuideData));
  if (g_script.WriteBadValues) {
    for (uint16_t* text : {record->Code, record->ArticleCode, record->Name})
      for (int i = 0; i < 256; ++i) text[i] = u'Z';
    record->Width = std::numeric_limits<double>::quiet_NaN();
    record->Depth = -4;
    record->FixedLength = std::numeric_limits<double>::infinity();
    record->TextHeight = -std::numeric_limits<double>::infinity();
  }
}
#endif

#ifdef STUB_PANELFORM
QN_EXPORT int32_t SetDwgStructure(TPanelStructureItem* first) {
  ++g_script.StructureCalls;
  g_script.ItemCount = 0;
  for (const TPanelStructureItem* item = first; item && g_script.ItemCount < 8; item = item->Next)
    std::memcpy(&g_script.Items[g_script.ItemCount++], item, sizeof(TPanelStructureItem));
  return 1;
}
#endif
