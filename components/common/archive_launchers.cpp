// The archive launchers.
#include "components/common/archive_launchers.h"

#include "common/forms/owner_window.h"
#include "common/forms/progress_form.h"
#include "common/modules/module_loader.h"

#include <algorithm>
#include <cstring>

namespace qn::partkit {

namespace {

const QString kPricebook = QStringLiteral("Pricebook122.dll");
const QString kArchivedesk = QStringLiteral("Archivedesk122.dll");
const QString kRecorddesk = QStringLiteral("Recorddesk122.dll");
const QString kCatalogdesk = QStringLiteral("Catalogdesk122.dll");
constexpr int kNotChosen = 2;  // what a missing archive answers

// The hourglass while a module is bound.
struct THourGlass {
  THourGlass() { ScreenCursor().SetHourGlass(); }
  ~THourGlass() { ScreenCursor().SetDefault(); }
};

}  // namespace

QString FieldText(const char16_t* field, int capacity) {
  const char16_t* end = std::find(field, field + capacity, u'\0');
  return QString::fromUtf16(field, end - field);
}

void SetFieldText(char16_t* field, int capacity, const QString& text) {
  const qsizetype count = std::min<qsizetype>(text.size(), capacity - 1);
  std::memcpy(field, text.utf16(), size_t(count) * sizeof(char16_t));
  std::fill(field + count, field + capacity, u'\0');
}

bool ShowPriceList(QString& code, int mode) {
  using TPriceList = int32_t (*)(win::HWND, char16_t*, int32_t);
  TPriceList entry;
  {
    const THourGlass hourGlass;
    entry = GetLibProc<TPriceList>(kPricebook, "QnPriceListModal");
  }
  if (!entry) return false;
  char16_t buffer[512];  // 1,024 bytes
  SetFieldText(buffer, 512, code);
  if (entry(HandleDll(), buffer, mode) == 0) return false;
  code = FieldText(buffer, 512);
  return true;
}

int ShowCableArchive(TDb230Record* record, const QString& code, int mode, int flag) {
  using TInit = void (*)();
  using TCables = int32_t (*)(win::HWND, TDb230Record*);
  TCables entry;
  {
    const THourGlass hourGlass;
    // Loaded once here, so that a missing module is reported once.
    const win::HMODULE module = LoadModule(kArchivedesk);
    if (!module) return kNotChosen;
    if (auto init = reinterpret_cast<TInit>(win::GetProcAddress(module, "Archivi04Init"))) init();
    entry = GetLibProc<TCables>(kArchivedesk, "Db230ShowModalEx");
  }
  if (!entry) return kNotChosen;
  if (record) {
    std::memset(record, 0, sizeof *record);
    SetFieldText(record->Code, 128, code);
    record->Mode = mode + 1;
    record->Flag = flag;
  }
  return entry(HandleDll(), record);
}

int ShowDuctArchive(win::HWND owner, TDb250Record* record) {
  using TDucts = int32_t (*)(win::HWND, TDb250Record*, int32_t);
  TDucts entry;
  {
    const THourGlass hourGlass;
    entry = GetLibProc<TDucts>(kArchivedesk, "Db250ShowModal");
  }
  return entry ? entry(owner, record, -1) : kNotChosen;
}

int ShowTerminalArchive(char16_t* code, char16_t* description, int mode) {
  using TTerminals = int32_t (*)(char16_t*, char16_t*, int32_t);
  const auto entry = GetLibProc<TTerminals>(kArchivedesk, "Db260ShowModalEx");
  return entry ? entry(code, description, mode) : kNotChosen;
}

int ShowProtectionArchive(win::HWND owner, TDb008Record* record) {
  using TProtections = int32_t (*)(win::HWND, TDb008Record*);
  const auto entry = GetLibProc<TProtections>(kRecorddesk, "Db008ShowModalHwnd");
  return entry ? entry(owner, record) : kNotChosen;
}

int ShowCatalogArchive(win::HWND owner, TDb070Record* record) {
  using TCatalog = int32_t (*)(win::HWND, TDb070Record*);
  const auto entry = GetLibProc<TCatalog>(kCatalogdesk, "Db070ShowModalOld");
  return entry ? entry(owner, record) : kNotChosen;
}

bool PickCatalogCode(win::HWND owner, QString& code) {
  using TCatalogCode = int32_t (*)(win::HWND, char16_t*);
  const auto entry = GetLibProc<TCatalogCode>(kCatalogdesk, "Db070CodeShowModal");
  if (!entry) return false;
  char16_t buffer[256];
  SetFieldText(buffer, 256, code);
  if (entry(owner, buffer) != 1) return false;
  code = FieldText(buffer, 256);
  return true;
}

}  // namespace qn::partkit
