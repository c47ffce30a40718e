// TAttr chain routines.
#include "components/common/attr_routines.h"

#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "tablekit.h"

#include <cstring>

namespace qn::partkit {

TAttr* NewAttr() {
  auto* node = static_cast<TAttr*>(QnAllocMem(sizeof(TAttr)));
  if (node) std::memset(static_cast<void*>(node), 0, sizeof(TAttr));
  return node;
}

void FreeAttr(TAttr* node) {
  if (!node) return;
  node->Finalize();
  QnFreeMem(node);
}

void ClearAttrTags(TAttr* chain) {
  for (; chain; chain = chain->Next) std::memset(chain->Tag, 0, sizeof chain->Tag);
}

TAttr* FindAttrByValue(TAttr* chain, const QString& text) {
  for (; chain; chain = chain->Next)
    if (AttrValue(*chain) == text) return chain;
  return nullptr;
}

void SetAttrInt(TAttr* chain, const QString& tag, int value) { TextListSetValue(chain, tag, QString::number(value)); }

void SetAttrText(qn_attr_char (&field)[QN_ATTR_TEXT_CHARS], const QString& text) {
  const qsizetype count = std::min<qsizetype>(text.size(), QN_ATTR_TEXT_CHARS - 1);
  std::memcpy(field, text.utf16(), size_t(count) * sizeof(qn_attr_char));
  field[count] = 0;
}

TAttr* AppendAttr(TAttr* node, const QString& tag, const QString& value) {
  if (!node) return nullptr;
  if (!node->Next) {
    node->Next = NewAttr();
    if (!node->Next) return nullptr;
  }
  TAttr* next = node->Next;
  SetAttrText(next->Tag, tag);
  AttrSetValue(*next, value);
  return next;
}

TAttr* AppendAttrInt(TAttr* node, const QString& tag, int value) {
  return AppendAttr(node, tag, QString::number(value));
}

TAttr* AppendAttrFloat(TAttr* node, const QString& tag, double value) {
  return AppendAttr(node, tag, FloatToStrDot(value));
}

QString GetHostAttrValue(THostAttrCallback callback, int code) {
  if (!callback) return QString();
  TAttr node;
  std::memset(static_cast<void*>(&node), 0, sizeof node);
  callback(code, &node, 0);
  const QString value = AttrValue(node);
  node.Finalize();
  return value;
}

QString GetHostPropAttrValue(THostPropCallback callback, int operation) {
  if (!callback) return QString();
  TAttr node;
  std::memset(static_cast<void*>(&node), 0, sizeof node);
  TAttr* pointer = &node;
  callback(operation, &pointer, 0);
  const QString value = AttrValue(node);
  node.Finalize();
  return value;
}

}  // namespace qn::partkit
