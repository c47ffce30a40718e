// The generator's item record.
#include "engine/singleline/single_line_item.h"

#include "engine/singleline/attr_chain.h"

namespace engine {

void TSingleLineItem::Clear() {
  MemIniFree(MemIni);
  // Copied from an empty item kept aside: a fresh one is not made on the stack.
  static const TSingleLineItem empty;
  *this = empty;
}

}  // namespace engine
