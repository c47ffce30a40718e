// Title-block field definitions.
#include "engine/vars/title_block_defs.h"

#include "common/trees/text_list.h"
#include "engine/env/suite_paths.h"
#include "engine/util/file_paths.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "platform/win/file_names.h"

#include <QFile>
#include <QStringDecoder>

namespace engine {
namespace {

constexpr qsizetype kLineChars = 255;
constexpr int kDefaultWidth = 30;

// The file's text: UTF-8 after its byte-order mark, else UTF-16 little-endian.
QString DecodeDefinitionFile(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  QByteArray utf16 = bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes;
  if (utf16.size() % 2) utf16.chop(1);
  return QStringDecoder(QStringDecoder::Utf16LE)(utf16);
}

// The text cut as a reader with a 256-character buffer cuts it: each piece ends after a
// line feed or at 255 characters, so the rest of a longer line is a piece of its own.
QStringList ReadLines(const QString& text) {
  QStringList lines;
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
    qsizetype length = feed < 0 ? text.size() - start : feed - start + 1;
    length = std::min(length, kLineChars);
    lines << text.mid(start, length);
    start += length;
  }
  return lines;
}

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

}  // namespace

bool ReadTitleBlockDef(TAttr*& fields, const QString& name) {
  fields = nullptr;
  const QString block = name.isEmpty() ? GetDrawingVariableText(QStringLiteral("NCART")) : name;
  if (!IsPlainFileName(block)) return false;
  QFile file(win::resolveExistingPath(SuitePaths().CommonDir + QStringLiteral("DEF/") + block + QStringLiteral(".DEF")));
  if (!file.open(QIODevice::ReadOnly)) return false;
  for (const QString& line : ReadLines(DecodeDefinitionFile(file.readAll()))) {
    if (!line.startsWith(QLatin1Char('P'))) continue;
    const int width = LeadingInteger(TrimBlanks(line.mid(22, 10)));
    // The code is the character as it stands (a blank too); a line that ends after the P has none.
    QString code = line.mid(1, 1);
    if (code == QLatin1String("\r") || code == QLatin1String("\n")) code.clear();
    TAttr* node = qn::TextListAdd(fields, TrimBlanks(line.mid(2, 10)), TrimBlanks(line.mid(32)), code);
    if (node) node->Visible = width > 0 ? width : kDefaultWidth;
  }
  qn::TextListReverse(fields);
  return fields != nullptr;
}

bool StoreTitleBlockDef(const TAttr* fields, dk::DkDatabase* database) {
  dk::DkDictionary* definitions = nullptr;
  try {
    definitions = GetNamedDictionary(QStringLiteral("QNCARTDEF"), true, database);
  } catch (const dk::DkError&) {
    return false;
  }
  if (!definitions) return false;
  definitions->upgradeOpen();
  int k = 0;
  for (const TAttr* node = fields; node; node = node->Next, ++k)
    SetXrecordString(definitions, QString::number(k),
                     QStringLiteral("%1\u00A6%2\u00A6%3\u00A6%4\u00A6%5")
                         .arg(qn::AttrTag(*node), qn::AttrValue(*node), qn::AttrPrompt(*node),
                              QString::number(node->Index), QString::number(node->Visible)));
  SetXrecordString(definitions, QString::number(k), QString());
  definitions->downgradeOpen();
  return true;
}

}  // namespace engine
