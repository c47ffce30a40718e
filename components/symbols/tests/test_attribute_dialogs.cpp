// The attribute, profile and pin dialogs: several records at once, the locked profile, the
// duplicate check over the symbol's and the profile's tags, the separator dropped as typed,
// and the pin settings kept in the registry when the dialog goes.
#include "common/settings/registry_routines.h"
#include "components/symbols/attribute_dialogs.h"
#include "controls/acad_color_combo_box.h"
#include "controls/cedit.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

using namespace qn::partkit;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Types the text into the field key by key, as the user would.
void Type(QLineEdit* edit, const QString& text) {
  // Each character goes in as its own key press, so the field's key handling runs for every one of
  // them, which setText would bypass. Key code 0 leaves only the event's text to act on.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit, &press);
  }
}

// Owns its chain from construction to destruction, so a test must not free these records itself. A
// test that needs records to differ changes them through head and Next afterwards.
struct Records {
  // A chain of records with these tags, values "v" and height 2.5.
  explicit Records(std::initializer_list<const char*> tags) {
    // link is the address of the pointer to fill next: head at first, then the Next of the record
    // just made. The first record thus needs no special case and the chain keeps the order of the
    // tags.
    PAttrEx* link = &head;
    for (const char* tag : tags) {
      *link = NewAttrEx();
      SetAttrExText((*link)->Tag, Text(tag));
      SetAttrExText((*link)->Value, Text("v"));
      (*link)->Height = 2.5;
      (*link)->HAlign = 1;
      link = &(*link)->Next;
    }
  }
  ~Records() {
    while (head) {
      // Next has to be read before the record holding it is freed.
      PAttrEx next = head->Next;
      FreeAttrEx(head);
      head = next;
    }
  }
  PAttrEx head = nullptr;
};

class AttributeDialogs : public ::testing::Test {
 protected:
  // Collects the message boxes a dialog raises, so a test can count them and read their texts
  // through shown().
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(AttributeDialogs, TwoRecordsShowVariousAndKeepTheirTags) {
  Records chain{"SIGLA", "MORS"};
  // Alignment, colour and visibility now differ between the two records, while value, height and
  // vertical alignment stay equal. The fields that differ must show as undecided: index -1, or a
  // partial check mark.
  chain.head->Next->HAlign = 2;
  chain.head->Next->Color = 5;
  chain.head->Next->Invisible = -1;
  TFormAttributeEditor form;
  form.Load(chain.head, false);
  EXPECT_EQ(form.EditTag->text(), Text("<Varie>"));
  EXPECT_FALSE(form.EditTag->isEnabled());
  EXPECT_TRUE(form.EditPrompt->isEnabled());
  EXPECT_EQ(form.EditValue->text(), Text("v"));
  EXPECT_EQ(form.ComboBoxAlHorz->currentIndex(), -1);
  EXPECT_EQ(form.ComboBoxAlVert->currentIndex(), 0);
  EXPECT_EQ(form.CheckBoxInvisible->checkState(), Qt::PartiallyChecked);

  // Only the value is edited, so Save may change nothing else: the undecided fields must leave
  // each record its own setting, for example HAlign 1 in the first and 2 in the second.
  form.EditValue->setText(Text("nuovo"));
  form.OkClicked();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  form.Save(chain.head);
  EXPECT_EQ(AttrExText(chain.head->Tag), Text("SIGLA"));
  EXPECT_EQ(AttrExText(chain.head->Next->Tag), Text("MORS"));
  EXPECT_EQ(AttrExText(chain.head->Next->Value), Text("nuovo"));
  EXPECT_EQ(chain.head->HAlign, 1);
  EXPECT_EQ(chain.head->Next->HAlign, 2);
  EXPECT_EQ(chain.head->Color, 0);
  EXPECT_EQ(chain.head->Next->Color, 5);
  EXPECT_EQ(chain.head->Invisible, 0);
  EXPECT_EQ(chain.head->Next->Invisible, -1);
  EXPECT_DOUBLE_EQ(double(chain.head->Next->Height), 2.5);
}

// Passing through the height of records whose heights differ leaves each its own height; a
// typed height goes into all of them.
TEST_F(AttributeDialogs, AVariousHeightPassedThroughStaysVarious) {
  Records chain{"SIGLA", "MORS"};
  chain.head->Next->Height = 3.5;
  TFormAttributeEditor form;
  form.Load(chain.head, false);
  // Sends focus in and out straight to the field with no typing between. Leaving the field formats
  // its text, as "4" turning into "4.0" further down shows, and "<Varie>" must survive that step.
  const auto passThrough = [&form] {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(form.CEditHeight, &in);
    QCoreApplication::sendEvent(form.CEditHeight, &out);
  };
  passThrough();
  EXPECT_EQ(form.CEditHeight->text(), Text("<Varie>"));
  form.Save(chain.head);
  EXPECT_DOUBLE_EQ(double(chain.head->Height), 2.5);
  EXPECT_DOUBLE_EQ(double(chain.head->Next->Height), 3.5);

  // With the whole text selected, the typed 4 replaces "<Varie>" instead of being inserted into
  // it.
  form.CEditHeight->selectAll();
  Type(form.CEditHeight, Text("4"));
  passThrough();
  EXPECT_EQ(form.CEditHeight->text(), Text("4.0"));
  form.Save(chain.head);
  EXPECT_DOUBLE_EQ(double(chain.head->Height), 4);
  EXPECT_DOUBLE_EQ(double(chain.head->Next->Height), 4);
}

TEST_F(AttributeDialogs, LockedProfileRecordSkipsTheDuplicateCheck) {
  TAttrProfile profile;
  Records chain{"SIGLA"};
  // A second record with the same tag, not the edited one. With the lock off, OK would count it as
  // a duplicate; with true passed to Load, the tag cannot be edited and no message may appear.
  PAttrEx twin = NewAttrEx();
  SetAttrExText(twin->Tag, Text("SIGLA"));
  profile.Add(twin);
  TFormAttributeEditor form;
  form.Init(nullptr, &profile);
  form.Load(chain.head, true);
  EXPECT_FALSE(form.EditTag->isEnabled());
  EXPECT_FALSE(form.EditPrompt->isEnabled());
  form.OkClicked();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(AttributeDialogs, DuplicateTagsAndTheirCase) {
  Records local{"sigla", "MORS"};
  const TLocalAttrs localAttrs = {{Text("sigla"), local.head}, {Text("MORS"), local.head->Next}};
  TAttrProfile profile;
  PAttrEx inProfile = NewAttrEx();
  SetAttrExText(inProfile->Tag, Text("Sigla"));
  profile.Add(inProfile);
  const QString duplicate = Text("L'attributo specificato è già presente in lista. Modificare il nome dell'attributo.");

  // One row is one press of OK: the tag entered, the profile given to Init, the record being
  // edited (null for a new one) and whether the dialog accepts.
  struct Case {
    const char* tag;
    const TAttrProfile* profile;
    PAttrEx edited;
    bool accepted;
  } cases[] = {
      {"SIGLA", nullptr, nullptr, true},    // another case in the symbol: passes there
      {"SIGLA", &profile, nullptr, false},  // the profile holds it without regard to case
      {"MORS", nullptr, nullptr, false},
      {"MORS", &profile, local.head->Next, true},  // the edited record itself
      {"sigla", &profile, inProfile, true},        // the profile's only holder is the edited one
      {"  ", nullptr, nullptr, false},
      {" NUOVO ", &profile, nullptr, true},
  };
  // Each case gets a new dialog, whose result starts as not accepted, and an emptied message list,
  // so the count of one below belongs to this case alone.
  for (const Case& c : cases) {
    boxes_.clear();
    TFormAttributeEditor form;
    form.Init(&localAttrs, c.profile);
    form.Load(c.edited, false);
    form.EditTag->setText(Text(c.tag));
    form.OkClicked();
    EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted) << c.tag;
    if (!c.accepted) {
      // An assertion that stops the test, because the next line reads element 0.
      ASSERT_EQ(boxes_.shown().size(), 1u) << c.tag;
      EXPECT_EQ(boxes_.shown()[0].text,
                QString(c.tag).trimmed().isEmpty() ? Text("Editare l'etichetta dell'attributo.") : duplicate);
    }
  }
}

TEST_F(AttributeDialogs, NewAttributeDefaultsAndTheSeparatorDroppedAsTyped) {
  TFormAttributeEditor form;
  // A null record stands for a new attribute, so the fields take their defaults instead of a
  // record's values.
  form.Load(nullptr, false);
  EXPECT_EQ(form.EditStyle->text(), Text("SIMPLEX"));
  EXPECT_DOUBLE_EQ(form.CEditHeight->Value(), 2.5);
  EXPECT_EQ(form.ComboBoxAlHorz->currentIndex(), 0);
  EXPECT_EQ(form.ColorComboBox->ColorSelect(), 0);
  // The tag field drops the separator and also raises letters to capitals, so "ab¦c" ends as
  // "ABC". The prompt only drops it: "x¦y" becomes "xy" in its own case.
  Type(form.EditTag, Text("ab¦c"));
  Type(form.EditPrompt, Text("x¦y"));
  EXPECT_EQ(form.EditTag->text(), Text("ABC"));
  EXPECT_EQ(form.EditPrompt->text(), Text("xy"));
  Records chain{"OLD"};
  // Longer than the record's field: of the 300 characters 255 are stored, and the element at index
  // 255 holds the terminating zero.
  form.EditValue->setText(QString(300, QChar(u'z')));
  form.Save(chain.head);
  EXPECT_EQ(AttrExText(chain.head->Tag), Text("ABC"));
  EXPECT_EQ(AttrExText(chain.head->Value).size(), 255);
  EXPECT_EQ(chain.head->Value[255], 0);
}

TEST_F(AttributeDialogs, ProfileNameMustBeNewAndNotEmpty) {
  TAttrProfiles profiles(qntest::freshDir(QStringLiteral("p")) + QStringLiteral("/AttrProfiles.ini"));
  auto owned = std::make_unique<TAttrProfile>();
  owned->Name = Text("Motore");
  owned->Desc = Text("d");
  // The plain pointer is taken before the move, since owned is null afterwards. The collection
  // then keeps the profile alive for the cases below.
  TAttrProfile* motor = owned.get();
  profiles.Add(std::move(owned));
  // A null message means the name is accepted. "MOTORE" clashes with "Motore" because case is
  // ignored, yet "motore" passes while that same profile is being edited, as a profile does not
  // clash with itself.
  struct Case {
    const TAttrProfile* editing;
    const char* name;
    const char* message;
  } cases[] = {{nullptr, " ", "Editare il nome del profilo."},
               {nullptr, "MOTORE", "Il nome editato appartiene ad un profilo già esistente. Editare un nuovo nome."},
               {motor, "motore", nullptr},
               {nullptr, "Pompa", nullptr}};
  for (const Case& c : cases) {
    boxes_.clear();
    TFormProfileEditor form;
    form.Init(&profiles, c.editing);
    if (c.editing) {
      EXPECT_EQ(form.EditDesc->text(), Text("d"));
    }
    form.EditName->setText(Text(c.name));
    form.OkClicked();
    EXPECT_EQ(form.result() == QDialog::Accepted, c.message == nullptr) << c.name;
    if (c.message) {
      ASSERT_EQ(boxes_.shown().size(), 1u);
      EXPECT_EQ(boxes_.shown()[0].text, Text(c.message));
    }
  }
}

TEST_F(AttributeDialogs, PinSettingsComeFromTheRegistryAndGoBackWhenTheDialogGoes) {
  const QString key = TFormPinEditor::RegKey();
  // 9 is no valid choice, so the dialog must fall back to the first entry, index 0, instead of
  // taking the number over.
  qn::RegWriteInt(key, QStringLiteral("ValueMode"), 9);
  {
    TFormPinEditor form;
    EXPECT_EQ(form.ComboBoxValue->currentIndex(), 0);
    EXPECT_EQ(form.EditTagIndex->text(), QStringLiteral("1"));
    EXPECT_TRUE(form.CheckBoxPrompt->isChecked());
    EXPECT_TRUE(form.EditPrefix->isEnabled());
    EXPECT_FALSE(form.EditIndex->isEnabled());  // "Utilizza l'indice" not checked
    // The index field depends on two things: this check box and the chosen value mode. Mode 4
    // disables both controls, but the check mark stays, so the field is enabled again as soon as
    // mode 3 allows it.
    form.CheckBoxUseIndex->setChecked(true);
    EXPECT_TRUE(form.EditIndex->isEnabled());
    form.ComboBoxValue->setCurrentIndex(4);
    EXPECT_FALSE(form.EditPrefix->isEnabled());
    EXPECT_FALSE(form.CheckBoxUseIndex->isEnabled());
    EXPECT_FALSE(form.EditIndex->isEnabled());
    form.ComboBoxValue->setCurrentIndex(3);
    EXPECT_FALSE(form.EditSuffix->isEnabled());
    EXPECT_TRUE(form.EditIndex->isEnabled());
    // Neither text is stored as typed: the prompt loses its outer blanks, and an index left empty
    // is saved as 1.
    form.EditPrompt->setText(QStringLiteral("  Pin  "));
    form.EditIndex->setText(QString());
    form.EditTagIndex->setText(QStringLiteral("7"));
    form.reject();  // cancelled: kept all the same
  }
  // The block above has ended and destroyed the form, which is when the settings are written.
  // Reading them inside the block would be too early.
  EXPECT_EQ(qn::RegReadInt(key, QStringLiteral("ValueMode"), -1, false), 3);
  EXPECT_EQ(qn::RegReadStr(key, QStringLiteral("Prompt"), QString(), false), QStringLiteral("Pin"));
  EXPECT_EQ(qn::RegReadInt(key, QStringLiteral("Index"), -1, false), 1);
  EXPECT_EQ(qn::RegReadInt(key, QStringLiteral("TagIndex"), -1, false), 7);
  EXPECT_TRUE(qn::RegReadBool(key, QStringLiteral("UseIndex"), false));
  // A second dialog closes the circle by starting from what the first one left.
  TFormPinEditor again;
  EXPECT_EQ(again.ComboBoxValue->currentIndex(), 3);
  EXPECT_EQ(again.EditPrompt->text(), QStringLiteral("Pin"));
}

}  // namespace
