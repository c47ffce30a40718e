// Recording stand-ins of the mark database, link manager and wire manager.
#include "connector/managers.h"

#include "connector/ent_record.h"
#include "connector/linkbase_core.h"

namespace qn {

namespace {

QString Named(const char* name, TQnEnt* ent) {
  return QString::fromLatin1(name) + u' ' + (ent ? FieldText(ent->FData.CID_RIF) : QString());
}

}  // namespace

bool TRecordingMarkDb::ForceMarkNeed(const REntData&, const REntData& postEnt, bool criticalChange) {
  Calls << QStringLiteral("ForceMarkNeed %1").arg(FieldText(postEnt.CID_RIF));
  return criticalChange;
}

void TRecordingMarkDb::AddUpdate(TQnEnt* ent, bool forceMarkChange) {
  Calls << Named("AddUpdate", ent) + (forceMarkChange ? QStringLiteral(" force") : QString());
}

void TRecordingMarkDb::Update(bool forMarkReaction, bool enableModified, bool checkRepeated) {
  Calls << QStringLiteral("Update %1%2%3").arg(int(forMarkReaction)).arg(int(enableModified)).arg(int(checkRepeated));
}

bool TRecordingMarkDb::ExtractModified(TQnEnt*& modifiedEnt, QString& newMark, QString& newAlias, bool) {
  if (Modified.empty()) return false;
  modifiedEnt = Modified.front().Ent;
  newMark = Modified.front().Mark;
  newAlias = Modified.front().Alias;
  Modified.erase(Modified.begin());
  return true;
}

bool TQnLinkManagerBase::GetReturnLinkOf(TQnEnt* ret, TQnReturnLink& link) {
  return ret && GetReturnLink(FieldText(ret->FData.CID_RIF), link);
}

void* TRecordingLinkManager::GetChanged(int index) {
  return index >= 0 && index < int(Changed.size()) ? &Changed[size_t(index)] : nullptr;
}

void TRecordingLinkManager::Add(TQnEnt* ent, bool, bool) { Calls << Named("Add", ent); }

void* TRecordingWireManager::GetWireOfPin(const QString& entityId, const QString& tag) {
  const auto it = PinWires.find(JoinKey(entityId, tag));
  return it == PinWires.end() ? nullptr : &it->second;
}

void* TRecordingWireManager::GetWireOfReturn(const QString& handle, const TShPage*& page) {
  const auto it = ReturnWires.find(handle);
  if (it == ReturnWires.end()) return nullptr;
  page = &it->second.Page;
  return &it->second.Mark;
}

int TRecordingWireManager::WireLinkType(void* wire) {
  for (const auto& [key, r] : ReturnWires)
    if (&r.Mark == wire) return r.LinkType;
  return wire ? 1 : 0;
}

void TRecordingWireManager::RegisterChanged(TQnEnt* ent) { Calls << Named("RegisterChanged", ent); }

}  // namespace qn
