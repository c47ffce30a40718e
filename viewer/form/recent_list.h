// The files opened last, most recent first, kept under a registry key of the current user
// (values Recent_0, Recent_1, ...) and shown as numbered, shortened entries of a menu or of
// an action-bar item.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace plotview {

class TRecentList {
 public:
  // Entries go into `menuFile` after its action at `index`; without a menu (nullptr) the list
  // only loads and saves.
  TRecentList(QMenu* menuFile, int index, const QString& regSettings, int filesCount);
  // Entries shown by the sub-items of an action-bar item (the actions of its menu, made by
  // the owner): sub-item i shows entry i and carries its full name as its data.
  TRecentList(QAction* menuFileClient, int index, const QString& regSettings, int filesCount);
  TRecentList(const QString& regSettings, int filesCount)
      : TRecentList(static_cast<QMenu*>(nullptr), 0, regSettings, filesCount) {}
  ~TRecentList();
  TRecentList(const TRecentList&) = delete;
  TRecentList& operator=(const TRecentList&) = delete;

  // Puts the name at the top (an equal one in other case is removed first), drops what
  // exceeds the count and rebuilds the menu. An empty name changes nothing.
  void Add(const QString& fileName);
  // Removes every Recent_n value there is, then writes the list.
  void Save();
  void Load();
  void SetFilesCount(int value);
  int FilesCount() const { return FFilesCount; }
  const QStringList& FileList() const { return FList; }
  int Count() const { return int(FList.size()); }
  QString GetItems(int index) const { return FList.value(index); }
  // The entries shortened to 50 characters.
  const QStringList& ShortList();
  // The entry whose short name is `shortFileName` (any case); empty without a short list.
  QString GetFullName(const QString& shortFileName) const;

  // The name cut to about `nCaratteri` characters by dropping leading folders: the first
  // three characters, "..." and the separator per folder dropped, then the rest. Both "\"
  // and "/" separate folders.
  static QString NomeFileRidotto(const QString& nomeFile, int nCaratteri);

  std::function<void(const QString& fileName)> OnClick;

 private:
  void UpdateMenu();
  void ClearMenu();
  void UpdateActionClients();
  QString RecentKey() const;

  QMenu* FMenuFile = nullptr;  // where the entries are shown, none without a display
  QAction* FMenuFileClient = nullptr;  // the action-bar item whose sub-items show them, or none
  int FIndex = 0;              // the menu position after which the entries start
  QString FRegSettings;        // the owner's settings key
  QStringList FList;           // full names, most recent first; empty ones allowed
  int FFilesCount = 0;         // names kept
  QStringList FShortList;      // shortened names, built on request
  bool FShortBuilt = false;
};

}  // namespace plotview
