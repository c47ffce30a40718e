// Linkbase122's utility exports (include/linkbase.h): the utility commands, the connector's
// storage and extra data, the wire initialisation, the wire data buffers and the diagnostic
// Test. Handles are checked against the live connectors; nothing crosses as an exception.
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>

#include "common/messages/app_message_box.h"
#include "common/modules/debug_module.h"
#include "common/settings/profiles.h"
#include "common/text/text_routines.h"
#include "connector/dbc_events.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/marks/mark_database.h"
#include "connector/sheets.h"
#include "connector/wire/data_buffer.h"
#include "common/modules/data_buffer_proxy.h"
#include "connector/wire/link_mark_params.h"
#include "common/forms/modal_script.h"
#include "common/forms/qn_dlg_form.h"
#include "common/startup/runtime_init.h"
#include "linkbase.h"
#include "tablekit.h"

using namespace qn;

namespace {

TLinkbase* Live(void* handle) { return TLinkbase::IsLive(handle) ? static_cast<TLinkbase*>(handle) : nullptr; }

// A text result: nothing without a buffer, empty below a length of 2, else cut to length - 1.
void WriteResult(lb_char* text, int32_t length, const QString& value) {
  if (!text) return;
  if (length < 2) {
    if (length == 1) text[0] = 0;
    return;
  }
  const qsizetype n = std::min<qsizetype>(value.size(), length - 1);
  std::memcpy(text, value.utf16(), size_t(n) * sizeof(lb_char));
  text[n] = 0;
}

// The input text, read up to its zero but never past the caller's length.
QString ReadInput(const lb_char* text, int32_t length) {
  if (!text || length <= 0) return {};
  qsizetype n = 0;
  while (n < length && text[n]) ++n;
  return QString(reinterpret_cast<const QChar*>(text), n);
}

QString Field(const QStringList& fields, int index) { return index < fields.size() ? fields[index] : QString(); }
bool FlagOf(const QString& text) { return text.trimmed().toInt() != 0; }

// Utility command 9: where the host jumps from the entity.
QString NavigationTarget(TLinkbase* dbc, const QString& key) {
  QString linkTo;
  if (dbc->LinkManager()->GetBookmark(key, linkTo) && !linkTo.isEmpty()) return linkTo;
  TQnEnt* ent = dbc->Find(key, false);
  if (!ent) return {};
  const QString parent = FieldText(ent->FData.CID_PRN[0]);
  if (!parent.isEmpty()) return parent;
  for (int i = 0; i < ent->ChildCount(); ++i) {
    const TChild& child = ent->Childs(i);
    if (child.LinkType == 0 && child.Entity) return FieldText(child.Entity->FData.CID_RIF);
  }
  TQnMarkDatabase* lookup = dbc->EnsureLookupMarkDb();
  PQnEntMarkInfo info = nullptr;
  if (!lookup->Params()->GetInfo(key, info) || !info) return {};
  const QString type = FieldText(ent->FData.TIP_BLO);
  if (type == u"#") return QStringLiteral("#");
  TQnMarkEntity* formation = lookup->Entities()->Find(key);
  if (!formation) return {};
  if (type == u"#E") {
    for (int i = 0; i < formation->Count(); ++i) {
      TQnEnt* other = formation->Items(i);
      if (other != ent && FieldText(other->FData.TIP_BLO) == u"PE") return FieldText(other->FData.CID_RIF);
    }
    return {};
  }
  int index = 0;
  if (!info->Main && !formation->MainEnts().Find(ent, index) && formation->MainEnts().Count() > 0)
    return FieldText(formation->MainEnts().Items(0)->FData.CID_RIF);
  return {};
}

// Utility command 11: the entity's wires, pin by pin in natural order of the tags. Asked
// under the connector's lock: the wire thread rebuilds the network under it.
QString WireSummary(TLinkbase* dbc, const QString& input) {
  const QStringList fields = input.split(kKeySep);
  TDbcLocker locker(*dbc);
  TQnEnt* ent = dbc->FindByHandle(Field(fields, 0), Field(fields, 1));
  if (!ent) return {};
  const REntData& d = ent->FData;
  std::map<QString, QString> pins;  // natural key -> tag, the first of a key
  for (const TQnPin* pin = d.Pins; pin; pin = LoadField<TQnPin*>(*pin, offsetof(TQnPin, Next))) {
    const QString tag = FieldText(pin->Tag);
    pins.emplace(NaturalSortKey(tag), tag);
  }
  TWManagerBase* wires = dbc->WireManager();
  const QString cid = FieldText(d.CID_RIF);
  QString lastTag;
  QStringList marks;
  for (const auto& [key, tag] : pins) {
    const TWWire* wire = wires ? wires->GetWireOfPin(cid, tag) : nullptr;
    if (!wire) continue;
    lastTag = tag;
    const QString mark = wires->ComposeWireMark(wire, FieldText(d.UBI_RIF), FieldText(d.FUN_RIF), QString());
    if (!mark.isEmpty()) marks << mark;
  }
  return cid + kKeySep + lastTag + kKeySep + FieldText(d.POS_RIF) + kKeySep + marks.join(u'/');
}

// Utility command 17: handles of the sheet's entities that a sheet listing shows.
QString SheetHandles(TLinkbase* dbc, const QStringList& fields) {
  TQnSheet* sheet = dbc->SheetsList()->Find(Field(fields, 1), Field(fields, 0));
  if (!sheet) return {};
  std::map<QString, TQnEnt*> ordered;
  for (TQnEnt* e : sheet->Entities()) ordered.emplace(FieldText(e->FData.CID_RIF), e);
  QString out;
  for (const auto& [key, e] : ordered) {
    const REntData& d = e->FData;
    if (e->IsErased() || !(e->IsSchematic() || FieldText(d.ARE_SIM) == u"I")) continue;
    const QString type = FieldText(d.TIP_BLO);
    if (EntIsSymbol(d) && (type == u"R" || type.startsWith(u'V'))) continue;
    out += FieldText(d.IDE_RIF) + kKeySep;
  }
  return out;
}

int64_t Utils(TLinkbase* dbc, int32_t command, lb_char* text, int32_t length) {
  const QString input = ReadInput(text, length);
  const QStringList fields = input.split(kKeySep);
  switch (command) {
    case 1:
      if (dbc) dbc->BuildAllLinks();
      return 0;
    case 2:
      if (GlobalCache()) GlobalCache()->Clear();
      return 0;
    case 3:
      if (dbc && text) {
        QString block = input;
        dbc->ReapplySymbol(block);
        WriteResult(text, length, block);
      }
      return 0;
    case 4:
      if (dbc) dbc->LocalCache()->SaveAllSymbols();
      return 0;
    case 5:
      if (dbc && text) dbc->LocalCache()->SaveSymbol(input);
      return 0;
    case 6:
      if (dbc) dbc->SheetsList()->UpdateUbiFunIndex();
      return 0;
    case 7:
      if (!text) return 0;
      WriteResult(text, length, QString());
      if (dbc) {
        QString sigla, posizione, referenceInfo;
        dbc->LinkManager()->GetLinkInfo(input, sigla, posizione, referenceInfo);
        WriteResult(text, length, sigla + kKeySep + referenceInfo + kKeySep + posizione);
      }
      return 0;
    case 9:
      if (!dbc || !text) {
        TLinkbase::FreeLookupMarkDb();
        return 0;
      }
      WriteResult(text, length, QString());
      WriteResult(text, length, NavigationTarget(dbc, input));
      return 0;
    case 10:
      if (dbc) dbc->ResetHandles();
      return 0;
    case 11:
      if (dbc && text) WriteResult(text, length, WireSummary(dbc, input));
      return 0;
    case 12: {
      TQnEnt* ent = dbc && text ? dbc->Find(input, false) : nullptr;
      return ent ? int64_t(reinterpret_cast<intptr_t>(&ent->FData)) : 0;
    }
    case 13: {
      RSymbolData* data = dbc && text ? dbc->LocalCache()->GetSymbolData(input) : nullptr;
      return int64_t(reinterpret_cast<intptr_t>(data));
    }
    case 14: {
      auto* db = dbc ? dynamic_cast<TQnMarkDatabase*>(dbc->MarkDb()) : nullptr;
      return db ? db->Params()->Standard() : 0;
    }
    case 15: {
      auto* db = dbc && text ? dynamic_cast<TQnMarkDatabase*>(dbc->MarkDb()) : nullptr;
      if (db) WriteResult(text, length, db->Params()->GetSymbolMarkClass(input));
      return 0;
    }
    case 16: {
      if (!dbc || !text) return 0;
      WriteResult(text, length, QString());
      TQnSheet* sheet = dbc->SheetsList()->Find(Field(fields, 1), Field(fields, 0));
      if (!sheet) return 0;
      const QString key = Field(fields, 2);
      TQnEnt* descriptor = FlagOf(Field(fields, 3)) ? sheet->GetRowDescriptor(key) : sheet->GetColumnDescriptor(key);
      if (!descriptor) return 0;
      WriteResult(text, length, FieldText(descriptor->FData.IDE_RIF));
      return 1;
    }
    case 17: {
      if (!dbc || !text) return 0;
      const QString handles = SheetHandles(dbc, fields);
      WriteResult(text, length, handles);
      return handles.isEmpty() ? 0 : 1;
    }
    case 18:
      if (dbc) WriteResult(text, length, dbc->FileSchema());
      return 0;
    case 19:
      if (dbc && text) {
        bool ok = false;
        const int value = input.trimmed().toInt(&ok);
        dbc->ModCart = ok ? value : 0;
      }
      return 0;
    case 20:
      return dbc ? dbc->ModCart : 0;
    case 21:
      if (dbc) DwgSavedEvents().CallEvents(dbc, nullptr);
      return 0;
    case 22: {
      if (!dbc || !text) return 0;
      const QString key =
          SheetSortKey(dbc, Field(fields, 0), Field(fields, 1), FlagOf(Field(fields, 2)), FlagOf(Field(fields, 3)));
      WriteResult(text, length, key);
      return key.size();
    }
    case 23:
      if (dbc) DwgChangedEvents().CallEvents(dbc, nullptr);
      return 0;
    default:
      return 0;
  }
}

// The diagnostic's callback: what the host put in the buffer, shown item by item. It reads
// through the export itself: the proxy of Test is still open on the same buffer.
int32_t TestCallback(void* handle) {
  try {
    void* h = handle;
    void* data = nullptr;
    int32_t size = 0;
    WireDataBufferOperation(8, &h, 0, &data, &size);
    WireDataBufferOperation(4, &h, 3, &data, &size);
    const QString text = data ? QString::fromUtf16(static_cast<const char16_t*>(data)) : QString();
    WireDataBufferOperation(9, &h, 0, &data, &size);
    void* pointer = nullptr;
    data = &pointer;
    WireDataBufferOperation(4, &h, 4, &data, &size);
    AppMessageBox(text, 0);
    AppMessageBox(QStringLiteral("0x%1").arg(quintptr(pointer), 16, 16, QLatin1Char('0')), 0);
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 0;
}

struct TProxyBinding {
  TProxyBinding() { TDataBufferProxy::BindExport(DbcWireDataBuffer); }
} g_proxyBinding;  // the library serves its own proxies without loading itself again

}  // namespace

QN_EXPORT int64_t DbcUtils(void* Dbc, int32_t Command, lb_char* Text, int32_t Length) {
  try {
    return Utils(Live(Dbc), Command, Text, Length);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QNGetCommessaIni(lb_char* Buffer) {
  if (!Buffer) return 0;
  constexpr qsizetype kBufferChars = 256;
  try {
    QString given = QString::fromUtf16(Buffer, std::find(Buffer, Buffer + kBufferChars - 1, u'\0') - Buffer);
    // A folder is named by its path, with or without a trailing separator; a drawing by its file.
    if (QFileInfo(given).isDir()) given += u'/';
    const QString jobIni = ProjectCommessaIni(given);
    // A name too long for the buffer is not cut: a cut name would name another file.
    const qsizetype size = jobIni.size() < kBufferChars ? jobIni.size() : 0;
    std::memcpy(Buffer, jobIni.utf16(), size_t(size) * sizeof(lb_char));
    Buffer[size] = 0;
  } catch (...) {
    Buffer[0] = 0;
  }
  return 0;
}

QN_EXPORT lb_char* DbcStorage(void* Dbc, int32_t Operation, const lb_char* Section, const lb_char* Key,
                              const lb_char* Value) {
  TLinkbase* dbc = Live(Dbc);
  if (!dbc) return nullptr;
  try {
    if (Operation == 1) {
      dbc->StorageWrite(OwnedText(Section), OwnedText(Key), OwnedText(Value));
      return nullptr;
    }
    if (Operation != 0) return nullptr;
    const QString text = dbc->StorageRead(OwnedText(Section), OwnedText(Key));
    if (text.isEmpty()) return nullptr;
    auto* copy = static_cast<lb_char*>(QnAllocMem(uint32_t((text.size() + 1) * sizeof(lb_char))));
    if (!copy) return nullptr;
    std::memcpy(copy, text.utf16(), size_t(text.size()) * sizeof(lb_char));
    copy[text.size()] = 0;
    return copy;
  } catch (...) {
    qn::ReportUnhandledError();
    return nullptr;
  }
}

QN_EXPORT const lb_char* DbcExDataRead(void* Dbc, const lb_char* Key, const lb_char* Default) {
  TLinkbase* dbc = Live(Dbc);
  if (!dbc) return nullptr;
  if (!Key) return Default;
  const lb_char* text = dbc->ExDataRead(OwnedText(Key));
  return text ? text : Default;
}

QN_EXPORT void DbcExDataWrite(void* Dbc, const lb_char* Key, const lb_char* Text) {
  TLinkbase* dbc = Live(Dbc);
  if (!dbc || !Key) return;
  try {
    dbc->ExDataWrite(OwnedText(Key), OwnedText(Text));
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

// The connection-marker settings in their editor, owned by the host's window: 1 confirmed
// (and saved), 0 cancelled.
QN_EXPORT int32_t DbcLinkMarkParams(void* HostWnd) {
  try {
    InitRuntime(win::HWND(reinterpret_cast<quintptr>(HostWnd)));
    // Nobody could close the editor without a display or a script: cancelled.
    if (!FormsAvailable() || !ModalDialogAnswerable()) return 0;
    return EditLinkMarkerParams() ? 1 : 0;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT void DbcWireDataBuffer(int32_t Operation, void** Handle, int32_t Kind, void** Data, int32_t* Size) {
  try {
    WireDataBufferOperation(Operation, Handle, Kind, Data, Size);
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT void Test(TDbcTestProc Proc) {
  try {
    AppMessageBox(QStringLiteral("Linkbase: test"), 0);
    TDataBufferProxy proxy;
    proxy.Write(QStringLiteral("Linkbase test"));
    proxy.WritePtr(reinterpret_cast<void*>(Proc));
    if (Proc) Proc(0, 0, proxy.GetHandle(), TestCallback);
  } catch (...) {
    qn::ReportUnhandledError();
  }
}
