#include "common/forms/control_props.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/settings/registry_routines.h"
#include "forms_test_helpers.h"

#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace qn;

namespace {

QPushButton* ButtonCaptioned(QWidget* dialog, const QString& caption) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text().remove('&') == caption) return b;
  return nullptr;
}

}  // namespace

// Offscreen nobody answers a dialog unless a script waits for it: unscripted, the dialog is
// not shown and answers the cancelled value asked for; scripted, it runs and the script's
// answer comes back; a script that wants another dialog passes the one below it by.
TEST(ExecModal, RunsOnlyWhereSomeoneAnswers) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Nessuno"));
  bool shown = false;
  QObject::connect(&dialog, &QDialog::finished, [&shown] { shown = true; });
  EXPECT_FALSE(ModalDialogAnswerable());
  EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
  EXPECT_EQ(ExecModal(dialog, mrCancel), mrCancel);
  EXPECT_FALSE(shown);

  OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->done(7); });
  EXPECT_TRUE(ModalDialogAnswerable());
  EXPECT_EQ(ExecModal(dialog), 7);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(ModalDialogAnswerable());

  // The outer dialog opens an inner one; only the inner one is wanted by the second script.
  QDialog inner(&dialog);
  inner.setWindowTitle(QStringLiteral("Interno"));
  OnNextModal([&inner](QWidget* modal) {
    OnNextModal([](QWidget* wanted) { static_cast<QDialog*>(wanted)->accept(); },
                [&inner](QWidget* candidate) { return candidate == &inner; });
    static_cast<QDialog*>(modal)->done(ExecModal(inner) == QDialog::Accepted ? 3 : 4);
  });
  EXPECT_EQ(ExecModal(dialog), 3);

  QColor colour(Qt::red);
  QFont font;
  EXPECT_FALSE(ChooseColor(colour, nullptr));
  EXPECT_FALSE(ChooseFont(font, nullptr));
  EXPECT_EQ(colour, QColor(Qt::red));
}

TEST(InputQuery, TakesAtMost255CharactersAndKeepsTheValueOnCancel) {
  QString value = "vecchio";
  OnNextModal([](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    EXPECT_EQ(edit->selectedText(), "vecchio");
    edit->setText(QString(300, 'x'));
    formstest::SaveScreenshot(dialog, "input_query");
    ButtonCaptioned(dialog, "OK")->click();
  });
  EXPECT_TRUE(InputQueryOwned("Nuovo nome", "Nome:", value));
  EXPECT_EQ(value.size(), 255);

  OnNextModal([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>()->setText("altro");
    ButtonCaptioned(dialog, "Annulla")->click();
  });
  EXPECT_FALSE(InputQueryOwned("Nuovo nome", "Nome:", value));
  EXPECT_EQ(value.size(), 255);

  // A narrower box: the edit and the buttons follow its width (in quarters of a letter).
  QRect edit, ok, cancel;
  int width = 0;
  OnNextModal([&](QWidget* dialog) {
    width = dialog->width();
    edit = dialog->findChild<QLineEdit*>()->geometry();
    ok = ButtonCaptioned(dialog, "OK")->geometry();
    cancel = ButtonCaptioned(dialog, "Annulla")->geometry();
    ButtonCaptioned(dialog, "Annulla")->click();
  });
  EXPECT_FALSE(InputQueryOwned("Localizza simbolo", "Sigla:", value, 180));
  const double unit = width / 180.0;
  EXPECT_NEAR(edit.width(), 164 * unit, 2);
  EXPECT_NEAR(ok.x(), 38 * unit, 2);
  EXPECT_NEAR(cancel.x(), 92 * unit, 2);
}

TEST(TaskDialog, ReturnsTheButtonAndTheCheckBox) {
  bool dontAsk = false;
  OnNextModal([](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->checkBox()->text(), "Non ripetere la richiesta");
    EXPECT_EQ(box->text(), "Sovrascrivere il file?");
    EXPECT_EQ(box->findChild<QLabel*>("footer")->text(), "Il file esiste già.");
    box->checkBox()->setChecked(true);
    formstest::SaveScreenshot(box, "task_dialog");
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(TaskDialogMessage(0, "Sovrascrivere il file?", "Disegno.dwg", "Il file esiste già.", &dontAsk, ""),
            win::IDNO);
  EXPECT_TRUE(dontAsk);

  OnNextModal([](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    EXPECT_EQ(box->checkBox()->text(), "Non chiedere più");
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(TaskDialogMessage(0, "Procedere?", "", "", &dontAsk, "Non chiedere più"), win::IDYES);
  EXPECT_FALSE(dontAsk);
}

TEST(ListViewColumns, KeptUnderTheBaseKey) {
  const QString base = "Software\\Norvane\\R12.2\\Toolbench\\Articoli";
  QTreeWidget view;
  view.setColumnCount(3);
  view.header()->resizeSection(0, 120);
  view.header()->resizeSection(1, 80);
  view.header()->resizeSection(2, 60);
  // Not visible: nothing is saved.
  EXPECT_FALSE(SaveListViewColumns(&view, base, 2));
  EXPECT_FALSE(RegKeyExists(ListViewColumnsKey(base, 2)));
  // Loading a new key writes the current widths.
  EXPECT_TRUE(LoadListViewColumns(&view, base, 2, false));
  EXPECT_EQ(ListViewColumnsKey(base, 2), base + "\\ListView\\2");
  EXPECT_EQ(RegReadInt(ListViewColumnsKey(base, 2), "1", -1, false), 80);
  view.show();
  view.setProperty("qnTag", 2);
  view.header()->resizeSection(1, 150);
  EXPECT_TRUE(SaveListViewColumns(&view, base + "\\", 2));

  QTreeWidget other;
  other.setColumnCount(3);
  other.setSortingEnabled(true);
  other.addTopLevelItem(new QTreeWidgetItem(QStringList{"a", "b", "z"}));
  other.addTopLevelItem(new QTreeWidgetItem(QStringList{"b", "a", "y"}));
  EXPECT_TRUE(LoadListViewColumns(&other, base, 2, true));
  EXPECT_EQ(other.header()->sectionSize(1), 150);
  EXPECT_EQ(ListViewTag(&other), 2);
  EXPECT_EQ(other.header()->sortIndicatorSection(), 2);
  EXPECT_FALSE(LoadListViewColumns(nullptr, base, 2, true));
}

TEST(DictionaryProperties, OwnedByHandleDllAndConfirmedOnlyByOk) {
  QWidget host;
  host.show();
  SetHandleDll(HandleOfWidget(&host));
  for (const auto& [caption, expected] : {std::pair{"OK", true}, std::pair{"Annulla", false}}) {
    const QString button = caption;
    OnNextModal([&host, button](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Proprietà dizionario");
      EXPECT_EQ(dialog->windowHandle()->transientParent(), host.windowHandle());
      ButtonCaptioned(dialog, button)->click();
    });
    EXPECT_EQ(ShowDictionaryPropertiesDialog(), expected) << caption;
  }
  SetHandleDll(0);
}

TEST(DictionaryProperties, AFreshProfileWritesTheDefaultsAndOnlyOkStoresTheBox) {
  const RPropDict fresh = LoadPropDict();
  EXPECT_TRUE(fresh.DBGridColumns);
  EXPECT_EQ(fresh.DBIndex, 0);
  EXPECT_TRUE(RegReadBool(kPropDictKey, "DBGridColumns", false));  // written True
  EXPECT_EQ(RegReadInt(kPropDictKey, "DBIndex", -9, false), 0);
  SavePropDict({true, 3});
  for (const auto& [caption, stored] : {std::pair{"Annulla", true}, std::pair{"OK", false}}) {
    const QString button = caption;
    OnNextModal([button](QWidget* dialog) {
      auto* form = dynamic_cast<TFormPropDict*>(dialog);
      ASSERT_TRUE(form);
      EXPECT_TRUE(form->SaveGridBox()->isChecked());
      form->SaveGridBox()->setChecked(false);
      ButtonCaptioned(dialog, button)->click();
    });
    ShowDictionaryPropertiesDialog();
    const RPropDict prop = LoadPropDict();
    EXPECT_EQ(prop.DBGridColumns, stored) << caption;
    EXPECT_EQ(prop.DBIndex, 3) << caption;  // kept as read
  }
  // "&Predefinito" ticks the box again.
  OnNextModal([](QWidget* dialog) {
    auto* form = dynamic_cast<TFormPropDict*>(dialog);
    ButtonCaptioned(dialog, "Predefinito")->click();
    EXPECT_TRUE(form->SaveGridBox()->isChecked());
    form->ButtonOk()->click();
  });
  EXPECT_TRUE(ShowDictionaryPropertiesDialog());
  EXPECT_TRUE(LoadPropDict().DBGridColumns);
}
