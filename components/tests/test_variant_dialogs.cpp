// The comparison drawing's dialogs: the derived names and their checks, the stored choices,
// the open result, the shortened paths, and the kept window's requests in the hand-off file.
#include "common/cad/drag_ini.h"
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "components/tables/variant_dialogs.h"
#include "components_test_helpers.h"
#include "qn_box_log.h"
#include "qn_test_env.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace qn::partkit;

namespace {

QString Stored(const char* name) { return qn::RegReadStr(kVariantKey, QString::fromLatin1(name), "-", false); }

}  // namespace

TEST(VariantDialog, DerivedNamesAndTheirChecks) {
  qn::RegWriteStr(kVariantKey, "PrevDwg", "");
  qn::RegWriteStr(kVariantKey, "Name", "Vecchio");
  std::unique_ptr<TFormVariant> form(qn::NewForm<TFormVariant>());
  form->Init("/prj/A.dwg");
  form->EditName->setText("Rev 2");
  EXPECT_EQ(TFormVariant::LabelPath(form->LabelOutDwg), "/prj/Rev 2.dwg");
  EXPECT_EQ(TFormVariant::LabelPath(form->LabelOutExc), "/prj/Rev 2.exc");
  form->EditName->setText("Rev.2");
  EXPECT_EQ(form->OutDwg(), "/prj/Rev.dwg");
  for (const QString& refused : {QString("   "), QString("../x"), QString("a/b"), QString("a\\b"), QString("..")}) {
    form->EditName->setText(refused);
    EXPECT_TRUE(form->OutDwg().isEmpty()) << refused.toStdString();
    EXPECT_TRUE(TFormVariant::LabelPath(form->LabelOutExc).isEmpty());
    EXPECT_FALSE(form->ButtonApri->isEnabled());
  }

  // OK without an earlier drawing says so and stores nothing.
  qntest::BoxLog log;
  form->EditName->setText("Rev 3");
  form->ButtonOk->click();
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains("Selezionare un disegno per il confronto."));
  EXPECT_EQ(Stored("Name"), "Vecchio");
}

TEST(VariantDialog, OpenAnExistingDrawingAndRefuseFolderNames) {
  const QString dir = qntest::freshDir("variant");
  qntest::writeFile(dir + "/A.dwg", "old");
  qntest::writeFile(dir + "/Rev 2.dwg", "generated");
  qn::RegWriteStr(kVariantKey, "PrevDwg", dir + "/A.dwg");
  qn::RegWriteStr(kVariantKey, "Name", "Rev 2");
  qn::OnNextModal([](QWidget* modal) {
    auto* form = dynamic_cast<TFormVariant*>(modal);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->ButtonApri->isEnabled());
    parttest::Screenshot(form, QStringLiteral("variant"));
    form->ButtonApri->click();
  });
  EXPECT_EQ(RunVariant(0, 0, dir + "/B.dwg"), vrOpen);
  EXPECT_EQ(Stored("PrevDwg"), dir + "/A.dwg");

  qntest::BoxLog log;
  qn::OnNextModal([](QWidget* modal) {
    auto* form = static_cast<TFormVariant*>(modal);
    form->EditName->setText("../fuori");
    form->ButtonOk->click();
    form->ButtonAnnulla->click();
  });
  EXPECT_EQ(RunVariant(0, 0, dir + "/B.dwg"), vrCancel);
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains("separatori di cartella")) << log.boxes[0].toStdString();
  EXPECT_EQ(Stored("Name"), "Rev 2");
}

TEST(VariantDialog, LongPathsAreShortenedInTheMiddle) {
  const QFontMetrics metrics(QFont("DejaVu Sans", 9));
  const QString path = "/home/progetti/impianti/condominio/piano terra/quadri/Q1 generale.dwg";
  EXPECT_EQ(ElidedPath(path, metrics, 10000), path);
  const int width = metrics.horizontalAdvance(path) / 2;
  const QString shown = ElidedPath(path, metrics, width);
  EXPECT_TRUE(shown.startsWith("/home...")) << shown.toStdString();
  EXPECT_TRUE(path.endsWith(shown.mid(8)));
  EXPECT_LE(metrics.horizontalAdvance(shown), width);
  EXPECT_GT(metrics.horizontalAdvance(path.left(5) + "..." + path.right(shown.size() - 7)), width);
  EXPECT_EQ(ElidedPath(path, metrics, 1), "/home...");
}

TEST(VariantEditor, StateAndRequestsInTheHandOffFile) {
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", qntest::freshDir("common"), false);
  parttest::TCadHostProcess host;
  ASSERT_NE(host.Window(), 0u);
  EXPECT_EQ(RunVariant(host.Window(), 1, "0|1|0"), 0);
  TFormEditVariant* window = KeptEditVariant();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Entries->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(window->Entries->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(window->Entries->item(2)->checkState(), Qt::Checked);
  parttest::Screenshot(window, QStringLiteral("edit_variant"));
  window->Entries->item(0)->setCheckState(Qt::Unchecked);
  const QString ini = qn::DragIniFileName();
  ASSERT_FALSE(ini.isEmpty());
  EXPECT_TRUE(qntest::iniReadByPython(ini).contains("General/Action=EditVariant\nSetup/Add=1\nSetup/Mod=0\nSetup/Rem=1"))
      << qntest::iniReadByPython(ini).toStdString();
  for (const auto& [type, expected] : {std::pair{"1", "1"}, std::pair{"-1", "-1"}, std::pair{"0", "0"}}) {
    window->MarkAs(type);
    EXPECT_TRUE(qntest::iniReadByPython(ini).endsWith(QString("General/Action=MarkAsVariant\nSetup/Type=%1").arg(expected)))
        << qntest::iniReadByPython(ini).toStdString();
  }
  // Each request pulled by the CAD with the command, after the two cancel characters.
  const QStringList commands = host.Commands(4);
  EXPECT_EQ(commands.filter("_DRAGCMD").size(), 4) << commands.join("\n").toStdString();
  // A text without "|" changes nothing; a second call reuses the window; closing forgets it.
  EXPECT_EQ(RunVariant(0, 1, "1"), 0);
  EXPECT_EQ(KeptEditVariant(), window);
  EXPECT_EQ(window->Entries->item(0)->checkState(), Qt::Unchecked);
  window->ButtonChiudi->click();
  parttest::RunEvents(50);
  EXPECT_EQ(KeptEditVariant(), nullptr);
  EXPECT_EQ(RunVariant(0, 7, ""), 0);
}

TEST(VariantDialog, BrowseThroughTheCommonDialogsModule) {
  const QString dir = qntest::freshDir("browse");
  qntest::writeFile(dir + "/Prima.dwg", "old");
  qn::RegWriteStr(kVariantKey, "PrevDwg", "");
  std::unique_ptr<TFormVariant> form(qn::NewForm<TFormVariant>());
  form->Init(dir + "/A.dwg");
  QString filter, suffix;
  qn::OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filter = dialog->selectedNameFilter();
    suffix = dialog->defaultSuffix();
    dialog->selectFile(dir + "/Prima.dwg");
    static_cast<QDialog*>(dialog)->accept();
  });
  form->ButtonSfoglia->click();
  EXPECT_EQ(form->PrevDwg(), dir + "/Prima.dwg");
  EXPECT_EQ(TFormVariant::LabelPath(form->LabelPrevDwg), dir + "/Prima.dwg");
  EXPECT_TRUE(filter.contains("*.dwg")) << filter.toStdString();
  EXPECT_EQ(suffix, "dwg");
}
