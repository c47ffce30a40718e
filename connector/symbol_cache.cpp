// Symbol caches.
#include "connector/symbol_cache.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "connector/ent_record.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

template <size_t N>
void ReadText(DBDATA t, const char* field, lb_char (&target)[N], int maxChars = int(N) - 1) {
  SetField(target, DbfGetStr(t, QString::fromLatin1(field)).trimmed().left(maxChars));
}

// Family and letter columns per marking standard.
const char* const kFamilyColumns[5][2] = {{"FAMIGLIA", "LETTERA"},
                                          {"FAM_346", "LET_346"},
                                          {"FAMIGLIA", "CONTRASS"},
                                          {"F81_346", "L81_346"},
                                          {"FIEC346", "LIEC346"}};

// The key of a block name: the name in upper case, as QString::toUpper makes it. A short
// ASCII name (block names are) is made in `room`, any other one in `spill`.
class TUpperKey {
 public:
  explicit TUpperKey(QStringView name) {
    const qsizetype n = name.size();
    char16_t bits = 0;
    for (qsizetype i = 0; i < n && i < kRoom; ++i) bits |= name[i].unicode();
    if (n <= kRoom && bits < 0x80) {
      for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = name[i].unicode();
        FRoom[i] = char16_t(c - (char16_t(c - u'a') < 26 ? 32 : 0));
      }
      FKey = QStringView(FRoom, n);
    } else {
      FSpill = name.toString().toUpper();
      FKey = FSpill;
    }
    FHash = TTextViewTable<TQnSymbol>::Hash(FKey);
  }
  TUpperKey(const TUpperKey&) = delete;
  TUpperKey& operator=(const TUpperKey&) = delete;
  QStringView View() const { return FKey; }
  size_t Hash() const { return FHash; }

 private:
  static constexpr qsizetype kRoom = 64;
  char16_t FRoom[kRoom];
  QString FSpill;
  QStringView FKey;
  size_t FHash = 0;
};

// The number as QString::number writes it, cut to the field.
template <size_t N>
void SetFieldNumber(lb_char (&field)[N], int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const size_t n = std::min(size_t(end - digits), N - 1);
  for (size_t i = 0; i < n; ++i) field[i] = lb_char(digits[i]);
  std::memset(field + n, 0, (N - n) * sizeof(lb_char));
}

}  // namespace

void TQnSymbol::Clear() {
  Status = 0;
  std::memset(&FData, 0, sizeof FData);
}

void TQnSymbol::Assign(const TQnSymbol& source) {
  Status = source.Status;
  FData = source.FData;
}

void TQnSymbol::SetMarkDataChange(const QString& famCei446, const QString& famIec750, const QString& famCei61346,
                                  const QString& famCei81346, const QString& famIec81346) {
  const QString codes[5] = {famIec750, famCei61346, famCei446, famCei81346, famIec81346};
  for (int s = 0; s < 5; ++s) SetField(FData.FAM_SIG[s][1], codes[s].left(10));
  Status = 3;
}

void TQnSymbol::Load(DBDATA t, const QString& blockName) {
  if (!t) return;
  Clear();
  if (DbfSeek(t, blockName.leftJustified(32, u' ', true)) != 0) return;
  Status = 2;
  SetField(FData.NOM_BLK, blockName);
  FData.TIP_SIM = DbfGetInt(t, QStringLiteral("TIP_SIM"));
  ReadText(t, "TIP_BLO", FData.TIP_BLO);
  ReadText(t, "MOD_BLO", FData.MOD_BLO);
  ReadText(t, "CLS_NAM", FData.CLS_NAM);
  FData.CLS_DIR = DbfGetInt(t, QStringLiteral("CLS_DIR"));
  for (int i = 0; i < 5; ++i) {
    ReadText(t, kFamilyColumns[i][0], FData.FAM_SIG[i][0], 11);
    ReadText(t, kFamilyColumns[i][1], FData.FAM_SIG[i][1], 11);
  }
  FData.DEL_TAX = DbfGetDouble(t, QStringLiteral("DEL_TAX"));
  FData.DEL_TAY = DbfGetDouble(t, QStringLiteral("DEL_TAY"));
  FData.SCL_SIM = DbfGetDouble(t, QStringLiteral("SCALA"));
  FData.MAX_COL = DbfGetDouble(t, QStringLiteral("MAX_COL"));
  FData.DEL_COL = DbfGetDouble(t, QStringLiteral("DEL_COL"));
  ReadText(t, "NOM_CRO", FData.NOM_CRO);
  FData.RUO_CRO = DbfGetInt(t, QStringLiteral("RUO_CRO"));
  FData.NUM_FAS = DbfGetInt(t, QStringLiteral("NUM_FAS"));
  FData.TAG_AUT = DbfGetStr(t, QStringLiteral("TAG_AUT")).trimmed() == u"1" ? 1 : 0;
  FData.NUM_TAG = DbfGetInt(t, QStringLiteral("TAGLI"));
  FData.DIR_TAG = DbfGetStr(t, QStringLiteral("DIREZIONE")).trimmed().toInt();
  FData.PAS_TAG = DbfGetDouble(t, QStringLiteral("PASSO"));
  FData.LUN_TAG = DbfGetDouble(t, QStringLiteral("LUNGHEZZA"));
  FData.TAG_SIM = DbfGetStr(t, QStringLiteral("SIMMETRICO")).trimmed() == u"1" ? 1 : 0;
}

TQnCacheLib::~TQnCacheLib() { CloseDb(); }

void TQnCacheLib::Clear() {
  FIndex.Clear();
  FSortList.clear();
}

TQnSymbol* TQnCacheLib::Insert(QStringView key, size_t hash, std::unique_ptr<TQnSymbol> symbol) {
  const auto it = FSortList.emplace(key.toString(), std::move(symbol)).first;
  FIndex.Insert(it->first, hash, it->second.get());
  return it->second.get();
}

TQnSymbol* TQnCacheLib::Find(QStringView blockName) const {
  const TUpperKey key(blockName);
  return FIndex.Find(key.View(), key.Hash());
}

RSymbolData* TQnCacheLib::GetSymbolData(QStringView blockName) const {
  TQnSymbol* s = Find(blockName);
  return s && s->Status != 0 ? &s->FData : nullptr;
}

bool TQnCacheLib::OpenDb() {
  CloseDb();
  if (!OpenLib001(FDbDataLib, FCompanion, 0)) {
    FDbDataLib = nullptr;
    FCompanion = nullptr;
    return false;
  }
  DbfSelectTag(FDbDataLib, QStringLiteral("TAG02"));
  return true;
}

void TQnCacheLib::CloseDb() {
  if (FDbDataLib) DbfClose(FDbDataLib, FCompanion);
  FDbDataLib = nullptr;
  FCompanion = nullptr;
}

TQnSymbol* TQnCacheLib::FindOrLoad(QStringView blockName, QStringView key, size_t hash) {
  if (blockName.isEmpty()) return nullptr;
  if (TQnSymbol* s = FIndex.Find(key, hash)) return s;
  auto symbol = std::make_unique<TQnSymbol>();
  if (FDbDataLib) {
    ++FTableReads;
    symbol->Load(FDbDataLib, blockName.toString());
  }
  return Insert(key, hash, std::move(symbol));
}

TQnSymbol* TQnCacheLib::UpdateSymbol(QStringView blockName, const TQnSymbol* source) {
  const TUpperKey key(blockName);
  return UpdateSymbol(blockName, key.View(), key.Hash(), source);
}

TQnSymbol* TQnCacheLib::UpdateSymbol(QStringView blockName, QStringView key, size_t hash, const TQnSymbol* source) {
  if (blockName.isEmpty()) return nullptr;
  TQnSymbol* symbol = FIndex.Find(key, hash);
  if (!symbol) symbol = Insert(key, hash, std::make_unique<TQnSymbol>());
  if (source) symbol->Assign(*source);
  SetField(symbol->FData.NOM_BLK, blockName);
  HostMerge(symbol);
  return symbol;
}

void TQnCacheLib::HostMerge(TQnSymbol* symbol) {
  if (!FCallBack || !symbol) return;
  FSetup = FCallBack(nullptr, 2);
  if (FSetup == 0) return;
  if (FSetup != 2 && symbol->Status != 0) {
    if (symbol->Status != 2) return;
    std::unique_ptr<TQnSymbol> copy;
    for (int pair = 0; pair < 5; ++pair) {
      if (symbol->FData.FAM_SIG[pair][1][0] != 0) continue;
      if (!copy) {
        copy = std::make_unique<TQnSymbol>();
        copy->Assign(*symbol);
        if (FCallBack(&copy->FData, 0) == 0) break;
      }
      std::memcpy(symbol->FData.FAM_SIG[pair], copy->FData.FAM_SIG[pair], sizeof symbol->FData.FAM_SIG[pair]);
      symbol->Status = 3;
    }
    return;
  }
  if (FCallBack(&symbol->FData, 0) != 0) symbol->Status = 1;
}

void TQnCacheLib::SetEnt(REntData& ent, TQnCacheLib* localCache) {
  // Every record stored comes here: the fields are read and written in place, no text made.
  const QStringView block = FieldView(ent.NOM_BLK);
  const TUpperKey key(block);
  TQnSymbol* symbol = FindOrLoad(block, key.View(), key.Hash());
  if (localCache) symbol = localCache->UpdateSymbol(block, key.View(), key.Hash(), symbol);
  if (!symbol || symbol->Status == 0) return;
  const RSymbolData& s = symbol->FData;
  const QStringView libType = FieldView(s.TIP_BLO);
  // Kept apart from the record's field until the end, which is written last.
  decltype(REntData::TIP_BLO) own;
  std::memcpy(own, ent.TIP_BLO, sizeof own);
  QStringView type = FieldView(own);
  const bool keep = FieldIs(own, u"M") || FieldIs(own, u"R") || FieldIs(own, u"V") || FieldIs(own, u"J") ||
                    (FieldIs(own, u"AP") && libType.isEmpty());
  if (!keep) type = libType;
  SetFieldNumber(ent.TIP_SIM, s.TIP_SIM);
  const QStringView cls = FieldView(s.CLS_NAM);
  SetField(ent.CLS_NAM, (cls.isEmpty() ? block : cls).left(11));
  ent.CLS_DIR = uint32_t(s.CLS_DIR);
  ent.IsComando = (s.TIP_SIM == 1 || s.TIP_SIM == 3) ? 1 : 0;
  if (ent.IsComando == 1) type = libType.startsWith(u'#') ? libType : QStringView(u"#");
  else if (type == u"#") type = u"AP";
  if (s.TIP_SIM != 2 && s.TIP_SIM != 4 && !libType.isEmpty() && QStringView(u"ACIOS").contains(libType))
    type = u"AP";
  SetField(ent.TIP_BLO, type);
  std::memcpy(ent.MOD_BLO, s.MOD_BLO, sizeof ent.MOD_BLO);
}

void TQnCacheLib::Save(TQnSymbol& symbol) {
  if (FCallBack && (symbol.Status == 2 || symbol.Status == 3)) FCallBack(&symbol.FData, 1);
}

void TQnCacheLib::SaveAllSymbols() {
  for (auto& [key, symbol] : FSortList) Save(*symbol);
}

void TQnCacheLib::SaveSymbol(const QString& blockName) {
  if (TQnSymbol* s = Find(blockName)) Save(*s);
}

}  // namespace qn
