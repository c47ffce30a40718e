// The title-block definition file: reading as far as each line's columns go, writing the
// fixed columns the drawing engine reads.
#include "components/titleblocks/title_block_def.h"

#include "common/paths/path_table.h"
#include "common/qn_error.h"
#include "platform/win/code_page.h"
#include "platform/win/file_names.h"
#include "platform/win/settings_file.h"

#include <QFile>
#include <QStringDecoder>

namespace qn::partkit {

namespace {

// A line is cut by position: kind in columns 0 and 1, tag in 2 to 21, size in 22 to 31,
// description from 32 to the end. Reading and writing share these numbers, and each start is the
// previous start plus its width.
constexpr qsizetype kTagColumn = 2;     // 0-based start of the tag
constexpr qsizetype kTagWidth = 20;
constexpr qsizetype kSizeColumn = 22;
constexpr qsizetype kSizeWidth = 10;
constexpr qsizetype kDescriptionColumn = 32;

// Only trailing space goes. Leading space stays, because it may belong to the value in a fixed
// column.
QString TrimmedRight(QStringView text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.first(end).toString();
}

// The byte order mark decides the encoding and is removed, so that it does not shift the columns
// of the first line. Bytes without a mark are read in the ANSI code page.
QString DecodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.sliced(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return decoder(bytes.sliced(2));
  }
  return win::ansiToString(bytes);
}

// Cuts before it pads, so the result is exactly `width` characters and the next column never
// moves: "DITTA" gets 15 spaces for a width of 20, and a tag of 25 characters loses its last 5.
QString FixedColumn(const QString& text, qsizetype width) {
  return TrimmedRight(text).left(width).leftJustified(width, u' ');
}

QString FolderFileName(const QString& folder, const QString& name, const QString& extension) {
  // The check stands before the path is put together, so a name that would lead out of the folder
  // ends in EQnError.
  if (!IsSafeTitleBlockName(name))
    throw EQnError(QStringLiteral("Nome del cartiglio non valido: \"%1\"").arg(name));
  return win::resolveExistingPath(folder + u'/' + name + extension);
}

}  // namespace

bool FindTag(const QString& tag) {
  for (const char* sheetTag : {"FOG", "TOTFOG", "FOGSEG", "FOGPREC"})
    if (tag.compare(QLatin1String(sheetTag), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Reads any mix of line ends and accepts lines that stop early: "P ALTRO" gives the tag ALTRO with
// an empty size and description.
TTitleBlockDef ParseDefText(const QByteArray& bytes) {
  TTitleBlockDef def;
  const QString text = DecodeText(bytes);
  QStringView rest(text);
  while (!rest.isEmpty()) {
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n') ++end;
    const QString line = rest.first(end).toString();
    // Steps over the line end, counting a carriage return followed by a line feed as one. At the
    // end of the text there is nothing to step over and the rest becomes empty, which ends the
    // loop.
    if (end < rest.size()) end += rest[end] == u'\r' && end + 1 < rest.size() && rest[end + 1] == u'\n' ? 2 : 1;
    rest = rest.sliced(end);
    // Blank lines make no entry. The check also guarantees that line[0] below exists.
    if (TrimmedRight(line).isEmpty()) continue;

    TTitleBlockEntry entry;
    entry.Tag = TrimmedRight(QStringView(line).mid(kTagColumn, kTagWidth));
    entry.Size = TrimmedRight(QStringView(line).mid(kSizeColumn, kSizeWidth));
    entry.Description = TrimmedRight(QStringView(line).mid(kDescriptionColumn));
    // Only P and PG, in any letter case, set a state here. Any other first letter, A and R
    // included, leaves the entry's default state.
    const bool present = line[0].toUpper() == u'P';
    if (present && line.size() > 1 && line[1].toUpper() == u'G') {
      entry.State = TTitleBlockAttrState::Group;
      entry.GroupFlag = 1;
      // If several lines are marked PG, the last one names the group.
      def.Gruppo = entry.Tag;
    } else if (present) {
      entry.State = TTitleBlockAttrState::Present;
    }
    def.Entries.append(entry);
  }
  return def;
}

// The reverse of ParseDefText. The description comes last and is neither cut nor padded, so it may
// have any length.
QByteArray FormatDefText(const QList<TTitleBlockEntry>& entries) {
  QString text;
  for (const TTitleBlockEntry& entry : entries) {
    QString kind = entry.State == TTitleBlockAttrState::Absent ? QStringLiteral("A ")
                   : entry.GroupFlag == 1                      ? QStringLiteral("PG")
                                                               : QStringLiteral("P ");
    // Comes after the choice by state and overrides it: a sheet tag such as TOTFOG is written with
    // R even when its entry is present or absent.
    if (FindTag(entry.Tag)) kind = QStringLiteral("R ");
    text += kind + FixedColumn(entry.Tag, kTagWidth) + FixedColumn(entry.Size, kSizeWidth) + entry.Description +
            QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Two dots are refused anywhere in the name, so "A..B" fails while "CART.1" passes.
bool IsSafeTitleBlockName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."));
}

QString DefFileName(const QString& name) { return FolderFileName(Paths().DefDir, name, QStringLiteral(".def")); }

QString BlockDrawingFileName(const QString& name) {
  return FolderFileName(Paths().LibMainDir, name, QStringLiteral(".dwg"));
}

// A missing or unreadable file gives an empty definition and no error, so callers cannot tell it
// from a file without entries.
TTitleBlockDef LoadDefFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
  return ParseDefText(file.readAll());
}

// The whole text is formatted first and then replaces the file in one step. A failure is thrown as
// EQnError with the path and the reason, and the callers turn it into a message.
void SaveDefFile(const QString& fileName, const QList<TTitleBlockEntry>& entries) {
  QString why;
  if (!win::replaceFileAtomically(fileName, FormatDefText(entries), &why))
    throw EQnError(QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(fileName, why));
}

}  // namespace qn::partkit
