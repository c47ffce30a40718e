// The cloud files dialog through the utilities library's export, called as another module
// calls it (Toolbench122.so loaded by name), against the loopback stand-in of the service.
#include "common/settings/registry_routines.h"
#include "qn_test_env.h"
#include "toolbench.h"
#include "ui_helpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <dlfcn.h>

#include <vector>

namespace {

using namespace cloudui;

class ZeDederExport : public CloudDialog {
 protected:
  void SetUp() override {
    CloudDialog::SetUp();
    library = dlopen(qPrintable(qntest::binDir() + "/Toolbench122.so"), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    storage = reinterpret_cast<decltype(&ZeDederStorage)>(dlsym(library, "ZeDederStorage"));
    ASSERT_NE(storage, nullptr);
  }
  void* library = nullptr;
  decltype(&ZeDederStorage) storage = nullptr;
};

TEST_F(ZeDederExport, OneFileTypePerMaskAndTheNameCutToTheCallersBuffer) {
  QStringList types;
  AnswerModal(nullptr, [&](QWidget* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("LVFiles");
    auto* stop = dialog->findChild<QAction*>("ActionStop");
    WaitFor([&] { return list->topLevelItemCount() > 0 && !stop->isEnabled(); });
    auto* masks = dialog->findChild<QComboBox*>("ComboBoxMasks");
    for (int i = 0; i < masks->count(); ++i) types << masks->itemText(i);
    dialog->findChild<QLineEdit*>("EditFile1")->setText("/" + QString(300, u'n'));
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == "Annulla") button->click();
  });
  std::vector<char16_t> buffer(TB_CLOUD_FILE_BUFFER_CHARS + 8, u'\xAAAA');
  buffer[0] = 0;
  int32_t flag = 7;
  const int32_t result = storage(0, 3, buffer.data(), u"Schemi|*.schx|Tutti||", &flag, nullptr);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(flag, 0);
  // The pair without a mask is left out; the dialog adds its own "all files".
  EXPECT_EQ(types, QStringList({"Schemi", "Tutti i file (*.*)"}));
  const QString name = QString::fromUtf16(buffer.data());
  EXPECT_EQ(name, "/" + QString(TB_CLOUD_FILE_BUFFER_CHARS - 2, u'n'));
  for (size_t i = TB_CLOUD_FILE_BUFFER_CHARS; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], u'\xAAAA');
}

TEST_F(ZeDederExport, AFailedLoginGivesTwoAndShowsNoFilesDialog) {
  qn::RegWriteBool(kKey, "DX2", false);  // access not kept: the login asks
  qn::RegWriteStr(kKey, "DX1", QString());  // and no password stored: a cancelled prompt is a no
  bool filesShown = false;
  AnswerModal(nullptr, [&](QWidget* dialog) {
    filesShown = dialog->objectName() == "FormStorageFiles";
    static_cast<QDialog*>(dialog)->reject();
  });
  char16_t buffer[TB_CLOUD_FILE_BUFFER_CHARS] = u"keep.schx";
  int32_t flag = 7;
  EXPECT_EQ(storage(0, 1, buffer, nullptr, &flag, nullptr), 2);
  EXPECT_FALSE(filesShown);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(QString::fromUtf16(buffer), "keep.schx");
}

}  // namespace
