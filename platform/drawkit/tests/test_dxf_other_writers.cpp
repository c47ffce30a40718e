// DXF files as other programs write them: comments anywhere, sections in another order or
// left out, texts outside the code page, and the files ezdxf writes in each version.
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_dxf.h"
#include "qn_test_env.h"

using namespace dk;
using namespace dktest;

namespace {

// The file's sections ("  0\nSECTION" to "ENDSEC\n") in their order, and what follows them.
QList<QByteArray> sectionsOf(const QByteArray& file, QByteArray* tail) {
  QList<QByteArray> out;
  qsizetype at = 0;
  for (qsizetype next; (next = file.indexOf("  0\nSECTION\n", at)) >= 0;) {
    const qsizetype end = file.indexOf("\nENDSEC\n", next) + 8;
    out.append(file.mid(next, end - next));
    at = end;
  }
  *tail = file.mid(at);
  return out;
}

// The file with a comment group put after each group whose line pair is `after`.
QByteArray commentedAfter(QByteArray file, const QByteArray& after) {
  return file.replace(after, after + "999\nNota: scritto da un altro programma\n");
}

QByteArray withCrLf(QByteArray file) { return file.replace("\n", "\r\n"); }

std::unique_ptr<DkDatabase> readClean(const QByteArray& file, const char* what) {
  DkDxfReadReport report;
  auto db = readDxf(file, &report);
  EXPECT_TRUE(report.repairs.isEmpty()) << what << ": " << report.repairs.join('\n').toStdString();
  return db;
}

QString runPython(const QString& script, const QStringList& args, QString* err = nullptr) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(DrawkitDxfOtherWriters, CommentsLineEndsAndSectionOrderChangeNothing) {
  for (DkDxfVersion version : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
    const QByteArray good = writeDxf(*makeSampleDrawing(), version);
    QByteArray tail;
    QList<QByteArray> sections = sectionsOf(good, &tail);
    ASSERT_GE(sections.size(), 5);
    QList<QByteArray> reversed(sections.rbegin(), sections.rend());
    QList<QByteArray> rotated = sections.mid(3) + sections.mid(0, 3);  // BLOCKS ENTITIES OBJECTS HEADER ...
    QByteArray everywhere = good;
    for (const char* after : {"  2\nHEADER\n", "  2\nTABLES\n", "  0\nTABLE\n", "  2\nBLOCKS\n", "  2\nENTITIES\n",
                              "  0\nLINE\n", "  2\nOBJECTS\n", "  0\nDICTIONARY\n", "  0\nENDSEC\n"})
      everywhere = commentedAfter(everywhere, after);
    const struct {
      const char* what;
      QByteArray file;
    } cases[] = {
        {"a comment as the first line", "999\nDXF scritto da un programma di disegno\n" + good},
        {"comments in every section, in entities and objects, between sections", everywhere},
        {"CR LF line ends", withCrLf(good)},
        {"sections reversed", reversed.join() + tail},
        {"sections rotated, with comments between them", rotated.join("999\ntra le sezioni\n") + tail},
        {"sections reversed, CR LF, comments", withCrLf(commentedAfter(reversed.join() + tail, "  0\nENDSEC\n"))},
    };
    for (const auto& c : cases) {
      auto db = readClean(c.file, c.what);
      EXPECT_EQ(firstDifference(good, writeDxf(*db, version)), "") << c.what;
    }
    // Something else than comments between two sections out of order is skipped and said
    // (ezdxf reads such files too).
    DkDxfReadReport report;
    auto stray = readDxf(reversed.join("  0\nLINE\n") + tail, &report);
    EXPECT_EQ(report.repairs.filter(QStringLiteral("Gruppi fuori sezione")).size(), sections.size() - 1)
        << report.repairs.join('\n').toStdString();
    EXPECT_EQ(firstDifference(good, writeDxf(*stray, version)), "");
  }
}

// Header variables in another order, given twice or without a value: read as ezdxf reads
// them (the last value counts), the odd ones listed.
TEST(DrawkitDxfOtherWriters, HeaderVariablesInAnyOrder) {
  const QByteArray entities = "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n1\n 20\n1\n 40\n2.5\n  1\n\xCE\xA9\n  0\nENDSEC\n  0\nEOF\n";
  const QByteArray header =
      "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n1\n  9\n$DWGCODEPAGE\n  3\nANSI_1253\n  9\n$LTSCALE\n 40\n2.0\n"
      "  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n4\n  9\n$CLAYER\n  9\n$LTSCALE\n 40\n3.0\n  0\nENDSEC\n";
  DkDxfReadReport report;
  auto db = readDxf(header + QByteArray(entities).replace("\xCE\xA9", "\xD9"), &report);
  EXPECT_EQ(report.repairs, (QStringList{QStringLiteral("Variabile di intestazione $INSUNITS ripetuta: vale l'ultima"),
                                         QStringLiteral("Variabile di intestazione $CLAYER senza valore: tralasciata"),
                                         QStringLiteral("Variabile di intestazione $LTSCALE ripetuta: vale l'ultima")}));
  EXPECT_EQ(db->headerVariable(QStringLiteral("$INSUNITS"))->front().integer, 4);
  EXPECT_EQ(db->headerVariable(QStringLiteral("$LTSCALE"))->front().real, 3.0);
  // The text in the Greek code page the header names before its version.
  auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
  const auto ids = ms->entityIds();
  ms->close();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(db->open<DkText>(ids[0], DkOpenMode::kForRead)->text, QStringLiteral("Ω"));
  const QByteArray out = writeDxf(*db, DkDxfVersion::kAC1015);
  EXPECT_EQ(out.count("$INSUNITS"), 1);
  EXPECT_TRUE(out.contains("\\U+03A9"));
}

TEST(DrawkitDxfOtherWriters, MissingOptionalSectionsAreMadeUp) {
  const QByteArray entities =
      "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nFILI\n 10\n0\n 20\n0\n 11\n10\n 21\n5\n"
      "  0\nTEXT\n  8\n0\n 10\n1\n 20\n1\n 40\n2.5\n  1\nCitt\xE0\n  0\nENDSEC\n";
  const QByteArray tables =
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nFILI\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n"
      "  0\nENDTAB\n  0\nENDSEC\n";
  const QByteArray header = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n  0\nENDSEC\n";
  const struct {
    const char* what;
    QByteArray file;
    int layerColour;  // of FILI; 0 when the file has no layer table
    QString text;
  } cases[] = {
      {"entities alone", entities + "  0\nEOF\n", 0, QStringLiteral("Città")},
      {"entities before the tables", entities + tables + "  0\nEOF\n", 3, QStringLiteral("Città")},
      {"the header last, saying UTF-8", QByteArray(entities).replace("Citt\xE0", "Citt\xC3\xA0") + tables + header + "  0\nEOF\n", 3,
       QStringLiteral("Città")},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    auto db = readClean(c.file, c.what);
    auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
    const auto ids = ms->entityIds();
    ms->close();
    ASSERT_EQ(ids.size(), 2u) << c.what;
    EXPECT_EQ(db->open<DkLine>(ids[0], DkOpenMode::kForRead)->layer(), "FILI") << c.what;
    EXPECT_EQ(db->open<DkText>(ids[1], DkOpenMode::kForRead)->text, c.text) << c.what;
    auto* layer = dynamic_cast<const DkLayerTableRecord*>(db->recordNamed(db->layerTableId().handle, QStringLiteral("FILI")));
    if (c.layerColour) {
      ASSERT_TRUE(layer) << c.what;
      EXPECT_EQ(layer->colorIndex(), c.layerColour) << c.what;
    }
    // What we write of it passes ezdxf's audit.
    DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
    const QString path = dir.filePath(QStringLiteral("parziale.dxf"));
    writeDxfFile(*db, path, DkDxfVersion::kAC1015);
    QString err;
    const QJsonObject dump = ezdxfDump(path, &err);
    ASSERT_FALSE(dump.isEmpty()) << c.what << ": " << err.toStdString();
    EXPECT_TRUE(dump[QStringLiteral("errors")].toArray().isEmpty()) << c.what << QJsonDocument(dump[QStringLiteral("errors")].toArray()).toJson().toStdString();
  }
}

// Layer names and texts in Cyrillic, Greek and Italian: \U+XXXX in R2000 files, UTF-8 in
// later ones, equal to the originals as ezdxf reads them and as we read them back.
TEST(DrawkitDxfOtherWriters, NonLatinNamesAndTextsSurviveEveryVersion) {
  const QStringList names = {QStringLiteral("Щит управления"), QStringLiteral("Ηλεκτρικός πίνακας"), QStringLiteral("Quadro elettrico città")};
  auto db = makeSampleDrawing();
  {
    auto* layers = openWrite<DkSymbolTable>(*db, db->layerTableId());
    for (const QString& n : names) {
      auto l = std::make_unique<DkLayerTableRecord>();
      l->setName(n);
      layers->add(std::move(l));
    }
    layers->close();
  }
  for (const QString& n : names) {
    auto t = std::make_unique<DkText>();
    t->setLayer(n);
    t->text = n + QStringLiteral(" — testo");
    addToModel(*db, std::move(t));
    auto m = std::make_unique<DkMText>();
    m->setLayer(n);
    m->text = n + QStringLiteral("\\P") + n;
    addToModel(*db, std::move(m));
  }
  QTemporaryDir dir;
  for (DkDxfVersion version : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
    const QByteArray file = writeDxf(*db, version);
    EXPECT_FALSE(file.contains("??")) << int(version);
    if (version == DkDxfVersion::kAC1015) EXPECT_TRUE(file.contains("\\U+0429\\U+0438\\U+0442"));
    else EXPECT_TRUE(file.contains(names[0].toUtf8()));
    // Read back here.
    auto back = readClean(file, "read back");
    for (const QString& n : names) EXPECT_TRUE(back->recordNamed(back->layerTableId().handle, n)) << n.toStdString();
    EXPECT_EQ(firstDifference(file, writeDxf(*back, version)), "");

    // Read by ezdxf: its recovering reader decodes the escapes of R2000 files.
    DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
    const QString path = dir.filePath(QStringLiteral("nomi.dxf"));
    saveDrawingBytes(path, file);
    QString err;
    const QString out = runPython(QStringLiteral(
        "import ezdxf, json, sys\nfrom ezdxf import recover\ndoc, auditor = recover.readfile(sys.argv[1])\n"
        "print(json.dumps({'layers': [l.dxf.name for l in doc.layers],\n"
        " 'texts': [[e.dxf.layer, e.dxf.text if e.dxftype() == 'TEXT' else e.text] for e in doc.modelspace() if e.dxftype() in ('TEXT', 'MTEXT')]}))"),
                                  {path}, &err);
    ASSERT_FALSE(out.isEmpty()) << err.toStdString();
    const QJsonObject j = QJsonDocument::fromJson(out.toUtf8()).object();
    const QStringList layers = j[QStringLiteral("layers")].toVariant().toStringList();
    QStringList texts;
    for (const auto& t : j[QStringLiteral("texts")].toArray()) texts << t.toArray()[0].toString() + QLatin1Char('|') + t.toArray()[1].toString();
    for (const QString& n : names) {
      EXPECT_TRUE(layers.contains(n)) << n.toStdString() << " in " << layers.join(',').toStdString();
      EXPECT_TRUE(texts.contains(n + QLatin1Char('|') + n + QStringLiteral(" — testo"))) << texts.join('\n').toStdString();
      EXPECT_TRUE(texts.contains(n + QLatin1Char('|') + n + QStringLiteral("\\P") + n)) << texts.join('\n').toStdString();
    }
  }

  // And what ezdxf writes of such names (lower-case escapes in R2000) reads here the same.
  for (const char* version : {"R2000", "R2013"}) {
    const QString path = dir.filePath(QStringLiteral("ezdxf_%1.dxf").arg(QLatin1String(version)));
    QString err;
    runPython(QStringLiteral("import ezdxf, sys\ndoc = ezdxf.new(sys.argv[1])\n"
                             "for n in sys.argv[3:]:\n    doc.layers.add(n)\n    doc.modelspace().add_text(n, dxfattribs={'layer': n})\n"
                             "doc.saveas(sys.argv[2])"),
              QStringList{QLatin1String(version), path} + names, &err);
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    auto theirs = readClean(qntest::readFile(path), version);
    auto* ms = theirs->open<DkBlockTableRecord>(theirs->modelSpaceId(), DkOpenMode::kForRead);
    const auto ids = ms->entityIds();
    ms->close();
    ASSERT_EQ(ids.size(), 3u);
    for (size_t i = 0; i < ids.size(); ++i) {
      auto* t = theirs->open<DkText>(ids[i], DkOpenMode::kForRead);
      EXPECT_EQ(t->text, names[qsizetype(i)]) << version;
      EXPECT_EQ(t->layer(), names[qsizetype(i)]) << version;
    }
  }
}

// The drawings ezdxf writes in each version it knows read without repairs and come back
// equal through our files of both versions.
TEST(DrawkitDxfOtherWriters, EzdxfFilesOfEveryVersionComeBackEqual) {
  DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
  QTemporaryDir dir;
  for (const char* theirs : {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"}) {
    const QString in = dir.filePath(QStringLiteral("ezdxf_%1.dxf").arg(QLatin1String(theirs)));
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"), {ezdxfScript(QStringLiteral("ezdxf_make.py")), QLatin1String(theirs), in});
    ASSERT_TRUE(make.waitForFinished(120000) && make.exitCode() == 0) << theirs << make.readAllStandardError().toStdString();
    auto db = readClean(qntest::readFile(in), theirs);
    for (DkDxfVersion ours : {DkDxfVersion::kAC1015, DkDxfVersion::kAC1027}) {
      const QString out = dir.filePath(QStringLiteral("ours.dxf"));
      writeDxfFile(*db, out, ours);
      QProcess compare;
      compare.start(QStringLiteral("/usr/bin/python3"), {ezdxfScript(QStringLiteral("ezdxf_compare.py")), in, out});
      ASSERT_TRUE(compare.waitForFinished(120000));
      EXPECT_EQ(compare.exitCode(), 0) << theirs << " as " << int(ours) << ": " << compare.readAllStandardOutput().toStdString()
                                       << compare.readAllStandardError().toStdString();
    }
  }
}

// dxflib writes some header variables after the header's ENDSEC; they belong to the header.
// Other groups between sections are skipped and said, never a refusal of a file ezdxf reads.
TEST(DrawkitDxfOtherWriters, HeaderVariablesAfterTheHeadersEndJoinTheHeader) {
  const QString path = QStringLiteral(DRAWKIT_TEST_DIR "/dxflib_late_header.dxf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(bytes.contains("ENDSEC\n  9\n$DIMASZ\n"));

  QString err;
  const QJsonObject dump = ezdxfDump(path, &err);
  ASSERT_FALSE(dump.isEmpty()) << err.toStdString();
  EXPECT_EQ(dump[QStringLiteral("modelspace")].toArray().size(), 1);

  // The same file with the sections reordered (read by rank) reads the same way.
  QByteArray tail;
  const QList<QByteArray> sections = sectionsOf(bytes, &tail);
  ASSERT_EQ(sections.size(), 3);
  auto after = [&](int i) {  // section i with the groups that follow it up to the next one
    const qsizetype from = bytes.indexOf(sections[i]);
    return bytes.mid(from, (i + 1 < sections.size() ? bytes.indexOf(sections[i + 1]) : bytes.size() - tail.size()) - from);
  };
  const QByteArray reordered = after(2) + after(0) + after(1) + tail;
  for (const QByteArray& f : {bytes, reordered}) {
    DkDxfReadReport report;
    auto db = readDxf(f, &report);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->headerReal(QStringLiteral("$DIMASZ")), 3.5);
    EXPECT_EQ(db->headerReal(QStringLiteral("$DIMEXE")), 1.25);
    EXPECT_EQ(db->headerReal(QStringLiteral("$DIMTXT")), 2.5);
    ASSERT_TRUE(db->headerVariable(QStringLiteral("$ACADVER")));
    EXPECT_EQ(db->headerVariables().back().first, QStringLiteral("$DIMTXT"));
    ASSERT_EQ(report.repairs.size(), 2) << report.repairs.join('\n').toStdString();
    EXPECT_TRUE(report.repairs[0].startsWith(QStringLiteral("Variabili di intestazione dopo la fine dell'intestazione alla riga")))
        << report.repairs[0].toStdString();
    EXPECT_TRUE(report.repairs[1].startsWith(QStringLiteral("Gruppi fuori sezione dalla riga"))) << report.repairs[1].toStdString();
    auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForRead);
    EXPECT_EQ(ms->entityIds().size(), 1u);
    ms->close();
  }
  // Header variables after a section other than the header are stray groups.
  QByteArray afterEntities = bytes;
  afterEntities.replace("  0\nENDSEC\n  0\nEOF\n", "  0\nENDSEC\n  9\n$NONHEADER\n 40\n1.0\n  0\nSTRAY\n  0\nEOF\n");
  ASSERT_NE(afterEntities, bytes);
  DkDxfReadReport report;
  auto db = readDxf(afterEntities, &report);
  EXPECT_FALSE(db->headerVariable(QStringLiteral("$NONHEADER")));
  EXPECT_EQ(report.repairs.filter(QStringLiteral("Gruppi fuori sezione")).size(), 2) << report.repairs.join('\n').toStdString();
}

// ezdxf, saving a drawing whose objects had no owners (dxflib's files, LibreCAD's among them),
// writes the owner as "None". Such a handle reads as no handle, said once in the read report;
// every model-space entity is read. Other values that do not read still refuse the file.
TEST(DrawkitDxfOtherWriters, HandlesEzdxfWroteAsNoneReadAsNoHandle) {
  DK_OUTSIDE_MISSING(!haveEzdxf(), "python3-ezdxf is not installed (scripts/setup)");
  const QString library = QStringLiteral("/usr/share/librecad/library");
  DK_OUTSIDE_MISSING(!QFileInfo::exists(library), "librecad-data is not installed (scripts/setup)");
  QTemporaryDir dir;
  for (const char* part : {"elektro/capacitor/cap.dxf", "elektro/transistor/vt17.dxf", "elektro/fuse/fv13.dxf"}) {
    const QString original = library + u'/' + QLatin1String(part);
    if (!QFileInfo::exists(original)) continue;  // another release of the parts library
    const QString resaved = dir.filePath(QStringLiteral("resaved.dxf"));
    QString err;
    runPython(QStringLiteral("import ezdxf, sys\nezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])\n"), {original, resaved}, &err);
    ASSERT_TRUE(err.isEmpty()) << part << ": " << err.toStdString();
    ASSERT_TRUE(qntest::readFile(resaved).contains("330\nNone\n")) << part;

    DkDxfReadReport report;
    std::unique_ptr<DkDatabase> db;
    ASSERT_NO_THROW(db = readDxfFile(resaved, &report)) << part;
    // One line says it (an object left without any owner is a repair of its own).
    const QStringList said = report.repairs.filter(QRegularExpression(QStringLiteral(
        "^Riferimenti non esadecimali letti come nessun riferimento: [0-9]+ \\(il primo alla riga [0-9]+, codice di gruppo 330\\)$")));
    EXPECT_EQ(said.size(), 1) << part << ": " << report.repairs.join('\n').toStdString();

    const QString ours = dir.filePath(QStringLiteral("ours.dxf"));
    writeDxfFile(*db, ours, DkDxfVersion::kAC1015);
    const QJsonArray theirs = ezdxfDump(resaved, &err)[QStringLiteral("modelspace")].toArray();
    const QJsonArray back = ezdxfDump(ours, &err)[QStringLiteral("modelspace")].toArray();
    ASSERT_FALSE(theirs.isEmpty()) << part << err.toStdString();
    ASSERT_EQ(back.size(), theirs.size()) << part;
    for (qsizetype i = 0; i < theirs.size(); ++i)
      EXPECT_EQ(back[i][QStringLiteral("type")], theirs[i][QStringLiteral("type")]) << part << " entity " << i;
  }

  // A handle is the one value read this way: a point's coordinate of "None" is refused.
  QByteArray line = writeDxf(*makeSampleDrawing(), DkDxfVersion::kAC1015);
  const qsizetype at = line.indexOf("  0\nLINE\n");
  ASSERT_GE(at, 0);
  const qsizetype x = line.indexOf(" 10\n", at);
  line.replace(x + 4, line.indexOf('\n', x + 4) - (x + 4), "None");
  try {
    readDxf(line);
    ADD_FAILURE() << "a coordinate of None was read";
  } catch (const DkError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Valore non valido alla riga"))) << e.message().toStdString();
  }
}
