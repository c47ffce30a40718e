// Malformed DXF files: an error naming the line and group code, or a database with the
// repairs listed; never a crash. Saves that fail leave the old file whole.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_dxf.h"

using namespace dk;
using namespace dktest;

namespace {

QByteArray sample() { return writeDxf(*makeSampleDrawing(), DkDxfVersion::kAC1015); }

// The file with the value of the first group `code` whose value is `value` replaced.
QByteArray replaced(QByteArray file, const QByteArray& group, const QByteArray& by) {
  const qsizetype at = file.indexOf(group);
  EXPECT_GE(at, 0) << group.toStdString();
  return file.replace(at, group.size(), by);
}

QString errorOf(const QByteArray& bytes) {
  try {
    readDxf(bytes);
  } catch (const DkError& e) {
    EXPECT_EQ(e.status(), DkStatus::kDxfError);
    return e.message();
  }
  return {};
}

int lineOf(const QByteArray& file, const QByteArray& group) {
  return int(file.left(file.indexOf(group)).count('\n')) + 2;  // the line of the code
}

}  // namespace

TEST(DrawkitDxfBadInput, ErrorsNameTheLineAndGroupCode) {
  const QByteArray good = sample();
  struct Case {
    const char* what;
    QByteArray file;
    QString expected;
  };
  const QByteArray lineGroup = "\n 10\n0.1\n";
  const Case cases[] = {
      {"truncated", good.left(good.indexOf("ENTITIES") + 30), QStringLiteral("File DXF troncato")},
      {"empty", QByteArray(), QStringLiteral("File DXF troncato")},
      {"code not a number", replaced(good, lineGroup, "\n1x\n0.1\n"),
       QStringLiteral("Codice di gruppo non valido alla riga %1").arg(lineOf(good, lineGroup))},
      {"unknown code", replaced(good, lineGroup, "\n 7777\n0.1\n"),
       QStringLiteral("Codice di gruppo sconosciuto alla riga %1 (codice di gruppo 7777)").arg(lineOf(good, lineGroup))},
      {"bad real", replaced(good, lineGroup, "\n 10\nabc\n"),
       QStringLiteral("Valore non valido alla riga %1 (codice di gruppo 10)").arg(lineOf(good, lineGroup))},
      {"no section", QByteArray("  0\nLINE\n  0\nEOF\n"), QStringLiteral("Sezione attesa alla riga 1 (codice di gruppo 0)")},
      {"attribute alone", replaced(good, "\n  0\nLINE\n", "\n  0\nATTRIB\n"), QString()},
  };
  for (const Case& c : cases) {
    const QString err = errorOf(c.file);
    if (c.expected.isEmpty()) EXPECT_TRUE(err.startsWith(QStringLiteral("Attributo fuori da un riferimento"))) << c.what << ": " << err.toStdString();
    else EXPECT_TRUE(err.startsWith(c.expected)) << c.what << ": " << err.toStdString();
  }
}

TEST(DrawkitDxfBadInput, RepairsAreListed) {
  const QByteArray good = sample();
  auto db = makeSampleDrawing();
  // Two entities with one handle: the second gets a new one.
  auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
  const QString first = QString::number(ms->entities()[0], 16).toUpper(), second = QString::number(ms->entities()[1], 16).toUpper();
  const size_t count = ms->entityIds().size();
  ms->close();
  QByteArray dup = good;
  dup.replace(QByteArray("\n  5\n") + second.toLatin1() + "\n330\n", QByteArray("\n  5\n") + first.toLatin1() + "\n330\n");
  DkDxfReadReport report;
  auto read = readDxf(dup, &report);
  ASSERT_EQ(report.repairs.size(), 1);
  EXPECT_TRUE(report.repairs[0].startsWith(QStringLiteral("Maniglia %1 duplicata alla riga").arg(first))) << report.repairs[0].toStdString();
  auto* rms = read->open<DkBlockTableRecord>(read->modelSpaceId(), DkOpenMode::kForRead);
  EXPECT_EQ(rms->entityIds().size(), count);  // nothing lost

  // A reference to a missing block, a dictionary entry without its object, no EOF.
  QByteArray broken = replaced(good, "\n  2\nQNBLK\n 10\n300", "\n  2\nMANCA\n 10\n300");
  broken = replaced(broken, "\n  3\nUNITAMIS\n350\n", "\n  3\nUNITAMIS\n350\nFFFF0\n  3\nALTRO\n350\n");
  broken.chop(QByteArray("  0\nEOF\n").size());
  read = readDxf(broken, &report);
  EXPECT_EQ(report.repairs.size(), 3) << report.repairs.join('\n').toStdString();
  EXPECT_TRUE(report.repairs.filter(QStringLiteral("blocco inesistente MANCA")).size() == 1);
  EXPECT_TRUE(report.repairs.filter(QStringLiteral("Voce UNITAMIS del dizionario")).size() == 1);
  EXPECT_TRUE(report.repairs.contains(QStringLiteral("Fine del file (EOF) mancante")));
}

TEST(DrawkitDxfBadInput, R12FilesAndOldPolylinesRead) {
  const QByteArray r12 =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nFILI\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0.0\n 20\n0.0\n  0\nCIRCLE\n  8\n0\n 10\n0.0\n 20\n0.0\n 40\n1.0\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nFILI\n 66\n1\n 70\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
      "  0\nVERTEX\n  8\nFILI\n 10\n1.0\n 20\n2.0\n 42\n0.5\n  0\nVERTEX\n  8\nFILI\n 10\n3.0\n 20\n4.0\n  0\nSEQEND\n  8\nFILI\n"
      "  0\nINSERT\n  8\n0\n  2\nB\n 10\n5.0\n 20\n5.0\n  0\nENDSEC\n  0\nEOF\n";
  DkDxfReadReport report;
  auto db = readDxf(r12, &report);
  EXPECT_TRUE(report.repairs.isEmpty()) << report.repairs.join('\n').toStdString();
  auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
  const auto ids = ms->entityIds();
  ASSERT_EQ(ids.size(), 2u);
  auto* p = db->open<DkPolyline>(ids[0], DkOpenMode::kForRead);
  EXPECT_TRUE(p->closed);
  EXPECT_EQ(p->layer(), "FILI");
  ASSERT_EQ(p->vertices.size(), 2u);
  EXPECT_EQ(p->vertices[0].bulge, 0.5);
  EXPECT_EQ(p->vertices[1].point, (DkPoint3{3, 4, 0}));
  auto* r = db->open<DkBlockReference>(ids[1], DkOpenMode::kForRead);
  EXPECT_EQ(r->blockName(), "B");
  // Saved as a current file that reads back the same.
  const QByteArray out = writeDxf(*db, DkDxfVersion::kAC1015);
  EXPECT_EQ(firstDifference(out, writeDxf(*readDxf(out), DkDxfVersion::kAC1015)), "");
}

TEST(DrawkitDxfBadInput, AFailedSaveLeavesTheOldFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("schema.dxf"));
  auto db = makeSampleDrawing();
  writeDxfFile(*db, path, DkDxfVersion::kAC1015);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  auto line = std::make_unique<DkLine>();
  addToModel(*db, std::move(line));
  // A save that fails half-way, and one into a folder that does not exist.
  DkDxfSaveFaults::failAfter(before.size() / 2);
  EXPECT_THROW(writeDxfFile(*db, path, DkDxfVersion::kAC1015), DkError);
  EXPECT_THROW(writeDxfFile(*db, dir.filePath(QStringLiteral("manca/schema.dxf")), DkDxfVersion::kAC1015), DkError);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("schema.dxf")});  // no leftovers
}

// The fuzz target's seeds and the inputs it once failed on: what reads writes back to a file
// that reads to the same text.
TEST(DrawkitDxfBadInput, FuzzSeedsWriteBackStable) {
  const QDir seeds(QStringLiteral(DRAWKIT_TEST_DIR "/../../../fuzz/seeds/fuzz_dxf_read"));
  const QStringList files = seeds.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    QFile f(seeds.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::unique_ptr<DkDatabase> db;
    try {
      db = readDxf(f.readAll());
    } catch (const DkError&) {
      continue;
    }
    for (DkDxfVersion v : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
      const QByteArray text = writeDxf(*db, v);
      const QByteArray again = writeDxf(*readDxf(text), v);
      EXPECT_EQ(firstDifference(text, again), "") << name.toStdString();
    }
  }
}

// Owners a file leaves out or names wrong: the container that holds the object owns it; an
// object nothing holds goes with what it owns, listed.
TEST(DrawkitDxfBadInput, OwnersComeFromTheContainersOrTheOrphanGoesListed) {
  auto db = makeSampleDrawing();
  auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
  const DkHandle line = ms->entities()[0];
  ms->close();
  const DkHandle xdict = db->peek(line)->extensionDictionary().handle;
  ASSERT_NE(xdict, 0u);
  const QByteArray hex = QByteArray::number(qulonglong(xdict), 16).toUpper(), lineHex = QByteArray::number(qulonglong(line), 16).toUpper();
  QByteArray file = replaced(sample(), "\n  5\n" + hex + "\n330\n" + lineHex + "\n", "\n  5\n" + hex + "\n330\nFFFF1\n");
  // A dictionary of another object that the file left out, with an xrecord in it.
  const qsizetype objectsEnd = file.lastIndexOf("  0\nENDSEC\n");
  file.insert(objectsEnd, "  0\nDICTIONARY\n  5\nFFFF2\n330\nFFFF3\n100\nAcDbDictionary\n  3\nDATI\n350\nFFFF4\n"
                          "  0\nXRECORD\n  5\nFFFF4\n330\nFFFF2\n100\nAcDbXrecord\n  1\nvalore\n"
                          // An object kept as it came, with no owner in the file, holding a
                          // dictionary that holds an xrecord that another dictionary holds too.
                          "  0\nQNOGGETTO\n  5\nFFFF5\n102\n{ACAD_REACTORS\n330\nFFFF9\n102\n}\n330\nFFFF9\n100\nAcDbQn\n  1\ndati\n"
                          "  0\nDICTIONARY\n  5\nFFFF6\n330\nFFFF5\n100\nAcDbDictionary\n  3\nX\n350\nFFFF7\n"
                          "  0\nXRECORD\n  5\nFFFF7\n330\nFFFF6\n100\nAcDbXrecord\n  1\nv\n"
                          // One that the root dictionary holds, its owner misnamed.
                          "  0\nQNOGGETTO\n  5\nFFFF8\n330\nFFFF9\n100\nAcDbQn\n");
  const qsizetype groups = file.indexOf("  3\nACAD_GROUP\n");
  ASSERT_GE(groups, 0);
  file.insert(groups, "  3\nQN_ALTRO\n350\nFFFF8\n  3\nQN_CONDIVISO\n350\nFFFF7\n");
  DkDxfReadReport report;
  auto read = readDxf(file, &report);
  EXPECT_EQ(report.repairs.join('\n').toStdString(),
            "Oggetto DICTIONARY FFFF2 senza proprietario: tolto con i 1 oggetti che contiene\n"
            "Oggetto QNOGGETTO FFFF5 senza proprietario: tolto con i 1 oggetti che contiene");
  ASSERT_TRUE(read->peek(xdict));
  EXPECT_EQ(read->peek(xdict)->ownerHandle(), line);
  EXPECT_EQ(read->peek(line)->extensionDictionary().handle, xdict);
  for (DkHandle gone : {0xFFFF2, 0xFFFF4, 0xFFFF5, 0xFFFF6}) EXPECT_FALSE(read->peek(gone)) << gone;
  ASSERT_TRUE(read->peek(0xFFFF8) && read->peek(0xFFFF7));
  const DkHandle root = read->peek(0xFFFF8)->ownerHandle();
  EXPECT_EQ(read->peek(0xFFFF7)->ownerHandle(), root);
  // Written with the owners the drawing has, so they read back without repairs.
  const QByteArray out = writeDxf(*read, DkDxfVersion::kAC1015);
  EXPECT_TRUE(out.contains("QNOGGETTO\n  5\nFFFF8\n330\n" + QByteArray::number(qulonglong(root), 16).toUpper() + "\n100\nAcDbQn\n"));
  readDxf(out, &report);
  EXPECT_TRUE(report.repairs.isEmpty()) << report.repairs.join('\n').toStdString();
}

// A file cut anywhere gives the error with its line, or a drawing whose repairs say what
// was missing: never a crash, never a part of the drawing passed off as the whole.
TEST(DrawkitDxfBadInput, TruncatedAnywhereIsAnErrorOrARepairedDrawing) {
  for (DkDxfVersion version : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
    const QByteArray good = writeDxf(*makeSampleDrawing(), version);
    const int lines = int(good.count('\n'));
    std::vector<qsizetype> cuts;
    for (qsizetype at = 0; at < good.size(); at = good.indexOf('\n', at + 1)) {
      if (at < 0) break;
      cuts.push_back(at);      // before a line end
      cuts.push_back(at + 1);  // after it
    }
    for (qsizetype at = good.size() - 40; at < good.size(); ++at) cuts.push_back(at);
    for (qsizetype cut : cuts) {
      const QByteArray file = good.left(cut);
      if (file.endsWith("\n  0\nEOF") || file.endsWith("\n  0\nEOF\n")) continue;  // whole
      try {
        DkDxfReadReport report;
        readDxf(file, &report);
        EXPECT_FALSE(report.repairs.isEmpty()) << "cut at " << cut << " read as whole";
      } catch (const DkError& e) {
        ASSERT_EQ(e.status(), DkStatus::kDxfError) << cut;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("alla riga (\\d+)")).match(e.message());
        ASSERT_TRUE(m.hasMatch()) << e.message().toStdString();
        EXPECT_LE(m.captured(1).toInt(), lines + 1) << e.message().toStdString();
      }
    }
  }
}

TEST(DrawkitDxfBadInput, DamagedSectionsNameTheirLine) {
  const QByteArray good = sample();
  auto at = [&](const QByteArray& text) { return int(good.left(good.indexOf(text)).count('\n')) + 2; };
  const struct {
    const char* what;
    QByteArray file;
    QString expected;
  } cases[] = {
      {"section end misspelt", replaced(good, "\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES", "\n  0\nENDSEX\n  0\nSECTION\n  2\nTABLES"),
       QStringLiteral("Variabile di intestazione attesa alla riga %1").arg(at("\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES"))},
      {"no section name", replaced(good, "\n  2\nENTITIES\n", "\n  8\nENTITIES\n"),
       QStringLiteral("Nome di sezione atteso alla riga %1").arg(at("\n  2\nENTITIES\n"))},
      {"table without its end", replaced(good, "\n  0\nENDTAB\n  0\nENDSEC\n", "\n  0\nENDSEC\n"),
       QStringLiteral("Fine tabella attesa alla riga %1").arg(at("\n  0\nENDTAB\n  0\nENDSEC\n"))},
      {"block without its end", replaced(good, "\n  0\nENDBLK\n", "\n  0\nENDSEC\n"),
       QStringLiteral("Fine blocco o sezione inattesa alla riga %1").arg(at("\n  0\nENDBLK\n"))},
      // Classes are written back as they came: one running into the next section would
      // write a section inside the classes.
      {"classes without their end",
       replaced(good, "\n  0\nSECTION\n  2\nTABLES", "\n  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n  1\nX\n  0\nSECTION\n  2\nTABLES"),
       QStringLiteral("Fine sezione attesa alla riga %1").arg(at("\n  0\nSECTION\n  2\nTABLES") + 8)},
      {"objects without their end",
       replaced(good, "\n  0\nENDSEC\n  0\nEOF", "\n  0\nSECTION\n  2\nOBJECTS\n  0\nENDSEC\n  0\nEOF"),
       QStringLiteral("Fine sezione attesa alla riga %1").arg(at("\n  0\nENDSEC\n  0\nEOF"))},
      {"objects twice", replaced(good, "\n  0\nEOF", "\n  0\nSECTION\n  2\nOBJECTS\n  0\nENDSEC\n  0\nEOF"),
       QStringLiteral("Sezione degli oggetti ripetuta alla riga %1").arg(at("\n  0\nEOF") + 4)},
      {"group code cut off", replaced(good, "\n 10\n0.1\n", "\n \n0.1\n"),
       QStringLiteral("Codice di gruppo non valido alla riga %1").arg(at("\n 10\n0.1\n"))},
      {"binary garbage", replaced(good, "\n  0\nLINE\n", QByteArray("\n\x01\xFF\x00z\nLINE\n", 10)),
       QStringLiteral("Codice di gruppo non valido alla riga %1").arg(at("\n  0\nLINE\n"))},
  };
  for (const auto& c : cases) {
    const QString err = errorOf(c.file);
    EXPECT_TRUE(err.startsWith(c.expected)) << c.what << ": " << err.toStdString() << " / " << c.expected.toStdString();
  }
  // A section of a name the kit does not know is passed over, whole: the drawing is the one
  // without it, and writes back the same.
  const QByteArray unknown = replaced(good, "\n  0\nEOF", "\n  0\nSECTION\n  2\nOBJECT\n  0\nENDSEC\n  0\nEOF");
  for (DkDxfVersion v : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
    const QByteArray text = writeDxf(*readDxf(unknown), v);
    EXPECT_EQ(firstDifference(text, writeDxf(*readDxf(good), v)), "");
    EXPECT_EQ(firstDifference(text, writeDxf(*readDxf(text), v)), "");
  }
}
