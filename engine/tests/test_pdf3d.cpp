// 3D publishing: the model tree the publish context builds from a host's nodes, and a host in
// C that drives the steps through the loaded library.
#include "engine/pdf3d/pdf3d_annotation.h"
#include "engine/pdf3d/prc_builder.h"
#include "engine/pdf3d/prc_double_codes.h"
#include "engine/pdf3d/prc_file.h"
#include "engine/pdf3d/publish_context.h"

#include "common/trees/text_list.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/win/library_loader.h"
#include "prc_reader.h"
#include "engine/tests/pdf_read_back.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>

using engine::TPrcBox;
using engine::TPrcProductOccurrence;

namespace {

// The utilities library's stand-in, loaded before any context binds the library by name.
win::HMODULE ToolbenchStub() {
  // The function-local static loads the library at the first call and hands back the same handle
  // afterwards, so a test may call this for its effect alone, before it initialises a context.
  static const win::HMODULE stub = win::LoadLibrary(QStringLiteral(QN_PDF3D_TOOLBENCH_STUB));
  return stub;
}

// Appends to the model space and gives back the id, since ownership of the entity moves into the
// database with the unique_ptr. The space is closed again before returning, so the next call can
// open it for writing.
dk::DkObjectId AddEntity(dk::DkDatabase& db, std::unique_ptr<dk::DkEntity> entity) {
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = space->appendEntity(std::move(entity));
  space->close();
  return id;
}

// A panel drawing of a line, an arc and a circle apart from each other, and a text.
struct TPanel {
  // The order of the blocks fixes the indexes the tests use: handles[0] is the line, [1] the arc,
  // [2] the circle, [3] the text. Handles are kept as hexadecimal text without a prefix, the form
  // in which AddEntityNode is given them.
  TPanel() : db(dk::DkDatabase::create()) {
    auto line = std::make_unique<dk::DkLine>();
    line->start = {0, 0, 0};
    line->end = {100, 0, 0};
    handles << QString::number(AddEntity(*db, std::move(line)).handle, 16);
    auto arc = std::make_unique<dk::DkArc>();
    arc->center = {200, 50, 0};
    arc->radius = 10;
    // Ending at pi makes this the upper half circle, so the arc spans x 190..210 and y 50..60. The
    // poster test counts on nothing of it lying below y = 50.
    arc->endAngle = dk::kPi;
    handles << QString::number(AddEntity(*db, std::move(arc)).handle, 16);
    auto circle = std::make_unique<dk::DkCircle>();
    // The one entity raised off z = 0, so its box can be told from the others by a least z of 5.
    circle->center = {300, 300, 5};
    circle->radius = 20;
    handles << QString::number(AddEntity(*db, std::move(circle)).handle, 16);
    auto text = std::make_unique<dk::DkText>();
    text->text = QStringLiteral("QUADRO");
    handles << QString::number(AddEntity(*db, std::move(text)).handle, 16);
  }
  // A context made with ExportDatabase on this pointer only borrows the database. Tests declare
  // the panel before the context, so that it is destroyed after it.
  std::unique_ptr<dk::DkDatabase> db;
  QStringList handles;  // line, arc, circle, text
};

// A context publishing the panel, with its model started.
struct TStartedContext {
  explicit TStartedContext(dk::DkDatabase& db, const QString& root = QString(), double scale = 0) {
    ToolbenchStub();
    engine::InitPublishContext(&ctx);
    engine::ExportDatabase(&ctx, &db);
    // The context takes the builder over; no test deletes it, and ReleasePublishContext is where
    // it goes. An empty root name becomes "Root" and a scale of 0 becomes a unit scale of 1.
    ctx.Builder = new engine::CPrcBuilder(db, root, scale);
  }
  ~TStartedContext() { engine::ReleasePublishContext(&ctx); }
  // A copy would hold the same raw pointers and its destructor would release them a second time.
  TStartedContext(const TStartedContext&) = delete;
  TStartedContext& operator=(const TStartedContext&) = delete;
  // An empty handle asks for a group; the handle of an entity asks for a node with that entity's
  // geometry. The index is the depth at which the node is placed.
  bool Node(const QString& handle, const QString& name, int index, const TAttr* attributes = nullptr) {
    return engine::AddEntityNode(&ctx, handle, name, index, attributes);
  }
  const TPrcProductOccurrence& Root() const { return ctx.Builder->Root(); }
  engine::TQnPdfPublish_Utils ctx;
};

// Looks at direct children alone and returns the first of that name, or nullptr. A deeper node has
// to be reached level by level, which also proves where it hangs.
const TPrcProductOccurrence* Child(const TPrcProductOccurrence& parent, const QString& name) {
  for (const TPrcProductOccurrence* child : parent.children)
    if (child->name == name) return child;
  return nullptr;
}

// Touching faces count as enclosed. An empty box, whose least exceeds its greatest, can pass as
// the inner one, so callers check Valid() on the boxes as well.
bool Encloses(const TPrcBox& outer, const TPrcBox& inner) {
  for (int i = 0; i < 3; ++i)
    if (inner.min[i] < outer.min[i] || inner.max[i] > outer.max[i]) return false;
  return true;
}

}  // namespace

// Three groups nested in each other with one entity each: after the finish every box holds
// all that lies below it; the attributes are numbered in their order.
TEST(Pdf3dModel, NestedNodesGetBoxesEnclosingTheirChildren) {
  // The tree built here is Root > Quadro > (Linea, Piastra > (Arco, Guida > Cerchio)). The groups
  // stand at 0, 1 and 2, and an entity is given the index one above its group's.
  TPanel panel;
  TStartedContext started(*panel.db);
  EXPECT_EQ(started.Root().name, QStringLiteral("Root"));
  EXPECT_EQ(started.ctx.Builder->UnitScale(), 1.0);
  TAttr attributes[2] = {};
  // The records form a linked list; the second one's Next stays null from the zero initialisation
  // and ends it.
  attributes[0].Next = &attributes[1];
  for (int i = 0; i < 2; ++i) {
    // Eight bytes are the three UTF-16 characters of TAG and their terminator.
    std::memcpy(attributes[i].Tag, u"TAG", 8);
    qn::AttrSetValue(attributes[i], QStringLiteral("V%1").arg(i + 1));
  }
  EXPECT_TRUE(started.Node(QString(), QStringLiteral("Quadro"), 0, attributes));
  // An entity at 1 hangs under the group at 0 and takes no entry in the node array itself, so the
  // group Piastra can be placed at 1 right after it.
  EXPECT_TRUE(started.Node(panel.handles[0], QStringLiteral("Linea"), 1));
  EXPECT_TRUE(started.Node(QString(), QStringLiteral("Piastra"), 1));
  EXPECT_TRUE(started.Node(panel.handles[1], QStringLiteral("Arco"), 2));
  EXPECT_TRUE(started.Node(QString(), QStringLiteral("Guida"), 2));
  EXPECT_TRUE(started.Node(panel.handles[2], QStringLiteral("Cerchio"), 3));
  // Groups have no geometry of their own, so their boxes are compared only after this step has
  // joined their children's boxes upwards.
  started.ctx.Builder->Finish();

  const TPrcProductOccurrence* quadro = Child(started.Root(), QStringLiteral("Quadro"));
  ASSERT_NE(quadro, nullptr);
  ASSERT_EQ(quadro->attributes.size(), 2u);
  EXPECT_EQ(quadro->attributes[0].title, QStringLiteral(" 1. TAG"));
  EXPECT_EQ(quadro->attributes[1].title, QStringLiteral(" 2. TAG"));
  EXPECT_EQ(quadro->attributes[1].value, QStringLiteral("V2"));
  const TPrcProductOccurrence* piastra = Child(*quadro, QStringLiteral("Piastra"));
  ASSERT_NE(piastra, nullptr);
  const TPrcProductOccurrence* guida = Child(*piastra, QStringLiteral("Guida"));
  ASSERT_NE(guida, nullptr);
  ASSERT_NE(Child(*quadro, QStringLiteral("Linea")), nullptr);
  ASSERT_NE(Child(*piastra, QStringLiteral("Arco")), nullptr);
  const TPrcProductOccurrence* cerchio = Child(*guida, QStringLiteral("Cerchio"));
  ASSERT_NE(cerchio, nullptr);
  // Centre 300 less radius 20 gives 280, and 300 plus 20 gives 320. The tolerance is for the
  // circle's points, which are computed; its z is taken over unchanged and compared exactly.
  EXPECT_NEAR(cerchio->part->box.min[0], 280, 1e-6);
  EXPECT_NEAR(cerchio->part->box.max[1], 320, 1e-6);
  EXPECT_EQ(cerchio->part->box.min[2], 5);

  // A std::function, because the lambda calls itself by name. ASSERT_TRUE returns from the current
  // call alone: a node with an invalid box skips its own subtree while its siblings are still
  // checked.
  std::function<void(const TPrcProductOccurrence&)> check = [&](const TPrcProductOccurrence& node) {
    ASSERT_TRUE(node.part->box.Valid()) << node.name.toStdString();
    for (const TPrcProductOccurrence* child : node.children) {
      EXPECT_TRUE(Encloses(node.part->box, child->part->box)) << node.name.toStdString() << " " << child->name.toStdString();
      check(*child);
    }
  };
  check(started.Root());
  // The line starts at x = 0 and the circle ends at 320, so the root's box joins entities from
  // different depths of the tree.
  EXPECT_NEAR(started.Root().part->box.min[0], 0, 1e-6);
  EXPECT_NEAR(started.Root().part->box.max[0], 320, 1e-6);
  EXPECT_NEAR(quadro->part->box.max[1], 320, 1e-6);

  // The PRC file carries the tree, its boxes and the attributes.
  const prctest::TModel prc = prctest::ReadPrc(started.ctx.Builder->PrcData());
  ASSERT_TRUE(prc.error.isEmpty()) << prc.error.toStdString();
  // The root, three groups and three entities.
  ASSERT_EQ(prc.occurrences.size(), 7u);
  EXPECT_EQ(prc.unit, 1.0) << "a scale of 0";
  EXPECT_EQ(prc.occurrences[size_t(prc.root)].name, QStringLiteral("Root"));
  // Occurrences are written in the order the nodes were made: the root is 0 and Quadro, the first
  // node added, is 1.
  const prctest::TOccurrence& prcQuadro = prc.occurrences[1];
  EXPECT_EQ(prcQuadro.name, QStringLiteral("Quadro"));
  EXPECT_EQ(prcQuadro.attributes, (std::vector<std::pair<QString, QString>>{{" 1. TAG", "V1"}, {" 2. TAG", "V2"}}));
  // Compared exactly, since the PRC stream gives a double back with the same bits.
  EXPECT_EQ(prc.parts[size_t(prcQuadro.part)].max[1], quadro->part->box.max[1]);
  // Sons are indexes into the occurrence list. Only Quadro hangs directly under the root.
  EXPECT_EQ(prc.occurrences[0].sons, (std::vector<int>{1}));
  // The wires come back point for point: per wire its point count and its points' coordinate
  // indexes.
  const std::vector<TPrcProductOccurrence*>& made = started.ctx.Builder->Occurrences();
  // The loop below pairs the two lists by index, so their sizes have to agree first.
  ASSERT_EQ(prc.occurrences.size(), made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    const prctest::TPart& part = prc.parts[size_t(prc.occurrences[i].part)];
    // A node without wires, such as a group, must not point to a wire tessellation at all, not
    // even to an empty one.
    if (made[i]->part->wires.empty()) {
      EXPECT_TRUE(part.wireTessellations.empty());
      continue;
    }
    ASSERT_EQ(part.wireTessellations.size(), 1u);
    std::vector<double> points;
    std::vector<uint32_t> indexes;
    for (const auto& wire : made[i]->part->wires) {
      // A wire is written as its point count followed by the offset of each point's x in the flat
      // list of coordinates, so offsets go up by three. A single line of two points gives the
      // indexes 2, 0, 3 and six coordinates.
      indexes.push_back(uint32_t(wire.size()));
      for (const dk::DkPoint3& p : wire) {
        indexes.push_back(uint32_t(points.size()));
        points.insert(points.end(), {p.x, p.y, p.z});
      }
    }
    const prctest::TTessellation& tess = prc.tessellationList[size_t(part.wireTessellations[0])];
    EXPECT_EQ(tess.points, points) << made[i]->name.toStdString();
    EXPECT_EQ(tess.wireIndexes, indexes);
  }

  // Finishing the builder beforehand does not get in the way: the first FinishDocument still
  // succeeds. It closes the model, after which a second finish and any further node are refused.
  EXPECT_TRUE(engine::FinishDocument(&started.ctx));
  EXPECT_FALSE(engine::FinishDocument(&started.ctx)) << "the model is finished already";
  EXPECT_FALSE(started.Node(QString(), QStringLiteral("Dopo"), 0));
  // The records are on the test's stack and stay the caller's, so they are finalized here, once no
  // more nodes are made from them.
  attributes[0].Finalize();
  attributes[1].Finalize();
}

// How the node index places a node: a group at 0 on an empty array is a top node; an entity
// after a group at 3 goes under it; an entity at 2 drops the groups from 2 on.
TEST(Pdf3dModel, TheNodeIndexChoosesTheParent) {
  TPanel panel;
  TStartedContext started(*panel.db, QStringLiteral("Pannello"), 2.5);
  EXPECT_EQ(started.Root().name, QStringLiteral("Pannello"));
  EXPECT_EQ(started.ctx.Builder->UnitScale(), 2.5);
  // No entity of this small drawing has the handle FFFF, and a handle that finds nothing makes a
  // group, just as an empty one does. The node array therefore gets an entry.
  ASSERT_TRUE(started.Node(QStringLiteral("FFFF"), QStringLiteral("G0"), 0));
  EXPECT_EQ(started.ctx.Nodes->size(), 1u);
  EXPECT_EQ(started.ctx.Nodes->at(0)->parent, &started.Root());
  // The array has one entry, so placing at 3 grows it to four, with 1 and 2 left empty. The search
  // for a parent goes back over the empty entries to the group at 0.
  ASSERT_TRUE(started.Node(QString(), QStringLiteral("G3"), 3));
  EXPECT_EQ(started.ctx.Nodes->size(), 4u);
  EXPECT_EQ(started.ctx.Nodes->at(3)->parent, started.ctx.Nodes->at(0)) << "the nearest group before it";
  // The entity goes under entry 3, directly before its index, and is itself not stored in the
  // array.
  ASSERT_TRUE(started.Node(panel.handles[0], QStringLiteral("E4"), 4));
  const TPrcProductOccurrence* g3 = started.ctx.Nodes->at(3);
  ASSERT_EQ(g3->children.size(), 1u);
  EXPECT_EQ(g3->children[0]->name, QStringLiteral("E4"));
  // Entries 2 and 3 are dropped, which leaves two. The entity looks at entry 1 alone and, finding
  // it empty, falls to the root; a group would have gone back further, to G0, as G3 did above.
  ASSERT_TRUE(started.Node(panel.handles[1], QStringLiteral("E2"), 2));
  EXPECT_EQ(started.ctx.Nodes->size(), 2u);
  EXPECT_EQ(started.Root().children.back()->name, QStringLiteral("E2")) << "entry 1 is empty: under the root";

  // What the model cannot carry, or a fault of the caller, makes no node.
  EXPECT_FALSE(started.Node(panel.handles[3], QStringLiteral("Testo"), 1));
  // The refused text is counted under its DXF type name, so a caller can tell what was left out of
  // the model.
  EXPECT_EQ(started.ctx.Builder->SkippedKinds(), (std::map<QString, int>{{QStringLiteral("TEXT"), 1}}));
  // This handle finds an object, but a block table record. That is refused, unlike an unknown
  // handle, which makes a group.
  EXPECT_FALSE(started.Node(QString::number(started.ctx.Builder->Database().modelSpaceId().handle, 16), QStringLiteral("Spazio"), 1))
      << "not an entity";
  // The array grows to the index it is given, so the index needs an upper bound: two billion
  // entries of eight bytes each would take 16 GB.
  EXPECT_FALSE(started.Node(QString(), QStringLiteral("Lontano"), 2000000000));
  EXPECT_FALSE(started.Node(QString(), QStringLiteral("Negativo"), -1));
  TPrcProductOccurrence& root = started.ctx.Builder->Root();
  // With an empty last argument nothing is added and the call returns false, so the root's list
  // stays empty.
  EXPECT_FALSE(started.ctx.Builder->AddItemData(root, QStringLiteral("v"), QString()));
  EXPECT_TRUE(root.attributes.empty());
}

// Faces (3DFACE, SOLID) and solid hatches become triangles; a kind the model cannot carry is
// counted by its name.
TEST(Pdf3dModel, FacesBecomeTriangles) {
  auto db = dk::DkDatabase::create();
  auto face = std::make_unique<dk::DkRawEntity>(QStringLiteral("3DFACE"));
  // Groups 10/20/30 hold the first corner's x, y and z, 11/21/31 the second's, and so on. The
  // corners are (0,0,0), (10,0,0), (10,10,5) and (0,10,5), a four-sided face that is cut into two
  // triangles.
  face->groups = {{10, "0"}, {20, "0"}, {30, "0"}, {11, "10"}, {21, "0"}, {31, "0"},
                  {12, "10"}, {22, "10"}, {32, "5"}, {13, "0"}, {23, "10"}, {33, "5"}};
  const dk::DkObjectId faceId = AddEntity(*db, std::move(face));
  auto solid = std::make_unique<dk::DkRawEntity>(QStringLiteral("SOLID"));
  // The fourth corner equals the third, (20,10), so one of the two triangles would have no area
  // and is left out. No z groups are given.
  solid->groups = {{10, "20"}, {20, "0"}, {11, "30"}, {21, "0"}, {12, "20"}, {22, "10"}, {13, "20"}, {23, "10"}};
  const dk::DkObjectId solidId = AddEntity(*db, std::move(solid));
  const dk::DkObjectId pointId = AddEntity(*db, std::make_unique<dk::DkRawEntity>(QStringLiteral("POINT")));
  TStartedContext started(*db);
  auto handle = [](dk::DkObjectId id) { return QString::number(id.handle, 16); };
  // Both entities stand at index 0, where there is no group before them, and so become direct
  // children of the root.
  ASSERT_TRUE(started.Node(handle(faceId), QStringLiteral("Faccia"), 0));
  ASSERT_TRUE(started.Node(handle(solidId), QStringLiteral("Solido"), 0));
  EXPECT_FALSE(started.Node(handle(pointId), QStringLiteral("Punto"), 0));
  EXPECT_EQ(started.ctx.Builder->SkippedKinds(), (std::map<QString, int>{{QStringLiteral("POINT"), 1}}));
  const TPrcProductOccurrence* faccia = Child(started.Root(), QStringLiteral("Faccia"));
  const TPrcProductOccurrence* solido = Child(started.Root(), QStringLiteral("Solido"));
  ASSERT_TRUE(faccia && solido);
  EXPECT_EQ(faccia->part->triangles.size(), 2u);
  EXPECT_EQ(solido->part->triangles.size(), 1u) << "its last corner repeats the third";
  EXPECT_EQ(faccia->part->box.max[2], 5);
  started.ctx.Builder->Finish();
  const prctest::TModel prc = prctest::ReadPrc(started.ctx.Builder->PrcData());
  ASSERT_TRUE(prc.error.isEmpty()) << prc.error.toStdString();
  // Part 0 is the root's and part 1 belongs to the first node, the face. It has one face item and
  // no wire item, as triangles and wires are kept apart.
  EXPECT_EQ(prc.parts[1].faceItems, 1);
  EXPECT_EQ(prc.parts[1].wireItems, 0);
  // One tessellation for each of the two entities that were accepted; the root has none.
  EXPECT_EQ(prc.tessellations, 2);
  // Corners are not shared between triangles: two triangles of the face and one of the solid, with
  // three points each, make nine.
  EXPECT_EQ(prc.tessellationPoints, 9);
  EXPECT_EQ(prc.parts[0].max[0], 30) << "the root's box holds both";
  // Each corner names its triangle's normal: of unit length, square to the triangle's sides.
  for (const prctest::TTessellation& tess : prc.tessellationList) {
    ASSERT_FALSE(tess.wire);
    // A triangle takes six indexes, a normal and a point for each of its three corners.
    ASSERT_EQ(tess.triangleIndexes.size() % 6, 0u);
    for (size_t t = 0; t < tess.triangleIndexes.size(); t += 6) {
      // The indexes are offsets into the flat coordinate list, not point numbers, so the address
      // of that element is directly the x of an x, y, z triple.
      const double* n = &tess.normals[tess.triangleIndexes[t]];
      EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-12);
      const double* p0 = &tess.points[tess.triangleIndexes[t + 1]];
      // Corner 0 is the reference. The other two must name the same normal, and the side from
      // corner 0 to each of them must give a dot product of zero with it.
      for (size_t corner = 1; corner < 3; ++corner) {
        EXPECT_EQ(tess.triangleIndexes[t + 2 * corner], tess.triangleIndexes[t]) << "one normal a triangle";
        const double* p = &tess.points[tess.triangleIndexes[t + 2 * corner + 1]];
        EXPECT_NEAR(n[0] * (p[0] - p0[0]) + n[1] * (p[1] - p0[1]) + n[2] * (p[2] - p0[2]), 0, 1e-9);
      }
    }
  }
  // Elements 6 to 8 are the third point, after two points of three coordinates each.
  const prctest::TTessellation& faccia3d = prc.tessellationList[0];
  EXPECT_EQ(std::vector<double>(faccia3d.points.begin() + 6, faccia3d.points.begin() + 9), (std::vector<double>{10, 10, 5}))
      << "the third corner, its coordinates as written";
}

// A context released without any node or database is only left empty.
TEST(Pdf3dModel, AContextReleasedUnusedIsEmpty) {
  ToolbenchStub();
  engine::TQnPdfPublish_Utils ctx;
  engine::InitPublishContext(&ctx);
  // A null database is refused and leaves the context as it was, which the null pointers after the
  // release confirm.
  EXPECT_FALSE(engine::ExportDatabase(&ctx, nullptr));
  engine::ReleasePublishContext(&ctx);
  EXPECT_EQ(ctx.Nodes, nullptr);
  EXPECT_EQ(ctx.Builder, nullptr);
  EXPECT_EQ(ctx.ModelDatabase, nullptr);
  // Releasing again is allowed, because the first release set the pointers to null.
  engine::ReleasePublishContext(&ctx);
}

// A copied database is the context's own: the nodes come from the copy, which goes with the
// context.
TEST(Pdf3dModel, ACopiedDatabaseIsTheContextsOwn) {
  TPanel panel;
  ToolbenchStub();
  engine::TQnPdfPublish_Utils ctx;
  engine::InitPublishContext(&ctx);
  // With the last argument true the database is copied, and both ModelDatabase and
  // ExportedDatabase point to the copy.
  ASSERT_TRUE(engine::ExportDatabase(&ctx, panel.db.get(), true));
  ASSERT_NE(ctx.ModelDatabase, nullptr);
  EXPECT_NE(ctx.ModelDatabase, panel.db.get());
  EXPECT_EQ(ctx.ExportedDatabase, ctx.ModelDatabase);
  EXPECT_NE(ctx.Document, nullptr);
  // The builder must be given the copy, not the panel's database, so that the nodes are read from
  // what the context owns.
  ctx.Builder = new engine::CPrcBuilder(*ctx.ModelDatabase, QString(), 1);
  // The handle comes from the panel's database and is looked up in the copy, so this works only
  // because copying keeps handles.
  EXPECT_TRUE(engine::AddEntityNode(&ctx, panel.handles[2], QStringLiteral("Cerchio"), 0, nullptr));
  EXPECT_EQ(&ctx.Builder->Database(), ctx.ModelDatabase);
  // Exporting again without a copy makes ModelDatabase the panel's own database. The release that
  // follows may only forget this pointer, as the panel's unique_ptr deletes the database.
  ASSERT_TRUE(engine::ExportDatabase(&ctx, panel.db.get(), false));
  EXPECT_EQ(ctx.ModelDatabase, panel.db.get());
  engine::ReleasePublishContext(&ctx);
  EXPECT_EQ(ctx.ExportedDatabase, nullptr);
  EXPECT_EQ(ctx.Document, nullptr);
}

// The saved parameters replace the defaults (the host in C below sees the defaults alone); the
// parameters command shows the utilities library's editor.
TEST(Pdf3dModel, SavedParametersReplaceTheDefaults) {
  ASSERT_NE(ToolbenchStub(), nullptr);
  auto record = reinterpret_cast<const char* (*)()>(win::GetProcAddress(ToolbenchStub(), "StubRecord"));
  engine::TQnPdfPublish_Utils ctx;
  engine::InitPublishContext(&ctx);
  const TQnPdfPublish_Params params = ctx.Params;  // packed: its fields are read from a copy
  // The fields go into locals because EXPECT_EQ takes its arguments by reference, and a packed
  // field may lie at an address a reference cannot be bound to.
  const uint32_t colour = params.BkgColor;
  const double margin = params.Margin;
  const int32_t camera = params.DefaultCameraCase, outline = params.SolidOutline, preview = params.PreviewImage;
  // The C host, which sees the defaults, prints 2105376, that is 0x202020; another colour here
  // shows that the saved value was taken.
  EXPECT_EQ(colour, 0x102030u);
  EXPECT_EQ(margin, -5.0);
  EXPECT_EQ(camera, 4);
  EXPECT_EQ(outline, 1) << "a value not saved keeps its default";
  EXPECT_EQ(preview, 1);
  engine::ReleasePublishContext(&ctx);
  engine::EditPdf3DParams();
  EXPECT_TRUE(QString::fromUtf8(record()).endsWith(QStringLiteral("pdfparams 0 0\npdfparams 0 1\n")))
      << record();
}

// A model with nothing to show (only a text, which the model cannot carry) puts no page in
// the document, and a document without pages writes no file.
TEST(Pdf3dDocument, NothingToShowWritesNoFile) {
  TPanel panel;
  TStartedContext started(*panel.db);
  EXPECT_FALSE(started.Node(panel.handles[3], QStringLiteral("Testo"), 0));
  // Finishing succeeds even for an empty model, so a true here does not mean that a page was made.
  // Page stays null, and it is WriteDocument that refuses.
  EXPECT_TRUE(engine::FinishDocument(&started.ctx));
  EXPECT_EQ(started.ctx.Page, nullptr);
  const QString file = qntest::freshDir(QStringLiteral("pdf3d-empty")) + QStringLiteral("/empty.pdf");
  EXPECT_FALSE(engine::WriteDocument(&started.ctx, file));
  EXPECT_FALSE(QFile::exists(file));
}

// The poster shows what the model carries, framed from the chosen view, and nothing else of
// the drawing.
TEST(Pdf3dDocument, ThePosterShowsTheModel) {
  TPanel panel;
  auto across = std::make_unique<dk::DkLine>();  // through the middle of the model, not in it
  // The line is the diagonal of the model's box. Its midpoint, x (190+320)/2 = 255 and y
  // (50+320)/2 = 185, is the centre of the picture, pixel (1000, 750), so it would show there if
  // the whole drawing were painted.
  across->start = {190, 50, 0};
  across->end = {320, 320, 0};
  AddEntity(*panel.db, std::move(across));
  TStartedContext started(*panel.db);
  // Only the arc and the circle become nodes. Their outlines lie in two opposite corners of the
  // box, which leaves its centre empty.
  ASSERT_TRUE(started.Node(panel.handles[1], QStringLiteral("Arco"), 0));
  ASSERT_TRUE(started.Node(panel.handles[2], QStringLiteral("Cerchio"), 0));
  started.ctx.Builder->Finish();
  // 4 is the plan view, straight from above, so drawing units map to pixels without
  // foreshortening. The picture is brought to one known format before its pixels are compared.
  const QImage poster = started.ctx.Builder->MakePosterImage(4).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(poster.size(), QSize(2000, 1500));
  const QColor background(32, 32, 32);
  EXPECT_EQ(poster.pixelColor(1000, 750), background) << "the line that is not in the model";
  // Starts as a null rectangle, which joining ignores, and grows to the bounds of every pixel that
  // differs from the background.
  QRect ink;
  for (int y = 0; y < 1500; ++y)
    for (int x = 0; x < 2000; ++x)
      if (poster.pixelColor(x, y) != background) ink |= QRect(x, y, 1, 1);
  // The box 190..320 x 50..320 fills the height with a border of 2%.
  EXPECT_NEAR(ink.height(), 1500 / 1.02, 6);
  // The box is 130 wide and 270 high. Its height takes 1500 / 1.02, about 1471 pixels, or 5.45
  // pixels a unit, so the width comes to about 708. One scale for both directions is what this
  // checks.
  EXPECT_NEAR(ink.width(), 130 * 1500 / 1.02 / 270, 6);
  EXPECT_NEAR(ink.center().x(), 1000, 3);
}

// Only a written ".pdf" file is handed to the desktop, by its absolute path.
TEST(Pdf3dDocument, OnlyAWrittenPdfIsOpened) {
  const QString dir = qntest::freshDir(QStringLiteral("pdf3d-open"));
  // All three files have the same contents, so the name alone decides. The third tries an
  // upper-case suffix and a leading dash, which a program started with a bare relative name could
  // take for an option.
  for (const char* name : {"model.pdf", "model.sh", "-x.PDF"}) {
    QFile file(dir + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7\n");
  }
  // A directory with the right suffix: the path must exist and also be a file.
  ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("folder.pdf")));
  // Has to exist before the first call, so that openings are recorded from then on.
  qntest::RecordingOpen open;
  EXPECT_FALSE(engine::OpenPublishedPdf(dir + QStringLiteral("/missing.pdf")));
  EXPECT_FALSE(engine::OpenPublishedPdf(dir + QStringLiteral("/model.sh")));
  EXPECT_FALSE(engine::OpenPublishedPdf(dir + QStringLiteral("/folder.pdf")));
  EXPECT_FALSE(engine::OpenPublishedPdf(QString()));
  EXPECT_TRUE(engine::OpenPublishedPdf(dir + QStringLiteral("/model.pdf")));
  // The relative name below is resolved against the current directory, which belongs to the whole
  // process. It is put back afterwards for later tests, and the check in between is an EXPECT so
  // that the restoring line is reached.
  const QString before = QDir::currentPath();
  QDir::setCurrent(dir);
  EXPECT_TRUE(engine::OpenPublishedPdf(QStringLiteral("-x.PDF")));
  QDir::setCurrent(before);
  // The refused paths are absent and the relative one has become absolute. It stands first
  // although it was opened second, so the list is not in the order of the calls.
  EXPECT_EQ(open.Opened(2), (QStringList{dir + "/-x.PDF", dir + "/model.pdf"}));
}

// The annotation's place on the page and the cameras of the views.
TEST(Pdf3dDocument, MarginAndCameras) {
  // The margin is in millimetres and the page in points: 5 mm are 14.17 points, cut to 14. On the
  // 841 x 595 page that leaves 841 - 14 = 827 and 595 - 14 = 581.
  EXPECT_EQ(engine::AnnotationRect(5), QRectF(QPointF(14, 14), QPointF(827, 581)));
  // A negative margin counts as none, rather than pushing the rectangle beyond the page.
  EXPECT_EQ(engine::AnnotationRect(-5), QRectF(QPointF(0, 0), QPointF(841, 595)));
  TPrcBox box;
  box.Add({0, 0, 0});
  box.Add({100, 50, 10});
  const engine::TPdf3DView plan = engine::MakeView(4);
  EXPECT_EQ(plan.name, QStringLiteral("Vista piana"));
  const engine::TPdf3DCamera top = engine::FitCameraToExtents(box, plan.direction, plan.up);
  // Seen from above, the view's field is the box's x and y extent, 100 by 50, without a border.
  EXPECT_NEAR(top.fieldWidth, 100, 1e-9);
  EXPECT_NEAR(top.fieldHeight, 50, 1e-9);
  EXPECT_NEAR(top.position.x, 50, 1e-9);
  EXPECT_NEAR(top.position.y, 25, 1e-9);
  // The camera stands above the box's centre (50, 25, 5) at a distance of half the box's diagonal,
  // the root of 3150 or about 56.12, which puts it at z 61.12, outside the box.
  EXPECT_NEAR(top.position.z, 5 + std::sqrt(50 * 50 + 25 * 25 + 5 * 5), 1e-9);
  const engine::TPdf3DView first = engine::MakeView(0);
  EXPECT_EQ(first.name, QStringLiteral("Vista 1"));
  EXPECT_LT(first.direction.x, 0) << "turned -30 degrees about y";
  EXPECT_LT(first.direction.y, 0) << "then 30 degrees about x";
  // The dot product is zero, so the up vector stays square to the viewing direction after both
  // turns.
  EXPECT_NEAR(first.direction.x * first.up.x + first.direction.y * first.up.y + first.direction.z * first.up.z, 0, 1e-12);
}

using dctest::RunTool;
using dctest::TQpdfObjects;

// Drops the two-character mark in front of a text string. PDF names such as /3D carry no such mark
// and are read without this function.
QString Text(const QJsonValue& value) { return value.toString().mid(2); }  // "u:..."

// The steps as a host in C takes them, the request laid out by its byte offsets: the page
// holds one 3D annotation with the PRC model, its five views on the background colour, the
// plan view first and as the poster, and the 3D JavaScript; the PRC file holds the tree.
TEST(Pdf3dHost, StepsThroughTheLoadedLibrary) {
  TPanel panel;
  const QString dir = qntest::freshDir(QStringLiteral("pdf3d"));
  const QString path = dir + QStringLiteral("/panel.dwg");
  // The host is a process of its own, so the drawing reaches it through a file. The handles passed
  // beside it must therefore still be valid after the drawing is written and read back.
  dk::writeDxfFile(*panel.db, path, dk::DkDxfVersion::kAC1015);
  const QString pdfFile = dir + QStringLiteral("/panel-3D.pdf"), prcFile = dir + QStringLiteral("/panel.prc");
  QProcess host;
  // The last two arguments choose the plan view as the first one shown and a margin of -5; the
  // checks on /DV and /Rect below rest on them. The text's handle is not passed.
  host.start(QStringLiteral(QN_PDF3D_C_HOST),
             {path, panel.handles[0], panel.handles[1], panel.handles[2], pdfFile, prcFile, "4", "-5"});
  // Stops the test when the host has not ended within two minutes, as its exit code and output
  // would mean nothing then.
  ASSERT_TRUE(host.waitForFinished(120000));
  const QString out = QString::fromUtf8(host.readAllStandardOutput());
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  // Each "code=answer" line is a step the host took. Steps out of order answer 0: code 5 before
  // code 0, code 7 before code 5. Code 7 then succeeds six times, once for each node below the
  // root, and code 6 answers 1 the first time and 0 the second.
  EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
            (QStringList{"null=0", "9=0", "5=0", "0=1", "params_at=64", "params=2105376,5,0,1,1,0,0", "7=0", "2=0",
                         "unterminated=0", "2=1", "4=0", "5=1", "7=1", "7=1", "7=1", "7=1", "7=1", "7=1", "7=0", "6=1", "6=0", "8=0",
                         "8=1", "3=1", "drawing=null", "3=1", "1=1", "context=null,null", "tail=untouched"}))
      << out.toStdString();

  QByteArray check;
  EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdfFile}, &check), 0) << check.toStdString();
  const TQpdfObjects pdf(pdfFile);
  const std::vector<QString> pages = pdf.Pages();
  ASSERT_EQ(pages.size(), 1u);
  const QJsonObject page = pdf.Dict(pages[0]);
  const QJsonArray annots = page.value("/Annots").toArray();
  ASSERT_EQ(annots.size(), 1);
  const QJsonObject annot = pdf.Dict(annots.at(0).toString());
  EXPECT_EQ(annot.value("/Subtype").toString(), "/3D");
  EXPECT_EQ(Text(annot.value("/NM")), "3D Annotation");
  // A margin of -5 is none: the annotation covers the page.
  const QJsonArray rect = annot.value("/Rect").toArray(), media = page.value("/MediaBox").toArray();
  EXPECT_EQ(rect.at(0).toDouble(), 0);
  EXPECT_EQ(rect.at(1).toDouble(), 0);
  // The rectangle is in whole points while the page's size has a fraction, so the upper corner is
  // the page's size rounded down.
  EXPECT_EQ(rect.at(2).toDouble(), std::floor(media.at(2).toDouble()));
  EXPECT_EQ(rect.at(3).toDouble(), std::floor(media.at(3).toDouble()));

  const QString modelRef = annot.value("/3DD").toString();
  const QJsonObject model = pdf.Dict(modelRef);
  EXPECT_EQ(model.value("/Type").toString(), "/3D");
  EXPECT_EQ(model.value("/Subtype").toString(), "/PRC");
  const QJsonArray views = model.value("/VA").toArray();
  QStringList names;
  for (const QJsonValue& ref : views) {
    const QJsonObject view = pdf.Dict(ref.toString());
    names << Text(view.value("/XN"));
    const QJsonArray colour = view.value("/BG").toObject().value("/C").toArray();
    ASSERT_EQ(colour.size(), 3);
    // Colours are written as fractions of 255 in decimal, so 32 becomes about 0.1255 and is
    // compared with a small tolerance.
    for (const QJsonValue& c : colour) EXPECT_NEAR(c.toDouble(), 32 / 255.0, 1e-4) << "BkgColor";
    EXPECT_EQ(view.value("/RM").toObject().value("/Subtype").toString(), "/SolidOutline");
  }
  EXPECT_EQ(names, (QStringList{"Vista 1", "Vista 2", "Vista 3", "Vista 4", "Vista piana"}));
  // The index counts from 0, so 4 is the fifth view, the plan view. The annotation's own /3DV has
  // to refer to the same view object.
  EXPECT_EQ(model.value("/DV").toInt(), 4);
  EXPECT_EQ(annot.value("/3DV").toString(), views.at(4).toString()) << "the plan view opens first";

  // The poster: the kit's picture from the plan view, the model's three entities in it.
  const QJsonObject form = pdf.Dict(annot.value("/AP").toObject().value("/N").toString());
  // The poster is reached through the annotation's normal appearance, a form whose resources name
  // the image /Poster.
  const QString imageRef = form.value("/Resources").toObject().value("/XObject").toObject().value("/Poster").toString();
  const QJsonObject image = pdf.Dict(imageRef);
  EXPECT_EQ(image.value("/Width").toInt(), 2000);
  EXPECT_EQ(image.value("/Height").toInt(), 1500);
  const QByteArray pixels = pdf.StreamData(imageRef);
  // Three bytes a pixel without row padding, 9,000,000 in all. The QImage below reads straight
  // from this buffer without copying it, so the size must be right first and the array must
  // outlive the image.
  ASSERT_EQ(pixels.size(), 2000 * 1500 * 3);
  const QImage poster(reinterpret_cast<const uchar*>(pixels.constData()), 2000, 1500, 2000 * 3, QImage::Format_RGB888);
  EXPECT_EQ(poster.pixelColor(0, 0), QColor(32, 32, 32));
  // The plan view frames the model's box (x 0..320, y -? ..320): the circle's top right.
  QRect ink;
  // Looking at every second pixel is enough here; the bounds may be off by a pixel or so, which
  // the tolerance of 10 covers.
  for (int y = 0; y < 1500; y += 2)
    for (int x = 0; x < 2000; x += 2)
      if (poster.pixelColor(x, y) != QColor(32, 32, 32)) ink |= QRect(x, y, 1, 1);
  // The model's box, 320 x 320 with a border of 2%, fills the picture's height.
  EXPECT_NEAR(ink.height(), 1500 / 1.02, 10) << "the model spans the picture";
  EXPECT_NEAR(ink.width(), 1500 / 1.02, 10);

  // The 3D JavaScript is a script node accepts.
  const QByteArray script = pdf.StreamData(model.value("/OnInstantiate").toString());
  // A name expected in the script, which guards against an empty stream: that would pass the
  // syntax check below.
  EXPECT_TRUE(script.contains("SelectionEventHandler"));
  const QString scriptFile = dir + QStringLiteral("/qn_pdf3d_js1.js");
  QFile js(scriptFile);
  ASSERT_TRUE(js.open(QIODevice::WriteOnly));
  js.write(script);
  // Closing writes out what is still buffered before another process reads the file.
  js.close();
  QByteArray nodeOut;
  // With --check node parses the script without running it, so the objects a PDF viewer supplies
  // need not exist.
  EXPECT_EQ(RunTool(QStringLiteral("node"), {QStringLiteral("--check"), scriptFile}, &nodeOut), 0) << nodeOut.toStdString();

  // The PRC model in the page is the one written beside it, and holds the tree.
  const QByteArray embedded = pdf.StreamData(modelRef);
  QFile prc(prcFile);
  ASSERT_TRUE(prc.open(QIODevice::ReadOnly));
  const prctest::TModel fromFile = prctest::ReadPrc(prc.readAll());
  const prctest::TModel tree = prctest::ReadPrc(embedded);
  ASSERT_TRUE(tree.error.isEmpty()) << tree.error.toStdString();
  ASSERT_TRUE(fromFile.error.isEmpty()) << fromFile.error.toStdString();
  // The two models are compared by their number of nodes, not byte by byte; the tree itself is
  // checked on the embedded one.
  EXPECT_EQ(fromFile.occurrences.size(), tree.occurrences.size());
  const prctest::TOccurrence& root = tree.occurrences[size_t(tree.root)];
  EXPECT_EQ(root.name, "Root");
  EXPECT_EQ(tree.unit, 10.0) << "the drawing's layout scale, by default 10";
  EXPECT_EQ(root.unit, 10.0);
  // Sons are indexes into the tree's occurrence list. The pointer returned goes into that list and
  // stays valid because the tree is const.
  auto son = [&](const prctest::TOccurrence& parent, const QString& name) -> const prctest::TOccurrence* {
    for (int i : parent.sons)
      if (tree.occurrences[size_t(i)].name == name) return &tree.occurrences[size_t(i)];
    return nullptr;
  };
  // Stricter than Encloses above: an outer box that is empty on some axis, its least above its
  // greatest, fails as well.
  auto encloses = [&](const prctest::TOccurrence& outer, const prctest::TOccurrence& inner) {
    const prctest::TPart& o = tree.parts[size_t(outer.part)];
    const prctest::TPart& i = tree.parts[size_t(inner.part)];
    for (int k = 0; k < 3; ++k)
      if (i.min[k] < o.min[k] || i.max[k] > o.max[k] || o.min[k] > o.max[k]) return false;
    return true;
  };
  const prctest::TOccurrence* quadro = son(root, "Quadro");
  ASSERT_NE(quadro, nullptr);
  const prctest::TOccurrence* piastra = son(*quadro, "Piastra");
  ASSERT_NE(piastra, nullptr);
  const prctest::TOccurrence* guida = son(*piastra, "Guida");
  ASSERT_NE(guida, nullptr);
  const prctest::TOccurrence* linea = son(*quadro, "Linea");
  const prctest::TOccurrence* arco = son(*piastra, "Arco");
  const prctest::TOccurrence* cerchio = son(*guida, "Cerchio");
  ASSERT_TRUE(linea && arco && cerchio);
  // Parents are checked against their direct sons, and Quadro also against Cerchio three levels
  // down, so a box that was joined over one level only would be noticed.
  for (const auto& [outer, inner] : std::initializer_list<std::pair<const prctest::TOccurrence*, const prctest::TOccurrence*>>{
           {&root, quadro}, {quadro, linea}, {quadro, piastra}, {piastra, arco}, {piastra, guida}, {guida, cerchio}, {quadro, cerchio}})
    EXPECT_TRUE(encloses(*outer, *inner)) << outer->name.toStdString() << " / " << inner->name.toStdString();
  EXPECT_EQ(tree.parts[size_t(cerchio->part)].wireItems, 1);
  // One for each entity. Groups have a box but no tessellation.
  EXPECT_EQ(tree.tessellations, 3);
  EXPECT_NEAR(tree.parts[size_t(root.part)].max[0], 320, 1e-6);
}

// The PRC bit stream's values, against patterns worked by hand from the standard's rules, and
// back through the test reader, which decodes them on its own.
namespace {

// Bits count from the highest of each byte: bit 10 is in byte 1, shifted down by 7 - 2 = 5. Going
// by BitCount leaves out the unused bits that fill the last byte.
std::string BitText(const engine::CPrcBitWriter& s) {
  std::string bits;
  for (uint64_t i = 0; i < s.BitCount(); ++i) bits += (uint8_t(s.Bytes()[qsizetype(i / 8)]) >> (7 - i % 8)) & 1u ? '1' : '0';
  return bits;
}

// Copying the bytes is the defined way to see a double as its bit pattern; reading it through a
// cast pointer would break the aliasing rules.
double FromBits(uint64_t raw) {
  double d;
  std::memcpy(&d, &raw, sizeof d);
  return d;
}

// The inverse of FromBits. Comparing bits tells apart what == does not, such as 0.0 and -0.0, and
// lets a NaN equal itself.
uint64_t ToBits(double d) {
  uint64_t raw;
  std::memcpy(&raw, &d, sizeof raw);
  return raw;
}

}  // namespace

// The patterns are split into their fields. After a frequent value's code comes its sign, except
// for zero. Otherwise the order is exponent code, sign, a bit telling whether a mantissa follows,
// its top four bits, then its bytes: 1 and the byte itself, or 0 and three bits that refer to
// bytes already written.
TEST(PrcBitStream, DoublesTakeTheStandardsCodes) {
  const struct {
    double value;
    std::string bits;
    const char* why;
  } cases[] = {
      {0.0, "01", "a frequent value without a sign"},
      {-0.0, "01", "zero has one code"},
      {1.0, "0000" "0", "a frequent value, then its sign"},
      {-1.0, "0000" "1", "the same code, negative"},
      {0.5, "11101110111" "0", "frequent, though its exponent has a code of its own"},
      {2.0, "11011" "0" "0", "exponent 0x400, sign, no mantissa"},
      {25.0, "11001" "0" "1" "1001" "1" "00000000" "0" "000",
       "exponent 0x403, top bits 1001, a zero byte, then all lower bytes equal to it"},
      {-25.0, "11001" "1" "1" "1001" "1" "00000000" "0" "000", "the sign after the exponent"},
      {0.1, "000100" "0" "1" "1001" "1" "10011001" "0" "110" "10011010",
       "0x3FB999999999999A: one 0x99, four more like it, then the lowest byte 0x9A"},
      {FromBits(0x40091EB851EB851Full),
       "11011" "0" "1" "1001" "1" "00011110" "1" "10111000" "1" "01010001" "1" "11101011" "1" "10000101" "1" "00011111",
       "3.14: the full mantissa, every byte its own"},
      {FromBits(0x3FF0123412341234ull), "10011" "0" "1" "0000" "1" "00010010" "1" "00110100" "0" "010" "0" "010" "0" "010" "0" "010",
       "bytes repeating the one two places higher"},
  };
  for (const auto& c : cases) {
    // A new writer for each case, so that every pattern starts at bit 0.
    engine::CPrcBitWriter s;
    s.Double(c.value);
    EXPECT_EQ(BitText(s), c.bits) << c.why;
  }
}

TEST(PrcBitStream, DoublesComeBackBitForBit) {
  // The ends of the range: the smallest denormal, infinity, the lowest finite value and a NaN
  // whose payload has to survive.
  std::vector<double> values = {std::numeric_limits<double>::denorm_min(), -1e-300, 1e300, 3.141592653589793,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::max(),
                                FromBits(0x7FF8000000000001ull), 1e20, -1e20, 2000.0, 40.0, 1.0 / 3};
  // The negatives check the sign after a frequent code. Adding 1 to the bits gives the nearest
  // neighbour, which must not be taken for the frequent value itself.
  for (const auto& frequent : engine::prc::kFrequentDoubles) {
    values.push_back(FromBits(frequent.bits));
    values.push_back(-FromBits(frequent.bits));
    values.push_back(FromBits(frequent.bits + 1));  // next to a frequent value: by its exponent
  }
  // A fixed seed gives the same values on every run, so a failing index can be found again. The
  // multiplication wraps, which is defined for unsigned numbers.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 4000; ++i) {  // every exponent's code, and mantissas of every shape
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t raw = (seed >> 11) | (uint64_t(i % 2048) << 52) | (uint64_t(i & 1) << 63);
    // Clears the lowest 24 bits. The next two lines put five equal bytes, or the pair 12 34 three
    // times, in the low end, to reach the codes for repeated bytes. Where several apply, the later
    // line overwrites: i = 35 ends with the 12 34 pattern.
    if (i % 3 == 0) raw &= ~uint64_t(0xFFFFFF);  // lower bytes repeating
    if (i % 5 == 0) raw = (raw & ~uint64_t(0xFFFFFFFFFF)) | 0x4242424242ull;
    if (i % 7 == 0) raw = (raw & ~uint64_t(0xFFFFFFFFFFFF)) | 0x123412341234ull;
    values.push_back(FromBits(raw));
  }
  engine::CPrcBitWriter s;
  for (double v : values) s.Double(v);
  s.Unsigned(77);  // the stream goes on right after the last double
  const std::vector<double> back = prctest::DecodeDoubles(s.Bytes(), int(values.size()));
  // Compared by bits so that the NaN can match. Minus zero is the one value that comes back
  // changed, as plain zero, because zero has a single code.
  for (size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(ToBits(back[i]), ToBits(values[i]) == ToBits(-0.0) ? 0 : ToBits(values[i])) << "value " << i;
}

TEST(PrcBitStream, TheDoubleCodesFormOneCompletePrefixCode) {
  std::vector<std::string> codes;
  // Writes the code from its highest bit and keeps leading zeros: code 1 of length 2 is "01",
  // which is a different code from "1".
  auto text = [](uint32_t code, int length) {
    std::string bits;
    for (int i = length - 1; i >= 0; --i) bits += (code >> i) & 1u ? '1' : '0';
    return bits;
  };
  uint64_t exponents = 0, kraft = 0;  // Kraft sum in units of 2^-22
  // A run stands for consecutive exponents whose codes are consecutive too and of one length, so
  // the k-th exponent of the run has the code run.code + k.
  for (const auto& run : engine::prc::kExponentCodes) {
    EXPECT_EQ(run.first, exponents) << "the exponents in order, each once";
    exponents += run.count;
    for (uint32_t k = 0; k < run.count; ++k) codes.push_back(text(run.code + k, run.length));
    // A code of length L uses up 2^(22-L) of the 2^22 patterns of 22 bits; one of length 2 takes a
    // quarter. The shift needs every length to be at most 22.
    kraft += uint64_t(run.count) << (22 - run.length);
  }
  for (const auto& frequent : engine::prc::kFrequentDoubles) {
    codes.push_back(text(frequent.code, frequent.length));
    kraft += uint64_t(1) << (22 - frequent.length);
  }
  EXPECT_EQ(exponents, 2048u);
  // 2048 exponents and 29 frequent values.
  EXPECT_EQ(codes.size(), 2077u);
  EXPECT_EQ(kraft, uint64_t(1) << 22) << "no bit pattern left without a meaning";
  // After sorting, whatever lies between a code and a longer one that begins with it also begins
  // with it. Comparing neighbours is therefore enough to find any such pair, and equal codes as
  // well.
  std::sort(codes.begin(), codes.end());
  for (size_t i = 1; i < codes.size(); ++i)
    EXPECT_NE(codes[i].rfind(codes[i - 1], 0), 0u) << codes[i - 1] << " begins " << codes[i];
}

// Integers are written lowest byte first, with a 1 before each byte and a 0 at the end, so zero is
// a single 0. A signed value stops once the sign can be read from the last byte: 128 needs a
// further zero byte, as 0x80 alone would be -128. Strings count their UTF-8 bytes, not characters,
// so "è" has length 2.
TEST(PrcBitStream, IntegersCharactersAndStrings) {
  const struct {
    std::function<void(engine::CPrcBitWriter&)> write;
    std::string bits;
  } cases[] = {
      {[](engine::CPrcBitWriter& s) { s.Unsigned(0); }, "0"},
      {[](engine::CPrcBitWriter& s) { s.Unsigned(1); }, "1" "00000001" "0"},
      {[](engine::CPrcBitWriter& s) { s.Unsigned(256); }, "1" "00000000" "1" "00000001" "0"},
      {[](engine::CPrcBitWriter& s) { s.Integer(0); }, "0"},
      {[](engine::CPrcBitWriter& s) { s.Integer(4); }, "1" "00000100" "0"},
      {[](engine::CPrcBitWriter& s) { s.Integer(-1); }, "1" "11111111" "0"},
      {[](engine::CPrcBitWriter& s) { s.Integer(128); }, "1" "10000000" "1" "00000000" "0"},
      {[](engine::CPrcBitWriter& s) { s.Integer(-129); }, "1" "01111111" "1" "11111111" "0"},
      {[](engine::CPrcBitWriter& s) { s.Character(0xA5); }, "10100101"},
      {[](engine::CPrcBitWriter& s) { s.String(QString()); }, "0"},
      {[](engine::CPrcBitWriter& s) { s.String(QStringLiteral("Ab")); }, "1" "1" "00000010" "0" "01000001" "01100010"},
      {[](engine::CPrcBitWriter& s) { s.String(QStringLiteral("è")); }, "1" "1" "00000010" "0" "11000011" "10101000"},
      {[](engine::CPrcBitWriter& s) {
         // A name equal to the one before it is a single 1; otherwise a 0 and the string follow. A
         // new writer's previous name is the empty one, so this first call already counts as a
         // repeat.
         s.Name(QString());
         s.Name(QStringLiteral("A"));
         s.Name(QStringLiteral("A"));
       },
       "1" "0" "1" "1" "00000001" "0" "01000001" "1"},
  };
  for (const auto& c : cases) {
    engine::CPrcBitWriter s;
    c.write(s);
    EXPECT_EQ(BitText(s), c.bits);
  }
  // Values on both sides of where another byte becomes necessary: 127 and 128, -128 and -129, and
  // the ends of the 32-bit range.
  const std::vector<int32_t> integers = {0, 1, -1, 127, 128, -128, -129, 65535, -65536, INT32_MAX, INT32_MIN};
  const std::vector<uint32_t> unsignedValues = {0, 1, 255, 256, 65536, 0x01000000, UINT32_MAX};
  engine::CPrcBitWriter ints, uints;
  for (int32_t v : integers) ints.Integer(v);
  for (uint32_t v : unsignedValues) uints.Unsigned(v);
  // The decoder is told how many values to read, since the stream itself has no end mark.
  EXPECT_EQ(prctest::DecodeIntegers(ints.Bytes(), int(integers.size())), integers);
  EXPECT_EQ(prctest::DecodeUnsigned(uints.Bytes(), int(unsignedValues.size())), unsignedValues);
}

// The tenth attribute's number takes both places; the copied database came through a DWG
// in memory with its entities and their handles.
TEST(Pdf3dModel, TenAttributesAndACopyThroughDwg) {
  TPanel panel;
  ToolbenchStub();
  engine::TQnPdfPublish_Utils ctx;
  engine::InitPublishContext(&ctx);
  ASSERT_TRUE(engine::ExportDatabase(&ctx, panel.db.get(), true));
  QStringList kinds;
  // The panel's handles are looked up in the copy, as hexadecimal. One that was lost would leave
  // its kind out of the list, so the comparison shows both missing and changed entities.
  for (const QString& handle : panel.handles)
    if (const dk::DkObject* o = ctx.ModelDatabase->peek(handle.toULongLong(nullptr, 16))) kinds << o->dxfName();
  EXPECT_EQ(kinds, (QStringList{"LINE", "ARC", "CIRCLE", "TEXT"}));
  ctx.Builder = new engine::CPrcBuilder(*ctx.ModelDatabase, QString(), 1);
  TAttr attributes[10] = {};
  for (int i = 0; i < 10; ++i) {
    // The tenth record keeps its null Next, which ends the list.
    if (i < 9) attributes[i].Next = &attributes[i + 1];
    std::memcpy(attributes[i].Tag, u"TAG", 8);
    qn::AttrSetValue(attributes[i], QStringLiteral("V%1").arg(i + 1));
  }
  ASSERT_TRUE(engine::AddEntityNode(&ctx, QString(), QStringLiteral("Quadro"), 0, attributes));
  const TPrcProductOccurrence* quadro = Child(ctx.Builder->Root(), QStringLiteral("Quadro"));
  ASSERT_NE(quadro, nullptr);
  ASSERT_EQ(quadro->attributes.size(), 10u);
  // The number is padded to two places, so that titles sorted as text keep their order: " 9."
  // comes before "10.".
  EXPECT_EQ(quadro->attributes[8].title, QStringLiteral(" 9. TAG"));
  EXPECT_EQ(quadro->attributes[9].title, QStringLiteral("10. TAG"));
  EXPECT_EQ(quadro->attributes[9].value, QStringLiteral("V10"));
  // The tree's attributes have been checked by now; the records themselves belong to the test and
  // are finalized one by one.
  for (TAttr& a : attributes) a.Finalize();
  engine::ReleasePublishContext(&ctx);
}
