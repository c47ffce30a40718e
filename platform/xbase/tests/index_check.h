// Checks an open tag against its table through the C interface alone: walked in tag order
// it must list exactly the records its filter keeps, in key order (backwards when
// descending), once each key for a keep-going unique tag, and every key must be found by
// a seek. Header only, shared by the index tests of the C interface.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dbfcore.h"

namespace xbtest {

struct KeyValue {
  bool numeric = false;
  std::string text;  // character and UTF-16 keys: the bytes
  double number = 0; // numeric and date keys
  bool operator<(const KeyValue& o) const { return numeric ? number < o.number : text < o.text; }
  bool operator==(const KeyValue& o) const { return numeric ? number == o.number : text == o.text; }
};

inline KeyValue evalKey(EXPR4* e) {
  KeyValue k;
  const int type = expr4typeCB(e);
  if (type == 'N' || type == 'D') {
    k.numeric = true;
    k.number = expr4double(e);
  } else {
    char* p = nullptr;
    const int n = expr4vary(e, &p);
    k.text.assign(p, static_cast<size_t>(n));
    // Keys are the expression's fixed length: pad as the engine does.
    const int len = expr4len(e);
    while (static_cast<int>(k.text.size()) < len)
      k.text.append(type == 'W' ? std::string(" \0", 2) : std::string(" "), 0, std::min(2, len - static_cast<int>(k.text.size())));
  }
  return k;
}

// Verifies `tagName`; leaves no tag selected. `label` names the case in failures.
inline void checkTag(DATA4* d, const char* tagName, const std::string& label, bool descending = false) {
  SCOPED_TRACE(label + " tag " + tagName);
  TAG4* tag = d4tag(d, tagName);
  ASSERT_NE(tag, nullptr);
  const std::string exprText = t4exprCB(tag);
  const char* filterText = t4filterCB(tag);
  const int unique = t4unique(tag);
  EXPR4* key = expr4parseLow(d, exprText.c_str(), nullptr);
  ASSERT_NE(key, nullptr);
  EXPR4* filter = filterText ? expr4parseLow(d, filterText, nullptr) : nullptr;
  const int keyType = expr4typeCB(key);

  // What the tag must hold, from the records in record order.
  d4tagSelectP(d, nullptr);
  std::multimap<KeyValue, long> expected;
  for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
    if (filter && !expr4true(filter)) continue;
    expected.emplace(evalKey(key), d4recNoLow(d));
  }

  // The walk.
  d4tagSelectP(d, tag);
  std::vector<std::pair<KeyValue, long>> walked;
  for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) walked.emplace_back(evalKey(key), d4recNoLow(d));
  EXPECT_NE(d4eof(d), 0);

  for (size_t i = 1; i < walked.size(); ++i) {
    const bool inOrder = descending ? !(walked[i - 1].first < walked[i].first) : !(walked[i].first < walked[i - 1].first);
    ASSERT_TRUE(inOrder) << "out of order at position " << i << " (record " << walked[i].second << ")";
  }
  std::set<long> walkedRecs;
  for (const auto& w : walked) ASSERT_TRUE(walkedRecs.insert(w.second).second) << "record twice: " << w.second;
  if (unique == r4uniqueContinue) {
    // One record per key, and that record has the key.
    std::set<KeyValue> keys;
    for (const auto& [k, r] : expected) keys.insert(k);
    ASSERT_EQ(walked.size(), keys.size());
    for (const auto& w : walked) {
      auto range = expected.equal_range(w.first);
      bool found = false;
      for (auto it = range.first; it != range.second; ++it) found = found || it->second == w.second;
      ASSERT_TRUE(found) << "record " << w.second << " listed under a key it does not have";
    }
  } else {
    std::multimap<KeyValue, long> got;
    for (const auto& w : walked) got.emplace(w.first, w.second);
    std::set<long> ra, rb;
    for (const auto& [k, r] : expected) ra.insert(r);
    for (const auto& [k, r] : got) rb.insert(r);
    ASSERT_EQ(ra, rb) << "the tag does not list the records its filter keeps";
    for (const auto& w : walked) {
      auto range = expected.equal_range(w.first);
      bool found = false;
      for (auto it = range.first; it != range.second; ++it) found = found || it->second == w.second;
      ASSERT_TRUE(found) << "record " << w.second << " listed under a stale key";
    }
  }

  // Every key is found by a seek, on a record that has it.
  int checked = 0;
  for (const auto& w : walked) {
    if (checked++ > 400 && checked % 37 != 0) continue;  // a sample of long tags
    int rc;
    if (keyType == 'N' || keyType == 'D') {
      rc = d4seekDouble(d, w.first.number);
    } else {
      rc = d4seekN(d, w.first.text.data(), static_cast<short>(w.first.text.size()));
    }
    ASSERT_EQ(rc, r4success) << "seek of the key of record " << w.second;
    ASSERT_TRUE(evalKey(key) == w.first) << "the seek landed on another key";
  }
  d4tagSelectP(d, nullptr);
  expr4freeCB(key);
  if (filter) expr4freeCB(filter);
}

}  // namespace xbtest
