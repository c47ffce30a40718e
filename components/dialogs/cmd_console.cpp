#include "components/dialogs/cmd_console.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "components/dialogs/dialog_buttons.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

const QString kConsoleKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Console");

struct TCommandItem {
  const char* caption;
  bool hasPreferences;
};
// Item n is bit n of the mask.
constexpr TCommandItem kCommands[] = {
    {"Numerazione dei fogli", true},
    {"Inserimento dei nodi", false},
    {"Siglatura dei simboli", true},
    {"Numerazione morsetti e connettori", true},
    {"Disegno dei cross reference", true},
    {"Analisi dei fili", true},
    {"Duziduramento tabelle", false},
    {"Esporta distinta base", true},
    {"&Pubblica su PDF...", true},
};

// A menu caption as a list entry: without the accelerator, the ellipsis and a colon.
QString ItemCaption(const char* caption) {
  return ResourceText(caption).remove(QLatin1Char('&')).remove(QStringLiteral("...")).remove(QLatin1Char(':'));
}

int SelectedIndex(const QTreeWidget* list) {
  QTreeWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
}

}  // namespace

TFormCmdConsole::TFormCmdConsole(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Elaborazione dello schema"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(ResourceText("Selezionare la sequenza di comandi da  eseguire"), this));

  ListCommands = new QTreeWidget(this);
  ListCommands->setColumnCount(1);
  ListCommands->setHeaderLabels({ResourceText("Comando")});
  ListCommands->setRootIsDecorated(false);
  const int32_t stored = RegReadInt(kConsoleKey, QStringLiteral("Params"), 0, true);
  for (size_t i = 0; i < std::size(kCommands); ++i) {
    auto* item = new QTreeWidgetItem(ListCommands, {ItemCaption(kCommands[i].caption)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, (stored & (1 << i)) != 0 ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(ListCommands, 1);

  auto* group = new QGroupBox(this);
  auto* groupRow = new QHBoxLayout(group);
  LabelDescription = new QLabel(group);
  LabelDescription->setMinimumWidth(300);  // the longest command's caption in full
  ButtonPreferences = new QPushButton(ResourceText("Preferenze..."), group);
  groupRow->addWidget(LabelDescription, 1);
  groupRow->addWidget(ButtonPreferences);
  layout->addWidget(group);

  QPushButton* ok = AddOkCancelRow(this, layout).ok;

  connect(ListCommands, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(ListCommands, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (ButtonPreferences->isEnabled()) ButtonPreferences->click();
  });
  connect(ButtonPreferences, &QPushButton::clicked, this, [this] { PreferencesClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClicked(); });
  SelectionChanged();
}

void TFormCmdConsole::SelectionChanged() {
  const int index = SelectedIndex(ListCommands);
  const bool offered = index >= 0 && kCommands[index].hasPreferences;
  LabelDescription->setText(offered ? ResourceText("Preferenze di \"%s\"")
                                          .replace(QStringLiteral("%s"), ListCommands->topLevelItem(index)->text(0))
                                    : QString());
  ButtonPreferences->setEnabled(offered);
}

void TFormCmdConsole::PreferencesClicked() {
  const int index = SelectedIndex(ListCommands);
  Selected = index >= 0 ? int32_t(1) << index : 0;
  done(kConsolePreferences);
}

void TFormCmdConsole::OkClicked() {
  int32_t mask = 0;
  for (int i = 0; i < ListCommands->topLevelItemCount(); ++i)
    if (ListCommands->topLevelItem(i)->checkState(0) == Qt::Checked) mask |= int32_t(1) << i;
  if (mask == 0) {
    AppMessageBox(ResourceText("Nessuna operazione selezionata."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
    return;
  }
  Params = mask;
  RegWriteInt(kConsoleKey, QStringLiteral("Params"), mask);
  accept();
}

int RunSetupCmdConsole(quintptr owner, int32_t freeConsole, int32_t* out) {
  int32_t ignored = 0;
  int32_t& result = out ? *out : ignored;
  result = 0;
  if (freeConsole != 0) {
    FreeKeptForm(TKeptFormSlot::CmdConsole);
    return 2;
  }
  StoreOwnerWindow(owner);
  InitExportCall();
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
  auto* console = KeptFormAs<TFormCmdConsole>(TKeptFormSlot::CmdConsole);
  if (!console) {
    console = NewForm<TFormCmdConsole>();
    KeepForm(TKeptFormSlot::CmdConsole, console, [](void* kept) { delete static_cast<TFormCmdConsole*>(kept); });
  }
  const int modal = qn::ExecModal(*console);
  if (modal == QDialog::Accepted) result = console->Params;
  if (modal == kConsolePreferences) result = console->Selected;
  return modal == QDialog::Rejected ? 2 : modal;
}

}  // namespace qn::partkit
