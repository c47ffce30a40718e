// User-defined article fields: the definitions in d_083 (class id, description, kind) and the
// values of one article, with the two conversions of every kind between the stored value
// (independent of the user's settings: "." decimals, "1"/"0", serial day numbers) and the
// prompt the user sees and types (the module's format settings).
#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "tablekit.h"

namespace qn {

class TValuta;

extern const FIELD4INFO D083FieldInfo[];
extern const TAG4INFO D083TagInfo[];

// d_083.dbf and d_083.cdx of the folder (the database folder when empty).
bool OpenD083(DBDATA& handle, void*& companion, int openFlags, const QString& folder = QString());

// One definition. A new one: no description, kind "S", no currency, not deleted.
class TUserFieldDef {
 public:
  TUserFieldDef();
  ~TUserFieldDef();
  // The currency of prices; when none is set, the module's main currency, kept from then on.
  const TValuta& Valuta();
  void SetValuta(const TValuta* value) { FValuta = value; }

  // Each getter compares the kind with its letter. A setter given true makes the field of
  // its kind; given false it turns a field of its own kind back to text and leaves any other
  // kind alone: a false that made the field of that very kind would do the opposite of
  // what it was asked.
  bool IsText() const { return TypeFlag == u"S"; }
  bool IsNumber() const { return TypeFlag == u"I"; }
  bool IsPrice() const { return TypeFlag == u"P"; }
  bool IsBoolean() const { return TypeFlag == u"B"; }
  bool IsDate() const { return TypeFlag == u"D"; }
  void SetIsText(bool value) { SetKind(u"S", value); }
  void SetIsNumber(bool value) { SetKind(u"I", value); }
  void SetIsPrice(bool value) { SetKind(u"P", value); }
  void SetIsBoolean(bool value) { SetKind(u"B", value); }
  void SetIsDate(bool value) { SetKind(u"D", value); }

  // Stored value -> prompt, and prompt -> stored value; both trim first, empty gives empty.
  QString GetPrompt(const QString& value);
  QString GetValue(const QString& prompt) const;

  QString Desc;
  QString TypeFlag = QStringLiteral("S");
  bool Deleted = false;  // removed at the next save

 private:
  void SetKind(const char16_t* letter, bool value);
  const TValuta* FValuta = nullptr;      // the currency used (not owned)
  std::unique_ptr<TValuta> FOwnValuta;  // a default one when the module has none loaded
};

// The definitions in load order; lookups by class id ignore case.
class TUserFieldDefs {
 public:
  explicit TUserFieldDefs(bool common = false);
  // Clears, then adds every record of d_083 in COD_ORD order. Nothing more when it does not
  // open.
  void Load(bool common = false);
  int Add(const QString& clsId, const QString& desc, const QString& typeFlag);
  int Count() const { return int(FItems.size()); }
  const QString& ClsId(int index) const { return FItems[size_t(index)].first; }
  TUserFieldDef* GetItem(int index) const;
  TUserFieldDef* GetItem(const QString& clsId) const;
  int IndexOf(const QString& clsId) const;
  TUserFieldDef* FindDesc(const QString& desc) const;
  // The prompt of a value of that field; empty for an unknown class id.
  QString GetPrompt(const QString& clsId, const QString& value) const;
  // Removes the records of deleted definitions (and their values in d_081 of every article,
  // sought by "U" and the class id padded to DOC_ALL's width), then writes the others with
  // COD_ORD 1, 2, 3 ... in list order.
  void Save();
  // The first class id that starts with `s` (ignoring case).
  bool StartsWith(const QString& s, int& index) const;

 private:
  std::vector<std::pair<QString, std::unique_ptr<TUserFieldDef>>> FItems;
};

struct TUserField {
  QString Value;  // the stored text
};

// The values of one article; lookups by class id ignore case.
class TUserFields {
 public:
  explicit TUserFields(TUserFieldDefs* defs) : FUserFieldDefs(defs) {}
  int Add(const QString& clsId, const QString& value);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  const QString& ClsId(int index) const { return FItems[size_t(index)].first; }
  TUserField* GetItem(int index) const;
  TUserField* GetItem(const QString& clsId) const;
  int IndexOf(const QString& clsId) const;
  QString GetValue(int index) const;
  void SetValue(int index, const QString& value);
  QString GetPrompt(int index) const;
  QString GetPrompt(const QString& clsId) const;
  // Stores the definition's conversion of the prompt when both the value and the definition
  // exist.
  void SetValue(const QString& clsId, const QString& prompt);
  bool StartsWith(const QString& s, int& index) const;
  TUserFieldDefs* UserFieldDefs() const { return FUserFieldDefs; }

 private:
  TUserFieldDefs* FUserFieldDefs;  // not owned
  std::vector<std::pair<QString, std::unique_ptr<TUserField>>> FItems;
};

// Width of the class id (d_083's CLS_ID, d_081's DOC_ALL).
constexpr int kClsIdWidth = 64;

// The prompt "Sì"/"No" of a yes/no value and a date of the local short date format read back
// (false when the text is no such date).
bool TryStrToShortDate(const QString& text, double& date);

}  // namespace qn
