// The merge dialog.
#include "pdf/merge/form_files.h"

#include "common/files/program_routines.h"
#include "common/messages/resource_text.h"
#include "common/forms/form_placement.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "controls/list_drag_manager.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pdf {

namespace {

constexpr int kDataRole = Qt::UserRole;

TPdfData* DataOf(const QListWidgetItem* item) { return static_cast<TPdfData*>(item->data(kDataRole).value<void*>()); }

}  // namespace

TFormFiles::TFormFiles() {
  setObjectName(QStringLiteral("FormFiles"));
  SetBorderStyle(bsSizeToolWin);
  SetPosition(poOwnerFormCenter);
  resize(680, 381);
  setWindowTitle(qn::ResourceText("Utilità"));
  LabelTitle = new QLabel(qn::ResourceText("Unisce più file pdf in un unico file pdf."), this);
  QnListView = new QListWidget(this);
  QnListView->setObjectName(QStringLiteral("QnListView"));
  QnListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ButtonAggiungi = new QPushButton(qn::ResourceText("&Aggiungi..."), this);
  ButtonElimina = new QPushButton(qn::ResourceText("Eli&mina"), this);
  ButtonSalva = new QPushButton(qn::ResourceText("&Salva..."), this);
  CheckBoxPDFA = new QCheckBox(qn::ResourceText("Salva pdf in formato PDF/A"), this);
  ButtonChiudi = new QPushButton(qn::ResourceText("&Chiudi"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelTitle);
  layout->addWidget(QnListView, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(ButtonAggiungi);
  row->addWidget(ButtonElimina);
  row->addWidget(ButtonSalva);
  row->addWidget(CheckBoxPDFA);
  row->addStretch();
  row->addWidget(ButtonChiudi);
  layout->addLayout(row);
  connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonAggiungi, &QPushButton::clicked, this, [this] { ButtonAggiungiClick(); });
  connect(ButtonElimina, &QPushButton::clicked, this, [this] { ButtonEliminaClick(); });
  connect(ButtonSalva, &QPushButton::clicked, this, [this] { ButtonSalvaClick(); });
  connect(QnListView, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(QnListView, &QListWidget::itemDoubleClicked, this, [this] { QnListViewDblClick(); });

  KEYREG = QStringLiteral("Software\\Norvane\\R12.2\\Toolbench\\FilesPdf");
  qn::RestoreFormPlacement(KEYREG, this, 0, 0, false, false);
  CheckBoxPDFA->setChecked(qn::RegReadBool(KEYREG, QStringLiteral("PDFA"), true));
  setMinimumWidth(5 * ButtonChiudi->sizeHint().width());
  new qn::TListViewDragManager(QnListView);
  UpdateButtons();
}

TFormFiles::~TFormFiles() {
  qn::SaveFormPlacement(KEYREG, this);
  qn::RegWriteBool(KEYREG, QStringLiteral("PDFA"), CheckBoxPDFA->isChecked());
}

void TFormFiles::UpdateButtons() {
  ButtonElimina->setEnabled(!QnListView->selectedItems().isEmpty());
  ButtonSalva->setEnabled(QnListView->count() > 0);
}

void TFormFiles::AddFiles(const QStringList& files) {
  QnListView->clearSelection();
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const QString& path : files) {
    auto present = std::find_if(PdfDataList.begin(), PdfDataList.end(), [&](const TPdfEntry& e) {
      return e.path.compare(path, Qt::CaseInsensitive) == 0;
    });
    if (present == PdfDataList.end()) {
      PdfDataList.push_back({path, std::make_unique<TPdfData>()});
      auto* item = new QListWidgetItem(icon, path, QnListView);
      item->setData(kDataRole, QVariant::fromValue<void*>(PdfDataList.back().data.get()));
      if (files.size() == 1) {
        QnListView->setCurrentItem(item);
        item->setSelected(true);
      }
    } else if (files.size() == 1) {
      for (int i = 0; i < QnListView->count(); ++i)
        if (DataOf(QnListView->item(i)) == present->data.get()) {
          QnListView->setCurrentItem(QnListView->item(i));
          QnListView->item(i)->setSelected(true);
        }
    }
  }
  if (!QnListView->selectedItems().isEmpty()) QnListView->scrollToItem(QnListView->selectedItems().first());
  UpdateButtons();
}

void TFormFiles::ButtonAggiungiClick() {
  QStringList files;
  if (qn::OpenFileListDialog(Handle(), qn::ResourceText("File PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"), &files))
    AddFiles(files);
}

void TFormFiles::ButtonEliminaClick() {
  const QList<QListWidgetItem*> selected = QnListView->selectedItems();
  if (selected.isEmpty()) return;
  if (qn::AppMessageBox(qn::ResourceText("Eliminare i documenti selezionati?"), win::MB_ICONQUESTION | win::MB_YESNO,
                        Handle()) != win::IDNO) {
    for (QListWidgetItem* item : selected) {
      const TPdfData* data = DataOf(item);
      std::erase_if(PdfDataList, [&](const TPdfEntry& e) { return e.data.get() == data; });
      delete item;
    }
  }
  UpdateButtons();
}

QStringList TFormFiles::ViewOrder() const {
  QStringList paths;
  for (int i = 0; i < QnListView->count(); ++i) paths << QnListView->item(i)->text();
  return paths;
}

void TFormFiles::ButtonSalvaClick() {
  if (QnListView->count() == 0) return;
  QString output;
  if (!qn::SaveFileDialog(Handle(), qn::ResourceText("File PDF") + QStringLiteral("|*.pdf"), QStringLiteral("pdf"),
                          output))
    return;
  // The merge follows the order the user gave the list.
  TPdfDataList ordered;
  for (int i = 0; i < QnListView->count(); ++i) {
    const TPdfData* data = DataOf(QnListView->item(i));
    auto it = std::find_if(PdfDataList.begin(), PdfDataList.end(), [&](const TPdfEntry& e) { return e.data.get() == data; });
    if (it != PdfDataList.end()) ordered.push_back(std::move(*it));
  }
  PdfDataList = std::move(ordered);
  MergePdfList(PdfDataList, output, CheckBoxPDFA->isChecked());
}

void TFormFiles::QnListViewDblClick() {
  if (QListWidgetItem* item = QnListView->currentItem()) qn::RunDocument(item->text(), 1);
}

}  // namespace pdf
