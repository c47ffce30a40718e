// B-tree of one compound index tag: changes, bulk build, cursor and validity check.
#include "platform/xbase/cdx_tag.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace xbase {
namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kMaxInteriorCached = 8192;

bool beforeEntry(const CdxEntry& e, const CdxKeyEntry& t, size_t) {
  return cdxCompareEntry(e.key, e.recno, t.key, t.recno) < 0;
}
bool beforePrefix(const CdxEntry& e, const CdxKeyEntry& t, size_t n) {
  return e.key.compare(0, n, t.key) < 0;
}
bool notAfterPrefix(const CdxEntry& e, const CdxKeyEntry& t, size_t n) {
  return e.key.compare(0, n, t.key) <= 0;
}

bool sameEntry(const CdxEntry& e, const CdxKeyEntry& t) {
  return e.recno == t.recno && e.key == t.key;
}

uint32_t getLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

CdxTag::CdxTag(CdxFile& file, uint32_t headerOffset, CdxKeyType keyType)
    : file_(file), headerOffset_(headerOffset), keyType_(keyType) {
  format_.trailByte = cdxTrailByte(keyType);
}

int CdxTag::load() {
  int rc = file_.beginOperation();
  if (rc != kCdxOk) return rc;
  uint8_t bytes[kCdxHeaderSize];
  if ((rc = file_.readPage(headerOffset_, bytes)) != kCdxOk ||
      (rc = file_.readPage(headerOffset_ + kCdxPageSize, bytes + kCdxPageSize)) != kCdxOk)
    return rc;
  if (!cdxDecodeTagHeader(bytes, header_)) return kCdxErrIndex;
  format_.keyLength = header_.keyLength;
  return kCdxOk;
}

int CdxTag::createEmpty(CdxFile& file, const CdxTagHeader& header, uint32_t* headerOffset) {
  uint32_t offset = 0, root = 0;
  int rc = file.allocHeader(&offset);
  if (rc == kCdxOk) rc = file.allocPage(&root);
  if (rc != kCdxOk) return rc;
  CdxNode node;
  node.attributes = kCdxNodeRoot | kCdxNodeLeaf;
  uint8_t page[kCdxPageSize];
  cdxEncodeNode(node, CdxNodeFormat{header.keyLength, ' '}, page);
  if ((rc = file.writePage(root, page)) != kCdxOk) return rc;
  CdxTagHeader h = header;
  h.root = root;
  h.freeList = kCdxNoPage;
  uint8_t bytes[kCdxHeaderSize];
  cdxEncodeTagHeader(h, bytes);
  if ((rc = file.writePage(offset, bytes)) != kCdxOk ||
      (rc = file.writePage(offset + kCdxPageSize, bytes + kCdxPageSize)) != kCdxOk)
    return rc;
  *headerOffset = offset;
  return kCdxOk;
}

int CdxTag::refresh() {
  int rc = file_.beginOperation();
  if (rc != kCdxOk) return rc;
  // The root moves only with a page write, which moves the epoch.
  if (rootEpoch_ == file_.epoch()) return kCdxOk;
  uint8_t page[kCdxPageSize];
  if ((rc = file_.readPage(headerOffset_, page)) != kCdxOk) return rc;
  header_.root = getLe32(page);
  if (!file_.isNodeOffset(header_.root)) return kCdxErrIndex;
  rootEpoch_ = file_.epoch();
  return kCdxOk;
}

int CdxTag::readNode(uint32_t page, CdxNode* node) {
  if (!file_.isNodeOffset(page)) return kCdxErrIndex;
  const uint8_t* bytes = nullptr;
  int rc = file_.readPageRef(page, &bytes);
  if (rc != kCdxOk) return rc;
  return cdxDecodeNode(bytes, format_, *node) ? kCdxOk : kCdxErrIndex;
}

int CdxTag::writeNode(uint32_t page, const CdxNode& node) {
  uint8_t bytes[kCdxPageSize];
  cdxEncodeNode(node, format_, bytes);
  const int rc = file_.writePage(page, bytes);
  if (rc == kCdxOk && interiorEpoch_ == file_.epoch()) {
    if (node.isLeaf()) {
      interior_.erase(page);
    } else {
      Decoded& d = interior_.put(page);
      d.node = node;
      d.keys.clear();
      for (const auto& e : node.entries) d.keys += e.key;
    }
  }
  return rc;
}

// Pages change hands through the free list: a page this tag gives up or takes is not
// one of its decoded nodes any more.
int CdxTag::allocPage(uint32_t* page) {
  const int rc = file_.allocPage(page);
  if (rc == kCdxOk) interior_.erase(*page);
  return rc;
}

int CdxTag::freePage(uint32_t page) {
  interior_.erase(page);
  return file_.freePage(page);
}

int CdxTag::writeRoot(uint32_t root) {
  uint8_t page[kCdxPageSize];
  int rc = file_.readPage(headerOffset_, page);
  if (rc != kCdxOk) return rc;
  for (int i = 0; i < 4; ++i) page[i] = static_cast<uint8_t>(root >> (8 * i));
  rc = file_.writePage(headerOffset_, page);
  if (rc == kCdxOk) header_.root = root;
  return rc;
}

int CdxTag::normalize(std::string_view key, std::string* out) const {
  if (key.size() > static_cast<size_t>(format_.keyLength)) return kCdxErrLength;
  out->assign(key);
  cdxPadKey(*out, format_.keyLength, keyType_);
  return kCdxOk;
}

int CdxTag::descend(Before before, const CdxKeyEntry& target, size_t n,
                    std::vector<Level>* path, bool keepInterior) {
  if (interiorEpoch_ != file_.epoch() || interior_.size() > kMaxInteriorCached) {
    interior_.clear();
    interiorEpoch_ = file_.epoch();
  }
  // The levels of the path are reused: a decoded leaf keeps its keys' buffers.
  size_t used = 0;
  auto finish = [&](int rc) {
    path->resize(rc == kCdxOk ? used : 0);
    return rc;
  };
  uint32_t page = header_.root;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (path->size() <= used) path->emplace_back();
    Level& level = (*path)[used++];
    level.page = page;
    // Reads that keep only the leaf take interior nodes from the decoded ones, valid
    // while no page of the file changed.
    const CdxNode* node = nullptr;
    const std::string* flat = nullptr;
    if (!keepInterior) {
      if (Decoded* d = interior_.find(page)) {
        node = &d->node;
        flat = &d->keys;
      }
    }
    if (!node) {
      int rc = readNode(page, &level.node);
      if (rc != kCdxOk) return finish(rc);
      if (!keepInterior && !level.node.isLeaf()) {
        Decoded& cached = interior_.put(page);
        std::swap(cached.node, level.node);
        cached.keys.clear();
        for (const auto& e : cached.node.entries) cached.keys += e.key;
        node = &cached.node;
        flat = &cached.keys;
      } else {
        node = &level.node;
      }
    }
    const auto& es = node->entries;
    size_t lo = 0, hi = es.size();
    const size_t k = static_cast<size_t>(format_.keyLength);
    if (flat && flat->size() == es.size() * k && target.key.size() == (before == beforeEntry ? k : n)) {
      // The same search over the keys laid end to end (record numbers only on a tie).
      const char* keys = flat->data();
      const char* t = target.key.data();
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        bool b;
        if (before == beforeEntry) {
          const int c = std::memcmp(keys + mid * k, t, k);
          b = c < 0 || (c == 0 && es[mid].recno < target.recno);
        } else {
          const int c = std::memcmp(keys + mid * k, t, n);
          b = before == notAfterPrefix ? c <= 0 : c < 0;
        }
        if (b)
          lo = mid + 1;
        else
          hi = mid;
      }
    } else {
      while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (before(es[mid], target, n))
          lo = mid + 1;
        else
          hi = mid;
      }
    }
    level.index = lo;
    if (node->isLeaf()) return finish(kCdxOk);
    if (level.index == es.size()) level.index = es.size() - 1;
    page = es[level.index].child;
  }
  return finish(kCdxErrIndex);
}

int CdxTag::descendEdge(bool last, std::vector<Level>* path) {
  path->clear();
  uint32_t page = header_.root;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    Level level;
    level.page = page;
    int rc = readNode(page, &level.node);
    if (rc != kCdxOk) return rc;
    const size_t n = level.node.entries.size();
    level.index = last && n > 0 ? n - 1 : 0;
    if (level.node.isLeaf()) {
      path->push_back(std::move(level));
      return kCdxOk;
    }
    page = level.node.entries[level.index].child;
    path->push_back(std::move(level));
  }
  return kCdxErrIndex;
}

int CdxTag::takeLeaf(Level& leaf) {
  // The cursor keeps the leaf; the caller's level gets the old one (its buffers reused).
  std::swap(leaf_, leaf);
  current_.key = leaf_.node.entries[leaf_.index].key;
  current_.recno = leaf_.node.entries[leaf_.index].recno;
  leafCounter_ = file_.counter();
  state_ = State::OnEntry;
  return kCdxOk;
}

int CdxTag::setFromLeaf(const Level& leaf) {
  leaf_ = leaf;
  current_.key = leaf.node.entries[leaf.index].key;
  current_.recno = leaf.node.entries[leaf.index].recno;
  leafCounter_ = file_.counter();
  state_ = State::OnEntry;
  return kCdxOk;
}

// Makes leaf_ the leaf that holds current_ in the tree as it now is: kCdxOk with
// leaf_.index on it, or kCdxAfter when the entry is gone and leaf_.index is where it
// would be. The leaf read before serves while nobody changed the file.
int CdxTag::relocate() {
  if (leafCounter_ == file_.counter() && leaf_.index < leaf_.node.entries.size() &&
      sameEntry(leaf_.node.entries[leaf_.index], current_))
    return kCdxOk;
  std::vector<Level> path;
  int rc = descend(beforeEntry, current_, 0, &path, false);
  if (rc != kCdxOk) return rc;
  leaf_ = std::move(path.back());
  leafCounter_ = file_.counter();
  if (leaf_.index < leaf_.node.entries.size() && sameEntry(leaf_.node.entries[leaf_.index], current_))
    return kCdxOk;
  return kCdxAfter;
}

// Steps to the next (previous) entry of the tree, across leaf ends by the sibling links.
// The entry reached must lie strictly beyond the one left, which also ends any walk round
// a loop of damaged links.
int CdxTag::stepForward() {
  int rc = relocate();
  if (rc < 0) return rc;
  size_t index = leaf_.index + (rc == kCdxOk ? 1 : 0);
  const uint64_t limit = file_.fileSize() / kCdxPageSize + 1;
  for (uint64_t hops = 0;; ++hops) {
    if (index < leaf_.node.entries.size()) {
      const CdxEntry& e = leaf_.node.entries[index];
      if (cdxCompareEntry(e.key, e.recno, current_.key, current_.recno) <= 0) return kCdxErrIndex;
      leaf_.index = index;
      current_.key = e.key;
      current_.recno = e.recno;
      leafCounter_ = file_.counter();
      state_ = State::OnEntry;
      return kCdxOk;
    }
    const uint32_t next = leaf_.node.right;
    if (next == kCdxNoPage) return kCdxEof;
    if (hops > limit) return kCdxErrIndex;
    // Decoded into the node the previous hop let go, which keeps its keys' buffers.
    if ((rc = readNode(next, &hopNode_)) != kCdxOk) return rc;
    if (!hopNode_.isLeaf() || hopNode_.left != leaf_.page) return kCdxErrIndex;
    leaf_.page = next;
    std::swap(leaf_.node, hopNode_);
    index = 0;
  }
}

int CdxTag::stepBackward() {
  int rc = relocate();
  if (rc < 0) return rc;
  long index = static_cast<long>(leaf_.index) - 1;
  const uint64_t limit = file_.fileSize() / kCdxPageSize + 1;
  for (uint64_t hops = 0;; ++hops) {
    if (index >= 0 && index < static_cast<long>(leaf_.node.entries.size())) {
      const CdxEntry& e = leaf_.node.entries[static_cast<size_t>(index)];
      if (cdxCompareEntry(e.key, e.recno, current_.key, current_.recno) >= 0) return kCdxErrIndex;
      leaf_.index = static_cast<size_t>(index);
      current_.key = e.key;
      current_.recno = e.recno;
      leafCounter_ = file_.counter();
      state_ = State::OnEntry;
      return kCdxOk;
    }
    const uint32_t prev = leaf_.node.left;
    if (prev == kCdxNoPage) return kCdxBof;
    if (hops > limit) return kCdxErrIndex;
    if ((rc = readNode(prev, &hopNode_)) != kCdxOk) return rc;
    if (!hopNode_.isLeaf() || hopNode_.right != leaf_.page) return kCdxErrIndex;
    leaf_.page = prev;
    std::swap(leaf_.node, hopNode_);
    index = static_cast<long>(leaf_.node.entries.size()) - 1;
  }
}

// --- cursor in tag order ---------------------------------------------------------------

int CdxTag::top() {
  int rc = refresh();
  if (rc == kCdxOk) {
    std::vector<Level> path;
    rc = descendEdge(descending(), &path);
    if (rc == kCdxOk) {
      if (path.back().node.entries.empty()) {
        state_ = State::Eof;
        return kCdxEof;
      }
      return setFromLeaf(path.back());
    }
  }
  state_ = State::None;
  return rc;
}

int CdxTag::bottom() {
  int rc = refresh();
  if (rc == kCdxOk) {
    std::vector<Level> path;
    rc = descendEdge(!descending(), &path);
    if (rc == kCdxOk) {
      if (path.back().node.entries.empty()) {
        state_ = State::Eof;
        return kCdxEof;
      }
      return setFromLeaf(path.back());
    }
  }
  state_ = State::None;
  return rc;
}

int CdxTag::next() {
  if (state_ == State::None || state_ == State::Bof) return top();
  if (state_ == State::Eof) return kCdxEof;
  int rc = refresh();
  if (rc == kCdxOk) rc = descending() ? stepBackward() : stepForward();
  if (rc == kCdxEof || rc == kCdxBof) {
    state_ = State::Eof;
    return kCdxEof;
  }
  if (rc < 0 && rc != kCdxNeedLock) state_ = State::None;  // kept for the locked retry
  return rc;
}

int CdxTag::prev() {
  if (state_ == State::None || state_ == State::Eof) return bottom();
  if (state_ == State::Bof) return kCdxBof;
  int rc = refresh();
  if (rc == kCdxOk) rc = descending() ? stepForward() : stepBackward();
  if (rc == kCdxEof || rc == kCdxBof) {
    state_ = State::Bof;
    return kCdxBof;
  }
  if (rc < 0 && rc != kCdxNeedLock) state_ = State::None;  // kept for the locked retry
  return rc;
}

int CdxTag::seek(std::string_view prefix) {
  int rc = refresh();
  if (rc != kCdxOk) {
    state_ = State::None;
    return rc;
  }
  CdxKeyEntry target;
  target.key.assign(prefix.substr(0, static_cast<size_t>(format_.keyLength)));
  const size_t n = target.key.size();
  std::vector<Level>& path = seekPath_;
  rc = descend(descending() ? notAfterPrefix : beforePrefix, target, n, &path, false);
  if (rc != kCdxOk) {
    state_ = State::None;
    return rc;
  }
  Level& leaf = path.back();
  // Place the cursor just before the landing spot and step onto it, so that the walk
  // across leaf ends is the one next/prev use.
  if (!descending()) {
    if (leaf.index < leaf.node.entries.size()) {
      takeLeaf(leaf);
    } else {
      if (leaf.node.entries.empty()) {
        state_ = State::Eof;
        return kCdxEof;
      }
      leaf.index = leaf.node.entries.size() - 1;
      takeLeaf(leaf);
      rc = stepForward();
      if (rc == kCdxEof) {
        state_ = State::Eof;
        return kCdxEof;
      }
      if (rc < 0) {
        state_ = State::None;
        return rc;
      }
    }
  } else {
    if (leaf.index > 0) {
      leaf.index -= 1;
      takeLeaf(leaf);
    } else {
      if (leaf.node.entries.empty()) {
        state_ = State::Eof;
        return kCdxEof;
      }
      takeLeaf(leaf);
      rc = stepBackward();
      if (rc == kCdxBof) {
        state_ = State::Eof;
        return kCdxEof;
      }
      if (rc < 0) {
        state_ = State::None;
        return rc;
      }
    }
  }
  return current_.key.compare(0, n, target.key) == 0 ? kCdxOk : kCdxAfter;
}

int CdxTag::seekEntry(std::string_view key, uint32_t recno) {
  CdxKeyEntry target;
  int rc = normalize(key, &target.key);
  if (rc == kCdxOk) rc = refresh();
  if (rc != kCdxOk) {
    state_ = State::None;
    return rc;
  }
  target.recno = recno;
  std::vector<Level> path;
  if ((rc = descend(beforeEntry, target, 0, &path, false)) != kCdxOk) {
    state_ = State::None;
    return rc;
  }
  Level& leaf = path.back();
  if (leaf.index < leaf.node.entries.size()) {
    setFromLeaf(leaf);
    return sameEntry(leaf.node.entries[leaf.index], target) ? kCdxOk : kCdxAfter;
  }
  if (leaf.node.entries.empty()) {
    state_ = State::Eof;
    return kCdxEof;
  }
  leaf.index = leaf.node.entries.size() - 1;
  setFromLeaf(leaf);
  rc = stepForward();
  if (rc == kCdxEof) state_ = State::Eof;
  if (rc < 0 && rc != kCdxNeedLock) state_ = State::None;  // kept for the locked retry
  return rc == kCdxOk ? kCdxAfter : rc;
}

double CdxTag::position() {
  if (state_ != State::OnEntry) return -1.0;
  if (refresh() != kCdxOk) return -1.0;
  std::vector<Level> path;
  if (descend(beforeEntry, current_, 0, &path) != kCdxOk) return -1.0;
  double pos = 0.0, scale = 1.0;
  for (const Level& level : path) {
    const size_t n = level.node.entries.size();
    if (n == 0) break;
    const size_t i = std::min(level.index, n - 1);
    if (level.node.isLeaf()) {
      pos += n > 1 ? scale * static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
    } else {
      pos += scale * static_cast<double>(i) / static_cast<double>(n);
      scale /= static_cast<double>(n);
    }
  }
  pos = std::clamp(pos, 0.0, 1.0);
  return descending() ? 1.0 - pos : pos;
}

int CdxTag::positionSet(double fraction) {
  int rc = refresh();
  if (rc != kCdxOk) {
    state_ = State::None;
    return rc;
  }
  double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  if (descending()) f = 1.0 - f;
  uint32_t page = header_.root;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    Level level;
    level.page = page;
    if ((rc = readNode(page, &level.node)) != kCdxOk) break;
    const size_t n = level.node.entries.size();
    if (level.node.isLeaf()) {
      if (n == 0) {
        state_ = State::Eof;
        return kCdxEof;
      }
      level.index = static_cast<size_t>(std::lround(f * static_cast<double>(n - 1)));
      return setFromLeaf(level);
    }
    const double scaled = f * static_cast<double>(n);
    // The small allowance keeps a fraction that position() gave on the same child.
    const size_t i = std::min(n - 1, static_cast<size_t>(scaled + 1e-9));
    f = std::clamp(scaled - static_cast<double>(i), 0.0, 1.0);
    page = level.node.entries[i].child;
  }
  state_ = State::None;
  return rc != kCdxOk ? rc : kCdxErrIndex;
}

// --- changes ---------------------------------------------------------------------------

int CdxTag::storeUp(std::vector<Level>& path, size_t l) {
  uint32_t newRoot = kCdxNoPage;
  int rc = kCdxOk;
  for (;;) {
    Level& lv = path[l];
    if (cdxNodeFits(lv.node, format_)) {
      if ((rc = writeNode(lv.page, lv.node)) != kCdxOk) return rc;
      for (size_t u = l; u > 0; --u) {
        const CdxEntry& last = path[u].node.entries.back();
        Level& parent = path[u - 1];
        CdxEntry& pe = parent.node.entries[parent.index];
        if (pe.key == last.key && pe.recno == last.recno) break;
        pe.key = last.key;
        pe.recno = last.recno;
        if ((rc = writeNode(parent.page, parent.node)) != kCdxOk) return rc;
        if (parent.index + 1 != parent.node.entries.size()) break;
      }
      return newRoot != kCdxNoPage ? writeRoot(newRoot) : kCdxOk;
    }
    // Split into as few even runs as fit; the first keeps the page.
    const bool leaf = lv.node.isLeaf();
    const std::vector<size_t> ends = cdxSplitEntries(lv.node.entries, leaf, format_);
    std::vector<uint32_t> pages{lv.page};
    for (size_t i = 1; i < ends.size(); ++i) {
      uint32_t page = 0;
      if ((rc = allocPage(&page)) != kCdxOk) return rc;
      pages.push_back(page);
    }
    std::vector<CdxEntry> up;
    size_t start = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
      CdxNode part;
      part.attributes = leaf ? kCdxNodeLeaf : 0;
      part.left = i == 0 ? lv.node.left : pages[i - 1];
      part.right = i + 1 == ends.size() ? lv.node.right : pages[i + 1];
      part.entries.assign(std::make_move_iterator(lv.node.entries.begin() + static_cast<long>(start)),
                          std::make_move_iterator(lv.node.entries.begin() + static_cast<long>(ends[i])));
      start = ends[i];
      up.push_back(CdxEntry{part.entries.back().key, part.entries.back().recno, pages[i]});
      if ((rc = writeNode(pages[i], part)) != kCdxOk) return rc;
    }
    if (lv.node.right != kCdxNoPage) {
      CdxNode right;
      if ((rc = readNode(lv.node.right, &right)) != kCdxOk) return rc;
      right.left = pages.back();
      if ((rc = writeNode(lv.node.right, right)) != kCdxOk) return rc;
    }
    if (l == 0) {
      uint32_t rootPage = 0;
      if ((rc = allocPage(&rootPage)) != kCdxOk) return rc;
      Level root;
      root.page = rootPage;
      root.node.attributes = kCdxNodeRoot;
      root.node.entries = std::move(up);
      path.insert(path.begin(), std::move(root));
      newRoot = rootPage;
      l = 0;
      continue;
    }
    Level& parent = path[l - 1];
    auto at = parent.node.entries.begin() + static_cast<long>(parent.index);
    at = parent.node.entries.erase(at);
    parent.node.entries.insert(at, up.begin(), up.end());
    parent.index += up.size() - 1;
    --l;
  }
}

int CdxTag::removeAt(std::vector<Level>& path) {
  size_t l = path.size() - 1;
  path[l].node.entries.erase(path[l].node.entries.begin() + static_cast<long>(path[l].index));
  int rc = kCdxOk;
  while (l > 0 && path[l].node.entries.empty()) {
    const CdxNode& gone = path[l].node;
    if (gone.left != kCdxNoPage) {
      CdxNode left;
      if ((rc = readNode(gone.left, &left)) != kCdxOk) return rc;
      left.right = gone.right;
      if ((rc = writeNode(gone.left, left)) != kCdxOk) return rc;
    }
    if (gone.right != kCdxNoPage) {
      CdxNode right;
      if ((rc = readNode(gone.right, &right)) != kCdxOk) return rc;
      right.left = gone.left;
      if ((rc = writeNode(gone.right, right)) != kCdxOk) return rc;
    }
    if ((rc = freePage(path[l].page)) != kCdxOk) return rc;
    path.pop_back();
    --l;
    path[l].node.entries.erase(path[l].node.entries.begin() + static_cast<long>(path[l].index));
  }
  if (path[l].node.entries.empty()) {  // the root lost its last entry
    CdxNode root;
    root.attributes = kCdxNodeRoot | kCdxNodeLeaf;
    return writeNode(path[l].page, root);
  }
  if (path[l].index > 0 && path[l].index >= path[l].node.entries.size())
    path[l].index = path[l].node.entries.size() - 1;
  if ((rc = storeUp(path, l)) != kCdxOk) return rc;
  return collapseRoot();
}

int CdxTag::collapseRoot() {
  for (int guard = 0; guard < kMaxDepth; ++guard) {
    CdxNode root;
    int rc = readNode(header_.root, &root);
    if (rc != kCdxOk) return rc;
    if (root.isLeaf() || root.entries.size() != 1) return kCdxOk;
    const uint32_t oldRoot = header_.root;
    const uint32_t child = root.entries[0].child;
    CdxNode node;
    if ((rc = readNode(child, &node)) != kCdxOk) return rc;
    node.attributes |= kCdxNodeRoot;
    node.left = node.right = kCdxNoPage;
    if ((rc = writeNode(child, node)) != kCdxOk || (rc = writeRoot(child)) != kCdxOk ||
        (rc = freePage(oldRoot)) != kCdxOk)
      return rc;
  }
  return kCdxErrIndex;
}

int CdxTag::insert(std::string_view key, uint32_t recno) {
  CdxKeyEntry target;
  int rc = normalize(key, &target.key);
  if (rc == kCdxOk) rc = refresh();
  if (rc != kCdxOk) return rc;
  target.recno = recno;
  std::vector<Level> path;
  if (unique()) {
    uint32_t holder = 0;
    if ((rc = findKey(target.key, &holder)) < 0) return rc;
    if (rc == kCdxOk) return holder == recno ? kCdxOk : kCdxUnique;
  }
  // Most inserts change one leaf only: the entry lands inside it (the parents keep its
  // last key) and the leaf still fits. Those go through the decoded interior nodes.
  if ((rc = descend(beforeEntry, target, 0, &path, false)) != kCdxOk) return rc;
  {
    Level& leaf = path.back();
    if (leaf.index < leaf.node.entries.size() && sameEntry(leaf.node.entries[leaf.index], target))
      return kCdxOk;
    if (leaf.index < leaf.node.entries.size()) {
      leaf.node.entries.insert(leaf.node.entries.begin() + static_cast<long>(leaf.index),
                               CdxEntry{target.key, recno, 0});
      if (cdxNodeFits(leaf.node, format_)) {
        rc = writeNode(leaf.page, leaf.node);
        const int frc = file_.finishChange();
        return rc != kCdxOk ? rc : frc;
      }
    }
  }
  if ((rc = descend(beforeEntry, target, 0, &path)) != kCdxOk) return rc;
  Level& leaf = path.back();
  leaf.node.entries.insert(leaf.node.entries.begin() + static_cast<long>(leaf.index),
                           CdxEntry{target.key, recno, 0});
  rc = storeUp(path, path.size() - 1);
  const int frc = file_.finishChange();
  return rc != kCdxOk ? rc : frc;
}

int CdxTag::findKey(const std::string& key, uint32_t* recno) {
  CdxKeyEntry target{key, 0};
  std::vector<Level> path;
  int rc = descend(beforePrefix, target, key.size(), &path, false);
  if (rc != kCdxOk) return rc;
  const Level& leaf = path.back();
  if (leaf.index < leaf.node.entries.size() && leaf.node.entries[leaf.index].key == key) {
    *recno = leaf.node.entries[leaf.index].recno;
    return kCdxOk;
  }
  return kCdxEof;
}

int CdxTag::remove(std::string_view key, uint32_t recno) {
  CdxKeyEntry target;
  int rc = normalize(key, &target.key);
  if (rc == kCdxOk) rc = refresh();
  if (rc != kCdxOk) return rc;
  target.recno = recno;
  std::vector<Level> path;
  if ((rc = descend(beforeEntry, target, 0, &path, false)) != kCdxOk) return rc;
  {
    Level& leaf = path.back();
    if (leaf.index >= leaf.node.entries.size() || !sameEntry(leaf.node.entries[leaf.index], target))
      return kCdxErrEntry;
    // An entry other than the leaf's last: the leaf alone changes.
    if (leaf.index + 1 < leaf.node.entries.size()) {
      leaf.node.entries.erase(leaf.node.entries.begin() + static_cast<long>(leaf.index));
      rc = writeNode(leaf.page, leaf.node);
      const int frc = file_.finishChange();
      return rc != kCdxOk ? rc : frc;
    }
  }
  if ((rc = descend(beforeEntry, target, 0, &path)) != kCdxOk) return rc;
  rc = removeAt(path);
  const int frc = file_.finishChange();
  return rc != kCdxOk ? rc : frc;
}

int CdxTag::replace(std::string_view oldKey, std::string_view newKey, uint32_t recno) {
  std::string from, to;
  int rc = normalize(oldKey, &from);
  if (rc == kCdxOk) rc = normalize(newKey, &to);
  if (rc != kCdxOk) return rc;
  if (from == to) return kCdxOk;
  if (unique()) {
    uint32_t holder = 0;
    if ((rc = refresh()) != kCdxOk || (rc = findKey(to, &holder)) < 0) return rc;
    if (rc == kCdxOk && holder != recno) return kCdxUnique;
  }
  if ((rc = remove(from, recno)) != kCdxOk) return rc;
  return insert(to, recno);
}

int CdxTag::collectPages(std::vector<uint32_t>* pages) {
  pages->clear();
  int rc = refresh();
  if (rc != kCdxOk) return rc;
  std::unordered_set<uint32_t> seen;
  std::vector<uint32_t> level{header_.root};
  for (int depth = 0; !level.empty(); ++depth) {
    if (depth >= kMaxDepth) return kCdxErrIndex;
    std::vector<uint32_t> below;
    for (uint32_t page : level) {
      if (!seen.insert(page).second) return kCdxErrIndex;
      CdxNode node;
      if ((rc = readNode(page, &node)) != kCdxOk) return rc;
      pages->push_back(page);
      if (!node.isLeaf())
        for (const auto& e : node.entries) below.push_back(e.child);
    }
    level = std::move(below);
  }
  return kCdxOk;
}

int CdxTag::build(std::vector<CdxKeyEntry> input, size_t* leftOut, bool freeOld) {
  if (leftOut) *leftOut = 0;
  std::vector<CdxEntry> entries;
  entries.reserve(input.size());
  for (auto& in : input) {
    CdxEntry e;
    int rc = normalize(in.key, &e.key);
    if (rc != kCdxOk) return rc;
    e.recno = in.recno;
    entries.push_back(std::move(e));
  }
  input.clear();
  std::sort(entries.begin(), entries.end(), [](const CdxEntry& a, const CdxEntry& b) {
    return cdxCompareEntry(a.key, a.recno, b.key, b.recno) < 0;
  });
  const bool uniq = unique();
  auto last = std::unique(entries.begin(), entries.end(), [uniq](const CdxEntry& a, const CdxEntry& b) {
    return a.key == b.key && (uniq || a.recno == b.recno);
  });
  if (leftOut && uniq) *leftOut = static_cast<size_t>(entries.end() - last);
  entries.erase(last, entries.end());

  int rc = refresh();
  if (rc != kCdxOk && rc != kCdxErrIndex) return rc;
  // The old tree's pages go back to the free list; a tree too damaged to walk is left
  // where it lies, so that a rebuild also repairs.
  std::vector<uint32_t> old;
  if (rc == kCdxOk && (!freeOld || collectPages(&old) != kCdxOk)) old.clear();
  for (uint32_t page : old)
    if ((rc = freePage(page)) != kCdxOk) return rc;

  bool leaf = true;
  for (;;) {
    std::vector<size_t> ends;
    if (!entries.empty())
      ends = cdxPartitionEntries(entries, leaf, format_,
                                 leaf ? kCdxLeafSpace : kCdxInteriorSpace);
    if (ends.empty()) ends.push_back(0);
    std::vector<uint32_t> pages(ends.size());
    for (auto& page : pages)
      if ((rc = allocPage(&page)) != kCdxOk) return rc;
    std::vector<CdxEntry> up;
    size_t start = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
      CdxNode node;
      node.attributes = static_cast<uint16_t>((leaf ? kCdxNodeLeaf : 0) |
                                              (ends.size() == 1 ? kCdxNodeRoot : 0));
      node.left = i == 0 ? kCdxNoPage : pages[i - 1];
      node.right = i + 1 == ends.size() ? kCdxNoPage : pages[i + 1];
      node.entries.assign(std::make_move_iterator(entries.begin() + static_cast<long>(start)),
                          std::make_move_iterator(entries.begin() + static_cast<long>(ends[i])));
      start = ends[i];
      if (!node.entries.empty())
        up.push_back(CdxEntry{node.entries.back().key, node.entries.back().recno, pages[i]});
      if ((rc = writeNode(pages[i], node)) != kCdxOk) return rc;
    }
    if (pages.size() == 1) {
      rc = writeRoot(pages[0]);
      break;
    }
    entries = std::move(up);
    leaf = false;
  }
  state_ = State::None;
  const int frc = file_.finishChange();
  return rc != kCdxOk ? rc : frc;
}

// --- validity --------------------------------------------------------------------------

int CdxTag::check(std::string* report, uint64_t* count) {
  std::string scratch;
  if (!report) report = &scratch;
  auto damaged = [&](std::string text, uint32_t page) {
    *report = std::move(text) + " (page " + std::to_string(page) + ")";
    return kCdxErrIndex;
  };
  int rc = refresh();
  if (rc != kCdxOk) {
    *report = "root pointer outside the file";
    return rc;
  }
  uint64_t total = 0;
  std::unordered_set<uint32_t> seen;
  std::vector<uint32_t> level{header_.root};
  std::vector<const CdxEntry*> expected{nullptr};  // parent's entry for each page
  std::vector<CdxNode> parents;                     // keeps expected's entries alive
  for (int depth = 0; !level.empty(); ++depth) {
    if (depth >= kMaxDepth) return damaged("tree deeper than possible", level.front());
    std::vector<CdxNode> nodes(level.size());
    bool leafLevel = false;
    for (size_t i = 0; i < level.size(); ++i) {
      const uint32_t page = level[i];
      if (!seen.insert(page).second) return damaged("page reached twice", page);
      if (!file_.isNodeOffset(page)) return damaged("page outside the file", page);
      uint8_t bytes[kCdxPageSize];
      if ((rc = file_.readPage(page, bytes)) != kCdxOk) return rc;
      std::string why;
      CdxNode& node = nodes[i];
      if (!cdxDecodeNode(bytes, format_, node, &why)) return damaged(why, page);
      if (i == 0) leafLevel = node.isLeaf();
      if (node.isLeaf() != leafLevel) return damaged("leaves at different depths", page);
      if (node.isRoot() != (depth == 0)) return damaged("root flag misplaced", page);
      if (node.entries.empty() && depth > 0) return damaged("empty node", page);
      if (node.left != (i == 0 ? kCdxNoPage : level[i - 1]))
        return damaged("left sibling link broken", page);
      if (node.right != (i + 1 == level.size() ? kCdxNoPage : level[i + 1]))
        return damaged("right sibling link broken", page);
      for (size_t j = 1; j < node.entries.size(); ++j) {
        const CdxEntry& a = node.entries[j - 1];
        const CdxEntry& b = node.entries[j];
        if (cdxCompareEntry(a.key, a.recno, b.key, b.recno) >= 0)
          return damaged("keys out of order", page);
        if (leafLevel && unique() && a.key == b.key)
          return damaged("duplicate key in a unique tag", page);
      }
      if (i > 0 && !node.entries.empty() && !nodes[i - 1].entries.empty()) {
        const CdxEntry& a = nodes[i - 1].entries.back();
        const CdxEntry& b = node.entries.front();
        if (cdxCompareEntry(a.key, a.recno, b.key, b.recno) >= 0 ||
            (leafLevel && unique() && a.key == b.key))
          return damaged("keys out of order across nodes", page);
      }
      if (expected[i] && !node.entries.empty() &&
          !(node.entries.back().key == expected[i]->key &&
            node.entries.back().recno == expected[i]->recno))
        return damaged("parent key differs from the node's last key", page);
      if (leafLevel) total += node.entries.size();
    }
    if (leafLevel) break;
    std::vector<uint32_t> below;
    std::vector<const CdxEntry*> belowExpected;
    parents = std::move(nodes);
    for (const CdxNode& node : parents)
      for (const CdxEntry& e : node.entries) {
        below.push_back(e.child);
        belowExpected.push_back(&e);
      }
    level = std::move(below);
    expected = std::move(belowExpected);
  }
  if (count) *count = total;
  report->clear();
  return kCdxOk;
}

}  // namespace xbase
