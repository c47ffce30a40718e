// The loads-project proxy over RvtOperation of Sidetools122.
#include "components/rooms/ut_interface.h"

#include "common/forms/owner_window.h"
#include "common/modules/module_loader.h"
#include "platform/win/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace qn::partkit {

namespace {

template <size_t N>
void PutText(char16_t (&field)[N], const QString& text) {
  win::CopyTextToBuffer(field, int(N), text);
}

template <size_t N>
QString TextOf(const char16_t (&field)[N]) {
  return win::TextFromBuffer(field, int(N));
}

}  // namespace

TUtInterface::TUtInterface() {
  std::memset(static_cast<void*>(&Data), 0, sizeof Data);
  Data.Wnd = uint64_t(HandleDll());
  FRvtOperation = GetLibProc<RvtOperationFn>(QStringLiteral("Sidetools122.dll"), "RvtOperation");
  DoOperation(kRvtOpen);
}

TUtInterface::~TUtInterface() {
  while (!FItems.empty()) delete FItems.back();  // each item takes itself off the list
  DoOperation(kRvtClose);
}

int64_t TUtInterface::DoOperation(int32_t op) { return FRvtOperation ? FRvtOperation(op, &Data) : 0; }

int64_t TUtInterface::DoSubOperation(int32_t op, int32_t sub) {
  Data.Tag = sub;
  return DoOperation(op);
}

int64_t TUtInterface::SetPointer(int32_t op, void* data) {
  Data._Utenza = data;
  return DoOperation(op);
}

bool TUtInterface::LoadFromFile(const QString& name) {
  PutText(Data.ValueStr, name);
  if (DoOperation(kRvtLoadFile) == 0) return false;
  FFileUpe = name;
  return true;
}

bool TUtInterface::LoadFromDb(const QString& name, void* database) {
  PutText(Data.ValueStr, name);
  if (SetPointer(kRvtLoadDb, database) == 0) return false;
  FFileUpe = name;
  return true;
}

bool TUtInterface::SaveToDb(void* database) { return SetPointer(kRvtSaveDb, database) != 0; }

QString TUtInterface::GetTagOp(int32_t op, int32_t tag) {
  Data.ValueStr[0] = 0;
  if (DoSubOperation(op, tag) == 0) return QString();
  return TextOf(Data.ValueStr);
}

TUtItem::TUtItem(TUtInterface* utInterface) : FUtInterface(utInterface) {
  if (FUtInterface) FUtInterface->FItems.push_back(this);
}

TUtItem::~TUtItem() {
  if (!FUtInterface) return;
  auto& items = FUtInterface->FItems;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

void TUtItem::Assign(const TUtItem& other) {
  FUtenza = other.FUtenza;
  FRagUte = other.FRagUte;
}

void TUtItem::PutIntoRecord() {
  FUtInterface->Data._Utenza = FUtenza;
  PutText(FUtInterface->Data.RAG_UTE, FRagUte);
}

void TUtItem::TakeFromRecord() {
  FUtenza = FUtInterface->Data._Utenza;
  FRagUte = TextOf(FUtInterface->Data.RAG_UTE);
}

bool TUtItem::FindRagUte(const QString& code) {
  if (!FUtInterface) return false;
  PutIntoRecord();
  PutText(FUtInterface->Data.RAG_UTE, code);
  if (FUtInterface->DoOperation(kRvtFindLoad) == 0) return false;
  TakeFromRecord();
  return true;
}

bool TUtItem::Navigate(int32_t op) {
  if (!FUtInterface) return false;
  PutIntoRecord();
  if (FUtInterface->DoOperation(op) == 0) return false;
  TakeFromRecord();
  return true;
}

int64_t TUtItem::GetPropInt(int32_t tag) {
  if (!FUtInterface) return 0;
  PutIntoRecord();
  return FUtInterface->DoSubOperation(kRvtGetPropInt, tag);
}

double TUtItem::GetPropDbl(int32_t tag) {
  if (!FUtInterface) return 0;
  PutIntoRecord();
  FUtInterface->Data.ValueDbl = 0;
  return FUtInterface->DoSubOperation(kRvtGetPropDbl, tag) != 0 ? FUtInterface->Data.ValueDbl : 0;
}

QString TUtItem::GetPropStr(int32_t tag) {
  if (!FUtInterface) return QString();
  PutIntoRecord();
  return FUtInterface->GetTagOp(kRvtGetPropStr, tag);
}

}  // namespace qn::partkit
