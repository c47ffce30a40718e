// The document-label list and the document editor bridge.
#include "reports/headers/etic_manager.h"

#include "common/files/global_stream.h"
#include "common/modules/module_loader.h"

#include <QHash>
#include <QMenu>

#include <cstring>

namespace qn {
namespace {

void CopyText(char16_t (&field)[QN_ETICHETTA_TEXT], const QString& text) {
  const qsizetype n = std::min<qsizetype>(text.size(), QN_ETICHETTA_TEXT - 1);
  std::memcpy(field, text.utf16(), size_t(n) * sizeof(char16_t));
  field[n] = 0;
}

char16_t* NewValue(const QString& value) {
  if (value.isEmpty()) return nullptr;
  auto* copy = new char16_t[size_t(value.size()) + 1];
  std::memcpy(copy, value.utf16(), size_t(value.size()) * sizeof(char16_t));
  copy[value.size()] = 0;
  return copy;
}

void FreeEtichetta(TEtichetta* e) {
  delete[] e->ValueEx;
  delete e;
}

}  // namespace

QString EtichettaText(const char16_t* field) { return QString::fromUtf16(field); }
QString EtichettaValue(const TEtichetta& e) { return e.ValueEx ? QString::fromUtf16(e.ValueEx) : QString(); }

TEticManager::~TEticManager() { Clear(); }

TEtichetta* TEticManager::Add(int32_t index, int32_t parentIndex, const QString& desc, const QString& tag,
                              bool visible, const QString& menu) {
  auto* e = new TEtichetta{};
  e->Index = index == 0 ? AutoIndex++ : index;
  e->ParentIndex = parentIndex;
  CopyText(e->Tag, tag);
  CopyText(e->Desc, desc);
  CopyText(e->Menu, menu);
  e->Hide = visible ? 0 : 1;
  TEtichetta** last = &FList;
  while (*last) last = &(*last)->Next;
  *last = e;
  return e;
}

TEtichetta* TEticManager::Add(int32_t parentIndex, const QString& tag, const QString& desc, bool visible) {
  return Add(0, parentIndex, desc, tag, visible);
}

TEtichetta* TEticManager::Add(int32_t parentIndex, const QString& tag, const QString& desc, const QString& menu,
                              bool visible) {
  return Add(0, parentIndex, desc, tag, visible, menu);
}

TEtichetta* TEticManager::FindByTagNoCase(const QString& tag) const {
  for (TEtichetta* e = FList; e; e = e->Next)
    if (EtichettaText(e->Tag).compare(tag, Qt::CaseInsensitive) == 0) return e;
  return nullptr;
}

void TEticManager::SetValue(const QString& tag, const QString& value) {
  TEtichetta* e = FindByTagNoCase(tag);
  if (!e) return;
  delete[] e->ValueEx;
  e->ValueEx = NewValue(value);
}

QString TEticManager::GetValue(const QString& tag) const {
  const TEtichetta* e = FindByTagNoCase(tag);
  return e ? EtichettaValue(*e) : QString();
}

bool TEticManager::Find(int32_t index, TEtichetta*& etichetta) const {
  for (TEtichetta* e = FList; e; e = e->Next)
    if (e->Index == index) {
      etichetta = e;
      return true;
    }
  return false;
}

QString TEticManager::GetTag(int32_t index) const {
  TEtichetta* e = nullptr;
  return Find(index, e) ? EtichettaText(e->Tag) : QString();
}

QString TEticManager::GetDesc(int32_t index) const {
  TEtichetta* e = nullptr;
  return Find(index, e) ? EtichettaText(e->Desc) : QString();
}

QString TEticManager::GetValue(int32_t index) const {
  TEtichetta* e = nullptr;
  return Find(index, e) ? EtichettaValue(*e) : QString();
}

TEtichetta* TEticManager::Find(const QString& tag) const {
  for (TEtichetta* e = FList; e; e = e->Next)
    if (EtichettaText(e->Tag) == tag) return e;
  return nullptr;
}

void TEticManager::Clear() {
  while (FList) {
    TEtichetta* next = FList->Next;
    FreeEtichetta(FList);
    FList = next;
  }
}

void TEticManager::Assign(const TEtichetta* list) {
  Clear();
  TEtichetta** last = &FList;
  for (const TEtichetta* source = list; source; source = source->Next) {
    auto* e = new TEtichetta(*source);
    e->ValueEx = NewValue(EtichettaValue(*source));
    e->Next = nullptr;
    *last = e;
    last = &e->Next;
  }
}

int TEticManager::CreateMenu(QMenu* menu, int32_t parentIndex) {
  int added = 0;
  for (TEtichetta* e = FList; e; e = e->Next) {
    if (e->ParentIndex != parentIndex || e->Hide || e->Desc[0] == 0) continue;
    QString caption = e->Menu[0] ? EtichettaText(e->Menu) : EtichettaText(e->Desc);
    if (const QString trimmed = caption.trimmed(); trimmed.size() > kMenuCaptionMax)
      caption = trimmed.left(kMenuCaptionCut) + QStringLiteral("...");
    if (e->Tag[0] == 0) {
      QMenu* group = menu->addMenu(caption);
      group->menuAction()->setData(e->Index);
      CreateMenu(group, e->Index);
    } else {
      QAction* item = menu->addAction(caption);
      item->setData(e->Index);
      const int32_t index = e->Index;
      QObject::connect(item, &QAction::triggered, menu, [this, index] {
        TEtichetta* clicked = nullptr;
        if (Find(index, clicked) && OnMenuClick) OnMenuClick(clicked);
      });
    }
    ++added;
  }
  return added;
}

void TEticManager::ChangeTags(QString& text, qsizetype index) const {
  QHash<QString, int> replaced;
  qsizetype from = std::max<qsizetype>(index, 0);
  for (;;) {
    const qsizetype open = text.indexOf(QLatin1Char('<'), from);
    if (open < 0) break;
    const qsizetype close = text.indexOf(QLatin1Char('>'), open);
    if (close < 0) break;
    const QString token = text.mid(open, close - open + 1);
    const TEtichetta* e = Find(token);
    const QString value = e ? EtichettaValue(*e) : QString();
    int& count = replaced[token];
    if (e && value != token && count < kMaxReplacementsPerToken) {
      ++count;
      const qsizetype at = text.indexOf(token);
      text.replace(at, token.size(), value);
      from = at;
    } else {
      from = close + 1;
    }
  }
}

// ---- the document editor ----

const QString kDocwriterModule = QStringLiteral("Docwriter122.dll");

TDocEditorParams MakeDocEditorParams(uint64_t ownerWindow, uint64_t hostWindow, bool controlsEnabled,
                                     bool readOnly, const TEtichetta* etichette) {
  TDocEditorParams p{};
  p.OwnerWindow = ownerWindow;
  p.HostWindow = hostWindow;
  p.Fixed16 = 1;
  p.ControlsEnabled = controlsEnabled ? 1 : 0;
  p.ReadOnly = readOnly ? 1 : 0;
  p.Fixed21 = 1;
  p.Etichette = etichette;
  return p;
}

uintptr_t EditorShowEx(TDocEditorParams& params, int32_t& index) {
  const auto show = GetLibProc<QnEditorShowExProc>(kDocwriterModule, "QnEditorShowEx");
  return show ? show(&params, &index) : 0;
}

void EditorFree(int32_t index) {
  if (const auto release = GetLibProc<QnEditorFreeProc>(kDocwriterModule, "QnEditorFree")) release(index);
}

int32_t EditorOperation(int32_t index, int32_t op, const QString& text, int32_t a, int32_t b, QBuffer* streamA,
                        QBuffer* streamB) {
  const auto operation = GetLibProc<QnEditorOperationProc>(kDocwriterModule, "QnEditorOperation");
  if (!operation) return 0;
  win::HGLOBAL blockA = StreamToGlobal(streamA, 0);
  win::HGLOBAL blockB = StreamToGlobal(streamB, 0);
  const int32_t result = operation(index, op, reinterpret_cast<const char16_t*>(text.utf16()), a, b, blockA, blockB);
  FreeGlobalHandle(blockA);
  FreeGlobalHandle(blockB);
  return result;
}

}  // namespace qn
