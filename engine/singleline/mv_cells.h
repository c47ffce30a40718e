// Medium-voltage boards drawn from cell macros: the cell of an item (the cells table DEF048
// and the macros table DEF039), its insertion with the project's variables, and the sheet of
// the outlines of the cells used.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace engine {

class TSingleLineContext;

struct TCellVariable {
  QString Name, Value;
  int Enabled = 0, Fixed = 0;
};

struct TMediumVoltageCell {
  bool Found = false;
  QString CellId, MacroId, Variant, CODICE2;
  std::vector<TCellVariable> Variables;
  double InX = 0, InY = 0, OutX = 0, OutY = 0;  // MVP_IN__X/Y, MVP_OUT_X/Y
  int MVA_NSI = 0;
  double PosX = 0, PosY = 0, Scale = 0;  // MVA_POS_X/Y, MVA_SCL
};

// The most variables a cell's memo is read for, whatever count it states.
constexpr int kMaxCellVariables = 10000;

// The cell of the run and the outline codes of the board, oldest first; module-wide.
TMediumVoltageCell& MediumVoltageCell();
QStringList& OutlineList();
// Closes the cell tables and empties the cell and the outlines (a run's start and end).
void ResetMediumVoltageCells();

// Found when the item is a cell with a CELL_ID both tables know.
bool LookupMediumVoltageCell(TMediumVoltageCell& cell, const TSingleLineItem& item);
// Inserts the found cell's macro at the cell point; the connection and end points follow it.
void InsertMediumVoltageCell(TSingleLineContext& context, TSingleLineItem& item);
// The protection-function table of the placed cell, when the cell asks for one.
void DrawCellAnsiTable(const TSingleLineItem& item);
// Both: true when a cell was placed.
bool PlaceMediumVoltageCell(TSingleLineContext& context, TSingleLineItem& item);
// The outlines of the cells used, in a row centred on a sheet of their own.
void DrawOutlineSheet(TSingleLineContext& context);

}  // namespace engine
