// The macro editor's small dialogs on a real library: "Nuova variante" (library names once in
// natural order, names that cannot be file names, an existing drawing), the variable dialog
// (offered names, its refusals and the editor's close check, as EditMacroVariable shows it)
// and the profile dialog for each operation.
#include "common/paths/path_table.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_library_services.h"
#include "components/macros/macro_profile_form.h"
#include "components/macros/macro_variable_form.h"
#include "components/macros/macro_variant_form.h"
#include "components_test_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qn;
using namespace qn::macrolib;

namespace {

// Compared whole with the dialog's message in VariantNameRefusals, so a change of wording there
// has to be made here too. The accented letter is why both that message and the table's names go
// through QString::fromUtf8.
const char* const kReservedText = "Il nome del disegno variante non può contenere i caratteri riservati \\/:*?\"<>|.";

// A fresh database and macro library folder with two macros that share some names.
class MacroDialogs : public ::testing::Test {
 protected:
  // The folder is named after the running test, so no test finds the macros or drawings of
  // another. The path table has to be set before the first Save, because TMacroDatabase is given
  // no folder and can only learn it from there.
  void SetUp() override {
    const QString dir = qntest::freshDir(QString::fromUtf8(
        ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A copy of the current table with two entries changed: the other paths keep their values, and
    // nothing takes effect until SetPaths.
    TPathTable paths = Paths();
    paths.DatabaseDir = dir;
    paths.LibMacroDir = dir + QStringLiteral("/macro");
    SetPaths(paths);
    QDir().mkpath(paths.LibMacroDir);
    // Saved out of order on purpose: plain text sorting would give K1, K10, K2, natural order
    // gives K1, K2, K10. K2 and X2 stand in both macros, so a list that does not drop duplicates
    // is caught as well.
    Save("MOTORE", {"K10", "K2", "K1"}, {{"X10", "Dieci"}, {"X2", "Due"}});
    Save("POMPA", {"K2", "P1"}, {{"X2", "Due"}, {"Y", "Ipsilon"}});
  }

  // Returns void because ASSERT_TRUE needs that. A failed save leaves only this helper, but when
  // it is called from SetUp googletest then skips the test body, so no test runs on a half-filled
  // library.
  static void Save(const QString& name, const QStringList& variants, const std::vector<std::pair<QString, QString>>& vars) {
    TMacro macro;
    macro.NOM_MAC = name;
    macro.TIP_MAC = 0;
    for (const QString& variant : variants) macro.AddData(mdtVariant, variant);
    // AddData hands back the new entry, so the description is written straight into the macro
    // before it is saved.
    for (const auto& [var, description] : vars) macro.AddData(mdtVariable, var)->DES_VAR = description;
    TMacroDatabase database;
    ASSERT_TRUE(database.Save(&macro));
  }

  // Opening for writing creates an empty file, and the QFile destructor closes it. Its presence
  // under the path built by MacroVariantPath is all the replace question depends on.
  static void TouchDrawing(const QString& name) {
    QFile file(partkit::MacroVariantPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Stands in for real message boxes: shown() keeps the requests in order and queueAnswer sets the
  // button the next question returns. Tests that loop over cases clear it first, otherwise the
  // counts would include earlier rows.
  win::ScriptedMessagePresenter messages;
};

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Comparing the whole list checks number, order and wording at once; an empty list means that no
// box was shown.
QStringList Texts(const win::ScriptedMessagePresenter& messages) {
  QStringList texts;
  for (const win::MessageBoxRequest& request : messages.shown()) texts << request.text;
  return texts;
}

// Runs `act` on the modal dialog of type T once it is shown; a dialog that never comes
// fails the test instead of hanging it.
template <typename T>
void WhenShown(std::function<void(T*)> act, int attempts = 200) {
  // Call this before the function that opens the dialog: that function blocks in its own event
  // loop, and the timer fires inside it. With the default of 200 attempts there are 201 looks at
  // 10 ms intervals, so the wait gives up after about two seconds.
  QTimer::singleShot(10, [act, attempts] {
    if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) return act(dialog);
    // Setting a new timer instead of looping returns control to the event loop, which needs it to
    // bring the dialog up.
    if (attempts > 0) return WhenShown<T>(act, attempts - 1);
    ADD_FAILURE() << "the dialog was not shown";
    // A modal dialog of another type would keep the blocked caller waiting, so it is rejected.
    // With no modal widget at all the cast gives null and nothing happens.
    if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
  });
}

}  // namespace

TEST_F(MacroDialogs, VariantNamesOfTheLibraryOnceInNaturalOrder) {
  std::unique_ptr<TFormMacroVariant> form(NewForm<TFormMacroVariant>());
  EXPECT_EQ(form->windowTitle(), "Nuova variante");
  // The fixture saves five names, K2 twice, and four remain.
  EXPECT_EQ(Items(form->ComboBoxNOM_VAR), QStringList({"K1", "K2", "K10", "P1"}));
  EXPECT_EQ(form->ComboBoxNOM_VAR->lineEdit()->maxLength(), 64);
  EXPECT_EQ(form->ComboBoxNOM_VAR->maxVisibleItems(), 24);
  EXPECT_EQ(form->LabelNOM_VAR->text(), "&Nome del disegno variante:");
  // K3 is not in the list: the box takes free text as well as the offered names.
  form->ComboBoxNOM_VAR->setEditText("K3");
  form->show();
  parttest::Screenshot(form.get(), "variant");
}

TEST_F(MacroDialogs, ALibraryWithoutVariantsOffersNoName) {
  TMacro macro;
  macro.NOM_MAC = "VUOTA";
  macro.TIP_MAC = 0;
  TPathTable paths = Paths();
  // The fixture's library already holds variants, so the database moves to a second empty folder,
  // while the drawing folder stays the same. One macro without variants is saved there, so the
  // library exists but has no name to offer.
  paths.DatabaseDir = qntest::freshDir("no_variants");
  SetPaths(paths);
  {
    // The block ends the database object before the dialog reads the library.
    TMacroDatabase database;
    ASSERT_TRUE(database.Save(&macro));
  }
  std::unique_ptr<TFormMacroVariant> form(NewForm<TFormMacroVariant>());
  EXPECT_EQ(form->ComboBoxNOM_VAR->count(), 0);
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MacroDialogs, VariantNameRefusals) {
  // Blanks around the name do not count, so three spaces are refused like an empty text, while the
  // space inside "  K1 A  " is accepted. The accepted names have no drawing in the fresh folder,
  // so the replace question does not come up either.
  struct Case {
    const char* name;
    const char* message;  // nullptr: accepted
  } const cases[] = {
      {"", "Assegnare un nome al disegno variante."},
      {"   ", "Assegnare un nome al disegno variante."},
      {"K1/A", kReservedText},
      {"K1\\A", kReservedText},
      {"C:K", kReservedText},
      {"K?", kReservedText},
      {"K1-A", nullptr},
      {"  K1 A  ", nullptr},
  };
  for (const Case& c : cases) {
    messages.clear();
    // A new dialog for each row, because an accepted one is closed and keeps its result.
    std::unique_ptr<TFormMacroVariant> form(NewForm<TFormMacroVariant>());
    // Shown without exec, so the click returns at once and the test can look at a dialog that
    // stayed open.
    form->show();
    form->ComboBoxNOM_VAR->setEditText(QString::fromUtf8(c.name));
    form->ButtonOK->click();
    if (c.message) {
      EXPECT_TRUE(form->isVisible()) << c.name;
      // ASSERT, not EXPECT: the lines below read element 0 and need it to exist.
      ASSERT_EQ(messages.shown().size(), 1u) << c.name;
      EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages.shown()[0].icon(), win::MB_ICONINFORMATION);
      EXPECT_EQ(messages.shown()[0].owner, form->Handle()) << "owned by the dialog";
      if (QString::fromUtf8(c.name) == "K1/A") parttest::Screenshot(form.get(), "reserved");
    } else {
      EXPECT_EQ(form->result(), QDialog::Accepted) << c.name;
      EXPECT_TRUE(messages.shown().empty()) << c.name;
    }
  }
}

TEST_F(MacroDialogs, ExistingDrawingAsksBeforeReplacing) {
  TouchDrawing("K5");
  const QString question = "Il disegno variante \"K5\" è presente nel percorso di libreria. Sostituire il file?";
  const auto clickOk = [](TFormMacroVariant* dialog) { dialog->ButtonOK->click(); };

  // Answer and click are both prepared in advance, since InputVariantName returns only when the
  // dialog has closed. The name goes in as " K5 " and comes back as "K5", and the question quotes
  // the trimmed form too.
  messages.queueAnswer(win::IDYES);
  WhenShown<TFormMacroVariant>(clickOk);
  EXPECT_EQ(InputVariantName(nullptr, " K5 "), "K5");
  ASSERT_EQ(Texts(messages), QStringList{question});
  EXPECT_EQ(messages.shown()[0].buttons(), win::MB_YESNOCANCEL);
  EXPECT_EQ(messages.shown()[0].icon(), win::MB_ICONQUESTION);

  messages.clear();
  // Cancel on the question ends the whole dialog, not just the question: the script clicks OK
  // once, and the call still returns, with an empty name.
  messages.queueAnswer(win::IDCANCEL);
  WhenShown<TFormMacroVariant>(clickOk);
  EXPECT_EQ(InputVariantName(nullptr, "K5"), "");

  // No keeps the dialog for another name.
  messages.clear();
  messages.queueAnswer(win::IDNO);
  // The script runs on after the first click because the queued No has already answered the
  // question inside it. The dialog must then be open and not accepted, and the second click tries
  // another name on the same dialog.
  WhenShown<TFormMacroVariant>([](TFormMacroVariant* dialog) {
    dialog->ButtonOK->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->result() != QDialog::Accepted);
    parttest::Screenshot(dialog, "kept_after_no");
    dialog->ComboBoxNOM_VAR->setEditText("K6");
    dialog->ButtonOK->click();
  });
  EXPECT_EQ(InputVariantName(nullptr, "K5"), "K6");
  EXPECT_EQ(Texts(messages), QStringList{question}) << "K6 has no drawing: no question";

  // Cancelling the dialog itself gives the same empty name as cancelling the question, so a caller
  // cannot tell the two apart.
  WhenShown<TFormMacroVariant>([](TFormMacroVariant* dialog) { dialog->ButtonCancel->click(); });
  EXPECT_EQ(InputVariantName(nullptr, "K7"), "") << "cancelled";
}

TEST_F(MacroDialogs, AddNewVariantIndexesAndRefusesTheMacrosOwnNames) {
  TMacro macro;
  macro.AddData(mdtVariant, "V1");
  struct Case {
    const char* name;
    // An index below 1 is raised to 1, others are kept: 0 gives 1, 1 gives 1, 5 gives 5, 2 gives
    // 2. Indexes need not be unique, as N0 and N1 both end with 1, nor contiguous, as N5 gets 5
    // when the macro holds only three variants.
    int index, expectedIndex;
  } const cases[] = {{"N0", 0, 1}, {"N1", 1, 1}, {"N5", 5, 5}, {"K10", 2, 2}};  // K10: another macro's
  for (const Case& c : cases) {
    // Capturing the row by reference works because AddNewVariant does not return before the dialog
    // has closed, so the script has finished with the row by then.
    WhenShown<TFormMacroVariant>([&c](TFormMacroVariant* dialog) {
      EXPECT_EQ(dialog->ComboBoxNOM_VAR->currentText(), QString::fromUtf8(c.name));
      dialog->ButtonOK->click();
    });
    TMacroData* variant = AddNewVariant(nullptr, macro, c.index, QString::fromUtf8(c.name));
    ASSERT_TRUE(variant) << c.name;
    // The pointer returned is the macro's own entry, not a copy, so a caller can go on editing the
    // variant through it.
    EXPECT_EQ(variant, macro.FindData(mdtVariant, QString::fromUtf8(c.name)));
    EXPECT_EQ(variant->IND_VAR, c.expectedIndex) << c.name;
  }
  EXPECT_TRUE(messages.shown().empty());

  // Here the name clashes with one in the same macro. A single OK is enough for the call to end
  // with null, so the refusal does not bring the dialog back for another name.
  WhenShown<TFormMacroVariant>([](TFormMacroVariant* dialog) { dialog->ButtonOK->click(); });
  EXPECT_FALSE(AddNewVariant(nullptr, macro, 3, "V1"));
  EXPECT_EQ(Texts(messages), QStringList{"Variante \"V1\" già utilizzata nel macroblocco."});
  // V1 and the four accepted rows make 5; neither the refused name nor the cancelled dialog adds
  // an entry.
  EXPECT_EQ(macro.GetCount(mdtVariant), 5);

  WhenShown<TFormMacroVariant>([](TFormMacroVariant* dialog) { dialog->ButtonCancel->click(); });
  EXPECT_FALSE(AddNewVariant(nullptr, macro, 3, "V9"));
  EXPECT_EQ(macro.GetCount(mdtVariant), 5);
}

TEST_F(MacroDialogs, VariableNamesOfTheLibraryWithTheirDescriptions) {
  std::unique_ptr<TFormMacroVariable> form(NewForm<TFormMacroVariable>());
  // The arguments are name, description, default value, kind, whether the variable is profiled,
  // the close check (empty here) and whether profiling is disabled.
  form->Init("Y", "", "", 0, false, {}, false);
  EXPECT_EQ(form->windowTitle(), "Variabile di macroblocco");
  QStringList names = Items(form->ComboBoxNOM_VAR);
  // Names starting with # may be offered too. They are taken out so that the comparison covers
  // just the variables saved by the fixture.
  names.removeIf([](const QString& name) { return name.startsWith(u'#'); });
  EXPECT_EQ(names, QStringList({"X2", "X10", "Y"})) << "once each, X2 before X10";
  EXPECT_EQ(form->ComboBoxNOM_VAR->currentText(), "Y");
  const int x10 = form->ComboBoxNOM_VAR->findText("X10");
  form->ComboBoxNOM_VAR->setCurrentIndex(x10);
  // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test emits
  // it by hand. That signal is what brings in the description stored with the chosen name.
  emit form->ComboBoxNOM_VAR->activated(x10);
  EXPECT_EQ(form->EditDES_VAR->text(), "Dieci");
  form->show();
  parttest::Screenshot(form.get(), "text_variable");
}

TEST_F(MacroDialogs, VariableDialogShowsKindDefaultAndProfile) {
  // Kind 1 shows the tick box, the other kinds tried here show the text box, and the unknown kind
  // 7 falls back to entry 0. The tick follows the value as a number: "1" and "2.5" tick it, "0",
  // "abc" and an empty text do not. It is set even while hidden, as the row with kind 7 and value
  // "1" shows.
  struct Case {
    int kind;
    const char* value;
    bool profiled, profileDisabled;
    int shownKind;
    bool ticked;
  } const cases[] = {
      {1, "1", true, false, 1, true},   {1, "0", false, false, 1, false}, {1, "abc", false, false, 1, false},
      {1, "2.5", false, false, 1, true}, {7, "1", true, true, 0, true},    {0, "", true, false, 0, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TFormMacroVariable> form(NewForm<TFormMacroVariable>());
    form->Init("V", "D", QString::fromUtf8(c.value), c.kind, c.profiled, {}, c.profileDisabled);
    // The dialog must be on screen before the checks, because isVisible is false for a child of a
    // hidden window.
    form->show();
    EXPECT_EQ(form->ComboBoxTIP_VAR->currentIndex(), c.shownKind) << c.kind;
    EXPECT_EQ(form->CheckBoxVAL_VAR->isChecked(), c.ticked) << c.value;
    EXPECT_EQ(form->CheckBoxVAL_VAR->isVisible(), c.shownKind == 1);
    EXPECT_EQ(form->EditVAL_VAR->isVisible(), c.shownKind != 1);
    EXPECT_EQ(form->LabelVAL_VAR->isVisible(), c.shownKind != 1);
    EXPECT_EQ(form->CheckBoxVAR_PRO->isEnabled(), !c.profileDisabled);
    // In the row with kind 7 the variable is passed as profiled, yet the box stays unticked
    // because profiling is disabled.
    EXPECT_EQ(form->CheckBoxVAR_PRO->isChecked(), c.profiled && !c.profileDisabled) << "disabled: left as it is";
    if (c.kind == 1 && c.ticked && c.profiled) parttest::Screenshot(form.get(), "visibility_variable");
  }
}

TEST_F(MacroDialogs, VariableDialogRefusalsAndTheCloseCheck) {
  QStringList asked;
  win::HWND sender = 0;
  // Stands for the editor's veto: it notes the name and the window it was given and refuses the
  // name USATA alone. It is declared before the forms because they call it while closing.
  const TEditMacroVariableQueryClose check = [&](win::HWND dialog, const QString& name) {
    asked << name;
    sender = dialog;
    return name != "USATA";
  };
  // The name is trimmed before it is judged: " #X" counts as starting with #, and " USATA "
  // reaches the check as "USATA". When the check says no, the dialog stays open without a message
  // of its own, so telling the user is left to the check.
  struct Case {
    const char* name;
    const char* message;  // nullptr: no message of the dialog
    bool closes;
  } const cases[] = {
      {"", "Assegnare un nome alla variabile.", false},
      {"  ", "Assegnare un nome alla variabile.", false},
      {"#", "Il carattere \"#\" è riservato alle varibili speciali.", false},
      {" #X", "Il carattere \"#\" è riservato alle varibili speciali.", false},
      {" USATA ", nullptr, false},
      {" NUOVA ", nullptr, true},
  };
  for (const Case& c : cases) {
    messages.clear();
    asked.clear();
    std::unique_ptr<TFormMacroVariable> form(NewForm<TFormMacroVariable>());
    form->Init("", "", "", 0, false, check, false);
    form->show();
    form->ComboBoxNOM_VAR->setEditText(QString::fromUtf8(c.name));
    form->ButtonOK->click();
    EXPECT_EQ(form->result() == QDialog::Accepted, c.closes) << c.name;
    EXPECT_EQ(Texts(messages), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.name;
    if (!c.message) {
      EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.name).trimmed()});
      // The check receives the dialog's own window.
      EXPECT_EQ(sender, form->Handle());
    } else {
      EXPECT_TRUE(asked.isEmpty()) << "the close check comes last";
      if (QString::fromUtf8(c.name) == "#") parttest::Screenshot(form.get(), "special_refused");
    }
  }
  // Without a close check OK closes.
  std::unique_ptr<TFormMacroVariable> form(NewForm<TFormMacroVariable>());
  // The same name that the check refused above, this time with an empty check.
  form->Init("USATA", "", "", 0, false, {}, false);
  form->ButtonOK->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(MacroDialogs, EditMacroVariableShowsTheLibraryDialog) {
  // EditMacroVariable reaches the library dialog through the installed services, so they have to
  // be in place before the call. They are taken out again at the end of the test, so that later
  // tests do not inherit them.
  macros::SetMacroServices(&LibraryMacroServices());
  // Name, description, default value, type and profiled flag, in the order the checks below read
  // them.
  partkit::TMacroVariableFields fields{"LUCE", "Lampada", "1", 1, true};
  WhenShown<TFormMacroVariable>([](TFormMacroVariable* dialog) {
    EXPECT_EQ(dialog->ComboBoxNOM_VAR->currentText(), "LUCE");
    EXPECT_TRUE(dialog->CheckBoxVAL_VAR->isChecked());
    EXPECT_FALSE(dialog->ComboBoxTIP_VAR->isEnabled()) << "type locked";
    EXPECT_FALSE(dialog->LabelTIP_VAR->isEnabled());
    parttest::Screenshot(dialog, "edit_macro_variable");
    // The box starts ticked because the default is "1". Unticking it gives an empty default, not
    // "0".
    dialog->CheckBoxVAL_VAR->click();
    dialog->EditDES_VAR->setText("  Lampada spia ");
    dialog->CheckBoxVAR_PRO->click();
    dialog->ButtonOK->click();
  });
  // The last argument locks the type, which is why the script finds the type box and its label
  // disabled. The fields are both input and output, and the description comes back trimmed.
  EXPECT_TRUE(partkit::EditMacroVariable(0, fields, {}, false, true));
  EXPECT_EQ(fields.Name, "LUCE");
  EXPECT_EQ(fields.Description, "Lampada spia");
  EXPECT_EQ(fields.DefaultValue, "") << "unticked visibility";
  EXPECT_EQ(fields.Type, 1);
  EXPECT_FALSE(fields.Profiled);

  // The editor's name check refuses a used name; cancel then changes nothing.
  WhenShown<TFormMacroVariable>([](TFormMacroVariable* dialog) {
    dialog->ComboBoxNOM_VAR->setEditText("X2");
    dialog->ButtonOK->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->ButtonCancel->click();
  });
  // Copied before the call, to compare with what a cancelled dialog leaves behind. The refused
  // name X2 was already typed in by then, so this also shows that the fields are not written while
  // the dialog is open.
  const partkit::TMacroVariableFields before = fields;
  EXPECT_FALSE(partkit::EditMacroVariable(0, fields, [](win::HWND, const QString& name) { return name != "X2"; },
                                          false, false));
  EXPECT_EQ(fields.Name, before.Name);
  EXPECT_EQ(fields.DefaultValue, before.DefaultValue);
  macros::SetMacroServices(nullptr);
}

namespace {

// A macro with the profiles "Base" (default) and "Extra", Extra first by index.
void AddProfiles(TMacro& macro) {
  // The name of the entry is the profile's ID, DES_VAR the name the user sees, IND_VAR its place
  // and MAS_TER the mark of the default. Base is added first but has index 2, so a list in the
  // order of adding would fail the checks.
  TMacroData* base = macro.AddData(mdtProfile, "AAAA");
  base->DES_VAR = "Base";
  base->IND_VAR = 2;
  base->MAS_TER = 1;
  TMacroData* extra = macro.AddData(mdtProfile, "BBBB");
  extra->DES_VAR = "Extra";
  extra->IND_VAR = 1;
}

// GetResult's answer and its three output texts in one value: the profile's ID, its name and the
// ID of the profile to copy from.
struct TResult {
  bool ok;
  QString id, name, copy;
};

// GetResult reads the boxes as they stand, so it can be called after the dialog has closed, and
// again after a box has changed.
TResult Result(const TFormMacroProfile& form) {
  TResult result;
  result.ok = form.GetResult(result.id, result.name, result.copy);
  return result;
}

}  // namespace

TEST_F(MacroDialogs, NewProfileNamedAndCopiedFromAnother) {
  TMacro macro;
  AddProfiles(macro);
  std::unique_ptr<TFormMacroProfile> form(NewForm<TFormMacroProfile>());
  form->Init(&macro, TFormMacroProfile::opNew);
  form->show();
  EXPECT_EQ(form->windowTitle(), "Nuova configurazione");
  EXPECT_TRUE(form->ComboBoxNOM_PRF->isEditable());
  EXPECT_FALSE(form->ComboBoxCOPY_PRF->isEditable());
  EXPECT_EQ(form->LabelCOPY_PRF->text(), "&Copia da:");
  // The entry "[Nessuna]" takes position 0 and moves the profiles down by one: Extra is 1 and Base
  // is 2.
  EXPECT_EQ(Items(form->ComboBoxCOPY_PRF), QStringList({"[Nessuna]", "Extra", "Base"})) << "in index order";
  EXPECT_EQ(form->ComboBoxCOPY_PRF->currentText(), "[Nessuna]");
  EXPECT_EQ(form->ComboBoxNOM_PRF->currentText(), "");
  EXPECT_EQ(form->ComboBoxNOM_PRF->lineEdit()->maxLength(), 64);

  const QString empty = "Assegnare un nome alla configurazione.";
  const QString used = "Nome della configurazione già utilizzata nel macroblocco. Assegnare un nuovo nome.";
  // Names are compared trimmed and without regard to case, so " EXTRA " clashes with Extra. A
  // refusal leaves the dialog open, which lets one form serve all four rows.
  const std::pair<const char*, QString> refusals[] = {{"", empty}, {"  ", empty}, {"base", used}, {" EXTRA ", used}};
  for (const auto& [name, message] : refusals) {
    messages.clear();
    form->ComboBoxNOM_PRF->setEditText(QString::fromUtf8(name));
    form->ButtonOK->click();
    EXPECT_TRUE(form->isVisible()) << name;
    EXPECT_EQ(Texts(messages), QStringList{message}) << name;
  }
  form->ComboBoxNOM_PRF->setEditText(" Terza ");
  // Position 1 is Extra, so the result must carry its ID, BBBB, and not the name shown. The ID of
  // the new profile itself stays empty.
  form->ComboBoxCOPY_PRF->setCurrentIndex(1);
  parttest::Screenshot(form.get(), "new");
  form->ButtonOK->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  const TResult copied = Result(*form);
  EXPECT_TRUE(copied.ok);
  EXPECT_EQ(copied.id, "");
  EXPECT_EQ(copied.name, "Terza");
  EXPECT_EQ(copied.copy, "BBBB");
  // Changed after the dialog was accepted, and the next result still follows it.
  form->ComboBoxCOPY_PRF->setCurrentIndex(0);
  EXPECT_EQ(Result(*form).copy, "") << "[Nessuna] copies nothing";
}

TEST_F(MacroDialogs, RenameRefusesOwnAndOthersNamesInAnyCase) {
  TMacro macro;
  AddProfiles(macro);
  std::unique_ptr<TFormMacroProfile> form(NewForm<TFormMacroProfile>());
  form->Init(&macro, TFormMacroProfile::opRename);
  form->show();
  EXPECT_EQ(form->windowTitle(), "Rinomina configurazione");
  // For renaming the two boxes change roles: the first picks an existing profile from a fixed
  // list, the second takes the new name.
  EXPECT_FALSE(form->ComboBoxNOM_PRF->isEditable());
  EXPECT_TRUE(form->ComboBoxCOPY_PRF->isEditable());
  EXPECT_EQ(form->LabelCOPY_PRF->text(), "&Rinomina come:");
  EXPECT_EQ(form->ComboBoxNOM_PRF->currentText(), "Extra") << "the first profile";
  EXPECT_EQ(form->ComboBoxCOPY_PRF->currentText(), "");
  // The profile's present name counts as used too, so Extra cannot be renamed to "extra" to change
  // nothing but its case.
  for (const char* name : {"Extra", "extra", "BASE"}) {
    messages.clear();
    form->ComboBoxCOPY_PRF->setEditText(QString::fromUtf8(name));
    form->ButtonOK->click();
    EXPECT_TRUE(form->isVisible()) << name;
    EXPECT_EQ(Texts(messages),
              QStringList{"Nome della configurazione già utilizzata nel macroblocco. Assegnare un nuovo nome."});
  }
  form->ComboBoxCOPY_PRF->setEditText(" Ridotta ");
  parttest::Screenshot(form.get(), "rename");
  form->ButtonOK->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  const TResult renamed = Result(*form);
  EXPECT_TRUE(renamed.ok);
  // The ID is that of the profile picked in the first box and the name comes from the second. The
  // copy source stays empty, although the second box is the one that supplies it for a new
  // profile.
  EXPECT_EQ(renamed.id, "BBBB");
  EXPECT_EQ(renamed.name, "Ridotta");
  EXPECT_EQ(renamed.copy, "");
}

TEST_F(MacroDialogs, DeleteAndSelectChooseAProfileInAShorterDialog) {
  TMacro macro;
  AddProfiles(macro);
  // Never shown; its size hint gives the height of the dialog with both boxes, to measure the
  // shorter ones against.
  std::unique_ptr<TFormMacroProfile> creating(NewForm<TFormMacroProfile>());
  creating->Init(&macro, TFormMacroProfile::opNew);
  for (const int operation : {TFormMacroProfile::opDelete, TFormMacroProfile::opSelect}) {
    std::unique_ptr<TFormMacroProfile> form(NewForm<TFormMacroProfile>());
    form->Init(&macro, operation);
    form->show();
    EXPECT_EQ(form->windowTitle(), operation == TFormMacroProfile::opDelete ? "Cancella configurazione"
                                                                            : "Seleziona configurazione");
    EXPECT_FALSE(form->ComboBoxCOPY_PRF->isVisible());
    EXPECT_FALSE(form->LabelCOPY_PRF->isVisible());
    EXPECT_LT(form->height(), creating->sizeHint().height()) << "closed up without the second box";
    // No "[Nessuna]" entry here, so position 1 is already Base, the second by index.
    form->ComboBoxNOM_PRF->setCurrentIndex(1);
    parttest::Screenshot(form.get(), operation == TFormMacroProfile::opDelete ? "delete" : "select");
    form->ButtonOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const TResult chosen = Result(*form);
    EXPECT_TRUE(chosen.ok);
    EXPECT_EQ(chosen.id, "AAAA");
    EXPECT_EQ(chosen.name, "Base");
  }
}

TEST_F(MacroDialogs, MacroWithoutProfilesAndUnknownOperations) {
  TMacro macro;
  for (const int operation : {TFormMacroProfile::opDelete, TFormMacroProfile::opSelect, TFormMacroProfile::opRename}) {
    std::unique_ptr<TFormMacroProfile> form(NewForm<TFormMacroProfile>());
    form->Init(&macro, operation);
    // This has an effect for renaming alone, where the box is editable; Qt ignores setEditText on
    // a fixed list. Renaming thus has a valid new name and still gives no result, because there is
    // no profile to give it to.
    form->ComboBoxCOPY_PRF->setEditText("Nome");
    form->ButtonOK->click();
    EXPECT_FALSE(Result(*form).ok) << operation;
  }
  std::unique_ptr<TFormMacroProfile> fresh(NewForm<TFormMacroProfile>());
  fresh->Init(&macro, TFormMacroProfile::opNew);
  EXPECT_EQ(Items(fresh->ComboBoxCOPY_PRF), QStringList{"[Nessuna]"});

  AddProfiles(macro);
  std::unique_ptr<TFormMacroProfile> other(NewForm<TFormMacroProfile>());
  // An operation number the form does not know borrows the title for a new profile, makes both
  // boxes editable and lists the profiles without "[Nessuna]".
  other->Init(&macro, 9);
  EXPECT_EQ(other->windowTitle(), "Nuova configurazione");
  EXPECT_TRUE(other->ComboBoxNOM_PRF->isEditable());
  EXPECT_TRUE(other->ComboBoxCOPY_PRF->isEditable());
  EXPECT_EQ(Items(other->ComboBoxCOPY_PRF), QStringList({"Extra", "Base"})) << "the profiles only";
  other->ComboBoxNOM_PRF->setEditText("Base");
  other->ButtonOK->click();
  // The messages are not cleared in this test, so a single entry also proves that the dialogs
  // above refused without any message.
  EXPECT_EQ(Texts(messages),
            QStringList{"Nome della configurazione già utilizzata nel macroblocco. Assegnare un nuovo nome."});
  other->ComboBoxNOM_PRF->setEditText("Nuova");
  other->ButtonOK->click();
  EXPECT_EQ(other->result(), QDialog::Accepted);
  // The dialog can be accepted, yet GetResult answers false, so callers have to test its return
  // value and not just the dialog's result.
  EXPECT_FALSE(Result(*other).ok);
}
