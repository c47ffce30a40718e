// QnRinviiUtils called as the CAD host calls it: the paired return, the returns list and the
// wire references editor over the returns of a drawing fed through DbcUpdate.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/forms/modal_script.h"
#include "connector/ui/tests/ui_test_host.h"
#include "linkbase_module.h"
#include "returns_drawing.h"

namespace {

template <typename T>
T* Child(QWidget* dialog, const char* name) {
  T* child = dialog->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class RinviiUtilsExport : public qntest_wire::LinkbaseModule {
 protected:
  std::vector<qntest_wire::TRec> Records() override { return qntest_wiredialogs::ReturnsDrawing(); }
  void SetUp() override {
    LinkbaseModule::SetUp();
    if (HasFatalFailure()) return;
    utils = Bind<decltype(&QnRinviiUtils)>("QnRinviiUtils");
    ASSERT_TRUE(utils);
  }
  int Run(int mode, const char16_t* text) { return utils(nullptr, mode, dbc, text); }
  QString DragIni() const { return common + QStringLiteral("/drag01.ini"); }
  QStringList HandOff() const { return qntest::iniReadByPython(DragIni()).split(u'\n'); }
  // The selection as the CAD host writes it: UTF-16 with its mark.
  void WriteSelection(const QString& text) const {
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    qntest::writeFile(DragIni(), bytes);
  }
  decltype(&QnRinviiUtils) utils = nullptr;
};

}  // namespace

TEST_F(RinviiUtilsExport, GoToThePairedReturn) {
  qntest_wire::TLoggedBoxes boxes;
  // Paired with two arrivals: the first one is located.
  EXPECT_EQ(Run(1, u"R1"), 2);
  EXPECT_TRUE(HandOff().contains(QStringLiteral("Localize/Handle=HR2"))) << HandOff().join(u' ').toStdString();
  EXPECT_TRUE(HandOff().contains(QStringLiteral("Localize/FileName=A.dwg")));
  EXPECT_EQ(Run(1, u"R2"), 2);
  EXPECT_TRUE(HandOff().contains(QStringLiteral("Localize/Handle=HR1")));
  EXPECT_TRUE(boxes.Texts().isEmpty());
  EXPECT_EQ(Run(1, u"R4"), 1);
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts().front().contains(QStringLiteral("Il rinvio selezionato risulta isolato."))) <<
      boxes.Texts().front().toStdString();
  // No return, no connector, no such mode: nothing.
  EXPECT_EQ(Run(1, u"V1"), 0);
  EXPECT_EQ(Run(1, u"nessuno"), 0);
  EXPECT_EQ(Run(1, nullptr), 0);
  EXPECT_EQ(utils(nullptr, 1, nullptr, u"R1"), 0);
  EXPECT_EQ(Run(7, u"R1"), 0);
  EXPECT_EQ(boxes.Texts().size(), 1);
}

TEST_F(RinviiUtilsExport, TheReturnsListShowsPairsUnderTheirStart) {
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Elenco rinvii filo"));
    auto* tree = Child<QTreeWidget>(dialog, "TreeView");
    QStringList roots;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) roots << tree->topLevelItem(i)->text(0);
    // By mark, the isolated ones as roots of their own.
    EXPECT_EQ(roots, (QStringList{"L1#1 (PR4) Fase 1", "L2 (PR5) ", "L3 (PR6) ", "L9 (PR8) ", "Q9 (PR7) ",
                                  "W12#3 (PR9) ", "X1 (PR1) "}));
    QTreeWidgetItem* pair = tree->topLevelItem(6);
    ASSERT_EQ(pair->childCount(), 2);
    EXPECT_EQ(pair->child(0)->text(0), QStringLiteral("X1 (PR2) "));
    EXPECT_EQ(pair->child(1)->text(0), QStringLiteral("X1 (PR3) "));
    // The return the host named is selected and shown.
    EXPECT_EQ(tree->currentItem(), pair->child(1));
    EXPECT_TRUE(pair->isExpanded());
    EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonLocate")->isEnabled());
    uitest::SaveScreenshot(dialog, QStringLiteral("rinvii_list_of_returns"));
    Child<QPushButton>(dialog, "ButtonLocate")->click();
  });
  EXPECT_EQ(Run(2, u"R3"), 1);
  EXPECT_TRUE(HandOff().contains(QStringLiteral("Localize/Handle=HR3")));

  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_FALSE(Child<QPushButton>(dialog, "ButtonLocate")->isEnabled());
    Child<QPushButton>(dialog, "ButtonOk")->click();
  });
  EXPECT_EQ(Run(2, u""), 2);
  // Closed with Escape or the window's own button: the same as "Chiudi".
  qn::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  EXPECT_EQ(Run(2, u""), 2);
  // The question is answered by its default, Yes, where nobody can see it.
  qntest_wire::TLoggedBoxes boxes;
  qn::OnNextModal([](QWidget* dialog) { Child<QPushButton>(dialog, "ButtonReset")->click(); });
  EXPECT_EQ(Run(2, u"R1"), 4);
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts().front().contains(
      QStringLiteral("Azzerare le informazioni riportate sui rinvii del disegno corrente?")));
}

TEST_F(RinviiUtilsExport, TheReferencesEditorReadsAndWritesTheSelection) {
  // A wire with a return W12#3, a constraint with branch B and a plain line; a wire with the
  // constraint W30 alone.
  WriteSelection(QStringLiteral("[Drag]\r\nSelected=2\r\n[WIRE0]\r\nENT0=R9\r\nENT1=V1\r\nENT2=L9\r\n"
                                "[WIRE1]\r\nENT0=V3\r\nENT2=R1\r\n"));
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edita fili"));
    auto* grid = Child<QTableWidget>(dialog, "StringGrid");
    ASSERT_EQ(grid->rowCount(), 2);
    auto row = [grid](int r) {
      return QStringList{grid->item(r, 0)->text(), grid->item(r, 1)->text(), grid->item(r, 2)->text()};
    };
    EXPECT_EQ(row(0), (QStringList{"W12", "W12#3>B", "Filo rinviato\\Vincolo presente"}));
    // The list of entities ends at the first missing key.
    EXPECT_EQ(row(1), (QStringList{"W30", "W30", "Vincolo presente"}));
    EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonDelete")->isEnabled());
    EXPECT_FALSE(grid->item(0, 2)->flags() & Qt::ItemIsSelectable);
    // A mark another constraint gives its wire is said so in red over the notes.
    const QRect notes = grid->visualItemRect(grid->item(0, 2));
    const QImage before = uitest::SaveScreenshot(grid->viewport(), QStringLiteral("rinvii_edit_wires_before"));
    EXPECT_EQ(uitest::CountColor(before, notes, Qt::red), 0);
    grid->item(0, 0)->setText(QStringLiteral("K5"));
    const QImage alert = uitest::SaveScreenshot(grid->viewport(), QStringLiteral("rinvii_edit_wires_alert"));
    EXPECT_GT(uitest::CountColor(alert, notes, Qt::red), 20);
    uitest::SaveScreenshot(dialog, QStringLiteral("rinvii_edit_wires"));
    grid->item(0, 0)->setText(QStringLiteral("W12"));
    EXPECT_EQ(uitest::CountColor(grid->viewport()->grab().toImage(), notes, Qt::red), 0);
    grid->item(1, 0)->setText(QStringLiteral("K8"));
    grid->item(1, 1)->setText(QStringLiteral("W31#2"));
    Child<QCheckBox>(dialog, "CheckBoxShow")->setChecked(false);
    Child<QPushButton>(dialog, "ButtonOk")->click();
  });
  ASSERT_EQ(Run(3, nullptr), 1);
  const QStringList ini = HandOff();
  for (const char* line : {"WIRE0/SIG=W12", "WIRE0/REF=W12", "WIRE0/REF_RINVIO=W12#3", "WIRE0/REF_VINCOLO=W12>B",
                           "WIRE1/SIG=K8", "WIRE1/REF=W31", "WIRE1/REF_RINVIO=W31#2", "WIRE1/REF_VINCOLO=W31",
                           "WIRE0/ENT0=R9", "Drag/Selected=2"})
    EXPECT_TRUE(ini.contains(QString::fromLatin1(line))) << line << " in " << ini.join(u' ').toStdString();
  EXPECT_FALSE(qn::RegReadBool(qn::SuiteRegKey() + QStringLiteral("\\Linkbase\\Links"), QStringLiteral("ShowRif"), true));

  // Removing every constraint empties the texts of each wire.
  qn::OnNextModal([](QWidget* dialog) { Child<QPushButton>(dialog, "ButtonDelete")->click(); });
  ASSERT_EQ(Run(3, nullptr), 1);
  for (const char* line : {"WIRE0/SIG=", "WIRE0/REF=", "WIRE1/REF_RINVIO=", "WIRE1/REF_VINCOLO="})
    EXPECT_TRUE(HandOff().contains(QString::fromLatin1(line))) << line;

  qn::OnNextModal([](QWidget* dialog) { Child<QPushButton>(dialog, "ButtonAnnulla")->click(); });
  EXPECT_EQ(Run(3, nullptr), 0);
}

TEST_F(RinviiUtilsExport, NoSelectionShowsTheHeadingsOnlyAndWritesNothing) {
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(Child<QTableWidget>(dialog, "StringGrid")->rowCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(dialog, "ButtonDelete")->isEnabled());
    Child<QPushButton>(dialog, "ButtonOk")->click();
  });
  EXPECT_EQ(Run(3, nullptr), 1);
  EXPECT_FALSE(QFile::exists(DragIni()));
  // With nobody to answer it the editor is not shown and answers as cancelled.
  EXPECT_EQ(Run(3, nullptr), 0);
}

// A hand-off of 10,000 wires with handles of 10,000 characters is read within bounds.
TEST_F(RinviiUtilsExport, AHugeSelectionIsRead) {
  QString text = QStringLiteral("[Drag]\r\nSelected=10000\r\n");
  const QString huge(10000, u'H');
  for (int i = 0; i < 10000; ++i) text += QStringLiteral("[WIRE%1]\r\nENT0=%2\r\n").arg(i).arg(i == 0 ? huge : "R9");
  WriteSelection(text);
  qn::OnNextModal([](QWidget* dialog) {
    auto* grid = Child<QTableWidget>(dialog, "StringGrid");
    ASSERT_EQ(grid->rowCount(), 10000);
    EXPECT_EQ(grid->item(0, 2)->text(), QString());
    EXPECT_EQ(grid->item(9999, 1)->text(), QStringLiteral("W12#3"));
    Child<QPushButton>(dialog, "ButtonAnnulla")->click();
  });
  EXPECT_EQ(Run(3, nullptr), 0);
}
