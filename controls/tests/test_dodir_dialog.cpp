// The dodir-data dialog: view-only tables, hidden fields, collapsed groups kept under the
// registry key, the value-list clipboard and its refusals, the column share, typed text
// taken at once or when the edit ends, corrected at its end and undone with Escape, the
// editors and buttons of each kind of cell, the active row, images before descriptions,
// pictures from the resources, the validation message of an embedded dialog, and both
// colour sets.
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/image_lists.h"
#include "common/settings/registry_routines.h"
#include "common/text/format_settings.h"
#include "controls/dodir_dialog.h"
#include "controls_test_helpers.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

using namespace qn;

namespace {

const QString kKey = QStringLiteral("Software\\Norvane\\R12.2\\Tests\\DodirDialog");

// Two groups: "Generale" (Nome, Tipo with fixed items, Nascosto hidden) and "Misure"
// (Quantita 0 to 10, Attivo, Colore).
void Define(TDodirData& data) {
  data.Caption = "Opzioni";
  data.Title = "Opzioni del simbolo";
  data.AddGroup("Generale");
  data.AddField("Nome", smString, 8, "Nome", "", 0)->Hint = "Il nome del simbolo";
  TSMField* kind = data.AddField("Tipo", smInt, 0, "Tipo", "", 0);
  kind->AddItem(1, "Linea");
  kind->AddItem(2, "Cavo");
  kind->FixedItems = true;
  data.AddField("Nascosto", smString, 0, "Nascosto", "", 0)->SetVisible(false);
  data.AddGroup("Misure");
  data.AddField("Quantita", smInt, 0, "Quantit\u00e0", "", 0)->SetRange(0, 10);
  data.AddField("Attivo", smBool, 0, "Attivo", "", 0);
  data.AddField("Colore", smColor, 0, "Colore", "", 0);
  data.AddField("Sola", smString, 0, "Sola lettura", "", 0)->ReadOnly = true;
  data.SetValue("Nome", "K1");
  data.SetValue("Tipo", 2);
  data.SetValue("Nascosto", "segreto");
  data.SetValue("Quantita", 4);
  data.SetValue("Attivo", true);
  data.SetValue("Colore", 0x0000FF);
  data.SetValue("Sola", "fisso");
}

QModelIndex FindRow(QTreeView* grid, const QString& caption, int column) {
  const QAbstractItemModel* m = grid->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    const QModelIndex top = m->index(r, 0);
    if (top.data().toString() == caption) return top.siblingAtColumn(column);
    for (int c = 0; c < m->rowCount(top); ++c)
      if (m->index(c, 0, top).data().toString() == caption) return m->index(c, column, top);
  }
  return {};
}

// The editor open on a cell, of the given kind.
template <typename Editor>
Editor* EditorOf(QTreeView* grid, const QModelIndex& index) {
  grid->setCurrentIndex(index);
  grid->edit(index);
  for (Editor* e : grid->viewport()->findChildren<Editor*>())
    if (e->isVisible()) return e;
  return nullptr;
}

std::unique_ptr<TFormSMDialog> Dialog(TDodirData& data) {
  std::unique_ptr<TFormSMDialog> dialog(CreateDodirDataDialog(data, nullptr, false));
  dialog->show();
  ctltest::ProcessEvents();
  return dialog;
}

}  // namespace

TEST(DodirDialog, ViewOnlyHiddenFieldsAndCollapsedGroups) {
  RegWriteStr(kKey, "GroupsStatus", "");
  TDodirData data;
  Define(data);
  data.RegKey = kKey;
  data.ViewOnly = true;
  {
    auto dialog = Dialog(data);
    EXPECT_FALSE(dialog->ButtonOK()->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->ButtonCancel()->text(), "Chiudi");
    QTreeView* grid = dialog->Grid();
    EXPECT_FALSE(FindRow(grid, "Nascosto", 0).isValid());
    EXPECT_EQ(FindRow(grid, "Nome", 1).data().toString(), "K1");
    EXPECT_EQ(FindRow(grid, "Tipo", 1).data().toString(), "Cavo");
    EXPECT_EQ(FindRow(grid, "Attivo", 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Edits go to the edit copy; closing drops them.
    EXPECT_TRUE(data.EditValue("Nome", "K2"));
    const QModelIndex group = FindRow(grid, "Misure", 0);
    ASSERT_TRUE(group.isValid());
    grid->collapse(group);
    EXPECT_TRUE(FindRow(grid, "Misure", 0).isValid());  // the group row stays
    dialog->reject();
  }
  EXPECT_EQ(data.GetStr("Nome"), "K1");
  EXPECT_EQ(RegReadStr(kKey, "GroupsStatus", "", false), "1");
  EXPECT_FALSE(data.GetField("Quantita")->Expanded);
  // Shown again, the group comes back collapsed.
  TDodirData again;
  Define(again);
  again.RegKey = kKey;
  auto dialog = Dialog(again);
  EXPECT_FALSE(dialog->Grid()->isExpanded(FindRow(dialog->Grid(), "Misure", 0)));
  EXPECT_TRUE(dialog->Grid()->isExpanded(FindRow(dialog->Grid(), "Generale", 0)));
}

// A group met again after another one has a row of its own; collapsing the first row folds
// only its own fields, and a build keeps the later row open.
TEST(DodirDialog, AGroupRowFoldsItsOwnRunOfFields) {
  TDodirData data;
  data.AddGroup("Generale");
  data.AddField("Nome", smString, 0, "Nome", "", 0);
  data.AddGroup("Misure");
  data.AddField("Quantita", smInt, 0, "Quantita", "", 0);
  data.SetCurGroup(0);
  data.AddField("Tipo", smString, 0, "Tipo", "", 0);
  auto dialog = Dialog(data);
  QTreeView* grid = dialog->Grid();
  const QAbstractItemModel* m = grid->model();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->index(2, 0).data().toString(), "Generale");
  grid->collapse(m->index(0, 0));
  EXPECT_FALSE(data.GetField("Nome")->Expanded);
  EXPECT_TRUE(data.GetField("Tipo")->Expanded);
  dialog->Rebuild();
  EXPECT_FALSE(grid->isExpanded(m->index(0, 0)));
  EXPECT_TRUE(grid->isExpanded(m->index(2, 0)));
}

TEST(DodirDialog, TheWindowPlaceIsKeptAsItsFourBounds) {
  {
    win::TRegistry registry;
    if (registry.OpenKey(kKey, true)) registry.DeleteValue("Maximized");
  }
  RegWriteInt(kKey, "Left", 40);
  RegWriteInt(kKey, "Top", 50);
  RegWriteInt(kKey, "Width", 400);
  RegWriteInt(kKey, "Height", 450);
  TDodirData data;
  Define(data);
  data.RegKey = kKey;
  {
    auto dialog = Dialog(data);
    EXPECT_EQ(FormBounds(dialog.get()), QRect(40, 50, 400, 450));
    dialog->resize(420, 460);
    dialog->reject();
  }
  EXPECT_EQ(RegReadInt(kKey, "Width", 0, false), 420);
  EXPECT_EQ(RegReadInt(kKey, "Height", 0, false), 460);
  EXPECT_EQ(RegReadInt(kKey, "Maximized", -7, false), -7);  // only the four bounds are kept
}

TEST(DodirDialog, ValueListCopyAndPaste) {
  TDodirData data;
  Define(data);
  const QString list = smdialog::CopyValueList(data);
  EXPECT_EQ(list, "SMDATA_CLIPBOARD\r\nNome\tK1\r\nTipo\t2\r\nQuantita\t4\r\nAttivo\tS\u00ec\r\nColore\t255\r\n"
                  "Sola\tfisso\r\n");
  EXPECT_TRUE(smdialog::CanPaste(list));
  EXPECT_FALSE(smdialog::CanPaste("Nome\tK9\r\n"));
  EXPECT_FALSE(smdialog::PasteValueList(data, "Nome\tK9\r\n"));
  EXPECT_EQ(data.GetStr("Nome"), "K1");

  const struct {
    const char* line;
    bool taken;
    const char* field;
    const char* after;
  } cases[] = {{"Quantita\t15", false, "Quantita", "4"},     {"Quantita\t7\textra", true, "Quantita", "7"},
               {"Nome\tTROPPOLUNGO", false, "Nome", "K1"},   {"Tipo\t5", false, "Tipo", "Cavo"},
               {"Tipo\t1", true, "Tipo", "Linea"},           {"Nascosto\taperto", false, "Nascosto", "segreto"},
               {"Sola\taltro", false, "Sola", "fisso"},      {"Ignoto\t1", false, "Nome", "K1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(smdialog::PasteValueList(data, QStringLiteral("SMDATA_CLIPBOARD\r\n") + c.line), c.taken) << c.line;
    EXPECT_EQ(data.DisplayText(*data.GetField(c.field)), c.after) << c.line;
  }
  TDodirData none;
  none.AddField("X", smString, 0, "", "", 0)->SetVisible(false);
  EXPECT_EQ(smdialog::CopyValueList(none), "");

  const QString table = smdialog::CopyTable(data);
  EXPECT_TRUE(table.startsWith("Generale\r\nNome\tK1\r\nTipo\tLinea\r\n\r\nMisure\r\n"));
  EXPECT_FALSE(table.contains("Nascosto"));
  // A colour cell shows no text, so the table copies its description alone.
  EXPECT_TRUE(table.contains("\r\nColore\r\n")) << table.toStdString();
}

// Each start size on its own; no title panel without a title, navigator or not; the top row
// of the grid kept across a build.
TEST(DodirDialog, StartSizesTheTitlePanelAndTheTopRow) {
  TDodirData data;
  for (int i = 0; i < 40; ++i) data.AddField(QStringLiteral("Riga%1").arg(i), smString, 0, "", "", 0);
  data.StartWidth = 400;
  data.ShowNavigator = true;
  auto dialog = Dialog(data);
  EXPECT_EQ(dialog->width(), dialog->ScaleValue(400));
  EXPECT_FALSE(dialog->findChild<QWidget*>("PanelTitle")->isVisibleTo(dialog.get()));
  QScrollBar* scroll = dialog->Grid()->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 3);
  scroll->setValue(3);
  dialog->Grid()->setCurrentIndex(FindRow(dialog->Grid(), "Riga5", 1));  // in view
  dialog->Rebuild();
  EXPECT_EQ(scroll->value(), 3);
  EXPECT_EQ(dialog->Grid()->currentIndex(), FindRow(dialog->Grid(), "Riga5", 1));
}

// The navigator's up arrow goes to the previous row, its down arrow to the next; each move
// rebuilds the grid on the row reached.
TEST(DodirDialog, NavigatorUpIsThePreviousRow) {
  TDodirData data;
  data.AddField("Nome", smString, 0, "Nome", "", 0);
  data.ShowNavigator = true;
  for (const char* name : {"A", "B", "C"}) {
    data.SetCurRow(data.AddRow());
    data.SetValue("Nome", name);
  }
  data.SetCurRow(1);
  auto dialog = Dialog(data);
  auto* nav = dialog->findChild<QSpinBox*>("UpDownNav");
  ASSERT_NE(nav, nullptr);
  nav->stepUp();
  EXPECT_EQ(data.CurRow(), 0);
  EXPECT_EQ(FindRow(dialog->Grid(), "Nome", 1).data().toString(), "A");
  nav->stepUp();  // no row before the first
  EXPECT_EQ(data.CurRow(), 0);
  nav->stepDown();
  nav->stepDown();
  EXPECT_EQ(data.CurRow(), 2);
  EXPECT_EQ(FindRow(dialog->Grid(), "Nome", 1).data().toString(), "C");
}

TEST(DodirDialog, ColumnShareEditsAndTheValidationMessage) {
  RegWriteInt(kKey, "ColW", 950);
  EXPECT_EQ(smdialog::ColumnShare(50), 100);
  TDodirData data;
  Define(data);
  data.RegKey = kKey;
  data.ChangeOnEndCellEdit = true;
  {
    auto dialog = Dialog(data);
    EXPECT_EQ(dialog->ColumnTag(), 900);
    QTreeView* grid = dialog->Grid();
    EXPECT_NEAR(grid->columnWidth(0), grid->viewport()->width() * 0.9, 2);

    // Typing changes nothing until the edit ends.
    const QModelIndex name = FindRow(grid, "Nome", 1);
    grid->setCurrentIndex(name);
    grid->edit(name);
    auto* edit = grid->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "K7");
    EXPECT_EQ(data.GetStr("Nome"), "K1");
    QTest::keyClick(edit, Qt::Key_Return);
    ctltest::ProcessEvents();
    EXPECT_EQ(data.GetStr("Nome"), "K7");

    // A list choice is taken at once, while the list is still open.
    const QModelIndex kind = FindRow(grid, "Tipo", 1);
    grid->setCurrentIndex(kind);
    grid->edit(kind);
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(data.GetInt("Tipo"), 1);
    // Taken at once, the choice is also put back at once by Escape.
    QTest::keyClick(combo, Qt::Key_Escape);
    ctltest::ProcessEvents();
    EXPECT_EQ(data.GetInt("Tipo"), 2);
    dialog->reject();
  }
  EXPECT_EQ(data.GetStr("Nome"), "K1");  // cancelled: the rows keep their values
  EXPECT_EQ(RegReadInt(kKey, "ColW", 0, false), 900);

  // Embedded: 1028 answers 1 when validation fails and focuses the named field.
  QWidget host;
  host.resize(320, 400);
  data.OnValidateData = [](TDodirData& d, bool& valid) {
    valid = d.GetInt("Quantita") > 5;
    if (!valid) d.FocusOnField = "Quantita";
  };
  TFormSMDialog* embedded = CreateDodirDataDialog(data, &host, true);
  host.show();
  ctltest::ProcessEvents();
  EXPECT_EQ(embedded->parentWidget(), &host);
  EXPECT_FALSE(embedded->ButtonOK()->isVisibleTo(embedded));
  EXPECT_EQ(win::SendMessage(embedded->Handle(), WM_SMDATA_VALIDATE, 0, 0), 1);
  EXPECT_EQ(embedded->Grid()->currentIndex(), FindRow(embedded->Grid(), "Quantit\u00e0", 1));
  // The value being typed counts: 1028 takes it before asking.
  auto* spin = embedded->Grid()->findChild<QSpinBox*>();
  ASSERT_NE(spin, nullptr);
  spin->selectAll();
  QTest::keyClicks(spin, "8");
  EXPECT_EQ(win::SendMessage(embedded->Handle(), WM_SMDATA_VALIDATE, 0, 0), 0);
  EXPECT_EQ(data.GetInt("Quantita"), 8);  // committed by the successful validation
  delete embedded;
}

TEST(DodirDialog, LightAndDarkColourSets) {
  const QPalette saved = QApplication::palette();
  for (bool dark : {false, true}) {
    if (dark) {
      QPalette p = saved;
      p.setColor(QPalette::Window, QColor(45, 45, 48));
      p.setColor(QPalette::Button, QColor(60, 60, 64));
      p.setColor(QPalette::Base, QColor(30, 30, 30));
      p.setColor(QPalette::Text, QColor(230, 230, 230));
      p.setColor(QPalette::WindowText, QColor(230, 230, 230));
      QApplication::setPalette(p);
    }
    TDodirData data;
    Define(data);
    data.GetField("Attivo")->SetHighlight(true);
    data.GetField("Quantita")->Valid = false;
    auto dialog = Dialog(data);
    dialog->resize(360, 480);
    QTreeView* grid = dialog->Grid();
    grid->setCurrentIndex(FindRow(grid, "Nome", 1));
    ctltest::ProcessEvents();
    const TQnGridColorsRec colors = GridColors(dark, QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(FindRow(grid, "Nome", 0).data(Qt::BackgroundRole).value<QBrush>().color(), colors.Desc);
    EXPECT_EQ(FindRow(grid, "Misure", 0).data(Qt::BackgroundRole).value<QBrush>().color(), colors.Group);
    EXPECT_EQ(FindRow(grid, "Sola lettura", 1).data(Qt::BackgroundRole).value<QBrush>().color(), colors.Info);
    EXPECT_EQ(FindRow(grid, "Quantit\u00e0", 1).data(Qt::BackgroundRole).value<QBrush>().color(), colors.Invalid);
    EXPECT_EQ(FindRow(grid, "Colore", 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_EQ(colors.Desc, dark ? QColor(0x32, 0x3C, 0x48) : QColor(0xF6, 0xFA, 0xFE));
    ctltest::SaveScreenshot(dialog.get(), dark ? "dark" : "light");
  }
  QApplication::setPalette(saved);
}

TEST(DodirDialog, TypedTextTakenAtOnceCorrectedAtTheEndAndUndone) {
  win::ScriptedMessagePresenter messages;
  TDodirData data;
  Define(data);
  QStringList told;
  data.OnChangeData = [&](TDodirData& d, const QString& field, TSMChangeDataStatus status, bool&) {
    if (status == csOnEdit) told << field + "=" + d.GetStr(field);
  };
  auto dialog = Dialog(data);
  QTreeView* grid = dialog->Grid();

  // Every change of the text is taken as it is typed.
  auto* edit = EditorOf<QLineEdit>(grid, FindRow(grid, "Nome", 1));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "K7");
  EXPECT_EQ(data.GetStr("Nome"), "K7");
  EXPECT_EQ(told, (QStringList{"Nome=K", "Nome=K7"}));
  QTest::keyClick(edit, Qt::Key_Return);
  ctltest::ProcessEvents();
  EXPECT_EQ(told.size(), 2);  // the end of the edit changed nothing more

  // Escape puts back the value the cell had when the edit began.
  edit = EditorOf<QLineEdit>(grid, FindRow(grid, "Nome", 1));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "ZZ");
  EXPECT_EQ(data.GetStr("Nome"), "ZZ");
  QTest::keyClick(edit, Qt::Key_Escape);
  ctltest::ProcessEvents();
  EXPECT_EQ(data.GetStr("Nome"), "K7");
  EXPECT_EQ(FindRow(grid, "Nome", 1).data().toString(), "K7");

  // An integer edits with spin buttons; out of range it stands while typed and is brought
  // within the range when the edit ends, without a message.
  auto* spin = EditorOf<QSpinBox>(grid, FindRow(grid, "Quantit\u00e0", 1));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->value(), 4);
  spin->selectAll();
  QTest::keyClicks(spin, "12");
  EXPECT_EQ(data.GetInt("Quantita"), 12);
  QTest::keyClick(spin, Qt::Key_Return);
  ctltest::ProcessEvents();
  EXPECT_EQ(data.GetInt("Quantita"), 10);
  EXPECT_EQ(FindRow(grid, "Quantit\u00e0", 1).data().toString(), "10");
  spin = EditorOf<QSpinBox>(grid, FindRow(grid, "Quantit\u00e0", 1));
  ASSERT_NE(spin, nullptr);
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(data.GetInt("Quantita"), 11);
  QTest::keyClick(spin, Qt::Key_Return);
  ctltest::ProcessEvents();
  EXPECT_EQ(data.GetInt("Quantita"), 10);
  EXPECT_TRUE(messages.shown().empty());
}

TEST(DodirDialog, EditorsButtonsAndTheActiveRow) {
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DateSeparator = '/';
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  TDodirData data;
  data.AddField("Numero", smInt, 0, "Numero", "", 0);
  data.AddField("Data", smDate, 0, "Data", "", 0);
  data.AddField("Colore", smColor, 0, "Colore", "", 0);
  data.AddField("Scelta", smString, 0, "Scelta", "", 0)->OnFieldClick = [](TDodirData& d, const QString& f,
                                                                              bool& changed) {
    d.SetValue(f, d.GetStr(f) + "+");
    changed = true;
  };
  TSMField* list = data.AddField("Lista", smString, 0, "Lista", "", 0);
  list->AddItem("A", "");
  list->AddItem("B", "");
  QStringList clicks;
  data.OnChangeData = [&](TDodirData&, const QString& field, TSMChangeDataStatus status, bool& changed) {
    if (status != csOnClick) return;
    clicks << field;
    changed = true;
  };
  data.SetValue("Scelta", "s");
  auto dialog = Dialog(data);
  QTreeView* grid = dialog->Grid();

  // Opening an editor on mixed values leaves them mixed.
  data.SetValue("Numero", 7);
  data.SetValueUndefined("Numero", true);
  dialog->Refresh();
  EXPECT_EQ(FindRow(grid, "Numero", 1).data().toString(), "<Varie>");
  EXPECT_NE(EditorOf<QSpinBox>(grid, FindRow(grid, "Numero", 1)), nullptr);
  EXPECT_TRUE(data.IsValueUndefined("Numero"));
  auto* combo = EditorOf<QComboBox>(grid, FindRow(grid, "Lista", 1));
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isEditable());  // the items are suggestions only
  auto* date = EditorOf<QLineEdit>(grid, FindRow(grid, "Data", 1));
  ASSERT_NE(date, nullptr);
  EXPECT_TRUE(date->inputMask().startsWith("99/99/9999"));
  date->setCursorPosition(0);
  QTest::keyClicks(date, "01022024");
  QTest::keyClick(date, Qt::Key_Return);
  ctltest::ProcessEvents();
  EXPECT_EQ(data.GetStr("Data"), "01/02/2024");

  // Colour and field-button cells carry their button; a number does not.
  EXPECT_TRUE(dialog->CellButtonRect(FindRow(grid, "Numero", 1)).isEmpty());
  const QRect colourButton = dialog->CellButtonRect(FindRow(grid, "Colore", 1));
  const QRect fieldButton = dialog->CellButtonRect(FindRow(grid, "Scelta", 1));
  ASSERT_FALSE(colourButton.isEmpty());
  ASSERT_FALSE(fieldButton.isEmpty());
  EXPECT_EQ(fieldButton.right(), grid->visualRect(FindRow(grid, "Scelta", 1)).right());

  // The field's button: its handler, then every field told of the click, as a dialog.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, fieldButton.center());
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, fieldButton.center());
  EXPECT_EQ(data.GetStr("Scelta"), "s+");
  EXPECT_EQ(clicks, (QStringList{"Numero", "Data", "Colore", "Scelta", "Lista"}));
  EXPECT_EQ(FindRow(grid, "Scelta", 1).data().toString(), "s+");
  // While the cell is edited the same button sits in its editor.
  auto* edit = EditorOf<QLineEdit>(grid, FindRow(grid, "Scelta", 1));
  ASSERT_NE(edit, nullptr);
  auto* inEditor = edit->findChild<QAction*>("FieldButton");
  ASSERT_NE(inEditor, nullptr);
  inEditor->trigger();
  EXPECT_EQ(data.GetStr("Scelta"), "s++");

  // The colour button opens the colour dialog on the present colour.
  QColor offered;
  qn::OnNextModal([&offered](QWidget* modal) {
    auto* box = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(box, nullptr);
    offered = box->currentColor();
    box->setCurrentColor(QColor(0, 128, 255));
    box->accept();
  });
  data.SetValue("Colore", 0x0000FF);
  dialog->Refresh();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, colourButton.center());
  EXPECT_EQ(offered, QColor(255, 0, 0));
  EXPECT_EQ(data.GetInt("Colore"), 0xFF8000);
  EXPECT_EQ(FindRow(grid, "Colore", 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 255));

  // The current row's description is bold in the active-row colour, and only that one.
  const QColor active = GridColors(false, QApplication::palette().color(QPalette::Base)).ActiveRow;
  grid->setCurrentIndex(FindRow(grid, "Numero", 1));
  EXPECT_TRUE(FindRow(grid, "Numero", 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(FindRow(grid, "Numero", 0).data(Qt::ForegroundRole).value<QBrush>().color(), active);
  grid->setCurrentIndex(FindRow(grid, "Data", 1));
  EXPECT_FALSE(FindRow(grid, "Numero", 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_NE(FindRow(grid, "Numero", 0).data(Qt::ForegroundRole).value<QBrush>().color(), active);
  EXPECT_TRUE(FindRow(grid, "Data", 0).data(Qt::FontRole).value<QFont>().bold());

  // Embedded, only the clicked field hears of the click.
  clicks.clear();
  QWidget host;
  host.resize(320, 400);
  std::unique_ptr<TFormSMDialog> embedded(CreateDodirDataDialog(data, &host, true));
  host.show();
  ctltest::ProcessEvents();
  const QRect button = embedded->CellButtonRect(FindRow(embedded->Grid(), "Scelta", 1));
  QTest::mousePress(embedded->Grid()->viewport(), Qt::LeftButton, {}, button.center());
  EXPECT_EQ(clicks, QStringList{"Scelta"});
  FormatSettings() = saved;
}

TEST(DodirDialog, ImagesBeforeDescriptionsAndResourcePictures) {
  win::ScriptedMessagePresenter messages;
  const QString dir = qntest::freshDir("dodir_pictures");
  QImage title(100, 40, QImage::Format_RGB32);
  title.fill(Qt::red);
  ASSERT_TRUE(title.save(dir + "/TitoloPic.bmp", "BMP"));
  QImage hint(20, 90, QImage::Format_RGB32);
  hint.fill(Qt::green);
  ASSERT_TRUE(hint.save(dir + "/SuggPic.png", "PNG"));
  ASSERT_TRUE(hint.save(dir + "/IconaPic.png", "PNG"));
  (void)ResourceImage("TLV_EXP1", "png");  // the module's own resources stay in the search path
  QDir::addSearchPath("qnres", dir);

  TDodirData data;
  Define(data);
  data.TitleBmp = "TitoloPic";
  data.FormIcon = "IconaPic";
  data.GetField("Nome")->HintBmp = "SuggPic";

  TImageList images(nullptr, 16, 16);
  for (QColor c : {QColor(Qt::red), QColor(Qt::blue)}) {
    QImage square(16, 16, QImage::Format_RGB32);
    square.fill(c);
    images.Add(square);
  }
  std::unique_ptr<TFormSMDialog> dialog(CreateDodirDataDialog(data, nullptr, false));
  dialog->SmImages = &images;
  // Nome carries a red and a blue image; the red one turns blue under the mouse.
  dialog->OnGetDodirImageIndex = [](TFormSMDialog&, TSMField& f, int position, int& image, int& over) {
    if (f.Name != "Nome" || position > 1) return;
    image = position;
    over = position == 0 ? 1 : -1;
  };
  QStringList clicked;
  dialog->OnDodirImageClick = [&](TFormSMDialog&, TSMField& f, int position) {
    clicked << f.Name + ":" + QString::number(position);
  };
  dialog->resize(360, 480);
  dialog->show();
  ctltest::ProcessEvents();
  QTreeView* grid = dialog->Grid();

  auto* titleImage = dialog->findChild<QLabel*>("ImageTitle");
  ASSERT_NE(titleImage, nullptr);
  EXPECT_TRUE(titleImage->isVisible());
  EXPECT_EQ(titleImage->pixmap().width(), 64);  // shown at most 64 x 64
  EXPECT_FALSE(dialog->windowIcon().isNull());

  grid->setCurrentIndex(FindRow(grid, "Nome", 1));
  ctltest::ProcessEvents();
  auto* hintImage = dialog->findChild<QLabel*>("ImageHint");
  ASSERT_NE(hintImage, nullptr);
  EXPECT_TRUE(hintImage->isVisible());
  EXPECT_GE(dialog->findChild<QWidget*>("PanelHint")->height(), 90 + 16);

  const QRect cell = grid->visualRect(FindRow(grid, "Nome", 0));
  const int edge = dialog->ScaleValue(2);
  const QPoint first(cell.left() + edge + 8, cell.center().y());
  const QPoint second(first.x() + 16 + 2 * edge, first.y());
  QImage shot = ctltest::Grab(grid->viewport());
  EXPECT_EQ(QColor(shot.pixel(first)), QColor(Qt::red));
  EXPECT_EQ(QColor(shot.pixel(second)), QColor(Qt::blue));
  EXPECT_EQ(dialog->ImagePositionAt(FindRow(grid, "Nome", 0), second), 1);
  EXPECT_EQ(dialog->ImagePositionAt(FindRow(grid, "Nome", 0), QPoint(second.x() + 16 + 2 * edge, first.y())), -1);
  EXPECT_EQ(dialog->ImagePositionAt(FindRow(grid, "Tipo", 0), first), -1);

  QMouseEvent move(QEvent::MouseMove, first, grid->viewport()->mapToGlobal(first), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(grid->viewport(), &move);
  ctltest::ProcessEvents();
  shot = ctltest::Grab(grid->viewport());
  EXPECT_EQ(QColor(shot.pixel(first)), QColor(Qt::blue));
  ctltest::SaveScreenshot(dialog.get(), "images");
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, second);
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x() + 40, cell.center().y()));
  EXPECT_EQ(clicked, QStringList{"Nome:1"});
  EXPECT_TRUE(messages.shown().empty());
  dialog.reset();

  // A title picture that is not there says so, and the title shows without it.
  data.TitleBmp = "Nessuna";
  dialog.reset(CreateDodirDataDialog(data, nullptr, false));
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "Resource Nessuna not found");
  EXPECT_FALSE(dialog->findChild<QLabel*>("ImageTitle")->isVisibleTo(dialog.get()));
}
