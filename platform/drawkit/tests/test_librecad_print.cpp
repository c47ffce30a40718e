// LibreCAD prints our DXF files to PDF: one page, and the page shows the drawing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_dxf.h"

using namespace dk;
using namespace dktest;

namespace {

QByteArray run(const QString& program, const QStringList& args, int* exitCode) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    *exitCode = -1;
  } else {
    *exitCode = p.exitCode();
  }
  return p.readAll();
}

// Share of dark pixels of a binary PGM/PBM picture made by pdftoppm -gray.
double darkShare(const QByteArray& pgm) {
  // "P5\n<w> <h>\n255\n" then the bytes
  int fields = 0;
  qsizetype i = 0;
  while (fields < 4 && i < pgm.size()) {
    while (i < pgm.size() && QChar(pgm[i]).isSpace()) ++i;
    while (i < pgm.size() && !QChar(pgm[i]).isSpace()) ++i;
    ++fields;
  }
  ++i;
  const QByteArray pixels = pgm.mid(i);
  if (pixels.isEmpty()) return 0;
  qsizetype dark = 0;
  for (char c : pixels)
    if (uchar(c) < 128) ++dark;
  return double(dark) / double(pixels.size());
}

}  // namespace

TEST(DrawkitLibrecad, PrintsOurFileToOneDrawnPage) {
  const QString librecad = QStandardPaths::findExecutable(QStringLiteral("librecad"));
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  DK_OUTSIDE_MISSING(librecad.isEmpty() || pdftoppm.isEmpty(), "librecad or poppler-utils is not installed (scripts/setup)");
  for (DkDxfVersion version : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
    QTemporaryDir dir;
    auto db = makeSampleDrawing();
    ASSERT_EQ(db->headerInt(QStringLiteral("$INSUNITS")), 4);  // millimetres: the paper size is in drawing units
    const QString dxf = dir.filePath(QStringLiteral("schema.dxf"));
    writeDxfFile(*db, dxf, version);
    const QString out = dir.filePath(QStringLiteral("pdf"));
    QDir().mkpath(out);
    int rc = 0;
    const QByteArray log = run(librecad, {QStringLiteral("dxf2pdf"), QStringLiteral("-a"), QStringLiteral("-p"),
                                          QStringLiteral("420x297"), QStringLiteral("-t"), out, dxf},
                               &rc);
    const QString pdf = out + QStringLiteral("/schema.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << log.toStdString();
    const QByteArray info = run(QStringLiteral("pdfinfo"), {pdf}, &rc);
    EXPECT_TRUE(QString::fromLatin1(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    run(pdftoppm, {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-singlefile"), pdf,
                   dir.filePath(QStringLiteral("page"))},
        &rc);
    QFile page(dir.filePath(QStringLiteral("page.pgm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const double share = darkShare(page.readAll());
    EXPECT_GT(share, 0.001) << "the page is blank";
    EXPECT_LT(share, 0.5) << "the page is black";
  }
}
