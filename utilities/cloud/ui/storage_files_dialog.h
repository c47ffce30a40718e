// The cloud files dialog: log in, browse the cloud storage as a folder tree and a file list,
// upload, download, rename, delete, share and make folders, in four modes (0 manage, 1 upload
// with the dialog open, 2 upload after it closed, 3 download). It drives a TAcronisStorage and
// follows its calls through the storage's and the client's events.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "utilities/cloud/storage/acronis_storage.h"
#include "utilities/cloud/ui/storage_options.h"
#include "utilities/cloud/ui/storage_view.h"

#include <QHash>
#include <QList>
#include <QPixmap>

#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qn::cloud {

// The caller's check before an upload: a buffer of 261 UTF-16 units holding the local file
// (at most 260 characters), which it may rewrite; 0 cancels the upload.
using TZeDederBeforeUploadFunc = std::int32_t (*)(char16_t* FileName);

class TFormStorageFiles : public TQnDlgForm {
 public:
  explicit TFormStorageFiles(QWidget* owner = nullptr);
  ~TFormStorageFiles() override;

  void SetDialog(TAcronisStorage* AStorage, int Mode, bool Debug, const QString& FileName,
                 const QList<TStorageFileMask>& Masks, TZeDederBeforeUploadFunc pBeforeUploadFunc);
  bool CheckLogin();
  bool UserLogin(bool ForceUserRequest);
  void PerformeUploadFile(std::function<void()> AFinishProc);
  QString GetDialogFileName() const;
  QString GetIDByItem(QTreeWidgetItem* Item) const;
  QString GetIDByNode(QTreeWidgetItem* Node) const;
  QTreeWidgetItem* GetItemByID(const QString& ID) const;
  QTreeWidgetItem* GetNodeByID(const QString& ID) const;

  bool FSendingSuccess = false;

  // Handlers, as the controls run them.
  void ButtonOkClick();
  void ButtonCancelClick();
  void ButtonPathClick();
  void ActionLoginExecute();
  void ActionUpdateExecute();
  void ActionStopExecute();
  void ActionNewFolderExecute();
  void ActionRenameExecute();
  void ActionDeleteExecute();
  void ActionUploadExecute();
  void ActionDownloadExecute();
  void ActionCreateLinkExecute();
  void ActionParamsExecute(bool withSender);
  void ActionViewExecute(bool withSender);
  void LVFilesDblClick();
  void SelectListItem(const QString& ID);  // selects the item of a node ID (tests, navigation)

  // State the tests read.
  TAcronisStorage* Storage() const { return FStorage; }
  const QString& CurrentFolderID() const { return FCurrentFolderID; }
  const QString& UsageString() const { return FUsageString; }
  TStorageOptions& Options() { return FOptions; }
  int Mode() const { return FMode; }
  bool Busy() const;
  int UsageRequests() const { return FUsageRequests; }

  // Controls.
  QToolBar* ToolBar;
  QProgressBar* ProgBar;
  QTreeWidget* TVFolders;
  QSplitter *Splitter1, *Splitter2;
  QTreeWidget* LVFiles;
  QLabel* ActivityIndicator;
  QTimer* ActivityTimer;
  QWidget *PanelFile, *PanelBottom;
  QLabel *LabelFile1, *LabelFile2;
  QLineEdit *EditFile1, *EditFile2;
  QPushButton* ButtonPath;
  QComboBox* ComboBoxMasks;
  QCheckBox* CheckBoxMakeLink;
  QPushButton *ButtonOk, *ButtonCancel;
  QPlainTextEdit* MemoLog;
  QAction *ActionLogin, *ActionUpdate, *ActionWeb, *ActionStop, *ActionNewFolder, *ActionRename, *ActionDelete,
      *ActionUpload, *ActionDownload, *ActionCreateLink, *ActionParams, *ActionView, *ActionTest;
  QList<QPixmap> ImageListHint;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateControls();
  void UpdateCaption();
  bool DoRequestUserLoginData(int Flag, QString& UserName, QString& Password, int& DialogResult);
  void ConfirmUpload();
  void DoUploadFile(const QString& FileName, const QString& DestName);
  void ConfirmDownload();
  void DoDownloadFile(const QString& AFileName, bool CloseAtTheEnd, bool CheckExists);
  void OpenDownloaded(const QString& FileName);
  void ShowFileLink(const QString& NodeID);
  void ApplyServerBaseUrl(bool ReLogin);
  void FormShow();
  // Views.
  void GetFolderContents(const QString& FolderID, bool ForceUpdate, bool UpdateAllIfFails);
  void ReloadAll();
  void SelectFolder(const QString& ID);
  void UpdateTV(const QString& SelectedFolderID);
  void AddFolderNode(const QString& ID);
  void FillFileList(const QString& FolderID, const QString& SelectID);
  void AskUsage();
  QString SelectedID() const;
  QString RootID() const;  // the top folder's own ID once listed
  TAcNode* Node(const QString& ID) const;
  bool SelectionIsFile() const;
  // Service events.
  void ReleaseStorage();
  void InstallHandlers();
  void DoBeforeAPIExecute(bool IsAsync);
  void DoAfterAPIExecute();
  void DoExecuteError(const TAcClientResponseData& data, int Code);
  void UpdateProgress(qint64 ContentLength, qint64 Count);
  void SetBusy(bool Value);
  void PlaceActivityIndicator();
  void AddLogLine(const QString& Text);
  void AddLogJSON(const QJsonValue& Value);
  // Runs `effect` on the user-interface thread: now when called there, queued otherwise.
  void OnUiThread(std::function<void()> effect);
  int Ask(const QString& text, unsigned buttons);
  void Info(const QString& text);
  void Warn(const QString& text);

  TAcronisStorage* FStorage = nullptr;
  bool FOwnStorage = false;
  QString FRegKey;
  QHash<QString, QTreeWidgetItem*> FID2Node;
  QHash<QTreeWidgetItem*, QString> FNode2ID;
  QHash<QString, QTreeWidgetItem*> FID2Item;
  QHash<QTreeWidgetItem*, QString> FItem2ID;
  bool FTVUpdating = false;
  QString FCurrentFolderID;
  QString FSelectedNodeID;
  bool FLargeImages = true;
  int FMode = 0;
  bool FDebug = false;
  QString FExtFileName;
  qint64 FTotalSize = 0, FProgressSize = 0;
  bool FSendReceiveCompleted = false;
  QList<TStorageFileMask> FFileMasks;
  TStorageOptions FOptions;
  QString FLastDownloadPath;
  QString FUploadingFileName, FUploadedFileName;
  TZeDederBeforeUploadFunc FBeforeUploadFunc = nullptr;
  TAcClientAccess::TProgressEvent FOriginalReceiveData, FOriginalSendData;
  TAcClientAccess::TExecuteErrorEvent FOriginalExecuteError;
  TAcronisStorage::TBeforeAPIExecute FOriginalBeforeAPIExecute;
  TAcronisStorage::TNotifyEvent FOriginalAfterAPIExecute;
  TAcronisStorage::TRequestUserLoginData FOriginalRequestUserLoginData;
  bool FInstalledLoginHandler = false;
  bool FInstalledErrorHandler = false;
  bool FUsageAsked = false;
  QString FUsageString;
  int FUsageRequests = 0;
  bool FShown = false;
  bool FStopAsync = false;  // ActionStop's enabled state while an asynchronous call runs
};

}  // namespace qn::cloud
