// Shared small routines of the connector: reference designations, wire cross-sections,
// duplicate counting, identifier increments, the hand-off file writers and the bitmap
// rotation.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

#include "common/settings/ini_routines.h"

namespace qn {

QString ComposeDesignation(const QString& device, const QString& location, const QString& function, bool slash);
QString StripLeadingChar(const QString& text, QChar ch);
QString ComposeRelativeDesignation(const QString& device, const QString& location, const QString& function,
                                   const QString& contextLocation, const QString& contextFunction, bool relative,
                                   bool slash);
// With `relative`, the designation of deviceUF relative to the context; without, `device`
// alone.
QString ComposeDesignationEx(const QString& device, const QString& deviceUF, const QString& location,
                             const QString& function, bool relative, bool slash, const QString& contextLocation,
                             const QString& contextFunction);
// True only for "=F+L-D", "+L-D", "=F-D" shapes; the three parts emptied first.
bool SplitDesignation(const QString& text, QString& device, QString& location, QString& function);

double AwgToMm2(int gauge);
double WireSectionMm2(const QString& text);
// A text of digits, blanks, commas and points as "0.## mm²"; any other text as it is.
QString FormatSectionMm2(const QString& text);

// Trimmed a, then trimmed b with the separator before it unless b is empty or starts with it.
QString JoinWithSeparator(const QString& a, const QString& b, const QString& separator);
// The device, its group in brackets and its suffix after "-".
QString DeviceWithIndex(const QString& device, const QString& group, const QString& suffix);
// "device[group]-suffix:pin" with location and function, relative to the context when asked;
// a panel or outside location counts as none.
QString ComposePinDesignation(const QString& device, const QString& pin, const QString& location,
                              const QString& function, const QString& group, const QString& suffix, bool relative,
                              const QString& contextLocation, const QString& contextFunction);

// Each item once, repeats counted as "T[n]", joined by ";"; the repeats leave the list.
QString CompressDuplicates(QStringList& list);
// Empty for the translated words for the panel itself and for outside, which are no place.
QString ClearPanelLocation(const QString& location);
// A whole non-negative number as it is; any other text without its trailing digits and
// superscripts ("¹", "²", "³", "¨").
QString StripTrailingDigits(const QString& text);
// K09 -> K10, Z -> ZA, AZ -> BA, no letters or digits -> text + "(1)"; Default when empty.
QString IncrementIdentifier(const QString& current, const QString& defaultValue);

// Hand-off file: drag01.ini anew with the head, in memory until FlushAndFreeIni.
std::unique_ptr<TCustomIniFile> NewDragMemIni(const QString& action, int selected);
// Values are written on one line: line breaks are dropped so that a name cannot add keys.
void WriteDragSheetItem(TCustomIniFile& ini, int n, const QString& sheet, const QString& drawing);
void WriteEntityRef(TCustomIniFile& ini, const QString& drawing, const QString& handle, int n);

// Mode 0: 90 degrees counter-clockwise; 1: mirror left to right; other: about the diagonal.
QImage RotateBitmap90(const QImage& source, int mode);

}  // namespace qn
