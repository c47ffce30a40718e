// Linkbase122's flat exports (include/linkbase.h). Every handle from the host is checked
// against the live connectors; nothing crosses an export as an exception.
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>

#include "common/forms/gui_host.h"
#include "common/modules/debug_module.h"
#include "common/modules/module_loader.h"
#include "common/paths/install_root.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/startup/runtime_init.h"
#include "connector/cad_notify.h"
#include "common/text/string_list.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "connector/dbc_events.h"
#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/ui/mark_questions.h"
#include "connector/marks/ui/mark_single.h"
#include "connector/sheets.h"
#include "connector/wiredialogs/form_wire_navigator.h"
#include "connector/wiredialogs/form_rinvii.h"
#include "connector/wiredialogs/form_wires_ex.h"
#include "connector/wiredialogs/rinvii_utils.h"
#include "connector/wiredialogs/wire_addon.h"
#include "linkbase.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

using namespace qn;

namespace {

// While the debug module is loaded, an error that stops at an export shows its stack.
const qn::TDebugLibraryLifetime g_debugLibrary;

TLinkbase* Dbc(void* handle) { return TLinkbase::IsLive(handle) ? static_cast<TLinkbase*>(handle) : nullptr; }

QString Text(const lb_char* text) { return OwnedText(text); }

void CopyOut(lb_char* buffer, int size, const QString& text) {
  if (!buffer || size < 1) return;
  const int n = std::min<int>(int(text.size()), size - 1);
  std::memcpy(buffer, text.utf16(), size_t(n) * sizeof(lb_char));
  buffer[n] = 0;
}

template <typename F>
auto Guard(F&& f, decltype(f()) fallback) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    qn::ReportUnhandledError();
    return fallback;
  }
}

void Register(TDbcExternalEvents& list, int32_t add, TDbcExternalEvent handler) {
  if (!handler) return;
  if (add) list.Add(handler);
  else list.Remove(handler);
}

}  // namespace

QN_EXPORT void* DbcCreate(const lb_char* FileSchema, TLocalCacheLibCallBack CallBack) {
  return Guard(
      [&]() -> void* {
        InitLinkbaseGlobals();
        return new TLinkbase(Text(FileSchema), CallBack);
      },
      nullptr);
}

QN_EXPORT void DbcDestroy(void* handle) {
  TLinkbase* dbc = Dbc(handle);
  if (!dbc) return;
  Guard(
      [&] {
        DbcEvents().DbcDestroy(dbc);
        return 0;
      },
      0);
  delete dbc;
}

QN_EXPORT int32_t DbcUpdate(void* handle, const REntData* EntData, int32_t Flags, int32_t Counter) {
  TLinkbase* dbc = Dbc(handle);
  if (!dbc) return 0;
  return Guard([&] { return dbc->Update(EntData, Flags, Counter); }, 0);
}

QN_EXPORT int32_t DbcExtractReaction(void* handle, int32_t* LinkType, REntData** ParentBefore, REntData** Parent,
                                     REntData** Child) {
  TLinkbase* dbc = Dbc(handle);
  if (!dbc) return 0;
  int type = 0;
  REntData *before = nullptr, *parent = nullptr, *child = nullptr;
  if (!dbc->ExtractReaction(type, before, parent, child)) return 0;
  if (LinkType) *LinkType = type;
  if (ParentBefore) *ParentBefore = before;
  if (Parent) *Parent = parent;
  if (Child) *Child = child;
  return -1;
}

QN_EXPORT int32_t DbcCount(void* handle) {
  TLinkbase* dbc = Dbc(handle);
  return dbc ? dbc->Count() : 0;
}

QN_EXPORT REntData* DbcGetEntityIndex(void* handle, int32_t Index) {
  TLinkbase* dbc = Dbc(handle);
  TQnEnt* ent = dbc ? dbc->Items(Index) : nullptr;
  return ent ? &ent->FData : nullptr;
}

QN_EXPORT REntData* DbcGetEntity(void* handle, const lb_char* CID_RIF) {
  TLinkbase* dbc = Dbc(handle);
  TQnEnt* ent = dbc && CID_RIF ? dbc->Find(Text(CID_RIF), true) : nullptr;
  return ent ? &ent->FData : nullptr;
}

QN_EXPORT void DbcRemoveDwgName(void* handle, const lb_char* DwgName) {
  TLinkbase* dbc = Dbc(handle);
  const QString name = Text(DwgName);
  if (!dbc || name.isEmpty()) return;
  for (int i = 0; i < dbc->Count(); ++i) {
    TQnEnt* ent = dbc->Items(i);
    if (FieldText(ent->FData.DWG_NOM).compare(name, Qt::CaseInsensitive) == 0) ent->FData.Erased = 1;
  }
}

QN_EXPORT int32_t DbcGetFileSchema(void* handle, lb_char* Buffer) {
  TLinkbase* dbc = Dbc(handle);
  if (!dbc) return 0;
  CopyOut(Buffer, LB_MAX_PATH, dbc->FileSchema());
  return 1;
}

QN_EXPORT int32_t DbcGetSymbolType(void* handle, const lb_char* BlockName, int32_t* SymbolType, lb_char* BlockType) {
  TLinkbase* dbc = Dbc(handle);
  if (!dbc || !BlockName) return 0;
  TQnSymbol* symbol = dbc->LocalCache()->Find(Text(BlockName));
  if (!symbol) return 0;
  if (SymbolType) *SymbolType = symbol->FData.TIP_SIM;
  CopyOut(BlockType, LB_MAX_BLOCK_TYPE, FieldText(symbol->FData.TIP_BLO));
  return 1;
}

QN_EXPORT int32_t DbcSheetsEventsAdd(int32_t Add, TDbcExternalEvent Handler) {
  Register(SheetsEvents(), Add, Handler);
  return 0;
}
QN_EXPORT int32_t DbcClosingEventsAdd(int32_t Add, TDbcExternalEvent Handler) {
  Register(ClosingEvents(), Add, Handler);
  return 0;
}
QN_EXPORT int32_t DbcDwgSavedEventsAdd(int32_t Add, TDbcExternalEvent Handler) {
  Register(DwgSavedEvents(), Add, Handler);
  return 0;
}
QN_EXPORT int32_t DbcUpdateEventsAdd(int32_t Add, TDbcExternalEvent Handler) {
  Register(UpdateEvents(), Add, Handler);
  return 0;
}
QN_EXPORT int32_t DbcDwgChangedEventsAdd(int32_t Add, TDbcExternalEvent Handler) {
  Register(DwgChangedEvents(), Add, Handler);
  return 0;
}

QN_EXPORT void BalloonId(void* Context, void* handle, int32_t Group, lb_char* Buffer, int32_t AllGroups) {
  TLinkbase* dbc = Dbc(handle);
  if (!dbc || !Buffer) return;
  std::map<QString, QString> ids;  // natural key -> identifier, one per key
  for (int i = 0; i < dbc->Count(); ++i) {
    const REntData& d = dbc->Items(i)->FData;
    if (d.Erased != 0 || FieldText(d.ARE_SIM) != u"B") continue;
    if (!AllGroups) {
      bool ok = false;
      int group = FieldText(d.GRP_COM).trimmed().toInt(&ok);
      if (!ok) group = 0;
      if (group != Group) continue;
    }
    const QString mark = FieldText(d.SIG_RIF);
    const bool usable = std::any_of(mark.begin(), mark.end(), [](QChar c) {
      return c.unicode() < 128 && (c.isLetterOrNumber());
    });
    if (usable) ids.emplace(NaturalSortKey(mark), mark);
  }
  const QString id = ids.empty() ? QStringLiteral("01") : IncrementIdentifier(ids.rbegin()->second, QStringLiteral("01"));
  CopyOut(Buffer, LB_MAX_BALLOON_ID, id);
}

QN_EXPORT int32_t QnElencoDocumenti(void* Context, void* handle, int32_t LanguageId) {
  TLinkbase* dbc = Dbc(handle);
  if (!dbc) return 0;
  return Guard(
      [&]() -> int32_t {
        DBDATA table = nullptr;
        void* companion = nullptr;
        if (OpenD080(table, companion, 0)) DbfSelectTag(table, QStringLiteral("TAG01"));
        else table = nullptr;
        TAttr* rows = nullptr;
        for (int i = 0; i < dbc->Count(); ++i) {
          const REntData& d = dbc->Items(i)->FData;
          if (d.Erased != 0 || d.CODICE2[0] == 0) continue;
          TStringList codes;
          SplitCountedList(FieldText(d.CODICE2), codes, true, true, true);
          const QString head = FieldText(d.SIG_RIF) + u';' + FieldText(d.UBI_RIF) + u';' + FieldText(d.FUN_RIF) + u';';
          for (qsizetype c = 0; c < codes.Count(); ++c) {
            const QString code = codes.Strings(c);
            TextListAdd(rows, QStringLiteral("CODICE2"), QString(), head + code);
            if (!table) continue;
            const QString key = code.leftJustified(32, u' ', true);
            for (int rc = DbfSeek(table, key); rc == 0; rc = DbfSeekNext(table, key))
              TextListAdd(rows, QStringLiteral("CODICE2"), QString(), head + DbfGetStr(table, QStringLiteral("DSB_COD")).trimmed());
          }
        }
        if (table) DbfClose(table, companion);
        TextListReverse(rows);
        using TPrint = int32_t (*)(void*, TAttr*, const char16_t*, int32_t);
        int32_t result = 0;
        if (auto print = GetLibProc<TPrint>(QStringLiteral("Toolbench122.dll"), "QnStampaElencoDocumenti"))
          result = print(Context, rows, reinterpret_cast<const char16_t*>(dbc->FileSchemaSch().utf16()), LanguageId);
        TextListFree(rows);
        return result;
      },
      0);
}

QN_EXPORT void QnInitDir(TPropEditorCallback Callback) {
  Guard(
      [&] {
        MarkRuntimeStarted();
        LoadRuntimePaths(true);
        CreateCadNotifyObj()->FPropEditorCallback = Callback;
        const QString key = SuiteRegKey() + QStringLiteral("\\CAD Products\\Prototype");
        for (const char* name : {"Units", "Limits", "Snap", "Grid", "Ddatte"})
          RegReadBool(key, QString::fromLatin1(name), true);  // written as true when missing
        return 0;
      },
      0);
}

QN_EXPORT void CloseDll(void) {
  FreeWireNavigator();
  FreeMarkSingleParser();
  FreeSetUpBlocks();
  FreeLinkbaseGlobals();
}

QN_EXPORT int32_t QnWireAddOn(int32_t Kind, void* HostWnd, void* Dbc, const lb_char* Dwg, const lb_char* Sheet,
                              void* Reserved, const double* PtList, int32_t PtCount, TAttr* Ubics, TAttr* Funzs,
                              TAttr** Result) {
  try {
    if (Kind == 0) {
      if (Result) TextListFree(*Result);
      return 2;
    }
    if (Kind < 1 || Kind > 3) return 2;
    InitRuntime(win::HWND(reinterpret_cast<quintptr>(HostWnd)));
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
    TLinkbase* dbc = TLinkbase::IsLive(Dbc) ? static_cast<TLinkbase*>(Dbc) : nullptr;
    return RunWireAddOn(Kind, dbc, OwnedText(Dwg), OwnedText(Sheet), PtList, PtCount, Ubics, Funzs, Result);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t ShowInWireNavigator(void* HostWnd, void* Dbc, const lb_char* CID) {
  try {
    if (!EnsureGuiHost(TGuiNeed::Windows)) return 0;
    TLinkbase* dbc = TLinkbase::IsLive(Dbc) ? static_cast<TLinkbase*>(Dbc) : nullptr;
    return ShowWireNavigator(win::HWND(reinterpret_cast<quintptr>(HostWnd)), dbc, OwnedText(CID));
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnRinvii(void* HostWnd, RRinvioData* Data, void* Dbc, const lb_char* Sheet,
                           const lb_char* Drawing) {
  try {
    if (!Data) return 2;
    InitRuntime(win::HWND(reinterpret_cast<quintptr>(HostWnd)));
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 2;
    TLinkbase* dbc = TLinkbase::IsLive(Dbc) ? static_cast<TLinkbase*>(Dbc) : nullptr;
    return RunRinvii(Data, dbc, OwnedText(Sheet), OwnedText(Drawing));
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t QnRinviiUtils(void* HostWnd, int32_t Mode, void* Dbc, const lb_char* Text) {
  try {
    TLinkbase* dbc = TLinkbase::IsLive(Dbc) ? static_cast<TLinkbase*>(Dbc) : nullptr;
    if (!dbc) return 0;
    const auto host = win::HWND(reinterpret_cast<quintptr>(HostWnd));
    InitRuntime(host);
    if (Mode != 1 && !EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
    return RunRinviiUtils(host, Mode, dbc, OwnedText(Text));
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT void* EditWiresExtended(void* ParentWnd, TPropEditorCallback Callback) {
  try {
    const auto parent = win::HWND(reinterpret_cast<quintptr>(ParentWnd));
    if (parent) {
      InitRuntime(0);
      if (!EnsureGuiHost(TGuiNeed::Windows)) return nullptr;
    }
    return reinterpret_cast<void*>(quintptr(EditWiresExtendedPanel(parent, Callback)));
  } catch (...) {
    qn::ReportUnhandledError();
    return nullptr;
  }
}
