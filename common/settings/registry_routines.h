// Typed registry values with defaults, as every module of the suite reads and writes its
// settings. Each call opens, uses and frees its own registry object; nothing is cached.
#pragma once

#include "platform/win/registry.h"

#include <QString>

namespace qn {

// True when the key (relative to the root) opens without being created, with the default
// access plus `extraAccess` (for example win::KEY_WOW64_32KEY); any error gives false.
bool RegKeyExists(const QString& key, win::RegRoot root = win::HKEY_CURRENT_USER,
                  quint32 extraAccess = 0);

// HKEY_CURRENT_USER. These never raise: a key that cannot be opened or a value of another
// type gives the default (readers) or is ignored (writers).

// Opens the key (creating it); a missing value is written with the default first.
bool RegReadBool(const QString& key, const QString& name, bool defaultValue);
void RegWriteBool(const QString& key, const QString& name, bool value);

// Opens the key, creating it only with `mayCreate`; with `mayCreate` a missing value is
// written with the default first. The default when the key does not open, the value is
// missing (without `mayCreate`) or has another type.
qint32 RegReadInt(const QString& key, const QString& name, qint32 defaultValue, bool mayCreate);
void RegWriteInt(const QString& key, const QString& name, qint32 value);

// As RegReadInt for a REG_SZ value.
QString RegReadStr(const QString& key, const QString& name, const QString& defaultValue,
                   bool mayCreate);
void RegWriteStr(const QString& key, const QString& name, const QString& value);

// A REG_BINARY value of exactly 8 bytes (a little-endian IEEE double); as RegReadBool.
double RegReadFloat(const QString& key, const QString& name, double defaultValue);
void RegWriteFloat(const QString& key, const QString& name, double value);

// HKEY_LOCAL_MACHINE, read access only: the value when key and value exist; else, with
// `also32Bit`, the same in the 32-bit view; else the default. A value of another type
// raises win::ERegistryException.
QString RegReadMachineStr(const QString& key, const QString& name, const QString& defaultValue,
                          bool also32Bit);
// Creates the key and writes; with `also32Bit` also in the 32-bit view. A key that cannot
// be created writes nothing; a failing write raises win::ERegistryException.
void RegWriteMachineStr(const QString& key, const QString& name, const QString& value,
                        bool also32Bit);

// `QnEnigma` under "Software\Norvane\R12.2\Tesrin" (default 0, created when missing): when
// not 0 old project profile files are converted without asking first.
qint32 QnEnigmaFlag();

}  // namespace qn
