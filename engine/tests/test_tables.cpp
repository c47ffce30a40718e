// Drawn tables on drawings of the test's own: the option record's layout, rows built from
// cells and records, the longest line of each column, the identity of the entities, and the
// definition stored on the anchor, loaded back and read by ezdxf.
#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/project_tables.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/text_primitives.h"
#include "engine/tables/drawn_table.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_tables.h"

#include "drawcore_host.h"
#include "qn_test_env.h"
#include "tablekit.h"

#include <gtest/gtest.h>

#include <cmath>

#include <dlfcn.h>

namespace {

using namespace engine;

// Closes each cell of a row text, the last one included, so "7¦7¦" is a row of two cells.
const QString kBar = QString(QChar(0x00A6));

// Gives each test an empty drawing of its own and makes it the current one. Calls that take no
// database, such as UpdateTextStylesFromVars, depend on that setting.
class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = dk::DkDatabase::create();
    SetCurrentDrxDb(db_.get());
  }
  // The current drawing is held as a raw pointer, so it is cleared here, before the fixture's
  // destructor frees db_.
  void TearDown() override { SetCurrentDrxDb(nullptr); }

  // A TABRIF reference on the layer.
  dk::DkObjectId AddAnchor(const QString& layer) {
    auto* blocks = db_->open<dk::DkSymbolTable>(db_->blockTableId(), dk::DkOpenMode::kForWrite);
    // A null id means the block is not defined yet. It is added on the first call and reused
    // afterwards, so several anchors in one test share one definition.
    dk::DkObjectId block = blocks->getAt(kTableReferenceBlock);
    if (block.isNull()) {
      auto record = std::make_unique<dk::DkBlockTableRecord>();
      record->setName(kTableReferenceBlock);
      block = blocks->add(std::move(record));
    }
    // Closed before the layer and the reference are added, so the block table is not still open
    // for writing while other calls change the same database.
    blocks->close();
    CreateLayer(layer, 0, db_.get());
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = block.handle;
    reference->setLayer(layer);
    return AppendToModelSpace(std::move(reference), db_.get());
  }
  // The id must belong to an entity of db_, since the cast result is dereferenced directly. The
  // reference stays tied to the database and must not outlive it.
  const dk::DkEntity& Entity(const dk::DkObjectId& id) { return *dynamic_cast<const dk::DkEntity*>(db_->peek(id.handle)); }

  std::unique_ptr<dk::DkDatabase> db_;
};

TEST(TableOptions, SharedLayout) {
  // These are byte positions, so a field inserted or resized ahead of one of these members shifts
  // it and every later one. An addition before TableColor would move all three offsets and
  // normally the size as well.
  EXPECT_EQ(sizeof(RTableOptions), 4040u);
  EXPECT_EQ(offsetof(RTableOptions, TableColor), 2128u);
  EXPECT_EQ(offsetof(RTableOptions, ExportFileName), 2188u);
  EXPECT_EQ(offsetof(RTableOptions, VPortHandle), 3904u);
}

TEST_F(Tables, DefaultsAtConstruction) {
  CQnTableBase table;
  // lf_stile is a UTF-16 buffer; fromUtf16 without a length reads up to the terminating zero.
  EXPECT_EQ(QString::fromUtf16(table.lf_stile), QStringLiteral("ALT0"));
  EXPECT_EQ(table.RowPerColumn, 40);
  EXPECT_EQ(table.TableColor, 256);
  EXPECT_EQ(table.TitleColor, 1);
  EXPECT_EQ(table.FontColor, 2);
  EXPECT_EQ(table.ExportEnabled, 1);
  // Height and distance are compared with the table's own Scale, so the check holds for whatever
  // scale the empty drawing gives.
  EXPECT_DOUBLE_EQ(table.lf_altez, table.Scale * 2);
  EXPECT_DOUBLE_EQ(table.lf_dist, table.Scale * 5);
  EXPECT_TRUE(table.WithTitles);
  EXPECT_DOUBLE_EQ(table.UserScale, 1);
}

// The border share of a column comes from the local common folder's RuzUdidav.ini (found
// ignoring case), 8 without one.
TEST_F(Tables, BorderColPercFromTheLocalCommonFolder) {
  engine::TQnEngineSettings& settings = engine::EngineSettings();
  // The settings object is shared by the whole process, so the folder is put back at the end. The
  // checks between are EXPECTs, which do not return early and so cannot skip that step.
  const QString kept = settings.LocalCommonDir;
  settings.LocalCommonDir = qntest::freshDir(QStringLiteral("ruzcommon")) + QLatin1Char('/');
  // The folder is still empty, which gives the default of 8. Every check builds a new table
  // because the value is taken at construction.
  EXPECT_EQ(CQnTableBase().BorderColPerc, 8);
  qntest::writeFile(settings.LocalCommonDir + QStringLiteral("RUZUDIDAV.INI"), "[General]\r\nBorderColPerc=12\r\n");
  EXPECT_EQ(CQnTableBase().BorderColPerc, 12);
  // The file exists but lacks the key. Getting 8 again also shows that the 12 read just before is
  // not remembered.
  qntest::writeFile(settings.LocalCommonDir + QStringLiteral("RUZUDIDAV.INI"), "[General]\r\nOther=1\r\n");
  EXPECT_EQ(CQnTableBase().BorderColPerc, 8);
  settings.LocalCommonDir = kept;
}

// Columns are walked by number starting at 1, and the walk stops at the first gap, whatever the
// order or number of definitions.
TEST_F(Tables, RowsFromRecordsFollowTheColumnNumbers) {
  CQnTableBase table;
  table.DefineColumn(QString(QChar(0x00A7)) + QStringLiteral("QTY"), QStringLiteral("Q.ta"), 1, 0);
  table.DefineColumn(QStringLiteral("*QTY"), QStringLiteral("Qta"), 2, 0);
  table.DefineColumn(QStringLiteral("CODE"), QStringLiteral("Codice"), 4, 12.5);  // 3 missing: never reached
  TAttr* record = nullptr;
  // The lower-case tag has to match the columns defined with QTY, so the lookup ignores case.
  qn::TextListAdd(record, QStringLiteral("qty"), QString(), QStringLiteral("7"));
  qn::TextListAdd(record, QStringLiteral("CODE"), QString(), QStringLiteral("K1"));
  table.AddRecordRow(record);
  // The record stays the caller's to free. The row has its own text by now, which the checks below
  // rely on.
  qn::TextListFree(record);
  ASSERT_EQ(table.RowTexts.size(), 1);
  // Both columns find the value 7. The § in front of the first tag puts a ¨ before its cell, while
  // the * of the second leaves the cell plain. K1 does not appear, because column 4 lies behind
  // the gap at 3.
  EXPECT_EQ(table.RowTexts[0], QString(QChar(0x00A8)) + QStringLiteral("7") + kBar + QStringLiteral("7") + kBar);
  // AddRecordRow finishes the row itself, so no EndRow is needed and nothing is left over for the
  // next one.
  EXPECT_TRUE(table.CurrentRow.isEmpty());
  ASSERT_NE(table.FindColumnEntry(QStringLiteral("CODE"), false), nullptr);
  // The width is looked up by column tag, not by number, and is kept even for a column that the
  // rows never reach.
  EXPECT_DOUBLE_EQ(table.FindColumnEntry(QStringLiteral("CODE"), false)->FixedWidth, 12.5);
  EXPECT_EQ(table.FindColumnEntry(QStringLiteral("NONE"), false), nullptr);

  // With Auto set the columns come with the options: nothing is defined.
  table.Auto = 1;
  table.DefineColumn(QStringLiteral("X"), QStringLiteral("X"), 5, 0);
  // Still the three columns from above; the call for X left the list alone.
  EXPECT_EQ(qn::TextListCount(table.Columns), 3);
}

TEST_F(Tables, ColumnCharsCountTheLongestLine) {
  CQnTableBase table;
  const QString br(QChar(0x00BF));
  // The ¿ character breaks a cell into lines. These are 2, 5 and 1 characters long, so the cell
  // counts as 5 and not as the length of the whole text.
  table.AddCell(QStringLiteral("ab") + br + QStringLiteral("abcde") + br + QStringLiteral("a"));
  table.AddCell(QStringLiteral("xyz"));
  table.EndRow();
  table.UpdateColumnChars(QStringLiteral("a") + kBar + QStringLiteral("wxyz1") + kBar + QStringLiteral("q") + kBar);
  // Index 0 is unused, as columns count from 1. The first row gave 5 and 3; the second text has 1,
  // 5 and 1. Each column keeps its larger value, so column 1 stays at 5, column 2 grows from 3 to
  // 5, and column 3 is added with 1.
  EXPECT_EQ(table.ColumnChars, (std::vector<double>{0, 5, 5, 1}));
  table.Clear();
  EXPECT_TRUE(table.ColumnChars.empty());
  EXPECT_TRUE(table.RowTexts.isEmpty());
}

TEST_F(Tables, SubTablesLiveWithTheirEntry) {
  CQnTableBase table;
  // With false the call only looks up, so an unknown key gives null and creates nothing.
  EXPECT_EQ(table.GetSubTable(QStringLiteral("A"), false), nullptr);
  CQnTableBase* sub = table.GetSubTable(QStringLiteral("A"), true);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->IsSubTable, 1);
  // The same pointer comes back on a later lookup. The test never deletes it, since the sub-table
  // belongs to the parent's entry.
  EXPECT_EQ(table.GetSubTable(QStringLiteral("A"), false), sub);
}

TEST_F(Tables, IdentityIsStoredOnAnUnregisteredDrawing) {
  const dk::DkObjectId anchor = AddAnchor(QStringLiteral("TAB"));
  // Zero means success. No application name for the extended data is registered beforehand, so the
  // call has to manage without that preparation.
  EXPECT_EQ(SetTableIdXData(anchor, QStringLiteral("0123abcd")), 0);
  QString key;
  ASSERT_TRUE(GetTableIdXData(Entity(anchor), key));
  EXPECT_EQ(key, QStringLiteral("0123abcd"));
  EXPECT_TRUE(IsReferenceTable(Entity(anchor)));
  // A null id is reported through a nonzero result.
  EXPECT_NE(SetTableIdXData(dk::DkObjectId{}, key), 0);
}

TEST_F(Tables, AnchorWithoutRecordsLoadsAnEmptyTable) {
  const dk::DkObjectId anchor = AddAnchor(QStringLiteral("TAB"));
  CQnTableBase table;
  // Loading replaces the constructor's defaults even where nothing is stored: RowPerColumn goes
  // from 40 to 0 and the style from ALT0 to empty. Only the layer and the anchor id come from the
  // entity itself.
  table.LoadFromEntity(Entity(anchor));
  EXPECT_TRUE(table.Columns == nullptr);
  EXPECT_EQ(table.TableId, 0);
  EXPECT_EQ(table.RowPerColumn, 0);
  EXPECT_EQ(QString::fromUtf16(table.lf_stile), QString());
  EXPECT_EQ(table.TableLayer, QStringLiteral("TAB"));
  EXPECT_EQ(table.AnchorId, anchor);
}

// Prints one line for the extended data of each reference and one for each of the three records,
// in this fixed order. The test indexes its lines by that order. A missing record or application
// name raises an error, so the line count comes out wrong.
const char* const kReadRecords = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
for reference in doc.modelspace().query('INSERT'):
    print('xdata', '|'.join(str(code) + '=' + str(value) for code, value in reference.get_xdata('QN_TABID')))
    extension = reference.get_extension_dict()
    for key in ('QNTABIDCOLS', 'QNTABIDDATA', 'QNTABIDCOLSEXTRA'):
        record = extension[key]
        print(key, '|'.join(str(code) + '=' + str(value) for code, value in record.tags))
)";

TEST_F(Tables, DefinitionSavedLoadedAndReadByEzdxf) {
  const dk::DkObjectId anchor = AddAnchor(QStringLiteral("TAB"));
  {
    // This table lives only inside the block, so everything checked after it must come from the
    // anchor.
    CQnTableBase table;
    table.TableId = 59;
    table.MinWidth = 12.375;
    table.UserPoint1 = {1, 2, 3};
    // Deliberately not the anchor's layer, so the test can tell the stored name from the one that
    // loading uses.
    table.TableLayer = QStringLiteral("ELSEWHERE");
    table.DefineColumn(QStringLiteral("CODE"), QStringLiteral("Codice"), 1, 4.5);
    table.DefineColumn(QStringLiteral("ADESC"), QStringLiteral("Descrizione"), 2, 0);
    // The identity is written apart from the definition. The script needs it, because get_xdata
    // fails when the entity has no QN_TABID data.
    EXPECT_EQ(SetTableIdXData(anchor, QStringLiteral("feedbeef")), 0);
    EXPECT_TRUE(table.SaveToEntity(anchor));
  }
  CQnTableBase loaded;
  loaded.LoadFromEntity(Entity(anchor));
  EXPECT_EQ(loaded.TableId, 59);
  EXPECT_DOUBLE_EQ(loaded.MinWidth, 12.375);
  EXPECT_EQ(loaded.UserPoint1, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(loaded.TableLayer, QStringLiteral("TAB"));  // the anchor's, not the stored one
  EXPECT_EQ(loaded.RowPerColumn, 40);
  EXPECT_EQ(QString::fromUtf16(loaded.lf_stile), QStringLiteral("ALT0"));
  // In the column list the tag is the column number and the value is the column's code.
  EXPECT_EQ(qn::TextListValue(loaded.Columns, QStringLiteral("2")), QStringLiteral("ADESC"));
  EXPECT_EQ(qn::AttrTag(*loaded.Columns), QStringLiteral("2"));  // newest first, as defined
  ASSERT_NE(loaded.FindColumnEntry(QStringLiteral("CODE"), false), nullptr);
  EXPECT_DOUBLE_EQ(loaded.FindColumnEntry(QStringLiteral("CODE"), false)->FixedWidth, 4.5);

  // Everything above needs no Python and has already been checked. Only the reading by ezdxf is
  // skipped.
  if (dctest::RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed")))
    GTEST_SKIP() << "ezdxf is missing";
  const QString saved = qntest::freshDir(QStringLiteral("tables")) + QStringLiteral("/table.dxf");
  dk::writeDxfFile(*db_, saved, dk::DkDxfVersion::kAC1015);
  const QStringList lines = dctest::RunPython(QLatin1String(kReadRecords), {saved}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // An ASSERT, because the lines are indexed up to 3 below. One reference gives four lines: its
  // extended data and three records.
  ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("xdata 1000=feedbeef"));
  // Each column takes three groups: 1 is the number, 2 the title and 3 the code. Column 2 comes
  // first, since the list runs from the newest to the oldest.
  EXPECT_EQ(lines[1], QStringLiteral("QNTABIDCOLS 1=2|2=Descrizione|3=ADESC|1=1|2=Codice|3=CODE"));
  QStringList keys;
  const QStringList items = lines[2].mid(QStringLiteral("QNTABIDDATA ").size()).split(QLatin1Char('|'));
  // Each entry is a run of groups 1, 2 and 3, with the key in group 1. Keeping only those items
  // leaves the keys in stored order, and that order is part of the comparison.
  for (const QString& item : items)
    if (item.startsWith(QStringLiteral("1="))) keys << item.mid(2);
  EXPECT_EQ(keys, QStringList({"COLOFFSET", "VPORT", "FILTER", "FILTERON", "LAYER", "FONTCLR", "TITLECLR", "TABLECLR",
                               "WITHTIT", "USERPT2", "USERPT1", "USERSCL", "ROWAUTO", "STYLE", "USERQTA", "USERSTR",
                               "USERINT", "DIST", "HEIGHT", "RIGHT", "VIEW", "ALIGN", "BODY", "ENABLEMINWIDTH",
                               "MINWIDTH", "COLS", "ROWXCOL", "TITLE", "ID"}));
  // Numbers are stored as text with six decimals, so 12.375 becomes 12.375000.
  EXPECT_TRUE(lines[2].contains(QStringLiteral("1=MINWIDTH|2=|3=12.375000")));
  // The table's own layer name is stored, although loading took TAB from the anchor.
  EXPECT_TRUE(lines[2].contains(QStringLiteral("1=LAYER|2=|3=ELSEWHERE")));
  // The widths are keyed by column code and run in order of definition, the reverse of
  // QNTABIDCOLS. A width of 0 is stored too.
  EXPECT_EQ(lines[3], QStringLiteral("QNTABIDCOLSEXTRA 1=CODE|2=|3=4.500000|1=ADESC|2=|3=0.000000"));
}

TEST_F(Tables, StoredTextsThatAreNoNumbers) {
  const dk::DkObjectId anchor = AddAnchor(QStringLiteral("TAB"));
  TAttr* data = nullptr;
  // The lower-case key must still be found. Only two of the three coordinates are given, so the
  // missing one is read as 0.
  qn::TextListAdd(data, QStringLiteral("userpt1"), QString(), QStringLiteral("1;2"));
  qn::TextListAdd(data, QStringLiteral("ROWXCOL"), QString(), QStringLiteral("molte"));
  qn::TextListAdd(data, QStringLiteral("MINWIDTH"), QString(), QStringLiteral("x"));
  ASSERT_TRUE(WriteEntityXrecordList(anchor, kTableIdData, data));
  qn::TextListFree(data);
  CQnTableBase table;
  table.LoadFromEntity(Entity(anchor));
  EXPECT_EQ(table.UserPoint1, (std::array<double, 3>{1, 2, 0}));
  // A text that is no number gives 0, not the constructor's 40.
  EXPECT_EQ(table.RowPerColumn, 0);
  EXPECT_DOUBLE_EQ(table.MinWidth, 0);
}


// Drawing a table: what is made, where, and with which identity.
class TableDrawing : public Tables {
 protected:
  // Defines the block but places no reference, so an anchor found afterwards was made by Draw.
  // AddAnchor would leave a second reference in the drawing.
  void DefineTabrif() {
    auto* blocks = db_->open<dk::DkSymbolTable>(db_->blockTableId(), dk::DkOpenMode::kForWrite);
    auto record = std::make_unique<dk::DkBlockTableRecord>();
    record->setName(kTableReferenceBlock);
    blocks->add(std::move(record));
    blocks->close();
  }
  // Every model-space entity: lines as "L x1,y1 x2,y2", texts as "T text x,y height", block
  // references as "B name"; each with its identity checked against the table's.
  QStringList Drawn(const CQnTableBase& table) {
    QStringList out;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db_->peek(db_->modelSpaceId().handle));
    // The ids come in the order in which the entities were added, so the expected lists also fix
    // the drawing order.
    for (const dk::DkObjectId& id : space->entityIds()) {
      const auto* entity = dynamic_cast<const dk::DkEntity*>(db_->peek(id.handle));
      // Erased entities keep their place in the id list. Without this test a table drawn twice
      // would show its first drawing as well.
      if (!entity || entity->isErased()) continue;
      QString key;
      EXPECT_TRUE(GetTableIdXData(*entity, key) && key == table.TableIdText);
      if (const auto* line = dynamic_cast<const dk::DkLine*>(entity)) {
        out << QString::asprintf("L %g,%g %g,%g", line->start.x, line->start.y, line->end.x, line->end.y);
      } else if (const auto* text = dynamic_cast<const dk::DkText*>(entity)) {
        out << QStringLiteral("T %1 ").arg(text->text) + QString::asprintf("%g,%g %g", text->position.x, text->position.y, text->height);
      } else if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity)) {
        out << QStringLiteral("B ") + reference->blockName();
      }
    }
    return out;
  }
  // Measured with the drawing's own text metrics in the default style ALT0, so the expected
  // geometry holds no fixed text widths.
  double Width(const QString& text, double height) { return db_->textMetrics().width(text, QStringLiteral("ALT0"), height, 1); }
};

TEST_F(TableDrawing, ColumnsWithoutRows) {
  DefineTabrif();
  CQnTableBase table;
  table.lf_altez = 2;
  table.lf_dist = 5;
  // A fixed width of 30 is used as it is; the 0 of the next column lets its title decide the
  // width.
  table.DefineColumn(QStringLiteral("A"), QStringLiteral("Aa"), 1, 30);
  table.DefineColumn(QStringLiteral("B"), QStringLiteral("B"), 2, 0);
  table.InsertPoint = {10, 100, 0};
  dk::DkPoint3 upper{}, lower{};
  table.Draw(upper, lower);
  // The width of one W at the row text height is the margin on either side of a cell.
  const double e = Width(QStringLiteral("W"), 2);
  const double second = std::max(2 * e + Width(QStringLiteral("B"), 2.5), 0.0);
  // The largest of 2.4, 5 and 3 is 5, so the title row runs from y 100 down to 95.
  const double b = std::max(std::max(1.2 * 2, 5.0), 1.2 * 2.5);  // title height lf_altez x 1.25
  const double w = 30 + second;
  const double y = 100 - b;
  // Titles are 2.5 high but are centred with the row height of 2: 95 + (5 - 2) / 2 = 96.5.
  const double textY = y + std::max((b - 2) / 2, 0.0);
  // The order is the anchor, the horizontal lines, the titles and then the verticals. Two columns
  // need three verticals: at 10, at 10 + 30 = 40 and at the right edge.
  EXPECT_EQ(Drawn(table), QStringList({QStringLiteral("B TABRIF"), QString::asprintf("L 10,100 %g,100", 10 + w),
                                       QString::asprintf("L 10,%g %g,%g", y, 10 + w, y),
                                       QString::asprintf("T Aa %g,%g 2.5", 10 + e, textY),
                                       QString::asprintf("T B %g,%g 2.5", 40 + e, textY),
                                       QString::asprintf("L 10,100 10,%g", y), QString::asprintf("L 40,100 40,%g", y),
                                       QString::asprintf("L %g,100 %g,%g", 10 + w, 10 + w, y)}));
  EXPECT_EQ(upper.y, 100);
  // The second point returned by Draw is the lower right corner of the table.
  EXPECT_DOUBLE_EQ(lower.x, 10 + w);
  EXPECT_DOUBLE_EQ(lower.y, y);
  EXPECT_EQ(table.TableIdText.size(), 32);
  QString key;
  ASSERT_TRUE(GetTableIdXData(Entity(table.AnchorId), key));
  CQnTableBase loaded;
  loaded.LoadFromEntity(Entity(table.AnchorId));
  // Draw has stored the definition on its anchor; the test never calls SaveToEntity.
  EXPECT_EQ(qn::TextListCount(loaded.Columns), 2);

  // Saved, ezdxf finds the same identity on every line, text and the anchor.
  if (dctest::RunPython(QStringLiteral("import ezdxf"), {}).startsWith(QStringLiteral("python failed")))
    GTEST_SKIP() << "ezdxf is missing";
  const QString saved = qntest::freshDir(QStringLiteral("tabledraw")) + QStringLiteral("/table.dxf");
  dk::writeDxfFile(*db_, saved, dk::DkDxfVersion::kAC1015);
  const char* const script = R"(import ezdxf, sys
for e in ezdxf.readfile(sys.argv[1]).modelspace():
    print(e.dxftype(), [v for c, v in e.get_xdata('QN_TABID') if c == 1000][0])
)";
  // The leading blank is the one that print puts between its two arguments.
  const QString id = QLatin1Char(' ') + table.TableIdText;
  EXPECT_EQ(dctest::RunPython(QLatin1String(script), {saved}).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList({"INSERT" + id, "LINE" + id, "LINE" + id, "TEXT" + id, "TEXT" + id, "LINE" + id, "LINE" + id,
                         "LINE" + id}));
}

TEST_F(TableDrawing, NoTitlesNoRowsGivesZeroLengthVerticals) {
  DefineTabrif();
  CQnTableBase table;
  table.WithTitles = false;
  table.DefineColumn(QStringLiteral("A"), QStringLiteral("A"), 1, 10);
  dk::DkPoint3 upper{}, lower{};
  table.Draw(upper, lower);
  // With no title row and no rows the table has no height. The horizontals are left out, but each
  // column edge still gets a vertical, here with both ends at y 0. The fixed width of 10 keeps
  // text metrics out of the result.
  EXPECT_EQ(Drawn(table), QStringList({"B TABRIF", "L 0,0 0,0", "L 10,0 10,0"}));
}

TEST_F(TableDrawing, RowsWithoutTabrifAreStillDrawn) {
  // The block is not defined here, so Draw cannot place an anchor; lines and texts must still
  // appear and carry the identity.
  CQnTableBase table;
  table.WithTitles = false;
  table.lf_altez = 2;
  table.lf_dist = 5;
  table.DefineColumn(QStringLiteral("A"), QStringLiteral("A"), 1, 0);
  table.AddCell(QStringLiteral("abc"));
  table.EndRow();
  dk::DkPoint3 upper{}, lower{};
  table.Draw(upper, lower);
  const double e = Width(QStringLiteral("W"), 2);
  const double w = 2 * e + Width(QStringLiteral("abc"), 2);
  // Cell text uses height 2 where titles use 2.5. The row is lf_dist = 5 high, so the text sits at
  // -5 + (5 - 2) / 2 = -3.5.
  EXPECT_EQ(Drawn(table), QStringList({QString::asprintf("L 0,0 %g,0", w), QString::asprintf("L 0,-5 %g,-5", w),
                                       QString::asprintf("T abc %g,%g 2", e, -5 + 1.5), "L 0,0 0,-5",
                                       QString::asprintf("L %g,0 %g,-5", w, w)}));
  EXPECT_TRUE(table.AnchorId.isNull());
  // Drawn again, the old drawing goes first.
  table.Draw(upper, lower);
  // Five and not ten: the first drawing is removed even though there is no anchor to lead to it.
  EXPECT_EQ(Drawn(table).size(), 5);
}

TEST_F(Tables, TextStylesFromTheVariables) {
  // The stored text heights are multiplied by this scale, so TEXTHEIGHT2 = 2 gives a style height
  // of 4.
  SetDrawingVariable(QStringLiteral("SCALADIS"), QStringLiteral("2"), db_.get());
  for (int n = 1; n <= 5; ++n) {
    SetDrawingVariable(QStringLiteral("TEXTFONT%1").arg(n), QStringLiteral("font%1").arg(n), db_.get());
    SetDrawingVariable(QStringLiteral("TEXTHEIGHT%1").arg(n), QString::number(n), db_.get());
    // The name must match the one that UpdateTextStylesFromVars reads, letter for letter; the
    // factor of 0.8 checked on ALT2 comes from here.
    SetDrawingVariable(QStringLiteral("TEXTWIDHT%1").arg(n), QStringLiteral("0.8"), db_.get());
    SetDrawingVariable(QStringLiteral("TEXTOBLIQUE%1").arg(n), QStringLiteral("15"), db_.get());
  }
  // ALT3 exists before the update and must come through unchanged, although TEXTFONT3 and
  // TEXTHEIGHT3 hold other values.
  CreateTextStyle(QStringLiteral("ALT3"), QStringLiteral("kept"), 7, 1, 0, db_.get());
  // SIMPLEX follows the fifth set of variables. Its font file agrees with font5 once folder, case
  // and extension are set aside.
  CreateTextStyle(QStringLiteral("SIMPLEX"), QStringLiteral("/fonts/FONT5.shx"), 9, 1, 0, db_.get());
  UpdateTextStylesFromVars();
  auto style = [&](const QString& name) {
    // Returns a copy looked up by name on each call, so checks after the second update see the new
    // values.
    return *dynamic_cast<const dk::DkTextStyleTableRecord*>(db_->peek(GetTextStyleId(name, db_.get()).handle));
  };
  EXPECT_EQ(style("ALT2").font, QStringLiteral("font2"));
  EXPECT_DOUBLE_EQ(style("ALT2").height, 4);
  EXPECT_DOUBLE_EQ(style("ALT2").widthFactor, 0.8);
  // The variable holds degrees while the style record holds radians.
  EXPECT_NEAR(style("ALT2").oblique, 15 * M_PI / 180, 1e-12);
  // ALT0 takes the first set of variables, so its height is 1 × 2 = 2.
  EXPECT_EQ(style("ALT0").font, QStringLiteral("font1"));
  EXPECT_DOUBLE_EQ(style("ALT0").height, 2);
  EXPECT_EQ(style("ALT3").font, QStringLiteral("kept"));
  EXPECT_DOUBLE_EQ(style("ALT3").height, 7);
  // The font already matches (case and folder aside): SIMPLEX keeps its height.
  EXPECT_DOUBLE_EQ(style("SIMPLEX").height, 9);
  SetDrawingVariable(QStringLiteral("TEXTFONT5"), QStringLiteral("romans"), db_.get());
  UpdateTextStylesFromVars();
  // A different font makes the update rewrite SIMPLEX, with .ttf added to the name and the height
  // set to 5 × 2 = 10.
  EXPECT_EQ(style("SIMPLEX").font, QStringLiteral("romans.ttf"));
  EXPECT_DOUBLE_EQ(style("SIMPLEX").height, 10);
}

// The export code of a code table made through the table library: TAG02 on a 32-character
// key, the substitute COD_RIC only when OUT_DAT is set.
TEST(TableExportCode, SubstituteFromTheCodeTable) {
  void* tablekit = dlopen((qntest::binDir() + QStringLiteral("/Tablekit122.so")).toLocal8Bit().constData(), RTLD_NOW);
  ASSERT_NE(tablekit, nullptr) << dlerror();
  // The functions are looked up by name at run time, while decltype takes their signatures from
  // the header, so a changed declaration carries over to these pointers.
  auto open = reinterpret_cast<decltype(&DbOpenFile)>(dlsym(tablekit, "DbOpenFile"));
  auto close = reinterpret_cast<decltype(&d4close)>(dlsym(tablekit, "d4close"));
  auto appendStart = reinterpret_cast<decltype(&d4appendStart)>(dlsym(tablekit, "d4appendStart"));
  auto append = reinterpret_cast<decltype(&d4append)>(dlsym(tablekit, "d4append"));
  auto assign = reinterpret_cast<decltype(&DbAssign)>(dlsym(tablekit, "DbAssign"));
  auto assignInt = reinterpret_cast<decltype(&DbAssignInt)>(dlsym(tablekit, "DbAssignInt"));
  ASSERT_TRUE(open && close && appendStart && append && assign && assignInt);
  // A null name ends the field list, and likewise the tag list below.
  const FIELD4INFO fields[] = {{"CODICE", 'C', 32, 0, 0}, {"OUT_DAT", 'N', 1, 0, 0}, {"COD_RIC", 'C', 32, 0, 0}, {nullptr, 0, 0, 0, 0}};
  const TAG4INFO tags[] = {{"TAG02", "CODICE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  const QString file = qntest::freshDir(QStringLiteral("exportcode")) + QStringLiteral("/codes.dbf");
  DBDATA table = nullptr;
  const QString index = QString(file).replace(QStringLiteral(".dbf"), QStringLiteral(".cdx"));
  ASSERT_EQ(open(&table, reinterpret_cast<const tk_char16*>(file.utf16()), fields,
                 reinterpret_cast<const tk_char16*>(index.utf16()), tags, DB_OPEN_CREATE),
            0);
  ASSERT_NE(table, nullptr);
  // One row for each condition: K1 has a substitute and the flag, K2 has a substitute without the
  // flag, and K3 has the flag but an empty substitute.
  const struct {
    const char16_t *code, *substitute;
    int out;
  } rows[] = {{u"K1", u"NEW1", 1}, {u"K2", u"NEW2", 0}, {u"K3", u"", 1}};
  for (const auto& row : rows) {
    // A record is started, then filled, and only append writes it, so the assignments must stand
    // between the two calls.
    appendStart(table, 0);
    assign(table, u"CODICE", reinterpret_cast<const tk_char16*>(row.code));
    assign(table, u"COD_RIC", reinterpret_cast<const tk_char16*>(row.substitute));
    assignInt(table, u"OUT_DAT", row.out);
    ASSERT_EQ(append(table), 0);
  }
  // Only K1 changes. K9 has no record, and the text of 40 characters is longer than the key of 32;
  // it must come back whole, not cut to the key length.
  const std::pair<QString, QString> cases[] = {
      {"K1", "NEW1"}, {"K2", "K2"}, {"K3", "K3"}, {"K9", "K9"}, {QString(40, QLatin1Char('K')), QString(40, QLatin1Char('K'))}};
  for (const auto& [code, expected] : cases) {
    QString text = code;
    SubstituteExportCode(table, text);
    EXPECT_EQ(text, expected) << code.toStdString();
  }
  QString none = QStringLiteral("K1");
  // Without a table the text is left as it is.
  SubstituteExportCode(nullptr, none);
  EXPECT_EQ(none, QStringLiteral("K1"));
  // Closed before the library is unloaded, because the close function itself lives in that
  // library.
  close(&table);
  dlclose(tablekit);
}

}  // namespace
