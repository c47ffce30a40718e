// Typed registry values with defaults over the registry object; the current user's routines
// swallow every error, the machine routines let a wrong type or a failed write through.
#include "common/settings/registry_routines.h"

namespace qn {
namespace {

using win::TRegistry;

// Opens `key` under the current user, creating it when `create`.
bool openUserKey(TRegistry& reg, const QString& key, bool create) {
  reg.SetRootKey(win::HKEY_CURRENT_USER);
  return reg.OpenKey(key, create);
}

template <typename Write>
void writeUserValue(const QString& key, Write write) {
  try {
    TRegistry reg;
    if (openUserKey(reg, key, true)) write(reg);
  } catch (...) {
    // Errors are ignored by design: a setting that cannot be saved keeps its old value.
  }
}

}  // namespace

bool RegKeyExists(const QString& key, win::RegRoot root, quint32 extraAccess) {
  try {
    TRegistry reg(win::KEY_ALL_ACCESS | extraAccess);
    reg.SetRootKey(root);
    return reg.OpenKey(key, false);
  } catch (...) {
    return false;
  }
}

bool RegReadBool(const QString& key, const QString& name, bool defaultValue) {
  try {
    TRegistry reg;
    if (!openUserKey(reg, key, true)) return defaultValue;
    if (!reg.ValueExists(name)) reg.WriteBool(name, defaultValue);
    return reg.ReadBool(name);
  } catch (...) {
    return defaultValue;
  }
}

void RegWriteBool(const QString& key, const QString& name, bool value) {
  writeUserValue(key, [&](TRegistry& reg) { reg.WriteBool(name, value); });
}

qint32 RegReadInt(const QString& key, const QString& name, qint32 defaultValue, bool mayCreate) {
  try {
    TRegistry reg;
    if (!openUserKey(reg, key, mayCreate)) return defaultValue;
    if (reg.ValueExists(name)) return reg.ReadInteger(name);
    if (mayCreate) reg.WriteInteger(name, defaultValue);
    return defaultValue;
  } catch (...) {
    return defaultValue;
  }
}

void RegWriteInt(const QString& key, const QString& name, qint32 value) {
  writeUserValue(key, [&](TRegistry& reg) { reg.WriteInteger(name, value); });
}

QString RegReadStr(const QString& key, const QString& name, const QString& defaultValue,
                   bool mayCreate) {
  try {
    TRegistry reg;
    if (!openUserKey(reg, key, mayCreate)) return defaultValue;
    if (reg.ValueExists(name)) return reg.ReadString(name);
    if (mayCreate) reg.WriteString(name, defaultValue);
    return defaultValue;
  } catch (...) {
    return defaultValue;
  }
}

void RegWriteStr(const QString& key, const QString& name, const QString& value) {
  writeUserValue(key, [&](TRegistry& reg) { reg.WriteString(name, value); });
}

double RegReadFloat(const QString& key, const QString& name, double defaultValue) {
  try {
    TRegistry reg;
    if (!openUserKey(reg, key, true)) return defaultValue;
    if (!reg.ValueExists(name)) reg.WriteFloat(name, defaultValue);
    return reg.ReadFloat(name);
  } catch (...) {
    return defaultValue;
  }
}

void RegWriteFloat(const QString& key, const QString& name, double value) {
  writeUserValue(key, [&](TRegistry& reg) { reg.WriteFloat(name, value); });
}

QString RegReadMachineStr(const QString& key, const QString& name, const QString& defaultValue,
                          bool also32Bit) {
  TRegistry reg(win::KEY_READ);
  reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
  if (reg.OpenKey(key, false) && reg.ValueExists(name)) return reg.ReadString(name);
  if (also32Bit) {
    reg.CloseKey();
    reg.SetAccess(win::KEY_READ | win::KEY_WOW64_32KEY);
    if (reg.OpenKey(key, false) && reg.ValueExists(name)) return reg.ReadString(name);
  }
  return defaultValue;
}

void RegWriteMachineStr(const QString& key, const QString& name, const QString& value,
                        bool also32Bit) {
  const quint32 access = win::KEY_QUERY_VALUE | win::KEY_SET_VALUE | win::KEY_CREATE_SUB_KEY;
  for (quint32 view : {0u, win::KEY_WOW64_32KEY}) {
    if (view && !also32Bit) break;
    TRegistry reg(access | view);
    reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(key, true)) reg.WriteString(name, value);
  }
}

qint32 QnEnigmaFlag() {
  return RegReadInt(QStringLiteral("Software\\Norvane\\R12.2\\Tesrin"), QStringLiteral("QnEnigma"), 0,
                    true);
}

}  // namespace qn
