// The local cache of a cloud storage's folders and files: a tree of node objects keyed by the
// service's node identifiers, with the operations the cloud dialogs call (load a folder, find
// a folder by path, new folder, delete, rename, upload, download). The requests themselves
// are left to the concrete storage.
//
// Threads: the tree belongs to the thread that made the storage. Every request runs on a
// worker of its own (cloud_worker.h) and every completion, tree update and token check runs
// back on the owner thread, so the tree needs no lock. A folder load or a by-path lookup is a
// chain of such requests whose steps continue on the owner thread.
#pragma once

#include "utilities/cloud/storage/cloud_worker.h"
#include "utilities/cloud/storage/relations_graph.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qn::cloud {

// A completion procedure that runs at most once; Fail() reports failure (value-initialised
// arguments: false, empty texts) unless it has run already.
template <class... A>
class TOnceProc {
 public:
  TOnceProc() = default;
  TOnceProc(std::function<void(A...)> AProc) : FState(std::make_shared<TState>(std::move(AProc))) {}
  void operator()(A... Args) const {
    if (!FState || FState->Fired) return;
    FState->Fired = true;
    if (FState->Proc) FState->Proc(Args...);
  }
  void Fail() const { (*this)(std::remove_cvref_t<A>{}...); }
  bool Fired() const { return FState && FState->Fired; }

 private:
  struct TState {
    explicit TState(std::function<void(A...)> AProc) : Proc(std::move(AProc)) {}
    std::function<void(A...)> Proc;
    bool Fired = false;
  };
  std::shared_ptr<TState> FState;
};

// A node object: one record of the service, with what the tree needs to know of it.
template <class TData>
class TCFNode {
 public:
  explicit TCFNode(const TData& AData) : Data(AData) {}
  virtual ~TCFNode() = default;
  virtual void Assign(const TCFNode& ASource) { Data = ASource.Data; }
  virtual QString Name() const = 0;
  virtual QString Prompt() const { return Name(); }
  virtual double ModificationDate() const = 0;
  virtual qint64 Size() const = 0;  // 64-bit: files of 2 GiB and more
  virtual bool IsFolder() const = 0;
  // A file is never loaded.
  bool FolderLoaded() const { return IsFolder() && FFolderLoaded; }
  void SetFolderLoaded(bool Value) { FFolderLoaded = Value && IsFolder(); }

  TData Data;

 private:
  bool FFolderLoaded = false;  // the folder's contents were listed
};

// The hidden per-folder settings file "settings.zededer" beside local files: [Section]
// file name=value. Empty when the file name has no name part or the file is missing.
QString ReadCloudSetting(const QString& FileName, const QString& Section);
// Writes it (creating the file) and marks the file hidden; false when it could not be written.
bool WriteCloudSetting(const QString& FileName, const QString& Section, const QString& Value);

// TNode: a TCFNode<TData> with static GetID(data) and GetParentID(data).
template <class TData, class TNode>
class TCFStorage : public TRTree<QString, TNode> {
 public:
  using TCompletedProc = std::function<void(bool Success)>;
  using TGetNodeInfoCompletedProc = std::function<void(bool Success, const QString& NodeID, const TData& NodeData)>;
  using TGetFolderContentsCompletedProc =
      std::function<void(bool Success, const QString& FolderID, const QList<TData>& Nodes)>;
  using TGetNodeCompletedProc = std::function<void(bool Success, const QString& NodeID)>;
  using TGetFolderContentsByPathCompletedProc = std::function<void(
      bool Success, const QString& FolderID, const QString& FoundPath, const QString& RemainingPath)>;

  TCFStorage() { this->DataDict().SetOwnsValueObjects(true); }
  ~TCFStorage() override = default;

  // ---- requests of the concrete storage; all report through their completion on the
  // owner thread; with Async false they have completed when they return.
  virtual bool RequestNodeInfo(const QString& NodeID, TGetNodeInfoCompletedProc AProc, bool Async) = 0;
  virtual bool RequestFolderContents(const QString& FolderID, TGetFolderContentsCompletedProc AProc, bool Async) = 0;
  virtual void RequestNewFolder(const QString& ParentFolderID, const QString& FolderName, bool ByPath,
                                TGetNodeCompletedProc ACompleteProc, bool Async) = 0;
  virtual void RequestDeleteNode(const QString& NodeID, TCompletedProc ACompleteProc) = 0;
  virtual void RequestUploadFile(const QString& FolderID, const QString& FileName, const QString& DestFileName,
                                 TGetNodeCompletedProc ACompleteProc) = 0;
  virtual void RequestDownloadFileOrFolder(const QString& NodeID, const QString& DownloadPath,
                                           TCompletedProc ACompleteProc) = 0;
  virtual void RequestRenameNode(const QString& NodeID, const QString& NewName, TCompletedProc ACompleteProc) = 0;
  virtual void BeginAPIExecute(bool IsAsync) = 0;
  virtual void EndAPIExecute() = 0;
  virtual QString GetRootNodeID() const { return {}; }

  static void CallCompletedProc(const TCompletedProc& ACompleteProc, bool Value) {
    if (ACompleteProc) ACompleteProc(Value);
  }

  TNode* Node(const QString& ID) const {
    TNode* node = nullptr;
    return this->FindNode(ID, node) ? node : nullptr;
  }

  // ---- folder load ------------------------------------------------------------------
  // Lists FolderID, and every ancestor up to the first loaded one, unless it is loaded and
  // ForceUpdate is false. One bracket of execute notifications around the whole load.
  void GetFolderContents(const QString& FolderID, bool ForceUpdate, TCompletedProc ACompleteProc, bool Async) {
    TNode* node = Node(FolderID);
    if (!ForceUpdate && node && node->FolderLoaded()) {
      CallCompletedProc(ACompleteProc, true);
      return;
    }
    auto load = std::make_shared<TFolderLoad>();
    load->FolderID = FolderID;
    load->Async = Async;
    load->Done = TOnceProc<bool>(std::move(ACompleteProc));
    BeginAPIExecute(true);
    LoadStep(load, FolderID);
  }

  bool GetFolderContentsSync(const QString& FolderID, bool ForceUpdate) {
    bool result = false;
    GetFolderContents(FolderID, ForceUpdate, [&](bool Success) { result = Success; }, false);
    return result;
  }

  // ---- folder by path ---------------------------------------------------------------
  // Walks Path ("A\B", empty pieces dropped) below BaseFolderID, loading each folder met and,
  // with CreateIfNotExists, creating what is missing. Names compare ignoring case for A-Z.
  void GetFolderContentsByPath(const QString& BaseFolderID, const QString& Path, bool ForceUpdate,
                               bool CreateIfNotExists, TGetFolderContentsByPathCompletedProc ACompleteProc) {
    QStringList names = Path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    TOnceProc<bool, const QString&, const QString&, const QString&> done(std::move(ACompleteProc));
    if (names.isEmpty()) {
      done(false, QString(), QString(), QString());
      return;
    }
    auto walk = std::make_shared<TPathWalk>();
    walk->Names = names;
    walk->ForceUpdate = ForceUpdate;
    walk->Create = CreateIfNotExists;
    walk->Current = BaseFolderID;
    walk->Done = done;
    GetFolderContents(
        BaseFolderID, ForceUpdate, [this, walk](bool Success) { Success ? PathStep(walk) : PathEnd(walk, false); },
        true);
  }

  // ---- changes, each followed by a refresh of the folder concerned --------------------
  void NewFolder(const QString& ParentFolderID, const QString& FolderName, bool ByPath,
                 TGetNodeCompletedProc ACompleteProc, bool Async) {
    TOnceProc<bool, const QString&> done(std::move(ACompleteProc));
    RequestNewFolder(
        ParentFolderID, FolderName, ByPath,
        [this, ParentFolderID, Async, done](bool Success, const QString& NodeID) {
          if (!Success) return done(false, NodeID);
          const QString id = NodeID;
          GetFolderContents(
              ParentFolderID, true, [done, id](bool Refreshed) { done(Refreshed, id); }, Async);
        },
        Async);
  }

  bool NewFolderSync(const QString& ParentFolderID, const QString& FolderName, bool ByPath, QString& NewFolderID) {
    bool result = false;
    NewFolder(
        ParentFolderID, FolderName, ByPath,
        [&](bool Success, const QString& NodeID) {
          result = Success;
          NewFolderID = NodeID;
        },
        false);
    return result;
  }

  // A node without a parent in the tree has no folder to refresh: it reports the service's
  // result.
  void DeleteNode(const QString& NodeID, TCompletedProc ACompleteProc) {
    RequestDeleteNode(NodeID, RefreshParentAfter(NodeID, std::move(ACompleteProc)));
  }
  void RenameNode(const QString& NodeID, const QString& NewName, TCompletedProc ACompleteProc) {
    RequestRenameNode(NodeID, NewName, RefreshParentAfter(NodeID, std::move(ACompleteProc)));
  }

  void UploadFile(const QString& FolderID, const QString& FileName, const QString& DestFileName,
                  TGetNodeCompletedProc ACompleteProc) {
    TOnceProc<bool, const QString&> done(std::move(ACompleteProc));
    RequestUploadFile(FolderID, FileName, DestFileName, [this, FolderID, done](bool Success, const QString& NodeID) {
      if (!Success) return done(false, QString());
      const QString id = NodeID;
      GetFolderContents(
          FolderID, true, [done, id](bool Refreshed) { done(Refreshed, id); }, true);
    });
  }

  // Uploads the files one after the other, each under its own file name; refreshes FolderID
  // at the end.
  void UploadFiles(const QString& FolderID, const QStringList& Files, TCompletedProc ACompleteProc) {
    UploadFilesInternal(FolderID, Files, 0, TOnceProc<bool>(std::move(ACompleteProc)));
  }

  void DownloadFileOrFolder(const QString& NodeID, const QString& DownloadPath, TCompletedProc ACompleteProc) {
    RequestDownloadFileOrFolder(NodeID, DownloadPath, std::move(ACompleteProc));
  }

  // Downloads the nodes one after the other into the folder DownloadPath, each under its name
  // in the tree. A name that is not a plain file name (a separator, "." or "..") is refused:
  // it would write outside DownloadPath.
  void Downloads(const QStringList& NodeIDs, const QString& DownloadPath, TCompletedProc ACompleteProc) {
    DownloadsInternal(NodeIDs, DownloadPath, 0, TOnceProc<bool>(std::move(ACompleteProc)));
  }

  // Replaces what is below FolderID (everything when empty) with Nodes.
  void UpdateFolderNodes(const QString& FolderID, const QList<TData>& Nodes) {
    if (!FolderID.isEmpty()) this->DeleteEdge(FolderID, false);
    else this->Clear();
    QList<TNode*> added;
    for (const TData& data : Nodes) {
      const QString id = TNode::GetID(data);
      if (this->IsAdded(id)) continue;  // the node already there keeps its data and state
      auto* node = new TNode(data);
      this->Add(id, node, true);
      added.append(node);
    }
    for (TNode* node : added) {
      const QString parent = TNode::GetParentID(node->Data);
      if (!parent.isEmpty() && Node(parent)) this->Relate(parent, TNode::GetID(node->Data));
    }
  }

 private:
  struct TFolderLoad {
    QString FolderID;
    bool Async = true;
    TOnceProc<bool> Done;
    QStringList Loaded;     // loaded folders, the top one first
    QList<TData> Records;   // the folders' own records and their contents
    TData Folder{};         // the record of the folder being listed
    bool Finished = false;  // the bracket is closed
  };

  struct TPathWalk {
    QStringList Names;
    bool ForceUpdate = false;
    bool Create = false;
    QString Current;
    int Index = 0;
    TOnceProc<bool, const QString&, const QString&, const QString&> Done;
  };

  void LoadStep(const std::shared_ptr<TFolderLoad>& load, const QString& id) {
    TNode* node = Node(id);
    if (!(id == load->FolderID || !node || !node->FolderLoaded())) return FinishLoad(load, true);
    const bool started = RequestNodeInfo(
        id,
        [this, load, id](bool Success, const QString&, const TData& Data) {
          if (!Success) return FinishLoad(load, false);
          load->Folder = Data;
          load->Records.append(Data);
          const bool listing = RequestFolderContents(
              id,
              [this, load](bool Listed, const QString&, const QList<TData>& Nodes) {
                if (!Listed) return FinishLoad(load, false);
                load->Records.append(Nodes);
                load->Loaded.prepend(TNode::GetID(load->Folder));
                const QString parent = TNode::GetParentID(load->Folder);
                if (parent.isEmpty()) return FinishLoad(load, true);
                LoadStep(load, parent);
              },
              load->Async);
          if (!listing) FinishLoad(load, false);
        },
        load->Async);
    // A request that cannot start (no token) loaded nothing: the load fails and the tree
    // stays as it was, rather than reporting success for a folder that was never listed.
    if (!started) FinishLoad(load, false);
  }

  void FinishLoad(const std::shared_ptr<TFolderLoad>& load, bool Success) {
    if (load->Finished) return;
    load->Finished = true;
    try {
      EndAPIExecute();
      if (Success && !load->Loaded.isEmpty()) {
        UpdateFolderNodes(load->Loaded.first(), load->Records);
        for (const QString& id : load->Loaded)
          if (TNode* node = Node(id)) node->SetFolderLoaded(true);
      }
    } catch (...) {
      load->Done.Fail();
      throw;
    }
    load->Done(Success);
  }

  static bool SameName(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
      char16_t a = A[i].unicode(), b = B[i].unicode();
      if (a >= u'a' && a <= u'z') a = char16_t(a - 32);
      if (b >= u'a' && b <= u'z') b = char16_t(b - 32);
      if (a != b) return false;
    }
    return true;
  }

  void PathStep(const std::shared_ptr<TPathWalk>& walk) {
    if (walk->Index >= walk->Names.size()) return PathEnd(walk, true);
    const QString& name = walk->Names[walk->Index];
    QString found;
    for (const QString& child : this->Children(walk->Current)) {
      TNode* node = Node(child);
      if (node && node->IsFolder() && SameName(node->Name(), name)) {
        found = child;
        break;
      }
    }
    auto next = [this, walk](bool Success, const QString& Folder) {
      if (!Success) return PathEnd(walk, false);
      walk->Current = Folder;
      ++walk->Index;
      PathStep(walk);
    };
    if (!found.isEmpty()) {
      GetFolderContents(found, walk->ForceUpdate, [next, found](bool Success) { next(Success, found); }, true);
    } else if (walk->Create) {
      NewFolder(walk->Current, name, false, [next](bool Success, const QString& Folder) { next(Success, Folder); },
                true);
    } else {
      PathEnd(walk, true);  // the deepest existing folder, with what is missing below it
    }
  }

  void PathEnd(const std::shared_ptr<TPathWalk>& walk, bool Success) {
    if (!Success) return walk->Done(false, QString(), QString(), QString());
    const QString found = walk->Names.mid(0, walk->Index).join(QLatin1Char('\\'));
    const QString remaining = walk->Names.mid(walk->Index).join(QLatin1Char('\\'));
    walk->Done(true, walk->Current, found, remaining);
  }

  TCompletedProc RefreshParentAfter(const QString& NodeID, TCompletedProc ACompleteProc) {
    TOnceProc<bool> done(std::move(ACompleteProc));
    return [this, NodeID, done](bool Success) {
      QString parent;
      if (!Success || !this->Parent(NodeID, parent)) return done(Success);
      GetFolderContents(parent, true, [done](bool Refreshed) { done(Refreshed); }, true);
    };
  }

  void UploadFilesInternal(const QString& FolderID, const QStringList& Files, int Index, TOnceProc<bool> Done) {
    if (Index >= Files.size()) return;
    UploadFile(FolderID, Files[Index], QFileInfo(Files[Index]).fileName(), [this, FolderID, Files, Index, Done](bool Success, const QString&) {
      if (!Success) return Done(false);
      if (Index + 1 < Files.size()) return UploadFilesInternal(FolderID, Files, Index + 1, Done);
      GetFolderContents(FolderID, true, [Done](bool Refreshed) { Done(Refreshed); }, true);
    });
  }

  void DownloadsInternal(const QStringList& NodeIDs, const QString& DownloadPath, int Index, TOnceProc<bool> Done) {
    if (Index >= NodeIDs.size()) return;
    TNode* node = Node(NodeIDs[Index]);
    if (!node) return;
    const QString name = node->Name();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0))) {
      return Done(false);
    }
    QString target = DownloadPath;
    if (!target.isEmpty() && !target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
    DownloadFileOrFolder(NodeIDs[Index], target + name,
                         [this, NodeIDs, DownloadPath, Index, Done](bool Success) {
                           if (Success && Index + 1 < NodeIDs.size())
                             return DownloadsInternal(NodeIDs, DownloadPath, Index + 1, Done);
                           Done(Success);
                         });
  }
};

}  // namespace qn::cloud
