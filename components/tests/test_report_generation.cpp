// "Genera elaborati grafici" as the host drives it through its export: the profile round
// trip, the checks and the chain of "Esegui", adding, ordering, saving and deleting books, and
// what the dialog leaves in the main settings file and the registry.
#include "common/forms/modal_script.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "components/common/archive_launchers.h"  // SetFieldText
#include "components/entry/export_startup.h"
#include "components/tables/form_sort_dialog.h"
#include "components/tables/report_generation.h"
#include "components_test_helpers.h"
#include "controls/extended_grid.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "table_record_helpers.h"
#include "qn_unanswered_modal.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qn::partkit;

namespace {

const QString kSettings = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\RuzUdidavsSetup");

class ReportGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    InitExportCall();
    ini_ = parttest::FreshMainIni("books");
  }
  void TearDown() override {
    PRuzUdidav none = nullptr;
    CadTables(0, 0, &none);
  }
  // One call of the export, `act` run on the shown dialog.
  int Call(PRuzUdidav& result, std::function<void(TFormReportProfile*)> act) {
    qn::OnNextModal([act](QWidget* widget) {
      auto* form = dynamic_cast<TFormReportProfile*>(widget);
      ASSERT_NE(form, nullptr);
      act(form);
      if (form->isVisible()) form->reject();  // the window's close box
    });
    return CadTables(0, 1, &result);
  }
  QString ini_;
};

// The book's first `count` kinds added to it and shown.
void AddKinds(TFormReportProfile* form, int count) {
  for (int i = 0; i < count; ++i) form->Book().AddReport(*form->Book().RuzUdidavDefList().GetByIndex(i));
  form->RefreshGrid();
}

QString Text(const qn_attr_char* field) { return QString::fromUtf16(field); }

QStringList Titles(TFormReportProfile* form) {
  QStringList titles;
  for (int row = 1; row <= form->Grid->Rows(); ++row) titles << form->Grid->CellText(2, row);
  return titles;
}

// Runs `act` once on the first modal dialog of type T (the dialog under it may be modal too).
template <typename T>
void AnswerNext(std::function<void(T*)> act) {
  qn::OnNextModal([act](QWidget* modal) { act(dynamic_cast<T*>(modal)); },
                  [](QWidget* modal) { return dynamic_cast<T*>(modal) != nullptr; });
}

// Answers the next input boxes with the names in turn (each box once).
void AnswerInputBoxes(const QStringList& names) {
  if (names.isEmpty()) return;
  qn::OnNextModal(
      [names](QWidget* modal) {
        auto* box = static_cast<QDialog*>(modal);
        box->setProperty("answered", true);
        box->findChild<QLineEdit*>()->setText(names.first());
        AnswerInputBoxes(names.mid(1));  // the next box is scripted before this one closes
        box->accept();
      },
      [](QWidget* modal) {
        auto* box = qobject_cast<QDialog*>(modal);
        return box && !dynamic_cast<TFormReportProfile*>(box) && !box->property("answered").toBool() &&
               box->findChild<QLineEdit*>();
      });
}

}  // namespace

TEST_F(ReportGeneration, WithoutADialogOperationZeroAnswersZero) {
  PRuzUdidav result = reinterpret_cast<PRuzUdidav>(0x1234);
  EXPECT_EQ(CadTables(0, 0, &result), 0);
  EXPECT_EQ(result, reinterpret_cast<PRuzUdidav>(0x1234));
  EXPECT_EQ(ReportProfileForm(), nullptr);
  EXPECT_EQ(CadTables(0, 1, nullptr), 0);
}

TEST_F(ReportGeneration, WithNobodyToAnswerTheDialogIsClosed) {
  PRuzUdidav result = nullptr;
  EXPECT_FALSE(qntest::WaitedForAnAnswer([&] { EXPECT_EQ(CadTables(0, 1, &result), rrClosed); }));
  EXPECT_EQ(result, nullptr);
}

TEST_F(ReportGeneration, AProfileChosenByTheHostIsShownAndEsegueChainsEveryTable) {
  win::ScriptedMessagePresenter boxes;
  PRuzUdidav result = nullptr;
  EXPECT_EQ(Call(result,
                 [](TFormReportProfile* form) {
                   EXPECT_EQ(form->windowTitle(), "Genera elaborati grafici");
                   AddKinds(form, 3);
                   // A click on the button at the right of the first row's "Profilo" cell.
                   const QRect cell = form->Grid->CellRect(3, 1);
                   const QPointF at(cell.right() - 8, cell.center().y());
                   QMouseEvent release(QEvent::MouseButtonRelease, at, form->Grid->viewport()->mapToGlobal(at),
                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                   QApplication::sendEvent(form->Grid->viewport(), &release);
                 }),
            2);
  TFormReportProfile* form = ReportProfileForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(result, &form->Book().Get(0)->Data);
  EXPECT_EQ(Text(result->TableTitle), "Elenco descrittivo simboli");

  // The host defines a profile of the kind and names it in the record.
  qn::IniWriteStr(ini_, "CadTables", "Tab.7.P1", "Profilo simboli");
  SetFieldText(result->ProfileId, 256, "P1");
  result = nullptr;
  EXPECT_EQ(Call(result,
                 [](TFormReportProfile* form) {
                   EXPECT_EQ(form->Grid->CellText(3, 1), "Profilo simboli");
                   EXPECT_EQ(form->Grid->CellText(3, 2), "<Profilo di tabelle multifoglio corrente>");
                   EXPECT_EQ(form->Grid->CellText(3, 3), "");
                   parttest::Screenshot(form, "report_generation");
                   // The third has no profile: disabled it does not stop the run.
                   form->StateButtonClick(4, 3);
                   EXPECT_TRUE(form->ExtGrid->ButtonExists(1, 3, 5));
                   form->ActionGoExecute();
                 }),
            3);
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(result, &form->Book().Get(0)->Data);
  // Read by value: the record is packed.
  const PRuzUdidav second = result->Next;
  ASSERT_EQ(second, &form->Book().Get(1)->Data);
  const PRuzUdidav third = second->Next;
  ASSERT_EQ(third, &form->Book().Get(2)->Data);
  const PRuzUdidav end = third->Next;
  EXPECT_EQ(end, nullptr);
  const int32_t enabled = third->Enabled;
  EXPECT_EQ(enabled, 0);

  // Closed with the window's box: 0, the variable untouched.
  PRuzUdidav untouched = result;
  EXPECT_EQ(Call(untouched, [](TFormReportProfile*) {}), 0);
  EXPECT_EQ(untouched, result);
}

TEST_F(ReportGeneration, EsegueWantsAnEnabledTableAndAProfileForEach) {
  win::ScriptedMessagePresenter boxes;
  PRuzUdidav result = nullptr;
  EXPECT_EQ(Call(result,
                 [&boxes](TFormReportProfile* form) {
                   AddKinds(form, 3);
                   form->CheckAll(false);
                   form->ActionGoExecute();
                   ASSERT_EQ(boxes.shown().size(), 1u);
                   EXPECT_EQ(boxes.shown()[0].text, "Nessun elaborato da riportare.");
                   EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONWARNING);
                   // Enabled: one with a profile title (row 2) and one without (row 3).
                   form->StateButtonClick(5, 2);
                   form->StateButtonClick(5, 3);
                   form->ActionGoExecute();
                   ASSERT_EQ(boxes.shown().size(), 2u);
                   EXPECT_EQ(boxes.shown()[1].text,
                             "Verificare che tutti gli elaborati da generare abbiano un profilo automatico associato.");
                   EXPECT_TRUE(form->isVisible());
                 }),
            0);
  EXPECT_EQ(result, nullptr);
}

TEST_F(ReportGeneration, AddingOrderingAndRemovingTables) {
  win::ScriptedMessagePresenter boxes;
  PRuzUdidav result = nullptr;
  Call(result, [&boxes](TFormReportProfile* form) {
    AddKinds(form, 2);
    AnswerNext<TFormAddTables>([](TFormAddTables* add) {
      EXPECT_EQ(add->CheckListBox->count(), 25);
      EXPECT_EQ(add->CheckListBox->item(0)->text(), "Elenco ubicazioni");
      add->CheckListBox->item(0)->setCheckState(Qt::Checked);
      add->CheckListBox->item(2)->setCheckState(Qt::Checked);
      add->ButtonOK->click();
    });
    form->ActionAddExecute();
    EXPECT_EQ(Titles(form), (QStringList{"Elenco descrittivo simboli", "Legenda simboli", "Elenco ubicazioni",
                                         "Elenco fili"}));
    // The ordering dialog: the last one first.
    AnswerNext<TFormSortDialog>([](TFormSortDialog* sort) {
      EXPECT_EQ(sort->windowTitle(), "Ordinamento elaborati");
      sort->View().Select({3});
      sort->View().MoveFirst();
      sort->ButtonOk->click();
    });
    form->ActionOrderExecute();
    EXPECT_EQ(Titles(form), (QStringList{"Elenco fili", "Elenco descrittivo simboli", "Legenda simboli",
                                         "Elenco ubicazioni"}));
    EXPECT_TRUE(form->Book().Modified());
    // Two rows removed after the question; No keeps them.
    form->Grid->selectRow(1);
    form->Grid->selectionModel()->select(form->Grid->model()->index(3, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    boxes.queueAnswer(win::IDNO);
    form->ActionDelExecute();
    EXPECT_EQ(boxes.shown().back().text, "Eliminare 2 elementi selezionati?");
    EXPECT_EQ(form->Book().Count(), 4);
    boxes.queueAnswer(win::IDYES);
    form->ActionDelExecute();
    EXPECT_EQ(Titles(form), (QStringList{"Elenco fili", "Legenda simboli"}));
    // Every kind in the book: once the book is read again, nothing is left to add.
    EXPECT_TRUE(form->ActionAdd->isEnabled());
    form->Book().Clear();
    AddKinds(form, 27);
  });
  PRuzUdidav none = nullptr;
  CadTables(0, 0, &none);
  Call(result, [](TFormReportProfile* form) {
    EXPECT_EQ(form->Book().Count(), 27);
    EXPECT_FALSE(form->ActionAdd->isEnabled());
  });
}

TEST_F(ReportGeneration, SavingFollowsTheNameRules) {
  win::ScriptedMessagePresenter boxes;
  PRuzUdidav result = nullptr;
  Call(result, [&boxes](TFormReportProfile* form) {
    AddKinds(form, 1);
    EXPECT_FALSE(form->ActionDelProfile->isEnabled());  // the preset
    AnswerInputBoxes({"  Impianto A "});
    form->ActionSaveProfileExecute();
    EXPECT_EQ(form->ComboBoxProfilo->currentText(), "Impianto A");
    EXPECT_TRUE(form->ActionDelProfile->isEnabled());
    const QString firstId = form->Book().ClsId;
    EXPECT_EQ(form->BookList().Count(), 2);

    // From the preset: an empty name is refused, another book's name asks (No: ask again,
    // then Yes: that book is overwritten).
    form->ComboBoxProfilo->setCurrentIndex(0);
    AddKinds(form, 2);
    boxes.clear();
    boxes.queueAnswer(win::IDOK);
    boxes.queueAnswer(win::IDNO);
    boxes.queueAnswer(win::IDYES);
    AnswerInputBoxes({"   ", "impianto a", "IMPIANTO a"});
    form->ActionSaveProfileExecute();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].text, "Nome di profilo non valido.");
    EXPECT_EQ(boxes.shown()[1].text, "Nome di profilo esistente. Sovrascrivere?");
    EXPECT_EQ(boxes.shown()[1].buttons(), win::MB_YESNOCANCEL);
    EXPECT_EQ(form->Book().ClsId, firstId);
    EXPECT_EQ(form->BookList().Count(), 2);
    EXPECT_EQ(form->ComboBoxProfilo->currentIndex(), 1);
    EXPECT_EQ(form->ComboBoxProfilo->currentText(), "IMPIANTO a");
    // The same name as the selected book, in other letter case: that book, no question.
    boxes.clear();
    AnswerInputBoxes({"Impianto A"});
    form->ActionSaveProfileExecute();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(form->ComboBoxProfilo->itemText(1), "Impianto A");
  });
  const QString read = qntest::iniReadByPython(ini_);
  EXPECT_TRUE(read.contains("RuzUdidavs/RuzUdidavs.")) << read.toStdString();
  EXPECT_TRUE(read.contains("=Impianto A")) << read.toStdString();
}

TEST_F(ReportGeneration, DeletingTheSelectedBookWritesNothingOfItAndStoresTheNextOne) {
  win::ScriptedMessagePresenter boxes;
  PRuzUdidav result = nullptr;
  QString deletedId;
  Call(result, [&](TFormReportProfile* form) {
    AddKinds(form, 2);
    AnswerInputBoxes({"Da eliminare"});
    form->ActionSaveProfileExecute();
    deletedId = form->Book().ClsId;
    boxes.queueAnswer(win::IDNO);
    form->ActionDelProfileExecute();
    EXPECT_EQ(form->BookList().Count(), 2);
    boxes.queueAnswer(win::IDYES);
    form->ActionDelProfileExecute();
    EXPECT_EQ(boxes.shown().back().text, "Eliminare in modo definitivo il profilo \"Da eliminare\"?");
    EXPECT_EQ(form->BookList().Count(), 1);
    EXPECT_EQ(form->ComboBoxProfilo->currentIndex(), 0);
  });
  PRuzUdidav none = nullptr;
  EXPECT_EQ(CadTables(0, 0, &none), 0);
  EXPECT_EQ(ReportProfileForm(), nullptr);
  EXPECT_FALSE(qntest::iniReadByPython(ini_).contains(deletedId)) << qntest::iniReadByPython(ini_).toStdString();
  EXPECT_EQ(qn::RegReadStr(kSettings, "ProfileId", "?", false), QString::fromLatin1(PRESET_BOOK_CLSID));
}

TEST_F(ReportGeneration, TheUsageCounterCountsEachCreation) {
  const int before = qn::RegReadLastInt("Counters", "GeneraRuzUdidav", 0);
  PRuzUdidav result = nullptr;
  Call(result, [](TFormReportProfile*) {});
  Call(result, [](TFormReportProfile*) {});
  EXPECT_EQ(qn::RegReadLastInt("Counters", "GeneraRuzUdidav", 0), before + 1);
  PRuzUdidav none = nullptr;
  CadTables(0, 0, &none);
  Call(result, [](TFormReportProfile*) {});
  EXPECT_EQ(qn::RegReadLastInt("Counters", "GeneraRuzUdidav", 0), before + 2);
}
