// The wire data loader.
#include "engine/schema/wire_loader.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/res_buf.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/wire_sections.h"

#include "platform/drawkit/dk_tables.h"

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

const QChar kBar(0x00A6);

// A cursor over an extended-data chain: texts after any "{" / "}" items, integers in place.
class TXDataCursor {
 public:
  explicit TXDataCursor(const TResBuf* node) : node_(node) {}
  bool AtEnd() const { return !node_; }
  QString Text() {
    while (node_ && node_->RestType == 1002) node_ = node_->Next;
    if (!node_ || node_->RestType != 1000) return {};
    const QString text = ResBufText(*node_);
    node_ = node_->Next;
    return text;
  }
  // A 1071 item's value (consumed), else `fallback` with the item left.
  int32_t Long(int32_t fallback) {
    if (!node_ || node_->RestType != 1071) return fallback;
    const int32_t value = node_->resval.rlong;
    node_ = node_->Next;
    return value;
  }
  const TResBuf* Node() const { return node_; }
  void Skip() { node_ = node_ ? node_->Next : nullptr; }

 private:
  const TResBuf* node_;
};

// The first text of an application's data, or null when the entity has none.
bool FirstText(const dk::DkEntity& entity, const QString& application, QString& text) {
  const dk::DkResBufChain data = entity.xData(application);
  if (data.empty()) return false;
  text.clear();
  for (size_t i = 1; i < data.size(); ++i)
    if (data[i].code == 1000) {
      text = data[i].text;
      break;
    } else if (data[i].code != 1002) {
      break;
    }
  return true;
}

dk::DkPoint3 ArcPoint(const dk::DkPoint3& centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

}  // namespace

std::vector<TWireSegment> WireSegments(const dk::DkEntity& entity) {
  std::vector<TWireSegment> segments;
  if (const auto* line = dynamic_cast<const dk::DkLine*>(&entity)) {
    segments.push_back({line->start, line->end, 0, 0});
  } else if (const auto* arc = dynamic_cast<const dk::DkArc*>(&entity)) {
    segments.push_back({ArcPoint(arc->center, arc->radius, arc->startAngle), ArcPoint(arc->center, arc->radius, arc->endAngle),
                        arc->radius, 0});
  } else if (const auto* polyline = dynamic_cast<const dk::DkPolyline*>(&entity); polyline && !polyline->closed) {
    for (size_t i = 0; i + 1 < polyline->vertices.size(); ++i) {
      const dk::DkPolyVertex& a = polyline->vertices[i];
      const dk::DkPoint3& b = polyline->vertices[i + 1].point;
      double radius = 0;
      if (a.bulge != 0) {
        const double chord = std::hypot(b.x - a.point.x, b.y - a.point.y);
        radius = chord * (1 + a.bulge * a.bulge) / (4 * std::fabs(a.bulge));
      }
      segments.push_back({a.point, b, radius, int(i)});
    }
  }
  return segments;
}

CWireDataLoader::CWireDataLoader() : CQnXData(QStringLiteral("QN_C")) {
  EnsureRegApp(QStringLiteral("QN_C"));
  EnsureRegApp(QStringLiteral("QN_NF"));
}

bool CWireDataLoader::ReadValues(const dk::DkEntity& entity, const TResBuf* first) {
  const std::vector<TWireSegment> pieces = WireSegments(entity);
  const bool curve = dynamic_cast<const dk::DkLine*>(&entity) || dynamic_cast<const dk::DkArc*>(&entity) ||
                     dynamic_cast<const dk::DkPolyline*>(&entity);
  if (!curve) return false;
  // One loader reads every wire of a scan: nothing of the previous wire may stay.
  Revision = Number = 0;
  WireName.clear(), TagList.clear(), ValueList.clear(), Tag.clear(), Alias.clear(), Location.clear();
  Function.clear(), PinText.clear(), BusName.clear(), UserText1.clear(), UserText2.clear();
  ColourName.clear(), Description.clear(), Sections.clear(), Note.clear();
  IsPolyline = dynamic_cast<const dk::DkPolyline*>(&entity) != nullptr;
  LayerName = entity.layer();
  ColourIndex = int16_t(entity.colorIndex());
  if (ColourIndex == 256 && entity.database())
    if (const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(
            entity.database()->recordNamed(entity.database()->layerTableId().handle, LayerName)))
      ColourIndex = int16_t(layer->colorIndex());
  if (first) {
    TXDataCursor cursor(first);
    ColourName = cursor.Text();
    Description = cursor.Text();
    CommandFlag = cursor.Long(0);
    if (cursor.Node() && cursor.Node()->RestType == 1040) {
      const double section = cursor.Node()->resval.rreal;
      Sections = section > 0 ? QString::asprintf("%f", section) + kBar : QString();
      cursor.Skip();
    }
    Note = cursor.Text();
    if (!cursor.AtEnd()) Sections = cursor.Text();
  } else {
    CommandFlag = 1;
  }
  if (CommandFlag == 0) CommandFlag = 1;
  if (TResBuf* nf = ResBufFromOd(entity.xData(QStringLiteral("QN_NF")))) {
    TXDataCursor cursor(nf->Next);
    WireName = cursor.Text();
    UserText1 = cursor.Text();
    UserText2 = cursor.Text();
    Tag = cursor.Text();
    Alias = cursor.Text();
    Location = cursor.Text();
    Function = cursor.Text();
    PinText = cursor.Text();
    Number = cursor.Long(0);
    TagList = cursor.Text();
    ValueList = cursor.Text();
    Revision = cursor.Long(0);
    FreeResBufList(nf);
  }
  QString name;
  if ((IsCableWay = FirstText(entity, QStringLiteral("QN_CBLWAY"), name))) WireName = name;
  if ((IsCable = FirstText(entity, QStringLiteral("QN_CABLE"), name))) WireName = name;
  if ((IsWireBus = FirstText(entity, QStringLiteral("QN_WIREBUS"), name))) BusName = name;
  dk::DkPoint3 start, end;
  if (const auto* line = dynamic_cast<const dk::DkLine*>(&entity)) {
    start = line->start, end = line->end;
  } else if (!pieces.empty()) {
    start = pieces.front().start, end = pieces.back().end;
  } else if (const auto* polyline = dynamic_cast<const dk::DkPolyline*>(&entity); polyline && !polyline->vertices.empty()) {
    start = end = polyline->vertices.front().point;
  }
  double from[2] = {start.x, start.y}, to[2] = {end.x, end.y};
  RoundXYTo3Decimals(from);
  RoundXYTo3Decimals(to);
  StartPoint = {from[0], from[1], start.z};
  EndPoint = {to[0], to[1], end.z};
  MidPoint = {(StartPoint.x + EndPoint.x) / 2, (StartPoint.y + EndPoint.y) / 2, (StartPoint.z + EndPoint.z) / 2};
  Length = std::sqrt(std::pow(EndPoint.x - StartPoint.x, 2) + std::pow(EndPoint.y - StartPoint.y, 2) +
                     std::pow(EndPoint.z - StartPoint.z, 2));
  return Length > 0;
}

std::vector<double> CWireDataLoader::GetSectionValues() const {
  std::vector<double> values;
  QString rest = Sections;
  for (qsizetype bar = rest.indexOf(kBar); bar >= 0; bar = rest.indexOf(kBar)) {
    values.push_back(LeadingDouble(rest.left(bar)));
    rest = rest.mid(bar + 1);
  }
  if (!rest.isEmpty()) values.push_back(LeadingDouble(rest));
  return values;
}

// The entity's colour is left as it is: ColourIndex holds the layer's colour for a wire
// drawn by layer, so writing it back would fix that colour on every wire whose data is
// written, and the macro engine recolours a wire between reading and writing its data.
void CWireDataLoader::WriteValues(const dk::DkEntity& entity, TResBuf*& tail) {
  if (!tail) return;
  const std::vector<double> sections = GetSectionValues();
  auto text = [&](int code, const QString& value) { tail = NewTextResBuf(int16_t(code), value, tail); };
  auto number = [&](int code, auto setter) {
    tail = NewResBuf(int16_t(code), tail);
    setter(*tail);
  };
  text(1002, QStringLiteral("{"));
  text(1000, ColourName);
  text(1000, Description);
  number(1071, [&](TResBuf& n) { n.resval.rlong = CommandFlag; });
  number(1040, [&](TResBuf& n) { n.resval.rreal = sections.empty() ? 0 : sections.front(); });
  text(1000, Note);
  text(1000, Sections);
  text(1002, QStringLiteral("}"));
  text(1001, QStringLiteral("QN_NF"));
  text(1002, QStringLiteral("{"));
  for (const QString* value : {&WireName, &UserText1, &UserText2, &Tag, &Alias, &Location, &Function, &PinText})
    text(1000, *value);
  number(1071, [&](TResBuf& n) { n.resval.rlong = Number; });
  text(1000, TagList);
  text(1000, ValueList);
  number(1071, [&](TResBuf& n) { n.resval.rlong = Revision; });
  text(1002, QStringLiteral("}"));
  if (!entity.xData(QStringLiteral("QN_WIREBUS")).empty()) {
    text(1001, QStringLiteral("QN_WIREBUS"));
    text(1002, QStringLiteral("{"));
    text(1000, BusName);
    text(1002, QStringLiteral("}"));
  }
}

}  // namespace engine
