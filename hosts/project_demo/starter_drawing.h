// The CAD's own part of the motor-starter project: what a CAD and its add-in draw before and
// after the suite works on the drawing. The symbols are our own, drawn in IEC style as blocks
// that carry the attributes the suite reads (SIGLA, CODICE2, DESC1, pins C1.., NMAXC on the
// coil, F1/S1/R1 on the cross references); the title block CART carries the job and company
// tags that the engine fills. Nothing here numbers or cross-references anything: the suite does.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dk {
class DkBlockReference;
class DkDatabase;
}  // namespace dk

namespace project_demo {

// One symbol of our set: its block name, the symbol library's family letter and kind.
struct TSymbolKind {
  const char* Block;
  const char* Letter;  // IEC letter the numbering takes from the symbol library
  int Kind;            // symbol library TIP_SIM: 1 a command (coil), 2 a contact, 0 other
  const char* BlockType;  // symbol library TIP_BLO: "C" a contact, "M" a terminal, else ""
  const char* Description;
};
const std::vector<TSymbolKind>& SymbolKinds();

// The text of a block reference's attribute by tag (empty when it has none), and setting it.
QString AttributeText(dk::DkDatabase& db, const dk::DkBlockReference& reference, const QString& tag);
void SetAttributeText(dk::DkDatabase& db, const dk::DkBlockReference& reference, const QString& tag, const QString& text);

// The sheets of the project: number, title and the location code each sheet is listed under.
struct TSheetSpec {
  QString Number, Title, Location;
};
std::vector<TSheetSpec> StarterSheets(int copies);

// A drawing with the drawing variables, the title block and the symbol blocks defined and no
// sheet yet, written as DWG. False with `error` set.
bool WriteBaseDrawing(const QString& path, QString& error);

// The graphic variant of a symbol's library macro, as the CAD makes it: a drawing whose model
// space holds one reference of `block` at the origin on a sheet's drawing layer, every
// attribute but the pins showing the macro variable of its tag ("<SIGLA>" ...). `variables`
// receives those tags. False with `error` set.
bool WriteSymbolVariant(const QString& path, const QString& block, QStringList& variables, QString& error);

// A drawing holding one instance of the library macro of the symbol `block`, inserted at the
// origin and evaluated with the texts as the values of the variables of their tags; null
// when the suite made none.
using TMacroInstance =
    std::function<std::unique_ptr<dk::DkDatabase>(const QString& block, const std::vector<std::pair<QString, QString>>& texts)>;

// Places the starter's symbols (library macro instances from `macros`), wires and cross
// references on the sheets the engine made (`copies` starters, three sheets each), then
// writes the drawing again. The marks are left empty for the suite to give. False with
// `error` set.
bool PlaceStarter(const QString& path, int copies, const TMacroInstance& macros, QString& error);

// What the CAD add-in does once the suite numbered the drawing: every contact linked to a coil
// takes the coil's mark, and coil and contacts show where the others are ("sheet.column" of
// the frame's grid) in CROSS_REF. Gives the number of contacts it updated, -1 with `error`.
int FollowCoils(const QString& path, QString& error);

// One marked component of the numbered drawing, as its symbols show it.
struct TComponent {
  QString Mark, Code, Description;
  QString Block;  // the block of the symbol its code and description come from
  QStringList Sheets;  // the sheets its symbols stand on
  int Symbols = 0;  // how many of its symbols carry an article code: the quantity
};
// The drawing's components by mark (contacts counted with their coil), in mark order; the
// symbols without a mark are left out. False with `error` set.
bool ReadComponents(const QString& path, std::vector<TComponent>& components, QString& error);

// A table as the add-in draws one the components library set up, on each starter's third
// sheet: the titles over a rule, then a row each.
struct TDrawnTable {
  QStringList Titles;
  std::vector<double> Columns;  // each column's left edge
  double Right = 0;             // where the rule under the titles ends
  double Top = 0, Row = 0;      // the titles' line, and the step from one row to the next
  std::function<std::vector<QStringList>(int copy)> Rows;  // the rows of a starter
};
// Draws the tables on the third sheet of every starter. False with `error` when the drawing
// cannot be read or written, or a table does not fit on its sheet.
bool DrawSheetTables(const QString& path, int copies, const std::vector<TDrawnTable>& tables, QString& error);
// The sheet number of a sheet layer ("D_000003" -> "3").
QString SheetOfLayer(const QString& layer);
// The cells of a component's row of the bill of materials.
QStringList MaterialsRow(const TComponent& component);

}  // namespace project_demo
