// Our R2000 DWG files: read back by our reader and by two outside readers (LibreDWG and
// libdxfrw, WebAssembly builds run with node), saved over their own file, refused when
// protected.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "drawkit_helpers.h"
#include "dwg_helpers.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"

namespace {

// The sequence ends that go with references (written, not compared).
const QStringList kNotWritten = {"SEQEND"};

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return f.fileName();
}

// What libdxfrw's DXF can be compared on: it gives entities handles of its own, carries
// no attributes and no spline fit data, and writes every character outside ASCII as U+FFFD
// (in other programs' files too, as UTF-8 bytes): compared without those, each run of other
// characters as one '?'.
QStringList forDxfrw(const QStringList& summary) {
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

QJsonObject libredwgBlock(const QJsonObject& root, const QString& name) {
  for (const QJsonValue& b : root.value("tables").toObject().value("BLOCK_RECORD").toObject().value("entries").toArray())
    if (b.toObject().value("name").toString() == name) return b.toObject();
  return {};
}

// Each version the writer makes.
class DwgWritten : public ::testing::TestWithParam<dk::DkDwgVersion> {
 protected:
  QByteArray write(const dk::DkDatabase& db, dk::DkDwgWriteReport* report = nullptr) { return dk::writeDwg(db, GetParam(), report); }
  QByteArray signature() const { return GetParam() == dk::DkDwgVersion::kAC1018 ? "AC1018" : "AC1015"; }
};

TEST_P(DwgWritten, SampleDrawingRoundTripsThroughOurReader) {
  auto db = dktest::makeSampleDrawing();
  dk::DkDwgReadReport report;
  const QByteArray bytes = write(*db);
  EXPECT_TRUE(bytes.startsWith(signature()));
  auto back = dk::readDwg(bytes, &report);
  EXPECT_EQ(dktest::summaryDifference(dktest::entitySummary(*db, kNotWritten), dktest::entitySummary(*back)).toStdString(), "");
  // Extended data, dictionaries and xrecords come back too.
  const std::vector<dk::DkHandle> handles = back->handles();
  auto line = std::find_if(handles.begin(), handles.end(), [&](dk::DkHandle h) {
    auto* e = dynamic_cast<const dk::DkLine*>(back->peek(h));
    return e && !e->xData().empty();
  });
  ASSERT_NE(line, handles.end());
  const dk::DkLine* original = dynamic_cast<const dk::DkLine*>(db->peek(*line));
  ASSERT_TRUE(original);
  EXPECT_EQ(back->peek(*line)->xData(), original->xData());
  EXPECT_NE(back->namedObject("QNVARS"), 0u);
  // Layouts, with the space block each belongs to.
  auto layoutsOf = [](dk::DkDatabase& d) {
    QStringList out;
    for (dk::DkHandle h : d.handles())
      if (auto* l = dynamic_cast<const dk::DkLayout*>(d.peek(h)); l && !l->isErased()) {
        auto* btr = dynamic_cast<const dk::DkBlockTableRecord*>(d.peek(l->blockRecord));
        out << QStringLiteral("%1 %2 %3x%4 %5").arg(l->name, btr ? btr->name() : QString()).arg(l->paperWidth).arg(l->paperHeight).arg(l->tabOrder);
      }
    out.sort();
    return out;
  };
  EXPECT_EQ(layoutsOf(*back), layoutsOf(*db));
}

// Both outside readers read our file and find the same entities: kind, handle, layer, and
// for libredwg the coordinates and texts.
TEST_P(DwgWritten, BothOutsideReadersReadIt) {
  DK_OUTSIDE_MISSING(!dktest::haveDwgOracles(), "outside DWG readers not installed (scripts/setup)");
  auto db = dktest::makeSampleDrawing();
  QTemporaryDir dir;
  const QString path = writeFile(dir, "ours.dwg", write(*db));
  const QStringList ours = dktest::summaryHeads(dktest::entitySummary(*db, kNotWritten));

  QString why;
  const QByteArray json = dktest::runDwgOracle("libredwg_read.mjs", path, &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  QStringList theirs = dktest::libredwgEntities(json);
  theirs.removeIf([](const QString& l) { return l.startsWith(QLatin1String("SEQEND")); });
  EXPECT_EQ(dktest::summaryDifference(ours, theirs).toStdString(), "");

  // Coordinates, texts and attribute values as libredwg has them.
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  std::map<QString, QJsonObject> byHandle;
  for (const QJsonValue& v : root.value("entities").toArray()) byHandle[v.toObject().value("handle").toString()] = v.toObject();
  for (dk::DkHandle h : db->handles()) {
    const QString key = QString::number(h, 16).toUpper();
    if (auto* l = dynamic_cast<const dk::DkLine*>(db->peek(h)); l && byHandle.count(key)) {
      const QJsonObject e = byHandle[key];
      EXPECT_NEAR(e["startPoint"].toObject()["x"].toDouble(), l->start.x, 1e-9);
      EXPECT_NEAR(e["endPoint"].toObject()["y"].toDouble(), l->end.y, 1e-9);
    } else if (auto* t = dynamic_cast<const dk::DkText*>(db->peek(h)); t && !dynamic_cast<const dk::DkAttributeText*>(t) && byHandle.count(key)) {
      EXPECT_EQ(byHandle[key]["text"].toString(), t->text);
      EXPECT_NEAR(byHandle[key]["startPoint"].toObject()["y"].toDouble(), t->position.y, 1e-9);
    } else if (auto* a = dynamic_cast<const dk::DkAttribute*>(db->peek(h)); a && byHandle.count(key)) {
      EXPECT_EQ(byHandle[key]["text"].toObject()["text"].toString(), a->text);
    } else if (auto* c = dynamic_cast<const dk::DkCircle*>(db->peek(h)); c && byHandle.count(key)) {
      EXPECT_NEAR(byHandle[key]["radius"].toDouble(), c->radius, 1e-9);
    }
  }
  EXPECT_FALSE(libredwgBlock(root, "QNBLK").isEmpty());
  // Layouts, dictionaries and the xrecord.
  QStringList layouts, theirLayouts;
  for (dk::DkHandle h : db->handles())
    if (auto* l = dynamic_cast<const dk::DkLayout*>(db->peek(h))) layouts << l->name;
  for (const QJsonValue& l : root["objects"].toObject()["LAYOUT"].toArray()) theirLayouts << l.toObject()["layoutName"].toString();
  layouts.sort();
  theirLayouts.sort();
  EXPECT_EQ(layouts, theirLayouts);
  EXPECT_FALSE(root["objects"].toObject()["XRECORD"].toArray().isEmpty());
  EXPECT_GE(root["objects"].toObject()["DICTIONARY"].toArray().size(), 4);

  // The hatch, the image with its definition and the view port as libredwg has them.
  for (const QJsonValue& v : root.value("entities").toArray()) {
    const QJsonObject e = v.toObject();
    if (e["type"] == QLatin1String("HATCH")) {
      EXPECT_EQ(e["patternName"].toString(), "SOLID");
      ASSERT_EQ(e["boundaryPaths"].toArray().size(), 1);
      EXPECT_EQ(e["boundaryPaths"][0]["vertices"][1]["x"].toDouble(), 5);
    } else if (e["type"] == QLatin1String("IMAGE")) {
      EXPECT_EQ(e["position"]["x"].toDouble(), 400);
      EXPECT_EQ(e["imageSize"]["y"].toDouble(), 480);
      auto* image = dynamic_cast<const dk::DkRasterImage*>(db->peek(e["handle"].toString().toULongLong(nullptr, 16)));
      ASSERT_TRUE(image);
      EXPECT_EQ(e["imageDefHandle"].toString(), QString::number(image->imageDef, 16).toUpper());
    } else if (e["type"] == QLatin1String("VIEWPORT")) {
      EXPECT_EQ(e["width"].toDouble(), 400);
      EXPECT_EQ(e["displayCenter"]["x"].toDouble(), 200);
      EXPECT_EQ(e["viewHeight"].toDouble(), 300);
    }
  }
  const QJsonArray defs = root["objects"].toObject()["IMAGEDEF"].toArray();
  ASSERT_EQ(defs.size(), 1);
  EXPECT_EQ(defs[0]["fileName"].toString(), "schema.png");
  EXPECT_EQ(defs[0]["size"]["x"].toDouble(), 640);

  // libdxfrw: the DXF it makes of our file, read by our DXF reader. It carries no attributes,
  // writes no view ports (not even of the samples), and refuses a drawing that holds an
  // image definition (libredwg reads ours, above): it reads the drawing without its image.
  for (dk::DkHandle h : db->handles()) {
    auto* o = db->peek(h);
    if (o && !o->isErased() && (o->dxfName() == QLatin1String("IMAGE") || o->dxfName() == QLatin1String("IMAGEDEF"))) {
      auto* w = dktest::openWrite<dk::DkObject>(*db, db->idOf(h));
      w->erase();
      w->close();
    }
  }
  writeFile(dir, "ours.dwg", write(*db));
  const QByteArray dxf = dktest::runDwgOracle("libdxfrw_dxf.mjs", path, &why);
  ASSERT_FALSE(dxf.isEmpty()) << why.toStdString();
  auto viaDxfrw = dk::readDxf(dxf);
  EXPECT_EQ(dktest::summaryDifference(forDxfrw(dktest::entitySummary(*db, kNotWritten + QStringList{"ATTRIB", "ATTDEF", "VIEWPORT"})),
                                      forDxfrw(dktest::entitySummary(*viaDxfrw, {"ATTRIB", "ATTDEF", "SEQEND"})))
                .toStdString(),
            "");
}

// A hatch bounded by edges of every kind, with a pattern of its own and a seed point, comes
// back group for group (angles through the file's radians).
TEST_P(DwgWritten, HatchEdgesPatternAndSeedsRoundTrip) {
  auto db = dktest::makeSampleDrawing();
  auto hatch = std::make_unique<dk::DkHatch>();
  hatch->pattern = QStringLiteral("ANSI31");
  hatch->solid = false;
  hatch->elevation = 2.5;
  dk::DkHatchLoop loop;
  loop.flags = 1;
  auto groups = [](std::initializer_list<std::pair<int, const char*>> list) {
    dk::DkRawGroups out;
    for (const auto& [code, value] : list) out.append({code, QString::fromLatin1(value)});
    return out;
  };
  loop.edges = groups({{93, "4"},
                       {72, "1"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                       {72, "2"}, {10, "10"}, {20, "5"}, {40, "5"}, {50, "270"}, {51, "90"}, {73, "1"},
                       {72, "3"}, {10, "5"}, {20, "10"}, {11, "5"}, {21, "0"}, {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "0"},
                       {72, "4"}, {94, "3"}, {73, "1"}, {74, "0"}, {95, "8"}, {96, "4"},
                       {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"},
                       {10, "0"}, {20, "10"}, {10, "-1"}, {20, "8"}, {10, "-1"}, {20, "2"}, {10, "0"}, {20, "0"},
                       {42, "1"}, {42, "0.5"}, {42, "0.5"}, {42, "1"}});
  hatch->loops.push_back(loop);
  hatch->tail = groups({{75, "0"}, {76, "1"}, {52, "45"}, {41, "2"}, {77, "0"}, {78, "1"}, {53, "45"}, {43, "0"}, {44, "0"},
                        {45, "-2.24"}, {46, "2.24"}, {79, "2"}, {49, "3"}, {49, "-1"}, {98, "1"}, {10, "1"}, {20, "1"}});
  const dk::DkObjectId id = dktest::addToModel(*db, std::move(hatch));
  auto back = dk::readDwg(write(*db));
  auto* h = dynamic_cast<const dk::DkHatch*>(back->peek(id.handle));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->pattern, "ANSI31");
  EXPECT_FALSE(h->solid);
  EXPECT_EQ(h->elevation, 2.5);
  ASSERT_EQ(h->loops.size(), 1u);
  auto same = [](const dk::DkRawGroups& a, const dk::DkRawGroups& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " groups for " << b.size();
    for (qsizetype i = 0; i < a.size(); ++i)
      if (a[i].first != b[i].first || std::abs(a[i].second.toDouble() - b[i].second.toDouble()) > 1e-9)
        return ::testing::AssertionFailure() << "group " << i << ": " << a[i].first << "=" << a[i].second.toStdString() << " for "
                                             << b[i].first << "=" << b[i].second.toStdString();
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(same(h->loops[0].edges, loop.edges));
  auto original = dynamic_cast<const dk::DkHatch*>(db->peek(id.handle));
  EXPECT_TRUE(same(h->tail, original->tail));
}

// Saving over the file the drawing came from replaces it whole with a drawing of the version
// asked for.
TEST_P(DwgWritten, SaveReplacesTheFileItWasReadFrom) {
  QTemporaryDir dir;
  auto db = dktest::makeSampleDrawing();
  const QString path = dir.filePath("disegno.dwg");
  dk::writeDxfFile(*db, path, dk::DkDxfVersion::kAC1027);  // a DXF under a .dwg name
  auto opened = dk::readDrawingFile(path);                 // chosen by content: DXF
  dk::writeDwgFile(*opened, path, GetParam());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.read(6), signature());
  f.close();
  auto again = dk::readDrawingFile(path);  // now DWG
  EXPECT_EQ(dktest::summaryDifference(dktest::entitySummary(*db, kNotWritten), dktest::entitySummary(*again)).toStdString(), "");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"disegno.dwg"});  // no temporary left

  // A save that fails half way leaves the drawing as it was.
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray old = before.readAll();
  before.close();
  dk::DkDxfSaveFaults::failAfter(100);
  EXPECT_THROW(dk::writeDwgFile(*dk::DkDatabase::create(), path, GetParam()), dk::DkError);
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), old);
}

// Names and texts outside the code page (Cyrillic, Greek, Italian accents) are written as
// \U+XXXX in the 8-bit strings and come back equal, in our reader and in LibreDWG's.
TEST_P(DwgWritten, TextsOutsideTheCodePageSurvive) {
  const QStringList names = {QStringLiteral("Щит ПИТАНИЯ"), QStringLiteral("Πίνακας ισχύος"), QStringLiteral("Quadro elettrico più à")};
  auto db = dk::DkDatabase::create();
  std::vector<dk::DkObjectId> texts;
  {
    auto* layers = dktest::openWrite<dk::DkSymbolTable>(*db, db->layerTableId());
    for (const QString& name : names) {
      auto layer = std::make_unique<dk::DkLayerTableRecord>();
      layer->setName(name);
      layers->add(std::move(layer));
    }
    layers->close();
  }
  for (const QString& name : names) {
    auto text = std::make_unique<dk::DkText>();
    text->text = QStringLiteral("Testo: ") + name;
    text->setLayer(name);
    texts.push_back(dktest::addToModel(*db, std::move(text)));
    auto mtext = std::make_unique<dk::DkMText>();
    mtext->text = name + QStringLiteral("\\P€ §");
    mtext->setLayer(name);
    texts.push_back(dktest::addToModel(*db, std::move(mtext)));
  }
  // A line end, which the database holds as DXF writes it.
  auto twoLines = std::make_unique<dk::DkText>();
  twoLines->text = QStringLiteral("Prima^Jseconda");
  texts.push_back(dktest::addToModel(*db, std::move(twoLines)));
  const QByteArray bytes = write(*db);
  if (GetParam() == dk::DkDwgVersion::kAC1015) {  // R2004 compresses its objects
    EXPECT_TRUE(bytes.contains("Prima\nseconda"));
    EXPECT_TRUE(bytes.contains("\\U+0429")) << "Щ as the code page's escape";
    EXPECT_TRUE(bytes.contains("\\U+03A0")) << "Π as the code page's escape";
    EXPECT_TRUE(bytes.contains("pi\xF9 \xE0")) << "the accents as Windows-1252 bytes";
  }
  auto back = dk::readDwg(bytes);
  for (const QString& name : names) EXPECT_FALSE(back->table(back->layerTableId().handle)->getAt(name).isNull()) << name.toStdString();
  for (dk::DkObjectId id : texts) {
    auto* before = dynamic_cast<const dk::DkEntity*>(db->peek(id.handle));
    auto* after = dynamic_cast<const dk::DkEntity*>(back->peek(id.handle));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->layer(), before->layer());
    if (auto* t = dynamic_cast<const dk::DkText*>(before)) {
      EXPECT_EQ(dynamic_cast<const dk::DkText*>(after)->text, t->text);
    } else {
      EXPECT_EQ(dynamic_cast<const dk::DkMText*>(after)->text, dynamic_cast<const dk::DkMText*>(before)->text);
    }
  }

  DK_OUTSIDE_MISSING(!dktest::haveDwgOracles(), "outside DWG readers not installed (scripts/setup)");
  QTemporaryDir dir;
  QString why;
  const QByteArray json = dktest::runDwgOracle("libredwg_read.mjs", writeFile(dir, "testi.dwg", bytes), &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  QStringList layers, theirTexts;
  for (const QJsonValue& l : root["tables"]["LAYER"]["entries"].toArray()) layers << l["name"].toString();
  for (const QJsonValue& e : root["entities"].toArray())
    if (e["type"] == QLatin1String("TEXT")) theirTexts << e["layer"].toString() + " | " + e["text"].toString();
  EXPECT_TRUE(theirTexts.contains(QStringLiteral("0 | Prima\nseconda"))) << theirTexts.join("; ").toStdString();
  for (const QString& name : names) {
    EXPECT_TRUE(layers.contains(name)) << name.toStdString() << " in " << layers.join(", ").toStdString();
    EXPECT_TRUE(theirTexts.contains(name + QStringLiteral(" | Testo: ") + name)) << theirTexts.join("; ").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgWritten, ::testing::Values(dk::DkDwgVersion::kAC1015, dk::DkDwgVersion::kAC1018),
                         [](const auto& info) { return info.param == dk::DkDwgVersion::kAC1018 ? "AC1018" : "AC1015"; });

// A drawing with a password or encrypted data: the "protected" error, never garbage.
TEST(DwgFiles, ProtectedDrawingGivesTheProtectedError) {
  const QString sample = QStringLiteral(QN_DWG_SAMPLES "/example_2004.dwg");
  QFile f(sample);
  DK_OUTSIDE_MISSING(!f.open(QIODevice::ReadOnly), "sample drawings missing");
  QByteArray bytes = f.readAll();
  for (uint8_t flag : {1, 2}) {
    QByteArray b = bytes;
    b[0x18] = static_cast<char>(flag);
    try {
      dk::readDwg(b);
      ADD_FAILURE() << "read a protected drawing";
    } catch (const dk::DkError& e) {
      EXPECT_EQ(e.status(), dk::DkStatus::kDwgProtected);
      EXPECT_EQ(e.message(), QStringLiteral("Disegno protetto da password."));
    }
  }
}

// R2004 holds what R2000 could not: true colours of entities and layers, gradient fills.
// Our reader and libredwg find them as saved.
TEST(DwgFiles, R2004KeepsTrueColoursAndGradients) {
  auto db = dktest::makeSampleDrawing();
  const dk::DkObjectId layerId = db->table(db->layerTableId().handle)->getAt(QStringLiteral("FILI"));
  {
    auto* layer = dktest::openWrite<dk::DkLayerTableRecord>(*db, layerId);
    layer->setTrueColor(0xA0B0C0);
    layer->close();
  }
  auto hatch = std::make_unique<dk::DkHatch>();
  hatch->pattern = QStringLiteral("SOLID");
  hatch->solid = true;
  dk::DkHatchLoop loop;
  loop.flags = 3;
  loop.closed = true;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {8.0, 0.0}, {8.0, 4.0}}) loop.polyline.push_back({{x, y, 0}, 0, 0, 0});
  hatch->loops.push_back(loop);
  auto groups = [](std::initializer_list<std::pair<int, const char*>> list) {
    dk::DkRawGroups out;
    for (const auto& [code, value] : list) out.append({code, QString::fromLatin1(value)});
    return out;
  };
  hatch->tail = groups({{75, "1"}, {76, "1"}, {98, "0"}, {450, "1"}, {451, "0"}, {452, "0"}, {453, "2"}, {463, "0.0"},
                        {421, "255"}, {463, "1.0"}, {421, "16776960"}, {460, "0.5"}, {461, "0.25"}, {462, "1.0"}, {470, "LINEAR"}});
  const dk::DkObjectId hatchId = dktest::addToModel(*db, std::move(hatch));

  dk::DkDwgWriteReport report;
  const QByteArray bytes = dk::writeDwg(*db, dk::DkDwgVersion::kAC1018, &report);
  EXPECT_EQ(report.trueColorsMapped, 0);
  auto back = dk::readDwg(bytes);
  auto* arc = dynamic_cast<const dk::DkArc*>(std::invoke([&]() -> const dk::DkObject* {
    for (dk::DkHandle h : back->handles())
      if (dynamic_cast<const dk::DkArc*>(back->peek(h))) return back->peek(h);
    return nullptr;
  }));
  ASSERT_TRUE(arc);
  EXPECT_EQ(arc->trueColor(), 0x102030);
  auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(back->peek(layerId.handle));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->trueColor(), 0xA0B0C0);
  EXPECT_EQ(layer->colorIndex(), 1);
  auto* h = dynamic_cast<const dk::DkHatch*>(back->peek(hatchId.handle));
  ASSERT_TRUE(h);
  QStringList tail;
  for (const auto& [code, value] : h->tail) tail << QStringLiteral("%1=%2").arg(code).arg(value.toDouble(), 0, 'g', 12);
  EXPECT_EQ(tail.join(' ').toStdString(), "75=1 76=1 98=0 450=1 451=0 452=0 453=2 463=0 421=255 463=1 421=16776960 460=0.5 461=0.25 462=1 470=0");
  EXPECT_EQ(h->tail.back().second, "LINEAR");

  DK_OUTSIDE_MISSING(!dktest::haveDwgOracles(), "outside DWG readers not installed (scripts/setup)");
  QTemporaryDir dir;
  QString why;
  const QByteArray json = dktest::runDwgOracle("libredwg_read.mjs", writeFile(dir, "colours.dwg", bytes), &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  for (const QJsonValue& v : root["entities"].toArray()) {
    const QJsonObject e = v.toObject();
    if (e["type"] == QLatin1String("ARC")) {
      EXPECT_EQ(e["color"].toInt(), 0x102030);
    }
    if (e["handle"].toString() == QString::number(hatchId.handle, 16).toUpper()) {
      EXPECT_EQ(e["gradientFlag"].toInt(), 1);
      EXPECT_EQ(e["gradientName"].toString(), "LINEAR");
      EXPECT_EQ(e["gradientRotation"].toDouble(), 0.5);
      ASSERT_EQ(e["gradientColors"].toArray().size(), 2);
      EXPECT_EQ(static_cast<qint64>(e["gradientColors"][1]["rgb"].toDouble()) & 0xFFFFFF, 0xFFFF00);
    }
  }
  for (const QJsonValue& l : root["tables"]["LAYER"]["entries"].toArray())
    if (l["name"] == QLatin1String("FILI")) {
      EXPECT_EQ(l["color"].toInt(), 0xA0B0C0);
    } else if (l["name"] == QLatin1String("0")) {
      EXPECT_EQ(l["colorIndex"].toInt(), 7);  // an index colour says so in its colour method
    }
}

}  // namespace

namespace {

// What R2000 cannot hold is counted for the caller: kinds left out, true colours that
// became the nearest colour index.
TEST(DwgFiles, WhatR2000CannotHoldIsCounted) {
  auto db = dktest::makeSampleDrawing();
  dk::DkDwgWriteReport before;
  dk::writeDwg(*db, &before);
  auto circle = std::make_unique<dk::DkCircle>();
  circle->radius = 3;
  circle->setTrueColor(0xFE0101);  // nearly red
  const dk::DkObjectId id = dktest::addToModel(*db, std::move(circle));
  dk::DkDwgWriteReport report;
  auto back = dk::readDwg(dk::writeDwg(*db, &report));
  EXPECT_EQ(report.dropped.count("HATCH"), 0u);
  EXPECT_EQ(report.dropped.count("IMAGE"), 0u);
  EXPECT_EQ(report.dropped.count("IMAGEDEF"), 0u);
  for (const char* kind : {"VPORT", "VIEW", "UCS", "DIMSTYLE"}) EXPECT_EQ(report.dropped.count(QString::fromLatin1(kind)), 0u) << kind;
  EXPECT_EQ(report.trueColorsMapped, before.trueColorsMapped + 1);
  auto* c = dynamic_cast<const dk::DkCircle*>(back->peek(id.handle));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->colorIndex(), 1);
  EXPECT_EQ(c->trueColor(), -1);
}

}  // namespace

namespace {

// A version code the writer does not make is refused, not written as another version.
TEST(DwgFiles, OtherVersionCodesAreRefused) {
  auto db = dk::DkDatabase::create();
  for (int code : {0, 24, 27, 33}) {
    try {
      dk::writeDwg(*db, static_cast<dk::DkDwgVersion>(code));
      ADD_FAILURE() << code;
    } catch (const dk::DkError& e) {
      EXPECT_EQ(e.status(), dk::DkStatus::kInvalidInput) << code;
    }
  }
}

}  // namespace
