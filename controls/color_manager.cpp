// Wire colour codes, their descriptions and glyphs.
#include "controls/color_manager.h"

#include <QPainter>
#include <QPolygon>

#include "common/forms/image_lists.h"
#include "common/messages/resource_text.h"

namespace qn {

namespace {

struct TKnownColor {
  const char* Code;
  quint32 Value;
  const char* Desc;
};

const TKnownColor kColors[] = {
    {"WT", 0xFFFFFF, "Bianco"},     {"WH", 0xFFFFFF, "Bianco"},       {"GN", 0x00CE00, "Verde"},
    {"YL", 0x00FFFF, "Giallo"},     {"YE", 0x00FFFF, "Giallo"},       {"RD", 0x0000FF, "Rosso"},
    {"BK", 0x000000, "Nero"},       {"BN", 0x336699, "Marrone"},      {"PK", 0xCCCCFF, "Rosa"},
    {"BU", 0xFF0000, "Blu chiaro"}, {"GY", 0xC0C0C0, "Grigio"},       {"VL", 0xCC0099, "Viola"},
    {"VT", 0xCC0099, "Viola"},      {"OR", 0x0080FF, "Arancio"},      {"OG", 0x0080FF, "Arancio"},
    {"TQ", 0xF0D896, "Turchese"},   {"BGE", 0x95B9DD, "Beige"},       {"DG", 0x808080, "Grigio scuro"},
    {"SCH", 0x959F9C, "Schermatura"},
};

constexpr quint32 kBackground = 0x111111;

bool IsWholeNumber(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool IsNumberTail(QChar c) {
  return (c >= u'0' && c <= u'9') || c == QChar(0xB9) || c == QChar(0xB2) || c == QChar(0xB3) || c == QChar(0xA8);
}

// Placeholder pictures of the stated sizes: a wire end and a piece of wire.
QImage WirePicture(int width, bool head, bool tail, bool shield) {
  QImage image(width, 16, QImage::Format_RGB32);
  image.fill(ColorOfValue(kBackground));
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(shield ? QColor(156, 159, 149) : QColor(64, 64, 64));
  p.drawRect(head ? 8 : 0, 2, width - (head ? 8 : 0) - (tail ? 9 : 0), 12);
  p.setBrush(QColor(200, 120, 40));  // the bare conductor at the end
  if (head) p.drawRect(0, 6, 8, 4);
  if (tail) p.drawRect(width - 9, 6, 9, 4);
  return image;
}

}  // namespace

QColor ColorOfValue(quint32 value) { return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)); }

const char* const BasicWireColors[13] = {"BK", "BU", "BN", "GN", "GNYE", "GY", "OG", "PK", "RD", "TQ", "VT", "WH", "YE"};
const char* const CoreColorSequence[61] = {
    "WH",       "BN",       "GN",       "YE",       "GY",       "PK",       "BU",       "RD",       "BK",
    "VT",       "GY/PK",    "RD/BU",    "WH/GN",    "BN/GN",    "WH/YE",    "YE/BN",    "WH/GY",    "GY/BN",
    "WH/PK",    "PK/BN",    "WH/BU",    "BN/BU",    "WH/RD",    "BN/RD",    "WH/BK",    "BN/BK",    "GY/GN",
    "YE/GY",    "PK/GN",    "YE/PK",    "GN/BU",    "YE/BU",    "GN/RD",    "YE/RD",    "GN/BK",    "YE/BK",
    "GY/BU",    "PK/BU",    "GY/RD",    "PK/RD",    "GY/BK",    "PK/BK",    "BU/BK",    "RD/BK",    "WH/BN/BK",
    "YE/GN/BK", "GY/PK/BK", "RD/BU/BK", "WH/GN/BK", "BN/GN/BK", "WH/YE/BK", "YE/BN/BK", "WH/GY/BK", "GY/BN/BK",
    "WH/PK/BK", "PK/BN/BK", "WH/BU/BK", "BN/BU/BK", "WH/RD/BK", "BN/RD/BK", "BK/WH"};

TColorManager::TColorManager()
    : FImageList(std::make_unique<TImageList>(nullptr, 16, 16, 24)),
      FLBitmap(WirePicture(32, true, false, false)),
      FRBitmap(WirePicture(32, false, true, false)),
      FMBitmap(WirePicture(16, false, false, false)),
      FShieldRBitmap(WirePicture(32, false, true, true)),
      FShieldLBitmap(WirePicture(32, true, false, true)),
      FShieldMBitmap(WirePicture(16, false, false, true)) {}

TColorManager::~TColorManager() = default;

void TColorManager::Clear() {
  FDescList.clear();
  FList.clear();
  FImageList->Clear();
}

void TColorManager::SetDrawBitmaps(bool value) {
  if (value == FDrawBitmaps) return;
  FDrawBitmaps = value;
  FImageList->SetSize(value ? 32 : 16, 16);
  Clear();
}

QStringList TColorManager::SplitColorCode(const QString& code, QString* normalised) {
  QString text = code.trimmed();
  if (!IsWholeNumber(text))
    while (!text.isEmpty() && IsNumberTail(text.back())) text.chop(1);
  text = text.trimmed().toUpper();
  const qsizetype brace = text.indexOf(u'}');
  if (brace >= 0) text = text.mid(brace + 1);
  if (text == u"GNYE") text = QStringLiteral("GN/YE");
  if (normalised) *normalised = text;
  if (text.isEmpty()) return {};
  return text.split(u'/', Qt::SkipEmptyParts);
}

bool TColorManager::ColorFromCode(const QString& part, quint32& color, QString& desc) {
  for (const TKnownColor& known : kColors)
    if (part == QLatin1String(known.Code)) {
      color = known.Value;
      desc = ResourceText(QString::fromUtf8(known.Desc));
      return true;
    }
  return false;
}

TColorArray TColorManager::GetColors(const QString& color) const {
  TColorArray colors;
  for (const QString& part : SplitColorCode(color)) {
    quint32 value = 0;
    QString desc;
    colors.push_back(ColorFromCode(part, value, desc) ? value : 0);
  }
  return colors;
}

QString TColorManager::GetColorDesc(const QString& mark) const {
  QStringList descs;
  for (const QString& part : SplitColorCode(mark)) {
    quint32 value = 0;
    QString desc;
    descs << (ColorFromCode(part, value, desc) ? desc : part);
  }
  return descs.join(u'/');
}

int TColorManager::GetIndex(const QString& color, QString& desc, bool drawRightBitmap) {
  desc.clear();
  QString normalised;
  const QStringList parts = SplitColorCode(color, &normalised);
  if (parts.isEmpty()) return -1;
  FDrawRightBitmap = drawRightBitmap;
  const QString key = FDrawBitmaps && FDrawRightBitmap ? QStringLiteral("@RIGHT_") + normalised : normalised;
  qsizetype cached = 0;
  while (cached < FList.size() && FList[cached].compare(key, Qt::CaseInsensitive) != 0) ++cached;
  if (cached < FList.size()) {
    desc = FDescList[cached];
    return int(cached);
  }
  QImage bitmap(FDrawBitmaps ? 32 : 16, 16, QImage::Format_RGB32);
  bitmap.fill(Qt::black);
  bool made = true;
  if (normalised == u"SCH") {
    DrawShieldGlyph(bitmap);
    desc = ResourceText(QStringLiteral("Schermatura"));
  } else if (FDrawBitmaps) {
    DrawWireEndGlyph(parts, bitmap, desc);
  } else {
    made = DrawColorSquare(parts, bitmap, desc);
  }
  if (!made) {
    desc.clear();
    return -1;
  }
  const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
  QImage mask(bitmap.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) mask.setPixel(x, y, bitmap.pixel(x, y) == transparent ? 0xFFFFFF : 0);
  const int index = FImageList->Add(bitmap, mask);
  if (index < 0) {
    desc.clear();
    return -1;
  }
  FList << key;
  FDescList << desc;
  return index;
}

bool TColorManager::DrawColorSquare(const QStringList& parts, QImage& bitmap, QString& desc) const {
  if (parts.isEmpty() || parts.size() > 3) return false;
  std::vector<QColor> colors;
  QStringList descs;
  for (const QString& part : parts) {
    quint32 value = 0;
    QString d;
    if (!ColorFromCode(part, value, d)) return false;
    colors.push_back(ColorOfValue(value));
    descs << d;
  }
  QPainter p(&bitmap);
  p.setPen(Qt::NoPen);
  p.fillRect(QRect(0, 0, 16, 16), ColorOfValue(kBackground));
  p.fillRect(QRect(QPoint(1, 1), QPoint(15, 15)), QColor(128, 128, 128));
  p.fillRect(QRect(QPoint(0, 0), QPoint(14, 14)), Qt::black);
  const QRect inner(QPoint(1, 1), QPoint(13, 13));
  auto polygon = [&](const QColor& color, std::initializer_list<QPoint> points) {
    p.setBrush(color);
    p.drawPolygon(QPolygon(QList<QPoint>(points)));
  };
  if (colors.size() == 1) {
    p.fillRect(inner, colors[0]);
  } else if (colors.size() == 2) {
    p.fillRect(inner, colors[1]);
    polygon(colors[0], {{1, 1}, {14, 1}, {1, 14}});
  } else {
    p.fillRect(inner, colors[2]);
    polygon(colors[1], {{1, 1}, {14, 1}, {14, 4}, {4, 14}, {1, 14}});
    polygon(colors[0], {{1, 1}, {10, 1}, {1, 10}});
  }
  // The frame's right and bottom edges stay black: polygons reach one pixel past them.
  p.fillRect(QRect(14, 0, 1, 15), Qt::black);
  p.fillRect(QRect(0, 14, 15, 1), Qt::black);
  desc = descs.join(u'/');
  return true;
}

void TColorManager::DrawWireEndGlyph(const QStringList& parts, QImage& bitmap, QString& desc) const {
  QPainter p(&bitmap);
  p.fillRect(bitmap.rect(), ColorOfValue(kBackground));
  p.drawImage(bitmap.rect(), FDrawRightBitmap ? FRBitmap : FLBitmap);
  const QRect area = FDrawRightBitmap ? QRect(QPoint(0, 2), QPoint(22, 13)) : QRect(QPoint(9, 2), QPoint(31, 13));
  FillColorBands(parts, area, p, desc);
  p.end();
  if (FDrawRightBitmap) {
    const QRgb edge = FIsVclDarkStyle ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    bitmap.setPixel(22, 2, edge);
    bitmap.setPixel(22, 13, edge);
  } else {
    bitmap.setPixel(8, 2, bitmap.pixel(9, 2));
    bitmap.setPixel(8, 13, bitmap.pixel(9, 13));
  }
}

void TColorManager::DrawShieldGlyph(QImage& bitmap) const {
  if (FDrawBitmaps) {
    QPainter p(&bitmap);
    p.drawImage(bitmap.rect(), FDrawRightBitmap ? FShieldRBitmap : FShieldLBitmap);
    return;
  }
  {
    QPainter p(&bitmap);
    p.fillRect(QRect(0, 0, 16, 16), ColorOfValue(kBackground));
    p.fillRect(QRect(QPoint(1, 1), QPoint(15, 15)), QColor(128, 128, 128));
    p.fillRect(QRect(QPoint(0, 0), QPoint(14, 14)), Qt::black);
  }
  const QRgb off = FIsVclDarkStyle ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
  for (int y = 1; y <= 13; ++y)
    for (int x = 1; x <= 13; ++x) bitmap.setPixel(x, y, (x % 2) == (y % 2) ? qRgb(192, 192, 192) : off);
}

void TColorManager::FillColorBands(const QStringList& parts, const QRect& area, QPainter& canvas, QString& desc) {
  const QBrush saved = canvas.brush();
  std::vector<QColor> colors;
  QStringList descs;
  bool known = !parts.isEmpty() && parts.size() <= 3;
  for (const QString& part : parts) {
    quint32 value = 0;
    QString d;
    if (!ColorFromCode(part, value, d)) known = false;
    colors.push_back(ColorOfValue(value));
    descs << d;
  }
  if (!known) {
    canvas.fillRect(area, Qt::black);
  } else if (colors.size() == 1) {
    canvas.fillRect(area, colors[0]);
  } else if (colors.size() == 2) {
    canvas.fillRect(area, colors[0]);
    canvas.fillRect(QRect(QPoint(area.left(), area.top() + area.height() / 2), area.bottomRight()), colors[1]);
  } else {
    const int third = area.height() / 3;
    canvas.fillRect(area, colors[0]);
    canvas.fillRect(QRect(QPoint(area.left(), area.top() + third), area.bottomRight()), colors[1]);
    canvas.fillRect(QRect(QPoint(area.left(), area.top() + 2 * third), area.bottomRight()), colors[2]);
  }
  if (known) desc = descs.join(u'/');
  canvas.setBrush(saved);
}

void TColorManager::TileBitmap(const QImage& picture, const QRect& rect, QPainter& canvas) {
  const QRgb transparent = picture.pixel(0, picture.height() - 1);
  QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y)
    for (int x = 0; x < masked.width(); ++x)
      if ((masked.pixel(x, y) | 0xFF000000) == (transparent | 0xFF000000)) masked.setPixel(x, y, 0);
  const int top = rect.top() + (rect.height() - picture.height()) / 2;
  for (int left = rect.left(); left <= rect.right(); left += picture.width()) canvas.drawImage(QPoint(left, top), masked);
}

bool TColorManager::FillRect(const QString& color, const QRect& rect, QPainter& canvas) {
  QString normalised;
  const QStringList parts = SplitColorCode(color, &normalised);
  if (parts.isEmpty()) return false;
  if (normalised == u"SCH") {
    TileBitmap(FShieldMBitmap, rect, canvas);
    return false;
  }
  TileBitmap(FMBitmap, rect, canvas);
  // Rows 2 to 13 of the centred piece, where the wire-end glyphs have their colours too.
  const int top = rect.top() + (rect.height() - FMBitmap.height()) / 2 + 2;
  QString desc;
  FillColorBands(parts, QRect(rect.left(), top, rect.width(), FMBitmap.height() - 4), canvas, desc);
  return false;
}

}  // namespace qn
