// Stand-in of the layout module for the 3D export: plays its script and logs each call.
#include "engine/tests/layout_pdf3d_script.h"

#include "panel_records.h"
#include "qn_attr.h"
#include "qn_export.h"

#include <cstring>
#include <string>

namespace {
TPdf3DStubScript g_script;
TAttr g_properties[8];  // the property handed out with each node

std::string Ascii(const uint16_t* text, size_t chars) {
  std::string out;
  for (size_t i = 0; i < chars && text[i]; ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}
std::string Ascii(const qn_attr_char* text) { return Ascii(reinterpret_cast<const uint16_t*>(text), QN_ATTR_TEXT_CHARS); }

void Put(uint16_t* field, const char* text) {
  size_t i = 0;
  for (; text[i]; ++i) field[i] = uint16_t(uint8_t(text[i]));
  field[i] = 0;
}

void Log(const std::string& line) {
  const size_t used = std::strlen(g_script.Log);
  if (used + line.size() + 2 < sizeof(g_script.Log)) {
    std::memcpy(g_script.Log + used, line.data(), line.size());
    g_script.Log[used + line.size()] = '\n';
  }
}
// What the record carries in on a call that gives nothing: empty when it is clear, else
// " handle|name|kind|" and "chain" when it holds properties.
std::string Carried(const TLayoutPdf3DRecord& record) {
  if (!record.Handle[0] && !record.Name[0] && !record.Kind && !record.Properties) return {};
  return " " + Ascii(record.Handle, 256) + "|" + Ascii(record.Name, 256) + "|" + std::to_string(record.Kind) + "|" +
         (record.Properties ? "chain" : "");
}
}  // namespace

QN_EXPORT TPdf3DStubScript* LayoutPdf3DStubScript() { return &g_script; }
QN_EXPORT const char* LayoutPdf3DStubLog() { return g_script.Log; }

QN_EXPORT int32_t DbcLayoutInfoForPdf3D(TLayoutPdf3DRecord* record) {
  const int32_t code = record->Code;
  std::string line = std::to_string(code);
  switch (code) {
    case 0:
      g_script.HostValue = record->HostValue;
      std::strncpy(g_script.LoadsFile, Ascii(record->LoadsFile, 261).c_str(), sizeof(g_script.LoadsFile) - 1);
      Log(line);
      return g_script.BeginAnswer;
    case 2:
      Log(line + " " + Ascii(record->Handle, 256) + "|" + Ascii(record->Name, 256));
      return g_script.OfferAnswer;
    case 3: {
      line += " " + Ascii(record->Handle, 256) + "|" + Ascii(record->Name, 256) + "|" + std::to_string(record->Kind) + "|";
      for (const TAttr* node = record->Properties; node; node = node->Next)
        line += Ascii(node->Tag) + "=" + Ascii(node->_Value_) + ";";
      Log(line);
      return 0;
    }
    case 4: {
      Log(line);
      g_script.Next = 0;
      const int32_t sheet = g_script.Sheets++;
      return sheet < 8 ? g_script.SheetAnswers[sheet] : 0;
    }
    case 5:
      Log(line + Carried(*record));
      return ++g_script.Next < g_script.NodeCount ? 0 : -1;
    case 6: {
      Log(line + Carried(*record));
      if (g_script.Next >= g_script.NodeCount) return 0;
      const TPdf3DStubNode& node = g_script.Nodes[g_script.Next];
      Put(record->Handle, node.Handle);
      Put(record->Name, node.Name);
      if (node.Unterminated)
        for (uint16_t& c : record->Name) c = u'N';
      record->Kind = node.Kind;
      TAttr* chain = nullptr;
      if (node.Tag[0]) {
        chain = &g_properties[g_script.Next];
        std::memset(static_cast<void*>(chain), 0, sizeof(TAttr));
        Put(reinterpret_cast<uint16_t*>(chain->Tag), node.Tag);
        Put(reinterpret_cast<uint16_t*>(chain->_Value_), node.Value);
      }
      record->Properties = chain;
      return 0;
    }
    default:
      Log(line + Carried(*record));
      return 0;
  }
}
