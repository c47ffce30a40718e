// The TAttr chain routines of the library (the chain itself is include/qn_attr.h; finding,
// reading and freeing are common/trees/text_list.h).
#pragma once

#include "qn_attr.h"

#include <QString>

namespace qn::partkit {

// A new zero-filled node in the table library's memory (any module may free it); nullptr
// when no memory is left.
TAttr* NewAttr();
// Finalises the node's value and frees the node; nothing for nullptr.
void FreeAttr(TAttr* node);
// Zero-fills the Tag of every node.
void ClearAttrTags(TAttr* chain);
// The first node whose value equals `text` exactly; nullptr when none.
TAttr* FindAttrByValue(TAttr* chain, const QString& text);
// SetAttrStr with the decimal text (nothing when no node has the tag).
void SetAttrInt(TAttr* chain, const QString& tag, int value);
// Copies at most 255 characters and the terminator into a node's fixed text.
void SetAttrText(qn_attr_char (&field)[QN_ATTR_TEXT_CHARS], const QString& text);
// The node after `node` receives `tag` (at most 255 characters) and `value`: a new zeroed
// node when `node` has no next one, else the next node is overwritten. Returns that node, so
// that chains are built by passing the result again; nullptr for nullptr or no memory.
TAttr* AppendAttr(TAttr* node, const QString& tag, const QString& value);
TAttr* AppendAttrInt(TAttr* node, const QString& tag, int value);
TAttr* AppendAttrFloat(TAttr* node, const QString& tag, double value);

// A host callback that fills a node for a code: callback(code, node, 0).
using THostAttrCallback = int32_t (*)(int32_t code, TAttr* node, intptr_t reserved);
// The value the callback gives for `code`; empty without callback.
QString GetHostAttrValue(THostAttrCallback callback, int code);
// GetHostAttrValue for a host's property callback: callback(operation, pointer to a pointer to a
// zeroed node, 0), the node's value read and the node released.
using THostPropCallback = int64_t (*)(int32_t operation, TAttr** attr, int32_t subOperation);
QString GetHostPropAttrValue(THostPropCallback callback, int operation);

}  // namespace qn::partkit
