/*
 * Runs the modal chooser of page header, footer and frontispiece templates, with the list and its
 * commands on the left and a preview on the right. LoadList fills the list from the archive folder
 * for two file suffixes, and ShowPreview turns the checked row into the current template, which
 * edit, rename, duplicate and delete then work on. Rich-text templates are prepared as a report
 * whose first page is painted as a picture; the others are loaded into a band drawn on a panel.
 * Init has to run before the form is shown, because it supplies the suffixes and the selected name
 * that LoadList needs.
 */
#include "reports/ui/form_preview_hf.h"

#include "common/forms/control_routines.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/settings/profiles.h"
#include "platform/win/message_presenter.h"
#include "reports/engine/report.h"
#include "reports/engine/rich_view_form.h"
#include "reports/headers/header_tags.h"
#include "reports/ui/form_doc_editor.h"
#include "reports/ui/form_editor_testate.h"
#include "reports/ui/preview_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace qn {

// ---- the rich-text page ----

TRichPagePreview::TRichPagePreview(QWidget* parent) : QWidget(parent) {
  // wheelEvent ignores the wheel until this widget has focus, so a click must be able to give it.
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(grey);
}

void TRichPagePreview::SetPage(const QPicture& page) {
  FPage = page;
  update();
}

void TRichPagePreview::SetZoom(int zoom) {
  // Percent. The lower bound also keeps the scale in paintEvent above zero.
  FZoom = std::clamp(zoom, 10, 400);
  update();
}

void TRichPagePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (FPage.isNull()) return;
  const QRect bounds = FPage.boundingRect();
  const double scale = FZoom / 100.0;
  // Translating before scaling keeps the grey margin at 8 pixels at every zoom; in the opposite
  // order it would shrink and grow with the page.
  painter.translate(8, 8);
  painter.scale(scale, scale);
  // The sheet starts at the origin, not at the picture's own top left, so blank space before the
  // first drawn element still shows as white paper.
  painter.fillRect(QRect(QPoint(0, 0), bounds.bottomRight()), Qt::white);
  painter.drawPicture(0, 0, FPage);
}

void TRichPagePreview::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) return;
  // Qt reports 120 units per wheel notch. Two notches up (240) take the zoom from 100 to 120; a
  // movement under one notch divides to 0 and changes nothing.
  const int notches = event->angleDelta().y() / 120;
  if (notches) SetZoom(FZoom + 10 * notches);
}

void TRichPagePreview::mousePressEvent(QMouseEvent*) { setFocus(); }

// ---- the chooser ----

namespace {

QString TemplateFolder() { return HeaderArchiveDir(); }

}  // namespace

TFormPreviewHF::TFormPreviewHF() : CustomBand(std::make_unique<TCustomBand>()) {
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  CheckListBoxHeader = new QListWidget(this);
  left->addWidget(CheckListBoxHeader, 1);
  // Each call appends to the left column, so the order of the calls below is the order of the
  // buttons on screen.
  const auto button = [this, left](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    left->addWidget(b);
    return b;
  };
  ButtonNuovoHeader = button(QStringLiteral("Nuovo"));
  ButtonModificaHeader = button(QStringLiteral("Modifica"));
  ButtonRinominaHeader = button(QStringLiteral("Rinomina"));
  ButtonCopiaHeader = button(QStringLiteral("Duplica"));
  ButtonEliminaHeader = button(QStringLiteral("Elimina"));
  ButtonImporta = button(QStringLiteral("Importa da progetto"));
  ButtonOk = button(QStringLiteral("OK"));
  ButtonAnnulla = button(QStringLiteral("Annulla"));
  root->addLayout(left);

  FStack = new QStackedWidget(this);
  FStack->setMinimumSize(560, 360);
  QRPreviewHeader = new TRichPagePreview(FStack);
  PanelBackGroundHeader = new QWidget(FStack);
  PanelBackGroundHeader->setStyleSheet(QStringLiteral("background: white"));
  auto* panelLayout = new QVBoxLayout(PanelBackGroundHeader);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  PreviewPanel = new TPreviewPanel(PanelBackGroundHeader);
  PreviewPanel->SetShowGrid(false);
  PreviewPanel->ShowOnly = true;
  PreviewPanel->SetCustomBand(CustomBand.get());
  panelLayout->addWidget(PreviewPanel);
  panelLayout->addStretch(1);
  HorizScrollBar = new QScrollBar(Qt::Horizontal, PanelBackGroundHeader);
  HorizScrollBar->setRange(0, 210);
  HorizScrollBar->setPageStep(PreviewPanel->Snap());
  panelLayout->addWidget(HorizScrollBar);
  // The sign is reversed because scrolling right must move the strip left: a bar value of 30
  // becomes an offset of -30.
  connect(HorizScrollBar, &QScrollBar::valueChanged, this, [this](int v) { PreviewPanel->SetOffSet(-v); });
  FStack->addWidget(QRPreviewHeader);
  FStack->addWidget(PanelBackGroundHeader);
  root->addWidget(FStack, 1);

  // A click anywhere on a row checks it and unchecks the others, so the check boxes act like radio
  // buttons. Focus then goes to the rich-text page so that the wheel zooms it at once.
  connect(CheckListBoxHeader, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    CheckRow(CheckListBoxHeader->row(item));
    ShowPreview();
    if (FStack->currentWidget() == QRPreviewHeader) QRPreviewHeader->setFocus();
  });
  // Modifica reads FHeaderInfo, not the item passed by the signal; the first click of the pair has
  // already made that row current.
  connect(CheckListBoxHeader, &QListWidget::itemDoubleClicked, this, [this] { Modifica(); });
  connect(ButtonNuovoHeader, &QPushButton::clicked, this, [this] { Nuovo(); });
  connect(ButtonModificaHeader, &QPushButton::clicked, this, [this] { Modifica(); });
  connect(ButtonRinominaHeader, &QPushButton::clicked, this, [this] { Rinomina(); });
  connect(ButtonCopiaHeader, &QPushButton::clicked, this, [this] { Duplica(); });
  connect(ButtonEliminaHeader, &QPushButton::clicked, this, [this] { Elimina(); });
  connect(ButtonImporta, &QPushButton::clicked, this, [this] { Importa(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFormPreviewHF::~TFormPreviewHF() = default;

// Only ext1 decides the title, and any value other than the two tested counts as a frontispiece.
// The fields are set before LoadList because it reads them and ends by drawing the preview.
void TFormPreviewHF::Init(const QString& selectedHeader, const QString& projectFile, const QString& ext1,
                          const QString& ext2) {
  setWindowTitle(ext1 == QLatin1String("_H.rtf")   ? QStringLiteral("Intestazione")
                 : ext1 == QLatin1String("_F.rtf") ? QStringLiteral("Piè di pagina")
                                                    : QStringLiteral("Frontespizio"));
  FSelected = selectedHeader;
  ProjectFile = projectFile;
  Ext1 = ext1;
  Ext2 = ext2;
  CustomBand->ProjectFile = projectFile;
  LoadList();
}

// Passing -1 unchecks every row and leaves the list's current row alone.
void TFormPreviewHF::CheckRow(int row) {
  for (int i = 0; i < CheckListBoxHeader->count(); ++i)
    CheckListBoxHeader->item(i)->setCheckState(i == row ? Qt::Checked : Qt::Unchecked);
  if (row >= 0) CheckListBoxHeader->setCurrentRow(row);
}

void TFormPreviewHF::LoadList() {
  // FHeaderInfo points into HeaderList, so it is dropped before the list is emptied. It stays null
  // when no row gets checked, and the commands that need a template then return at once.
  FHeaderInfo = nullptr;
  HeaderList.Clear();
  HeaderList.Load(Ext1, Ext2);
  CheckListBoxHeader->clear();
  int checked = -1;
  for (qsizetype i = 0; i < HeaderList.Count(); ++i) {
    // Rows are added in HeaderList order without gaps; ShowPreview relies on this when it uses the
    // row number as an index into HeaderList.
    auto* item = new QListWidgetItem(HeaderList.Items(i).Name, CheckListBoxHeader);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // With duplicate names the first match wins.
    if (HeaderList.Items(i).Name == FSelected && checked < 0) checked = int(i);
  }
  CheckRow(checked);
  ShowPreview();
}

void TFormPreviewHF::ShowPreview() {
  int row = -1;
  for (int i = 0; i < CheckListBoxHeader->count() && row < 0; ++i)
    if (CheckListBoxHeader->item(i)->checkState() == Qt::Checked) row = i;
  if (row < 0) return;
  // Valid only until the next LoadList. FSelected follows the preview, so the last template
  // previewed is the one handed back on OK.
  FHeaderInfo = &HeaderList.Items(row);
  FSelected = FHeaderInfo->Name;
  const QString ext = FHeaderInfo->Ext();
  if (!ext.endsWith(QLatin1String(".rtf"))) {
    FStack->setCurrentWidget(PanelBackGroundHeader);
    if (CustomBand->LoadFromFile(FHeaderInfo->FileName)) {
      CustomBand->Zoom = 50;
      try {
        RenderBand(*CustomBand, *PreviewPanel);
      } catch (...) {
      }
    }
    return;
  }
  FPreviewHeader.reset();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  FStack->setCurrentWidget(QRPreviewHeader);
  FPreviewHeader = std::make_unique<reports::TReport>();
  QByteArray stream;
  reports::TFormRichView richView;
  richView.LoadFile(FHeaderInfo->FileName, GlobalHeaderTags().EticManager().List(), stream, true, false);
  reports::TQuickRep* prepared = FPreviewHeader->Prepare(stream);
  // SetPage keeps its own QPicture, so the page shown does not depend on the report staying alive.
  // A report without pages gives a null picture, which paintEvent shows as plain grey.
  QRPreviewHeader->SetPage(prepared && !prepared->Pages().empty() ? prepared->Pages().front() : QPicture());
  QGuiApplication::restoreOverrideCursor();
}

// Returns the archive path without suffix, or an empty string on cancel or a blank title. A title
// is taken if a file exists with either suffix; the question is then repeated, with FLastTitle
// offering the previous entry for correction.
QString TFormPreviewHF::AskTitle() {
  for (;;) {
    QString title = FLastTitle;
    if (!InputQueryOwned(QStringLiteral("Titolo intestazione di pagina"), QStringLiteral("Inserire il titolo:"), title))
      return QString();
    FLastTitle = title;
    title = title.trimmed();
    if (title.isEmpty()) return QString();
    const QString path = TemplateFolder() + QLatin1Char('/') + title;
    if (QFileInfo::exists(path + Ext1) || QFileInfo::exists(path + Ext2)) {
      AppMessageBox(QStringLiteral("Il file %1 esiste già. Inserire un altro nome.").arg(title), win::MB_ICONWARNING,
                    Handle());
      continue;
    }
    return path;
  }
}

void TFormPreviewHF::Nuovo() {
  const QString path = AskTitle();
  if (path.isEmpty()) return;
  // The archive folder may not exist yet; mkpath succeeds without effect when it does.
  QDir().mkpath(TemplateFolder());
  if (EditTemplateDocument(path + Ext1, QString(), false, GlobalHeaderTags().EticManager().List(), kDocKindRtf, false)) {
    // fileName keeps the whole last segment, so a title such as "Rev.2" is not cut at the dot.
    // LoadList searches for this name to check the new row.
    FSelected = QFileInfo(path).fileName();
    LoadList();
  }
  QRPreviewHeader->setFocus();
}

// The suffix picks the editor: rich-text templates open in the document editor, the others in the
// band editor.
void TFormPreviewHF::Modifica() {
  if (!FHeaderInfo) return;
  const THeaderInfo info = *FHeaderInfo;
  if (!info.Ext().endsWith(QLatin1String(".rtf"))) {
    EditHeaderTemplate(info.Name, info.FileName, ProjectFile, false, TOpenedAs::toEdit);
    PanelBackGroundHeader->setFocus();
    return;
  }
  EditTemplateDocument(info.FileName, QString(), false, GlobalHeaderTags().EticManager().List(), kDocKindRtf, true);
  // The name has not changed, so the list stays as it is and only the page is prepared again from
  // the edited file.
  ShowPreview();
  QRPreviewHeader->setFocus();
}

void TFormPreviewHF::Rinomina() {
  if (!FHeaderInfo) return;
  const THeaderInfo info = *FHeaderInfo;
  const QString path = AskTitle();
  if (path.isEmpty()) return;
  // The template keeps its own suffix, which may be either of the two, so renaming never changes
  // its kind. QFile::rename does not overwrite an existing target.
  if (!QFile::rename(info.FileName, path + info.Ext())) {
    AppMessageBox(QStringLiteral("Impossibile rinominare il file %1.").arg(QFileInfo(path).fileName()),
                  win::MB_ICONWARNING, Handle());
    return;
  }
  FSelected = QFileInfo(path).fileName();
  LoadList();
  FStack->currentWidget()->setFocus();
}

void TFormPreviewHF::Duplica() {
  if (!FHeaderInfo) return;
  const THeaderInfo info = *FHeaderInfo;
  const QString path = AskTitle();
  if (path.isEmpty()) return;
  // If the copy fails, the list and the selection stay as they were.
  if (!QFile::copy(info.FileName, path + info.Ext())) return;
  FSelected = QFileInfo(path).fileName();
  LoadList();
  FStack->currentWidget()->setFocus();
}

void TFormPreviewHF::Elimina() {
  if (!FHeaderInfo) return;
  // MB_DEFBUTTON2 makes No the default button, so pressing Enter does not delete.
  if (AppMessageBox(QStringLiteral("Eliminare l'intestazione di pagina selezionata?"),
                    win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2, Handle()) == win::IDNO)
    return;
  // Read before LoadList, which clears the widget and loses the position.
  const int row = CheckListBoxHeader->currentRow();
  if (!QFile::remove(FHeaderInfo->FileName)) return;
  LoadList();
  const int count = CheckListBoxHeader->count();
  if (count > 0) {
    // The selection moves to the row that took the deleted one's place, or to the new last row:
    // deleting row 4 of five leaves four, and min(4, 3) gives row 3.
    CheckRow(std::min(row, count - 1));
    ShowPreview();
  }
  FStack->currentWidget()->setFocus();
}

// Takes the name of the folder that holds Hdr: "C:/Lavori/Ponte/Hdr" splits into four parts and
// gives "Ponte". cleanPath removes a trailing slash, which would otherwise add an empty last part
// and shift the result.
QString ImportBaseName(const QString& hdrFolder) {
  const QStringList parts = QDir::cleanPath(hdrFolder).split(QLatin1Char('/'));
  return parts.size() < 3 ? QStringLiteral("<Template>") : parts[parts.size() - 2];
}

// Imports just the first match in name order. False means either that nothing matched or that the
// copy failed.
bool TFormPreviewHF::ImportOne(const QString& folder, const QString& ext) {
  QStringList found = QDir(folder).entryList({QStringLiteral("*") + ext}, QDir::AllEntries | QDir::NoDotAndDotDot,
                                             QDir::Name);
  if (found.isEmpty()) return false;
  const QString base = ImportBaseName(folder);
  QDir().mkpath(TemplateFolder());
  QString target = TemplateFolder() + QLatin1Char('/') + base + ext;
  // Finds a free name by adding a counter of at least two digits: with ext "_H.rtf", Ponte_H.rtf
  // is followed by Ponte01_H.rtf, then Ponte02_H.rtf.
  for (int n = 1; QFileInfo::exists(target); ++n)
    target = TemplateFolder() + QLatin1Char('/') + base + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + ext;
  return QFile::copy(folder + QLatin1Char('/') + found.first(), target);
}

void TFormPreviewHF::Importa() {
  // The folder of the project's job file, which can stand apart from the project file; the
  // project's folder when it has none.
  const QString jobFile = ProjectCommessaIni(ProjectFile);
  QString folder = QFileInfo(jobFile.isEmpty() ? ProjectFile : jobFile).absolutePath();
  // Repeats until the chosen folder contains an Hdr subfolder or the user cancels.
  for (;;) {
    if (!SelectFolderDialog(Handle(), QStringLiteral("Selezionare la cartella del progetto"), folder)) return;
    QString hdr = folder;
    while (hdr.endsWith(QLatin1Char('/')) && hdr.size() > 1) hdr.chop(1);
    hdr += QStringLiteral("/Hdr");
    if (QFileInfo(hdr).isDir()) {
      folder = hdr;
      break;
    }
    AppMessageBox(QStringLiteral("Percorso non valido."), win::MB_ICONWARNING, Handle());
  }
  // Ext2 is tried only when Ext1 imported nothing, so one run adds at most one template.
  if (!ImportOne(folder, Ext1) && !ImportOne(folder, Ext2)) {
    AppMessageBox(QStringLiteral("Nessun modello trovato."), win::MB_ICONWARNING, Handle());
    return;
  }
  // FSelected is untouched, so the earlier choice stays checked, not the imported template.
  LoadList();
}

// selected is both the template checked at opening and the result; it is written only on OK, so
// cancelling leaves the caller's value intact.
bool ChooseHeaderTemplate(QString& selected, const QString& projectFile, const QString& ext1, const QString& ext2) {
  TFormPreviewHF form;
  form.Init(selected, projectFile, ext1, ext2);
  if (qn::ExecModal(form) != QDialog::Accepted) return false;
  selected = form.FSelected;
  return true;
}

}  // namespace qn
