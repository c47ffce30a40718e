// The viewer's main window.
#include "viewer/form/form_qn_sheet.h"

#include "common/debug/debug_log.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/splitter_helper.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "platform/win/registry.h"
#include "viewer/dialogs/unit_pwd.h"
#include "viewer/form/about_box.h"
#include "viewer/form/recent_list.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace plotview {
namespace {

const QString kTitle = QString::fromLatin1(PLOTVIEW_TITLE);
constexpr int kPasswordChars = 255;  // the engine's buffer holds 256 with the terminator

QString g_cmdDwgFileName;
QString g_cmdPdfFileName;
TFormQnSheet* g_form = nullptr;

void MeterCallback(int32_t percent) {
  if (g_form) g_form->ShowMeterPos(percent);
}

int32_t PasswordCallback(int32_t* length, char16_t* buffer) {
  if (!buffer) return 0;
  return g_form ? g_form->AskDrawingPassword(length, buffer) : 0;
}

int SheetOf(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); }

// The first status-bar panel: the running operation's percentage as a bar.
class TMeterPanel : public QWidget {
 public:
  TMeterPanel(const int* percent, QWidget* parent) : QWidget(parent), percent_(percent) { setFixedWidth(200); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (*percent_ <= 0) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width() * std::min(*percent_, 100) / 100, height()), palette().highlight());
  }

 private:
  const int* percent_;
};

}  // namespace

void SetCommandLineFiles(const QString& dwgFileName, const QString& pdfFileName) {
  g_cmdDwgFileName = dwgFileName;
  g_cmdPdfFileName = pdfFileName;
}
QString CmdDwgFileName() { return g_cmdDwgFileName; }
QString CmdPdfFileName() { return g_cmdPdfFileName; }

TFormQnSheet* TFormQnSheet::Instance() { return g_form; }

TFormQnSheet::TFormQnSheet(QWidget* owner) : qn::TQnDlgStdForm(owner) {
  g_form = this;
  setObjectName(QStringLiteral("FormQnSheet"));
  setWindowFlags(Qt::Window);
  setSizeGripEnabled(true);
  resize(1024, 700);
  qn::SetApplicationTitle(kTitle);
  setWindowTitle(kTitle);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  MenuBar = new QMenuBar(this);
  layout->setMenuBar(MenuBar);
  Splitter = new QSplitter(Qt::Horizontal, this);
  ListView = new QTreeWidget(Splitter);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setRootIsDecorated(false);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  ListView->header()->setSectionsClickable(true);
  ListView->header()->setStretchLastSection(false);
  auto* frameHolder = new QWidget(Splitter);
  FrmDwg = new TFrmDwg(frameHolder, true);
  Splitter->addWidget(ListView);
  Splitter->addWidget(frameHolder);
  Splitter->setStretchFactor(1, 1);
  Splitter->setSizes({200, 824});
  layout->addWidget(Splitter, 1);
  StatusBar = new QWidget(this);
  StatusBar->setFixedHeight(19);
  auto* statusLayout = new QHBoxLayout(StatusBar);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  statusLayout->addWidget(new TMeterPanel(&StatusBarPos, StatusBar));
  auto* second = new QWidget(StatusBar);
  second->setFixedWidth(50);
  statusLayout->addWidget(second);
  statusLayout->addStretch();
  layout->addWidget(StatusBar);

  Timer = new QTimer(this);
  Timer->setInterval(200);
  Timer->setSingleShot(true);
  connect(Timer, &QTimer::timeout, this, [this] { ChangeDwg(); });
  TimerColumnBug = new QTimer(this);
  TimerColumnBug->setInterval(100);
  connect(TimerColumnBug, &QTimer::timeout, this, [this] { TimerColumnBugTimer(); });

  ActionColonne = new QAction(qn::ResourceText("&Impostazione colonne..."), this);
  ActionColonne->setToolTip(qn::ResourceText("Gestione della visualizzazione corrente"));
  connect(ActionColonne, &QAction::triggered, this, [this] { ColonneClick(); });
  ActionAbout = new QAction(qn::ResourceText("&Informazioni su Korvessa..."), this);
  connect(ActionAbout, &QAction::triggered, this, [this] { AboutClick(); });
  ActionTrovaSigla = new QAction(qn::ResourceText("&Localizza un simbolo nel disegno..."), this);
  ActionTrovaSigla->setToolTip(qn::ResourceText("Localizza un simbolo nel disegno"));
  ActionTrovaSigla->setEnabled(false);
  connect(ActionTrovaSigla, &QAction::triggered, this, [this] { TrovaSiglaClick(); });

  ParamSort = 256;
  plotview::SetMeterFunction(&MeterCallback);
  plotview::SetPwdFunction(&PasswordCallback);

  qn::TSplitterHelper::Setup(Splitter, ListView, true, 100, 900, 100, true);
  FRegKey = QString::fromLatin1(PLOTVIEW_SETTINGS_KEY);
  qn::RestoreFormPlacement(FRegKey, this, 0, 0, false, false);
  // Without a stored share the list keeps its designed 200 pixels of the window's width; the
  // splitter cannot measure it before the window is laid out.
  const int perMil = qn::RegReadInt(FRegKey, QStringLiteral("Splitter"), 0, true);
  qn::TSplitterHelper::GetInternalData(Splitter)->SetValue(perMil > 0 ? perMil : qn::PerMilOf(200, width()));
  LeggiColonneDaRegistro();
  CreateMenus();
  RegisterShellVerb();

  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int index) { ColumnClick(index); });
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuListView->popup(ListView->viewport()->mapToGlobal(at)); });

  FrmDwg->OnFileBeforeOpen = [this](TFrmDwg*, QString&, bool& open) { open = AskSaveChanges(); };
  FrmDwg->OnFileOpening = [this](TFrmDwg*, const QString& fileName) { FileOpening(fileName); };
  FrmDwg->OnCommandEnded = [this](TFrmDwg*, const QString& text) -> int64_t {
    if (text != QLatin1String("SAVE") && text != QLatin1String("CSHEET") && text != QLatin1String("PDFEXPORT"))
      FDwgChanged = true;
    return 0;
  };
  FrmDwg->OnDwgSaved = [this](TFrmDwg*, const QString&) -> int64_t {
    FDwgChanged = false;
    return 0;
  };
  FrmDwg->OnGetSelectedSheet = [this](TFrmDwg*, TSheetItems& selected, TSheetItems& all) { GetSelectedSheets(selected, all); };
  FrmDwg->SetOnPrint([this](TFrmDwg*) { PrintSheets(); });
  FrmDwg->SetCmdLine(qn::DebugEnabled() != 0);

  FDwgChanged = false;
  if (!g_cmdDwgFileName.isEmpty()) TimerColumnBug->start();
}

TFormQnSheet::~TFormQnSheet() {
  FormDestroy();
  if (g_form == this) g_form = nullptr;
}

void TFormQnSheet::CreateMenus() {
  MenuFile = MenuBar->addMenu(qn::ResourceText("&File"));
  MenuFile->addAction(FrmDwg->Action(QStringLiteral("ActionOpenFile")));
  MenuFile->addSeparator();
  MenuFile->addAction(FrmDwg->Action(QStringLiteral("ActionExportPDF")));
  MenuFile->addAction(FrmDwg->Action(QStringLiteral("ActionPrint")));
  QAction* beforeExit = MenuFile->addSeparator();
  MenuFile->addAction(qn::ResourceText("&Esci"), this, [this] { close(); });
  QMenu* view = MenuBar->addMenu(qn::ResourceText("&Visualizza"));
  view->addAction(ActionTrovaSigla);
  view->addAction(ActionColonne);
  view->addSeparator();
  view->addAction(FrmDwg->Action(QStringLiteral("ActionProperties")));
  MenuBar->addMenu(qn::ResourceText("&?"))->addAction(ActionAbout);
  PopupMenuListView = new QMenu(this);
  PopupMenuListView->addAction(qn::ResourceText("Seleziona tutto"), this, [this] { SelectAll(); });
  PopupMenuListView->addSeparator();
  PopupMenuListView->addAction(ActionColonne);

  FRecentList = std::make_unique<TRecentList>(MenuFile, int(MenuFile->actions().indexOf(beforeExit)), FRegKey, 4);
  FRecentList->OnClick = [this](const QString& fileName) { FrmDwg->DoOpenFile(fileName); };
}

// The shell verb of .dwg files, in the registry of this suite: the current user's classes,
// which the desktop never reads, are the stand-in of HKEY_CLASSES_ROOT. Only a verb that is
// missing or names another program is written.
void TFormQnSheet::RegisterShellVerb() {
  try {
    win::TRegistry registry(win::KEY_READ);
    QString fileType;
    for (win::RegRoot root : {win::HKEY_CURRENT_USER, win::HKEY_LOCAL_MACHINE}) {
      registry.SetRootKey(root);
      if (registry.OpenKeyReadOnly(QStringLiteral("Software\\Classes\\.dwg"))) {
        fileType = registry.ValueExists(QString()) ? registry.ReadString(QString()) : QString();
        registry.CloseKey();
        break;
      }
    }
    if (fileType.isEmpty()) return;
    const QString command = QStringLiteral("\"%1\" \"%2\"").arg(QApplication::applicationFilePath(), QStringLiteral("%1"));
    win::TRegistry writer;
    writer.SetRootKey(win::HKEY_CURRENT_USER);
    if (!writer.OpenKey(QStringLiteral("Software\\Classes\\") + fileType + QStringLiteral("\\shell\\Korvessa\\Command"), true)) return;
    if (!writer.ValueExists(QString()) || writer.ReadString(QString()) != command) writer.WriteString(QString(), command);
  } catch (...) {
    // a verb that cannot be registered leaves the viewer as it is
  }
}

void TFormQnSheet::LeggiColonneDaRegistro() {
  FreeRecordList(ListaColonne);
  const QString key = QString::fromLatin1(PLOTVIEW_COLUMNS_KEY);
  QStringList names;
  try {
    win::TRegistry registry(win::KEY_READ);
    registry.SetRootKey(win::HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(key)) names = registry.GetValueNames();
  } catch (const win::ERegistryException&) {
  }
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    QString rest = qn::RegReadStr(key, name, QString(), false);
    auto record = std::make_unique<TColumnRec>();
    record->Tag = name;
    record->Prompt = CutField(rest);
    record->Visible = CutField(rest) == QLatin1String("1");
    bool ok = false;
    record->Order = CutField(rest).trimmed().toInt(&ok);
    if (!ok) record->Order = 0;
    record->Size = CutField(rest).trimmed().toInt(&ok);
    if (!ok) record->Size = 100;
    ListaColonne.push_back(std::move(record));
  }
  if (!ListaColonne.empty()) return;
  ListaColonne.push_back(std::make_unique<TColumnRec>(TColumnRec{QStringLiteral("FOG"), QStringLiteral("NUMERO FOGLIO"), 1, 105, true, false}));
  ListaColonne.push_back(std::make_unique<TColumnRec>(TColumnRec{QStringLiteral("TITOLO"), QStringLiteral("TITOLO"), 2, 200, true, false}));
}

void TFormQnSheet::ScriviColonneSuRegistro() {
  QHeaderView* header = ListView->header();
  for (int column = 1; column < ListView->columnCount(); ++column) {
    const QString caption = ListView->headerItem()->text(column);
    for (auto& record : ListaColonne)
      if (record->Prompt == caption) {
        record->Visible = true;
        record->Size = ListView->columnWidth(column);
        record->Order = header->visualIndex(column);
      }
  }
  const QString key = QString::fromLatin1(PLOTVIEW_COLUMNS_KEY);
  for (const auto& record : ListaColonne)
    qn::RegWriteStr(key, record->Tag,
                    QStringLiteral("%1;%2;%3;%4").arg(record->Prompt, record->Visible ? QStringLiteral("1") : QStringLiteral("0"))
                        .arg(record->Order).arg(record->Size));
}

void TFormQnSheet::OrdinaListaColonne() {
  for (size_t i = 0; i + 1 < ListaColonne.size(); ++i)
    for (size_t j = i + 1; j < ListaColonne.size(); ++j)
      if (ListaColonne[j]->Order < ListaColonne[i]->Order) std::swap(ListaColonne[i], ListaColonne[j]);
}

void TFormQnSheet::ImpostaListView() {
  for (auto& record : ListaColonne) record->OnScreen = false;
  for (const TInfoFogliEntry& entry : InfoFogli) {
    if (entry.Sheet != 0) break;
    const QString tag = entry.Text.section(QLatin1Char('='), 0, 0);
    QString rest = ValueAfterEquals(entry.Text);
    const QString prompt = CutField(rest);
    auto found = std::find_if(ListaColonne.begin(), ListaColonne.end(), [&tag](const auto& r) { return r->Tag == tag; });
    TColumnRec* record = nullptr;
    if (found != ListaColonne.end()) {
      record = found->get();
      record->Prompt = prompt;
    } else {
      ListaColonne.push_back(std::make_unique<TColumnRec>(TColumnRec{tag, prompt, 100, 100, true, false}));
      record = ListaColonne.back().get();
    }
    record->OnScreen = tag != QLatin1String("Layer");
  }
  OrdinaListaColonne();

  const QSignalBlocker block(ListView);
  ListView->setUpdatesEnabled(false);
  ListView->clear();
  std::vector<const TColumnRec*> shown;
  for (const auto& record : ListaColonne)
    if (record->OnScreen && record->Visible) shown.push_back(record.get());
  QStringList captions{QString()};
  for (const TColumnRec* record : shown) captions << record->Prompt;
  ListView->setColumnCount(int(captions.size()));
  ListView->setHeaderLabels(captions);
  ListView->setColumnWidth(0, 36);
  for (size_t c = 0; c < shown.size(); ++c) ListView->setColumnWidth(int(c) + 1, shown[c]->Size);
  QList<QTreeWidgetItem*> rows;
  const std::vector<TSheetFields> sheets = FieldsBySheet(InfoFogli, NrFogli);
  for (int k = 0; k < NrFogli; ++k) {
    const TSheetFields& sheet = sheets[size_t(k)];
    auto* item = new QTreeWidgetItem;
    item->setText(0, SheetNumberText(SheetNumberOfLayer(sheet.Layer)));
    item->setData(0, Qt::UserRole, k);
    for (size_t c = 0; c < shown.size(); ++c) item->setText(int(c) + 1, sheet.Values.value(shown[c]->Tag));
    rows << item;
  }
  ListView->addTopLevelItems(rows);
  ListView->setUpdatesEnabled(true);
  LastSheet = -1;
}

void TFormQnSheet::SortList() {
  const int column = ParamSort & 0xFF;
  const bool descending = ParamSort & 0x100;
  const QSignalBlocker block(ListView);
  QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  // Each row's key is taken once; data columns after the third compare as equal.
  struct Row {
    QTreeWidgetItem* item;
    QString key;
  };
  std::vector<Row> rows;
  while (ListView->topLevelItemCount() > 0) {
    QTreeWidgetItem* item = ListView->takeTopLevelItem(0);
    rows.push_back({item, column == 0 ? SheetNumberSortKey(item->text(0)) : column <= 3 ? item->text(column) : QString()});
  }
  std::stable_sort(rows.begin(), rows.end(), [descending](const Row& a, const Row& b) {
    const int c = CompareSheetKeys(a.key, b.key);
    return descending ? c > 0 : c < 0;
  });
  QList<QTreeWidgetItem*> sorted;
  for (const Row& row : rows) sorted << row.item;
  ListView->addTopLevelItems(sorted);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
}

void TFormQnSheet::ColumnClick(int index) {
  // After an open the rows stand in sheet order without a chosen column: the first click
  // on a header sorts by it ascending, each further click on it flips the order.
  if (FSortChosen && (ParamSort & 0xFF) == index) ParamSort ^= 0x100;
  else ParamSort = index & 0xFF;
  FSortChosen = true;
  SortList();
}

void TFormQnSheet::SelectionChanged() {
  if (!ListView->selectedItems().isEmpty()) Timer->start();
}

void TFormQnSheet::ChangeDwg() {
  Timer->stop();
  QTreeWidgetItem* item = ListView->currentItem();
  if (!item || !item->isSelected()) {
    const auto selected = ListView->selectedItems();
    item = selected.isEmpty() ? nullptr : selected.first();
  }
  if (!item) return;
  const int sheet = SheetOf(item);
  if (sheet == LastSheet) return;
  LastSheet = sheet;
  FrmDwg->SwitchSheet(SheetLayer(InfoFogli, sheet), true);
}

void TFormQnSheet::SelectAll() {
  const QSignalBlocker block(ListView);
  ListView->selectAll();
  ListView->viewport()->update();
}

void TFormQnSheet::LeggiCartigliClick() {
  NrFogli = ReadTitleBlocks(FrmDwg->Dwg(), InfoFogli);
  ImpostaListView();
}

bool TFormQnSheet::AskSaveChanges() {
  if (!FDwgChanged) return true;
  const int answer = qn::AppMessageBox(QStringLiteral("Salvare le modifiche al disegno?"),
                                       win::MB_YESNOCANCEL | win::MB_ICONQUESTION, win::WindowForWidget(this));
  if (answer == win::IDCANCEL) return false;
  if (answer == win::IDYES) SendDwgCommand(FrmDwg->Dwg(), QStringLiteral("SAVE"), {}, 1);
  return true;
}

void TFormQnSheet::FileOpening(const QString& fileName) {
  setWindowTitle(kTitle + QStringLiteral(" - ") + QFileInfo(fileName).fileName());
  ActionTrovaSigla->setEnabled(true);
  FDwgChanged = false;  // the flag belongs to the drawing just replaced
  FillLayerList(FrmDwg->Dwg(), ListaLayer);
  NrFogli = ReadTitleBlocks(FrmDwg->Dwg(), InfoFogli);
  ImpostaListView();
  ParamSort = 0;
  FSortChosen = false;
  SortList();
  FRecentList->Add(fileName);
}

void TFormQnSheet::GetSelectedSheets(TSheetItems& selected, TSheetItems& all) {
  selected.clear();
  int titleColumn = -1;
  for (int c = 1; c < ListView->columnCount(); ++c)
    if (ListView->headerItem()->text(c) == QLatin1String("TITOLO")) titleColumn = c;
  auto itemOf = [titleColumn](const QTreeWidgetItem* row) {
    const QString number = row->text(0);
    QString title = titleColumn > 0 ? row->text(titleColumn) : QString();
    if (title.isEmpty()) title = qn::ResourceText("Foglio") + QLatin1Char(' ') + number;
    return TSheetItem{number, title};
  };
  for (int i = 0; i < ListView->topLevelItemCount(); ++i)
    if (ListView->topLevelItem(i)->isSelected()) selected.push_back(itemOf(ListView->topLevelItem(i)));
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) all.push_back(itemOf(ListView->topLevelItem(i)));
}

void TFormQnSheet::TrovaSiglaClick() {
  QString tag;
  if (!qn::InputQueryOwned(QStringLiteral("Localizza simbolo"), QStringLiteral("Inserire la &sigla del simbolo da localizzare:"), tag, 180))
    return;
  LocateSymbol(tag);
}

void TFormQnSheet::LocateSymbol(const QString& tag) {
  QCoreApplication::processEvents();
  QString layer;
  double x = 0, y = 0, z = 0;
  if (FindReferenceSigla(FrmDwg->Dwg(), tag, &layer, &x, &y, &z)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (layer.size() == 8 && layer[1] == QLatin1Char('_')) FrmDwg->SwitchSheet(layer, true);
    ZoomPosition(FrmDwg->Dwg(), x, y, z);
    QApplication::restoreOverrideCursor();
  } else {
    qn::AppMessageBox(QStringLiteral("Simbolo non rilevato nel disegno"), win::MB_ICONEXCLAMATION, win::WindowForWidget(this));
  }
  FrmDwg->ForceUpdate();
}

void TFormQnSheet::ShowMeterPos(int32_t percent) {
  StatusBarPos = percent == 100 ? 0 : percent;
  StatusBar->repaint();
}

int32_t TFormQnSheet::AskDrawingPassword(int32_t* length, char16_t* buffer) {
  if (!buffer) return 0;
  TFormPwd form(this);
  if (qn::ExecModal(form) != QDialog::Accepted) return 0;
  const QString text = form.EditPwd->text().toUpper().left(kPasswordChars);
  form.EditPwd->setText(text);
  if (length) *length = int32_t(text.size());
  std::copy(text.utf16(), text.utf16() + text.size(), buffer);
  buffer[text.size()] = 0;
  return -1;
}

void TFormQnSheet::ColonneClick() {
  if (ShowColumnChooser(ListaColonne, this)) ImpostaListView();
}

void TFormQnSheet::AboutClick() { ShowAboutBox(win::WindowForWidget(this), qn::ApplicationTitle()); }

void TFormQnSheet::TimerColumnBugTimer() {
  TimerColumnBug->stop();
  if (g_cmdDwgFileName.isEmpty()) return;
  FrmDwg->DoOpenFile(g_cmdDwgFileName);
  if (g_cmdPdfFileName.isEmpty()) return;
  const int exitCode = ConvertCommandLinePdf();
  close();
  QCoreApplication::exit(exitCode);
}

namespace {

// Why `fileName` cannot be read, or written, in the system's words ("No such file or
// directory"); a file made by the probe is removed again.
QString FileProblem(const QString& fileName, QIODevice::OpenMode mode) {
  const bool existed = QFileInfo::exists(fileName);
  QFile file(fileName);
  if (file.open(mode)) {
    file.close();
    if (!existed) file.remove();
    return QString();
  }
  return file.errorString();
}

void TellError(const QString& text) { std::fprintf(stderr, "plotview: %s\n", text.toLocal8Bit().constData()); }

// Presses the options dialog's default button, OK, leaving every option as it was shown.
void ConfirmUnchanged(QWidget* dialog) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->isDefault()) return button->click();
}

}  // namespace

int TFormQnSheet::ConvertCommandLinePdf() {
  if (!FrmDwg->Dwg()) {
    const QString why = FileProblem(g_cmdDwgFileName, QIODevice::ReadOnly);
    TellError(why.isEmpty() ? QStringLiteral("Impossibile aprire il file \"%1\".").arg(g_cmdDwgFileName)
                            : QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(g_cmdDwgFileName, why));
    return 1;
  }
  const bool unattended = !qn::ModalDialogAnswerable();
  if (unattended) qn::OnNextModal(ConfirmUnchanged);
  if (FrmDwg->DoPDFExport(g_cmdPdfFileName, !unattended)) return 0;
  const QString why = FileProblem(g_cmdPdfFileName, QIODevice::WriteOnly | QIODevice::Append);
  TellError(why.isEmpty() ? QStringLiteral("Esportazione PDF fallita.")
                          : QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(g_cmdPdfFileName, why));
  return 1;
}

void TFormQnSheet::closeEvent(QCloseEvent* event) {
  if (!AskSaveChanges()) {
    event->ignore();
    return;
  }
  FormDestroy();
  event->accept();
}

void TFormQnSheet::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  Timer->stop();
  TimerColumnBug->stop();
  qn::SaveFormPlacement(FRegKey, this);
  qn::RegWriteInt(FRegKey, QStringLiteral("Splitter"), qn::TSplitterHelper::GetPerMil(Splitter));
  ScriviColonneSuRegistro();
  FreeRecordList(ListaColonne);
  FRecentList.reset();
  FrmDwg->DoCloseFile(false);
}

}  // namespace plotview
