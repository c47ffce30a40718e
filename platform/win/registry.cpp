// The registry object over the hive files: every read looks at the file as it is now, every
// change is a locked read-modify-write of the file.
#include "platform/win/registry.h"

#include "platform/win/settings_file.h"
#include "platform/win/registry_hive.h"

#include <QDebug>

#include <cstring>

namespace win {
namespace {

bool hasControlChar(const QString& s) {
  for (QChar c : s) {
    if (c.unicode() < 0x20) return true;
  }
  return false;
}

QByteArray utf16Terminated(const QString& s) {
  QByteArray data(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
  data.append('\0').append('\0');
  return data;
}

// REG_SZ bytes -> text: up to the first terminator (Windows tolerates a missing one).
QString utf16Text(const QByteArray& data) {
  const qsizetype n = data.size() / 2;
  QString s(n, Qt::Uninitialized);
  std::memcpy(s.data(), data.constData(), static_cast<size_t>(n) * 2);
  const qsizetype nul = s.indexOf(QChar(0));
  if (nul >= 0) s.truncate(nul);
  return s;
}

QByteArray littleEndian(quint64 v, int size) {
  QByteArray data(size, '\0');
  for (int b = 0; b < size; ++b) data[b] = static_cast<char>((v >> (8 * b)) & 0xFF);
  return data;
}

quint64 fromLittleEndian(const QByteArray& data) {
  quint64 v = 0;
  for (qsizetype b = 0; b < data.size() && b < 8; ++b)
    v |= static_cast<quint64>(static_cast<uchar>(data[b])) << (8 * b);
  return v;
}

[[noreturn]] void invalidType(const QString& name) {
  throw ERegistryException(QStringLiteral("Tipo di dati non valido per '%1'").arg(name));
}

}  // namespace

TRegistry::TRegistry(quint32 access) : access_(access) {}

void TRegistry::SetRootKey(RegRoot root) {
  CloseKey();
  root_ = root;
}

QString TRegistry::absolutePath(const QString& key) const {
  QString path;
  if (key.startsWith(QLatin1Char('\\')) || !open_)
    path = normalizeRegPath(key);
  else
    path = normalizeRegPath(currentPath_ + QLatin1Char('\\') + key);
  // The 32-bit view of the machine's software key lives below WOW6432Node, as on Windows.
  if (root_ == RegRoot::LocalMachine && (access_ & KEY_WOW64_32KEY)) {
    const QStringList parts = path.split(QLatin1Char('\\'));
    if (parts.size() >= 1 && parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0 &&
        (parts.size() < 2 || parts[1].compare(QLatin1String("WOW6432Node"), Qt::CaseInsensitive) != 0)) {
      QStringList mapped = parts;
      mapped.insert(1, QStringLiteral("WOW6432Node"));
      path = mapped.join(QLatin1Char('\\'));
    }
  }
  return path;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  const QString path = absolutePath(key);
  if (loadHive(root_)->findKey(path)) {
    currentPath_ = path;
    open_ = true;
    return true;
  }
  if (!canCreate || !(access_ & KEY_CREATE_SUB_KEY) || hasControlChar(path)) return false;
  QString error;
  if (!modifyHive(root_, [&](RegHive& hive) {
        if (hive.findKey(path)) return false;
        hive.createKey(path);
        return true;
      }, &error)) {
    qWarning().noquote() << QStringLiteral("registry: cannot create the key \"%1\": %2").arg(path, error);
    return false;
  }
  currentPath_ = path;
  open_ = true;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  access_ = KEY_READ | (access_ & (KEY_WOW64_32KEY | KEY_WOW64_64KEY));
  return OpenKey(key, false);
}

void TRegistry::CloseKey() {
  open_ = false;
  currentPath_.clear();
}

bool TRegistry::KeyExists(const QString& key) const {
  return loadHive(root_)->findKey(absolutePath(key)) != nullptr;
}

bool TRegistry::CreateKey(const QString& key) {
  const QString path = absolutePath(key);
  if (hasControlChar(path) || !(access_ & KEY_CREATE_SUB_KEY)) return false;
  QString error;
  const bool ok = modifyHive(root_, [&](RegHive& hive) {
    if (hive.findKey(path)) return false;
    hive.createKey(path);
    return true;
  }, &error);
  if (!ok) qWarning().noquote() << QStringLiteral("registry: cannot create the key \"%1\": %2").arg(path, error);
  return ok;
}

bool TRegistry::DeleteKey(const QString& key) {
  const QString path = absolutePath(key);
  if (path.isEmpty()) return false;  // the root itself cannot be deleted
  bool existed = false;
  QString error;
  const bool ok = modifyHive(root_, [&](RegHive& hive) {
    existed = hive.deleteKey(path);
    return existed;
  }, &error);
  if (!ok) qWarning().noquote() << QStringLiteral("registry: cannot delete the key \"%1\": %2").arg(path, error);
  return ok && existed;
}

QStringList TRegistry::GetKeyNames() const {
  return loadHive(root_)->subKeyNames(open_ ? currentPath_ : QString());
}

QStringList TRegistry::GetValueNames() const {
  QStringList names;
  const auto hive = loadHive(root_);
  if (const RegKey* key = hive->findKey(open_ ? currentPath_ : QString())) {
    for (const RegValue& v : key->values) names.append(v.name);
  }
  return names;
}

bool TRegistry::ReadRaw(const QString& name, RegType* type, QByteArray* data) const {
  const auto hive = loadHive(root_);
  const RegKey* key = hive->findKey(open_ ? currentPath_ : QString());
  const RegValue* value = key ? RegHive::findValue(*key, name) : nullptr;
  if (!value) return false;
  if (type) *type = static_cast<RegType>(value->type);
  if (data) *data = value->data;
  return true;
}

bool TRegistry::ValueExists(const QString& name) const { return ReadRaw(name, nullptr, nullptr); }

RegType TRegistry::GetDataType(const QString& name) const {
  RegType type = RegType::None;
  return ReadRaw(name, &type, nullptr) ? type : RegType::None;
}

int TRegistry::GetDataSize(const QString& name) const {
  QByteArray data;
  return ReadRaw(name, nullptr, &data) ? static_cast<int>(data.size()) : -1;
}

bool TRegistry::DeleteValue(const QString& name) {
  const QString path = open_ ? currentPath_ : QString();
  bool existed = false;
  QString error;
  const bool ok = modifyHive(root_, [&](RegHive& hive) {
    RegKey* key = hive.findKey(path);
    existed = key && RegHive::deleteValue(*key, name);
    return existed;
  }, &error);
  if (!ok) qWarning().noquote() << QStringLiteral("registry: cannot delete the value \"%1\": %2").arg(name, error);
  return ok && existed;
}

qint32 TRegistry::ReadInteger(const QString& name) const {
  RegType type;
  QByteArray data;
  if (!ReadRaw(name, &type, &data) || type != RegType::DWord || data.size() != 4) invalidType(name);
  return static_cast<qint32>(static_cast<quint32>(fromLittleEndian(data)));
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

qint64 TRegistry::ReadInt64(const QString& name) const {
  RegType type;
  QByteArray data;
  if (!ReadRaw(name, &type, &data) || type != RegType::QWord || data.size() != 8) invalidType(name);
  return static_cast<qint64>(fromLittleEndian(data));
}

QString TRegistry::ReadString(const QString& name) const {
  RegType type;
  QByteArray data;
  if (!ReadRaw(name, &type, &data)) return QString();
  if (type != RegType::String && type != RegType::ExpandString) invalidType(name);
  return utf16Text(data);
}

QStringList TRegistry::ReadMultiString(const QString& name) const {
  RegType type;
  QByteArray data;
  if (!ReadRaw(name, &type, &data) || type != RegType::MultiString) invalidType(name);
  const qsizetype n = data.size() / 2;
  QString all(n, Qt::Uninitialized);
  std::memcpy(all.data(), data.constData(), static_cast<size_t>(n) * 2);
  QStringList items;
  for (const QString& s : all.split(QChar(0))) {
    if (s.isEmpty()) break;  // the empty string ends the list
    items.append(s);
  }
  return items;
}

double TRegistry::ReadFloat(const QString& name) const {
  RegType type;
  QByteArray data;
  if (!ReadRaw(name, &type, &data) || type != RegType::Binary || data.size() != 8) invalidType(name);
  const quint64 bits = fromLittleEndian(data);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
  RegType type;
  QByteArray data;
  if (!ReadRaw(name, &type, &data) || type != RegType::Binary) invalidType(name);
  return data;
}

void TRegistry::requireWrite(const QString& name) const {
  if (!(access_ & KEY_SET_VALUE) || hasControlChar(name))
    throw ERegistryException(QStringLiteral("Impossibile impostare i dati per '%1'").arg(name));
}

void TRegistry::WriteRaw(const QString& name, RegType type, const QByteArray& data) {
  requireWrite(name);
  const QString path = open_ ? currentPath_ : QString();
  QString error;
  const bool ok = modifyHive(root_, [&](RegHive& hive) {
    // A key another process deleted meanwhile is made again rather than losing the value.
    RegKey& key = hive.createKey(path);
    RegHive::setValue(key, name, static_cast<quint32>(type), data);
    return true;
  }, &error);
  if (!ok) {
    qWarning().noquote() << QStringLiteral("registry: cannot write the value \"%1\": %2").arg(name, error);
    throw ERegistryException(
        QStringLiteral("Impossibile impostare i dati per '%1': %2").arg(name, error));
  }
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
  WriteRaw(name, RegType::DWord, littleEndian(static_cast<quint32>(value), 4));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteInt64(const QString& name, qint64 value) {
  WriteRaw(name, RegType::QWord, littleEndian(static_cast<quint64>(value), 8));
}

void TRegistry::WriteString(const QString& name, const QString& value) {
  WriteRaw(name, RegType::String, utf16Terminated(value));
}

void TRegistry::WriteExpandString(const QString& name, const QString& value) {
  WriteRaw(name, RegType::ExpandString, utf16Terminated(value));
}

void TRegistry::WriteMultiString(const QString& name, const QStringList& value) {
  QByteArray data;
  for (const QString& s : value) {
    if (!s.isEmpty()) data += utf16Terminated(s);  // an empty item would end the list
  }
  data.append('\0').append('\0');
  WriteRaw(name, RegType::MultiString, data);
}

void TRegistry::WriteFloat(const QString& name, double value) {
  quint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteRaw(name, RegType::Binary, littleEndian(bits, 8));
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
  WriteRaw(name, RegType::Binary, value);
}

bool importRegFile(const QString& fileName, QString* error) {
  QByteArray bytes;
  QString why;
  const int found = readSettingsFile(fileName, &bytes, &why);
  if (found <= 0) {
    if (error) *error = found == 0 ? QStringLiteral("\"%1\" does not exist").arg(fileName) : why;
    return false;
  }
  std::vector<RegImportKey> keys;
  if (!parseRegFile(bytes, &keys, &why)) {
    if (error) *error = QStringLiteral("\"%1\": %2").arg(fileName, why);
    return false;
  }
  for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine}) {
    const QString name = rootName(root);
    bool any = false;
    for (const RegImportKey& k : keys) any = any || k.rootName == name;
    if (!any) continue;
    if (!modifyHive(root, [&](RegHive& hive) {
          for (const RegImportKey& k : keys) {
            if (k.rootName != name) continue;
            if (k.deleteKey) {
              if (!k.path.isEmpty()) hive.deleteKey(k.path);  // a root is never deleted
              continue;
            }
            RegKey& key = hive.createKey(k.path);
            for (const QString& v : k.deletedValues) RegHive::deleteValue(key, v);
            for (const RegValue& v : k.values) RegHive::setValue(key, v.name, v.type, v.data);
          }
          return true;
        }, &why)) {
      if (error) *error = why;
      return false;
    }
  }
  return true;
}

}  // namespace win
