// Multilayer translation end to end: a host opens a sample drawing with the drawing kit,
// asks "Traduttore" for the options, puts each text's translation (through a dictionary of
// the suite) on the layer of each target language the record names, and saves a DXF that
// ezdxf reads back.
#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "components/common/archive_launchers.h"
#include "components/entry/export_startup.h"
#include "components/tables/translator_form.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "qn_test_env.h"
#include "tables/project/dictionary.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace qn::partkit;

TEST(TranslatorDrawing, TranslationsLandOnTheLayersOfTheRecordInItsStyle) {
  InitExportCall();
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = qntest::freshDir("database");
  paths.MainIniFile = qntest::freshDir("settings") + "/Dalvoro.ini";
  qn::SetPaths(paths);
  auto db = dk::readDrawingFile(qntest::sourceDir() + "/../shared/testdata/dwg/example_2000.dwg");
  ASSERT_TRUE(db);

  // The host's record: Italian, English and French on layers of their own.
  TAttr* styles = nullptr;
  qn::TextListAdd(styles, "", "", "Standard");
  auto rec = std::make_unique<STradParams>();
  rec->ListaStili = styles;
  rec->LingueAttive = 3;
  rec->Da_Lingua_ID = 1;
  rec->DictIndex = -1;
  const char* layers[] = {"LNG_ITA", "LNG_ENG", "LNG_FRA"};
  const char* names[] = {"Italiano", "Inglese", "Francese"};
  for (int i = 0; i < 3; ++i) {
    rec->A_Lingua_ID[i] = i + 1;
    SetFieldText(rec->A_Lingua_Desc[i], PARTKIT_TRAD_TEXT_CHARS, names[i]);
    SetFieldText(rec->A_Lingua_Layer[i], PARTKIT_TRAD_TEXT_CHARS, layers[i]);
  }
  qn::OnNextModal([](QWidget* dialog) {
    auto* f = dynamic_cast<TFormTradUtils*>(dialog);
    f->ComboMode()->setCurrentIndex(1);  // "Multilayer"
    f->ListLangTo()->item(1)->setCheckState(Qt::Checked);
    f->ListLangTo()->item(2)->setCheckState(Qt::Checked);
    f->CheckStyle()->setChecked(true);
    f->ComboStyle()->setCurrentIndex(0);
    f->Scopes()->button(2)->setChecked(true);  // "T&utto il disegno"
    f->ButtonOk()->click();
  });
  ASSERT_EQ(Traduttore(0, rec.get()), 5);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(rec->Modo, 1);
  ASSERT_EQ(rec->ApplicaStile, 1);

  // The dictionary the host translates through.
  qn::TDbDictionary dictionary;
  qn::TDbDictionaryItem* item = dictionary.AddText(1, "teksto simpla");
  item->SetText(2, "simple text");
  item->SetText(3, "texte simple");

  // The host's part: every text of model space gets a copy per target language.
  auto* model = db->open<dk::DkBlockTableRecord>(db->modelSpaceId(), dk::DkOpenMode::kForWrite);
  const std::vector<dk::DkHandle> entities = model->entities();
  for (dk::DkHandle h : entities) {
    const auto* text = dynamic_cast<const dk::DkText*>(db->peek(h));
    if (!text || dynamic_cast<const dk::DkAttributeText*>(text)) continue;
    for (int k = 0; k < rec->LingueAttive; ++k) {
      if (rec->A_Lingua_Sel[k] != 1) continue;
      const QString translation = dictionary.Translate(rec->Da_Lingua_ID, rec->A_Lingua_ID[k], text->text);
      if (translation.isEmpty()) continue;
      auto copy = std::make_unique<dk::DkText>();
      copy->position = text->position;
      copy->alignPoint = text->alignPoint;
      copy->height = text->height;
      copy->rotation = text->rotation;
      copy->hAlign = text->hAlign;
      copy->vAlign = text->vAlign;
      copy->text = translation;
      if (rec->ApplicaStile) copy->style = FieldText(rec->Stile, PARTKIT_TRAD_TEXT_CHARS);
      auto* added = db->open<dk::DkText>(model->appendEntity(std::move(copy)), dk::DkOpenMode::kForWrite);
      added->setLayer(FieldText(rec->A_Lingua_Layer[k], PARTKIT_TRAD_TEXT_CHARS));
      added->close();
    }
  }
  model->close();
  const QString out = qntest::freshDir("translated") + "/translated.dxf";
  dk::writeDxfFile(*db, out, dk::DkDxfVersion::kAC1027);

  QProcess python;
  python.start("/usr/bin/python3", {"-c",
                                    "import sys, ezdxf\n"
                                    "d = ezdxf.readfile(sys.argv[1])\n"
                                    "for t in d.modelspace().query('TEXT[layer ? \"LNG_.*\"]'):\n"
                                    "    print(t.dxf.text, t.dxf.layer, t.dxf.style, sep='|')\n",
                                    out});
  ASSERT_TRUE(python.waitForFinished(60000));
  QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  lines.sort();
  EXPECT_EQ(lines, (QStringList{"simple text|LNG_ENG|Standard", "texte simple|LNG_FRA|Standard"}))
      << python.readAllStandardError().toStdString();
  qn::TextListFree(styles);
}
