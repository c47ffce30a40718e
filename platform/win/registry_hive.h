// One registry hive in memory and its ".reg" text form (the registry editor's export format),
// plus the locked read-modify-write of a hive file that several processes share.
#pragma once

#include "platform/win/registry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace win {

struct RegValue {
  QString name;     // as first written ("" = the key's default value "@")
  quint32 type = 0; // the Windows type number (RegType; types we do not name keep theirs)
  QByteArray data;  // the bytes as Windows stores them (REG_SZ: UTF-16LE with terminator)
};

struct RegKey {
  QString path;                  // below the root, "\"-separated, as first written
  std::vector<RegValue> values;  // in file order
};

// The file format, byte by byte:
//   optional byte-order mark (FF FE: UTF-16LE; EF BB BF: UTF-8; none: UTF-8, or
//   Windows-1252 after a "REGEDIT4" header);
//   header line "Windows Registry Editor Version 5.00" (or "REGEDIT4"), then blank lines,
//   comment lines starting with ';', key lines "[ROOT\path]" (or "[-ROOT\path]" to delete
//   it when importing) and value lines:
//     "name"="text"           REG_SZ ("\\" and "\"" escaped)
//     "name"=dword:0000002a   REG_DWORD, 8 hex digits
//     "name"=hex:01,02        REG_BINARY
//     "name"=hex(N):..        type N, raw bytes (hex(2) expand, hex(7) multi, hex(b) qword)
//     "name"=-                delete the value (import only)
//   "@" names the default value. A hex list continues on the next line after ",\".
// We write UTF-8 without byte-order mark, CRLF line ends, keys in path order.
class RegHive {
 public:
  // Parses a hive file of `rootName` ("HKEY_CURRENT_USER"). False with a reason when the
  // bytes are no registry file or name another root; the hive is then empty.
  bool parse(const QByteArray& bytes, const QString& rootName, QString* error);
  QByteArray serialize(const QString& rootName) const;

  // Lookups ignore case; paths have no leading or trailing "\".
  const RegKey* findKey(const QString& path) const;
  RegKey* findKey(const QString& path);
  // Creates the key and its missing parents; returns it.
  RegKey& createKey(const QString& path);
  // Removes the key and everything below it; false when it did not exist.
  bool deleteKey(const QString& path);
  // Direct subkey names of a key ("" = the root), in path order.
  QStringList subKeyNames(const QString& path) const;

  static const RegValue* findValue(const RegKey& key, const QString& name);
  static void setValue(RegKey& key, const QString& name, quint32 rawType, const QByteArray& data);
  static bool deleteValue(RegKey& key, const QString& name);

 private:
  std::map<QString, RegKey> keys_;  // by lower-case path
};

// One file of registry edits: keys to delete, keys with values to set or delete, possibly of
// both roots. Used by importRegFile.
struct RegImportKey {
  QString rootName;  // "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"
  QString path;
  bool deleteKey = false;
  std::vector<RegValue> values;         // to set
  std::vector<QString> deletedValues;   // "name"=-
};
bool parseRegFile(const QByteArray& bytes, std::vector<RegImportKey>* keys, QString* error);

// Normalises a key path: "/" and "\" separate, repeated and outer separators dropped.
QString normalizeRegPath(const QString& path);

// The hive of a root as it is on disk now (shared with the process's cache, which a later
// change of the file replaces, never alters). `broken` tells that the file exists but could
// not be parsed (the hive is then empty and must not be written).
std::shared_ptr<const RegHive> loadHive(RegRoot root, bool* broken = nullptr);

// Locked read-modify-write: takes the hive's lock, reads the file, calls `change` (which
// returns false to write nothing), writes the result to a new file and renames it over the
// old one. False with a reason when the hive could not be locked, read or written, or the
// file is broken; the file is then unchanged.
bool modifyHive(RegRoot root, const std::function<bool(RegHive&)>& change, QString* error);

QString rootName(RegRoot root);

}  // namespace win
