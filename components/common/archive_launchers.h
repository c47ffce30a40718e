// The archives of the suite's sibling modules (materials catalogue, price list, cables, cable
// trays and guides, terminals and connectors, protections), bound by name at every call.
// A missing module or entry shows the loader's message and means that nothing was chosen.
#pragma once

#include "platform/win/window.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace qn::partkit {

// The records the archive entries fill: UTF-16 texts of 128 characters at fixed byte places,
// every other byte zero.
#pragma pack(push, 1)
struct TDb070Record {  // Catalogdesk's Db070ShowModalOld
  char16_t Code[128];
  uint8_t Reserved1[1536 - 256];
  char16_t Description[128];
  uint8_t Reserved2[11288 - 1536 - 256];
};
struct TDb230Record {  // Archivedesk's Db230ShowModalEx
  uint8_t Reserved1[512];
  char16_t Code[128];
  char16_t Description[128];
  uint8_t Reserved2[1380 - 1024];
  int32_t Mode;        // the caller's mode + 1
  uint8_t Reserved3[8];
  int32_t Flag;
  uint8_t Reserved4[3632 - 1396];
};
struct TDb250Record {  // Archivedesk's Db250ShowModal
  uint8_t Reserved1[4];
  char16_t Code[128];
  uint8_t Reserved2[1284 - 260];
  char16_t Description[128];
  uint8_t Reserved3[3496 - 1284 - 256];
};
struct TDb008Record {  // Recorddesk's Db008ShowModalHwnd
  uint8_t Reserved1[512];
  char16_t Description[128];
  uint8_t Reserved2[6416 - 768];
  char16_t Code[128];
  uint8_t Reserved3[8056 - 6416 - 256];
};
#pragma pack(pop)
static_assert(sizeof(TDb070Record) == 11288 && offsetof(TDb070Record, Description) == 1536);
static_assert(sizeof(TDb230Record) == 3632 && offsetof(TDb230Record, Code) == 512 &&
              offsetof(TDb230Record, Description) == 768 && offsetof(TDb230Record, Mode) == 1380 &&
              offsetof(TDb230Record, Flag) == 1392);
static_assert(sizeof(TDb250Record) == 3496 && offsetof(TDb250Record, Code) == 4 &&
              offsetof(TDb250Record, Description) == 1284);
static_assert(sizeof(TDb008Record) == 8056 && offsetof(TDb008Record, Code) == 6416 &&
              offsetof(TDb008Record, Description) == 512);

// The text of a fixed field, read no further than the field, and a text written into one
// (cut to fit with its terminator).
QString FieldText(const char16_t* field, int capacity);
void SetFieldText(char16_t* field, int capacity, const QString& text);

// QnPriceListModal of Pricebook122: true when something was chosen, `code` then its code.
bool ShowPriceList(QString& code, int mode);
// Db230ShowModalEx of Archivedesk122 (after its Archivi04Init when it has one); the record,
// when given, is zeroed and gets the code, mode + 1 and the flag. 2 when missing.
int ShowCableArchive(TDb230Record* record, const QString& code, int mode, int flag);
// Db250ShowModal of Archivedesk122; 2 when missing.
int ShowDuctArchive(win::HWND owner, TDb250Record* record);
// Db260ShowModalEx of Archivedesk122 with two buffers of 256 characters; 2 when missing.
int ShowTerminalArchive(char16_t* code, char16_t* description, int mode);
// Db008ShowModalHwnd of Recorddesk122; 2 when missing.
int ShowProtectionArchive(win::HWND owner, TDb008Record* record);
// Db070ShowModalOld of Catalogdesk122; 2 when missing.
int ShowCatalogArchive(win::HWND owner, TDb070Record* record);
// Db070CodeShowModal of Catalogdesk122: true only for result 1, `code` then the chosen one.
bool PickCatalogCode(win::HWND owner, QString& code);

}  // namespace qn::partkit
