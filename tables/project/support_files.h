// Support files of a load project (load profiles, curves, photographs, reports ...): named
// byte streams grouped by kind in the table "QNSUPPORT" of the project file, read and
// written as an ini kept in a table (kind = section, file name = key, bytes = binary value).
// Older projects kept them in folders beside the project file; those folder names are still
// computed for the move of such projects.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qn {

class TUtSupportFiles {
 public:
  // Gives the project file whose support table is used; asked anew for every operation.
  using TUtSupportGetProjectFileFunc = std::function<QString()>;

  // Raises EQnError "QN Support files init error." for an empty function.
  explicit TUtSupportFiles(TUtSupportGetProjectFileFunc func);
  explicit TUtSupportFiles(const QString& projectFileName);

  // The kind's name (1 LoadProfile .. 11 Terra); empty for any other kind.
  static QString GetName(int pathType);
  // The older folder of the kind, with a trailing separator: B_Folder/Folder_<name>/
  // (B_Folder/Reports/ for kind 8); created with its parents when `autoCreate`.
  static QString GetPath(int pathType, const QString& projectFileName, bool autoCreate);
  QString GetPath(int pathType, bool autoCreate) const;

  // The support file into `stream`; false for a nil stream or a file that is not there.
  bool Load(QByteArray* stream, int pathType, const QString& fileName) const;
  // The support file written as the file `supportFileName`; false when it is not there (the
  // file of that name is then left as it is) or that file cannot be replaced.
  bool Load(const QString& supportFileName, int pathType, const QString& fileName) const;
  // The support file as text lines (a byte-order mark chooses the encoding, else ANSI).
  bool Load(QStringList* strings, int pathType, const QString& fileName) const;
  bool Save(const QByteArray* stream, int pathType, const QString& fileName) const;
  // The file `supportFileName`; false when it does not exist or cannot be read.
  bool Save(const QString& supportFileName, int pathType, const QString& fileName) const;
  bool Save(const QStringList* strings, int pathType, const QString& fileName) const;
  // True also when the file is not there; false when the table cannot be written.
  bool Delete(int pathType, const QString& fileName) const;
  bool Exists(int pathType, const QString& fileName) const;
  bool PathExists(int pathType) const;
  // The names of the kind (only those with the extension, case ignored, when one is given);
  // their number.
  int GetList(QStringList& list, int pathType, const QString& fileExtension) const;
  // One file from `source`; false when `failIfExists` and it is here, or when `source` has none.
  bool Copy(const TUtSupportFiles& source, int pathType, const QString& fileName, bool failIfExists) const;
  // Every file of the kind (with the extension) from `source`; the number copied.
  int CopyPath(const TUtSupportFiles& source, int pathType, const QString& fileExtension, bool failIfExists) const;
  // `proc` for the kinds 1 .. 9 and 11 in that order (never 10).
  void IterateOverAll(const std::function<void(TUtSupportFiles&, int)>& proc);

  QString ProjectFile() const { return FGetProjectFile(); }

 private:
  TUtSupportGetProjectFileFunc FGetProjectFile;
};

}  // namespace qn
