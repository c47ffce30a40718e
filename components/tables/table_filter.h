// The data filter of a table placed in a drawing: up to two conditions (a column and the
// value its cells must have) that mark the host's rows shown or filtered out, kept in the
// record as the filter text "field=value¦...". TTableFilter is the logic; TFormFiltraTabella
// ("Filtra dati") is a thin view over it.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QTreeWidget;

namespace qn::partkit {

// The cells of a row with the alignment markers '¬' and '¨' removed.
QStringList RowCells(const RTableRow& row);

class TTableFilter {
 public:
  static constexpr int kLines = 2;

  // Remembers the record and, when it holds a filter text, applies it and shows its first
  // two conditions in the lines.
  void Setup(RTableOptions* options);

  // The shown columns in position order ("1", "2", ... up to the first missing position).
  const std::vector<TAttr*>& ShownColumns() const { return shown_; }

  // The column of a line (nullptr: "<Non impostato>"): fills the line's value list, and
  // without a column drops the line's condition at once.
  void SetColumn(int line, TAttr* column);
  // The value of a line (an empty text: none selected); applies the lines' conditions.
  void SetValue(int line, const QString& value);
  TAttr* Column(int line) const { return lines_[line].column; }
  const QString& Value(int line) const { return lines_[line].value; }
  const QStringList& Values(int line) const { return lines_[line].values; }

  // Sets every row's Enabled by the conditions and stores the text (cut to 255).
  void ApplyFilterText(const QString& text);
  // The rows shown now, in chain order.
  std::vector<RTableRow*> ShownRows() const;

 private:
  struct TLine {
    TAttr* column = nullptr;
    QString value;
    QStringList values;
  };
  void FillValues(TLine& line);
  void ApplyLines();

  RTableOptions* options_ = nullptr;
  std::vector<TAttr*> shown_;
  std::array<TLine, kLines> lines_;
};

class TFormFiltraTabella : public TQnDlgForm {
 public:
  explicit TFormFiltraTabella(QWidget* owner = nullptr);
  ~TFormFiltraTabella() override;

  void Setup(RTableOptions* options);
  TTableFilter& Filter() { return filter_; }

  QTreeWidget* ListView = nullptr;
  QGroupBox* GroupBoxFilter = nullptr;
  QComboBox* ComboBoxCol[TTableFilter::kLines] = {};
  QComboBox* ComboBoxVal[TTableFilter::kLines] = {};

 private:
  void ColumnChanged(int line);
  void ValueChanged(int line);
  void ShowLine(int line);
  void RefreshList();

  TTableFilter filter_;
  bool filling_ = false;
};

}  // namespace qn::partkit
