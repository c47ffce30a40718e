// The natural-order string dictionary: keys compared through their natural-order keys, so
// X2 sorts before X10, optionally ignoring case; and the list form with a separated text.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>

#include "common/collections/qn_dictionary.h"
#include "common/text/string_list.h"
#include "common/text/text_routines.h"

namespace qn {

// A TQnDictionary whose keys compare through their natural-order keys (after upper-casing
// with the user's locale unless CaseSensitive), so items are stored and found in natural
// order.
template <class V = void*>
class TStringPaddedDictionary : public TQnDictionary<QString, V> {
  using Base = TQnDictionary<QString, V>;

 public:
  explicit TStringPaddedDictionary(bool AllowDuplicatedValues = false) : Base(AllowDuplicatedValues) {}

  bool CaseSensitive() const { return FCaseSensitive; }
  // A new value clears the dictionary first: its order would no longer hold.
  void SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    this->Clear();
    FCaseSensitive = Value;
  }

  int CompareKeys(const QString& Left, const QString& Right) const override {
    return Base::CompareKeys(sortKey(Left), sortKey(Right));
  }

 private:
  QString sortKey(const QString& Key) const {
    return NaturalSortKey(FCaseSensitive ? Key : QLocale::system().toUpper(Key));
  }

  bool FCaseSensitive = true;  // keys compare with their case
};

class TStringPaddedList : public TStringPaddedDictionary<void*> {
 public:
  using TStringPaddedDictionary<void*>::TStringPaddedDictionary;
  using TStringPaddedDictionary<void*>::Add;

  int Add(const QString& AKey) { return Add(AKey, nullptr); }

  // Every key in order, each followed by the separator ("a;b;").
  QString CommaText() const;
  // Clears, then adds each piece between separators with no value; an empty piece between
  // two separators is an empty key, a separator at the end adds nothing.
  void SetCommaText(const QString& text);
  QChar CommaSeparator() const { return FCommaSeparator; }
  void SetCommaSeparator(QChar value) { FCommaSeparator = value; }

  // The keys in order in a string list that the dictionary keeps and owns; refilled on
  // every call.
  TStringList& AsStrings();

 private:
  QChar FCommaSeparator = QLatin1Char(';');
  std::unique_ptr<TStringList> FStrings;  // made by the first AsStrings()
};

}  // namespace qn
