// The navigator's export: the main list as the user sees it (groups, shown columns in their
// order, search filter) into a spreadsheet, optionally with every board's loads under it.
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "common/text/text_routines.h"
#include "connector/collectors/navigator_cells.h"
#include "connector/collectors/ui/form_collectors_navigator.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"

namespace qn {

namespace {

// Colours as the back end takes them: 0x00BBGGRR.
constexpr TColor kHeaderFill = 0xC7DFC7;
constexpr TColor kBoardFill = 0xCCCCE7;
constexpr TColor kGroupFill = 0xF3D4B7;
constexpr TColor kOuterGroupFill = 0xF0FBFF;
constexpr TColor kNoColor = 0x1FFFFFFF;
constexpr TColor kBlack = 0;

int Depth(const QTreeWidgetItem* item) {
  int depth = 0;
  for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
  return depth;
}

// A row the list shows: neither hidden nor under a collapsed group.
bool IsListRow(const QTreeWidgetItem* item) {
  if (item->isHidden()) return false;
  for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
    if (p->isHidden() || !p->isExpanded()) return false;
  return true;
}

}  // namespace

void TFormCollectorsNavigator::ExportToSpreadsheet(bool withLoads) {
  FIOMgr.SetImport(false);
  if (!FIOMgr.Connect(Handle(), FXlsMode, QString(), QString())) return;
  TXlsApp* io = FIOMgr.IO();
  FIOMgr.Clear();
  const bool byFunction = ActionFunzNode->isChecked(), byLocation = ActionUbicNode->isChecked();
  TColor fills[3] = {kNoColor, kGroupFill, kNoColor};
  if (byFunction && byLocation) {
    fills[1] = kOuterGroupFill;
    fills[2] = kGroupFill;
  }
  int row = 1, lastCol = 0;

  // The header: the group columns, then the shown columns in display order.
  auto header = [&](const QString& field, const QString& title) {
    ++lastCol;
    TIOCol* col = FIOMgr.AddCol(field, title, false, false, -1);
    col->ColId = lastCol;
    io->SetCell(1, lastCol, title);
    io->SetCellAlignment(1, lastCol, taCenter, taAlignBottom);
    io->SetCellColor(1, lastCol, kHeaderFill);
    io->FormatBorderRange(1, lastCol, 1, lastCol, kBlack);
  };
  if (byFunction) header(QStringLiteral("F"), QStringLiteral("Funzione"));
  if (byLocation) header(QStringLiteral("U"), QStringLiteral("Ubicazione"));
  const int groups = lastCol;
  // The shown columns as the list shows them: a heading the user dragged is exported there.
  const std::vector<int> listed = ShownColumns(true);
  std::vector<int> shown(listed.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    const int at = LVMain->header()->visualIndex(int(i));
    shown[at >= 0 && size_t(at) < shown.size() ? size_t(at) : i] = listed[i];
  }
  for (size_t i = 0; i < shown.size(); ++i) header(QString::number(i), FColsMain[shown[i]]->Title);

  // A group of level l (1 or 2) from row s to row e.
  int groupStart[3] = {0, 0, 0};
  const QTreeWidgetItem* groupRow[3] = {nullptr, nullptr, nullptr};
  auto closeGroup = [&](int level, int end) {
    const int start = groupStart[level];
    if (start < 2 || end < start) return;
    io->FormatBorderRange(start, level, end, level, kBlack);
    io->FormatBorderRange(start, level + 1, start, lastCol, kBlack);
    if (fills[level] != kNoColor) {
      for (int c = level; c <= lastCol; ++c) io->SetCellColor(start, c, fills[level]);
      for (int r = start; r <= end; ++r) io->SetCellColor(r, level, fills[level]);
    }
    groupStart[level] = end + 1;
  };

  for (QTreeWidgetItemIterator it(LVMain); *it; ++it) {
    QTreeWidgetItem* item = *it;
    if (!IsListRow(item)) continue;
    ++row;
    const int depth = Depth(item);
    if (depth < groups) {
      const int level = depth + 1;
      if (groupRow[level] == item) continue;
      io->SetCell(row, level, item->text(0));
      closeGroup(level, row - 1);
      groupRow[level] = item;
      groupStart[level] = row;
      continue;
    }
    auto* node = static_cast<TWCollectorNode*>(item->data(0, Qt::UserRole + 1).value<void*>());
    if (!node) continue;
    for (int c = groups + 1; c <= lastCol; ++c) {
      io->SetCell(row, c, CellText(node->LoadData, shown[size_t(c - groups - 1)]));
      if (withLoads) io->SetCellColor(row, c, kBoardFill);
    }
    if (!withLoads) continue;
    std::vector<const TWLoadData*> loads;
    for (const auto& [n, entry] : node->LoadNodes)
      if (!entry->ProxyNode && entry->CheckForView()) loads.push_back(entry);
    std::stable_sort(loads.begin(), loads.end(), [](const TWLoadData* a, const TWLoadData* b) {
      return NaturalSortKey(FieldText(a->Collector->Entity->FData.SIG_RIF)) <
             NaturalSortKey(FieldText(b->Collector->Entity->FData.SIG_RIF));
    });
    const int first = row + 1;
    for (const TWLoadData* load : loads) {
      ++row;
      for (int c = groups + 1; c <= lastCol; ++c) {
        QString text = CellText(*load, shown[size_t(c - groups - 1)]);
        if (c == groups + 1) text = QStringLiteral("» ") + text;
        io->SetCell(row, c, text);
      }
    }
    if (!loads.empty()) io->FormatBorderRange(first, groups + 1, row, lastCol, kBlack);
  }
  closeGroup(1, row);
  closeGroup(2, row);

  io->FormatTextRange(1, 1, 1, lastCol, 11, kBlack, QStringLiteral("Calibri"), true);
  if (row > 1) {
    if (groups > 0) io->FormatTextRange(2, 1, row, groups, 11, kBlack, QStringLiteral("Calibri"), true);
    io->FormatTextRange(2, groups + 1, row, lastCol, 11, kBlack, QStringLiteral("Calibri"), false);
  }
  for (int c = groups + 1; c <= lastCol; ++c) io->FormatBorderRange(1, c, row, c, kBlack);
  FIOMgr.AutoFit(1, row);
  for (int c = 1; c <= lastCol; ++c) io->SetColWidth(c, int(std::lround(io->GetColWidth(c) * 1.2)));
  FIOMgr.Disconnect();
}

}  // namespace qn
