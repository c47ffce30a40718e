// Drawings exchanged with other programs: the shape export as a host in C drives it (its file
// read back by LibreDWG and drawn by drawkit-convert) and event by event in process; the view
// framed for a conversion; the links to a moved UPE file renamed and saved; the editor-callback
// table's rules; and Tmp.exc written from tables made through the table library.
#include "common/debug/debug_log.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/exchange/drawing_exchange.h"
#include "engine/exchange/exc_collector.h"
#include "engine/exchange/qx_export.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/xdata_record.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/editor_callbacks.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "engine/view/dwg_write.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/tests/dwg_helpers.h"
#include "platform/win/file_names.h"
#include "platform/win/library_loader.h"
#include "platform/win/temp_files.h"

#include "drawcore_host.h"
#include "project_table_writer.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

namespace {

using namespace engine;

// Gives a view of the string's own UTF-16 buffer, not a copy. The pointer holds only while the
// QString lives unchanged, so what goes into a record is kept in a named string or a fixture field
// until the event has been sent.
const char16_t* U16(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// The entities of a block record (model space when none is named) of a database.
std::vector<const dk::DkEntity*> EntitiesOf(dk::DkDatabase& db, const dk::DkObjectId& block = {}) {
  // The entities stay owned by the database, so the returned pointers must not outlive it. A
  // handle that is not a block record fails the cast below and gives an empty list.
  const dk::DkObjectId space = block.isNull() ? db.modelSpaceId() : block;
  std::vector<const dk::DkEntity*> entities;
  const auto* record = dynamic_cast<const dk::DkBlockTableRecord*>(db.peek(space.handle));
  for (const dk::DkObjectId& id : record ? record->entityIds() : std::vector<dk::DkObjectId>{})
    entities.push_back(dynamic_cast<const dk::DkEntity*>(db.peek(id.handle)));
  // An object that is no entity is kept as a null pointer, so the size still counts it. OfKind
  // skips such entries, as a dynamic_cast of null is null.
  return entities;
}

template <class T>
std::vector<const T*> OfKind(const std::vector<const dk::DkEntity*>& entities) {
  // Keeps the order of the input. The cast also accepts derived classes: asking for DkText returns
  // attribute definitions as well, which is why the host test finds two texts.
  std::vector<const T*> found;
  for (const dk::DkEntity* e : entities)
    if (const auto* t = dynamic_cast<const T*>(e)) found.push_back(t);
  return found;
}

// Folders named qxblocks-* left in the user's temporary folder.
QStringList LeftBlockFolders() { return QDir(win::UserTempDir()).entryList({QStringLiteral("qxblocks-*")}, QDir::Dirs); }

// The plain blue fill matters: the host test later looks for blue pixels in the converted drawing.
// The path is returned so that the call can stand inside an Image(...) call.
QString WritePng(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  image.save(path);
  return path;
}

// ---- The shape export from a host in C ----

TEST(QxHostInC, OneRecordMakesADrawingOtherProgramsRead) {
  const QString dir = qntest::freshDir(QStringLiteral("qxhost"));
  const QString output = dir + QStringLiteral("/out/shapes.dwg");
  QDir().mkpath(dir + QStringLiteral("/out"));
  const QString png = WritePng(dir + QStringLiteral("/picture.png"), 40, 20);
  QProcess host;
  // The template named here is not created, so the run starts from a new drawing. The arguments
  // are the output, the template and the picture, in that order.
  host.start(QStringLiteral(QN_QX_C_HOST), {output, dir + QStringLiteral("/no_template.dwg"), png});
  // The limit is two minutes. waitForFinished also gives false when the program cannot be started,
  // so a missing host fails here and not at the exit code.
  ASSERT_TRUE(host.waitForFinished(120000));
  ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  const QStringList results = QString::fromUtf8(host.readAllStandardOutput()).trimmed().split(u'\n');
  // The host prints one "event=result" pair for each call. The tail 11, 2, 11, 2, 2, 12, 12 is a
  // group inside a group: the outer one holds one line and the inner group, the inner one holds
  // two lines. The block checks further down rest on this nesting.
  const QStringList expected = {"9=1",  "2=1",  "3=1",  "4=1",  "7=1",  "14=1", "5=1",  "5=1",  "6=1",  "6=1",
                                "11=1", "2=1",  "11=1", "2=1",  "2=1",  "12=1", "12=1", "13=1", "10=-1", "groups=untouched"};
  EXPECT_EQ(results, expected);
  // Two image events give two numbered copies in Refs beside the output, although the host was
  // handed a single picture path.
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/out/Refs/Image_1.png")));
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/out/Refs/Image_2.png")));
  // The first six bytes of a DWG name its format version. The colour checks depend on it, since
  // this version stores indexes.
  EXPECT_EQ(qntest::readFile(output).left(6), QByteArray("AC1015"));

  // Our own reader: kinds, colours, geometry and the nested blocks.
  std::unique_ptr<dk::DkDatabase> db = dk::hostServices().readFile(output);
  // A null database has to end the test here, because the lines below dereference it.
  ASSERT_TRUE(db);
  const auto model = EntitiesOf(*db);
  const auto lines = OfKind<dk::DkLine>(model);
  // Four line events were sent, and three of them fell inside groups. Only the ungrouped line may
  // remain in model space.
  ASSERT_EQ(lines.size(), 1u) << "the grouped lines went into blocks";
  // AC1015 keeps colour indexes only: a true colour is written as its nearest index.
  EXPECT_EQ(lines[0]->colorIndex(), 1) << "255 is red";
  EXPECT_EQ(OfKind<dk::DkPolyline>(model).at(0)->colorIndex(), 7);
  const auto ellipses = OfKind<dk::DkEllipse>(model);
  ASSERT_EQ(ellipses.size(), 2u);
  EXPECT_EQ(ellipses[0]->colorIndex(), 7);
  EXPECT_NEAR(ellipses[0]->majorAxis.x, 3, 1e-12);
  EXPECT_NEAR(ellipses[0]->majorAxis.y, 0, 1e-12);
  // The ratio is the minor axis over the major one: with a major axis of 3, a ratio of 1/3 means a
  // minor radius of 1.
  EXPECT_NEAR(ellipses[0]->ratio, 1.0 / 3, 1e-12);
  EXPECT_NEAR(ellipses[1]->endParam - ellipses[1]->startParam, 2 * dk::kPi, 1e-9) << "equal angles: a full ellipse";
  EXPECT_EQ(ellipses[1]->colorIndex(), 3);
  const auto splines = OfKind<dk::DkSpline>(model);
  ASSERT_EQ(splines.size(), 1u);
  // Four control points of degree 3 need 4 + 3 + 1 = 8 knots. With both ends clamped, four zeros
  // and four ones fill them and no inner knot is left.
  EXPECT_EQ(splines[0]->knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(splines[0]->colorIndex(), 5) << "0xFF0000 in Windows' order is blue";
  const auto texts = OfKind<dk::DkText>(model);
  ASSERT_EQ(texts.size(), 2u);
  // An attribute definition is also a DkText, so the two are told apart by the narrower cast and
  // not by their order in the drawing.
  const dk::DkText* centred = nullptr;
  const dk::DkAttributeDefinition* definition = nullptr;
  for (const dk::DkText* t : texts)
    if (const auto* d = dynamic_cast<const dk::DkAttributeDefinition*>(t)) definition = d;
    else centred = t;
  ASSERT_TRUE(centred && definition);
  EXPECT_EQ(centred->text, QStringLiteral("Testo centrato"));
  EXPECT_EQ(centred->hAlign, 1);
  EXPECT_EQ(centred->vAlign, 0);
  // For a centred text the anchor is the alignment point, so that is compared and not the
  // position.
  EXPECT_NEAR(centred->alignPoint.x, 5, 1e-9);
  EXPECT_NEAR(centred->alignPoint.y, 30, 1e-9);
  EXPECT_DOUBLE_EQ(centred->widthFactor, 0.81);
  EXPECT_EQ(definition->tag, QStringLiteral("SIGLA"));
  EXPECT_EQ(definition->prompt, QStringLiteral("Sigla"));
  EXPECT_TRUE(definition->text.isEmpty());
  EXPECT_EQ(OfKind<dk::DkRasterImage>(model).size(), 2u);
  const auto references = OfKind<dk::DkBlockReference>(model);
  ASSERT_EQ(references.size(), 1u) << "the outer group";
  EXPECT_EQ(references[0]->colorIndex(), 1);
  EXPECT_NEAR(references[0]->position.y, 45, 1e-9);
  // A reference stores the bare handle of its block. idOf turns it into the id that EntitiesOf
  // expects, and the same step leads from the outer block to the inner one.
  const auto outer = EntitiesOf(*db, db->idOf(references[0]->block));
  ASSERT_EQ(OfKind<dk::DkLine>(outer).size(), 1u);
  const auto inner = OfKind<dk::DkBlockReference>(outer);
  ASSERT_EQ(inner.size(), 1u) << "the inner group's reference is a member of the outer block";
  EXPECT_EQ(OfKind<dk::DkLine>(EntitiesOf(*db, db->idOf(inner[0]->block))).size(), 2u);
  // This looks at all qxblocks-* folders in the user's temporary folder, not just those of this
  // run. Another export working at the same moment could make it fail.
  EXPECT_TRUE(LeftBlockFolders().isEmpty()) << "no temporary block file is left";

  // LibreDWG reads the same kinds and counts.
  if (!dktest::haveDwgOracles()) GTEST_SKIP() << "the outside DWG readers are not installed";
  // Reached only where the outside readers are installed. The skip above leaves the whole test, so
  // without them the conversion to a picture at the end is not checked either; failures found
  // earlier still count.
  QString why;
  const QByteArray json = dktest::runDwgOracle(QStringLiteral("libredwg_read.mjs"), output, &why);
  ASSERT_FALSE(json.isEmpty()) << why.toStdString();
  EXPECT_FALSE(QJsonDocument::fromJson(json).object().contains(QStringLiteral("error")));
  // Both readers' counts by kind must agree. A file that our own reader takes but the other reads
  // differently shows up here.
  EXPECT_EQ(dktest::libredwgKindCounts(json), dktest::entityKindCounts(*db));
  const QJsonObject read = QJsonDocument::fromJson(json).object();
  QStringList colours;
  for (const QJsonValue e : read.value(QStringLiteral("entities")).toArray())
    colours << e[QStringLiteral("type")].toString() + u' ' + QString::number(e[QStringLiteral("colorIndex")].toInt());
  EXPECT_TRUE(colours.contains(QStringLiteral("LINE 1"))) << colours.join(u',').toStdString();
  EXPECT_TRUE(colours.contains(QStringLiteral("LWPOLYLINE 7")));
  EXPECT_TRUE(colours.contains(QStringLiteral("ELLIPSE 7")));
  EXPECT_TRUE(colours.contains(QStringLiteral("INSERT 1")));
  QStringList blocks;
  for (const QJsonValue b : read[QStringLiteral("tables")][QStringLiteral("BLOCK_RECORD")][QStringLiteral("entries")].toArray()) {
    // Each block becomes "name=KIND+KIND". The kinds are sorted first, so the expected text does
    // not depend on the order of the entities in the block: INSERT comes before LINE whichever was
    // written first.
    QStringList kinds;
    for (const QJsonValue e : b[QStringLiteral("entities")].toArray()) kinds << e[QStringLiteral("type")].toString();
    kinds.sort();
    blocks << b[QStringLiteral("name")].toString() + u'=' + kinds.join(u'+');
  }
  // Blocks are numbered as their groups end. The inner group ends first and takes 0, the outer one
  // takes 1.
  EXPECT_TRUE(blocks.contains(QStringLiteral("QxTempBlock0=LINE+LINE"))) << blocks.join(u',').toStdString();
  EXPECT_TRUE(blocks.contains(QStringLiteral("QxTempBlock1=INSERT+LINE"))) << "the inner block referenced inside the outer";

  // drawkit-convert draws it: the picture has red, blue and the image's pixels.
  const QString picture = dir + QStringLiteral("/shapes.png");
  QProcess convert;
  convert.start(QStringLiteral(QN_DRAWKIT_CONVERT), {output, picture});
  ASSERT_TRUE(convert.waitForFinished(120000));
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
  QImage drawn(picture);
  ASSERT_FALSE(drawn.isNull());
  // One pixel of each colour is enough. The test asks whether the shapes were drawn at all, not
  // where.
  bool red = false, image = false;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor c = drawn.pixelColor(x, y);
      // Red is judged by its lead over the other channels, so a line blended with a white
      // background still counts: (230, 120, 120) leads by 110 and passes, while white itself leads
      // by 0 and does not.
      red = red || (c.red() > 200 && c.red() - c.green() > 80 && c.red() - c.blue() > 80);  // antialiased
      image = image || (c.blue() > 200 && c.red() < 60 && c.green() < 60);
    }
  EXPECT_TRUE(red) << "the red line";
  EXPECT_TRUE(image) << "the blue picture";
}

// ---- The shape export event by event ----

// A host's record and the export run it drives, ended with the test.
class QxEvents : public ::testing::Test {
 protected:
  // output is set before any run starts, because Start hands it to the export. A test that wants
  // another place changes output, and dir if needed, before calling Start.
  void SetUp() override {
    dir = qntest::freshDir(QStringLiteral("qx"));
    output = dir + QStringLiteral("/drawing.dwg");
  }
  // The open run belongs to the export and not to this fixture. Ending it here, even after a
  // failed ASSERT, keeps it from reaching the next test, where a new start would be ignored.
  // Without an open run the event does nothing to the record.
  void TearDown() override { Send(10); }
  // Returns whatever the record holds after the call. An event that leaves the result alone
  // therefore gives back the previous value, and several tests put in a marker such as 77 or 9
  // first to tell "left alone" from "wrote 0".
  int Send(int32_t event) {
    record.event = event;
    engine::QxCallback(&record);
    return record.result;
  }
  // Begins with a blank record, so colours, flags and results of earlier events are gone. The
  // default template does not exist, which gives a new drawing.
  int Start(const QString& templatePath = QStringLiteral("missing.dwg")) {
    record = TQxRecord{};
    templateText = dir + u'/' + templatePath;
    record.text = U16(templateText);
    record.tag = U16(output);
    const int result = Send(9);
    // The texts are cleared after the start, so a later event that needs a text does not pick up
    // the template's path.
    record.text = record.tag = nullptr;
    return result;
  }
  // The numbers are moved into a field because the record holds just a pointer to them, which must
  // stay good during the call. For point lists count is the number of points, half the number of
  // values: two points are four values.
  int Shape(int32_t event, std::vector<double> values, int32_t count = 0) {
    shapeValues = std::move(values);
    record.values = shapeValues.data();
    record.count = count;
    return Send(event);
  }
  // Event 6 takes the path as its text and the box as x, y, width and height.
  int Image(const QString& file, std::vector<double> box = {0, 0, 10, 10}) {
    imageText = file;
    record.text = U16(imageText);
    const int result = Shape(6, std::move(box));
    // Cleared again, or a text event sent without a text would draw the image's path.
    record.text = nullptr;
    return result;
  }
  // Saves and reads the file back, leaving the run open for more events. A gtest ASSERT needs a
  // function that returns nothing, so this one uses EXPECT, and callers must check the returned
  // pointer before using it.
  std::unique_ptr<dk::DkDatabase> Saved() {
    EXPECT_EQ(Send(13), 1);
    return dk::hostServices().readFile(output);
  }

  TQxRecord record{};
  // templateText and imageText own the characters that record.text points at, and output those
  // behind record.tag.
  QString dir, output, templateText, imageText;
  std::vector<double> shapeValues;
};

TEST_F(QxEvents, CodesOutsideARunAndTheSimpleAnswers) {
  TQxRecord before{};
  // Values that an untouched record must still show afterwards. A result of 0 could not tell "not
  // written" from "written 0".
  before.result = 77;
  before.basePoint[0] = 5;
  for (int32_t event : {0, 1, 2, 11, 12, 13, 10}) {
    // The record is renewed for each event, so a change made by one cannot pass as the work of
    // another.
    record = before;
    EXPECT_EQ(Send(event), 77) << "without a run event " << event << " leaves the record";
    EXPECT_EQ(record.basePoint[0], 5);
  }
  record = before;
  // An unknown code is answered with 0 even when no run is open, unlike the known codes above,
  // which leave the record as it was.
  EXPECT_EQ(Send(20), 0) << "an unknown code writes 0";
  EXPECT_EQ(Send(-1), 0);
  EXPECT_EQ(record.basePoint[0], 5);
  ASSERT_EQ(Start(), 1) << "a missing template gives a new drawing";
  EXPECT_EQ(Send(0), 1);
  record.basePoint[0] = 7;
  // Event 1 answers 2 and also writes the base point: the 7 put in beforehand must turn into 1.
  EXPECT_EQ(Send(1), 2);
  EXPECT_EQ(record.basePoint[0], 1.0);
  // A marker again: if the second start wrote any answer of its own, the 5 would be gone.
  record.result = 5;
  EXPECT_EQ(Send(9), 5) << "a second start is ignored";
  EXPECT_EQ(Send(20), 0);
}

TEST_F(QxEvents, RunsWithoutADrawingAndBadInput) {
  record = TQxRecord{};
  // The answer is 0, yet a run is open from here on. The shapes, the group and the save that
  // follow all answer 0 instead of leaving the record.
  EXPECT_EQ(Send(9), 0) << "no template text: a run without a drawing";
  EXPECT_EQ(Shape(2, {0, 0, 1, 1}), 0);
  EXPECT_EQ(Send(11), 0);
  EXPECT_EQ(Send(13), 0);
  EXPECT_FALSE(QFileInfo::exists(output));
  // Needed before the next Start: the run without a drawing is still open, and a second start
  // would be ignored.
  Send(10);

  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Shape(3, {0, 0}, 1), 0) << "a one-point polyline makes nothing";
  EXPECT_EQ(Shape(14, {0, 0}, 1), 0);
  EXPECT_EQ(Shape(2, {}), 0) << "no values";
  EXPECT_EQ(Send(12), 0) << "an end of group without a begin";
  EXPECT_EQ(Shape(5, {0, 0, 1}), 0) << "a text without its text";
  EXPECT_EQ(Shape(4, {0, 0, 0, 1}), 0) << "an ellipse without a radius";
  // The same missing radius is answered differently by the two shapes: event 4 writes 0, event 7
  // does not write at all. The 9 makes the difference visible.
  record.result = 9;
  EXPECT_EQ(Shape(7, {0, 0, 0, 1, 0, 1, 0}), 9) << "an arc without a radius leaves the result";
  const QString fake = dir + QStringLiteral("/fake.png");
  // The name ends in .png but the content is text, so the refusal must come from reading the file
  // and not from its extension.
  qntest::writeFile(fake, "no picture here");
  EXPECT_EQ(Image(fake), 0) << "a file that is no image";
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/Refs/Image_1.png"))) << "and nothing is copied";
  EXPECT_EQ(Image(dir + QStringLiteral("/none.png")), 0);
  std::unique_ptr<dk::DkDatabase> db = Saved();
  ASSERT_TRUE(db);
  EXPECT_TRUE(EntitiesOf(*db).empty()) << "a save without shapes writes an empty drawing";
  EXPECT_EQ(qntest::readFile(output).left(6), QByteArray("AC1015"));
}

TEST_F(QxEvents, AKitErrorEndsAtTheCall) {
  // Set before Start, which passes the path on. The folder does not exist, so the failure appears
  // only when event 13 writes.
  output = dir + QStringLiteral("/no/such/folder/drawing.dwg");
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Shape(2, {0, 0, 1, 1}), 1);
  EXPECT_EQ(Send(13), 0) << "the file cannot be written: the result stays 0";
  // The result is 0 before this call. Without an open run it would stay 0, so the 1 shows that the
  // failed save did not end the run.
  EXPECT_EQ(Send(0), 1) << "the run goes on";
}

TEST_F(QxEvents, ShapesAsTheRecordSaysThem) {
  ASSERT_EQ(Start(), 1);
  // A colour of -32 stands for "by block" here, as the check on the first ellipse shows.
  record.colour = -32;
  record.dashed = 1;
  ASSERT_EQ(Shape(4, {0, 0, 2, 2}), 1);
  // The record keeps its fields from one event to the next, so colour and dashes have to be reset
  // or the next shapes would take them too.
  record.colour = 0;
  record.dashed = 0;
  ASSERT_EQ(Shape(4, {10, 0, 1, 3}), 1);
  // The values are centre x and y, the two radii, start and end angle, and the turn of the whole
  // arc, with angles in radians.
  ASSERT_EQ(Shape(7, {20, 0, 1, 2, 0.25, 1.0, 0.5}), 1);
  ASSERT_EQ(Shape(7, {30, 0, 2, 2, 0, dk::kPi / 2, 0}), 1);
  // One text for each alignment code, placed at y = 0 to 5. They are read back in the order they
  // were made, so text i belongs to code i.
  for (int alignment = 0; alignment <= 5; ++alignment) {
    record.alignment = alignment;
    const QString text = QStringLiteral("T%1").arg(alignment);
    record.text = U16(text);
    ASSERT_EQ(Shape(5, {0, double(alignment), 1}), 1);
  }
  record.text = nullptr;
  // Both flags together turn the polyline into a fill with its outline, two entities from one
  // event. They are reset before the splines.
  record.closed = record.filled = 1;
  record.fillColour = 0x0000FF;
  ASSERT_EQ(Shape(8, {0, 0, 4, 0, 4, 4}, 3), 1);
  record.closed = record.filled = 0;
  // Six points are enough for a cubic; the two points of the next event allow no more than degree
  // 1.
  ASSERT_EQ(Shape(14, {0, 0, 1, 1, 2, 0, 3, 1, 4, 0, 5, 1}, 6), 1);
  ASSERT_EQ(Shape(14, {0, 0, 1, 1}, 2), 1);
  std::unique_ptr<dk::DkDatabase> db = Saved();
  ASSERT_TRUE(db);
  const auto model = EntitiesOf(*db);
  const auto ellipses = OfKind<dk::DkEllipse>(model);
  // Full ellipses and arcs alike come out as DkEllipse: two from event 4, two from event 7, in the
  // order sent.
  ASSERT_EQ(ellipses.size(), 4u);
  EXPECT_EQ(ellipses[0]->colorIndex(), dk::kColorByBlock);
  EXPECT_EQ(ellipses[0]->majorAxis, (dk::DkPoint3{2, 0, 0}));
  EXPECT_EQ(ellipses[0]->ratio, 1);
  EXPECT_EQ(ellipses[1]->majorAxis, (dk::DkPoint3{0, 3, 0})) << "the major axis on the larger radius";
  EXPECT_NEAR(ellipses[1]->ratio, 1.0 / 3, 1e-12);
  // rx < ry: angles from the y axis, then the whole arc turned by rot.
  const dk::DkEllipse& arc = *ellipses[2];
  // The larger radius 2 lies on the y axis, so the major axis starts as (0, 2). Turned by 0.5 it
  // becomes (-2 sin 0.5, 2 cos 0.5), about (-0.959, 1.755).
  EXPECT_NEAR(arc.majorAxis.x, -2 * std::sin(0.5), 1e-9);
  EXPECT_NEAR(arc.majorAxis.y, 2 * std::cos(0.5), 1e-9);
  EXPECT_NEAR(arc.ratio, 0.5, 1e-12);
  // The parameter of an ellipse is not the angle seen from its centre. The angle 0.25 becomes 0.25
  // - pi/2, about -1.321, when measured from the major axis; dividing its tangent by the ratio 0.5
  // gives a parameter of about -1.444 before it is normalized.
  EXPECT_NEAR(arc.startParam, dk::normalizeAngle(std::atan2(std::sin(0.25 - dk::kPi / 2), 0.5 * std::cos(0.25 - dk::kPi / 2))), 1e-9);
  // A circular arc from 0 to a quarter turn is the first quadrant.
  const dk::DkEllipse& quarter = *ellipses[3];
  for (const auto& [param, x, y] : {std::tuple{quarter.startParam, 32.0, 0.0}, std::tuple{quarter.endParam, 30.0, 2.0}}) {
    // Points are compared and not parameters: on a circle either axis may serve as the major one,
    // so the parameters alone do not fix where the arc lies. The centre (30, 0) and radius 2 give
    // (32, 0) and (30, 2).
    const dk::DkPoint3 p = quarter.pointAt(param);
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
  }
  const auto texts = OfKind<dk::DkText>(model);
  ASSERT_EQ(texts.size(), 6u);
  // Row i holds the horizontal and vertical mode expected for alignment i. Alignment 2, for
  // example, must give 1 and 3.
  const int modes[][2] = {{0, 2}, {2, 2}, {1, 3}, {1, 0}, {1, 2}, {0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(texts[i]->hAlign, modes[i][0]) << i;
    EXPECT_EQ(texts[i]->vAlign, modes[i][1]) << i;
  }
  const auto hatches = OfKind<dk::DkHatch>(model);
  ASSERT_EQ(hatches.size(), 1u) << "the closed, filled polyline";
  EXPECT_EQ(hatches[0]->colorIndex(), 1);
  EXPECT_EQ(OfKind<dk::DkPolyline>(model).size(), 1u) << "the outline copy over the fill";
  const auto splines = OfKind<dk::DkSpline>(model);
  ASSERT_EQ(splines.size(), 2u);
  EXPECT_EQ(splines[0]->degree, 3);
  // Six points of degree 3 need 10 knots. Four at each end are clamped, which leaves two inner
  // ones at 1/3 and 2/3.
  EXPECT_EQ(splines[0]->knots, (std::vector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}));
  EXPECT_EQ(splines[1]->degree, 1);
  EXPECT_EQ(splines[1]->knots, (std::vector<double>{0, 0, 1, 1}));
}

TEST(QxSplineKnots, ClampedUniformOfEveryCount) {
  // Each case is a number of points and a degree with its knots. There are degree + 1 zeros, as
  // many ones, and points - degree - 1 evenly spaced values between them: 5 points of degree 3
  // leave one inner knot, 0.5.
  const std::pair<std::pair<int, int>, std::vector<double>> cases[] = {
      {{2, 1}, {0, 0, 1, 1}},
      {{3, 2}, {0, 0, 0, 1, 1, 1}},
      {{4, 3}, {0, 0, 0, 0, 1, 1, 1, 1}},
      {{5, 3}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
  };
  for (const auto& [shape, knots] : cases) {
    EXPECT_EQ(ClampedUniformKnots(shape.first, shape.second), knots) << shape.first;
    EXPECT_EQ(knots.size(), size_t(shape.first + shape.second + 1));
  }
}

TEST_F(QxEvents, GroupsBecomeBlocksThroughAPrivateFolder) {
  ASSERT_EQ(Start(), 1);
  // A name another user could have planted in the shared temporary folder is not used.
  const QString planted = QDir::tempPath() + QStringLiteral("/QxTempBlock0.dwg");
  // The content serves as a marker: if the export wrote its block file under this name, the text
  // would be gone when the group has ended.
  qntest::writeFile(planted, "planted");
  EXPECT_EQ(Send(11), 1);
  ASSERT_EQ(Shape(2, {0, 0, 1, 0}), 1);
  ASSERT_EQ(Shape(2, {0, 1, 1, 1}), 1);
  // The base point and colour are set after the members are drawn and before event 12. They go to
  // the block reference, which must stand at (1, 2, 0) with index 7 for white.
  record.basePoint[0] = 1;
  record.basePoint[1] = 2;
  record.colour = 0xFFFFFF;
  EXPECT_EQ(Send(12), 1);
  EXPECT_EQ(qntest::readFile(planted), QByteArray("planted"));
  QFile::remove(planted);
  std::unique_ptr<dk::DkDatabase> db = Saved();
  ASSERT_TRUE(db);
  const auto model = EntitiesOf(*db);
  ASSERT_EQ(model.size(), 1u) << "one block reference, the two lines gone";
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(model[0]);
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->colorIndex(), 7);
  EXPECT_EQ(reference->position, (dk::DkPoint3{1, 2, 0}));
  EXPECT_EQ(reference->blockName(), QStringLiteral("QxTempBlock0"));
  EXPECT_EQ(OfKind<dk::DkLine>(EntitiesOf(*db, db->idOf(reference->block))).size(), 2u);
  // Ends the run before looking for leftover folders. The second event 10 sent by TearDown then
  // meets no open run, which is harmless.
  Send(10);
  EXPECT_TRUE(LeftBlockFolders().isEmpty());
}

// The output's folder is a path, not a pattern: "%1" and "%2" in it stay.
TEST_F(QxEvents, ImagesGoBesideAnOutputWhoseFolderHoldsPercentSigns) {
  // A folder name that QString::arg would take for placeholders. If the path were used as a
  // pattern, the image number would land in the folder's name and the copy would go elsewhere.
  dir += QStringLiteral("/%1%2");
  QDir().mkpath(dir);
  // SetUp built output from the old folder, so it has to be set again after dir changes.
  output = dir + QStringLiteral("/drawing.dwg");
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Image(WritePng(dir + QStringLiteral("/photo.png"), 20, 10)), 1);
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/Refs/Image_1.png")));
}

TEST_F(QxEvents, ImagesCopiedBesideTheOutput) {
  ASSERT_EQ(Start(), 1);
  const QString png = WritePng(dir + QStringLiteral("/photo.png"), 200, 100);
  // 255 is red. The two images must take it as index 1, while the drawing placed further down must
  // not, although the record still holds it.
  record.colour = 255;
  ASSERT_EQ(Image(png, {5, 5, 20, 20}), 1);
  ASSERT_EQ(Image(png, {5, 30, 20, 20}), 1);
  const QString wmf = dir + QStringLiteral("/chart.WMF");
  qntest::writeFile(wmf, "metafile");
  // The answer 0 means that no entity was made, yet the copy exists. Its number is 1 although
  // Image_1.png is already there, so numbers are counted apart for each extension.
  EXPECT_EQ(Image(wmf), 0) << "a metafile is only copied";
  EXPECT_EQ(qntest::readFile(dir + QStringLiteral("/Refs/Image_1.WMF")), QByteArray("metafile"));

  // A drawing as image: a reference fitted into the box, less 1% on each side, centred.
  auto part = dk::DkDatabase::create();
  auto square = std::make_unique<dk::DkPolyline>();
  // A rectangle of 10 by 5, so its proportions differ from the square box it is fitted into.
  square->vertices = {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 5, 0}}, {{0, 5, 0}}};
  square->closed = true;
  AppendToModelSpace(std::move(square), part.get());
  const QString partFile = dir + QStringLiteral("/part.DWG");
  WriteDwgFile(*part, partFile, 23);
  ASSERT_EQ(Image(partFile, {100, 100, 51, 51}), 1);

  std::unique_ptr<dk::DkDatabase> db = Saved();
  ASSERT_TRUE(db);
  const auto model = EntitiesOf(*db);
  const auto images = OfKind<dk::DkRasterImage>(model);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->colorIndex(), 1);
  // u and v are the steps of one pixel, so the drawn size is the step times the pixel count. The
  // 200 by 100 picture in a box of 20 by 20 is drawn 20 wide and 10 high.
  EXPECT_NEAR(images[0]->u.x * images[0]->widthPixels, 20, 1e-9) << "the wider side fills the box";
  EXPECT_NEAR(images[0]->v.y * images[0]->heightPixels, 10, 1e-9);
  // A picture starts at the box's own corner even where it does not fill the height, unlike the
  // drawing below, which is moved to the middle.
  EXPECT_EQ(images[1]->position, (dk::DkPoint3{5, 30, 0}));
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/Refs/Image_1.png")));
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/Refs/Image_2.png")));
  const auto references = OfKind<dk::DkBlockReference>(model);
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(references[0]->blockName(), QStringLiteral("Image_1"));
  EXPECT_EQ(references[0]->colorIndex(), dk::kColorByLayer) << "the drawing keeps its own colours";
  dk::DkPoint3 minimum, maximum;
  ASSERT_TRUE(GetEntityExtents(references[0], minimum, maximum));
  // The width 50 agrees with 51 / 1.02, a scale of 5 for a part 10 wide; 51 * 0.98 would give
  // 49.98 and fail.
  EXPECT_NEAR(maximum.x - minimum.x, 50, 1e-6);
  EXPECT_NEAR(maximum.y - minimum.y, 25, 1e-6);
  // The margin is 1% of the box: 100 + 0.51. The part is 25 high where 50 is free, so half of the
  // rest, 12.5, is added below it in y.
  EXPECT_NEAR(minimum.x, 100.51, 1e-6);
  EXPECT_NEAR(minimum.y, 100.51 + 12.5, 1e-6);
}

TEST_F(QxEvents, EveryImageNumberTakenIsRefused) {
  ASSERT_EQ(Start(), 1);
  const QString refs = dir + QStringLiteral("/Refs");
  QDir().mkpath(refs);
  // Takes all the numbers from 1 to 9999. Each file holds its own number as text, so an
  // overwritten one would be noticed by its content.
  for (int n = 1; n <= 9999; ++n) qntest::writeFile(QStringLiteral("%1/Image_%2.png").arg(refs).arg(n), QByteArray::number(n));
  const QString png = WritePng(dir + QStringLiteral("/photo.png"), 4, 4);
  EXPECT_EQ(Image(png), 0);
  EXPECT_EQ(qntest::readFile(refs + QStringLiteral("/Image_9999.png")), QByteArray("9999")) << "not overwritten";
}

// ---- Conversion framing ----

TEST(ExchangeConversion, FramesTheModelAsTheFormulaSays) {
  const QString dir = qntest::freshDir(QStringLiteral("conversion"));
  auto source = dk::DkDatabase::create();
  auto line = std::make_unique<dk::DkLine>();
  // The line spans 100 by 50 with its middle at (60, 45); the framing checks below are worked out
  // from these numbers.
  line->start = {10, 20, 0};
  line->end = {110, 70, 0};
  AppendToModelSpace(std::move(line), source.get());
  auto definition = std::make_unique<dk::DkAttributeDefinition>();
  definition->tag = QStringLiteral("FAR");
  definition->text = QStringLiteral("lontano");
  // Placed far from the line, so that a frame which still included it would have its centre well
  // away from (60, 45).
  definition->position = definition->alignPoint = {1000, 1000, 0};
  AppendToModelSpace(std::move(definition), source.get());
  const QString file = dir + QStringLiteral("/frame.dwg");
  WriteDwgFile(*source, file, 25);

  DcView* handle = OpenDwg(dctest::U(file).c_str(), nullptr, DC_CANVAS_DC, 0, nullptr, nullptr);
  ASSERT_NE(handle, nullptr);
  // The handle given out is the address of the CDwg itself, so the cast reaches the camera and
  // database that the exported calls work on.
  auto* view = reinterpret_cast<CDwg*>(handle);
  dk::DkGsView* camera = view->FirstView();
  ASSERT_TRUE(camera);
  // Copied by value before the calls, to be compared with the live camera afterwards.
  const dk::DkPoint3 target = camera->target();
  const double field = camera->fieldHeight();
  // A first argument of 0 or a fifth of 0 must each be enough to make the call do nothing. The
  // camera is therefore compared exactly, with no tolerance.
  for (const auto& [a, d] : {std::pair{0, 1.0}, std::pair{1, 0.0}}) {
    ::PrepareForConversion(handle, a, 1, 1, d, 1);
    EXPECT_EQ(camera->target(), target);
    EXPECT_EQ(camera->fieldHeight(), field);
  }
  for (const dk::DkEntity* e : EntitiesOf(*view->Database())) EXPECT_TRUE(e->isVisible()) << "untouched";

  ::PrepareForConversion(handle, 2, 1, 4, 0.5, 1);
  // The definition is hidden and not removed: it is still among the model's entities, and the test
  // reads its visibility.
  for (const dk::DkEntity* e : EntitiesOf(*view->Database()))
    if (dynamic_cast<const dk::DkAttributeDefinition*>(e)) {
      EXPECT_FALSE(e->isVisible());
    }
  EXPECT_NEAR(camera->target().x, 60, 1e-9) << "centred on the line alone";
  EXPECT_NEAR(camera->target().y, 45, 1e-9);
  // W 100, H 50: s = 1 / max(100 / 2, 50 / 1) = 0.02; zoomed by 4 / (0.02 * 0.5) = 400.
  const double zoomed = camera->fieldHeight();
  // Overwrites the camera's field, so the zoomed value had to be read first. The definition is
  // hidden by now, which makes this the plain frame of the line that the factor 400 refers to.
  camera->zoomToExtents(1.0);
  EXPECT_NEAR(zoomed, camera->fieldHeight() / 400, 1e-9 * camera->fieldHeight());
  FreeDwg(handle);
}

// ---- UPE links ----

class ExchangeUpeRefs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = qntest::freshDir(QStringLiteral("upe"));
    file = dir + QStringLiteral("/Proj/schema.dwg");
    QDir().mkpath(dir + QStringLiteral("/Proj"));
    db = dk::DkDatabase::create();
    // The drawing needs its file name before any link is made: links near it are stored relative
    // to its folder, and saving writes to that name.
    db->setFileName(file);
    // ChangeUpeRefs and ChangeUpeRefsInDrawing are given no database here and work on the current
    // one.
    SetCurrentDrxDb(db.get());
    PrepareLastDrawingName(file);
  }
  // The current-drawing pointer is cleared while db still exists, since the fixture's fields are
  // destroyed after TearDown.
  void TearDown() override { SetCurrentDrxDb(nullptr); }
  // The line itself has no length and does not matter; it only carries the link.
  dk::DkObjectId Linked(const QString& path) {
    const dk::DkObjectId id = AppendToModelSpace(std::make_unique<dk::DkLine>(), db.get());
    SetUpeLink(id, QStringLiteral("L1"), 3, path, true);
    return id;
  }
  // The path as GetUpeLink gives it back to callers, which can differ from the text in the record
  // that Stored reads.
  QString LinkOf(const dk::DkObjectId& id) {
    QString code, path;
    int32_t kind = 0;
    GetUpeLink(id, code, kind, path);
    return path;
  }
  // The path as stored in the link's record.
  QString Stored(const dk::DkObjectId& id) {
    dk::DkXrecord* record = GetEntityXrecord(id, QStringLiteral("QNUPELINK"), dk::DkOpenMode::kForRead, false);
    if (!record) return QString();
    // The chain is taken into a local value first, so the record can be closed before the text is
    // read. The path is the third item; a shorter chain gives an empty string.
    const dk::DkResBufChain data = record->data();
    record->close();
    return data.size() > 2 ? data[2].text : QString();
  }

  QString dir, file;
  std::unique_ptr<dk::DkDatabase> db;
};

TEST_F(ExchangeUpeRefs, LinksToTheOldFileTakeTheNewOne) {
  const dk::DkObjectId windows = Linked(QStringLiteral("C:\\Proj\\Loads.upe"));
  // The folder name holds a dot and the file has no extension, so text cut at the last dot would
  // leave just "C:\Proj".
  const dk::DkObjectId dotted = Linked(QStringLiteral("C:\\Proj.old\\Loads"));
  const dk::DkObjectId other = Linked(QStringLiteral("C:\\Proj\\Other.upe"));
  const dk::DkObjectId local = Linked(dir + QStringLiteral("/Proj/Loads.upe"));
  // The old name differs in case and has no extension, yet must match the first link, which keeps
  // its own .upe on the new path. The other three must not change.
  ChangeUpeRefsInDrawing(QStringLiteral("c:\\proj\\LOADS"), QStringLiteral("D:\\New\\Supply"));
  EXPECT_EQ(win::nativePath(LinkOf(windows)).toLower(), win::nativePath(QStringLiteral("D:\\New\\Supply.upe")).toLower());
  EXPECT_EQ(LinkOf(other), QStringLiteral("C:\\Proj\\Other.upe"));
  EXPECT_EQ(LinkOf(dotted), QStringLiteral("C:\\Proj.old\\Loads")) << "compared whole: not the old file";
  ChangeUpeRefsInDrawing(QStringLiteral("c:\\proj.OLD\\loads"), QStringLiteral("D:\\New\\Supply"));
  EXPECT_EQ(win::nativePath(LinkOf(dotted)).toLower(), win::nativePath(QStringLiteral("D:\\New\\Supply")).toLower())
      << "no extension to keep";

  // Linux paths alike, stored relative to the drawing's folder.
  ASSERT_EQ(ChangeUpeRefs((dir + QStringLiteral("/PROJ/loads")), dir + QStringLiteral("/New/Supply")), 1);
  // The drawing lies in Proj and the new file in its neighbour New, hence one step up. Both sides
  // are compared in lower case, so the check does not depend on how the letters are stored.
  EXPECT_EQ(Stored(local).toLower(), QStringLiteral("./../new/supply.upe"));
  EXPECT_EQ(qntest::readFile(file).left(6), QByteArray("AC1018")) << "saved over its own file";
  std::unique_ptr<dk::DkDatabase> back = dk::hostServices().readFile(file);
  ASSERT_TRUE(back);
  SetCurrentDrxDb(back.get());
  const auto lines = EntitiesOf(*back);
  ASSERT_EQ(lines.size(), 4u);
  // The link is looked up again in the file read back, so it was saved and not just changed in
  // memory. The fourth line is the one with the local path.
  EXPECT_EQ(Stored(back->idOf(lines[3]->handle())).toLower(), QStringLiteral("./../new/supply.upe"));
}

TEST_F(ExchangeUpeRefs, AFileThatCannotBeWrittenGivesZero) {
  Linked(QStringLiteral("/p/Loads.upe"));
  // Written first so that there is content to compare after the refused save.
  WriteDwgFile(*db, file, 25);
  const QByteArray before = qntest::readFile(file);
  // Takes away the right to write. This works for an ordinary user; the superuser of a Unix system
  // is not held back by these bits.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  EXPECT_EQ(ChangeUpeRefs(QStringLiteral("/p/loads"), QStringLiteral("/q/Supply")), 0);
  EXPECT_EQ(qntest::readFile(file), before);
  // The file can be written again, so the next 0 comes from the missing file name and not from the
  // permissions.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  db->setFileName(QString());
  EXPECT_EQ(ChangeUpeRefs(QStringLiteral("/p/loads"), QStringLiteral("/q/Supply")), 0) << "a drawing without a file";
  SetCurrentDrxDb(nullptr);
  EXPECT_EQ(::ChangeUpeRefs(nullptr, u"/p/loads", nullptr), 0) << "no drawing";
}

// ---- The editor-callback table ----

intptr_t AnswerOne(int32_t, void*, int32_t) { return 1; }
// Two functions with different answers, so the returned number tells whose registration an id
// belongs to.
intptr_t AnswerTwo(int32_t, void*, int32_t) { return 2; }

TEST(ExchangeEditorCallbacks, FirstRegistrationWinsAndUnknownIdsAnswerNull) {
  {
    // 7003 stands before 7001 on purpose: the lookup must not rely on the order of the caller's
    // list.
    TEditorCallbackRegistration first({{7003, AnswerOne}, {7001, AnswerOne}});
    TEditorCallbackRegistration second({{7001, AnswerTwo}, {7002, AnswerTwo}});
    EXPECT_EQ(QnEditorCallback(7001, nullptr, 0), 1) << "the first function of an id stays";
    EXPECT_EQ(QnEditorCallback(7002, nullptr, 0), 2);
    EXPECT_EQ(QnEditorCallback(7003, nullptr, 0), 1);
    // 7000 and 7004 lie just below and just above the registered ids, where a search through the
    // table would first go wrong.
    EXPECT_EQ(QnEditorCallback(7000, nullptr, 0), 0);
    EXPECT_EQ(QnEditorCallback(7004, nullptr, 0), 0);
    EXPECT_TRUE(HasEditorCallback(88)) << "the engine's own stay beside them";
  }
}

// ---- Tmp.exc ----

// The utilities and table libraries of the program folder, the suite's folders in a fresh
// common folder; DB050.DBF and D_070.DBF made through them.
class ExchangeExcFile : public ::testing::Test, protected engine_test::TProjectTableWriter {
 protected:
  static void SetUpTestSuite() { engine_test::UseFreshCommonFolder(); }
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test works without the
    // table libraries.
    ASSERT_TRUE(Load());
    dir = qntest::freshDir(QStringLiteral("exc"));
    scratch = dir + QStringLiteral("/Tmp.exc");
    db = dk::DkDatabase::create();
    // The base name of this file appears in capitals, as IMPIANTO, in each expected line.
    db->setFileName(dir + QStringLiteral("/Impianto.dwg"));
    SetCurrentDrxDb(db.get());
    // Extended data needs its application name registered in the drawing, so this comes before the
    // first duct record is written.
    EnsureRegApp(QStringLiteral("QnConductId"), db.get());
    SetDrawingVariable(QStringLiteral("UNITAMIS"), QStringLiteral("1"), db.get());
    // The registry keeps its values from test to test, and one test sets both of these to 1. They
    // are put back to 0 here.
    qn::RegWriteInt(kExcKey, QStringLiteral("SheckCodes"), 0);
    qn::RegWriteInt(kExcKey, QStringLiteral("WithSigla"), 0);
    // The tables lie in the folder shared by the whole suite. Emptying this one removes the
    // substitute code that another test leaves in it.
    Fill(u"D_070.DBF", {});
  }
  void TearDown() override { SetCurrentDrxDb(nullptr); }

  // A duct: a line of the length with the record's values.
  dk::DkObjectId Duct(double length, const std::vector<std::pair<QString, QString>>& values, const QString& layer = QStringLiteral("0")) {
    auto line = std::make_unique<dk::DkLine>();
    line->end = {length, 0, 0};
    line->setLayer(layer);
    const dk::DkObjectId id = AppendToModelSpace(std::move(line), db.get());
    // The line is added to the drawing first, because the duct record is written through its id.
    CDuctData duct;
    for (const auto& [key, value] : values) duct.SetValue(key, value);
    duct.WriteXData(id);
    return id;
  }
  QString Handle(const dk::DkObjectId& id) { return QString::number(id.handle, 16).toUpper(); }
  // One line of the file as its fields would be written, ended by CR LF.
  static QByteArray Line(const QStringList& fields) {
    // The separator is the single byte 0xA6 in Latin-1. In UTF-8 it would be two bytes and the
    // comparison would fail.
    return fields.join(QChar(0xA6)).toLatin1() + "\r\n";
  }
  QByteArray Written() {
    // The old file goes first, so what is read back can only come from this call.
    QFile::remove(scratch);
    WriteExcFile(scratch, *db);
    return qntest::readFile(scratch);
  }
  static inline const QString kExcKey = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Exc");
  QString dir, scratch;
  std::unique_ptr<dk::DkDatabase> db;
};

// The fields of a line: handle, quantity, layer, duct id, code, unit factor, with tag.
QStringList Fields(const QString& handle, const char* quantity, const QString& layer, const QString& id, const QString& code,
                   const char* factor, const char* tag = "0") {
  // The quantity is ten characters wide with three decimals and the factor twelve wide with five,
  // both padded on the left. The padding is part of the comparison.
  return {"I", "", handle, quantity, layer, id, "", code, factor, "", "IMPIANTO", "", "", "", "", tag};
}

TEST_F(ExchangeExcFile, DuctsPricedByTheArticleTable) {
  // The two articles have the same length and accessory and differ in CNT_AC1, which decides how
  // the accessory's quantity is worked out.
  const QString articles = Fill(u"DB050.DBF", {{{u"COD_CAN", QStringLiteral("CAN-1")},
                                                {u"CODICE2", QStringLiteral("ART-1")},
                                                {u"LEN_GTH", QStringLiteral("3000")},
                                                {u"COD_AC1", QStringLiteral("ACC")},
                                                {u"NUM_AC1", QStringLiteral("2")},
                                                {u"CNT_AC1", QStringLiteral("1")}},
                                               {{u"COD_CAN", QStringLiteral("CAN-2")},
                                                {u"CODICE2", QStringLiteral("ART-2")},
                                                {u"LEN_GTH", QStringLiteral("3000")},
                                                {u"COD_AC1", QStringLiteral("ACC")},
                                                {u"NUM_AC1", QStringLiteral("2")},
                                                {u"CNT_AC1", QStringLiteral("0")}}});
  // An independent reader checks the table first, so a wrong price line further down cannot be
  // blamed on a badly written table.
  EXPECT_EQ(ReadByDbfread(articles, QStringLiteral("COD_CAN,LEN_GTH,NUM_AC1")).toStdString(),
            "COD_CAN=CAN-1;LEN_GTH=3000;NUM_AC1=2\nCOD_CAN=CAN-2;LEN_GTH=3000;NUM_AC1=2");
  // Type 0 is measured by length: 12500 * 2 / 1000 = 25.000. Without an article code the factor is
  // 1.
  const dk::DkObjectId bare = Duct(12500, {{"TYPE", "0"}, {"MOLT", "2"}, {"ID", "D1"}}, QStringLiteral("CANALI"));
  // The duct's code is looked up in COD_CAN and written as CODICE2, with the factor 1000 / 3000 =
  // 0.33333. With CNT_AC1 at 1 the accessory goes by whole lengths: 25 / 3 = 8.33 counts as 9,
  // times 2 is 18.
  const dk::DkObjectId pieces = Duct(12500, {{"TYPE", "0"}, {"MOLT", "2"}, {"ID", "D2"}, {"CODICE2", "CAN-1"}, {"COD_ACC", "ACC"}});
  // With CNT_AC1 at 0 the accessory follows the measured quantity: 25 * 2 = 50. The codes in
  // COD_ACC are split at the semicolon, and B, which the article does not list, gets 1.
  const dk::DkObjectId whole = Duct(12500, {{"TYPE", "0"}, {"MOLT", "2"}, {"ID", "D3"}, {"CODICE2", "CAN-2"}, {"COD_ACC", "ACC;B"}});
  // Type 1 is counted and not measured. Its multiplier 0 gives a quantity of 0, which is written
  // as 1.
  const dk::DkObjectId counted = Duct(1, {{"TYPE", "1"}, {"MOLT", "0"}, {"ID", "D4"}, {"CODICE2", "NOWHERE"}, {"COD_ACC", "A;B"}});
  const dk::DkObjectId zero = Duct(0, {{"TYPE", "0"}, {"ID", "D5"}});
  AppendToModelSpace(std::make_unique<dk::DkLine>(), db.get());  // no duct record
  QByteArray expected;
  expected += Line(Fields(Handle(bare), "    25.000", "CANALI", "D1", "", "     1.00000"));
  expected += Line(Fields(Handle(pieces), "    25.000", "0", "D2", "ART-1", "     0.33333"));
  expected += Line(Fields(Handle(pieces), "    18.000", "0", "D2", "ACC", "     1.00000"));
  expected += Line(Fields(Handle(whole), "    25.000", "0", "D3", "ART-2", "     0.33333"));
  expected += Line(Fields(Handle(whole), "    50.000", "0", "D3", "ACC", "     1.00000"));
  expected += Line(Fields(Handle(whole), "     1.000", "0", "D3", "B", "     1.00000"));
  // Not in the article table: the factor 1, not the line's before.
  expected += Line(Fields(Handle(counted), "     1.000", "0", "D4", "NOWHERE", "     1.00000"));
  expected += Line(Fields(Handle(counted), "     1.000", "0", "D4", "A", "     1.00000"));
  expected += Line(Fields(Handle(counted), "     1.000", "0", "D4", "B", "     1.00000"));
  // A quantity of 0 is written 1.
  expected += Line(Fields(Handle(zero), "     1.000", "0", "D5", "", "     1.00000"));
  const QByteArray written = Written();
  // The whole file is compared at once, so the order counts too: ducts as they stand in the
  // drawing, each followed by its accessories.
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written.count('\n'), 10);
  EXPECT_EQ(written.count("\r\n"), 10) << "every line feed with its carriage return";
}

TEST_F(ExchangeExcFile, MultiplierAndTypeReadByTheirLeadingNumber) {
  Fill(u"DB050.DBF", {});
  // "2.0" must be read as 2, and the quantity is again 12500 * 2 / 1000 = 25.000.
  const dk::DkObjectId decimal = Duct(12500, {{"TYPE", "0"}, {"MOLT", "2.0"}, {"ID", "D1"}});
  // The number at the start counts and the rest is dropped: "1x" is type 1, and " 3 pezzi" is 3
  // despite the leading blank. A counted duct ignores its length, so the quantity is 3.000.
  const dk::DkObjectId suffixed = Duct(12500, {{"TYPE", "1x"}, {"MOLT", " 3 pezzi"}, {"ID", "D2"}});
  EXPECT_EQ(Written(), Line(Fields(Handle(decimal), "    25.000", "0", "D1", "", "     1.00000")) +
                           Line(Fields(Handle(suffixed), "     3.000", "0", "D2", "", "     1.00000")));
}

TEST_F(ExchangeExcFile, TagFlagCodeSubstitutesAndEightBits) {
  Fill(u"DB050.DBF", {});
  // The substitute is in the table from the start, but with the settings at 0 the first file must
  // still show OLD.
  Fill(u"D_070.DBF", {{{u"CODICE2", QStringLiteral("OLD")}, {u"OUT_DAT", QStringLiteral("1")}, {u"COD_RIC", QStringLiteral("NEW")}}});
  const dk::DkObjectId duct = Duct(1000, {{"TYPE", "1"}, {"ID", QStringLiteral("Città")}, {"CODICE2", "OLD"}});
  EXPECT_EQ(Written(), Line(Fields(Handle(duct), "     1.000", "0", QStringLiteral("Città"), "OLD", "     1.00000")))
      << "é stays one byte";
  // Nothing in the drawing changes between the two files. The settings alone turn OLD into NEW and
  // the last field into 1.
  qn::RegWriteInt(kExcKey, QStringLiteral("SheckCodes"), 1);
  qn::RegWriteInt(kExcKey, QStringLiteral("WithSigla"), 1);
  EXPECT_EQ(Written(), Line(Fields(Handle(duct), "     1.000", "0", QStringLiteral("Città"), "NEW", "     1.00000", "1")));

  // Beyond U+00FF: "?" in its place, and the line named in the debug log.
  const QString log = dir + QStringLiteral("/debug.txt");
  qn::RegWriteInt(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("QnDebug"), 1);
  qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("QnDebugFile"), log);
  // The existing record is read first and only its ID changed, so the type and code written for
  // the duct stay the same.
  CDuctData record;
  ASSERT_TRUE(record.ReadXData(duct));
  record.SetValue(QStringLiteral("ID"), QStringLiteral("Ω-1"));
  record.WriteXData(duct);
  const QByteArray written = Written();
  EXPECT_EQ(written, Line(Fields(Handle(duct), "     1.000", "0", QStringLiteral("?-1"), "NEW", "     1.00000", "1")));
  // The log keeps the letter that the Latin-1 file had to replace, so the affected line can still
  // be found.
  EXPECT_TRUE(QString::fromUtf8(qntest::readFile(log)).contains(QStringLiteral("Ω-1")));
  // The setting would stay in the registry and keep the log on for the tests that follow.
  qn::RegWriteInt(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("QnDebug"), 0);
}

TEST_F(ExchangeExcFile, AFileThatCannotBeOpenedGetsNothing) {
  Fill(u"DB050.DBF", {});
  const dk::DkObjectId duct = Duct(1000, {{"TYPE", "1"}, {"ID", "D1"}});
  WriteExcFile(dir + QStringLiteral("/missing/Tmp.exc"), *db);
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/missing/Tmp.exc")));
  // A second export in the same process works normally, so the failed one left no table open
  // behind it.
  EXPECT_EQ(Written(), Line(Fields(Handle(duct), "     1.000", "0", "D1", "", "     1.00000"))) << "the tables were closed";
}

TEST_F(ExchangeExcFile, TerminalCodesOnceWhateverTheCase) {
  auto* blocks = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("MORSETTO"));
  const dk::DkObjectId block = blocks->add(std::move(record));
  // The block table is closed before the references are added, which ends the write access to it.
  blocks->close();
  // Two spellings of one code, a second code and an empty one: two entries are expected from the
  // four references.
  for (const QString& code : {QStringLiteral("x1"), QStringLiteral("X1"), QStringLiteral("x2"), QString()}) {
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = block.handle;
    // The reference goes into the drawing first and is then opened again for writing, so that the
    // attribute joins an object which already has its id.
    const dk::DkObjectId id = AppendToModelSpace(std::move(reference), db.get());
    auto* opened = db->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    auto attribute = std::make_unique<dk::DkAttribute>();
    attribute->tag = QStringLiteral("cod_mor");
    attribute->text = code;
    opened->appendAttribute(std::move(attribute));
    opened->close();
  }
  // Starts as null; CollectTerminalCodes hangs its list on it, and the test has to free that list
  // at the end.
  TAttr* terminals = nullptr;
  ASSERT_TRUE(CollectTerminalCodes(*db, terminals));
  ASSERT_EQ(qn::TextListCount(terminals), 2);
  EXPECT_EQ(qn::AttrTag(*terminals), QStringLiteral("M:x2")) << "newest first";
  // The first spelling met is kept: x1 was added before X1, so the entry reads x1.
  EXPECT_EQ(qn::AttrTag(*terminals->Next), QStringLiteral("M:x1"));
  // The value stays 1 although the code occurs twice, so it is not a count of the references.
  EXPECT_EQ(qn::AttrValue(*terminals->Next), QStringLiteral("1"));
  FreeAttrChain(&terminals);
}

}  // namespace
