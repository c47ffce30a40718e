/*
 * Keeps a workbook in memory and converts between its stored values and the text, units and codes
 * of a spreadsheet file. Callers count rows, columns and sheets from 1, while the vectors behind
 * them count from 0. A cell holds a formula only as an index into formulaSpans, which marks a
 * stretch of formulaText where the XML element stays as it was read. Dropping, unsharing or moving
 * a formula parses that element, shifts its references and writes a plain element back. Workbook's
 * reset must run before styles are handed out, because it puts the default style at index 0; the
 * constructor sees to that. The remaining functions keep no state.
 */
#include "gp_workbook.h"

#include "gp_xml.h"
#include "gridport.h"

#include <cmath>

namespace gridport {

bool CellStyle::operator==(const CellStyle& o) const {
  return fontName == o.fontName && fontSize == o.fontSize && fontColor == o.fontColor &&
         bold == o.bold && italic == o.italic && underline == o.underline &&
         strikeOut == o.strikeOut && fillColor == o.fillColor &&
         std::equal(borderStyle, borderStyle + 4, o.borderStyle) &&
         std::equal(borderColor, borderColor + 4, o.borderColor) && hAlign == o.hAlign &&
         vAlign == o.vAlign && wrap == o.wrap && rotation == o.rotation &&
         numberFormat == o.numberFormat && source == o.source;
}

// Underline, strikeout, wrap and border colours are left out of the hash. Equal styles still hash
// alike, and styles that differ only in those fields share a hash until operator== tells them
// apart.
size_t qHash(const CellStyle& s, size_t seed) {
  return ::qHashMulti(seed, s.fontName, s.fontSize, s.fontColor, s.bold, s.italic, s.fillColor,
                      s.borderStyle[0], s.borderStyle[1], s.borderStyle[2], s.borderStyle[3],
                      s.hAlign, s.vAlign, s.rotation, s.numberFormat, s.source);
}

// Reads without growing the sheet: a position outside the stored cells gives null, even where the
// row or column has a style.
const Cell* Sheet::cellAt(int row, int col) const {
  if (row < 1 || col < 1 || row > static_cast<int>(rows.size())) return nullptr;
  const auto& cells = rows[row - 1];
  if (col > static_cast<int>(cells.size())) return nullptr;
  return &cells[col - 1];
}

// Grows the sheet to reach the cell, so row and col must be at least 1. Growth can move the
// vectors, which leaves references and pointers to cells taken earlier dangling.
Cell& Sheet::cellRef(int row, int col) {
  if (row > static_cast<int>(rows.size())) rows.resize(row);
  auto& cells = rows[row - 1];
  if (col > static_cast<int>(cells.size())) {
    // Cells added to fill the gap take their row's style, or else their column's. If a row holds 2
    // cells and column 5 is asked for, cells 3, 4 and 5 are styled; the first two keep what they
    // have.
    const bool styledColumnOrRow = !colStyles.empty() || !rowStyles.empty();
    const int first = static_cast<int>(cells.size());
    cells.resize(col);
    if (styledColumnOrRow) {
      for (int c = first; c < col; ++c) {
        if (auto it = rowStyles.find(row); it != rowStyles.end()) cells[c].style = it->second;
        else if (auto ct = colStyles.find(c + 1); ct != colStyles.end()) cells[c].style = ct->second;
      }
    }
  }
  return cells[col - 1];
}

// The last row with a non-empty cell. Cells that carry just a style don't count, so this can be
// less than rows.size().
int Sheet::rowCount() const {
  for (int r = static_cast<int>(rows.size()); r >= 1; --r)
    for (const Cell& cell : rows[r - 1])
      if (cell.kind != Cell::Empty) return r;
  return 0;
}

// Each row is searched from its end down to the best column so far, since nothing at or before
// that could raise the result.
int Sheet::colCount() const {
  int last = 0;
  for (const auto& cells : rows)
    for (int c = static_cast<int>(cells.size()); c > last; --c)
      if (cells[c - 1].kind != Cell::Empty) { last = c; break; }
  return last;
}

namespace {

// The parts of a formula element as read.
struct FormulaParts {
  // A shared group's master carries both a ref, the range it covers, and the text. An empty ref on
  // a shared formula marks one of the other members, tied to its master by group.
  QByteArray type, ref, group;
  QString text;
};

// Returns copies, not views: setFormula appends to formulaText and may move the bytes the element
// points into. Callers catch ReadError, and an element without a start tag gives empty parts.
FormulaParts ParseFormula(QByteArrayView element) {
  FormulaParts parts;
  XmlCursor xml(element);
  if (xml.next() != XmlCursor::StartTag) return parts;
  parts.type = xml.attribute("t").toByteArray();
  parts.ref = xml.attribute("ref").toByteArray();
  parts.group = xml.attribute("si").toByteArray();
  parts.text = xml.elementText();
  return parts;
}

QByteArray FormulaElement(const QString& text) {
  QByteArray out = "<f>";
  AppendXmlEscaped(out, text);
  return out + "</f>";
}

// Declared ahead because dropFormula needs it before its definition further down.
bool ParseRange(QStringView ref, int& row1, int& col1, int& row2, int& col2);

}  // namespace

// The view points into formulaText and holds only until the next setFormula. An index of -1 or
// past the table gives an empty view.
QByteArrayView Sheet::formulaOf(const Cell& cell) const {
  if (cell.formula < 0 || cell.formula >= static_cast<int>(formulaSpans.size())) return {};
  const auto [at, length] = formulaSpans[cell.formula];
  return QByteArrayView(formulaText).sliced(at, length);
}

// Text is only ever appended, so the spans of other cells stay valid. An empty element, or one
// that would take the text past the size limit, leaves the cell with no formula.
void Sheet::setFormula(Cell& cell, const QByteArray& element) {
  if (element.isEmpty() || formulaText.size() + element.size() > 0x7FFFFFFF) {
    cell.formula = -1;
    return;
  }
  // Copies of a cell name its entry too: a new formula is a new entry.
  cell.formula = static_cast<int>(formulaSpans.size());
  formulaSpans.push_back({static_cast<uint32_t>(formulaText.size()), static_cast<uint32_t>(element.size())});
  formulaText += element;
}

// Removes the cell's formula and returns whether it had one. When the cell was a shared group's
// master, the other members first get formulas of their own, as they would otherwise refer to text
// that is gone.
bool Sheet::dropFormula(int row, int col) {
  if (row < 1 || col < 1 || row > static_cast<int>(rows.size()) || col > static_cast<int>(rows[row - 1].size()))
    return false;
  Cell& cell = rows[row - 1][col - 1];
  if (cell.formula < 0) return false;
  FormulaParts master;
  try {
    master = ParseFormula(formulaOf(cell));
  } catch (const ReadError&) {
  }
  // Cleared before the loop below, so the master, which lies in its own range, is skipped there.
  // If parsing failed, the master parts are still empty and the work ends here.
  cell.formula = -1;
  int row1, col1, row2, col2;
  if (master.type != "shared" || master.ref.isEmpty() ||
      !ParseRange(QString::fromLatin1(master.ref), row1, col1, row2, col2))
    return true;
  // The group's other cells hold no text of their own: each gets the master's, moved.
  for (int r = row1; r <= std::min(row2, static_cast<int>(rows.size())); ++r)
    for (int c = col1; c <= std::min(col2, static_cast<int>(rows[r - 1].size())); ++c) {
      // The loop bounds clip the range to the cells that exist, so no cell is created for it.
      Cell& member = rows[r - 1][c - 1];
      // A quick test that spares most cells the XML parse. The word may also occur in a formula's
      // text, so the parsed type decides.
      if (member.formula < 0 || !formulaOf(member).contains("shared")) continue;
      try {
        // With a master in A1 reading B1*2, the member in A3 is 2 rows and 0 columns away and gets
        // B3*2. Members of another group inside the range are left alone.
        const FormulaParts parts = ParseFormula(formulaOf(member));
        if (parts.type == "shared" && parts.group == master.group && parts.ref.isEmpty())
          setFormula(member, FormulaElement(ShiftFormula(master.text, r - row, c - col)));
      } catch (const ReadError&) {
      }
    }
  return true;
}

// Turns shared groups into plain formulas, cell by cell. Only masters are acted on; their members
// are rewritten by dropFormula.
void Sheet::unshareFormulas() {
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
    for (int c = 1; c <= static_cast<int>(rows[r - 1].size()); ++c) {
      Cell& cell = rows[r - 1][c - 1];
      if (cell.formula < 0 || !formulaOf(cell).contains("shared")) continue;
      FormulaParts parts;
      try {
        parts = ParseFormula(formulaOf(cell));
      } catch (const ReadError&) {
        // A formula that can't be parsed stays as it is.
        continue;
      }
      if (parts.type != "shared" || parts.ref.isEmpty()) continue;
      // This must come before setFormula, because it reads the group and range from the element
      // the cell still names. The cell reference survives both calls, as neither resizes the rows.
      dropFormula(r, c);
      setFormula(cell, FormulaElement(parts.text));
    }
}

Workbook::Workbook() { reset(1); }

// Back to a blank workbook with at least one sheet, even for a count of 0 or less. Pointers
// obtained from sheetAt are invalid afterwards.
void Workbook::reset(int sheetCount) {
  sheets.clear();
  parts.clear();
  workbookXml.clear();
  contentTypes.clear();
  workbookRelationships.clear();
  workbookPart.clear();
  stylesPart.clear();
  sharedStringsPart.clear();
  readActive = 0;
  fileStyles = FileStyles();
  sharedStrings.clear();
  richStrings.clear();
  formulasDropped = false;
  date1904 = false;
  defaultColWidthSet = false;
  styles.clear();
  styleIds_.clear();
  // With both style tables just emptied, this gives the default style index 0.
  styleIndex(CellStyle());
  for (int i = 1; i <= std::max(1, sheetCount); ++i) {
    Sheet sheet;
    sheet.name = QStringLiteral("Sheet%1").arg(i);
    sheets.push_back(std::move(sheet));
  }
  active = 0;
  defaultColWidth = 64;
}

// Replaces the styles while keeping the file's own numbering, duplicates included, so indexes read
// from the file still fit. Looking up a duplicated style gives its first index. An empty list
// changes nothing.
void Workbook::setFileStyles(std::vector<CellStyle> fileStyles) {
  if (fileStyles.empty()) return;
  styles = std::move(fileStyles);
  styleIds_.clear();
  for (size_t i = 0; i < styles.size(); ++i)
    if (!styleIds_.contains(styles[i])) styleIds_.insert(styles[i], static_cast<int>(i));
}

Sheet* Workbook::sheetAt(int index) {
  if (index < 1 || index > static_cast<int>(sheets.size())) return nullptr;
  return &sheets[index - 1];
}

// Finds the style's index or appends it. Existing entries never move, so indexes already handed
// out stay valid.
int Workbook::styleIndex(const CellStyle& style) {
  auto it = styleIds_.constFind(style);
  if (it != styleIds_.constEnd()) return it.value();
  const int id = static_cast<int>(styles.size());
  styles.push_back(style);
  styleIds_.insert(style, id);
  return id;
}

// Names are compared without regard to case: if "data" and "Data2" exist, "Data" becomes "Data3".
QString Workbook::uniqueSheetName(const QString& base) const {
  auto taken = [this](const QString& name) {
    for (const Sheet& s : sheets)
      if (s.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  QString name = base;
  for (int n = 2; taken(name); ++n) name = base + QString::number(n);
  return name;
}

// Excel's rule for widths in characters of the default font's digit (7 pixels, 5 of
// padding included in the stored width), which it keeps in 1/256 of a character.
int WidthCharsToPixels(double chars) {
  if (chars <= 0) return 0;
  // The inner trunc gives 18, and those 18/256 make up for what WidthPixelsToChars cuts off. A
  // width of 9.140625 gives (2340 + 18) / 256 * 7 = 64.47, so 64 pixels; without them it would
  // give 63.
  return static_cast<int>(std::trunc((256 * chars + std::trunc(128.0 / 7)) / 256 * 7));
}

double WidthPixelsToChars(int pixels) {
  if (pixels <= 0) return 0;
  // Rounds down to 1/256 of a character: 64 pixels are 2340.57 of these, kept as 2340, or
  // 9.140625.
  return std::trunc(pixels / 7.0 * 256) / 256;
}

QString ColumnLetters(int col) {
  QString name;
  // Letters have no zero digit, hence the c - 1: column 28 gives B, then 27 / 26 = 1 gives A, so
  // "AB". A column of 0 or less gives an empty name.
  for (int c = col; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
  return name;
}

QString CellText(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Text:
    case Cell::Error: return cell.text;
    case Cell::Number: return NumberText(cell.number);
    case Cell::Boolean: return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Cell::Empty: break;
  }
  return {};
}

QString BuiltInNumberFormat(int id) {
  // The position is the format's id. Ids 23 to 36 are null and yield an empty string, like ids out
  // of range. The backslash between question marks stops them from forming a trigraph.
  static const char* const codes[] = {
      "General", "0", "0.00", "#,##0", "#,##0.00", "\"$\"#,##0_);(\"$\"#,##0)",
      "\"$\"#,##0_);[Red](\"$\"#,##0)", "\"$\"#,##0.00_);(\"$\"#,##0.00)",
      "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)", "0%", "0.00%", "0.00E+00", "# ?/?", "# ?\?/?\?",
      "mm-dd-yy", "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm", "h:mm:ss",
      "m/d/yy h:mm", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, "#,##0_);(#,##0)", "#,##0_);[Red](#,##0)",
      "#,##0.00_);(#,##0.00)", "#,##0.00_);[Red](#,##0.00)",
      "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)",
      "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)",
      "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)",
      "_(\"$\"* #,##0.00_)_(\"$\"* \\(#,##0.00\\)_(\"$\"* \"-\"?\?_)_(@_)", "mm:ss", "[h]:mm:ss",
      "mm:ss.0", "##0.0E+0", "@"};
  if (id < 0 || id >= static_cast<int>(std::size(codes)) || !codes[id]) return {};
  return QString::fromLatin1(codes[id]);
}

namespace {

// Dollar signs and dots belong to a word, so "$B$12" and "1.5" each reach ShiftReference whole. A
// colon doesn't, so the two ends of a range are moved separately.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '.' || c == '\\'; }

// A column's letters as a number, 0 when they name none.
int ColumnNumber(QStringView letters) {
  // Three letters are enough for the last column, XFD, which is 16384. "AB" gives 1 * 26 + 2 = 28,
  // and "XFE" is already too far and gives 0.
  if (letters.isEmpty() || letters.size() > 3) return 0;
  int col = 0;
  for (QChar ch : letters) {
    if (ch.unicode() >= 128 || !ch.isLetter()) return 0;
    col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
  }
  return col <= 16384 ? col : 0;
}

// One reference part ("$B12", "C", "$7") moved; empty when it leaves the sheet.
QString ShiftReference(QStringView word, int rows, int cols, bool& isReference, bool rangeNeighbour) {
  isReference = false;
  qsizetype i = 0;
  const bool colAbsolute = i < word.size() && word[i] == '$';
  if (colAbsolute) ++i;
  const qsizetype lettersStart = i;
  while (i < word.size() && word[i].unicode() < 128 && word[i].isLetter()) ++i;
  const QStringView letters = word.mid(lettersStart, i - lettersStart);
  const bool rowAbsolute = i < word.size() && word[i] == '$';
  if (rowAbsolute) ++i;
  const qsizetype digitsStart = i;
  while (i < word.size() && word[i].isDigit()) ++i;
  // Anything left over means a name or a number, such as "TAX_1" or "1.5", which the caller then
  // copies unchanged.
  if (i != word.size()) return {};
  const QStringView digits = word.mid(digitsStart);
  int col = letters.isEmpty() ? 0 : ColumnNumber(letters);
  if (!letters.isEmpty() && col == 0) return {};
  // Digits too long for an int give 0, which the row check below rejects.
  const int row = digits.isEmpty() ? 0 : digits.toInt();
  if (letters.isEmpty() && digits.isEmpty()) return {};
  if ((letters.isEmpty() || digits.isEmpty()) && !rangeNeighbour) return {};  // a whole column or row only in a range
  // In "$7:$9" the dollar was taken for the column's. Leaving the word as it stands is correct,
  // since an absolute row doesn't move.
  if (letters.isEmpty() && colAbsolute) return {};
  if (!digits.isEmpty() && (row < 1 || row > 1048576)) return {};
  // Set before the moved position is checked, so that #REF! replaces a reference pushed off the
  // sheet instead of the old text staying.
  isReference = true;
  QString out;
  if (col > 0) {
    if (!colAbsolute) col += cols;
    if (col < 1 || col > 16384) return QStringLiteral("#REF!");
    out += colAbsolute ? QStringLiteral("$") : QString();
    out += ColumnLetters(col);
  }
  if (row > 0) {
    const int moved = rowAbsolute ? row : row + rows;
    if (moved < 1 || moved > 1048576) return QStringLiteral("#REF!");
    if (rowAbsolute) out += QLatin1Char('$');
    out += QString::number(moved);
  }
  return out;
}

// "A1:B3" gives rows 1 to 3 and columns 1 to 2, and a single cell gives both corners alike. Dollar
// signs and reversed corners are refused. The outputs may be partly written when it returns false.
bool ParseRange(QStringView ref, int& row1, int& col1, int& row2, int& col2) {
  const qsizetype colon = ref.indexOf(':');
  auto one = [](QStringView name, int& row, int& col) {
    qsizetype i = 0;
    while (i < name.size() && name[i].unicode() < 128 && name[i].isLetter()) ++i;
    col = ColumnNumber(name.left(i));
    bool ok = false;
    row = name.mid(i).toInt(&ok);
    return col > 0 && ok && row >= 1 && row <= 1048576;
  };
  if (colon < 0) {
    if (!one(ref, row1, col1)) return false;
    row2 = row1;
    col2 = col1;
    return true;
  }
  return one(ref.left(colon), row1, col1) && one(ref.mid(colon + 1), row2, col2) && row1 <= row2 && col1 <= col2;
}

}  // namespace

// Moves relative references and copies everything else. One row down and one column right,
// SUM(A1,$B2) becomes SUM(B2,$B3).
QString ShiftFormula(const QString& formula, int rows, int cols) {
  QString out;
  out.reserve(formula.size() + 8);
  qsizetype i = 0;
  const qsizetype n = formula.size();
  while (i < n) {
    const QChar c = formula[i];
    if (c == '"' || c == '\'') {
      // A text, or a quoted sheet name: copied whole, doubled quotes included.
      qsizetype j = i + 1;
      while (j < n) {
        if (formula[j] == c) {
          // A doubled quote stands for one quote inside the text, so it is stepped over as a pair.
          // With no closing quote, the rest of the formula is copied.
          if (j + 1 < n && formula[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      out += formula.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (c == '[') {
      // A table's structured reference or an outside workbook's number.
      int depth = 0;
      qsizetype j = i;
      for (; j < n; ++j) {
        if (formula[j] == '[') ++depth;
        else if (formula[j] == ']' && --depth == 0) break;
      }
      out += formula.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (!IsWordChar(c)) {
      out += c;
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && IsWordChar(formula[j])) ++j;
    const QStringView word = QStringView(formula).mid(i, j - i);
    // A word before a parenthesis is a function, so LOG10( isn't taken for column LOG, row 10. A
    // word before an exclamation mark is a sheet name and is kept for the same reason.
    const bool call = j < n && formula[j] == '(';
    const bool sheetName = j < n && formula[j] == '!';
    const bool afterName = i > 0 && (formula[i - 1].isLetterOrNumber());
    // Lets "A" and "C" in A:C count as whole columns; elsewhere a lone word or number is no
    // reference.
    const bool rangeNeighbour = (j < n && formula[j] == ':') || (i > 0 && formula[i - 1] == ':');
    bool isReference = false;
    QString moved;
    if (!call && !sheetName && !afterName) moved = ShiftReference(word, rows, cols, isReference, rangeNeighbour);
    out += isReference ? moved : word.toString();
    i = j;
  }
  return out;
}

// Gives a plain element, without the shared attributes, or an empty array when the element can't
// be read, which setFormula takes as no formula. Only the element's own text is moved.
QByteArray MovedFormula(QByteArrayView element, int rows, int cols) {
  try {
    const FormulaParts parts = ParseFormula(element);
    return FormulaElement(ShiftFormula(parts.text, rows, cols));
  } catch (const ReadError&) {
    return {};
  }
}

namespace {
int HexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
// The code of an escape "_xHHHH_" at `i`, -1 when there is none.
int EscapeAt(const QString& text, qsizetype i) {
  // The escape is 7 characters long with a lower-case x: "_x000D_" gives 13.
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return -1;
  int code = 0;
  for (int k = 2; k < 6; ++k) {
    const int d = HexDigit(text[i + k]);
    if (d < 0) return -1;
    code = code * 16 + d;
  }
  return code;
}
}  // namespace

QString DecodeEscapes(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int code = EscapeAt(text, i);
    if (code < 0) { out += text[i]; continue; }
    out += QChar(static_cast<char16_t>(code));
    // Six here and one from the loop step over the escape. The decoded character isn't looked at
    // again, so "_x005F_x000D_" becomes the literal text "_x000D_".
    i += 6;
  }
  return out;
}

QString EncodeEscapes(const QString& text) {
  QString out;
  bool changed = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Control characters other than tab, line feed and carriage return, and the codes FFFE and
    // FFFF, can't stand in XML 1.0.
    const bool unfit = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
    // An underscore that begins something looking like an escape is itself escaped, or
    // DecodeEscapes would turn that literal text into a character.
    if (!unfit && !(c == '_' && EscapeAt(text, i) >= 0)) {
      if (changed) out += text[i];
      continue;
    }
    // The copy is started at the first change, so text that needs no escape is returned as it
    // came.
    if (!changed) {
      out.reserve(text.size() + 16);
      out += QStringView(text).left(i);
      changed = true;
    }
    out += QStringLiteral("_x") + QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char('_');
  }
  return changed ? out : text;
}

// Whole numbers below 1e15 are printed as integers, which also turns -0 into "0". The range and
// finiteness checks keep the cast defined. Others get 15 significant digits, so 0.1 + 0.2 shows as
// 0.3.
QString NumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<long long>(value));
  return QString::number(value, 'g', 15);
}

int32_t IndexedColor(int index, int32_t fallback) {
  // As 0xRRGGBB; indexes 0 to 7 repeat the first eight.
  static const uint32_t palette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
      0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
      0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
      0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
      0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  if (index < 0 || index >= 64) return fallback;
  const uint32_t rgb = palette[index < 8 ? index : index - 8];
  // Swaps red and blue to give 0xBBGGRR. Index 10 reads entry 2, 0xFF0000, and returns 0x0000FF.
  return static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
}

// "mmm" is a date, "h:mm" is not, and "m/d/yy h:mm" is one because a day or year settles it
// whatever else is there.
bool FormatShowsDate(const QString& format) {
  // Codes outside quoted texts, escaped characters and brackets (colours, conditions, and
  // [h], [m], [s] of durations, which count as times). "m" is the minute beside an hour or
  // a second, else the month.
  bool day = false, month = false, time = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar ch = format[i].toLower();
    if (ch == u'"') {
      i = format.indexOf(u'"', i + 1);
      // Without a closing quote the search gives -1, and going on would start the scan over. The
      // codes seen so far decide.
      if (i < 0) break;
    } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
      // These three take the next character with them, so the d in "0\d" isn't a day.
      ++i;
    } else if (ch == u'[') {
      const qsizetype end = format.indexOf(u']', i + 1);
      if (end < 0) break;
      const QChar first = end > i + 1 ? format[i + 1].toLower() : QChar();
      time = time || first == u'h' || first == u'm' || first == u's';
      i = end;
    } else if (ch == u'd' || ch == u'y') {
      day = true;
    } else if (ch == u'm') {
      month = true;
    } else if (ch == u'h' || ch == u's') {
      time = true;
    }
  }
  return day || (month && !time);
}

// Judges by the content's first bytes alone. SVG is text whose tag may follow a prolog, so it is
// searched for in the first 256 bytes, after the fixed signatures have failed.
int PictureTypeOf(const QByteArray& bytes) {
  if (bytes.startsWith("\x89PNG")) return XLS_IMG_PNG;
  if (bytes.startsWith("\xFF\xD8")) return XLS_IMG_JPEG;
  if (bytes.startsWith("GIF8")) return XLS_IMG_GIF;
  if (bytes.startsWith("BM")) return XLS_IMG_BMP;
  // The length is given because the signature holds a zero byte, where a plain C string would end.
  if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4))) return XLS_IMG_TIFF;
  if (bytes.startsWith("\xD7\xCD\xC6\x9A")) return XLS_IMG_WMF;
  if (bytes.size() >= 44 && bytes.mid(40, 4) == " EMF") return XLS_IMG_EMF;
  if (bytes.left(256).contains("<svg")) return XLS_IMG_SVG;
  return XLS_IMG_UNKNOWN;
}

}  // namespace gridport
