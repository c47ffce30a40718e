// The questions of a marking run: repeated marks, blocks without set-up and the class tree,
// and their hook on a mark database for one regeneration.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/forms/progress_form.h"
#include "connector/marks/ui/mark_families.h"
#include "connector/marks/ui/mark_questions.h"
#include "connector/marks/ui/select_family.h"
#include "mark_ui_helpers.h"
#include "linkbase.h"
#include "platform/win/message_presenter.h"
#include "qn_unanswered_modal.h"

using namespace qn;
using namespace qntest_mui;

namespace {

class MarkQuestions : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeLibrary(QStringLiteral("questions"));
    FreeSetUpBlocks();
  }
  win::ScriptedMessagePresenter boxes;
};

TFam81346 Class(const char* mark, const char* name, const char* desc1 = "", const char* desc2 = "") {
  return {QString::fromUtf8(mark), QString::fromUtf8(name), QString::fromUtf8(desc1), QString::fromUtf8(desc2), 0};
}

// The tree as indented lines, two blanks a level.
QStringList TreeLines(const TFamilyTree& tree) {
  QStringList lines;
  for (const TFamilyTree::TNode& n : tree.Nodes()) {
    int depth = 0;
    for (int p = n.Parent; p >= 0; p = tree.Nodes()[size_t(p)].Parent) ++depth;
    lines << QString(2 * depth, u' ') + TFamilyTree::NodeText(tree.List()[size_t(n.Record)]);
  }
  return lines;
}

}  // namespace

TEST_F(MarkQuestions, RepeatedMarkAnswers) {
  qntest_mk::THost host;
  host.Batch({qntest_mk::Sym("A", "REL", "K1", 1)});
  TQnEnt* ent = host.Dbc->Find(QStringLiteral("A"), false);
  const struct {
    const char* how;
    int code;
    bool replace;
  } cases[] = {{"Sì", 17, true}, {"No", 16, false}, {"Sì tutti", 19, true}, {"No tutti", 18, false},
               {"close", 2, false}, {"Esc", 17, true}};
  for (const auto& c : cases) {
    auto* form = NewForm<TFormMarkRepeated>();
    const QString how = QString::fromUtf8(c.how);
    Answer(how == u"Sì" ? QStringLiteral("mark-repeated") : QString(), [how](QWidget* d) {
      if (how == u"close") d->close();
      else if (how == u"Esc") QTest::keyClick(d, Qt::Key_Escape);
      else Button(d, how)->click();
    });
    bool replace = !c.replace;
    form->OnRepeated(nullptr, ent, replace);
    EXPECT_EQ(form->PrevResult(), c.code) << c.how;
    EXPECT_EQ(replace, c.replace) << c.how;
    EXPECT_EQ(form->LabelMsg->text(),
              QStringLiteral("La sigla del simbolo K1 è ripetuta in posizione 1.1.\r\nAssegnare una nuova sigla al simbolo?"));
    delete form;
  }
  // After an answer for all no further question: the same answer for every later symbol.
  for (const char* all : {"Sì tutti", "No tutti"}) {
    auto* form = NewForm<TFormMarkRepeated>();
    int questions = 0;
    Answer({}, [&questions, all](QWidget* d) {
      ++questions;
      Button(d, QString::fromUtf8(all))->click();
    });
    bool replace = false;
    for (int i = 0; i < 3; ++i) {
      replace = !replace;
      form->OnRepeated(nullptr, ent, replace);
      EXPECT_EQ(replace, all[0] == 'S') << all;
    }
    EXPECT_EQ(questions, 1);
    delete form;
  }
}

TEST_F(MarkQuestions, ABlockWithoutSetUpIsAskedAboutOnce) {
  qntest_mk::THost host;
  host.Batch({qntest_mk::Sym("A", "NOFAM", "", 1)});
  TQnSymbol* symbol = host.Dbc->LocalCache()->Find(QStringLiteral("NOFAM"));
  ASSERT_TRUE(symbol);
  auto* form = NewForm<TFormMarkNoSetup>();
  int questions = 0;
  Answer(QStringLiteral("mark-nosetup"), [&questions](QWidget* d) {
    ++questions;
    auto* f = static_cast<TFormMarkNoSetup*>(d);
    EXPECT_EQ(f->LabelTitle->text(), QStringLiteral("Il blocco NOFAM non è correttamente definito in libreria. "
                                                    "Determinare il corretto setup del simbolo."));
    // The 2020 family is missing: its standard is named and its edit focused.
    f->EditCEI346->setText(QStringLiteral("ABCDEFGHIJKL"));
    f->Edit81346->setText(QStringLiteral(" KF "));
    f->ComboBoxIEC750->setCurrentIndex(0);
    emit f->ComboBoxIEC750->activated(0);
    f->ButtonOK->click();
    EXPECT_EQ(f->result(), 0);
    EXPECT_EQ(f->focusWidget(), f->EditIEC81346);
    f->EditIEC81346->setText(QStringLiteral("KFA"));
    f->ButtonOK->click();
  });
  bool alreadyPresent = true;
  form->OnNoSetupSymbol(nullptr, symbol, alreadyPresent);
  EXPECT_FALSE(alreadyPresent);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Il prefisso di siglatura secondo la norma CEI EN 81346-2:2020 non è stato compilato."));
  // The codes went into the symbol, cut to 10 characters, and the block counts as set up.
  EXPECT_EQ(FieldText(symbol->FData.FAM_SIG[1][1]), QStringLiteral("ABCDEFGHIJ"));
  EXPECT_EQ(FieldText(symbol->FData.FAM_SIG[3][1]), QStringLiteral("KF"));
  EXPECT_EQ(FieldText(symbol->FData.FAM_SIG[4][1]), QStringLiteral("KFA"));
  EXPECT_EQ(FieldText(symbol->FData.FAM_SIG[0][1]), QStringLiteral("K"));
  EXPECT_EQ(FieldText(symbol->FData.FAM_SIG[2][1]), QStringLiteral("KA"));
  EXPECT_EQ(symbol->Status, 3);
  EXPECT_TRUE(IsBlockSetUp(QStringLiteral("nofam")));
  // Asked once: not again by this dialog, nor by a later one.
  alreadyPresent = false;
  form->OnNoSetupSymbol(nullptr, symbol, alreadyPresent);
  EXPECT_TRUE(alreadyPresent);
  auto* later = NewForm<TFormMarkNoSetup>();
  later->OnNoSetupSymbol(nullptr, symbol, alreadyPresent);
  EXPECT_TRUE(alreadyPresent);
  EXPECT_EQ(questions, 1);
  // Cancel: the block is not set up, yet this dialog does not ask again.
  FreeSetUpBlocks();
  Answer({}, [&questions](QWidget* d) {
    ++questions;
    static_cast<TFormMarkNoSetup*>(d)->ButtonCancel->click();
  });
  later->OnNoSetupSymbol(nullptr, symbol, alreadyPresent);
  EXPECT_FALSE(alreadyPresent);
  later->OnNoSetupSymbol(nullptr, symbol, alreadyPresent);
  EXPECT_TRUE(alreadyPresent);
  EXPECT_EQ(questions, 2);
  EXPECT_FALSE(IsBlockSetUp(QStringLiteral("NOFAM")));
  delete later;
  delete form;
}

// A marking run without anyone to answer: the repeated mark takes the default "Sì", asked
// again for the next symbol; the block without set-up stays without it.
TEST_F(MarkQuestions, NobodyToAnswerTakesTheDefaultAndTheCancel) {
  qntest_mk::THost host;
  host.Batch({qntest_mk::Sym("A", "NOFAM", "K1", 1)});
  TQnEnt* ent = host.Dbc->Find(QStringLiteral("A"), false);
  TQnSymbol* symbol = host.Dbc->LocalCache()->Find(QStringLiteral("NOFAM"));
  ASSERT_TRUE(ent && symbol);
  auto* repeated = NewForm<TFormMarkRepeated>();
  auto* noSetup = NewForm<TFormMarkNoSetup>();
  bool replace = false, alreadyPresent = true;
  EXPECT_FALSE(qntest::WaitedForAnAnswer([&] {
    repeated->OnRepeated(nullptr, ent, replace);
    noSetup->OnNoSetupSymbol(nullptr, symbol, alreadyPresent);
  }));
  EXPECT_EQ(repeated->PrevResult(), int(mrYes));
  EXPECT_TRUE(replace);
  EXPECT_FALSE(alreadyPresent);
  EXPECT_FALSE(IsBlockSetUp(QStringLiteral("NOFAM")));
  delete noSetup;
  delete repeated;
}

TEST_F(MarkQuestions, TheClassTreeNestsByMarkAndSearchKeepsAncestors) {
  TFamilyTree tree;
  tree.LoadFamilies({Class("KF", "Relè"), Class("", "", "", "senza testo"), Class("K", "Segnali"),
                     Class("", "Altro"), Class("KFA", "Relè ausiliari"), Class("M", "Attuatori", "", "MOTOR"),
                     Class("MA", "Motori", "Motore asincrono"), Class("", "<Nessuno>"), Class("Q", "Potenza"),
                     Class("kf", "Relè minuscolo")});
  tree.FillTree(QString());
  EXPECT_EQ(TreeLines(tree), (QStringList{"<Nessuno>", "[K] Segnali", "  [KF] Relè", "  [kf] Relè minuscolo",
                                          "    [KFA] Relè ausiliari", "[M] Attuatori", "  [MA] Motori", "[Q] Potenza",
                                          "Altro"}));
  // Each record keeps its table position.
  EXPECT_EQ(tree.List()[0].Index, 7);
  EXPECT_EQ(tree.List()[1].Index, 2);
  // "motor" matches desc1 of MA and desc2 of M, with their ancestors.
  tree.FillTree(QStringLiteral(" motor "));
  EXPECT_EQ(TreeLines(tree), (QStringList{"[M] Attuatori", "  [MA] Motori"}));
  EXPECT_TRUE(tree.Nodes()[0].Kept && tree.Nodes()[1].Kept);
  // Equal marks keep table order; "KFA" hangs under the nearest shorter beginning of it.
  tree.FillTree(QStringLiteral("ausiliari"));
  EXPECT_EQ(TreeLines(tree), (QStringList{"[K] Segnali", "  [kf] Relè minuscolo", "    [KFA] Relè ausiliari"}));
  tree.FillTree(QStringLiteral("nulla di simile"));
  EXPECT_TRUE(tree.Nodes().empty());
}

TEST_F(MarkQuestions, TheClassDialogReadsTheTablesAndAnswersTheChosenClass) {
  ASSERT_FALSE(Fam81346Table(4).empty());
  auto* form = NewForm<TFormSelectFamily>(4);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Seleziona la classe dei simboli (CEI EN 81346-2:2020)"));
  EXPECT_EQ(form->TreeView->topLevelItem(0)->text(0), QStringLiteral("<nessuno>"));
  form->SearchNow(QStringLiteral("MOTOR"));
  ASSERT_EQ(form->TreeView->topLevelItemCount(), 1);
  QTreeWidgetItem* m = form->TreeView->topLevelItem(0);
  EXPECT_EQ(m->text(0), QStringLiteral("[M] Azionamento"));
  EXPECT_TRUE(m->isExpanded());
  ASSERT_EQ(m->childCount(), 1);
  form->TreeView->setCurrentItem(m->child(0));
  EXPECT_EQ(form->StaticText->text(), QStringLiteral("MOTOR asincrono, motore in corrente continua\n"));
  uitest::SaveScreenshot(form, QStringLiteral("mark-select-family"));
  delete form;

  // Through the set-up dialog's button: the class's mark and name.
  auto* noSetup = NewForm<TFormMarkNoSetup>();
  Answer({}, [](QWidget* d) {
    auto* f = static_cast<TFormSelectFamily*>(d);
    f->SearchNow(QStringLiteral("elettromagneti"));
    f->TreeView->setCurrentItem(f->TreeView->topLevelItem(0)->child(0));
    f->ButtonOK->click();
  });
  noSetup->ButtonIEC81346->click();
  EXPECT_EQ(noSetup->EditIEC81346->text(), QStringLiteral("MB"));
  EXPECT_EQ(noSetup->StaticTextIEC81346->text(), QStringLiteral("Azionamento magnetico"));
  // A search that finds nothing: OK returns no class.
  Answer({}, [](QWidget* d) {
    auto* f = static_cast<TFormSelectFamily*>(d);
    f->SearchNow(QStringLiteral("zzz"));
    f->ButtonOK->click();
  });
  noSetup->Button81346->click();
  EXPECT_TRUE(noSetup->Edit81346->text().isEmpty());
  delete noSetup;
}

TEST_F(MarkQuestions, TheHookLastsForOneRegenerationWhateverHappens) {
  qntest_mk::THost host;
  host.Batch({qntest_mk::Sym("A", "REL", "K1", 1), qntest_mk::Sym("B", "REL", "K1", 2),
              qntest_mk::Sym("C", "REL", "K1", 3)});
  TQnMarkDatabase& db = host.Db();
  EXPECT_EQ(HookMarkQuestions(nullptr, &db), nullptr);
  int questions = 0;
  {
    auto hook = HookMarkQuestions(reinterpret_cast<void*>(1), &db);
    ASSERT_TRUE(hook);
    EXPECT_TRUE(db.Entities()->OnRepeatedMark && db.Params()->OnNoSetupSymbol);
    Answer({}, [&questions](QWidget* d) {
      ++questions;
      Button(d, QStringLiteral("No tutti"))->click();
    });
    db.Regen(false, true);
  }
  EXPECT_EQ(questions, 1);
  EXPECT_FALSE(db.Entities()->OnRepeatedMark);
  EXPECT_FALSE(db.Params()->OnNoSetupSymbol);
  // Left by an exception: unhooked all the same.
  try {
    auto hook = HookMarkQuestions(reinterpret_cast<void*>(1), &db);
    throw std::runtime_error("interrupted");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(db.Entities()->OnRepeatedMark);
  EXPECT_FALSE(db.Params()->OnNoSetupSymbol);
  db.Regen(true, false);
}

// The marking export with a host window: its questions are asked under the hourglass, and
// after the call neither the questions nor the hourglass are left.
TEST_F(MarkQuestions, TheMarkingExportAsksUnderTheHourglass) {
  qntest_mk::THost host;
  host.Batch({qntest_mk::Sym("A", "REL", "K1", 1), qntest_mk::Sym("B", "REL", "K1", 2)});
  TQnMarkDatabase& db = host.Db();
  int questions = 0;
  Qt::CursorShape shape = Qt::ArrowCursor;
  Answer({}, [&](QWidget* d) {
    ++questions;
    shape = ScreenCursorShape();
    Button(d, QStringLiteral("No tutti"))->click();
  });
  TMarkInfoRec *marks = nullptr, *messages = nullptr;
  int32_t count = 0;
  ASSERT_EQ(DbcGetMarkInfo(reinterpret_cast<void*>(1), host.Dbc.get(), &marks, nullptr, &messages, &count, 0), 1);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(shape, Qt::WaitCursor);
  EXPECT_EQ(ScreenCursorShape(), Qt::ArrowCursor);
  EXPECT_EQ(ScreenCursor().Requests(), 0);
  EXPECT_FALSE(db.Entities()->OnRepeatedMark);
  EXPECT_FALSE(db.Params()->OnNoSetupSymbol);
  DbcGetMarkInfo(nullptr, nullptr, &marks, nullptr, &messages, nullptr, 0);
}
