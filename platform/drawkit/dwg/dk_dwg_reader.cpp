// The DWG reader: the objects of a DWG file decoded into the groups they have in a DXF file,
// then built into a database by the DXF reader, so that both formats make the same
// database. Kinds this kit does not carry are skipped and counted.
#include <QFile>
#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "dk_dwg.h"
#include "dk_dwg_bits.h"
#include "dk_dwg_header.h"
#include "dk_dwg_sections.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_text_codepage.h"

namespace dk {

using namespace dwg;

int DkDwgReadReport::skippedTotal() const {
  int n = 0;
  for (const auto& [k, v] : skipped) n += v;
  return n;
}

namespace {

struct Group {
  int code;
  QByteArray value;
};

// One decoded object.
struct Decoded {
  int type = 0;
  QString kind;             // DXF name
  uint64_t handle = 0, owner = 0, xdict = 0;
  std::vector<uint64_t> reactors;
  std::vector<Group> groups;  // the object's own groups
  std::vector<Group> xdata;
  bool entity = false;
  int entmode = 2;
  uint64_t layer = 0, ltype = 0, prev = 0, next = 0;
  int ltypeFlags = 0;       // 0 by layer, 1 by block, 2 continuous, 3 the handle
  DwgColor color;
  int lineWeight = 29;      // the format's index (29 by layer)
  bool invisible = false;
  int transparency = 0;     // the packed value of group 440; 0 by layer
  double ltscale = 1;
  std::vector<std::pair<int, uint64_t>> nameRefs;  // groups whose value is a record's name
  // Groups among `groups` whose value is the name of the object at a handle, by index.
  std::vector<std::pair<size_t, uint64_t>> namedGroups;
  std::vector<size_t> linetypeIndexGroups;  // groups holding a linetype by its place in the table
  // Tables and blocks.
  QString name;
  int flags = 0;
  std::vector<uint64_t> entries;   // control objects: records; blocks: owned entities
  uint64_t first = 0, last = 0;    // R13-R2000 chains (entities of a block, attributes)
  uint64_t blockEntity = 0, endBlock = 0, layout = 0, seqend = 0, special[2] = {0, 0};
  std::vector<std::pair<QString, uint64_t>> dictEntries;
  uint64_t defaultEntry = 0;  // a dictionary with a default: that entry
  std::vector<uint64_t> attribs;     // owned attributes (references) or vertices (polylines)
  std::vector<size_t> hatchSourceAt;  // hatches: where each path's boundary objects go
};

// Kinds that files number by class, given numbers of their own here.
constexpr int kImage = 0x10001, kImageDef = 0x10002, kImageDefReactor = 0x10003, kWipeout = 0x10004, kDictionaryVar = 0x10005,
              kRasterVariables = 0x10006, kScale = 0x10007;

QByteArray num(double v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  QByteArray b(buf, p - buf);
  if (!b.contains('.') && !b.contains('e') && !b.contains('n')) b.append(".0");
  return b;
}
QByteArray hex(uint64_t h) { return QByteArray::number(static_cast<qulonglong>(h), 16).toUpper(); }

// The format's lineweight index and the lineweight in hundredths of a millimetre.
const int kLineWeights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
int lineWeightOf(int index) {
  if (index >= 0 && index < 24) return kLineWeights[index];
  if (index == 30) return -2;
  if (index == 31) return -3;
  return -1;
}

class Reader {
 public:
  Reader(const QByteArray& file, DkDwgReadReport* report) : file_(file), report_(report) {}
  std::unique_ptr<DkDatabase> run();

 private:
  void readClasses();
  void readObjectMap();
  void decode(uint64_t handle, size_t offset);
  QByteArray toDxf();
  void skip(const QString& kind) { ++skipped_[kind]; }

  const QByteArray& file_;
  DkDwgReadReport* report_;
  DwgSections s_;
  bool utf16_ = false;
  DkTextCodePage codePage_ = DkTextCodePage::ansi1252();  // of the 8-bit strings
  std::map<int, QString> classes_;  // class number -> DXF name
  std::set<int> entityClasses_;     // class numbers of entity kinds
  std::map<uint64_t, size_t> map_;  // handle -> offset in the objects data
  std::map<uint64_t, Decoded> objs_;
  std::map<QString, int> skipped_;
  DwgHeaderValues header_;  // the header variables
  bool haveHeader_ = false;
};

void Reader::readClasses() {
  const QByteArray data = dwgSectionData(s_.classes, kClassesSentinel, QStringLiteral("classi"), s_.classesOffset, s_.version >= DwgVersion::kR2010);
  DwgBitReader r(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()), QStringLiteral("classi"), s_.classesOffset + 20);
  DwgBitReader t = r;  // R2007+: the names' stream
  size_t endBit = r.bitSize();
  int last = 0x7FFF;
  if (s_.version >= DwgVersion::kR2004) {
    // R2007+: the size in bits of the class data comes first, the names at its end.
    if (s_.version >= DwgVersion::kR2007) {
      endBit = r.RL();
      dwgLocateStrings(r, t, endBit);
    }
    last = r.BS();  // highest class number
    r.RC();
    r.RC();
    r.B();
  }
  auto text = [&]() { return utf16_ ? QString::fromStdU16String(t.TU()).toLatin1() : r.TV(); };
  while (r.bitPos() + 8 * 8 < endBit) {
    const int number = r.BS();
    r.BS();  // proxy flags
    text();  // application
    text();  // C++ class
    const QByteArray dxf = text();
    r.B();
    if (r.BS() == 0x1F2) entityClasses_.insert(number);
    if (s_.version >= DwgVersion::kR2004) {
      r.BL();
      r.BL();
      r.BL();
      r.BL();
      r.BL();
    }
    classes_[number] = QString::fromLatin1(dxf);
    if (number >= last) break;
  }
}

void Reader::readObjectMap() {
  const QByteArray& m = s_.objectMap;
  const QString name = QStringLiteral("mappa degli oggetti");
  qsizetype at = 0;
  uint64_t handle = 0;
  int64_t offset = 0;
  for (;;) {
    if (at + 2 > m.size()) dwgFail(name, s_.objectMapOffset + static_cast<size_t>(at), QStringLiteral("mappa troncata"));
    const int size = (static_cast<uint8_t>(m[at]) << 8) | static_cast<uint8_t>(m[at + 1]);
    if (size == 2) break;
    if (size < 2 || at + size + 2 > m.size()) dwgFail(name, s_.objectMapOffset + static_cast<size_t>(at), QStringLiteral("dimensione di blocco non valida (%1)").arg(size));
    const uint16_t crc = dwgCrc16(0xC0C1, reinterpret_cast<const uint8_t*>(m.constData()) + at, static_cast<size_t>(size));
    const uint16_t stored = static_cast<uint16_t>((static_cast<uint8_t>(m[at + size]) << 8) | static_cast<uint8_t>(m[at + size + 1]));
    if (crc != stored) dwgFail(name, s_.objectMapOffset + static_cast<size_t>(at + size), QStringLiteral("CRC errato"));
    DwgBitReader r(reinterpret_cast<const uint8_t*>(m.constData()) + at + 2, static_cast<size_t>(size - 2), name, s_.objectMapOffset + static_cast<size_t>(at) + 2);
    // Handles and offsets are deltas from the previous pair of the block.
    handle = 0;
    offset = 0;
    while (r.bitsLeft() >= 16) {
      handle += r.UMC();
      offset += r.MC();
      if (offset < 0 || static_cast<uint64_t>(offset) >= static_cast<uint64_t>(s_.objects.size()))
        dwgFail(name, r.fileOffset(), QStringLiteral("posizione dell'oggetto %1 fuori dal file").arg(QString::fromLatin1(hex(handle))));
      map_[handle] = static_cast<size_t>(offset);
    }
    at += size + 2;
  }
}

// ---- objects

// The streams of one object: data, handles and (R2007+) strings.
// A string of the file as the DXF text the reader builds holds it: UTF-8 whatever the
// version. 8-bit strings are decoded from the drawing's code page, their \U+XXXX escapes
// too; UTF-16 ones (R2007+) keep theirs, which the DXF reader decodes as it does in UTF-8 DXF.
QByteArray dxfText(const DkTextCodePage& codePage, const QByteArray& stored) { return DkTextCodePage::utf8().encode(codePage.decode(stored)); }
QByteArray dxfText(const std::u16string& stored) { return QString::fromStdU16String(stored).toUtf8(); }

struct ObjStreams {
  DwgBitReader d, h, t;
  const DkTextCodePage& codePage;
  uint64_t self = 0;
  bool r2000 = false, r2004 = false, r2007 = false, r2010 = false, r2013 = false;
  bool utf16 = false;
  size_t bitsize = 0;
  QByteArray text() { return utf16 ? dxfText(t.TU()) : dxfText(codePage, d.TV()); }
  uint64_t ref() { return h.H().absolute(self); }
  bool hasHandles() const { return h.bitsLeft() >= 8; }
};

// Extended data: each application's bytes decoded into DXF groups.
void readXData(ObjStreams& o, Decoded& out, std::function<QByteArray(uint64_t)> appName) {
  for (;;) {
    const uint16_t size = o.d.BS();
    if (size == 0) break;
    const uint64_t app = o.d.H().absolute(o.self);
    const QByteArray bytes = o.d.bytes(size);
    out.xdata.push_back({1001, appName(app)});
    DwgBitReader x(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), QStringLiteral("dati estesi"), o.d.fileOffset());
    while (x.bitsLeft() >= 8) {
      const int code = x.RC();
      switch (code) {
        case 0: {
          if (o.utf16) {
            const uint16_t n = x.RS();
            std::u16string str;
            x.checkCount(n, 16, "caratteri");
            for (int i = 0; i < n; ++i) str.push_back(static_cast<char16_t>(x.RS()));
            out.xdata.push_back({1000, dxfText(str)});
          } else {
            const int n = x.RC();
            x.RS();  // code page
            out.xdata.push_back({1000, dxfText(o.codePage, x.bytes(static_cast<size_t>(n)))});
          }
          break;
        }
        case 2: out.xdata.push_back({1002, x.RC() ? QByteArray("}") : QByteArray("{")}); break;
        case 3: case 5: {
          uint64_t v = 0;
          for (int i = 0; i < 8; ++i) v = (v << 8) | x.RC();
          out.xdata.push_back({1000 + code, hex(v)});
          break;
        }
        case 4: {
          const int n = x.RC();
          out.xdata.push_back({1004, x.bytes(static_cast<size_t>(n)).toHex().toUpper()});
          break;
        }
        case 10: case 11: case 12: case 13: {
          const DkPoint3 p = x.RD3();
          out.xdata.push_back({1000 + code, num(p.x)});
          out.xdata.push_back({1010 + code, num(p.y)});
          out.xdata.push_back({1020 + code, num(p.z)});
          break;
        }
        case 40: case 41: case 42: out.xdata.push_back({1000 + code, num(x.RD())}); break;
        case 70: out.xdata.push_back({1070, QByteArray::number(static_cast<int16_t>(x.RS()))}); break;
        case 71: out.xdata.push_back({1071, QByteArray::number(static_cast<int32_t>(x.RL()))}); break;
        default: x.fail(QStringLiteral("codice di dati estesi sconosciuto %1").arg(code));
      }
    }
  }
}

}  // namespace

void Reader::decode(uint64_t handle, size_t offset) {
  const QString section = QStringLiteral("oggetto %1").arg(QString::fromLatin1(hex(handle)));
  const auto* base = reinterpret_cast<const uint8_t*>(s_.objects.constData());
  const size_t total = static_cast<size_t>(s_.objects.size());
  DwgBitReader head(base + offset, total - offset, section, s_.objectsFileOffset + offset);
  const uint32_t size = head.MS();
  // From R2010 the size of the handle stream follows; the object's size counts after it.
  uint64_t handleBits = 0;
  if (s_.version >= DwgVersion::kR2010) handleBits = head.UMC();
  const size_t start = offset + head.bitPos() / 8;
  if (size > total - start || total - start - size < 2) dwgFail(section, s_.objectsFileOffset + offset, QStringLiteral("dimensione oltre i dati (%1)").arg(size));
  const uint16_t crc = dwgCrc16(0xC0C1, base + offset, start - offset + size);
  const uint16_t stored = static_cast<uint16_t>(base[start + size] | (base[start + size + 1] << 8));
  if (crc != stored) dwgFail(section, s_.objectsFileOffset + start + size, QStringLiteral("CRC errato"));

  ObjStreams o{DwgBitReader(base + start, size, section, s_.objectsFileOffset + start), DwgBitReader(base + start, size, section, s_.objectsFileOffset + start),
               DwgBitReader(base + start, size, section, s_.objectsFileOffset + start), codePage_};
  const DwgVersion v = s_.version;
  o.r2000 = v >= DwgVersion::kR2000;
  o.r2004 = v >= DwgVersion::kR2004;
  o.r2007 = v >= DwgVersion::kR2007;
  o.r2010 = v >= DwgVersion::kR2010;
  o.r2013 = v >= DwgVersion::kR2013;
  o.utf16 = utf16_;
  DwgBitReader& d = o.d;
  Decoded out;
  out.type = d.OT(o.r2010);
  if (out.type >= 500) {
    // Kinds R13 and R14 keep as classes that later versions number.
    auto it = classes_.find(out.type);
    if (it != classes_.end()) {
      if (it->second == QLatin1String("LWPLINE") || it->second == QLatin1String("LWPOLYLINE")) out.type = 77;
      else if (it->second == QLatin1String("XRECORD")) out.type = 79;
      else if (it->second == QLatin1String("GROUP")) out.type = 72;
      else if (it->second == QLatin1String("HATCH")) out.type = 78;
      else if (it->second == QLatin1String("IMAGE")) out.type = kImage;
      else if (it->second == QLatin1String("WIPEOUT")) out.type = kWipeout;
      else if (it->second == QLatin1String("DICTIONARYVAR")) out.type = kDictionaryVar;
      else if (it->second == QLatin1String("RASTERVARIABLES")) out.type = kRasterVariables;
      else if (it->second == QLatin1String("ACDBPLACEHOLDER")) out.type = 80;
      else if (it->second == QLatin1String("SCALE")) out.type = kScale;
      else if (it->second == QLatin1String("LAYOUT")) out.type = 82;
      else if (it->second == QLatin1String("IMAGEDEF")) out.type = kImageDef;
      else if (it->second == QLatin1String("IMAGEDEF_REACTOR")) out.type = kImageDefReactor;
    }
  }
  std::function<void(size_t)> setStreams = [&](size_t bitsize) {
    if (bitsize > d.bitSize()) d.fail(QStringLiteral("dimensione in bit oltre l'oggetto (tipo %1)").arg(out.type));
    o.bitsize = bitsize;
    o.h.setBitPos(bitsize);
    if (o.r2007) dwgLocateStrings(d, o.t, bitsize);
  };
  if (o.r2010) setStreams(static_cast<size_t>(size) * 8 - std::min<size_t>(handleBits, size * 8ull));
  else if (o.r2000) setStreams(d.RL());
  o.self = d.H().value;
  out.handle = o.self;
  if (out.handle != handle) d.fail(QStringLiteral("maniglia diversa da quella della mappa"));
  auto appName = [this](uint64_t h) -> QByteArray {
    auto it = objs_.find(h);
    return it != objs_.end() ? it->second.name.toUtf8() : QByteArray("ACAD");
  };
  readXData(o, out, appName);

  QString kind;
  const int rawType = out.type;
  switch (out.type) {
    case 1: kind = "TEXT"; break;
    case 2: kind = "ATTRIB"; break;
    case 3: kind = "ATTDEF"; break;
    case 4: kind = "BLOCK"; break;
    case 5: kind = "ENDBLK"; break;
    case 6: kind = "SEQEND"; break;
    case 7: kind = "INSERT"; break;
    case 17: kind = "ARC"; break;
    case 18: kind = "CIRCLE"; break;
    case 19: kind = "LINE"; break;
    case 35: kind = "ELLIPSE"; break;
    case 36: kind = "SPLINE"; break;
    case 44: kind = "MTEXT"; break;
    case 77: kind = "LWPOLYLINE"; break;
    case 78: kind = "HATCH"; break;
    case 34: kind = "VIEWPORT"; break;
    case kImage: kind = "IMAGE"; break;
    case kWipeout: kind = "WIPEOUT"; break;
    case kDictionaryVar: kind = "DICTIONARYVAR"; break;
    case kRasterVariables: kind = "RASTERVARIABLES"; break;
    case kScale: kind = "SCALE"; break;
    case 80: kind = "ACDBPLACEHOLDER"; break;
    case kImageDef: kind = "IMAGEDEF"; break;
    case kImageDefReactor: kind = "IMAGEDEF_REACTOR"; break;
    case 42: kind = "DICTIONARY"; break;
    case 79: kind = "XRECORD"; break;
    case 27: kind = "POINT"; break;
    case 28: kind = "3DFACE"; break;
    case 31: kind = "SOLID"; break;
    case 32: kind = "TRACE"; break;
    case 40: kind = "RAY"; break;
    case 41: kind = "XLINE"; break;
    case 47: kind = "MLINE"; break;
    case 45: kind = "LEADER"; break;
    case 46: kind = "TOLERANCE"; break;
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: kind = "DIMENSION"; break;
    case 73: kind = "MLINESTYLE"; break;
    case 15: case 16: case 29: case 30: kind = "POLYLINE"; break;
    case 10: case 11: case 12: case 13: case 14: kind = "VERTEX"; break;
    case 72: kind = "GROUP"; break;
    case 48: case 50: case 52: case 56: case 60: case 62: case 64: case 66: case 68: case 70: kind = "CONTROL"; break;
    case 49: kind = "BLOCK_RECORD"; break;
    case 51: kind = "LAYER"; break;
    case 53: kind = "STYLE"; break;
    case 57: kind = "LTYPE"; break;
    case 67: kind = "APPID"; break;
    case 61: kind = "VIEW"; break;
    case 63: kind = "UCS"; break;
    case 65: kind = "VPORT"; break;
    case 69: kind = "DIMSTYLE"; break;
    case 82:
      // R13 and R14 have no layouts.
      if (s_.version >= DwgVersion::kR2000) {
        kind = "LAYOUT";
        break;
      }
      [[fallthrough]];
    default:
      if (out.type >= 500) {
        auto it = classes_.find(out.type);
        kind = it != classes_.end() ? it->second : QStringLiteral("CLASSE %1").arg(out.type);
        // A dictionary with a default entry: a dictionary, its default after the entries.
        if (kind == QLatin1String("ACDBDICTIONARYWDFLT") || kind == QLatin1String("DICTIONARYWDFLT")) {
          out.type = 42;
          kind = "ACDBDICTIONARYWDFLT";
          break;
        }
      } else {
        static const std::map<int, const char*> names = {
            {8, "MINSERT"}, {10, "VERTEX"}, {11, "VERTEX"}, {12, "VERTEX"}, {13, "VERTEX"}, {14, "VERTEX"}, {15, "POLYLINE"},
            {16, "POLYLINE"}, {20, "DIMENSION"}, {21, "DIMENSION"}, {22, "DIMENSION"}, {23, "DIMENSION"}, {24, "DIMENSION"},
            {25, "DIMENSION"}, {26, "DIMENSION"}, {27, "POINT"}, {28, "3DFACE"}, {29, "POLYLINE"}, {30, "POLYLINE"},
            {31, "SOLID"}, {32, "TRACE"}, {33, "SHAPE"}, {34, "VIEWPORT"}, {37, "REGION"}, {38, "3DSOLID"}, {39, "BODY"},
            {40, "RAY"}, {41, "XLINE"}, {43, "OLEFRAME"}, {45, "LEADER"}, {46, "TOLERANCE"}, {47, "MLINE"}, {61, "VIEW"},
            {63, "UCS"}, {65, "VPORT"}, {69, "DIMSTYLE"}, {71, "VP_ENT_HDR"}, {73, "MLINESTYLE"}, {74, "OLE2FRAME"},
            {78, "HATCH"}, {80, "ACDBPLACEHOLDER"}, {81, "VBA_PROJECT"}, {82, "LAYOUT"}};
        auto it = names.find(out.type);
        kind = it != names.end() ? QString::fromLatin1(it->second) : QStringLiteral("TIPO %1").arg(out.type);
      }
      // Kinds this kit does not carry: counted, left out. Entities still need their
      // place in their block's chain, so their links are kept.
      out.kind = kind;
      out.type = -1;
      break;
  }
  out.kind = kind;
  const bool isEntity = (out.type >= 1 && out.type <= 47 && out.type != 42) || out.type == 77 || out.type == 78 ||
                        out.type == kImage || out.type == kWipeout;
  const bool unknownEntity = out.type == -1 && [&] {
    static const std::set<QString> ents = {"MINSERT", "VERTEX", "POLYLINE", "DIMENSION", "POINT", "3DFACE", "SOLID", "TRACE", "SHAPE",
                                           "VIEWPORT", "REGION", "3DSOLID", "BODY", "RAY", "XLINE", "OLEFRAME", "LEADER", "TOLERANCE",
                                           "MLINE", "OLE2FRAME", "HATCH", "IMAGE", "WIPEOUT", "MULTILEADER", "ACAD_TABLE", "ARC_DIMENSION",
                                           "LIGHT", "MESH", "HELIX", "UNDERLAY", "PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY", "SECTIONOBJECT",
                                           "SURFACE", "PLANESURFACE", "EXTRUDEDSURFACE", "LOFTEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE", "CAMERA", "GEOPOSITIONMARKER"};
    return ents.count(kind) > 0 || entityClasses_.count(rawType) > 0;
  }();
  out.entity = isEntity || unknownEntity;
  // From R2004 blocks list their entities, so a kind not carried needs no decoding at all.
  if (out.type == -1 && o.r2004) {
    objs_[handle] = std::move(out);
    return;
  }

  auto readCommonEntity = [&] {
    if (d.B()) {  // a picture of the entity
      const uint32_t n = o.r2010 ? static_cast<uint32_t>(d.BLL()) : d.RL();
      d.checkCount(n, 8, "byte");
      d.setBitPos(d.bitPos() + static_cast<size_t>(n) * 8);
    }
    if (!o.r2000) setStreams(d.RL());
    out.entmode = d.BB();
    const uint32_t reactors = d.BL();
    d.checkCount(reactors, 0, "reattori");
    bool xdicMissing = false;
    if (o.r2004) xdicMissing = d.B();
    if (o.r2013) d.B();  // binary data of its own follows
    bool byLayerLt = false;
    if (!o.r2000) byLayerLt = d.B();
    bool nolinks = true;
    if (!o.r2004) nolinks = d.B();
    bool colorBook = false;
    if (!o.r2004) {
      out.color = d.CMC(false);
    } else {
      // Entities of R2004+ pack the colour: index and flags, then what the flags say.
      const uint16_t packed = d.BS();
      out.color.index = packed & 0x1FF;
      if (packed & 0x8000) {
        const uint32_t rgb = d.BL();
        if (rgb >> 24 == 0xC2) out.color.rgb = static_cast<int>(rgb & 0xFFFFFF);
      }
      if (packed & 0x2000) out.transparency = static_cast<int>(d.BL());
      colorBook = packed & 0x4000;
    }
    out.ltscale = d.BD();
    if (o.r2000) {
      out.ltypeFlags = d.BB();
      d.BB();  // plot style
    }
    if (o.r2007) {
      d.BB();  // material
      d.RC();  // shadow
    }
    if (o.r2010) {
      d.B();
      d.B();
      d.B();
    }
    out.invisible = d.BS() & 1;
    if (o.r2000) out.lineWeight = d.RC();
    // Handles.
    if (out.entmode == 0) out.owner = o.ref();
    for (uint32_t i = 0; i < reactors; ++i) out.reactors.push_back(o.ref());
    if (!xdicMissing) out.xdict = o.ref();
    if (!o.r2000) {
      out.layer = o.ref();
      if (!byLayerLt) { out.ltype = o.ref(); out.ltypeFlags = 3; }
    }
    if (!nolinks) {
      out.prev = o.ref();
      out.next = o.ref();
    } else if (!o.r2004) {
      out.prev = handle - 1;
      out.next = handle + 1;
    }
    if (colorBook) o.ref();
    if (o.r2000) {
      out.layer = o.ref();
      if (out.ltypeFlags == 3) out.ltype = o.ref();
    }
  };
  auto readCommonObject = [&] {
    if (!o.r2000) setStreams(d.RL());
    const uint32_t reactors = d.BL();
    d.checkCount(reactors, 0, "reattori");
    bool xdicMissing = false;
    if (o.r2004) xdicMissing = d.B();
    if (o.r2013) d.B();
    out.owner = o.ref();
    for (uint32_t i = 0; i < reactors; ++i) out.reactors.push_back(o.ref());
    if (!xdicMissing) out.xdict = o.ref();
  };
  auto G = [&](int code, const QByteArray& value) { out.groups.push_back({code, value}); };
  auto R = [&](int code, double value) { G(code, num(value)); };
  auto I = [&](int code, int64_t value) { G(code, QByteArray::number(static_cast<qlonglong>(value))); };
  auto P = [&](int code, const DkPoint3& p) { R(code, p.x); R(code + 10, p.y); R(code + 20, p.z); };
  const double kDegrees = 180.0 / kPi;

  if (out.entity) readCommonEntity();
  else readCommonObject();
  // What a reference or a polyline owns (attributes, vertices) and the sequence end closing
  // them: the first and the last (R13-R2000) or each one (R2004+).
  auto readOwned = [&](uint32_t owned) {
    if (!o.r2004) {
      out.first = o.ref();
      out.last = o.ref();
    } else {
      for (uint32_t i = 0; i < owned; ++i) out.attribs.push_back(o.ref());
    }
    out.seqend = o.ref();
  };

  auto textData = [&](bool r2000) {
    // TEXT, ATTRIB and ATTDEF share this.
    double elevation = 0, oblique = 0, rotation = 0, width = 1, height = 0, thickness = 0;
    DkPoint3 ins, align;
    int generation = 0, h = 0, va = 0;
    QByteArray value;
    DkPoint3 ext{0, 0, 1};
    if (!r2000) {
      elevation = d.BD();
      ins = d.RD2();
      align = d.RD2();
      ext = d.BD3();
      thickness = d.BD();
      oblique = d.BD();
      rotation = d.BD();
      height = d.BD();
      width = d.BD();
      value = o.text();
      generation = d.BS();
      h = d.BS();
      va = d.BS();
    } else {
      const uint8_t df = d.RC();
      if (!(df & 1)) elevation = d.RD();
      ins = d.RD2();
      if (!(df & 2)) {
        align.x = d.DD(ins.x);
        align.y = d.DD(ins.y);
      }
      ext = d.BE(true);
      thickness = d.BT(true);
      if (!(df & 4)) oblique = d.RD();
      if (!(df & 8)) rotation = d.RD();
      height = d.RD();
      if (!(df & 0x10)) width = d.RD();
      value = o.text();
      if (!(df & 0x20)) generation = d.BS();
      if (!(df & 0x40)) h = d.BS();
      if (!(df & 0x80)) va = d.BS();
    }
    ins.z = align.z = elevation;
    if (thickness != 0) R(39, thickness);
    P(10, ins);
    R(40, height);
    G(1, value);
    if (rotation != 0) R(50, rotation * kDegrees);
    if (width != 1) R(41, width);
    if (oblique != 0) R(51, oblique * kDegrees);
    if (generation) I(71, generation);
    if (h) I(72, h);
    if (h || va) P(11, align);
    if (ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
    out.nameRefs.push_back({7, 0});  // the style, from the handles below
    return va;
  };

  switch (out.type) {
    case 19: {  // LINE
      DkPoint3 a, b;
      double thickness = 0;
      DkPoint3 ext{0, 0, 1};
      if (!o.r2000) {
        a = d.BD3();
        b = d.BD3();
        thickness = d.BD();
        ext = d.BD3();
      } else {
        const bool flat = d.B();
        a.x = d.RD();
        b.x = d.DD(a.x);
        a.y = d.RD();
        b.y = d.DD(a.y);
        if (!flat) {
          a.z = d.RD();
          b.z = d.DD(a.z);
        }
        thickness = d.BT(true);
        ext = d.BE(true);
      }
      if (thickness != 0) R(39, thickness);
      P(10, a);
      P(11, b);
      break;
    }
    case 17: case 18: {  // ARC, CIRCLE
      const DkPoint3 c = d.BD3();
      const double r = d.BD();
      const double thickness = d.BT(o.r2000);
      d.BE(o.r2000);
      if (thickness != 0) R(39, thickness);
      P(10, c);
      R(40, r);
      if (out.type == 17) {
        R(50, d.BD() * kDegrees);
        R(51, d.BD() * kDegrees);
      }
      break;
    }
    case 35: {  // ELLIPSE
      P(10, d.BD3());
      P(11, d.BD3());
      d.BD3();
      R(40, d.BD());
      R(41, d.BD());
      R(42, d.BD());
      break;
    }
    case 1: {  // TEXT
      const int va = textData(o.r2000);
      if (va) I(73, va);
      out.nameRefs.back().second = o.ref();
      break;
    }
    case 2: case 3: {  // ATTRIB, ATTDEF
      const int va = textData(o.r2000);
      if (o.r2010) d.RC();
      if (v >= DwgVersion::kR2018) {
        // A multi-line attribute keeps an embedded text this reader does not decode: it is
        // left out and counted, the rest of the drawing read.
        if (d.RC() > 1) {
          out.type = -1;
          out.kind += QStringLiteral(" (su più righe)");
          objs_[handle] = std::move(out);
          return;
        }
      }
      G(2, o.text());
      d.BS();  // field length
      I(70, d.RC());
      if (o.r2007) d.B();
      if (out.type == 3) {
        if (o.r2010) d.RC();
        G(3, o.text());
      }
      if (va) I(74, va);
      out.nameRefs.back().second = o.ref();
      break;
    }
    case 4:  // BLOCK
      out.name = QString::fromUtf8(o.text());
      break;
    case 27: {  // POINT
      G(100, "AcDbPoint");
      P(10, d.BD3());
      const double thickness = d.BT(o.r2000);
      const DkPoint3 ext = d.BE(o.r2000);
      if (thickness != 0) R(39, thickness);
      if (ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
      if (const double angle = d.BD(); angle != 0) R(50, angle * kDegrees);
      break;
    }
    case 28: {  // 3DFACE: corners after the first as deltas from the one before (R2000+)
      G(100, "AcDbFace");
      DkPoint3 c[4];
      int invisible = 0;
      if (!o.r2000) {
        for (DkPoint3& q : c) q = d.BD3();
        invisible = d.BS();
      } else {
        const bool noFlags = d.B(), flat = d.B();
        c[0].x = d.RD();
        c[0].y = d.RD();
        if (!flat) c[0].z = d.RD();
        for (int k = 1; k < 4; ++k) {
          c[k].x = d.DD(c[k - 1].x);
          c[k].y = d.DD(c[k - 1].y);
          c[k].z = d.DD(c[k - 1].z);
        }
        if (!noFlags) invisible = d.BS();
      }
      for (int k = 0; k < 4; ++k) P(10 + k, c[k]);
      if (invisible) I(70, invisible);
      break;
    }
    case 31: case 32: {  // SOLID, TRACE: four corners at one elevation
      G(100, "AcDbTrace");
      const double thickness = d.BT(o.r2000);
      const double z = d.BD();
      DkPoint3 c[4];
      for (DkPoint3& q : c) {
        q = d.RD2();
        q.z = z;
      }
      const DkPoint3 ext = d.BE(o.r2000);
      for (int k = 0; k < 4; ++k) P(10 + k, c[k]);
      if (thickness != 0) R(39, thickness);
      if (ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
      break;
    }
    case 40: case 41:  // RAY, XLINE
      G(100, out.type == 40 ? "AcDbRay" : "AcDbXline");
      P(10, d.BD3());
      P(11, d.BD3());
      break;
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: {  // DIMENSION, by its kind
      const int classVersion = o.r2010 ? d.RC() : -1;
      const DkPoint3 ext = d.BD3();
      DkPoint3 textAt = d.RD2();
      const double elevation = d.BD();
      textAt.z = elevation;
      const int flags = d.RC();
      const QByteArray text = o.text();
      const double textRotation = d.BD(), horizontal = d.BD();
      d.BD3();  // the block's scale
      d.BD();   // and rotation
      int attachment = 5, spacingStyle = 1;
      double spacing = 1, measurement = 0;
      if (o.r2000) {
        attachment = d.BS();
        spacingStyle = d.BS();
        spacing = d.BD();
        measurement = d.BD();
      }
      int flips[3] = {-1, -1, -1};  // R2007+: 73 and the two arrows flipped
      if (o.r2007)
        for (int& f : flips) f = d.B();
      DkPoint3 clone = d.RD2();
      clone.z = elevation;
      // Each kind's points, as DXF places them after the common ones.
      static const std::map<int, std::pair<int, const char*>> kinds = {
          {20, {6, "AcDbOrdinateDimension"}}, {21, {0, "AcDbAlignedDimension"}}, {22, {1, "AcDbAlignedDimension"}},
          {23, {5, "AcDb3PointAngularDimension"}}, {24, {2, "AcDb2LineAngularDimension"}}, {25, {4, "AcDbRadialDimension"}},
          {26, {3, "AcDbDiametricDimension"}}};
      const auto& [dimType, subclass] = kinds.at(out.type);
      std::vector<Group> own;
      auto ownP = [&](int code, const DkPoint3& q) {
        own.push_back({code, num(q.x)});
        own.push_back({code + 10, num(q.y)});
        own.push_back({code + 20, num(q.z)});
      };
      DkPoint3 definition;
      int ordinateX = 0;
      switch (out.type) {
        case 20:
          definition = d.BD3();
          ownP(13, d.BD3());
          ownP(14, d.BD3());
          ordinateX = d.RC() & 1;
          break;
        case 21: case 22: {
          ownP(13, d.BD3());
          ownP(14, d.BD3());
          definition = d.BD3();
          const double extension = d.BD();
          if (out.type == 21) {
            const double rotation = d.BD();
            own.push_back({50, num(rotation * kDegrees)});
          }
          if (extension != 0) own.push_back({52, num(extension * kDegrees)});
          if (out.type == 21) own.push_back({100, "AcDbRotatedDimension"});
          break;
        }
        case 23:
          definition = d.BD3();
          ownP(13, d.BD3());
          ownP(14, d.BD3());
          ownP(15, d.BD3());
          break;
        case 24: {
          DkPoint3 arc = d.RD2();
          arc.z = elevation;
          ownP(13, d.BD3());
          ownP(14, d.BD3());
          ownP(15, d.BD3());
          definition = d.BD3();
          ownP(16, arc);
          break;
        }
        default:  // RADIUS, DIAMETER
          definition = d.BD3();
          ownP(15, d.BD3());
          own.push_back({40, num(d.BD())});
          break;
      }
      // Bit 0 clear: the text was moved by the user (DXF 128); bit 1: the block is this
      // dimension's alone (32).
      const int type = dimType | ((flags & 1) ? 0 : 128) | ((flags & 2) ? 32 : 0) | (ordinateX ? 64 : 0);
      G(100, "AcDbDimension");
      if (classVersion >= 0) I(280, classVersion);
      const size_t blockName = out.groups.size();
      G(2, QByteArray());
      P(10, definition);
      P(11, textAt);
      if (clone.x != 0 || clone.y != 0 || clone.z != 0) P(12, clone);
      I(70, type);
      I(71, attachment);
      if (o.r2000) {
        I(72, spacingStyle);
        R(41, spacing);
        R(42, measurement);
      }
      if (flips[0] >= 0)
        for (int k = 0; k < 3; ++k) I(73 + k, flips[k]);
      if (!text.isEmpty()) G(1, text);
      if (textRotation != 0) R(53, textRotation * kDegrees);
      if (horizontal != 0) R(51, horizontal * kDegrees);
      if (ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
      const size_t styleName = out.groups.size();
      G(3, QByteArray());
      G(100, subclass);
      out.groups.insert(out.groups.end(), own.begin(), own.end());
      out.namedGroups.push_back({styleName, o.ref()});
      out.namedGroups.push_back({blockName, o.ref()});
      break;
    }
    case 46: {  // TOLERANCE: a feature control frame
      G(100, "AcDbFcf");
      if (!o.r2000) {
        d.BS();
        d.BD();  // height
        d.BD();  // gap
      }
      const DkPoint3 at = d.BD3(), direction = d.BD3(), ext = d.BD3();
      const QByteArray text = o.text();
      const size_t styleName = out.groups.size();
      G(3, QByteArray());
      P(10, at);
      G(1, text);
      if (ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
      if (direction.x != 1 || direction.y != 0 || direction.z != 0) P(11, direction);
      out.namedGroups.push_back({styleName, o.ref()});
      break;
    }
    case 45: {  // LEADER
      G(100, "AcDbLeader");
      d.B();
      const int annotation = d.BS(), path = d.BS();
      const uint32_t n = d.BL();
      d.checkCount(n, 3 * 2, "vertici");
      std::vector<DkPoint3> points;
      for (uint32_t k = 0; k < n; ++k) points.push_back(d.BD3());
      d.BD3();  // the end point projected
      const DkPoint3 ext = d.BD3(), direction = d.BD3();
      DkPoint3 blockOffset, annotationOffset;
      if (v >= DwgVersion::kR14) {
        blockOffset = d.BD3();
        annotationOffset = d.BD3();
      }
      if (!o.r2000) d.BD();  // gap
      const double boxHeight = d.BD(), boxWidth = d.BD();
      const bool hookline = d.B(), arrow = d.B();
      if (!o.r2000) {
        d.BS();
        d.BD();
        d.B();
        d.B();
        d.BS();
        d.BS();
        d.B();
        d.B();
      } else {
        d.BS();
        d.B();
        d.B();
      }
      const size_t styleName = out.groups.size();
      G(3, QByteArray());
      I(71, arrow);
      I(72, path);
      I(73, annotation);
      I(74, hookline);
      I(75, 0);
      R(40, boxHeight);
      R(41, boxWidth);
      I(76, n);
      for (const DkPoint3& q : points) P(10, q);
      const uint64_t associated = o.ref();
      out.namedGroups.push_back({styleName, o.ref()});
      if (ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
      P(211, direction);
      P(212, blockOffset);
      P(213, annotationOffset);
      if (associated) G(340, hex(associated));
      break;
    }
    case 47: {  // MLINE: its vertices, and each element's segment and fill parameters there
      G(100, "AcDbMline");
      const double scale = d.BD();
      const int justification = d.RC();
      const DkPoint3 base = d.BD3(), ext = d.BD3();
      const int flags = d.BS();
      const int lines = d.RC();
      const int verts = d.BS();
      d.checkCount(static_cast<uint32_t>(verts), 9 * 2, "vertici");
      const size_t styleName = out.groups.size();
      G(2, QByteArray());  // the style's name, from its handle below
      R(40, scale);
      I(70, justification);
      I(71, flags);
      I(72, verts);
      I(73, lines);
      P(10, base);
      P(210, ext);
      for (int k = 0; k < verts; ++k) {
        P(11, d.BD3());
        P(12, d.BD3());
        P(13, d.BD3());
        for (int l = 0; l < lines; ++l) {
          const int segments = d.BS();
          d.checkCount(static_cast<uint32_t>(segments), 2, "parametri");
          I(74, segments);
          for (int t = 0; t < segments; ++t) R(41, d.BD());
          const int fills = d.BS();
          d.checkCount(static_cast<uint32_t>(fills), 2, "parametri");
          I(75, fills);
          for (int t = 0; t < fills; ++t) R(42, d.BD());
        }
      }
      const uint64_t style = o.ref();
      out.namedGroups.push_back({styleName, style});
      if (style) G(340, hex(style));
      break;
    }
    case 73: {  // MLINESTYLE
      G(100, "AcDbMlineStyle");
      out.name = QString::fromUtf8(o.text());
      G(2, out.name.toUtf8());
      const QByteArray description = o.text();
      I(70, d.BS());
      G(3, description);
      const DwgColor fill = d.CMC(o.r2004);
      I(62, fill.index);
      if (fill.rgb >= 0) I(420, fill.rgb);
      R(51, d.BD() * kDegrees);
      R(52, d.BD() * kDegrees);
      const int lines = d.RC();
      I(71, lines);
      for (int l = 0; l < lines; ++l) {
        R(49, d.BD());
        const DwgColor c = d.CMC(o.r2004);
        I(62, c.index);
        if (c.rgb >= 0) I(420, c.rgb);
        if (v < DwgVersion::kR2018) {
          // The element's linetype by its place in the table, named once the table is read.
          out.linetypeIndexGroups.push_back(out.groups.size());
          I(6, static_cast<int16_t>(d.BS()));
        } else {
          out.namedGroups.push_back({out.groups.size(), 0});
          G(6, QByteArray());
        }
      }
      if (v >= DwgVersion::kR2018)
        for (auto& named : out.namedGroups) named.second = o.ref();
      break;
    }
    case 15: case 16: case 29: case 30: {  // POLYLINE (2D, 3D, face mesh, mesh): vertices and sequence end
      int flags = 0;
      if (out.type == 15) {
        flags = d.BS();
        const int curve = d.BS();
        const double startWidth = d.BD(), endWidth = d.BD();
        const double thickness = d.BT(o.r2000);
        const double elevation = d.BD();
        const DkPoint3 ext = d.BE(o.r2000);
        G(100, "AcDb2dPolyline");
        I(66, 1);
        P(10, {0, 0, elevation});
        if (thickness != 0) R(39, thickness);
        I(70, flags);
        if (startWidth != 0) R(40, startWidth);
        if (endWidth != 0) R(41, endWidth);
        if (curve) I(75, curve);
        if (ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
      } else if (out.type == 16) {
        const int curve = d.RC();
        flags = d.RC();
        G(100, "AcDb3dPolyline");
        I(66, 1);
        P(10, {});
        I(70, 8 | (flags & 1) | (curve ? 4 : 0));
        if (curve) I(75, curve == 1 ? 5 : curve == 2 ? 6 : 8);
      } else if (out.type == 29) {
        G(100, "AcDbPolyFaceMesh");
        I(66, 1);
        P(10, {});
        I(70, 64);
        I(71, d.BS());
        I(72, d.BS());
      } else {
        flags = d.BS();
        const int curve = d.BS();
        G(100, "AcDbPolygonMesh");
        I(66, 1);
        P(10, {});
        I(70, flags | 16);
        for (int code : {71, 72, 73, 74}) I(code, d.BS());
        if (curve) I(75, curve);
      }
      uint32_t owned = 0;
      if (o.r2004) {
        owned = d.BL();
        d.checkCount(owned, 0, "vertici");
      }
      readOwned(owned);
      break;
    }
    case 10: {  // VERTEX of a 2D polyline: a negative start width is both widths
      const int flags = d.RC();
      G(100, "AcDbVertex");
      G(100, "AcDb2dVertex");
      P(10, d.BD3());
      double startWidth = d.BD(), endWidth = startWidth;
      if (startWidth < 0) startWidth = endWidth = -startWidth;
      else endWidth = d.BD();
      const double bulge = d.BD();
      if (o.r2010) d.BL();  // vertex id
      const double tangent = d.BD();
      if (startWidth != 0) R(40, startWidth);
      if (endWidth != 0) R(41, endWidth);
      if (bulge != 0) R(42, bulge);
      I(70, flags);
      if (flags & 2) R(50, tangent * kDegrees);
      break;
    }
    case 11: case 12: case 13: {  // VERTEX of a 3D polyline, mesh or face mesh
      const int flags = d.RC();
      G(100, "AcDbVertex");
      G(100, out.type == 11 ? "AcDb3dPolylineVertex" : out.type == 12 ? "AcDbPolygonMeshVertex" : "AcDbPolyFaceMeshVertex");
      P(10, d.BD3());
      I(70, flags | (out.type == 11 ? 32 : out.type == 12 ? 64 : 192));
      break;
    }
    case 14: {  // the face of a face mesh: its corners by vertex number
      G(100, "AcDbFaceRecord");
      P(10, {});
      I(70, 128);
      for (int code : {71, 72, 73, 74})
        if (const int16_t corner = static_cast<int16_t>(d.BS()); corner != 0 || code < 74) I(code, corner);
      break;
    }
    case 5: case 6:  // ENDBLK, SEQEND
      break;
    case 7: {  // INSERT
      P(10, d.BD3());
      DkPoint3 sc{1, 1, 1};
      if (!o.r2000) {
        sc = d.BD3();
      } else {
        switch (d.BB()) {
          case 3: break;
          case 1: sc.x = 1; sc.y = d.DD(1); sc.z = d.DD(1); break;
          case 2: sc.x = sc.y = sc.z = d.RD(); break;
          default: sc.x = d.RD(); sc.y = d.DD(sc.x); sc.z = d.DD(sc.x); break;
        }
      }
      R(41, sc.x);
      R(42, sc.y);
      R(43, sc.z);
      const double rot = d.BD();
      if (rot != 0) R(50, rot * kDegrees);
      if (const DkPoint3 ext = d.BD3(); ext.x != 0 || ext.y != 0 || ext.z != 1) P(210, ext);
      const bool hasAttribs = d.B();
      uint32_t owned = 0;
      if (o.r2004 && hasAttribs) {
        owned = d.BL();
        d.checkCount(owned, 0, "attributi");
      }
      out.nameRefs.push_back({2, o.ref()});
      if (hasAttribs) readOwned(owned);
      break;
    }
    case kImage: case kWipeout: {  // a wipeout is an image frame without an image
      if (out.type == kWipeout) G(100, "AcDbRasterImage");
      I(90, d.BL());
      P(10, d.BD3());
      P(11, d.BD3());
      P(12, d.BD3());
      const DkPoint3 size = d.RD2();
      R(13, size.x);
      R(23, size.y);
      const int display = d.BS();
      const bool clipping = d.B();
      const int brightness = d.RC(), contrast = d.RC(), fade = d.RC();
      bool clipMode = false;
      if (o.r2010) clipMode = d.B();
      const int clipType = d.BS();
      uint32_t corners = 2;
      if (clipType != 1) corners = d.BL();
      d.checkCount(corners, 128, "vertici di ritaglio");
      std::vector<DkPoint3> clip;
      for (uint32_t k = 0; k < corners; ++k) clip.push_back(d.RD2());
      G(340, hex(o.ref()));
      I(70, display);
      I(280, clipping);
      I(281, brightness);
      I(282, contrast);
      I(283, fade);
      if (const uint64_t reactor = o.ref()) G(360, hex(reactor));
      I(71, clipType);
      I(91, corners);
      for (const DkPoint3& q : clip) { R(14, q.x); R(24, q.y); }
      if (o.r2010) I(290, clipMode);
      if (out.type == kWipeout) G(100, "AcDbWipeout");
      break;
    }
    case kImageDef: {
      G(100, "AcDbRasterImageDef");
      I(90, d.BL());
      const DkPoint3 size = d.RD2();
      G(1, o.text());
      R(10, size.x);
      R(20, size.y);
      I(280, d.B());
      const int units = d.RC();
      const DkPoint3 pixel = d.RD2();
      R(11, pixel.x);
      R(21, pixel.y);
      I(281, units);
      break;
    }
    case kDictionaryVar:
      G(100, "DictionaryVariables");
      I(280, d.RC());
      G(1, o.text());
      break;
    case kRasterVariables:
      G(100, "AcDbRasterVariables");
      I(90, d.BL());
      for (int code : {70, 71, 72}) I(code, d.BS());
      break;
    case kScale:  // an annotation scale: paper units to drawing units
      G(100, "AcDbScale");
      I(70, d.BS());
      G(300, o.text());
      R(140, d.BD());
      R(141, d.BD());
      I(290, d.B());
      break;
    case 80:  // ACDBPLACEHOLDER: nothing of its own
      break;
    case kImageDefReactor:
      G(100, "AcDbRasterImageDefReactor");
      I(90, d.BL());
      break;
    case 34: {  // VIEWPORT
      P(10, d.BD3());
      R(40, d.BD());
      R(41, d.BD());
      // R13 and R14 keep the view in the entity's extended data; only the frame is read.
      if (!o.r2000) {
        o.ref();  // the view ports' header
        break;
      }
      auto rest = [&](int code, const DkPoint3& q) { R(code, q.x); R(code + 10, q.y); };
      P(17, d.BD3());
      P(16, d.BD3());
      R(51, d.BD() * kDegrees);
      R(45, d.BD());
      R(42, d.BD());
      R(43, d.BD());
      R(44, d.BD());
      R(50, d.BD() * kDegrees);
      rest(12, d.RD2());
      rest(13, d.RD2());
      rest(14, d.RD2());
      rest(15, d.RD2());
      I(72, d.BS());
      if (o.r2007) I(61, d.BS());
      const uint32_t frozen = d.BL();
      d.checkCount(frozen, 0, "piani congelati");
      I(90, d.BL());
      G(1, o.text());
      I(281, d.RC());
      I(74, d.B());
      I(71, d.B());
      P(110, d.BD3());
      P(111, d.BD3());
      P(112, d.BD3());
      R(146, d.BD());
      I(79, d.BS());
      if (o.r2004) I(170, d.BS());
      if (o.r2007) {
        I(292, d.B());
        I(282, d.RC());
        R(141, d.BD());
        R(142, d.BD());
        const DwgColor ambient = d.CMC(true);
        I(63, ambient.index);
        if (ambient.rgb >= 0) I(421, ambient.rgb);
      }
      for (uint32_t k = 0; k < frozen; ++k) {
        const uint64_t l = o.ref();
        if (l) G(331, hex(l));
      }
      if (const uint64_t clip = o.ref()) G(340, hex(clip));
      if (v == DwgVersion::kR2000) o.ref();  // the view ports' header
      if (const uint64_t ucs = o.ref()) G(345, hex(ucs));
      if (const uint64_t base = o.ref()) G(346, hex(base));
      break;
    }
    case 78: {  // HATCH
      // Gradient fill (R2004+): read here, written after the seeds as DXF has it.
      std::vector<Group> gradient;
      if (o.r2004) {
        const uint32_t isGradient = d.BL();
        const uint32_t reserved = d.BL();
        const double angle = d.BD(), shift = d.BD();
        const uint32_t single = d.BL();
        const double tint = d.BD();
        const uint32_t colors = d.BL();
        d.checkCount(colors, 8, "colori del gradiente");
        std::vector<std::pair<double, uint32_t>> stops;
        for (uint32_t i = 0; i < colors; ++i) {
          const double value = d.BD();
          d.BS();
          const uint32_t rgb = d.BL();
          d.RC();
          stops.push_back({value, rgb});
        }
        const QByteArray name = o.text();
        if (isGradient) {
          auto gi = [&](int code, int64_t v) { gradient.push_back({code, QByteArray::number(static_cast<qlonglong>(v))}); };
          gi(450, isGradient);
          gi(451, reserved);
          gi(452, single);
          gi(453, colors);
          for (const auto& [value, rgb] : stops) {
            gradient.push_back({463, num(value)});
            gi(421, rgb & 0xFFFFFF);
          }
          gradient.push_back({460, num(angle)});
          gradient.push_back({461, num(shift)});
          gradient.push_back({462, num(tint)});
          gradient.push_back({470, name});
        }
      }
      const double z = d.BD();
      const DkPoint3 ext = d.BD3();
      R(10, 0);
      R(20, 0);
      R(30, z);
      P(210, ext);
      G(2, o.text());
      const bool solid = d.B();
      I(70, solid);
      I(71, d.B());
      const uint32_t paths = d.BL();
      d.checkCount(paths, 8, "contorni");
      I(91, paths);
      bool derived = false;
      std::vector<uint32_t> sourceCounts;
      for (uint32_t p = 0; p < paths; ++p) {
        const uint32_t flag = d.BL();
        I(92, flag);
        if (flag & 4) derived = true;
        if (!(flag & 2)) {
          const uint32_t edges = d.BL();
          d.checkCount(edges, 8, "lati");
          I(93, edges);
          for (uint32_t e = 0; e < edges; ++e) {
            const int kindOfEdge = d.RC();
            I(72, kindOfEdge);
            switch (kindOfEdge) {
              case 1: {
                const DkPoint3 a = d.RD2(), b = d.RD2();
                R(10, a.x); R(20, a.y); R(11, b.x); R(21, b.y);
                break;
              }
              case 2: {
                const DkPoint3 c = d.RD2();
                R(10, c.x); R(20, c.y);
                R(40, d.BD());
                R(50, d.BD() * kDegrees);
                R(51, d.BD() * kDegrees);
                I(73, d.B());
                break;
              }
              case 3: {
                const DkPoint3 c = d.RD2(), m = d.RD2();
                R(10, c.x); R(20, c.y); R(11, m.x); R(21, m.y);
                R(40, d.BD());
                R(50, d.BD() * kDegrees);
                R(51, d.BD() * kDegrees);
                I(73, d.B());
                break;
              }
              case 4: {
                I(94, d.BL());
                const bool rational = d.B();
                I(73, rational);
                I(74, d.B());
                const uint32_t knots = d.BL(), ctl = d.BL();
                d.checkCount(knots, 2, "nodi");
                d.checkCount(ctl, 4, "punti di controllo");
                I(95, knots);
                I(96, ctl);
                for (uint32_t k = 0; k < knots; ++k) R(40, d.BD());
                std::vector<double> weights;
                for (uint32_t k = 0; k < ctl; ++k) {
                  const DkPoint3 c = d.RD2();
                  R(10, c.x); R(20, c.y);
                  if (rational) weights.push_back(d.BD());
                }
                for (double w : weights) R(42, w);
                if (o.r2010) {
                  // Fit data of the edge: its points and the tangents at both ends, after the
                  // weights as DXF has them.
                  const uint32_t fit = d.BL();
                  d.checkCount(fit, 4, "punti di interpolazione");
                  I(97, fit);
                  if (fit) {
                    for (uint32_t k = 0; k < fit; ++k) {
                      const DkPoint3 f = d.RD2();
                      R(11, f.x); R(21, f.y);
                    }
                    const DkPoint3 start = d.RD2(), end = d.RD2();
                    R(12, start.x); R(22, start.y);
                    R(13, end.x); R(23, end.y);
                  }
                }
                break;
              }
              default: d.fail(QStringLiteral("lato di contorno sconosciuto %1").arg(kindOfEdge));
            }
          }
        } else {
          const bool bulges = d.B();
          I(72, bulges);
          I(73, d.B());
          const uint32_t n = d.BL();
          d.checkCount(n, 4, "vertici");
          I(93, n);
          for (uint32_t k = 0; k < n; ++k) {
            const DkPoint3 q = d.RD2();
            R(10, q.x); R(20, q.y);
            if (bulges) R(42, d.BD());
          }
        }
        const uint32_t objects = d.BL();
        d.checkCount(objects, 0, "oggetti di contorno");
        sourceCounts.push_back(objects);
        // The boundary objects' handles are in the handle stream, in path order: their
        // groups are placed after this path's count once read.
        I(97, objects);
        out.hatchSourceAt.push_back(out.groups.size());
      }
      I(75, d.BS());
      I(76, d.BS());
      if (!solid) {
        R(52, d.BD() * kDegrees);
        R(41, d.BD());
        I(77, d.B());
        const int lines = d.BS();
        d.checkCount(static_cast<uint32_t>(lines), 8, "linee del motivo");
        I(78, lines);
        for (int k = 0; k < lines; ++k) {
          R(53, d.BD() * kDegrees);
          const DkPoint3 base = d.BD2(), offset = d.BD2();
          R(43, base.x); R(44, base.y); R(45, offset.x); R(46, offset.y);
          const int dashes = d.BS();
          d.checkCount(static_cast<uint32_t>(dashes), 2, "tratti");
          I(79, dashes);
          for (int t = 0; t < dashes; ++t) R(49, d.BD());
        }
      }
      if (derived) R(47, d.BD());
      const uint32_t seeds = d.BL();
      d.checkCount(seeds, 128, "punti interni");
      I(98, seeds);
      for (uint32_t k = 0; k < seeds; ++k) {
        const DkPoint3 q = d.RD2();
        R(10, q.x); R(20, q.y);
      }
      out.groups.insert(out.groups.end(), gradient.begin(), gradient.end());
      // Boundary objects, inserted after each path's count (back to front, so the places
      // noted stay right).
      std::vector<std::vector<Group>> refs(sourceCounts.size());
      for (size_t p = 0; p < sourceCounts.size(); ++p)
        for (uint32_t k = 0; k < sourceCounts[p]; ++k) refs[p].push_back({330, hex(o.ref())});
      for (size_t p = sourceCounts.size(); p-- > 0;)
        out.groups.insert(out.groups.begin() + static_cast<std::ptrdiff_t>(out.hatchSourceAt[p]), refs[p].begin(), refs[p].end());
      break;
    }
    case 77: {  // LWPOLYLINE
      const uint16_t flag = d.BS();
      if (flag & 4) R(43, d.BD());
      if (flag & 8) R(38, d.BD());
      if (flag & 2) R(39, d.BD());
      if (flag & 1) d.BD3();
      const uint32_t n = d.BL();
      d.checkCount(n, 2, "vertici");
      uint32_t bulges = 0, ids = 0, widths = 0;
      if (flag & 16) bulges = d.BL();
      if (o.r2010 && (flag & 1024)) ids = d.BL();
      if (flag & 32) widths = d.BL();
      d.checkCount(bulges, 2, "curvature");
      d.checkCount(ids, 2, "identificativi");
      d.checkCount(widths, 4, "spessori");
      int f = (flag & 512) ? 1 : 0;
      if (flag & 256) f |= 128;
      I(90, n);
      I(70, f);
      std::vector<DkPoint3> pts(n);
      for (uint32_t i = 0; i < n; ++i) {
        if (!o.r2000 || i == 0) pts[i] = d.RD2();
        else {
          pts[i].x = d.DD(pts[i - 1].x);
          pts[i].y = d.DD(pts[i - 1].y);
        }
      }
      std::vector<double> bulge(n, 0.0), sw(n, 0.0), ew(n, 0.0);
      for (uint32_t i = 0; i < bulges; ++i) {
        double b = d.BD();
        if (i < n) bulge[i] = b;
      }
      for (uint32_t i = 0; i < ids; ++i) d.BL();
      for (uint32_t i = 0; i < widths; ++i) {
        double a = d.BD(), b = d.BD();
        if (i < n) { sw[i] = a; ew[i] = b; }
      }
      for (uint32_t i = 0; i < n; ++i) {
        R(10, pts[i].x);
        R(20, pts[i].y);
        if (sw[i] != 0) R(40, sw[i]);
        if (ew[i] != 0) R(41, ew[i]);
        if (bulge[i] != 0) R(42, bulge[i]);
      }
      break;
    }
    case 36: {  // SPLINE
      const uint32_t scenario = d.BL();
      uint32_t f1 = 0;
      if (o.r2013) {
        f1 = d.BL();
        d.BL();  // knot parameterisation
      }
      const uint32_t degree = d.BL();
      int flags = 8;
      uint32_t nk = 0, nc = 0, nf = 0;
      bool weighted = false;
      // From R2013 the flags say that a spline is made by fit points.
      const bool fit = (scenario & 2) || (o.r2013 && (f1 & 1));
      const bool control = !fit;
      if (fit) {
        R(44, d.BD());
        d.BD3();
        d.BD3();
        nf = d.BL();
      }
      if (control) {
        if (d.B()) flags |= 4;
        if (d.B()) flags |= 1;
        if (d.B()) flags |= 2;
        R(42, d.BD());
        R(43, d.BD());
        nk = d.BL();
        nc = d.BL();
        weighted = d.B();
      }
      d.checkCount(nk, 2, "nodi");
      d.checkCount(nc, 6, "punti di controllo");
      d.checkCount(nf, 6, "punti di interpolazione");
      I(70, flags);
      I(71, degree);
      for (uint32_t i = 0; i < nk; ++i) R(40, d.BD());
      for (uint32_t i = 0; i < nc; ++i) {
        P(10, d.BD3());
        if (weighted) R(41, d.BD());
      }
      for (uint32_t i = 0; i < nf; ++i) P(11, d.BD3());
      break;
    }
    case 44: {  // MTEXT
      P(10, d.BD3());
      d.BD3();
      P(11, d.BD3());
      R(41, d.BD());
      if (o.r2007) d.BD();
      R(40, d.BD());
      I(71, d.BS());
      d.BS();
      d.BD();
      d.BD();
      G(1, o.text());
      if (o.r2000) {
        d.BS();
        R(44, d.BD());
      }
      out.nameRefs.push_back({7, o.ref()});
      break;
    }
    case 42: {  // DICTIONARY
      const uint32_t n = d.BL();
      d.checkCount(n, 2, "voci");
      if (v == DwgVersion::kR14) d.RC();
      int cloning = 1, hard = 0;
      if (o.r2000) {
        cloning = d.BS();
        hard = d.RC();
      }
      std::vector<QString> keys;
      for (uint32_t i = 0; i < n; ++i) keys.push_back(QString::fromUtf8(o.text()));
      if (hard) I(280, hard);
      I(281, cloning);
      for (uint32_t i = 0; i < n; ++i) out.dictEntries.push_back({keys[i], o.ref()});
      if (kind == QLatin1String("ACDBDICTIONARYWDFLT")) out.defaultEntry = o.ref();
      break;
    }
    case 79: {  // XRECORD
      const uint32_t n = d.BL();
      d.checkCount(n, 8, "byte");
      const QByteArray bytes = d.bytes(n);
      int cloning = 1;
      if (o.r2000) cloning = d.BS();
      I(280, cloning);
      DwgBitReader x(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), QStringLiteral("xrecord"), d.fileOffset());
      while (x.bitsLeft() >= 16) {
        const int code = static_cast<int16_t>(x.RS());
        switch (dxfValueType(code)) {
          case DkValueType::kString: {
            if (o.utf16) {
              const uint16_t len = x.RS();
              x.checkCount(len, 16, "caratteri");
              std::u16string str;
              for (int i = 0; i < len; ++i) str.push_back(static_cast<char16_t>(x.RS()));
              G(code, dxfText(str));
            } else {
              const uint16_t len = x.RS();
              x.RC();
              G(code, dxfText(o.codePage, x.bytes(len)));
            }
            break;
          }
          case DkValueType::kDouble: R(code, x.RD()); break;
          case DkValueType::kPoint: P(code, x.RD3()); break;
          case DkValueType::kInt16: I(code, static_cast<int16_t>(x.RS())); break;
          case DkValueType::kInt32: I(code, static_cast<int32_t>(x.RL())); break;
          case DkValueType::kInt8: case DkValueType::kBool: I(code, x.RC()); break;
          case DkValueType::kInt64: {
            uint64_t w = x.RL();
            w |= static_cast<uint64_t>(x.RL()) << 32;
            I(code, static_cast<int64_t>(w));
            break;
          }
          case DkValueType::kHandle: {
            uint64_t w = x.RL();
            w |= static_cast<uint64_t>(x.RL()) << 32;
            G(code, hex(w));
            break;
          }
          case DkValueType::kBinary: {
            const int len = x.RC();
            G(code, x.bytes(static_cast<size_t>(len)).toHex().toUpper());
            break;
          }
          default: x.fail(QStringLiteral("codice di gruppo %1 non valido").arg(code));
        }
      }
      break;
    }
    case 82: {  // LAYOUT: its plot settings, then the layout
      G(100, "AcDbPlotSettings");
      G(1, o.text());
      G(2, o.text());
      const int plotFlags = d.BS();
      for (int code : {40, 41, 42, 43}) R(code, d.BD());
      R(44, d.BD());
      R(45, d.BD());
      G(4, o.text());
      R(46, d.BD());
      R(47, d.BD());
      I(72, d.BS());
      I(73, d.BS());
      I(74, d.BS());
      R(48, d.BD());
      R(49, d.BD());
      R(140, d.BD());
      R(141, d.BD());
      if (!o.r2004) G(6, o.text());  // later versions name the plot view by handle
      R(142, d.BD());
      R(143, d.BD());
      G(7, o.text());
      I(75, d.BS());
      R(147, d.BD());
      R(148, d.BD());
      R(149, d.BD());
      if (o.r2004) {
        I(76, d.BS());
        I(77, d.BS());
        I(78, d.BS());
      }
      I(70, plotFlags);
      G(100, "AcDbLayout");
      G(1, o.text());
      I(71, d.BS());
      I(70, d.BS());
      d.BD3();  // coordinate system origin
      const DkPoint3 limMin = d.RD2(), limMax = d.RD2();
      R(10, limMin.x);
      R(20, limMin.y);
      R(11, limMax.x);
      R(21, limMax.y);
      P(12, d.BD3());
      d.BD3();
      d.BD3();
      d.BD();
      d.BS();
      P(14, d.BD3());
      P(15, d.BD3());
      if (o.r2004) d.RL();  // view ports of the layout, listed after the handles below
      if (o.r2004) o.ref();  // plot view
      if (o.r2007) o.ref();  // visual style
      const uint64_t block = o.ref(), viewport = o.ref();
      if (block) G(330, hex(block));
      if (viewport) G(331, hex(viewport));
      break;
    }
    case 72: {  // GROUP
      G(300, o.text());
      I(70, d.BS());
      I(71, d.BS());
      const uint32_t n = d.BL();
      d.checkCount(n, 0, "membri");
      for (uint32_t i = 0; i < n; ++i) G(340, hex(o.ref()));
      break;
    }
    default:
      if (kind == QLatin1String("CONTROL")) {
        const uint32_t n = d.BL();
        d.checkCount(n, 0, "voci");
        for (uint32_t i = 0; i < n; ++i) out.entries.push_back(o.ref());
        if (out.type == 48 || out.type == 56) {  // model and paper space; by layer and by block
          out.special[0] = o.ref();
          out.special[1] = o.ref();
        }
      } else if (out.type >= 49 && out.type <= 69) {
        // Table records: name, flags, then each kind's fields.
        out.name = QString::fromUtf8(o.text());
        int flags = 0;
        if (d.B()) flags |= 64;
        if (!o.r2007) d.BS();  // external reference index; R2007+ files have none here
        if (d.B()) flags |= 16;
        switch (out.type) {
          case 51: {  // LAYER
            int color;
            if (!o.r2000) {
              if (d.B()) flags |= 1;
              // A layer that is off has a negative colour index; the bit here is clear in
              // files whose layers are all on, so it does not say "on".
              d.B();
              if (d.B()) flags |= 2;
              if (d.B()) flags |= 4;
              color = static_cast<int16_t>(d.CMC(false).index);
            } else {
              const int f = d.BS();
              if (f & 1) flags |= 1;
              if (f & 4) flags |= 2;
              if (f & 8) flags |= 4;
              I(290, (f & 0x10) ? 1 : 0);
              I(370, lineWeightOf((f >> 5) & 0x1F));
              const DwgColor c = d.CMC(o.r2004);
              color = (f & 2) ? -c.index : c.index;
              if (c.rgb >= 0) I(420, c.rgb);
            }
            I(62, color);
            o.ref();  // the external reference block
            if (o.r2000) o.ref();  // plot style
            if (o.r2007) o.ref();  // material
            out.nameRefs.push_back({6, o.ref()});
            break;
          }
          case 53: {  // STYLE
            const bool vertical = d.B(), shape = d.B();
            if (vertical) flags |= 4;
            if (shape) flags |= 1;
            R(40, d.BD());
            R(41, d.BD());
            R(50, d.BD() * kDegrees);
            I(71, d.RC());
            R(42, d.BD());
            G(3, o.text());
            G(4, o.text());
            break;
          }
          case 57: {  // LTYPE
            G(3, o.text());
            const double length = d.BD();
            I(72, d.RC());
            const int n = d.RC();
            I(73, n);
            R(40, length);
            for (int i = 0; i < n; ++i) {
              R(49, d.BD());
              d.BS();  // shape number
              d.RD();
              d.RD();
              d.BD();
              d.BD();
              const int sf = d.BS();
              I(74, (sf & 0x6) ? sf : 0);
            }
            break;
          }
          case 65: case 61: {  // VPORT, VIEW
            const bool vport = out.type == 65;
            const double height = d.BD(), width = d.BD();
            R(40, height);
            // A view port keeps its width as the aspect ratio times the height.
            R(41, vport && height != 0 ? width / height : width);
            const DkPoint3 center = d.RD2();
            R(vport ? 12 : 10, center.x);
            R(vport ? 22 : 20, center.y);
            P(vport ? 17 : 12, d.BD3());
            P(vport ? 16 : 11, d.BD3());
            R(vport ? 51 : 50, d.BD() * kDegrees);
            R(42, d.BD());
            R(43, d.BD());
            R(44, d.BD());
            int mode = 0;
            for (int bit : {1, 2, 4, 16})
              if (d.B()) mode |= bit;
            if (o.r2000) I(281, d.RC());
            if (o.r2007) {
              I(292, d.B());
              I(282, d.RC());
              R(141, d.BD());
              R(142, d.BD());
              I(63, d.CMC(true).index);
            }
            if (vport) {
              const DkPoint3 lo = d.RD2(), hi = d.RD2();
              R(10, lo.x); R(20, lo.y); R(11, hi.x); R(21, hi.y);
              if (d.B()) mode |= 8;  // the view follows the coordinate system
              I(72, d.BS());
              I(73, d.B());
              int icon = d.B() ? 1 : 0;
              if (d.B()) icon |= 2;
              I(74, icon);
              I(76, d.B());
              const DkPoint3 grid = d.RD2();
              R(15, grid.x); R(25, grid.y);
              I(75, d.B());
              I(77, d.B());
              I(78, d.BS());
              R(50, d.BD() * kDegrees);
              const DkPoint3 base = d.RD2(), spacing = d.RD2();
              R(13, base.x); R(23, base.y); R(14, spacing.x); R(24, spacing.y);
              if (o.r2000) {
                d.B();
                I(65, d.B());
                P(110, d.BD3());
                P(111, d.BD3());
                P(112, d.BD3());
                R(146, d.BD());
                I(79, d.BS());
              }
              if (o.r2007) {
                I(60, d.BS());
                I(61, d.BS());
              }
              I(71, mode);
              o.ref();  // the external reference block
              if (o.r2007) { o.ref(); o.ref(); o.ref(); }
              if (o.r2000) {
                if (const uint64_t named = o.ref()) G(345, hex(named));
                if (const uint64_t base = o.ref()) G(346, hex(base));
              }
            } else {
              I(71, mode);
              if (d.B()) flags |= 1;  // paper space view
              bool ucs = false;
              if (o.r2000) {
                ucs = d.B();
                I(72, ucs);
                if (ucs) {
                  P(110, d.BD3());
                  P(111, d.BD3());
                  P(112, d.BD3());
                  R(146, d.BD());
                  I(79, d.BS());
                }
              }
              if (o.r2007) I(73, d.B());
              o.ref();
              if (o.r2007) { o.ref(); o.ref(); o.ref(); }
              if (ucs) {
                if (const uint64_t base = o.ref()) G(346, hex(base));
                if (const uint64_t named = o.ref()) G(345, hex(named));
              }
            }
            break;
          }
          case 63: {  // UCS
            P(10, d.BD3());
            P(11, d.BD3());
            P(12, d.BD3());
            if (o.r2000) {
              R(146, d.BD());
              I(79, d.BS());
              I(71, d.BS());
            }
            o.ref();
            if (o.r2000) {
              if (const uint64_t base = o.ref()) G(346, hex(base));
            }
            break;
          }
          case 69: {  // DIMSTYLE
            auto color = [&](int code) {
              const DwgColor c = d.CMC(o.r2004);
              I(code, c.index);
            };
            if (!o.r2000) {
              // R13 and R14 order the variables their own way, several as single bytes, and
              // name the arrow blocks by text.
              for (int code : {71, 72, 73, 74, 75, 76, 170, 172, 173, 174, 175}) I(code, d.B());
              I(171, d.RC());
              I(78, d.RC());
              I(281, d.B());
              I(282, d.B());
              I(283, d.RC());
              I(280, d.RC());
              I(287, d.RC());
              I(288, d.B());
              for (int code : {284, 285, 286, 77}) I(code, d.RC());
              for (int code : {270, 275, 271, 272, 273, 274}) I(code, d.BS());
              for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 142, 143, 144, 145, 146, 147}) R(code, d.BD());
              for (int code : {3, 4, 5, 6, 7}) G(code, o.text());
              for (int code : {176, 177, 178}) color(code);
              if (d.B()) flags |= 1;
              o.ref();  // the external reference block
              if (const uint64_t style = o.ref()) G(340, hex(style));
              break;
            }
            G(3, o.text());
            G(4, o.text());
            for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48}) R(code, d.BD());
            if (o.r2007) {
              R(49, d.BD());
              R(50, d.BD() * kDegrees);
              I(69, d.BS());
              color(70);
            }
            for (int code : {71, 72, 73, 74, 75, 76}) I(code, d.B());
            for (int code : {77, 78, 79}) I(code, d.BS());
            if (o.r2007) I(90, d.BS());
            for (int code : {140, 141, 142, 143, 144, 145, 146, 147, 148}) R(code, d.BD());
            I(170, d.B());
            I(171, d.BS());
            for (int code : {172, 173, 174, 175}) I(code, d.B());
            color(176);
            color(177);
            color(178);
            for (int code : {179, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280}) I(code, d.BS());
            I(281, d.B());
            I(282, d.B());
            for (int code : {283, 284, 285, 286}) I(code, d.BS());
            I(288, d.B());
            I(289, d.BS());
            if (o.r2007) I(290, d.B());
            if (o.r2010) {
              I(295, d.B());
              d.BD();
              o.text();
              d.BD();
              o.text();
            }
            I(371, static_cast<int16_t>(d.BS()));
            I(372, static_cast<int16_t>(d.BS()));
            if (d.B()) flags |= 1;
            o.ref();
            if (const uint64_t style = o.ref()) G(340, hex(style));
            for (int code : {341, 342, 343, 344})
              if (const uint64_t b = o.ref()) G(code, hex(b));
            if (o.r2007)
              for (int code : {345, 346, 347})
                if (const uint64_t l = o.ref()) G(code, hex(l));
            break;
          }
          case 67:  // APPID
            if (o.hasHandles()) d.RC();
            break;
          case 49: {  // BLOCK_RECORD
            const bool anonymous = d.B(), hasAtts = d.B(), xref = d.B(), overlaid = d.B();
            if (anonymous) flags |= 1;
            if (hasAtts) flags |= 2;
            if (xref) flags |= 4;
            if (overlaid) flags |= 8;
            if (o.r2000) d.B();
            uint32_t owned = 0;
            if (o.r2004 && !xref && !overlaid) owned = d.BL();
            d.checkCount(owned, 0, "entità");
            const DkPoint3 base = d.BD3();
            out.groups.push_back({10, num(base.x)});
            out.groups.push_back({20, num(base.y)});
            out.groups.push_back({30, num(base.z)});
            o.text();  // external reference path
            uint32_t inserts = 0;
            if (o.r2000) {
              while (d.RC() != 0) ++inserts;
              G(4, o.text());
              const uint32_t preview = d.BL();
              d.checkCount(preview, 8, "byte");
              d.setBitPos(d.bitPos() + static_cast<size_t>(preview) * 8);
            }
            if (o.r2007) {
              I(1070, d.BS());
              I(280, d.B());
              I(281, d.RC());
            }
            o.ref();  // null
            out.blockEntity = o.ref();
            if (!o.r2004) {
              if (!xref && !overlaid) {
                out.first = o.ref();
                out.last = o.ref();
              }
            } else {
              for (uint32_t i = 0; i < owned; ++i) out.entries.push_back(o.ref());
            }
            out.endBlock = o.ref();
            if (o.r2000) {
              for (uint32_t i = 0; i < inserts; ++i) o.ref();
              out.layout = o.ref();
            }
            break;
          }
          default:
            out.kind = QStringLiteral("RECORD %1").arg(out.type);
            break;
        }
        out.flags = flags;
      }
      break;
  }
  objs_[handle] = std::move(out);
}

// ---- DXF text of the decoded objects

QByteArray Reader::toDxf() {
  QByteArray o;
  auto g = [&](int code, const QByteArray& value) {
    o.append(QByteArray::number(code));
    o.append('\n');
    QByteArray v = value;
    v.replace('\n', "^J").replace('\r', "^M");
    o.append(v);
    o.append('\n');
  };
  auto nameOf = [&](uint64_t h) -> QByteArray {
    auto it = objs_.find(h);
    return it != objs_.end() ? it->second.name.toUtf8() : QByteArray();
  };
  auto common = [&](const Decoded& d, uint64_t owner) {
    g(5, hex(d.handle));
    if (!d.reactors.empty()) {
      g(102, "{ACAD_REACTORS");
      for (uint64_t r : d.reactors) g(330, hex(r));
      g(102, "}");
    }
    if (d.xdict && objs_.count(d.xdict)) {
      g(102, "{ACAD_XDICTIONARY");
      g(360, hex(d.xdict));
      g(102, "}");
    }
    g(330, hex(owner));
  };
  auto xdata = [&](const Decoded& d) {
    for (const Group& x : d.xdata) g(x.code, x.value);
  };
  uint64_t modelSpace = 0, paperSpace = 0;
  for (auto& [h, d] : objs_)
    if (d.type == 48) {
      modelSpace = d.special[0];
      paperSpace = d.special[1];
    }
  // Which records are model and paper space by name too (some writers leave the control's
  // handles out).
  for (auto& [h, d] : objs_)
    if (d.type == 49) {
      if (d.name.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0) modelSpace = h;
      else if (d.name.compare(QLatin1String("*Paper_Space"), Qt::CaseInsensitive) == 0) paperSpace = h;
    }

  // A linetype named by its place in the linetype table, or by layer and by block.
  const Decoded* linetypes = nullptr;
  for (auto& [h, d] : objs_)
    if (d.type == 56) linetypes = &d;
  auto linetypeAt = [&](int index) -> QByteArray {
    if (index == 32766) return "BYBLOCK";
    if (linetypes && index >= 0 && static_cast<size_t>(index) < linetypes->entries.size() && !nameOf(linetypes->entries[index]).isEmpty())
      return nameOf(linetypes->entries[index]);
    return "BYLAYER";
  };
  // An object's own groups, names of the objects some of them refer to filled in.
  auto groupsOf = [&](const Decoded& d) {
    for (size_t i = 0; i < d.groups.size(); ++i) {
      const Group& x = d.groups[i];
      auto named = std::find_if(d.namedGroups.begin(), d.namedGroups.end(), [&](const auto& n) { return n.first == i; });
      if (named != d.namedGroups.end()) g(x.code, nameOf(named->second));
      else if (std::find(d.linetypeIndexGroups.begin(), d.linetypeIndexGroups.end(), i) != d.linetypeIndexGroups.end())
        g(x.code, linetypeAt(x.value.toInt()));
      else g(x.code, x.value);
    }
  };
  auto entity = [&](const Decoded& d, uint64_t owner) {
    g(0, d.kind.toLatin1());
    common(d, owner);
    g(100, "AcDbEntity");
    if (owner == paperSpace && paperSpace) g(67, "1");
    g(8, nameOf(d.layer).isEmpty() ? QByteArray("0") : nameOf(d.layer));
    if (d.ltypeFlags == 1) g(6, "ByBlock");
    else if (d.ltypeFlags == 2) g(6, "Continuous");
    else if (d.ltypeFlags == 3 && !nameOf(d.ltype).isEmpty()) g(6, nameOf(d.ltype));
    if (d.color.index != 256) g(62, QByteArray::number(d.color.index & 0x1FF));
    if (d.color.rgb >= 0) g(420, QByteArray::number(d.color.rgb));
    if (d.lineWeight != 29) g(370, QByteArray::number(lineWeightOf(d.lineWeight)));
    if (d.ltscale != 1) g(48, num(d.ltscale));
    if (d.invisible) g(60, "1");
    if (d.transparency != 0) g(440, QByteArray::number(d.transparency));
    groupsOf(d);
    for (const auto& [code, h] : d.nameRefs) g(code, nameOf(h));
    xdata(d);
  };
  // An owned list as stored, or when there is none the chain of links from first to last
  // (R13-R2000), each object once.
  auto chainOf = [&](const std::vector<uint64_t>& owned, uint64_t first, uint64_t last) {
    std::vector<uint64_t> list = owned;
    if (list.empty() && first) {
      std::set<uint64_t> seen;
      for (uint64_t h = first; h && !seen.count(h);) {
        auto it = objs_.find(h);
        if (it == objs_.end()) break;
        seen.insert(h);
        list.push_back(h);
        if (h == last) break;
        h = it->second.next;
      }
    }
    return list;
  };
  // Entities of a block in drawing order: the chain of links (R13-R2000) or the owned list.
  auto entitiesOf = [&](const Decoded& btr) {
    std::vector<uint64_t> list = chainOf(btr.entries, btr.first, btr.last);
    if (list.empty() || btr.handle == modelSpace || btr.handle == paperSpace) {
      // Space blocks: every entity that says it belongs there, in handle order, when the
      // chain gave none.
      if (!list.empty()) return list;
      for (auto& [h, d] : objs_) {
        if (!d.entity || d.type == 4 || d.type == 5 || d.type == 2 || d.type == 6 || (d.type >= 10 && d.type <= 14)) continue;
        const uint64_t owner = d.entmode == 1 ? paperSpace : d.entmode == 2 ? modelSpace : d.owner;
        if (owner == btr.handle) list.push_back(h);
      }
    }
    return list;
  };
  auto isPolyline = [](int type) { return type == 15 || type == 16 || type == 29 || type == 30; };
  // A reference's attributes, or a polyline's vertices, and the sequence end follow it.
  auto attributesOf = [&](const Decoded& ref, uint64_t refHandle) {
    auto isChild = [&](int type) { return ref.type == 7 ? type == 2 : type >= 10 && type <= 14; };
    for (uint64_t ah : chainOf(ref.attribs, ref.first, ref.last))
      if (auto at = objs_.find(ah); at != objs_.end() && isChild(at->second.type)) entity(at->second, refHandle);
    if (auto sq = objs_.find(ref.seqend); sq != objs_.end() && sq->second.type == 6) entity(sq->second, refHandle);
  };

  g(0, "SECTION");
  g(2, "HEADER");
  // The text is UTF-8 (the version is set to the file's once read).
  g(9, "$ACADVER");
  g(1, "AC1027");
  g(9, "$DWGCODEPAGE");
  g(3, "ANSI_1252");
  uint64_t maxHandle = 0;
  for (auto& [h, d] : map_) maxHandle = std::max(maxHandle, h);
  g(9, "$HANDSEED");
  g(5, hex(maxHandle + 1));
  if (haveHeader_) {
    // The drawing's header variables in their DXF groups; the format's own (the unknown
    // ones, flags kept by bit, handles of tables) stay out.
    const std::set<QString> rc280 = {"$SORTENTS", "$INDEXCTL", "$HIDETEXT", "$XCLIPFRAME", "$DIMASSOC", "$HALOGAP", "$OBSCUREDLTYPE",
                                     "$INTERSECTIONDISPLAY", "$SOLIDHIST", "$SHOWHIST", "$LOFTNORMALS", "$LIGHTGLYPHDISPLAY",
                                     "$TILEMODELIGHTSYNCH", "$DWFFRAME", "$DGNFRAME", "$CSHADOW"};
    const std::set<QString> left = {"$FLAGS", "$CURRENTVIEWPORT", "$HANDSEED", "$ANGBASE", "$REQUIREDVERSIONS", "$DIMALTMZS", "$DIMMZS"};
    for (const DwgHeaderVar& v : dwgHeaderVars()) {
      const QString name = QString::fromLatin1(v.name);
      if (!name.startsWith(QLatin1Char('$')) || name.contains(QLatin1String("UNKNOWN")) || left.count(name)) continue;
      const QByteArray key = name.toLatin1();
      if (auto it = header_.numbers.find(name); it != header_.numbers.end()) {
        if (name.endsWith(QLatin1String("DAY")) || name.endsWith(QLatin1String("MS"))) {
          // Dates and times: a day and its milliseconds, one Julian date in DXF.
          if (!name.endsWith(QLatin1String("DAY"))) continue;
          const QString base = name.left(name.size() - 3);
          g(9, base.toLatin1());
          g(40, num(it->second + header_.numbers[base + QStringLiteral("MS")] / 86400000.0));
        } else if (v.type == DwgVarType::kBD) {
          g(9, key);
          g(40, num(it->second));
        } else if (v.type == DwgVarType::kCMC && (name == QLatin1String("$CECOLOR") || name == QLatin1String("$DIMTFILLCLR") ||
                                                  name == QLatin1String("$INTERFERECOLOR"))) {
          g(9, key);
          g(62, QByteArray::number(static_cast<int>(it->second)));
        } else {
          g(9, key);
          const int code = rc280.count(name)                          ? 280
                           : name == QLatin1String("$CEPSNTYPE")      ? 380
                           : name == QLatin1String("$CAMERADISPLAY")  ? 290
                                                                      : 70;
          g(code, QByteArray::number(code == 70 ? static_cast<int16_t>(static_cast<int>(it->second)) : static_cast<int>(it->second)));
        }
      } else if (auto t = header_.texts.find(name); t != header_.texts.end()) {
        g(9, key);
        g(name.endsWith(QLatin1String("GUID")) ? 2 : 1, utf16_ ? t->second : dxfText(codePage_, t->second));
      } else if (auto p = header_.points.find(name); p != header_.points.end()) {
        g(9, key);
        g(10, num(p->second.x));
        g(20, num(p->second.y));
        if (v.type == DwgVarType::k3BD) g(30, num(p->second.z));
      } else if (auto h = header_.handles.find(name); h != header_.handles.end()) {
        // Current records by name.
        static const std::map<QString, int> named = {{"$CLAYER", 8}, {"$TEXTSTYLE", 7}, {"$CELTYPE", 6}, {"$DIMSTYLE", 2},
                                                     {"$CMLSTYLE", 2}, {"$UCSNAME", 2}, {"$PUCSNAME", 2}};
        auto c = named.find(name);
        if (c == named.end() || nameOf(h->second).isEmpty()) continue;
        g(9, key);
        g(c->second, nameOf(h->second));
      }
    }
  }
  g(0, "ENDSEC");

  // Anonymous blocks of a DWG share their name ("*D", "*U"): numbered here as DXF has them
  // (before the tables, so that each record and its block keep one name).
  std::map<QString, int> anonymous;
  for (auto& [h, d] : objs_)
    if (d.type == 49 && d.name.size() == 2 && d.name.startsWith(QLatin1Char('*'))) d.name += QString::number(anonymous[d.name]++);
  // The paper spaces of layouts other than the current one, likewise: "*Paper_Space0" on.
  int paperSpaces = 0;
  for (auto& [h, d] : objs_)
    if (d.type == 49 && h != paperSpace && d.name.compare(QLatin1String("*Paper_Space"), Qt::CaseInsensitive) == 0)
      d.name += QString::number(paperSpaces++);

  g(0, "SECTION");
  g(2, "TABLES");
  static const std::pair<int, const char*> tables[] = {{64, "VPORT"}, {56, "LTYPE"}, {50, "LAYER"}, {52, "STYLE"}, {62, "UCS"},
                                                       {60, "VIEW"}, {66, "APPID"}, {48, "BLOCK_RECORD"}, {68, "DIMSTYLE"}};
  for (const auto& [controlType, tableName] : tables) {
    const Decoded* control = nullptr;
    for (auto& [h, d] : objs_)
      if (d.type == controlType) control = &d;
    if (!control) continue;
    g(0, "TABLE");
    g(2, tableName);
    g(5, hex(control->handle));
    g(330, "0");
    g(100, "AcDbSymbolTable");
    std::vector<uint64_t> records = control->entries;
    for (uint64_t s : control->special)
      if (s && std::find(records.begin(), records.end(), s) == records.end()) records.insert(records.begin(), s);
    g(70, QByteArray::number(static_cast<qulonglong>(records.size())));
    for (uint64_t rh : records) {
      auto it = objs_.find(rh);
      // Records not read (counted) are left out.
      if (it == objs_.end() || it->second.name.isEmpty() || it->second.type < 0) continue;
      const Decoded& r = it->second;
      g(0, tableName);
      common(r, control->handle);
      g(100, "AcDbSymbolTableRecord");
      g(2, r.name.toUtf8());
      g(70, QByteArray::number(r.flags & (r.type == 49 ? 0 : 0xFF)));
      if (r.type == 49) {
        if (r.layout && objs_.count(r.layout)) g(340, hex(r.layout));
      } else {
        for (const Group& x : r.groups) g(x.code, x.value);
        for (const auto& [code, h] : r.nameRefs) g(code, nameOf(h).isEmpty() ? QByteArray("Continuous") : nameOf(h));
      }
      xdata(r);
    }
    g(0, "ENDTAB");
  }
  g(0, "ENDSEC");

  g(0, "SECTION");
  g(2, "BLOCKS");
  std::vector<const Decoded*> blocks;
  for (auto& [h, d] : objs_)
    if (d.type == 49) blocks.push_back(&d);
  for (const Decoded* b : blocks) {
    auto be = objs_.find(b->blockEntity);
    g(0, "BLOCK");
    g(5, hex(b->blockEntity ? b->blockEntity : 0));
    g(330, hex(b->handle));
    g(100, "AcDbEntity");
    g(8, be != objs_.end() && !nameOf(be->second.layer).isEmpty() ? nameOf(be->second.layer) : QByteArray("0"));
    g(100, "AcDbBlockBegin");
    g(2, b->name.toUtf8());
    g(70, QByteArray::number(b->flags & 0xF));
    for (const Group& x : b->groups) g(x.code, x.value);
    g(3, b->name.toUtf8());
    g(1, "");
    if (b->handle != modelSpace && b->handle != paperSpace) {
      for (uint64_t eh : entitiesOf(*b)) {
        auto it = objs_.find(eh);
        if (it == objs_.end() || !it->second.entity || it->second.type < 0) continue;
        const Decoded& e = it->second;
        if (e.type == 4 || e.type == 5) continue;
        entity(e, b->handle);
        if (e.type == 7 || isPolyline(e.type)) attributesOf(e, eh);
      }
    }
    g(0, "ENDBLK");
    g(5, hex(b->endBlock));
    g(330, hex(b->handle));
    g(100, "AcDbEntity");
    g(8, "0");
    g(100, "AcDbBlockEnd");
  }
  g(0, "ENDSEC");

  g(0, "SECTION");
  g(2, "ENTITIES");
  for (uint64_t space : {modelSpace, paperSpace}) {
    auto bt = objs_.find(space);
    if (bt == objs_.end()) continue;
    for (uint64_t eh : entitiesOf(bt->second)) {
      auto it = objs_.find(eh);
      if (it == objs_.end() || !it->second.entity || it->second.type < 0) continue;
      const Decoded& e = it->second;
      if (e.type == 4 || e.type == 5 || e.type == 2 || e.type == 6 || (e.type >= 10 && e.type <= 14)) continue;
      entity(e, space);
      if (e.type == 7 || isPolyline(e.type)) attributesOf(e, eh);
    }
  }
  g(0, "ENDSEC");

  g(0, "SECTION");
  g(2, "OBJECTS");
  // Objects written as their groups, class markers and all.
  auto keptAsGroups = [](int type) {
    return type == 73 || type == 80 || type == kImageDef || type == kImageDefReactor || type == kDictionaryVar || type == kRasterVariables ||
           type == kScale;
  };
  // The root dictionary first: the one no dictionary holds.
  std::set<uint64_t> held;
  for (auto& [h, d] : objs_)
    for (auto& [k, v] : d.dictEntries) held.insert(v);
  std::vector<const Decoded*> order;
  for (auto& [h, d] : objs_)
    if (d.type == 42 && !held.count(h) && d.owner == 0) order.insert(order.begin(), &d);
  for (auto& [h, d] : objs_)
    if ((d.type == 42 && (held.count(h) || d.owner != 0)) || d.type == 79 || d.type == 72 || d.type == 82 || keptAsGroups(d.type))
      order.push_back(&d);
  for (const Decoded* d : order) {
    g(0, d->type == 42 ? d->kind.toLatin1() : d->type == 79 ? "XRECORD" : d->type == 82 ? "LAYOUT" : d->type == 72 ? "GROUP" : d->kind.toLatin1());
    common(*d, d->owner);
    if (d->type == 42) {
      g(100, "AcDbDictionary");
      for (const Group& x : d->groups) g(x.code, x.value);
      const bool hard = std::any_of(d->groups.begin(), d->groups.end(), [](const Group& x) { return x.code == 280 && x.value != "0"; });
      for (auto& [k, v] : d->dictEntries) {
        if (!objs_.count(v) || objs_[v].type < 0) continue;
        g(3, k.toUtf8());
        g(hard ? 360 : 350, hex(v));
      }
      if (d->kind == QLatin1String("ACDBDICTIONARYWDFLT")) {
        g(100, "AcDbDictionaryWithDefault");
        g(340, hex(objs_.count(d->defaultEntry) && objs_[d->defaultEntry].type >= 0 ? d->defaultEntry : 0));
      }
    } else if (d->type == 79) {
      g(100, "AcDbXrecord");
      for (const Group& x : d->groups) g(x.code, x.value);
    } else if (d->type == 82 || keptAsGroups(d->type)) {
      groupsOf(*d);  // its class markers included
    } else {
      g(100, "AcDbGroup");
      for (const Group& x : d->groups)
        if (x.code != 340 || objs_.count(x.value.toULongLong(nullptr, 16))) g(x.code, x.value);
    }
    xdata(*d);
  }
  g(0, "ENDSEC");
  g(0, "EOF");
  return o;
}

std::unique_ptr<DkDatabase> Reader::run() {
  s_ = readDwgSections(file_);
  utf16_ = s_.version >= DwgVersion::kR2007;
  codePage_ = DkTextCodePage::forDwg(s_.codePage);
  // The header variables, in each version's order.
  {
    const QByteArray h = dwgSectionData(s_.header, kHeaderSentinel, QStringLiteral("variabili di intestazione"), s_.headerOffset,
                                        s_.version >= DwgVersion::kR2010);
    DwgBitReader r(reinterpret_cast<const uint8_t*>(h.constData()), static_cast<size_t>(h.size()), QStringLiteral("variabili di intestazione"),
                   s_.headerOffset + 20);
    header_ = readDwgHeader(r, static_cast<int>(s_.version));
    haveHeader_ = true;
  }
  readClasses();
  readObjectMap();
  // Application names first: extended data names its applications by handle.
  std::vector<std::pair<uint64_t, size_t>> all(map_.begin(), map_.end());
  for (auto& [h, off] : all) {
    DwgBitReader peek(reinterpret_cast<const uint8_t*>(s_.objects.constData()) + off, static_cast<size_t>(s_.objects.size()) - off, QString(), off);
    peek.MS();
    if (s_.version >= DwgVersion::kR2010) peek.UMC();
    if (peek.OT(s_.version >= DwgVersion::kR2010) == 67) decode(h, off);
  }
  for (auto& [h, off] : all)
    if (!objs_.count(h)) decode(h, off);
  // Objects owned by one not carried (the extension dictionary of a dimension, its
  // entries) have lost their owner: left out and counted as well.
  for (bool more = true; more;) {
    more = false;
    for (auto& [h, d] : objs_) {
      if (d.type == -1 || d.entity || !d.owner) continue;
      auto owner = objs_.find(d.owner);
      if (owner != objs_.end() && owner->second.type == -1) {
        d.type = -1;
        more = true;
      }
    }
  }
  for (auto& [h, d] : objs_)
    if (d.type == -1) skip(d.kind);
  // Table records of tables this kit keeps raw, and objects like layouts, are not carried.
  for (auto& [h, d] : objs_)
    if (d.kind.startsWith(QLatin1String("RECORD"))) d.type = -1;
  const QByteArray dxf = toDxf();
  auto db = readDxf(dxf);
  db->setHeaderText(QStringLiteral("$ACADVER"), 1, QStringLiteral("AC%1").arg(static_cast<int>(s_.version)));
  if (report_) report_->skipped = skipped_;
  return db;
}

std::unique_ptr<DkDatabase> readDwg(const QByteArray& bytes, DkDwgReadReport* report) {
  return Reader(bytes, report).run();
}

std::unique_ptr<DkDatabase> readDrawingFile(const QString& path, DkDwgReadReport* report) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw DkError(DkStatus::kFileError, QStringLiteral("Impossibile aprire il file %1: %2").arg(path, f.errorString()));
  const QByteArray bytes = f.readAll();
  DwgVersion v;
  std::unique_ptr<DkDatabase> db = dwgVersionOf(bytes, &v) || bytes.startsWith("AC10") ? readDwg(bytes, report) : readDxf(bytes);
  db->setFileName(path);
  return db;
}

namespace {

// The meter of one read: stopped however the read ends.
class DkMeterRun {
 public:
  explicit DkMeterRun(DkProgressMeter* meter, const QString& path) : meter_(meter) {
    if (meter_) meter_->start(path);
  }
  ~DkMeterRun() {
    if (meter_) meter_->stop();
  }
  DkMeterRun(const DkMeterRun&) = delete;
  DkMeterRun& operator=(const DkMeterRun&) = delete;

 private:
  DkProgressMeter* meter_;
};

}  // namespace

// Beside readDrawingFile, which it wraps with the host's meter and password.
std::unique_ptr<DkDatabase> DkHostAppServices::readFile(const QString& path) {
  DkMeterRun run(newProgressMeter(), path);
  try {
    return readDrawingFile(path);
  } catch (const DkError& e) {
    if (e.status() != DkStatus::kDwgProtected) throw;
    QString password;
    getPassword(path, false, password);
    throw;
  }
}

}  // namespace dk
