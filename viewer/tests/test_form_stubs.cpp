// The main form beside the recording stand-in of the engine: the sheet list's sorting, columns
// and delayed sheet switch, the save question, locating a component, the password and progress
// functions called as the engine calls them, the recent files and the about box.
#include "viewer/dialogs/form_cols.h"
#include "viewer/dialogs/unit_pwd.h"
#include "viewer/form/about_box.h"
#include "viewer/form/form_qn_sheet.h"
#include "viewer/form/recent_list.h"

#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/forms/modal_script.h"
#include "platform/win/library_loader.h"
#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"

#include "qn_box_log.h"
#include "qn_test_env.h"
#include "viewer_test_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using plotview::TFormQnSheet;

void* Recorder() {
  return dlopen(QFile::encodeName(win::ProgramFolder() + QStringLiteral("/Drawcore122.so")).constData(), RTLD_NOW | RTLD_NOLOAD);
}

// Null when the library is not loaded or lacks the name. The handle is released before returning,
// so the pointer stays usable only while something else, such as a live form, keeps the library
// loaded.
template <typename Fn>
Fn RecorderEntry(const char* name) {
  void* recorder = Recorder();
  auto fn = recorder ? reinterpret_cast<Fn>(dlsym(recorder, name)) : nullptr;
  if (recorder) dlclose(recorder);
  return fn;
}

// A library that is not loaded gives the single line "not loaded", which tells it from a log
// without calls. Lines starting with UpdateDwg are dropped, so expectations don't depend on how
// many repaints happened.
QStringList Calls() {
  auto log = RecorderEntry<const char* (*)()>("RecorderLog");
  if (!log) return {QStringLiteral("not loaded")};
  QStringList lines = QString::fromUtf8(log()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("UpdateDwg")); });
  return lines;
}

void ClearCalls() {
  if (auto clear = RecorderEntry<void (*)()>("RecorderClear")) clear();
}

// Plain substring match, case-sensitive, keeping the order of the log so that sequences can be
// compared.
QStringList Matching(const QStringList& lines, const QString& part) {
  QStringList found;
  for (const QString& line : lines)
    if (line.contains(part)) found << line;
  return found;
}

// Runs the event loop instead of sleeping, because timers of the form fire only while events are
// handled. The time is a minimum: a slow handler makes the wait longer.
void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString DrawingFile(const QString& name = QStringLiteral("schema.dwg")) {
  const QString path = qntest::freshDir(QStringLiteral("drawing")) + QLatin1Char('/') + name;
  qntest::writeFile(path, "stand-in");
  return path;
}

// The form shown with a drawing of the stand-in open (sheets 1 and 3), the log cleared.
struct OpenForm {
  OpenForm() {
    form.show();
    QCoreApplication::processEvents();
    form.FrmDwg->DoOpenFile(DrawingFile());
    // Cleared last, so that a test sees only the calls it causes itself and none from showing the
    // form or opening the drawing.
    ClearCalls();
  }
  TFormQnSheet form;
};

// Reads the rows from top to bottom as they stand now, so the result also shows the sorting.
QStringList Column(const QTreeWidget* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
  return texts;
}

QStringList Headers(const QTreeWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->columnCount(); ++i) texts << list->headerItem()->text(i);
  return texts;
}

// A sheet index of the given sheet numbers, each with FOG and, when given, one more field.
plotview::TInfoFogli SheetIndex(const QStringList& numbers, const QString& extraTag = QString()) {
  plotview::TInfoFogli index;
  for (int k = 0; k < numbers.size(); ++k) {
    // Sheet is the position k, not the sheet number, and the layer name has the number padded to
    // six digits: "10" in third place gives D_000010 with Sheet 2.
    index.push_back({QStringLiteral("Layer=;D_%1").arg(numbers[k], 6, QLatin1Char('0')), k});
    index.push_back({QStringLiteral("FOG=NUMERO FOGLIO;") + numbers[k], k});
    if (!extraTag.isEmpty()) index.push_back({extraTag + QStringLiteral("=Zona;Z") + numbers[k], k});
  }
  return index;
}

void ShowIndex(TFormQnSheet& form, const plotview::TInfoFogli& index) {
  form.InfoFogli = index;
  // Takes the count from the last record, so the index must be ordered by Sheet: a last Sheet of 2
  // means 3 sheets. The empty case is separate because back() needs an element.
  form.NrFogli = index.empty() ? 0 : index.back().Sheet + 1;
  form.ImpostaListView();
}

// ---- the sheet list ----

TEST(ViewerSheetList, HeaderClicksSortBySheetNumberThenFlip) {
  TFormQnSheet form;
  ShowIndex(form, SheetIndex({"9", "1", "10"}));
  EXPECT_EQ(Column(form.ListView, 0), (QStringList{"9", "1", "10"})) << "rows in index order";
  // Emits the header's signal directly, without a mouse click. The numbers must compare as
  // numbers: 1, 9, 10, where text order would give 1, 10, 9.
  form.ListView->header()->sectionClicked(0);
  EXPECT_EQ(Column(form.ListView, 0), (QStringList{"1", "9", "10"}));
  form.ListView->header()->sectionClicked(0);
  EXPECT_EQ(Column(form.ListView, 0), (QStringList{"10", "9", "1"}));
  // ParamSort carries column and direction together: column 0 descending is 0x100, and below,
  // column 1 ascending is 1. Changing column therefore starts ascending again instead of keeping
  // the flip.
  EXPECT_EQ(form.ParamSort, 0x100);
  // Another column sorts ascending by its text.
  form.ListView->header()->sectionClicked(1);
  EXPECT_EQ(Column(form.ListView, 1), (QStringList{"1", "10", "9"}));
  EXPECT_EQ(form.ParamSort, 1);
}

TEST(ViewerSheetList, AnUnknownTagBecomesAColumnAfterTheKnownOnes) {
  TFormQnSheet form;
  // A record such as "ZONA=Zona;Z1" splits into the tag ZONA, the column header Zona and the cell
  // text Z1.
  ShowIndex(form, SheetIndex({"1", "2"}, QStringLiteral("ZONA")));
  EXPECT_EQ(Headers(form.ListView), (QStringList{"", "NUMERO FOGLIO", "Zona"}));
  const auto& records = form.ListaColonne;
  auto zona = std::find_if(records.begin(), records.end(), [](const auto& r) { return r->Tag == QLatin1String("ZONA"); });
  // Must stop the test here, because the iterator is dereferenced in the lines that follow.
  ASSERT_NE(zona, records.end());
  EXPECT_EQ((*zona)->Order, 100);
  EXPECT_EQ((*zona)->Size, 100);
  EXPECT_TRUE((*zona)->Visible);
  EXPECT_EQ(Column(form.ListView, 2), (QStringList{"Z1", "Z2"}));
  EXPECT_EQ(form.ListView->columnWidth(0), 36);
  EXPECT_EQ(form.ListView->columnWidth(1), 105);
}

// Stored records: the fields after the prompt are read as numbers when they are, a record
// the drawing lacks stays in the registry.
TEST(ViewerSheetList, StoredColumnsAreReadAndKept) {
  const QString key = QString::fromLatin1(plotview::PLOTVIEW_COLUMNS_KEY);
  // The third field is no number, so Order reads as 0, yet the 77 after it is still taken as Size.
  // One bad field does not discard the record.
  qn::RegWriteStr(key, QStringLiteral("FOG"), QStringLiteral("Numero;1;x;77"));
  qn::RegWriteStr(key, QStringLiteral("VECCHIO"), QStringLiteral("Vecchio;1;3;50"));
  {
    // Built after both writes, since the stored records are expected in ListaColonne before an
    // index is shown.
    TFormQnSheet form;
    ASSERT_EQ(form.ListaColonne.size(), 2u);
    const plotview::TColumnRec& fog = *form.ListaColonne[0];
    EXPECT_EQ(fog.Prompt, QStringLiteral("Numero"));
    EXPECT_EQ(fog.Order, 0);
    EXPECT_EQ(fog.Size, 77);
    ShowIndex(form, SheetIndex({"1"}));
    EXPECT_EQ(Headers(form.ListView), (QStringList{"", "NUMERO FOGLIO"}));
    form.ListView->setColumnWidth(1, 90);
  }
  // Read once the form is destroyed, so what it stores on its way out is included. The prompt now
  // comes from the drawing, Order went from 0 to 1, and 90 is the width set in the list.
  EXPECT_EQ(qn::RegReadStr(key, QStringLiteral("FOG"), QString(), false), QStringLiteral("NUMERO FOGLIO;1;1;90"));
  EXPECT_EQ(qn::RegReadStr(key, QStringLiteral("VECCHIO"), QString(), false), QStringLiteral("Vecchio;1;3;50"));
}

TEST(ViewerSheetList, QuickSelectionsSwitchOnceAfter200Ms) {
  OpenForm open;
  QTreeWidget* list = open.form.ListView;
  // Row 1 is sheet 3, not sheet 2: the rows follow the sheets the drawing has, and the selections
  // below go by row.
  ASSERT_EQ(Column(list, 0), (QStringList{"1", "3"}));
  list->setCurrentItem(list->topLevelItem(1));
  list->setCurrentItem(list->topLevelItem(0));
  list->setCurrentItem(list->topLevelItem(1));
  // 120 ms stays below the delay of 200 ms, and the later 250 ms brings the total to 370, past it.
  // Shortening the second wait or lengthening the first would make the test depend on timing.
  Wait(120);
  EXPECT_TRUE(Matching(Calls(), QStringLiteral("CSHEET")).isEmpty()) << "nothing before 200 ms";
  Wait(250);
  // Three selections give one switch, to the last one chosen. The 20 after the bracket is the
  // length of the command text: CSHEET, 1, D_000003 and 1 are 16 characters, plus four separators.
  EXPECT_EQ(Matching(Calls(), QStringLiteral("CSHEET")),
            QStringList{QStringLiteral("DwgInteract view 1028 0 0 0 [CSHEET¦1¦D_000003¦1¦]20")});
  // The sheet already shown is not switched to again; selecting all switches nothing.
  ClearCalls();
  // Row 1 is still the current row, so without clearing first, choosing it again would change no
  // selection and the case would not be exercised.
  list->clearSelection();
  list->setCurrentItem(list->topLevelItem(1));
  Wait(300);
  // With two rows selected there is no single sheet to switch to, so the delay must pass without a
  // command.
  open.form.SelectAll();
  Wait(300);
  EXPECT_EQ(list->selectedItems().size(), 2);
  EXPECT_TRUE(Matching(Calls(), QStringLiteral("CSHEET")).isEmpty());
}

TEST(ViewerSheetList, ColumnChooserChangesRecordsOnlyOnOk) {
  OpenForm open;
  TFormQnSheet& form = open.form;
  // Position 2 lies within the records of the first sheet, matching the Sheet value 0 given here.
  // This keeps the index ordered by sheet.
  form.InfoFogli.insert(form.InfoFogli.begin() + 2, {QStringLiteral("TITOLO=TITOLO;Schema"), 0});
  form.ImpostaListView();
  ASSERT_EQ(Headers(form.ListView), (QStringList{"", "Foglio", "TITOLO"}));
  // Both runs do the same edits and differ only in the final button. The script must be queued
  // before ColonneClick, which returns only after the dialog has closed.
  auto moveDownAndPress = [](const char* button) {
    qn::OnNextModal([button](QWidget* modal) {
      auto* chooser = static_cast<plotview::TFormColonne*>(modal);
      chooser->ListView->setCurrentItem(chooser->ListView->topLevelItem(0));
      // FOG is the first row and moves down, so row 0 in the next line is TITOLO, and that is the
      // one unticked.
      chooser->SpeedButtonDownClick();
      chooser->ListView->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
      (QLatin1String(button) == QLatin1String("OK") ? chooser->ButtonOk : chooser->ButtonAnnulla)->click();
    });
  };
  moveDownAndPress("Annulla");
  form.ColonneClick();
  EXPECT_EQ(Headers(form.ListView), (QStringList{"", "Foglio", "TITOLO"}));
  // The edits stay within the dialog until OK: after Annulla the first record still has its old
  // order.
  EXPECT_EQ(form.ListaColonne[0]->Order, 1);
  moveDownAndPress("OK");
  form.ColonneClick();
  // TITOLO moved up and was unticked; the sheet number stays shown, second.
  EXPECT_EQ(Headers(form.ListView), (QStringList{"", "Foglio"}));
  QStringList records;
  for (const auto& record : form.ListaColonne)
    if (record->OnScreen) records << QStringLiteral("%1:%2:%3").arg(record->Tag).arg(record->Order).arg(record->Visible);
  // Visible prints as 0 or 1. FOG went from row 0 to row 1 and TITOLO to row 0, and OK turned
  // those rows into the orders.
  EXPECT_EQ(records, (QStringList{"TITOLO:0:0", "FOG:1:1"}));
}

TEST(ViewerColumnChooser, ArrowsStopAtTheEndsAndListOnlyRecordsOnScreen) {
  plotview::TColumnList list;
  // All four records start with order 7, so an order that OK has written stands out. B alone is
  // not on screen and must not get a row.
  for (const char* tag : {"A", "B", "C", "D"})
    list.push_back(std::make_unique<plotview::TColumnRec>(plotview::TColumnRec{tag, tag, 7, 100, true, tag[0] != 'B'}));
  plotview::TFormColonne chooser;
  chooser.ImpostaForm(list);
  ASSERT_EQ(chooser.ListView->topLevelItemCount(), 3);
  chooser.ListView->setCurrentItem(chooser.ListView->topLevelItem(0));
  // A is already at the top, so this must change nothing. The same holds for the down click on D,
  // the last row.
  chooser.SpeedButtonUpClick();
  chooser.ListView->setCurrentItem(chooser.ListView->topLevelItem(2));
  chooser.SpeedButtonDownClick();
  // The moved row stays current, so two clicks carry D from row 2 to row 0: A, C, D becomes A, D,
  // C and then D, A, C.
  chooser.SpeedButtonUpClick();
  chooser.SpeedButtonUpClick();
  chooser.ButtonOkClick();
  // The list itself is not reordered by OK, only the Order values change, so D is still found at
  // index 3.
  EXPECT_EQ(list[3]->Order, 0) << "D moved up twice";
  EXPECT_EQ(list[0]->Order, 1);
  EXPECT_EQ(list[2]->Order, 2);
  EXPECT_EQ(list[1]->Order, 7) << "not listed, not changed";
}

// ---- the save question ----

TEST(ViewerSaveQuestion, AskedAfterAnEditingCommandOnly) {
  // Declared outside the block so that it outlives the form. The count after the block then also
  // proves that destroying the form asks no further question.
  win::ScriptedMessagePresenter boxes;
  {
    OpenForm open;
    // Commands that switch, export or save leave the drawing unchanged, so reporting them must not
    // raise the question.
    for (const QString& command : {QStringLiteral("CSHEET"), QStringLiteral("PDFEXPORT"), QStringLiteral("SAVE")}) {
      open.form.FrmDwg->DoDwgCallback(3, command);
      EXPECT_FALSE(open.form.FDwgChanged) << command.toStdString();
    }
    open.form.FrmDwg->DoDwgCallback(3, QStringLiteral("LINE"));
    EXPECT_TRUE(open.form.FDwgChanged);
    // Answers are queued before close(), which asks and waits for the reply inside the call.
    // Cancel must make close() return false and leave the form usable for the second attempt.
    boxes.queueAnswer(win::IDCANCEL);
    EXPECT_FALSE(open.form.close());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Salvare le modifiche al disegno?"));
    EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_YESNOCANCEL);
    EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONQUESTION);
    ClearCalls();
    boxes.queueAnswer(win::IDYES);
    EXPECT_TRUE(open.form.close());
    // Yes must send SAVE to the engine before the form goes. The 7 is the length of the text:
    // SAVE, 1 and two separators.
    EXPECT_EQ(Matching(Calls(), QStringLiteral("1028")), QStringList{QStringLiteral("DwgInteract view 1028 0 0 0 [SAVE¦1¦]7")});
  }
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST(ViewerSaveQuestion, EscapeDoesNotCloseTheMainWindow) {
  OpenForm open;
  open.form.ListView->setFocus();
  // Escape is tried on two routes, first through the focused list and then sent straight to the
  // form, since either one could reach a handler that closes the window.
  vwtest::Key(open.form.ListView, Qt::Key_Escape);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so an event on the stack is fine here.
  // postEvent would need one from the heap.
  QApplication::sendEvent(&open.form, &escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(open.form.isVisible());
}

// The flag belongs to the drawing: opening another one (after No) starts unchanged.
TEST(ViewerSaveQuestion, OpeningAnotherDrawingClearsTheChange) {
  win::ScriptedMessagePresenter boxes;
  OpenForm open;
  open.form.FrmDwg->DoDwgCallback(3, QStringLiteral("LINE"));
  // The drawing counts as changed, so opening another asks first, and the answer has to be
  // waiting.
  boxes.queueAnswer(win::IDNO);
  open.form.FrmDwg->DoOpenFile(DrawingFile(QStringLiteral("altro.dwg")));
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(open.form.FDwgChanged);
  EXPECT_EQ(open.form.windowTitle(), QStringLiteral("Korvessa - altro.dwg"));
  // Callback 4 with an empty command must not mark the new drawing as changed: the close that
  // follows is expected to ask nothing, leaving the count at one.
  open.form.FrmDwg->DoDwgCallback(4, QString());
  EXPECT_TRUE(open.form.close());
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// ---- locating a component ----

TEST(ViewerLocate, SwitchesToTheSheetOfTheTagAndZooms) {
  qntest::BoxLog boxes;
  OpenForm open;
  open.form.LocateSymbol(QStringLiteral("K1"));
  // The switch has to come before the zoom, or the zoom would apply to the wrong sheet. Sheet 2 is
  // not among the listed sheets 1 and 3, so the switch is not limited to the rows of the list.
  // Only the first three view calls are compared; later ones don't matter.
  EXPECT_EQ(Matching(Calls(), QStringLiteral(" view")).mid(0, 3),
            (QStringList{"FindReferenceSigla view [K1]2", "DwgInteract view 1028 0 0 0 [CSHEET¦1¦D_000002¦1¦]20",
                         "ZoomPosition view 10 20"}));
  ClearCalls();
  open.form.LocateSymbol(QStringLiteral("K0"));
  // No CSHEET stands between the search and the zoom here: a component that needs no change of
  // sheet is zoomed to directly.
  EXPECT_EQ(Matching(Calls(), QStringLiteral(" view")).mid(0, 2), (QStringList{"FindReferenceSigla view [K0]2", "ZoomPosition view 10 20"}));
  EXPECT_TRUE(boxes.boxes.isEmpty());
  ClearCalls();
  // A tag that is not found must leave the view alone and show exactly one message.
  open.form.LocateSymbol(QStringLiteral("NONE"));
  EXPECT_TRUE(Matching(Calls(), QStringLiteral("ZoomPosition")).isEmpty());
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Simbolo non rilevato nel disegno")));
}

// ---- the functions the engine calls ----

TEST(ViewerEngineFunctions, PasswordIsAskedUpperCasedAndBounded) {
  TFormQnSheet form;
  auto password = RecorderEntry<int32_t (*)(int32_t*, char16_t*)>("RecorderPassword");
  ASSERT_NE(password, nullptr);
  int32_t length = -1;
  // A null buffer is refused before a dialog appears: the result is 0, the length keeps its -1 and
  // FormPwd() stays null. No modal answer is queued for this call.
  EXPECT_EQ(password(&length, nullptr), 0);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(plotview::FormPwd(), nullptr);

  auto answer = [](const QString& text, bool ok) {
    // Text and button are captured by value, because the script runs later, inside the password
    // call, when the parameters of this lambda are gone.
    qn::OnNextModal([text, ok](QWidget*) {
      plotview::TFormPwd* pwd = plotview::FormPwd();
      pwd->EditPwd->setText(text);
      (ok ? pwd->ButtonOK : pwd->ButtonCanc)->click();
    });
  };
  // Larger than the 256 characters the function may fill and pre-set to '#', so a write past the
  // terminator would show.
  char16_t buffer[300];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  answer(QStringLiteral("segreto"), true);
  EXPECT_EQ(password(&length, buffer), -1);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("SEGRETO"));
  EXPECT_EQ(length, 7);
  EXPECT_EQ(plotview::FormPwd(), nullptr) << "freed";

  // The edit takes 256 characters; the engine's buffer gets at most 255 and the terminator.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  answer(QString(300, QLatin1Char('a')), true);
  EXPECT_EQ(password(&length, buffer), -1);
  EXPECT_EQ(length, 255);
  // 300 letters are typed, 256 fit the edit and 255 are copied: the last letter is at index 254,
  // the terminator at 255, and index 256 must still hold the filler.
  EXPECT_EQ(buffer[254], u'A');
  EXPECT_EQ(buffer[255], u'\0');
  EXPECT_EQ(buffer[256], u'#');

  answer(QStringLiteral("x"), false);
  // Cancelling returns 0, the same as the refused null buffer, while an accepted password returns
  // -1.
  EXPECT_EQ(password(&length, buffer), 0);
}

TEST(ViewerEngineFunctions, MeterPaintsTheFirstPanelAndEndsAtZero) {
  TFormQnSheet form;
  form.resize(800, 500);
  form.show();
  auto meter = RecorderEntry<int32_t (*)(int32_t)>("RecorderMeter");
  ASSERT_NE(meter, nullptr);
  // Counts the highlight-coloured pixels along the middle row of the status bar, which gives the
  // width of the painted bar in pixels.
  auto highlighted = [&form] {
    const QImage picture = vwtest::Grab(*form.StatusBar);
    const QColor highlight = form.StatusBar->palette().highlight().color();
    int n = 0;
    for (int x = 0; x < picture.width(); ++x) n += QColor(picture.pixel(x, picture.height() / 2)) == highlight;
    return n;
  };
  EXPECT_EQ(meter(0), 0);
  EXPECT_EQ(highlighted(), 0);
  meter(35);
  EXPECT_EQ(form.StatusBarPos, 35);
  EXPECT_EQ(highlighted(), 70) << "35 % of the 200-pixel panel";
  meter(70);
  // Reaching 100 ends the progress: the position returns to 0 and the bar disappears instead of
  // staying full.
  meter(100);
  EXPECT_EQ(form.StatusBarPos, 0);
  EXPECT_EQ(highlighted(), 0);
}

// ---- the about box ----

TEST(ViewerAbout, MissingLibraryIsSilentAndOneWithoutTheEntryIsUnloaded) {
  qntest::BoxLog boxes;
  qn::TPathTable paths = qn::Paths();
  // Starts from the saved paths each time and changes only the modules folder, so one case does
  // not build on the folder of the one before.
  auto useFolder = [&paths](const QString& folder) {
    qn::TPathTable changed = paths;
    changed.ModulesDir = folder;
    qn::SetPaths(changed);
  };
  const QString stubs = win::ProgramFolder();
  useFolder(qntest::freshDir(QStringLiteral("noabout")));
  EXPECT_EQ(plotview::ShowAboutBox(0, QString()), 0);

  const QByteArray without = QFile::encodeName(stubs + QStringLiteral("/about_without/Aboutbox122.so"));
  useFolder(stubs + QStringLiteral("/about_without"));
  EXPECT_EQ(plotview::ShowAboutBox(0, QStringLiteral("Korvessa")), 0);
  // With RTLD_NOLOAD a null result means that the library is no longer in the process, so
  // ShowAboutBox released it although the entry was missing.
  EXPECT_EQ(dlopen(without.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";

  qn::SetPaths(paths);
  TFormQnSheet form;  // the engine's stand-in is in the program's folder
  const QByteArray with = QFile::encodeName(stubs + QStringLiteral("/about_with/Aboutbox122.so"));
  void* kept = dlopen(with.constData(), RTLD_NOW);  // keeps what the stand-in recorded
  ASSERT_NE(kept, nullptr);
  useFolder(stubs + QStringLiteral("/about_with"));
  form.AboutClick();
  auto calls = reinterpret_cast<const char* (*)()>(dlsym(kept, "AboutStubCalls"));
  EXPECT_STREQ(calls(), "QnAboutBox(owner,icon,Korvessa);");
  EXPECT_FALSE(plotview::MainIcon().isNull());  // the icon handed over has a picture
  // Released only after the comparison above, since both the function and the text it returns
  // belong to the library.
  dlclose(kept);
  EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join(u'\n').toStdString();
  // The paths are shared by the whole program, so they are put back for the tests that run after
  // this one.
  qn::SetPaths(paths);
}

// ---- the shell verb ----

// The verb goes into the suite's registry only (the current user's classes), written when it
// is missing or names another program; without a file type for .dwg nothing is written.
TEST(ViewerShellVerb, WrittenOnlyInTheSuitesRegistryAndOnlyWhenItDiffers) {
  const QString verbKey = QStringLiteral("Software\\Classes\\Disegno.DWG\\shell\\Korvessa\\Command");
  { TFormQnSheet form; }
  // Constructing a form is what writes the verb. With no type registered for .dwg there is no
  // class to put it under, so the key must not appear.
  EXPECT_FALSE(qn::RegKeyExists(verbKey));
  qn::RegWriteStr(QStringLiteral("Software\\Classes\\.dwg"), QString(), QStringLiteral("Disegno.DWG"));
  { TFormQnSheet form; }
  // Both arguments go into one arg call, so the inserted "%1" stays as it is. It is the
  // placeholder for the file name in the stored command.
  const QString expected = QStringLiteral("\"%1\" \"%2\"").arg(QApplication::applicationFilePath(), QStringLiteral("%1"));
  EXPECT_EQ(qn::RegReadStr(verbKey, QString(), QString(), false), expected);
  // Simulates a verb left by another program. The next form has to replace it with the path of
  // this one.
  qn::RegWriteStr(verbKey, QString(), QStringLiteral("\"/altro/programma\" \"%1\""));
  { TFormQnSheet form; }
  EXPECT_EQ(qn::RegReadStr(verbKey, QString(), QString(), false), expected);
  const QString hive = qntest::readFile(win::hiveFilePath(win::HKEY_CURRENT_USER));
  // The key occurs once as a section of the hive file, so rewriting the command replaced its value
  // and added no second section.
  EXPECT_EQ(hive.count(QStringLiteral("Korvessa\\Command]")), 1);
  EXPECT_FALSE(QFile::exists(qntest::homeDir() + QStringLiteral("/.local/share/applications/mimeapps.list")));
}

// ---- recent files ----

TEST(ViewerRecentFiles, KeepsFourMostRecentFirstInTheRegistry) {
  const QString settings = QStringLiteral("Software\\Norvane\\R12.2\\Plotview\\Settings");
  const QString key = settings + QStringLiteral("\\Recent");
  // Six entries are stored for a list of four: the first four are loaded, and the surplus two must
  // be gone from the registry at the end.
  for (int i = 0; i < 6; ++i) qn::RegWriteStr(key, QStringLiteral("Recent_%1").arg(i), QStringLiteral("/old/%1.dwg").arg(i));
  const QString folder = qntest::freshDir(QStringLiteral("recent"));
  QStringList files;
  for (const char* name : {"a.dwg", "b.dwg", "c.dwg"}) {
    files << folder + QLatin1Char('/') + QLatin1String(name);
    qntest::writeFile(files.back(), "x");
  }
  {
    QMenu menu;
    menu.addAction(QStringLiteral("&Apri..."));
    QAction* separator = menu.addSeparator();
    menu.addAction(QStringLiteral("&Esci"));
    menu.addAction(QStringLiteral("Voce con tag"))->setData(7);  // the owner's own tag: the list clears it too
    // The index of the separator tells the list where its entries go: after it, before &Esci.
    plotview::TRecentList recent(&menu, int(menu.actions().indexOf(separator)), settings, 4);
    EXPECT_EQ(recent.FileList(), (QStringList{"/old/0.dwg", "/old/1.dwg", "/old/2.dwg", "/old/3.dwg"}));
    recent.Add(files[0]);
    recent.Add(files[1]);
    // Adding a name again moves it to the front without a duplicate, and the empty name below is
    // ignored. Two new files push /old/2.dwg and /old/3.dwg out of the four places.
    recent.Add(files[0]);
    recent.Add(QString());
    EXPECT_EQ(recent.FileList(), (QStringList{files[0], files[1], "/old/0.dwg", "/old/1.dwg"}));
    // Only files that exist are shown, numbered by their place in the list.
    QStringList captions;
    for (QAction* action : menu.actions()) captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, (QStringList{"&Apri...", "-", "1 " + plotview::TRecentList::NomeFileRidotto(files[0], 40),
                                     "2 " + plotview::TRecentList::NomeFileRidotto(files[1], 40), "-", "&Esci"}));
    QString clicked;
    recent.OnClick = [&clicked](const QString& name) { clicked = name; };
    // Action 3 is the second file, after &Apri, the separator and the first file. The handler must
    // get the full name, not the numbered and possibly shortened caption.
    menu.actions()[3]->trigger();
    EXPECT_EQ(clicked, files[1]);
  }
  win::TRegistry registry(win::KEY_READ);
  registry.SetRootKey(win::HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.OpenKeyReadOnly(key));
  QStringList names = registry.GetValueNames();
  // Sorted so that the comparison does not depend on the order in which the registry lists its
  // values.
  names.sort();
  EXPECT_EQ(names, (QStringList{"Recent_0", "Recent_1", "Recent_2", "Recent_3"}));
  EXPECT_EQ(registry.ReadString(QStringLiteral("Recent_1")), files[1]);
}

// In an action bar every non-empty entry shows, whether its file exists or not, and each
// sub-item carries its entry's full name.
TEST(ViewerRecentFiles, ActionBarSubItemsFollowTheList) {
  const QString settings = QStringLiteral("Software\\Norvane\\R12.2\\ProvaBarra");
  qn::RegWriteStr(settings + QStringLiteral("\\Recent"), QStringLiteral("Recent_0"), QStringLiteral("/old/0.dwg"));
  QAction client(QStringLiteral("Recenti"));
  QMenu items;
  // One item more than the list's three entries, to show that a surplus item is hidden and its
  // data left empty.
  for (int i = 0; i < 4; ++i) items.addAction(QStringLiteral("voce"));
  client.setMenu(&items);
  {
    plotview::TRecentList recent(&client, 0, settings, 3);
    EXPECT_EQ(recent.FileList(), (QStringList{"/old/0.dwg", "", ""}));
    // The sub-items show the loaded entries from the start.
    EXPECT_EQ(items.actions()[0]->text(), QStringLiteral("1 /old/0.dwg"));
    EXPECT_EQ(items.actions()[0]->data().toString(), QStringLiteral("/old/0.dwg"));
    EXPECT_FALSE(items.actions()[1]->isVisible());
    const QString deep = QStringLiteral("C:\\Progetti\\Impianti elettrici\\Cantiere nord\\schema.dwg");
    recent.Add(deep);
    QStringList captions, names;
    QList<bool> visible;
    for (QAction* item : items.actions()) {
      captions << item->text();
      names << item->data().toString();
      visible << item->isVisible();
    }
    // The full name has 55 characters. Replacing Progetti by dots leaves 50, still above 40, and
    // replacing Impianti elettrici as well leaves 35, so Cantiere nord stays readable.
    EXPECT_EQ(captions, (QStringList{"1 C:\\...\\...\\Cantiere nord\\schema.dwg", "2 /old/0.dwg", "3 ", "4 "}));
    EXPECT_EQ(names, (QStringList{deep, "/old/0.dwg", "", ""}));
    EXPECT_EQ(visible, (QList<bool>{true, true, false, false}));
  }
  // items is destroyed before client, so the action lets go of the menu while both still exist.
  client.setMenu(nullptr);
}

TEST(ViewerRecentFiles, ANameInOtherCaseMovesToTheTop) {
  plotview::TRecentList recent(QStringLiteral("Software\\Norvane\\R12.2\\Prova"), 4);
  recent.Add(QStringLiteral("C:\\Lavori\\Uno.dwg"));
  recent.Add(QStringLiteral("C:\\Lavori\\Due.dwg"));
  // Names are compared without regard to case, and the spelling added last replaces the earlier
  // one.
  recent.Add(QStringLiteral("c:\\lavori\\UNO.DWG"));
  EXPECT_EQ(recent.FileList().mid(0, 3), (QStringList{"c:\\lavori\\UNO.DWG", "C:\\Lavori\\Due.dwg", ""}));
  EXPECT_EQ(recent.GetFullName(QStringLiteral("x")), QString()) << "no short list yet";
  recent.ShortList();
  // The lookup ignores case too, but returns the name as stored in the list, not as it was asked
  // for.
  EXPECT_EQ(recent.GetFullName(QStringLiteral("C:\\LAVORI\\DUE.DWG")), QStringLiteral("C:\\Lavori\\Due.dwg"));
}

// The first three characters are kept, which is the drive root in "C:\" but cuts "/home" to "/ho".
// Folders then give way from the left until the name fits, and only after that is the file name
// cut: "C:\", three dots and 14 characters make the 20 allowed.
TEST(ViewerRecentFiles, ShortNamesCutAtEitherSeparator) {
  struct {
    const char* name;
    int chars;
    const char* shortName;
  } cases[] = {
      {"C:\\Progetti\\Impianto\\schema.dwg", 40, "C:\\Progetti\\Impianto\\schema.dwg"},  // 30 characters
      {"/home/anna/Progetti/Impianto/schema.dwg", 40, "/home/anna/Progetti/Impianto/schema.dwg"},
      {"C:\\Progetti\\Impianti elettrici\\Cantiere nord\\schema.dwg", 40, "C:\\...\\...\\Cantiere nord\\schema.dwg"},
      {"/home/anna/Impianti elettrici/Cantiere nord/schema.dwg", 40, "/ho.../.../.../Cantiere nord/schema.dwg"},
      {"C:\\schema_di_un_impianto_elettrico_lungo.dwg", 20, "C:\\...ema_di_un_impi"},
      {"/home/schema_di_un_impianto_elettrico.dwg", 20, "/ho.../...ema_di_un_impi"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plotview::TRecentList::NomeFileRidotto(QString::fromUtf8(c.name), c.chars), QString::fromUtf8(c.shortName)) << c.name;
}

}  // namespace
