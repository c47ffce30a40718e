// Our DXF files read by the outside reader (ezdxf) and ezdxf's files read here.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_dxf.h"

using namespace dk;
using namespace dktest;

namespace {

// Each TEST_P on this fixture runs once per version in the instantiation at the end of the suite,
// and reads its version with GetParam().
class DrawkitDxfFiles : public ::testing::TestWithParam<DkDxfVersion> {
 protected:
  void SetUp() override {
    // gtest does not run a test's body after a skip or a fatal failure in SetUp, so this one check
    // covers every test of the fixture.
    DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
  }
  // gtest builds a new fixture for each test, so each has its own directory, removed with it, and
  // the fixed file names below cannot collide.
  QTemporaryDir dir_;
};

// The match is on exact text, so callers pass upper-case hexadecimal without a prefix, as ezdxf
// writes handles: 0x1f is looked up as "1F". An unknown handle gives an empty object, which the
// caller has to check.
QJsonObject byHandle(const QJsonArray& entities, const QString& handle) {
  for (const auto& e : entities)
    if (e.toObject()[QStringLiteral("handle")].toString() == handle) return e.toObject();
  return {};
}

void expectGeometry(const QJsonObject& e, const std::vector<double>& expected) {
  const QJsonArray geo = e[QStringLiteral("geo")].toArray();
  // A wrong count ends this helper only, not the test that called it. It also keeps the loop below
  // from indexing past the end of the dumped numbers.
  ASSERT_EQ(size_t(geo.size()), expected.size()) << QJsonDocument(e).toJson().toStdString();
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(geo[qsizetype(i)].toDouble(), expected[i], 1e-9) << i;
}

}  // namespace

TEST_P(DrawkitDxfFiles, EzdxfReadsAndAuditsEveryKind) {
  auto db = makeSampleDrawing();
  const QString path = dir_.filePath(QStringLiteral("sample.dxf"));
  writeDxfFile(*db, path, GetParam());
  QString err;
  const QJsonObject dump = ezdxfDump(path, &err);
  ASSERT_FALSE(dump.isEmpty()) << err.toStdString();
  EXPECT_EQ(dump[QStringLiteral("version")].toString(), GetParam() == DkDxfVersion::kAC1015 ? "AC1015" : "AC1027");
  // ezdxf's audit lists what it could not repair under errors and what it repaired under fixes;
  // our file must need neither.
  EXPECT_TRUE(dump[QStringLiteral("errors")].toArray().isEmpty()) << QJsonDocument(dump[QStringLiteral("errors")].toArray()).toJson().toStdString();
  EXPECT_TRUE(dump[QStringLiteral("fixes")].toArray().isEmpty()) << QJsonDocument(dump[QStringLiteral("fixes")].toArray()).toJson().toStdString();

  // Layers with their states.
  const QJsonObject layers = dump[QStringLiteral("layers")].toObject();
  EXPECT_EQ(layers[QStringLiteral("FILI")].toArray()[0].toInt(), 1);
  const QJsonArray hidden = layers[QStringLiteral("NASCOSTO")].toArray();
  EXPECT_FALSE(hidden[1].toBool());
  EXPECT_TRUE(hidden[2].toBool());
  EXPECT_TRUE(hidden[3].toBool());

  // Every model-space entity by its handle, same geometry, colours and texts.
  const QJsonArray ms = dump[QStringLiteral("modelspace")].toArray();
  auto* space = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
  // Equal counts here and a match for each handle in the loop together show that the file has no
  // entity lost and none added.
  ASSERT_EQ(size_t(ms.size()), space->entities().size());
  for (DkHandle h : space->entities()) {
    auto* e = db->open<DkEntity>(db->idOf(h), DkOpenMode::kForRead);
    const QJsonObject j = byHandle(ms, QString::number(h, 16).toUpper());
    ASSERT_FALSE(j.isEmpty()) << h;
    EXPECT_EQ(j[QStringLiteral("type")].toString(), e->dxfName());
    EXPECT_EQ(j[QStringLiteral("layer")].toString(), e->layer());
    EXPECT_EQ(j[QStringLiteral("color")].toInt(), e->colorIndex());
    // Each branch adds the checks of one kind. An entity whose kind has no branch is compared by
    // type, layer and colour alone.
    if (auto* l = dynamic_cast<DkLine*>(e)) {
      expectGeometry(j, {l->start.x, l->start.y, 0, l->end.x, l->end.y, 0});
      const QJsonObject xd = j[QStringLiteral("xdata")].toObject();
      // Extended data is keyed by application name, each entry a list of code and value pairs, so
      // [0] then [1] is the value of the first pair.
      EXPECT_EQ(xd[QStringLiteral("NorvaneUniqueId")].toArray()[0].toArray()[1].toString(), "ID-1");
      EXPECT_EQ(xd[QStringLiteral("QnLayout")].toArray()[0].toArray()[1].toInt(), 7);
      EXPECT_EQ(j[QStringLiteral("xdict")].toArray()[0].toString(), "QNDATI");
    } else if (auto* a = dynamic_cast<DkArc*>(e)) {
      // DXF arcs run counter-clockwise in degrees, so 350 to 10 is a 20-degree arc through zero.
      // Swapped angles would describe the other 340 degrees.
      expectGeometry(j, {a->center.x, a->center.y, 0, a->radius, 350, 10});
      EXPECT_EQ(j[QStringLiteral("true_color")].toInt(), 0x102030);
    } else if (auto* c = dynamic_cast<DkCircle*>(e)) {
      expectGeometry(j, {c->center.x, c->center.y, 0, c->radius});
      EXPECT_EQ(j[QStringLiteral("linetype")].toString(), "HIDDEN");
      EXPECT_EQ(j[QStringLiteral("lineweight")].toInt(), 50);
      EXPECT_EQ(j[QStringLiteral("invisible")].toInt(), 1);
    } else if (auto* p = dynamic_cast<DkPolyline*>(e)) {
      std::vector<double> g;
      // Five numbers per vertex, then a single closing 1: three vertices make a list of 16.
      for (const DkPolyVertex& v : p->vertices) g.insert(g.end(), {v.point.x, v.point.y, v.startWidth, v.endWidth, v.bulge});
      g.push_back(1);
      expectGeometry(j, g);
    } else if (auto* el = dynamic_cast<DkEllipse*>(e)) {
      // The expected numbers are spelled out instead of taken from the entity, so a change to the
      // sample's ellipse has to be made here too.
      expectGeometry(j, {50, 50, 0, 10, 5, 0, 0.5, 0.25, 3.5});
      (void)el;
    } else if (auto* t = dynamic_cast<DkText*>(e)) {
      EXPECT_EQ(j[QStringLiteral("text")].toString(), t->text);
      // The kit holds the rotation in radians and DXF in degrees: kPi / 2 must come out as 90.
      EXPECT_NEAR(j[QStringLiteral("geo")].toArray()[4].toDouble(), t->rotation * 180 / kPi, 1e-9);
    } else if (auto* m = dynamic_cast<DkMText*>(e)) {
      EXPECT_EQ(j[QStringLiteral("text")].toString(), m->text);
    } else if (auto* r = dynamic_cast<DkBlockReference*>(e)) {
      EXPECT_EQ(j[QStringLiteral("name")].toString(), "QNBLK");
      expectGeometry(j, {300, 300, 0, 2, 2, 30});
      const QJsonArray atts = j[QStringLiteral("attribs")].toArray();
      ASSERT_EQ(atts.size(), 2);
      EXPECT_EQ(atts[0].toArray()[1].toString(), QStringLiteral("-KM1 à"));
      // The multi-line attribute: whole in AC1027, its first line in AC1015.
      EXPECT_EQ(atts[1].toArray()[1].toString(), QStringLiteral("Prima riga à"));
      if (GetParam() == DkDxfVersion::kAC1027)
        EXPECT_EQ(atts[1].toArray()[2].toString(), QStringLiteral("Prima riga à\\PSeconda riga §"));
      else
        EXPECT_TRUE(atts[1].toArray()[2].isNull());
      const QJsonArray group = dump[QStringLiteral("groups")].toObject().begin()->toArray();
      // Equality with a one-element array means the block reference is the group's only member.
      EXPECT_EQ(group[0].toArray(), QJsonArray{QString::number(r->handle(), 16).toUpper()});
      EXPECT_EQ(group[1].toString(), "QnMacroblock");
    }
    e->close();
  }
  space->close();
  const QJsonArray pattern = dump[QStringLiteral("linetypes")].toObject()[QStringLiteral("HIDDEN")].toArray();
  ASSERT_EQ(pattern.size(), 4) << QJsonDocument(pattern).toJson().toStdString();
  EXPECT_EQ(pattern[0].toString(), QStringLiteral("Nascosta __ __ __"));
  // The pattern's total length comes first, then its elements, where a negative one is a gap: 6.35
  // + 3.175 = 9.525.
  EXPECT_NEAR(pattern[1].toDouble(), 9.525, 1e-9);
  EXPECT_NEAR(pattern[2].toDouble(), 6.35, 1e-9);
  EXPECT_NEAR(pattern[3].toDouble(), -3.175, 1e-9);
  const QJsonObject vars = dump[QStringLiteral("dicts")].toObject()[QStringLiteral("QNVARS")].toObject();
  const QJsonArray unit = vars[QStringLiteral("UNITAMIS")].toArray();
  ASSERT_EQ(unit.size(), 3);
  // Compared as text, so the trailing zeros have to survive as well.
  EXPECT_EQ(unit[0].toArray()[1].toString(), "2.500000");
  EXPECT_EQ(unit[1].toArray()[1].toDouble(), 1.5);
  // DXF requires an application name used in extended data to be registered in the APPID table.
  EXPECT_TRUE(dump[QStringLiteral("appids")].toArray().contains(QStringLiteral("NorvaneUniqueId")));
}

TEST_P(DrawkitDxfFiles, ReadBackKeepsHandlesAndEveryGroup) {
  auto db = makeSampleDrawing();
  const QByteArray first = writeDxf(*db, GetParam());
  DkDxfReadReport report;
  auto again = readDxf(first, &report);
  EXPECT_TRUE(report.repairs.isEmpty()) << report.repairs.join(QLatin1Char('\n')).toStdString();
  // Both sides come from our writer, in the same version, because the versions differ in content.
  // Handles are groups of the file, so a renumbered object shows up as a difference.
  EXPECT_EQ(firstDifference(first, writeDxf(*again, GetParam())), "");
}

TEST_P(DrawkitDxfFiles, DrawingsEzdxfWritesComeBackEqual) {
  // R2000 is AC1015 and R2013 is AC1027, so ezdxf's file and ours are compared in the same
  // version.
  const bool r2000 = GetParam() == DkDxfVersion::kAC1015;
  const QString in = dir_.filePath(QStringLiteral("ezdxf.dxf")), out = dir_.filePath(QStringLiteral("ours.dxf"));
  QProcess make;
  make.start(QStringLiteral("/usr/bin/python3"), {ezdxfScript(QStringLiteral("ezdxf_make.py")), r2000 ? "R2000" : "R2013", in});
  // waitForFinished is false when the process did not start or ran past two minutes; the exit code
  // is looked at only after a real finish.
  ASSERT_TRUE(make.waitForFinished(120000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
  DkDxfReadReport report;
  auto db = readDxfFile(in, &report);
  EXPECT_TRUE(report.repairs.isEmpty()) << report.repairs.join(QLatin1Char('\n')).toStdString();
  writeDxfFile(*db, out, GetParam());
  QProcess compare;
  compare.start(QStringLiteral("/usr/bin/python3"), {ezdxfScript(QStringLiteral("ezdxf_compare.py")), in, out});
  ASSERT_TRUE(compare.waitForFinished(120000));
  EXPECT_EQ(compare.exitCode(), 0) << compare.readAllStandardOutput().toStdString() << compare.readAllStandardError().toStdString();
}

// A version added here also needs the two-way choices on GetParam() extended: they treat whatever
// is not kAC1015 as AC1027 or R2013.
INSTANTIATE_TEST_SUITE_P(Versions, DrawkitDxfFiles, ::testing::Values(DkDxfVersion::kAC1015, DkDxfVersion::kAC1027));

namespace {

// A spline edge of a hatch boundary with fit data (R2010 and later): the fit count, points and
// tangents come back through our DXF of those versions, and ezdxf finds them there; an R2000
// file keeps the control form. The count of boundary objects after the edges is read as such
// with fit data or without.
TEST(DrawkitDxfHatch, SplineEdgeFitDataRoundTrips) {
  auto db = makeSampleDrawing();
  auto source = std::make_unique<DkLine>();
  source->end = {8, 0, 0};
  // The line goes in first because the hatch loop needs its handle. The pointer is empty after the
  // move, so the id is kept.
  const DkObjectId sourceId = addToModel(*db, std::move(source));
  auto hatch = std::make_unique<DkHatch>();
  hatch->pattern = QStringLiteral("SOLID");
  DkHatchLoop loop;
  loop.flags = 1;
  auto groups = [](std::initializer_list<std::pair<int, const char*>> list) {
    DkRawGroups out;
    for (const auto& [code, value] : list) out.append({code, QString::fromLatin1(value)});
    return out;
  };
  // Two edges (93): a line from (0,0) to (8,0), then a cubic spline back from (8,0) to (0,0). Its
  // 8 knots (95) fit its 4 control points (96) and degree 3 (94): 4 + 3 + 1.
  const DkRawGroups control = groups({{93, "2"}, {72, "1"}, {10, "0"}, {20, "0"}, {11, "8"}, {21, "0"},
                                      {72, "4"}, {94, "3"}, {73, "0"}, {74, "0"}, {95, "8"}, {96, "4"},
                                      {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"},
                                      {10, "8"}, {20, "0"}, {10, "8"}, {20, "4"}, {10, "2"}, {20, "4"}, {10, "0"}, {20, "0"}});
  // Three fit points, then the start tangent (0,1) and the end tangent (-1,-1). Code 97 also
  // introduces the count of boundary objects after the edges, so the reader has to tell the two
  // apart.
  const DkRawGroups fit = groups({{97, "3"}, {11, "8"}, {21, "0"}, {11, "6"}, {21, "3.5"}, {11, "0"}, {21, "0"},
                                  {12, "0"}, {22, "1"}, {13, "-1"}, {23, "-1"}});
  // Fit data belongs right after its spline's control points; appending works because the spline
  // is the last edge.
  loop.edges = control + fit;
  loop.sources = {sourceId.handle};
  hatch->loops.push_back(loop);
  const DkObjectId id = addToModel(*db, std::move(hatch));

  for (DkDxfVersion version : {DkDxfVersion::kAC1027, DkDxfVersion::kAC1015}) {
    auto back = readDxf(writeDxf(*db, version));
    auto* h = dynamic_cast<const DkHatch*>(back->peek(id.handle));
    ASSERT_TRUE(h);
    ASSERT_EQ(h->loops.size(), 1u);
    // The handles checked next also prove where the edges ended: a 97 taken for the wrong count
    // would disturb the edges or the sources.
    EXPECT_EQ(h->loops[0].edges, version == DkDxfVersion::kAC1027 ? control + fit : control);
    EXPECT_EQ(h->loops[0].sources, std::vector<DkHandle>{sourceId.handle});
  }
  // Without fit data the count after a spline edge is the boundary objects'.
  {
    auto* w = openWrite<DkHatch>(*db, id);
    // The same drawing, now with control data only, in the version that can carry fit data: the
    // source count of 1 must not be taken for a fit count.
    w->loops[0].edges = control;
    w->close();
    auto back = readDxf(writeDxf(*db, DkDxfVersion::kAC1027));
    auto* h = dynamic_cast<const DkHatch*>(back->peek(id.handle));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->loops[0].edges, control);
    EXPECT_EQ(h->loops[0].sources, std::vector<DkHandle>{sourceId.handle});
    auto* w2 = openWrite<DkHatch>(*db, id);
    // The fit data is put back because the file written for ezdxf below comes from this same
    // drawing.
    w2->loops[0].edges = control + fit;
    w2->close();
  }

  // Checked only here, so the round trips above run without ezdxf too.
  DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
  QTemporaryDir dir;
  writeDxfFile(*db, dir.filePath("fit.dxf"), DkDxfVersion::kAC1027);
  QProcess p;
  // The script finds the hatch by its upper-case handle, put in for %1, and takes edges[1], the
  // spline after the line.
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import ezdxf,sys\n"
                          "h=ezdxf.readfile(sys.argv[1]).entitydb['%1']\n"
                          "e=h.paths[0].edges[1]\n"
                          "print(len(e.fit_points), e.fit_points[1][0], e.fit_points[1][1], e.start_tangent[1], e.end_tangent[0],"
                          " len(h.paths[0].source_boundary_objects))")
               .arg(QString::number(id.handle, 16).toUpper()),
           dir.filePath("fit.dxf")});
  ASSERT_TRUE(p.waitForFinished(120000));
  // In order: 3 fit points, the second at (6, 3.5), the start tangent's y, the end tangent's x and
  // one source object. A script that fails prints no such line, and its error text is shown.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).simplified(), QStringLiteral("3 6.0 3.5 1.0 -1.0 1")) << p.readAllStandardError().toStdString();
}

}  // namespace

namespace {

// A function of its own, so the fatal failure returns from here and not from the test that expects
// it.
void requireMissingReader() { DK_OUTSIDE_MISSING(true, "the outside reader is not installed"); }

}  // namespace

// Under CI a missing outside reader or sample drawing fails the test that needs it.
TEST(DrawkitOutsideReaders, MissingUnderCiFailsRatherThanSkips) {
  // A null value means CI was not set at all. The variable belongs to the whole process and later
  // tests depend on it, so it is unset again in that case and otherwise given back its old value.
  const QByteArray before = qgetenv("CI");
  qputenv("CI", "true");
  // Passes only on a fatal failure containing this text; a skip would not satisfy it.
  EXPECT_FATAL_FAILURE(requireMissingReader(), "required when CI=true");
  if (before.isNull()) qunsetenv("CI");
  else qputenv("CI", before);
}
