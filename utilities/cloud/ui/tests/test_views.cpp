// The folder tree and the file list of the cloud files dialog against the stand-in service:
// the ".." item, masks, orders, sizes, collapsed folders across a reload, the usage in the
// caption once per login, the masks combo and the panels of each mode.
#include "ui_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace cloudui;
using namespace qn::cloud;

namespace {

QTreeWidgetItem* TreeItem(TFormStorageFiles* form, const QString& text) {
  const auto found = form->TVFolders->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

void OpenFolder(TFormStorageFiles* form, const QString& id) {
  form->SelectListItem(id);
  form->LVFilesDblClick();
  WaitFor([&] { return form->Storage()->ExecuteCount() == 0 && form->CurrentFolderID() == id; });
}

}  // namespace

TEST_F(CloudDialog, ListsTreeOrdersSizesAndUsage) {
  TFormStorageFiles* form = Make(0);
  Show(form);
  EXPECT_EQ(form->CurrentFolderID(), "r");
  // Root: no "..", folders first, then files, A-Z case ignored.
  EXPECT_EQ(ListCaptions(form), (QStringList{"a", "B", "ord", "Projects", "grande.zip", "Impianto.SCHX", "note.txt",
                                             "vuoto.schx", "x.schx"}));
  auto size = [&](const QString& id) { return form->GetItemByID(id)->text(2); };
  EXPECT_EQ(size("f4"), "");
  EXPECT_EQ(size("f5"), "1 GB");
  // Tree: ordinal order of the texts.
  EXPECT_EQ(TreeTexts(form), (QStringList{"Studio Rossi", "  B", "  Projects", "  a", "  ord"}));
  EXPECT_TRUE(WaitFor([&] { return !form->UsageString().isEmpty(); }));
  EXPECT_EQ(form->UsageString(), "[1.5/10 GB]");
  EXPECT_TRUE(form->windowTitle().startsWith("ZE Deder [Mario Rossi] [1.5/10 GB]")) << form->windowTitle().toStdString();

  // A sub-folder starts with "..", its files in caption order.
  OpenFolder(form, "ord");
  EXPECT_EQ(ListCaptions(form), (QStringList{"..", "A", "a2", "b"}));
  form->SelectListItem(QString());  // ".."
  form->LVFilesDblClick();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && form->CurrentFolderID() == "r"; }));

  // B is collapsed by the user; a reload keeps it so, and the usage is not asked again.
  OpenFolder(form, "bb");
  form->SelectListItem(QString());
  form->LVFilesDblClick();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && form->CurrentFolderID() == "r"; }));
  ASSERT_TRUE(TreeItem(form, "B"));
  TreeItem(form, "B")->setExpanded(false);
  ASSERT_TRUE(TreeItem(form, "Studio Rossi")->isExpanded());
  form->ActionUpdate->trigger();
  EXPECT_TRUE(WaitFor([&] { return Idle(form) && TreeItem(form, "B"); }));
  EXPECT_FALSE(TreeItem(form, "B")->isExpanded());
  EXPECT_TRUE(TreeItem(form, "Studio Rossi")->isExpanded());
  EXPECT_EQ(form->UsageRequests(), 1);
  EXPECT_EQ(Sent("/usages").size(), 1);
  Shot(form, "cloud_files_mode0");
  Free(form);
}

TEST_F(CloudDialog, MasksFilterFilesButNotFolders) {
  const QList<TStorageFileMask> masks{{"*.schx", "Schemi"}, {"*.zip", "Archivi"}};
  TFormStorageFiles* form = Make(3, "C:\\Job\\Impianto.ZIP", masks);
  EXPECT_EQ(form->ComboBoxMasks->count(), 3);
  EXPECT_EQ(form->ComboBoxMasks->itemText(2), "Tutti i file (*.*)");
  EXPECT_EQ(form->ComboBoxMasks->currentIndex(), 1);
  Show(form);
  form->ComboBoxMasks->setCurrentIndex(0);
  emit form->ComboBoxMasks->activated(0);
  EXPECT_EQ(ListCaptions(form), (QStringList{"a", "B", "ord", "Projects", "Impianto.SCHX", "vuoto.schx", "x.schx"}));
  form->ComboBoxMasks->setCurrentIndex(2);
  emit form->ComboBoxMasks->activated(2);
  EXPECT_EQ(ListCaptions(form).size(), 9);
  Shot(form, "cloud_files_mode3");
  Free(form);

  const struct {
    int mode;
    QList<TStorageFileMask> masks;
    bool comboEnabled, okVisible, uploadVisible, editFile2Visible;
    const char* cancel;
  } cases[] = {
      {1, {}, false, true, false, false, "Annulla"},
      {3, masks, true, true, false, true, "Annulla"},
      {0, masks, true, false, true, false, "C&hiudi"},
      {4, masks, true, false, false, false, "C&hiudi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TFormStorageFiles* f = Make(c.mode, "C:\\Job\\Impianto", c.masks);
    Show(f);
    if (c.mode >= 1 && c.mode <= 3) {
      EXPECT_EQ(f->ComboBoxMasks->isEnabled(), c.comboEnabled);
      // "Tutti i file" ends the list, also when there are no masks.
      EXPECT_EQ(f->ComboBoxMasks->count(), c.masks.size() + 1);
      EXPECT_EQ(f->ComboBoxMasks->itemText(c.masks.size()), "Tutti i file (*.*)");
    }
    if (c.mode == 3 && !c.masks.isEmpty()) {
      EXPECT_EQ(f->ComboBoxMasks->currentIndex(), 0);  // no extension
    }
    EXPECT_EQ(f->ButtonOk->isVisible(), c.okVisible);
    EXPECT_EQ(f->ActionUpload->isVisible(), c.uploadVisible);
    EXPECT_EQ(f->ActionDownload->isVisible(), c.uploadVisible);
    EXPECT_EQ(f->EditFile2->isVisible(), c.editFile2Visible);
    EXPECT_EQ(f->ButtonCancel->text(), c.cancel);
    Free(f);
  }
}
