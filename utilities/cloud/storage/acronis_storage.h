// The cloud storage of the service: the user's account and tokens, the login, the requests
// that the file tree leaves to its concrete storage, and what only this service offers
// (share links, the web application, the storage usage).
//
// Every request goes through AuthorizeAPI / ExecuteAPI / ExecuteAPIAsync: a token is put into
// the request on the owner thread, the exchange runs on the calling thread or on a worker,
// and an answer 401 is repeated once with a renewed token. The one client serves one request
// at a time; each call's answer is kept with the call and becomes ResponseData() on the owner
// thread before its result procedure runs, so overlapping calls never read each other's.
// REQUIRES: the storage is used on the thread that made it, and is destroyed only when no
// request is under way (ExecuteCount() is 0).
#pragma once

#include "utilities/cloud/api/ac_api_definitions.h"
#include "utilities/cloud/api/ac_client_access.h"
#include "utilities/cloud/api/ac_token_data.h"
#include "utilities/cloud/storage/cloud_files.h"

#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>

#include <exception>
#include <functional>
#include <memory>

namespace qn::cloud {

// One file or folder as the service describes it.
struct TAcNodeData {
  QString uuid;
  QString name;
  bool is_directory = true;
  bool is_root = false;
  qint64 size = 0;  // 64-bit: files of 2 GiB and more keep their size
  bool read_only = true;
  double modification_date = 0;  // days since 30 December 1899, UTC
  QString owner_uuid;
  QString owner_name;
  QString owner_email;
  bool folder_shared = false;   // shared with guest downloads
  QList<TAcNodeData> parents;   // ancestors, the top one first, the direct parent last
};

class TAcNode : public TCFNode<TAcNodeData> {
 public:
  using TCFNode::TCFNode;
  static QString GetID(const TAcNodeData& AData) { return AData.uuid; }
  static QString GetParentID(const TAcNodeData& AData) {
    return AData.parents.isEmpty() ? QString() : AData.parents.last().uuid;
  }
  QString Name() const override { return Data.name; }
  QString Prompt() const override;
  double ModificationDate() const override { return Data.modification_date; }
  qint64 Size() const override { return Data.size; }
  bool IsFolder() const override { return Data.is_directory; }
};

// The storage's deployment settings, under HKCU\Software\Norvane\R12.2\Toolbench\Storage:
// "BaseUrl" (the service, ending with "/"), "ClientId" and "ClientSecret" (kept protected)
// of the application's own client credentials.
struct TAcStorageSettings {
  QString BaseUrl;
  QString ClientId;
  QString ClientSecret;
  static TAcStorageSettings Load();
};

class TAcronisStorage : public TCFStorage<TAcNodeData, TAcNode> {
 public:
  struct TAcFileLink {
    QString Url;
    double Created = 0;  // UTC day numbers; 0 when the service gives none
    double Expired = 0;
    double Deleted = 0;
    std::int32_t Expiration = 0;  // ttl as the service reports it
  };
  using TBeforeAPIExecute = std::function<void(TAcronisStorage* Sender, bool IsAsync)>;
  using TNotifyEvent = std::function<void(TAcronisStorage* Sender)>;
  // Flag 0 asks for missing credentials, 1 asks although some are stored, 2 tells of a logout.
  using TRequestUserLoginData = std::function<bool(TAcronisStorage* Sender, int Flag, QString& UserName,
                                                   QString& Password, int& DialogResult)>;
  using TCreateFileLinkCompletedProc = std::function<void(bool Success, const QString& DownloadUrl)>;
  using TGetFileLinksProc = std::function<void(const QList<TAcFileLink>& Links)>;

  static constexpr auto kDefaultBaseUrl = "https://cloud.acronis.com/";

  TAcronisStorage();
  ~TAcronisStorage() override;

  TAcClientAccess& ClientAccess() { return FClientAccess; }
  // The answer of the last request whose outcome reached the owner thread.
  const TAcClientResponseData& ResponseData() const { return FResponseData; }
  const TAcRESTResponse& Response() const { return FResponse; }
  PAcTokenData AcToken() { return &FCurrentToken; }
  bool Loged() const { return !FCurrentToken.token.isEmpty(); }
  int ExecuteCount() const { return FExecuteRefCounter; }

  TBeforeAPIExecute OnBeforeAPIExecute;
  TNotifyEvent OnAfterAPIExecute;
  TRequestUserLoginData OnRequestUserLoginData;

  // ---- account ---------------------------------------------------------------------
  bool UserLogin(bool ForceUserRequest, int& DialogResult);
  bool UserLogin(bool ForceUserRequest);
  // Forgets the token, the password and every cached token of the identity, and tells the
  // handler; the next request asks for the credentials again.
  void UserLogout();
  bool CheckToken(TAcTokenData& AToken, bool ForceRenew);
  QString GetRootNodeID() const override { return QStringLiteral("0"); }

  // ---- requests of the tree ---------------------------------------------------------
  bool RequestNodeInfo(const QString& NodeID, TGetNodeInfoCompletedProc AProc, bool Async) override;
  bool RequestFolderContents(const QString& FolderID, TGetFolderContentsCompletedProc AProc, bool Async) override;
  void RequestNewFolder(const QString& ParentFolderID, const QString& FolderName, bool ByPath,
                        TGetNodeCompletedProc ACompleteProc, bool Async) override;
  void RequestDeleteNode(const QString& NodeID, TCompletedProc ACompleteProc) override;
  // DestFileName may hold folders ("A\B\f.txt"): they are found or made below FolderID first.
  // A local file whose size cannot be read fails before anything is sent.
  void RequestUploadFile(const QString& FolderID, const QString& FileName, const QString& DestFileName,
                         TGetNodeCompletedProc ACompleteProc) override;
  void RequestDownloadFileOrFolder(const QString& NodeID, const QString& DownloadPath,
                                   TCompletedProc ACompleteProc) override;
  void RequestRenameNode(const QString& NodeID, const QString& NewName, TCompletedProc ACompleteProc) override;
  void BeginAPIExecute(bool IsAsync) override;
  void EndAPIExecute() override;

  // ---- operations of this service ----------------------------------------------------
  void CreateFileLink(const QString& ANodeID, const QString& Email, const QString& EmailMessage,
                      std::int32_t Expiration, TCreateFileLinkCompletedProc ACompleteProc);
  void GetFileLinks(const QString& ANodeID, TGetFileLinksProc AGetProc);
  // Opens the service's web application with a one-time login token.
  void WebAccess();
  void GetStorageUsage(TCompletedProc ACompleteProc);

  // One element of a listing or a node-information body; false for a deleted node or one
  // without "is_deleted".
  bool ParseNodeData(const QJsonValue& AValue, TAcNodeData& Data) const;

  // ---- generic execution ------------------------------------------------------------
  template <class T>
  bool AuthorizeAPI(T& AData, PAcTokenData ATokenData, bool ForceAuthRequest) {
    if (!ATokenData) return true;
    if (!CheckToken(*ATokenData, ForceAuthRequest)) return false;
    return FClientAccess.SetMemberText<T>(AData, QStringLiteral("Authorization"), ATokenData->token);
  }

  // On the calling thread (the owner's); true when the last answer was a success. A
  // building error reaches the caller with the bracket closed.
  template <class T>
  bool ExecuteAPI(T& AData, PAcTokenData ATokenData, bool ForceAuthRequest) {
    if (!AuthorizeAPI<T>(AData, ATokenData, ForceAuthRequest)) return false;
    BeginAPIExecute(false);
    TAnswer answer;
    try {
      answer = Exchange(AData);
    } catch (...) {
      EndAPIExecute();
      throw;
    }
    TakeAnswer(answer);
    EndAPIExecute();
    if (FResponseData.AccessDenied() && !ForceAuthRequest) return ExecuteAPI<T>(AData, ATokenData, true);
    return FResponseData.Success();
  }

  // The exchange on a worker (or at once without Async); AResultProc runs once on the owner
  // thread, with ResponseData() holding the answer. False, with nothing sent and nothing
  // called, when no token could be obtained.
  template <class T>
  bool ExecuteAPIAsync(const T& AData, PAcTokenData ATokenData, std::function<void()> AResultProc,
                       bool ForceAuthRequest, bool Async) {
    return ExecuteFrame<T>(AData, ATokenData, TOnceProc<>(std::move(AResultProc)), ForceAuthRequest, Async);
  }
  template <class T>
  bool ExecuteAPIAsync(const T& AData, TCompletedProc ACompleteProc, bool ForceAuthRequest, bool Async) {
    return ExecuteAPIAsync<T>(
        AData, &FCurrentToken,
        [this, ACompleteProc] {
          if (ACompleteProc) ACompleteProc(FResponseData.Success());
        },
        ForceAuthRequest, Async);
  }

 private:
  struct TAnswer {
    TAcClientResponseData Data;
    TAcRESTResponse Response;
  };

  // One request through the client, under its lock; a building error is raised.
  template <class T>
  TAnswer Exchange(const T& AData) {
    QMutexLocker lock(&FClientLock);
    FClientAccess.Execute<T>(AData);
    return TAnswer{FClientAccess.ResponseData, FClientAccess.Response()};
  }
  void TakeAnswer(const TAnswer& AAnswer) {
    FResponseData = AAnswer.Data;
    FResponse = AAnswer.Response;
  }
  // A call that raised before an answer came: no status, the error's text.
  static TAnswer FailedAnswer(const QString& AMessage) {
    TAnswer answer;
    answer.Data.ErrorMessage = AMessage;
    return answer;
  }
  static void LogDropped(const QString& AMessage);

  template <class T>
  bool ExecuteFrame(const T& AData, PAcTokenData ATokenData, TOnceProc<> AResultProc, bool ForceAuthRequest,
                    bool Async) {
    struct TFrame {
      T APIData;
      TAnswer Answer;
    };
    auto frame = std::make_shared<TFrame>(TFrame{AData, {}});
    if (!AuthorizeAPI<T>(frame->APIData, ATokenData, ForceAuthRequest)) return false;
    BeginAPIExecute(true);
    auto closed = std::make_shared<bool>(false);  // EndAPIExecute ran for this bracket
    ExecAsyncProc(
        [this, frame] {
          try {
            frame->Answer = Exchange(frame->APIData);
          } catch (...) {
            frame->Answer = FailedAnswer(ExceptionMessage(std::current_exception()));
          }
        },
        [this, frame, closed, ATokenData, AResultProc, ForceAuthRequest, Async] {
          TakeAnswer(frame->Answer);
          *closed = true;
          EndAPIExecute();
          if (FResponseData.AccessDenied() && !ForceAuthRequest) {
            if (ExecuteFrame<T>(frame->APIData, ATokenData, AResultProc, true, Async)) return;
            TakeAnswer(frame->Answer);  // the renewal failed: the first 401 is the outcome
          }
          AResultProc();
        },
        Async,
        [this, closed, AResultProc](const QString& AMessage) {
          if (!*closed) {
            *closed = true;
            EndAPIExecute();
          }
          if (AResultProc.Fired()) return LogDropped(AMessage);  // reported already
          TakeAnswer(FailedAnswer(AMessage));
          AResultProc();
        });
    return true;
  }

  struct TListing;
  bool RequestFolderContentsInner(const std::shared_ptr<TListing>& AListing);

  TAcClientAccess FClientAccess;
  QMutex FClientLock;                          // one request at a time through FClientAccess
  TQnDictionary<QString, TAcTokenData> FTokens;  // Key() -> token; owner thread only
  TAcTokenData FCurrentToken;                  // the signed-in user
  TAcTokenData FRootToken;                     // the application's client credentials
  std::int32_t FExecuteRefCounter = 0;         // requests under way
  TAcClientResponseData FResponseData;         // last answer seen on the owner thread
  TAcRESTResponse FResponse;
};

}  // namespace qn::cloud
