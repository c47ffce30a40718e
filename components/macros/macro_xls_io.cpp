// The spreadsheet project of a schematic, over the spreadsheet exchange's back ends.
#include "components/macros/macro_xls_io.h"

#include "common/debug/debug_log.h"
#include "common/modules/common_dialogs.h"
#include "common/text/text_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/common/wire_texts.h"
#include "office/spreadsheet/flex_xls_app.h"

#include <set>

namespace qn::macrolib {

namespace {

const QString kSheetMark = QStringLiteral("#SH");
const QString kProfile = QStringLiteral("#PROFILE");
const QString kSection = QStringLiteral("#SECTION");
const QString kWireColor = QStringLiteral("#WCOLOR");

struct TFixedColumn {
  const char16_t* Field;
  const char16_t* Title;
  bool Required;
};
// The main columns come first.
constexpr TFixedColumn kFixedColumns[] = {
    {u"NOM_MAC", u"Macroblocco", true},         {u"CID_BLO", u"ID macroblocco", true},
    {u"ROW_MAS", u"Riga macroblocco master", true}, {u"DIS_MAC", u"Disabilitato", false},
    {u"SIG_RIF", u"Sigla foglio", true},        {u"UBI_RIF", u"Ubicazione foglio", true},
    {u"FUN_RIF", u"Funzione foglio", true},     {u"TIT_RIF", u"Titolo foglio", true},
    {u"NOM_VAR", u"Variante", true},            {u"POS_HOR", u"X", true},
    {u"POS_VER", u"Y", true},
};

constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr TColor kDisabledColor = Rgb(247, 247, 247);
constexpr TColor kMainColor = Rgb(183, 212, 243);
constexpr TColor kFixedColor = Rgb(255, 251, 240);
constexpr TColor kVariableColor = Rgb(199, 223, 199);
constexpr TColor kNotApplicableColor = Rgb(194, 194, 194);

constexpr int kMinColWidth = 50;
const QString kTextFormat = QStringLiteral("@");
const QString kFont = QStringLiteral("Calibri");

bool IsBuiltInVariable(const QString& Name) { return Name == kSection || Name == kWireColor; }

// "X" or "x", a whole number other than 0, or a yes ("Sì", "yes") in either language.
bool MeansDisabled(const QString& Text) {
  if (Text == QLatin1String("X") || Text == QLatin1String("x")) return true;
  bool isNumber = false;
  const int number = Text.toInt(&isNumber);
  if (isNumber) return number != 0;
  const QChar first = Text.at(0);
  return first == u'S' || first == u's' || first == u'Y' || first == u'y';
}

}  // namespace

TMacroXlsIO::TMacroXlsIO(TMacroStepList* AStepList, TNotifyProc ANotifyProc, TGetHandleFunc AGetHandleFunc)
    : TMacroOperator(AStepList, std::move(ANotifyProc), std::move(AGetHandleFunc)) {}

bool TMacroXlsIO::ConnectFor(bool AImport, const QString& ASheet, const QString& AFileName) {
  FIOMgr.SetImport(AImport);
  return FIOMgr.Connect(win::WindowId(GetHandle()), FXlsMode, ASheet, AFileName);
}

void TMacroXlsIO::MarkWorkbookUnsaved() {
  if (auto* native = dynamic_cast<TFlexXlsApp*>(FIOMgr.IO())) native->MarkUnsaved();
}

void TMacroXlsIO::SetupFixedColumns(bool WithTags) {
  FIOMgr.Clear();
  for (const TFixedColumn& column : kFixedColumns) {
    const QString field = QString::fromUtf16(column.Field);
    FIOMgr.AddCol(field, WithTags ? ColumnTag(field) : ColumnTitle(field), column.Required, false, -1);
  }
  FMainCols = 3;
  FFixedCols = FIOMgr.ColCount();
}

QString TMacroXlsIO::ColumnTag(const QString& Name) { return QStringLiteral("<$") + Name + u'>'; }

QString TMacroXlsIO::StripColumnTag(const QString& Text) {
  QString result = Text;
  if (result.startsWith(QLatin1String("<$"))) result.remove(0, 2);
  if (result.endsWith(u'>')) result.chop(1);
  return result;
}

QString TMacroXlsIO::ColumnTitle(const QString& Field) {
  for (const TFixedColumn& column : kFixedColumns)
    if (Field == QString::fromUtf16(column.Field)) return QString::fromUtf16(column.Title);
  if (Field == kProfile) return QStringLiteral("Configurazione");
  QString prompt;
  if (partkit::ParseMacroVariableDefinition(Field, prompt)) return prompt;
  return Field;
}

TColor TMacroXlsIO::CellColor(int ColumnIndex, bool Disabled) const {
  if (Disabled) return kDisabledColor;
  if (ColumnIndex < FMainCols) return kMainColor;
  if (ColumnIndex < FFixedCols) return kFixedColor;
  return kVariableColor;
}

bool TMacroXlsIO::ReadHeader(int& HeaderRow) {
  TXlsApp* io = FIOMgr.IO();
  const QString first = io->GetCell(2, 1);
  const bool tagged = first.startsWith(QLatin1String("<$")) && first.endsWith(u'>');
  SetupFixedColumns(tagged);
  HeaderRow = tagged ? 2 : 1;
  if (!FIOMgr.ReadTitles(HeaderRow, 1, nullptr)) return false;
  // Only the optional columns can be missing here: they go, and the variables follow the
  // rightmost fixed column found.
  int fixedLeft = 0;
  FFixedCols = 0;
  for (int i = FIOMgr.ColCount() - 1; i >= 0; --i) {
    const TIOCol* column = FIOMgr.Col(i);
    if (column->ColId < 0) {
      FIOMgr.Delete(i);
      continue;
    }
    ++fixedLeft;
    FFixedCols = std::max(FFixedCols, column->ColId);
  }
  for (int c = fixedLeft + 1;; ++c) {
    const QString title = io->GetCell(HeaderRow, c).trimmed();
    if (title.isEmpty()) break;
    FIOMgr.AddCol(tagged ? StripColumnTag(title) : title, title, false, false, -1)->ColId = c;
  }
  return true;
}

bool TMacroXlsIO::SetDataDropDown(int Row, const QString& Field, const TMacro* Macro, int DataType) {
  QStringList items;
  if (Macro)
    for (const auto& [key, data] : Macro->CompileIndexedDataList(DataType))
      items << (DataType == mdtProfile ? data->DES_VAR : data->NOM_VAR);
  FIOMgr.SetCellDropDownList(Row, Field, items);
  return !items.isEmpty();
}

// The title (row 1) and tag (row 2) of one column, with its format and colour; in file mode
// the cells past the first hold a short placeholder until the widths are fitted, so that
// the long titles do not widen their columns.
void TMacroXlsIO::WriteHeaderCell(int Index, const std::map<QString, QString>& Descriptions, bool Placeholder) {
  TXlsApp* io = FIOMgr.IO();
  const TIOCol* column = FIOMgr.Col(Index);
  const int c = column->ColId;
  if (Placeholder && c > 1) {
    io->SetCell(1, c, QStringLiteral("W"));
    io->SetCell(2, c, QStringLiteral("W"));
    return;
  }
  QString title;
  if (Index < FFixedCols || column->Field == kProfile || IsBuiltInVariable(column->Field)) {
    title = ColumnTitle(column->Field);
  } else {
    const auto description = Descriptions.find(column->Field);
    title = description != Descriptions.end() ? description->second : column->Field;
  }
  io->SetCell(1, c, title);
  io->SetCell(2, c, ColumnTag(column->Field));
  for (int row = 1; row <= 2; ++row) {
    io->SetCellAlignment(row, c, taCenter, taAlignBottom);
    io->SetCellRotation(row, c, c == 1 ? 0 : 90);
  }
}

bool TMacroXlsIO::Export() {
  if (!ConnectFor(false)) return false;
  WaitCursor hourglass;
  TXlsApp* io = FIOMgr.IO();
  const bool fileMode = FIOMgr.Mode() == 2;
  SetupFixedColumns(true);

  // The variable columns, by the first step that needs them and, within it, by the sort key
  // of the macro's items.
  std::map<QString, bool> seen;             // name -> has a column
  std::map<QString, QString> keyed;         // column key -> name
  std::map<QString, QString> descriptions;  // name -> DES_VAR
  for (int p = 0; p < FStepList->Count(); ++p) {
    const TMacroStep* step = FStepList->Items(p);
    if (step->StepType != mstMacro) continue;
    const QString position = PadLeft(QString::number(p), 9);
    if (const TMacro* macro = step->Macro) {
      for (int i = 0; i < macro->GetCount(mdtVariable); ++i) {
        const TMacroData* variable = macro->GetData(mdtVariable, i);
        const bool wantsColumn = !variable->ProfiledVariable() && !variable->InternalUse;
        const auto known = seen.find(variable->NOM_VAR);
        if (known != seen.end() && (known->second || !wantsColumn)) continue;
        seen[variable->NOM_VAR] = wantsColumn;
        if (!wantsColumn) continue;
        keyed.emplace(position + variable->GetSortKey(), variable->NOM_VAR);
        if (!variable->DES_VAR.isEmpty()) descriptions[variable->NOM_VAR] = variable->DES_VAR;
      }
    }
    for (int i = 0; i < step->VarCount(); ++i) {
      QString name, value;
      int type = 0;
      step->GetVar(i, name, value, type);
      if (!seen.emplace(name, true).second) continue;
      keyed.emplace(position + MacroSortKey(name, name.startsWith(QLatin1String("#COUNT")) ? -1 : 0), name);
    }
  }
  for (const QString& name : {kProfile, kSection, kWireColor}) FIOMgr.AddCol(name, ColumnTag(name), false, false, -1);
  for (const auto& [key, name] : keyed)
    if (name != kProfile && !IsBuiltInVariable(name)) FIOMgr.AddCol(name, ColumnTag(name), false, false, -1);

  int lastCol = 0;
  for (int i = 0; i < FIOMgr.ColCount(); ++i) {
    TIOCol* column = FIOMgr.Col(i);
    if (!column->Enabled) continue;
    column->ColId = ++lastCol;
    WriteHeaderCell(i, descriptions, fileMode);
    for (int row = 1; row <= 2; ++row) {
      io->SetCellFormat(row, column->ColId, kTextFormat);
      io->SetCellColor(row, column->ColId, CellColor(i, false));
    }
  }
  io->FormatTextRange(1, 1, 2, lastCol, 11, 0, kFont, true);

  // The steps, from row 3.
  std::map<QString, int> idRows;
  for (int p = 0; p < FStepList->Count(); ++p) {
    const TMacroStep* step = FStepList->Items(p);
    const int r = p + 3;
    const bool disabled = !step->Enabled;
    if (step->StepType == mstMacro) {
      const TMacro* macro = step->Macro;
      FIOMgr.Write(r, "NOM_MAC", macro ? macro->NOM_MAC : QString());
      FIOMgr.Write(r, "CID_BLO", step->MacroID);
      idRows[step->MacroID] = r;
      if (disabled) FIOMgr.Write(r, "DIS_MAC", QStringLiteral("X"));
      FIOMgr.Write(r, "SIG_RIF", step->Sigla);
      FIOMgr.Write(r, "UBI_RIF", step->Ubic);
      FIOMgr.Write(r, "FUN_RIF", step->Funz);
      if (step->HasPosition) {
        FIOMgr.Write(r, "POS_HOR", FloatToStrDot(step->Pt.X));
        FIOMgr.Write(r, "POS_VER", FloatToStrDot(step->Pt.Y));
      }
      SetDataDropDown(r, "NOM_VAR", macro, mdtVariant);
      FIOMgr.Write(r, "NOM_VAR", step->Block);
      for (int i = 0; i < FFixedCols; ++i)
        if (FIOMgr.Col(i)->Enabled) io->SetCellColor(r, FIOMgr.Col(i)->ColId, CellColor(i, disabled));
      SetDataDropDown(r, kProfile, macro, mdtProfile);
      FIOMgr.Write(r, kProfile, step->GetVarProfileName());
      if (macro && !macro->SEZ_PRO && FSectionList) FIOMgr.SetCellDropDownList(r, kSection, *FSectionList);
      for (int i = FFixedCols; i < FIOMgr.ColCount(); ++i) {
        const TIOCol* column = FIOMgr.Col(i);
        if (!column->Enabled) continue;
        const TMacroData* defined = macro ? macro->FindData(mdtVariable, column->Field) : nullptr;
        const QString value = column->Field == kProfile ? QString() : step->GetVar(column->Field);
        const bool applies = column->Field == kProfile ? macro && macro->GetCount(mdtProfile) > 0
                                                       : defined ? !defined->ProfiledVariable() : !value.isEmpty();
        if (applies) {
          io->SetCellColor(r, column->ColId, CellColor(i, disabled));
          // An empty value leaves the cell alone: clearing it would take its drop-down list.
          if (column->Field != kProfile && !value.isEmpty())
            io->SetCell(r, column->ColId, column->Field == kSection ? partkit::FormatWireSection(value) : value);
        } else {
          io->SetCellColor(r, column->ColId, kNotApplicableColor);
        }
        io->SetCellFormat(r, column->ColId, kTextFormat);
      }
    } else {
      for (int i = 0; i < FIOMgr.ColCount(); ++i) {
        const TIOCol* column = FIOMgr.Col(i);
        if (!column->Enabled) continue;
        QString value;
        bool written = true;
        if (column->Field == QLatin1String("NOM_MAC")) value = kSheetMark;
        else if (column->Field == QLatin1String("DIS_MAC")) value = disabled ? QStringLiteral("X") : QString();
        else if (column->Field == QLatin1String("SIG_RIF")) value = step->Sigla;
        else if (column->Field == QLatin1String("UBI_RIF")) value = step->Ubic;
        else if (column->Field == QLatin1String("FUN_RIF")) value = step->Funz;
        else if (column->Field == QLatin1String("TIT_RIF")) value = step->Title;
        else written = false;
        if (!written) {
          io->SetCellColor(r, column->ColId, kNotApplicableColor);
          continue;
        }
        io->SetCellColor(r, column->ColId, CellColor(i, disabled));
        io->SetCell(r, column->ColId, value);
        io->SetCellFormat(r, column->ColId, kTextFormat);
      }
    }
  }

  // The master rows, once every step has its row.
  for (int p = 0; p < FStepList->Count(); ++p) {
    const TMacroStep* step = FStepList->Items(p);
    if (step->StepType != mstMacro || step->MasterID.isEmpty()) continue;
    if (step->MasterID == step->MacroID) {
      Notify(QStringLiteral("Errore ID macroblocco uguale ID master: %1").arg(step->MacroID));
      continue;
    }
    const auto own = idRows.find(step->MacroID);
    const auto master = idRows.find(step->MasterID);
    if (own != idRows.end() && master != idRows.end())
      FIOMgr.Write(own->second, "ROW_MAS", QString::number(master->second));
  }

  const int lastRow = FStepList->Count() + 2;
  // A range gets its outline only: every cell has its own four edges.
  for (int r = 1; r <= lastRow; ++r)
    for (int c = 1; c <= lastCol; ++c) io->FormatBorderRange(r, c, r, c, 0);
  if (lastRow > 2 && lastCol > 0) io->FormatTextRange(3, 1, lastRow, lastCol, 11, 0, kFont, false);
  FIOMgr.AutoFit(1, lastRow);
  const bool debug = DebugEnabled() != 0;
  const int idCol = FIOMgr.GetId("CID_BLO");
  for (int c = 1; c <= lastCol; ++c) {
    if (!debug && c == idCol) io->SetColWidth(c, 0);
    else if (io->GetColWidth(c) < kMinColWidth) io->SetColWidth(c, kMinColWidth);
  }
  if (!debug) io->SetRowHeight(2, 0);
  if (fileMode)
    for (int i = 0; i < FIOMgr.ColCount(); ++i)
      if (FIOMgr.Col(i)->Enabled) WriteHeaderCell(i, descriptions, false);
  FIOMgr.Disconnect();
  return true;
}

void TMacroXlsIO::ClearRowMaps() {
  FStepRows.clear();
  FSlaveRow2MasterRow.clear();
}

void TMacroXlsIO::RegisterStepRow(TMacroStep* Step, int Row, int MasterRow) {
  FStepRows.emplace(Row, Step);
  if (MasterRow > 0) FSlaveRow2MasterRow[Row] = MasterRow;
}

void TMacroXlsIO::ResolveMasterIDs() {
  for (auto& [row, step] : FStepRows) {
    const auto masterRow = FSlaveRow2MasterRow.find(row);
    const auto master = masterRow == FSlaveRow2MasterRow.end() ? FStepRows.end() : FStepRows.find(masterRow->second);
    step->MasterID = master == FStepRows.end() ? QString() : master->second->MacroID;
  }
}

bool TMacroXlsIO::Import(bool RegenIDs) {
  ClearRowMaps();
  // The worksheet is read into a list of its own, which replaces the caller's only once it
  // has all been read: a failed or cancelled connection leaves the caller's steps.
  TMacroStepList read;
  if (!ConnectFor(true)) return false;
  read.OpenDb();
  struct TCloseDb {
    TMacroStepList& List;
    ~TCloseDb() { List.CloseDb(false); }
  } closeDb{read};
  int headerRow = 0;
  if (!ReadHeader(headerRow)) {
    FIOMgr.Disconnect();
    return false;
  }
  TXlsApp* io = FIOMgr.IO();
  const int titleCol = FIOMgr.GetId("TIT_RIF");
  const int variantCol = FIOMgr.GetId("NOM_VAR");
  const QString sheetName = io->GetActiveSheetName();
  const QString fileName = FIOMgr.XlsFileName();
  std::set<QString> usedIds;
  QString text;
  for (int r = headerRow + 1, empty = 0; empty < FEmptyRowMax; ++r) {
    QString name;
    if (!FIOMgr.Read(r, "NOM_MAC", name)) {
      ++empty;
      continue;
    }
    empty = 0;
    TMacroStep* step = nullptr;
    if (name == kSheetMark) {
      step = read.AddSheetStep();
    } else {
      const bool commented = name.startsWith(QLatin1String("//"));
      if (commented) name.remove(0, 2);
      FIOMgr.Read(r, "NOM_VAR", text);
      step = read.AddMacroStep(name, text, QString(), false, true);
      step->Enabled = !commented;
    }
    if (step->Enabled && FIOMgr.Read(r, "DIS_MAC", text) && MeansDisabled(text)) step->Enabled = false;
    step->XlsRowNumber = r;
    step->XlsSheet = sheetName;
    step->XlsFileName = fileName;
    FIOMgr.Read(r, "SIG_RIF", step->Sigla);
    FIOMgr.Read(r, "UBI_RIF", step->Ubic);
    FIOMgr.Read(r, "FUN_RIF", step->Funz);
    FIOMgr.Read(r, "TIT_RIF", step->Title);

    if (step->StepType == mstSheet) {
      for (int c = titleCol + 1; c < variantCol; ++c)
        step->Sheet.AddCustomItem(StripColumnTag(io->GetCell(headerRow, c)), io->GetCell(r, c));
      continue;
    }
    FIOMgr.Read(r, "ROW_MAS", text);
    int masterRow = text.trimmed().toInt();
    if (masterRow == r) {
      Notify(QStringLiteral("Errore ID macroblocco MASTER alla riga %1").arg(r));
      masterRow = 0;
    }
    FIOMgr.Read(r, "CID_BLO", step->MacroID);
    if (RegenIDs) {
      if (step->MacroID.isEmpty() || usedIds.count(step->MacroID)) {
        step->MacroID = NewGuidHex();
        FIOMgr.Write(r, "CID_BLO", step->MacroID);
      }
      usedIds.insert(step->MacroID);
      RegisterStepRow(step, r, masterRow);
    } else if (masterRow > 0) {
      FIOMgr.Read(masterRow, "CID_BLO", step->MasterID);
    }
    QString x, y;
    FIOMgr.Read(r, "POS_HOR", x);
    FIOMgr.Read(r, "POS_VER", y);
    step->HasPosition = !x.isEmpty() && !y.isEmpty();
    if (step->HasPosition) {
      step->Pt.X = StrToFloatDot(x, 0);
      step->Pt.Y = StrToFloatDot(y, 0);
    }
    step->SetDefaultValues();
    for (int i = FFixedCols; i < FIOMgr.ColCount(); ++i) {
      const TIOCol* column = FIOMgr.Col(i);
      if (!column->Enabled) continue;
      text = io->GetCell(r, column->ColId);
      if (column->Field == kProfile) {
        step->SetVarProfileByName(text);
        continue;
      }
      const TMacroData* defined = step->Macro ? step->Macro->FindData(mdtVariable, column->Field) : nullptr;
      if (defined && defined->ProfiledVariable()) continue;
      step->SetVar(column->Field, column->Field == kSection ? partkit::ParseWireSection(text) : text);
    }
  }
  if (RegenIDs) {
    ResolveMasterIDs();
    MarkWorkbookUnsaved();
  }
  FStepList->SwapSteps(read);
  FIOMgr.Disconnect();
  return true;
}

bool TMacroXlsIO::Update() {
  std::map<QString, TMacroStep*> byId;
  for (int i = 0; i < FStepList->Count(); ++i) {
    TMacroStep* step = FStepList->Items(i);
    if (step->StepType == mstMacro) byId.emplace(step->MacroID, step);
  }
  if (!ConnectFor(true)) return false;
  int headerRow = 0;
  if (!ReadHeader(headerRow)) {
    FIOMgr.Disconnect();
    return false;
  }
  QString id, name;
  for (int r = headerRow + 1, empty = 0; empty < FEmptyRowMax; ++r) {
    const bool hasId = FIOMgr.Read(r, "CID_BLO", id);
    if (!hasId && !FIOMgr.Read(r, "NOM_MAC", name)) {
      ++empty;
      continue;
    }
    empty = 0;
    const auto found = byId.find(id);
    if (!hasId || found == byId.end()) continue;
    const TMacroStep* step = found->second;
    SetDataDropDown(r, "NOM_VAR", step->Macro, mdtVariant);
    SetDataDropDown(r, kProfile, step->Macro, mdtProfile);
    for (int i = 0; i < step->VarCount(); ++i) {
      QString variable, value;
      int type = 0;
      step->GetVar(i, variable, value, type);
      const TMacroData* defined = step->Macro ? step->Macro->FindData(mdtVariable, variable) : nullptr;
      if (variable == kProfile) value = step->GetVarProfileName();
      else if (defined && defined->ProfiledVariable()) value.clear();
      else if (variable == kSection) value = partkit::FormatWireSection(value);
      // Only the variable columns: a variable named like a fixed field leaves that cell.
      for (int c = FFixedCols; c < FIOMgr.ColCount(); ++c)
        if (FIOMgr.Col(c)->Field == variable) {
          FIOMgr.IO()->SetCell(r, FIOMgr.Col(c)->ColId, value);
          break;
        }
    }
  }
  MarkWorkbookUnsaved();
  FIOMgr.Disconnect();
  return true;
}

bool TMacroXlsIO::UpdateUbicFunzAfterBuild() {
  if (FStepList->Count() == 0) return false;
  const TMacroStep* first = FStepList->Items(0);
  if (!ConnectFor(true, first->XlsSheet, first->XlsFileName)) return false;
  // The columns as the project's header has them; without the main ones nothing is written.
  int headerRow = 0;
  if (!ReadHeader(headerRow)) {
    FIOMgr.Disconnect();
    return false;
  }
  for (int i = 0; i < FStepList->Count(); ++i) {
    const TMacroStep* step = FStepList->Items(i);
    if (!step->Enabled || step->XlsRowNumber <= 0) continue;
    const int r = step->XlsRowNumber;
    FIOMgr.Write(r, "SIG_RIF", step->Sigla);
    FIOMgr.Write(r, "UBI_RIF", step->Ubic);
    FIOMgr.Write(r, "FUN_RIF", step->Funz);
    if (step->StepType == mstMacro && step->HasPosition) {
      FIOMgr.Write(r, "POS_HOR", FloatToStrDot(step->Pt.X));
      FIOMgr.Write(r, "POS_VER", FloatToStrDot(step->Pt.Y));
    }
  }
  MarkWorkbookUnsaved();
  FIOMgr.Disconnect();
  return true;
}

}  // namespace qn::macrolib
