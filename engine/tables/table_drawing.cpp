// Drawing a table as lines and texts under its anchor, and the drawing's standard text styles.
#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/text_primitives.h"
#include "engine/singleline/text_extents.h"
#include "engine/tables/drawn_table.h"
#include "engine/util/file_paths.h"
#include "engine/util/library_blocks.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_tables.h"

#include "common/trees/text_list.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

const QChar kCellEnd(0x00A6);  // "¦"

// The style to measure in at `height`; a style the drawing lacks measures by its name.
std::unique_ptr<TTextStyleMeasure> MeasureStyle(const QString& name, double height) {
  std::unique_ptr<TTextStyleMeasure> style(LoadTextStyle(name));
  if (!style) style = std::make_unique<TTextStyleMeasure>(TTextStyleMeasure{name, 0, 1});
  style->height = height;
  return style;
}

double TextWidth(const TTextStyleMeasure& style, const QString& text) {
  double width = 0, height = 0;
  GetTextExtents(&style, text, width, height);
  return width;
}

QStringList Cells(const QString& row) {
  QStringList cells = row.split(kCellEnd);
  if (row.endsWith(kCellEnd)) cells.removeLast();
  return cells;
}

double Number(const QString& name, dk::DkDatabase* db = nullptr) {
  return GetDrawingVariableText(name, db).trimmed().toDouble();
}

}  // namespace

bool CQnTableBase::InsertAnchorBlock(const QString& layer) {
  for (const dk::DkObjectId& id : DrawnIds) EraseEntity(id);
  DrawnIds.clear();
  TableIdText = NewUuidString();
  QString path;
  if (FindLibraryBlockFile(kTableReferenceBlock, path) != 0) return false;
  dk::DkObjectId block, reference;
  if (!GetLibraryBlock(path, block) || !InsertBlockReference(block, InsertPoint, reference, nullptr, 0, 0, layer))
    return false;
  AnchorId = reference;
  DrawnIds.push_back(reference);
  TableLayer = GetEntityLayer(reference);
  SetTableIdXData(reference, TableIdText);
  if (auto* anchor = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite)) {
    anchor->rotation = Rotation;
    anchor->close();
  }
  SaveToEntity(reference);  // the anchor stands even when a record was refused
  return true;
}

void CQnTableBase::Draw(dk::DkPoint3& upperLeft, dk::DkPoint3& lowerRight) {
  if (!Columns) return;
  const QString layer = (Auto == 1 || Auto == 2) ? TableLayer : QString();
  InsertAnchorBlock(layer);

  const QString styleName = QString::fromUtf16(lf_stile);
  const double altez = lf_altez;
  double fixedHeight = 0;  // a style the drawing lacks takes its heights from lf_altez
  if (TTextStyleMeasure* stored = LoadTextStyle(styleName)) {
    fixedHeight = stored->height;
    ReleaseTextStyle(stored);
  }
  std::unique_ptr<TTextStyleMeasure> cellStyle = MeasureStyle(styleName, fixedHeight > 0 ? fixedHeight : altez);
  std::unique_ptr<TTextStyleMeasure> titleStyle = MeasureStyle(styleName, fixedHeight > 0 ? fixedHeight : altez * 1.25);
  double e = 0, h = 0;
  GetTextExtents(cellStyle.get(), QStringLiteral("W"), e, h);

  std::vector<const TAttr*> columns;  // oldest first
  for (const TAttr* node = Columns; node; node = node->Next) columns.insert(columns.begin(), node);
  std::vector<QStringList> rows;
  for (const QString& row : RowTexts) rows.push_back(Cells(row));
  std::vector<double> widths;
  double tableWidth = 0;
  for (size_t k = 0; k < columns.size(); ++k) {
    double widest = 0;
    for (const QStringList& cells : rows)
      widest = std::max(widest, TextWidth(*cellStyle, k < static_cast<size_t>(cells.size()) ? cells[static_cast<int>(k)] : QString()));
    if (WithTitles) widest = std::max(widest, TextWidth(*titleStyle, qn::AttrPrompt(*columns[k])));
    const TColumnEntry* entry = FindColumnEntry(qn::AttrValue(*columns[k]), false);
    widths.push_back(std::max(2 * e + widest, entry ? entry->FixedWidth : 0));
    tableWidth += widths.back();
  }
  const double rowHeight = lf_dist;  // a packed field: no reference to it
  const double t = std::max(1.2 * h, rowHeight);
  const double b = std::max(t, 1.2 * titleStyle->height);

  const double x0 = InsertPoint.x, y0 = InsertPoint.y, z0 = InsertPoint.z;
  const int fontColor = FontColor;
  const int tableColor = TableColor;
  auto keep = [this](const dk::DkObjectId& id) {
    if (id.isNull()) return;  // not made: the drawing goes on
    SetTableIdXData(id, TableIdText);
    DrawnIds.push_back(id);
  };
  auto across = [&](double y) {
    keep(CreateLineOnLayer({x0, y, z0}, {x0 + tableWidth, y, z0}, tableColor, layer, QString()));
  };
  auto texts = [&](const QStringList& cells, double y, double rowHeight, double textHeight) {
    double left = x0;
    for (size_t k = 0; k < widths.size(); ++k) {
      if (k < static_cast<size_t>(cells.size()) && !cells[static_cast<int>(k)].isEmpty())
        keep(CreateText(cells[static_cast<int>(k)], {left + e, y + std::max((rowHeight - h) / 2, 0.0), z0}, styleName,
                        textHeight, 0, fontColor, layer));
      left += widths[k];
    }
  };

  double y = y0;
  if (WithTitles) {
    across(y0);
    y = y0 - b;
    across(y);
    QStringList titles;
    for (const TAttr* column : columns) titles << qn::AttrPrompt(*column);
    texts(titles, y, b, titleStyle->height);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!WithTitles && r == 0) across(y0);
    y -= t;
    across(y);
    texts(rows[r], y, t, altez);
  }
  double x = x0;
  keep(CreateLineOnLayer({x, y0, z0}, {x, y, z0}, tableColor, layer, QString()));
  for (double width : widths) {
    x += width;
    keep(CreateLineOnLayer({x, y0, z0}, {x, y, z0}, tableColor, layer, QString()));
  }
  upperLeft = {x0, y0, z0};
  lowerRight = {x0 + tableWidth, y, z0};
}

void UpdateTextStylesFromVars(dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db) return;
  const double scale = GetDrawingScale(db);
  struct TStyleRow {
    const char* name;
    int variables;  // the number after TEXTFONT, TEXTHEIGHT, ...
  };
  auto make = [&](const QString& name, int n, const QString& font) {
    CreateTextStyle(name, font, Number(QStringLiteral("TEXTHEIGHT%1").arg(n), db) * scale,
                    Number(QStringLiteral("TEXTWIDHT%1").arg(n), db),
                    Number(QStringLiteral("TEXTOBLIQUE%1").arg(n), db) * M_PI / 180, db);
  };
  for (const TStyleRow& row : {TStyleRow{"ALT2", 2}, TStyleRow{"ALT3", 3}, TStyleRow{"ALT4", 4}, TStyleRow{"ALT0", 1}})
    make(QString::fromLatin1(row.name), row.variables, GetDrawingVariableText(QStringLiteral("TEXTFONT%1").arg(row.variables), db));

  const QString simplexFont = GetDrawingVariableText(QStringLiteral("TEXTFONT5"), db);
  if (simplexFont.isEmpty()) return;
  const QString simplex = QStringLiteral("SIMPLEX");
  const dk::DkObjectId id = GetTextStyleId(simplex, db);
  if (id.isNull()) {
    make(simplex, 5, simplexFont);
    return;
  }
  auto* style = OpenOrNull<dk::DkTextStyleTableRecord>(id, dk::DkOpenMode::kForWrite);
  if (!style) return;
  if (GetFileTitle(style->font).compare(simplexFont, Qt::CaseInsensitive) != 0) {
    style->font = simplexFont + QStringLiteral(".ttf");
    style->height = Number(QStringLiteral("TEXTHEIGHT5"), db) * scale;
    style->widthFactor = Number(QStringLiteral("TEXTWIDHT5"), db);
    style->oblique = Number(QStringLiteral("TEXTOBLIQUE5"), db) * M_PI / 180;
  }
  style->close();
}

}  // namespace engine
