#include "utilities/online/ui/form_translator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/forms/accelerators.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/user_values.h"
#include "common/text/text_routines.h"
#include "utilities/online/download.h"

namespace qn {

namespace {

// The reachability probe of the service's public page; false when it does not answer.
bool ProbeAnswers(const QString& url) {
  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.get(QNetworkRequest{QUrl(url)});
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (reply->isRunning()) loop.exec();
  const bool answered = reply->error() == QNetworkReply::NoError;
  delete reply;
  return answered;
}

}  // namespace

bool TTranslatorManager::ShowDialog() {
  TFormTranslator form;
  form.Init(*this);
  return qn::ExecModal(form) == QDialog::Accepted;
}

TFormTranslator::TFormTranslator(QWidget* owner) : TQnDlgStdForm(owner), FLanguages(false, false) {
  setWindowTitle(ResourceText("Traduttore"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(ResourceText("Traduzione testi tramite Bing Translator."), this));
  auto* languages = new QGridLayout;
  from_ = new QComboBox(this);
  to_ = new QComboBox(this);
  languages->addWidget(new QLabel(ResourceText("Traduci da lingua"), this), 0, 0);
  languages->addWidget(from_, 0, 1);
  languages->addWidget(new QLabel(ResourceText("A Lingua"), this), 1, 0);
  languages->addWidget(to_, 1, 1);
  layout->addLayout(languages);
  grid_ = new QTableWidget(0, 2, this);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->verticalHeader()->setDefaultSectionSize(24);
  layout->addWidget(grid_, 1);
  progress_ = new QProgressBar(this);
  progress_->hide();
  layout->addWidget(progress_);
  auto* buttons = new QHBoxLayout;
  go_ = new QPushButton(ResourceText("Avvia"), this);
  reset_ = new QPushButton(ResourceText("&Reset").remove(u'&'), this);
  ok_ = new QPushButton(ResourceText("Importa"), this);
  cancel_ = new QPushButton(ResourceText("Annulla"), this);
  buttons->addWidget(go_);
  buttons->addWidget(reset_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(go_, &QPushButton::clicked, this, [this] { StartOrStop(); });
  connect(reset_, &QPushButton::clicked, this, [this] { Reset(); });
  connect(ok_, &QPushButton::clicked, this, [this] { Import(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  connect(from_, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
  connect(to_, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
  AssignAccelerators(this, nullptr, false);
  goText_ = go_->text();
  IncUsageCounter(QStringLiteral("Bing Translator"));
  RestoreFormPlacement(kTranslatorSettingsKey, this, 0, 0, false, true);
}

TFormTranslator::~TFormTranslator() {
  FJobStarted.store(false);
  if (FTh) {
    // The worker's last calls wait for this thread: let them through until it ends.
    while (!FTh->wait(10)) QCoreApplication::processEvents();
  }
  SaveFormPlacement(kTranslatorSettingsKey, this);
}

void TFormTranslator::FillLanguages(QComboBox* combo) {
  combo->clear();
  for (qsizetype i = 0; i < FLanguages.Count(); ++i) {
    const TLanguageCode* language = FLanguages.Items(i);
    const QString& code = language->LanguageCode;
    if (code.isEmpty() || code == "ta" || code == "be" || code == "fil") continue;
    combo->addItem(language->LanguageName, QVariant::fromValue(static_cast<qlonglong>(language->LanguageId)));
  }
}

void TFormTranslator::Init(TTranslatorManager& manager) {
  FTranslatorMgr = &manager;
  FJobStarted.store(false);
  FillLanguages(from_);
  FillLanguages(to_);
  grid_->setRowCount(static_cast<int>(manager.Phrases().size()));
  for (int row = 0; row < grid_->rowCount(); ++row) {
    auto* source = new QTableWidgetItem(manager.Phrases()[static_cast<size_t>(row)].Source);
    source->setFlags(source->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(row, 0, source);
    grid_->setItem(row, 1, new QTableWidgetItem(manager.Phrases()[static_cast<size_t>(row)].Translation));
  }
  auto select = [](QComboBox* combo, const TLanguageCode* language) {
    combo->setCurrentIndex(language ? combo->findData(static_cast<qlonglong>(language->LanguageId)) : -1);
  };
  select(from_, manager.FromLanguage);
  select(to_, manager.ToLanguage);
  UpdateControls();
}

bool TFormTranslator::Busy() const { return FJobStarted.load() || FTh; }

void TFormTranslator::UpdateControls() {
  const bool running = Busy();
  go_->setText(running ? ResourceText("Annulla") : goText_);
  if (!running) go_->setEnabled(from_->currentIndex() >= 0 && to_->currentIndex() >= 0);
  for (QWidget* control : std::initializer_list<QWidget*>{from_, to_, grid_, reset_, ok_, cancel_})
    control->setEnabled(!running);
  progress_->setVisible(running);
  if (running) {
    progress_->setRange(0, grid_->rowCount());
    progress_->setValue(0);
  }
}

void TFormTranslator::StartOrStop() {
  if (from_->currentData() == to_->currentData()) {
    AppMessageBox(ResourceText("La lingua di destinazione della traduzione deve essere diversa dalla lingua di origine."),
                  win::MB_OK | win::MB_ICONWARNING, Handle());
    return;
  }
  if (Busy()) {
    FJobStarted.store(false);  // the worker ends before its next phrase
    go_->setEnabled(false);
    return;
  }
  if (!CheckInternetConnection(Handle(), true)) return;
  const TTranslatorSettings settings = TTranslatorSettings::Load();
  if (!UpdaterProxyEnabled() && !settings.ProbeUrl.isEmpty() && !ProbeAnswers(settings.ProbeUrl))
    AppMessageBox(ResourceText("Impossibile accedere a Microsoft Translator."), win::MB_OK | win::MB_ICONERROR, Handle());
  const TLanguageCode* from = FLanguages.FindById(static_cast<qint32>(from_->currentData().toLongLong()));
  const TLanguageCode* to = FLanguages.FindById(static_cast<qint32>(to_->currentData().toLongLong()));
  FJobStarted.store(true);
  FTh = std::make_unique<TTranslatorThread>(settings, from ? from->LanguageCode : QString(),
                                            to ? to->LanguageCode : QString(), grid_->rowCount(),
                                            static_cast<TTranslatorSink&>(*this), *this, FJobStarted);
  connect(FTh.get(), &QThread::finished, this, [this] {
    FTh->wait();  // finished is sent just before the thread returns
    FTh.reset();
    UpdateControls();
  });
  UpdateControls();
  FTh->start();
}

void TFormTranslator::Phrase(int index, QString& source, QString& existing) {
  progress_->setValue(progress_->value() + 1);
  source = grid_->item(index, 0) ? grid_->item(index, 0)->text() : QString();
  existing = grid_->item(index, 1) ? RTrim(grid_->item(index, 1)->text()) : QString();
}

void TFormTranslator::Translated(int index, const QString& translation) {
  if (!grid_->item(index, 1)) grid_->setItem(index, 1, new QTableWidgetItem);
  grid_->item(index, 1)->setText(translation);
  grid_->setCurrentCell(index, 1);
}

void TFormTranslator::Failed() {
  AppMessageBox(ResourceText("Servizio non disponibile."), win::MB_OK | win::MB_ICONWARNING, Handle());
}

void TFormTranslator::Ended() { UpdateControls(); }

void TFormTranslator::Import() {
  if (!FTranslatorMgr || Busy()) return;
  auto& phrases = FTranslatorMgr->Phrases();
  for (int row = 0; row < grid_->rowCount() && row < static_cast<int>(phrases.size()); ++row) {
    const QString cell = grid_->item(row, 1) ? grid_->item(row, 1)->text() : QString();
    phrases[static_cast<size_t>(row)].Translation = AllTrim(cell).remove(u'\t');
  }
  done(QDialog::Accepted);
}

void TFormTranslator::Reset() {
  if (AppMessageBox(ResourceText("Cancellare tutte le traduzioni?"), win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2,
                    Handle()) != win::IDYES)
    return;
  for (int row = 0; row < grid_->rowCount(); ++row)
    if (grid_->item(row, 1)) grid_->item(row, 1)->setText(QString());
}

void TFormTranslator::done(int result) {
  if (Busy()) return;  // a running job and its worker end first
  TQnDlgStdForm::done(result);
}

}  // namespace qn
