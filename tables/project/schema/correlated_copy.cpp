// Record copying and the table exporters of the correlated database.
#include "tables/project/schema/correlated_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <functional>
#include <set>

#include "common/files/file_routines.h"
#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/startup/price_rounding.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "platform/win/ini_file.h"
#include "tables/project/archive_tables.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/price_list_db.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/articles/user_fields.h"
#include "tables/project/cable_table.h"
#include "tables/project/conductor_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"

namespace qn {

namespace {

const QString kTag01 = QStringLiteral("TAG01");

// The longest path the export writes: a longer one is skipped and reported.
constexpr int kMaxExportPath = 260;

using TOpener = std::function<bool(DBDATA&, void*&)>;

// A source table of the archives and its target table in the copy, closed together.
class TTablePair {
 public:
  TTablePair(const QString& name, TExportReport* report, const TOpener& openSource, const TOpener& openTarget) {
    if (!openSource(Source, sourceIndex_)) {
      if (report) report->Skip(QStringLiteral("Archivio non aperto: %1").arg(name));
      return;
    }
    if (!openTarget(Target, targetIndex_)) {
      if (report) report->Skip(QStringLiteral("Tabella di destinazione non aperta: %1").arg(name));
      DbfClose(Source, sourceIndex_);
    }
  }
  ~TTablePair() {
    DbfClose(Source, sourceIndex_);
    DbfClose(Target, targetIndex_);
  }
  TTablePair(const TTablePair&) = delete;
  TTablePair& operator=(const TTablePair&) = delete;
  bool Ok() const { return Source && Target; }
  void Select(const QString& tag) {
    DbfSelectTag(Source, tag);
    DbfSelectTag(Target, tag);
  }

  DBDATA Source = nullptr;
  DBDATA Target = nullptr;

 private:
  void* sourceIndex_ = nullptr;
  void* targetIndex_ = nullptr;
};

QString Pad(const QString& text, int width) { return PadRight(text.left(width), width); }

QString Str(const QString& field, DBDATA table, int width, int decimals) {
  return StrFloatWidth(DbfGetDouble(table, field), width, decimals);
}

void MakeFolder(const QString& folder) { QDir().mkpath(folder); }

QString Sub(const QString& folder, const QString& name) { return DelSlash(folder) + u'/' + name; }

void AddTo(TStringList* list, const QString& value) {
  if (list && !value.isEmpty()) list->Add(value);
}

// A file copy of the export: overlong names and failures are reported.
bool CopyExportFile(const QString& source, const QString& target, bool overwrite, TExportReport* report) {
  if (target.size() >= kMaxExportPath || source.size() >= kMaxExportPath) {
    if (report) report->Skip(QStringLiteral("Percorso troppo lungo: %1").arg(target));
    return false;
  }
  if (!overwrite && QFileInfo::exists(target)) return true;
  if (!QFileInfo::exists(source)) {
    if (report) report->Skip(QStringLiteral("File non trovato: %1").arg(source));
    return false;
  }
  if (CopyFileChecked(source, target, false, true)) return true;
  if (report) report->Skip(QStringLiteral("File non copiato: %1").arg(source));
  return false;
}

bool FieldsEqual(DBDATA source, DBDATA target) {
  const int n = d4numFields(target);
  for (int j = 1; j <= n; ++j) {
    DBFIELD tf = d4fieldJ(target, j);
    if (!tf) continue;
    const QString name = QString::fromLatin1(f4name(tf));
    // UTF8 tells how the file stores its texts, not what the record says.
    if (name == QLatin1String("UTF8") || !DbfHasField(source, name)) continue;
    if (DbfGetStr(source, name) == DbfGetStr(target, name)) continue;
    // A blank number reads as "" and its copy as "0.00": numbers compare by value.
    const int type = f4type(tf);
    if (type != 'N' && type != 'F' && type != 'I' && type != 'B') return false;
    if (DbfGetDouble(source, name) != DbfGetDouble(target, name)) return false;
  }
  return true;
}

void DeleteMatching(DBDATA table, const QString& key) {
  while (DbfSeek(table, key) == 0) d4delete(table);
}

void AppendCopy(DBDATA source, DBDATA target) {
  if (DbfAppendBlank(target) != 0) return;
  DbfCopyRecord(target, source);
  d4append(target);
}

}  // namespace

void InitKeyList(TStringList& list) {
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupIgnore);
  list.SetCaseSensitive(false);
}

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32) return false;
  return true;
}

// ---- Primitives ----

void UpsertRecord(const QString& key, DBDATA source, DBDATA target) {
  const bool found = DbfSeek(target, key) == 0;
  if (!found && DbfAppendBlank(target) != 0) return;
  DbfCopyRecord(target, source);
  if (!found) d4append(target);
}

void UpsertRecordMatching(const QString& key, DBDATA source, DBDATA target, const QString& intField) {
  if (intField.isEmpty()) {
    UpsertRecord(key, source, target);
    return;
  }
  const int wanted = DbfGetInt(source, intField);
  for (int rc = DbfSeek(target, key); rc == 0; rc = DbfSeekNext(target, key))
    if (DbfGetInt(target, intField) == wanted) {
      DbfCopyRecord(target, source);
      return;
    }
  AppendCopy(source, target);
}

bool CopyIfFound(const QString& key, DBDATA source, DBDATA target) {
  if (DbfSeek(source, key) != 0) return false;
  UpsertRecord(key, source, target);
  return true;
}

bool CopyNextIfFound(const QString& key, DBDATA source, DBDATA target, const QString& targetKey) {
  if (DbfSeekNext(source, key) != 0) return false;
  UpsertRecord(targetKey, source, target);
  return true;
}

bool CopyByUidIfFound(const QString& key, DBDATA source, DBDATA target) {
  if (DbfSeek(source, key) != 0) return false;
  UpsertRecord(Pad(DbfGetStr(source, QStringLiteral("CLS_UID")), 32), source, target);
  return true;
}

bool CopyNextByUid(const QString& key, DBDATA source, DBDATA target) {
  if (DbfSeekNext(source, key) != 0) return false;
  UpsertRecord(Pad(DbfGetStr(source, QStringLiteral("CLS_UID")), 32), source, target);
  return true;
}

void CopyKeys(DBDATA source, DBDATA target, const QString& tagName, const QStringList& keys) {
  DbfSelectTag(source, tagName);
  DbfSelectTag(target, tagName);
  for (const QString& key : keys) CopyIfFound(key, source, target);
}

void CopyAllMatching(DBDATA source, DBDATA target, const QString& tagName, const QStringList& keys,
                     const QString& intField) {
  DbfSelectTag(source, tagName);
  DbfSelectTag(target, tagName);
  for (const QString& key : keys)
    for (int rc = DbfSeek(source, key); rc == 0; rc = DbfSeekNext(source, key))
      UpsertRecordMatching(key, source, target, intField);
}

bool AppendIfNew(const QString& key, DBDATA source, DBDATA target) {
  for (int rc = DbfSeek(target, key); rc == 0; rc = DbfSeekNext(target, key))
    if (FieldsEqual(source, target)) return false;
  AppendCopy(source, target);
  return true;
}

// ---- Protection devices and their curves ----

void ExportTripCurves(const QStringList& keys, const QString& folder, TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def00799"), report, [](DBDATA& d, void*& c) { return OpenDef00799(d, c, 0); },
               [&](DBDATA& d, void*& c) { return OpenDef00799In(d, c, folder, 0); });
  if (t.Ok()) CopyKeys(t.Source, t.Target, kTag01, keys);
}

void ExportEnergyCurves(const QStringList& keys, const QString& folder, TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def01099"), report, [](DBDATA& d, void*& c) { return OpenDef01099(d, c, 0); },
               [&](DBDATA& d, void*& c) { return OpenDef01099In(d, c, folder, 0); });
  if (!t.Ok()) return;
  t.Select(kTag01);
  // One target record per whole key: curves of other voltages and years stay apart.
  for (const QString& key : keys)
    for (int rc = DbfSeek(t.Source, key); rc == 0; rc = DbfSeekNext(t.Source, key)) {
      const QString full = key + Str(QStringLiteral("TEN_NOM"), t.Source, 11, 0) +
                           StrIntWidth(DbfGetInt(t.Source, QStringLiteral("ANN_INF")), 4);
      UpsertRecord(full, t.Source, t.Target);
    }
}

void ExportCurveTables(const QStringList& keys, const QString& folder, TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def026"), report, [](DBDATA& d, void*& c) { return OpenDef026(d, c); },
               [&](DBDATA& d, void*& c) { return OpenDef026In(d, c, folder); });
  if (t.Ok()) CopyAllMatching(t.Source, t.Target, kTag01, keys, QStringLiteral("ANN_INF"));
}

void ExportLimitCurves(const QStringList& keys, const QString& folder, TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def009"), report, [](DBDATA& d, void*& c) { return OpenDef009(d, c, 0); },
               [&](DBDATA& d, void*& c) { return OpenDef009In(d, c, folder, 0); });
  if (!t.Ok()) return;
  auto uids = NewSortedStringList(false, true, false);
  DbfSelectTag(t.Source, kTag01);
  for (const QString& key : keys)
    for (int rc = DbfSeek(t.Source, key); rc == 0; rc = DbfSeekNext(t.Source, key))
      uids->Add(Pad(DbfGetStr(t.Source, QStringLiteral("CLS_UID")), 32));
  CopyKeys(t.Source, t.Target, QStringLiteral("TAG03"), uids->ToStringList());
}

void ExportCoordinationTables(const QStringList& keys, const QString& folder, TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def025"), report, [](DBDATA& d, void*& c) { return OpenDef025(d, c); },
               [&](DBDATA& d, void*& c) { return OpenDef025In(d, c, folder); });
  if (!t.Ok()) return;
  if (d4recCount(t.Target) >= 10000) {
    if (report)
      report->Skip(QStringLiteral("Tabelle di coordinamento non copiate: la copia ne contiene già 10.000 o più (%1)")
                       .arg(Sub(folder, QStringLiteral("def025.dbf"))));
    return;
  }
  std::set<int> copied;
  // The target is looked up on TAG01 so that an export made again adds nothing.
  auto copy = [&](DBDATA source) {
    const int recNo = d4recNo(source);
    if (!copied.insert(recNo).second) return;
    const QString key = StrIntWidth(DbfGetInt(source, QStringLiteral("TIP_TAB")), 2) +
                        Pad(DbfGetStr(source, QStringLiteral("COD_COV")), 3) + Pad(DbfGetStr(source, QStringLiteral("SER_COV")), 30) +
                        Pad(DbfGetStr(source, QStringLiteral("COD_COM")), 3) + Pad(DbfGetStr(source, QStringLiteral("SER_COM")), 30);
    AppendIfNew(key, source, t.Target);
  };
  DbfSelectTag(t.Source, QStringLiteral("TAG04"));
  DbfSelectTag(t.Target, kTag01);
  for (const QString& key : keys) {
    const QString series = key.mid(3, 30);
    // Both sides without their trailing blanks: a maker code shorter than three characters
    // is padded in the key, and compared padded it would never equal the trimmed field.
    const QString maker = key.left(3).trimmed();
    std::vector<int> matches;
    for (int rc = DbfSeek(t.Source, series); rc == 0; rc = DbfSeekNext(t.Source, series))
      if (DbfGetStr(t.Source, QStringLiteral("COD_COM")).trimmed() == maker) matches.push_back(d4recNo(t.Source));
    for (int recNo : matches) {
      d4go(t.Source, recNo);
      copy(t.Source);
    }
  }
  DbfSelectTag(t.Source, kTag01);
  for (int kind : {0, 1})
    for (const QString& key : keys) {
      const QString k = StrIntWidth(kind, 2) + key;
      std::vector<int> matches;
      for (int rc = DbfSeek(t.Source, k); rc == 0; rc = DbfSeekNext(t.Source, k)) matches.push_back(d4recNo(t.Source));
      for (int recNo : matches) {
        d4go(t.Source, recNo);
        copy(t.Source);
      }
    }
}

void ExportProtectionDevices(const QStringList& keys, const QString& folder, TStringList* codes, bool byArticleCode,
                             TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TStringList trip, energy, tables, series;
  for (TStringList* l : {&trip, &energy, &tables, &series}) InitKeyList(*l);
  {
    TTablePair t(QStringLiteral("def008"), report, [](DBDATA& d, void*& c) { return OpenDef008(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenDef008In(d, c, folder, 0); });
    if (!t.Ok()) return;
    DbfSelectTag(t.Source, byArticleCode ? QStringLiteral("TAG03") : QStringLiteral("TAG09"));
    DbfSelectTag(t.Target, QStringLiteral("CLS_UID"));
    const QString star = QStringLiteral("*");
    for (const QString& rawKey : keys) {
      const QString key = byArticleCode ? Pad(rawKey, 32) : rawKey;
      if (!byArticleCode && key.size() <= 32) continue;
      for (bool copied = CopyByUidIfFound(key, t.Source, t.Target); copied;
           copied = CopyNextByUid(key, t.Source, t.Target)) {
        DBDATA s = t.Source;
        AddTo(codes, DbfGetStr(s, QStringLiteral("CODICE2")));
        const QString g = Pad(DbfGetStr(s, QStringLiteral("SIG_COS")), 40);
        const QString v = Pad(DbfGetStr(s, QStringLiteral("CUR_SGA")), 5);
        trip.Add(g + v);
        energy.Add(g + Str(QStringLiteral("COR_NOM"), s, 20, 4) + Pad(DbfGetStr(s, QStringLiteral("NUM_POL")), 2) + v);
        const QString c = Pad(DbfGetStr(s, QStringLiteral("COD_COS")), 3);
        const QString ser = Pad(DbfGetStr(s, QStringLiteral("SER_COS")), 30);
        const QString n = Str(QStringLiteral("COR_NOM"), s, 8, 2);
        tables.Add(c + ser + g + n + v);
        tables.Add(c + ser + Pad(star, 40) + n + v);
        tables.Add(c + ser + g + n + Pad(star, 5));
        tables.Add(c + ser + Pad(star, 40) + n + Pad(star, 5));
        series.Add(c + ser);
      }
    }
    if (!byArticleCode) {
      t.Select(QStringLiteral("TAG03"));
      for (const QString& key : keys)
        if (key.size() <= 32 && CopyIfFound(Pad(key, 32), t.Source, t.Target))
          AddTo(codes, DbfGetStr(t.Source, QStringLiteral("CODICE2")));
    }
  }
  ExportTripCurves(trip.ToStringList(), folder, report);
  ExportEnergyCurves(energy.ToStringList(), folder, report);
  ExportCurveTables(tables.ToStringList(), folder, report);
  ExportLimitCurves(series.ToStringList(), folder, report);
  ExportCoordinationTables(series.ToStringList(), folder, report);
}

// ---- Busbars, outlines, formations, PLCs, cables, terminals, ducts ----

void ExportBusbars(const QStringList& keys, const QString& folder, TStringList* codes, bool byArticleCode,
                   TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def014"), report, [](DBDATA& d, void*& c) { return OpenDef014(d, c, 0); },
               [&](DBDATA& d, void*& c) { return OpenDef014In(d, c, folder, 0); });
  if (!t.Ok()) return;
  t.Select(byArticleCode ? QStringLiteral("TAG08") : kTag01);
  for (const QString& key : keys)
    if (CopyIfFound(byArticleCode ? Pad(key, 32) : key, t.Source, t.Target))
      AddTo(codes, DbfGetStr(t.Source, QStringLiteral("CODICE2")));
}

void ExportOutlines(const QStringList& codes, const QString& folder, TStringList* found, TExportReport* report) {
  if (codes.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def027"), report, [](DBDATA& d, void*& c) { return OpenDef027(d, c, 0); },
               [&](DBDATA& d, void*& c) { return OpenDef027In(d, c, folder, 0); });
  if (!t.Ok()) return;
  t.Select(kTag01);
  for (const QString& code : codes)
    if (!code.isEmpty() && CopyIfFound(Pad(code, 32), t.Source, t.Target)) AddTo(found, code);
}

void ExportFormations(const QStringList& formations, const QString& folder, TExportReport* report) {
  if (formations.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("def015"), report, [](DBDATA& d, void*& c) { return OpenDef015(d, c); },
               [&](DBDATA& d, void*& c) { return OpenDef015In(d, c, folder); });
  if (!t.Ok()) return;
  t.Select(QStringLiteral("TAG02"));
  for (const QString& f : formations)
    if (!f.isEmpty()) DeleteMatching(t.Target, Pad(f, 20));
  for (const QString& f : formations) {
    if (f.isEmpty()) continue;
    const QString key = Pad(f, 20);
    if (DbfSeek(t.Source, key) != 0) continue;
    do {
      if (DbfGetStr(t.Source, QStringLiteral("FOR_MAZ")) != f.trimmed() || d4deleted(t.Source)) break;
      AppendCopy(t.Source, t.Target);
    } while (d4skip(t.Source, 1) == 0);
  }
  d4pack(t.Target);
}

void ExportPlcs(const QStringList& keys, const QString& folder, TStringList* codes, bool byArticleCode,
                TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  QStringList plcs;
  auto profiles = NewSortedStringList(false, true, false);
  {
    TTablePair t(QStringLiteral("def005"), report, [](DBDATA& d, void*& c) { return OpenDef005(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenDef005In(d, c, folder, 0); });
    if (!t.Ok()) return;
    DbfSelectTag(t.Source, byArticleCode ? QStringLiteral("TAG03") : kTag01);
    // The target is keyed by the PLC code, so a second export overwrites its records.
    DbfSelectTag(t.Target, kTag01);
    auto collect = [&]() {
      plcs << DbfGetStr(t.Source, QStringLiteral("COD_PLC"));
      AddTo(profiles.get(), DbfGetStr(t.Source, QStringLiteral("PROFILO")));
      AddTo(codes, DbfGetStr(t.Source, QStringLiteral("CODICE2")));
    };
    auto ownKey = [&]() { return Pad(DbfGetStr(t.Source, QStringLiteral("COD_PLC")), 32); };
    for (const QString& raw : keys) {
      if (raw.isEmpty()) continue;
      const QString key = Pad(raw, 32);
      if (DbfSeek(t.Source, key) != 0) continue;
      UpsertRecord(ownKey(), t.Source, t.Target);
      collect();
      while (DbfSeekNext(t.Source, key) == 0) {
        UpsertRecord(ownKey(), t.Source, t.Target);
        if (!byArticleCode) break;
        collect();
      }
    }
  }
  {
    TTablePair t(QStringLiteral("def006"), report, [](DBDATA& d, void*& c) { return OpenDef006(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenDef006In(d, c, folder, 0); });
    if (t.Ok()) {
      t.Select(kTag01);
      for (const QString& plc : plcs) {
        if (plc.isEmpty()) continue;
        const QString key = Pad(plc, 32);
        DeleteMatching(t.Target, key);
      }
      QSet<QString> done;
      for (const QString& plc : plcs) {
        if (plc.isEmpty() || done.contains(plc)) continue;
        done.insert(plc);
        const QString key = Pad(plc, 32);
        for (int rc = DbfSeek(t.Source, key); rc == 0; rc = DbfSeekNext(t.Source, key)) AppendCopy(t.Source, t.Target);
      }
    }
  }
  if (profiles->Count() == 0) return;
  win::TMemIniFile source(Sub(Paths().DefDir, QStringLiteral("PlcProfiles.ini")));
  const QString targetFolder = Sub(folder, QStringLiteral("Def"));
  win::TMemIniFile target(Sub(targetFolder, QStringLiteral("PlcProfiles.ini")));
  for (qsizetype i = 0; i < profiles->Count(); ++i) {
    const QString name = profiles->Strings(i);
    target.WriteString(QStringLiteral("ProfilesList"), name,
                       source.ReadString(QStringLiteral("ProfilesList"), name, QString()));
    CopyIniSection(source, target, QStringLiteral("Prof_") + name, QString(), QString(), 0);
  }
  if (target.Modified()) {
    MakeFolder(targetFolder);
    target.UpdateFile();
  }
}

void ExportCables(const QStringList& keys, const QString& folder, TStringList* codes, bool byArticleCode,
                  TExportReport* report) {
  if (keys.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("db030"), report, [](DBDATA& d, void*& c) { return d4open_db030(d, c, 0); },
               [&](DBDATA& d, void*& c) { return d4open_db030_in(d, c, folder, 0); });
  if (!t.Ok()) return;
  t.Select(byArticleCode ? QStringLiteral("TAG06") : kTag01);
  for (const QString& key : keys)
    if (!key.isEmpty() && CopyIfFound(Pad(key, 32), t.Source, t.Target))
      AddTo(codes, DbfGetStr(t.Source, QStringLiteral("CODICE2")));
}

void ExportTerminals(const QStringList& keys, const QString& folder, bool byArticleCode, TExportReport* report) {
  MakeFolder(folder);
  if (keys.isEmpty()) return;
  QStringList terminals;
  {
    TTablePair t(QStringLiteral("db260"), report, [](DBDATA& d, void*& c) { return OpenDb260Default(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenDb260(d, c, folder, 0); });
    if (!t.Ok()) return;
    t.Select(byArticleCode ? QStringLiteral("TAG06") : kTag01);
    for (const QString& key : keys)
      if (CopyIfFound(Pad(key, 32), t.Source, t.Target)) terminals << DbfGetStr(t.Source, QStringLiteral("COD_MOR"));
  }
  TTablePair t(QStringLiteral("db261"), report, [](DBDATA& d, void*& c) { return OpenDb261Default(d, c); },
               [&](DBDATA& d, void*& c) { return OpenDb261(d, c, folder, 0); });
  if (!t.Ok()) return;
  t.Select(kTag01);
  for (const QString& code : terminals) {
    const QString key = Pad(code, 32);
    if (DbfSeek(t.Source, key) != 0) continue;
    do {
      if (DbfGetStr(t.Source, QStringLiteral("COD_MOR")) != code.trimmed() || d4deleted(t.Source)) break;
      UpsertRecord(key + StrIntWidth(DbfGetInt(t.Source, QStringLiteral("SEQ_ORD")), 4), t.Source, t.Target);
    } while (d4skip(t.Source, 1) == 0);
  }
}

void ExportDucts(const QStringList& codes, const QString& folder, TExportReport* report) {
  if (codes.isEmpty()) return;
  auto open = [](const QString& dir, DBDATA& d, void*& c) {
    return OpenTableChecked(d, c, Db050FieldInfo, Db050TagInfo, DbFolderFile(dir, QStringLiteral("db050.dbf")),
                            DbFolderFile(dir, QStringLiteral("db050.cdx")), 0);
  };
  TTablePair t(QStringLiteral("db050"), report, [&](DBDATA& d, void*& c) { return open(Paths().DatabaseDir, d, c); },
               [&](DBDATA& d, void*& c) { return open(folder, d, c); });
  if (!t.Ok()) return;
  t.Select(QStringLiteral("TAG03"));
  for (const QString& code : codes) {
    const QString key = Pad(code, 32);
    DeleteMatching(t.Target, key);
    for (int rc = DbfSeek(t.Source, key); rc == 0; rc = DbfSeekNext(t.Source, key)) AppendCopy(t.Source, t.Target);
  }
}

void ExportSymbols(const QStringList& blocks, const QString& libFolder, TExportReport* report) {
  MakeFolder(libFolder);
  CopyExportFile(Sub(Paths().LibDir, QStringLiteral("Lib001c.ita")), Sub(libFolder, QStringLiteral("Lib001c.ita")), false,
                 report);
  if (blocks.isEmpty()) return;
  TStringList families;
  InitKeyList(families);
  {
    TTablePair t(QStringLiteral("Lib001"), report, [](DBDATA& d, void*& c) { return OpenLib001(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenLib001(d, c, 0, libFolder); });
    if (!t.Ok()) return;
    t.Select(QStringLiteral("TAG02"));
    for (const QString& block : blocks)
      if (CopyIfFound(Pad(block, 32), t.Source, t.Target)) AddTo(&families, DbfGetStr(t.Source, QStringLiteral("COD_FAM")));
  }
  TTablePair t(QStringLiteral("Lib001F"), report, [](DBDATA& d, void*& c) { return OpenLib001F(d, c); },
               [&](DBDATA& d, void*& c) { return OpenLib001FIn(d, c, libFolder, 0); });
  if (!t.Ok()) return;
  t.Select(kTag01);
  for (qsizetype i = 0; i < families.Count(); ++i) CopyIfFound(Pad(families.Strings(i), 4), t.Source, t.Target);
}

// ---- Articles, kits, price items, labour, aggregates, scratch codes ----

void ExportArticleKits(TStringList& codes, const QString& folder, TExportReport* report) {
  if (codes.Count() == 0) return;
  MakeFolder(folder);
  TStringList components;
  InitKeyList(components);
  {
    TTablePair t(QStringLiteral("d_080"), report, [](DBDATA& d, void*& c) { return OpenD080(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenD080(d, c, 0, folder); });
    if (!t.Ok()) return;
    t.Select(kTag01);
    for (qsizetype i = 0; i < codes.Count(); ++i) {
      const QString& code = codes.Strings(i);
      if (code.isEmpty()) continue;
      const QString key = Pad(code, 32);
      for (int rc = DbfSeek(t.Source, key); rc == 0; rc = DbfSeekNext(t.Source, key)) {
        const QString component = DbfGetStr(t.Source, QStringLiteral("DSB_COD"));
        UpsertRecord(key + Pad(component, 32), t.Source, t.Target);
        AddTo(&components, component);
      }
    }
  }
  for (qsizetype i = 0; i < components.Count(); ++i) codes.Add(components.Strings(i));
}

void ExportArticles(const QStringList& codes, const QString& root, TStringList* formations, TStringList* missing,
                    TExportReport* report) {
  if (codes.isEmpty()) return;
  const QString folder = AddSlash(root) + QStringLiteral("Database");
  MakeFolder(folder);
  QStringList exported;
  TStringList makers, categories, suppliers;
  for (TStringList* l : {&makers, &categories, &suppliers}) InitKeyList(*l);
  {
    TTablePair t(QStringLiteral("d_070"), report, [](DBDATA& d, void*& c) { return OpenD070(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenD070(d, c, 0, folder); });
    if (!t.Ok()) return;
    t.Select(QStringLiteral("TAG02"));
    for (const QString& code : codes) {
      if (code.isEmpty()) continue;
      const QString key = Pad(code, 32);
      if (!CopyIfFound(key, t.Source, t.Target)) {
        AddTo(missing, code);
        continue;
      }
      exported << key;
      const QString forMaz = DbfGetStr(t.Source, QStringLiteral("FOR_MAZ"));
      if (forMaz.size() > 1 && forMaz.startsWith(u'#')) AddTo(formations, forMaz.mid(1));
      AddTo(&makers, DbfGetStr(t.Source, QStringLiteral("COD_COS")));
      AddTo(&categories, DbfGetStr(t.Source, QStringLiteral("COD_CAT")));
      AddTo(&suppliers, DbfGetStr(t.Source, QStringLiteral("FORN")));
      AddTo(&suppliers, DbfGetStr(t.Source, QStringLiteral("FORN_2")));
    }
  }
  {
    TTablePair t(QStringLiteral("d_071"), report, [](DBDATA& d, void*& c) { return OpenD071(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenD071(d, c, 0, folder); });
    if (t.Ok()) {
      t.Select(kTag01);
      for (const QString& key : exported) CopyIfFound(key, t.Source, t.Target);
    }
  }
  auto userClasses = NewSortedStringList(false, true, false);
  {
    TTablePair t(QStringLiteral("d_081"), report, [](DBDATA& d, void*& c) { return OpenD081(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenD081(d, c, 0, folder); });
    if (t.Ok()) {
      t.Select(kTag01);
      for (const QString& key : exported)
        for (int rc = DbfSeek(t.Source, key); rc == 0; rc = DbfSeekNext(t.Source, key)) {
          const QString kind = DbfGetStr(t.Source, QStringLiteral("TIP_DSB"));
          const QString doc = DbfGetStr(t.Source, QStringLiteral("DOC_ALL"));
          UpsertRecord(key + Pad(kind, 1) + Pad(doc, 64), t.Source, t.Target);
          if (kind == QLatin1String("D")) {
            if (!IsPlainFileName(doc)) {
              if (report) report->Skip(QStringLiteral("Nome di documento non valido: %1").arg(doc));
              continue;
            }
            const QString docs = AddSlash(root) + QStringLiteral("Docs");
            MakeFolder(docs);
            CopyExportFile(Sub(Paths().DocsDir, doc), Sub(docs, doc), false, report);
          } else if (kind == QLatin1String("U")) {
            AddTo(userClasses.get(), doc);
          }
        }
    }
  }
  if (userClasses->Count() > 0) {
    TTablePair t(QStringLiteral("d_083"), report, [](DBDATA& d, void*& c) { return OpenD083(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenD083(d, c, 0, folder); });
    if (t.Ok()) CopyKeys(t.Source, t.Target, kTag01, userClasses->ToStringList());
  }
  auto side = [&](const QString& name, const TOpener& src, const TOpener& dst, const TStringList& keys, int width) {
    if (keys.Count() == 0) return;
    TTablePair t(name, report, src, dst);
    if (!t.Ok()) return;
    t.Select(kTag01);
    for (qsizetype i = 0; i < keys.Count(); ++i) CopyIfFound(Pad(keys.Strings(i), width), t.Source, t.Target);
  };
  side(QStringLiteral("d_020"), [](DBDATA& d, void*& c) { return OpenD020(d, c, 0); },
       [&](DBDATA& d, void*& c) { return OpenD020(d, c, 0, folder); }, makers, 3);
  side(QStringLiteral("d_030"), [](DBDATA& d, void*&) { return OpenD030(d, Paths().DatabaseDir, 0); },
       [&](DBDATA& d, void*&) { return OpenD030(d, folder, 0); }, categories, 3);
  side(QStringLiteral("d_060"), [](DBDATA& d, void*& c) { return OpenD060(d, c, 0); },
       [&](DBDATA& d, void*& c) { return OpenD060In(d, c, folder, 0); }, suppliers, 16);
}

void ExportPriceItems(const QStringList& itemList, const QString& root, TStringList* aggregates, TStringList* labour,
                      TStringList* codes, TExportReport* report) {
  if (itemList.isEmpty()) return;
  MakeFolder(root);
  TPriceLstMgr sources{QString()};
  sources.SetMustExist(true);
  TPriceLstMgr targets(root);
  QStringList items = itemList;
  QSet<QString> known;
  for (const QString& i : items) known.insert(i.toLower());
  // A bill or parent item belongs to the list of the item that names it: it is taken as
  // code@list, since the bare code would be looked for in the default list.
  auto appendItem = [&](const QString& code, const QString& list) {
    const QString text = list.isEmpty() ? code : code + u'@' + list;
    if (known.contains(text.toLower())) return;
    known.insert(text.toLower());
    items << text;
  };
  const QString defaultList = DefaultPriceListName();
  for (qsizetype n = 0; n < items.size(); ++n) {
    QString code, list;
    SplitPriceListCode(items.at(n), code, list);
    const QString listName = list.isEmpty() ? defaultList : list;
    QString folder;
    if (!PriceListFolder(root, listName, folder)) {
      if (report) report->Skip(QStringLiteral("Nome di listino non valido: %1").arg(listName));
      continue;
    }
    TPriceLstDb* src = sources.GetPriceLstDb(listName);
    TPriceLstDb* dst = targets.GetPriceLstDb(listName);
    if (!src->OpenDb()) {
      if (report) report->Skip(QStringLiteral("Listino non aperto: %1").arg(listName));
      continue;
    }
    if (!dst->OpenDb()) {
      if (report) report->Skip(QStringLiteral("Listino di destinazione non aperto: %1").arg(listName));
      continue;
    }
    const QString key = Pad(code, kCodVocWidth);
    if (CopyIfFound(key, src->Db170Data, dst->Db170Data)) {
      for (int rc = DbfSeek(src->Db180Data, key); rc == 0; rc = DbfSeekNext(src->Db180Data, key)) {
        const QString part = DbfGetStr(src->Db180Data, QStringLiteral("COD_DBS"));
        UpsertRecord(key + Pad(part, kCodVocWidth), src->Db180Data, dst->Db180Data);
        if (!part.isEmpty()) appendItem(part, list);
      }
    }
    if (CopyIfFound(key, src->Db110Data, dst->Db110Data)) {
      const QString parent = DbfGetStr(src->Db110Data, QStringLiteral("COD_PAD"));
      if (!parent.isEmpty()) appendItem(parent, list);
      for (int rc = DbfSeek(src->Db196Data, key); rc == 0; rc = DbfSeekNext(src->Db196Data, key)) {
        const QString component = DbfGetStr(src->Db196Data, QStringLiteral("CODICE2"));
        // CODICE2 is 50 wide in the key: padded to less, the key would find any row whose
        // component merely begins with this one.
        UpsertRecord(key + Pad(component, kCodVocWidth), src->Db196Data, dst->Db196Data);
        if (DbfGetInt(src->Db196Data, QStringLiteral("COD_DSB")) == 2)
          AddTo(aggregates, component);
        else if (DbfGetInt(src->Db196Data, QStringLiteral("FLG_TIP")) == 2)
          AddTo(labour, component);
        else
          AddTo(codes, component);
      }
      DeleteMatching(dst->Db111Data, key);
      for (int rc = DbfSeek(src->Db111Data, key); rc == 0; rc = DbfSeekNext(src->Db111Data, key))
        AppendCopy(src->Db111Data, dst->Db111Data);
    }
  }
  // The options of each list come from the list's own folder, where the lists live.
  for (qsizetype i = 0; i < targets.Count(); ++i) {
    QString from, to;
    if (!sources.GetPriceLstDb(targets.Names(i))->Folder(from) || !targets.Objects(i)->Folder(to)) continue;
    if (!QFileInfo::exists(from + QStringLiteral("/db110.ini"))) continue;
    CopyExportFile(from + QStringLiteral("/db110.ini"), to + QStringLiteral("/db110.ini"), true, report);
  }
}

void ExportLabour(const QStringList& codes, const QString& folder, TExportReport* report) {
  if (codes.isEmpty()) return;
  MakeFolder(folder);
  TTablePair t(QStringLiteral("db195"), report, [](DBDATA& d, void*& c) { return OpenDb195(d, c); },
               [&](DBDATA& d, void*& c) { return OpenDb195In(d, c, folder); });
  if (!t.Ok()) return;
  t.Select(QStringLiteral("COD_MAN"));
  for (const QString& code : codes) CopyIfFound(Pad(code, 32), t.Source, t.Target);
}

void ExportAggregates(const QStringList& codes, const QString& folder, TStringList* itemCodes, TExportReport* report) {
  if (codes.isEmpty()) return;
  MakeFolder(folder);
  TStringList types;
  InitKeyList(types);
  {
    TTablePair t(QStringLiteral("db193"), report, [](DBDATA& d, void*& c) { return OpenDb193(d, c); },
                 [&](DBDATA& d, void*& c) { return OpenDb193In(d, c, folder, 0); });
    if (t.Ok()) {
      t.Select(QStringLiteral("COD_AGG"));
      for (const QString& code : codes)
        if (CopyIfFound(Pad(code, 32), t.Source, t.Target)) AddTo(&types, DbfGetStr(t.Source, QStringLiteral("COD_TIP")));
    }
  }
  {
    TTablePair t(QStringLiteral("db194"), report, [](DBDATA& d, void*& c) { return OpenDb194(d, c, 0); },
                 [&](DBDATA& d, void*& c) { return OpenDb194In(d, c, folder, 0); });
    if (t.Ok()) {
      t.Select(QStringLiteral("CODICE"));
      for (const QString& code : codes) {
        const QString key = Pad(code, 32);
        for (int rc = DbfSeek(t.Source, key); rc == 0; rc = DbfSeekNext(t.Source, key)) {
          const QString part = DbfGetStr(t.Source, QStringLiteral("CODICE2"));
          UpsertRecord(key + Pad(part, 32), t.Source, t.Target);
          AddTo(itemCodes, part);
        }
      }
    }
  }
  if (types.Count() == 0) return;
  TTablePair t(QStringLiteral("db191"), report, [](DBDATA& d, void*& c) { return OpenDb191(d, c, 0); },
               [&](DBDATA& d, void*& c) { return OpenDb191In(d, c, folder, 0); });
  if (!t.Ok()) return;
  t.Select(QStringLiteral("COD_TIP"));
  for (qsizetype i = 0; i < types.Count(); ++i) CopyIfFound(Pad(types.Strings(i), 10), t.Source, t.Target);
}

void ExportExcCodes(const QString& fileName, TStringList* codes, const QString& folder, TExportReport* report) {
  QFile file(Sub(QFileInfo(fileName).absolutePath(), QStringLiteral("Tmp.exc")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  TStringList local;
  InitKeyList(local);
  while (!file.atEnd()) {
    // Lines are fixed records; anything past the code's columns is not needed, and the rest
    // of a longer line is passed over rather than read as a line of its own.
    QByteArray bytes = file.readLine(4096);
    for (QByteArray rest = bytes; !rest.endsWith('\n') && !file.atEnd();) rest = file.readLine(4096);
    const QString line = QString::fromLatin1(bytes);
    const QString code = line.mid(192, 32).trimmed();
    if (code.isEmpty()) continue;
    local.Add(code);
    AddTo(codes, code);
  }
  ExportDucts(local.ToStringList(), folder, report);
}

}  // namespace qn
