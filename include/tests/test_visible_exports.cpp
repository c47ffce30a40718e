// Each deliverable shows exactly the flat exports of its public header: `nm -D` of the built
// module against the names the header declares with QN_EXPORT (read from the header as the
// C compiler sees it), plus the names the linker itself defines.
#include "platform/win/process.h"
#include "qn_test_env.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TDeliverable {
  const char* file;
  const char* header;
  QSet<QString> otherBuild;  // names the header gives to another build of the module only
};

const TDeliverable kDeliverables[] = {
    {"Tablekit122.so", "tablekit.h", {}},
    {"Toolbench122.so", "toolbench.h", {}},
    {"Linkbase122.so", "linkbase.h", {}},
    {"Partkit122.so", "partkit.h", {}},
    {"Drawcore122.so", "drawcore.h", {}},
    {"Pagepress122.so", "pagepress.h", {}},
    {"Aboutbox122.so", "aboutbox.h", {}},
    {"Dbfcore65.so", "dbfcore.h", {"code4connect", "code4disconnect"}},  // "Client/server build only"
    {"Filepicker122.so", "filepicker.h", {}},
    {"Gridport122.so", "gridport.h", {}},
};

// What every shared object defines of its own: the start and end code and the section bounds.
const QSet<QString> kLinkerNames = {"_init", "_fini", "_edata", "_end", "__bss_start"};

QString Run(const QString& program, const QStringList& arguments) {
  QByteArray out;
  if (!win::RunAndCapture(program, arguments, 60000, &out)) return QString();
  return QString::fromUtf8(out);
}

// The names the header itself (not the headers it includes) declares with QN_EXPORT, which
// reaches the compiler as the default visibility attribute, its macros expanded.
QSet<QString> HeaderExports(const QString& header) {
  const QString path = QStringLiteral(QN_INCLUDE_DIR "/") + header;
  const QString preprocessed = Run(QStringLiteral(QN_C_COMPILER), {"-E", "-I", QStringLiteral(QN_INCLUDE_DIR), path});
  // Line markers ("# 12 \"file\" ...") tell which file each stretch of text comes from.
  static const QRegularExpression marker(QStringLiteral(R"re(^# \d+ "([^"]*)")re"));
  QString own;
  bool inHeader = false;
  for (const QString& line : preprocessed.split(QLatin1Char('\n'))) {
    if (const QRegularExpressionMatch m = marker.match(line); m.hasMatch()) {
      inHeader = m.captured(1) == path;
      continue;
    }
    if (inHeader) own += line + QLatin1Char('\n');
  }
  static const QRegularExpression declaration(
      QStringLiteral(R"(__attribute__\s*\(\(\s*visibility\s*\(\s*"default"\s*\)\s*\)\)[^;{(]*?\b(\w+)\s*\()"));
  QSet<QString> names;
  for (const QRegularExpressionMatch& m : declaration.globalMatch(own)) names.insert(m.captured(1));
  return names;
}

// The names the module exports: nm's upper-case kinds and "u" (unique); its lower-case
// kinds are local to the module, even where the dynamic table lists them.
QSet<QString> DynamicSymbols(const QString& module) {
  QSet<QString> names;
  for (const QString& line : Run(QStringLiteral("nm"), {"-D", "--defined-only", module}).split('\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts[1].size() != 1) continue;
    const QChar kind = parts[1][0];
    if (kind.isUpper() || kind == QLatin1Char('u')) names.insert(parts.last().section('@', 0, 0));
  }
  return names;
}

QString Listed(QSet<QString> names) {
  QStringList list(names.begin(), names.end());
  std::sort(list.begin(), list.end());
  return list.join(QLatin1Char(' '));
}

TEST(VisibleExports, EachDeliverableShowsExactlyItsHeader) {
  for (const TDeliverable& d : kDeliverables) {
    const QSet<QString> declared = HeaderExports(QString::fromLatin1(d.header)) - d.otherBuild;
    ASSERT_FALSE(declared.isEmpty()) << d.header;
    const QSet<QString> shown = DynamicSymbols(qntest::binDir() + QLatin1Char('/') + QString::fromLatin1(d.file));
    ASSERT_FALSE(shown.isEmpty()) << d.file;
    EXPECT_EQ(Listed(shown - declared - kLinkerNames).toStdString(), "") << d.file << ": shown beyond " << d.header;
    EXPECT_EQ(Listed(declared - shown).toStdString(), "") << d.file << ": declared in " << d.header << " but not shown";
  }
}

}  // namespace
