// TAttr chains.
#include "engine/singleline/attr_chain.h"

#include "common/trees/text_list.h"
#include "engine/util/engine_messages.h"

namespace engine {

TAttr* CopyAttrChain(const TAttr* chain) { return qn::TextListCopy(chain); }

void FreeAttrChain(TAttr** head) {
  if (head) qn::TextListFree(*head);
}

QString GetAttrValueNoCase(const TAttr* chain, const QString& tag) {
  for (const TAttr* node = chain; node; node = node->Next)
    if (qn::AttrTag(*node).compare(tag, Qt::CaseInsensitive) == 0) return qn::AttrValue(*node);
  return QString();
}

void MemIniFree(void*& handle) {
  if (!handle) return;
  using TQnMemIni = void* (*)(int32_t, void*, const void*, const char16_t*, const char16_t*);
  // Bound on first use and kept: the utilities library stays loaded for the process.
  static TQnMemIni memIni = GetLibraryProc<TQnMemIni>(kToolbenchLibrary, QStringLiteral("QnMemIni"));
  if (memIni) memIni(2, handle, nullptr, nullptr, nullptr);
  handle = nullptr;
}

}  // namespace engine
