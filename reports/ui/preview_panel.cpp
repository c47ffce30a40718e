#include "reports/ui/preview_panel.h"

#include "reports/engine/header_print.h"
#include "reports/headers/company_data.h"
#include "reports/headers/header_tags.h"
#include "common/forms/control_routines.h"

#include <QImage>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace qn {

int RoundEven(double value) { return int(std::nearbyint(value)); }

namespace {

// The panels each band was rendered on; a destroyed panel drops out by itself.
QHash<const TCustomBand*, std::vector<QPointer<TPreviewPanel>>>& PanelLists() {
  static QHash<const TCustomBand*, std::vector<QPointer<TPreviewPanel>>> lists;
  return lists;
}

double ZoomFactor(const TCustomBand* band) { return band ? band->Zoom / 100.0 : 1.0; }

}  // namespace

// ---- entity controls ----

TEntityControl::TEntityControl(TCBEntity* entity, TPreviewPanel* panel)
    : QLabel(panel), FEntity(entity), FPanel(panel) {
  setAttribute(Qt::WA_NoSystemBackground);
  if (IsImage()) setScaledContents(false);
  show();
}

bool TEntityControl::IsImage() const { return dynamic_cast<TCBImage*>(FEntity) != nullptr; }

void TEntityControl::UpdateControl() {
  TCustomBand* band = FEntity->Owner;
  if (auto* image = dynamic_cast<TCBImage*>(FEntity)) {
    FPicture = QPixmap();
    if (!image->Picture.Empty()) FPicture.loadFromData(image->Picture.Data);
    resize(FPanel->Mm2Pixel(image->Width), FPanel->Mm2Pixel(image->Height));
  } else if (auto* label = dynamic_cast<TCBLabel*>(FEntity)) {
    QFont font = reports::BandFontToQFont(label->Font);
    font.setPointSize(std::max(1, label->Font.Size * band->Zoom / 100));
    setFont(font);
    setText(GlobalHeaderTags().Parse(label->Text));
    setAlignment(label->Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                 : label->Alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                : Qt::AlignLeft);
    if (label->AutoSize) {
      adjustSize();
      label->Width = FPanel->Pixel2MM(width());
    } else {
      adjustSize();
      resize(FPanel->Mm2Pixel(label->Width), height());
    }
  }
  const QRect previous = geometry();
  int left = x();
  const int offSet = FPanel->OffSet();
  switch (FEntity->AnchorsLR) {
    case TAnchorsLR::akLeft: left = FPanel->Mm2Pixel(FEntity->Left + offSet); break;
    case TAnchorsLR::akRight: left = FPanel->Mm2Pixel(band->SheetWidth() - FEntity->Left + offSet) - width(); break;
    case TAnchorsLR::akCenter: left = FPanel->Mm2Pixel(band->SheetWidth() / 2 + offSet) - width() / 2; break;
    case TAnchorsLR::akNone: break;
  }
  const int top = FEntity->Anchors ? FPanel->Mm2Pixel(band->Height() - FEntity->Top) : FPanel->Mm2Pixel(FEntity->Top);
  move(left, top);
  if (!CheckInsideArea(previous)) ControlChanged();
  update();
  FPanel->update();
}

bool TEntityControl::CheckInsideArea(const QRect& previous) {
  TCustomBand* band = FEntity->Owner;
  const double zoom = ZoomFactor(band);
  const QRect r = geometry();
  const bool inside = r.left() >= 0 && r.top() >= 0 &&
                      x() + width() <= zoom * MmToPixels(std::trunc(band->SheetWidth()), FPanel->Dpi) &&
                      y() + height() <= zoom * MmToPixels(std::trunc(band->Height()), FPanel->Dpi);
  if (!inside) setGeometry(previous);
  return inside;
}

void TEntityControl::ControlChanged() {
  TCustomBand* band = FEntity->Owner;
  const int offSet = FPanel->OffSet();
  switch (FEntity->AnchorsLR) {
    case TAnchorsLR::akRight: FEntity->Left = band->SheetWidth() - FPanel->Pixel2MM(x() + width()) + offSet; break;
    case TAnchorsLR::akCenter: FEntity->Left = band->SheetWidth() / 2 - FPanel->Pixel2MM(width() / 2) - offSet; break;
    default: FEntity->Left = FPanel->Pixel2MM(x()) - offSet; break;
  }
  FEntity->Top = FEntity->Anchors ? band->Height() - FPanel->Pixel2MM(y()) : FPanel->Pixel2MM(y());
  FEntity->Width = FPanel->Pixel2MM(width());
  FEntity->Height = FPanel->Pixel2MM(height());
  if (FEntity->Selected() && band->OnSelChanged) band->OnSelChanged(*band);
}

void TEntityControl::ShiftControl(int position) {
  TCustomBand* band = FEntity->Owner;
  int left;
  switch (FEntity->AnchorsLR) {
    case TAnchorsLR::akRight:
      left = FPanel->Mm2Pixel(band->SheetWidth() - FEntity->Left - FPanel->Pixel2MM(width()) + position);
      break;
    case TAnchorsLR::akCenter:
      left = FPanel->Mm2Pixel(band->SheetWidth() / 2 - FPanel->Pixel2MM(width() / 2) + position);
      break;
    default: left = FPanel->Mm2Pixel(FEntity->Left + position); break;
  }
  const int top = FEntity->Anchors ? FPanel->Mm2Pixel(band->Height() - FEntity->Top) : FPanel->Mm2Pixel(FEntity->Top);
  move(left, top);
}

double TEntityControl::ControlTop() const { return FPanel->Pixel2MM(y()); }

QPoint TEntityControl::AnchorPoint() const {
  if (!IsImage()) {
    if (FEntity->AnchorsLR == TAnchorsLR::akCenter) return {x() + width() / 2, y() + height()};
    if (FEntity->AnchorsLR == TAnchorsLR::akRight) return {x() + width(), y() + height()};
  }
  return pos();
}

bool TEntityControl::LoadImage(const QString& imageFile, const TBandPicture* defaultPicture) {
  auto* image = dynamic_cast<TCBImage*>(FEntity);
  if (!image || !image->LoadImage(imageFile, defaultPicture)) return false;
  QImage picture;
  if (image->ImageAdjust && picture.loadFromData(image->Picture.Data)) {
    const int zoom = FEntity->Owner->Zoom;
    resize(picture.width() * zoom / 100, picture.height() * zoom / 100);
    image->Width = FPanel->Pixel2MM(width());
    image->Height = FPanel->Pixel2MM(height());
  }
  UpdateControl();
  return true;
}

void TEntityControl::CalcDragOffset() { DragOffset = PtMoveFrom - AnchorPoint(); }

void TEntityControl::PlaceControlAt(QPoint pt) {
  const QRect previous = geometry();
  const QPoint shift = pt - AnchorPoint();
  move(pos() + shift);
  CheckInsideArea(previous);
}

bool TEntityControl::Move(QPoint& moveTo) {
  QPoint target = moveTo - DragOffset;
  if (FEntity->AnchorsLR == TAnchorsLR::akCenter) target.setX(PtMoveFrom.x() - DragOffset.x());
  const int left = int(std::trunc(FEntity->Left)), top = int(std::trunc(FEntity->Top));
  PlaceControlAt(FPanel->PointInGrid(target));
  ControlChanged();
  moveTo = QPoint(int(std::trunc(FEntity->Left)) - left, int(std::trunc(FEntity->Top)) - top);
  if (!moveTo.isNull()) FPanel->update();
  return true;
}

void TEntityControl::mousePressEvent(QMouseEvent* event) {
  if (FPanel->ShowOnly) return;
  TCustomBand* band = FEntity->Owner;
  FPanel->Dragging = true;
  PtMoveFrom = mapToParent(event->position().toPoint());
  CalcDragOffset();
  band->Select(FEntity, !(event->modifiers() & Qt::ShiftModifier));
  FPanel->update();
}

void TEntityControl::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !FPanel->Dragging) return;
  MoveBy(mapToParent(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TEntityControl::MoveBy(QPoint cursor, bool shift) {
  if (std::abs(FPanel->Pixel2MM(cursor.x() - PtMoveFrom.x())) < 1 &&
      std::abs(FPanel->Pixel2MM(cursor.y() - PtMoveFrom.y())) < 1)
    return;
  QPoint change = cursor;
  if (!Move(change) || change.isNull() || !shift) return;
  TCustomBand* band = FEntity->Owner;
  // A bottom-anchored top counts upwards and a right-anchored left leftwards: the change is
  // turned into a move on screen by the dragged entity's anchors and back into a change of
  // Left and Top by each other entity's own, so texts anchored to different edges still move
  // together. A centred text keeps its place across, as it does when dragged itself.
  const int downwards = FEntity->Anchors ? -change.y() : change.y();
  const int rightwards = FEntity->AnchorsLR == TAnchorsLR::akRight ? -change.x() : change.x();
  for (qsizetype i = 0; i < band->SelCount(); ++i) {
    TCBEntity* other = band->GetSelectItems(i);
    if (other == FEntity) continue;
    if (other->AnchorsLR == TAnchorsLR::akRight) other->Left -= rightwards;
    else if (other->AnchorsLR != TAnchorsLR::akCenter) other->Left += rightwards;
    other->Top += other->Anchors ? -downwards : downwards;
    if (TEntityControl* control = FPanel->ControlOf(other)) control->UpdateControl();
  }
}

void TEntityControl::mouseReleaseEvent(QMouseEvent*) {
  if (FPanel->ShowOnly) return;
  FPanel->Dragging = false;
  ControlChanged();
}

void TEntityControl::paintEvent(QPaintEvent* event) {
  if (!IsImage()) return QLabel::paintEvent(event);
  if (FPicture.isNull()) return;
  // Stretched over the whole control, as the printed band shows it.
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), FPicture);
}

// ---- panel ----

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  Dpi = screen ? RoundEven(screen->logicalDotsPerInchX()) : 96;
  if (Dpi <= 0) Dpi = 96;
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

TPreviewPanel::~TPreviewPanel() = default;

int TPreviewPanel::Mm2Pixel(double value) const { return RoundEven(value * ZoomFactor(FCustomBand) * Dpi / 25.4); }

double TPreviewPanel::Pixel2MM(double value) const {
  double mm = RoundEven(value * 25.4 / Dpi);
  if (FCustomBand && FCustomBand->Zoom > 0) mm /= FCustomBand->Zoom / 100.0;
  return mm;
}

void TPreviewPanel::UpdateHeight() {
  if (FCustomBand) setFixedHeight(Mm2Pixel(FCustomBand->Height()));
}

double TPreviewPanel::SnapToGrid(int p) const {
  const double q = Pixel2MM(p) / FSnap;
  const double fraction = q - std::trunc(q);
  return fraction <= 0.5 ? std::trunc(q) * FSnap : RoundEven(q) * FSnap;
}

QPoint TPreviewPanel::PointInGrid(QPoint pt) const {
  if (FSnap <= 0) return pt;
  return {Mm2Pixel(SnapToGrid(pt.x()) + (FOffSet % FSnap)), Mm2Pixel(SnapToGrid(pt.y()))};
}

void TPreviewPanel::SetCustomBand(TCustomBand* band) {
  if (band == FCustomBand) return;
  FCustomBand = band;
  UpdateHeight();
}

void TPreviewPanel::SetShowGrid(bool value) {
  if (value == FShowGrid) return;
  FShowGrid = value;
  update();
}

void TPreviewPanel::SetSnap(int value) {
  if (value == FSnap) return;
  FSnap = value;
  if (FCustomBand) FCustomBand->Snap = value;
}

void TPreviewPanel::SetOffSet(int value) {
  FOffSet = value;
  for (TEntityControl* control : FControls) control->ShiftControl(value);
  update();
}

// A control per entity on each panel that shows the band: a control is a child widget of one
// panel, so two panels of the same band cannot share it.
void TPreviewPanel::RenderEntities() {
  for (TEntityControl* control : FControls) delete control;
  FControls.clear();
  if (!FCustomBand) return;
  for (qsizetype i = 0; i < FCustomBand->Count(); ++i) {
    auto* control = new TEntityControl(FCustomBand->Items(i), this);
    FControls.push_back(control);
    control->UpdateControl();
  }
}

TEntityControl* TPreviewPanel::ControlOf(const TCBEntity* entity) const {
  for (TEntityControl* control : FControls)
    if (control->Entity() == entity) return control;
  return nullptr;
}

void TPreviewPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (FShowGrid) PaintGrid(painter);
  if (ShowRuler) return PaintRuler(painter, AxisRuler);
  if (!FCustomBand) return;
  painter.setPen(Qt::black);
  for (TEntityControl* control : FControls)
    if (control->Entity()->Selected()) painter.drawRect(control->geometry().adjusted(-1, -1, 0, 0));
}

void TPreviewPanel::PaintGrid(QPainter& painter) {
  if (FSnap <= 0 || !FCustomBand) return;
  // Drawn off screen, then copied in one step.
  QPixmap bitmap(size());
  bitmap.fill(Qt::transparent);
  {
    QPainter grid(&bitmap);
    grid.setPen(QColor(0xC0, 0xC0, 0xC0));
    const double sheetWidth = FCustomBand->SheetWidth();
    double last = -8;
    for (int x = 0; x <= sheetWidth; x += FSnap) {
      if (std::abs(Mm2Pixel(x - last)) >= 8) {
        grid.drawLine(Mm2Pixel(x + FOffSet), 0, Mm2Pixel(x + FOffSet), height());
        last = x + FOffSet;
      }
      double lastY = -8;
      for (int y = 0; Mm2Pixel(y) <= height(); y += FSnap) {
        if (std::abs(Mm2Pixel(y - lastY)) >= 8) {
          grid.drawLine(0, Mm2Pixel(y), Mm2Pixel(sheetWidth + FOffSet), Mm2Pixel(y));
          lastY = y;
        }
      }
    }
  }
  painter.drawPixmap(0, 0, bitmap);
}

void TPreviewPanel::PaintRuler(QPainter& painter, TAxis axis) {
  RulerNumbers.clear();
  if (!FCustomBand || FSnap <= 0) return;
  painter.setPen(Qt::black);
  QFont font = painter.font();
  font.setPointSize(std::max(1, FCustomBand->Zoom * 6 / 100));
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const double tickShort = 2.5, tickLong = 5;
  if (axis == TAxis::axVertical) {
    const int bottom = height() - 1;
    painter.drawLine(0, bottom, width(), bottom);
    for (int i = 0; i <= int(std::trunc(FCustomBand->SheetWidth())); ++i) {
      const int x = Mm2Pixel(i + FOffSet);
      const bool major = i % 5 == 0;
      const int length = Mm2Pixel(major ? tickLong : tickShort);
      painter.drawLine(x, bottom, x, bottom - length);
      if (!major) continue;
      const QString number = QString::number(i);
      painter.drawText(x - metrics.horizontalAdvance(number) / 2, bottom - length - metrics.descent(), number);
      RulerNumbers.push_back(i);
    }
  } else {
    const int right = width() - 1;
    painter.drawLine(right, Mm2Pixel(FOffSet), right, height());
    for (int i = 0; i <= int(std::trunc(FCustomBand->SheetHeight())); ++i) {
      const int y = Mm2Pixel(i + FOffSet);
      const bool major = i % 5 == 0;
      const int length = Mm2Pixel(major ? tickLong : tickShort);
      painter.drawLine(right, y, right - length, y);
      if (!major) continue;
      const QString number = QString::number(i);
      painter.save();
      painter.translate(right - length - metrics.descent(), y + metrics.horizontalAdvance(number) / 2);
      painter.rotate(-90);
      painter.drawText(0, 0, number);
      painter.restore();
      RulerNumbers.push_back(i);
    }
  }
}

void RenderBand(TCustomBand& band, TPreviewPanel& panel) {
  LoadFirm(band.DatiDitta, band.ProjectFile);
  panel.SetCustomBand(&band);
  panel.RenderEntities();
  for (TEntityControl* control : panel.Controls()) {
    auto* image = dynamic_cast<TCBImage*>(control->Entity());
    if (image && image->UseCurrentFirmImage) control->LoadImage(band.DatiDitta.Logo);
  }
  panel.SetSnap(band.Snap);
  auto& list = PanelLists()[&band];
  std::erase_if(list, [](const QPointer<TPreviewPanel>& p) { return p.isNull(); });
  for (const auto& p : list)
    if (p == &panel) return;
  list.emplace_back(&panel);
}

std::vector<TPreviewPanel*> BandPanels(const TCustomBand& band) {
  std::vector<TPreviewPanel*> result;
  for (const auto& p : PanelLists().value(&band))
    if (p) result.push_back(p);
  return result;
}

}  // namespace qn
