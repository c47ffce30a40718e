// Parses arbitrary text as an xBase key or query expression of the table library, renders
// its UTF-8 query form and fits a key to it: bad input must end in a false result, never a
// crash, a hang or a fitted key that is not whole UTF-8.
#include "tables/kit/expr_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // The first half is the expression, the rest the key.
  const QString expression = text.left(text.size() / 2);
  const QString key = text.mid(text.size() / 2);
  tables::TExpr4ParserCodebaseUtf8 parser;
  if (!parser.Parse(expression)) return 0;
  auto width = [](const QString& name) { return name.isEmpty() ? -1 : int(name.size() % 12); };
  parser.Translate(width);
  QByteArray fitted;
  if (tables::FitKeyForUtf8(parser, width, key, fitted) && QString::fromUtf8(fitted).toUtf8() != fitted) std::abort();
  return 0;
}
