// User tags and their storage.
#include "common/startup/user_tags.h"

#include "common/files/file_routines.h"
#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/profiles.h"
#include "common/text/text_routines.h"
#include "platform/win/code_page.h"
#include "tables/project/db_ini.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace qn {
namespace {

const QString kUserTags = QStringLiteral("UserTags");

// [UserTags] TAG0, TAG1, ... of an ini, up to the first empty one.
void ReadValueLines(win::TCustomIniFile& ini, TDatiUtente& tags) {
  for (int n = 0;; ++n) {
    const QString line = ini.ReadString(kUserTags, QStringLiteral("TAG%1").arg(n), QString());
    if (line.isEmpty()) break;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) tags.AddValue(line, QString());
    else tags.AddValue(line.left(eq), line.mid(eq + 1));
  }
}

bool IsSqliteProject(const QString& fileName) {
  try {
    return IsSqliteFile(fileName);
  } catch (...) {
    // An unreadable project keeps its values empty: the forms that ask run inside the event
    // loop, which an error must not cross.
    return false;
  }
}

}  // namespace

TDatiUtente::TDatiUtente(bool sorted, bool /*ownsObjects*/) {
  SetOwnsObjects(true);
  SetCaseSensitive(false);
  SetSorted(sorted);
}

void TDatiUtente::ClearValues() {
  for (qsizetype i = 0; i < Count(); ++i) Tag(i)->Value.clear();
}

QString TDatiUtente::FileName() { return Paths().MainIniFile; }

bool TDatiUtente::FindTag(const QString& tag, qsizetype& index) const {
  if (Sorted()) return Find(tag, index);
  for (qsizetype i = 0; i < Count(); ++i) {
    if (CompareStrings(Tag(i)->Tag, tag) == 0) {
      index = i;
      return true;
    }
  }
  index = -1;
  return false;
}

TTagUtente* TDatiUtente::AddTag(const QString& tag, const QString& prompt, qint32 index) {
  qsizetype found = -1;
  if (FindTag(tag, found)) return nullptr;
  auto* item = new TTagUtente{tag, prompt.isEmpty() ? tag : prompt, QString(), index};
  AddObject(tag, item);
  return item;
}

void TDatiUtente::AddValue(const QString& tag, const QString& value) {
  qsizetype index = -1;
  TTagUtente* item = FindTag(tag, index) ? Tag(index) : AddTag(tag, QString(), -1);
  if (item) item->Value = value;
}

void TDatiUtente::LoadTags() {
  Clear();
  const QString file = FileName();
  if (file.isEmpty()) return;
  win::TMemIniFile ini(file, win::IniEncoding::Ansi);
  for (int n = 0;; ++n) {
    const QString definition = ini.ReadString(kUserTags, QStringLiteral("U%1").arg(n), QString());
    if (definition.isEmpty()) break;
    const qsizetype bar = definition.indexOf(QLatin1Char('|'));
    const QString tag = bar < 0 ? definition : definition.left(bar);
    const QString prompt = bar < 0 ? QString() : definition.mid(bar + 1);
    if (!tag.isEmpty()) AddTag(tag, prompt, -1);
  }
}

void TDatiUtente::SaveTags() {
  if (!Sorted()) {
    // A plain exchange sort on Index: the editor's order.
    for (qsizetype i = 0; i < Count(); ++i)
      for (qsizetype j = i + 1; j < Count(); ++j)
        if (Tag(j)->Index < Tag(i)->Index) Exchange(i, j);
  }
  const QString file = FileName();
  if (file.isEmpty()) return;
  auto ini = CreateMemIni(file);
  for (qsizetype i = 0; i <= Count(); ++i)
    ini->WriteString(kUserTags, QStringLiteral("U%1").arg(i),
                     i < Count() ? Tag(i)->Tag + QLatin1Char('|') + Tag(i)->Prompt : QString());
  IniUpdateFile(*ini);
}

void TDatiUtente::LoadFromDat(const QString& projectFileName, const QString& projectIniFileName) {
  if (Count() > 0) ClearValues();
  else LoadTags();
  if (IsSqliteProject(projectFileName)) {
    TDbDataIniFile ini(projectFileName);
    ReadValueLines(ini, *this);
    return;
  }
  const QString jobIni = ProjectCommessaIni(projectFileName);
  if (!projectIniFileName.isEmpty() || !jobIni.isEmpty()) {
    const QString file =
        !projectIniFileName.isEmpty() && QFileInfo::exists(projectIniFileName) ? projectIniFileName : jobIni;
    if (!file.isEmpty() && QFileInfo::exists(file)) {
      win::TMemIniFile ini(file, win::IniEncoding::Ansi);
      ReadValueLines(ini, *this);
    }
    return;
  }
  if (projectFileName.isEmpty()) return;
  QFile dat(AddSlash(ParentPath(projectFileName)) + QStringLiteral("Commessa.dat"));
  if (!dat.open(QIODevice::ReadOnly)) return;
  const QStringList lines = win::ansiToString(dat.readAll()).split(QLatin1Char('\n'));
  for (qsizetype i = 14; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) AddValue(line.left(eq), line.mid(eq + 1));
  }
}

void TDatiUtente::SaveToDat(const QString& projectFileName, const QString& projectIniFileName) {
  std::unique_ptr<win::TCustomIniFile> target;
  if (IsSqliteProject(projectFileName)) {
    target = std::make_unique<TDbDataIniFile>(projectFileName);
  } else {
    QString file = projectIniFileName;
    if (file.isEmpty()) file = ProjectCommessaIni(projectFileName);
    if (file.isEmpty()) return;
    target = CreateMemIni(file);
  }
  target->EraseSection(kUserTags);
  for (qsizetype i = 0; i < Count(); ++i)
    target->WriteString(kUserTags, QStringLiteral("TAG%1").arg(i), Tag(i)->Tag + QLatin1Char('=') + Tag(i)->Value);
  if (auto* table = dynamic_cast<TDbDataIniFile*>(target.get())) table->TryUpdateFile();
  else IniUpdateFile(*target);
}

bool TDatiUtente::StartsWith(const QString& s, qsizetype& index) const { return FindPrefix(*this, s, index); }

}  // namespace qn
