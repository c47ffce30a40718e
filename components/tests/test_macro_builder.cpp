// The schematic builder against a scripted drawing side: the order of the Actions, when
// sheets are opened, macros already drawn, prefix macros, a failed sheet change, refused
// placements and the macro data chain read back.
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/macros/macro_builder.h"
#include "components_test_helpers.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

using namespace qn::macrolib;
using qn::TPointF;

namespace {

// The drawing side as a script: every Action is logged as "A<action>" (with the step
// operation for Action 1 and the value for 5, 6 and 7), answers come from the fields.
struct TScriptedPartner {
  QStringList log;
  QStringList placedCodes;  // node 6 of every placement
  QStringList placedX;      // node 14 of every placement
  // The two refusals are separate: failSheet answers 0 only to step operation 1, failPlacement
  // answers 0 to the other step operations. A variables write is operation 2, so failPlacement
  // refuses that as well, while sheets still open.
  bool failSheet = false, failPlacement = false;
  QString currentSheet;     // Action 8's answer
  TAttr* drawnAnswer = nullptr;  // Action 0's answer; handed over once
  QStringList sheetPoint;        // two more nodes of a sheet's answer: the point x, y
  QStringList sourceChains;      // the values of every chain of Action 4, joined by '|'
  TAttr* results = nullptr;      // Action 3's answer; handed over once
  // sheets numbers the sheets opened and supplies the code when the builder asks for none. freed
  // counts the chains handed back through Action 2, which leaves no entry in log.
  int sheets = 0, freed = 0;

  // The registered callback is a plain function, so sender carries the partner. It has to be the
  // pointer passed to SetCallback together with this function.
  static int32_t Call(void* sender, int32_t action, TAttr** chain) {
    return static_cast<TScriptedPartner*>(sender)->Handle(action, chain);
  }
  // TextListAdd puts each new node in front of head, so the reverse restores the order given. The
  // builder reads these answers by position and would otherwise take the last value as the first.
  static TAttr* Chain(const QStringList& values) {
    TAttr* head = nullptr;
    for (const QString& value : values) qn::TextListAdd(head, QString(), QString(), value);
    qn::TextListReverse(head);
    return head;
  }
  // Counts from 0, while the field comments count nodes from 1: node 6 is Nth(chain, 5). Past the
  // end of the chain, or on a null chain, the result is an empty string.
  static QString Nth(const TAttr* node, int n) {
    for (int i = 0; node && i < n; ++i) node = node->Next;
    return node ? qn::AttrValue(*node) : QString();
  }
  // The return value is the answer, 1 for done and 0 for refused or nothing to tell, and a chain
  // handed back replaces *chain. The partner frees a chain only on Action 2; chains it receives
  // with other Actions are left alone.
  int32_t Handle(int32_t action, TAttr** chain) {
    QString entry = QStringLiteral("A%1").arg(action);
    switch (action) {
      case 0:
        log << entry;
        if (!drawnAnswer) return 0;
        *chain = drawnAnswer;
        // Cleared once handed over, so the next macro asked about is answered 0, not drawn yet,
        // and the same chain is not given away twice.
        drawnAnswer = nullptr;
        return 1;
      case 1: {
        const QString op = Nth(*chain, 1);
        log << entry + QStringLiteral(" ") + op;
        if (op == QStringLiteral("1")) {
          if (failSheet) return 0;
          ++sheets;
          // Read before *chain is replaced below. A code asked for comes back unchanged; an empty
          // one gets the running number, so the first such sheet of a fresh partner is "1". Nodes
          // 4 and 5 of the request follow it, then sheetPoint when it is set.
          const QString wanted = Nth(*chain, 2);
          *chain = Chain(QStringList{wanted.isEmpty() ? QString::number(sheets) : wanted, Nth(*chain, 3), Nth(*chain, 4)} +
                         sheetPoint);
          return 1;
        }
        if (op == QStringLiteral("0")) {
          placedCodes << Nth(*chain, 5);
          placedX << Nth(*chain, 13);
          *chain = nullptr;
          return failPlacement ? 0 : 1;
        }
        *chain = nullptr;
        // Reached by step operations other than 0 and 1, such as the variables write "A1 2".
        return failPlacement ? 0 : 1;
      }
      case 2:
        ++freed;
        qn::TextListFree(*chain);
        return 1;
      case 3:
        log << entry;
        if (!results) return 0;
        *chain = results;
        results = nullptr;
        return 1;
      case 4: {
        QStringList values;
        // Copied out as text at once, so a test can compare the values after the run without
        // holding on to the chain.
        for (const TAttr* node = *chain; node; node = node->Next) values << qn::AttrValue(*node);
        sourceChains << values.join(u'|');
        log << entry;
        return 1;
      }
      case 8:
        log << entry;
        if (currentSheet.isEmpty()) return 0;
        *chain = Chain({currentSheet});
        return 1;
      case 5:
      case 6:
      case 7:
        log << entry + QStringLiteral(" ") + Nth(*chain, 0);
        return 0;
      default:
        // Action 9, which the prefix macro test counts, ends here: logged and answered 0.
        log << entry;
        return 0;
    }
  }
  // The Actions without the progress steps and the texts.
  QStringList Decisions() const {
    // A5 stays in the list because its value is checked too: it follows the number of steps,
    // disabled ones included, and is 0 at the end of a completed run.
    QStringList out;
    for (const QString& e : log)
      if (!e.startsWith(QLatin1String("A6")) && !e.startsWith(QLatin1String("A7"))) out << e;
    return out;
  }
  QStringList Texts() const {
    QStringList out;
    for (const QString& e : log)
      if (e.startsWith(QLatin1String("A7 "))) out << e.mid(3);
    return out;
  }
};

// Each test starts from a new library holding four macros and from an empty step list. MOT is the
// plain macro, PAGE asks for a new page, WITHPRE names PRE as its prefix, and the steps refer to
// them by name.
class MacroBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    parttest::UseMacroLibraryFolders(qntest::freshDir("builder"));
    TMacroDatabase database;
    TMacro prefix;
    prefix.NOM_MAC = "PRE";
    prefix.TIP_MAC = 0;
    prefix.AddData(mdtVariant, "PV");
    ASSERT_TRUE(database.Save(&prefix));
    // Save gives the macro its identifier, so this can only be read afterwards. WITHPRE stores it
    // in MAC_PRE, which is why PRE has to be saved first.
    prefixId = prefix.CID_MAC;
    const auto save = [&](const char* name, bool newPage, const QString& pre) {
      TMacro motor;
      motor.NOM_MAC = name;
      motor.TIP_MAC = 0;
      // Width and horizontal offset are both 100, which gives the edge test round numbers: a macro
      // placed at 0 leaves the next one at 100, and that one ends at 200.
      motor.DIM_HOR = 100;
      motor.SET_HOR = true;
      motor.OFF_HOR = 100;
      motor.NEW_PAG = newPage;
      motor.MAC_PRE = pre;
      motor.AddData(mdtVariant, "V");
      motor.AddData(mdtVariable, "N")->VAL_VAR = "3";
      ASSERT_TRUE(database.Save(&motor));
    };
    save("MOT", false, QString());
    save("PAGE", true, QString());
    save("WITHPRE", false, prefixId);
  }
  // Without withPoint the step has a Pt but HasPosition is false, so the builder chooses the
  // place. A name alone is enough here because SetUp has saved the macro.
  TMacroStep* Macro(const char* name, bool withPoint = false, float x = 0) {
    TMacroStep* step = steps.AddMacroStep(QString::fromLatin1(name), QString(), QString(), false, true);
    step->HasPosition = withPoint;
    step->Pt = {x, 20};
    return step;
  }
  // One run with the partner registered; the finalize procedure counted.
  void Run(int operation, TMacroBuilder& builder) {
    builder.SetCallback(&partner, &TScriptedPartner::Call);
    builder.Build(operation, false, [this] { ++finalized; });
    EXPECT_EQ(CurrentMacroBuilder(), &builder);
    // Only the log is emptied, so it holds what StartBuild sends and nothing from Build. placedX,
    // placedCodes, sheets and freed go on adding up; a test with two runs resets those it checks.
    partner.log.clear();
    builder.StartBuild();
    EXPECT_EQ(CurrentMacroBuilder(), nullptr);
    EXPECT_EQ(builder.Operation(), -1);
  }

  QString prefixId;
  TMacroStepList steps;
  TScriptedPartner partner;
  int finalized = 0;
};

// The disabled step still counts in the value of A5 but causes no A0 and no A1. The results are
// asked for with A3 all the same, and the finalize procedure runs once.
TEST_F(MacroBuilder, WithoutEnabledStepsOnlyTheProgressTheResultsAndTheEndTexts) {
  Macro("MOT")->Enabled = false;
  TMacroBuilder builder(&steps);
  Run(16, builder);
  EXPECT_EQ(partner.Decisions(), (QStringList{"A5 1", "A5 1", "A3", "A5 0"}));
  EXPECT_EQ(partner.Texts(), (QStringList{"Scrittura delle variabili in corso...", "Operazioni di chiusura in corso...",
                                          "Generazione dello schema completata."}));
  EXPECT_EQ(finalized, 1);

  // Without a partner nothing is sent and the run still finalizes once.
  TMacroBuilder alone(&steps);
  alone.Build(16, false, [this] { ++finalized; });
  alone.StartBuild();
  EXPECT_EQ(finalized, 2);
}

// Operation 16 opens a sheet before the first placement, and the second macro shares it. After the
// placements comes one variables write, "A1 2", for each step. Operation 12 first asks Action 8
// for the current sheet; the answer "5" takes the place of the opening, so no "A1 1" appears.
TEST_F(MacroBuilder, TheFirstNewMacroOpensASheetExceptWhenOperationTwelveHasOne) {
  Macro("MOT");
  Macro("MOT");
  {
    TMacroBuilder builder(&steps);
    Run(16, builder);
    EXPECT_EQ(partner.Decisions(), (QStringList{"A5 2", "A0", "A1 1", "A1 0", "A0", "A1 0", "A5 2", "A1 2", "A1 2", "A3", "A5 0"}));
  }
  // The steps kept the sheet of the first run; this run starts from none.
  for (int i = 0; i < steps.Count(); ++i) steps.Items(i)->Sigla.clear();
  partner.log.clear();
  partner.freed = 0;
  partner.currentSheet = "5";
  TMacroBuilder builder(&steps);
  Run(12, builder);
  EXPECT_EQ(partner.Decisions().mid(0, 5), (QStringList{"A5 2", "A8", "A0", "A1 0", "A0"}));
  EXPECT_EQ(partner.freed, 1) << "the answer of Action 8 went back";
}

// The first macro has its own point at x 0, the second has none and would start at 100. With the
// right edge at 200 its end, 100 + 100, already counts as reaching the edge and a new sheet is
// opened. At 200.5 it still fits.
TEST_F(MacroBuilder, AutoSheetChangingOpensASheetWhenTheNextMacroReachesTheRightEdge) {
  Macro("MOT", true, 0);
  Macro("MOT");
  TMacroBuilder builder(&steps);
  builder.SetDims(0, 0, 200, 300);
  builder.AutoSheetChanging = true;
  Run(16, builder);
  EXPECT_EQ(partner.Decisions().mid(0, 7), (QStringList{"A5 2", "A0", "A1 1", "A1 0", "A0", "A1 1", "A1 0"}))
      << "NextX 100 and DIM_HOR 100 reach 200 exactly";

  // A little more room and the second macro stays on the sheet.
  for (int i = 0; i < steps.Count(); ++i) steps.Items(i)->Sigla.clear();
  partner.log.clear();
  TMacroBuilder wider(&steps);
  wider.SetDims(0, 0, 200.5, 300);
  wider.AutoSheetChanging = true;
  Run(16, wider);
  EXPECT_EQ(partner.Decisions().mid(0, 6), (QStringList{"A5 2", "A0", "A1 1", "A1 0", "A0", "A1 0"}));
}

// A sheet answered with five nodes gives the step its point as well; with the usual three the
// step keeps its own.
TEST_F(MacroBuilder, ASheetAnswerWithAPointMovesTheStep) {
  Macro("MOT", true, 12);
  partner.sheetPoint = QStringList{"55.5", "66"};
  TMacroBuilder builder(&steps);
  Run(16, builder);
  EXPECT_EQ(partner.placedX, QStringList{"55.5"});
  EXPECT_FLOAT_EQ(steps.Items(0)->Pt.Y, 66);
  partner.sheetPoint.clear();
  partner.placedX.clear();
  // The first run left its sheet and the point 55.5, 66 in the step. Both are put back, so that a
  // sheet is asked for again and 12 can only come from the step's own point.
  steps.Items(0)->Sigla.clear();
  steps.Items(0)->Pt = {12, 20};
  TMacroBuilder again(&steps);
  Run(16, again);
  EXPECT_EQ(partner.placedX, QStringList{"12"});
}

// The run's data sources: one per index (the first registration stays), each chain handed to
// the drawing side before the steps (index, profile, appended nodes), and the results routed
// back by their index.
TEST_F(MacroBuilder, ExternalSourcesSendTheirDataAndTakeTheirResults) {
  Macro("MOT");
  QStringList taken;
  // The source receives the last node of its chain and links its own behind it, which is how "plc"
  // comes to follow the index in "0|plc".
  const auto append = [](const char* value) {
    return [value](TAttr* last) {
      TAttr* node = qn::partkit::NewAttr();
      qn::AttrSetValue(*node, QString::fromLatin1(value));
      last->Next = node;
    };
  };
  const auto take = [&taken](const char* who) {
    return [&taken, who](const TAttr& node) { taken << QString::fromLatin1(who) + u'=' + qn::AttrValue(node); };
  };
  TMacroBuilder builder(&steps);
  builder.AppendExternalSource(2, append("marks"), take("marks"));
  builder.AppendExternalSource(2, append("second"), take("second"));
  builder.AppendExternalSource(0, append("plc"), take("plc"));
  partner.results = TScriptedPartner::Chain({"r0", "r2", "r7"});
  int index = 0;
  // Results are routed by the Index of the node, not by its place in the chain, so each one is
  // numbered by hand: r0 to 0, r2 to 2 and r7 to 7, which has no source.
  for (TAttr* node = partner.results; node; node = node->Next) node->Index = QList<int>{0, 2, 7}[index++];
  Run(16, builder);
  // Source 2 was registered before source 0, yet the chains go out in index order. The second
  // registration of 2 appears neither here nor among the results taken.
  EXPECT_EQ(partner.sourceChains, (QStringList{"0|plc", "2|marks"}));
  EXPECT_EQ(partner.Decisions().first(), "A4");
  EXPECT_EQ(taken, (QStringList{"plc=r0", "marks=r2"})) << "index 7 is nobody's";
}

// The title step opens the sheet, the only "A1 1". PAGE has NEW_PAG set but finds that sheet still
// unused, so it goes straight to its placement.
TEST_F(MacroBuilder, ANewPageMacroAfterATitleStepOpensNoSecondSheet) {
  steps.AddSheetStep()->Sigla = "1";
  Macro("PAGE");
  TMacroBuilder builder(&steps);
  Run(16, builder);
  EXPECT_EQ(partner.Decisions().mid(0, 5), (QStringList{"A5 2", "A1 1", "A0", "A1 0", "A5 2"}));
}

TEST_F(MacroBuilder, AMacroDrawnAlreadyTakesItsSheetAndPointAndOpensOnlyThatSheet) {
  TMacroStep* step = Macro("MOT");
  // The nodes are read by position: the fifth is the identifier of the step, the eighth the sheet
  // "7", then U, F and the title; the twelfth says that a point follows, here 30, 40.
  partner.drawnAnswer = TScriptedPartner::Chain({"C", "MOT", "V", "0", step->MacroID, "", "0", "7", "U", "F", "Titolo", "1",
                                                 "30.000000", "40.000000", "N"});
  TMacroBuilder builder(&steps);
  Run(16, builder);
  EXPECT_EQ(partner.Decisions().mid(0, 5), (QStringList{"A5 1", "A0", "A1 1", "A1 0", "A5 1"}))
      << "not as the first macro: its own sheet, asked for by its code";
  EXPECT_EQ(partner.placedX, QStringList{"30"});
  // Shows that the sheet was asked for by its code: had the builder sent an empty one, the partner
  // would have answered its running number, "1".
  EXPECT_EQ(step->Sigla, "7");
  EXPECT_EQ(step->Ubic, "U");
  EXPECT_EQ(step->Funz, "F");
}

// Three placements for two steps: PRE once, then both macros. The second macro is on the same
// sheet and finds the prefix already there.
TEST_F(MacroBuilder, APrefixMacroIsPlacedOncePerSheet) {
  Macro("WITHPRE");
  Macro("WITHPRE");
  TMacroBuilder builder(&steps);
  Run(16, builder);
  EXPECT_EQ(partner.placedCodes.count(prefixId), 1) << partner.placedCodes.join(",").toStdString();
  EXPECT_EQ(partner.placedCodes.size(), 3);
  EXPECT_EQ(partner.log.count("A9"), 1);
}

// The second macro is not even asked about: there is a single A0, then no placement, no "A1 2", no
// A3 and no closing "A5 0". The finalize procedure still runs once.
TEST_F(MacroBuilder, AFailedSheetChangeStopsTheRunWithoutTheVariablesPass) {
  Macro("MOT");
  Macro("MOT");
  partner.failSheet = true;
  TMacroBuilder builder(&steps);
  Run(16, builder);
  EXPECT_EQ(partner.Decisions(), (QStringList{"A5 2", "A0", "A1 1", "A5 2"}));
  EXPECT_EQ(partner.Texts().last(), "Errore di cambio del foglio, generazione interrotta.");
  EXPECT_EQ(finalized, 1);
}

// A refused placement does not end the run. Both macros are tried and both variables writes are
// still sent, so the count is 2 + 2. Opening the sheet succeeds and adds nothing.
TEST_F(MacroBuilder, RefusedPlacementsAreCountedInTheFinalText) {
  Macro("MOT");
  Macro("MOT");
  partner.failPlacement = true;
  TMacroBuilder builder(&steps);
  Run(16, builder);
  EXPECT_EQ(builder.FailedSteps(), 4) << "two placements and two variables writes";
  EXPECT_EQ(partner.Texts().last(), "Generazione dello schema completata. Passi non riusciti: 4");
}

TEST_F(MacroBuilder, TheMacroDataChainIsReadByPosition) {
  TMacroBuilder builder(&steps);
  // The output arguments start with values other than those expected, so the checks show that a
  // chain of seven nodes resets them instead of leaving them untouched.
  int index = -1, sortMode = -1;
  bool bySheet = true;
  TPointF topLeft{5, 5};
  TAttr* seven = TScriptedPartner::Chain({"C", "MOT", "V", "x", "ID", "MASTER", "4"});
  // The caller owns the returned step. The chain stays the caller's as well and is freed
  // separately once the step has been checked.
  std::unique_ptr<TMacroStep> step(builder.DeserializeMacroStep(seven, index, sortMode, bySheet, topLeft, false));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->DwgRevision, 0) << "unreadable reads 0";
  EXPECT_EQ(step->MacroID, "ID");
  EXPECT_EQ(index, 4);
  EXPECT_EQ(topLeft, (TPointF{0, 0}));
  EXPECT_EQ(sortMode, 0);
  EXPECT_FALSE(bySheet);
  EXPECT_TRUE(step->Sigla.isEmpty());
  qn::TextListFree(seven);

  TAttr* full = TScriptedPartner::Chain({"C", "MOT", "V", "2", "ID", "", "1", "3", "U", "F", "T", "1", "12.5", "7", "N"});
  TAttr* eighth = full->Next->Next->Next->Next->Next->Next->Next;
  // The eighth node carries more than the sheet: its Tag holds the coordinates behind topLeft, cut
  // to whole numbers (40.8 gives 40, not 41), and its Prompt holds the sort mode, then the
  // by-sheet flag.
  qn::partkit::SetAttrText(eighth->Tag, "30.7;10.2;10.9;40.8");
  qn::partkit::SetAttrText(eighth->Prompt, "2;1");
  step.reset(builder.DeserializeMacroStep(full, index, sortMode, bySheet, topLeft, false));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(topLeft, (TPointF{10, 40}));
  EXPECT_EQ(sortMode, 2);
  EXPECT_TRUE(bySheet);
  EXPECT_EQ(step->Sigla, "3");
  EXPECT_TRUE(step->HasPosition);
  EXPECT_FLOAT_EQ(step->Pt.X, 12.5f);
  qn::TextListFree(full);
  EXPECT_EQ(builder.DeserializeMacroStep(nullptr, false), nullptr);
}

}  // namespace
