// The cloud files dialog: set-up and modes, transfers and actions, the folder tree and the
// file list, and its side of the service's events (busy state, progress, API log).
#include "utilities/cloud/ui/storage_files_dialog.h"

#include "common/files/program_routines.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/splitter_helper.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/ini_routines.h"
#include "common/settings/profiles.h"
#include "common/settings/registry_routines.h"
#include "utilities/cloud/api/json_path.h"
#include "utilities/cloud/ui/storage_link.h"

#include <QAction>
#include <QStyle>
#include <QTimeZone>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::cloud {

namespace {

const QString kTitle = QStringLiteral("ZE Deder");
const QString kRegKey = QStringLiteral("Software\\Norvane\\R12.2\\Toolbench") + QLatin1Char('\\') + QStringLiteral("Storage");

QString FileNamePart(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p.section(QLatin1Char('/'), -1);
}

QString WithSeparator(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
  return folder + QLatin1Char('/');
}

// The date of a node: days since 30 December 1899 (UTC) shown in local time.
QString DateText(double days) {
  if (days == 0) return QString();
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((days - 25569.0) * 86400000.0), Qt::UTC);
  return QLocale().toString(when.toLocalTime(), QLocale::ShortFormat);
}

QIcon FolderIcon() { return QFileIconProvider().icon(QFileIconProvider::Folder); }
// The system's icon for the type the name's extension gives, the generic file icon when the
// system has none.
QIcon FileIcon(const QString& name) {
  const QIcon generic = QFileIconProvider().icon(QFileIconProvider::File);
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return generic;
  const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  return icon.isNull() ? generic : icon;
}

}  // namespace

TFormStorageFiles::TFormStorageFiles(QWidget* owner) : TQnDlgForm(owner) {
  setObjectName(QStringLiteral("FormStorageFiles"));
  resize(900, 600);
  auto action = [this](const QString& name, const QString& text, QStyle::StandardPixmap icon) {
    auto* a = new QAction(style()->standardIcon(icon), text, this);
    a->setObjectName(name);
    return a;
  };
  ActionLogin = action(QStringLiteral("ActionLogin"), QStringLiteral("&Login"), QStyle::SP_DialogYesButton);
  ActionUpdate = action(QStringLiteral("ActionUpdate"), QStringLiteral("&Ricarica cloud"), QStyle::SP_BrowserReload);
  ActionWeb = action(QStringLiteral("ActionWeb"), QStringLiteral("Accesso &Web"), QStyle::SP_DriveNetIcon);
  ActionStop = action(QStringLiteral("ActionStop"), QStringLiteral("&Interrompi"), QStyle::SP_BrowserStop);
  ActionNewFolder = action(QStringLiteral("ActionNewFolder"), QStringLiteral("Nuova &cartella"), QStyle::SP_FileDialogNewFolder);
  ActionRename = action(QStringLiteral("ActionRename"), QStringLiteral("&Rinomina"), QStyle::SP_FileDialogDetailedView);
  ActionDelete = action(QStringLiteral("ActionDelete"), QStringLiteral("Eli&mina"), QStyle::SP_TrashIcon);
  ActionUpload = action(QStringLiteral("ActionUpload"), QStringLiteral("&Carica"), QStyle::SP_ArrowUp);
  ActionDownload = action(QStringLiteral("ActionDownload"), QStringLiteral("&Scarica"), QStyle::SP_ArrowDown);
  ActionCreateLink = action(QStringLiteral("ActionCreateLink"), QStringLiteral("Crea c&ollegamento"), QStyle::SP_CommandLink);
  ActionParams = action(QStringLiteral("ActionParams"), QStringLiteral("&Opzioni"), QStyle::SP_FileDialogInfoView);
  ActionView = action(QStringLiteral("ActionView"), QStringLiteral("Icone piccole"), QStyle::SP_FileDialogListView);
  ActionTest = action(QStringLiteral("ActionTest"), QStringLiteral("Test"), QStyle::SP_MessageBoxQuestion);

  ToolBar = new QToolBar;
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar->addActions({ActionLogin, ActionUpdate, ActionWeb});
  ToolBar->addSeparator();
  ToolBar->addAction(ActionStop);
  ToolBar->addSeparator();
  ToolBar->addActions({ActionNewFolder, ActionRename, ActionDelete, ActionUpload, ActionDownload, ActionCreateLink});
  ToolBar->addSeparator();
  ToolBar->addActions({ActionParams, ActionView, ActionTest});

  ProgBar = new QProgressBar;
  ProgBar->setRange(0, 100);
  ProgBar->setValue(0);
  ProgBar->setMaximumHeight(12);
  ProgBar->setTextVisible(false);

  TVFolders = new QTreeWidget;
  TVFolders->setObjectName(QStringLiteral("TVFolders"));
  TVFolders->setHeaderHidden(true);
  LVFiles = new QTreeWidget;
  LVFiles->setObjectName(QStringLiteral("LVFiles"));
  LVFiles->setRootIsDecorated(false);
  LVFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  LVFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LVFiles->setColumnCount(3);
  LVFiles->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Data"), QStringLiteral("Dimensione")});
  LVFiles->header()->setSectionsClickable(false);
  LVFiles->setColumnWidth(0, ScaleValue(250));
  LVFiles->setColumnWidth(1, ScaleValue(200));
  LVFiles->setColumnWidth(2, ScaleValue(150));
  LVFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
  LVFiles->addActions({ActionRename, ActionDelete, ActionDownload, ActionCreateLink});
  ActivityIndicator = new QLabel(QStringLiteral("\u25F4"), LVFiles->viewport());
  ActivityIndicator->setObjectName(QStringLiteral("ActivityIndicator"));
  QFont big = ActivityIndicator->font();
  big.setPointSize(36);
  ActivityIndicator->setFont(big);
  ActivityIndicator->adjustSize();
  ActivityIndicator->hide();
  // The sector turns while the service works.
  ActivityTimer = new QTimer(this);
  ActivityTimer->setInterval(100);
  connect(ActivityTimer, &QTimer::timeout, this, [this] {
    static const QString kPhases = QStringLiteral("\u25F4\u25F7\u25F6\u25F5");  // a quarter going round
    const qsizetype next = (kPhases.indexOf(ActivityIndicator->text()) + 1) % kPhases.size();
    ActivityIndicator->setText(kPhases.at(next));
  });

  Splitter1 = new QSplitter(Qt::Horizontal);
  Splitter1->addWidget(TVFolders);
  Splitter1->addWidget(LVFiles);
  Splitter1->setStretchFactor(1, 1);
  MemoLog = new QPlainTextEdit;
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setReadOnly(true);
  Splitter2 = new QSplitter(Qt::Vertical);
  Splitter2->addWidget(Splitter1);
  Splitter2->addWidget(MemoLog);
  Splitter2->setStretchFactor(0, 1);

  PanelFile = new QWidget;
  auto* file = new QGridLayout(PanelFile);
  file->setContentsMargins(0, 0, 0, 0);
  LabelFile1 = new QLabel;
  EditFile1 = new QLineEdit;
  EditFile1->setObjectName(QStringLiteral("EditFile1"));
  ButtonPath = new QPushButton(QStringLiteral("..."));
  ButtonPath->setToolTip(QStringLiteral("Seleziona la cartella per il download"));
  LabelFile2 = new QLabel(QStringLiteral("Nome &file:"));
  EditFile2 = new QLineEdit;
  EditFile2->setObjectName(QStringLiteral("EditFile2"));
  ComboBoxMasks = new QComboBox;
  ComboBoxMasks->setObjectName(QStringLiteral("ComboBoxMasks"));
  LabelFile1->setBuddy(EditFile1);
  LabelFile2->setBuddy(EditFile2);
  file->addWidget(LabelFile1, 0, 0);
  file->addWidget(EditFile1, 0, 1);
  file->addWidget(ButtonPath, 0, 2);
  file->addWidget(LabelFile2, 1, 0);
  file->addWidget(EditFile2, 1, 1);
  file->addWidget(ComboBoxMasks, 1, 2);

  PanelBottom = new QWidget;
  auto* bottom = new QHBoxLayout(PanelBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  CheckBoxMakeLink = new QCheckBox(QStringLiteral("&Crea un collegamento al file al termine dell'upload"));
  CheckBoxMakeLink->hide();
  ButtonOk = new QPushButton(QStringLiteral("OK"));
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Annulla"));
  bottom->addWidget(CheckBoxMakeLink);
  bottom->addStretch();
  bottom->addWidget(ButtonOk);
  bottom->addWidget(ButtonCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ToolBar);
  layout->addWidget(ProgBar);
  layout->addWidget(Splitter2, 1);
  layout->addWidget(PanelFile);
  layout->addWidget(PanelBottom);

  ImageListHint = {style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32),
                   style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32)};

  // Wiring.
  connect(ActionLogin, &QAction::triggered, this, [this] { ActionLoginExecute(); });
  connect(ActionUpdate, &QAction::triggered, this, [this] { ActionUpdateExecute(); });
  connect(ActionWeb, &QAction::triggered, this, [this] { if (FStorage) FStorage->WebAccess(); });
  connect(ActionStop, &QAction::triggered, this, [this] { ActionStopExecute(); });
  connect(ActionNewFolder, &QAction::triggered, this, [this] { ActionNewFolderExecute(); });
  connect(ActionRename, &QAction::triggered, this, [this] { ActionRenameExecute(); });
  connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
  connect(ActionUpload, &QAction::triggered, this, [this] { ActionUploadExecute(); });
  connect(ActionDownload, &QAction::triggered, this, [this] { ActionDownloadExecute(); });
  connect(ActionCreateLink, &QAction::triggered, this, [this] { ActionCreateLinkExecute(); });
  connect(ActionParams, &QAction::triggered, this, [this] { ActionParamsExecute(true); });
  connect(ActionView, &QAction::triggered, this, [this] { ActionViewExecute(true); });
  connect(ActionTest, &QAction::triggered, this, [this] {
    if (!FStorage) return;
    FStorage->GetFileLinks(SelectedID(), [this](const QList<TAcronisStorage::TAcFileLink>& links) {
      QString text;
      for (const auto& l : links) text += l.Url + QLatin1Char('\n');
      AppMessageBox(text, win::MB_OK, static_cast<win::WindowId>(winId()));
    });
  });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(ButtonPath, &QPushButton::clicked, this, [this] { ButtonPathClick(); });
  connect(ComboBoxMasks, &QComboBox::activated, this, [this] { FillFileList(FCurrentFolderID, QString()); });
  connect(TVFolders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    if (FTVUpdating || !node || !node->isSelected()) return;
    SelectFolder(GetIDByNode(node));
  });
  connect(TVFolders, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    if (FTVUpdating) return;
    GetFolderContents(GetIDByNode(node), false, false);
  });
  connect(LVFiles, &QTreeWidget::itemDoubleClicked, this, [this] { LVFilesDblClick(); });
  connect(LVFiles, &QTreeWidget::itemSelectionChanged, this, [this] {
    FSelectedNodeID.clear();
    QString name;
    const QList<QTreeWidgetItem*> selected = LVFiles->selectedItems();
    if (!selected.isEmpty()) {
      const QString id = GetIDByItem(selected.first());
      if (TAcNode* node = Node(id)) {
        FSelectedNodeID = id;
        if (!node->IsFolder()) name = node->Name();
      }
    }
    EditFile2->setText(name);
    UpdateControls();
  });

  // Creation.
  FRegKey = kRegKey;
  FCurrentFolderID = RegReadStr(FRegKey, QStringLiteral("CurrentFolderID"), QString(), false);
  FLastDownloadPath = RegReadStr(FRegKey, QStringLiteral("LastDownloadPath"),
                                 QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), false);
  FOptions.Load(FRegKey);
  RestoreFormPlacement(FRegKey, this, 0, 0, false, false);
  LoadListViewColumns(LVFiles, FRegKey, 0, true);
  TSplitterHelper::Setup(Splitter1, TVFolders, true, 100, 900, 100, true);
  TSplitterHelper::Setup(Splitter2, MemoLog, true, 100, 900, 100, true);
  TSplitterHelper::SetPerMil(Splitter1, RegReadInt(FRegKey, QStringLiteral("Spl1"), 0, false));
  TSplitterHelper::SetPerMil(Splitter2, RegReadInt(FRegKey, QStringLiteral("Spl2"), 0, false));
  FLargeImages = RegReadBool(FRegKey, QStringLiteral("LargeImages"), true);
  ActionStop->setEnabled(false);
  UpdateControls();
}

TFormStorageFiles::~TFormStorageFiles() {
  SaveFormPlacement(FRegKey, this);
  SaveListViewColumns(LVFiles, FRegKey, 0);
  RegWriteInt(FRegKey, QStringLiteral("Spl1"), TSplitterHelper::GetPerMil(Splitter1));
  if (!Splitter2->isHidden() && !MemoLog->isHidden())
    RegWriteInt(FRegKey, QStringLiteral("Spl2"), TSplitterHelper::GetPerMil(Splitter2));
  RegWriteBool(FRegKey, QStringLiteral("LargeImages"), FLargeImages);
  RegWriteStr(FRegKey, QStringLiteral("CurrentFolderID"), FCurrentFolderID);
  RegWriteStr(FRegKey, QStringLiteral("LastDownloadPath"), FLastDownloadPath);
  FOptions.Save(FRegKey);
  ReleaseStorage();
}

// ---- set-up -----------------------------------------------------------------------------

void TFormStorageFiles::SetDialog(TAcronisStorage* AStorage, int Mode, bool Debug, const QString& FileName,
                                  const QList<TStorageFileMask>& Masks, TZeDederBeforeUploadFunc pBeforeUploadFunc) {
  ReleaseStorage();
  if (AStorage) {
    FStorage = AStorage;
    FOwnStorage = false;
    FOriginalReceiveData = FStorage->ClientAccess().OnReceiveData;
    FOriginalSendData = FStorage->ClientAccess().OnSendData;
    FOriginalExecuteError = FStorage->ClientAccess().OnExecuteError;
    FOriginalBeforeAPIExecute = FStorage->OnBeforeAPIExecute;
    FOriginalAfterAPIExecute = FStorage->OnAfterAPIExecute;
    FOriginalRequestUserLoginData = FStorage->OnRequestUserLoginData;
  } else {
    FStorage = new TAcronisStorage;
    FOwnStorage = true;
  }
  if (!FOptions.ServerBaseUrl.isEmpty()) FStorage->ClientAccess().SetBaseUrl(FOptions.ServerBaseUrl);
  InstallHandlers();
  FMode = Mode;
  FDebug = Debug;
  FExtFileName = FileName;
  FFileMasks = Masks;
  FBeforeUploadFunc = pBeforeUploadFunc;
  UpdateControls();
  if (FMode >= 1 && FMode <= 3) {
    PanelFile->show();
    ButtonOk->show();
    ComboBoxMasks->clear();
    ComboBoxMasks->setEnabled(!FFileMasks.isEmpty());
    for (const TStorageFileMask& m : FFileMasks) ComboBoxMasks->addItem(m.Prompt.isEmpty() ? m.Filter : m.Prompt);
    ComboBoxMasks->addItem(QStringLiteral("Tutti i file") + QStringLiteral(" (*.*)"));
    ComboBoxMasks->setCurrentIndex(MaskIndexFor(FExtFileName, FFileMasks));
    if (FMode != 3) {
      ButtonPath->hide();
      LabelFile2->hide();
      EditFile2->hide();
      CheckBoxMakeLink->show();
      const QString last = ReadCloudSetting(FExtFileName, QStringLiteral("LastUpdates"));
      if (!last.isEmpty()) FCurrentFolderID = last;
    }
    LabelFile1->setText(FMode == 3 ? QStringLiteral("&Cartella:") : QStringLiteral("Nome &file:"));
    EditFile1->setText(FMode == 3 ? FLastDownloadPath : FileNamePart(FExtFileName));
  } else {
    PanelFile->hide();
    ButtonOk->hide();
    ButtonOk->setEnabled(false);
    ButtonCancel->setText(QStringLiteral("C&hiudi"));
  }
  if (!FDebug) {
    MemoLog->hide();
    ActionTest->setVisible(false);
  }
  UpdateControls();
}

bool TFormStorageFiles::CheckLogin() { return UserLogin(false); }

bool TFormStorageFiles::UserLogin(bool ForceUserRequest) {
  if (!FStorage) return false;
  int dialogResult = drNone;
  bool result = FStorage->UserLogin(ForceUserRequest, dialogResult);
  if (!result && dialogResult == drNone) result = FStorage->UserLogin(true, dialogResult);
  if (!result && dialogResult == drConfirmed)
    Warn(QStringLiteral("Accesso a ZE Deder non autorizzato. Verificare login e password."));
  UpdateControls();
  return result;
}

bool TFormStorageFiles::DoRequestUserLoginData(int Flag, QString& UserName, QString& Password, int& DialogResult) {
  QPointer<TFormStorageFiles> self(this);
  return RequestStorageLogin(FRegKey, Flag, UserName, Password, [self] {
    if (self) self->ActionParamsExecute(false);
  }, DialogResult);
}

void TFormStorageFiles::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  if (FShown) return;
  FShown = true;
  FormShow();
}

void TFormStorageFiles::resizeEvent(QResizeEvent* event) {
  TQnDlgForm::resizeEvent(event);
  PlaceActivityIndicator();
}

void TFormStorageFiles::FormShow() {
  ActionViewExecute(false);
  if ((FMode == 1 || FMode == 2) && FOptions.SaveOnProjectPath && !FExtFileName.isEmpty() && FStorage) {
    const QString j = ProjectCommessaIni(FExtFileName);
    if (!j.isEmpty()) {
      const QString p = WithSeparator(QFileInfo(QFileInfo(j).absolutePath()).absoluteFilePath());
      QString r;
      const QString ext = QDir::fromNativeSeparators(FExtFileName);
      if (ext.toUpper().startsWith(p.toUpper())) {
        r = QFileInfo(ext.mid(p.size())).path();
        if (r == QStringLiteral(".")) r.clear();
      }
      QString c = IniReadStr(j, QStringLiteral("Commessa"), QStringLiteral("Commessa"), QString());
      if (c.isEmpty()) c = QFileInfo(ext).completeBaseName();
      QString path = FOptions.ProjectsBasePath;
      if (!path.isEmpty() && !path.endsWith(QLatin1Char('\\'))) path += QLatin1Char('\\');
      if (!c.isEmpty()) path += c + QLatin1Char('\\');
      path += QString(r).replace(QLatin1Char('/'), QLatin1Char('\\'));
      if (!path.isEmpty()) {
        QPointer<TFormStorageFiles> self(this);
        auto walked = [self](bool success, const QString& folderID, const QString&, const QString& missing) {
          if (!self) return;
          if (!success) return self->GetFolderContents(self->FCurrentFolderID, true, true);
          self->UpdateTV(folderID);
          self->FillFileList(folderID, QString());
          QString name = missing;
          if (!name.isEmpty() && !name.endsWith(QLatin1Char('\\'))) name += QLatin1Char('\\');
          self->EditFile1->setText(name + FileNamePart(self->FExtFileName));
          self->UpdateControls();
        };
        // The walk starts from the root's own ID, known once the root is listed.
        FStorage->GetFolderContents(QString(), true, [self, path, walked](bool success) {
          if (!self) return;
          if (!success) return self->GetFolderContents(self->FCurrentFolderID, true, true);
          self->FStorage->GetFolderContentsByPath(self->RootID(), path, true, false, walked);
        }, true);
        return;
      }
    }
  }
  GetFolderContents(FCurrentFolderID, true, true);
}

void TFormStorageFiles::UpdateControls() {
  const bool loged = FStorage && FStorage->Loged();
  const bool stop = ActionStop->isEnabled();
  ActionLogin->setEnabled(!stop);
  ActionLogin->setText(loged ? QStringLiteral("&Logout") : QStringLiteral("&Login"));
  ActionLogin->setIcon(style()->standardIcon(loged ? QStyle::SP_DialogNoButton : QStyle::SP_DialogYesButton));
  ActionUpdate->setEnabled(ActionLogin->isEnabled() && loged);
  ActionWeb->setEnabled(ActionUpdate->isEnabled());
  ActionNewFolder->setEnabled(loged && !stop);
  const QString s = SelectedID();
  const bool isFile = SelectionIsFile();
  ActionRename->setEnabled(loged && !s.isEmpty() && !stop);
  ActionDelete->setEnabled(ActionRename->isEnabled());
  ActionCreateLink->setEnabled(ActionRename->isEnabled() && isFile);
  ActionDownload->setVisible(FMode == 0);
  ActionUpload->setVisible(FMode == 0);
  ActionDownload->setEnabled(FMode == 0 && ActionRename->isEnabled() && isFile);
  ActionUpload->setEnabled(FMode == 0 && loged && !stop);
  ActionTest->setVisible(FDebug);
  if (stop) {
    ButtonOk->setEnabled(false);
    ButtonCancel->setText(QStringLiteral("&Interrompi"));
  } else if (FMode >= 1 && FMode <= 3) {
    ButtonOk->setEnabled(!FSendReceiveCompleted && (FMode != 3 || isFile));
    ButtonCancel->setText(FSendReceiveCompleted ? QStringLiteral("C&hiudi") : QStringLiteral("Annulla"));
    for (QWidget* w : {static_cast<QWidget*>(LabelFile1), static_cast<QWidget*>(EditFile1),
                       static_cast<QWidget*>(LabelFile2), static_cast<QWidget*>(EditFile2),
                       static_cast<QWidget*>(ButtonPath)})
      w->setEnabled(!FSendReceiveCompleted);
  } else {
    ButtonOk->hide();
    ButtonOk->setEnabled(false);
    ButtonCancel->setText(QStringLiteral("C&hiudi"));
  }
  UpdateCaption();
}

void TFormStorageFiles::UpdateCaption() {
  QString user = QStringLiteral("Eseguire il login");
  if (FStorage && FStorage->Loged()) {
    const PAcTokenData token = FStorage->AcToken();
    user = (token->firstname + QLatin1Char(' ') + token->lastname).trimmed();
    if (user.isEmpty()) user = token->user_name;
  }
  QString suffix;
  if (FMode == 3) suffix = QStringLiteral("Download progetto");
  else if (FMode == 1 || FMode == 2)
    suffix = QStringLiteral("%1 \"%2\"").arg(QStringLiteral("Upload progetto"), FileNamePart(FExtFileName));
  setWindowTitle(QStringLiteral("%1 [%2]%3%4")
                     .arg(kTitle, user, FUsageString.isEmpty() ? QString() : QLatin1Char(' ') + FUsageString,
                          suffix.isEmpty() ? QString() : QStringLiteral(" - ") + suffix));
}

// ---- upload ------------------------------------------------------------------------------

void TFormStorageFiles::ButtonOkClick() {
  if (FMode == 1 || FMode == 2) ConfirmUpload();
  else if (FMode == 3) ConfirmDownload();
  else done(win::IDOK);
}

void TFormStorageFiles::ButtonCancelClick() {
  if (ActionStop->isEnabled()) return ActionStopExecute();
  done(win::IDCANCEL);
}

void TFormStorageFiles::ConfirmUpload() {
  const QString name = EditFile1->text().trimmed();
  if (name.isEmpty() || FileNamePart(name).isEmpty()) {
    Info(QStringLiteral("Nome del file per l'upload non specificato."));
    EditFile1->setFocus();
    return;
  }
  if (FBeforeUploadFunc) {
    char16_t buffer[261] = {};
    CopyToBuffer(buffer, 261, FExtFileName);
    if (FBeforeUploadFunc(buffer) == 0) return;
    FExtFileName = BufferText(buffer, 261);
  }
  DoUploadFile(FExtFileName, GetDialogFileName());
}

void TFormStorageFiles::ActionUploadExecute() {
  TQnDialogRequest request{};
  request.Owner = static_cast<uint64_t>(winId());
  if (CommonOpenDialog(request) == 1) DoUploadFile(BufferText(request.FileName, QN_DIALOG_TEXT), QString());
}

void TFormStorageFiles::DoUploadFile(const QString& FileName, const QString& DestName) {
  if (FCurrentFolderID.isEmpty() || !FStorage) return;
  if (FMode == 2 || (!FileName.isEmpty() && QFileInfo::exists(FileName))) {
    const QString dest = DestName.isEmpty() ? FileNamePart(FileName) : DestName;
    for (const QString& child : FStorage->Children(FCurrentFolderID)) {
      TAcNode* node = Node(child);
      if (!node || CompareCaptions(node->Name(), dest) != 0) continue;
      const int answer = Ask(QStringLiteral("Un file con lo stesso nome è presente nel percorso e verrà sovrascritto. Continuare?"),
                             FMode == 0 ? win::MB_YESNO : win::MB_YESNOCANCEL);
      if (FMode != 0 && answer == win::IDNO) done(win::IDCANCEL);
      if (answer != win::IDYES) return;
      break;
    }
    FSendReceiveCompleted = true;
    FTotalSize = QFileInfo(FileName).size();
    FProgressSize = 0;
    FUploadingFileName = FileName;
    FUploadedFileName = dest;
    if (FMode == 2) {
      ShowCloudHint(kTitle, UploadMessage(FileNamePart(FUploadingFileName), QStringLiteral("in corso...")),
                    ImageListHint, 0, screen());
      done(win::IDOK);
    } else {
      PerformeUploadFile(nullptr);
    }
    return;
  }
  Info(QStringLiteral("Nessun file predisposto per l'upload."));
  FSendReceiveCompleted = true;
  UpdateControls();
}

void TFormStorageFiles::PerformeUploadFile(std::function<void()> AFinishProc) {
  ProgBar->setRange(0, 100);
  ProgBar->setValue(0);
  QPointer<TFormStorageFiles> self(this);
  FStorage->UploadFile(FCurrentFolderID, FUploadingFileName, FUploadedFileName,
                       [self, AFinishProc](bool success, const QString& newID) {
                         if (self) {
                           TFormStorageFiles* f = self;
                           f->FSendingSuccess = success;
                           f->FillFileList(f->FCurrentFolderID, newID);
                           f->FTotalSize = f->FProgressSize = 0;
                           f->ProgBar->setValue(0);
                           f->UpdateControls();
                           if (success) WriteCloudSetting(f->FUploadingFileName, QStringLiteral("LastUpdates"), f->FCurrentFolderID);
                           const QString name = FileNamePart(f->FUploadingFileName);
                           if (f->FMode == 2) {
                             ShowCloudHint(kTitle,
                                           UploadMessage(name, success ? QStringLiteral("completato") : QStringLiteral("fallito")),
                                           f->ImageListHint, success ? 0 : 1, f->screen());
                           } else if (!success) {
                             f->Warn(QStringLiteral("Upload di \"%1\"").arg(name) + QStringLiteral(" %1.").arg(QStringLiteral("fallito")));
                           }
                           if (success && !newID.isEmpty() && !f->CheckBoxMakeLink->isHidden() && f->CheckBoxMakeLink->isChecked())
                             f->ShowFileLink(newID);
                         }
                         if (AFinishProc) AFinishProc();
                       });
}

// ---- download ----------------------------------------------------------------------------

void TFormStorageFiles::ConfirmDownload() {
  QLineEdit* fix = nullptr;
  if (EditFile1->text().trimmed().isEmpty()) fix = EditFile1;
  else if (EditFile2->text().trimmed().isEmpty()) fix = EditFile2;
  if (fix) {
    Info(QStringLiteral("Percorso o nome del file per il download non specificato."));
    fix->setFocus();
    return;
  }
  // The name comes from the service: it must stay inside the chosen folder.
  if (!SafeLocalName(EditFile2->text().trimmed())) {
    Info(QStringLiteral("Nome non valido."));
    EditFile2->setFocus();
    return;
  }
  DoDownloadFile(GetDialogFileName(), true, true);
}

void TFormStorageFiles::ActionDownloadExecute() {
  TAcNode* node = Node(SelectedID());
  if (!node || node->IsFolder()) return;
  TQnDialogRequest request{};
  request.Owner = static_cast<uint64_t>(winId());
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, node->Name().left(255));
  CopyToBuffer(request.InitialDir, QN_DIALOG_TEXT, FLastDownloadPath.left(255));
  if (CommonSaveDialog(request) == 1) DoDownloadFile(BufferText(request.FileName, QN_DIALOG_TEXT), false, false);
}

void TFormStorageFiles::DoDownloadFile(const QString& AFileName, bool CloseAtTheEnd, bool CheckExists) {
  TAcNode* node = Node(SelectedID());
  if (!node || node->IsFolder()) {
    Info(QStringLiteral("Selezionare un file per il download."));
    LVFiles->setFocus();
    return;
  }
  if (AFileName.isEmpty()) {
    Info(QStringLiteral("Nome non valido."));
    EditFile1->setFocus();
    return;
  }
  if (CheckExists && QFileInfo::exists(AFileName)) {
    const int answer = Ask(QStringLiteral("Il file è presente nel percorso e verrà sovrascritto. Continuare?"),
                           FMode == 0 ? win::MB_YESNO : win::MB_YESNOCANCEL);
    if (FMode != 0 && answer == win::IDNO) done(win::IDCANCEL);
    if (answer != win::IDYES) return;
  }
  FSendReceiveCompleted = true;
  FLastDownloadPath = WithSeparator(QFileInfo(AFileName).path());
  FTotalSize = node->Size();
  FProgressSize = 0;
  ProgBar->setRange(0, 100);
  ProgBar->setValue(0);
  QPointer<TFormStorageFiles> self(this);
  FStorage->DownloadFileOrFolder(SelectedID(), AFileName, [self, AFileName, CloseAtTheEnd](bool success) {
    if (!self) return;
    self->FSendingSuccess = success;
    self->FTotalSize = self->FProgressSize = 0;
    self->ProgBar->setValue(0);
    self->UpdateControls();
    if (!success) self->Warn(QStringLiteral("Download del file fallito."));
    else if (CloseAtTheEnd) self->done(win::IDOK);
    else if (self->FOptions.OpenAfterDownload) self->OpenDownloaded(AFileName);
  });
}

void TFormStorageFiles::OpenDownloaded(const QString& FileName) {
  // Only document types from the settings open by themselves; anything else (a program, a
  // script) only when the user says so.
  const QString ext = QFileInfo(FileName).suffix().toLower();
  const QStringList types = FOptions.OpenDocumentTypes.toLower().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  bool open = !ext.isEmpty() && types.contains(ext);
  if (!open)
    open = Ask(QStringLiteral("Il file \"%1\" non è un documento di tipo noto. Aprirlo comunque?").arg(FileNamePart(FileName)),
               win::MB_YESNO | win::MB_DEFBUTTON2) == win::IDYES;
  if (open) RunDocument(FileName, 1);
}

void TFormStorageFiles::ButtonPathClick() {
  QString title;
  if (!FFileMasks.isEmpty()) {
    title = FFileMasks.first().Filter;
    const qsizetype star = title.indexOf(QLatin1Char('*'));
    if (star >= 0) title.remove(star, 1);
  }
  QString folder = EditFile1->text().trimmed();
  const QString before = folder;
  if (SelectFolderEx(static_cast<win::HWND>(winId()), folder, 0, title)) EditFile1->setText(folder);
  else EditFile1->setText(before);
}

QString TFormStorageFiles::GetDialogFileName() const {
  if (EditFile1->isHidden() || PanelFile->isHidden()) return QString();
  QString result = EditFile1->text().trimmed();
  if (!result.isEmpty() && !EditFile2->isHidden()) result = WithSeparator(result) + EditFile2->text().trimmed();
  return result;
}

// ---- other actions -------------------------------------------------------------------------

void TFormStorageFiles::ActionLoginExecute() {
  if (!FStorage) return;
  bool result = false;
  if (FStorage->Loged()) FStorage->UserLogout();
  else result = UserLogin(true);
  if (result) {
    GetFolderContents(FCurrentFolderID, false, false);
  } else {
    FUsageAsked = false;
    FUsageString.clear();
    FStorage->Clear();
    UpdateTV(QString());
    FillFileList(QString(), QString());
    UpdateControls();
  }
  UpdateControls();
}

void TFormStorageFiles::ActionUpdateExecute() { ReloadAll(); }

void TFormStorageFiles::ActionStopExecute() {
  if (FStorage) FStorage->ClientAccess().Cancel();
  ActionStop->setEnabled(false);
  UpdateControls();
  FTotalSize = FProgressSize = 0;
  ProgBar->setValue(0);
  SetBusy(false);
  GetFolderContents(FCurrentFolderID, true, false);
}

void TFormStorageFiles::ActionNewFolderExecute() {
  if (!Node(FCurrentFolderID)) return;
  QString name;
  if (!InputStorageName(QStringLiteral("Nuova cartella"), name)) return;
  QPointer<TFormStorageFiles> self(this);
  const QString folder = FCurrentFolderID;
  FStorage->NewFolder(folder, name, false, [self, folder](bool success, const QString& id) {
    if (!self) return;
    if (!success) return self->Warn(QStringLiteral("Errore di creazione della cartella."));
    self->UpdateTV(folder);
    self->FillFileList(folder, id);
  }, true);
}

void TFormStorageFiles::ActionRenameExecute() {
  const QString id = SelectedID();
  TAcNode* node = Node(id);
  if (!node) return;
  QString name = node->Name();
  if (!InputStorageName(QStringLiteral("Rinomina"), name) || name == node->Name()) return;
  const bool folder = node->IsFolder();
  QPointer<TFormStorageFiles> self(this);
  FStorage->RenameNode(id, name, [self, folder](bool success) {
    if (!self) return;
    if (!success) return self->Warn(QStringLiteral("Errore di nell'operazione di rinomina."));
    if (folder) self->UpdateTV(self->FCurrentFolderID);
    self->FillFileList(self->FCurrentFolderID, QString());
  });
}

void TFormStorageFiles::ActionDeleteExecute() {
  const QString id = SelectedID();
  TAcNode* node = Node(id);
  if (!node) return;
  const bool folder = node->IsFolder();
  const QString question = QStringLiteral("Eliminare %1 \"%2\"%3?")
                               .arg(folder ? QStringLiteral("la cartella") : QStringLiteral("il file"), node->Name(),
                                    folder ? QStringLiteral(" ") + QStringLiteral("e tutto il suo contenuto") : QString());
  if (Ask(question, win::MB_YESNO) != win::IDYES) return;
  QPointer<TFormStorageFiles> self(this);
  FStorage->DeleteNode(id, [self, folder](bool success) {
    if (!self) return;
    if (!success) return self->Warn(QStringLiteral("Errore di cancellazione del file o della cartella."));
    if (folder) self->UpdateTV(self->FCurrentFolderID);
    self->FillFileList(self->FCurrentFolderID, QString());
  });
}

void TFormStorageFiles::ActionCreateLinkExecute() { ShowFileLink(SelectedID()); }

void TFormStorageFiles::ShowFileLink(const QString& NodeID) {
  if (NodeID.isEmpty()) return;
  if (TAcNode* node = Node(NodeID)) {
    if (!node->IsFolder()) ShowStorageLink(FStorage, &FOptions, NodeID, node->Name());
    return;
  }
  // A file uploaded into a sub-folder that is not listed yet: its own record tells its name.
  QPointer<TFormStorageFiles> self(this);
  FStorage->RequestNodeInfo(NodeID, [self, NodeID](bool success, const QString&, const TAcNodeData& data) {
    if (self && success && !data.is_directory) ShowStorageLink(self->FStorage, &self->FOptions, NodeID, data.name);
  }, true);
}

void TFormStorageFiles::ActionParamsExecute(bool withSender) {
  if (FOptions.ShowDialog(FRegKey)) ApplyServerBaseUrl(withSender);
}

void TFormStorageFiles::ApplyServerBaseUrl(bool ReLogin) {
  if (!FStorage || FStorage->ClientAccess().BaseUrl() == FOptions.ServerBaseUrl) return;
  FStorage->ClientAccess().SetBaseUrl(FOptions.ServerBaseUrl);
  if (ReLogin) ActionLoginExecute();
}

void TFormStorageFiles::ActionViewExecute(bool withSender) {
  if (withSender) FLargeImages = !FLargeImages;
  ActionView->setText(FLargeImages ? QStringLiteral("Icone piccole") : QStringLiteral("Icone grandi"));
  const QSize size = FLargeImages ? QSize(32, 32) : QSize(16, 16);
  TVFolders->setIconSize(size);
  LVFiles->setIconSize(size);
}

// ---- views -------------------------------------------------------------------------------

QString TFormStorageFiles::RootID() const {
  const QList<QString> roots = FStorage ? FStorage->Roots() : QList<QString>();
  return roots.isEmpty() ? (FStorage ? FStorage->GetRootNodeID() : QString()) : roots.first();
}

TAcNode* TFormStorageFiles::Node(const QString& ID) const { return FStorage && !ID.isEmpty() ? FStorage->Node(ID) : nullptr; }

QString TFormStorageFiles::SelectedID() const {
  const QList<QTreeWidgetItem*> selected = LVFiles->selectedItems();
  return selected.isEmpty() ? QString() : GetIDByItem(selected.first());
}

bool TFormStorageFiles::SelectionIsFile() const {
  TAcNode* node = Node(SelectedID());
  return node && !node->IsFolder();
}

QString TFormStorageFiles::GetIDByItem(QTreeWidgetItem* Item) const { return FItem2ID.value(Item); }
QString TFormStorageFiles::GetIDByNode(QTreeWidgetItem* Node) const { return FNode2ID.value(Node); }
QTreeWidgetItem* TFormStorageFiles::GetItemByID(const QString& ID) const { return FID2Item.value(ID); }
QTreeWidgetItem* TFormStorageFiles::GetNodeByID(const QString& ID) const { return FID2Node.value(ID); }

void TFormStorageFiles::GetFolderContents(const QString& FolderID, bool ForceUpdate, bool UpdateAllIfFails) {
  if (!FStorage) return;
  QPointer<TFormStorageFiles> self(this);
  FStorage->GetFolderContents(FolderID, ForceUpdate, [self, FolderID, UpdateAllIfFails](bool success) {
    if (!self) return;
    if (!success) {
      if (UpdateAllIfFails) self->ReloadAll();
      return;
    }
    QString folder = FolderID.isEmpty() ? self->FStorage->GetRootNodeID() : FolderID;
    if (folder == self->FStorage->GetRootNodeID()) folder = self->RootID();
    self->UpdateTV(folder);
    self->FillFileList(folder, QString());
    self->UpdateControls();
    if (!self->FUsageAsked) self->AskUsage();
  }, true);
}

void TFormStorageFiles::AskUsage() {
  FUsageAsked = true;
  FUsageString.clear();
  ++FUsageRequests;
  QPointer<TFormStorageFiles> self(this);
  FStorage->GetStorageUsage([self](bool success) {
    if (!self || !success) return;
    const QJsonValue json = self->FStorage->Response().JSONValue;
    const QJsonArray items = json.toObject().value(QStringLiteral("items")).toArray();
    qint64 used = 0, quota = 0;
    if (items.isEmpty() || !JsonTryGetInt64(items.first(), QStringLiteral("value"), used) ||
        !JsonTryGetInt64(items.first(), QStringLiteral("offering_item.quota.value"), quota))
      return;
    self->FUsageString =
        QStringLiteral("[") + UsageGigabytes(used) + QLatin1Char('/') + UsageGigabytes(quota) + QStringLiteral(" GB]");
    self->UpdateControls();
  });
}

void TFormStorageFiles::ReloadAll() { GetFolderContents(QString(), true, false); }

void TFormStorageFiles::SelectFolder(const QString& ID) {
  FCurrentFolderID = ID;
  GetFolderContents(ID, false, false);
}

void TFormStorageFiles::UpdateTV(const QString& SelectedFolderID) {
  FTVUpdating = true;
  FCurrentFolderID.clear();
  QSet<QString> collapsed;
  for (auto it = FID2Node.cbegin(); it != FID2Node.cend(); ++it)
    if (!it.value()->isExpanded() && it.key() != SelectedFolderID) collapsed.insert(it.key());
  FID2Node.clear();
  FNode2ID.clear();
  TVFolders->setUpdatesEnabled(false);
  TVFolders->clear();
  if (FStorage) {
    for (const QString& root : FStorage->Roots()) {
      AddFolderNode(root);
      FStorage->Browse(root, TAcronisStorage::TRBrowseProc([this](const QString&, const QString& other, auto*, bool& skip, bool&) {
                         TAcNode* node = Node(other);
                         if (node && node->IsFolder()) AddFolderNode(other);
                         else skip = true;
                       }),
                       false);
    }
  }
  // Sibling folders in ordinal order of their texts.
  TVFolders->sortItems(0, Qt::AscendingOrder);
  QTreeWidgetItem* selected = nullptr;
  for (auto it = FID2Node.cbegin(); it != FID2Node.cend(); ++it) {
    const QString& id = it.key();
    QTreeWidgetItem* item = it.value();
    if (!collapsed.contains(id)) item->setExpanded(true);
    if (id == SelectedFolderID) {
      selected = item;
      FCurrentFolderID = SelectedFolderID;
    }
    TAcNode* node = Node(id);
    if (item->childCount() == 0 && node && node->FolderLoaded())
      item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }
  if (selected) {
    TVFolders->setCurrentItem(selected);
    TVFolders->scrollToItem(selected);
  }
  TVFolders->setUpdatesEnabled(true);
  FTVUpdating = false;
}

void TFormStorageFiles::AddFolderNode(const QString& ID) {
  TAcNode* node = Node(ID);
  if (!node) return;
  QString parentID;
  QTreeWidgetItem* parent = FStorage->Parent(ID, parentID) ? GetNodeByID(parentID) : nullptr;
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TVFolders);
  item->setText(0, node->Prompt());
  item->setIcon(0, FolderIcon());
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  FID2Node.insert(ID, item);
  FNode2ID.insert(item, ID);
}

void TFormStorageFiles::FillFileList(const QString& FolderID, const QString& SelectID) {
  const QString select = SelectID.isEmpty() ? SelectedID() : SelectID;
  FID2Item.clear();
  FItem2ID.clear();
  const QSignalBlocker blocker(LVFiles);
  LVFiles->setUpdatesEnabled(false);
  LVFiles->clear();
  if (FStorage && !FolderID.isEmpty()) {
    if (FStorage->Root(FolderID) != FolderID) {
      auto* up = new QTreeWidgetItem(LVFiles, {QStringLiteral("..")});
      up->setIcon(0, FolderIcon());
    }
    QString mask;
    const int index = ComboBoxMasks->currentIndex();
    if (!PanelFile->isHidden() && ComboBoxMasks->isEnabled() && index >= 0 && index < FFileMasks.size())
      mask = FFileMasks[index].Filter;
    QList<TAcNode*> nodes;
    QHash<TAcNode*, QString> ids;
    for (const QString& child : FStorage->Children(FolderID)) {
      TAcNode* node = Node(child);
      if (!node) continue;
      if (!node->IsFolder() && !MatchesMask(node->Name(), mask)) continue;
      nodes.append(node);
      ids.insert(node, child);
    }
    std::sort(nodes.begin(), nodes.end(), [](TAcNode* a, TAcNode* b) {
      if (a->IsFolder() != b->IsFolder()) return a->IsFolder();
      return CompareCaptions(a->Prompt(), b->Prompt()) < 0;
    });
    for (TAcNode* node : nodes) {
      auto* item = new QTreeWidgetItem(LVFiles, {node->Prompt(), DateText(node->ModificationDate()), FormatSize(node->Size())});
      item->setIcon(0, node->IsFolder() ? FolderIcon() : FileIcon(node->Name()));
      FID2Item.insert(ids.value(node), item);
      FItem2ID.insert(item, ids.value(node));
    }
  }
  LVFiles->setUpdatesEnabled(true);
  FSelectedNodeID.clear();
  if (QTreeWidgetItem* item = GetItemByID(select)) {
    item->setSelected(true);
    LVFiles->setCurrentItem(item);
    FSelectedNodeID = select;
  }
  TAcNode* selectedNode = Node(FSelectedNodeID);
  EditFile2->setText(selectedNode && !selectedNode->IsFolder() ? selectedNode->Name() : QString());
  UpdateControls();
}

void TFormStorageFiles::SelectListItem(const QString& ID) {
  LVFiles->clearSelection();
  if (QTreeWidgetItem* item = ID.isEmpty() ? LVFiles->topLevelItem(0) : GetItemByID(ID)) {
    LVFiles->setCurrentItem(item);
    item->setSelected(true);
  }
}

void TFormStorageFiles::LVFilesDblClick() {
  const QList<QTreeWidgetItem*> selected = LVFiles->selectedItems();
  if (selected.isEmpty()) return;
  const QString id = GetIDByItem(selected.first());
  if (id.isEmpty()) {
    QString parent;
    if (FStorage && FStorage->Parent(FCurrentFolderID, parent)) GetFolderContents(parent, false, false);
    return;
  }
  TAcNode* node = Node(id);
  if (!node) return;
  if (node->IsFolder()) GetFolderContents(id, false, false);
  else if (FMode == 0) ActionDownloadExecute();
  else if (FMode == 3 && !ButtonOk->isHidden() && ButtonOk->isEnabled()) ButtonOkClick();
}

// ---- service events ----------------------------------------------------------------------

void TFormStorageFiles::OnUiThread(std::function<void()> effect) {
  if (QThread::currentThread() == thread()) effect();
  else QMetaObject::invokeMethod(this, std::move(effect), Qt::QueuedConnection);
}

void TFormStorageFiles::InstallHandlers() {
  TAcClientAccess& client = FStorage->ClientAccess();
  client.OnReceiveData = [this, previous = FOriginalReceiveData](const TAcClientAccess* sender, qint64 length,
                                                                 qint64 count, bool& abort) {
    if (previous) previous(sender, length, count, abort);
    OnUiThread([this, length, count] {
      AddLogLine(QStringLiteral("Receiving %1/%2").arg(count).arg(length));
      UpdateProgress(length, count);
    });
  };
  client.OnSendData = [this, previous = FOriginalSendData](const TAcClientAccess* sender, qint64 length,
                                                           qint64 count, bool& abort) {
    if (previous) previous(sender, length, count, abort);
    OnUiThread([this, length, count] {
      AddLogLine(QStringLiteral("Sending %1/%2").arg(count).arg(length));
      UpdateProgress(length, count);
    });
  };
  FInstalledErrorHandler = !client.OnExecuteError;
  if (FInstalledErrorHandler)
    client.OnExecuteError = [this](const TAcClientAccess* sender, int code) {
      // The failed request's answer as the client holds it now, on the thread of the request.
      TAcClientResponseData data = sender ? sender->ResponseData : TAcClientResponseData();
      OnUiThread([this, data, code] { DoExecuteError(data, code); });
    };
  FStorage->OnBeforeAPIExecute = [this, previous = FOriginalBeforeAPIExecute](TAcronisStorage* sender, bool isAsync) {
    if (previous) previous(sender, isAsync);
    OnUiThread([this, isAsync] { DoBeforeAPIExecute(isAsync); });
  };
  FStorage->OnAfterAPIExecute = [this, previous = FOriginalAfterAPIExecute](TAcronisStorage* sender) {
    if (previous) previous(sender);
    OnUiThread([this] { DoAfterAPIExecute(); });
  };
  FInstalledLoginHandler = !FStorage->OnRequestUserLoginData;
  if (FInstalledLoginHandler)
    FStorage->OnRequestUserLoginData = [this](TAcronisStorage*, int flag, QString& user, QString& password, int& result) {
      return DoRequestUserLoginData(flag, user, password, result);
    };
}

void TFormStorageFiles::ReleaseStorage() {
  if (FStorage) {
    if (FOwnStorage) {
      delete FStorage;
    } else {
      TAcClientAccess& client = FStorage->ClientAccess();
      client.OnReceiveData = FOriginalReceiveData;
      client.OnSendData = FOriginalSendData;
      client.OnExecuteError = FOriginalExecuteError;
      FStorage->OnBeforeAPIExecute = FOriginalBeforeAPIExecute;
      FStorage->OnAfterAPIExecute = FOriginalAfterAPIExecute;
      FStorage->OnRequestUserLoginData = FOriginalRequestUserLoginData;
    }
  }
  FStorage = nullptr;
  FOriginalReceiveData = nullptr;
  FOriginalSendData = nullptr;
  FOriginalExecuteError = nullptr;
  FOriginalBeforeAPIExecute = nullptr;
  FOriginalAfterAPIExecute = nullptr;
  FOriginalRequestUserLoginData = nullptr;
  FOwnStorage = false;
}

bool TFormStorageFiles::Busy() const { return ActivityIndicator->isVisible() || !ActivityIndicator->isHidden(); }

void TFormStorageFiles::DoBeforeAPIExecute(bool IsAsync) {
  SetBusy(true);
  if (IsAsync) {
    ActionStop->setEnabled(true);
    UpdateControls();
  }
  AddLogLine(QString());
  AddLogLine(QStringLiteral("~ ~ ~ ~ ~ ~ ~ EXEC API ~ ~ ~ ~ ~ ~ ~"));
}

void TFormStorageFiles::DoAfterAPIExecute() {
  SetBusy(false);
  ActionStop->setEnabled(false);
  UpdateControls();
  if (MemoLog->isHidden() || !FStorage) return;
  const TAcClientResponseData& data = FStorage->ResponseData();
  // The full address: the operation's path with its segments and query values filled in.
  const TAcRESTRequest& request = FStorage->ClientAccess().Request();
  QString url = request.ClientBaseUrl;
  QStringList query;
  for (const TAcRESTRequestParameter& p : request.Params) {
    if (p.Kind == pkURLSEGMENT) url.replace(QLatin1Char('{') + p.Name + QLatin1Char('}'), p.Value);
    else if (p.Kind == pkQUERY || (p.Kind == pkGETorPOST && (data.Method == QStringLiteral("GET") || data.Method == QStringLiteral("DELETE"))))
      query << p.Name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(p.Value));
  }
  if (!query.isEmpty()) url += QLatin1Char('?') + query.join(QLatin1Char('&'));
  AddLogLine(QString());
  AddLogLine(url);
  AddLogLine(QString());
  AddLogLine(QStringLiteral("API Response:"));
  AddLogLine(QStringLiteral("- StatusCode: %1").arg(data.StatusCode));
  AddLogLine(QStringLiteral("- StatusText: ") + data.StatusText);
  if (data.Success()) {
    AddLogJSON(FStorage->Response().JSONValue);
  } else {
    AddLogLine(QStringLiteral("- ErrorCode: %1").arg(data.ErrorCode));
    AddLogLine(QStringLiteral("- ErrorMessage: ") + data.ErrorMessage);
    AddLogLine(QStringLiteral("- ErrorInfo: ") + data.ErrorInfo);
  }
  AddLogLine(QString());
}

void TFormStorageFiles::DoExecuteError(const TAcClientResponseData& data, int Code) {
  if (!FDebug || !FStorage) return;
  QString text = (data.Method + QLatin1Char(' ') + data.Url).trimmed();
  text += QStringLiteral("\nStatus code: %1\nStatus text: %2\nError code: %3").arg(QString::number(data.StatusCode), data.StatusText, QString::number(Code));
  if (!data.ErrorMessage.isEmpty()) text += QStringLiteral("\nError message: ") + data.ErrorMessage;
  if (!data.ErrorInfo.isEmpty()) text += QStringLiteral("\nInformazioni sull'errore:\n") + data.ErrorInfo;
  Warn(RedactSecrets(text));
}

void TFormStorageFiles::UpdateProgress(qint64 ContentLength, qint64 Count) {
  if (FTotalSize <= 0) return;
  ProgBar->setValue(ProgressPercent(Count, FProgressSize, FTotalSize));
  if (Count == ContentLength) FProgressSize += ContentLength;
}

void TFormStorageFiles::SetBusy(bool Value) {
  if (ActivityIndicator->isVisible() == Value) return;
  ActivityIndicator->setVisible(Value);
  if (Value) ActivityTimer->start();
  else ActivityTimer->stop();
  PlaceActivityIndicator();
}

void TFormStorageFiles::PlaceActivityIndicator() {
  if (!ActivityIndicator->isVisible()) return;
  const QSize area = LVFiles->viewport()->size();
  ActivityIndicator->move((area.width() - ActivityIndicator->width()) / 2, (area.height() - ActivityIndicator->height()) / 2);
}

void TFormStorageFiles::AddLogLine(const QString& Text) {
  if (MemoLog->isHidden()) return;
  MemoLog->appendPlainText(RedactSecrets(Text));
  MemoLog->verticalScrollBar()->setValue(MemoLog->verticalScrollBar()->maximum());
}

void TFormStorageFiles::AddLogJSON(const QJsonValue& Value) {
  if (Value.isUndefined() || Value.isNull()) return;
  AddLogLine(QString());
  const QJsonDocument doc = Value.isArray() ? QJsonDocument(Value.toArray()) : QJsonDocument(Value.toObject());
  QString text = QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed();
  // Qt indents by 4 already; the lines go one by one so that each is redacted.
  for (const QString& line : text.split(QLatin1Char('\n'))) AddLogLine(line);
}

// ---- messages ----------------------------------------------------------------------------

int TFormStorageFiles::Ask(const QString& text, unsigned buttons) {
  return AppMessageBox(text, buttons | win::MB_ICONQUESTION, static_cast<win::WindowId>(winId()));
}
void TFormStorageFiles::Info(const QString& text) {
  AppMessageBox(text, win::MB_ICONINFORMATION, static_cast<win::WindowId>(winId()));
}
void TFormStorageFiles::Warn(const QString& text) {
  AppMessageBox(text, win::MB_ICONWARNING, static_cast<win::WindowId>(winId()));
}

}  // namespace qn::cloud
