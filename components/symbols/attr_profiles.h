// Attribute definitions as the symbol editor exchanges them with the CAD host, and the
// attribute profiles kept in <CommonDir>/Template/AttrProfiles.ini: named sets of
// definitions that a kind of symbol should carry.
#pragma once

#include "partkit.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace win {
class TMemIniFile;
}

namespace qn::partkit {

// The field separator of a stored definition (BROKEN BAR).
inline constexpr char16_t AttrFieldSeparator = u'\u00A6';

// A new zero-filled record; freed with FreeAttrEx.
PAttrEx NewAttrEx();
// A new record with the bytes of `attr`, linked to nothing; freed with FreeAttrEx.
PAttrEx CopyAttrEx(const TAttrEx& attr);
void FreeAttrEx(PAttrEx attr);
// A fixed text field as a string (read up to the terminator or the field's end) and a string
// stored into one (cut to 255 characters, terminated).
QString AttrExText(const qn_attr_char (&field)[PARTKIT_ATTREX_TEXT_CHARS]);
void SetAttrExText(qn_attr_char (&field)[PARTKIT_ATTREX_TEXT_CHARS], const QString& text);
// The text with the field separator removed: what a text field may hold, so that a stored
// definition keeps its fields in place.
QString WithoutAttrSeparator(const QString& text);

// Ordering of tags and profile names without regard to case, accented letters too.
int CompareTagsNoCase(const QString& a, const QString& b);

// One definition as an ATTR_ value (Height with '.') and a value read into a record (fields
// beyond the value's end left as they are in `attr`, which the caller zero-fills).
QString FormatAttrDefinition(const TAttrEx& attr);
void ParseAttrDefinition(const QString& value, TAttrEx& attr);

// A named set of definitions, sorted by tag (duplicates kept, in insertion order).
class TAttrProfile {
 public:
  TAttrProfile() = default;
  ~TAttrProfile();
  TAttrProfile(const TAttrProfile&) = delete;
  TAttrProfile& operator=(const TAttrProfile&) = delete;

  QString Name;
  QString Desc;
  bool Fixed = false;    // predefined: locked against changes outside the debug mode
  bool Deleted = false;  // being deleted: Save only erases the section

  // Reads the profile from `section`; with Fixed and UserTags the job's user tags of the
  // main settings file are added when missing.
  void Load(const QString& section, win::TMemIniFile& ini);
  // Erases the section named Name and, unless Deleted, writes it anew.
  void Save(win::TMemIniFile& ini) const;
  // Empties the list without freeing the records (the caller keeps them).
  void Clear();
  // Takes the record; its position in the list.
  int Add(PAttrEx item);
  // The first position of `tag`, ignoring case; false (and the insertion point) when absent.
  bool Find(const QString& tag, int& index) const;
  // Removes and frees the record (freed also when it is not in the list); nil does nothing.
  void Delete(PAttrEx item);
  // Files every record again under its tag, after records were edited in place.
  void Refile();

  PAttrEx Items(int index) const { return items_[std::size_t(index)].second; }
  int Count() const { return int(items_.size()); }

 private:
  void FreeItems();
  std::vector<std::pair<QString, PAttrEx>> items_;  // tag, owned record
};

// Every profile of the profile file, sorted by name (duplicates kept).
class TAttrProfiles {
 public:
  TAttrProfiles();  // the file of the installation's common folder
  explicit TAttrProfiles(const QString& profileFile);
  ~TAttrProfiles();
  TAttrProfiles(const TAttrProfiles&) = delete;
  TAttrProfiles& operator=(const TAttrProfiles&) = delete;

  const QString& ProfFile() const { return profFile_; }
  bool Loaded() const { return loaded_; }

  void Load();
  // Saves every profile (nil) or only `profile`; with a previous section name, a rename:
  // the old section goes. Raises win::EIniFileError when the file cannot be written.
  void Save(TAttrProfile* profile = nullptr, const QString& prevSection = QString());
  int Add(std::unique_ptr<TAttrProfile> profile);
  TAttrProfile* Find(const QString& name) const;  // nil when absent; ignoring case
  // Erases the profile's section, then frees it. Raises as Save does (the profile stays).
  void Delete(TAttrProfile* profile);

  TAttrProfile* Items(int index) const { return items_[std::size_t(index)].get(); }
  int Count() const { return int(items_.size()); }

 private:
  std::unique_ptr<TAttrProfile> Take(TAttrProfile* profile);
  QString profFile_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<TAttrProfile>> items_;
};

}  // namespace qn::partkit
