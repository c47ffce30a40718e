// TAttr chains. Long values live in table-library memory so that any module can free them.
#include "common/trees/text_list.h"

#include "common/messages/resource_text.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"
#include "tablekit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxInside = QN_ATTR_TEXT_CHARS - 1;  // characters a fixed text holds

// Stops at `capacity` too: a fixed text another module filled may lack its terminator.
size_t Length16(const char16_t* text, size_t capacity = SIZE_MAX) {
  size_t length = 0;
  while (length < capacity && text[length]) ++length;
  return length;
}

// Copies at most Capacity - 1 characters and the terminator.
void CopyCut(char16_t* target, int capacity, const QString& text) {
  const int count = std::min<int>(text.size(), capacity - 1);
  std::memcpy(target, text.utf16(), size_t(count) * 2);
  target[count] = 0;
}

}  // namespace

void TAttr::SetValue(const char16_t* Value, size_t Length) {
  if (Length > size_t(kMaxInside)) {
    // The new block first: when none is to be had the node keeps its old value whole,
    // rather than showing a stale inline text in place of a released long one.
    const size_t bytes = (Length + 1) * 2;
    if (bytes > UINT32_MAX) return;
    auto* block = static_cast<char16_t*>(QnAllocMem(uint32_t(bytes)));
    if (!block) return;
    std::memcpy(block, Value, Length * 2);
    block[Length] = 0;
    Finalize();
    ValueExt = block;
    IsExt = 1;
    return;
  }
  Finalize();
  std::memcpy(_Value_, Value, Length * 2);
  _Value_[Length] = 0;
}

const char16_t* TAttr::GetValue() const { return IsExt && ValueExt ? ValueExt : _Value_; }

void TAttr::Finalize() {
  if (IsExt && ValueExt) {
    QnFreeMem(ValueExt);
    ValueExt = nullptr;
    IsExt = 0;
  }
}

namespace qn {

QString AttrValue(const TAttr& Node) {
  const char16_t* value = Node.GetValue();
  return QString::fromUtf16(value, qsizetype(value == Node._Value_ ? Length16(value, kMaxInside) : Length16(value)));
}

QString AttrTag(const TAttr& Node) { return QString::fromUtf16(Node.Tag, qsizetype(Length16(Node.Tag, kMaxInside))); }

QString AttrPrompt(const TAttr& Node) {
  return QString::fromUtf16(Node.Prompt, qsizetype(Length16(Node.Prompt, kMaxInside)));
}

void AttrSetValue(TAttr& Node, const QString& Value) {
  Node.SetValue(reinterpret_cast<const char16_t*>(Value.utf16()), size_t(Value.size()));
}

TAttr* TextListAdd(TAttr*& Head, const QString& Tag, const QString& Prompt, const QString& Value) {
  // Table-library memory as well: a receiving module may release the node with QnFreeMem.
  auto* node = static_cast<TAttr*>(QnAllocMem(sizeof(TAttr)));
  if (!node) return nullptr;
  node->Index = -1;
  node->IsExt = 0;
  CopyCut(node->Tag, QN_ATTR_TEXT_CHARS, Tag);
  CopyCut(node->Prompt, QN_ATTR_TEXT_CHARS, Prompt);
  node->Parameter[0] = 0;
  AttrSetValue(*node, Value);
  node->Visible = 1;
  node->HadParameter = 0;
  node->VarAssigned = 0;
  node->Next = Head;
  Head = node;
  return node;
}

void TextListReverse(TAttr*& Head) {
  TAttr* reversed = nullptr;
  while (Head) {
    TAttr* next = Head->Next;
    Head->Next = reversed;
    reversed = Head;
    Head = next;
  }
  Head = reversed;
}

void TextListFree(TAttr*& Head) {
  while (Head) {
    TAttr* next = Head->Next;
    Head->Finalize();
    QnFreeMem(Head);
    Head = next;
  }
}

TAttr* TextListCopy(const TAttr* Head) {
  TAttr* copy = nullptr;
  for (const TAttr* a = Head; a; a = a->Next) {
    TAttr* node = TextListAdd(copy, AttrTag(*a), AttrPrompt(*a), AttrValue(*a));
    if (!node) break;
    node->Index = a->Index;
    node->Visible = a->Visible;
    node->HadParameter = a->HadParameter;
    node->VarAssigned = a->VarAssigned;
    std::memcpy(node->Parameter, a->Parameter, sizeof node->Parameter);
  }
  TextListReverse(copy);
  return copy;
}

int TextListCount(const TAttr* Head) {
  int count = 0;
  for (; Head; Head = Head->Next) ++count;
  return count;
}

TAttr* TextListFind(TAttr* Head, const QString& Tag) {
  for (; Head; Head = Head->Next)
    if (AttrTag(*Head) == Tag) return Head;
  return nullptr;
}

QString TextListValue(TAttr* Head, const QString& Tag) {
  const TAttr* node = TextListFind(Head, Tag);
  return node ? AttrValue(*node) : QString();
}

int GetAttrInt(TAttr* Head, const QString& Key) { return StrToIntTrim(TextListValue(Head, Key), 0); }

double TextListFloat(TAttr* Head, const QString& Tag) {
  QString text = TextListValue(Head, Tag);
  if (text.isEmpty()) return 0;
  const TFormatSettings& settings = FormatSettings();
  const qsizetype dot = text.indexOf(u'.');
  if (dot >= 0) text[dot] = settings.DecimalSeparator;
  double value = 0;
  return TryStrToFloat(text, value, settings) ? value : 0;
}

void TextListSetValue(TAttr* Head, const QString& Tag, const QString& Value) {
  if (TAttr* node = TextListFind(Head, Tag)) AttrSetValue(*node, Value);
}

void TextListSetFloat(TAttr* Head, const QString& Tag, double Value) {
  // The dot form, without touching the module's settings that other threads may read.
  TextListSetValue(Head, Tag, FloatToStrDot(Value));
}

QString PanelLocationToTag(const QString& Text) {
  if (Text == ResourceText(QStringLiteral("Quadro"))) return QStringLiteral("<int>");
  if (Text == ResourceText(QStringLiteral("Esterno"))) return QStringLiteral("<ext>");
  return Text;
}

QString TagToPanelLocation(const QString& Text) {
  if (Text == QLatin1String("<int>")) return ResourceText(QStringLiteral("Quadro"));
  if (Text == QLatin1String("<ext>")) return ResourceText(QStringLiteral("Esterno"));
  return Text;
}

}  // namespace qn
