// Typed accessors of the drawing variables.
#include "engine/vars/drawing_variables.h"

#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"

namespace engine {
namespace {

double PositiveOr(double value, double fallback) { return value > 0 ? value : fallback; }

}  // namespace

double GetDrawingVariable(const QString& name, double defaultValue, dk::DkDatabase* database) {
  return GetDictDouble(kDrawingVariables, name, defaultValue, database);
}

QString GetDrawingVariableText(const QString& name, dk::DkDatabase* database, const QString& unreadable) {
  return GetDictString(kDrawingVariables, name, unreadable, database);
}

bool SetDrawingVariable(const QString& name, const QString& text, dk::DkDatabase* database) {
  return SetDictString(kDrawingVariables, name, text, database);
}

bool SetDrawingVariable(const QString& name, double value, dk::DkDatabase* database) {
  return SetDictString(kDrawingVariables, name, FormatFixed(value), database);
}

double GetSymbolScale(dk::DkDatabase* database) {
  return PositiveOr(GetDrawingVariable(QStringLiteral("SCALASIM"), 1, database), 1);
}

double GetDrawingScale(dk::DkDatabase* database) {
  return PositiveOr(GetDrawingVariable(QStringLiteral("SCALADIS"), 1, database), 1);
}

double GetLayoutScale(dk::DkDatabase* database, double* sheetScale) {
  double drawing = GetDrawingVariable(QStringLiteral("LAYOUTSCALE"), 0, database);
  if (!(drawing > 0)) {
    QString text;
    drawing = ReadIniString(SuitePaths().MainIniFile, QStringLiteral("Layout"), QStringLiteral("LayoutScale"), &text)
                  ? PositiveOr(LeadingDouble(text), 10)
                  : 10;
  }
  double sheet = 0;
  ReadSheetInfo(sheet, database);
  if (sheetScale) {
    *sheetScale = sheet;
    return drawing;
  }
  return sheet > 0 ? sheet : drawing;
}

void SetLayoutScale(double scale, const double* sheetScale) {
  if (scale > 0 && GetDrawingVariable(QStringLiteral("LAYOUTSCALE"), 0) != scale) {
    SetDrawingVariable(QStringLiteral("LAYOUTSCALE"), scale);
    if (dk::DkDatabase* db = CurrentDatabase()) db->setHeaderReal(QStringLiteral("$DIMLFAC"), scale);
  }
  if (sheetScale) WriteSheetInfo(*sheetScale);
}

void GetSheetSize(double& width, double& height, dk::DkDatabase* database) {
  width = PositiveOr(GetDrawingVariable(QStringLiteral("XMAX"), 420, database), 420);
  height = PositiveOr(GetDrawingVariable(QStringLiteral("YMAX"), 300, database), 300);
}

void GetSheetOrigin(double& x, double& y, dk::DkDatabase* database) {
  x = GetDrawingVariable(QStringLiteral("X1"), 0, database);
  y = GetDrawingVariable(QStringLiteral("Y1"), 0, database);
}

void GetSheetRefPoint(double& x, double& y, dk::DkDatabase* database) {
  x = GetDrawingVariable(QStringLiteral("XRIF"), 0, database);
  y = GetDrawingVariable(QStringLiteral("YRIF"), 0, database);
}

double GetGridModule() { return PositiveOr(GetDrawingVariable(QStringLiteral("MODULO"), 5), 5); }

void GetSheetBorders(double& left, double& right, double& top, double& bottom) {
  left = GetDrawingVariable(QStringLiteral("BORDER_LEFT"), 5);
  right = GetDrawingVariable(QStringLiteral("BORDER_RIGHT"), 5);
  top = GetDrawingVariable(QStringLiteral("BORDER_TOP"), 5);
  bottom = GetDrawingVariable(QStringLiteral("BORDER_BOTTOM"), 20);
}

double GetUnitFactor(dk::DkDatabase* database) {
  const QString units = GetDrawingVariableText(QStringLiteral("UNITAMIS"), database, QStringLiteral("1"));
  if (units == QLatin1String("1")) return 0.001;
  if (units == QLatin1String("2")) return 0.01;
  return 1.0;
}

void SetDrawingUnitsAndScale(double scale, double symbolScale, const QString& units) {
  SetDrawingVariable(QStringLiteral("UNITAMIS"), units);
  SetDrawingVariable(QStringLiteral("SCALADIS"), scale);
  if (symbolScale > 0) {
    const double old = GetSymbolScale();
    if (old > 0) {
      for (const QString& name : {QStringLiteral("DIST_MORS"), QStringLiteral("DIST_PIN")})
        SetDrawingVariable(name, GetDrawingVariable(name, 2.5) / old * symbolScale);
    }
    SetDrawingVariable(QStringLiteral("SCALASIM"), symbolScale);
  }
  // Units other than the three known ones keep the scale as the base height.
  double base = scale;
  if (units == QLatin1String("2")) base = scale * 0.1;
  else if (units == QLatin1String("3")) base = scale * 0.001;
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  const struct { const char* name; double factor; } styles[] = {{"ALT2", 2}, {"ALT3", 3}, {"ALT4", 4}};
  for (const auto& style : styles) {
    try {
      auto* table = db->open<dk::DkSymbolTable>(db->textStyleTableId(), dk::DkOpenMode::kForRead);
      const dk::DkObjectId id = table->getAt(QLatin1String(style.name));
      if (id.isNull()) continue;
      auto* record = db->open<dk::DkTextStyleTableRecord>(id, dk::DkOpenMode::kForWrite);
      record->height = style.factor * base;
      record->close();
    } catch (const dk::DkError&) {
    }
  }
}

}  // namespace engine
