// Small routines that dialogs share on their controls: enabling a container's controls,
// texts shortened with an ellipsis, millimetres and screen pixels, the desktop rectangle.
#pragma once

#include "platform/win/message_presenter.h"  // WindowId

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QComboBox;
class QFont;
class QImage;
class QAction;
class QPainter;
class QFontMetrics;
class QWidget;

namespace qn {

class TCustomImageList;
class TImageList;

// Enables or disables the controls inside `container`, depth first. List views stay
// enabled and become read-only instead (so they still scroll); tab widgets and pages,
// labels, grids, group boxes, forms, toolbars and scroll areas keep their state.
void SetChildControlsEnabled(QWidget* container, bool enabled);
// The direct children of a group box, then the group box itself.
void SetGroupBoxEnabled(QWidget* groupBox, bool enabled);
// A list view set read-only by SetChildControlsEnabled.
bool IsListViewReadOnly(const QWidget* listView);

// `text` cut from the end with "..." appended until it fits in width − 2 × margin; "..."
// alone when not even one character fits. Unchanged when it fits or is empty.
QString EllipsisText(const QString& text, const QFontMetrics& metrics, int width, int margin);

// Alignment of DrawTextInRect: 0 left, 1 right, 2 centre.
// Shortens `text` to the rectangle's width (EllipsisText), centres it vertically, places
// it by `alignment` with `margin` and, with `draw`, draws it clipped; the text's size.
// Without a painter the size is empty and nothing changes.
QSize DrawTextInRect(QString& text, QPainter* painter, int alignment, const QRect& rect, bool draw,
                     int margin);
QSize DrawCellText(const QString& text, QPainter* painter, int alignment, const QRect& rect, int margin);

// The height of `text` wrapped at word boundaries within `width`, with the font's leading.
int TextHeightWrapped(const QString& text, const QFont& font, int width);
// `bitmap` becomes the list's image size, white, with image `index` drawn at 0,0.
void DrawImageListItem(const TCustomImageList* list, int index, QImage& bitmap);
// The image's hint; the image (and its hint) shown only when the text is not empty; its
// hint then shows as soon as the pointer enters it and stays 10 seconds.
void SetImageHintBalloon(QWidget* image, const QString& text);
// For a control painted by the custom style, the style's value of the system colour
// `color` (the role it has in the application's palette); else `color`.
QColor StyledColor(const QColor& color, const QWidget* control);
// The platform's folder dialog on an existing folder, starting in `folder`; true and
// `folder` set when one was chosen.
bool SelectFolderDialog(win::WindowId owner, const QString& title, QString& folder);

double PixelsToMm(int pixels, double dpi);
// Millimetres to pixels, to the nearest integer with halves to the even neighbour.
int MmToPixels(double millimetres, double dpi);
double ScreenPixelsToMm(int pixels);
int ScreenMmToPixels(double millimetres);

// The bounding rectangle of all monitors.
QRect DesktopRect();
// Moves a top-level window back inside the desktop rectangle (left and top edges first).
void KeepOnDesktop(QWidget* form);

// Selects `index` when valid, else the first item when there is one.
void SetComboIndexSafe(QComboBox* combo, int index);
// The action's caption, and its hint: `hint` (or the caption when empty) without "&".
void SetActionCaption(QAction* action, const QString& caption, const QString& hint);
// Shows every tab page around `control`, outwards, then focuses it.
void FocusControlShowPage(QWidget* control);
// Shows or hides each control of the list.
void SetControlsVisible(bool visible, const QList<QWidget*>& controls);

// The module's bitmap resource `name` ("qnres:<name>.dib", a bitmap as a resource holds it:
// without the 14-byte file header) into `bitmap`; false without a bitmap or resource.
bool LoadBitmapResource(QImage* bitmap, const QString& name);

// The shell's image-list sizes.
enum TShellImageListSize { SHIL_LARGE = 0, SHIL_SMALL = 1, SHIL_EXTRALARGE = 2, SHIL_SYSSMALL = 3, SHIL_JUMBO = 4 };
// The module's list of system icons at a size (32, 16, 48, 16, 256 pixels); an index from
// ShellIconIndex draws the same icon in every size. Null for an unknown size.
TImageList* ShellImageList(int size);
// The system icon index of `name` taken as a file name, without touching the disk ("folder",
// in any case, is a folder's); -1 when the system has no icon for it.
int ShellIconIndex(const QString& name);

}  // namespace qn
