// Every object of our DXF has a sound owner chain: ezdxf's audit finds nothing to report or
// fix in what we write of the sample drawings of other programs and of our own fixtures.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"

using namespace dk;
using namespace dktest;

namespace {

QString samples() { return QStringLiteral(QN_DWG_SAMPLES); }

// Both versions go to the same audit.dxf in `dir`, each write replacing the last, so a file left
// there is from the latest audit only. A failed ASSERT leaves just this function: the calling test
// goes on to its next drawing.
void expectCleanAudit(const DkDatabase& db, const QString& name, const QString& dir) {
  for (DkDxfVersion version : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
    const QString path = QDir(dir).filePath(QStringLiteral("audit.dxf"));
    writeDxfFile(db, path, version);
    QString err;
    const QJsonObject dump = ezdxfDump(path, &err);
    // An empty dump has to stop here: a missing "errors" or "fixes" key reads as an empty array,
    // so a dump that failed would otherwise pass as a clean audit.
    ASSERT_FALSE(dump.isEmpty()) << name.toStdString() << ": " << err.toStdString();
    const QJsonArray errors = dump[QStringLiteral("errors")].toArray(), fixes = dump[QStringLiteral("fixes")].toArray();
    EXPECT_TRUE(errors.isEmpty() && fixes.isEmpty())
        << name.toStdString() << " as " << (version == DkDxfVersion::kAC1015 ? "R2000" : "R2013") << ":\n"
        << QJsonDocument(errors).toJson().toStdString() << QJsonDocument(fixes).toJson().toStdString();
  }
}

}  // namespace

TEST(DrawkitDxfAudit, OurDxfOfEverySampleDrawingNeedsNoRepair) {
  DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
  const QStringList files = QDir(samples()).entryList({QStringLiteral("*.dwg"), QStringLiteral("*.dxf")}, QDir::Files, QDir::Name);
  // With no files the loop below would run zero times and the test would pass having checked
  // nothing.
  DK_OUTSIDE_MISSING(files.isEmpty(), "sample drawings missing");
  QTemporaryDir dir;
  for (const QString& name : files) {
    // Declared outside the try so that the drawing outlives it and the audit runs outside the
    // catch.
    std::unique_ptr<DkDatabase> db;
    try {
      db = readDrawingFile(QDir(samples()).filePath(name));
    } catch (const DkError& e) {
      if (name.endsWith(QLatin1String("2007.dwg"))) continue;  // R2007 DWG is not read
      // FAIL returns from the test, so the first unreadable sample, in name order, keeps the later
      // ones from being audited.
      FAIL() << name.toStdString() << ": " << e.message().toStdString();
    }
    expectCleanAudit(*db, name, dir.path());
  }
}

TEST(DrawkitDxfAudit, OurDxfOfTheFixturesNeedsNoRepair) {
  DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
  QTemporaryDir dir;
  // The temporary database lives until the end of the full statement, so the reference passed
  // stays valid through both audits.
  expectCleanAudit(*makeSampleDrawing(), QStringLiteral("sample drawing"), dir.path());
  expectCleanAudit(*DkDatabase::create(), QStringLiteral("new drawing"), dir.path());
  // Read back from our own DXF, and through our DWG.
  for (DkDxfVersion version : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027})
    expectCleanAudit(*readDxf(writeDxf(*makeSampleDrawing(), version)), QStringLiteral("sample drawing read back"), dir.path());
  expectCleanAudit(*readDwg(writeDwg(*makeSampleDrawing())), QStringLiteral("sample drawing through DWG"), dir.path());
  for (const char* theirs : {"R12", "R2000", "R2018"}) {
    // A name other than audit.dxf, which expectCleanAudit writes in this same folder; each round
    // replaces the previous input.
    const QString in = dir.filePath(QStringLiteral("ezdxf.dxf"));
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"), {ezdxfScript(QStringLiteral("ezdxf_make.py")), QLatin1String(theirs), in});
    // The wait comes first because the exit code means something only once the process has ended.
    // It gives each run up to 120 seconds, and is false too if python could not start.
    ASSERT_TRUE(make.waitForFinished(120000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
    expectCleanAudit(*readDxfFile(in), QStringLiteral("ezdxf's %1 drawing").arg(QLatin1String(theirs)), dir.path());
  }
}
