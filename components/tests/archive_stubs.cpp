// Stand-ins of the suite's archive modules for the library's tests, built once per module
// (STUB_CATALOGDESK, STUB_SYMSHELF, STUB_PRICEBOOK, STUB_ARCHIVEDESK,
// STUB_RECORDDESK): each entry checks
// that its record has the stated size and is zeroed outside the fields it is given, records
// what it got, fills in a choice and answers PARTKIT_STUB_ANSWER (1 when unset).
#include "qn_export.h"
#include "stub_log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[maybe_unused]] int Answer() {
  const char* answer = std::getenv("PARTKIT_STUB_ANSWER");
  return answer ? std::atoi(answer) : 1;
}

[[maybe_unused]] std::string Text(const void* record, int offset) {
  return stublog::Ascii(reinterpret_cast<const char16_t*>(static_cast<const char*>(record) + offset));
}

[[maybe_unused]] void Put(void* record, int offset, const char16_t* text) {
  auto* field = reinterpret_cast<char16_t*>(static_cast<char*>(record) + offset);
  while ((*field++ = *text++)) {
  }
}

// "zeroed" when every byte outside the given fields is 0; the last byte is written as well,
// so that a record shorter than stated is caught by the address checker.
[[maybe_unused]] std::string CheckRecord(void* record, int size, std::initializer_list<std::pair<int, int>> fields) {
  auto* bytes = static_cast<unsigned char*>(record);
  bool zero = true;
  for (int i = 0; i < size; ++i) {
    bool inField = false;
    for (const auto& [offset, length] : fields) inField = inField || (i >= offset && i < offset + length);
    if (!inField && bytes[i]) zero = false;
  }
  bytes[size - 1] = 0;
  return zero ? "zeroed" : "dirty";
}

[[maybe_unused]] std::string Owner(uintptr_t owner) { return std::to_string(owner); }

}  // namespace

#if defined(STUB_CATALOGDESK)
QN_EXPORT int32_t Db070ShowModalOld(uintptr_t owner, void* record) {
  stublog::Line("Db070ShowModalOld " + Owner(owner) + " " + Text(record, 0) + " " +
                CheckRecord(record, 11288, {{0, 256}}));
  Put(record, 0, u"MAT-1");
  Put(record, 1536, u"Materiale uno");
  return Answer();
}
QN_EXPORT int32_t Db070CodeShowModal(uintptr_t owner, char16_t* code) {
  stublog::Line("Db070CodeShowModal " + Owner(owner) + " " + stublog::Ascii(code));
  code[255] = u'x';  // the whole buffer is the callee's
  Put(code, 0, u"MAT-2");
  return Answer();
}
#elif defined(STUB_SYMSHELF)
QN_EXPORT int32_t QnLibraryModalTesrin(uintptr_t owner, char16_t* name) {
  stublog::Line("QnLibraryModalTesrin " + Owner(owner) + " " + stublog::Ascii(name));
  name[255] = 0;  // 256 characters
  Put(name, 0, u"  SIMB  ");
  return Answer();
}
#elif defined(STUB_PRICEBOOK)
QN_EXPORT int32_t QnPriceListModal(uintptr_t owner, char16_t* code, int32_t mode) {
  stublog::Line("QnPriceListModal " + Owner(owner) + " " + stublog::Ascii(code) + " " + std::to_string(mode));
  code[511] = 0;  // 1,024 bytes
  Put(code, 0, u"LIST-9");
  return Answer() == 1 ? 1 : 0;
}
#elif defined(STUB_ARCHIVEDESK)
QN_EXPORT void Archivi04Init() { stublog::Line("Archivi04Init"); }
QN_EXPORT int32_t Db230ShowModalEx(uintptr_t owner, void* record) {
  int32_t mode, flag;
  std::memcpy(&mode, static_cast<char*>(record) + 1380, 4);
  std::memcpy(&flag, static_cast<char*>(record) + 1392, 4);
  stublog::Line("Db230ShowModalEx " + Owner(owner) + " " + Text(record, 512) + " " + std::to_string(mode) + " " +
                std::to_string(flag) + " " + CheckRecord(record, 3632, {{512, 256}, {1380, 4}, {1392, 4}}));
  Put(record, 512, u"FG7OR 3G1.5");
  Put(record, 768, u"Cavo tripolare");
  return Answer();
}
QN_EXPORT int32_t Db250ShowModal(uintptr_t owner, void* record, int32_t mode) {
  stublog::Line("Db250ShowModal " + Owner(owner) + " " + Text(record, 4) + " " + std::to_string(mode) + " " +
                CheckRecord(record, 3496, {{4, 256}}));
  Put(record, 4, u"CANALA-60");
  Put(record, 1284, u"Canala 60x60");
  return Answer();
}
QN_EXPORT int32_t Db260ShowModalEx(char16_t* code, char16_t* description, int32_t mode) {
  stublog::Line("Db260ShowModalEx " + stublog::Ascii(code) + " [" + stublog::Ascii(description) + "] " +
                std::to_string(mode));
  code[255] = description[255] = 0;  // 256 characters each
  Put(code, 0, u"M4");
  Put(description, 0, u"Morsetto 4 mm2");
  return Answer();
}
#elif defined(STUB_RECORDDESK)
QN_EXPORT int32_t Db008ShowModalHwnd(uintptr_t owner, void* record) {
  stublog::Line("Db008ShowModalHwnd " + Owner(owner) + " " + Text(record, 6416) + " " +
                CheckRecord(record, 8056, {{6416, 256}}));
  Put(record, 6416, u"MT-C16");
  Put(record, 512, u"Magnetotermico C16");
  return Answer();
}
#endif
