// The title-block definition file <DefDir>/<name>.def: one line per attribute of the block,
// shared with the drawing engine, which reads the same file.
//
// Layout of a line (1-based columns), UTF-8 with byte-order mark and CR LF after every line:
//   1-2   kind: "A " absent, "P " present, "PG" present and group attribute, "R " sheet tag
//   3-22  tag, left-aligned, space-padded (a longer tag is cut)
//   23-32 size in characters, left-aligned decimal text, space-padded (cut to 10)
//   33-   description, as it stands
// No header and no comments; the line order is the order the user gave. The engine reads
// only tag columns 3-12, so a longer tag arrives there cut to 10 characters.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace qn::partkit {

enum class TTitleBlockAttrState { Absent, Present, Group };

// One attribute of a definition (a row of the attribute grid).
struct TTitleBlockEntry {
  QString Tag;
  QString Description;
  QString Size;  // decimal text, as entered
  TTitleBlockAttrState State = TTitleBlockAttrState::Absent;
  int GroupFlag = 0;  // 1 only for the group attribute, kept while the row is absent

  bool operator==(const TTitleBlockEntry&) const = default;
};

// The entries of a definition and its group attribute (the tag of the last "PG" line).
struct TTitleBlockDef {
  QList<TTitleBlockEntry> Entries;
  QString Gruppo;
};

// True for the four sheet-reference tags FOG, TOTFOG, FOGSEG and FOGPREC, any letter case.
bool FindTag(const QString& tag);

// The file's text: a byte-order mark selects UTF-8 or UTF-16, without one Windows-1252.
// Lines that do not follow the layout are read as far as their columns go.
TTitleBlockDef ParseDefText(const QByteArray& bytes);
QByteArray FormatDefText(const QList<TTitleBlockEntry>& entries);

// A title-block name the host or the user gives becomes a file name: refused when empty or
// when it holds a folder separator or "..".
bool IsSafeTitleBlockName(const QString& name);
// <DefDir>/<name>.def, found case-insensitively when it exists; raises EQnError for a name
// that IsSafeTitleBlockName refuses.
QString DefFileName(const QString& name);
// <BlockLibDir>/<name>.dwg (BlockLibDir is the Lib folder of the library), the same way.
QString BlockDrawingFileName(const QString& name);

// A missing file loads as an empty definition.
TTitleBlockDef LoadDefFile(const QString& fileName);
// Replaces the file as a whole; on a failure the old file stays and EQnError is raised
// with the system's message.
void SaveDefFile(const QString& fileName, const QList<TTitleBlockEntry>& entries);

}  // namespace qn::partkit
