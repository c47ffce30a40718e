// "Impostazioni avanzate": defaults written on a fresh profile, cancel writing nothing more,
// the wire-cut confirmation greyed with its tick kept and saved.
#include "components/macros/macro_options_form.h"

#include "common/settings/registry_routines.h"
#include "components_test_helpers.h"

#include <QCheckBox>
#include <QPushButton>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qn;
using namespace qn::macrolib;

namespace {

// The value as stored, -7 when missing (read without creating anything).
int Stored(const QString& key, const char* name) { return RegReadInt(key, QString::fromLatin1(name), -7, false); }

// The ampersand that marks the shortcut key is removed before comparing, on the copy that text()
// returns, so the button keeps its label. Gives nullptr when nothing matches, which is why callers
// assert before clicking.
QPushButton* Button(QWidget* form, const QString& text) {
  for (QPushButton* button : form->findChildren<QPushButton*>())
    if (button->text().remove(u'&') == text) return button;
  return nullptr;
}

}  // namespace

TEST(MacroOptionsForm, FreshProfileCancelAndWireCut) {
  // A new UUID in the path gives each run a key with nothing stored, which the loop below confirms
  // before the form is made.
  const QString key = QStringLiteral("Software\\Norvane\\Test\\%1\\Library").arg(QUuid::createUuid().toString(QUuid::Id128));
  const char* names[] = {"GroupMacroblock", "UbicFunzSheet", "MacroChange", "MacroChangeUser", "CopyPasteEnabled"};
  for (const char* name : names) ASSERT_EQ(Stored(key, name), -7);
  {
    TFormMacroOptions* form = NewForm<TFormMacroOptions>(key);
    EXPECT_EQ(form->windowTitle(), "Impostazioni avanzate");
    form->show();
    parttest::Screenshot(form, "options");
    ASSERT_TRUE(Button(form, "Annulla"));
    Button(form, "Annulla")->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    delete form;
  }
  // The dialog was cancelled, so these ones were written by opening it, not by accepting it.
  for (const char* name : names) EXPECT_EQ(Stored(key, name), 1) << name;
  // This value is under MacroSettingsKey(), outside the key made for this run.
  EXPECT_EQ(Stored(MacroSettingsKey(), "OperationWithRequest"), 1);

  TFormMacroOptions* form = NewForm<TFormMacroOptions>(key);
  EXPECT_TRUE(form->CheckBoxMacroChangeUser->isEnabled());
  // The form starts from the stored ones, so each click here clears a tick. Disabling the
  // dependent box must leave its tick alone, since OK saves the tick whether or not the box is
  // enabled.
  form->CheckBoxMacroChange->click();
  EXPECT_FALSE(form->CheckBoxMacroChangeUser->isEnabled()) << "greyed with the wire cut off";
  EXPECT_TRUE(form->CheckBoxMacroChangeUser->isChecked());
  form->CheckBoxMacroCopyPasteEnabled->click();
  ASSERT_TRUE(Button(form, "OK"));
  Button(form, "OK")->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  delete form;
  EXPECT_EQ(Stored(key, "MacroChange"), 0);
  EXPECT_EQ(Stored(key, "MacroChangeUser"), 1) << "kept and saved while greyed";
  EXPECT_EQ(Stored(key, "CopyPasteEnabled"), 0);
  // A box that was not clicked is saved with the value it was loaded with.
  EXPECT_EQ(Stored(key, "GroupMacroblock"), 1);
}
