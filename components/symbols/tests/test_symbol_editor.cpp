// The symbol editor through its export: opening with a profile, the chains of ops 2, 3 and
// 7, the hand-off file of each action, locating, the debug switch on predefined profiles,
// definitions and profiles managed from the window, drags onto the document window, the
// window's bounds, the commands as the CAD host stand-in receives them, and a screenshot.
#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "components/entry/kept_forms.h"
#include "components/symbols/symbol_editor.h"
#include "partkit.h"
#include "platform/win/ini_file.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"
#include "components_test_helpers.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>

namespace {

using namespace qn::partkit;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Makes an unlinked record that the caller has to free. Value, Handle and Drawing are the same for
// every record, so tests tell records apart by tag and can recognise "locale" as the symbol's
// value rather than the profile's.
PAttrEx Record(const char* tag, int index) {
  PAttrEx attr = NewAttrEx();
  SetAttrExText(attr->Tag, Text(tag));
  SetAttrExText(attr->Value, Text("locale"));
  SetAttrExText(attr->Handle, Text("1A"));
  SetAttrExText(attr->Drawing, Text("/d/s.dwg"));
  attr->Index = index;
  return attr;
}

class SymbolEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    qn::InitRuntime(0);  // its first call sets up the path table, which the test then replaces
    // A new folder for each test, because many tests rewrite the profile file and must not see
    // each other's changes.
    const QString root = qntest::freshDir(QStringLiteral("editor"));
    // Works on a copy of the path table; nothing takes effect until SetPaths puts the changed copy
    // in place.
    qn::TPathTable paths = qn::Paths();
    paths.CommonDir = root;
    paths.LocalCommonDir = root + QStringLiteral("/Local");
    paths.MainIniFile = root + QStringLiteral("/Dalvoro.ini");
    qn::SetPaths(paths);
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    QDir().mkpath(root + QStringLiteral("/Template"));
    QDir().mkpath(paths.LocalCommonDir);
    QFile file(root + QStringLiteral("/Template/AttrProfiles.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two profiles: Altro with the tag X, and the predefined Motore (Fixed=1) with SIGLA and POT.
    // The bytes C2 A6 are the separator ¦ in UTF-8. The literals are cut after them wherever a
    // digit or a letter from a to f follows, since the compiler would otherwise read that
    // character as part of the hex escape; before X or SIGLA no cut is needed.
    file.write("\xEF\xBB\xBF[Altro]\nName=Altro\nATTR_0=0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "1\xC2\xA6X\n"
               "[Motore]\nName=Motore\nFixed=1\n"
               "ATTR_0=0\xC2\xA6" "1\xC2\xA6" "2\xC2\xA6" "3\xC2\xA6" "0\xC2\xA6" "3.5\xC2\xA6SIGLA\xC2\xA6Sigla\xC2\xA6" "dal profilo\xC2\xA6ISO\n"
               "ATTR_1=1\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "2\xC2\xA6POT\xC2\xA6Potenza\xC2\xA6\xC2\xA6\n");
    file.close();
    // The symbol as the host passes it in: SIGLA, which Motore also defines, followed by C1, which
    // neither profile has. The vector keeps ownership while the Next pointers form the chain.
    host_ = {Record("SIGLA", 0), Record("C1", 1)};
    host_[0]->Next = host_[1];
  }
  void TearDown() override {
    // The editor lives on between calls in its slot. Left there, it would carry its profile and
    // selection into the next test, and the first call would no longer find an empty slot.
    FreeKeptForm(TKeptFormSlot::SymbolEditor);
    for (PAttrEx r : host_) FreeAttrEx(r);
  }
  // Looks the editor up anew on each use rather than caching it, since closing and reopening may
  // change what the slot holds. It is null while no editor exists.
  static TFormSymbolEditor* Editor() { return KeptFormAs<TFormSymbolEditor>(TKeptFormSlot::SymbolEditor); }
  static void Select(std::initializer_list<int> rows) {
    QTreeWidget* list = Editor()->ListView;
    // Cleared first, so that exactly the given rows end up selected. Rows are positions in the
    // list as currently shown, and each must exist because the item is used unchecked.
    list->clearSelection();
    for (int row : rows) list->topLevelItem(row)->setSelected(true);
  }
  static QString Drag(const char* section, const char* key) {
    // A missing key reads as "?", so a test that expects "?" is checking that the key was not
    // written.
    return win::GetPrivateProfileString(Text(section), Text(key), Text("?"), qn::DragIniFileName());
  }
  // The profiles as the file now holds them: name, then each item's tag and Index.
  static QStringList StoredProfiles() {
    // Loads a separate collection from disk instead of asking the editor, so the result proves
    // what was really saved. A "!" after the name marks a predefined profile, as in "Motore! POT:1
    // SIGLA:0"; items come in tag order, not by Index.
    TAttrProfiles stored;
    stored.Load();
    QStringList profiles;
    for (int i = 0; i < stored.Count(); ++i) {
      QString line = stored.Items(i)->Name + (stored.Items(i)->Fixed ? QStringLiteral("!") : QString());
      for (int k = 0; k < stored.Items(i)->Count(); ++k)
        line += QStringLiteral(" %1:%2").arg(AttrExText(stored.Items(i)->Items(k)->Tag)).arg(stored.Items(i)->Items(k)->Index);
      profiles << line;
    }
    return profiles;
  }
  // Gives each row as tag and status number in display order, for example "SIGLA:2". The statuses
  // seen in these tests are 1 for a tag of the profile alone, 2 for one in both symbol and
  // profile, 3 for a symbol tag in no profile, 4 for one found in another profile, and 5 for C1,
  // treated as a pin.
  static QStringList RowTexts() {
    QStringList rows;
    for (int i = 0; i < Editor()->ListView->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = Editor()->ListView->topLevelItem(i);
      rows << item->text(1) + QStringLiteral(":") + item->data(0, Qt::UserRole).toString();
    }
    return rows;
  }
  // The next modal dialog of type T is answered by `act`.
  template <typename T>
  static void Answer(std::function<void(T*)> act) {
    // Has to be registered before the action that opens the dialog, because that action returns
    // only once the dialog is closed. A dialog of another type fails the cast, and act is not run
    // on it.
    qn::OnNextModal([act](QWidget* modal) {
      if (auto* dialog = dynamic_cast<T*>(modal)) act(dialog);
    });
  }
  // Owns the records passed in as the host's chain; TearDown frees them, including those a test
  // appends.
  std::vector<PAttrEx> host_;
  win::ScriptedMessagePresenter boxes_;
};

// A left-button mouse event on the list as the user's hand gives it.
void Mouse(QWidget* widget, QEvent::Type type, const QPoint& at) {
  // Qt reports the buttons held after the event, so a release has none. A move in turn has no
  // button that caused it, yet still reports the left one as held, which is what makes it a drag.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

QStringList Captions(const QList<QAction*>& actions) {
  QStringList captions;
  // Separators have no caption of their own and appear as "-", so one comparison covers texts,
  // order and grouping.
  for (const QAction* a : actions) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return captions;
}

TEST_F(SymbolEditor, OpensWithTheBestProfileAndDeliversTheChains) {
  // The export answers -1 when it has done its work and 0 when there was nothing to do or deliver,
  // as here with no editor open.
  EXPECT_EQ(QnSymbolEditor(0, 0, 2, nullptr, nullptr), 0);  // no editor yet
  TAttrEx* chain = host_[0];
  EXPECT_EQ(QnSymbolEditor(0, 0, 0, u"", &chain), -1);
  ASSERT_NE(Editor(), nullptr);
  // The score is tags found minus tags missing. Altro gets its -1 from X, which the symbol lacks;
  // in Motore the found SIGLA and the missing POT cancel out.
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentText(), Text("Motore"));  // SIGLA found, POT missing: 0 > -1
  EXPECT_TRUE(qn::RegReadBool(Text("Software\\Norvane\\R12.2\\Partkit"), Text("NeedUpdateLibrary"), false));
  QTreeWidget* list = Editor()->ListView;
  // Two profile tags and two symbol tags make three rows, because SIGLA is in both and is merged
  // into one row of status 2.
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(1), Text("POT"));
  EXPECT_EQ(list->topLevelItem(2)->data(0, Qt::UserRole), 5);
  EXPECT_FALSE(list->topLevelItem(2)->icon(0).isNull());  // the status as an image
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());  // shown without a selection: the first row
  EXPECT_TRUE(Editor()->Locked());

  // Reset so that a call delivering nothing can be seen to leave it null. The selected row is
  // SIGLA with status 2, whereas op 2 wants rows that only the profile has.
  chain = nullptr;
  EXPECT_EQ(QnSymbolEditor(0, 0, 2, nullptr, &chain), 0);  // no selected status-1 row
  EXPECT_EQ(chain, nullptr);
  Select({1});
  EXPECT_EQ(QnSymbolEditor(0, 0, 6, nullptr, &chain), -1);
  EXPECT_EQ(AttrExText(chain->Tag), Text("POT"));
  EXPECT_EQ(chain->Next, nullptr);

  // Op 3 delivers the selected rows as one chain in list order. SIGLA arrives merged: the value
  // comes from the profile and the handle from the symbol, while its Index is newly set, as both
  // sources held 0.
  Select({0, 2});
  EXPECT_EQ(QnSymbolEditor(0, 0, 3, nullptr, &chain), -1);
  EXPECT_EQ(AttrExText(chain->Value), Text("dal profilo"));
  EXPECT_EQ(AttrExText(chain->Handle), Text("1A"));
  EXPECT_EQ(chain->Index, 1000);
  EXPECT_EQ(AttrExText(chain->Next->Tag), Text("C1"));
  EXPECT_EQ(AttrExText(host_[0]->Value), Text("locale"));  // the host's chain was copied

  // An unknown op is answered with 0 and does no harm to the open editor, which the next call can
  // still close. Closing a second time finds nothing and also gives 0.
  EXPECT_EQ(QnSymbolEditor(0, 0, 9, nullptr, &chain), 0);
  EXPECT_EQ(QnSymbolEditor(0, 0, 1, nullptr, nullptr), -1);
  EXPECT_EQ(QnSymbolEditor(0, 0, 1, nullptr, nullptr), 0);
}

TEST_F(SymbolEditor, HandOffsAndTheSelectionKeptAcrossThem) {
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentText(), Text("Altro"));  // named exactly
  // Row 2 is C1, after X and SIGLA. The selection is what the second half of the test follows
  // across the hand-offs.
  Select({2});
  Editor()->HandOff(7);
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_EQ(Drag("General", "Action"), Text("SymbolEditor"));
  EXPECT_EQ(Drag("General", "SymbolAction"), Text("7"));
  EXPECT_EQ(Drag("General", "Profile"), Text("Altro"));
  // Pin settings belong to action 4 only, so action 7 leaves no TagIndex in the file.
  EXPECT_EQ(Drag("General", "TagIndex"), Text("?"));

  // Set directly in the pin dialog's fields without showing it; the hand-off reads them from there
  // and trims the prefix " X " to "X".
  Editor()->PinEditor()->CheckBoxUseIndex->setChecked(true);
  Editor()->PinEditor()->EditPrefix->setText(Text(" X "));
  Editor()->HandOff(4);
  EXPECT_EQ(Drag("General", "SymbolAction"), Text("4"));
  EXPECT_EQ(Drag("General", "UseIndex"), Text("1"));
  EXPECT_EQ(Drag("General", "Double"), Text("0"));
  EXPECT_EQ(Drag("General", "Prefix"), Text("X"));
  EXPECT_EQ(Drag("General", "PromptIndex"), Text("1"));

  // The host reopens the editor with a new order: the same tag is selected again.
  host_[1]->Index = -2000;
  // The index of -2000 sorts C1 to the top of the rebuilt list. A selection remembered by row
  // number would now fall on another tag, so it has to be restored by tag.
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Motore", &chain), -1);
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentText(), Text("Altro"));  // later calls keep it
  QStringList selected;
  for (QTreeWidgetItem* item : Editor()->ListView->selectedItems()) selected << item->text(1);
  EXPECT_EQ(selected, QStringList{Text("C1")});
  EXPECT_EQ(Editor()->ListView->topLevelItem(0)->text(1), Text("C1"));

  // Uses the one selected row, C1, and writes that record's drawing and handle under a section of
  // their own.
  Editor()->Locate();
  EXPECT_EQ(Drag("Localize", "FileName"), Text("/d/s.dwg"));
  EXPECT_EQ(Drag("Localize", "Handle"), Text("1A"));
}

TEST_F(SymbolEditor, DebugModeUnlocksPredefinedProfilesAndUpKeepsTheFirstRow) {
  // Set before the editor opens, so that the predefined Motore starts unlocked.
  qn::RegWriteInt(Text("Software\\Norvane\\R12.2\\All Products"), Text("QnDebug"), 1);
  // X of another profile and NOTE of none, so that the screenshot shows every status.
  host_.push_back(Record("X", 2));
  // These additions need no clean-up of their own, because TearDown walks the whole vector.
  host_.push_back(Record("NOTE", 3));
  host_[1]->Next = host_[2];
  host_[2]->Next = host_[3];
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Motore", &chain), -1);
  EXPECT_EQ(RowTexts(), (QStringList{Text("SIGLA:2"), Text("POT:1"), Text("C1:5"), Text("X:4"), Text("NOTE:3")}));
  EXPECT_FALSE(Editor()->Locked());
  // The switch is read at each question, not once at opening: the same window is locked again
  // without being reopened.
  qn::RegWriteInt(Text("Software\\Norvane\\R12.2\\All Products"), Text("QnDebug"), 0);
  EXPECT_TRUE(Editor()->Locked());
  // The block already touches the top of the list, so moving it up must leave SIGLA and POT in
  // order rather than make the two trade places.
  Select({0, 1});
  Editor()->MoveRows(true);
  EXPECT_EQ(Editor()->ListView->topLevelItem(0)->text(1), Text("SIGLA"));
  EXPECT_EQ(Editor()->ListView->topLevelItem(1)->text(1), Text("POT"));

  Editor()->resize(520, 320);
  Editor()->show();
  Editor()->Rows.Rows();
  const QString shot = qntest::freshDir(QStringLiteral("shots")) + QStringLiteral("/symbol_editor.png");
  EXPECT_TRUE(Editor()->grab().save(shot));
  const QString pins = qntest::freshDir(QStringLiteral("pinshots")) + QStringLiteral("/pin_editor.png");
  EXPECT_TRUE(Editor()->PinEditor()->grab().save(pins));
  // The pictures leave the test folder only if the variable names a target folder. QFile::copy
  // does not overwrite, so a picture already there stays.
  if (qEnvironmentVariableIsSet("QN_KEEP_SHOTS")) {
    QFile::copy(shot, qEnvironmentVariable("QN_KEEP_SHOTS") + QStringLiteral("/symbol_editor.png"));
    QFile::copy(pins, qEnvironmentVariable("QN_KEEP_SHOTS") + QStringLiteral("/pin_editor.png"));
  }
}

TEST_F(SymbolEditor, AThousandDefinitionsAndAProfileFileThatCannotBeWritten) {
  std::vector<PAttrEx> many;
  for (int i = 0; i < 1000; ++i) {
    PAttrEx attr = NewAttrEx();
    for (char16_t& c : attr->Tag) c = u'T';  // no terminator: read to the field's end
    SetAttrExText(attr->Prompt, QStringLiteral("P%1").arg(i));
    // Three leading characters make every tag unique: a letter for i % 26 and two digits for i /
    // 26. For i = 999 they are L, 8 and 3, since 999 = 38 * 26 + 11. The rest of the field stays
    // filled with T.
    attr->Tag[0] = char16_t(u'A' + i % 26);
    attr->Tag[1] = char16_t(u'0' + i / 26 % 10);
    attr->Tag[2] = char16_t(u'0' + i / 260);
    attr->Index = i;
    // Links the previous record to this one before it is appended; the first has no predecessor.
    if (!many.empty()) many.back()->Next = attr;
    many.push_back(attr);
  }
  TAttrEx* chain = many.front();
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  EXPECT_EQ(Editor()->ListView->topLevelItemCount(), 1001);  // every tag distinct, plus X
  chain = nullptr;
  // No rows were chosen for this call, yet all 1001 records arrive: op 7 delivers the whole list,
  // not the selection.
  EXPECT_EQ(QnSymbolEditor(0, 0, 7, nullptr, &chain), -1);
  int count = 0;
  for (TAttrEx* r = chain; r; r = r->Next) ++count;
  EXPECT_EQ(count, 1001);
  // The editor is still open and goes on moving rows below, so it must be working on its own
  // copies by now.
  for (PAttrEx r : many) FreeAttrEx(r);

  // The profile folder is gone: moving rows reports the failed write and keeps the rows.
  QDir(qn::Paths().CommonDir + QStringLiteral("/Template")).removeRecursively();
  Select({1});
  Editor()->MoveRows(true);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(Editor()->ListView->topLevelItemCount(), 1001);
}

TEST_F(SymbolEditor, ProfilesCreatedCopiedRenamedAndDeleted) {
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  // The blanks around name and description are there on purpose: both must be stored trimmed.
  Answer<TFormProfileEditor>([](TFormProfileEditor* dialog) {
    dialog->EditName->setText(Text(" Vuoto "));
    dialog->EditDesc->setText(Text(" nuovo "));
    dialog->OkClicked();
  });
  Editor()->ActionNewProf->trigger();
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentText(), Text("Vuoto"));  // appended and chosen
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentIndex(), 2);
  EXPECT_EQ(Editor()->ActiveProfile()->Desc, Text("nuovo"));
  // The new profile has no definitions, so only the symbol's rows remain. SIGLA drops to status 4,
  // because Motore still defines it.
  EXPECT_EQ(RowTexts(), (QStringList{Text("SIGLA:4"), Text("C1:5")}));

  Editor()->ChooseProfile(1);  // Motore, predefined: copied all the same
  EXPECT_FALSE(Editor()->ActionModifyProf->isEnabled());
  EXPECT_TRUE(Editor()->ActionDuplicateProf->isEnabled());
  Answer<TFormProfileEditor>([](TFormProfileEditor* dialog) {
    dialog->EditName->setText(Text("Copia"));
    dialog->OkClicked();
  });
  Editor()->ActionDuplicateProf->trigger();
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentText(), Text("Copia"));
  // The copy takes over Motore's definitions but not its predefined mark, so it can be edited at
  // once.
  EXPECT_FALSE(Editor()->Locked());
  EXPECT_EQ(RowTexts(), (QStringList{Text("SIGLA:2"), Text("POT:1"), Text("C1:5")}));
  EXPECT_EQ(StoredProfiles(), (QStringList{Text("Altro X:0"), Text("Copia POT:1 SIGLA:0"), Text("Motore! POT:1 SIGLA:0"),
                                           Text("Vuoto")}));

  // The answer that cancels comes first. The next dialog still finding the name "Copia" shows that
  // nothing was changed by it.
  Answer<TFormProfileEditor>([](TFormProfileEditor* dialog) { dialog->reject(); });
  Editor()->ActionModifyProf->trigger();  // cancelled: nothing changes
  Answer<TFormProfileEditor>([](TFormProfileEditor* dialog) {
    EXPECT_EQ(dialog->EditName->text(), Text("Copia"));
    dialog->EditName->setText(Text("Pompa "));
    dialog->OkClicked();
  });
  Editor()->ActionModifyProf->trigger();
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentText(), Text("Pompa"));
  // Read back from the file, the profiles stand in name order, so the renamed one moves from
  // before Motore to after it.
  EXPECT_EQ(StoredProfiles(), (QStringList{Text("Altro X:0"), Text("Motore! POT:1 SIGLA:0"), Text("Pompa POT:1 SIGLA:0"),
                                           Text("Vuoto")}));

  // The answer must be queued before the action asks. No keeps all four profiles, Yes removes the
  // current one, and two boxes in total mean one question per attempt.
  boxes_.queueAnswer(win::IDNO);
  Editor()->ActionDeleteProf->trigger();
  EXPECT_EQ(Editor()->ComboBoxProfiles->count(), 4);
  boxes_.queueAnswer(win::IDYES);
  Editor()->ActionDeleteProf->trigger();
  ASSERT_EQ(boxes_.shown().size(), 2u);
  EXPECT_EQ(boxes_.shown()[1].text, Text("Cancellare il profilo corrente?"));
  EXPECT_EQ(Editor()->ComboBoxProfiles->count(), 3);
  EXPECT_EQ(Editor()->ComboBoxProfiles->currentText(), Text("Altro"));  // the first left
  // The rows are rebuilt for the profile that took over, so X is back with status 1.
  EXPECT_EQ(RowTexts(), (QStringList{Text("X:1"), Text("SIGLA:4"), Text("C1:5")}));
  EXPECT_EQ(StoredProfiles(), (QStringList{Text("Altro X:0"), Text("Motore! POT:1 SIGLA:0"), Text("Vuoto")}));
}

TEST_F(SymbolEditor, DefinitionsAddedCopiedAndDeleted) {
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  Answer<TFormAttributeEditor>([](TFormAttributeEditor* dialog) { dialog->reject(); });
  Editor()->ActionNew->trigger();  // cancelled: nothing added
  EXPECT_EQ(RowTexts().size(), 3);
  Answer<TFormAttributeEditor>([](TFormAttributeEditor* dialog) {
    dialog->EditTag->setText(Text("NUOVO"));
    dialog->EditPrompt->setText(Text("Nuovo"));
    dialog->OkClicked();
  });
  Editor()->ActionNew->trigger();
  EXPECT_EQ(RowTexts(), (QStringList{Text("X:1"), Text("SIGLA:4"), Text("C1:5"), Text("NUOVO:1")}));
  // The new definition is stored at once. Its Index of 3 is the position after the three rows
  // already listed.
  EXPECT_EQ(StoredProfiles()[0], Text("Altro NUOVO:3 X:0"));

  // The row's own tag is free for its copy: the profile then holds it twice.
  Select({0});
  // Unlike a new attribute, the copy may keep the tag of the row it came from, so OK is pressed
  // with X unchanged.
  Answer<TFormAttributeEditor>([](TFormAttributeEditor* dialog) {
    EXPECT_EQ(dialog->EditTag->text(), Text("X"));
    dialog->OkClicked();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  });
  Editor()->ActionDuplicate->trigger();
  EXPECT_EQ(RowTexts().size(), 5);
  EXPECT_EQ(StoredProfiles()[0], Text("Altro NUOVO:3 X:0 X:4"));

  Select({1, 3});  // SIGLA, the symbol's own, and NUOVO, the profile's
  // One action deletes from two places: SIGLA goes from the editor's set of symbol attributes,
  // NUOVO from the profile and its file.
  Editor()->ActionDelete->trigger();
  EXPECT_EQ(RowTexts(), (QStringList{Text("X:1"), Text("C1:5"), Text("X:1")}));
  // The remaining items keep their Index, so there is now a gap between 0 and 4.
  EXPECT_EQ(StoredProfiles()[0], Text("Altro X:0 X:4"));
  // Only C1 is left; SIGLA is gone here as well as from the list.
  EXPECT_EQ(Editor()->Rows.LocalAttrs().size(), 1u);

  // Predefined and locked: no definition may change, the profile may only be copied.
  Editor()->ChooseProfile(1);
  Select({0});
  EXPECT_TRUE(Editor()->Locked());
  for (QAction* a : {Editor()->ActionNew, Editor()->ActionDuplicate, Editor()->ActionDelete, Editor()->ActionModifyProf,
                     Editor()->ActionDeleteProf, Editor()->ActionSave})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(Editor()->ActionModify->isEnabled());
  // Visible only with the debug switch on, which this test leaves alone.
  EXPECT_FALSE(Editor()->ActionFixed->isVisible());

  // Compared as a whole, so a changed caption, accelerator mark, separator or order makes the test
  // fail.
  EXPECT_EQ(Captions(Editor()->PopupMenu->actions()),
            (QStringList{Text("&Inserisci"), Text("&Su ingombro"), Text("&Sequenza"), Text("&Crea pin"),
                         Text("Edita componente"), Text("Punto &base"), Text("-"), Text("Muovi &sù"), Text("Muovi &giù"),
                         Text("Salva &ordine attributi"), Text("-"), Text("&Nuovo..."), Text("&Modifica..."),
                         Text("&Duplica..."), Text("&Cancella"), Text("-"), Text("&Duzidura")}));
  EXPECT_EQ(Editor()->ButtonProfiles->text(), Text("&Gestione profili"));
  EXPECT_EQ(Captions(Editor()->ButtonProfiles->menu()->actions()),
            (QStringList{Text("Nuovo p&rofilo"), Text("Modifica pro&filo"), Text("Duplica pro&filo"),
                         Text("Cancella profi&lo"), Text("-"), Text("&Profilo predefinito"), Text("&Memorizza")}));
}

// "&Modifica..." through OK: the values go into the record, the profile is saved and the
// host told; the renamed definition is then found, and deleted, under its new tag.
TEST_F(SymbolEditor, AModifiedDefinitionIsSavedThenDeletedUnderItsNewTag) {
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  Select({0});
  Answer<TFormAttributeEditor>([](TFormAttributeEditor* dialog) {
    EXPECT_EQ(dialog->EditTag->text(), Text("X"));
    dialog->EditTag->setText(Text("ZETA"));
    dialog->EditValue->setText(Text("nuovo"));
    dialog->OkClicked();
  });
  Editor()->ActionModify->trigger();
  EXPECT_EQ(StoredProfiles()[0], Text("Altro ZETA:0"));
  // Confirming the dialog also hands the change to the host as action 3, with no further click
  // from the user.
  EXPECT_EQ(Drag("General", "SymbolAction"), Text("3"));
  EXPECT_EQ(AttrExText(Editor()->ActiveProfile()->Items(0)->Value), Text("nuovo"));
  int at = 0;
  // Find returns the position through at. It must go by the new tag and no longer find X, or the
  // later deletion would miss the record.
  EXPECT_TRUE(Editor()->ActiveProfile()->Find(Text("ZETA"), at));
  EXPECT_FALSE(Editor()->ActiveProfile()->Find(Text("X"), at));

  Select({0});
  Editor()->ActionDelete->trigger();
  EXPECT_EQ(Editor()->ActiveProfile()->Count(), 0);
  EXPECT_EQ(StoredProfiles()[0], Text("Altro"));

  // The symbol's own definition renamed: its duplicate check knows the new tag.
  ASSERT_EQ(AttrExText(Editor()->Rows.Rows()[0].LocalItem->Tag), Text("SIGLA"));
  // With the profile now empty, the first row is SIGLA from the symbol, as the assertion before
  // has made sure.
  Select({0});
  Answer<TFormAttributeEditor>([](TFormAttributeEditor* dialog) {
    dialog->EditTag->setText(Text("SIGLA2"));
    dialog->OkClicked();
  });
  Editor()->ActionModify->trigger();
  QStringList localTags;
  // Puts the key next to the tag stored in its record. Had only the record been renamed, the pair
  // would read "SIGLA=SIGLA2", and the duplicate check would still be using the old tag.
  for (const auto& [tag, record] : Editor()->Rows.LocalAttrs()) localTags << tag + u'=' + AttrExText(record->Tag);
  EXPECT_EQ(localTags, (QStringList{Text("C1=C1"), Text("SIGLA2=SIGLA2")}));
}

TEST_F(SymbolEditor, TheListStoredAsTheProfile) {
  qn::RegWriteInt(Text("Software\\Norvane\\R12.2\\All Products"), Text("QnDebug"), 1);
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  EXPECT_TRUE(Editor()->ActionFixed->isVisible());
  EXPECT_FALSE(Editor()->ActionFixed->isChecked());
  // Declining the first question ends the action: the file keeps only X.
  boxes_.queueAnswer(win::IDNO);
  Editor()->ActionSave->trigger();
  EXPECT_EQ(StoredProfiles()[0], Text("Altro X:0"));

  // Yes, but without the pins; predefined from now on.
  Editor()->ActionFixed->setChecked(true);
  // Two answers for two questions in a row: Yes to storing the list, then No to including the
  // pins. With the question declined before, that makes three boxes, and the pin question is at
  // index 2.
  boxes_.queueAnswer(win::IDYES);
  boxes_.queueAnswer(win::IDNO);
  Editor()->ActionSave->trigger();
  ASSERT_EQ(boxes_.shown().size(), 3u);
  EXPECT_EQ(boxes_.shown()[2].text,
            Text("Nella lista sono presenti degli attributi di tipo terminale (pin). Memorizzare anche i pin nel profilo?"));
  // C1 is left out as a pin, and SIGLA is stored with its row position 1 as Index. The "!" shows
  // that the predefined mark was saved together with the list.
  EXPECT_EQ(StoredProfiles()[0], Text("Altro! SIGLA:1 X:0"));
  // SIGLA is now in the profile too, so its status goes from 4 to 2. C1 stays in the list as the
  // symbol's own, since it was only kept out of the profile.
  EXPECT_EQ(RowTexts(), (QStringList{Text("X:1"), Text("SIGLA:2"), Text("C1:5")}));
}

TEST_F(SymbolEditor, RowsDraggedOntoTheDocumentWindowAreInserted) {
  QWidget document;
  document.setGeometry(500, 320, 200, 200);  // on the offscreen screen of 800 x 600
  document.show();
  const win::HWND documentWindow = win::WindowForWidget(&document);
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", qn::Paths().LocalCommonDir, false);
  parttest::TCadHostProcess host;
  ASSERT_NE(host.Window(), 0u);
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(host.Window(), documentWindow, 0, u"Altro", &chain), -1);
  // The window must be in place before the two points are computed, because mapFromGlobal depends
  // on it. On screen, (600, 420) lies inside the document window, while (760, 100) is outside both
  // that and the editor.
  Editor()->setGeometry(0, 0, 420, 300);
  QWidget* viewport = Editor()->ListView->viewport();
  const QPoint onDocument = viewport->mapFromGlobal(QPoint(600, 420));
  const QPoint elsewhere = viewport->mapFromGlobal(QPoint(760, 100));
  const auto cursor = [] { return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor; };
  // Selects the row, drags it out and holds it over `target`: the pointer shown there.
  const auto dragRowTo = [viewport, &cursor](int row, const QPoint& target) {
    // The press on the row and a short move of 20 pixels come before the jump to the target. The
    // button stays down, so the pointer can be checked in mid-drag, and the caller must send the
    // release itself.
    Select({row});
    const QPoint onRow = Editor()->ListView->visualItemRect(Editor()->ListView->topLevelItem(row)).center();
    Mouse(viewport, QEvent::MouseButtonPress, onRow);
    Mouse(viewport, QEvent::MouseMove, onRow + QPoint(0, 20));
    Mouse(viewport, QEvent::MouseMove, target);
    return cursor();
  };

  // SIGLA, the symbol's own: nothing to insert, the pointer stays as it is.
  EXPECT_EQ(dragRowTo(1, onDocument), Qt::ArrowCursor);
  Mouse(viewport, QEvent::MouseButtonRelease, onDocument);
  EXPECT_TRUE(Editor()->isVisible());

  // X, the profile's alone: droppable over the list and the document, nowhere else.
  EXPECT_EQ(dragRowTo(0, viewport->rect().center()), Qt::DragCopyCursor);
  // Away from both windows the pointer forbids the drop. Releasing there ends the drag, gives back
  // the normal pointer and leaves the editor open.
  Mouse(viewport, QEvent::MouseMove, elsewhere);
  EXPECT_EQ(cursor(), Qt::ForbiddenCursor);
  Mouse(viewport, QEvent::MouseButtonRelease, elsewhere);
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
  EXPECT_TRUE(Editor()->isVisible());

  EXPECT_EQ(dragRowTo(0, onDocument), Qt::DragCopyCursor);
  // The drop acts like the insert command: the editor hides and writes action 2 to the hand-off
  // file.
  Mouse(viewport, QEvent::MouseButtonRelease, onDocument);
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_EQ(Drag("General", "SymbolAction"), Text("2"));
  chain = nullptr;
  // The host's part of the insertion: it comes back with op 2 and receives the dragged row, which
  // is still selected in the hidden editor.
  EXPECT_EQ(QnSymbolEditor(0, 0, 2, nullptr, &chain), -1);
  EXPECT_EQ(AttrExText(chain->Tag), Text("X"));
  // Only the drop on the document reached the CAD.
  EXPECT_EQ(host.Commands(1).filter(Text("COMMAND ")), QStringList{Text("COMMAND _DRAGCMD")});
  // The host window goes with this test, so its handle is cleared and no later test can send
  // commands to it.
  qn::SetHandleDll(0);
}

TEST_F(SymbolEditor, TheWindowReopensWhereItWasLeft) {
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  // Four different numbers, so that a mixed-up position or size would show.
  qn::SetFormBounds(Editor(), QRect(30, 50, 610, 430));
  ASSERT_EQ(QnSymbolEditor(0, 0, 1, nullptr, nullptr), -1);
  const QString key = TFormSymbolEditor::RegKey();
  EXPECT_EQ(key, Text("Software\\Norvane\\R12.2\\Partkit\\SymbolEditor"));
  // Closing the editor has stored the bounds. The fallback is zero throughout, so a match can only
  // come from the registry.
  EXPECT_EQ(qn::RegReadBounds(key, 0, 0, 0, 0), QRect(30, 50, 610, 430));
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"Altro", &chain), -1);
  EXPECT_EQ(qn::FormBounds(Editor()), QRect(30, 50, 610, 430));
}

TEST_F(SymbolEditor, CommandsAsTheCadHostReceivesThem) {
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", qn::Paths().LocalCommonDir, false);
  parttest::TCadHostProcess host;
  ASSERT_NE(host.Window(), 0u);
  TAttrEx* chain = host_[0];
  ASSERT_EQ(QnSymbolEditor(host.Window(), 0, 0, u"Altro", &chain), -1);  // the CAD becomes the owner window
  // Update and pin insertion share the command _DRAGCMD; the host tells them apart by the
  // SymbolAction in the file, 0 here and 4 further down.
  Editor()->ActionUpdate->trigger();
  EXPECT_EQ(Drag("General", "SymbolAction"), Text("0"));
  Editor()->ActionEPin->trigger();
  Editor()->ActionBase->trigger();
  // Row 1 is SIGLA, whose record carries a handle and a drawing to locate. X in row 0 belongs to
  // the profile alone.
  Select({1});
  Editor()->ActionLocate->trigger();
  Answer<TFormPinEditor>([](TFormPinEditor* dialog) {
    dialog->EditTagIndex->setText(Text("3"));
    dialog->accept();
  });
  Editor()->ActionInsPin->trigger();
  EXPECT_EQ(Drag("General", "SymbolAction"), Text("4"));
  EXPECT_EQ(Drag("General", "TagIndex"), Text("3"));
  EXPECT_EQ(Drag("Localize", "Handle"), Text("?"));  // the file is made anew for each hand-off

  QStringList commands;
  // Other lines in the host's log are skipped; mid(8) cuts off the eight characters of "COMMAND ",
  // leaving the bare command name.
  for (const QString& line : host.Commands(5))
    if (line.startsWith(Text("COMMAND "))) commands << line.mid(8);
  // Five actions must give five commands in the order of the clicks, so a lost, doubled or
  // reordered one is noticed.
  EXPECT_EQ(commands, (QStringList{Text("_DRAGCMD"), Text("_EPIN"), Text("_base"), Text("_FINDHANDLE"), Text("_DRAGCMD")}));
  qn::SetHandleDll(0);
}

}  // namespace
