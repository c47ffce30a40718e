// The record of the table dialogs' tests.
#include "table_record_helpers.h"

#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "qn_test_env.h"

namespace parttest {

// Builds a table options record whose raw pointers stay valid for its lifetime: the destructor
// frees the column and style chains, while rowTexts and rows own the strings and row nodes.
// Columns are set at construction, styles and rows are appended at the tail afterwards.
TTableRecord::TTableRecord(const QStringList& columns, int tableId) {
  o.TableId = tableId;
  o.Scale = 1;
  o.RowPerColumn = 1;
  TAttr* chain = nullptr;  // the record is packed: its pointers are never bound by reference
  for (const QString& column : columns) {
    // "QTA|3|Pezzi" gives value "QTA", tag "3" and prompt "Pezzi"; missing parts become empty.
    const QStringList parts = column.split(QLatin1Char('|'));
    qn::TextListAdd(chain, parts.value(1), parts.value(2), parts.value(0));
  }
  // TextListAdd puts new nodes in front, so reversing restores the given order.
  qn::TextListReverse(chain);
  o.Columns = chain;
}

TTableRecord::~TTableRecord() {
  TAttr* columns = o.Columns;
  TAttr* styles = o.TextStyles;
  qn::TextListFree(columns);
  qn::TextListFree(styles);
}

void TTableRecord::AddStyle(const QString& name, const QString& value) {
  TAttr* last = o.TextStyles;
  while (last && last->Next) last = last->Next;
  TAttr* node = nullptr;
  qn::TextListAdd(node, name, QString(), value);
  if (last) last->Next = node;
  else o.TextStyles = node;
}

RTableRow* TTableRecord::AddRow(const QStringList& cells) {
  QString text;
  for (const QString& cell : cells) text += cell + QChar(0x00A6);
  // Each text has its own allocation, so RowData stays valid when rowTexts grows.
  rowTexts.push_back(std::make_unique<std::u16string>(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
  auto row = std::make_unique<RTableRow>();
  row->Enabled = 1;
  row->RowData = rowTexts.back()->c_str();
  if (!rows.empty()) rows.back()->Next = row.get();
  else o.Rows = row.get();
  rows.push_back(std::move(row));
  return rows.back().get();
}

// Tag and Prompt dereference this result, so they need a field that the record has.
TAttr* TTableRecord::Column(const QString& field) const { return qn::partkit::FindAttrByValue(o.Columns, field); }
QString TTableRecord::Tag(const QString& field) const { return qn::AttrTag(*Column(field)); }
QString TTableRecord::Prompt(const QString& field) const { return qn::AttrPrompt(*Column(field)); }

QString FreshMainIni(const QString& name) {
  const QString ini = qntest::freshDir(name) + "/Dalvoro.ini";
  qn::TPathTable paths = qn::Paths();
  paths.MainIniFile = ini;
  qn::SetPaths(paths);
  return ini;
}

}  // namespace parttest
