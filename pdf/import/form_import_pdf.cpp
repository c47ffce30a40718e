// The import dialog of PDF pages.
#include "pdf/import/form_import_pdf.h"

#include "common/forms/accelerators.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/data_buffer_proxy.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"
#include "controls/cedit.h"
#include "pdf/pack/pdf_pack.h"

#include <poppler-qt6.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace pdf {

namespace {

constexpr int kImageWidth = 545, kImageHeight = 305;

void AddRange(QVector<int>& pages, int a, int b, int count) {
  a = std::min(std::max(a, 1), count);
  b = std::min(std::max(b, 1), count);
  for (int p = a; p <= b; ++p) pages << p;
}

// Only digits, ",", "-" and "." are typed into the page list.
class TPagesEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString text = event->text();
    if (!text.isEmpty() && text[0].isPrint()) {
      const QChar c = text[0];
      if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char('.')) return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    setText(TidyPagesText(this->text()));
  }
};

}  // namespace

QString TidyPagesText(const QString& text) {
  QString result = text;
  while (result.contains(QLatin1String(",,"))) result.replace(QLatin1String(",,"), QLatin1String(","));
  while (result.contains(QLatin1String("..."))) result.replace(QLatin1String("..."), QLatin1String(".."));
  while (result.contains(QLatin1String("--"))) result.replace(QLatin1String("--"), QLatin1String("-"));
  return result;
}

QVector<int> ImportPageList(int mode, const QString& pagesText, int currentPage, int pageCount) {
  QVector<int> pages;
  if (mode == 0) {
    AddRange(pages, 1, pageCount, pageCount);
  } else if (mode == 1) {
    AddRange(pages, currentPage, currentPage, pageCount);
  } else if (mode == 2) {
    QString text = pagesText;
    text.replace(QLatin1String(".."), QLatin1String("."));
    for (const QString& item : text.split(QLatin1Char(','))) {
      const QStringList parts = item.split(QRegularExpression(QStringLiteral("[.-]")));
      bool okA = false, okB = false;
      const int a = parts.first().toInt(&okA);
      const int b = parts.last().toInt(&okB);
      if (okA && okB) AddRange(pages, a, b, pageCount);
    }
  }
  return pages;
}

TFormImportPdf::TFormImportPdf() {
  setObjectName(QStringLiteral("FormImportPdf"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  resize(884, 511);
  setWindowTitle(qn::ResourceText("Importa PDF"));
  FSettings = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\PDFImport");

  auto* layout = new QGridLayout(this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("File PDF"), this));
  EditFilePdf = new QLineEdit(this);
  EditFilePdf->setReadOnly(true);
  fileRow->addWidget(EditFilePdf, 1);
  ButtonFile = new QPushButton(qn::StripCaption(qn::ResourceText("&Sfoglia..."), true) + QStringLiteral("..."), this);
  fileRow->addWidget(ButtonFile);
  layout->addLayout(fileRow, 0, 0, 1, 2);

  auto* pagesBox = new QGroupBox(qn::ResourceText("Pagine"), this);
  auto* pagesLayout = new QGridLayout(pagesBox);
  pagesLayout->addWidget(new QLabel(qn::ResourceText("Pagina"), pagesBox), 0, 0);
  CEditUpDownPagina = new qn::TCEditUpDown(pagesBox);
  pagesLayout->addWidget(CEditUpDownPagina, 0, 1);
  pagesLayout->addItem(new QSpacerItem(24, 1), 0, 2);
  LabelTotale = new QLabel(pagesBox);
  pagesLayout->addWidget(LabelTotale, 0, 3);
  Image = new QLabel(pagesBox);
  Image->setFixedSize(kImageWidth, kImageHeight);
  Image->setAlignment(Qt::AlignCenter);
  pagesLayout->addWidget(Image, 1, 0, 1, 4);
  ScrollBar = new QScrollBar(Qt::Vertical, pagesBox);
  pagesLayout->addWidget(ScrollBar, 1, 4);
  LabelDimensione = new QLabel(pagesBox);
  pagesLayout->addWidget(LabelDimensione, 2, 0, 1, 4);
  layout->addWidget(pagesBox, 1, 0, 3, 1);

  auto* choice = new QGroupBox(qn::ResourceText("Importa pagine"), this);
  auto* choiceLayout = new QGridLayout(choice);
  RadioGroupPagine = new QButtonGroup(this);
  const QStringList captions{qn::ResourceText("Tutte"), qn::StripCaption(qn::ResourceText("&Corrente:"), true),
                             qn::ResourceText("Pagine")};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(captions[i], choice);
    RadioGroupPagine->addButton(radio, i);
    choiceLayout->addWidget(radio, i, 0);
  }
  EditPagine = new TPagesEdit(choice);
  choiceLayout->addWidget(EditPagine, 2, 1);
  layout->addWidget(choice, 1, 1);

  auto* position = new QGroupBox(qn::ResourceText("Posizione"), this);
  auto* posLayout = new QGridLayout(position);
  CEditX = new qn::TCEdit(position);
  CEditY = new qn::TCEdit(position);
  CEditScala = new qn::TCEdit(position);
  CEditComboBoxRotazione = new qn::TCEditComboBox(position);
  posLayout->addWidget(new QLabel(QStringLiteral("X"), position), 0, 0);
  posLayout->addWidget(CEditX, 0, 1);
  posLayout->addWidget(new QLabel(QStringLiteral("Y"), position), 1, 0);
  posLayout->addWidget(CEditY, 1, 1);
  posLayout->addWidget(new QLabel(qn::ResourceText("Scala"), position), 2, 0);
  posLayout->addWidget(CEditScala, 2, 1);
  posLayout->addWidget(new QLabel(qn::StripCaption(qn::ResourceText("&Rotazione:"), true), position), 3, 0);
  posLayout->addWidget(CEditComboBoxRotazione, 3, 1);
  layout->addWidget(position, 2, 1);

  auto* data = new QGroupBox(qn::ResourceText("Dati PDF"), this);
  auto* dataLayout = new QVBoxLayout(data);
  CheckBoxSolidi = new QCheckBox(qn::ResourceText("Riempimento solidi"), data);
  CheckBoxImmagini = new QCheckBox(qn::ResourceText("Immagini raster"), data);
  dataLayout->addWidget(CheckBoxSolidi);
  dataLayout->addWidget(CheckBoxImmagini);
  auto* options = new QGroupBox(qn::ResourceText("Opzioni"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  CheckBoxBlocco = new QCheckBox(qn::ResourceText("Importa come blocco"), options);
  CheckBoxSegmenti = new QCheckBox(qn::ResourceText("Unisci segmenti di linea e di arco"), options);
  CheckBoxTratteggi = new QCheckBox(qn::ResourceText("Converti riempimenti solidi in tratteggi"), options);
  CheckBoxSpessore = new QCheckBox(qn::ResourceText("Applica proprietà spessore di linea"), options);
  for (QCheckBox* box : {CheckBoxBlocco, CheckBoxSegmenti, CheckBoxTratteggi, CheckBoxSpessore}) optionsLayout->addWidget(box);
  auto* dataOptions = new QHBoxLayout;
  dataOptions->addWidget(data);
  dataOptions->addWidget(options);
  layout->addLayout(dataOptions, 3, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonAnnulla);
  layout->addLayout(buttons, 4, 0, 1, 2);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  qn::AssignAccelerators(this, nullptr, false);

  CEditUpDownPagina->SetDecimalPlaces(0);
  CEditUpDownPagina->SetDisplayFormat(QStringLiteral("0"));
  CEditUpDownPagina->SetMaxValue(0);
  CEditUpDownPagina->SetMinValue(1);
  CEditUpDownPagina->SetValue(1);
  ScrollBar->setRange(1, 1);
  ScrollBar->setPageStep(1);
  ScrollBar->setSingleStep(1);
  CEditComboBoxRotazione->Clear();
  for (double v : {0.0, 90.0, 180.0, 270.0}) CEditComboBoxRotazione->Values().Add(v);
  CEditComboBoxRotazione->SetDecimalPlaces(0);
  CEditComboBoxRotazione->SetDisplayFormat(QStringLiteral("0°"));
  CEditComboBoxRotazione->SetMaxValue(360);
  CEditX->SetDisplayFormat(QStringLiteral("0.##;-0.##;0"));
  CEditY->SetDisplayFormat(QStringLiteral("0.##;-0.##;0"));
  CEditScala->SetDisplayFormat(QStringLiteral("0.##"));
  CEditScala->SetMinValue(1);
  CEditScala->SetMaxValue(100);

  CEditUpDownPagina->OnChange = [this](qn::TCEdit*) {
    FChanging = true;
    const int page = static_cast<int>(std::trunc(CEditUpDownPagina->Value()));
    ScrollBar->setValue(page);
    Preview(ScrollBar->value());
    FChanging = false;
  };
  connect(ScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (FChanging) return;
    CEditUpDownPagina->SetValue(value);
    Preview(value);
  });
  connect(RadioGroupPagine, &QButtonGroup::idClicked, this, [this](int id) {
    EditPagine->setEnabled(id == 2);
    if (id == 2 && isVisible()) EditPagine->setFocus();
  });
  connect(ButtonFile, &QPushButton::clicked, this, [this] { ButtonFileClick(); });

  // The remembered answers.
  const int mode = qn::RegReadInt(FSettings, QStringLiteral("Pages"), 0, true);
  if (QAbstractButton* radio = RadioGroupPagine->button(std::clamp(mode, 0, 2))) radio->setChecked(true);
  EditPagine->setEnabled(mode == 2);
  CEditX->SetValue(qn::RegReadFloat(FSettings, QStringLiteral("X"), 0));
  CEditY->SetValue(qn::RegReadFloat(FSettings, QStringLiteral("Y"), 0));
  CEditScala->SetValue(qn::RegReadFloat(FSettings, QStringLiteral("Scale"), 1));
  CEditComboBoxRotazione->SetValue(qn::RegReadFloat(FSettings, QStringLiteral("Rotation"), 0));
  CheckBoxSolidi->setChecked(qn::RegReadBool(FSettings, QStringLiteral("Solidi"), false));
  CheckBoxImmagini->setChecked(qn::RegReadBool(FSettings, QStringLiteral("Immagini"), false));
  CheckBoxBlocco->setChecked(qn::RegReadBool(FSettings, QStringLiteral("Blocco"), false));
  CheckBoxSegmenti->setChecked(qn::RegReadBool(FSettings, QStringLiteral("Segmenti"), true));
  CheckBoxTratteggi->setChecked(qn::RegReadBool(FSettings, QStringLiteral("Tratteggi"), false));
  CheckBoxSpessore->setChecked(qn::RegReadBool(FSettings, QStringLiteral("Spessore"), true));
}

TFormImportPdf::~TFormImportPdf() = default;

bool TFormImportPdf::LoadImportPdf(const QString& fileName) {
  if (!QP) QP = std::make_unique<PdfPack>();
  std::unique_ptr<Poppler::Document> document;
  if (QP->Load(fileName) == TLoadResult::Ok) document = Poppler::Document::load(fileName);
  if (!document || document->isLocked()) {
    qn::AppMessageBox(QStringLiteral("Errore apertura file."), win::MB_ICONWARNING, Handle());
    return false;
  }
  preview_ = std::move(document);
  FFileName = fileName;
  EditFilePdf->setText(fileName);
  FPagine = QP->PageCount();
  CEditUpDownPagina->SetMaxValue(FPagine);
  CEditUpDownPagina->UpdateLimits();
  LabelTotale->setText(QStringLiteral("%1  %2").arg(QStringLiteral("Totale:")).arg(FPagine));
  FChanging = true;
  ScrollBar->setMaximum(FPagine);
  FChanging = false;
  const QSizeF size = QP->PageSizeMm(1);
  LabelDimensione->setText(QStringLiteral("%1  %2 x %3 mm")
                               .arg(QStringLiteral("Dimensione:"))
                               .arg(static_cast<int>(size.width()))
                               .arg(static_cast<int>(size.height())));
  Preview(1);
  return true;
}

void TFormImportPdf::Preview(int page) {
  if (!preview_ || page < 1 || page > preview_->numPages()) return;
  std::unique_ptr<Poppler::Page> p = preview_->page(page - 1);
  if (!p) return;
  const double heightInches = p->pageSizeF().height() / 72.0;
  if (heightInches <= 0) return;
  const double dpi = std::round(Image->height() / heightInches);
  const QImage image = p->renderToImage(dpi, dpi);
  Image->setPixmap(QPixmap::fromImage(image).scaled(Image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

int TFormImportPdf::PageMode() const { return std::max(0, RadioGroupPagine->checkedId()); }

QVector<int> TFormImportPdf::Pages() const {
  return ImportPageList(PageMode(), EditPagine->text(), static_cast<int>(std::trunc(CEditUpDownPagina->Value())), FPagine);
}

int32_t TFormImportPdf::DataExclusions() const {
  return (CheckBoxSolidi->isChecked() ? 0 : 4) + (CheckBoxImmagini->isChecked() ? 0 : 8);
}

int32_t TFormImportPdf::Options() const {
  return (CheckBoxBlocco->isChecked() ? 1 : 0) + (CheckBoxSpessore->isChecked() ? 2 : 0) +
         (CheckBoxSegmenti->isChecked() ? 4 : 0) + (CheckBoxTratteggi->isChecked() ? 8 : 0);
}

void TFormImportPdf::SaveAnswers() const {
  qn::RegWriteInt(FSettings, QStringLiteral("Pages"), PageMode());
  qn::RegWriteFloat(FSettings, QStringLiteral("X"), CEditX->Value());
  qn::RegWriteFloat(FSettings, QStringLiteral("Y"), CEditY->Value());
  qn::RegWriteFloat(FSettings, QStringLiteral("Scale"), CEditScala->Value());
  qn::RegWriteFloat(FSettings, QStringLiteral("Rotation"), CEditComboBoxRotazione->Value());
  qn::RegWriteBool(FSettings, QStringLiteral("Solidi"), CheckBoxSolidi->isChecked());
  qn::RegWriteBool(FSettings, QStringLiteral("Immagini"), CheckBoxImmagini->isChecked());
  qn::RegWriteBool(FSettings, QStringLiteral("Blocco"), CheckBoxBlocco->isChecked());
  qn::RegWriteBool(FSettings, QStringLiteral("Segmenti"), CheckBoxSegmenti->isChecked());
  qn::RegWriteBool(FSettings, QStringLiteral("Tratteggi"), CheckBoxTratteggi->isChecked());
  qn::RegWriteBool(FSettings, QStringLiteral("Spessore"), CheckBoxSpessore->isChecked());
}

void TFormImportPdf::ButtonFileClick() {
  QString name = FFileName;
  if (qn::OpenFileDialog(Handle(), qn::ResourceText("File PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"), name, false))
    LoadImportPdf(name);
}

void TFormImportPdf::wheelEvent(QWheelEvent* event) {
  if (!Image->geometry().contains(Image->parentWidget()->mapFrom(this, event->position().toPoint()))) {
    qn::TQnDlgForm::wheelEvent(event);
    return;
  }
  const int step = event->angleDelta().y() < 0 ? 1 : -1;
  CEditUpDownPagina->SetValue(std::trunc(CEditUpDownPagina->Value()) + step);
  if (CEditUpDownPagina->OnChange) CEditUpDownPagina->OnChange(CEditUpDownPagina);
  event->accept();
}

bool RunImportPdfDialog(void* buffer, const QString& fileName) {
  std::unique_ptr<TFormImportPdf> form(qn::NewForm<TFormImportPdf>());
  form->FFileName = fileName;
  form->EditFilePdf->setText(fileName);
  form->LoadImportPdf(fileName);
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;
  form->SaveAnswers();
  qn::TDataBufferProxy proxy(buffer);
  proxy.Write(form->FFileName);
  QStringList pages;
  for (int p : form->Pages()) pages << QString::number(p);
  proxy.Write(pages.join(QLatin1Char(',')));
  proxy.Write(form->CEditX->Value());
  proxy.Write(form->CEditY->Value());
  proxy.Write(form->CEditScala->Value());
  proxy.Write(form->CEditComboBoxRotazione->Value());
  proxy.Write(form->DataExclusions());
  proxy.Write(form->Options());
  proxy.Rewind();
  return true;
}

}  // namespace pdf
