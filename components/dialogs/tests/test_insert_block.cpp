// The block insertion dialog: the record into the controls and back, the pick rules, the
// refusal of a missing file, Cancel through the export, the browse button through the real
// common-dialogs module, and the record as a C host lays it out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/forms/modal_script.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "components/dialogs/insert_block.h"
#include "controls/cedit.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

namespace {

using namespace qn::partkit;

TInsertBlock Record(const QString& name, int flag, double angle) {
  TInsertBlock block;
  std::memset(&block, 0, sizeof block);
  qn::CopyToBuffer(block.BlockName, PARTKIT_INSERT_NAME_CHARS, name);
  block.Flag = flag;
  const double position[3] = {1.5, -2.25, 3}, scale = 2;
  std::memcpy(block.Position, position, sizeof position);
  std::memcpy(&block.Angle, &angle, sizeof angle);
  std::memcpy(&block.Scale, &scale, sizeof scale);
  return block;
}

double AngleOf(const TInsertBlock& block) {
  double angle;
  std::memcpy(&angle, &block.Angle, sizeof angle);
  return angle;
}

// Runs `act` on the next modal widget of type T once it is shown.
template <typename T, typename Act>
void OnNextModal(Act act) {
  qn::OnNextModal([act](QWidget* modal) { act(dynamic_cast<T*>(modal)); },
                  [](QWidget* modal) { return dynamic_cast<T*>(modal) != nullptr; });
}

class InsertBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = qntest::freshDir(QStringLiteral("insert"));
    qn::TPathTable paths = qn::Paths();
    paths.LibMacroDir = root_ + QStringLiteral("/Macro");
    qn::SetPaths(paths);
    QDir().mkpath(paths.LibMacroDir);
    block_ = paths.LibMacroDir + QStringLiteral("/motore.dwg");
    qntest::writeFile(block_, "x");
  }
  QString root_, block_;
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(InsertBlock, AllFlagsLoadTickedWithTheirValuesDisabledAndSaveBack) {
  TFormInsertBlock form;
  const TInsertBlock in = Record(block_, 15, std::numbers::pi / 2);
  form.LoadRecord(in);
  for (QCheckBox* box : {form.CheckBoxPosition, form.CheckBoxRotation, form.CheckBoxScale, form.CheckBoxExplode})
    EXPECT_TRUE(box->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{form.EditX, form.EditY, form.EditZ, form.LabelX, form.EditAngle,
                                                    form.LabelAngle, form.EditScale, form.LabelScale})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_DOUBLE_EQ(form.EditAngle->Value(), 90.0);
  EXPECT_EQ(form.EditAngle->text(), QString::fromUtf8("90°"));
  EXPECT_EQ(form.EditY->text(), QStringLiteral("-2.25"));
  form.CheckBoxRotation->setChecked(false);
  EXPECT_TRUE(form.EditAngle->isEnabled());
  EXPECT_FALSE(form.EditX->isEnabled());
  form.CheckBoxRotation->setChecked(true);

  TInsertBlock out;
  std::memset(&out, 0xCD, sizeof out);
  form.SaveRecord(out);
  EXPECT_EQ(out.Flag, 15);
  EXPECT_NEAR(AngleOf(out), std::numbers::pi / 2, 1e-12);
  // Disabled values are saved as shown.
  EXPECT_EQ(std::memcmp(out.Position, in.Position, sizeof in.Position), 0);
  EXPECT_EQ(std::memcmp(&out.Scale, &in.Scale, sizeof in.Scale), 0);
  EXPECT_EQ(qn::BufferText(out.BlockName, PARTKIT_INSERT_NAME_CHARS), block_);
}

TEST_F(InsertBlock, NameIsTrimmedAMissingFileRefusedAndAnUnterminatedNameRead) {
  TFormInsertBlock form;
  form.LoadRecord(Record(QStringLiteral("  ") + block_ + QStringLiteral("  "), 0, 0));
  form.OkClicked();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(boxes_.shown().empty());
  TInsertBlock out = Record(QString(), 0, 0);
  form.SaveRecord(out);
  EXPECT_EQ(qn::BufferText(out.BlockName, PARTKIT_INSERT_NAME_CHARS), block_);

  for (const QString& name : {root_ + QStringLiteral("/nessuno.dwg"), QStringLiteral("   "), root_}) {
    TFormInsertBlock refusing;
    refusing.LoadRecord(Record(name, 0, 0));
    boxes_.clear();
    refusing.OkClicked();
    EXPECT_NE(refusing.result(), QDialog::Accepted) << name.toStdString();
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text,
              QString::fromUtf8("Il nome di blocco specificato non è valido."));
  }

  // A name filling the whole field without a terminator: read to its end, stored cut to 259.
  TInsertBlock full = Record(QString(), 0, 0);
  for (char16_t& c : full.BlockName) c = u'n';
  TFormInsertBlock longName;
  longName.LoadRecord(full);
  EXPECT_EQ(longName.EditBlockName->text().size(), PARTKIT_INSERT_NAME_CHARS);
  TInsertBlock saved;
  std::memset(&saved, 0xCD, sizeof saved);
  longName.SaveRecord(saved);
  EXPECT_EQ(saved.BlockName[259], 0);
  EXPECT_EQ(qn::BufferText(saved.BlockName, PARTKIT_INSERT_NAME_CHARS).size(), 259);
}

TEST_F(InsertBlock, CancelLeavesTheRecordAndOkFillsIt) {
  EXPECT_EQ(RunInsertAcadBlock(0, nullptr), 2);
  TInsertBlock block = Record(block_, 3, 1.0);
  block.BlockName[200] = u'z';  // bytes after the terminator stay as well
  const TInsertBlock before = block;
  OnNextModal<TFormInsertBlock>([](TFormInsertBlock* form) {
    form->EditBlockName->setText(QStringLiteral("altro"));
    form->CheckBoxExplode->setChecked(true);
    form->reject();
  });
  EXPECT_EQ(RunInsertAcadBlock(0, &block), 2);
  EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);

  OnNextModal<TFormInsertBlock>([](TFormInsertBlock* form) {
    form->CheckBoxExplode->setChecked(true);
    form->OkClicked();
  });
  EXPECT_EQ(RunInsertAcadBlock(0, &block), 1);
  EXPECT_EQ(block.Flag, 11);
}

TEST_F(InsertBlock, BrowseGoesThroughTheCommonDialogsModule) {
  TFormInsertBlock form;
  form.LoadRecord(Record(QString(), 0, 0));
  QString directory, filter;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    directory = dialog->directory().absolutePath();
    filter = dialog->nameFilters().join(QLatin1Char(';'));
    dialog->selectFile(block_);
    static_cast<QDialog*>(dialog)->accept();
  });
  form.ButtonSfoglia->click();
  EXPECT_EQ(directory, qn::Paths().LibMacroDir);
  // The module shows each description, whose patterns it already names, as it stands.
  EXPECT_EQ(filter, QStringLiteral("File di AutoCAD (*.dwg);Tutti i file (*.*)"));
  EXPECT_NE(win::GetModuleHandle("Filepicker122.so"), win::HMODULE(0));
  EXPECT_EQ(form.EditBlockName->text(), block_);

  OnNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  form.ButtonSfoglia->click();
  EXPECT_EQ(form.EditBlockName->text(), block_);  // cancelled: the name stays
}

TEST_F(InsertBlock, ACHostFillsTheRecordsAndLoadsTheExport) {
  QProcess host;
  host.start(qntest::binDir() + QStringLiteral("/dialogs_c_host"), {qntest::binDir() + QStringLiteral("/Partkit122.so")});
  ASSERT_TRUE(host.waitForFinished(60000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().constData();
  EXPECT_EQ(host.readAllStandardOutput(), QByteArray("nil=2 pdf=2 remove=0\n"));
}

}  // namespace
