// The drawing variables: the electrical settings every drawing carries in its dictionary
// QNVARS, one xrecord per variable, read through typed accessors with their defaults.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

namespace engine {

inline const QString kDrawingVariables = QStringLiteral("QNVARS");

// A variable as a number (a text's number or a real), the default when missing; as a text
// (empty when missing, `unreadable` when QNVARS cannot be had). Both make an empty QNVARS
// when the drawing has none.
double GetDrawingVariable(const QString& name, double defaultValue, dk::DkDatabase* database = nullptr);
QString GetDrawingVariableText(const QString& name, dk::DkDatabase* database = nullptr,
                               const QString& unreadable = QString());
// Writes a variable as a text, or a number with "%f"; false when the kit refuses.
bool SetDrawingVariable(const QString& name, const QString& text, dk::DkDatabase* database = nullptr);
bool SetDrawingVariable(const QString& name, double value, dk::DkDatabase* database = nullptr);

// SCALASIM and SCALADIS: 1 when missing or not above 0.
double GetSymbolScale(dk::DkDatabase* database = nullptr);
double GetDrawingScale(dk::DkDatabase* database = nullptr);
// The drawing's layout scale: LAYOUTSCALE when above 0, else key LayoutScale of section
// Layout of the main settings file (10 when missing or not above 0). The current sheet's
// own scale (QNINFO; 10 when not above 0, 0 without one) goes to `sheetScale` when given;
// without it, a sheet scale above 0 is answered in place of the drawing's.
double GetLayoutScale(dk::DkDatabase* database = nullptr, double* sheetScale = nullptr);
// Writes LAYOUTSCALE and DIMLFAC of the current drawing when the scale is above 0 and
// differs from the stored one; a given sheet scale goes to the current sheet's QNINFO.
void SetLayoutScale(double scale, const double* sheetScale = nullptr);
// XMAX and YMAX: 420 and 300 when missing or not above 0.
void GetSheetSize(double& width, double& height, dk::DkDatabase* database = nullptr);
void GetSheetOrigin(double& x, double& y, dk::DkDatabase* database = nullptr);
void GetSheetRefPoint(double& x, double& y, dk::DkDatabase* database = nullptr);
// MODULO: 5 when missing or not above 0.
double GetGridModule();
// Stored values as they are; 5, 5, 5 and 20 when missing.
void GetSheetBorders(double& left, double& right, double& top, double& bottom);
// Metres per drawing unit from UNITAMIS: "1" 0.001, "2" 0.01, any other text 1.
double GetUnitFactor(dk::DkDatabase* database = nullptr);
// Stores units, drawing and symbol scale; rescales DIST_MORS and DIST_PIN with the symbol
// scale and sets the heights of the styles ALT2, ALT3 and ALT4.
void SetDrawingUnitsAndScale(double scale, double symbolScale, const QString& units);

}  // namespace engine
