// Stand-in of the layout module: plays its script and keeps each record it is handed.
#include "engine/tests/layout_module_script.h"

#include "qn_attr.h"
#include "qn_export.h"

#include <algorithm>
#include <cstring>

namespace {
TLayoutStubScript g_script;
TAttr g_related[4];

int32_t Count(const TAttr* chain) {
  int32_t n = 0;
  for (; chain; chain = chain->Next) ++n;
  return n;
}
}  // namespace

QN_EXPORT TLayoutStubScript* LayoutStubScript() { return &g_script; }

QN_EXPORT int32_t DbcLayout(uintptr_t parentWindow, TLayoutRequest* request) {
  if (!request) {
    ++g_script.Releases;
    return 0;
  }
  const int32_t call = g_script.Calls++;
  if (call < 16) {
    std::memcpy(&g_script.Seen[call], request, sizeof(TLayoutRequest));
    g_script.Owners[call] = parentWindow;
    g_script.LocationCount[call] = Count(request->Locations);
    g_script.FunctionCount[call] = Count(request->Functions);
    const TAttr* node = request->ChainB;
    g_script.ChainCount[call] = Count(node);
    for (int i = 0; i < 4 && node; ++i, node = node->Next) {
      for (int c = 0; c < 15 && node->Tag[c]; ++c) g_script.ChainTags[call][i][c] = char(node->Tag[c]);
      for (int c = 0; c < 63 && !node->IsExt && node->_Value_[c]; ++c) g_script.ChainValues[call][i][c] = char(node->_Value_[c]);
    }
  }
  if (call >= g_script.StepCount || call >= 16) return 2;
  const TLayoutStubStep& step = g_script.Steps[call];
  request->Operation = step.Operation;
  if (step.LayoutScale != 0) {
    request->LayoutScale = step.LayoutScale;
    request->SheetScale = step.SheetScale;
  }
  request->Result = step.More;
  if (step.Handle[0]) {
    int c = 0;
    for (; c < 15 && step.Handle[c]; ++c) request->Handle[c] = uint16_t(step.Handle[c]);
    request->Handle[c] = 0;
  }
  TAttr* related = nullptr;
  for (int i = 3; i >= 0; --i) {
    if (!step.Related[i][0]) continue;
    TAttr& node = g_related[i];
    std::memset(&node, 0, sizeof node);
    for (int c = 0; c < 63 && step.Related[i][c]; ++c) node._Value_[c] = uint16_t(step.Related[i][c]);
    node.Next = related;
    related = &node;
  }
  if (related) request->ChainA = related;
  if (step.Place) {
    request->PlacementMode = step.Mode;
    request->RowEnd = step.RowEnd;
    request->CentreRow = step.CentreRow;
    request->ScaleDivisor = step.Divisor;
    request->Gap = step.Gap;
    for (int c = 0; c < 32; ++c) request->Block[c] = uint16_t(uint8_t(step.Block[c]));
    for (int c = 0; c < 32; ++c) request->Name[c] = uint16_t(uint8_t(step.Name[c]));
  }
  for (int i = 0; i < step.PatchCount && i < 8; ++i) {
    const TLayoutStubPatch& patch = step.Patches[i];
    if (patch.Offset >= 0 && size_t(patch.Offset) + size_t(patch.Size) <= sizeof(TLayoutRequest))
      std::memcpy(reinterpret_cast<uint8_t*>(request) + patch.Offset, patch.Bytes, size_t(patch.Size));
  }
  if (step.UnterminatedHandle)
    for (uint16_t& c : request->Handle) c = u'F';
  return step.Answer;
}

namespace {
TLayoutPartsStubScript g_parts;
TLayoutPartRecord g_partRecords[8];
TAttr g_partFields[8][8];

void SetAscii(qn_attr_char* field, const char* text) {
  int c = 0;
  for (; c < 255 && text[c]; ++c) field[c] = qn_attr_char(uint8_t(text[c]));
  field[c] = 0;
}
}  // namespace

QN_EXPORT TLayoutPartsStubScript* LayoutPartsStubScript() { return &g_parts; }

QN_EXPORT int32_t DbcLayoutExtractData(uintptr_t parentWindow, int32_t mode, TLayoutPartRecord** chain, int32_t sheet,
                                       void* connector, intptr_t hostValue) {
  const int32_t call = g_parts.Calls++;
  if (call < 4) {
    g_parts.Modes[call] = mode;
    g_parts.Sheets[call] = sheet;
    g_parts.Connectors[call] = connector;
    g_parts.HostValues[call] = hostValue;
    g_parts.Owners[call] = parentWindow;
    g_parts.ChainsIn[call] = chain ? *chain : nullptr;
  }
  if (!chain) return 0;
  if (mode == 1) {
    if (*chain && *chain == g_parts.HandedOut) ++g_parts.Releases;
    *chain = nullptr;
    return 0;
  }
  std::memset(g_partRecords, 0xA5, sizeof g_partRecords);  // the module's own bytes
  TLayoutPartRecord* first = nullptr;
  for (int r = std::min(g_parts.RowCount, 8) - 1; r >= 0; --r) {
    TAttr* fields = nullptr;
    bool last = true;
    for (int f = 7; f >= 0; --f) {
      if (!g_parts.Rows[r].Tags[f][0]) continue;
      TAttr& node = g_partFields[r][f];
      std::memset(&node, 0, sizeof node);
      SetAscii(node.Tag, g_parts.Rows[r].Tags[f]);
      SetAscii(node._Value_, g_parts.Rows[r].Values[f]);
      if (last && g_parts.Rows[r].Unterminated)
        for (qn_attr_char& c : node._Value_) c = u'W';
      last = false;
      node.Next = fields;
      fields = &node;
    }
    g_partRecords[r].Fields = fields;
    g_partRecords[r].Next = first;
    first = &g_partRecords[r];
  }
  *chain = first;
  g_parts.HandedOut = first;
  return 0;
}
