// drawkit-convert run as a user runs it: a sample drawing to each output, checked by outside
// readers (ezdxf audits the DXF, LibreDWG reads the DWG, pdfinfo the PDF); failures exit
// non-zero with the kit's error.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "drawkit_helpers.h"
#include "dwg_helpers.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dwg/dk_dwg.h"

namespace {

QString sample(const QString& name) { return QStringLiteral(QN_DWG_SAMPLES "/") + name; }

struct Converted {
  int exitCode = -1;
  QString out, err;
};

Converted convert(const QString& in, const QString& out) {
  QProcess p;
  p.start(QStringLiteral(DRAWKIT_CONVERT), {in, out});
  EXPECT_TRUE(p.waitForFinished(300000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

class Convert : public ::testing::Test {
 protected:
  void SetUp() override { DK_OUTSIDE_MISSING(!QFile::exists(sample("example_2018.dwg")), "sample drawings missing"); }
  QTemporaryDir dir_;
};

TEST_F(Convert, DwgToDxfIsWhatEzdxfAuditsClean) {
  DK_OUTSIDE_MISSING(!dktest::haveEzdxf(), "python3-ezdxf not installed (scripts/setup)");
  const QString out = dir_.filePath("disegno.dxf");
  const Converted r = convert(sample("example_2018.dwg"), out);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QString error;
  const QJsonObject dump = dktest::ezdxfDump(out, &error);
  ASSERT_FALSE(dump.isEmpty()) << error.toStdString();
  for (const char* list : {"errors", "fixes"})
    EXPECT_EQ(dump[list].toArray().size(), 0) << list << " " << QJsonDocument(dump[list].toArray()).toJson().toStdString();
  // The model space the kit read is all in the file.
  auto db = dk::readDrawingFile(sample("example_2018.dwg"));
  const QStringList model = dktest::entitySummary(*db, {"SEQEND", "VERTEX", "ATTRIB"}).filter(QRegularExpression(QStringLiteral("^\\*MODEL_SPACE:")));
  EXPECT_GT(model.size(), 40);
  EXPECT_EQ(dump["modelspace"].toArray().size(), model.size());
}

// The DWG keeps the version it can (R2004 for a later drawing), and LibreDWG reads from it
// the entities we read from the sample; what reading left out is printed kind by kind.
TEST_F(Convert, DwgToDwgIsReadByLibredwg) {
  DK_OUTSIDE_MISSING(!dktest::haveDwgOracles(), "outside DWG readers not installed (scripts/setup)");
  const QString out = dir_.filePath("disegno.dwg");
  const Converted r = convert(sample("example_2018.dwg"), out);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QLatin1String("MULTILEADER: 1 non letti dal file"))) << r.out.toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.read(6), "AC1018");
  QString why;
  const QByteArray json = dktest::runDwgOracle("libredwg_read.mjs", out, &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  auto db = dk::readDrawingFile(sample("example_2018.dwg"));
  EXPECT_EQ(dktest::libredwgKindCounts(json), dktest::entityKindCounts(*db));
}

TEST_F(Convert, DwgToPdfIsReadByPdfinfo) {
  const QString out = dir_.filePath("disegno.pdf");
  const Converted r = convert(sample("example_2018.dwg"), out);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {out});
  DK_OUTSIDE_MISSING(!info.waitForStarted(60000), "pdfinfo not installed (poppler-utils, scripts/setup)");
  ASSERT_TRUE(info.waitForFinished(60000));
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts")))) << text.toStdString();
}

// The picture is the drawing: something drawn on the white background (the file is kept in
// the test's folder for a look).
TEST_F(Convert, DxfToPngDrawsTheDrawing) {
  const QString out = dir_.filePath("disegno.png");
  const Converted r = convert(sample("example_2018.dxf"), out);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QImage image(out);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1600, 1200));
  int inked = 0;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) inked += image.pixel(x, y) != qRgb(255, 255, 255);
  // Thin lines and the stroke font's text "valore" (ezdxf's own drawing of the file shows the
  // same): about 500 of the 120,000 samples are ink.
  EXPECT_GT(inked, 300);
  EXPECT_LT(inked, image.width() * image.height() / 16 / 2);
}

// Inked pixels of a picture, every fourth pixel of every fourth row looked at.
int inkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) inked += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return inked;
}

// A DWG of another program whose model space holds one multiline is drawn in PNG and PDF;
// a kind still without a picture is named with its count.
TEST(ConvertKeptKinds, AMultilineDrawingIsDrawnInPngAndPdfAndUndrawnKindsAreNamed) {
  DK_OUTSIDE_MISSING(!dktest::haveEzdxf(), "python3-ezdxf not installed (scripts/setup)");
  QTemporaryDir dir;
  const QString dxf = dir.filePath("multilinea.dxf"), dwg = dir.filePath("multilinea.dwg");
  QProcess make;
  make.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import ezdxf, sys\ndoc = ezdxf.new('R2010')\n"
                             "doc.modelspace().add_mline([(0, 0), (100, 0), (100, 60)], dxfattribs={'scale_factor': 10})\n"
                             "doc.saveas(sys.argv[1])\n"),
              dxf});
  ASSERT_TRUE(make.waitForFinished(60000));
  ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
  ASSERT_EQ(convert(dxf, dwg).exitCode, 0);
  const Converted png = convert(dwg, dir.filePath("multilinea.png"));
  ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
  EXPECT_FALSE(png.out.contains(QStringLiteral("non disegnati"))) << png.out.toStdString();
  EXPECT_GT(inkedPixels(QImage(dir.filePath("multilinea.png"))), 300);
  ASSERT_EQ(convert(dwg, dir.filePath("multilinea.pdf")).exitCode, 0);
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), dir.filePath("multilinea.pdf"), dir.filePath("pagina")});
  DK_OUTSIDE_MISSING(!raster.waitForStarted(60000), "pdftoppm not installed (poppler-utils, scripts/setup)");
  ASSERT_TRUE(raster.waitForFinished(60000));
  EXPECT_GT(inkedPixels(QImage(dir.filePath("pagina.png"))), 100);
  // A multileader has no picture yet: the converter says so.
  auto db = dk::DkDatabase::create();
  auto* ms = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
  ms->appendEntity(std::make_unique<dk::DkRawEntity>(QStringLiteral("MULTILEADER")));
  ms->close();
  dk::writeDxfFile(*db, dir.filePath("richiamo.dxf"), dk::DkDxfVersion::kAC1027);
  const Converted leader = convert(dir.filePath("richiamo.dxf"), dir.filePath("richiamo.png"));
  EXPECT_EQ(leader.exitCode, 0) << leader.err.toStdString();
  EXPECT_TRUE(leader.out.contains(QStringLiteral("MULTILEADER: 1 non disegnati"))) << leader.out.toStdString();
}

// Failures: the kit's own error text and a non-zero exit; no output file is left.
TEST_F(Convert, FailuresExitWithTheKitsError) {
  struct Case {
    QString in, out, message;
  };
  QFile bad(dir_.filePath("rotto.dxf"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnon un numero\n");
  bad.close();
  const Case cases[] = {
      {dir_.filePath("manca.dwg"), dir_.filePath("a.dxf"), "Impossibile aprire il file"},
      {bad.fileName(), dir_.filePath("b.dwg"), "alla riga 7 (codice di gruppo 10)"},
      {sample("example_2007.dwg"), dir_.filePath("c.dxf"), "AC1021 non supportata"},
      {sample("example_2018.dwg"), dir_.filePath("d.svg"), "Formato di uscita non riconosciuto"},
  };
  for (const Case& c : cases) {
    const Converted r = convert(c.in, c.out);
    EXPECT_NE(r.exitCode, 0) << c.in.toStdString();
    EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(c.out)) << c.out.toStdString();
  }
  EXPECT_EQ(convert(sample("example_2018.dwg"), QString()).exitCode, 1);
  QProcess usage;
  usage.start(QStringLiteral(DRAWKIT_CONVERT), {QStringLiteral("solo-uno.dwg")});
  ASSERT_TRUE(usage.waitForFinished(60000));
  EXPECT_EQ(usage.exitCode(), 2);
  EXPECT_TRUE(usage.readAllStandardError().contains("Uso: drawkit-convert"));
}

}  // namespace
