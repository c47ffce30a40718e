// The DWG writer: a database as an R2000 (AC1015) or R2004 (AC1018) file. Header variables,
// classes, the objects (tables, blocks with their entities, dictionaries, xrecords, groups,
// layouts) and the object map, in R2000's file with section locators or in R2004's pages.
#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <set>

#include "dk_dwg.h"
#include "dk_dwg_bits.h"
#include "dk_dwg_header.h"
#include "dk_dwg_sections.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_text_codepage.h"

namespace dk {

using namespace dwg;

namespace {

// 8-bit text of the drawing, in the code page its file header names (ANSI_1252). The
// database holds line ends as DXF writes them (^J, ^M); a DWG holds the characters.
QByteArray ansiText(const QString& s) {
  if (!s.contains(QLatin1Char('^'))) return DkTextCodePage::ansi1252().encode(s);
  QString text = s;
  text.replace(QLatin1String("^J"), QLatin1String("\n")).replace(QLatin1String("^M"), QLatin1String("\r"));
  return DkTextCodePage::ansi1252().encode(text);
}

int lineWeightIndex(int lw) {
  static const int weights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (lw == -1) return 29;
  if (lw == -2) return 30;
  if (lw < 0) return 31;
  int best = 0;
  for (int i = 0; i < 24; ++i)
    if (std::abs(weights[i] - lw) < std::abs(weights[best] - lw)) best = i;
  return best;
}

// The colour index nearest to a true colour, among the standard colours 1-7 and the greys
// 250-255 that every palette shares.
int nearestIndex(int rgb) {
  static const std::pair<int, int> palette[] = {{1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {4, 0x00FFFF}, {5, 0x0000FF},
                                                {6, 0xFF00FF}, {7, 0xFFFFFF}, {8, 0x414141}, {9, 0x808080}, {250, 0x333333},
                                                {251, 0x505050}, {252, 0x696969}, {253, 0x828282}, {254, 0xBEBEBE}, {255, 0xFFFFFF}};
  int best = 7;
  long bestD = -1;
  for (const auto& [idx, c] : palette) {
    const long dr = ((rgb >> 16) & 0xFF) - ((c >> 16) & 0xFF), dg = ((rgb >> 8) & 0xFF) - ((c >> 8) & 0xFF), db = (rgb & 0xFF) - (c & 0xFF);
    const long dist = dr * dr + dg * dg + db * db;
    if (bestD < 0 || dist < bestD) { bestD = dist; best = idx; }
  }
  return best;
}

// Values of groups kept as they came, by code, in order.
class GroupValues {
 public:
  GroupValues() = default;
  template <typename It>
  GroupValues(It begin, It end) {
    for (It i = begin; i != end; ++i) values_[i->first].push_back(i->second);
  }
  explicit GroupValues(const DkRawGroups& g) : GroupValues(g.begin(), g.end()) {}
  int count(int code) const { return values_.count(code) ? static_cast<int>(values_.at(code).size()) : 0; }
  double real(int code, double def = 0, int i = 0) const { return i < count(code) ? values_.at(code)[i].toDouble() : def; }
  int integer(int code, int def = 0, int i = 0) const { return i < count(code) ? values_.at(code)[i].toInt() : def; }
  QString text(int code, int i = 0) const { return i < count(code) ? values_.at(code)[i] : QString(); }
  uint64_t handle(int code, int i = 0) const { return text(code, i).toULongLong(nullptr, 16); }

 private:
  std::map<int, QStringList> values_;
};

// The object map: blocks of (handle, offset) pairs, each a delta from the pair before, a
// block at most about 2 kB with its size before and CRC after, an empty block last.
QByteArray handleMap(const std::vector<std::pair<uint64_t, qsizetype>>& map) {
  QByteArray out, section;
  uint64_t lastHandle = 0;
  qsizetype lastOffset = 0;
  auto flush = [&] {
    QByteArray s;
    const int size = static_cast<int>(section.size()) + 2;
    s.append(static_cast<char>(size >> 8));
    s.append(static_cast<char>(size & 0xFF));
    s.append(section);
    const uint16_t crc = dwgCrc16(0xC0C1, reinterpret_cast<const uint8_t*>(s.constData()), s.size());
    s.append(static_cast<char>(crc >> 8));
    s.append(static_cast<char>(crc & 0xFF));
    out.append(s);
    section.clear();
    lastHandle = 0;
    lastOffset = 0;
  };
  for (const auto& [handle, offset] : map) {
    DwgBitWriter pair;
    pair.UMC(handle - lastHandle);
    pair.MC(offset - lastOffset);
    if (section.size() + pair.bytes().size() > 2030) flush();
    if (lastHandle == 0 && section.isEmpty()) {
      DwgBitWriter first;
      first.UMC(handle);
      first.MC(offset);
      section.append(first.bytes());
    } else {
      section.append(pair.bytes());
    }
    lastHandle = handle;
    lastOffset = offset;
  }
  if (!section.isEmpty()) flush();
  flush();  // the empty last block
  return out;
}

// The class numbers this writer gives the kinds that files number by class.
constexpr int kDictionaryVarClass = 500, kImageClass = 501, kImageDefClass = 502, kImageDefReactorClass = 503, kWipeoutClass = 504,
              kRasterVariablesClass = 505, kDictionaryWithDefaultClass = 506, kScaleClass = 507;

class Writer {
 public:
  Writer(const DkDatabase& db, int version, DkDwgWriteReport* report) : db_(db), version_(version), report_(report) {}
  QByteArray run();

 private:
  struct Obj {
    uint64_t handle;
    QByteArray bytes;  // MS size, data, CRC
  };
  uint64_t fresh() { return next_++; }
  // An object's data: type, the bit size (patched at the end), handle and extended data.
  void begin(DwgBitWriter& w, int type, uint64_t handle, const DkObject* o);
  // Seals an object: handles appended after the data, the bit size patched, framed.
  void finish(uint64_t handle, DwgBitWriter& data, DwgBitWriter& handles);
  // An object's reactor count and (R2004) whether it has no extension dictionary.
  void objectStart(DwgBitWriter& w, const DkObject* o);
  void commonObjectHandles(DwgBitWriter& h, uint64_t owner, const DkObject* o);
  // The data and handles every entity starts with; `e` null for the plain ones that frame
  // blocks and attribute lists.
  void entityStart(DwgBitWriter& w, DwgBitWriter& h, const DkEntity* e, uint64_t owner, int entmode, uint64_t prev, uint64_t next,
                   uint64_t layer);
  void entityColor(DwgBitWriter& w, int index, int rgb, int transparency = 0);
  bool r2004() const { return version_ >= 1018; }
  void writeControl(int type, uint64_t handle, const std::vector<uint64_t>& entries, const std::vector<uint64_t>& special);
  void writeRecord(const DkSymbolTableRecord& r, uint64_t control);
  void writeBlock(const DkBlockTableRecord& btr);
  // The sequence end that closes a reference's attributes or a polyline's vertices.
  void writeSequenceEnd(uint64_t handle, const DkEntity& owner);
  void writeEntity(const DkEntity& e, uint64_t owner, int entmode, uint64_t prev, uint64_t next);
  // The data of the kinds kept as their DXF groups, from those groups.
  void writeRawEntity(const DkRawEntity& e, int type, DwgBitWriter& w, DwgBitWriter& h);
  // A linetype by its place among the linetype control's entries (by layer and by block apart).
  uint16_t linetypeIndex(const QString& name) const;
  // What raster images and wipeouts share: their frame in the drawing, display and clipping.
  struct ImageFrame {
    DkPoint3 position, u, v;
    double widthPixels, heightPixels;
    int display, clipping, brightness, contrast, fade;
    GroupValues clip;  // the clip boundary's groups (71, 14, 24)
    uint64_t imageDef, reactor;
  };
  void writeImageFrame(DwgBitWriter& w, DwgBitWriter& h, const ImageFrame& f);
  // A dimension style by name, "Standard" when the drawing has none of that name.
  uint64_t dimensionStyle(const QString& name) const;
  void writeObject(const DkObject& o);
  // The objects kept as their DXF groups that the file holds: their type (a class number for
  // kinds numbered by class), 0 for those it does not.
  static int rawObjectType(const QString& kind);
  void writeRawObject(const DkRawObject& o, DwgBitWriter& w, DwgBitWriter& h);
  void writeXData(DwgBitWriter& w, const DkObject& o);
  uint64_t recordHandle(DkHandle table, const QString& name) const;

  void drop(const QString& kind) {
    if (report_) ++report_->dropped[kind];
  }
  int color(int index, int rgb) {
    if (rgb < 0) return index;
    if (report_) ++report_->trueColorsMapped;
    return nearestIndex(rgb);
  }

  const DkDatabase& db_;
  int version_;  // the AC number: 1015 or 1018
  DkDwgWriteReport* report_;
  uint64_t next_ = 1;
  std::vector<Obj> objs_;
  std::map<QString, uint64_t> controls_;  // table name -> control object
  std::map<const DkBlockReference*, uint64_t> seqends_;
  struct Sequence {
    std::vector<const DkEntity*> vertices;
    uint64_t end = 0;  // its sequence end
  };
  std::map<const DkRawEntity*, Sequence> sequences_;  // 3D polylines kept as DXF groups
  uint64_t modelSpace_ = 0, paperSpace_ = 0;
  size_t sizePos_ = 0;  // where the RL bit size goes
};

uint64_t Writer::recordHandle(DkHandle table, const QString& name) const {
  const DkSymbolTable* t = db_.table(table);
  if (!t) return 0;
  const DkObjectId id = t->getAt(name);
  return id.handle;
}

void Writer::begin(DwgBitWriter& w, int type, uint64_t handle, const DkObject* o) {
  w.BS(static_cast<uint16_t>(type));
  sizePos_ = w.bitPos();
  w.RL(0);
  w.H(0, handle);
  if (o) writeXData(w, *o);
  else w.BS(0);
}

void Writer::writeXData(DwgBitWriter& w, const DkObject& o) {
  // Each application's groups, after its 1001, as the format's typed items.
  const DkResBufChain& chain = o.xData();
  size_t i = 0;
  while (i < chain.size()) {
    if (chain[i].code != 1001) { ++i; continue; }
    const uint64_t app = recordHandle(db_.regAppTableId().handle, chain[i].text);
    DwgBitWriter x;
    for (++i; i < chain.size() && chain[i].code != 1001; ++i) {
      const DkResBuf& r = chain[i];
      const int code = r.code - 1000;
      switch (r.code) {
        case 1000: {
          const QByteArray t = ansiText(r.text).left(255);
          x.RC(0);
          x.RC(static_cast<uint8_t>(t.size()));
          x.RS(30);
          x.raw(t);
          break;
        }
        case 1002: x.RC(2); x.RC(r.text.trimmed() == QLatin1String("}") ? 1 : 0); break;
        case 1003: case 1005: {
          x.RC(static_cast<uint8_t>(code));
          const uint64_t h = r.text.toULongLong(nullptr, 16);
          for (int k = 7; k >= 0; --k) x.RC(static_cast<uint8_t>(h >> (8 * k)));
          break;
        }
        case 1004: {
          const QByteArray b = QByteArray::fromHex(r.text.toLatin1()).left(255);
          x.RC(4);
          x.RC(static_cast<uint8_t>(b.size()));
          x.raw(b);
          break;
        }
        case 1010: case 1011: case 1012: case 1013:
          x.RC(static_cast<uint8_t>(code));
          x.RD(r.point.x);
          x.RD(r.point.y);
          x.RD(r.point.z);
          break;
        case 1040: case 1041: case 1042: x.RC(static_cast<uint8_t>(code)); x.RD(r.real); break;
        case 1070: x.RC(70); x.RS(static_cast<uint16_t>(r.integer)); break;
        case 1071: x.RC(71); x.RL(static_cast<uint32_t>(r.integer)); break;
        default: break;
      }
    }
    if (!app || x.bytes().isEmpty()) continue;
    w.BS(static_cast<uint16_t>(x.bytes().size()));
    w.H(5, app);
    w.raw(x.bytes());
  }
  w.BS(0);
}

void Writer::finish(uint64_t handle, DwgBitWriter& data, DwgBitWriter& handles) {
  // The bit size counts the data up to the handles.
  data.patchRL(sizePos_, static_cast<uint32_t>(data.bitPos()));
  data.append(handles);
  data.align();
  DwgBitWriter framed;
  framed.MS(static_cast<uint32_t>(data.bytes().size()));
  framed.raw(data.bytes());
  QByteArray bytes = framed.bytes();
  const uint16_t crc = dwgCrc16(0xC0C1, reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
  bytes.append(static_cast<char>(crc & 0xFF));
  bytes.append(static_cast<char>(crc >> 8));
  objs_.push_back({handle, bytes});
}

void Writer::objectStart(DwgBitWriter& w, const DkObject* o) {
  w.BL(o ? static_cast<uint32_t>(o->persistentReactors().size()) : 0);
  if (r2004()) w.B(!o || o->extensionDictionary().handle == 0);
}

void Writer::commonObjectHandles(DwgBitWriter& h, uint64_t owner, const DkObject* o) {
  h.H(4, owner);
  if (o)
    for (DkHandle r : o->persistentReactors()) h.H(4, r);
  const uint64_t xdict = o ? o->extensionDictionary().handle : 0;
  if (!r2004() || xdict) h.H(3, xdict);
}

void Writer::entityColor(DwgBitWriter& w, int index, int rgb, int transparency) {
  if (!r2004()) {
    // R2000 entities hold no transparency.
    if (transparency != 0 && report_) ++report_->transparenciesDropped;
    w.CMC({color(index, rgb), -1}, false);
    return;
  }
  // From R2004 an entity packs its colour: the index, and flags for the true colour and the
  // transparency that follow.
  uint16_t packed = static_cast<uint16_t>(index & 0x1FF);
  if (rgb >= 0) packed |= 0x8000;
  if (transparency != 0) packed |= 0x2000;
  w.BS(packed);
  if (rgb >= 0) w.BL(0xC2000000u | static_cast<uint32_t>(rgb & 0xFFFFFF));
  if (transparency != 0) w.BL(static_cast<uint32_t>(transparency));
}

void Writer::entityStart(DwgBitWriter& w, DwgBitWriter& h, const DkEntity* e, uint64_t owner, int entmode, uint64_t prev,
                         uint64_t next, uint64_t layer) {
  w.B(false);  // no picture
  w.BB(entmode);
  w.BL(e ? static_cast<uint32_t>(e->persistentReactors().size()) : 0);
  const uint64_t xdict = e ? e->extensionDictionary().handle : 0;
  if (r2004()) w.B(xdict == 0);
  else w.B(false);  // links to the entities before and after are written
  uint64_t ltHandle = 0;
  if (e) {
    entityColor(w, e->colorIndex(), e->trueColor(), e->transparency());
    w.BD(e->linetypeScale());
    const QString lt = e->linetype();
    if (lt.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0 || lt.isEmpty()) w.BB(0);
    else if (lt.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0) w.BB(1);
    else if (lt.compare(QLatin1String("Continuous"), Qt::CaseInsensitive) == 0) w.BB(2);
    else if ((ltHandle = recordHandle(db_.linetypeTableId().handle, lt)) != 0) w.BB(3);
    else w.BB(0);
    w.BB(0);  // plot style by layer
    w.BS(e->isVisible() ? 0 : 1);
    w.RC(static_cast<uint8_t>(lineWeightIndex(e->lineWeight())));
  } else {
    entityColor(w, 256, -1);
    w.BD(1);
    w.BB(0);
    w.BB(0);
    w.BS(0);
    w.RC(29);
  }
  if (entmode == 0) h.H(4, owner);
  if (e)
    for (DkHandle r : e->persistentReactors()) h.H(4, r);
  if (!r2004() || xdict) h.H(3, xdict);
  if (!r2004()) {
    h.H(4, prev);
    h.H(4, next);
  }
  h.H(5, layer);
  if (ltHandle) h.H(5, ltHandle);
}

void Writer::writeControl(int type, uint64_t handle, const std::vector<uint64_t>& entries, const std::vector<uint64_t>& special) {
  DwgBitWriter w, h;
  begin(w, type, handle, nullptr);
  objectStart(w, nullptr);
  w.BL(static_cast<uint32_t>(entries.size()));
  if (type == 68) w.RC(0);  // dimension styles: a count of hard-owned handles, none
  commonObjectHandles(h, 0, nullptr);
  for (uint64_t e : entries) h.H(2, e);
  for (uint64_t s : special) h.H(3, s);
  finish(handle, w, h);
}

void Writer::writeRecord(const DkSymbolTableRecord& r, uint64_t control) {
  DwgBitWriter w, h;
  int type = 0;
  if (dynamic_cast<const DkLayerTableRecord*>(&r)) type = 51;
  else if (dynamic_cast<const DkTextStyleTableRecord*>(&r)) type = 53;
  else if (dynamic_cast<const DkLinetypeTableRecord*>(&r)) type = 57;
  else if (dynamic_cast<const DkRegAppTableRecord*>(&r)) type = 67;
  else if (r.dxfName() == QLatin1String("VPORT")) type = 65;
  else if (r.dxfName() == QLatin1String("VIEW")) type = 61;
  else if (r.dxfName() == QLatin1String("UCS")) type = 63;
  else if (r.dxfName() == QLatin1String("DIMSTYLE")) type = 69;
  else return;
  begin(w, type, r.handle(), &r);
  objectStart(w, &r);
  w.TV(ansiText(r.name()));
  w.B(r.flags() & 64);
  w.BS(0);
  w.B(r.flags() & 16);
  commonObjectHandles(h, control, &r);
  if (auto* l = dynamic_cast<const DkLayerTableRecord*>(&r)) {
    int f = 0;
    if (l->isFrozen()) f |= 1;
    if (l->isOff()) f |= 2;
    if (l->flags() & 2) f |= 4;
    if (l->isLocked()) f |= 8;
    if (l->isPlottable()) f |= 16;
    f |= lineWeightIndex(l->lineWeight()) << 5;
    w.BS(static_cast<uint16_t>(f));
    if (r2004()) w.CMC({l->colorIndex(), l->trueColor()}, true);
    else w.CMC({l->trueColor() >= 0 ? color(l->colorIndex(), l->trueColor()) : l->colorIndex(), -1}, false);
    h.H(5, 0);  // external reference block
    h.H(5, 0);  // plot style
    uint64_t lt = recordHandle(db_.linetypeTableId().handle, l->linetype());
    if (!lt) lt = recordHandle(db_.linetypeTableId().handle, QStringLiteral("Continuous"));
    h.H(5, lt);
  } else if (auto* s = dynamic_cast<const DkTextStyleTableRecord*>(&r)) {
    w.B(s->flags() & 4);
    w.B(s->flags() & 1);
    w.BD(s->height);
    w.BD(s->widthFactor);
    w.BD(s->oblique);
    w.RC(static_cast<uint8_t>(s->generation));
    w.BD(s->lastHeight);
    w.TV(ansiText(s->font));
    w.TV(ansiText(s->bigFont));
    h.H(5, 0);
  } else if (auto* lt = dynamic_cast<const DkLinetypeTableRecord*>(&r)) {
    w.TV(ansiText(lt->description));
    w.BD(lt->patternLength());
    w.RC('A');
    const size_t n = std::min<size_t>(lt->dashes.size(), 255);
    w.RC(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) {
      w.BD(lt->dashes[i]);
      w.BS(0);
      w.RD(0);
      w.RD(0);
      w.BD(1);
      w.BD(0);
      w.BS(0);
    }
    for (int i = 0; i < 256; ++i) w.RC(0);  // the text area of complex linetypes
    h.H(5, 0);
    for (size_t i = 0; i < n; ++i) h.H(5, 0);
  } else if (auto* raw = dynamic_cast<const DkRawTableRecord*>(&r)) {
    const GroupValues g(raw->groups);
    const double kRadians = kPi / 180;
    auto point2 = [&](int code, double dx, double dy) { w.RD2({g.real(code, dx), g.real(code + 10, dy), 0}); };
    auto point3 = [&](int code, const DkPoint3& def) { w.BD3({g.real(code, def.x), g.real(code + 10, def.y), g.real(code + 20, def.z)}); };
    auto handleOf = [&](int code) { return db_.peek(g.handle(code)) ? g.handle(code) : 0; };
    auto viewMode = [&](int mode) {
      for (int bit : {1, 2, 4, 16}) w.B(mode & bit);
    };
    h.H(5, 0);  // external reference block
    if (type == 65) {  // VPORT
      const double height = g.real(40, 1);
      const int mode = g.integer(71);
      w.BD(height);
      w.BD(g.real(41, 1) * height);
      point2(12, 0, 0);
      point3(17, {0, 0, 0});
      point3(16, {0, 0, 1});
      w.BD(g.real(51) * kRadians);
      w.BD(g.real(42, 50));
      w.BD(g.real(43));
      w.BD(g.real(44));
      viewMode(mode);
      w.RC(static_cast<uint8_t>(g.integer(281)));
      point2(10, 0, 0);
      point2(11, 1, 1);
      w.B(mode & 8);
      w.BS(static_cast<uint16_t>(g.integer(72, 1000)));
      w.B(g.integer(73, 1));
      w.B(g.integer(74, 3) & 1);
      w.B(g.integer(74, 3) & 2);
      w.B(g.integer(76));
      point2(15, 10, 10);
      w.B(g.integer(75));
      w.B(g.integer(77));
      w.BS(static_cast<uint16_t>(g.integer(78)));
      w.BD(g.real(50) * kRadians);
      point2(13, 0, 0);
      point2(14, 10, 10);
      w.B(false);
      w.B(g.integer(65));
      point3(110, {0, 0, 0});
      point3(111, {1, 0, 0});
      point3(112, {0, 1, 0});
      w.BD(g.real(146));
      w.BS(static_cast<uint16_t>(g.integer(79)));
      h.H(5, handleOf(345));
      h.H(5, handleOf(346));
    } else if (type == 61) {  // VIEW
      w.BD(g.real(40, 1));
      w.BD(g.real(41, 1));
      point2(10, 0, 0);
      point3(12, {0, 0, 0});
      point3(11, {0, 0, 1});
      w.BD(g.real(50) * kRadians);
      w.BD(g.real(42, 50));
      w.BD(g.real(43));
      w.BD(g.real(44));
      viewMode(g.integer(71));
      w.RC(static_cast<uint8_t>(g.integer(281)));
      w.B(r.flags() & 1);
      const bool ucs = g.integer(72) != 0;
      w.B(ucs);
      if (ucs) {
        point3(110, {0, 0, 0});
        point3(111, {1, 0, 0});
        point3(112, {0, 1, 0});
        w.BD(g.real(146));
        w.BS(static_cast<uint16_t>(g.integer(79)));
        h.H(5, handleOf(346));
        h.H(5, handleOf(345));
      }
    } else if (type == 63) {  // UCS
      point3(10, {0, 0, 0});
      point3(11, {1, 0, 0});
      point3(12, {0, 1, 0});
      w.BD(g.real(146));
      w.BS(static_cast<uint16_t>(g.integer(79)));
      w.BS(static_cast<uint16_t>(g.integer(71)));
      h.H(5, handleOf(346));
    } else {  // DIMSTYLE: the variables with their usual defaults
      w.TV(ansiText(g.text(3)));
      w.TV(ansiText(g.text(4)));
      const std::pair<int, double> reals1[] = {{40, 1}, {41, 0.18}, {42, 0.0625}, {43, 0.38}, {44, 0.18}, {45, 0}, {46, 0}, {47, 0}, {48, 0}};
      for (const auto& [code, def] : reals1) w.BD(g.real(code, def));
      for (int code : {71, 72, 73, 74, 75, 76}) w.B(g.integer(code, code == 73 || code == 74 ? 1 : 0));
      w.BS(static_cast<uint16_t>(g.integer(77)));
      w.BS(static_cast<uint16_t>(g.integer(78)));
      w.BS(static_cast<uint16_t>(g.integer(79)));
      const std::pair<int, double> reals2[] = {{140, 0.18}, {141, 0.09}, {142, 0}, {143, 25.4}, {144, 1}, {145, 0}, {146, 1}, {147, 0.09}, {148, 0}};
      for (const auto& [code, def] : reals2) w.BD(g.real(code, def));
      w.B(g.integer(170));
      w.BS(static_cast<uint16_t>(g.integer(171, 2)));
      for (int code : {172, 173, 174, 175}) w.B(g.integer(code));
      for (int code : {176, 177, 178}) w.CMC({g.integer(code), -1}, r2004());
      // A style read from R13 or R14 has their units (270) and fit (287): the later variables
      // take them, the stacked fractions becoming a fraction format.
      const int oldUnits = g.integer(270, 2), oldFit = g.integer(287, 3);
      const int units = oldUnits <= 5 ? oldUnits : oldUnits - 2, fraction = oldUnits >= 6 ? 2 : 0;
      const std::pair<int, int> shorts[] = {{179, 0}, {271, 4}, {272, 4}, {273, 2}, {274, 2}, {275, 0}, {276, fraction},
                                            {277, units}, {278, '.'}, {279, oldFit > 3 ? oldFit - 3 : 0}, {280, 0}};
      for (const auto& [code, def] : shorts) w.BS(static_cast<uint16_t>(g.integer(code, def)));
      w.B(g.integer(281));
      w.B(g.integer(282));
      for (int code : {283, 284, 285, 286}) w.BS(static_cast<uint16_t>(g.integer(code, code == 283 ? 1 : 0)));
      w.B(g.integer(288));
      w.BS(static_cast<uint16_t>(g.integer(289, std::min(oldFit, 3))));
      w.BS(static_cast<uint16_t>(g.integer(371, -2)));
      w.BS(static_cast<uint16_t>(g.integer(372, -2)));
      w.B(r.flags() & 1);
      // Arrow blocks by handle; R13 and R14 named them.
      auto arrow = [&](int code, int nameCode) {
        const uint64_t byHandle = handleOf(code);
        return byHandle || g.text(nameCode).isEmpty() ? byHandle : recordHandle(db_.blockTableId().handle, g.text(nameCode));
      };
      h.H(5, handleOf(340));
      h.H(5, handleOf(341));
      h.H(5, arrow(342, 5));
      h.H(5, arrow(343, 6));
      h.H(5, arrow(344, 7));
    }
  } else {
    w.RC(0);
    h.H(5, 0);
  }
  finish(r.handle(), w, h);
}

void Writer::writeEntity(const DkEntity& e, uint64_t owner, int entmode, uint64_t prev, uint64_t next) {
  int type = 0;
  const QString kind = e.dxfName();
  static const std::map<QString, int> types = {{"TEXT", 1},   {"ATTRIB", 2},   {"ATTDEF", 3},  {"SEQEND", 6},      {"INSERT", 7},
                                               {"ARC", 17},   {"CIRCLE", 18},  {"LINE", 19},   {"ELLIPSE", 35},    {"SPLINE", 36},
                                               {"MTEXT", 44}, {"LWPOLYLINE", 77}, {"HATCH", 78}, {"VIEWPORT", 34},
                                               {"IMAGE", kImageClass}, {"POINT", 27}, {"3DFACE", 28}, {"SOLID", 31},
                                               {"TRACE", 32}, {"RAY", 40}, {"XLINE", 41}, {"MLINE", 47},
                                               {"POLYLINE", 16}, {"VERTEX", 11}, {"DIMENSION", 21},
                                               {"LEADER", 45}, {"TOLERANCE", 46}, {"WIPEOUT", kWipeoutClass}};
  auto it = types.find(kind);
  if (it == types.end()) return;
  type = it->second;
  if (type == 18 && dynamic_cast<const DkArc*>(&e)) type = 17;
  if (auto* raw = dynamic_cast<const DkRawEntity*>(&e)) {
    // Polylines kept as groups and their vertices: the file's kind by their flags.
    const int flags = GroupValues(raw->groups).integer(70);
    if (type == 16) type = (flags & 16) ? 30 : (flags & 64) ? 29 : 16;
    else if (type == 21) type = std::array{21, 22, 24, 26, 25, 23, 20, 21}[flags & 7];  // a dimension by its kind
    else if (type == 11) type = (flags & 128) ? ((flags & 64) ? 13 : 14) : (flags & 64) ? 12 : 11;
  }
  DwgBitWriter w, h;
  begin(w, type, e.handle(), &e);
  uint64_t layer = recordHandle(db_.layerTableId().handle, e.layer());
  if (!layer) layer = recordHandle(db_.layerTableId().handle, QStringLiteral("0"));
  entityStart(w, h, &e, owner, entmode, prev, next, layer);

  auto styleOf = [&](const QString& name) {
    uint64_t s = recordHandle(db_.textStyleTableId().handle, name);
    return s ? s : recordHandle(db_.textStyleTableId().handle, QStringLiteral("Standard"));
  };
  auto textData = [&](const DkText& t) {
    uint8_t df = 0;
    const double elevation = t.position.z;
    const bool noAlign = t.hAlign == 0 && t.vAlign == 0;
    if (elevation == 0) df |= 1;
    if (noAlign) df |= 2;
    if (t.oblique == 0) df |= 4;
    if (t.rotation == 0) df |= 8;
    if (t.widthFactor == 1) df |= 0x10;
    if (t.generation == 0) df |= 0x20;
    if (t.hAlign == 0) df |= 0x40;
    if (t.vAlign == 0) df |= 0x80;
    w.RC(df);
    if (!(df & 1)) w.RD(elevation);
    w.RD2(t.position);
    if (!(df & 2)) {
      w.DD(t.alignPoint.x, t.position.x);
      w.DD(t.alignPoint.y, t.position.y);
    }
    w.BE(t.normal, true);
    w.BT(0, true);
    if (!(df & 4)) w.RD(t.oblique);
    if (!(df & 8)) w.RD(t.rotation);
    w.RD(t.height);
    if (!(df & 0x10)) w.RD(t.widthFactor);
    w.TV(ansiText(t.text));
    if (!(df & 0x20)) w.BS(static_cast<uint16_t>(t.generation));
    if (!(df & 0x40)) w.BS(static_cast<uint16_t>(t.hAlign));
    if (!(df & 0x80)) w.BS(static_cast<uint16_t>(t.vAlign));
  };

  if (auto* l = dynamic_cast<const DkLine*>(&e)) {
    const bool flat = l->start.z == 0 && l->end.z == 0;
    w.B(flat);
    w.RD(l->start.x);
    w.DD(l->end.x, l->start.x);
    w.RD(l->start.y);
    w.DD(l->end.y, l->start.y);
    if (!flat) {
      w.RD(l->start.z);
      w.DD(l->end.z, l->start.z);
    }
    w.BT(l->thickness, true);
    w.BE({0, 0, 1}, true);
  } else if (auto* a = dynamic_cast<const DkArc*>(&e)) {
    w.BD3(a->center);
    w.BD(a->radius);
    w.BT(a->thickness, true);
    w.BE({0, 0, 1}, true);
    w.BD(a->startAngle);
    w.BD(a->endAngle);
  } else if (auto* c = dynamic_cast<const DkCircle*>(&e)) {
    w.BD3(c->center);
    w.BD(c->radius);
    w.BT(c->thickness, true);
    w.BE({0, 0, 1}, true);
  } else if (auto* el = dynamic_cast<const DkEllipse*>(&e)) {
    w.BD3(el->center);
    w.BD3(el->majorAxis);
    w.BD3({0, 0, 1});
    w.BD(el->ratio);
    w.BD(el->startParam);
    w.BD(el->endParam);
  } else if (auto* p = dynamic_cast<const DkPolyline*>(&e)) {
    bool bulges = false, widths = false;
    for (const auto& v : p->vertices) {
      bulges |= v.bulge != 0;
      widths |= v.startWidth != 0 || v.endWidth != 0;
    }
    uint16_t flag = 0;
    if (p->constantWidth != 0) flag |= 4;
    if (p->elevation != 0) flag |= 8;
    if (bulges) flag |= 16;
    if (widths) flag |= 32;
    if (p->closed) flag |= 512;
    w.BS(flag);
    if (flag & 4) w.BD(p->constantWidth);
    if (flag & 8) w.BD(p->elevation);
    w.BL(static_cast<uint32_t>(p->vertices.size()));
    if (bulges) w.BL(static_cast<uint32_t>(p->vertices.size()));
    if (widths) w.BL(static_cast<uint32_t>(p->vertices.size()));
    for (size_t i = 0; i < p->vertices.size(); ++i) {
      const DkPoint3& q = p->vertices[i].point;
      if (i == 0) w.RD2(q);
      else {
        w.DD(q.x, p->vertices[i - 1].point.x);
        w.DD(q.y, p->vertices[i - 1].point.y);
      }
    }
    if (bulges)
      for (const auto& v : p->vertices) w.BD(v.bulge);
    if (widths)
      for (const auto& v : p->vertices) {
        w.BD(v.startWidth);
        w.BD(v.endWidth);
      }
  } else if (auto* s = dynamic_cast<const DkSpline*>(&e)) {
    const bool byFit = s->controlPoints.empty() && !s->fitPoints.empty();
    w.BL(byFit ? 2 : 1);
    w.BL(static_cast<uint32_t>(s->degree));
    if (byFit) {
      w.BD(s->fitTolerance);
      w.BD3({});
      w.BD3({});
      w.BL(static_cast<uint32_t>(s->fitPoints.size()));
      for (const auto& q : s->fitPoints) w.BD3(q);
    } else {
      const bool weighted = !s->weights.empty() && s->weights.size() == s->controlPoints.size();
      w.B(s->flags & 4);
      w.B(s->flags & 1);
      w.B(s->flags & 2);
      w.BD(s->knotTolerance);
      w.BD(s->controlTolerance);
      w.BL(static_cast<uint32_t>(s->knots.size()));
      w.BL(static_cast<uint32_t>(s->controlPoints.size()));
      w.B(weighted);
      for (double k : s->knots) w.BD(k);
      for (size_t i = 0; i < s->controlPoints.size(); ++i) {
        w.BD3(s->controlPoints[i]);
        if (weighted) w.BD(s->weights[i]);
      }
    }
  } else if (auto* at = dynamic_cast<const DkAttributeText*>(&e)) {
    textData(*at);
    w.TV(ansiText(at->tag));
    w.BS(0);
    w.RC(static_cast<uint8_t>(at->flags));
    if (auto* def = dynamic_cast<const DkAttributeDefinition*>(at)) w.TV(ansiText(def->prompt));
    h.H(5, styleOf(at->style));
  } else if (auto* t = dynamic_cast<const DkText*>(&e)) {
    textData(*t);
    h.H(5, styleOf(t->style));
  } else if (auto* m = dynamic_cast<const DkMText*>(&e)) {
    w.BD3(m->location);
    w.BD3({0, 0, 1});
    w.BD3(m->direction);
    w.BD(m->width);
    w.BD(m->height);
    w.BS(static_cast<uint16_t>(m->attachment));
    w.BS(1);
    w.BD(0);
    w.BD(0);
    w.TV(ansiText(m->text));
    w.BS(1);
    w.BD(m->lineSpacing);
    w.B(false);
    if (r2004()) w.BL(0);  // no background fill
    h.H(5, styleOf(m->style));
  } else if (auto* ht = dynamic_cast<const DkHatch*>(&e)) {
    if (r2004()) {
      // Gradient fill, from the groups the hatch keeps after its seeds.
      const GroupValues grad(ht->tail);
      const bool gradient = grad.integer(450) != 0;
      w.BL(gradient ? static_cast<uint32_t>(grad.integer(450)) : 0);
      w.BL(static_cast<uint32_t>(grad.integer(451)));
      w.BD(grad.real(460));
      w.BD(grad.real(461));
      w.BL(static_cast<uint32_t>(grad.integer(452)));
      w.BD(grad.real(462));
      const int stops = gradient ? std::min(grad.count(463), grad.count(421)) : 0;
      w.BL(static_cast<uint32_t>(stops));
      for (int k = 0; k < stops; ++k) {
        w.BD(grad.real(463, 0, k));
        w.BS(0);
        w.BL(0xC2000000u | (static_cast<uint32_t>(grad.integer(421, 0, k)) & 0xFFFFFF));
        w.RC(0);
      }
      w.TV(gradient ? ansiText(grad.text(470)) : QByteArray());
    }
    w.BD(ht->elevation);
    w.BD3({0, 0, 1});
    w.TV(ansiText(ht->pattern));
    w.B(ht->solid);
    w.B(ht->associative);
    w.BL(static_cast<uint32_t>(ht->loops.size()));
    bool derived = false;
    for (const DkHatchLoop& l : ht->loops) {
      w.BL(static_cast<uint32_t>(l.flags));
      derived |= (l.flags & 4) != 0;
      if (l.flags & 2) {
        const bool bulges = std::any_of(l.polyline.begin(), l.polyline.end(), [](const DkPolyVertex& v) { return v.bulge != 0; });
        w.B(bulges);
        w.B(l.closed);
        w.BL(static_cast<uint32_t>(l.polyline.size()));
        for (const DkPolyVertex& v : l.polyline) {
          w.RD2(v.point);
          if (bulges) w.BD(v.bulge);
        }
      } else {
        // The edges as their groups came: each starts at its 72.
        std::vector<std::pair<int, GroupValues>> edges;
        for (auto i = l.edges.begin(); i != l.edges.end();) {
          if (i->first != 72) { ++i; continue; }
          auto j = std::find_if(i + 1, l.edges.end(), [](const QPair<int, QString>& g) { return g.first == 72; });
          edges.push_back({i->second.toInt(), GroupValues(i + 1, j)});
          i = j;
        }
        edges.erase(std::remove_if(edges.begin(), edges.end(), [](const auto& x) { return x.first < 1 || x.first > 4; }), edges.end());
        w.BL(static_cast<uint32_t>(edges.size()));
        const double kRadians = kPi / 180;
        for (const auto& [kind, g] : edges) {
          w.RC(static_cast<uint8_t>(kind));
          switch (kind) {
            case 1:
              w.RD2({g.real(10), g.real(20), 0});
              w.RD2({g.real(11), g.real(21), 0});
              break;
            case 2:
              w.RD2({g.real(10), g.real(20), 0});
              w.BD(g.real(40));
              w.BD(g.real(50) * kRadians);
              w.BD(g.real(51) * kRadians);
              w.B(g.integer(73, 1));
              break;
            case 3:
              w.RD2({g.real(10), g.real(20), 0});
              w.RD2({g.real(11), g.real(21), 0});
              w.BD(g.real(40, 1));
              w.BD(g.real(50) * kRadians);
              w.BD(g.real(51) * kRadians);
              w.B(g.integer(73, 1));
              break;
            default: {
              const int points = std::min(g.count(10), g.count(20));
              const bool rational = g.integer(73) != 0 && g.count(42) >= points;
              w.BL(static_cast<uint32_t>(g.integer(94, 3)));
              w.B(rational);
              w.B(g.integer(74));
              w.BL(static_cast<uint32_t>(g.count(40)));
              w.BL(static_cast<uint32_t>(points));
              for (int k = 0; k < g.count(40); ++k) w.BD(g.real(40, 0, k));
              for (int k = 0; k < points; ++k) {
                w.RD2({g.real(10, 0, k), g.real(20, 0, k), 0});
                if (rational) w.BD(g.real(42, 1, k));
              }
              break;
            }
          }
        }
      }
      w.BL(static_cast<uint32_t>(l.sources.size()));
      for (DkHandle src : l.sources) h.H(4, src);
    }
    // Style, pattern and seeds from the groups after the loops.
    const GroupValues t(ht->tail);
    w.BS(static_cast<uint16_t>(t.integer(75, 1)));
    w.BS(static_cast<uint16_t>(t.integer(76, 1)));
    if (!ht->solid) {
      w.BD(t.real(52) * kPi / 180);
      w.BD(t.real(41, 1));
      w.B(t.integer(77));
      // Pattern lines: each from its 53 to the next.
      std::vector<GroupValues> lines;
      for (auto i = ht->tail.begin(); i != ht->tail.end();) {
        if (i->first != 53) { ++i; continue; }
        auto j = std::find_if(i + 1, ht->tail.end(), [](const QPair<int, QString>& g) { return g.first == 53 || g.first == 47 || g.first == 98; });
        lines.push_back(GroupValues(i, j));
        i = j;
      }
      w.BS(static_cast<uint16_t>(lines.size()));
      for (const GroupValues& g : lines) {
        w.BD(g.real(53) * kPi / 180);
        w.BD2({g.real(43), g.real(44), 0});
        w.BD2({g.real(45), g.real(46), 0});
        w.BS(static_cast<uint16_t>(g.count(49)));
        for (int k = 0; k < g.count(49); ++k) w.BD(g.real(49, 0, k));
      }
    }
    if (derived) w.BD(t.real(47));
    // Seeds: the 10/20 pairs after the 98.
    std::vector<DkPoint3> seeds;
    auto at98 = std::find_if(ht->tail.begin(), ht->tail.end(), [](const QPair<int, QString>& g) { return g.first == 98; });
    if (at98 != ht->tail.end()) {
      const GroupValues sv(at98 + 1, ht->tail.end());
      for (int k = 0; k < std::min(sv.count(10), sv.count(20)); ++k) seeds.push_back({sv.real(10, 0, k), sv.real(20, 0, k), 0});
    }
    w.BL(static_cast<uint32_t>(seeds.size()));
    for (const DkPoint3& q : seeds) w.RD2(q);
  } else if (auto* vp = dynamic_cast<const DkViewport*>(&e)) {
    const GroupValues r(vp->rest);
    const double kRadians = kPi / 180;
    w.BD3(vp->center);
    w.BD(vp->width);
    w.BD(vp->height);
    w.BD3(vp->viewTarget);
    w.BD3(vp->viewDirection);
    w.BD(r.real(51) * kRadians);
    w.BD(vp->viewHeight);
    w.BD(r.real(42, 50));
    w.BD(r.real(43));
    w.BD(r.real(44));
    w.BD(r.real(50) * kRadians);
    w.RD2(vp->viewCenter);
    w.RD2({r.real(13), r.real(23), 0});
    w.RD2({r.real(14, 10), r.real(24, 10), 0});
    w.RD2({r.real(15, 10), r.real(25, 10), 0});
    w.BS(static_cast<uint16_t>(r.integer(72, 1000)));
    std::vector<uint64_t> frozen;
    for (int k = 0; k < r.count(331); ++k)
      if (db_.peek(r.handle(331, k))) frozen.push_back(r.handle(331, k));
    w.BL(static_cast<uint32_t>(frozen.size()));
    w.BL(static_cast<uint32_t>(r.integer(90)));
    w.TV(ansiText(r.text(1)));
    w.RC(static_cast<uint8_t>(r.integer(281)));
    w.B(r.integer(74));
    w.B(r.integer(71));
    w.BD3({r.real(110), r.real(120), r.real(130)});
    w.BD3({r.real(111, 1), r.real(121), r.real(131)});
    w.BD3({r.real(112), r.real(122, 1), r.real(132)});
    w.BD(r.real(146));
    w.BS(static_cast<uint16_t>(r.integer(79)));
    if (r2004()) w.BS(static_cast<uint16_t>(r.integer(170)));  // shade plot mode
    for (uint64_t l : frozen) h.H(5, l);
    h.H(4, db_.peek(r.handle(340)) ? r.handle(340) : 0);
    if (!r2004()) h.H(5, 0);  // the view ports' header
    h.H(5, db_.peek(r.handle(345)) ? r.handle(345) : 0);
    h.H(5, db_.peek(r.handle(346)) ? r.handle(346) : 0);
  } else if (auto* im = dynamic_cast<const DkRasterImage*>(&e)) {
    writeImageFrame(w, h,
                    {im->position, im->u, im->v, im->widthPixels, im->heightPixels, im->display, im->clipping, im->brightness,
                     im->contrast, im->fade, GroupValues(im->clip), db_.peek(im->imageDef) ? im->imageDef : 0,
                     db_.peek(im->imageDefReactor) ? im->imageDefReactor : 0});
  } else if (auto* raw = dynamic_cast<const DkRawEntity*>(&e)) {
    writeRawEntity(*raw, type, w, h);
  } else if (auto* r = dynamic_cast<const DkBlockReference*>(&e)) {
    w.BD3(r->position);
    if (r->scale.x == 1 && r->scale.y == 1 && r->scale.z == 1) {
      w.BB(3);
    } else {
      w.BB(0);
      w.RD(r->scale.x);
      w.DD(r->scale.y, r->scale.x);
      w.DD(r->scale.z, r->scale.x);
    }
    w.BD(r->rotation);
    w.BD3(r->normal);
    std::vector<DkHandle> atts;
    for (DkHandle ah : r->attributes())
      if (auto* a = dynamic_cast<const DkAttribute*>(db_.peek(ah)); a && !a->isErased()) atts.push_back(ah);
    w.B(!atts.empty());
    if (r2004() && !atts.empty()) w.BL(static_cast<uint32_t>(atts.size()));
    h.H(5, r->block);
    if (!atts.empty()) {
      const uint64_t seq = fresh();
      seqends_[r] = seq;
      if (r2004()) {
        for (DkHandle a : atts) h.H(4, a);
      } else {
        h.H(4, atts.front());
        h.H(4, atts.back());
      }
      h.H(3, seq);
    }
  }
  finish(e.handle(), w, h);
}

void Writer::writeImageFrame(DwgBitWriter& w, DwgBitWriter& h, const ImageFrame& f) {
  w.BL(0);
  w.BD3(f.position);
  w.BD3(f.u);
  w.BD3(f.v);
  w.RD2({f.widthPixels, f.heightPixels, 0});
  w.BS(static_cast<uint16_t>(f.display));
  w.B(f.clipping);
  w.RC(static_cast<uint8_t>(f.brightness));
  w.RC(static_cast<uint8_t>(f.contrast));
  w.RC(static_cast<uint8_t>(f.fade));
  const GroupValues& c = f.clip;
  std::vector<DkPoint3> clip;
  for (int k = 0; k < std::min(c.count(14), c.count(24)); ++k) clip.push_back({c.real(14, 0, k), c.real(24, 0, k), 0});
  // Without a boundary of its own the image is clipped to its pixels' edges.
  if (clip.size() < 2) clip = {{-0.5, -0.5, 0}, {f.widthPixels - 0.5, f.heightPixels - 0.5, 0}};
  const bool rectangle = c.integer(71, 1) == 1 || clip.size() < 3;
  w.BS(rectangle ? 1 : 2);
  if (rectangle) {
    w.RD2(clip[0]);
    w.RD2(clip[1]);
  } else {
    w.BL(static_cast<uint32_t>(clip.size()));
    for (const DkPoint3& q : clip) w.RD2(q);
  }
  h.H(5, f.imageDef);
  h.H(3, f.reactor);
}

uint64_t Writer::dimensionStyle(const QString& name) const {
  const uint64_t style = recordHandle(controls_.at(QStringLiteral("DIMSTYLE")), name);
  return style ? style : recordHandle(controls_.at(QStringLiteral("DIMSTYLE")), QStringLiteral("Standard"));
}

uint16_t Writer::linetypeIndex(const QString& name) const {
  if (name.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0) return 32766;
  const DkSymbolTable* t = db_.table(db_.linetypeTableId().handle);
  uint16_t index = 0;
  if (t)
    for (DkHandle rh : t->records()) {
      auto* r = dynamic_cast<const DkSymbolTableRecord*>(db_.peek(rh));
      if (!r || r->isErased() || r->name().compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0 ||
          r->name().compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0)
        continue;
      if (r->name().compare(name, Qt::CaseInsensitive) == 0) return index;
      ++index;
    }
  return 32767;  // by layer
}

void Writer::writeRawEntity(const DkRawEntity& e, int type, DwgBitWriter& w, DwgBitWriter& h) {
  const GroupValues g(e.groups);
  const double kRadians = kPi / 180;
  auto point = [&](int code, int i = 0, const DkPoint3& def = {}) {
    return DkPoint3{g.real(code, def.x, i), g.real(code + 10, def.y, i), g.real(code + 20, def.z, i)};
  };
  const DkPoint3 extrusion = point(210, 0, {0, 0, 1});
  switch (type) {
    case 27:  // POINT
      w.BD3(point(10));
      w.BT(g.real(39), true);
      w.BE(extrusion, true);
      w.BD(g.real(50) * kRadians);
      break;
    case 28: {  // 3DFACE: the corners after the first as deltas from the one before
      const int invisible = g.integer(70);
      DkPoint3 c[4];
      for (int k = 0; k < 4; ++k) c[k] = point(10 + k);
      w.B(invisible == 0);
      w.B(c[0].z == 0);
      w.RD(c[0].x);
      w.RD(c[0].y);
      if (c[0].z != 0) w.RD(c[0].z);
      for (int k = 1; k < 4; ++k) {
        w.DD(c[k].x, c[k - 1].x);
        w.DD(c[k].y, c[k - 1].y);
        w.DD(c[k].z, c[k - 1].z);
      }
      if (invisible) w.BS(static_cast<uint16_t>(invisible));
      break;
    }
    case 31: case 32:  // SOLID, TRACE
      w.BT(g.real(39), true);
      w.BD(g.real(30));
      for (int k = 0; k < 4; ++k) w.RD2(point(10 + k));
      w.BE(extrusion, true);
      break;
    case 40: case 41:  // RAY, XLINE
      w.BD3(point(10));
      w.BD3(point(11, 0, {1, 0, 0}));
      break;
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: {  // DIMENSION
      const int flags = g.integer(70);
      const DkPoint3 textAt = point(11);
      w.BD3(extrusion);
      w.RD2(textAt);
      w.BD(textAt.z);
      w.RC(static_cast<uint8_t>(((flags & 128) ? 0 : 1) | ((flags & 32) ? 2 : 0)));
      w.TV(ansiText(g.text(1)));
      w.BD(g.real(53) * kRadians);
      w.BD(g.real(51) * kRadians);
      w.BD3({1, 1, 1});  // the block's scale and rotation
      w.BD(0);
      w.BS(static_cast<uint16_t>(g.integer(71, 5)));
      w.BS(static_cast<uint16_t>(g.integer(72, 1)));
      w.BD(g.real(41, 1));
      w.BD(g.real(42));
      w.RD2(point(12));
      switch (type) {
        case 20:
          w.BD3(point(10));
          w.BD3(point(13));
          w.BD3(point(14));
          w.RC((flags & 64) ? 1 : 0);
          break;
        case 21: case 22:
          w.BD3(point(13));
          w.BD3(point(14));
          w.BD3(point(10));
          w.BD(g.real(52) * kRadians);
          if (type == 21) w.BD(g.real(50) * kRadians);
          break;
        case 23:
          for (int code : {10, 13, 14, 15}) w.BD3(point(code));
          break;
        case 24:
          w.RD2(point(16));
          for (int code : {13, 14, 15, 10}) w.BD3(point(code));
          break;
        default:
          w.BD3(point(10));
          w.BD3(point(15));
          w.BD(g.real(40));
          break;
      }
      h.H(5, dimensionStyle(g.text(3)));
      h.H(5, recordHandle(db_.blockTableId().handle, g.text(2)));
      break;
    }
    case kWipeoutClass: {  // WIPEOUT: an image frame without an image
      writeImageFrame(w, h,
                      {point(10), point(11, 0, {1, 0, 0}), point(12, 0, {0, 1, 0}), g.real(13, 1), g.real(23, 1), g.integer(70, 7),
                       g.integer(280), g.integer(281, 50), g.integer(282, 50), g.integer(283), g, 0, 0});
      break;
    }
    case 46:  // TOLERANCE
      w.BD3(point(10));
      w.BD3(point(11, 0, {1, 0, 0}));
      w.BD3(extrusion);
      w.TV(ansiText(g.text(1)));
      h.H(5, dimensionStyle(g.text(3)));
      break;
    case 45: {  // LEADER
      const int n = g.count(10);
      w.B(false);
      w.BS(static_cast<uint16_t>(g.integer(73, 3)));
      w.BS(static_cast<uint16_t>(g.integer(72)));
      w.BL(static_cast<uint32_t>(n));
      for (int k = 0; k < n; ++k) w.BD3(point(10, k));
      w.BD3(n ? point(10, n - 1) : DkPoint3{});  // the end point projected
      w.BD3(extrusion);
      w.BD3(point(211, 0, {1, 0, 0}));
      w.BD3(point(212));
      w.BD3(point(213));
      w.BD(g.real(40));
      w.BD(g.real(41));
      w.B(g.integer(74));
      w.B(g.integer(71, 1));
      w.BS(0);
      w.B(false);
      w.B(false);
      h.H(5, db_.peek(g.handle(340)) ? g.handle(340) : 0);
      h.H(5, dimensionStyle(g.text(3)));
      break;
    }
    case 47: {  // MLINE: per vertex, each element's segment and fill parameters
      const int vertices = g.count(11);
      const int lines = g.integer(73);
      w.BD(g.real(40, 1));
      w.RC(static_cast<uint8_t>(g.integer(70)));
      w.BD3(point(10));
      w.BD3(extrusion);
      w.BS(static_cast<uint16_t>(g.integer(71, 1)));
      w.RC(static_cast<uint8_t>(lines));
      w.BS(static_cast<uint16_t>(vertices));
      int segments = 0, fills = 0, segmentValue = 0, fillValue = 0;
      for (int k = 0; k < vertices; ++k) {
        w.BD3(point(11, k));
        w.BD3(point(12, k, {1, 0, 0}));
        w.BD3(point(13, k, {0, 1, 0}));
        for (int l = 0; l < lines; ++l) {
          const int ns = g.integer(74, 0, segments++);
          w.BS(static_cast<uint16_t>(ns));
          for (int t = 0; t < ns; ++t) w.BD(g.real(41, 0, segmentValue++));
          const int nf = g.integer(75, 0, fills++);
          w.BS(static_cast<uint16_t>(nf));
          for (int t = 0; t < nf; ++t) w.BD(g.real(42, 0, fillValue++));
        }
      }
      h.H(5, db_.peek(g.handle(340)) ? g.handle(340) : 0);
      break;
    }
    case 16: case 29: case 30: {  // POLYLINE (3D, face mesh, mesh): its vertices follow it, owned by it
      const int flags = g.integer(70);
      const int curve = g.integer(75);
      if (type == 16) {
        w.RC(static_cast<uint8_t>((flags & 4) ? (curve == 5 ? 1 : curve == 6 ? 2 : 3) : 0));
        w.RC(static_cast<uint8_t>(flags & 1));
      } else if (type == 29) {
        w.BS(static_cast<uint16_t>(g.integer(71)));
        w.BS(static_cast<uint16_t>(g.integer(72)));
      } else {
        w.BS(static_cast<uint16_t>(flags & ~16));
        w.BS(static_cast<uint16_t>(curve));
        for (int code : {71, 72, 73, 74}) w.BS(static_cast<uint16_t>(g.integer(code)));
      }
      const auto& seq = sequences_.at(&e);
      if (r2004()) w.BL(static_cast<uint32_t>(seq.vertices.size()));
      if (r2004()) {
        for (const DkEntity* v : seq.vertices) h.H(4, v->handle());
      } else {
        h.H(4, seq.vertices.empty() ? 0 : seq.vertices.front()->handle());
        h.H(4, seq.vertices.empty() ? 0 : seq.vertices.back()->handle());
      }
      h.H(3, seq.end);
      break;
    }
    case 11: case 12: case 13:  // VERTEX of a 3D polyline, mesh or face mesh
      w.RC(static_cast<uint8_t>(g.integer(70)));
      w.BD3(point(10));
      break;
    case 14:  // a face of a face mesh: its corners by vertex number
      for (int code : {71, 72, 73, 74}) w.BS(static_cast<uint16_t>(g.integer(code)));
      break;
    default: break;
  }
}

int Writer::rawObjectType(const QString& kind) {
  static const std::map<QString, int> types = {
      {"IMAGEDEF", kImageDefClass}, {"IMAGEDEF_REACTOR", kImageDefReactorClass}, {"ACDBDICTIONARYWDFLT", kDictionaryWithDefaultClass},
      {"DICTIONARYVAR", kDictionaryVarClass}, {"RASTERVARIABLES", kRasterVariablesClass}, {"SCALE", kScaleClass},
      {"ACDBPLACEHOLDER", 80}, {"MLINESTYLE", 73}};
  auto it = types.find(kind);
  return it != types.end() ? it->second : 0;
}

void Writer::writeRawObject(const DkRawObject& o, DwgBitWriter& w, DwgBitWriter& h) {
  const GroupValues g(o.groups);
  const int type = rawObjectType(o.dxfName());
  begin(w, type, o.handle(), &o);
  objectStart(w, &o);
  // A dictionary's entries (3 and 350, or 360 when it owns them, in pairs), those still there.
  const bool hard = g.integer(280) != 0;
  std::vector<std::pair<QString, uint64_t>> entries;
  switch (type) {
    case kImageDefClass:
      w.BL(static_cast<uint32_t>(g.integer(90)));
      w.RD2({g.real(10), g.real(20), 0});
      w.TV(ansiText(g.text(1)));
      w.B(g.integer(280, 1));
      w.RC(static_cast<uint8_t>(g.integer(281)));
      w.RD2({g.real(11, 1), g.real(21, 1), 0});
      break;
    case kImageDefReactorClass: w.BL(static_cast<uint32_t>(g.integer(90, 2))); break;
    case kDictionaryWithDefaultClass:
      for (int k = 0; k < g.count(3); ++k) {
        const uint64_t v = g.handle(hard ? 360 : 350, k);
        if (const DkObject* t = db_.peek(v); t && !t->isErased()) entries.push_back({g.text(3, k), v});
      }
      w.BL(static_cast<uint32_t>(entries.size()));
      w.BS(static_cast<uint16_t>(g.integer(281, 1)));
      w.RC(hard ? 1 : 0);
      for (const auto& [k, v] : entries) w.TV(ansiText(k));
      break;
    case kDictionaryVarClass:
      w.RC(static_cast<uint8_t>(g.integer(280)));
      w.TV(ansiText(g.text(1)));
      break;
    case kRasterVariablesClass:
      w.BL(static_cast<uint32_t>(g.integer(90)));
      w.BS(static_cast<uint16_t>(g.integer(70)));
      w.BS(static_cast<uint16_t>(g.integer(71, 1)));
      w.BS(static_cast<uint16_t>(g.integer(72)));
      break;
    case kScaleClass:
      w.BS(static_cast<uint16_t>(g.integer(70)));
      w.TV(ansiText(g.text(300)));
      w.BD(g.real(140, 1));
      w.BD(g.real(141, 1));
      w.B(g.integer(290));
      break;
    case 73: {  // MLINESTYLE: the fill's colour is the first 62, each element's the ones after
      const double kRadians = kPi / 180;
      w.TV(ansiText(g.text(2)));
      w.TV(ansiText(g.text(3)));
      w.BS(static_cast<uint16_t>(g.integer(70)));
      w.CMC({g.integer(62, 256), -1}, r2004());
      w.BD(g.real(51, 90) * kRadians);
      w.BD(g.real(52, 90) * kRadians);
      const int lines = std::min(g.count(49), 255);
      w.RC(static_cast<uint8_t>(lines));
      for (int k = 0; k < lines; ++k) {
        w.BD(g.real(49, 0, k));
        w.CMC({g.integer(62, 256, k + 1), -1}, r2004());
        w.BS(linetypeIndex(g.text(6, k)));
      }
      break;
    }
    default: break;  // ACDBPLACEHOLDER: nothing of its own
  }
  commonObjectHandles(h, o.ownerHandle(), &o);
  if (type == kDictionaryWithDefaultClass) {
    for (const auto& [k, v] : entries) h.H(hard ? 3 : 2, v);
    h.H(5, db_.peek(g.handle(340)) ? g.handle(340) : 0);
  }
  finish(o.handle(), w, h);
}

void Writer::writeSequenceEnd(uint64_t handle, const DkEntity& owner) {
  DwgBitWriter w, h;
  begin(w, 6, handle, nullptr);
  const uint64_t layer = recordHandle(db_.layerTableId().handle, owner.layer());
  entityStart(w, h, nullptr, owner.handle(), 0, 0, 0, layer ? layer : recordHandle(db_.layerTableId().handle, QStringLiteral("0")));
  finish(handle, w, h);
}

void Writer::writeBlock(const DkBlockTableRecord& btr) {
  const bool isModel = btr.handle() == modelSpace_, isPaper = btr.handle() == paperSpace_;
  const int entmode = isModel ? 2 : isPaper ? 1 : 0;
  static const std::set<QString> kinds = {"TEXT",    "ATTDEF", "INSERT", "ARC",        "CIRCLE", "LINE",     "ELLIPSE",
                                          "SPLINE",  "MTEXT",  "LWPOLYLINE", "HATCH", "VIEWPORT", "IMAGE",    "POINT",
                                          "3DFACE",  "SOLID",  "TRACE",  "RAY",        "XLINE",  "MLINE",    "DIMENSION",
                                          "LEADER",  "TOLERANCE", "WIPEOUT"};
  std::vector<const DkEntity*> list;
  // A polyline kept as its DXF groups has its vertices and sequence end after it in the
  // block: in the file they belong to it.
  const DkRawEntity* sequence = nullptr;
  for (DkHandle eh : btr.entities()) {
    auto* e = dynamic_cast<const DkEntity*>(db_.peek(eh));
    if (!e || e->isErased()) continue;
    const QString kind = e->dxfName();
    if (sequence && (kind == QLatin1String("VERTEX") || kind == QLatin1String("SEQEND"))) {
      if (kind == QLatin1String("VERTEX")) sequences_[sequence].vertices.push_back(e);
      else sequences_[sequence].end = e->handle();
      if (kind == QLatin1String("SEQEND")) sequence = nullptr;
      continue;
    }
    sequence = nullptr;
    if (auto* raw = dynamic_cast<const DkRawEntity*>(e); raw && kind == QLatin1String("POLYLINE")) {
      sequence = raw;
      list.push_back(e);
      sequences_[raw];
    } else if (kinds.count(kind)) {
      list.push_back(e);
    } else {
      drop(kind);
    }
  }
  for (auto& [poly, seq] : sequences_)
    if (!seq.end) seq.end = fresh();
  const uint64_t blockEnt = btr.blockEntity ? btr.blockEntity : fresh();
  const uint64_t endEnt = btr.endBlockEntity ? btr.endBlockEntity : fresh();

  // The record.
  {
    DwgBitWriter w, h;
    begin(w, 49, btr.handle(), &btr);
    objectStart(w, &btr);
    w.TV(ansiText(btr.name()));
    w.B(false);
    w.BS(0);
    w.B(false);
    w.B(btr.flags() & 1);
    bool hasAtts = false;
    for (const DkEntity* e : list) hasAtts |= e->dxfName() == QLatin1String("ATTDEF");
    w.B(hasAtts);
    w.B(false);
    w.B(false);
    w.B(false);  // loaded
    if (r2004()) w.BL(static_cast<uint32_t>(list.size()));  // the entities, listed in the handles
    w.BD3(btr.origin);
    w.TV(QByteArray());
    w.RC(0);  // no insert handles follow
    w.TV(ansiText(btr.description));
    w.BL(0);  // no preview
    commonObjectHandles(h, controls_["BLOCK_RECORD"], &btr);
    h.H(5, 0);
    h.H(3, blockEnt);
    if (r2004()) {
      for (const DkEntity* e : list) h.H(4, e->handle());
    } else {
      h.H(4, list.empty() ? 0 : list.front()->handle());
      h.H(4, list.empty() ? 0 : list.back()->handle());
    }
    h.H(3, endEnt);
    h.H(5, btr.layout && db_.peek(btr.layout) ? btr.layout : 0);
    finish(btr.handle(), w, h);
  }
  auto simple = [&](int type, uint64_t handle, bool withName) {
    DwgBitWriter w, h;
    begin(w, type, handle, nullptr);
    entityStart(w, h, nullptr, btr.handle(), 0, 0, 0, recordHandle(db_.layerTableId().handle, QStringLiteral("0")));
    if (withName) w.TV(ansiText(btr.name()));
    finish(handle, w, h);
  };
  simple(4, blockEnt, true);
  for (size_t i = 0; i < list.size(); ++i) {
    const DkEntity* e = list[i];
    writeEntity(*e, btr.handle(), entmode, i ? list[i - 1]->handle() : 0, i + 1 < list.size() ? list[i + 1]->handle() : 0);
    if (auto* poly = dynamic_cast<const DkRawEntity*>(e); poly && sequences_.count(poly)) {
      const Sequence& seq = sequences_.at(poly);
      for (size_t k = 0; k < seq.vertices.size(); ++k)
        writeEntity(*seq.vertices[k], poly->handle(), 0, k ? seq.vertices[k - 1]->handle() : 0,
                    k + 1 < seq.vertices.size() ? seq.vertices[k + 1]->handle() : 0);
      writeSequenceEnd(seq.end, *poly);
    }
    if (auto* r = dynamic_cast<const DkBlockReference*>(e); r && seqends_.count(r)) {
      std::vector<const DkAttribute*> atts;
      for (DkHandle ah : r->attributes())
        if (auto* a = dynamic_cast<const DkAttribute*>(db_.peek(ah)); a && !a->isErased()) atts.push_back(a);
      for (size_t k = 0; k < atts.size(); ++k)
        writeEntity(*atts[k], r->handle(), 0, k ? atts[k - 1]->handle() : 0, k + 1 < atts.size() ? atts[k + 1]->handle() : 0);
      writeSequenceEnd(seqends_[r], *r);
    }
  }
  simple(5, endEnt, false);
}

void Writer::writeObject(const DkObject& o) {
  DwgBitWriter w, h;
  if (auto* d = dynamic_cast<const DkDictionary*>(&o)) {
    begin(w, 42, o.handle(), &o);
    objectStart(w, &o);
    std::vector<std::pair<QString, DkHandle>> entries;
    for (const auto& [k, v] : d->entries())
      if (const DkObject* t = db_.peek(v); t && !t->isErased()) entries.push_back({k, v});
    w.BL(static_cast<uint32_t>(entries.size()));
    w.BS(static_cast<uint16_t>(d->cloning));
    w.RC(d->hardOwner ? 1 : 0);
    for (const auto& [k, v] : entries) w.TV(ansiText(k));
    commonObjectHandles(h, o.ownerHandle(), &o);
    for (const auto& [k, v] : entries) h.H(d->hardOwner ? 3 : 2, v);
  } else if (auto* x = dynamic_cast<const DkXrecord*>(&o)) {
    begin(w, 79, o.handle(), &o);
    objectStart(w, &o);
    DwgBitWriter data;
    for (const DkResBuf& r : x->data()) {
      auto u64 = [&](uint64_t v) { data.RL(static_cast<uint32_t>(v)); data.RL(static_cast<uint32_t>(v >> 32)); };
      switch (r.type()) {
        case DkValueType::kString: {
          const QByteArray t = ansiText(r.text);
          data.RS(static_cast<uint16_t>(r.code));
          data.RS(static_cast<uint16_t>(t.size()));
          data.RC(30);
          data.raw(t);
          break;
        }
        case DkValueType::kDouble: data.RS(static_cast<uint16_t>(r.code)); data.RD(r.real); break;
        case DkValueType::kPoint:
          data.RS(static_cast<uint16_t>(r.code));
          data.RD(r.point.x);
          data.RD(r.point.y);
          data.RD(r.point.z);
          break;
        case DkValueType::kInt16: data.RS(static_cast<uint16_t>(r.code)); data.RS(static_cast<uint16_t>(r.integer)); break;
        case DkValueType::kInt32: data.RS(static_cast<uint16_t>(r.code)); data.RL(static_cast<uint32_t>(r.integer)); break;
        case DkValueType::kInt8: case DkValueType::kBool: data.RS(static_cast<uint16_t>(r.code)); data.RC(static_cast<uint8_t>(r.integer)); break;
        case DkValueType::kInt64: data.RS(static_cast<uint16_t>(r.code)); u64(static_cast<uint64_t>(r.integer)); break;
        case DkValueType::kHandle: data.RS(static_cast<uint16_t>(r.code)); u64(r.text.toULongLong(nullptr, 16)); break;
        case DkValueType::kBinary: {
          const QByteArray b = QByteArray::fromHex(r.text.toLatin1()).left(255);
          data.RS(static_cast<uint16_t>(r.code));
          data.RC(static_cast<uint8_t>(b.size()));
          data.raw(b);
          break;
        }
        default: break;
      }
    }
    w.BL(static_cast<uint32_t>(data.bytes().size()));
    w.raw(data.bytes());
    w.BS(static_cast<uint16_t>(x->cloning));
    commonObjectHandles(h, o.ownerHandle(), &o);
  } else if (auto* g = dynamic_cast<const DkGroup*>(&o)) {
    begin(w, 72, o.handle(), &o);
    objectStart(w, &o);
    w.TV(ansiText(g->description));
    w.BS(g->anonymous ? 1 : 0);
    w.BS(g->selectable ? 1 : 0);
    std::vector<DkHandle> members;
    for (DkHandle m : g->members)
      if (db_.peek(m)) members.push_back(m);
    w.BL(static_cast<uint32_t>(members.size()));
    commonObjectHandles(h, o.ownerHandle(), &o);
    for (DkHandle m : members) h.H(5, m);
  } else if (auto* l = dynamic_cast<const DkLayout*>(&o)) {
    begin(w, 82, o.handle(), &o);
    objectStart(w, &o);
    // Plot settings.
    w.TV(ansiText(l->plotSettingsName));
    w.TV(ansiText(l->plotDevice));
    w.BS(static_cast<uint16_t>(l->plotFlags));
    for (int i = 0; i < 4; ++i) w.BD(0);  // margins
    w.BD(l->paperWidth);
    w.BD(l->paperHeight);
    w.TV(ansiText(l->paperName));
    w.BD(0);
    w.BD(0);  // plot origin
    w.BS(static_cast<uint16_t>(l->plotUnits));
    w.BS(static_cast<uint16_t>(l->plotRotation));
    w.BS(static_cast<uint16_t>(l->plotType));
    w.BD(0);
    w.BD(0);
    w.BD(0);
    w.BD(0);  // window
    if (!r2004()) w.TV(QByteArray());  // plot view name (a handle from R2004)
    w.BD(1);
    w.BD(1);  // real world and drawing units
    w.TV(QByteArray());  // style sheet
    w.BS(0);
    w.BD(1);  // scale
    w.BD(0);
    w.BD(0);  // paper image origin
    if (r2004()) {
      w.BS(0);    // shade plot mode: as displayed
      w.BS(2);    // shade plot resolution: normal
      w.BS(300);  // and its dots per inch
    }
    // Layout.
    w.TV(ansiText(l->name));
    w.BS(static_cast<uint16_t>(l->tabOrder));
    w.BS(static_cast<uint16_t>(l->layoutFlags));
    w.BD3({});
    w.RD2(l->limMin);
    w.RD2(l->limMax);
    w.BD3(l->insertionBase);
    w.BD3({1, 0, 0});
    w.BD3({0, 1, 0});
    w.BD(0);
    w.BS(0);
    w.BD3(l->extMin);
    w.BD3(l->extMax);
    if (r2004()) w.RL(0);  // view ports listed: none
    commonObjectHandles(h, o.ownerHandle(), &o);
    if (r2004()) h.H(5, 0);  // plot view
    h.H(4, db_.peek(l->blockRecord) ? l->blockRecord : 0);
    h.H(4, db_.peek(l->lastViewport) ? l->lastViewport : 0);
    h.H(5, 0);  // base and named coordinate systems
    h.H(5, 0);
    // One null handle more than a layout has: libdxfrw reads one there and refuses the
    // drawing without it; readers that follow the format leave it.
    h.H(5, 0);
  } else if (auto* raw = dynamic_cast<const DkRawObject*>(&o); raw && rawObjectType(raw->dxfName())) {
    writeRawObject(*raw, w, h);
    return;
  } else {
    drop(o.dxfName());
    return;
  }
  finish(o.handle(), w, h);
}

QByteArray Writer::run() {
  next_ = db_.handseed();
  // Table controls: the database's tables, and the ones R2000 needs that it has not.
  static const std::pair<const char*, int> controlTypes[] = {{"BLOCK_RECORD", 48}, {"LAYER", 50},  {"STYLE", 52},
                                                             {"LTYPE", 56},        {"VIEW", 60},   {"UCS", 62},
                                                             {"VPORT", 64},        {"APPID", 66},  {"DIMSTYLE", 68}};
  for (DkHandle th : db_.tables())
    if (const DkSymbolTable* t = db_.table(th)) controls_[t->tableName()] = th;
  for (const auto& [name, type] : controlTypes)
    if (!controls_.count(QString::fromLatin1(name))) controls_[QString::fromLatin1(name)] = fresh();
  // R2000 files have a control object for the view ports' headers, which later ones dropped.
  const uint64_t vpEntControl = r2004() ? 0 : fresh();
  modelSpace_ = db_.modelSpaceId().handle;
  paperSpace_ = db_.paperSpaceId().handle;

  for (const auto& [name, type] : controlTypes) {
    const QString n = QString::fromLatin1(name);
    const uint64_t ch = controls_[n];
    std::vector<uint64_t> entries, special;
    const DkSymbolTable* t = db_.table(ch);
    if (t) {
      for (DkHandle rh : t->records()) {
        auto* r = dynamic_cast<const DkSymbolTableRecord*>(db_.peek(rh));
        if (!r || r->isErased()) continue;
        // Records of other tables than these have no place in the file.
        if (dynamic_cast<const DkRawTableRecord*>(r) && type != 64 && type != 60 && type != 62 && type != 68) {
          drop(r->dxfName());
          continue;
        }
        if (type == 48 && (rh == modelSpace_ || rh == paperSpace_)) continue;
        if (type == 56 && (r->name().compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0 ||
                           r->name().compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0))
          continue;
        entries.push_back(rh);
      }
    }
    if (type == 48) special = {modelSpace_, paperSpace_};
    if (type == 56) special = {recordHandle(ch, QStringLiteral("ByLayer")), recordHandle(ch, QStringLiteral("ByBlock"))};
    writeControl(type, ch, entries, special);
    if (!t) continue;
    for (DkHandle rh : t->records()) {
      auto* r = dynamic_cast<const DkSymbolTableRecord*>(db_.peek(rh));
      if (!r || r->isErased()) continue;
      if (auto* btr = dynamic_cast<const DkBlockTableRecord*>(r)) writeBlock(*btr);
      else writeRecord(*r, ch);
    }
  }
  if (vpEntControl) writeControl(70, vpEntControl, {}, {});
  for (DkHandle h : db_.handles()) {
    const DkObject* o = db_.peek(h);
    if (!o->isErased() && !dynamic_cast<const DkEntity*>(o) && !dynamic_cast<const DkSymbolTable*>(o) &&
        !dynamic_cast<const DkSymbolTableRecord*>(o))
      writeObject(*o);
  }

  // Header variables.
  const uint64_t namedObjects = db_.namedObjectsDictionaryId().handle;
  auto dictEntry = [&](const char* key) { return static_cast<uint64_t>(db_.namedObject(QString::fromLatin1(key))); };
  std::map<QString, uint64_t> handles = {
      {"BLOCK_CONTROL", controls_["BLOCK_RECORD"]}, {"LAYER_CONTROL", controls_["LAYER"]}, {"STYLE_CONTROL", controls_["STYLE"]},
      {"LTYPE_CONTROL", controls_["LTYPE"]},        {"VIEW_CONTROL", controls_["VIEW"]},   {"UCS_CONTROL", controls_["UCS"]},
      {"VPORT_CONTROL", controls_["VPORT"]},        {"APPID_CONTROL", controls_["APPID"]}, {"DIMSTYLE_CONTROL", controls_["DIMSTYLE"]},
      {"VP_ENT_HDR_CONTROL", vpEntControl},         {"NAMED_OBJECTS", namedObjects},      {"ACAD_GROUP", dictEntry("ACAD_GROUP")},
      {"ACAD_MLINESTYLE", dictEntry("ACAD_MLINESTYLE")}, {"ACAD_LAYOUT", dictEntry("ACAD_LAYOUT")},
      {"ACAD_PLOTSETTINGS", dictEntry("ACAD_PLOTSETTINGS")}, {"ACAD_PLOTSTYLENAME", dictEntry("ACAD_PLOTSTYLENAME")},
      {"PAPER_SPACE", paperSpace_}, {"MODEL_SPACE", modelSpace_},
      {"BYLAYER", recordHandle(controls_["LTYPE"], QStringLiteral("ByLayer"))},
      {"BYBLOCK", recordHandle(controls_["LTYPE"], QStringLiteral("ByBlock"))},
      {"CONTINUOUS", recordHandle(controls_["LTYPE"], QStringLiteral("Continuous"))},
      {"$CLAYER", recordHandle(controls_["LAYER"], db_.headerText(QStringLiteral("$CLAYER"), QStringLiteral("0")))},
      {"$TEXTSTYLE", recordHandle(controls_["STYLE"], db_.headerText(QStringLiteral("$TEXTSTYLE"), QStringLiteral("Standard")))},
      {"$CELTYPE", recordHandle(controls_["LTYPE"], db_.headerText(QStringLiteral("$CELTYPE"), QStringLiteral("ByLayer")))},
  };
  if (!handles["$CLAYER"]) handles["$CLAYER"] = recordHandle(controls_["LAYER"], QStringLiteral("0"));
  if (!handles["$TEXTSTYLE"]) handles["$TEXTSTYLE"] = recordHandle(controls_["STYLE"], QStringLiteral("Standard"));
  if (!handles["$CELTYPE"]) handles["$CELTYPE"] = handles["BYLAYER"];
  const uint64_t handseed = next_;
  auto number = [&](const char* name, double def) {
    const DkResBufChain* v = name[0] == '$' ? db_.headerVariable(QString::fromLatin1(name)) : nullptr;
    if (!v || v->empty()) return def;
    const DkResBuf& r = v->front();
    switch (r.type()) {
      case DkValueType::kDouble: return r.real;
      case DkValueType::kBool: case DkValueType::kInt8: case DkValueType::kInt16: case DkValueType::kInt32: return static_cast<double>(r.integer);
      default: return def;
    }
  };
  DwgBitWriter hv;
  writeDwgHeader(
      hv, version_,
      [&](const char* name) -> uint64_t {
        if (std::strcmp(name, "$HANDSEED") == 0) return handseed;
        auto it = handles.find(QString::fromLatin1(name));
        return it != handles.end() ? it->second : 0;
      },
      number,
      [&](const char* name, DkPoint3& p) {
        const DkResBufChain* value = db_.headerVariable(QString::fromLatin1(name));
        if (!value || value->empty() || value->front().type() != DkValueType::kPoint) return false;
        p = value->front().point;
        return true;
      });
  hv.align();

  auto framed = [](const QByteArray& data, const uint8_t* start, const uint8_t* end) {
    QByteArray s(reinterpret_cast<const char*>(start), 16);
    const uint32_t n = static_cast<uint32_t>(data.size());
    s.append(reinterpret_cast<const char*>(&n), 4);
    s.append(data);
    const uint16_t crc = dwgCrc16(0xC0C1, reinterpret_cast<const uint8_t*>(s.constData()) + 16, s.size() - 16);
    s.append(static_cast<char>(crc & 0xFF));
    s.append(static_cast<char>(crc >> 8));
    s.append(reinterpret_cast<const char*>(end), 16);
    return s;
  };
  const QByteArray headerSection = framed(hv.bytes(), kHeaderSentinel, kHeaderEndSentinel);
  // One class, of a kind every drawing may hold: readers expect the section not to be empty.
  DwgBitWriter classes;
  if (r2004()) {
    classes.BS(kScaleClass);  // the highest class number
    classes.RC(0);
    classes.RC(0);
    classes.B(true);
  }
  // From R2004 each class also says how many objects of it the drawing has, and versions.
  auto classCounts = [&](const char* dxfName) {
    if (!r2004()) return;
    uint32_t n = 0;
    for (DkHandle h : db_.handles())
      if (const DkObject* o = db_.peek(h); o && !o->isErased() && o->dxfName() == QLatin1String(dxfName)) ++n;
    classes.BL(n);
    classes.BL(0);
    classes.BL(0);
    classes.BL(0);
    classes.BL(0);
  };
  classes.BS(kDictionaryVarClass);
  classes.BS(0);
  classes.TV("ObjectDBX Classes");
  classes.TV("AcDbDictionaryVar");
  classes.TV("DICTIONARYVAR");
  classes.B(false);
  classes.BS(0x1F3);
  classCounts("DICTIONARYVAR");
  // Raster images and their definitions, wipeouts, dictionaries with a default, scales.
  static const struct { int number; const char* application; const char* cpp; const char* dxf; bool entity; } imageClasses[] = {
      {kImageClass, "ISM", "AcDbRasterImage", "IMAGE", true},
      {kImageDefClass, "ISM", "AcDbRasterImageDef", "IMAGEDEF", false},
      {kImageDefReactorClass, "ISM", "AcDbRasterImageDefReactor", "IMAGEDEF_REACTOR", false},
      {kWipeoutClass, "WipeOut", "AcDbWipeout", "WIPEOUT", true},
      {kRasterVariablesClass, "ISM", "AcDbRasterVariables", "RASTERVARIABLES", false},
      {kDictionaryWithDefaultClass, "ObjectDBX Classes", "AcDbDictionaryWithDefault", "ACDBDICTIONARYWDFLT", false},
      {kScaleClass, "ObjectDBX Classes", "AcDbScale", "SCALE", false}};
  for (const auto& c : imageClasses) {
    classes.BS(static_cast<uint16_t>(c.number));
    classes.BS(c.entity ? 127 : 0);
    classes.TV(c.application);
    classes.TV(c.cpp);
    classes.TV(c.dxf);
    classes.B(false);
    classes.BS(c.entity ? 0x1F2 : 0x1F3);
    classCounts(c.dxf);
  }
  classes.align();
  const QByteArray classesSection = framed(classes.bytes(), kClassesSentinel, kClassesEndSentinel);

  // The objects one after another, in handle order, and the map of where each starts:
  // R2000 counts from the start of the file, R2004 from that of the objects' section, which
  // opens with a mark of four bytes.
  std::sort(objs_.begin(), objs_.end(), [](const Obj& a, const Obj& b) { return a.handle < b.handle; });
  const int kSections = 3;
  const qsizetype fileHeaderSize = 0x19 + kSections * 9 + 2 + 16;
  const qsizetype objectsBase = r2004() ? 0 : fileHeaderSize + headerSection.size() + classesSection.size();
  QByteArray objects;
  if (r2004()) objects.append("\xCA\x0D\x00\x00", 4);
  std::vector<std::pair<uint64_t, qsizetype>> map;
  for (const Obj& o : objs_) {
    map.push_back({o.handle, objectsBase + objects.size()});
    objects.append(o.bytes);
  }
  const QByteArray objectMap = handleMap(map);

  if (r2004()) {
    // The auxiliary header: versions, save count, dates and the handle seed again.
    DwgBitWriter aux;
    for (uint8_t b : {0xFF, 0x77, 0x01}) aux.RC(b);
    const uint16_t kVersion = 25;  // the format's number of AC1018
    aux.RS(kVersion);
    aux.RS(0);
    aux.RL(1);  // saves
    aux.RL(0xFFFFFFFF);
    aux.RS(1);  // saves, first part
    aux.RS(0);  // and second
    aux.RL(0);
    for (uint16_t v : {kVersion, uint16_t(0), kVersion, uint16_t(0), uint16_t(5), uint16_t(0x893), uint16_t(5), uint16_t(0x893),
                       uint16_t(0), uint16_t(1)})
      aux.RS(v);
    for (int i = 0; i < 5; ++i) aux.RL(0);
    for (const char* day : {"$TDCREATE", "$TDUPDATE"}) {
      aux.RL(static_cast<uint32_t>(number((QByteArray(day) + "DAY").constData(), 2451545)));
      aux.RL(static_cast<uint32_t>(number((QByteArray(day) + "MS").constData(), 0)));
    }
    aux.RL(handseed < 0x7FFFFFFF ? static_cast<uint32_t>(handseed) : 0xFFFFFFFF);
    aux.RL(0);  // educational plot stamp
    aux.RS(0);
    aux.RS(1);  // saves, first part less second
    for (int i = 0; i < 3; ++i) aux.RL(0);
    aux.RL(1);  // saves
    for (int i = 0; i < 4; ++i) aux.RL(0);
    // Section numbers as the format's files give them.
    return writeR2004Container(30, {{QStringLiteral("AcDb:AcDbObjects"), 7, objects},
                                    {QStringLiteral("AcDb:Handles"), 4, objectMap},
                                    {QStringLiteral("AcDb:Classes"), 3, classesSection},
                                    {QStringLiteral("AcDb:AuxHeader"), 2, aux.bytes()},
                                    {QStringLiteral("AcDb:Header"), 1, headerSection}});
  }

  // R2000: file header with locators, header variables, classes, objects, object map.
  QByteArray file(fileHeaderSize, '\0');
  const qsizetype headerAt = file.size();
  file.append(headerSection);
  const qsizetype classesAt = file.size();
  file.append(classesSection);
  file.append(objects);
  const qsizetype mapAt = file.size();
  file.append(objectMap);

  std::memcpy(file.data(), "AC1015", 6);
  file[0x0C] = 1;
  file[0x13] = 30;  // ANSI_1252
  const uint32_t count = kSections;
  std::memcpy(file.data() + 0x15, &count, 4);
  auto locator = [&](int i, qsizetype at, qsizetype size) {
    char* p = file.data() + 0x19 + i * 9;
    p[0] = static_cast<char>(i);
    const uint32_t a = static_cast<uint32_t>(at), s = static_cast<uint32_t>(size);
    std::memcpy(p + 1, &a, 4);
    std::memcpy(p + 5, &s, 4);
  };
  locator(0, headerAt, headerSection.size());
  locator(1, classesAt, classesSection.size());
  locator(2, mapAt, objectMap.size());
  const qsizetype crcAt = 0x19 + kSections * 9;
  const uint16_t crc = dwgCrc16(0, reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(crcAt)) ^ 0xA598;
  file[crcAt] = static_cast<char>(crc & 0xFF);
  file[crcAt + 1] = static_cast<char>(crc >> 8);
  std::memcpy(file.data() + crcAt + 2, kFileHeaderSentinel, 16);
  return file;
}

}  // namespace

QByteArray writeDwg(const DkDatabase& db, DkDwgVersion version, DkDwgWriteReport* report) {
  if (version != DkDwgVersion::kAC1015 && version != DkDwgVersion::kAC1018)
    throw DkError(DkStatus::kInvalidInput, QStringLiteral("Versione DWG non gestita (%1).").arg(static_cast<int>(version)));
  return Writer(db, version == DkDwgVersion::kAC1018 ? 1018 : 1015, report).run();
}

QByteArray writeDwg(const DkDatabase& db, DkDwgWriteReport* report) { return writeDwg(db, DkDwgVersion::kAC1015, report); }

DkWriteReport writeDwgFile(const DkDatabase& db, const QString& path, DkDwgVersion version) {
  DkWriteReport report;
  saveDrawingBytes(path, writeDwg(db, version, &report));
  return report;
}

DkWriteReport writeDwgFile(const DkDatabase& db, const QString& path) { return writeDwgFile(db, path, DkDwgVersion::kAC1015); }

}  // namespace dk
