// The generator's item record.
#include "engine/singleline/single_line_item.h"

#include "engine/singleline/attr_chain.h"

namespace engine {

void TSingleLineItem::Clear() {
  MemIniFree(MemIni);
  *this = TSingleLineItem();
}

}  // namespace engine
