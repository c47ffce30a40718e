// The extraction options dialog: the values it reads and stores under the current user's
// key, its enabling rules, the modal export and the Brazilian interface's refusal.
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "components/tables/exc_options.h"
#include "components_test_helpers.h"
#include "qn_box_log.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

using namespace qn::partkit;

namespace {

// The dialog is tested through the registry: the helpers seed values under kExcOptionsKey before a
// TFormExcOptions is built and read back what it left there. The form takes its values in while it
// is constructed, so a write made later does not reach its boxes. The last test goes through
// RunExcOptions, which returns only when the modal form is closed, so the callback that presses a
// button has to be registered before the call.
int ReadInt(const char* name) { return qn::RegReadInt(kExcOptionsKey, QString::fromLatin1(name), -1, false); }
bool ReadBool(const char* name) { return qn::RegReadBool(kExcOptionsKey, QString::fromLatin1(name), false); }
void WriteInt(const char* name, int value) { qn::RegWriteInt(kExcOptionsKey, QString::fromLatin1(name), value); }
void WriteBool(const char* name, bool value) { qn::RegWriteBool(kExcOptionsKey, QString::fromLatin1(name), value); }

}  // namespace

TEST(ExcOptions, GroupingAndTheSiglaExcludeEachOther) {
  // All three values are written first, so the outcome does not hang on what another test left
  // under the key.
  WriteBool("Schematics", true);
  WriteBool("WithSigla", false);
  WriteBool("Grouped", false);
  std::unique_ptr<TFormExcOptions> form(qn::NewForm<TFormExcOptions>());
  EXPECT_TRUE(form->CheckSigla->isEnabled() && form->CheckRaggruppa->isEnabled());
  form->CheckRaggruppa->setChecked(true);
  // The exclusion works by disabling the other box, not by unticking it.
  EXPECT_FALSE(form->CheckSigla->isEnabled());
  // Grouping is cleared before the other box gets its turn. Qt would let setChecked tick a
  // disabled box too, so a wrong order here would go unnoticed.
  form->CheckRaggruppa->setChecked(false);
  form->CheckSigla->setChecked(true);
  EXPECT_FALSE(form->CheckRaggruppa->isEnabled());
  // CheckSigla is ticked and enabled at this point, so this also shows that a ticked box is
  // disabled along with the other.
  form->CheckSchemi->setChecked(false);
  EXPECT_FALSE(form->CheckSigla->isEnabled() || form->CheckRaggruppa->isEnabled());
  form->CheckAvviaPralix->setChecked(false);
  EXPECT_FALSE(form->CheckNoOverwrite->isEnabled());
}

TEST(ExcOptions, LineModesAndWhatOkStores) {
  WriteBool("Lines", true);
  WriteInt("LinesMode", 0);
  {
    std::unique_ptr<TFormExcOptions> form(qn::NewForm<TFormExcOptions>());
    EXPECT_FALSE(form->CheckUpeLayer->isEnabled());
    EXPECT_FALSE(form->CheckZonaUbic->isEnabled());
    // click() emits clicked as a user's press does; setChecked would emit only toggled.
    form->RadioLineeUtenze->click();
    // This mode forces the tick and locks it; the next one leaves the box to the user.
    EXPECT_TRUE(form->CheckUpeLayer->isChecked());
    EXPECT_FALSE(form->CheckUpeLayer->isEnabled());
    EXPECT_TRUE(form->CheckZonaUbic->isEnabled());
    form->RadioLineeUtenzeSePresenti->click();
    EXPECT_TRUE(form->CheckUpeLayer->isEnabled());
    form->RadioLineeEtichette->click();
    // The tick forced by RadioLineeUtenze does not outlive the switch to this mode.
    EXPECT_FALSE(form->CheckUpeLayer->isChecked());
  }

  // A stored mode that is none of the three checks none; OK then stores 2, and disabled
  // boxes are stored with their states.
  WriteInt("LinesMode", 7);
  WriteBool("Lines", false);
  WriteBool("Terminals", true);
  WriteBool("StartPralix", false);
  WriteBool("NoOverwrite", false);
  std::unique_ptr<TFormExcOptions> form(qn::NewForm<TFormExcOptions>());
  EXPECT_FALSE(form->RadioLineeEtichette->isChecked() || form->RadioLineeUtenzeSePresenti->isChecked() ||
               form->RadioLineeUtenze->isChecked());
  EXPECT_FALSE(form->CheckTerminali->isEnabled());
  // The form already holds the tick it read. With the stored value now false, the true read back
  // at the end can only have been written by OK.
  WriteBool("Terminals", false);
  form->RadioTuttiDisegni->setChecked(true);
  form->ButtonOk->click();
  EXPECT_EQ(ReadInt("LinesMode"), 2);
  EXPECT_EQ(ReadInt("Mode"), 1);
  EXPECT_TRUE(ReadBool("Terminals"));
  EXPECT_FALSE(ReadBool("NoOverwrite"));
  EXPECT_FALSE(ReadBool("Lines"));
  EXPECT_TRUE(ReadBool("CheckCodes"));  // its default
}

TEST(ExcOptions, TheModalExportAndTheBrazilianInterface) {
  // Stored as false so that a tick wrongly saved by the cancelled dialog would show.
  WriteBool("Grouped", false);
  qn::OnNextModal([](QWidget* modal) {
    auto* form = dynamic_cast<TFormExcOptions*>(modal);
    ASSERT_NE(form, nullptr);
    parttest::Screenshot(form, QStringLiteral("exc_options"));
    form->CheckRaggruppa->setChecked(true);
    form->ButtonAnnulla->click();
  });
  EXPECT_EQ(RunExcOptions(0), 0);
  EXPECT_FALSE(ReadBool("Grouped"));

  // A callback serves one modal window, so the second run needs its own.
  qn::OnNextModal([](QWidget* modal) { static_cast<TFormExcOptions*>(modal)->ButtonOk->click(); });
  EXPECT_EQ(RunExcOptions(0), 1);

  qn::SetResourceTranslator([](const QString& builtIn) { return builtIn == QStringLiteral("Sì") ? QStringLiteral("Sim") : QString(); });
  qntest::BoxLog log;
  // A refusal returns 0 just as a cancelled dialog does; the logged box is what tells them apart.
  EXPECT_EQ(RunExcOptions(0), 0);
  // The translator is shared by the whole process. It is reset before the ASSERT below, which
  // would leave the test early on failure.
  qn::SetResourceTranslator({});
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes[0].contains("Comando non disponibile.")) << log.boxes[0].toStdString();
}
