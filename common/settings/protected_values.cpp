// Protected registry values: the text is kept as UTF-8 inside a blob of the per-user data
// protection, stored as REG_BINARY so that it can never be taken for a clear text.
#include "common/settings/protected_values.h"

#include "platform/win/data_protection.h"

#include <QDebug>

#include <string.h>

namespace qn {
namespace {

using win::RegType;
using win::TRegistry;

// Wipes a buffer that held a clear password.
void wipe(QByteArray& data) {
  if (!data.isEmpty()) ::explicit_bzero(data.data(), size_t(data.size()));
}

}  // namespace

QString ReadProtectedValue(const TRegistry& reg, const QString& name, const QString& defaultValue) {
  try {
    switch (reg.GetDataType(name)) {
      case RegType::String:
      case RegType::ExpandString:
        return reg.ReadString(name);
      case RegType::Binary: {
        QByteArray plain;
        QString error;
        if (!win::unprotectForCurrentUser(reg.ReadBinaryData(name), &plain, &error)) {
          qWarning().noquote() << "registry:" << name << ":" << error;
          return defaultValue;
        }
        const QString text = QString::fromUtf8(plain);
        wipe(plain);
        return text;
      }
      default:
        return defaultValue;
    }
  } catch (...) {
    return defaultValue;
  }
}

void WriteProtectedValue(TRegistry& reg, const QString& name, const QString& value) {
  QByteArray plain = value.toUtf8();
  QByteArray blob;
  QString error;
  const bool protectedOk = win::protectForCurrentUser(plain, &blob, &error);
  wipe(plain);
  if (!protectedOk)
    throw win::ERegistryException(
        QStringLiteral("Impossibile impostare i dati per '%1': %2").arg(name, error));
  reg.WriteBinaryData(name, blob);
}

QString RegReadProtectedStr(const QString& key, const QString& name, const QString& defaultValue,
                            bool mayCreate) {
  try {
    TRegistry reg;
    reg.SetRootKey(win::HKEY_CURRENT_USER);
    if (!reg.OpenKey(key, mayCreate)) return defaultValue;
    if (reg.ValueExists(name)) return ReadProtectedValue(reg, name, defaultValue);
    if (mayCreate) WriteProtectedValue(reg, name, defaultValue);
  } catch (const win::ERegistryException& e) {
    qWarning().noquote() << "registry:" << e.message();
  } catch (...) {
  }
  return defaultValue;
}

bool RegWriteProtectedStr(const QString& key, const QString& name, const QString& value) {
  try {
    TRegistry reg;
    reg.SetRootKey(win::HKEY_CURRENT_USER);
    if (!reg.OpenKey(key, true)) return false;
    WriteProtectedValue(reg, name, value);
    return true;
  } catch (const win::ERegistryException& e) {
    qWarning().noquote() << "registry:" << e.message();
    return false;
  }
}

}  // namespace qn
