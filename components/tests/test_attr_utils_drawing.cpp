// Bulk attribute editing end to end: a host opens a sample drawing with the drawing kit,
// offers its styles, layers and the attributes of its block "bloko", applies what the
// dialog answers to the sample block and saves a DXF that ezdxf reads back.
#include "common/forms/modal_script.h"
#include "common/trees/text_list.h"
#include "components/tables/attr_utils_form.h"
#include "controls/acad_color_combo_box.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "qn_test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qn::partkit;

namespace {

// The names of the records of the drawing's table `name` as node values.
TAttr* TableNames(dk::DkDatabase& db, const QString& name) {
  // Builds a chain that the caller owns and must free with TextListFree. Handles that do not lead
  // to a table record are skipped, and a table that is not found gives null, which is an empty
  // chain.
  TAttr* chain = nullptr;
  const dk::DkSymbolTable* table = db.tableNamed(name);
  if (!table) return nullptr;
  for (dk::DkHandle h : table->records())
    if (const auto* record = dynamic_cast<const dk::DkSymbolTableRecord*>(db.peek(h)))
      qn::TextListAdd(chain, "", "", record->name());
  // Puts the names back in the order of the table before the head is returned.
  qn::TextListReverse(chain);
  return chain;
}

}  // namespace

TEST(AttrUtilsDrawing, TheHostAppliesTheAnswerAndEzdxfFindsIt) {
  auto db = dk::readDrawingFile(qntest::sourceDir() + "/../shared/testdata/dwg/example_2000.dwg");
  ASSERT_TRUE(db);
  TAttr* styles = TableNames(*db, "STYLE");
  TAttr* layers = TableNames(*db, "LAYER");
  TAttr* tags = nullptr;
  auto* block = dynamic_cast<dk::DkBlockTableRecord*>(db->recordNamed(db->blockTableId().handle, "bloko"));
  ASSERT_NE(block, nullptr);
  // Only the attribute definitions among the block's entities become tags; lines, text and the
  // like fail the cast. Each starts at "0", so nothing is chosen until the dialog ticks it.
  for (dk::DkHandle h : block->entities())
    if (const auto* definition = dynamic_cast<const dk::DkAttributeDefinition*>(db->peek(h)))
      qn::TextListAdd(tags, definition->tag, definition->prompt, "0");
  // With exactly one tag the chain needs no reversing, and row 0 in the script below is certain to
  // be it.
  ASSERT_EQ(qn::TextListCount(tags), 1);

  SAttrUtilsVar rec{};
  rec.ListaTags = tags;
  rec.ListaStili = styles;
  rec.ListaLayer = layers;
  qn::OnNextModal([](QWidget* dialog) {
    auto* f = dynamic_cast<TFormAttrUtils*>(dialog);
    EXPECT_EQ(f->ListTags()->topLevelItem(0)->text(0), "ETIKEDO");
    // findText gives -1 for a missing entry, so this proves that the layer read from the drawing
    // reached the list.
    EXPECT_GE(f->ComboLayer()->findText("Tavolo 2"), 0);
    f->ListTags()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    f->CheckColor()->setChecked(true);
    f->ComboColor()->SetColorSelect(1);
    f->CheckLayer()->setChecked(true);
    f->ComboLayer()->setEditText("Tavolo 2");
    f->SetScope(0);  // "Corr&ente"
    f->ButtonApply()->click();
  });
  // 12 is the answer for scope 0. From here on rec and the tag chain hold all the host needs, so
  // the dialog can go.
  ASSERT_EQ(AttrUtils(0, &rec), 12);
  AttrUtils(0, nullptr);
  // No event loop runs in this test, so deletions put off with deleteLater are carried out here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The host's part: the sample block is the first reference of "bloko" in model space.
  auto* model = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForRead);
  // 0 stands for no reference found; the assertion after the loop stops the test before it is
  // used.
  dk::DkHandle sample = 0;
  for (dk::DkHandle h : model->entities())
    if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(h));
        reference && reference->blockName() == "bloko") {
      sample = h;
      break;
    }
  model->close();
  ASSERT_NE(sample, 0u);
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(sample));
  // Applies the answer the way a host must: an attribute changes only if its tag came back as "1",
  // and colour and layer each only if their own flag is set. Each attribute opened for writing is
  // closed again, whether it was changed or not.
  for (dk::DkHandle h : reference->attributes()) {
    auto* attribute = db->open<dk::DkAttribute>(db->idOf(h), dk::DkOpenMode::kForWrite);
    if (qn::TextListValue(tags, attribute->tag) == "1") {
      if (rec.ColorEnabled) attribute->setColorIndex(rec.ColorIndex);
      if (rec.LayerEn) attribute->setLayer(QString::fromUtf16(rec.Layer));
    }
    attribute->close();
  }
  const QString out = qntest::freshDir("attr-drawing") + "/applied.dxf";
  dk::writeDxfFile(*db, out, dk::DkDxfVersion::kAC1027);

  QProcess python;
  // ezdxf reads the file independently of the drawing kit that wrote it. The script prints one
  // line per attribute of each "bloko" reference in model space, as tag|colour|layer.
  python.start("/usr/bin/python3",
               {"-c",
                "import sys, ezdxf\n"
                "d = ezdxf.readfile(sys.argv[1])\n"
                "for i in d.modelspace().query('INSERT[name==\"bloko\"]'):\n"
                "    for a in i.attribs: print(a.dxf.tag, a.dxf.color, a.dxf.layer, sep='|')\n",
                out});
  ASSERT_TRUE(python.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // On a mismatch the message carries Python's error output, so an import or parse error shows up
  // here and not as a bare wrong count.
  ASSERT_EQ(lines.size(), 2) << python.readAllStandardError().toStdString();
  // Colour 1 and the layer are the values chosen in the dialog, carried through the record, the
  // drawing and the DXF.
  EXPECT_EQ(lines[0], "ETIKEDO|1|Tavolo 2");
  EXPECT_NE(lines[1], "ETIKEDO|1|Tavolo 2");  // the other reference is not the sample block
  // The chains are freed last because the record and the loop over the attributes read them until
  // then.
  qn::TextListFree(tags);
  qn::TextListFree(styles);
  qn::TextListFree(layers);
}
