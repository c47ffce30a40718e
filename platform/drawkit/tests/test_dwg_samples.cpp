// DWG files written by other programs, read and compared with the DXF the same program wrote.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "drawkit_helpers.h"
#include "dwg_helpers.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/dwg/dk_dwg_header.h"
#include "platform/drawkit/dwg/dk_dwg_reed_solomon.h"
#include "platform/drawkit/dwg/dk_dwg_sections.h"

namespace {

QString sample(const QString& name) { return QStringLiteral(QN_DWG_SAMPLES "/") + name; }

// The values of the view port, view, coordinate system and dimension style records, by
// record (name and handle) and group code: those every writer gives (handles and the defaults
// some leave out aside; the view mode, whose DXF twins leave out a bit their DWG holds).
const std::map<QString, std::set<int>> kRecordCodes = {
    {"VPORT", {10, 20, 11, 21, 12, 22, 13, 23, 14, 24, 15, 25, 16, 26, 36, 17, 27, 37, 40, 41, 42, 43, 44, 50, 51, 72, 75, 76}},
    {"VIEW", {10, 20, 11, 21, 31, 12, 22, 32, 40, 41, 42, 43, 44, 50}},
    {"UCS", {10, 20, 30, 11, 21, 31, 12, 22, 32}},
    {"DIMSTYLE", {3, 4, 40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 142, 143, 144, 145, 146, 147, 171, 271, 272, 277, 280}}};

std::map<QString, std::map<int, QString>> recordValues(dk::DkDatabase& db, const QString& table, const std::set<int>& codes,
                                                       bool currentView = true) {
  std::map<QString, std::map<int, QString>> out;
  for (dk::DkHandle th : db.tables()) {
    const dk::DkSymbolTable* t = db.table(th);
    if (!t || t->tableName() != table) continue;
    for (dk::DkHandle rh : t->records()) {
      auto* r = dynamic_cast<const dk::DkRawTableRecord*>(db.peek(rh));
      if (!r) continue;
      const bool current = r->name().compare(QLatin1String("*Active"), Qt::CaseInsensitive) == 0;
      for (const auto& [code, value] : r->groups)
        if (codes.count(code) && (currentView || !(current && (code == 12 || code == 22 || code == 40 || code == 41)))) {
          bool isNumber = false;
          const double x = value.toDouble(&isNumber);
          out[r->name() + QStringLiteral(" ") + QString::number(rh, 16).toUpper()][code] =
              isNumber ? QString::number(std::round(x * 1e6) / 1e6 + 0.0, 'g', 12) : value;
        }
    }
  }
  return out;
}

class DwgSamples : public ::testing::TestWithParam<const char*> {};

TEST_P(DwgSamples, EntitiesEqualTheDxfTwin) {
  const QString v = QString::fromLatin1(GetParam());
  DK_OUTSIDE_MISSING(!QFile::exists(sample("example_" + v + ".dwg")), "sample drawings missing");
  dk::DkDwgReadReport report;
  auto dwg = dk::readDrawingFile(sample("example_" + v + ".dwg"), &report);
  auto dxf = dk::readDrawingFile(sample("example_" + v + ".dxf"));
  const QStringList a = dktest::entitySummary(*dxf);
  QStringList b;
  for (const QString& l : dktest::entitySummary(*dwg, {"SEQEND"})) {
    if (v.startsWith(QLatin1Char('r')) && (l.contains(QLatin1String("block=*")) ||
                                           (l.startsWith(QLatin1Char('*')) && !l.startsWith(QLatin1String("*MODEL_SPACE")) &&
                                            !l.startsWith(QLatin1String("*PAPER_SPACE:")))))
      continue;
    b << l;
  }
  // Kinds the kit keeps only as raw groups are not read from DWG (counted in the report).
  QStringList carried;
  for (const QString& l : a) {
    const QString kind = l.section(QStringLiteral(": "), 1).section(' ', 0, 0);
    // Sequence ends go with what they close.
    if (report.skipped.count(kind) || kind == QLatin1String("SEQEND")) continue;
    // The DXF twins of R13 and R14 renumber the handles inside anonymous blocks (the paper
    // spaces of other layouts included: those versions have one) and name
    // references to them their own way; they also show proxies.
    if (v.startsWith(QLatin1Char('r')) && (l.contains(QLatin1String("block=*")) || kind == QLatin1String("ACAD_PROXY_ENTITY"))) continue;
    if (v.startsWith(QLatin1Char('r')) && l.startsWith(QLatin1Char('*')) && !l.startsWith(QLatin1String("*MODEL_SPACE")) &&
        !l.startsWith(QLatin1String("*PAPER_SPACE:")))
      continue;
    carried << l;
  }
  EXPECT_EQ(dktest::summaryDifference(carried, b).toStdString(), "");
  EXPECT_GT(b.size(), 10);
  // Hatches and view ports are read, not skipped, wherever the twin has them.
  for (const char* kind : {"HATCH", "VIEWPORT"}) {
    EXPECT_EQ(report.skipped.count(QString::fromLatin1(kind)), 0u) << kind;
    const bool inTwin = std::any_of(a.begin(), a.end(), [&](const QString& l) { return l.contains(QLatin1String(": ") + kind + ' '); });
    const bool ours = std::any_of(b.begin(), b.end(), [&](const QString& l) { return l.contains(QLatin1String(": ") + kind + ' '); });
    EXPECT_EQ(ours, inTwin) << kind;
  }
}

// The view port, view, coordinate system and dimension style records read from DWG hold the
// values of their DXF twin's records.
TEST_P(DwgSamples, TableRecordsEqualTheDxfTwin) {
  const QString v = QString::fromLatin1(GetParam());
  DK_OUTSIDE_MISSING(!QFile::exists(sample("example_" + v + ".dwg")), "sample drawings missing");
  dk::DkDwgReadReport report;
  auto dwg = dk::readDrawingFile(sample("example_" + v + ".dwg"), &report);
  auto dxf = dk::readDrawingFile(sample("example_" + v + ".dxf"));
  // The current view's window is saved anew with each save: one sample's DXF twin was saved
  // with another.
  int compared = 0;
  for (auto [table, list] : kRecordCodes) {
    // R13 and R14 keep some variables of their own (the arrow blocks by name, the fit).
    if (table == QLatin1String("DIMSTYLE") && v.startsWith(QLatin1Char('r'))) list.insert({5, 6, 7, 78, 173, 176, 178, 270, 275, 287, 340});
    const auto ours = recordValues(*dwg, table, list), theirs = recordValues(*dxf, table, list, false);
    for (const auto& [name, groups] : theirs) {
      ASSERT_TRUE(ours.count(name)) << table.toStdString() << " " << name.toStdString();
      for (const auto& [code, value] : groups) {
        auto it = ours.at(name).find(code);
        ASSERT_NE(it, ours.at(name).end()) << table.toStdString() << " " << name.toStdString() << " " << code;
        EXPECT_EQ(it->second.toStdString(), value.toStdString()) << table.toStdString() << " " << name.toStdString() << " " << code;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 20);
}

// Those records survive our R2000 and R2004 saves of the sample, view modes and handles
// included.
TEST_P(DwgSamples, TableRecordsSurviveOurSaves) {
  const QString v = QString::fromLatin1(GetParam());
  DK_OUTSIDE_MISSING(!QFile::exists(sample("example_" + v + ".dwg")), "sample drawings missing");
  auto db = dk::readDrawingFile(sample("example_" + v + ".dwg"));
  for (dk::DkDwgVersion version : {dk::DkDwgVersion::kAC1015, dk::DkDwgVersion::kAC1018}) {
    SCOPED_TRACE(static_cast<int>(version));
    dk::DkDwgWriteReport report;
    auto back = dk::readDwg(dk::writeDwg(*db, version, &report));
    int compared = 0;
    for (auto [table, list] : kRecordCodes) {
      list.insert({71, 340, 345, 346});
      const auto before = recordValues(*db, table, list), after = recordValues(*back, table, list);
      if (table == QLatin1String("DIMSTYLE") && v.startsWith(QLatin1Char('r'))) {
        // A style of R13 or R14 gains the later versions' variables; it keeps its own.
        for (const auto& [name, groups] : before)
          for (const auto& [code, value] : groups) {
            ASSERT_TRUE(after.count(name) && after.at(name).count(code)) << name.toStdString() << " " << code;
            EXPECT_EQ(after.at(name).at(code), value) << name.toStdString() << " " << code;
          }
      } else {
        EXPECT_EQ(after, before) << table.toStdString();
      }
      for (const auto& [name, groups] : before) compared += static_cast<int>(groups.size());
      EXPECT_EQ(report.dropped.count(table), 0u);
    }
    EXPECT_GT(compared, 20);
    EXPECT_EQ(dktest::summaryDifference(dktest::entitySummary(*db, {"SEQEND"}), dktest::entitySummary(*back, {"SEQEND"})).toStdString(), "");
  }
}


// Layers are read as their DXF twin has them: colour, on or off, frozen, locked.
TEST_P(DwgSamples, LayersEqualTheDxfTwin) {
  const QString v = QString::fromLatin1(GetParam());
  DK_OUTSIDE_MISSING(!QFile::exists(sample("example_" + v + ".dwg")), "sample drawings missing");
  auto layers = [](dk::DkDatabase& db) {
    QStringList out;
    for (dk::DkHandle h : db.table(db.layerTableId().handle)->records())
      if (auto* l = dynamic_cast<const dk::DkLayerTableRecord*>(db.peek(h)))
        out << QStringLiteral("%1 colour=%2 off=%3 frozen=%4 locked=%5")
                   .arg(l->name())
                   .arg(l->colorIndex())
                   .arg(l->isOff())
                   .arg(l->isFrozen())
                   .arg(l->isLocked());
    out.sort();
    return out;
  };
  auto dwg = dk::readDrawingFile(sample("example_" + v + ".dwg"));
  auto dxf = dk::readDrawingFile(sample("example_" + v + ".dxf"));
  const QStringList ours = layers(*dwg);
  EXPECT_GE(ours.size(), 4);
  EXPECT_EQ(ours, layers(*dxf));
}

// Layouts are read from every version that has them, as their DXF twin has them: name, tab
// order, limits and the space block each belongs to.
TEST_P(DwgSamples, LayoutsEqualTheDxfTwin) {
  const QString v = QString::fromLatin1(GetParam());
  if (v.startsWith(QLatin1Char('r'))) GTEST_SKIP() << "R13 and R14 have no layouts";
  DK_OUTSIDE_MISSING(!QFile::exists(sample("example_" + v + ".dwg")), "sample drawings missing");
  dk::DkDwgReadReport report;
  auto dwg = dk::readDrawingFile(sample("example_" + v + ".dwg"), &report);
  auto dxf = dk::readDrawingFile(sample("example_" + v + ".dxf"));
  EXPECT_EQ(report.skipped.count(QStringLiteral("LAYOUT")), 0u);
  auto layouts = [](dk::DkDatabase& d) {
    QStringList out;
    for (dk::DkHandle h : d.handles())
      if (auto* l = dynamic_cast<const dk::DkLayout*>(d.peek(h)); l && !l->isErased())
        out << QStringLiteral("%1 %2 tab=%3 %4,%5 %6,%7 block=%8")
                   .arg(QString::number(h, 16).toUpper(), l->name)
                   .arg(l->tabOrder)
                   .arg(l->limMin.x)
                   .arg(l->limMin.y)
                   .arg(l->limMax.x)
                   .arg(l->limMax.y)
                   .arg(QString::number(l->blockRecord, 16).toUpper());
    out.sort();
    return out;
  };
  const QStringList ours = layouts(*dwg);
  EXPECT_GE(ours.size(), 2);
  EXPECT_EQ(ours, layouts(*dxf));
}

// Every version's containers: file header, page and section maps, every page's checksum and
// decompression, the framed sections' CRCs.
TEST(DwgSampleContainers, EveryVersionSplitsIntoItsSections) {
  for (const char* v : {"r13", "r14", "2000", "2004", "2010", "2013", "2018"}) {
    QFile f(sample(QStringLiteral("example_%1.dwg").arg(QLatin1String(v))));
    DK_OUTSIDE_MISSING(!f.open(QIODevice::ReadOnly), "sample drawings missing");
    const QByteArray bytes = f.readAll();
    dk::dwg::DwgSections s = dk::dwg::readDwgSections(bytes);
    const bool high = s.version >= dk::dwg::DwgVersion::kR2010;
    if (s.version <= dk::dwg::DwgVersion::kR2000) {
      EXPECT_NO_THROW(dk::dwg::dwgSectionData(s.header, dk::dwg::kHeaderSentinel, "h", 0)) << v;
    }
    EXPECT_NO_THROW(dk::dwg::dwgSectionData(s.classes, dk::dwg::kClassesSentinel, "c", 0, high)) << v;
    EXPECT_GT(s.objects.size(), 1000) << v;
  }
}

// R2007 (its Reed-Solomon pages and own compression) is not read: a clear error.
TEST(DwgSampleContainers, R2007IsRefusedClearly) {
  DK_OUTSIDE_MISSING(!QFile::exists(sample("example_2007.dwg")), "sample drawings missing");
  try {
    dk::readDrawingFile(sample("example_2007.dwg"));
    ADD_FAILURE() << "read";
  } catch (const dk::DkError& e) {
    EXPECT_EQ(e.status(), dk::DkStatus::kDwgError);
    EXPECT_TRUE(e.message().contains(QLatin1String("AC1021 non supportata"))) << e.message().toStdString();
  }
  // Its Reed-Solomon header: eight wrong bytes in a codeword are corrected, nine reported.
  QFile f(sample("example_2007.dwg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  for (int errors : {8, 9}) {
    QByteArray b = good;
    for (int i = 0; i < errors; ++i) b[0x80 + 1 + 3 * (i * 25)] = static_cast<char>(b[0x80 + 1 + 3 * (i * 25)] ^ 0x5A);
    try {
      dk::readDwg(b);
      ADD_FAILURE() << errors;
    } catch (const dk::DkError& e) {
      EXPECT_EQ(e.message().contains(QLatin1String("Reed-Solomon")), errors > 8) << e.message().toStdString();
    }
  }
  // The corrected header, encoded again, is the file's own bytes: data first in each
  // codeword, parity after. A header length beyond its codewords is named as such.
  const QByteArray header = dk::dwg::dwgRsDecodeInterleaved(good.mid(0x80, 3 * 255), 3, 16, "h");
  auto interleave = [&](const QByteArray& data) {
    QByteArray out = good;
    for (int k = 0; k < 3; ++k) {
      const QByteArray cw = dk::dwg::dwgRsEncode(data.mid(k * 239, 239), 16);
      for (int i = 0; i < 255; ++i) out[0x80 + k + 3 * i] = cw[i];
    }
    return out;
  };
  EXPECT_EQ(interleave(header), good);
  for (int32_t length : {0, 686, -686}) {
    QByteArray h = header;
    std::memcpy(h.data() + 24, &length, 4);
    try {
      dk::readDwg(interleave(h));
      ADD_FAILURE() << length;
    } catch (const dk::DkError& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String("lunghezza dell'intestazione non valida"))) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QLatin1String("intestazione del file"))) << e.message().toStdString();
    }
  }
}


// The list of R2000 header variables the writer uses reads another program's R2000 header
// to its end, with the handles of the tables where that program put them.
TEST(DwgSampleContainers, HeaderVariableListMatchesAnR2000Header) {
  QFile f(sample(QStringLiteral("example_2000.dwg")));
  DK_OUTSIDE_MISSING(!f.open(QIODevice::ReadOnly), "sample drawings missing");
  dk::dwg::DwgSections s = dk::dwg::readDwgSections(f.readAll());
  const QByteArray data = dk::dwg::dwgSectionData(s.header, dk::dwg::kHeaderSentinel, "h", 0);
  dk::dwg::DwgBitReader r(reinterpret_cast<const uint8_t*>(data.constData()), data.size(), "h");
  const dk::dwg::DwgHeaderValues v = dk::dwg::readDwgR2000Header(r);
  EXPECT_EQ(v.handles.at("BLOCK_CONTROL"), 1u);
  EXPECT_EQ(v.handles.at("LAYER_CONTROL"), 2u);
  EXPECT_EQ(v.handles.at("DIMSTYLE_CONTROL"), 0xAu);
  EXPECT_EQ(v.handles.at("MODEL_SPACE"), 0x1Fu);
  EXPECT_EQ(v.numbers.at("$LUNITS"), 2);
  // The list ends within the section, close to its end (a few bytes the writer keeps follow).
  EXPECT_LE(r.bitSize() - v.endBit, 80u);
}

// The header variables of R13 to R2018 read in their versions' order: the list ends at the
// section's end (from R2007 at the end of the data before the texts) and the values are the
// DXF twin's.
TEST(DwgSampleContainers, HeaderVariablesOfEachVersionEqualTheDxfTwin) {
  for (const char* v : {"r13", "r14", "2000", "2004", "2010", "2013", "2018"}) {
    SCOPED_TRACE(v);
    QFile f(sample(QStringLiteral("example_%1.dwg").arg(QLatin1String(v))));
    DK_OUTSIDE_MISSING(!f.open(QIODevice::ReadOnly), "sample drawings missing");
    dk::dwg::DwgSections s = dk::dwg::readDwgSections(f.readAll());
    const bool r2007 = s.version >= dk::dwg::DwgVersion::kR2007;
    int compared = 0;
    const QByteArray data = dk::dwg::dwgSectionData(s.header, dk::dwg::kHeaderSentinel, "h", 0, s.version >= dk::dwg::DwgVersion::kR2010);
    dk::dwg::DwgBitReader r(reinterpret_cast<const uint8_t*>(data.constData()), data.size(), "h");
    const dk::dwg::DwgHeaderValues h = dk::dwg::readDwgHeader(r, static_cast<int>(s.version));
    // The list ends with the handles of the spaces and linetypes, close to the section's end;
    // from R2007 with the variables of cameras and lofts, at the texts' stream.
    if (r2007) {
      dk::dwg::DwgBitReader start(reinterpret_cast<const uint8_t*>(data.constData()), data.size(), "h");
      dk::dwg::DwgBitReader texts = start;
      dk::dwg::dwgLocateStrings(start, texts, start.RL());
      EXPECT_LE(texts.bitPos() - h.endBit, 96u);
      EXPECT_GE(texts.bitPos(), h.endBit);
      EXPECT_EQ(h.texts.at("$VERSIONGUID").size(), 38);
    } else {
      EXPECT_LE(r.bitSize() - h.endBit, 96u);
    }
    auto dwg = dk::readDrawingFile(sample(QStringLiteral("example_%1.dwg").arg(QLatin1String(v))));
    EXPECT_EQ(h.handles.at("MODEL_SPACE"), dwg->modelSpaceId().handle);
    EXPECT_EQ(h.handles.at("CONTINUOUS"), dwg->table(dwg->linetypeTableId().handle)->getAt(QStringLiteral("Continuous")).handle);
    auto dxf = dk::readDrawingFile(sample(QStringLiteral("example_%1.dxf").arg(QLatin1String(v))));
    for (const char* name : {"$LUNITS", "$LUPREC", "$AUNITS", "$ATTMODE", "$PDMODE", "$TEXTSIZE", "$LTSCALE", "$DIMSCALE", "$DIMTXT",
                             "$DIMASZ", "$DIMDEC", "$INSUNITS", "$DIMFXL", "$DIMJOGANG", "$DIMARCSYM", "$DIMTXTDIRECTION",
                             "$DIMALTMZF", "$STEPSPERSEC", "$LENSLENGTH", "$PSOLHEIGHT", "$LOFTPARAM", "$LATITUDE", "$TIMEZONE",
                             "$DWFFRAME", "$CSHADOW", "$LOFTANG1", "$NORTHDIRECTION", "$SHOWHIST"}) {
      const dk::DkResBufChain* x = dxf->headerVariable(QString::fromLatin1(name));
      if (!x || x->empty() || !h.numbers.count(name)) continue;
      const double want = x->front().type() == dk::DkValueType::kDouble ? x->front().real : static_cast<double>(x->front().integer);
      EXPECT_NEAR(h.numbers.at(name), want, 1e-9) << name;
      ++compared;
    }
    EXPECT_GE(compared, r2007 ? 25 : 10);
    for (const char* name : {"$INSBASE", "$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"}) {
      const dk::DkResBufChain* x = dxf->headerVariable(QString::fromLatin1(name));
      ASSERT_TRUE(x && !x->empty() && h.points.count(name)) << name;
      EXPECT_NEAR(h.points.at(name).x, x->front().point.x, 1e-6) << name;
      EXPECT_NEAR(h.points.at(name).y, x->front().point.y, 1e-6) << name;
    }
    // The database read from the DWG has them, and keeps them through our R2000 save.
    auto back = dk::readDwg(dk::writeDwg(*dwg));
    for (dk::DkDatabase* db : {dwg.get(), back.get()}) {
      for (const char* name : {"$TEXTSIZE", "$LTSCALE", "$DIMSCALE", "$DIMTXT", "$LUNITS"}) {
        const dk::DkResBufChain* x = dxf->headerVariable(QString::fromLatin1(name));
        const dk::DkResBufChain* y = db->headerVariable(QString::fromLatin1(name));
        if (!x || x->empty()) continue;
        ASSERT_TRUE(y && !y->empty()) << name;
        auto value = [](const dk::DkResBuf& b) { return b.type() == dk::DkValueType::kDouble ? b.real : static_cast<double>(b.integer); };
        EXPECT_NEAR(value(y->front()), value(x->front()), 1e-9) << name;
      }
      EXPECT_EQ(db->headerText(QStringLiteral("$CLAYER"), QString()), dxf->headerText(QStringLiteral("$CLAYER"), QString()));
    }
  }
}

// What the outside readers can be compared on: kind, layer, coordinates and texts, without
// handles (libdxfrw gives its own), attributes and spline fit data (libdxfrw carries none),
// each run of characters outside ASCII as one '?' (libdxfrw writes them as U+FFFD).
QStringList comparable(const QStringList& summary) {
  QStringList out;
  for (QString l : summary) {
    l.replace(QRegularExpression(QStringLiteral(" [0-9A-F]+ layer=")), QStringLiteral(" layer="));
    l.remove(QRegularExpression(QStringLiteral(" \\[[^]]*\\]")));
    if (l.contains(QLatin1String(": SPLINE"))) l = l.section(QLatin1Char('|'), 0, 0);
    for (QChar& c : l)
      if (c.unicode() > 0x7F) c = QLatin1Char('?');
    out << l.replace(QRegularExpression(QStringLiteral("\\?+")), QStringLiteral("?"));
  }
  return out;
}

// Whether the entity of a summary head ("KIND HANDLE layer=L") is a face mesh, which
// libredwg's JSON leaves out.
bool isFaceMesh(dk::DkDatabase& db, const QString& head) {
  auto* raw = dynamic_cast<const dk::DkRawEntity*>(db.peek(head.section(' ', 1, 1).toULongLong(nullptr, 16)));
  if (!raw || raw->dxfName() != QLatin1String("POLYLINE")) return false;
  for (const auto& [code, value] : raw->groups)
    if (code == 70) return value.toInt() & 64;
  return false;
}

// Each sample read by us and saved as R2000 and as R2004: both outside readers read the saves
// and find our entities (libredwg by kind, handle and layer; libdxfrw's DXF by kind, layer,
// coordinates and texts).
TEST_P(DwgSamples, OurSavesAreReadByBothOutsideReaders) {
  const QString v = QString::fromLatin1(GetParam());
  DK_OUTSIDE_MISSING(!QFile::exists(sample("example_" + v + ".dwg")), "sample drawings missing");
  DK_OUTSIDE_MISSING(!dktest::haveDwgOracles(), "outside DWG readers not installed (scripts/setup)");
  auto db = dk::readDrawingFile(sample("example_" + v + ".dwg"));
  QTemporaryDir dir;
  for (dk::DkDwgVersion version : {dk::DkDwgVersion::kAC1015, dk::DkDwgVersion::kAC1018}) {
    SCOPED_TRACE(static_cast<int>(version));
    const QString path = dir.filePath(QStringLiteral("resaved%1.dwg").arg(static_cast<int>(version)));
    dk::writeDwgFile(*db, path, version);
    // libredwg lists the vertices with their polylines.
    const QStringList written = {"SEQEND", "VERTEX"};
    dk::DkWriteReport report;
    dk::writeDwg(*db, version, &report);
    QString why;
    const QByteArray json = dktest::runDwgOracle("libredwg_read.mjs", path, &why);
    ASSERT_FALSE(json.isEmpty()) << why.toStdString();
    QStringList theirs = dktest::libredwgEntities(json);
    theirs.removeIf([](const QString& l) { return l.startsWith(QLatin1String("SEQEND")); });
    theirs.removeDuplicates();  // its JSON lists paper space entities with their block too
    QStringList ours = dktest::summaryHeads(dktest::entitySummary(*db, written));
    ours.removeIf([&](const QString& l) { return report.dropped.count(l.section(' ', 0, 0)) > 0 || isFaceMesh(*db, l); });
    EXPECT_EQ(dktest::summaryDifference(ours, theirs).toStdString(), "");
    EXPECT_EQ(dktest::libredwgKindCounts(json), dktest::entityKindCounts(*db));
    // The view port and dimension style records, as libredwg has them.
    const QJsonObject tables = QJsonDocument::fromJson(json).object().value("tables").toObject();
    for (const char* table : {"VPORT", "DIMSTYLE"}) {
      const auto mine = recordValues(*db, QString::fromLatin1(table), {40, 140});
      const QJsonArray entries = tables.value(table).toObject().value("entries").toArray();
      ASSERT_EQ(entries.size(), static_cast<qsizetype>(mine.size())) << table;
      for (const QJsonValue& e : entries) {
        const QString key = e["name"].toString() + " " + e["handle"].toString();
        ASSERT_TRUE(mine.count(key)) << key.toStdString();
        if (std::strcmp(table, "VPORT") == 0) EXPECT_NEAR(e["viewHeight"].toDouble(), mine.at(key).at(40).toDouble(), 1e-6);
        else EXPECT_NEAR(e["DIMTXT"].toDouble(), mine.at(key).at(140).toDouble(), 1e-6);
      }
    }
    const QByteArray dxf = dktest::runDwgOracle("libdxfrw_dxf.mjs", path, &why);
    ASSERT_FALSE(dxf.isEmpty()) << why.toStdString();
    auto viaDxfrw = dk::readDxf(dxf);
    // libdxfrw writes no view ports, rays, construction lines, faces, multilines, dimensions, tolerances or wipeouts, and
    // polylines with their vertices apart.
    QStringList mine =
        dktest::entitySummary(*db, written + QStringList{"ATTRIB", "ATTDEF", "VIEWPORT", "RAY", "XLINE", "3DFACE", "MLINE", "DIMENSION", "TOLERANCE", "WIPEOUT"});
    EXPECT_EQ(dktest::summaryDifference(comparable(mine), comparable(dktest::entitySummary(*viaDxfrw, {"ATTRIB", "ATTDEF", "SEQEND", "VERTEX"})))
                  .toStdString(),
              "");
  }
}

// The outside readers read the sample itself as we do: the kinds we carry, by kind, handle
// and layer (libredwg), and by kind, layer, coordinates and texts (libdxfrw, from R14).
TEST_P(DwgSamples, OutsideReadersReadTheSampleAsWeDo) {
  const QString v = QString::fromLatin1(GetParam());
  const QString file = sample("example_" + v + ".dwg");
  DK_OUTSIDE_MISSING(!QFile::exists(file), "sample drawings missing");
  DK_OUTSIDE_MISSING(!dktest::haveDwgOracles(), "outside DWG readers not installed (scripts/setup)");
  auto db = dk::readDrawingFile(file);
  const QStringList carried = {"LINE",   "CIRCLE", "ARC",     "ELLIPSE", "LWPOLYLINE", "SPLINE", "TEXT",   "MTEXT",
                               "ATTDEF", "INSERT", "HATCH",   "VIEWPORT", "POINT",     "3DFACE", "SOLID",  "TRACE",
                               "RAY",    "XLINE",  "MLINE",   "POLYLINE", "VERTEX", "DIMENSION", "TOLERANCE", "LEADER", "WIPEOUT"};
  QString why;
  const QByteArray json = dktest::runDwgOracle("libredwg_read.mjs", file, &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  QStringList theirs = dktest::libredwgEntities(json);
  theirs.removeIf([&](const QString& l) { return !carried.contains(l.section(' ', 0, 0)); });
  QStringList ours = dktest::summaryHeads(dktest::entitySummary(*db, {"SEQEND", "VERTEX"}));
  ours.removeIf([&](const QString& l) { return isFaceMesh(*db, l); });
  EXPECT_EQ(dktest::summaryDifference(ours, theirs).toStdString(), "");
}

// Round trip: DWG -> our database -> DXF equals, as python3-ezdxf reads both, the DXF that
// libdxfrw makes of the same DWG. libdxfrw leaves some entities out (light polylines of the
// R2000 sample) and cannot read the R13, R2004 and R2010 samples at all (LibreDWG
// reads them): every entity it finds must be ours, and where it reads everything (R2013,
// R2018) the two are equal.
TEST_P(DwgSamples, OurDxfOfTheDwgEqualsLibdxfrwsInEzdxf) {
  const QString v = QString::fromLatin1(GetParam());
  const QString file = sample("example_" + v + ".dwg");
  DK_OUTSIDE_MISSING(!QFile::exists(file), "sample drawings missing");
  DK_OUTSIDE_MISSING(!dktest::haveDwgOracles() || !dktest::haveEzdxf(), "outside readers not installed (scripts/setup)");
  if (v == QLatin1String("r13")) GTEST_SKIP() << "libdxfrw reads DWG from R14";
  QTemporaryDir dir;
  dk::writeDxfFile(*dk::readDrawingFile(file), dir.filePath("ours.dxf"), dk::DkDxfVersion::kAC1015);
  QString why;
  const QByteArray theirs = dktest::runDwgOracle("libdxfrw_dxf.mjs", file, &why);
  if (theirs.isEmpty() && why.contains(QLatin1String("could not read"))) GTEST_SKIP() << "libdxfrw cannot read this sample";
  ASSERT_FALSE(theirs.isEmpty()) << why.toStdString();
  QFile out(dir.filePath("libdxfrw.dxf"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(theirs);
  out.close();
  QProcess p;
  QStringList args{dktest::ezdxfScript("ezdxf_entities_compare.py"), dir.filePath("ours.dxf"), out.fileName()};
  if (v != QLatin1String("2013") && v != QLatin1String("2018")) args.insert(1, "--subset");
  p.start("/usr/bin/python3", args);
  ASSERT_TRUE(p.waitForFinished(300000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().left(4000).toStdString() << p.readAllStandardError().left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgSamples, ::testing::Values("r13", "r14", "2000", "2004", "2010", "2013", "2018"));

}  // namespace
