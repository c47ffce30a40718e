// Registry and ini access of the engine.
#include "engine/util/settings_access.h"

#include "engine/env/engine_environment.h"
#include "engine/util/named_dictionaries.h"
#include "platform/win/file_names.h"
#include "platform/win/ini_file.h"

#include <QtEndian>

#include <algorithm>

namespace engine {
namespace {

constexpr int kRegStringBytes = 520;   // 260 UTF-16 characters with the terminator
constexpr int kIniChars = 255;         // an ini buffer of 256 characters
const QString kIniMissing = QStringLiteral("\u00A7\u00A7");

}  // namespace

QString SettingsRoot() { return QStringLiteral("Software\\Norvane\\R12.2"); }

std::unique_ptr<win::TRegistry> OpenSettingsKey(const QString& keyPath, bool machine, bool view32) {
  const QString path = keyPath.startsWith(QLatin1Char('\\')) ? SettingsRoot() + keyPath : keyPath;
  try {
    if (machine) {
      auto reg = std::make_unique<win::TRegistry>(win::KEY_READ | (view32 ? win::KEY_WOW64_32KEY : 0));
      reg->SetRootKey(win::HKEY_LOCAL_MACHINE);
      if (!reg->OpenKeyReadOnly(path)) return nullptr;
      return reg;
    }
    auto reg = std::make_unique<win::TRegistry>(win::KEY_ALL_ACCESS);
    reg->SetRootKey(win::HKEY_CURRENT_USER);
    if (!reg->OpenKey(path, true)) return nullptr;
    return reg;
  } catch (const std::exception&) {
    return nullptr;
  }
}

QString ReadRegString(const win::TRegistry* key, const QString& name, const QString& defaultValue) {
  if (!key) return defaultValue;
  win::RegType type = win::RegType::None;
  QByteArray data;
  try {
    if (!key->ReadRaw(name, &type, &data) || data.size() >= kRegStringBytes) return defaultValue;
  } catch (const std::exception&) {
    return defaultValue;
  }
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
  const qsizetype end = text.indexOf(QChar(0));
  return end < 0 ? text : text.left(end);
}

qint32 ReadRegInt32(const win::TRegistry* key, const QString& name, qint32 defaultValue) {
  if (!key) return defaultValue;
  win::RegType type = win::RegType::None;
  QByteArray data;
  try {
    if (!key->ReadRaw(name, &type, &data) || data.size() > 4) return defaultValue;
  } catch (const std::exception&) {
    return defaultValue;
  }
  unsigned char bytes[4] = {0, 0, 0, 0};
  for (qsizetype i = 0; i < data.size(); ++i) bytes[i] = static_cast<unsigned char>(data[i]);
  return qFromLittleEndian<qint32>(bytes);
}

bool ReadIniString(const QString& iniFile, const QString& section, const QString& key, QString* out,
                   const QString& defaultValue) {
  const QString kept = defaultValue;
  const QString value = win::GetPrivateProfileString(section, key, kIniMissing, win::resolveExistingPath(iniFile)).left(kIniChars);
  const bool found = value != kIniMissing;
  if (out) *out = found ? value : kept.left(kIniChars);
  return found;
}

QString ReadInstructionValue(const QString& key) {
  QString value;
  ReadIniString(DragIniFilePath(), QStringLiteral("General"), key, &value);
  return value;
}

void WriteLastPref(const QString& text) {
  auto key = OpenSettingsKey(QStringLiteral("\\Last\\Pref"), false);
  if (!key) return;
  try {
    key->WriteString(QStringLiteral("CodCos"), text);
  } catch (const std::exception&) {
  }
}

void SaveCableProfilePref() {
  WriteLastPref(GetDictString(QStringLiteral("QNVARS"), QStringLiteral("CodCosProfile"), QString()));
}

qint32 LeadingInteger(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) negative = text[i++] == QLatin1Char('-');
  qint64 value = 0;
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
    value = value * 10 + (text[i].unicode() - '0');
    if (value > qint64(INT32_MAX) + 1) break;
  }
  if (negative) value = -value;
  return qint32(std::clamp<qint64>(value, INT32_MIN, INT32_MAX));
}

}  // namespace engine
