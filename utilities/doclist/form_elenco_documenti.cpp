#include "utilities/doclist/form_elenco_documenti.h"

#include "common/files/path_routines.h"
#include "common/files/program_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/forms/progress_form.h"
#include "common/pdf/pdf_hook.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "platform/win/process.h"
#include "reports/headers/page_setup.h"
#include "utilities/pdf_save_hooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qn {

namespace {

const QString kReportGrelmoKey = QStringLiteral("Software\\Norvane\\R12.2\\User\\ReportGrelmo");
const QString kToolbenchKey = QStringLiteral("Software\\Norvane\\R12.2\\Toolbench");
const QString kDocMatKey = kToolbenchKey + QStringLiteral("\\DocMat");

const char* const kCaptions[dcCount] = {"Funzione", "Ubicazione", "Sigla", "Codice", "Codice alternativo",
                                        "Descrizione", "Costruttore", "Gruppo", "Famiglia", "Lingua",
                                        "Documento", "Marchio", "Normativa"};

QString Caption(TDocColumn column, int codiceIndex) {
  if (column == dcCodiceAlternativo && codiceIndex > 0)
    return QStringLiteral("Codice alternativo %1").arg(codiceIndex + 1);
  return QString::fromLatin1(kCaptions[column]);
}

void Warn(const QString& text) { AppMessageBox(text, win::MB_OK | win::MB_ICONWARNING); }

// The file of a name stored in the tables, "/" between its folders.
QString StoredPath(const QString& name) { return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')); }

// A document as PDF: the file itself, or its conversion by LibreOffice into `folder`.
QString AsPdf(const QString& file, const QString& folder) {
  if (QFileInfo(file).suffix() == QLatin1String("pdf")) return file;
  QByteArray out;
  const QStringList args{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString(),
                         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder, file};
  if (!win::RunAndCapture(QStringLiteral("soffice"), args, 180000, &out)) return QString();
  const QString pdf = folder + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".pdf");
  return QFileInfo::exists(pdf) ? pdf : QString();
}

// The "<font ...>" attributes and the style tags of a page-setup font in the index.
struct THtmlFont {
  QString Open, Close;
  explicit THtmlFont(const TReportFont& font) {
    const int size = font.Size;
    const int html = size >= 9 && size <= 10 ? 2 : size >= 11 && size <= 12 ? 3 : size >= 13 && size <= 14 ? 4
                     : size >= 15 && size <= 18 ? 5 : size >= 19 && size <= 24 ? 6 : size >= 25 && size <= 36 ? 7 : 1;
    // Windows keeps colours as blue, green, red from the high byte down.
    const int rgb = ((font.Color & 0xFF) << 16) | (font.Color & 0xFF00) | ((font.Color >> 16) & 0xFF);
    QString tags, closing;
    if (font.Bold) tags += QStringLiteral("<b>"), closing += QStringLiteral("</b>");
    if (font.Italic) tags += QStringLiteral("<i>"), closing += QStringLiteral("</i>");
    if (font.Underline) tags += QStringLiteral("<u>"), closing += QStringLiteral("</u>");
    Open = QStringLiteral("<font face=\"%1\" color=\"%2\" size=\"%3\">")
               .arg(font.Name.toHtmlEscaped(), QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper())
               .arg(html) +
           tags;
    Close = closing + QStringLiteral("</font>");
  }
};

// A relative path as a link: each folder and the name percent-encoded.
QString Href(const QString& path) {
  QStringList parts = path.split(QLatin1Char('/'));
  for (QString& part : parts) part = QString::fromLatin1(QUrl::toPercentEncoding(part));
  return parts.join(QLatin1Char('/'));
}

}  // namespace

TFormElencoDocumenti::TFormElencoDocumenti(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Elenco documenti allegati ai materiali"));
  DocRecordList = std::make_unique<TDocRecordList>();
  LanguageCodes.Init();
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [&](const QString& text, const QString& hint, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setToolTip(hint);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
  };
  button(QStringLiteral("St&ampa"), QStringLiteral("Stampa i documenti selezionati"), [this] { Stampa(); });
  button(QStringLiteral("&Crea indice"), QStringLiteral("Crea l'indice dei documenti allegati"), [this] { CreaIndice(); });
  button(QStringLiteral("&Seleziona tutto"), QString(), [this] { SelectAll(true); });
  button(QStringLiteral("&Deseleziona tutto"), QString(), [this] { SelectAll(false); });
  bar->addStretch();
  button(QStringLiteral("C&hiudi"), QString(), [this] { reject(); });
  layout->addLayout(bar);

  QnListView = new QTreeWidget(this);
  QnListView->setRootIsDecorated(false);
  QnListView->setToolTip(QStringLiteral("Fare doppio click per visualizzare il documento selezionato"));
  QnListView->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(QnListView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenDocument(item); });
  layout->addWidget(QnListView);

  auto* panel = new QHBoxLayout;
  auto combo = [&](const QString& label) {
    panel->addWidget(new QLabel(label, this));
    auto* c = new QComboBox(this);
    panel->addWidget(c);
    return c;
  };
  ComboBoxLingua = combo(QStringLiteral("Lingua documenti:"));
  ComboBoxLinguaArticoli = combo(QStringLiteral("Lingua articoli:"));
  ComboBoxGruppo = combo(QStringLiteral("Tipo documenti:"));
  layout->addLayout(panel);

  auto action = [&](const QString& text, auto slot, bool checkable = false) {
    auto* a = new QAction(text, this);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, slot);
    QnListView->addAction(a);
    return a;
  };
  action(QStringLiteral("Apri documento"), [this] { OpenDocument(QnListView->currentItem()); });
  action(QStringLiteral("St&ampa"), [this] { Stampa(); });
  action(QStringLiteral("&Crea indice"), [this] { CreaIndice(); });
  action(QStringLiteral("&Seleziona tutto"), [this] { SelectAll(true); });
  action(QStringLiteral("&Deseleziona tutto"), [this] { SelectAll(false); });
  // PDF printing never changes the default printer: there is nothing to restore.
  action(QStringLiteral("Ripristina &stampante predefinita"), [] {})->setEnabled(false);
  ActionFunzione = action(QStringLiteral("Funzione"), [this] { ToggleFunzione(); }, true);
  ActionUbicazione = action(QStringLiteral("Ubicazione"), [this] { ToggleUbicazione(); }, true);
  ActionSigla = action(QStringLiteral("Sigla"), [this] { ToggleSigla(); }, true);
  for (int i = 0; i < 3; ++i)
    ActionCodice[i] = action(Caption(dcCodiceAlternativo, i), [this, i] { SetCodiceAlternativo(i); }, true);
  const int codiceIndex = RegReadInt(kReportGrelmoKey, QStringLiteral("Codice1Index"), 0, true);
  for (int i = 0; i < 3; ++i) ActionCodice[i]->setChecked(i == std::clamp(codiceIndex, 0, 2));

  ComboBoxLingua->addItem(QStringLiteral("(tutte)"), 0);
  for (qsizetype i = 0; i < LanguageCodes.Count(); ++i)
    ComboBoxLingua->addItem(LanguageCodes.Items(i)->LanguageName, LanguageCodes.Items(i)->LanguageId);
  QString lingua;
  for (const char* ini : {"/Setup.ini", "/Config.ini"})
    if (lingua.isEmpty()) lingua = IniReadStr(Paths().DefDir + QLatin1String(ini), QStringLiteral("CurrentDwg"), QStringLiteral("Lingua"), QString());
  lingua = lingua.trimmed().toUpper();
  int chosen = 0;
  if (QStringList{"IT", "EN", "FR", "DE", "ES"}.contains(lingua))
    if (const TLanguageCode* code = LanguageCodes.FindByCode(lingua)) chosen = ComboBoxLingua->findData(code->LanguageId);
  ComboBoxLingua->setCurrentIndex(std::max(chosen, 0));
  ComboBoxLinguaArticoli->addItem(QStringLiteral("Predefinito"), 0);
  for (qsizetype i = 0; i < LanguageCodes.Count(); ++i) {
    const TLanguageCode* code = LanguageCodes.Items(i);
    if (code->LanguageId != 1 && code->LanguageId != 7) ComboBoxLinguaArticoli->addItem(code->LanguageName, code->LanguageId);
  }
  ComboBoxGruppo->addItem(QStringLiteral("(tutti)"));
  ComboBoxGruppo->addItems(DocRecordList->DocumentGroups());
  connect(ComboBoxLingua, &QComboBox::currentIndexChanged, this, [this] { FillList(); });
  connect(ComboBoxGruppo, &QComboBox::currentIndexChanged, this, [this] { FillList(); });
  connect(ComboBoxLinguaArticoli, &QComboBox::activated, this, [this](int index) { SetLinguaArticoli(index); });
  ActionSigla->setChecked(true);
  ActionUbicazione->setChecked(true);
  ActionFunzione->setChecked(true);
  // A click on a column heading fills the list again.
  QnListView->header()->setSectionsClickable(true);
  connect(QnListView->header(), &QHeaderView::sectionClicked, this, [this] { FillList(); });
  resize(1000, 600);
  RestoreFormPlacement(kDocMatKey, this, 0, 0, false, false);
}

TFormElencoDocumenti::~TFormElencoDocumenti() {
  SaveFormPlacement(kDocMatKey, this);
  SaveWidths();
  for (int i = 0; i < 3; ++i)
    if (ActionCodice[i]->isChecked()) RegWriteInt(kReportGrelmoKey, QStringLiteral("Codice1Index"), i);
}

bool TFormElencoDocumenti::Init(const TAttr* attr, const QString& fileSchema, int langId) {
  ElencoMateriali = attr;
  FFileSchema = fileSchema;
  FLangID = langId == -1 ? ComboBoxLingua->currentData().toInt() : langId;
  const int articoli = ComboBoxLinguaArticoli->findData(FLangID);
  ComboBoxLinguaArticoli->setCurrentIndex(std::max(articoli, 0));
  // Without a schema there is no folder beside it: no index can be made there, and no
  // folder is made anywhere else (an empty name would put it at the root).
  FLocalDocsDir.clear();
  FLocalFile.clear();
  if (!fileSchema.isEmpty()) {
    const QFileInfo schema(fileSchema);
    FLocalDocsDir = schema.absolutePath() + QStringLiteral("/Docs");
    QDir().mkpath(FLocalDocsDir);
    FLocalFile = FLocalDocsDir + QLatin1Char('/') + schema.completeBaseName() + QStringLiteral(".html");
  }
  const QString useMark = IniReadStr(Paths().MainIniFile, QStringLiteral("LinkedFiles"), QStringLiteral("UseMark"), QStringLiteral("1"));
  FIncludiSigla = useMark.trimmed() != QLatin1String("0") && useMark.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
  ActionSigla->setChecked(FIncludiSigla);
  ActionUbicazione->setChecked(FUseUbi);
  ActionFunzione->setChecked(FUseFun);
  return FillList();
}

std::vector<TDocColumn> TFormElencoDocumenti::Columns() const {
  std::vector<TDocColumn> columns;
  if (FUseFun) columns.push_back(dcFunzione);
  if (FUseUbi) columns.push_back(dcUbicazione);
  if (FIncludiSigla) columns.push_back(dcSigla);
  for (int c = dcCodice; c < dcCount; ++c) columns.push_back(TDocColumn(c));
  return columns;
}

QString TFormElencoDocumenti::ItemText(const TDocRecord& r, TDocColumn column) const {
  switch (column) {
    case dcFunzione: return r.Funzione;
    case dcUbicazione: return r.Ubicazione;
    case dcSigla: return r.Sigla;
    case dcCodice: return r.Codice;
    case dcCodiceAlternativo:
      return ActionCodice[0]->isChecked() ? r.CodiceAlternativo1
             : ActionCodice[1]->isChecked() ? r.CodiceAlternativo2 : r.CodiceAlternativo3;
    case dcDescrizione: return r.Descrizione;
    case dcCostruttore: return r.Costruttore;
    case dcGruppo: return r.Gruppo;
    case dcFamiglia: return r.Famiglia;
    case dcLingua: return r.Lingua;
    case dcDocumento: return r.Documento;
    case dcMarchio: return r.Marchio;
    case dcNormativa: return r.Normativa;
    case dcCount: break;
  }
  return QString();
}

void TFormElencoDocumenti::BuildColumns() {
  QStringList captions;
  int codiceIndex = 2;
  for (int i = 2; i >= 0; --i)
    if (ActionCodice[i]->isChecked()) codiceIndex = i;
  for (TDocColumn c : Columns()) captions << Caption(c, codiceIndex);
  QnListView->clear();
  QnListView->setColumnCount(int(captions.size()));
  QnListView->setHeaderLabels(captions);
  // Each column kind keeps its width in its own slot.
  const QStringList widths = RegReadStr(kDocMatKey, QStringLiteral("ColsWidth"), QString(), true).split(QLatin1Char(';'));
  const std::vector<TDocColumn> columns = Columns();
  for (size_t c = 0; c < columns.size(); ++c) {
    bool ok = false;
    const int width = widths.value(int(columns[c])).trimmed().toInt(&ok);
    QnListView->setColumnWidth(int(c), ok && width > 0 ? width : 100);
  }
  FColumnsShown = true;
}

void TFormElencoDocumenti::SaveWidths() {
  if (!FColumnsShown) return;
  QStringList widths;
  for (bool shown : {FUseFun, FUseUbi, FIncludiSigla})
    if (!shown) widths << QStringLiteral("100");
  for (int c = 0; c < QnListView->columnCount(); ++c) widths << QString::number(QnListView->columnWidth(c));
  RegWriteStr(kDocMatKey, QStringLiteral("ColsWidth"), widths.join(QLatin1Char(';')));
}

bool TFormElencoDocumenti::FillList() {
  DocRecordList->Clear();
  DocRecordList->Init(FIncludiSigla, FUseFun, FUseUbi, FLangID);
  const int language = ComboBoxLingua->currentIndex() > 0 ? ComboBoxLingua->currentData().toInt() : 0;
  const TLanguageCode* code = language ? LanguageCodes.FindById(language) : nullptr;
  const QString languageCode = code ? code->LanguageCode : QString();
  const QString group = ComboBoxGruppo->currentIndex() > 0 ? ComboBoxGruppo->currentText() : QString();
  for (const TAttr* node = ElencoMateriali; node; node = node->Next)
    DocRecordList->Add(QString::fromUtf16(node->GetValue()), languageCode, LanguageCodes, group);
  QnListView->clear();
  if (DocRecordList->Count() == 0) return false;
  WaitCursor busy;
  BuildColumns();
  const std::vector<TDocColumn> columns = Columns();
  const int keys = FUseFun ? 4 : FUseUbi ? 3 : FIncludiSigla ? 2 : 1;
  QStringList groupStart;
  for (int row = 0; row < DocRecordList->Count(); ++row) {
    QStringList texts;
    for (TDocColumn c : columns) texts << ItemText(DocRecordList->DocRecords(row), c);
    auto* item = new QTreeWidgetItem(QnListView, texts);
    item->setData(0, Qt::UserRole, row);
    item->setCheckState(0, Qt::Unchecked);
    if (row > 0 && texts.mid(0, keys) == groupStart.mid(0, keys)) {
      // A repeated key shows only its language and document.
      for (int c = 0; c < int(columns.size()); ++c)
        if (columns[size_t(c)] != dcLingua && columns[size_t(c)] != dcDocumento) item->setText(c, QString());
    } else {
      groupStart = texts;
    }
  }
  return true;
}

void TFormElencoDocumenti::ToggleSigla() {
  SaveWidths();
  FIncludiSigla = !FIncludiSigla;
  if (!FIncludiSigla) FUseUbi = FUseFun = false;
  ActionSigla->setChecked(FIncludiSigla);
  ActionUbicazione->setChecked(FUseUbi);
  ActionFunzione->setChecked(FUseFun);
  FillList();
}

void TFormElencoDocumenti::ToggleUbicazione() {
  SaveWidths();
  FUseUbi = !FUseUbi;
  if (FUseUbi) FIncludiSigla = true;
  else FUseFun = false;
  ActionSigla->setChecked(FIncludiSigla);
  ActionUbicazione->setChecked(FUseUbi);
  ActionFunzione->setChecked(FUseFun);
  FillList();
}

void TFormElencoDocumenti::ToggleFunzione() {
  SaveWidths();
  FUseFun = !FUseFun;
  if (FUseFun) FUseUbi = FIncludiSigla = true;
  ActionSigla->setChecked(FIncludiSigla);
  ActionUbicazione->setChecked(FUseUbi);
  ActionFunzione->setChecked(FUseFun);
  FillList();
}

void TFormElencoDocumenti::SetCodiceAlternativo(int index) {
  for (int i = 0; i < 3; ++i) ActionCodice[i]->setChecked(i == index);
  FillList();
}

void TFormElencoDocumenti::SetLinguaArticoli(int comboIndex) {
  ComboBoxLinguaArticoli->setCurrentIndex(comboIndex);
  FLangID = comboIndex > 0 ? ComboBoxLinguaArticoli->itemData(comboIndex).toInt() : 0;
  FillList();
}

void TFormElencoDocumenti::SelectAll(bool checked) {
  for (int i = 0; i < QnListView->topLevelItemCount(); ++i)
    QnListView->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QString TFormElencoDocumenti::DocumentFile(const QString& name) const {
  if (name.trimmed().isEmpty()) return QString();
  return ExistingFileInside(Paths().DocsDir, name);
}

bool TFormElencoDocumenti::OpenDocument(QTreeWidgetItem* item) {
  if (!item) return false;
  const QString file = DocumentFile(DocRecordList->DocRecords(item->data(0, Qt::UserRole).toInt()).Documento);
  // A document is opened with its program; a program is never started from the list.
  if (file.isEmpty() || QFileInfo(file).isExecutable()) return false;
  RunDocument(file, 1);
  return true;
}

QStringList TFormElencoDocumenti::PrintDocuments(const QString& pdfFile) {
  QStringList failed;
  QSet<QString> handled;
  QTemporaryDir work;
  const bool pdf = !pdfFile.isEmpty();
  // The dialog confirmed the file: what it held is not the start of this print.
  if (pdf && QFileInfo::exists(pdfFile) && !QFile::remove(pdfFile)) return {pdfFile};
  int converted = 0, count = 0;
  for (int i = 0; i < QnListView->topLevelItemCount(); ++i) count += QnListView->topLevelItem(i)->checkState(0) == Qt::Checked;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  TFormProgBar progress(this, 0);
  progress.Init(count, 0);
  progress.setWindowTitle(windowTitle());
  progress.ButtonAnnulla()->hide();
  progress.show();
  for (int i = 0; i < QnListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = QnListView->topLevelItem(i);
    if (item->checkState(0) != Qt::Checked) continue;
    progress.Inc();
    const TDocRecord& record = DocRecordList->DocRecords(item->data(0, Qt::UserRole).toInt());
    for (const QString& name : {record.Documento, record.Marchio, record.Normativa}) {
      if (name.isEmpty() || handled.contains(name)) continue;
      handled.insert(name);
      const QString file = DocumentFile(name);
      if (file.isEmpty() || QFileInfo(file).isExecutable()) {
        failed << name;
        continue;
      }
      const QString folder = work.path() + QStringLiteral("/%1").arg(++converted);
      QDir().mkpath(folder);
      const QString asPdf = AsPdf(file, folder);
      bool done = false;
      if (asPdf.isEmpty()) {
        done = false;
      } else if (pdf) {
        done = QFileInfo::exists(pdfFile) ? PdfHook().PdfConcatenateFiles(pdfFile, asPdf, pdfFile)
                                          : QFile::copy(asPdf, pdfFile);
      } else {
        // The user's default queue; the job is handed over before the next file goes.
        QByteArray out;
        done = win::RunAndCapture(QStringLiteral("lp"), {QStringLiteral("--"), asPdf}, 120000, &out);
      }
      if (!done) failed << name;
    }
  }
  progress.CloseForm();
  QGuiApplication::restoreOverrideCursor();
  return failed;
}

void TFormElencoDocumenti::Stampa() {
  bool any = false;
  for (int i = 0; i < QnListView->topLevelItemCount(); ++i) any = any || QnListView->topLevelItem(i)->checkState(0) == Qt::Checked;
  if (!any) return Warn(QStringLiteral("Nessun documento selezionato."));
  QDialog ask(this);
  ask.setWindowTitle(AppTitle());
  auto* layout = new QVBoxLayout(&ask);
  layout->addWidget(new QLabel(QStringLiteral("Stampare i documenti selezionati?"), &ask));
  auto* asPdf = new QCheckBox(QStringLiteral("St&ampa in formato pdf"), &ask);
  layout->addWidget(asPdf);
  auto* buttons = new QDialogButtonBox(&ask);
  connect(buttons->addButton(QStringLiteral("Sì"), QDialogButtonBox::AcceptRole), &QPushButton::clicked, &ask, &QDialog::accept);
  connect(buttons->addButton(QStringLiteral("No"), QDialogButtonBox::RejectRole), &QPushButton::clicked, &ask, &QDialog::reject);
  layout->addWidget(buttons);
  if (qn::ExecModal(ask) != QDialog::Accepted) return;
  QString pdfFile;
  if (asPdf->isChecked()) {
    char16_t buffer[PP_FILE_NAME_CHARS] = {};
    if (SaveDialogPdf(buffer) == 0) return;
    pdfFile = QString::fromUtf16(buffer);
    PdfInit();
    PdfSetFileName(buffer);
  }
  const QStringList failed = PrintDocuments(pdfFile);
  // Named, so that a user does not take a job with files left out as done.
  if (!failed.isEmpty())
    Warn(QStringLiteral("Non è stato possibile stampare i seguenti documenti:\r\n%1").arg(failed.join(QStringLiteral("\r\n"))));
}

std::vector<TDocColumn> TFormElencoDocumenti::IndexOptions() const { return Columns(); }

std::vector<bool> TFormElencoDocumenti::IndexOptionsChecked() const {
  const std::vector<TDocColumn> options = IndexOptions();
  const int start = int(options.front());
  const int mask = RegReadInt(kToolbenchKey, QStringLiteral("DocListColumns"), 65535, true);
  std::vector<bool> checked;
  for (size_t i = 0; i < options.size(); ++i) checked.push_back((mask >> (int(i) + start)) & 1);
  checked[0] = true;
  if (FUseFun && FUseUbi && FIncludiSigla) checked[1] = checked[2] = true;
  return checked;
}

void TFormElencoDocumenti::StoreIndexOptions(const std::vector<bool>& checked) const {
  const int start = int(IndexOptions().front());
  int mask = 0;
  for (size_t i = 0; i < checked.size(); ++i)
    if (checked[i]) mask |= 1 << (int(i) + start);
  RegWriteInt(kToolbenchKey, QStringLiteral("DocListColumns"), mask);
}

bool TFormElencoDocumenti::WriteIndex(const std::vector<TDocColumn>& options, QStringList* failed) {
  if (FLocalDocsDir.isEmpty() || !QDir().mkpath(FLocalDocsDir)) return false;
  auto has = [&options](TDocColumn c) { return std::find(options.begin(), options.end(), c) != options.end(); };
  const QString docs = QFileInfo(Paths().DocsDir).canonicalFilePath();
  // The copy of a document below the Docs folder, by its path inside the documents folder;
  // empty when it could not be copied.
  auto copied = [&](const QString& name) -> QString {
    const QString source = DocumentFile(name);
    if (source.isEmpty()) return QString();
    const QString relative = QDir(docs).relativeFilePath(QFileInfo(source).canonicalFilePath());
    const QString target = FLocalDocsDir + QLatin1Char('/') + relative;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return QString();
    QFile::remove(target);
    return QFile::copy(source, target) ? relative : QString();
  };
  std::vector<const TDocRecord*> rows;
  for (int i = 0; i < QnListView->topLevelItemCount(); ++i)
    if (QnListView->topLevelItem(i)->checkState(0) == Qt::Checked)
      rows.push_back(&DocRecordList->DocRecords(QnListView->topLevelItem(i)->data(0, Qt::UserRole).toInt()));
  std::map<QString, QString> links;  // stored name -> link
  for (const TDocRecord* r : rows)
    for (auto [column, name] : {std::pair{dcDocumento, r->Documento}, {dcMarchio, r->Marchio}, {dcNormativa, r->Normativa}}) {
      if (!has(column) || name.isEmpty() || links.count(name)) continue;
      QString link = copied(name);
      if (link.isEmpty()) {
        if (failed) *failed << name;
        link = StoredPath(name);  // the link stays in the index
      }
      links[name] = link;
    }

  RSetupPagina pagina;
  LoadSetupPagina(pagina, QString(), false, QStringLiteral("?"), false);
  const QString section = PageSetupSectionFor(FFileSchema, QStringLiteral("?"));
  TReportFont title = DefaultTitleFont(), heading = DefaultHeaderFont(), body = DefaultBodyFont();
  ReadTitleFont(section, title, false);
  ReadHeaderFont(section, heading);
  ReadBodyFont(section, body);
  const THtmlFont headerFont(title), titleFont(heading), bodyFont(body);

  QStringList html{QStringLiteral("<html>"), QStringLiteral("<head><meta charset=\"UTF-8\"></head>"), QStringLiteral("<body>")};
  html << QStringLiteral("<p align=\"center\">") + headerFont.Open +
              TranslateText(QStringLiteral("Header"), QStringLiteral("Elenco documenti allegati ai materiali"), pagina.Title)
                  .toHtmlEscaped() +
              headerFont.Close + QStringLiteral("</p>");
  html << QStringLiteral("<table border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">") << QStringLiteral("<tr>");
  for (TDocColumn c : options) {
    // The option's own caption: the alternative code's heading does not name which one.
    QString heading = TranslateText(QStringLiteral("Detail"), QString::fromLatin1(kCaptions[c]).toUpper(), pagina.Title);
    if (c == dcGruppo || c == dcFamiglia) heading = StripCaption(heading, true);
    html << QStringLiteral("<td align=\"center\">") + titleFont.Open + heading.toHtmlEscaped() + titleFont.Close +
                QStringLiteral("</td>");
  }
  html << QStringLiteral("</tr>");
  QString previousKey;
  bool first = true;
  // Texts are escaped and links percent-encoded, so that a "<", "&" or blank in a description
  // or a file name shows as typed and neither breaks the page nor the link.
  for (const TDocRecord* r : rows) {
    QString key;
    if (FUseFun && has(dcFunzione)) key += r->Funzione.leftJustified(20);
    if (FUseUbi && has(dcUbicazione)) key += r->Ubicazione.leftJustified(42);
    if (FIncludiSigla && has(dcSigla)) key += r->Sigla.leftJustified(32);
    key += r->Codice.leftJustified(32);
    const bool newGroup = first || key.compare(previousKey, Qt::CaseInsensitive) != 0;
    first = false;
    previousKey = key;
    html << QStringLiteral("<tr>");
    for (TDocColumn c : options) {
      const bool link = c == dcDocumento || c == dcMarchio || c == dcNormativa;
      const bool shown = c == dcLingua || c == dcDocumento || newGroup;
      const QString value = shown ? ItemText(*r, c) : QString();
      if (link) {
        const QString href = value.isEmpty() ? QString() : Href(links.count(value) ? links[value] : StoredPath(value));
        html << QStringLiteral("<td><a href=\"") + href + QStringLiteral("\">") + bodyFont.Open + value.toHtmlEscaped() +
                    bodyFont.Close + QStringLiteral("</a></td>");
      } else {
        html << QStringLiteral("<td>") + bodyFont.Open + (value.isEmpty() ? QStringLiteral("&nbsp;") : value.toHtmlEscaped()) +
                    bodyFont.Close + QStringLiteral("</td>");
      }
    }
    html << QStringLiteral("</tr>");
  }
  html << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
  QSaveFile file(FLocalFile);
  const QByteArray bytes = (html.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void TFormElencoDocumenti::CreaIndice() {
  bool any = false;
  for (int i = 0; i < QnListView->topLevelItemCount(); ++i) any = any || QnListView->topLevelItem(i)->checkState(0) == Qt::Checked;
  if (!any) return Warn(QStringLiteral("Nessun documento selezionato."));
  const std::vector<TDocColumn> options = IndexOptions();
  std::vector<bool> checked = IndexOptionsChecked();
  QDialog ask(this);
  ask.setWindowTitle(QStringLiteral("Esportazione elenco documenti"));
  auto* layout = new QVBoxLayout(&ask);
  layout->addWidget(new QLabel(QStringLiteral("Selezionare i dati dell'elenco documenti da esportare."), &ask));
  layout->addWidget(new QLabel(QStringLiteral("Dati da &esportare:"), &ask));
  auto* list = new QListWidget(&ask);
  for (size_t i = 0; i < options.size(); ++i) {
    auto* item = new QListWidgetItem(Caption(options[i], 0), list);
    item->setCheckState(checked[i] ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list);
  layout->addWidget(new QLabel(QStringLiteral("L'indice ed i documenti allegati verranno salvati nella cartella Docs nel "
                                              "percorso in cui si trova lo schema corrente."),
                               &ask));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
  // The index's fonts are the page setup's.
  connect(buttons->addButton(QStringLiteral("Opzioni"), QDialogButtonBox::ActionRole), &QPushButton::clicked, &ask,
          [] { ShowPageSetupDialog(QString(), 1, QString()); });
  connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
  layout->addWidget(buttons);
  if (qn::ExecModal(ask) != QDialog::Accepted) return;
  std::vector<TDocColumn> chosen;
  for (size_t i = 0; i < options.size(); ++i) {
    checked[i] = list->item(int(i))->checkState() == Qt::Checked;
    if (checked[i]) chosen.push_back(options[i]);
  }
  StoreIndexOptions(checked);
  QStringList failed;
  if (!WriteIndex(chosen, &failed))
    return Warn(QStringLiteral("Errore durante la copia dei documenti. Impossibile creare l'indice."));
  if (!failed.isEmpty())
    Warn(QStringLiteral("Non è stato possibile copiare i seguenti documenti:\r\n%1").arg(failed.join(QStringLiteral("\r\n"))));
  RunDocument(FLocalFile, 1);
}

}  // namespace qn
