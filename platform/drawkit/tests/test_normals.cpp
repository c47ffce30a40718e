// The normal of block references, texts and attributes: the arbitrary-axis rule, group 210
// in DXF (read back by ezdxf) and the extrusion in DWG, kept through both round trips.
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/tests/drawkit_helpers.h"

#include "qn_test_env.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using dk::DkPoint3;
using namespace dktest;

void ExpectPoint(const DkPoint3& p, const DkPoint3& q, const char* what) {
  EXPECT_NEAR(p.x, q.x, 1e-12) << what;
  EXPECT_NEAR(p.y, q.y, 1e-12) << what;
  EXPECT_NEAR(p.z, q.z, 1e-12) << what;
}

TEST(Normals, ArbitraryAxisRule) {
  const struct {
    DkPoint3 normal, x, y;
  } cases[] = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
               {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
               {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
               {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}},   // not unit length
               {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};  // none: world Z
  for (const auto& c : cases) {
    DkPoint3 x, y;
    dk::arbitraryAxes(c.normal, x, y);
    ExpectPoint(x, c.x, "x axis");
    ExpectPoint(y, c.y, "y axis");
  }
  // Seen from above, a reference lying upside down has its x axis reversed.
  const dk::DkMatrix m = dk::ocsToWorld({0, 0, -1});
  ExpectPoint(m.apply({10, 5, 0}), {-10, 5, 0}, "mirrored");
}

TEST(Normals, KeptInDxfAndDwg) {
  auto db = dk::DkDatabase::create();
  const dk::DkObjectId block = addTestBlock(*db, QStringLiteral("B"), QStringLiteral("TAG"), {1, 1, 0});
  auto reference = std::make_unique<dk::DkBlockReference>();
  reference->block = block.handle;
  reference->position = {-10, 5, 0};
  reference->normal = {0, 0, -1};
  const dk::DkObjectId id = addToModel(*db, std::move(reference));
  auto* opened = db->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
  auto attribute = std::make_unique<dk::DkAttribute>();
  attribute->tag = QStringLiteral("TAG");
  attribute->text = QStringLiteral("K1");
  attribute->normal = {0, 0, -1};
  opened->appendAttribute(std::move(attribute));
  opened->close();
  auto text = std::make_unique<dk::DkText>();
  text->text = QStringLiteral("inclinato");
  text->normal = {0.6, 0, 0.8};
  addToModel(*db, std::move(text));
  addToModel(*db, std::make_unique<dk::DkText>());  // the default normal writes no 210

  const QString folder = qntest::freshDir(QStringLiteral("normals"));
  const QString dxf = folder + QStringLiteral("/normals.dxf");
  dk::writeDxfFile(*db, dxf, dk::DkDxfVersion::kAC1015);
  if (haveEzdxf()) {
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import ezdxf, sys\n"
                                                      "doc = ezdxf.readfile(sys.argv[1])\n"
                                                      "for e in doc.modelspace():\n"
                                                      "    print(e.dxftype(), tuple(e.dxf.extrusion), e.dxf.hasattr('extrusion'))\n"
                                                      "    if e.dxftype() == 'INSERT':\n"
                                                      "        print([tuple(a.dxf.extrusion) for a in e.attribs])\n"
                                                      "print(len(doc.audit().errors))\n"),
                  dxf});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    EXPECT_EQ(out,
              QStringLiteral("INSERT (0.0, 0.0, -1.0) True\n[(0.0, 0.0, -1.0)]\nTEXT (0.6, 0.0, 0.8) True\nTEXT (0.0, 0.0, 1.0) False\n0"))
        << out.toStdString();
  }
  const QString dwg = folder + QStringLiteral("/normals.dwg");
  dk::writeDwgFile(*db, dwg);
  for (const QString& path : {dxf, dwg}) {
    auto back = dk::readDrawingFile(path);
    ASSERT_TRUE(back) << path.toStdString();
    std::vector<DkPoint3> normals;
    const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(back->peek(back->modelSpaceId().handle));
    for (const dk::DkObjectId& e : space->entityIds()) {
      const dk::DkObject* object = back->peek(e.handle);
      if (const auto* r = dynamic_cast<const dk::DkBlockReference*>(object)) {
        normals.push_back(r->normal);
        for (dk::DkHandle a : r->attributes()) normals.push_back(dynamic_cast<const dk::DkAttribute*>(back->peek(a))->normal);
      } else if (const auto* t = dynamic_cast<const dk::DkText*>(object)) {
        normals.push_back(t->normal);
      }
    }
    ASSERT_EQ(normals.size(), 4u) << path.toStdString();
    ExpectPoint(normals[0], {0, 0, -1}, "reference");
    ExpectPoint(normals[1], {0, 0, -1}, "attribute");
    ExpectPoint(normals[2], {0.6, 0, 0.8}, "text");
    ExpectPoint(normals[3], {0, 0, 1}, "default");
  }
}

}  // namespace
