// Opens a compound index from arbitrary bytes and walks every tag both ways, seeks, checks
// and changes it: damaged input must end in an error code, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_tag.h"

using namespace xbase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<CdxFile> file;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (CdxFile::openStorage(std::make_unique<CdxMemoryStorage>(bytes), false, &file) != kCdxOk)
    return 0;
  std::vector<CdxTagInfo> tags;
  if (file->tags(&tags) != kCdxOk) return 0;
  std::string report;
  file->check(&report);
  for (const CdxTagInfo& info : tags) {
    std::unique_ptr<CdxTag> tag;
    const CdxKeyType type = info.keyLength == 8 ? CdxKeyType::Numeric : CdxKeyType::Character;
    if (file->openTag(info.name, type, &tag) != kCdxOk) continue;
    size_t steps = 0;
    for (int rc = tag->top(); rc == kCdxOk && steps < 100000; rc = tag->next()) ++steps;
    for (int rc = tag->bottom(); rc == kCdxOk && steps < 200000; rc = tag->prev()) ++steps;
    tag->seek("A");
    tag->positionSet(0.5);
    tag->position();
    tag->check(&report);
    // Changes on a damaged tree must also stop at an error.
    tag->insert("FUZZ", 7);
    tag->remove("FUZZ", 7);
    tag->next();
  }
  return 0;
}
