#include "components/dialogs/pdf_export_options.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "components/dialogs/dialog_buttons.h"
#include "controls/cedit.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace qn::partkit {

namespace {

const QString kKey = QLatin1String(kPdfExportKey);

// The packed record's fields are copied, never referenced.
double MarginOf(const TDWG2PDFParams& params) {
  double margin;
  std::memcpy(&margin, &params.Margin, sizeof margin);
  return margin;
}

void SetMargin(TDWG2PDFParams& params, double margin) { std::memcpy(&params.Margin, &margin, sizeof margin); }

int32_t Ticked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

TFormDWG2PDF::TFormDWG2PDF(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Salva in PDF"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);

  auto* nameRow = new QHBoxLayout;
  auto* nameLabel = new QLabel(ResourceText("Nome &file:"), this);
  EditFileName = new QLineEdit(this);
  nameLabel->setBuddy(EditFileName);
  ButtonBrowse = new QPushButton(QStringLiteral("..."), this);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(EditFileName, 1);
  nameRow->addWidget(ButtonBrowse);
  layout->addLayout(nameRow);

  CheckSelected = new QCheckBox(ResourceText("Stampa fogli &selezionati"), this);
  CheckMonochrome = new QCheckBox(ResourceText("Stampa &monocromatica"), this);
  CheckLineWeight = new QCheckBox(ResourceText("Stampa con &spessori linea"), this);
  CheckHideStyle = new QCheckBox(ResourceText("Stile di visualizzazione &nascosto"), this);
  CheckPDFA = new QCheckBox(ResourceText("Salva in formato PDF/A"), this);
  CheckPreview = new QCheckBox(ResourceText("Apri il PDF al termine della stampa"), this);
  for (QCheckBox* box : {CheckSelected, CheckMonochrome, CheckLineWeight, CheckHideStyle, CheckPDFA, CheckPreview})
    layout->addWidget(box);

  auto* marginRow = new QHBoxLayout;
  auto* marginLabel = new QLabel(ResourceText("&Margini:"), this);
  EditMargin = new TCEdit(this);
  EditMargin->SetDisplayFormat(QStringLiteral("0.## mm"));
  EditMargin->SetDecSeparator(QLatin1Char('.'));
  marginLabel->setBuddy(EditMargin);
  marginRow->addWidget(marginLabel);
  marginRow->addWidget(EditMargin);
  marginRow->addStretch();
  layout->addLayout(marginRow);

  QPushButton* ok = AddOkCancelRow(this, layout).ok;

  connect(ButtonBrowse, &QPushButton::clicked, this, [this] { BrowseClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClicked(); });
}

void TFormDWG2PDF::LoadRecord(TDWG2PDFParams& params) {
  params.Selected = RegReadInt(kKey, QStringLiteral("Selected"), params.Selected, true);
  params.Monochrome = RegReadInt(kKey, QStringLiteral("Monochrome"), params.Monochrome, true);
  params.LineWeight = RegReadInt(kKey, QStringLiteral("LineWeight"), params.LineWeight, true);
  params.HideStyle = RegReadInt(kKey, QStringLiteral("HideStyle"), params.HideStyle, true);
  params.PDFA = RegReadInt(kKey, QStringLiteral("PDFA"), params.PDFA, true);
  params.Preview = RegReadInt(kKey, QStringLiteral("Preview"), params.Preview, true);
  SetMargin(params, RegReadFloat(kKey, QStringLiteral("Margin"), MarginOf(params)));

  EditFileName->setText(BufferText(params.FileName, PARTKIT_PDF_FILE_CHARS));
  CheckSelected->setChecked(params.Selected != 0);
  CheckMonochrome->setChecked(params.Monochrome != 0);
  CheckLineWeight->setChecked(params.LineWeight != 0);
  CheckPDFA->setChecked(params.PDFA != 0);
  CheckPreview->setChecked(params.Preview != 0);
  EditMargin->SetValue(MarginOf(params));
  // The hidden visual style is not offered: it is always saved off.
  CheckHideStyle->setChecked(false);
  CheckHideStyle->setVisible(false);
}

void TFormDWG2PDF::SaveRecord(TDWG2PDFParams& params) const {
  params.Selected = Ticked(CheckSelected);
  params.HideStyle = Ticked(CheckHideStyle);
  params.Monochrome = Ticked(CheckMonochrome);
  params.LineWeight = Ticked(CheckLineWeight);
  params.PDFA = Ticked(CheckPDFA);
  params.Preview = Ticked(CheckPreview);
  SetMargin(params, EditMargin->Value());
  CopyToBuffer(params.FileName, PARTKIT_PDF_FILE_CHARS, confirmedName_);
}

void TFormDWG2PDF::OkClicked() {
  const QString name = EditFileName->text().trimmed();
  if (name.isEmpty()) {
    AppMessageBox(ResourceText("Nome file non valido."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
    EditFileName->setFocus();
    reject();
    return;
  }
  const QFileInfo file(name);
  if (file.exists()) {
    const QString question = ResourceText("%s già esistente.").replace(QStringLiteral("%s"), file.completeBaseName()) +
                             QLatin1Char('\n') + ResourceText("Sostituire il file?");
    if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONQUESTION, Handle()) != win::IDYES) {
      EditFileName->clear();
      EditFileName->setFocus();
      reject();
      return;
    }
  }
  confirmedName_ = name;
  accept();
}

void TFormDWG2PDF::BrowseClicked() {
  TQnDialogRequest request;
  std::memset(&request, 0, sizeof request);
  request.Owner = Handle();
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, EditFileName->text().trimmed().left(255));
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, ResourceText("File PDF (*.pdf)|*.pdf"));
  request.FilterIndex = 1;
  CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("pdf"));
  if (ShowSaveDialogRequest(request)) EditFileName->setText(BufferText(request.FileName, QN_DIALOG_TEXT));
}

void StorePdfOptions(const TDWG2PDFParams& params) {
  RegWriteInt(kKey, QStringLiteral("Selected"), params.Selected);
  RegWriteInt(kKey, QStringLiteral("Monochrome"), params.Monochrome);
  RegWriteInt(kKey, QStringLiteral("LineWeight"), params.LineWeight);
  RegWriteInt(kKey, QStringLiteral("HideStyle"), params.HideStyle);
  RegWriteInt(kKey, QStringLiteral("PDFA"), params.PDFA);
  RegWriteInt(kKey, QStringLiteral("Preview"), params.Preview);
  RegWriteFloat(kKey, QStringLiteral("Margin"), MarginOf(params));
  RegWriteStr(kKey, QStringLiteral("FileName"), BufferText(params.FileName, PARTKIT_PDF_FILE_CHARS));
}

int RunDWG2PDFExport(quintptr owner, TDWG2PDFParams* params) {
  if (!params) return 2;
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
  InitRuntime(owner);
  std::unique_ptr<TFormDWG2PDF> dialog(NewForm<TFormDWG2PDF>());
  dialog->LoadRecord(*params);
  const int result = qn::ExecModal(*dialog) == QDialog::Accepted ? 1 : 2;
  if (result == 1)
    dialog->SaveRecord(*params);
  else
    std::memset(params->FileName, 0, sizeof params->FileName);
  StorePdfOptions(*params);
  return result;
}

}  // namespace qn::partkit
