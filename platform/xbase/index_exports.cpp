// The C functions of tags, seeks and index files (d4tag*, d4seek*, i4*, t4*). Nothing
// crosses them as an exception: a failure is a code, or null.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbfcore.h"
#include "platform/xbase/cdx_key.h"
#include "platform/xbase/dbf_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"

using xbase::ExprType;
using xbase::Index;
using xbase::Table;
using xbase::Tag;

namespace {

Table* tbl(DATA4* d) { return reinterpret_cast<Table*>(d); }
Tag* tg(TAG4* t) { return reinterpret_cast<Tag*>(t); }
TAG4* handle(Tag* t) { return reinterpret_cast<TAG4*>(t); }
Index* ix(INDEX4* i) { return reinterpret_cast<Index*>(i); }
INDEX4* handle(Index* i) { return reinterpret_cast<INDEX4*>(i); }

template <typename R, typename F>
R guarded(R fallback, F body) {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

// The key a text seek means in the tag the seek uses: the bytes themselves for character
// and UTF-16 tags; for numeric tags the number the text spells, for date tags the date
// "YYYYMMDD" (blank: the blank date), for logical tags T/Y or F/N.
bool textKey(Table& t, std::string_view text, std::string* key) {
  Tag* tag = t.defaultTag();
  if (!tag) return false;
  switch (tag->keyType()) {
    case ExprType::Character:
    case ExprType::Wide:
      *key = std::string(text);
      return true;
    case ExprType::Numeric:
      *key = xbase::cdxNumericKey(std::strtod(std::string(text).c_str(), nullptr));
      return true;
    case ExprType::Date: {
      std::string s(text.substr(0, 8));
      int y = 0, m = 0, d = 0;
      int32_t day = 0;
      if (s.size() == 8 && std::sscanf(s.c_str(), "%4d%2d%2d", &y, &m, &d) == 3) day = xbase::cdxJulianDay(y, m, d);
      *key = xbase::cdxDateKey(day);
      return true;
    }
    case ExprType::Logical: {
      const char c = text.empty() ? 'F' : text[0];
      *key = xbase::cdxLogicalKey(c == 'T' || c == 't' || c == 'Y' || c == 'y');
      return true;
    }
  }
  return false;
}

int seekText(DATA4* d, std::string_view text, bool next) {
  if (!d) return e4parm;
  return guarded<int>(e4memory, [&] {
    Table& t = *tbl(d);
    std::string key;
    if (!textKey(t, text, &key)) return t.context().error(r4noTag, "Seek without a tag");
    return next ? t.seekNext(key) : t.seek(key);
  });
}

}  // namespace

QN_EXPORT TAG4* d4tag(DATA4* d, const char* name) {
  if (!d) return nullptr;
  return guarded<TAG4*>(nullptr, [&]() -> TAG4* {
    Tag* t = name ? tbl(d)->tag(name) : nullptr;
    if (!t && tbl(d)->context().errTagName)
      tbl(d)->context().error(e4tagName, std::string("No tag ") + (name ? name : "(null)"));
    return handle(t);
  });
}

QN_EXPORT TAG4* d4tagDefault(DATA4* d) { return d ? handle(tbl(d)->defaultTag()) : nullptr; }

QN_EXPORT void d4tagSelectP(DATA4* d, TAG4* tag) {
  if (d) tbl(d)->selectTag(tg(tag));
}

QN_EXPORT TAG4* d4tagSelected(DATA4* d) { return d ? handle(tbl(d)->selectedTag()) : nullptr; }

QN_EXPORT int d4tagSync(DATA4* d, TAG4* tag) {
  if (!d) return e4parm;
  if (!tag) return 0;  // natural order: nothing to bring in line
  return guarded<int>(e4memory, [&] { return tbl(d)->tagSync(tg(tag)); });
}

QN_EXPORT int d4seek(DATA4* d, const char* key) {
  return seekText(d, key ? std::string_view(key) : std::string_view(), false);
}

QN_EXPORT int d4seekN(DATA4* d, const char* key, short len) {
  if (!key || len < 0) return d ? tbl(d)->context().error(e4parm, "d4seekN: no key") : e4parm;
  return seekText(d, std::string_view(key, static_cast<size_t>(len)), false);
}

QN_EXPORT int d4seekDouble(DATA4* d, double key) {
  if (!d) return e4parm;
  return guarded<int>(e4memory, [&] { return tbl(d)->seekDouble(key); });
}

QN_EXPORT int d4seekNext(DATA4* d, const char* key) {
  return seekText(d, key ? std::string_view(key) : std::string_view(), true);
}

QN_EXPORT int d4seekNextN(DATA4* d, const char* key, short len) {
  if (!key || len < 0) return d ? tbl(d)->context().error(e4parm, "d4seekNextN: no key") : e4parm;
  return seekText(d, std::string_view(key, static_cast<size_t>(len)), true);
}

QN_EXPORT int d4seekNextDouble(DATA4* d, double key) {
  if (!d) return e4parm;
  return guarded<int>(e4memory, [&] { return tbl(d)->seekNextDouble(key); });
}

QN_EXPORT INDEX4* i4open(DATA4* d, const char* fileName) {
  if (!d) return nullptr;
  if (!fileName || !fileName[0]) {
    tbl(d)->context().error(e4parm, "i4open: no file name");
    return nullptr;
  }
  return guarded<INDEX4*>(nullptr, [&] { return handle(tbl(d)->indexOpen(fileName)); });
}

QN_EXPORT INDEX4* i4create(DATA4* d, const char* fileName, const TAG4INFO* tags) {
  if (!d) return nullptr;
  if (!fileName || !fileName[0]) {
    tbl(d)->context().error(e4parm, "i4create: no file name");
    return nullptr;
  }
  return guarded<INDEX4*>(nullptr, [&] { return handle(tbl(d)->indexCreate(fileName, tags)); });
}

QN_EXPORT int i4tagAdd(INDEX4* i, const TAG4INFO* tags) {
  if (!i) return e4parm;
  return guarded<int>(e4memory, [&] { return ix(i)->table().indexAddTags(tags); });
}

// One block: the array, ended by an entry with a NULL name, then the texts it points to.
QN_EXPORT TAG4INFO* i4tagInfo(INDEX4* i) {
  if (!i) return nullptr;
  return guarded<TAG4INFO*>(nullptr, [&]() -> TAG4INFO* {
    const auto& tags = ix(i)->tags();
    size_t textBytes = 0;
    for (const auto& t : tags) textBytes += t->name().size() + t->expression().size() + t->filter().size() + 3;
    const size_t arrayBytes = (tags.size() + 1) * sizeof(TAG4INFO);
    auto* block = static_cast<char*>(std::calloc(1, arrayBytes + textBytes));
    if (!block) return nullptr;
    auto* info = reinterpret_cast<TAG4INFO*>(block);
    char* text = block + arrayBytes;
    auto put = [&](const std::string& s) {
      char* p = text;
      std::memcpy(p, s.c_str(), s.size() + 1);
      text += s.size() + 1;
      return p;
    };
    for (size_t k = 0; k < tags.size(); ++k) {
      Tag& t = *tags[k];
      info[k].name = put(t.name());
      info[k].expression = put(t.expression());
      char* filter = put(t.filter());
      info[k].filter = t.filter().empty() ? nullptr : filter;
      info[k].unique = static_cast<int16_t>(t.uniqueCode());
      info[k].descending = t.descending() ? r4descending : 0;
    }
    return info;
  });
}

QN_EXPORT const char* t4alias(TAG4* t) { return t ? tg(t)->name().c_str() : nullptr; }
QN_EXPORT const char* t4exprCB(TAG4* t) { return t ? tg(t)->expression().c_str() : nullptr; }
QN_EXPORT const char* t4filterCB(TAG4* t) {
  return t && !tg(t)->filter().empty() ? tg(t)->filter().c_str() : nullptr;
}
QN_EXPORT int t4unique(TAG4* t) { return t ? tg(t)->uniqueCode() : 0; }
