// A drawing with every kind the kit reads, made by ezdxf, through every direction: DXF to DXF,
// DXF to DWG R2000 and R2004, DWG to DXF and to DWG. Each block's entities compare by kind,
// handle and layer; what a file leaves out is what its write report names, kind by kind.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "drawkit_helpers.h"
#include "dwg_helpers.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dwg/dk_dwg.h"

namespace {

// "BLOCK: KIND HANDLE layer=L" for every entity; sequence ends aside (a reference's is made
// anew by each DWG save).
QStringList heads(dk::DkDatabase& db) {
  QStringList out;
  for (const QString& l : dktest::entitySummary(db, {"SEQEND"})) out << l.section(QLatin1Char('|'), 0, 0);
  return out;
}

QString kindOf(const QString& head) { return head.section(QStringLiteral(": "), 1).section(QLatin1Char(' '), 0, 0); }

// The kinds a DWG save still leaves out.
const std::map<QString, int> kNotInDwg = {};

class EveryKind : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    DK_OUTSIDE_MISSING(!dktest::haveEzdxf(), "python3-ezdxf not installed (scripts/setup)");
    const QString path = dir_.filePath(QStringLiteral("every_kind.dxf"));
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"), {dktest::ezdxfScript(QStringLiteral("ezdxf_make.py")), GetParam(), path, "--every-kind"});
    ASSERT_TRUE(make.waitForFinished(120000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
    source_ = dk::readDxfFile(path);
  }
  QTemporaryDir dir_;
  std::unique_ptr<dk::DkDatabase> source_;
};

TEST_P(EveryKind, DxfToDxfKeepsEveryEntity) {
  for (dk::DkDxfVersion version : {dk::DkDxfVersion::kAC1015, dk::DkDxfVersion::kAC1027}) {
    auto back = dk::readDxf(dk::writeDxf(*source_, version));
    EXPECT_EQ(dktest::summaryDifference(heads(*source_), heads(*back), 40).toStdString(), "") << static_cast<int>(version);
  }
}

// Every kind in the drawing is one the kit knows: none of them is lost on the way.
TEST_P(EveryKind, DrawingHoldsTheKindsUnderTest) {
  std::map<QString, int> kinds;
  for (const QString& h : heads(*source_)) ++kinds[kindOf(h)];
  for (const char* kind : {"POINT", "3DFACE", "SOLID", "TRACE", "RAY", "XLINE", "MLINE", "POLYLINE", "VERTEX", "DIMENSION", "LEADER",
                           "LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "SPLINE", "TEXT", "MTEXT", "INSERT", "ATTDEF", "HATCH",
                           "IMAGE"})
    EXPECT_GT(kinds[QString::fromLatin1(kind)], 0) << kind;
  EXPECT_EQ(kinds["MLINE"], 2);
  EXPECT_EQ(kinds["POLYLINE"], 4);  // two 3D, a mesh and a face mesh
}

// DXF to DWG: what the file leaves out is named in the report, kind by kind, and nothing else
// is missing; DWG to DXF and DWG to DWG then keep everything the DWG holds. LibreDWG reads the
// same entities from our files.
TEST_P(EveryKind, DwgSavesLeaveOutOnlyWhatTheReportNames) {
  for (dk::DkDwgVersion version : {dk::DkDwgVersion::kAC1015, dk::DkDwgVersion::kAC1018}) {
    SCOPED_TRACE(static_cast<int>(version));
    dk::DkDwgWriteReport report;
    const QByteArray bytes = dk::writeDwg(*source_, version, &report);
    auto fromDwg = dk::readDwg(bytes);
    QStringList expected;
    std::map<QString, int> left;
    for (const QString& h : heads(*source_)) {
      if (report.dropped.count(kindOf(h))) ++left[kindOf(h)];
      else expected << h;
    }
    EXPECT_EQ(dktest::summaryDifference(expected, heads(*fromDwg), 40).toStdString(), "");
    for (const auto& [kind, count] : left) EXPECT_EQ(report.dropped.at(kind), count) << kind.toStdString();
    EXPECT_EQ(left, kNotInDwg);

    // DWG to DXF (which ezdxf audits clean), and to DWG of either version.
    for (dk::DkDxfVersion dxf : {dk::DkDxfVersion::kAC1015, dk::DkDxfVersion::kAC1027}) {
      auto back = dk::readDxf(dk::writeDxf(*fromDwg, dxf));
      EXPECT_EQ(dktest::summaryDifference(heads(*fromDwg), heads(*back), 40).toStdString(), "") << static_cast<int>(dxf);
      const QString path = dir_.filePath(QStringLiteral("from_dwg.dxf"));
      dk::writeDxfFile(*fromDwg, path, dxf);
      QString error;
      const QJsonObject audit = dktest::ezdxfDump(path, &error);
      ASSERT_FALSE(audit.isEmpty()) << error.toStdString();
      for (const char* list : {"errors", "fixes"})
        EXPECT_TRUE(audit[list].toArray().isEmpty()) << list << ": " << QJsonDocument(audit[list].toArray()).toJson().toStdString();
    }
    for (dk::DkDwgVersion again : {dk::DkDwgVersion::kAC1015, dk::DkDwgVersion::kAC1018}) {
      dk::DkDwgWriteReport second;
      auto back = dk::readDwg(dk::writeDwg(*fromDwg, again, &second));
      EXPECT_EQ(dktest::summaryDifference(heads(*fromDwg), heads(*back), 40).toStdString(), "") << static_cast<int>(again);
      for (const auto& [kind, count] : second.dropped) EXPECT_FALSE(kNotInDwg.count(kind)) << kind.toStdString();
    }

    DK_OUTSIDE_MISSING(!dktest::haveDwgOracles(), "outside DWG readers not installed (scripts/setup)");
    const QString path = dir_.filePath(QStringLiteral("every_kind.dwg"));
    dk::saveDrawingBytes(path, bytes);
    QString why;
    const QByteArray json = dktest::runDwgOracle("libredwg_read.mjs", path, &why);
    ASSERT_FALSE(json.isEmpty()) << why.toStdString();
    QStringList theirs = dktest::libredwgEntities(json);
    theirs.removeIf([](const QString& l) { return l.startsWith(QLatin1String("SEQEND")); });
    theirs.removeDuplicates();
    // Its JSON leaves out vertices, traces and meshes: they are counted by type.
    QStringList ours = dktest::summaryHeads(dktest::entitySummary(*fromDwg, {"SEQEND", "VERTEX", "TRACE"}));
    ours.removeIf([&](const QString& l) { return l.startsWith(QLatin1String("POLYLINE")) && !theirs.contains(l); });
    EXPECT_EQ(dktest::summaryDifference(ours, theirs, 40).toStdString(), "");
    EXPECT_EQ(dktest::libredwgKindCounts(json), dktest::entityKindCounts(*fromDwg));
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryKind, ::testing::Values("R2000", "R2013"));

}  // namespace
