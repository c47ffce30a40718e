// The recent-files list.
#include "viewer/form/recent_list.h"

#include "common/settings/registry_routines.h"
#include "platform/win/registry.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace plotview {
namespace {

QString ValueName(int i) { return QStringLiteral("Recent_") + QString::number(i); }

// The tag of the menu's own items is 0; the list's entries carry theirs in the action data.
int TagOf(const QAction* action) { return action->data().toInt(); }

}  // namespace

TRecentList::TRecentList(QMenu* menuFile, int index, const QString& regSettings, int filesCount)
    : FMenuFile(menuFile), FIndex(index), FRegSettings(regSettings), FFilesCount(filesCount) {
  Load();
  UpdateMenu();
}

TRecentList::TRecentList(QAction* menuFileClient, int index, const QString& regSettings, int filesCount)
    : FMenuFileClient(menuFileClient), FIndex(index), FRegSettings(regSettings), FFilesCount(filesCount) {
  Load();
  UpdateMenu();
}

TRecentList::~TRecentList() {
  Save();
  ClearMenu();
}

QString TRecentList::RecentKey() const { return FRegSettings + QStringLiteral("\\Recent"); }

void TRecentList::Load() {
  FList.clear();
  for (int i = 0; i < FFilesCount; ++i) FList << qn::RegReadStr(RecentKey(), ValueName(i), QString(), true);
}

void TRecentList::Save() {
  try {
    win::TRegistry registry;
    registry.SetRootKey(win::HKEY_CURRENT_USER);
    if (registry.OpenKey(RecentKey(), true))
      for (int i = 0; registry.ValueExists(ValueName(i)); ++i) registry.DeleteValue(ValueName(i));
  } catch (const win::ERegistryException&) {
    // the values are written over below all the same
  }
  for (int i = 0; i < FList.size(); ++i) qn::RegWriteStr(RecentKey(), ValueName(i), FList[i]);
}

void TRecentList::Add(const QString& fileName) {
  if (fileName.isEmpty()) return;
  for (qsizetype i = FList.size() - 1; i >= 0; --i)
    if (FList[i].compare(fileName, Qt::CaseInsensitive) == 0) {
      FList.removeAt(i);
      break;
    }
  FList.prepend(fileName);
  if (FList.size() > FFilesCount) FList.removeAt(FFilesCount);
  UpdateMenu();
}

void TRecentList::SetFilesCount(int value) {
  FFilesCount = value;
  while (FList.size() > std::max(value, 0)) FList.removeLast();
}

void TRecentList::ClearMenu() {
  if (!FMenuFile) return;
  const QList<QAction*> actions = FMenuFile->actions();
  for (qsizetype i = actions.size() - 1; i >= 0; --i)
    if (TagOf(actions[i]) != 0) {
      FMenuFile->removeAction(actions[i]);
      delete actions[i];
    }
}

void TRecentList::UpdateMenu() {
  if (FMenuFileClient) return UpdateActionClients();
  if (!FMenuFile) return;
  ClearMenu();
  auto insertAt = [this](int position, QAction* action) {
    const QList<QAction*> actions = FMenuFile->actions();
    FMenuFile->insertAction(position < actions.size() ? actions[position] : nullptr, action);
  };
  int p = 1;
  for (int j = 0; j < FList.size(); ++j) {
    const QString name = FList[j];
    if (name.isEmpty() || !QFileInfo::exists(name)) continue;
    auto* item = new QAction(QString::number(j + 1) + QLatin1Char(' ') + NomeFileRidotto(name, 40), FMenuFile);
    item->setData(j + 1);
    QObject::connect(item, &QAction::triggered, FMenuFile, [this, j] {
      if (OnClick && j < FList.size()) OnClick(FList[j]);
    });
    insertAt(FIndex + p, item);
    ++p;
  }
  if (p > 1) {
    auto* separator = new QAction(FMenuFile);
    separator->setSeparator(true);
    separator->setData(10);
    insertAt(FIndex + p, separator);
  }
}

void TRecentList::UpdateActionClients() {
  if (!FMenuFileClient->menu()) return;
  const QList<QAction*> items = FMenuFileClient->menu()->actions();
  for (int i = 0; i < items.size(); ++i) {
    // More sub-items than entries: the extra ones show an empty entry, so stay hidden.
    const QString entry = FList.value(i);
    items[i]->setText(QString::number(i + 1) + QLatin1Char(' ') + NomeFileRidotto(entry, 40));
    items[i]->setVisible(!entry.isEmpty());
    items[i]->setData(entry);
  }
}

const QStringList& TRecentList::ShortList() {
  FShortList.clear();
  for (const QString& entry : FList) FShortList << NomeFileRidotto(entry, 50);
  FShortBuilt = true;
  return FShortList;
}

QString TRecentList::GetFullName(const QString& shortFileName) const {
  if (!FShortBuilt) return {};
  for (qsizetype i = 0; i < FShortList.size(); ++i)
    if (FShortList[i].compare(shortFileName, Qt::CaseInsensitive) == 0) return FList.value(i);
  return {};
}

QString TRecentList::NomeFileRidotto(const QString& nomeFile, int nCaratteri) {
  if (nomeFile.size() <= nCaratteri) return nomeFile;
  QString head = nomeFile.left(3);
  QString rest = nomeFile.mid(3);
  while (rest.size() > nCaratteri - 3) {
    const qsizetype backslash = rest.indexOf(QLatin1Char('\\')), slash = rest.indexOf(QLatin1Char('/'));
    const qsizetype cut = backslash < 0 ? slash : slash < 0 ? backslash : std::min(backslash, slash);
    if (cut >= 0) {
      head += QStringLiteral("...") + rest[cut];
      rest = rest.mid(cut + 1);
    } else {
      rest = QStringLiteral("...") + rest.mid(3, nCaratteri - 6);
      break;
    }
  }
  return head + rest;
}

}  // namespace plotview
