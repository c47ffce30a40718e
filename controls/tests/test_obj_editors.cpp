// The generated object editor and the object-list form, shown offscreen and driven with
// mouse and keys as a user would: fields in visiting order and groups, states changed by
// setters, custom actions, Cancel and OK, validation, and the selector of a reference whose
// master list lives in an ini file.
#include "common/forms/modal_script.h"
#include "controls/qn_obj_editors.h"
#include "controls/qn_storage.h"
#include "controls_test_helpers.h"
#include "qn_test_env.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace qn;

namespace edtest {

class TFornitore : public TQnReference {
  Q_OBJECT
  Q_PROPERTY(QString Citta READ Citta WRITE SetCitta)
 public:
  Q_INVOKABLE explicit TFornitore(QObject* parent = nullptr) : TQnReference(parent) {}
  QString Citta() const { return citta_; }
  void SetCitta(const QString& v) { citta_ = v; }

 private:
  QString citta_;
};

// A parameter set: switching Manual off disables Margin at once.
class TPageSetup : public TQnObject {
  Q_OBJECT
  Q_PROPERTY(double Margin READ Margin WRITE SetMargin)
  Q_PROPERTY(bool Manual READ Manual WRITE SetManual)
  Q_PROPERTY(int Copies READ Copies WRITE SetCopies)
  Q_PROPERTY(QString Stamp READ Stamp WRITE SetStamp)
  Q_PROPERTY(edtest::TFornitore* Supplier READ Supplier)
 public:
  Q_INVOKABLE explicit TPageSetup(QObject* parent = nullptr) : TQnObject(parent), supplier_(new TFornitore(this)) {}
  double Margin() const { return margin_; }
  void SetMargin(double v) { margin_ = v; }
  bool Manual() const { return manual_; }
  void SetManual(bool v) {
    manual_ = v;
    GetPropState("Margin").Enabled = v;
  }
  int Copies() const { return copies_; }
  void SetCopies(int v) { copies_ = v; }
  QString Stamp() const { return stamp_; }
  void SetStamp(const QString& v) { stamp_ = v; }
  TFornitore* Supplier() const { return supplier_; }

 private:
  double margin_ = 10;
  bool manual_ = true;
  int copies_ = 1;
  QString stamp_ = "A";
  TFornitore* supplier_;
};

}  // namespace edtest

using namespace edtest;

namespace {

QString gIniFile;
class TSupplierIni : public TIniStorage {
 public:
  TSupplierIni() : TIniStorage(StorageClassOf<TSupplierIni>()) { SetFileName(gIniFile); }
};

// Runs `act` on the next modal window other than `outer` (for dialogs opened from dialogs).
void OnModalBesides(QWidget* outer, std::function<void(QWidget*)> act) {
  qn::OnNextModal(std::move(act), [outer](QWidget* modal) { return modal != outer; });
}

QTreeView* Grid(QWidget* dialog) { return dialog->findChild<QTreeView*>("PropertyGrid"); }

// The value cell of a field, found by its caption.
QModelIndex ValueCell(QTreeView* grid, const QString& caption) {
  const QAbstractItemModel* m = grid->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    const QModelIndex top = m->index(r, 0);
    if (top.data().toString() == caption) return top.siblingAtColumn(1);
    for (int c = 0; c < m->rowCount(top); ++c)
      if (m->index(c, 0, top).data().toString() == caption) return m->index(c, 1, top);
  }
  return {};
}

void ClickCell(QTreeView* grid, const QModelIndex& index) {
  grid->scrollTo(index);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Types into a cell as a user does: select it, start editing with F2, type, Enter.
void TypeInto(QTreeView* grid, const QModelIndex& index, const QString& text) {
  grid->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
  grid->setCurrentIndex(index);
  QTest::keyClick(grid, Qt::Key_F2);
  QWidget* editor = nullptr;
  for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
    if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) editor = w;
  ASSERT_NE(editor, nullptr);
  // Typed into the editor that has the focus: on a loaded machine the editor may take it a
  // moment after it shows.
  editor->setFocus();
  QTRY_VERIFY(editor->hasFocus());
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(20);  // the grid redraws its rows once the editor is closed
}

void Press(QWidget* dialog, const char* button) { dialog->findChild<QPushButton*>(button)->click(); }

struct Declarations {
  Declarations() {
    SetTitle(&TPageSetup::staticMetaObject, "Impostazione pagina");
    SetProp(&TPageSetup::staticMetaObject, "Margin", "Margine", "Foglio", 8).FormatString = "0.# mm";
    SetProp(&TPageSetup::staticMetaObject, "Manual", "Manuale", "Foglio", 0);
    TPropertyData& copies = SetProp(&TPageSetup::staticMetaObject, "Copies", "Copie", "Stampa", 0);
    copies.MinValue = 1;
    copies.MaxValue = 9;
    TPropertyData& stamp = SetProp(&TPageSetup::staticMetaObject, "Stamp", "Timbro", "Stampa", 10);
    stamp.CustomFunc = [](TQnObject* o) {
      auto* page = static_cast<TPageSetup*>(o);
      if (page->Copies() > 1) return false;  // the action refuses: nothing to refresh
      page->SetStamp(page->Stamp() + "B");
      return true;
    };
    SetProp(&TPageSetup::staticMetaObject, "Supplier", "Fornitore", "Stampa", 0);
    SetTitle(&TFornitore::staticMetaObject, "Fornitore");
    SetProp(&TFornitore::staticMetaObject, "Citta", "Città", "Generali", 30);
  }
};

void Declare() { static Declarations once; }

}  // namespace

TEST(ObjectEditor, FieldsGroupsStatesActionsCancelAndOk) {
  Declare();
  win::ScriptedMessagePresenter messages;
  TPageSetup page;
  QStringList captions;
  OnNextModal([&](QWidget* dialog) {
    QTreeView* grid = Grid(dialog);
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      captions << m->index(r, 0).data().toString();
      for (int c = 0; c < m->rowCount(m->index(r, 0)); ++c) captions << "  " + m->index(c, 0, m->index(r, 0)).data().toString();
    }
    EXPECT_EQ(dialog->windowTitle(), "Impostazione pagina");
    EXPECT_EQ(ValueCell(grid, "Margine").data().toString(), "10 mm");
    // Manual off: Margin disabled right away.
    const QModelIndex manual = ValueCell(grid, "Manuale");
    const QRect box = grid->visualRect(manual);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    if (manual.data(Qt::CheckStateRole).toInt() != Qt::Unchecked)  // the style puts the box elsewhere
      grid->model()->setData(manual, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(ValueCell(grid, "Margine").flags() & Qt::ItemIsEnabled);
    // The custom action changes the field only when it answers True.
    ClickCell(grid, ValueCell(grid, "Timbro"));
    EXPECT_EQ(ValueCell(grid, "Timbro").data().toString(), "AB");
    TypeInto(grid, ValueCell(grid, "Copie"), "3");
    ClickCell(grid, ValueCell(grid, "Timbro"));
    EXPECT_EQ(ValueCell(grid, "Timbro").data().toString(), "AB");
    ctltest::SaveScreenshot(dialog, "object_editor");
    Press(dialog, "ButtonCancel");
  });
  EXPECT_FALSE(page.ShowEditor(0));
  EXPECT_EQ(captions, (QStringList{"Stampa", "  Fornitore", "  Timbro", "  Copie", "Foglio", "  Manuale", "  Margine"}));
  EXPECT_TRUE(page.Manual());  // Cancel changed nothing
  EXPECT_EQ(page.Stamp(), "A");
  EXPECT_EQ(page.Copies(), 1);

  OnNextModal([&](QWidget* dialog) {
    QTreeView* grid = Grid(dialog);
    TypeInto(grid, ValueCell(grid, "Margine"), "12,5");
    EXPECT_EQ(ValueCell(grid, "Margine").data().toString(), "12.5 mm");
    TypeInto(grid, ValueCell(grid, "Copie"), "12");  // out of range: brought within it
    EXPECT_EQ(ValueCell(grid, "Copie").data().toString(), "9");
    TypeInto(grid, ValueCell(grid, "Copie"), "2");
    Press(dialog, "ButtonOk");
  });
  EXPECT_TRUE(page.ShowEditor(0));
  EXPECT_DOUBLE_EQ(page.Margin(), 12.5);
  EXPECT_EQ(page.Copies(), 2);
  EXPECT_TRUE(messages.shown().empty());
}

TEST(ObjectEditor, FailedValidationKeepsTheDialogAndFocusesTheField) {
  Declare();
  win::ScriptedMessagePresenter messages;
  TFornitore supplier;
  supplier.SetIsReference(false);
  OnNextModal([&](QWidget* dialog) {
    QTreeView* grid = Grid(dialog);
    Press(dialog, "ButtonOk");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(grid->currentIndex(), ValueCell(grid, "Identificativo"));
    TypeInto(grid, ValueCell(grid, "Identificativo"), "Rossi");
    Press(dialog, "ButtonOk");
  });
  EXPECT_TRUE(supplier.ShowEditor(0));
  EXPECT_EQ(supplier.Name(), "Rossi");
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "Descrizione vuota. Inserire un campo descrittivo.");
  EXPECT_EQ(messages.shown()[0].icon(), 16u);
  EXPECT_EQ(messages.shown()[0].caption, "Fornitore");
}

// A new user picks the supplier of a page setup: the selector's list form adds, copies,
// deletes and selects; OK saves the master list; reopening shows the same.
TEST(ObjectEditor, ReferenceChosenThroughTheSelectorEndToEnd) {
  Declare();
  gIniFile = qntest::freshDir("selector") + "/suppliers.ini";
  win::ScriptedMessagePresenter messages;
  TPageSetup page;
  page.SetStorageClass(StorageClassOf<TSupplierIni>());

  auto newSupplier = [](QWidget* listForm, const QString& name) {
    OnModalBesides(listForm, [name](QWidget* editor) {
      TypeInto(Grid(editor), ValueCell(Grid(editor), "Identificativo"), name);
      Press(editor, "ButtonOk");
    });
    listForm->findChild<QAction*>("ActionNew")->trigger();
  };

  OnNextModal([&](QWidget* dialog) {
    QTreeView* grid = Grid(dialog);
    OnModalBesides(dialog, [&](QWidget* listForm) {
      EXPECT_EQ(listForm->windowTitle(), "Seleziona Fornitore");
      auto* list = listForm->findChild<QListWidget*>("ListBox");
      newSupplier(listForm, "Bianchi");
      newSupplier(listForm, "Verdi");
      // A copy of Verdi under a new name.
      list->setCurrentRow(1);
      OnModalBesides(listForm, [](QWidget* editor) {
        TypeInto(Grid(editor), ValueCell(Grid(editor), "Identificativo"), "Verdi 2");
        Press(editor, "ButtonOk");
      });
      listForm->findChild<QAction*>("ActionCopy")->trigger();
      EXPECT_EQ(list->count(), 3);
      // Deleting Bianchi: No keeps it, Yes removes it.
      list->setCurrentRow(0);
      messages.queueAnswer(win::IDNO);
      listForm->findChild<QAction*>("ActionDelete")->trigger();
      EXPECT_EQ(list->count(), 3);
      messages.queueAnswer(win::IDYES);
      listForm->findChild<QAction*>("ActionDelete")->trigger();
      ASSERT_EQ(list->count(), 2);
      ctltest::SaveScreenshot(listForm, "selector");
      // A double click selects and closes.
      QListWidgetItem* second = list->item(1);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    });
    ClickCell(grid, ValueCell(grid, "Fornitore"));
    EXPECT_EQ(ValueCell(grid, "Fornitore").data().toString(), "Verdi 2");
    // The field keeps the chosen object's id, by which the reference reloads.
    EXPECT_EQ(ValueCell(grid, "Fornitore").data(Qt::UserRole + 2).toString().size(), 32);
    Press(dialog, "ButtonOk");
  });
  ASSERT_TRUE(page.ShowEditor(0));
  EXPECT_EQ(page.Supplier()->Name(), "Verdi 2");
  EXPECT_TRUE(page.Supplier()->IsReference());
  EXPECT_EQ(page.Supplier()->InternalId().size(), 32);
  ASSERT_EQ(messages.shown().size(), 2u);
  EXPECT_EQ(messages.shown()[0].text, "Eliminare l'elemento \"Bianchi\"?");

  const QStringList python = qntest::iniReadByPython(gIniFile).split('\n');
  EXPECT_TRUE(python.contains("Fornitore_" + page.Supplier()->InternalId() + "/NAME=Verdi 2")) << python.join('\n').toStdString();
  EXPECT_TRUE(python.contains("List_TFornitore_Fornitore/ID_2="));

  // Reopened: the same list with the chosen one selected; Cancel leaves the file alone.
  const QByteArray before = qntest::readFile(gIniFile);
  OnNextModal([&](QWidget* listForm) {
    auto* list = listForm->findChild<QListWidget*>("ListBox");
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Verdi");
    EXPECT_EQ(list->currentItem()->text(), "Verdi 2");
    Press(listForm, "ButtonOk");
  });
  EXPECT_TRUE(page.Supplier()->ShowSelector(0));
  EXPECT_EQ(qntest::readFile(gIniFile), before);  // an unchanged list is not saved
}

TEST(ObjectListForm, ManagementModeConfirmsWithOk) {
  Declare();
  gIniFile = qntest::freshDir("management") + "/suppliers.ini";
  TQnObjList list(&TFornitore::staticMetaObject);
  list.SetOwnReferences(true);
  list.SetStorageClass(StorageClassOf<TSupplierIni>());
  OnNextModal([&](QWidget* listForm) {
    EXPECT_EQ(listForm->windowTitle(), "Gestione Fornitore");
    EXPECT_TRUE(listForm->findChild<QWidget*>("PanelOk")->isVisible());
    OnModalBesides(listForm, [](QWidget* editor) {
      TypeInto(Grid(editor), ValueCell(Grid(editor), "Identificativo"), "Neri");
      Press(editor, "ButtonOk");
    });
    listForm->findChild<QAction*>("ActionNew")->trigger();
    Press(listForm, "ButtonOk");
  });
  EXPECT_TRUE(list.ShowEditor(0));
  EXPECT_TRUE(qntest::iniReadByPython(gIniFile).split('\n').contains("List_TFornitore_" + list.InternalId() + "/ID_1="));
}

// A list made without a base class shows its form, makes nothing and saves nothing.
TEST(ObjectListForm, AListWithoutABaseClassMakesNothing) {
  Declare();
  gIniFile = qntest::freshDir("bare") + "/bare.ini";
  TQnObjList list;
  list.SetStorageClass(StorageClassOf<TSupplierIni>());
  OnNextModal([&](QWidget* listForm) {
    EXPECT_EQ(listForm->windowTitle(), "Gestione ");
    QAction* make = listForm->findChild<QAction*>("ActionNew");
    EXPECT_FALSE(make->isEnabled());
    make->trigger();
    Press(listForm, "ButtonOk");
  });
  EXPECT_TRUE(list.ShowEditor(0));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(QFile::exists(gIniFile));
}

// What the grid takes as typed, checked on the data set alone: closed lists by caption or
// value, numbers in either separator, and values out of range or too long corrected.
TEST(PropertyGrid, TypedValuesFollowTypeRangeAndChoices) {
  TDodirData data;
  int edits = 0;
  data.OnChangeData = [&](TDodirData&, const QString&, TSMChangeDataStatus status, bool&) { edits += status == csOnEdit; };
  data.YesNoBool = false;
  TSMField& kind = *data.AddField("Kind", smInt, 0, "Tipo", "", 0);
  kind.AddItem(1, "Linea");
  kind.AddItem(2, "Cavo");
  kind.FixedItems = true;
  data.AddField("Qty", smInt, 0, "Quantità", "", 0)->SetRange(0, 10);
  data.AddField("Ratio", smFloat, 0, "Rapporto", "0.##", 0)->SetRange(0, 1);
  data.AddField("Code", smString, 4, "Codice", "", 0);
  data.AddField("On", smBool, 0, "Attivo", "", 0);
  struct Case {
    const char* field;
    const char* typed;
    bool asTyped;  // taken without correction
    const char* stored;
  } cases[] = {{"Kind", "Cavo", true, "2"},       {"Kind", "1", true, "1"},       {"Kind", "3", false, "1"},
               {"Qty", "abc", true, "0"},         {"Qty", "11", false, "10"},     {"Qty", " 7 ", true, "7"},
               {"Ratio", "0,25", true, "0.25"},   {"Ratio", "1.5", false, "1"},   {"Code", "ABCDEF", false, "ABCD"},
               {"On", "1", true, "1"},            {"On", "0", true, "0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(data.EditValue(c.field, c.typed), c.asTyped) << c.field << " " << c.typed;
    EXPECT_EQ(data.GetStr(c.field), c.stored) << c.field << " " << c.typed;
  }
  // Every change but the refused list entry and the unchanged 0 was told once.
  EXPECT_EQ(edits, 9);
  EXPECT_EQ(data.DisplayText(*data.GetField("Kind")), "Linea");
  data.GetField("Qty")->Enabled = false;
  EXPECT_FALSE(data.EditValue("Qty", "3"));
}

#include "test_obj_editors.moc"
