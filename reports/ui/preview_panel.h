// The surface a band template is shown on: its texts and pictures as screen controls at the
// band's zoom over a millimetre grid, or one of the two rulers beside it. The controls convert
// between the entities' millimetres and their pixel bounds, honour the anchors, stay inside
// the sheet and are dragged with the mouse (snapped to the grid; with Shift the other
// selected entities follow by whole millimetres).
#pragma once

#include "reports/headers/custom_band.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace qn {

class TPreviewPanel;

enum class TAxis { axVertical, axHorizontal };

// Round to the nearest integer, an exact half to the even neighbour.
int RoundEven(double value);

// The control of one entity on one panel: a label sizing itself to its text, or an image
// stretching and centring the picture.
class TEntityControl : public QLabel {
 public:
  TEntityControl(TCBEntity* entity, TPreviewPanel* panel);
  TCBEntity* Entity() const { return FEntity; }
  bool IsImage() const;

  // The entity's millimetres into the control's bounds (back to the former bounds when that
  // leaves the sheet).
  void UpdateControl();
  // The control's bounds into the entity's millimetres.
  void ControlChanged();
  void ShiftControl(int position);
  double ControlTop() const;
  // Inside the sheet; otherwise the control gets `previous` back.
  bool CheckInsideArea(const QRect& previous);
  void CalcDragOffset();
  void PlaceControlAt(QPoint pt);
  // Moves the anchor point towards `moveTo` (snapped); `moveTo` returns the change of the
  // whole millimetres of Left and Top.
  bool Move(QPoint& moveTo);
  // The point of the control that follows the mouse, in panel coordinates.
  QPoint AnchorPoint() const;
  // An image entity's TCBImage::LoadImage; with ImageAdjust the control then takes the
  // picture's natural size at the band's zoom, and the entity its size in millimetres.
  bool LoadImage(const QString& imageFile, const TBandPicture* defaultPicture = nullptr);

  QPoint PtMoveFrom;
  QPoint DragOffset;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void MoveBy(QPoint cursor, bool shift);
  TCBEntity* FEntity;
  TPreviewPanel* FPanel;
  QPixmap FPicture;  // the image entity's picture, decoded once per update
};

class TPreviewPanel : public QWidget {
 public:
  explicit TPreviewPanel(QWidget* parent = nullptr);
  ~TPreviewPanel() override;

  int Mm2Pixel(double value) const;
  double Pixel2MM(double value) const;
  void UpdateHeight();
  QPoint PointInGrid(QPoint pt) const;
  double SnapToGrid(int p) const;

  TCustomBand* CustomBand() const { return FCustomBand; }
  void SetCustomBand(TCustomBand* band);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool value);
  int Snap() const { return FSnap; }
  void SetSnap(int value);
  int OffSet() const { return FOffSet; }
  void SetOffSet(int value);

  // The entities' controls made anew from the band (each once).
  void RenderEntities();
  TEntityControl* ControlOf(const TCBEntity* entity) const;
  const std::vector<TEntityControl*>& Controls() const { return FControls; }
  // The selected controls' frames and the grid or ruler again.
  void Repaint() { update(); }

  int Dpi;
  bool ShowRuler = false;
  TAxis AxisRuler = TAxis::axVertical;
  bool ShowOnly = false;
  bool Dragging = false;
  // The ruler numbers drawn at the last paint.
  std::vector<int> RulerNumbers;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintGrid(QPainter& painter);
  void PaintRuler(QPainter& painter, TAxis axis);

  int FSnap = 5;
  bool FShowGrid = true;
  TCustomBand* FCustomBand = nullptr;
  int FOffSet = 0;
  std::vector<TEntityControl*> FControls;  // children of the panel
};

// Loads the band's company data from its project, renders every entity on the panel, gives
// the panel the band's snap and lists the panel with the band (once).
void RenderBand(TCustomBand& band, TPreviewPanel& panel);
// The panels the band was rendered on that still exist.
std::vector<TPreviewPanel*> BandPanels(const TCustomBand& band);

}  // namespace qn
