// The settings of a table placed in a drawing: moving them between the host's options
// record and the two stores (the last-used settings in the registry, named table profiles
// in the main settings file), and the title-and-width texts of its columns.
#pragma once

#include "common/modules/common_dialogs.h"
#include "components/tables/report_books.h"
#include "partkit.h"

#include <QString>

#include <memory>
#include <vector>

namespace qn::partkit {

inline constexpr char16_t TITLE_WIDTH_SEPARATOR = u'\u00A6';  // '¦'

// The part before the first '¦' and the number after it ('.' decimals, 0 when none).
void SplitTitleWidth(const QString& text, QString& title, double& width);
QString TitleOf(const QString& text);
// The title alone for a width of 0 or less, else title '¦' width * factor.
QString ScaleTitleWidth(const QString& text, double factor);
// The record's scale, or 1 when it is not a finite number above 0: a zero scale would store
// infinities in both stores.
double TableScale(const RTableOptions& options);
// "Software\Norvane\R12.2\Partkit\Tables\<TableId>".
QString TableRegKey(int tableId);

// The text of a record field / a text cut to the field and terminated.
template <size_t N>
QString FieldText(const qn_attr_char (&field)[N]) {
  return BufferText(field, static_cast<int>(N));
}
template <size_t N>
void SetFieldText(qn_attr_char (&field)[N], const QString& text) {
  CopyToBuffer(field, static_cast<int>(N), text);
}

using TTableProfiles = std::vector<std::unique_ptr<TTableProfile>>;
// The profiles of a kind in file order ("?" for a name that cannot be read).
TTableProfiles ReadTableProfiles(int tableId);

// The operations on one record and the copy of its columns taken when it was handed over
// (owned by the caller).
class TTableSettings {
 public:
  TTableSettings(RTableOptions& options, TAttr* initialColumns) : options_(options), initial_(initialColumns) {}

  void SaveTableProfile(const TTableProfile* profile);
  void LoadTableProfile(const TTableProfile* profile);
  void DeleteTableProfile(const TTableProfile* profile);
  // The registry side: save writes the selected profile too and hands its ClsId to the
  // record; load answers the ClsId of the profile to select (empty with Auto set).
  void SaveTableSettings(const TTableProfile* selected);
  QString LoadTableSettings();

 private:
  RTableOptions& options_;
  TAttr* initial_;
};

}  // namespace qn::partkit
