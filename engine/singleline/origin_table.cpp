// The origin table of a board.
#include "engine/singleline/origin_table.h"

#include "engine/env/project_tables.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/singleline/upe_link.h"
#include "engine/tables/drawn_table.h"
#include "engine/util/engine_messages.h"
#include "engine/util/text_format.h"
#include "engine/vars/job_title_data.h"
#include "platform/drawkit/dk_entities.h"

#include <cmath>

namespace engine {
namespace {

// The upstream board's values the table shows.
struct TOrigin {
  // ReadOrigin fills this from either of two sources, a load record or the project ini, so that
  // the rows are written by the same code for both.
  QString Zone, Board, CableType, Formation, CableCode;
  double Voltage = 0, FaultCurrent = 0, Drop = 0, Length = 0;
  bool CableRows = true;  // the cable is not in the board and the load is not a busbar
};

void SetTitle(CQnTableBase& table, const QString& text) {
  // At most 255 units are copied and a terminator is added, so the title buffer must hold 256.
  const QString cut = text.left(255);
  std::copy(cut.utf16(), cut.utf16() + cut.size(), table.TableTitle);
  table.TableTitle[cut.size()] = 0;
}

void AddRow(CQnTableBase& table, const char* title, const QString& value) {
  // The two cells follow the order of the columns, title and then value. Only the title is
  // translated; the value is data and is cut to 255 characters.
  table.AddCell(TranslateDrawingText(QString::fromUtf8(title)));
  table.AddCell(value.left(255));
  table.EndRow();
}

bool ReadOrigin(TSingleLineContext& context, const QString& code, TOrigin& origin) {
  // Code "-2" has no load record: the values come from a section of the ini named by the supply
  // data. Absent keys read as empty, and the result is true in any case. CableRows keeps its
  // default here, so the cable rows depend only on their texts.
  if (code == QLatin1String("-2")) {
    TUpeIniFile ini;
    if (!context.Supply.IniPath.isEmpty()) ini.Open(context.Supply.IniPath);
    const QString local = QStringLiteral("MultiProjectLocal");
    const auto text = [&](const char* key) { return ini.ReadString(local, QString::fromLatin1(key), QString()); };
    const auto number = [&](const char* key) { return SettingNumber(text(key)); };
    origin.Zone = text("zon_ute");
    origin.Board = text("qua_ute");
    origin.Voltage = number("ten_nom");
    origin.FaultCurrent = number("icc_vle");
    origin.Drop = number("cad_tot");
    origin.CableType = text("tip_cav");
    origin.Formation = text("for_cav");
    origin.CableCode = text("cod_ca1");
    origin.Length = number("lun_cav");
    return true;
  }
  // The caller may be going through the same table, so its record is noted and restored below,
  // whether or not the load was found.
  const int saved = CurrentSingleLineRecord(context.LoadsTable);
  const bool found = SeekTableKey(context.LoadsTable, code);
  if (found) {
    TSingleLineItem parent;
    // The links of the parent are not followed, since only its own fields are shown.
    ReadSingleLineItem(context.LoadsTable, parent, false);
    origin.Zone = parent.ZON_UTE;
    origin.Board = parent.QUA_UTE;
    origin.Voltage = parent.TEN_NOM;
    origin.FaultCurrent = parent.ICC_VLE;
    origin.Drop = parent.CAD_TET;
    origin.CableType = parent.TIP_CAV;
    origin.Formation = parent.FOR_CAV;
    origin.CableCode = parent.COD_CA1;
    origin.Length = parent.LUN_CAV;
    origin.CableRows = parent.CAV_INQ == 0 && parent.TIP_CON == 0;
    parent.Clear();
  }
  GoSingleLineRecord(context.LoadsTable, saved);
  return found;
}

// The supply type decides the voltage and fault rows: types 0 and 3 show volts, one current and
// the system, type 1 shows kilovolts and two currents, and the rest show the voltage alone. Power,
// power factor and total current follow for every type.
void AddSupplyRows(CQnTableBase& table, const TSupplyData& supply) {
  AddRow(table, "Da quadro", supply.Title);
  if (supply.Type == 0 || supply.Type == 3) {
    AddRow(table, "Tensione di fornitura", FormatValueWithUnit(supply.V2, QStringLiteral("V")));
    AddRow(table, "Corrente Ik max",
           FormatValueWithUnit(supply.SinglePhase ? supply.IctofK1 : supply.Ictof, QStringLiteral("kA")));
    AddRow(table, "Sistema", supply.EarthingSystemText);
  } else if (supply.Type == 1) {
    AddRow(table, "Tensione", FormatValueWithUnit(supply.Vmtf, QStringLiteral("kV")));
    AddRow(table, "Corrente Ik max", FormatValueWithUnit(supply.IccTri, QStringLiteral("kA")));
    AddRow(table, "Corrente Ik1ft max", FormatValueWithUnit(supply.IccFt, QStringLiteral("kA")));
  } else {
    AddRow(table, "Tensione di fornitura", FormatValueWithUnit(supply.V2, QStringLiteral("V")));
  }
  AddRow(table, "Potenza totale", FormatValueWithUnit(supply.Pnom, QStringLiteral("kW")));
  AddRow(table, "Fattore di potenza", FormatValueWithUnit(supply.Cosf, QString()));
  AddRow(table, "Corrente totale Ib", FormatValueWithUnit(supply.Ib, QStringLiteral("A")));
  // A value of 0 counts as not given, and its row is left out.
  if (supply.RTImpianto != 0) AddRow(table, "Res. terra impianto", FormatValueWithUnit(supply.RTImpianto, QStringLiteral("ohm")));
  if (supply.XTImpianto != 0) AddRow(table, "Reat. terra impianto", FormatValueWithUnit(supply.XTImpianto, QStringLiteral("ohm")));
}

}  // namespace

bool DrawOriginTable(CQnTableBase& table, TSingleLineContext& context, const QString& code, int supplyIndex) {
  // Codes may come padded with blanks. They are stripped so that "-2 " is still recognised as the
  // supply and a wholly blank code ends the call with nothing drawn.
  QString key = code;
  while (key.endsWith(QLatin1Char(' '))) key.chop(1);
  if (key.isEmpty()) return false;
  const TSingleLineGeometry& geometry = context.CurrentGeometry();
  const double tableX = geometry.TableX, leftX = geometry.FirstColumnX, topY = geometry.TopLineY;
  // The table takes 70% of the space between its left edge and the first column, shared 60 to 40:
  // a space of 100 gives columns of 42 and 28. The rest is left for the connecting lines.
  const double width = std::fabs(leftX - tableX) * 0.7;
  QString subject;
  // The supply's own data are used only for code "-2" in a project that is not a slave; in a slave
  // the same code is read from the ini as an upstream board.
  if (key != QLatin1String("-2") || context.Supply.Slave) {
    TOrigin origin;
    // Reading comes first, so an unknown code returns with the table as it was given.
    if (!ReadOrigin(context, key, origin)) return false;
    // A table that already has columns or rows keeps its layout, and the rows below are added to
    // it.
    if (table.NrColumns == 0 && table.RowTexts.isEmpty()) {
      table.DefineColumn(QStringLiteral("TITLES"), QStringLiteral("Titoli"), 1, width * 0.6);
      table.DefineColumn(QStringLiteral("DATA"), QStringLiteral("Valori"), 2, width * 0.4);
    }
    if (!origin.Zone.isEmpty()) AddRow(table, "Da zona", origin.Zone);
    AddRow(table, "Da quadro", origin.Board);
    AddRow(table, "Tensione", FormatValueWithUnit(origin.Voltage, QStringLiteral("V")));
    AddRow(table, "Corrente Ikv max", FormatValueWithUnit(origin.FaultCurrent, QStringLiteral("kA")));
    AddRow(table, "Cdt tot. a Ib", FormatValueWithUnit(origin.Drop, QStringLiteral("%")));
    // CableRows holds back the type and the code of the cable, but not its formation or length,
    // which depend on their own values alone.
    if (origin.CableRows && !origin.CableType.isEmpty()) AddRow(table, "Cavo", origin.CableType);
    if (!origin.Formation.isEmpty()) AddRow(table, "Formazione", origin.Formation);
    if (origin.CableRows && !origin.CableCode.isEmpty()) AddRow(table, "Codice cavo", origin.CableCode);
    if (origin.Length > 1) AddRow(table, "Lunghezza", FormatValueWithUnit(origin.Length, QStringLiteral("m")));
    // Zone "Z1" and board "Q1" give "Z1.Q1"; when either is empty the other stands alone, without
    // the point.
    subject = origin.Zone.isEmpty() || origin.Board.isEmpty() ? origin.Zone + origin.Board
                                                              : origin.Zone + QLatin1Char('.') + origin.Board;
  } else {
    // This replaces the supply held in the context, which both the rows and the title then read.
    ReadSupplyData(context.Supply, supplyIndex);
    if (table.NrColumns == 0 && table.RowTexts.isEmpty()) {
      table.DefineColumn(QStringLiteral("TITLES"), QStringLiteral("Titoli"), 1, width * 0.6);
      table.DefineColumn(QStringLiteral("DATA"), QStringLiteral("Valori"), 2, width * 0.4);
    }
    AddSupplyRows(table, context.Supply.Supply);
    subject = context.Supply.Supply.Title;
  }
  table.InsertPoint = {tableX, topY, 0};
  const QString style = QStringLiteral("ALT0");
  // The extra unit copied is the terminator, which QString keeps after its text.
  std::copy(style.utf16(), style.utf16() + style.size() + 1, table.lf_stile);
  table.lf_altez = 2.5;
  // The two layout values of the options that go with these are not known by name, so the
  // table keeps the defaults of the other options.
  SetTitle(table, TranslateDrawingText(QStringLiteral("Tabella quadro di provenienza")) + QLatin1Char(' ') + subject);
  table.UserInt = supplyIndex;
  dk::DkPoint3 upperLeft, lowerRight;
  table.Draw(upperLeft, lowerRight);
  // The anchor is tested only after Draw, and the link stores the stripped key rather than the
  // code as passed.
  if (!table.AnchorId.isNull()) SetUpeLink(table.AnchorId, key, 20, context.UpeFile, false);
  const double right = std::max(upperLeft.x, lowerRight.x);
  // The lines fill the gap between the table and the first column, and are left out when there is
  // none. With the table ending at 100 and the column at 200, the upper line runs from 110 to 190,
  // the lower one from 110 to 125, and a vertical at 125 joins them.
  if (right < leftX) {
    const double w = leftX - right, inset = right + 0.1 * w;
    const double y1 = upperLeft.y, y2 = lowerRight.y;
    const QString layer = table.TableLayer;
    for (const auto& [from, to] : {std::pair{dk::DkPoint3{inset, y1, 0}, dk::DkPoint3{inset + 0.8 * w, y1, 0}},
                                   std::pair{dk::DkPoint3{inset, y2, 0}, dk::DkPoint3{inset + 0.15 * w, y2, 0}},
                                   std::pair{dk::DkPoint3{inset + 0.15 * w, y2, 0}, dk::DkPoint3{inset + 0.15 * w, y1, 0}}}) {
      const dk::DkObjectId line = CreateHiddenLine(from, to, -1, layer);
      if (!line.isNull()) {
        // Each line is listed with the table's own entities and carries its identifier, so that it
        // can be found as part of the table.
        table.DrawnIds.push_back(line);
        if (!table.TableIdText.isEmpty()) SetTableIdXData(line, table.TableIdText);
      }
    }
  }
  return true;
}

bool DrawOriginTable(TSingleLineContext& context, const QString& code, int supplyIndex) {
  // A fresh table has neither columns nor rows, so the call below defines the two columns itself.
  CQnTableBase table;
  table.TableId = u'-';  // the origin table's kind
  return DrawOriginTable(table, context, code, supplyIndex);
}

}  // namespace engine
