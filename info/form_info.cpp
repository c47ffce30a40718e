#include "info/form_info.h"

#include "common/forms/owner_window.h"
#include "common/forms/qn_dlg_form.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "common/paths/install_root.h"
#include "info/form_wait.h"
#include "info/report_info.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn::info {
namespace {

QTreeWidgetItem* AddFileItem(QTreeWidget* list, const TFileRow& row) {
  auto* item = new QTreeWidgetItem(list, {row.Caption, row.Size, row.Date, row.Version, row.Folder});
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

int CallDatiDitta(quint64 owner, const QString& text) {
  using DatiDittaProc = int32_t (*)(uintptr_t, const char16_t*);
  win::HMODULE module = LoadModule(QLatin1String(TOOLBENCH_MODULE));
  auto proc = module ? reinterpret_cast<DatiDittaProc>(win::GetProcAddress(module, "QnDatiDitta")) : nullptr;
  if (!proc) return 0;
  char16_t buffer[261] = {};
  const std::u16string chars = text.left(260).toStdU16String();
  std::copy(chars.begin(), chars.end(), buffer);
  return proc(uintptr_t(owner ? owner : HandleDll()), buffer);
}

TFormInfo::TFormInfo(QWidget* parent) : QDialog(parent) {
  setWindowTitle(ResourceText("Informazioni sui prodotti Norvane"));
  setWindowIcon(QGuiApplication::windowIcon());
  ListViewPatch = new QTreeWidget;
  ListViewPatch->setHeaderLabels({ResourceText("Duziduramento installato"), ResourceText("Descrizione")});
  ListViewPatch->setColumnWidth(0, ScaleByScreenPpi(170));
  ListViewPatch->setColumnWidth(1, ScaleByScreenPpi(430));
  ListViewPatch->setRootIsDecorated(false);
  auto* notices = new QLabel(ResourceText("I seguenti componenti sono utilizzati secondo la licenza Mozilla Public License:") +
                             QStringLiteral(
      "<br>"
      "- <a href=\"https://glscene.sourceforge.net\">GLScene</a><br>"
      "- <a href=\"https://github.com/EricGrange/DWScript\">DWScript</a><br>"
      "- <a href=\"https://github.com/TurboPack/RibbonFramework\">Windows Ribbon Framework</a><br>"
      "Copyright (C) the Windows Ribbon Framework authors"));
  notices->setOpenExternalLinks(true);
  ListView = new QTreeWidget;
  ListView->setHeaderLabels({ResourceText("Nome del file"), ResourceText("Dimensione"), ResourceText("Data"),
                             ResourceText("Versione"), ResourceText("Percorso")});
  const int widths[] = {90, 70, 120, 80, 280};
  for (int i = 0; i < 5; ++i) ListView->setColumnWidth(i, widths[i]);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);

  auto* buttonPrint = new QPushButton(ResourceText("S&tampa..."));
  auto* buttonSave = new QPushButton(ResourceText("C&opia"));
  auto* buttonClose = new QPushButton(ResourceText("&Chiudi"));
  buttonClose->setDefault(true);
  connect(buttonClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonSave, &QPushButton::clicked, this, &TFormInfo::ActionSalvaExecute);
  connect(buttonPrint, &QPushButton::clicked, this, [this] { ReportUtenze(Files, true); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& at) {
    QMenu menu;
    menu.addAction(buttonPrint->text(), buttonPrint, &QPushButton::click);
    menu.addAction(buttonSave->text(), this, &TFormInfo::ActionSalvaExecute);
    menu.addSeparator();
    menu.addAction(ResourceText("Anagrafica &ditta..."), this, &TFormInfo::ActionAnagraficaDittaExecute);
    menu.addAction(ResourceText("&Imposta pagina..."), this, &TFormInfo::ActionImpostaPaginaExecute);
    menu.exec(mapToGlobal(at));
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonPrint);
  buttons->addWidget(buttonSave);
  buttons->addStretch();
  buttons->addWidget(buttonClose);
  auto* column = new QVBoxLayout(this);
  column->addWidget(ListViewPatch, 1);
  column->addWidget(notices);
  column->addWidget(ListView, 3);
  column->addLayout(buttons);
  resize(680, 560);

  Patches = LoadPatchesOrWarn();
  for (const TPatchRow& patch : Patches) new QTreeWidgetItem(ListViewPatch, {patch.Name, patch.Description});
}

void TFormInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (start_) FillLists();
}

void TFormInfo::FillLists() {
  start_ = false;
  TFormWait wait;
  wait.show();
  QApplication::processEvents();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ListView->setUpdatesEnabled(false);
  Files = CollectFilesInfo([&](const TFileRow& row) {
    AddFileItem(ListView, row);
    wait.ShowFile(row.Caption);
  });
  ListView->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TFormInfo::ActionSalvaExecute() {
  const QString folder = InstallRootDir();
  const QString text = FilesInfoText(Patches, Files);
  // A file that was not written, or a clipboard that did not take the text, is said so:
  // the notice of success is shown only for what happened.
  QString reason;
  if (!SaveFilesInfoText(folder + QStringLiteral("/Aboutbox.txt"), text, &reason)) {
    AppMessageBox(QStringLiteral("Impossibile salvare il file \"Aboutbox.txt\" nella directory \"%1\": %2").arg(folder, reason),
                  win::MB_ICONWARNING, HandleOfWidget(this));
    return;
  }
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText(text);
  if (clipboard->text() != text) {
    AppMessageBox(QStringLiteral("File \"Aboutbox.txt\" salvato nella directory \"%1\"; impossibile copiarlo negli appunti.").arg(folder),
                  win::MB_ICONWARNING, HandleOfWidget(this));
    return;
  }
  AppMessageBox(QStringLiteral("File \"Aboutbox.txt\" salvato nella directory \"%1\" e copiato negli appunti.").arg(folder),
                win::MB_ICONINFORMATION, HandleOfWidget(this));
}

void TFormInfo::ActionAnagraficaDittaExecute() { CallDatiDitta(HandleOfWidget(this), QString()); }

void TFormInfo::ActionImpostaPaginaExecute() { CallPageSetup(HandleDll(), QString(), 0, QString()); }

}  // namespace qn::info
