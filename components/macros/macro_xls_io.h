// The spreadsheet project of a schematic: one worksheet, titles in row 1, field tags in row 2
// and one generation step per row from row 3. Exported from a step list, imported into one,
// and updated from a drawing's macros or after a build. Every operation connects, works and
// disconnects; nothing is kept open between calls.
#pragma once

#include "components/macros/macro_builder.h"
#include "components/macros/macro_steps.h"
#include "office/spreadsheet/io_manager.h"

#include <QString>
#include <QStringList>

#include <map>

namespace qn::macrolib {

class TMacroXlsIO : public TMacroOperator {
 public:
  TMacroXlsIO(TMacroStepList* AStepList, TNotifyProc ANotifyProc, TGetHandleFunc AGetHandleFunc);

  // Writes the step list into a new worksheet; false only when the connection fails.
  bool Export();
  // Replaces the step list with the worksheet's steps; with RegenIDs missing and repeated
  // identifiers are replaced and written back. False, and the list as it was, when the
  // connection fails or main columns are missing.
  bool Import(bool RegenIDs);
  // Writes the variables of the listed steps into the rows that carry their identifiers.
  bool Update();
  // Writes sheet, location, function and position of every enabled step into its row.
  bool UpdateUbicFunzAfterBuild();

  int XlsMode() const { return FXlsMode; }
  void SetXlsMode(int Value) { FXlsMode = Value; }
  QStringList* SectionList() const { return FSectionList; }
  void SetSectionList(QStringList* Value) { FSectionList = Value; }
  // The column list of the last operation.
  const TIOManager& IOMgr() const { return FIOMgr; }

 private:
  bool ConnectFor(bool AImport, const QString& ASheet = QString(), const QString& AFileName = QString());
  void MarkWorkbookUnsaved();
  void SetupFixedColumns(bool WithTags);
  static QString ColumnTag(const QString& Name);
  static QString StripColumnTag(const QString& Text);
  static QString ColumnTitle(const QString& Field);
  TColor CellColor(int ColumnIndex, bool Disabled) const;
  bool ReadHeader(int& HeaderRow);
  bool SetDataDropDown(int Row, const QString& Field, const TMacro* Macro, int DataType);
  void WriteHeaderCell(int Index, const std::map<QString, QString>& Descriptions, bool Placeholder);
  void ClearRowMaps();
  void RegisterStepRow(TMacroStep* Step, int Row, int MasterRow);
  void ResolveMasterIDs();

  int FXlsMode = 1;
  TIOManager FIOMgr;
  std::map<int, TMacroStep*> FStepRows;    // row -> step read from it (regenerating imports)
  std::map<int, int> FSlaveRow2MasterRow;  // row -> the master row it names
  int FFixedCols = 0;                      // also the list index of the first variable column
  int FMainCols = 3;
  int FEmptyRowMax = 20;
  QStringList* FSectionList = nullptr;     // not owned
};

}  // namespace qn::macrolib
