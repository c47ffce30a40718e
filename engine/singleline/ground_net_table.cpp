// The earth-network table: five columns whose rows the supply/load library computes and
// writes into a rows file, drawn as a table of kind 74.
#include "engine/singleline/ground_net.h"

#include "engine/commands/sheet_table_refresh.h"
#include "engine/editor/command_input.h"
#include "engine/env/engine_settings.h"
#include "engine/tables/drawn_table.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"
#include "platform/win/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace engine {
namespace {

const QString kSidetoolsLibrary = QStringLiteral("Sidetools122.dll");
constexpr int kRowChars = 1023;

void SetText(char16_t (&field)[256], const QString& text) {
  const qsizetype length = std::min<qsizetype>(text.size(), 255);
  std::memcpy(field, text.utf16(), size_t(length) * sizeof(char16_t));
  field[length] = 0;
}

// The rows of a UTF-16 file (a byte-order mark of either order is honoured, none means
// little-endian), each cut to the characters one row may have.
QStringList ReadRows(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  bool bigEndian = false;
  if (bytes.startsWith("\xFF\xFE")) {
    bytes.remove(0, 2);
  } else if (bytes.startsWith("\xFE\xFF")) {
    bytes.remove(0, 2);
    bigEndian = true;
  }
  QString text;
  text.reserve(bytes.size() / 2);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const auto lo = uchar(bytes[bigEndian ? i + 1 : i]), hi = uchar(bytes[bigEndian ? i : i + 1]);
    text.append(QChar(char16_t(lo | hi << 8)));
  }
  QStringList rows;
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty()) continue;
    rows << line.left(kRowChars);
  }
  return rows;
}

bool IsInside(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString dir = QFileInfo(folder).canonicalFilePath();
  const QString file = QFileInfo(path).canonicalFilePath();
  return !dir.isEmpty() && !file.isEmpty() && file.startsWith(dir + u'/');
}

}  // namespace

bool MayDeleteRowsFile(const QString& path) {
  return IsInside(path, win::UserTempDir()) || IsInside(path, EngineSettings().LocalCommonDir);
}

void DrawGroundNetTable(CQnTableBase& table) {
  using TQnTabellaReteTerra = int32_t (*)(uintptr_t window, const char16_t* upeFile, TAttr* firstColumn, char16_t* fileName);
  auto rowsFor = GetLibraryProc<TQnTabellaReteTerra>(kSidetoolsLibrary, QStringLiteral("QnTabellaReteTerra"));
  if (!rowsFor) return;
  SetText(table.TableTitle, TranslateDrawingText(LoadResString(1161), true));
  const std::pair<const char*, int> columns[] = {{"*TYPE", 569}, {"*NAME", 1159}, {"*CODE", 533}, {"*DESC", 241}, {"NUMB", 1160}};
  int number = 0;
  // A column's format entry holds a width and a sub-table but no text angle: every text of a
  // drawn table is upright, which is the angle 0 these columns ask for.
  for (const auto& [key, caption] : columns) table.DefineColumn(QString::fromLatin1(key), LoadResString(caption), ++number, 0);

  dk::DkPoint3 point;
  if (!AskTablePlace(point, table.TableId)) return;
  SetText(table.lf_stile, QStringLiteral("ALT0"));
  table.lf_altez = 2.5 * GetSymbolScale();
  table.TableColor = 2;
  table.FontColor = 4;
  table.InsertPoint = point;

  char16_t fileName[260] = {};
  const QString upeFile = GetUpeFileName();
  if (!rowsFor(uintptr_t(MessageOwnerWindow()), reinterpret_cast<const char16_t*>(upeFile.utf16()), table.Columns,
               fileName))
    return;
  fileName[259] = 0;
  const QString rowsFile = QString::fromUtf16(fileName);
  table.Clear();
  // A file with no row (nothing, or only its byte-order mark) draws no table.
  const QStringList rows = !rowsFile.isEmpty() && FileExistsNonEmpty(rowsFile, MayDeleteRowsFile(rowsFile))
                               ? ReadRows(rowsFile)
                               : QStringList();
  for (const QString& row : rows) {
    for (const QString& cell : row.split(u'\u00A6')) table.AddCell(cell);
    table.EndRow();
  }
  if (!rows.isEmpty()) {
    dk::DkPoint3 upperLeft, lowerRight;
    table.Draw(upperLeft, lowerRight);
  }
  // The library names the file: only one of the user's temporary or common files goes.
  if (!rowsFile.isEmpty() && MayDeleteRowsFile(rowsFile)) QFile::remove(rowsFile);
}

}  // namespace engine
