// Marking parameters: what a mark looks like (standard, type, compiled mark key and its
// decoded parts), which entities take one, the settings in the main settings file, the
// record exchanged with the host, the mark information of every markable entity and the
// messages of a marking run.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/collections/probe_table.h"
#include "common/text/text_hash.h"
#include "common/text/text_routines.h"
#include "connector/linkbase_core.h"
#include "connector/marks/param_string_parser.h"
#include "linkbase.h"

namespace qn {

class TLinkbase;
class TQnEnt;
class TQnMarkDatabase;
class TQnMarkParams;
class TQnSymbol;

// The handler may complete the symbol's family codes; alreadyPresent false on return records
// a message.
using TNoSetupSymbolEvent = std::function<void(TQnMarkParams* sender, TQnSymbol* symbol, bool& alreadyPresent)>;

// Token codes of the decoded mark key.
enum TMarkToken {
  mtLiteral = 0,
  mtFunction = 1,
  mtLocation = 2,
  mtFamily = 3,
  mtSecondCode = 4,
  mtPrefix = 5,
  mtSeparator = 6,
  mtSheet = 7,
  mtColumn = 8,
  mtRow = 9
};

class TQnMarkEntity;
class TQnMarkGroup;

// A value that a formation or group list keeps for an entity in the entity's information
// (see TEntSlots); it counts only under the list's epoch.
template <class V>
struct TEntSlot {
  V Value{};
  quint64 Epoch = 0;
};

struct TQnEntMarkInfo {
  TQnEnt* Ent = nullptr;
  bool Main = false, Terminal = false, PLC = false, Lamp = false, Locked = false, Contatto = false, Frozen = false;
  bool Counted = false;  // counted in its drawing (an erased entity is counted out once)
  QChar IEC_Char = u' ';
  bool CurKeyUbiFun = false;  // see CurKeySpan
  // Where the groups list the mark handed to Ent in the running pass, when that entry names
  // Ent (else none): kept in room the fields above leave, on the line read with Ent.
  quint32 NewMark = 0;
  QString SortKey, SortKeyIEC;
  quint64 Epoch = 0;  // the parameters' information it belongs to; older is forgotten
  QString Key;        // the CID_RIF it is stored under
  // The span of frozen records (see TQnMarkParams::FreezeRecords) in which CurKey was made,
  // or found right, for Ent's record, with location and function or without (CurKeyUbiFun);
  // 0 none. Within the span the record is not read again for it.
  quint64 CurKeySpan = 0;
  QString CurKey;  // the last current mark key worked out for Ent
  // The mark CurKey was made of, when it was made without location and function (it is then
  // that mark's key alone): a field's copy, taken without allocating.
  lb_char CurKeyMark[std::size(decltype(REntData::SIG_RIF){})] = {};
  bool CurKeyOfMark = false;
  // What the sort keys were made of, when they were made of the record's own fields (no
  // sheet looked up, no drawing name): copies of those fields and the leading characters,
  // so that an unchanged record is known without making its keys again and reading them.
  struct TSortSource {
    lb_char FOG_RIF[std::size(decltype(REntData::FOG_RIF){})];
    lb_char COL_RIF[std::size(decltype(REntData::COL_RIF){})];
    lb_char RIG_RIF[std::size(decltype(REntData::RIG_RIF){})];
    lb_char COL_PRC[std::size(decltype(REntData::COL_PRC){})];
    lb_char RIG_PRC[std::size(decltype(REntData::RIG_PRC){})];
    QChar IEC_Char;
    bool Lamp, ByRow;
  } SortSource;
  bool SortKeysOfSource = false;
  // The span of frozen records (see TQnMarkParams::FreezeRecords) in which the flags above
  // were last derived from Ent's record, with what they depended on beside it; 0 none.
  quint64 FrozenSerial = 0;
  bool FrozenForPlant = false, FrozenKindI = false;
  // Kept here for the entity the information was made for: its formation, its group and
  // the place of its current mark.
  TEntSlot<TQnMarkEntity*> Formation;
  TEntSlot<TQnMarkGroup*> Group;
  TEntSlot<std::pair<QString, quint64>> CurPlace;
  // The prefix of Ent's marks as last made in a span of frozen records, when short enough to
  // be kept in place (mostly a letter and a sheet).
  struct TFrozenPrefix {
    quint64 Span = 0;
    char16_t Text[11];
    quint8 Size = 0;
    bool SheetAllowed = false;
  } FrozenPrefix;

  // Made anew (for another epoch or entity), its texts keeping their room: Key, the sort
  // keys with what they were made of and CurKey with the mark it was made of (each kept as
  // the pair they are, whatever entity asks; rewritten by whoever renews it) stay. The
  // values of the lists (formation, group, current mark's place) are left as they are: the
  // information is forgotten only after the lists are emptied, each taking a new epoch, so
  // they count no more, and a place's text (mostly CurKey's own, shared) is let go when the
  // place is set again, not read here.
  void Renew() {
    Ent = nullptr;
    Main = Terminal = PLC = Lamp = Locked = Contatto = Frozen = false;
    IEC_Char = u' ';
    Counted = false;
    Epoch = 0;
    NewMark = {};
  }
};
using PQnEntMarkInfo = TQnEntMarkInfo*;

// The named user mark keys.
class TQnMarkUserKeys : public TParamStringParserStored {
 public:
  TQnMarkUserKeys();
  void InitParams() override;
  // Converts the keys of older versions once, when nothing was loaded and the settings were
  // never written by this version.
  void LoadFromIni(win::TCustomIniFile& ini, const QString& section, const QString& key) override;
};

// Where two texts of n characters or more stop agreeing, found four characters at a time: a
// multiple of four, at or before the first difference, after which fewer than four equal
// characters are left to compare one by one.
inline qsizetype EqualBlocks(const char16_t* a, const char16_t* b, qsizetype n) {
  qsizetype i = 0;
  for (; i + 4 <= n; i += 4) {
    quint64 x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) break;
  }
  return i;
}

// The order of the lists keyed without regard to case: characters compared by their case
// folding, as QString::compare(Qt::CaseInsensitive) does, with a quick path for ASCII.
struct TCaseInsensitiveLess {
  static char16_t Fold(char16_t c) {
    if (c < 128) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
  }
  using is_transparent = void;  // texts seen in place are looked up without a copy
  bool operator()(QStringView a, QStringView b) const {
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    // The keys share long beginnings.
    qsizetype i = EqualBlocks(pa, pb, n);
    for (; i < n; ++i) {
      if (pa[i] == pb[i]) continue;
      const char16_t fa = Fold(pa[i]), fb = Fold(pb[i]);
      if (fa != fb) return fa < fb;
    }
    return a.size() < b.size();
  }
};

// `to` made equal to `from`, in its own room when it has it; left alone (and shared with
// whoever shares it) when equal already.
void CopyIfChanged(QString& to, QStringView from);
// The text from `from` on, sharing the room of `text` rather than copied (both keep it);
// a copy when `text` has no room of its own.
QString SharedTail(const QString& text, qsizetype from);
// Emptied in its own room when it has one (not shared), so that texts built into it again
// need no new allocation.
void EmptyKeepingRoom(QString& text);

// Hashing and equality that match TCaseInsensitiveLess, for the lists keyed without regard to
// case that are only looked up: one probe instead of a walk down a tree of texts. The folded
// characters are hashed four at a time; a block of ASCII characters is folded at once.
struct TCaseInsensitiveHash {
  using is_transparent = void;
  static quint64 FoldBlock(quint64 w) {
    constexpr quint64 kLanes = 0x0001000100010001ull;
    if ((w & (0xFF80 * kLanes)) == 0) {
      // Each 16-bit lane below 128: bit 7 of c + 63 is set from 'A' on, of c + 37 from '['.
      const quint64 upper = (w + 0x3F * kLanes) & ~(w + 0x25 * kLanes) & (0x80 * kLanes);
      return w | (upper >> 2);
    }
    quint64 folded = 0;
    for (int lane = 0; lane < 4; ++lane)
      folded |= quint64(TCaseInsensitiveLess::Fold(char16_t(w >> (16 * lane)))) << (16 * lane);
    return folded;
  }
  size_t operator()(QStringView s) const {
    return HashTextBlocks(s, FoldBlock, [](char16_t c) { return TCaseInsensitiveLess::Fold(c); });
  }
};
struct TCaseInsensitiveEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const {
    if (a.size() != b.size()) return false;
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = EqualBlocks(pa, pb, a.size()); i < a.size(); ++i)
      if (pa[i] != pb[i] && TCaseInsensitiveLess::Fold(pa[i]) != TCaseInsensitiveLess::Fold(pb[i])) return false;
    return true;
  }
};

class TQnMarkParams {
 public:
  explicit TQnMarkParams(TQnMarkDatabase* owner);
  ~TQnMarkParams();
  TQnMarkParams(const TQnMarkParams&) = delete;
  TQnMarkParams& operator=(const TQnMarkParams&) = delete;

  // The settings, the decoded key, validation and schema options, the user keys.
  void Assign(const TQnMarkParams& source);
  void SetDefault();
  // The section "Mark" or "Mark.<id>" of the main settings file and the user keys.
  void Read(const QString& profileId);
  // The thirteen keys (with saveProfile), the user keys and "OldParams"; only keys whose
  // value differs are written, on the file as it is at the time of writing. False when the
  // file could not be written (the message is shown).
  bool Write(bool saveProfile, const QString& profileId);
  void Init();
  void CompileMarkKey();
  void DecodeMarkKey();
  bool Share(TMarkParams* params, int action, const QString& profileId);
  bool AddUserKey(const QString& name, const QString& key) { return FUserKeys.AddStored(name, key); }
  bool RemoveUserKey(const QString& name) { return FUserKeys.RemoveStored(name); }
  QString GetInfoText();
  QString GetSymbolMarkClass(const QString& blockName) const;

  bool GetPrefix(TQnEnt* ent, QString& prefix, bool sheetAllowed);
  bool GetSuffix(TQnEnt* ent, QString& suffix, bool sheetAllowed);
  // The same appended to `text`, which keeps what it held; when they answer false, `text`
  // may hold part of them.
  bool AppendPrefix(TQnEnt* ent, QString& text, bool sheetAllowed);
  bool AppendPrefix(TQnEnt* ent, TKeyText& text, bool sheetAllowed);
  bool AppendSuffix(TQnEnt* ent, TKeyText& text, bool sheetAllowed) {
    return AppendItems(FSuffix, ent, text, sheetAllowed);
  }
  // The family and the second code of the entity's symbol under the current standard.
  bool GetFamilyCodes(TQnEnt* ent, QString& family, QString& secondCode);
  // No group key can be made for an entity of the record, whatever its information: the
  // mark key needs the family codes, and GetFamilyCodes finds none (no symbol, or no code
  // of the standard for an entity that is no terminal, and no handler to set it up).
  bool FindsNoFamily(const REntData& d) const;
  // The symbol of a block as the marking reads it: the connector's cache, else the global one.
  TQnSymbol* SymbolOf(QStringView block) const;

  bool CheckInfo(TQnEnt* ent, bool frozen);
  bool GetInfo(const QString& cidRif, PQnEntMarkInfo& info) const;
  bool GetInfo(TQnEnt* ent, PQnEntMarkInfo& info) const;
  // The information the entity was last given is kept in the entity itself: looked at in
  // place first, as the marking asks this many times of every entity.
  PQnEntMarkInfo Info(TQnEnt* ent) const {
    if (ent && ent->MarkInfoSerial == FInfoSerial && ent->MarkInfo) return static_cast<PQnEntMarkInfo>(ent->MarkInfo);
    return FindInfo(ent);
  }
  // The entity's key (CID_RIF) as a text the lists hold: in a span of frozen records, that
  // of its information when made from the very record in the span (stored under the key the
  // record still has), so that the record is not read for it; else TQnEnt::CidKey.
  const QString& CidKeyOf(TQnEnt* ent) const {
    if (FFrozenSerial != 0)
      if (const PQnEntMarkInfo info = Info(ent); MadeInSpanFor(info, ent)) return info->Key;
    return ent->CidKey();
  }
  // The information was made from the entity's own record in the running span of frozen
  // records: what it holds of the record holds still.
  bool MadeInSpanFor(const TQnEntMarkInfo* info, const TQnEnt* ent) const {
    return FFrozenSerial != 0 && info && info->Ent == ent && info->FrozenSerial == FFrozenSerial;
  }
  // Every entity's information forgotten. With dropUnused, the records of entities that were
  // not checked since the last such call are dropped when they outnumber the others; a
  // database emptied for each of many small batches drops only once per round of them. The
  // lists that keep values in the information (TEntSlots) are emptied before it: a record
  // made again does not clear their values.
  void ClearInfo(bool dropUnused = true);
  // The entity's information asked for early, while the store still holds the record it
  // was last given: the loops over scattered entities then overlap these reads too.
  void PrefetchInfo(const TQnEnt* ent) const {
    if (ent->MarkStoreSerial == FStoreSerial) PrefetchInfo(static_cast<const TQnEntMarkInfo*>(ent->MarkInfo));
  }
  static void PrefetchInfo(const TQnEntMarkInfo* info) {
    if (!info) return;
    const char* p = reinterpret_cast<const char*>(info);
    for (size_t at = 0; at < sizeof(TQnEntMarkInfo); at += 64) __builtin_prefetch(p + at);
  }
  // The text of the entity's sort key, which CheckInfo compares with the key it builds: asked
  // for once the information itself has arrived.
  void PrefetchSortKey(const TQnEnt* ent) const {
    if (ent->MarkStoreSerial != FStoreSerial || !ent->MarkInfo) return;
    const auto* info = static_cast<const TQnEntMarkInfo*>(ent->MarkInfo);
    if (info->SortKeysOfSource) return;  // mostly not read: the fields are compared instead
    const QString& key = info->SortKeyIEC;
    const char* p = reinterpret_cast<const char*>(key.constData());
    for (qsizetype at = 0; at < key.size() * qsizetype(sizeof(QChar)); at += 64) __builtin_prefetch(p + at);
  }
  // Room for the information of `count` more entities, made once rather than by growing.
  void ReserveInfo(size_t count) { FEntitiesInfo.Reserve(FEntitiesInfo.Count() + count); }
  // While frozen, the caller holds every record and these settings as they are (a marking
  // call regenerates twice on the same records): the information of a record made again in
  // the span takes what was derived from the record earlier in it, without reading the
  // record's scattered fields, and an entity's prefix is made once.
  void FreezeRecords(bool on);
  // The span of frozen records; 0 when records may change.
  quint64 FrozenRecords() const { return FFrozenSerial; }
  bool IsLockedEntity(TQnEnt* ent, bool forMarkReaction) const { return IsLocked(Info(ent), forMarkReaction); }
  bool IsLocked(PQnEntMarkInfo info, bool forMarkReaction) const;
  bool IsIECEntity(TQnEnt* ent) const;
  bool IsInitialized(int& initMsg);
  bool IsValidatedForNewJob(const QString& workingDwg) const;
  void AddMsg(TQnEnt* ent, const QString& msg);

  static QString SectionOf(const QString& profileId);

  TQnMarkDatabase* Owner() const { return FOwner; }
  const TMarkParams& Record() const { return FIntPrms; }
  int Standard() const { return FIntPrms.Standard; }
  void SetStandard(int value) { FIntPrms.Standard = value >= 0 && value <= 4 ? value : 0; }
  int Mode() const { return FIntPrms.Mode; }
  void SetMode(int value) { FIntPrms.Mode = value >= 0 && value <= 10 ? value : 0; }
  int Sort() const { return FIntPrms.Sort; }
  void SetSort(int value) { FIntPrms.Sort = value >= 0 && value <= 1 ? value : 0; }
  int StartIndex() const { return FIntPrms.StartIndex; }
  void SetStartIndex(int value) { FIntPrms.StartIndex = value; }
  int PadIndex() const { return FIntPrms.PadIndex; }
  void SetPadIndex(int value) { FIntPrms.PadIndex = value; }
  bool MarkTerminals() const { return FIntPrms.MarkTerminals != 0; }
  void SetMarkTerminals(bool value) { FIntPrms.MarkTerminals = value ? 1 : 0; }
  bool MarkPLC() const { return FIntPrms.MarkPLC != 0; }
  void SetMarkPLC(bool value) { FIntPrms.MarkPLC = value ? 1 : 0; }
  bool MarkSheetIndex() const { return FIntPrms.MarkSheetIndex != 0; }
  void SetMarkSheetIndex(bool value) { FIntPrms.MarkSheetIndex = value ? 1 : 0; }
  bool MarkRepeatedForPlantSymbols() const { return FIntPrms.MarkRepeatedForPlantSymbols != 0; }
  void SetMarkRepeatedForPlantSymbols(bool value) { FIntPrms.MarkRepeatedForPlantSymbols = value ? 1 : 0; }
  int MarkWithUbicFunz() const { return FIntPrms.MarkWithUbicFunz; }
  void SetMarkWithUbicFunz(int value) { FIntPrms.MarkWithUbicFunz = value >= 0 && value <= 2 ? value : 0; }
  QString MarkPrefix() const;
  void SetMarkPrefix(const QString& value);
  QString MarkSeparator() const;
  void SetMarkSeparator(const QString& value);
  QString MarkKey() const;
  void SetMarkKey(const QString& value);
  QString UserName() const;
  void SetUserName(const QString& value);

  bool Indexed() const { return FIndexed; }
  bool ColumnRow() const { return FColumnRow; }
  TQnMarkUserKeys& UserKeys() { return FUserKeys; }
  bool UseUbiFun() const { return FUseUbiFun; }
  bool UseSheetUbiFun() const { return FUseSheetUbiFun; }
  bool OrderByDwg() const { return FOrderByDwg; }
  bool EnableMarkForPlant() const { return FEnableMarkForPlant; }
  void SetEnableMarkForPlant(bool value) { FEnableMarkForPlant = value; }
  bool CEIEN61082() const { return FCEIEN61082; }
  bool IgnoreLockedFrozen() const { return FIgnoreLockedFrozen; }
  void SetIgnoreLockedFrozen(bool value) { FIgnoreLockedFrozen = value; }
  const std::vector<std::pair<QString, TQnEnt*>>& MsgList() const { return FMsgList; }
  void ClearMsgList() { FMsgList.clear(); }
  TNoSetupSymbolEvent OnNoSetupSymbol;
  // Decoded key: (text, token code) before and after the number.
  const std::vector<std::pair<QString, int>>& PrefixItems() const { return FPrefix; }
  const std::vector<std::pair<QString, int>>& SuffixItems() const { return FSuffix; }
  int DrawingCount() const { return int(FDwgs.size()); }

 private:
  // CheckInfo's sort keys of the entity, made again unless made of the same fields.
  bool MakeSortKeys(TQnEnt* ent, TQnEntMarkInfo* info);
  bool AppendItems(const std::vector<std::pair<QString, int>>& items, TQnEnt* ent, TKeyText& text,
                   bool sheetAllowed);
  bool AppendItems(const std::vector<std::pair<QString, int>>& items, TQnEnt* ent, QString& text,
                   bool sheetAllowed);
  void DrawingUp(QStringView dwg);
  void DrawingDown(QStringView dwg);
  PQnEntMarkInfo FindInfo(TQnEnt* ent) const;
  TQnEntMarkInfo* Remembered(const TQnEnt* ent) const;
  // The record stored under the entity's key, of whatever epoch; nil when none. keyHash, when
  // given, receives the key's hash if it was worked out.
  TQnEntMarkInfo* Stored(const TQnEnt* ent, std::optional<size_t>* keyHash = nullptr) const;
  void Remember(TQnEnt* ent, TQnEntMarkInfo* info) const;

  TQnMarkDatabase* FOwner;
  alignas(8) TMarkParams FIntPrms;
  std::vector<std::pair<QString, int>> FPrefix, FSuffix;
  std::vector<std::pair<QString, TQnEnt*>> FMsgList;  // in recording order
  TQnMarkUserKeys FUserKeys;
  // The records by the exact hash of their key (CID_RIF); only those of the current epoch
  // count. A record is found along a flat array of slots, not down a chain of nodes.
  struct TInfoSlot {
    TQnEntMarkInfo* Info = nullptr;  // in FInfoBlocks
    size_t Hash = 0;
  };
  struct TInfoTraits {
    static constexpr size_t kMinSlots = 16;
    static constexpr size_t kGrowth = 2;
    static constexpr bool kRemoval = false;
    static size_t Hash(const TInfoSlot& slot) { return slot.Hash; }
    static bool Free(const TInfoSlot& slot) { return !slot.Info; }
  };
  // The record stored under the key; nil when none. keyHash as for Stored.
  TQnEntMarkInfo* StoredUnder(QStringView key, std::optional<size_t>* keyHash = nullptr) const;
  TProbeTable<TInfoSlot, TInfoTraits> FEntitiesInfo;
  quint64 FInfoSerial;  // unique among all parameters; new at every ClearInfo
  quint64 FStoreSerial;  // unique among all parameters; new whenever the records are dropped
  // Records dropped from the store, used again for new entities rather than freed.
  std::vector<TQnEntMarkInfo*> FSpareInfos;
  // Every record made, in blocks: a load makes one per markable entity, and none is freed
  // before the parameters are, so they are taken from blocks of many rather than allocated
  // one by one.
  std::vector<std::unique_ptr<TQnEntMarkInfo[]>> FInfoBlocks;
  size_t FInfoBlockUsed = 0;  // records taken from the last block
  TQnEntMarkInfo* NewInfo();
  // ClearInfo forgets the information by moving to a new epoch: the records are made again
  // in place at the next CheckInfo rather than freed and allocated anew at every
  // regeneration. FUsedInfos counts those made since the last ClearInfo that could drop.
  quint64 FInfoEpoch = 1;
  size_t FUsedInfos = 0;
  quint64 FFrozenSerial = 0;  // the span of frozen records; 0 when records may change
  TKeyText FKeyBuffer;  // CheckInfo's keys are built here
  // The symbol name and the codes that AppendItems reads, kept from call to call; never shared.
  QString FBlockBuffer, FFamilyBuffer, FSecondBuffer;
  QString FSheetBuffer;  // AppendItems's sheet names
  // The symbol of FBlockBuffer's block as found in the span of frozen records FBlockSpan
  // (0: not in one, and not taken again).
  TQnSymbol* FBlockSymbol = nullptr;
  quint64 FBlockSpan = 0;
  std::map<QString, int, TCaseInsensitiveLess> FDwgs;                 // drawing -> entities counted
  std::map<QString, int, TCaseInsensitiveLess>::iterator FLastDwg = FDwgs.end();  // DrawingUp's last
  bool FIndexed = false;
  bool FColumnRow = false;
  bool FValidated = false;
  int FInitMsg = 0;
  bool FUseUbiFun = false, FUseSheetUbiFun = false, FOrderByDwg = false, FEnableMarkForPlant = false,
       FCEIEN61082 = false;
  bool FIgnoreLockedFrozen = false;
};

// A span of frozen records (see TQnMarkParams::FreezeRecords) for a scope: opened by Freeze
// unless one is open already, closed by Thaw or at the scope's end when this one opened it.
class TFrozenRecords {
 public:
  TFrozenRecords() = default;
  ~TFrozenRecords() { Thaw(); }
  TFrozenRecords(const TFrozenRecords&) = delete;
  TFrozenRecords& operator=(const TFrozenRecords&) = delete;
  void Freeze(TQnMarkParams* params) {
    if (FParams || !params || params->FrozenRecords() != 0) return;
    FParams = params;
    FParams->FreezeRecords(true);
  }
  void Thaw() {
    if (FParams) FParams->FreezeRecords(false);
    FParams = nullptr;
  }

 private:
  TQnMarkParams* FParams = nullptr;
};

// Entity predicates of the marking, on the fixed fields of the record.
bool EntIsMarkable(const REntData& e, bool enableMarkForPlant);
bool EntIsMainSymbol(const REntData& e);
bool EntIsTerminalOf(const REntData& e);
bool EntIsPlcOf(const REntData& e);
bool EntIsLampOf(const REntData& e);

}  // namespace qn
