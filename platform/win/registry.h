// The Windows registry on Linux: the hives HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE kept as
// ".reg" text files in a private per-user folder, and the registry object the suite uses.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <stdexcept>

namespace win {

// The two hives the suite uses.
enum class RegRoot { CurrentUser, LocalMachine };
constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;

// Access rights, with the Windows values the suite passes. Reading needs KEY_QUERY_VALUE,
// writing KEY_SET_VALUE, creating keys KEY_CREATE_SUB_KEY. KEY_WOW64_32KEY selects the
// 32-bit view of HKEY_LOCAL_MACHINE\Software (kept below "Software\WOW6432Node", as Windows
// stores it).
constexpr quint32 KEY_QUERY_VALUE = 0x0001;
constexpr quint32 KEY_SET_VALUE = 0x0002;
constexpr quint32 KEY_CREATE_SUB_KEY = 0x0004;
constexpr quint32 KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr quint32 KEY_NOTIFY = 0x0010;
constexpr quint32 KEY_WOW64_64KEY = 0x0100;
constexpr quint32 KEY_WOW64_32KEY = 0x0200;
constexpr quint32 KEY_READ = 0x20019;
constexpr quint32 KEY_WRITE = 0x20006;
constexpr quint32 KEY_ALL_ACCESS = 0xF003F;

// Value types, with the Windows numbers (they appear in the files as hex(N)).
enum class RegType : quint32 {
  None = 0,         // REG_NONE; also "no such value" from GetDataType
  String = 1,       // REG_SZ
  ExpandString = 2, // REG_EXPAND_SZ
  Binary = 3,       // REG_BINARY
  DWord = 4,        // REG_DWORD, little-endian 32-bit
  MultiString = 7,  // REG_MULTI_SZ
  QWord = 11,       // REG_QWORD, little-endian 64-bit
};

// Raised by TRegistry for a value of another type, a missing value that must exist, or a
// write that did not reach the hive file. `message()` is the text to show.
class ERegistryException : public std::runtime_error {
 public:
  explicit ERegistryException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const noexcept { return message_; }

 private:
  QString message_;  // the text as shown to the user
};

// The folder of the hive files: $QN_REGISTRY_DIR when set, else
// $XDG_CONFIG_HOME (or ~/.config) + "/norvane/registry". Created 0700 on first use.
QString registryDir();

// The hive file of a root: registryDir() + "/HKEY_CURRENT_USER.reg" or
// "/HKEY_LOCAL_MACHINE.reg".
QString hiveFilePath(RegRoot root);

// Merges a file in the registry editor's export format (both roots, "[-key]" deletions,
// "name"=- value deletions) into the hives, as "REG IMPORT" does. False with a reason in
// `error` when the file is unreadable or malformed (then nothing is changed) or a hive could
// not be written.
bool importRegFile(const QString& fileName, QString* error = nullptr);

// A registry object: a root, an access mask and at most one open key. Key paths are relative
// to the open key (or to the root when none is open or when they start with "\") and are
// compared ignoring case, as on Windows. Every call reads the hive file as it is on disk now
// (another process may have changed it); every change is written to the file before the call
// returns, under the hive's lock, so concurrent writers of different values lose nothing.
// A hive file that cannot be parsed reads as empty and is never overwritten: changes to it fail
// (and say so in the debug output).
class TRegistry {
 public:
  explicit TRegistry(quint32 access = KEY_ALL_ACCESS);
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  RegRoot RootKey() const { return root_; }
  // Changing the root closes the open key.
  void SetRootKey(RegRoot root);
  quint32 Access() const { return access_; }
  void SetAccess(quint32 access) { access_ = access; }

  // Opens a key. A missing key is created (with its missing parents) only when `canCreate`
  // and the access mask allows KEY_CREATE_SUB_KEY; false when the key is missing otherwise
  // or the creation could not be written.
  bool OpenKey(const QString& key, bool canCreate);
  // Opens an existing key with KEY_READ (plus the view bits of the current mask).
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  // The open key's path below the root, without leading "\"; empty when none is open.
  QString CurrentPath() const { return currentPath_; }
  bool HasCurrentKey() const { return open_; }

  // Key operations, relative as above.
  bool KeyExists(const QString& key) const;
  bool CreateKey(const QString& key);
  // Deletes the key with all its subkeys and values; false when it did not exist or the
  // change could not be written.
  bool DeleteKey(const QString& key);
  // The names of the direct subkeys (in name order) / values (in file order) of the open
  // key, or of the root when none is open.
  QStringList GetKeyNames() const;
  QStringList GetValueNames() const;

  // Values of the open key (the root's own values when none is open). "" names the
  // key's default value.
  bool ValueExists(const QString& name) const;
  RegType GetDataType(const QString& name) const;  // RegType::None when missing
  int GetDataSize(const QString& name) const;      // bytes as Windows stores them; -1 missing
  bool DeleteValue(const QString& name);

  // Readers raise ERegistryException when the value is missing (except ReadString, which
  // gives "" as Windows' registry class does) or has another type.
  qint32 ReadInteger(const QString& name) const;     // REG_DWORD
  bool ReadBool(const QString& name) const;          // REG_DWORD, true when not 0
  qint64 ReadInt64(const QString& name) const;       // REG_QWORD
  QString ReadString(const QString& name) const;     // REG_SZ or REG_EXPAND_SZ (unexpanded)
  QStringList ReadMultiString(const QString& name) const;  // REG_MULTI_SZ
  double ReadFloat(const QString& name) const;       // REG_BINARY of exactly 8 bytes
  QByteArray ReadBinaryData(const QString& name) const;  // REG_BINARY (any size)

  // Writers raise ERegistryException when no key may be written (read-only access) or the
  // hive file could not be written; the old file is then left as it was.
  void WriteInteger(const QString& name, qint32 value);
  void WriteBool(const QString& name, bool value);
  void WriteInt64(const QString& name, qint64 value);
  void WriteString(const QString& name, const QString& value);
  void WriteExpandString(const QString& name, const QString& value);
  void WriteMultiString(const QString& name, const QStringList& value);
  void WriteFloat(const QString& name, double value);
  void WriteBinaryData(const QString& name, const QByteArray& value);

  // Any type, raw bytes as Windows stores them (REG_SZ as UTF-16LE with its terminator).
  bool ReadRaw(const QString& name, RegType* type, QByteArray* data) const;
  void WriteRaw(const QString& name, RegType type, const QByteArray& data);

 private:
  QString absolutePath(const QString& key) const;  // full path below the root, view applied
  void requireWrite(const QString& name) const;

  RegRoot root_ = RegRoot::CurrentUser;  // hive of every call
  quint32 access_;                       // KEY_* bits asked for
  bool open_ = false;                    // a key is open
  QString currentPath_;                  // the open key below the root (view applied)
};

}  // namespace win
