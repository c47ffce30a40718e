#include "components/rooms/sheet_export.h"

#include "common/files/file_routines.h"
#include "common/files/path_routines.h"
#include "common/forms/control_routines.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/gui_host.h"
#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"
#include "components/dialogs/dialog_buttons.h"
#include "components/entry/export_startup.h"
#include "controls/cedit.h"
#include "platform/win/code_page.h"
#include "platform/win/file_names.h"
#include "platform/win/ticks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::partkit {

namespace {

constexpr QChar kFieldSeparator = QChar(0x00A6);  // '¦'
constexpr int kMaxSpacing = 10000;                // millimetres, far beyond any sheet
const QString kAll = QStringLiteral("<tutti>");

QString Key() { return QLatin1String(kAutoSheetKey); }

// The list texts of a sheet, column by column (column 0 is the unnamed one).
QStringList ColumnTexts(const TFoglio& sheet, bool useSheetUbiFun) {
  if (useSheetUbiFun) return {QString(), sheet.Sigla, sheet.Ubicazione, sheet.Funzione, sheet.Disegno, sheet.Titolo};
  return {QString(), sheet.Foglio, sheet.Disegno, sheet.Titolo};
}

bool IsNaturalColumn(int column, bool useSheetUbiFun) { return column == 1 || (useSheetUbiFun && (column == 2 || column == 3)); }

// The texts the list compares, column by column: natural keys where the column sorts so.
QStringList SortKeys(const TFoglio& sheet, bool useSheetUbiFun) {
  QStringList keys = ColumnTexts(sheet, useSheetUbiFun);
  for (int column = 0; column < keys.size(); ++column)
    if (IsNaturalColumn(column, useSheetUbiFun)) keys[column] = NaturalSortKey(keys[column]);
  return keys;
}

// By the sort column, then (with location and function codes) by the function and the
// location, finally by the designation; by character code.
int CompareKeys(const QStringList& a, const QStringList& b, int column, bool useSheetUbiFun) {
  const std::vector<int> order = useSheetUbiFun ? std::vector<int>{column, 3, 2, 1} : std::vector<int>{column, 1};
  for (int c : order)
    if (int result = a.value(c).compare(b.value(c), Qt::CaseSensitive)) return result;
  return 0;
}

// Only the ASCII letters fold, as everywhere in the library's matching.
QString FoldAscii(const QString& text) {
  QString folded = text;
  for (QChar& c : folded)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return folded;
}

// 0 a sheet, 1 the sort column's mark.
TImageList* NewSheetImages(QObject* owner) {
  return PaintedImageList(owner, 2, [](int index, QPainter& painter) {
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    if (index == 0) {
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(3.5, 1.5, 9, 13));
      painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
      painter.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
      painter.drawLine(QPointF(5.5, 11.5), QPointF(8.5, 11.5));
    } else {
      painter.setBrush(QColor(60, 60, 60));
      painter.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(12, 11), QPointF(4, 11)}));
    }
  });
}

QCheckBox* AddCheck(QVBoxLayout* layout, QWidget* parent, const char* caption) {
  auto* box = new QCheckBox(ResourceText(caption), parent);
  layout->addWidget(box);
  return box;
}

QSpinBox* NewCountEdit(QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setRange(1, 100);
  return edit;
}

TCEdit* NewSpacingEdit(QWidget* parent) {
  auto* edit = new TCEdit(parent);
  edit->SetDisplayFormat(QStringLiteral("0 mm"));
  edit->SetMinValue(0);
  edit->SetMaxValue(kMaxSpacing);
  return edit;
}

// A '.' decimal separator whatever the format settings say: the host reads it so.
QString SpacingText(double millimetres) { return QString::number(millimetres, 'g', 15); }

}  // namespace

TFoglio ParseSheetLine(const QString& line) {
  QString rest = line;
  TFoglio sheet;
  for (QString* field : {&sheet.Foglio, &sheet.Sigla, &sheet.Ubicazione, &sheet.Funzione, &sheet.Disegno, &sheet.Titolo})
    *field = CutToken(rest, kFieldSeparator);
  bool number = false;
  const int selected = rest.trimmed().toInt(&number);
  sheet.Selezionato = number ? selected : 0;
  return sheet;
}

std::vector<TFoglio> ReadSheetList(const QString& fileName) {
  std::vector<TFoglio> sheets;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return sheets;
  QStringList lines = win::ansiToString(file.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the final line break
  sheets.reserve(size_t(lines.size()));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    sheets.push_back(ParseSheetLine(line));
  }
  return sheets;
}

QString SheetListLine(const TFoglio& sheet, bool useSheetUbiFun) {
  QString line = PadRight(sheet.Foglio, 10);
  if (useSheetUbiFun) line += PadRight(sheet.Sigla, 20) + PadRight(sheet.Ubicazione, 20) + PadRight(sheet.Funzione, 20);
  return line + PadRight(sheet.Titolo, 60) + sheet.Disegno;
}

QStringList DrawingNames(const std::vector<TFoglio>& sheets) {
  std::vector<std::pair<QString, QString>> names;  // natural key, name
  QSet<QString> known;                             // the keys met, letters folded
  for (const TFoglio& sheet : sheets) {
    const QString key = NaturalSortKey(sheet.Disegno);
    const QString folded = FoldAscii(key);
    if (known.contains(folded)) continue;
    known.insert(folded);
    names.emplace_back(key, sheet.Disegno);
  }
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList list;
  for (const auto& name : names) list << name.second;
  return list;
}

int CompareSheets(const TFoglio& a, const TFoglio& b, int column, bool useSheetUbiFun) {
  return CompareKeys(SortKeys(a, useSheetUbiFun), SortKeys(b, useSheetUbiFun), column, useSheetUbiFun);
}

void GetFilesList(const QString& startDir, QStringList& list) {
  for (const char* mask : {"*.dwg", "*.dxf", "*.txt"}) ListFiles(startDir, list, QLatin1String(mask), false, false);
}

TFormMFogli::TFormMFogli(QWidget* owner) : TQnDlgForm(owner) {
  setObjectName(QStringLiteral("FormMFogli"));
  setWindowTitle(ResourceText("Esportazione fogli"));
  setMinimumSize(160, 200);
  SetPosition(poScreenCenter);
  images_ = NewSheetImages(this);
  const QString common = AddSlash(Paths().LocalCommonDir);
  FileElencoFogli = common + QStringLiteral("QnLstSht.txt");
  FileElencoFogliIni = common + QStringLiteral("QnLstSht.ini");

  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl, 1);

  auto* sheetsPage = new QWidget(PageControl);
  auto* sheetsLayout = new QVBoxLayout(sheetsPage);
  auto* drawingRow = new QHBoxLayout;
  auto* drawingLabel = new QLabel(ResourceText("&Disegno:"), sheetsPage);
  ComboBoxDwg = new QComboBox(sheetsPage);
  ComboBoxDwg->setMaxVisibleItems(24);
  drawingLabel->setBuddy(ComboBoxDwg);
  drawingRow->addWidget(drawingLabel);
  drawingRow->addWidget(ComboBoxDwg, 1);
  sheetsLayout->addLayout(drawingRow);
  ListView = new QTreeWidget(sheetsPage);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->header()->setSectionsClickable(true);
  ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* selectAll = new QAction(ResourceText("&Seleziona tutto"), ListView);
  auto* clearSelection = new QAction(ResourceText("Cance&lla la selezione"), ListView);
  ListView->addActions({selectAll, clearSelection});
  sheetsLayout->addWidget(ListView, 1);
  auto* dirRow = new QHBoxLayout;
  auto* dirLabel = new QLabel(ResourceText("Salva in:"), sheetsPage);
  EditDir = new QLineEdit(sheetsPage);
  ButtonDir = new QPushButton(QStringLiteral("..."), sheetsPage);
  ButtonDir->setToolTip(ResourceText("Seleziona la cartella"));
  ButtonDir->setFixedWidth(ScaleValue(28));
  dirRow->addWidget(dirLabel);
  dirRow->addWidget(EditDir, 1);
  dirRow->addWidget(ButtonDir);
  sheetsLayout->addLayout(dirRow);
  PageControl->addTab(sheetsPage, ResourceText("Fogli"));

  auto* settingsPage = new QWidget(PageControl);
  auto* settingsLayout = new QVBoxLayout(settingsPage);
  auto* folderGroup = new QGroupBox(ResourceText("Cartella QnSheet"), settingsPage);
  auto* folderLayout = new QVBoxLayout(folderGroup);
  LabelInfoCancella = new QLabel(folderGroup);
  LabelInfoCancella->setWordWrap(true);
  LabelInfoCancella->setMinimumHeight(LabelInfoCancella->fontMetrics().lineSpacing() * 3);
  ButtonDeleteFile = new QPushButton(ResourceText("&Cancella"), folderGroup);
  folderLayout->addWidget(LabelInfoCancella);
  folderLayout->addWidget(ButtonDeleteFile, 0, Qt::AlignLeft);
  CheckBoxOverwritePrompt = AddCheck(folderLayout, folderGroup, "&Sovrascrivi i file esistenti senza chiedere conferma");
  settingsLayout->addWidget(folderGroup);

  auto* sheetGroup = new QGroupBox(ResourceText("Foglio"), settingsPage);
  auto* sheetLayout = new QVBoxLayout(sheetGroup);
  auto* names = new QFormLayout;
  ComboBoxPrefix = new QComboBox(sheetGroup);
  ComboBoxPrefix->setEditable(true);
  ComboBoxPrefix->addItems({"Sh", "Fg", "Dw", "S_", "F_", "D_"});
  ComboBoxPrefix->lineEdit()->setMaxLength(128);
  EditSuffix = new QLineEdit(sheetGroup);
  EditSuffix->setMaxLength(128);
  ComboBoxSaveAs = new QComboBox(sheetGroup);
  names->addRow(ResourceText("&Prefisso del disegno:"), ComboBoxPrefix);
  names->addRow(ResourceText("&Suffisso:"), EditSuffix);
  names->addRow(ResourceText("&Salva come AutoCAD:"), ComboBoxSaveAs);
  sheetLayout->addLayout(names);
  CheckBoxDXF = AddCheck(sheetLayout, sheetGroup, "Salva in formato D&XF");
  CheckBoxTitleBlock = AddCheck(sheetLayout, sheetGroup, "&Includi cartiglio e squadratura");
  CheckBoxLayer0 = AddCheck(sheetLayout, sheetGroup, "&Entità sul layer 0");
  CheckBoxWithLayerZero = AddCheck(sheetLayout, sheetGroup, "&Includi layer 0");
  CheckBoxHideMarker = AddCheck(sheetLayout, sheetGroup, "&Nascondi i vincoli di fili e cavi prima di eseguire l'esportazione");
  CheckBoxLayouts = AddCheck(sheetLayout, sheetGroup, "Crea i &layout di stampa");
  settingsLayout->addWidget(sheetGroup);

  auto* gridGroup = new QGroupBox(ResourceText("Esporta più fogli nello stesso disegno"), settingsPage);
  auto* grid = new QFormLayout(gridGroup);
  EditRows = NewCountEdit(gridGroup);
  EditCols = NewCountEdit(gridGroup);
  CEditdX = NewSpacingEdit(gridGroup);
  CEditdY = NewSpacingEdit(gridGroup);
  grid->addRow(ResourceText("N° fogli per &colonna:"), EditRows);
  grid->addRow(ResourceText("N° fogli per &riga:"), EditCols);
  grid->addRow(ResourceText("&Spaziatura fra colonne:"), CEditdX);
  grid->addRow(ResourceText("S&paziatura fra righe:"), CEditdY);
  settingsLayout->addWidget(gridGroup);
  settingsLayout->addStretch();
  PageControl->addTab(settingsPage, ResourceText("Impostazioni"));

  const TOkCancelButtons buttons = AddOkCancelRow(this, layout);
  ButtonOk = buttons.ok;
  ButtonCancel = buttons.cancel;
  for (QWidget* control : findChildren<QWidget*>()) control->setToolTipDuration(100000);
  resize(sizeHint().expandedTo(QSize(ScaleValue(560), ScaleValue(460))));

  connect(ButtonOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(ButtonDir, &QPushButton::clicked, this, [this] { BrowseClicked(); });
  connect(ButtonDeleteFile, &QPushButton::clicked, this, [this] { DeleteFilesClicked(); });
  connect(ComboBoxDwg, &QComboBox::currentIndexChanged, this, [this] { ShowSheets(); });
  connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
  connect(ListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0) return;
    if (auto* sheet = static_cast<TFoglio*>(item->data(0, Qt::UserRole).value<void*>()))
      sheet->Selezionato = item->checkState(0) == Qt::Checked ? 1 : 0;
  });
  auto checkAll = [this](bool checked) {
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
      ListView->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  };
  connect(selectAll, &QAction::triggered, this, [checkAll] { checkAll(true); });
  connect(clearSelection, &QAction::triggered, this, [checkAll] { checkAll(false); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] {
    LabelInfoCancella->setText(
        ResourceText("Scegliere Cancella per cancellare il contenuto della cartella %s.").replace(QLatin1String("%s"), EditDir->text()));
  });

  // The request as the host left it.
  IniWriteStr(FileElencoFogliIni, QStringLiteral("Drag"), QStringLiteral("Time"), QString::number(win::GetTickCount()));
  const QString path = IniReadStr(FileElencoFogliIni, QStringLiteral("File"), QStringLiteral("Path"), QStringLiteral("C:\\"));
  FFileSchema = IniReadStr(FileElencoFogliIni, QStringLiteral("File"), QStringLiteral("Schema"), QString());
  const QString folder = QFileInfo(win::nativePath(path)).path();
  EditDir->setText(AddSlash(folder) + QStringLiteral("QnSheet"));

  FUseSheetUbiFun = UsesSheetLocationFunctions(FFileSchema);
  BuildColumns();
  LoadListViewColumns(ListView, Key(), 0, false);
  ReadSheets();
  FillDrawings();
  ReadSettings();
  PageControl->setCurrentIndex(0);
}

TFormMFogli::~TFormMFogli() = default;

void TFormMFogli::done(int result) {
  // Saved while the list is still shown, however the dialog closes.
  SetListViewTag(ListView, sortColumn_);
  SaveListViewColumns(ListView, Key(), 0);
  TQnDlgForm::done(result);
}

void TFormMFogli::BuildColumns() {
  QStringList titles = {QString(), ResourceText("Foglio")};
  QList<int> widths = {40, 70};
  if (FUseSheetUbiFun) {
    titles << ResourceText("Ubicazione") << ResourceText("Funzione");
    widths << 70 << 70;
  }
  titles << ResourceText("Disegno") << ResourceText("Titolo");
  widths << 120 << 200;
  ListView->setHeaderLabels(titles);
  for (int i = 0; i < widths.size(); ++i) ListView->header()->resizeSection(i, ScaleValue(widths[i]));
}

void TFormMFogli::ReadSheets() {
  if (QFileInfo::exists(FileElencoFogli)) {
    for (TFoglio& sheet : ReadSheetList(FileElencoFogli)) FElenco.push_back(std::make_unique<TFoglio>(std::move(sheet)));
    QFile::remove(FileElencoFogli);
  }
  if (FElenco.empty())
    AppMessageBox(ResourceText("Nessun foglio trovato in questo schema."), win::MB_OK | win::MB_ICONINFORMATION, Handle());
}

void TFormMFogli::FillDrawings() {
  std::vector<TFoglio> sheets;
  sheets.reserve(FElenco.size());
  for (const auto& sheet : FElenco) sheets.push_back(*sheet);
  const QSignalBlocker block(ComboBoxDwg);
  ComboBoxDwg->clear();
  ComboBoxDwg->addItem(kAll);
  ComboBoxDwg->addItems(DrawingNames(sheets));
  ComboBoxDwg->setCurrentIndex(0);
}

void TFormMFogli::ShowSheets() {
  // The keys made once per sheet: a list of thousands of sheets sorts at once.
  std::vector<std::pair<QStringList, TFoglio*>> order;
  const bool all = ComboBoxDwg->currentIndex() <= 0;
  const QString drawing = ComboBoxDwg->currentText();
  for (const auto& sheet : FElenco)
    if (all || sheet->Disegno == drawing) order.emplace_back(SortKeys(*sheet, FUseSheetUbiFun), sheet.get());
  std::stable_sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
    return CompareKeys(a.first, b.first, sortColumn_, FUseSheetUbiFun) < 0;
  });
  std::vector<TFoglio*> shown;
  shown.reserve(order.size());
  for (const auto& entry : order) shown.push_back(entry.second);

  filling_ = true;
  ListView->clear();
  const QIcon sheetIcon = images_->Icon(0);
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(shown.size()));
  QTreeWidgetItem* firstChecked = nullptr;
  for (TFoglio* sheet : shown) {
    auto* item = new QTreeWidgetItem(ColumnTexts(*sheet, FUseSheetUbiFun));
    item->setIcon(0, sheetIcon);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, sheet->Selezionato != 0 ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(sheet)));
    if (!firstChecked && sheet->Selezionato != 0) firstChecked = item;
    items << item;
  }
  ListView->addTopLevelItems(items);
  filling_ = false;
  for (int column = 0; column < ListView->columnCount(); ++column)
    ListView->headerItem()->setIcon(column, column == sortColumn_ ? images_->Icon(1) : QIcon());
  if (firstChecked) ListView->scrollToItem(firstChecked);
}

void TFormMFogli::SortBy(int column) {
  sortColumn_ = column <= 0 || column >= ListView->columnCount() ? 1 : column;
  ShowSheets();
}

QTreeWidgetItem* TFormMFogli::ItemOf(int index) const {
  if (index < 0 || size_t(index) >= FElenco.size()) return nullptr;
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView->topLevelItem(i);
    if (item->data(0, Qt::UserRole).value<void*>() == FElenco[size_t(index)].get()) return item;
  }
  return nullptr;
}

std::vector<const TFoglio*> TFormMFogli::ShownSheets() const {
  std::vector<const TFoglio*> sheets;
  for (int i = 0; i < ListView->topLevelItemCount(); ++i)
    sheets.push_back(static_cast<const TFoglio*>(ListView->topLevelItem(i)->data(0, Qt::UserRole).value<void*>()));
  return sheets;
}

void TFormMFogli::ReadSettings() {
  const QString key = Key();
  CheckBoxTitleBlock->setChecked(RegReadBool(key, QStringLiteral("TitleBlock"), true));
  CheckBoxLayer0->setChecked(RegReadBool(key, QStringLiteral("Layer0"), false));
  CheckBoxOverwritePrompt->setChecked(RegReadBool(key, QStringLiteral("OverwritePrompt"), true));
  CheckBoxDXF->setChecked(RegReadBool(key, QStringLiteral("Dxf"), false));
  CheckBoxWithLayerZero->setChecked(RegReadBool(key, QStringLiteral("WithLayer0"), false));
  CheckBoxHideMarker->setChecked(RegReadBool(key, QStringLiteral("HideMarker"), false));
  CheckBoxLayouts->setChecked(RegReadBool(key, QStringLiteral("MakeLayouts"), false));
  ComboBoxPrefix->setEditText(RegReadStr(key, QStringLiteral("Prefix"), QStringLiteral("Sh"), true));
  EditSuffix->setText(RegReadStr(key, QStringLiteral("Suffix"), QString(), true));
  ComboBoxSaveAs->addItems({ResourceText("Predefinito"), QStringLiteral("2000"), QStringLiteral("2004"), QStringLiteral("2007")});
  SetComboIndexSafe(ComboBoxSaveAs, RegReadInt(key, QStringLiteral("SaveAs"), 0, true));
  EditRows->setValue(RegReadInt(key, QStringLiteral("Rows"), 1, true));
  EditCols->setValue(RegReadInt(key, QStringLiteral("Cols"), 1, true));
  CEditdX->SetValue(RegReadFloat(key, QStringLiteral("dX"), 10));
  CEditdY->SetValue(RegReadFloat(key, QStringLiteral("dY"), 10));
  SortBy(RegReadInt(key, QStringLiteral("ColumnIndex"), 1, true));
}

void TFormMFogli::WriteSettings() const {
  const QString key = Key();
  RegWriteBool(key, QStringLiteral("TitleBlock"), CheckBoxTitleBlock->isChecked());
  RegWriteBool(key, QStringLiteral("Layer0"), CheckBoxLayer0->isChecked());
  RegWriteBool(key, QStringLiteral("OverwritePrompt"), CheckBoxOverwritePrompt->isChecked());
  RegWriteBool(key, QStringLiteral("Dxf"), CheckBoxDXF->isChecked());
  RegWriteBool(key, QStringLiteral("WithLayer0"), CheckBoxWithLayerZero->isChecked());
  RegWriteBool(key, QStringLiteral("HideMarker"), CheckBoxHideMarker->isChecked());
  RegWriteBool(key, QStringLiteral("MakeLayouts"), CheckBoxLayouts->isChecked());
  RegWriteStr(key, QStringLiteral("Prefix"), ComboBoxPrefix->currentText());
  RegWriteStr(key, QStringLiteral("Suffix"), EditSuffix->text());
  RegWriteInt(key, QStringLiteral("SaveAs"), ComboBoxSaveAs->currentIndex());
  RegWriteInt(key, QStringLiteral("Rows"), EditRows->value());
  RegWriteInt(key, QStringLiteral("Cols"), EditCols->value());
  RegWriteFloat(key, QStringLiteral("dX"), CEditdX->Value());
  RegWriteFloat(key, QStringLiteral("dY"), CEditdY->Value());
  RegWriteInt(key, QStringLiteral("ColumnIndex"), sortColumn_);
}

bool TFormMFogli::WriteRequest() const {
  WaitCursor wait;
  // Written whole rather than through the ini layer, which trims names: the host reads the
  // suffix under "Suffix " with its blank.
  QStringList options = {QStringLiteral("[Options]")};
  const std::pair<const char*, const QCheckBox*> flags[] = {
      {"TitleBlock", CheckBoxTitleBlock}, {"Layer0", CheckBoxLayer0},       {"OverwritePrompt", CheckBoxOverwritePrompt},
      {"Dxf", CheckBoxDXF},               {"WithLayerZero", CheckBoxWithLayerZero}, {"HideMarker", CheckBoxHideMarker},
      {"MakeLayouts", CheckBoxLayouts}};
  for (const auto& [name, box] : flags) options << QLatin1String(name) + (box->isChecked() ? "=1" : "=0");
  options << QStringLiteral("Prefix=") + ComboBoxPrefix->currentText().trimmed()
          << QStringLiteral("Suffix =") + EditSuffix->text().trimmed()
          << QStringLiteral("SaveAs=%1").arg(ComboBoxSaveAs->currentIndex()) << QStringLiteral("Rows=%1").arg(EditRows->value())
          << QStringLiteral("Cols=%1").arg(EditCols->value()) << QStringLiteral("dX=") + SpacingText(CEditdX->Value())
          << QStringLiteral("dY=") + SpacingText(CEditdY->Value());
  const QStringList file = {QStringLiteral("[File]"), QStringLiteral("PathTemplate=") + TargetFolder()};
  QStringList sheets = {QStringLiteral("[Sheet]")};
  for (const TFoglio* sheet : ShownSheets())
    if (sheet->Selezionato != 0)
      sheets << QStringLiteral("Sheet%1=").arg(sheets.size() - 1) + sheet->Foglio + kFieldSeparator + sheet->Disegno;
  sheets << QStringLiteral("Count=%1").arg(sheets.size() - 1) << QStringLiteral("Time=%1").arg(win::GetTickCount());

  const QString text = (options + QStringList{QString()} + file + QStringList{QString()} + sheets).join(QStringLiteral("\r\n")) +
                       QStringLiteral("\r\n");
  QByteArray bytes("\xFF\xFE");
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // Replaced at once, so that a failed write leaves the host's request as it was.
  QSaveFile out(FileElencoFogliIni);
  if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()) return true;
  FileLockedError(FileElencoFogliIni);
  return false;
}

void TFormMFogli::WriteSheetList() const {
  const QString name = ComboBoxPrefix->currentText().trimmed() + QStringLiteral("Lst") + EditSuffix->text().trimmed() +
                       QStringLiteral(".txt");
  QByteArray text;
  for (const TFoglio* sheet : ShownSheets())
    if (sheet->Selezionato != 0) text += win::stringToAnsi(SheetListLine(*sheet, FUseSheetUbiFun)) + "\r\n";
  // The request is complete without the list: a failure here is left to the host to notice.
  QFile file(AddSlash(TargetFolder()) + name);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

QString TFormMFogli::TargetFolder() const { return EditDir->text().trimmed(); }

void TFormMFogli::OkClicked() {
  const QString folder = TargetFolder();
  if (folder.isEmpty() || !QDir().mkpath(win::nativePath(folder))) {
    AppMessageBox(ResourceText("Impossibile salvare nel percorso selezionato."), win::MB_OK | win::MB_ICONERROR, Handle());
    PageControl->setCurrentIndex(0);
    EditDir->setFocus();
    return;
  }
  WriteSettings();
  // Without the request the host would export nothing it was asked for: the user may retry.
  if (!WriteRequest()) return;
  WriteSheetList();
  accept();
}

void TFormMFogli::DeleteFilesClicked() {
  const QString folder = EditDir->text();
  const QString question = ResourceText("Operazione irreversibile.") + QLatin1Char('\r') +
                           ResourceText("Confermate la cancellazione dei dati della cartella %s?").replace(QLatin1String("%s"), folder);
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2, Handle()) != win::IDYES) return;
  const QString trimmed = win::nativePath(folder.trimmed());
  if (trimmed.isEmpty() || !QFileInfo(trimmed).isDir()) return;
  WaitCursor wait;
  QStringList files;
  GetFilesList(trimmed, files);
  for (const QString& file : files) QFile::remove(file);
}

void TFormMFogli::BrowseClicked() {
  QString folder = EditDir->text();
  if (SelectFolderDialog(Handle(), windowTitle(), folder)) EditDir->setText(folder.trimmed());
}

int RunQnAutoComp(quintptr owner) {
  std::unique_ptr<TFormMFogli> form;
  {
    // The hourglass while the request is read; the user then chooses with the usual pointer.
    WaitCursor wait;
    StoreOwnerWindow(owner);
    LoadPathsFromInstallRoot();
    // The library's own format settings, never the process's: the host keeps its own.
    TFormatSettings& settings = FormatSettings();
    settings.DateSeparator = QLatin1Char('/');
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.DecimalSeparator = QLatin1Char(',');
    settings.ThousandSeparator = QLatin1Char('.');
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
    form.reset(NewForm<TFormMFogli>());
  }
  return qn::ExecModal(*form) == QDialog::Accepted ? 1 : 2;
}

}  // namespace qn::partkit
