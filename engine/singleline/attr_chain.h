// The engine's routines on TAttr chains (include/qn_attr.h) that travel between modules, and
// the release of the in-memory ini files that items and load records carry.
#pragma once

#include "qn_attr.h"

#include <QString>

namespace engine {

// A new chain in the same order, each node whole, a long value in a buffer of the copy's own;
// null for a null chain.
TAttr* CopyAttrChain(const TAttr* chain);
// Frees every node of the chain at `head`, long values through the table library, and sets
// the head to none; nothing for no address.
void FreeAttrChain(TAttr** head);
// The value of the first node whose tag equals `tag` without regard to case; empty when none.
QString GetAttrValueNoCase(const TAttr* chain, const QString& tag);
// Releases an in-memory ini of the utilities library (QnMemIni operation 2) and clears the
// handle; a null handle is only cleared.
void MemIniFree(void*& handle);

}  // namespace engine
