// Stand-ins of the sibling libraries the engine's project binding reaches: Sidetools' ini
// service over a real ini file, Plantdesk's project-file chooser and Toolbench's drawing
// settings dialog, each answering as the test scripted it and recording what it got.
#include "qn_attr.h"

#include <cstdint>
#include <cstring>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;  // "name(arguments);" per call

void Record(const std::string& call) { g_calls += call + ";"; }

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 128 ? char(*text) : '?';
  return out;
}

}  // namespace

STUB_EXPORT const char* StubCalls() { return g_calls.c_str(); }
STUB_EXPORT void StubReset() { g_calls.clear(); }

#ifdef STUB_SIDETOOLS
#include "platform/win/ini_file.h"

#include <QFile>

namespace {

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

// 0 open (the file must exist), 1 close, 2 read with a default, 3 write.
STUB_EXPORT int32_t QnUpeIniUtils(void** handle, int32_t operation, const char16_t* first, const char16_t* second,
                                  char16_t* third, const char16_t* fourth) {
  if (!handle) return 0;
  auto* file = static_cast<QString*>(*handle);
  switch (operation) {
    case 0:
      Record("open(" + Narrow(first) + ")");
      if (!QFile::exists(Text(first))) return 0;
      if (Text(first).endsWith(QLatin1String("Rifiutato.ini"))) {
        // Refused, with something left in the handle all the same.
        static QString refused;
        refused = Text(first);
        *handle = &refused;
        return 0;
      }
      *handle = new QString(Text(first));
      return 1;
    case 1:
      Record("close");
      delete file;
      *handle = nullptr;
      return 1;
    case 2: {
      if (!file || !third) return 0;
      // The caller's buffer holds 2048 characters, its terminator included.
      const QString value = win::GetPrivateProfileString(Text(first), Text(second), Text(fourth), *file).left(2047);
      std::memcpy(third, value.utf16(), size_t(value.size()) * sizeof(char16_t));
      third[value.size()] = 0;
      return 1;
    }
    case 3:
      Record("write(" + Narrow(first) + "," + Narrow(second) + "," + Narrow(third) + ")");
      return file && win::WritePrivateProfileString(Text(first), Text(second), Text(third), *file) ? 1 : 0;
    default:
      return 0;
  }
}
#endif

#ifdef STUB_PLANTDESK
namespace {
std::u16string g_chosen;  // the file the user chooses; empty: the user cancels
}  // namespace

STUB_EXPORT void StubChoose(const char16_t* file) { g_chosen = file ? file : u""; }

STUB_EXPORT int32_t QnSelectUpeFileName(void* owner, const char16_t* schemaFile, char16_t* file) {
  (void)owner;
  Record("select(" + Narrow(schemaFile) + "," + Narrow(file) + ")");
  if (g_chosen.empty() || !file) return 0;
  std::memcpy(file, g_chosen.c_str(), (g_chosen.size() + 1) * sizeof(char16_t));
  return 1;
}
#endif

#ifdef STUB_TOOLBENCH
namespace {
std::string g_answers;  // one answer per call: '1' confirmed, '4' measure, anything else cancelled
std::u16string g_units, g_symbolScale, g_drawingScale;  // written back on a confirmation

TAttr* Node(TAttr* head, const char16_t* tag) {
  for (; head; head = head->Next)
    if (std::u16string(head->Tag) == tag) return head;
  return nullptr;
}

void Put(TAttr* node, const std::u16string& value) {
  if (!node) return;
  std::memcpy(node->_Value_, value.c_str(), (value.size() + 1) * sizeof(char16_t));
  node->IsExt = 0;
}
}  // namespace

STUB_EXPORT void StubScriptDialog(const char* answers, const char16_t* units, const char16_t* symbolScale,
                                  const char16_t* drawingScale) {
  g_answers = answers ? answers : "";
  g_units = units;
  g_symbolScale = symbolScale;
  g_drawingScale = drawingScale;
}

// Records each call's chain as "tag=value" pairs from the head.
STUB_EXPORT int32_t QnSetAmbDialog(void* owner, TAttr* chain) {
  (void)owner;
  std::string call = "dialog(";
  for (TAttr* node = chain; node; node = node->Next)
    call += Narrow(node->Tag) + "=" + Narrow(node->IsExt ? node->ValueExt : node->_Value_) + (node->Next ? "," : "");
  Record(call + ")");
  const char answer = g_answers.empty() ? '0' : g_answers.front();
  if (!g_answers.empty()) g_answers.erase(0, 1);
  if (answer == '4') {
    Put(Node(chain, u"OP"), u"MEASURE");
    return 4;
  }
  if (answer != '1') return 2;
  Put(Node(chain, u"UNITAMIS"), g_units);
  Put(Node(chain, u"SCALASIM"), g_symbolScale);
  Put(Node(chain, u"SCALADIS"), g_drawingScale);
  return 1;
}
#endif
