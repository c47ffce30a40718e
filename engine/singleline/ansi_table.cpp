// The protection-function table of a single-line column.
#include "engine/singleline/ansi_table.h"

#include "engine/env/engine_settings.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/engine_messages.h"
#include "engine/util/text_format.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_entities.h"

#include <vector>

namespace engine {
namespace {

constexpr int kDecodeChars = 4096;

// Sidetools' decoding of the encoded functions; empty without the library.
QString DecodeExtraFunctions(const QString& encoded) {
  using TDecode = int32_t (*)(char16_t*, int32_t, int32_t);
  auto decode = GetLibraryProc<TDecode>(QStringLiteral("Sidetools122.dll"), QStringLiteral("QnAnsiDecode"));
  if (!decode) return {};
  std::vector<char16_t> buffer(kDecodeChars, 0);
  const std::u16string text = encoded.left(255).toStdU16String();
  std::copy(text.begin(), text.end(), buffer.begin());
  decode(buffer.data(), kDecodeChars, EngineSettings().CommaSeparator);
  buffer.back() = 0;
  return QString::fromUtf16(buffer.data());
}

}  // namespace

QString AnsiEntryList(const TSingleLineItem& item) {
  QString list;
  auto amperes = [](double value) { return FormatValueWithUnit(value, QStringLiteral("A")); };
  if (item.TIP_CEL != 0) {
    if (item.Slot[0].Kind.contains(QLatin1Char('M')) && (item.FLG_SON || item.FLG_ION))
      list += QStringLiteral("50=%1|").arg(amperes(item.COR_MAG));
    for (int n = 0; n < 4; ++n) {
      if (!item.Slot[n].Kind.contains(QLatin1Char('T'))) continue;
      if (item.FLG_LON) list += QStringLiteral("51=%1|").arg(amperes(item.COR_TER));
      break;
    }
    if (item.HasDifferential && item.FLG_GON) list += QStringLiteral("51N=%1|").arg(amperes(item.DIF_MIN));
  }
  if (!item.REL_EX1.isEmpty()) list += DecodeExtraFunctions(item.REL_EX1);
  return list;
}

void DrawAnsiTable(const TSingleLineItem& item, dk::DkPoint3& point, double scale, bool compact) {
  const QString list = AnsiEntryList(item);
  if (list.isEmpty()) return;
  const QString name = compact ? QStringLiteral("ANSI_TAR2") : QStringLiteral("ANSI_TAR");
  const double step = compact ? 2.25 : 3.75;
  double symbolScale = GetDrawingVariable(QStringLiteral("SCALASIM"), 1);
  if (!(symbolScale > 0)) symbolScale = 1;
  for (const QString& entry : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    dk::DkObjectId block, reference;
    if (!GetLibraryBlock(name, block) || !InsertBlockReference(block, point, reference, nullptr, 0, symbolScale * scale))
      continue;
    SetBlockAttribute(reference, QStringLiteral("ANSI"), entry.left(equals).trimmed());
    SetBlockAttribute(reference, QStringLiteral("TAR"), entry.mid(equals + 1).trimmed());
    dk::DkPoint3 low, high;
    const auto* placed = dynamic_cast<const dk::DkEntity*>(reference.db->peek(reference.handle));
    if (GetEntityExtents(placed, low, high) && high.y > low.y) point.y -= high.y - low.y;
    else point.y -= GetSymbolScale() * step * scale;
  }
}

}  // namespace engine
