// Passwords in the registry, stored protected for the current user (never in the clear) and
// read back; a value that an older version wrote in the clear is still read.
#pragma once

#include "platform/win/registry.h"

#include <QString>

namespace qn {

// The text of the value `name` of the registry object's open key: a REG_BINARY value is a
// protected blob and gives its text; a REG_SZ or REG_EXPAND_SZ value (what older versions
// wrote) gives its text unchanged. The default when the value is missing, of another type, or
// cannot be unprotected (altered, or protected by another user or profile). Never raises.
QString ReadProtectedValue(const win::TRegistry& reg, const QString& name,
                           const QString& defaultValue);

// Writes `value` protected as a REG_BINARY value of the open key. Raises
// win::ERegistryException when it cannot be protected or written; the stored value is then
// left as it was, and nothing is ever written in the clear.
void WriteProtectedValue(win::TRegistry& reg, const QString& name, const QString& value);

// HKEY_CURRENT_USER, as RegReadStr and RegWriteStr: never raise. The reader opens the key,
// creating it only with `mayCreate`; with `mayCreate` a missing value is written (protected)
// with the default first. The writer creates the key and returns false when nothing could be
// written.
QString RegReadProtectedStr(const QString& key, const QString& name, const QString& defaultValue,
                            bool mayCreate);
bool RegWriteProtectedStr(const QString& key, const QString& name, const QString& value);

}  // namespace qn
