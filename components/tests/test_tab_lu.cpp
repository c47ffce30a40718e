// The lines-and-users table: the export's operations, the editor's list and commands as the
// host sees them in its record and on its windows, Unif.ini as another reader finds it, the
// selection dialog, and a host written in C that fills the record by its offsets.
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "common/settings/ini_routines.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/tables/tab_lu_dialogs.h"
#include "components_test_helpers.h"
#include "controls/cedit.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"
#include "qn_test_env.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qn::partkit;

namespace {

void SetText(qn_attr_char* field, const QString& text) { SetTabLuField(field, text); }

// The installation's common folder in a fresh place, Def made.
QString FreshDefDir() {
  // The order counts: the registry value has to be in place before InitExportCall, and DefDir is
  // read only after that call, so that it lies under the fresh folder.
  const QString common = qntest::freshDir("common");
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", common, false);
  InitExportCall();
  QDir().mkpath(qn::Paths().DefDir);
  return qn::Paths().DefDir;
}

// The host's record with a table block of three attributes: SIGUTE visible, POTASS hidden,
// and XTRA, which the catalogue does not know.
struct THostRecord {
  // Value-initialised, so the command window handle and the attribute list start empty and a test
  // sets only what it needs. The editor keeps a pointer to this record, so a THostRecord has to
  // outlive the editor made with it.
  RTabLu record{};
  THostRecord() {
    SetText(record.TabLu, "TABLU1");
    SetText(record.DesLu, "DESLU1");
    record.TabLuX = 10;
    record.TabLuY = 20.5;
    record.DesLuX = 1;
    record.DesLuY = 2;
    record.ColWidth = 18;
    // The order is deliberately unlike the catalogue's, where SIGUTE comes first: the list must
    // follow the catalogue and not this chain. The last text is the visibility, "1" shown and "0"
    // hidden.
    qn::TextListAdd(record.AttrList, "XTRA", "Attributo extra", "1");
    qn::TextListAdd(record.AttrList, "POTASS", "Potenza?", "0");
    qn::TextListAdd(record.AttrList, "SIGUTE", "Sigla?", "1");
  }
  ~THostRecord() { qn::TextListFree(record.AttrList); }
  int Call(int op, partkit_hwnd owner = 0) {
    // Operation is used both ways: the host puts its request here and the editor later overwrites
    // it with the code of its command. After a Call it holds the request until the next command.
    record.Operation = op;
    return TabLuDialog(owner, &record);
  }
};

// The host's command window: what the record said when "QnCmdMsgId" arrived.
struct TCommandWindow {
  QStringList seen;
  // The record has to be set before the first notification, since the window procedure reads it
  // without a test. The CAD process is optional.
  const RTabLu* record = nullptr;
  parttest::TCadHostProcess* cad = nullptr;
  win::HWND handle = 0;
  TCommandWindow() {
    // The message number is not fixed: registering the same name gives the same number to whoever
    // sends it and to this window.
    const win::UINT cmdMessage = win::RegisterWindowMessage("QnCmdMsgId");
    win::WindowCreateParams params;
    // The procedure holds a pointer to this object, so the window is destroyed in the destructor
    // and must not be used after it.
    params.proc = [this, cmdMessage](win::HWND window, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam) -> win::LRESULT {
      if (message != cmdMessage) return win::DefWindowProc(window, message, wParam, lParam);
      // The record is copied to text inside the handler because the next command overwrites it. A
      // line reads "wParam:Operation Tag|Prompt", for example "4:5 SIGUTE|Sigla utenza".
      QString line = QStringLiteral("%1:%2 %3|%4").arg(wParam).arg(record->Operation).arg(TabLuField(record->Tag),
                                                                                            TabLuField(record->Prompt));
      // The first notification: the CAD has had no command yet.
      if (cad && seen.isEmpty()) line += QStringLiteral(" cad=%1").arg(cad->Commands(0).size());
      seen << line;
      return 0;
    };
    handle = win::CreateWindow(params);
  }
  ~TCommandWindow() { win::DestroyWindow(handle); }
};

QStringList Descriptions(const TFormTabLuEdit* editor) {
  QStringList texts;
  for (int row = 0; row < editor->ListView->topLevelItemCount(); ++row)
    texts << editor->ListView->topLevelItem(row)->text(0);
  return texts;
}

// Column 3 holds the tag. The result is null when the search text has filtered the row out.
QTreeWidgetItem* ItemOfTag(const TFormTabLuEdit* editor, const QString& tag) {
  for (int row = 0; row < editor->ListView->topLevelItemCount(); ++row)
    if (editor->ListView->topLevelItem(row)->text(3) == tag) return editor->ListView->topLevelItem(row);
  return nullptr;
}

void Select(TFormTabLuEdit* editor, const QString& tag) {
  // Row commands work on the selection, so the earlier one is cleared to leave exactly one row.
  editor->ListView->clearSelection();
  QTreeWidgetItem* item = ItemOfTag(editor, tag);
  ASSERT_NE(item, nullptr) << tag.toStdString();
  item->setSelected(true);
}

// An editor made and shown for the record, as the host does with 2 then 3.
TFormTabLuEdit* OpenEditor(THostRecord& host, partkit_hwnd owner = 0) {
  // Operation 2 makes the editor without showing it and 3 shows it. The result may be null if the
  // making failed, which the callers test themselves.
  EXPECT_EQ(host.Call(2, owner), 2);
  EXPECT_EQ(host.Call(3, owner), 2);
  return TabLuEditor();
}

QString UnifText(const QString& defDir) {
  // Unif.ini is written in UTF-16, so two bytes make one character.
  const QByteArray bytes = qntest::readFile(defDir + "/Unif.ini");
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

}  // namespace

TEST(TabLuCatalogue, HoldsTheKnownAttributesInTheirOrder) {
  const TTabLuRows rows = TabLuCatalogue();
  // The list tests below count on this number: their totals are 119 plus the attributes that the
  // catalogue does not know.
  ASSERT_EQ(rows.size(), 119u);
  EXPECT_EQ(rows.front()->Tag, "SIGUTE");
  EXPECT_EQ(rows.back()->Tag, "DATTRF");
  QStringList tags;
  for (const auto& row : rows) {
    tags << row->Tag;
    EXPECT_FALSE(row->DescTable.isEmpty() || row->Desc.isEmpty() || row->Gruppo.isEmpty()) << row->Tag.toStdString();
  }
  // removeDuplicates returns how many entries it took out, so 0 means that no tag occurs twice.
  EXPECT_EQ(tags.removeDuplicates(), 0);
  EXPECT_EQ(tags.indexOf("ICCF-T"), 38);
  EXPECT_EQ(rows[38]->Gruppo, "Utenza");
  EXPECT_EQ(rows[tags.indexOf("REGTE1")]->DescTable, "Ith1/LR1");
  EXPECT_EQ(rows[tags.indexOf("INTJOU")]->DescTable, "K²S² F");
  EXPECT_EQ(TabLuTitleText("COS Ø"), "COS %%237");
  // Only the first "Ø" of a text is replaced by the drawing code; the second stays as it is.
  EXPECT_EQ(TabLuTitleText("Ø Ø"), "%%237 Ø");
}

TEST(TabLuDialog, OperationsWithoutAnEditorDoNothing) {
  FreshDefDir();
  THostRecord host;
  // 2 is the ordinary answer, also for an unknown operation and a null record. It therefore does
  // not tell whether anything was done, which is why the editor pointer is checked as well.
  EXPECT_EQ(host.Call(3), 2);
  EXPECT_EQ(TabLuEditor(), nullptr);
  EXPECT_EQ(host.Call(6), 2);
  EXPECT_EQ(host.Call(99), 2);
  EXPECT_EQ(TabLuDialog(0, nullptr), 2);
  // The last request is still in the record: nothing wrote a code of its own over it.
  EXPECT_EQ(host.record.Operation, 99);
}

TEST(TabLuDialog, TheListFollowsTheBlockAndTheSearchText) {
  FreshDefDir();
  THostRecord host;
  EXPECT_EQ(host.Call(2), 2);
  TFormTabLuEdit* editor = TabLuEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isVisible());  // 2 does not show it
  EXPECT_EQ(editor->EditTabLu->text(), "TABLU1");
  EXPECT_EQ(editor->CEditTabLuY->Value(), 20.5);
  // The 119 catalogue rows are listed even though the block has only two of them, and XTRA adds
  // one.
  ASSERT_EQ(editor->ListView->topLevelItemCount(), 120);
  // The unknown attribute comes last, with only its tag and prompt.
  const QTreeWidgetItem* extra = editor->ListView->topLevelItem(119);
  EXPECT_EQ((QStringList{extra->text(0), extra->text(1), extra->text(2), extra->text(3), extra->text(4)}),
            (QStringList{"", "", "", "XTRA", "Attributo extra"}));
  EXPECT_EQ(ItemOfTag(editor, "SIGUTE")->text(4), "Sigla?");
  EXPECT_TRUE(editor->MainList()[0]->Visible);
  // MainList follows the catalogue, where POTASS has index 8.
  EXPECT_FALSE(editor->MainList()[8]->Visible);  // POTASS: value "0"

  // The search ignores letter case and finds the text anywhere in the description: "Norma del
  // potere di interruzione" has it in the middle.
  editor->ButtonedEditSearch->setText("pot");
  EXPECT_EQ(Descriptions(editor), (QStringList{"Potenza assorbita (kW)", "Potenza nominale (kW)",
                                               "Potenza di dimensionamento (kW)", "Potenza apparente (kVA)",
                                               "Potenza totale (kW)", "Potenza reattiva (kvar)",
                                               "Potere di interruzione (kA)",
                                               "Potere di interruzione con protezione di sostegno (kA)",
                                               "Norma del potere di interruzione"}));
  editor->ButtonedEditSearch->clear();
  EXPECT_EQ(editor->ListView->topLevelItemCount(), 120);

  // A later call with a short-lived record of its own: the editor keeps the record it was
  // made with, for the list and for every write, after that other record is gone.
  auto second = std::make_unique<THostRecord>();
  qn::TextListFree(second->record.AttrList);
  qn::TextListAdd(second->record.AttrList, "POTASS", "P", "1");
  EXPECT_EQ(second->Call(2), 2);
  EXPECT_EQ(second->Call(3), 2);
  // The second record and its chain are freed here, so whatever the editor still took from them
  // would now be a dangling pointer.
  second.reset();
  EXPECT_EQ(TabLuEditor(), editor);
  EXPECT_EQ(editor->Record(), &host.record);
  EXPECT_TRUE(editor->MainList()[0]->Visible);
  EXPECT_FALSE(editor->MainList()[8]->Visible);
  Select(editor, "POTASS");
  editor->LayerAction(tlLayerTable);
  // The code arrives in the first record, which shows that the later calls did not redirect the
  // editor's writes.
  EXPECT_EQ(host.record.Operation, tlLayerTable);
  // The host frees the editor (that nothing is reported is seen with a command window below).
  EXPECT_EQ(host.Call(6), 2);
  EXPECT_EQ(TabLuEditor(), nullptr);
}

TEST(TabLuDialog, CommandsReachTheHostInOrderAndCollapseWhenTheDrawingIsNeeded) {
  FreshDefDir();
  parttest::TCadHostProcess cad;
  ASSERT_NE(cad.Window(), 0u);
  TCommandWindow commandWindow;
  THostRecord host;
  // The handle goes into the record before the editor is opened, and the window is given its
  // record and CAD before any command is issued.
  host.record.CommWnd_x64 = commandWindow.handle;
  commandWindow.record = &host.record;
  commandWindow.cad = &cad;
  // The owner passed here is the CAD's window, and the command lines sent by the editor are
  // counted in that process.
  TFormTabLuEdit* editor = OpenEditor(host, cad.Window());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  parttest::Screenshot(editor, "tab_lu_editor");

  // Nothing selected: the row commands do nothing.
  editor->RowAction(tlMoveAttr);
  EXPECT_TRUE(commandWindow.seen.isEmpty());
  EXPECT_FALSE(editor->ActionMove->isEnabled());

  struct TStep {
    TTabLuOperation code;
    const char* tag;
    bool collapses;
  };
  // Showing and hiding leave the editor open. Moving, centring and locating need the drawing, so
  // they collapse it.
  const TStep steps[] = {{tlShowAttr, "POTASS", false}, {tlHideAttr, "SIGUTE", false}, {tlMoveAttr, "VNOM", true},
                         {tlCenterAttr, "VNOM", true},  {tlLocate, "TIPLIN", true}};
  int expected = 0;
  for (const TStep& step : steps) {
    Select(editor, step.tag);
    editor->RowAction(step.code);
    EXPECT_EQ(editor->IsMinimized(), step.collapses) << step.code;
    EXPECT_EQ(host.Call(3, cad.Window()), 2);  // the host's refresh restores it
    EXPECT_FALSE(editor->IsMinimized());
    // The refresh has replaced the command's code with 3. The codes themselves are checked from
    // what the command window noted when each arrived.
    EXPECT_EQ(host.record.Operation, 3);
    ++expected;
  }
  // The two flags have changed places since the start, when SIGUTE was visible and POTASS hidden.
  EXPECT_TRUE(editor->MainList()[8]->Visible);
  EXPECT_FALSE(editor->MainList()[0]->Visible);
  EXPECT_TRUE(editor->SomethingChanged());

  Select(editor, "COS_FI");
  // The title command sends the title text of the selected row as prompt, with "Ø" already turned
  // into its drawing code.
  editor->CreateTitle();
  EXPECT_TRUE(editor->IsMinimized());
  EXPECT_FALSE(editor->Body->isVisible());
  // The pointer over the caption brings it back.
  editor->Perform(0x00A0, qn::HTCAPTION, 0);
  EXPECT_FALSE(editor->IsMinimized());
  editor->PickWidth();
  EXPECT_TRUE(editor->IsMinimized());
  editor->Restore();
  editor->LayerAction(tlLayerTable);
  editor->LayerAction(tlLayerDesc);
  EXPECT_FALSE(editor->IsMinimized());
  // One title, one width and two layer commands. With the five steps that makes 9 notifications:
  // indexes 0 to 4 are the steps, 5 the title, 6 the width, 7 and 8 the layers.
  expected += 4;

  EXPECT_EQ(commandWindow.seen.size(), expected);
  // "cad=0" on the first line shows the order: the host is notified, with its record already
  // filled, before the CAD gets its command.
  EXPECT_EQ(commandWindow.seen.mid(0, 3), (QStringList{"4:4 POTASS|Potenza assorbita (kW) cad=0",
                                                       "4:5 SIGUTE|Sigla utenza", "4:7 VNOM|Tensione nominale (V)"}));
  // The title keeps the tag of the last row command.
  EXPECT_EQ(commandWindow.seen[5], "4:9 TIPLIN|COS %%237");
  EXPECT_TRUE(commandWindow.seen[6].startsWith("4:14 "));
  EXPECT_TRUE(commandWindow.seen[8].startsWith("4:11 "));
  const QStringList lines = cad.Commands(expected);
  EXPECT_EQ(lines.filter("COMMAND _TABLUCMD").size(), expected);
  // Two escapes, nine characters of command and a carriage return are 12 UTF-16 units, so 24
  // bytes; the literal's terminating null is left out.
  const QByteArray sent = QByteArray(reinterpret_cast<const char*>(u"\x1b\x1b_TABLUCMD\r"), 24).toHex();
  EXPECT_TRUE(lines[0].contains("bytes=" + QString::fromLatin1(sent))) << lines[0].toStdString();

  // Without a command window only the command goes out.
  host.record.CommWnd_x64 = 0;
  editor->LayerAction(tlLayerTable);
  EXPECT_EQ(commandWindow.seen.size(), expected);
  EXPECT_EQ(cad.Commands(expected + 1).filter("COMMAND _TABLUCMD").size(), expected + 1);
  // Freeing the editor reports nothing to the command window.
  host.record.CommWnd_x64 = commandWindow.handle;
  EXPECT_EQ(host.Call(6), 2);
  EXPECT_EQ(TabLuEditor(), nullptr);
  EXPECT_EQ(commandWindow.seen.size(), expected);
}

TEST(TabLuDialog, SavingChecksTheBlockNamesAndWritesUnifIni) {
  const QString defDir = FreshDefDir();
  win::ScriptedMessagePresenter boxes;
  THostRecord host;
  TFormTabLuEdit* editor = OpenEditor(host);
  ASSERT_NE(editor, nullptr);
  // Four pairs that must be refused: names equal once trimmed and in one letter case, an empty
  // name, a "]" that would end the section header early, and a line break that would split the
  // line in the file.
  for (const auto& [table, desc] : {std::pair{"tab", " TAB "}, std::pair{"", "D"}, std::pair{"T]x", "D"},
                                    std::pair{"T", "D\nx"}}) {
    boxes.clear();
    editor->EditTabLu->setText(table);
    editor->EditDesLu->setText(desc);
    EXPECT_FALSE(editor->SaveSettings(false)) << table;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Inserire dei nomi validi per i blocchi Tabella e Descrizioni.");
    EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONWARNING);
  }
  EXPECT_FALSE(QFileInfo::exists(defDir + "/Unif.ini"));
  // Still the 3 of OpenEditor: a refused save reports no code to the host.
  EXPECT_EQ(host.record.Operation, 3);

  // Confirmed: the record filled, the section written and code 12 reported.
  boxes.clear();
  editor->EditTabLu->setText(" tabella a ");
  editor->EditDesLu->setText("descr");
  editor->CEditDesLuX->SetValue(5.25);
  editor->CEditColWidth->SetValue(270);
  boxes.queueAnswer(win::IDCANCEL);
  // The argument true makes SaveSettings ask first, and Cancel ends it with false. With false, as
  // above and below, it saves without that question.
  EXPECT_FALSE(editor->SaveSettings(true));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Le impostazioni correnti verranno associate al blocco tabella \"TABELLA A\". Continuare?");
  boxes.queueAnswer(win::IDOK);
  EXPECT_TRUE(editor->SaveSettings(true));
  EXPECT_FALSE(editor->SomethingChanged());
  EXPECT_EQ(host.record.Operation, tlSave);
  // Names are stored trimmed and in capitals: " tabella a " becomes "TABELLA A", which is also the
  // section's name.
  EXPECT_EQ(TabLuField(host.record.TabLu), "TABELLA A");
  EXPECT_EQ(TabLuField(host.record.DesLu), "DESCR");
  EXPECT_EQ(host.record.DesLuX, 5.25);
  // This listing is alphabetical, so it proves the values but not the order of the keys in the
  // file, which is checked separately below.
  EXPECT_EQ(qntest::iniReadByPython(defDir + "/Unif.ini"),
            "TABELLA A/TabellaLineeUtenze=TABELLA A\nTABELLA A/TabellaLineeUtenzeDesc=DESCR\n"
            "TABELLA A/TabellaLineeUtenzeDescY=2\nTABELLA A/TabellaLineeUtenzeX=10\n"
            "TABELLA A/TabellaLineeUtenzeY=20.5\nTABELLA A/TablUDispCol=270\nTABELLA A/TablUDispX=5.25\n"
            "TABELLA A/TablUDispY=270");
  const QString text = UnifText(defDir);
  QList<qsizetype> at;
  // The "=" is part of each key, since "TabellaLineeUtenze" alone would also match the start of
  // "TabellaLineeUtenzeX".
  for (const char* key : {"TabellaLineeUtenze=", "TabellaLineeUtenzeX=", "TabellaLineeUtenzeY=", "TabellaLineeUtenzeDesc=",
                          "TablUDispX=", "TabellaLineeUtenzeDescY=", "TablUDispCol=", "TablUDispY="})
    at << text.indexOf(QLatin1String(key));
  // A missing key gives -1, which either breaks the rising order or stands in front, so the two
  // conditions together also prove that all keys were found.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.front() >= 0) << text.toStdString();

  // A value set elsewhere stays; 0 is replaced.
  qn::IniWriteStr(defDir + "/Unif.ini", "TABELLA A", "TablUDispY", "300");
  qn::IniWriteStr(defDir + "/Unif.ini", "ALTRA", "TablUDispY", "0");
  EXPECT_TRUE(editor->SaveSettings(false));
  editor->EditTabLu->setText("altra");
  EXPECT_TRUE(editor->SaveSettings(false));
  const QString read = qntest::iniReadByPython(defDir + "/Unif.ini");
  EXPECT_TRUE(read.split('\n').contains("TABELLA A/TablUDispY=300")) << read.toStdString();
  EXPECT_TRUE(read.split('\n').contains("ALTRA/TablUDispY=270")) << read.toStdString();
  EXPECT_EQ(host.Call(6), 2);
}

TEST(TabLuDialog, ClosingAsksAndReportsOnlyWhenItCloses) {
  FreshDefDir();
  win::ScriptedMessagePresenter boxes;
  THostRecord host;
  TFormTabLuEdit* editor = OpenEditor(host);
  ASSERT_NE(editor, nullptr);
  Select(editor, "SIGUTE");
  editor->RowAction(tlHideAttr);
  editor->EditDesLu->clear();
  // Set to 0 so that any code reported while closing would be noticed. The emptied name makes the
  // save that follows the answer Yes fail.
  host.record.Operation = 0;
  boxes.queueAnswer(win::IDYES);
  editor->TBClose->trigger();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "Salvare le attuali impostazioni associate al blocco tabella \"TABLU1\"?");
  EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_YESNOCANCEL);
  EXPECT_EQ(boxes.shown()[1].text, "Inserire dei nomi validi per i blocchi Tabella e Descrizioni.");
  // The failed save stops the closing too: the editor stays open and the host hears nothing.
  EXPECT_EQ(TabLuEditor(), editor);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(host.record.Operation, 0);

  // Cancel keeps it; No closes without saving and reports 6.
  boxes.clear();
  boxes.queueAnswer(win::IDCANCEL);
  editor->TBClose->trigger();
  EXPECT_EQ(TabLuEditor(), editor);
  boxes.queueAnswer(win::IDNO);
  editor->TBClose->trigger();
  // The event loop runs before the check, so that a deletion left to it has taken place.
  parttest::RunEvents(50);
  EXPECT_EQ(TabLuEditor(), nullptr);
  EXPECT_EQ(host.record.Operation, tlClosed);

  // Unchanged: only whether to close.
  editor = OpenEditor(host);
  // Nothing has been changed in this new editor, so the question is about closing only and not
  // about saving.
  boxes.clear();
  boxes.queueAnswer(win::IDNO);
  editor->close();
  EXPECT_EQ(boxes.shown().at(0).text, "Chiudere la finestra di dialogo di editazione e il disegno di supporto associato?");
  EXPECT_EQ(TabLuEditor(), editor);
  boxes.queueAnswer(win::IDYES);
  editor->close();
  parttest::RunEvents(50);
  EXPECT_EQ(TabLuEditor(), nullptr);
}

TEST(TabLuSelection, ListsTheBlocksOfUnifIniAndReadsTheChosenOne) {
  const QString defDir = FreshDefDir();
  win::ScriptedMessagePresenter boxes;
  THostRecord host;
  // No file: said with its full path, and only Annulla is left.
  qn::OnNextModal([](QWidget* widget) {
    auto* form = dynamic_cast<TFormSelectTabLu*>(widget);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->ButtonOK->isEnabled());
    form->ButtonAnnulla->click();
  });
  // Cancelling answers 2; the confirmed choice further down answers 1.
  EXPECT_EQ(host.Call(1), 2);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QString("File mancante o incorretto: %1/Unif.ini.").arg(defDir));
  EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONERROR);
  EXPECT_FALSE(QFileInfo::exists(defDir + "/Unif.ini"));

  // Section names come up in capitals, so "Tablu1" is found as the record's "TABLU1" and
  // preselected.
  qntest::writeFile(defDir + "/Unif.ini",
                    "[primo]\r\nTabellaLineeUtenzeDesc=DES1\r\n[Tablu1]\r\nTabellaLineeUtenzeDesc=DES2\r\n"
                    "TabellaLineeUtenzeX=12.5\r\nTabellaLineeUtenzeY=abc\r\nTablUDispX=3\r\n"
                    "TabellaLineeUtenzeDescY=4\r\nTablUDispCol=25\r\n");
  boxes.clear();
  qn::OnNextModal([](QWidget* widget) {
    auto* form = dynamic_cast<TFormSelectTabLu*>(widget);
    QStringList items;
    for (int i = 0; i < form->ComboBoxTabLu->count(); ++i) items << form->ComboBoxTabLu->itemText(i);
    EXPECT_EQ(items, (QStringList{"PRIMO", "TABLU1"}));
    EXPECT_EQ(form->ComboBoxTabLu->currentText(), "TABLU1");  // the record's block
    parttest::Screenshot(form, "tab_lu_selection");
    form->ButtonOK->click();
  });
  EXPECT_EQ(host.Call(1), 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(TabLuField(host.record.TabLu), "TABLU1");
  EXPECT_EQ(TabLuField(host.record.DesLu), "DES2");
  EXPECT_EQ(host.record.TabLuX, 12.5);
  // The record held 20.5 before, so the 0 comes from reading "abc" and is not a value left alone.
  EXPECT_EQ(host.record.TabLuY, 0);  // not a number
  EXPECT_EQ(host.record.DesLuX, 3);
  EXPECT_EQ(host.record.DesLuY, 4);
  EXPECT_EQ(host.record.ColWidth, 25);
}

TEST(TabLuSelection, AFileOfGarbageAndLongTexts) {
  const QString defDir = FreshDefDir();
  win::ScriptedMessagePresenter boxes;
  QByteArray garbage;
  // The remainder lies between 0 and 254, so adding 1 gives bytes from 1 to 255 and no zero.
  for (int i = 0; i < 20000; ++i) garbage.append(char(1 + (i * 7919) % 255));  // no NUL: read as text
  // The line break in front puts the section header on a line of its own after the garbage. Both
  // texts have 600 characters, far more than their fields hold.
  garbage.append("\n[" + QByteArray(600, 'S') + "]\nTabellaLineeUtenzeDesc=" + QByteArray(600, 'D') + "\n");
  qntest::writeFile(defDir + "/Unif.ini", garbage);
  THostRecord host;
  qn::OnNextModal([](QWidget* widget) {
    auto* form = dynamic_cast<TFormSelectTabLu*>(widget);
    // The long section stands last in the file and is taken as the last entry of the list.
    form->ComboBoxTabLu->setCurrentIndex(form->ComboBoxTabLu->count() - 1);
    form->ButtonOK->click();
  });
  EXPECT_EQ(host.Call(1), 1);
  // The field has 256 places, so 255 characters are kept and the last place holds the terminator.
  EXPECT_EQ(TabLuField(host.record.TabLu).size(), 255);
  EXPECT_EQ(host.record.TabLu[255], 0);
  EXPECT_EQ(TabLuField(host.record.DesLu), QString(255, 'D'));

  // A record whose texts fill their fields without a terminator, and a long attribute chain.
  for (qn_attr_char& c : host.record.TabLu) c = u'X';
  for (int i = 0; i < 10000; ++i) qn::TextListAdd(host.record.AttrList, QStringLiteral("T%1").arg(i), "", "1");
  EXPECT_EQ(host.Call(2), 2);
  ASSERT_NE(TabLuEditor(), nullptr);
  EXPECT_EQ(TabLuEditor()->EditTabLu->text(), QString(255, 'X'));
  // The 119 catalogue rows, the 10000 tags T0 to T9999, which the catalogue does not have, and
  // XTRA.
  EXPECT_EQ(TabLuEditor()->ListView->topLevelItemCount(), 119 + 10000 + 1);
  // Frees the editor without operation 6, while the record it points to still exists.
  FreeAllKeptForms();
  EXPECT_EQ(TabLuEditor(), nullptr);
}

TEST(TabLuRecord, AHostInCFillsItByItsOffsets) {
  // The C host is a separate program that gets the library's path as its argument. Exit code 0 and
  // the final "done" are both wanted, the latter to show that it ran to its end.
  const parttest::TProgramRun host =
      parttest::RunInLocale(qntest::binDir() + "/components_tab_lu_c_host", {qntest::binDir() + "/Partkit122.so"},
                            "C.UTF-8");
  EXPECT_EQ(host.exitCode, 0) << host.output.toStdString() << host.errors.toStdString();
  EXPECT_TRUE(host.output.endsWith("done\n")) << host.output.toStdString();
}
