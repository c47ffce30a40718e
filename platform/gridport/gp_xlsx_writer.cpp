// Writing .xlsx. A workbook read from a package is written back over what it kept: the other
// parts as they came, the styles part with the new styles appended, the workbook part with
// its sheet list renewed, each sheet's kept elements in the schema's order around what the
// model writes; content types and relationships are edited for the parts added or dropped.
// A workbook made here starts from the few parts every reader needs.
#include "gp_xlsx.h"
#include "gp_xml.h"

#include "gridport.h"
#include "platform/win/settings_file.h"

#include <QSet>

#include <zlib.h>

#include <charconv>
#include <cstring>
#include <cmath>
#include <map>

namespace gridport {

namespace {

constexpr char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// AddRelationship appends the short type name straight to this, so "image" gives
// ".../relationships/image" and the trailing slash has to stay.
constexpr char kDocRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The callers append suffixes such as "spreadsheetml.worksheet+xml", so the trailing dot belongs
// to the prefix.
constexpr char kTypePrefix[] = "application/vnd.openxmlformats-officedocument.";

// The index is the model's border code, so the order of the names is fixed: 1 is thin, 5 thick, 13
// slantDashDot. Code 0 and codes out of range give null, which BorderXml takes as a side without a
// line.
const char* BorderStyleName(int code) {
  static const char* names[] = {nullptr, "thin", "medium", "dashed", "dotted", "thick", "double",
                                "hair", "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot",
                                "mediumDashDotDot", "slantDashDot"};
  return code > 0 && code < 14 ? names[code] : nullptr;
}

// Null for 0 and for codes out of range; AlignmentXml then leaves the horizontal attribute out,
// which a reader takes as general alignment.
const char* HAlignName(int code) {
  static const char* names[] = {nullptr, "left", "center", "right", "fill", "justify",
                                "centerContinuous", "distributed"};
  return code > 0 && code < 8 ? names[code] : nullptr;
}

// Code 2 has no name because bottom is the format's default: AlignmentXml writes no vertical
// attribute for it.
const char* VAlignName(int code) {
  static const char* names[] = {"top", "center", nullptr, "justify", "distributed"};
  return code >= 0 && code < 5 ? names[code] : nullptr;
}

// The target of a relationship from a part in `folder` to `part`.
QString RelativeTarget(const QString& folder, const QString& part) {
  // An empty folder is a prefix of anything, so from the package root the whole part name is the
  // target.
  if (part.startsWith(folder)) return part.mid(folder.size());
  QString up;
  QString from = folder;
  // Goes up one folder at a time until the part lies below. From "xl/worksheets/" to
  // "xl/drawings/drawing1.xml" one step leaves "xl/", giving "../drawings/drawing1.xml". The
  // folder's trailing slash is cut before FolderOf, which would otherwise have no last name to
  // remove.
  while (!from.isEmpty() && !part.startsWith(from)) {
    from = FolderOf(from.left(from.size() - 1));
    up += QStringLiteral("../");
  }
  return up + part.mid(from.size());
}

QByteArray Escaped(const QString& text) {
  QByteArray out;
  AppendXmlEscaped(out, text);
  return out;
}

// to_chars gives the shortest text that reads back as the same double, with a point whatever the
// locale; the longest such text fits the 32 bytes.
void AppendNumber(QByteArray& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr - buffer);
}

QByteArray NumberBytes(double value) {
  QByteArray out;
  AppendNumber(out, value);
  return out;
}

void AppendCellName(QByteArray& out, int row, int col) {
  char letters[4];
  int n = 0;
  // Base 26 without a zero digit, hence the c - 1, and with the last letter found first. Column
  // 28: 27 % 26 = 1 gives B, 27 / 26 = 1 then gives A, and the loop below turns them round to AB.
  // The test on n keeps the buffer's bound.
  for (int c = col; c > 0 && n < 4; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n > 0) out += letters[--n];
  out += QByteArray::number(row);
}

// Edits of a part at byte offsets, applied from the last one back.
class Edits {
 public:
  void replace(qsizetype at, qsizetype length, QByteArray with) {
    // The running number is kept because std::sort does not preserve the order of edits at equal
    // offsets.
    edits_.push_back({at, length, std::move(with), edits_.size()});
  }
  void insert(qsizetype at, QByteArray with) { replace(at, 0, std::move(with)); }
  // Insertions at one place come out in the order they were made.
  QByteArray applyTo(QByteArray bytes) {
    // Working from the back, an edit moves no bytes that a later one addresses, so all offsets may
    // refer to the text as it was. At one offset the last made goes first: A then B inserted at 5
    // are applied as B, then A in front of it, giving AB. Ranges given to replace must not
    // overlap.
    std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
      return a.at != b.at ? a.at > b.at : a.order > b.order;
    });
    for (const Edit& e : edits_) bytes.replace(e.at, e.length, e.with);
    return bytes;
  }

 private:
  struct Edit { qsizetype at, length; QByteArray with; size_t order; };
  std::vector<Edit> edits_;
};

// The range of the root element's end tag (or of a root that closes itself).
struct RootEnd {
  // For a root that closes itself the range is just its "/>", so that an element can be opened by
  // replacing those two bytes; otherwise it is the whole end tag.
  qsizetype at = -1, length = 0;
  bool selfClosing = false;
  QByteArray name;
};
// Counts depth up to the tag that closes the root. Text that ends before that throws ReadError,
// which XlsxBytes turns into an empty result.
RootEnd FindRootEnd(const QByteArray& xml) {
  XmlCursor cursor(xml);
  RootEnd end;
  int depth = 0;
  while (cursor.next() != XmlCursor::End) {
    if (cursor.token() == XmlCursor::StartTag) {
      if (depth == 0) {
        end.name = cursor.qualifiedName().toByteArray();
        if (cursor.emptyElement()) {
          end.selfClosing = true;
          end.at = cursor.tokenEnd() - 2;
          end.length = 2;
          return end;
        }
      }
      // Elements that close themselves are counted too, which relies on the cursor giving an
      // EndTag token for them as well.
      ++depth;
    } else if (cursor.token() == XmlCursor::EndTag && --depth == 0) {
      end.at = cursor.tokenBegin();
      end.length = cursor.tokenEnd() - cursor.tokenBegin();
      return end;
    }
  }
  throw ReadError();
}

// The root element with an end tag of its own, where it closed itself.
QByteArray WithRootEnd(const QByteArray& xml) {
  const RootEnd end = FindRootEnd(xml);
  if (!end.selfClosing) return xml;
  QByteArray out = xml;
  return out.replace(end.at, end.length, "></" + end.name + ">");
}

// `content` added as the root element's last children.
QByteArray AppendToRoot(const QByteArray& xml, const QByteArray& content) {
  // With nothing to add the bytes are not even parsed, so broken XML raises no error on this path.
  if (content.isEmpty()) return xml;
  const RootEnd end = FindRootEnd(xml);
  QByteArray out = xml;
  // A root such as <Relationships/> has no inside yet: its "/>" becomes ">", the content and an
  // end tag under the same qualified name.
  if (end.selfClosing) out.replace(end.at, end.length, ">" + content + "</" + end.name + ">");
  else out.insert(end.at, content);
  return out;
}

// The elements named `name` for which `drop` holds, taken out.
template <typename Drop>
QByteArray RemoveElements(const QByteArray& xml, const char* name, Drop drop) {
  XmlCursor cursor(xml);
  Edits edits;
  while (cursor.next() != XmlCursor::End) {
    if (!cursor.isStart(name)) continue;
    const qsizetype start = cursor.tokenBegin();
    // The predicate has to see the cursor while it is on the start tag; skipElement then moves it
    // past the element and gives the end of the range. The edits wait until the scan is over,
    // since the cursor reads the same bytes.
    const bool remove = drop(cursor);
    const qsizetype end = cursor.skipElement();
    if (remove) edits.replace(start, end - start, {});
  }
  return edits.applyTo(xml);
}

// ---- relationships and content types

QString AddRelationship(QByteArray& rels, const char* type, const QString& target) {
  QSet<QString> ids;
  XmlCursor cursor(rels);
  while (cursor.next() != XmlCursor::End)
    if (cursor.isStart("Relationship")) ids << cursor.attributeText("Id");
  // Starts from the count of ids as a likely free number and goes up past those in use: with rId1
  // and rId3 present it tries rId3, finds it taken and settles on rId4.
  int n = static_cast<int>(ids.size()) + 1;
  while (ids.contains(QStringLiteral("rId%1").arg(n))) ++n;
  const QString id = QStringLiteral("rId%1").arg(n);
  // Appending comes after the cursor has finished, as it replaces the bytes the cursor was
  // reading. The id returned is what the caller must write in the part that refers to the target.
  rels = AppendToRoot(rels, "<Relationship Id=\"" + id.toUtf8() + "\" Type=\"" + QByteArray(kDocRel) + type +
                                "\" Target=\"" + Escaped(target) + "\"/>");
  return id;
}

// The target part of the first relationship of that type, empty when there is none.
QString RelationshipTarget(const QByteArray& rels, const char* type, const QString& folder) {
  // Types are compared by their last path segment, so the match does not depend on which namespace
  // the URI begins with. External targets are passed over because they name no part of the
  // package.
  XmlCursor cursor(rels);
  while (cursor.next() != XmlCursor::End)
    if (cursor.isStart("Relationship") && cursor.attributeText("Type").section('/', -1) == QLatin1String(type) &&
        cursor.attribute("TargetMode") != "External")
      return ResolveTarget(folder, cursor.attributeText("Target"));
  return {};
}

// Takes out all relationships of the type, external ones included, where RelationshipTarget stops
// at the first internal one.
QByteArray RemoveRelationships(const QByteArray& rels, const char* type) {
  return RemoveElements(rels, "Relationship", [&](const XmlCursor& c) {
    return c.attributeText("Type").section('/', -1) == QLatin1String(type);
  });
}

// Part names carry a leading slash in the content types but none elsewhere in this code. An
// override already there for the part is left alone, even if its content type differs.
void AddOverride(QByteArray& types, const QString& part, const QByteArray& contentType) {
  const QString name = '/' + part;
  XmlCursor cursor(types);
  while (cursor.next() != XmlCursor::End)
    if (cursor.isStart("Override") && cursor.attributeText("PartName") == name) return;
  types = AppendToRoot(types, "<Override PartName=\"" + Escaped(name) + "\" ContentType=\"" + contentType + "\"/>");
}

// Extensions are matched without regard to case, so an existing "PNG" entry serves "png" and no
// second default for the same extension is added.
void AddDefault(QByteArray& types, const QString& extension, const QByteArray& contentType) {
  XmlCursor cursor(types);
  while (cursor.next() != XmlCursor::End)
    if (cursor.isStart("Default") && cursor.attributeText("Extension").compare(extension, Qt::CaseInsensitive) == 0) return;
  types = AppendToRoot(types, "<Default Extension=\"" + Escaped(extension) + "\" ContentType=\"" + contentType + "\"/>");
}

// Removes the part's own entry; a default for its extension stays, since other parts may depend on
// it.
QByteArray RemoveOverride(const QByteArray& types, const QString& part) {
  const QString name = '/' + part;
  return RemoveElements(types, "Override", [&](const XmlCursor& c) { return c.attributeText("PartName") == name; });
}

// ---- styles

QByteArray FontXml(const CellStyle& s) {
  // The bytes also serve as the key by which StylesXml recognises a font it has already added, so
  // equal styles must give equal bytes. The same holds for FillXml and BorderXml.
  QByteArray font = "<font>";
  if (s.bold) font += "<b/>";
  if (s.italic) font += "<i/>";
  if (s.strikeOut) font += "<strike/>";
  if (s.underline) font += "<u/>";
  font += "<sz val=\"" + NumberBytes(s.fontSize) + "\"/><color rgb=\"" + ColorToArgb(s.fontColor).toLatin1() +
          "\"/><name val=\"" + Escaped(s.fontName) + "\"/></font>";
  return font;
}

QByteArray FillXml(const CellStyle& s) {
  // A negative color means no fill. In a solid pattern the visible color is the foreground one,
  // which is why the fill color goes to fgColor.
  if (s.fillColor < 0) return "<fill><patternFill patternType=\"none\"/></fill>";
  return "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + ColorToArgb(s.fillColor).toLatin1() +
         "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
}

QByteArray BorderXml(const CellStyle& s) {
  QByteArray border = "<border>";
  static const char* sides[] = {"left", "right", "top", "bottom"};
  static const int sideIndex[] = {0, 2, 1, 3};  // the file's order of the sides
  for (int k = 0; k < 4; ++k) {
    // The model keeps its sides as left, top, right, bottom while the file wants left, right, top,
    // bottom; so k = 1, the right side, reads index 2.
    const int i = sideIndex[k];
    // The file lists a side without a line as an empty element, and its color is then not written.
    if (const char* style = BorderStyleName(s.borderStyle[i]))
      border += QByteArray("<") + sides[k] + " style=\"" + style + "\"><color rgb=\"" +
                ColorToArgb(s.borderColor[i]).toLatin1() + "\"/></" + sides[k] + ">";
    else
      border += QByteArray("<") + sides[k] + "/>";
  }
  return border + "<diagonal/></border>";
}

QByteArray AlignmentXml(const CellStyle& s) {
  const char* h = HAlignName(s.hAlign);
  const char* v = VAlignName(s.vAlign);
  // Everything at its default needs no element at all; StylesXml takes the empty result as "no
  // alignment".
  if (!h && s.vAlign == 2 && !s.wrap && s.rotation == 0) return {};
  QByteArray xml = "<alignment";
  if (h) xml += QByteArray(" horizontal=\"") + h + '"';
  if (s.vAlign != 2 && v) xml += QByteArray(" vertical=\"") + v + '"';
  if (s.wrap) xml += " wrapText=\"1\"";
  // The file has no negative angles: 0 to 90 stand as they are and downward turns are stored as 90
  // plus the angle. So 45 stays 45, -45 becomes 135, and values beyond a right angle are held at
  // 90 or 180.
  if (s.rotation > 0) xml += " textRotation=\"" + QByteArray::number(std::min(s.rotation, 90)) + '"';
  if (s.rotation < 0) xml += " textRotation=\"" + QByteArray::number(90 - std::max(s.rotation, -90)) + '"';
  return xml + "/>";
}

// Compares exactly the fields that FontXml writes. A field added to one must be added to the
// other, or a style changed in that field alone would keep the old font.
bool SameFont(const CellStyle& a, const CellStyle& b) {
  return a.fontName == b.fontName && a.fontSize == b.fontSize && a.fontColor == b.fontColor && a.bold == b.bold &&
         a.italic == b.italic && a.underline == b.underline && a.strikeOut == b.strikeOut;
}
// The color of a side counts even where the side has no line, so two borders may differ here and
// still give the same XML.
bool SameBorder(const CellStyle& a, const CellStyle& b) {
  return std::equal(a.borderStyle, a.borderStyle + 4, b.borderStyle) && std::equal(a.borderColor, a.borderColor + 4, b.borderColor);
}
// These are the fields AlignmentXml writes, and the two have to stay in step.
bool SameAlignment(const CellStyle& a, const CellStyle& b) {
  return a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.wrap == b.wrap && a.rotation == b.rotation;
}

// StylesXml builds on these counts: the one xf is style 0, and new fonts and borders are numbered
// from 1, new fills from 2. The format reserves the first two fills for none and gray125, so both
// must be here.
const char kMadeStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// The styles part: the file's as it came, the styles made since appended with the fonts,
// fills, borders and number formats they need (those of the style they came from where
// they did not change).
QByteArray StylesXml(const Workbook& book) {
  const FileStyles& file = book.fileStyles;
  const bool made = file.xml.isEmpty();
  // A style's index in the book is its index among the cell formats, which is also what cells
  // write as their s attribute. The first fileCount styles are those of the part itself; the rest
  // are to be appended in the same order.
  const size_t fileCount = made ? 1 : file.formats.size();
  // The sections a part lacks may have to go in before the root's end tag, so the root needs one.
  const QByteArray xml = WithRootEnd(made ? QByteArray(kMadeStyles) : file.xml);
  if (book.styles.size() <= fileCount) return xml;

  // Used to find the place of a missing section, so it has to follow the schema's sequence.
  static const char* const order[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                                      "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};
  struct Section {
    qsizetype start = -1, startEnd = 0, end = 0;  // start tag, its end, the end tag's start
    bool selfClosing = false;
    // Counted from the elements themselves, since new indexes follow on from it and the count
    // attribute in the file may be absent or wrong.
    int children = 0;
    QByteArray startAttributes;
  };
  std::map<QByteArray, Section> sections;
  qsizetype rootEnd = -1;
  {
    XmlCursor cursor(xml);
    int depth = 0;
    Section* current = nullptr;
    while (cursor.next() != XmlCursor::End) {
      if (cursor.token() == XmlCursor::StartTag) {
        ++depth;
        if (depth == 2) {
          // The pointer stays valid as further sections come in, because inserting into a std::map
          // does not move its nodes.
          current = &sections[cursor.name().toByteArray()];
          current->start = cursor.tokenBegin();
          current->startEnd = cursor.tokenEnd();
          current->selfClosing = cursor.emptyElement();
          current->startAttributes = AttributesExcept(cursor, {"count"});
        } else if (depth == 3 && current) {
          ++current->children;
        }
      } else if (cursor.token() == XmlCursor::EndTag) {
        if (depth == 2 && current) current->end = cursor.tokenBegin();
        if (depth == 1) rootEnd = cursor.tokenBegin();
        --depth;
      }
    }
    // Without the root's end there is nowhere to insert; the throw makes the whole save give an
    // empty result.
    if (rootEnd < 0) throw ReadError();
  }

  std::vector<FileStyles::Format> formats = file.formats;
  if (made) formats = {{0, 0, 0, 0, "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"}};
  QHash<QByteArray, int> newFonts, newFills, newBorders;
  QByteArray fontsXml, fillsXml, bordersXml, formatsXml, xfsXml;
  // Looking up a missing section with [] creates an empty one whose start is -1. That is why grow
  // tests the start as well as the map entry.
  int fontCount = sections["fonts"].children, fillCount = sections["fills"].children;
  int borderCount = sections["borders"].children;
  int formatCount = sections["numFmts"].children;
  // Ids below 164 are left to built-in formats. New ones go above the highest the file uses: if
  // that is 170, the next is 171.
  int nextFormat = 164;
  for (auto it = file.numberFormats.begin(); it != file.numberFormats.end(); ++it) nextFormat = std::max(nextFormat, it.key() + 1);
  // The reverse of the file's table, from code to id, so that a style using a code the file
  // already defines takes that id and adds no second definition.
  QHash<QString, int> codes;
  for (auto it = file.numberFormats.begin(); it != file.numberFormats.end(); ++it) codes.insert(it.value(), it.key());
  // Gives the item's index in the finished list, adding it when it is new. With 3 fonts in the
  // file the first new font gets 3 and the next 4, while the same bytes met again give 3.
  auto intern = [](QHash<QByteArray, int>& table, QByteArray& list, int& count, const QByteArray& item) {
    auto it = table.constFind(item);
    if (it != table.constEnd()) return it.value();
    list += item;
    table.insert(item, count);
    return count++;
  };
  // A part without cell formats gives no base: every part of a style is written anew.
  const CellStyle none = [] {
    CellStyle s;
    s.fontName.clear();
    s.fontSize = -1;
    s.fillColor = -2;
    s.borderStyle[0] = -1;
    s.hAlign = -1;
    s.numberFormat = QStringLiteral("\x01");
    return s;
  }();
  const FileStyles::Format noFormat{0, 0, 0, 0, "<xf xfId=\"0\"/>"};
  for (size_t i = fileCount; i < book.styles.size(); ++i) {
    const CellStyle& s = book.styles[i];
    // The style this one was made from, when that is one of the file's; otherwise style 0 stands
    // in as the base.
    const int baseIndex = s.source >= 0 && static_cast<size_t>(s.source) < fileCount ? s.source : 0;
    const bool hasBase = fileCount > 0;
    const CellStyle& base = hasBase ? book.styles[baseIndex] : none;
    const FileStyles::Format& baseFormat = hasBase ? formats[baseIndex] : noFormat;
    // An unchanged font keeps the file's own id, and with it whatever the file's font holds that
    // FontXml would not write. Fill and border follow the same plan.
    const int font = SameFont(s, base) ? baseFormat.font : intern(newFonts, fontsXml, fontCount, FontXml(s));
    // Clearing a fill needs no new entry, as fill 0 is the format's "none"; an entry is written
    // for it just where the part has no fills at all.
    const int fill = s.fillColor == base.fillColor ? baseFormat.fill
                     : s.fillColor < 0 && fillCount > 0 ? 0
                                                        : intern(newFills, fillsXml, fillCount, FillXml(s));
    const int border = SameBorder(s, base) ? baseFormat.border : intern(newBorders, bordersXml, borderCount, BorderXml(s));
    int format = baseFormat.numberFormat;
    if (s.numberFormat != base.numberFormat) {
      format = -1;
      if (s.numberFormat.isEmpty() || s.numberFormat == QLatin1String("General")) format = 0;
      // Looked up in order: the built-in ids, the file's codes and those added here, then a new
      // id. Each step runs only while format is still negative.
      for (int id = 1; id < 50 && format < 0; ++id)
        if (BuiltInNumberFormat(id) == s.numberFormat) format = id;
      if (format < 0) format = codes.value(s.numberFormat, -1);
      if (format < 0) {
        format = nextFormat++;
        // Recorded at once, so that the next style with this code shares the id.
        codes.insert(s.numberFormat, format);
        formatsXml += "<numFmt numFmtId=\"" + QByteArray::number(format) + "\" formatCode=\"" + Escaped(s.numberFormat) + "\"/>";
        ++formatCount;
      }
    }
    // The base format's other attributes and children (protection, quote prefix) stay.
    QByteArray alignment, rest, attributes;
    XmlCursor cursor(baseFormat.xml);
    if (cursor.next() == XmlCursor::StartTag) {
      // The ids and apply flags are written anew below; left in the copied attributes they would
      // appear twice, which is not well-formed XML.
      attributes = AttributesExcept(cursor, {"numFmtId", "fontId", "fillId", "borderId", "applyNumberFormat",
                                             "applyFont", "applyFill", "applyBorder", "applyAlignment"});
      if (!cursor.emptyElement()) {
        while (cursor.next() != XmlCursor::End) {
          if (cursor.token() != XmlCursor::StartTag) continue;
          // The alignment is held apart because it may be replaced below and because the schema
          // puts it ahead of protection and the other children.
          const bool isAlignment = cursor.is("alignment");
          const QByteArray element = cursor.elementBytes();
          (isAlignment ? alignment : rest) += element;
        }
      }
    }
    // The new alignment may be empty, which takes the base format's element away when the style
    // went back to the defaults.
    if (!SameAlignment(s, base)) alignment = AlignmentXml(s);
    // The apply flags are all set so that a reader goes by the ids given here and not by those of
    // the named style the format is tied to.
    QByteArray xf = "<xf numFmtId=\"" + QByteArray::number(format) + "\" fontId=\"" + QByteArray::number(font) +
                    "\" fillId=\"" + QByteArray::number(fill) + "\" borderId=\"" + QByteArray::number(border) + '"' +
                    attributes +
                    " applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"";
    // A cell format refers to an entry of cellStyleXfs; where the base named none, the first is
    // taken.
    if (!attributes.contains("xfId=")) xf += " xfId=\"0\"";
    xf += alignment.isEmpty() && rest.isEmpty() ? QByteArray("/>") : ">" + alignment + rest + "</xf>";
    xfsXml += xf;
  }

  Edits edits;
  // Covers the file's formats and the appended ones, as the loop above added one xf for each style
  // from fileCount on.
  const int xfCount = static_cast<int>(book.styles.size());
  auto grow = [&](const char* name, const QByteArray& items, int count) {
    // With nothing to add, the section is left untouched, its count attribute included.
    if (items.isEmpty()) return;
    const auto found = sections.find(name);
    if (found == sections.end() || found->second.start < 0) {
      // A section the part lacks goes before the first one that follows it in the schema.
      qsizetype at = rootEnd;
      bool after = false;
      for (const char* other : order) {
        if (QByteArrayView(other) == QByteArrayView(name)) { after = true; continue; }
        const auto next = sections.find(other);
        if (after && next != sections.end() && next->second.start >= 0) { at = next->second.start; break; }
      }
      edits.insert(at, QByteArray("<") + name + " count=\"" + QByteArray::number(count) + "\">" + items + "</" + name + ">");
      return;
    }
    const Section& s = found->second;
    // The start tag is rewritten for the new count, with its other attributes carried over.
    const QByteArray start = QByteArray("<") + name + " count=\"" + QByteArray::number(count) + '"' + s.startAttributes + '>';
    if (s.selfClosing) {
      edits.replace(s.start, s.startEnd - s.start, start + items + "</" + name + ">");
    } else {
      edits.replace(s.start, s.startEnd - s.start, start);
      edits.insert(s.end, items);
    }
  };
  // These calls must stay in schema order. A missing numFmts is inserted at the start of fonts,
  // the very offset where the fonts' start tag is replaced; since later edits are applied first,
  // the tag is replaced and then the insertion lands before it. The other way round, the
  // replacement would overwrite inserted bytes.
  grow("numFmts", formatsXml, formatCount);
  grow("fonts", fontsXml, fontCount);
  grow("fills", fillsXml, fillCount);
  grow("borders", bordersXml, borderCount);
  grow("cellXfs", xfsXml, xfCount);
  return edits.applyTo(xml);
}

// The package as a zip archive made in memory, each part deflated as it is given, so that
// a sheet's XML never needs to be whole in memory beside the model. Entries carry their sizes
// in the local headers (patched once a part ends) and UTF-8 names; a part or an archive past
// 4 GiB (which would need zip64) fails the save.
class ZipWriter {
 public:
  ZipWriter() {
    // The negative window size asks for raw deflate data without zlib's header and checksum, as
    // zip entries require. A failed start is remembered and comes out as an empty archive in
    // finish.
    failed_ = deflateInit2(&stream_, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK;
  }
  ~ZipWriter() { deflateEnd(&stream_); }
  // The object owns zlib's state, which the destructor frees; a copy would free it a second time.
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool has(const QString& name) const { return names_.contains(name); }
  void add(const QString& name, const QByteArray& bytes) {
    begin(name);
    write(bytes);
    end();
  }
  // A part given in pieces: begin, write as often as needed, end.
  void begin(const QString& name) {
    // Names are recorded but not checked for repeats, so a caller gives each one once or asks has
    // first. One part is open at a time: write and end work on the last entry.
    names_.insert(name);
    // The offset is taken before the header is appended, so it points at the local header, as the
    // central directory needs. The sizes are zero until end knows them.
    Entry entry{name.toUtf8(), static_cast<quint64>(out_.size()), crc32(0, nullptr, 0), 0, 0};
    header(out_, 0x04034b50, entry, false);
    entries_.push_back(entry);
    // The parts share one zlib stream; the reset makes the next one decompressible by itself.
    deflateReset(&stream_);
  }
  void write(QByteArrayView bytes) {
    Entry& entry = entries_.back();
    // Checksum and size are those of the bytes before compression; the packed size is worked out
    // in end.
    entry.crc = crc32_z(entry.crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size()));
    entry.size += static_cast<quint64>(bytes.size());
    deflateChunk(bytes, Z_NO_FLUSH);
  }
  void end() {
    // The compressor may still hold data, so it is drained before the packed size is measured.
    deflateChunk({}, Z_FINISH);
    Entry& entry = entries_.back();
    // 30 is the length of a local header's fixed fields, with the name following. With an offset
    // of 100, an 8-byte name and 338 bytes in the archive, 338 - 100 - 30 - 8 leaves 200 packed
    // bytes.
    entry.packed = static_cast<quint64>(out_.size()) - entry.offset - 30 - static_cast<quint64>(entry.name.size());
    QByteArray fixed;
    header(fixed, 0x04034b50, entry, false);
    // The new header has the same name and so the same length as the placeholder, and can be
    // copied over it without moving the data behind.
    std::memcpy(out_.data() + entry.offset, fixed.constData(), static_cast<size_t>(fixed.size()));
  }
  // The archive's bytes; empty when it could not be made.
  QByteArray finish() {
    // To be called once, after the last end: the directory begins where the last part stopped, and
    // its entries repeat the local headers with the offsets added.
    const quint64 directory = static_cast<quint64>(out_.size());
    for (const Entry& entry : entries_) header(out_, 0x02014b50, entry, true);
    const quint64 directorySize = static_cast<quint64>(out_.size()) - directory;
    put32(out_, 0x06054b50);
    put16(out_, 0);
    put16(out_, 0);
    put16(out_, static_cast<quint16>(entries_.size()));
    put16(out_, static_cast<quint16>(entries_.size()));
    put32(out_, static_cast<quint32>(directorySize));
    put32(out_, static_cast<quint32>(directory));
    put16(out_, 0);
    // Tested last because header may set failed_ while the directory is written. Counts or offsets
    // cut to 16 or 32 bits above do no harm, as such an archive is discarded here.
    if (failed_ || entries_.size() > 0xFFFF || static_cast<quint64>(out_.size()) > 0xFFFFFFFFu) return {};
    // Moves the buffer out to spare a copy of the whole package, which leaves the writer unfit for
    // further parts.
    return std::move(out_);
  }

 private:
  struct Entry {
    QByteArray name;
    quint64 offset;
    uLong crc;
    quint64 size, packed;
  };
  // Zip fields are little-endian; writing byte by byte makes that independent of the machine.
  static void put16(QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
  static void put32(QByteArray& out, quint32 v) { put16(out, quint16(v & 0xFFFF)); put16(out, quint16(v >> 16)); }
  // A local header, or with `central` the entry of the central directory.
  void header(QByteArray& out, quint32 signature, const Entry& e, bool central) {
    // The fields are 32 bits wide, so a larger value fails the archive instead of being written
    // cut short.
    if (e.size > 0xFFFFFFFFu || e.packed > 0xFFFFFFFFu || e.offset > 0xFFFFFFFFu) failed_ = true;
    put32(out, signature);
    // The directory entry has one more field in front, the version that made it; after that the
    // two layouts agree up to the extra field's length.
    if (central) put16(out, 20);
    put16(out, 20);       // version needed: deflate
    put16(out, 0x0800);   // the name is UTF-8
    put16(out, 8);        // deflated
    // A fixed time keeps the clock out of the bytes. In the date 0x21 the low five bits are day 1,
    // the next four month 1, and the year counts from 1980.
    put16(out, 0);        // 00:00
    put16(out, 0x21);     // 1 January 1980
    put32(out, static_cast<quint32>(e.crc));
    put32(out, static_cast<quint32>(e.packed));
    put32(out, static_cast<quint32>(e.size));
    put16(out, static_cast<quint16>(e.name.size()));
    put16(out, 0);        // no extra field
    if (central) {
      put16(out, 0);      // no comment
      put16(out, 0);      // disk
      put16(out, 0);      // internal attributes
      put32(out, 0);      // external attributes
      put32(out, static_cast<quint32>(e.offset));
    }
    out += e.name;
  }
  void deflateChunk(QByteArrayView bytes, int flush) {
    // After a failure further writes do nothing, so callers need not check until finish returns.
    if (failed_) return;
    // zlib declares its input pointer non-const but does not write through it.
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    char buffer[64 * 1024];
    int result = Z_OK;
    // A full output buffer means more may be waiting, so it goes round again. When finishing, a
    // partly filled buffer is not enough: the loop runs until zlib reports the end of the stream.
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(buffer);
      stream_.avail_out = sizeof buffer;
      result = deflate(&stream_, flush);
      // Other codes are no failure here: when the last round filled the buffer exactly and nothing
      // is left, zlib answers Z_BUF_ERROR and the loop ends by itself.
      if (result == Z_STREAM_ERROR) { failed_ = true; return; }
      out_.append(buffer, static_cast<qsizetype>(sizeof buffer - stream_.avail_out));
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  }

  // Zeroed so that zlib finds null allocator fields and uses its own allocation.
  z_stream stream_{};
  QByteArray out_;
  std::vector<Entry> entries_;
  QSet<QString> names_;
  bool failed_ = false;
};

// ---- shared strings

class SharedStrings {
 public:
  explicit SharedStrings(const Workbook& book) : book_(book) {}
  int indexOf(const Cell& cell) {
    // A cell that still has its index keeps its entry, rich text included. The cell's text is not
    // compared, so code that changes the text must also reset the index.
    if (cell.sharedString >= 0 && cell.sharedString < book_.sharedStrings.size()) return cell.sharedString;
    // The index is built at the first cell without a usable entry of its own, so a book with no
    // new text does not pay for it.
    if (!indexed_) {
      // Rich strings stay out, or plain text with the same letters would take on their formatting.
      // Of equal plain strings the first one's index is kept.
      for (qsizetype i = 0; i < book_.sharedStrings.size(); ++i)
        if (!book_.richStrings.contains(static_cast<int>(i)) && !index_.contains(book_.sharedStrings[i]))
          index_.insert(book_.sharedStrings[i], static_cast<int>(i));
      indexed_ = true;
    }
    auto it = index_.constFind(cell.text);
    if (it != index_.constEnd()) return it.value();
    // New strings are numbered after the book's: with 10 in the book and 2 added, the next one is
    // 12. The order of added_ must therefore match the order in which xml writes them.
    const int id = static_cast<int>(book_.sharedStrings.size() + added_.size());
    index_.insert(cell.text, id);
    added_ << cell.text;
    return id;
  }
  // Complete only after all sheets are written, since indexOf adds strings as cells go out. An
  // entry's position is its index, so none of the book's strings may be left out, even if no cell
  // uses it now.
  QByteArray xml() const {
    QByteArray out = kDeclaration;
    out += "<sst xmlns=\"" + QByteArray(kMain) + "\" uniqueCount=\"" +
           QByteArray::number(book_.sharedStrings.size() + added_.size()) + "\">";
    for (qsizetype i = 0; i < book_.sharedStrings.size(); ++i) {
      const auto rich = book_.richStrings.constFind(static_cast<int>(i));
      if (rich != book_.richStrings.constEnd()) out += "<si>" + rich.value() + "</si>";
      else append(out, book_.sharedStrings[i]);
    }
    for (const QString& text : added_) append(out, text);
    return out + "</sst>";
  }

 private:
  static void append(QByteArray& out, const QString& text) {
    // XML readers may trim white space at the ends of the text unless the element asks for it to
    // be preserved.
    const bool keepSpaces = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    out += keepSpaces ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendXmlEscaped(out, EncodeEscapes(text));
    out += "</t></si>";
  }

  const Workbook& book_;
  QHash<QString, int> index_;
  bool indexed_ = false;
  QStringList added_;
};

// ---- sheets

// <cols>: the runs as read where the model's widths did not change, the changed columns
// split out with their new widths, and the columns given widths here.
QByteArray ColumnsXml(const Sheet& sheet) {
  struct Out { int first, last; QByteArray attributes; };
  std::vector<Out> out;
  std::vector<int> covered;
  // A width of 0 pixels is how the model marks a hidden column, so the hidden attribute goes with
  // it.
  auto widthAttributes = [](int pixels) {
    return " width=\"" + NumberBytes(WidthPixelsToChars(pixels)) + '"' + (pixels == 0 ? QByteArray(" hidden=\"1\"") : QByteArray()) +
           " customWidth=\"1\"";
  };
  for (const ColumnRun& run : sheet.columns) {
    std::vector<int> changed;
    // A run with a width of its own has changed wherever the model holds another width or none. A
    // run without one, marked by a negative value, has changed wherever the model holds a width at
    // all.
    if (run.pixels >= 0) {
      for (int c = run.first; c <= run.last; ++c) {
        const auto it = sheet.colWidths.find(c);
        if (it == sheet.colWidths.end() || it->second != run.pixels) changed.push_back(c);
      }
    } else {
      for (auto it = sheet.colWidths.lower_bound(run.first); it != sheet.colWidths.end() && it->first <= run.last; ++it)
        changed.push_back(it->first);
    }
    // Cuts the run at its changed columns. For a run 2 to 6 with 4 changed this gives 2 to 3 as
    // read, 4 with its new width, and 5 to 6 as read.
    int from = run.first;
    for (int c : changed) {
      if (c > from) out.push_back({from, c - 1, run.attributes});
      const auto it = sheet.colWidths.find(c);
      // The run's other attributes, such as its style, stay on the split-off column. If the model
      // no longer holds a width for it, the old width goes and none takes its place.
      QByteArray attributes = FilterAttributes(run.attributes, {"width", "customWidth", "hidden"});
      if (it != sheet.colWidths.end()) attributes += widthAttributes(it->second);
      out.push_back({c, c, attributes});
      from = c + 1;
    }
    if (from <= run.last) out.push_back({from, run.last, run.attributes});
    // Holds pairs of first and last column, which the loop below reads two at a time.
    covered.push_back(run.first);
    covered.push_back(run.last);
  }
  for (const auto& [col, pixels] : sheet.colWidths) {
    bool inRun = false;
    for (size_t k = 0; k + 1 < covered.size(); k += 2)
      if (col >= covered[k] && col <= covered[k + 1]) { inRun = true; break; }
    if (!inRun) out.push_back({col, col, widthAttributes(pixels)});
  }
  // The schema does not allow a <cols> without a column in it, so the element is left out
  // altogether.
  if (out.empty()) return {};
  // Columns outside the runs were added behind them, while the file wants the ranges in ascending
  // order.
  std::stable_sort(out.begin(), out.end(), [](const Out& a, const Out& b) { return a.first < b.first; });
  QByteArray xml = "<cols>";
  for (const Out& o : out)
    xml += "<col min=\"" + QByteArray::number(o.first) + "\" max=\"" + QByteArray::number(o.last) + '"' + o.attributes + "/>";
  return xml + "</cols>";
}

QByteArray SheetViewsXml(const Sheet& sheet, bool selected) {
  const bool panesKept = sheet.freezeRow == sheet.readFreezeRow && sheet.freezeCol == sheet.readFreezeCol;
  // With panes and selection as read, the kept element goes back byte for byte.
  if (!sheet.views.isEmpty() && panesKept && selected == sheet.readSelected) return sheet.views;
  QByteArray attributes = " workbookViewId=\"0\"";
  qsizetype start = -1, startEnd = 0, end = 0;
  bool selfClosing = false;
  if (!sheet.views.isEmpty()) {
    XmlCursor cursor(sheet.views);
    while (cursor.next() != XmlCursor::End)
      if (cursor.isStart("sheetView")) {
        // The first view supplies the attributes, with tabSelected taken out because it is set
        // anew from the argument; any further views stay as they are.
        attributes = AttributesExcept(cursor, {"tabSelected"});
        start = cursor.tokenBegin();
        startEnd = cursor.tokenEnd();
        selfClosing = cursor.emptyElement();
        end = cursor.skipElement();
        break;
      }
  }
  QByteArray view = "<sheetView";
  if (selected) view += " tabSelected=\"1\"";
  view += attributes;
  if (start >= 0 && panesKept) {
    // Only the selection changed: the view's children stay.
    QByteArray views = sheet.views;
    return views.replace(start, startEnd - start, view + (selfClosing ? "/>" : ">"));
  }
  // freezeRow and freezeCol name the first row and column that scroll, so 0 and 1 both mean no
  // split. freezeRow 3 with freezeCol 1 gives ySplit 2, topLeftCell A3 and the pane bottomLeft.
  if (sheet.freezeRow > 1 || sheet.freezeCol > 1) {
    view += "><pane";
    if (sheet.freezeCol > 1) view += " xSplit=\"" + QByteArray::number(sheet.freezeCol - 1) + '"';
    if (sheet.freezeRow > 1) view += " ySplit=\"" + QByteArray::number(sheet.freezeRow - 1) + '"';
    view += " topLeftCell=\"";
    AppendCellName(view, std::max(1, sheet.freezeRow), std::max(1, sheet.freezeCol));
    view += "\" activePane=\"";
    view += sheet.freezeRow > 1 && sheet.freezeCol > 1 ? "bottomRight" : sheet.freezeRow > 1 ? "bottomLeft" : "topRight";
    view += "\" state=\"frozen\"/></sheetView>";
  } else {
    view += "/>";
  }
  if (start < 0) return "<sheetViews>" + view + "</sheetViews>";
  QByteArray views = sheet.views;
  // With other panes the first view is replaced whole, children included, since its old pane and
  // selections belonged to the former split.
  return views.replace(start, end - start, view);
}

// The ranges of a reference list ("A1:B3 D4") less one cell.
QByteArray WithoutCell(const QByteArray& sqref, int row, int col, bool& changed) {
  QList<QByteArray> out;
  for (const QByteArray& piece : sqref.split(' ')) {
    if (piece.isEmpty()) continue;
    const QList<QByteArray> ends = piece.split(':');
    int r1, c1, r2, c2;
    // A piece that does not parse as cells, or that does not contain the cell, passes through
    // unchanged.
    if (!ParseCellName(QString::fromLatin1(ends[0]), r1, c1) ||
        !ParseCellName(QString::fromLatin1(ends.size() > 1 ? ends[1] : ends[0]), r2, c2) ||
        row < r1 || row > r2 || col < c1 || col > c2) {
      out << piece;
      continue;
    }
    // Set but not cleared here, so the caller can take out several cells in a row and learn at the
    // end whether any was hit.
    changed = true;
    auto add = [&](int a, int b, int c, int d) {
      // A cell on the range's edge leaves some of the four pieces without rows or columns; those
      // are skipped.
      if (a > c || b > d) return;
      QByteArray range;
      AppendCellName(range, a, b);
      if (a != c || b != d) { range += ':'; AppendCellName(range, c, d); }
      out << range;
    };
    // Above and below in full width, then what remains of the row left and right of the cell.
    // A1:C3 without B2 becomes A1:C1 A3:C3 A2 C2.
    add(r1, c1, row - 1, c2);
    add(row + 1, c1, r2, c2);
    add(row, c1, row, col - 1);
    add(row, col + 1, row, c2);
  }
  return out.join(' ');
}

QByteArray ValidationsXml(const Sheet& sheet) {
  QByteArray items;
  int count = 0;
  for (const QByteArray& element : sheet.keptValidations) {
    XmlCursor cursor(element);
    cursor.next();
    QByteArray sqref = cursor.attribute("sqref").toByteArray();
    bool changed = false;
    // The model's lists win over what the file had: their cells are cut out of the kept rules, so
    // that no cell is covered by both.
    for (const ListValidation& v : sheet.validations) sqref = WithoutCell(sqref, v.row, v.col, changed);
    if (!changed) { items += element; ++count; continue; }
    // The rule has lost its last cell to the model's lists and is dropped, since a rule has to
    // name a range.
    if (sqref.isEmpty()) continue;
    QByteArray copy = element;
    // Just the start tag is rewritten for the shorter range; the formulas inside stay. The cursor
    // reads the original element, so its offsets hold for the copy until this replacement.
    copy.replace(cursor.tokenBegin(), cursor.tokenEnd() - cursor.tokenBegin(),
                 "<" + cursor.qualifiedName().toByteArray() + AttributesExcept(cursor, {"sqref"}) + " sqref=\"" + sqref +
                     (cursor.emptyElement() ? "\"/>" : "\">"));
    items += copy;
    ++count;
  }
  for (const ListValidation& v : sheet.validations) {
    items += "<dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"0\" showErrorMessage=\"0\" sqref=\"";
    AppendCellName(items, v.row, v.col);
    items += "\"><formula1>";
    QStringList quoted;
    // The list is one quoted string within a formula, where a quote is written twice: the items
    // a"b and c become "a""b,c". XML escaping comes after that, on the finished string.
    for (QString item : v.items) quoted << item.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    AppendXmlEscaped(items, '"' + quoted.join(QLatin1Char(',')) + '"');
    items += "</formula1></dataValidation>";
    ++count;
  }
  if (count == 0) return {};
  return "<dataValidations count=\"" + QByteArray::number(count) + "\">" + items + "</dataValidations>";
}

// The used range, for <dimension>.
QByteArray DimensionXml(const Sheet& sheet) {
  int lastRow = 0, lastCol = 0;
  // Looks at each row from its right end and stops at the first cell with a value, a style or a
  // formula, so the trailing blanks are all it reads in vain. The range begins at A1 whatever the
  // first used cell is; an empty sheet gives just A1.
  for (int r = 1; r <= static_cast<int>(sheet.rows.size()); ++r)
    for (int c = static_cast<int>(sheet.rows[r - 1].size()); c >= 1; --c) {
      const Cell& cell = sheet.rows[r - 1][c - 1];
      if (cell.kind != Cell::Empty || cell.style != 0 || cell.formula >= 0) {
        lastRow = r;
        lastCol = std::max(lastCol, c);
        break;
      }
    }
  QByteArray dimension = "<dimension ref=\"A1";
  if (lastRow > 1 || lastCol > 1) {
    dimension += ':';
    AppendCellName(dimension, lastRow, lastCol);
  }
  return dimension + "\"/>";
}

// Sheet XML goes to the archive in pieces of this size.
constexpr qsizetype kPiece = 256 * 1024;

void AppendSheetData(QByteArray& out, ZipWriter& zip, const Sheet& sheet, SharedStrings& strings,
                     const std::vector<bool>& shiftedDates) {
  out += "<sheetData>";
  // A row may have a height or kept attributes and no cells, so the last row is the furthest of
  // the three.
  const int rowTotal = std::max({static_cast<int>(sheet.rows.size()),
                                 sheet.rowHeights.empty() ? 0 : sheet.rowHeights.rbegin()->first,
                                 sheet.rowAttributes.empty() ? 0 : sheet.rowAttributes.rbegin()->first});
  // Both maps are ordered, the cells' by row and then column, which is the order of the loops
  // below; the iterators just move forward alongside and no cell needs a lookup.
  auto rowAttributes = sheet.rowAttributes.begin();
  auto cellAttributes = sheet.cellAttributes.begin();
  for (int r = 1; r <= rowTotal; ++r) {
    const auto height = sheet.rowHeights.find(r);
    while (rowAttributes != sheet.rowAttributes.end() && rowAttributes->first < r) ++rowAttributes;
    const RowAttributes* kept = rowAttributes != sheet.rowAttributes.end() && rowAttributes->first == r ? &rowAttributes->second : nullptr;
    const bool hasCells = r <= static_cast<int>(sheet.rows.size()) && !sheet.rows[r - 1].empty();
    // Rows with nothing to say are left out; the r attribute on the others keeps the numbering
    // right across the gaps.
    if (!hasCells && height == sheet.rowHeights.end() && !kept) continue;
    out += "<row r=\"" + QByteArray::number(r) + '"';
    // -1 stands for no height in the model, as 0 already means a hidden row.
    const double modelHeight = height != sheet.rowHeights.end() ? height->second : -1;
    // Where the height is the one read, the row's attributes go back untouched.
    if (kept && kept->height == modelHeight) {
      out += kept->attributes;
    } else {
      if (modelHeight >= 0) {
        out += " ht=\"";
        AppendNumber(out, modelHeight);
        out += '"';
        if (modelHeight == 0) out += " hidden=\"1\"";
        out += " customHeight=\"1\"";
      }
      // What was written above must not be repeated. When the model has no height any more, ht
      // itself may stay: without customHeight it no longer counts as set by hand.
      if (kept) out += FilterAttributes(kept->attributes, modelHeight >= 0 ? std::initializer_list<const char*>{"ht", "customHeight", "hidden"}
                                                                          : std::initializer_list<const char*>{"customHeight", "hidden"});
    }
    out += '>';
    if (hasCells) {
      const auto& cells = sheet.rows[r - 1];
      for (int c = 1; c <= static_cast<int>(cells.size()); ++c) {
        const Cell& cell = cells[c - 1];
        while (cellAttributes != sheet.cellAttributes.end() && cellAttributes->first < std::pair(r, c)) ++cellAttributes;
        const bool hasExtra = cellAttributes != sheet.cellAttributes.end() && cellAttributes->first == std::pair(r, c);
        // A blank cell is still written if it has a style, or attributes kept from the file that
        // would otherwise be lost.
        if (cell.kind == Cell::Empty && cell.style == 0 && cell.formula < 0 && !hasExtra) continue;
        out += "<c r=\"";
        AppendCellName(out, r, c);
        out += '"';
        if (cell.style != 0) out += " s=\"" + QByteArray::number(cell.style) + '"';
        switch (cell.kind) {
          // Plain text is written as an index into the shared strings, while the text result of a
          // formula stands in the cell itself; the type tells a reader which of the two <v> holds.
          case Cell::Text: out += cell.formula < 0 ? " t=\"s\"" : " t=\"str\""; break;
          case Cell::Boolean: out += " t=\"b\""; break;
          case Cell::Error: out += " t=\"e\""; break;
          default: break;
        }
        if (hasExtra) out += cellAttributes->second;
        if (cell.kind == Cell::Empty && cell.formula < 0) {
          out += "/>";
          continue;
        }
        out += '>';
        // The formula has to come before the value in a cell.
        out.append(sheet.formulaOf(cell));
        switch (cell.kind) {
          case Cell::Text:
            out += "<v>";
            if (cell.formula < 0) out += QByteArray::number(strings.indexOf(cell));
            else AppendXmlEscaped(out, EncodeEscapes(cell.text));
            out += "</v>";
            break;
          case Cell::Error:
            out += "<v>";
            AppendXmlEscaped(out, cell.text);
            out += "</v>";
            break;
          case Cell::Boolean: out += cell.number != 0 ? "<v>1</v>" : "<v>0</v>"; break;
          case Cell::Number:
            out += "<v>";
            // In a book counting from 1904 the model's dates are ahead by kDays1904 and are
            // brought back here. The flag goes by the cell's style, since a date is told from a
            // plain number by its format alone.
            AppendNumber(out, shiftedDates[cell.style] ? cell.number - kDays1904 : cell.number);
            out += "</v>";
            break;
          // A formula whose result is empty gets no <v>.
          case Cell::Empty: break;
        }
        out += "</c>";
      }
    }
    out += "</row>";
    // Tested once a row is complete, so the buffer may pass kPiece by the length of a row.
    if (out.size() >= kPiece) {
      zip.write(out);
      // resize(0) empties the buffer but keeps its memory for the next piece.
      out.resize(0);
    }
  }
  out += "</sheetData>";
}

void WriteSheet(ZipWriter& zip, const QString& part, const Workbook& book, const Sheet& sheet, bool selected,
                SharedStrings& strings, const std::vector<bool>& shiftedDates, const QByteArray& newDrawing) {
  // The part stays open until end below, so nothing else may be added to the archive meanwhile.
  // PackageBytes adds the pictures before this call and the sheet's relationships after it.
  zip.begin(part);
  QByteArray out;
  out.reserve(kPiece + 64 * 1024);
  out += kDeclaration;
  QByteArray root = sheet.rootTag;
  if (root.isEmpty()) root = "<worksheet xmlns=\"" + QByteArray(kMain) + "\" xmlns:r=\"" + QByteArray(kRel) + "\">";
  // The elements written here carry no prefix: the main namespace must be the default one.
  if (!root.contains("xmlns=\"")) root.insert(root.indexOf(' ') < 0 ? root.size() - 1 : root.indexOf(' '), " xmlns=\"" + QByteArray(kMain) + '"');
  // The name for the end tag, prefix included: what stands between "<" and the first space, or
  // before the ">" when there is none. For <worksheet> that is 11 - 2 = 9 letters.
  const QByteArray rootName = root.mid(1, root.indexOf(' ') > 0 ? root.indexOf(' ') - 1 : root.size() - 2);
  out += root;
  // Slots are positions in the schema's sequence of worksheet children, and the case numbers must
  // agree with WorksheetSlot. At each slot the model's own element goes first and then the kept
  // ones, which puts both into one valid order.
  for (int slot = 0; slot <= WorksheetSlot("extLst"); ++slot) {
    switch (slot) {
      case 1: out += DimensionXml(sheet); break;
      case 2: out += SheetViewsXml(sheet, selected); break;
      case 3:
        // The element as read is good as long as the book's default column width was not set;
        // after that it would contradict the model.
        if (!sheet.formatProperties.isEmpty() && !book.defaultColWidthSet) out += sheet.formatProperties;
        else out += "<sheetFormatPr baseColWidth=\"8\" defaultColWidth=\"" + NumberBytes(WidthPixelsToChars(book.defaultColWidth)) +
                    "\" defaultRowHeight=\"15\"/>";
        break;
      case 4: out += ColumnsXml(sheet); break;
      case 5: AppendSheetData(out, zip, sheet, strings, shiftedDates); break;
      case 14:
        // An empty mergeCells element is not valid, so it is left out when there are no merges.
        if (!sheet.merges.empty()) {
          out += "<mergeCells count=\"" + QByteArray::number(static_cast<qsizetype>(sheet.merges.size())) + "\">";
          for (const auto& m : sheet.merges) {
            out += "<mergeCell ref=\"";
            AppendCellName(out, m.row1, m.col1);
            out += ':';
            AppendCellName(out, m.row2, m.col2);
            out += "\"/>";
          }
          out += "</mergeCells>";
        }
        break;
      case 17: out += ValidationsXml(sheet); break;
      // Empty unless PackageBytes made a drawing part for this sheet; pictures added to an
      // existing drawing need no new element here.
      case 29: out += newDrawing; break;
      default: break;
    }
    for (const KeptElement& kept : sheet.kept)
      if (kept.slot == slot) out += kept.xml;
  }
  out += "</" + rootName + ">";
  zip.write(out);
  zip.end();
}

// Types not listed count as png. PictureContentType has to make the same choice, because the
// content types tie the extension returned here to the type returned there.
const char* PictureExtension(int type) {
  switch (type) {
    case XLS_IMG_EMF: return "emf";
    case XLS_IMG_WMF: return "wmf";
    case XLS_IMG_JPEG: return "jpeg";
    case XLS_IMG_BMP: return "bmp";
    case XLS_IMG_TIFF: return "tiff";
    case XLS_IMG_GIF: return "gif";
    case XLS_IMG_SVG: return "svg";
    default: return "png";
  }
}

QByteArray PictureContentType(int type) {
  switch (type) {
    case XLS_IMG_EMF: return "image/x-emf";
    case XLS_IMG_WMF: return "image/x-wmf";
    case XLS_IMG_JPEG: return "image/jpeg";
    case XLS_IMG_BMP: return "image/bmp";
    case XLS_IMG_TIFF: return "image/tiff";
    case XLS_IMG_GIF: return "image/gif";
    case XLS_IMG_SVG: return "image/svg+xml";
    default: return "image/png";
  }
}

// An anchor of one picture at its top-left cell, declaring the namespaces it uses so that it
// fits any drawing part.
QByteArray PictureAnchor(const Picture& p, int id, const QString& imageId) {
  // 914400 units to the inch at 96 pixels to the inch. The wide type keeps the product from
  // overflowing an int; a width of 100 pixels gives 952500.
  constexpr long long emuPerPixel = 9525;
  // Anchors count rows and columns from 0 where the model counts from 1, so a picture at C5 has
  // column 2 and row 4.
  return "<xdr:oneCellAnchor xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" + QByteArray(kRel) + "\">"
         "<xdr:from><xdr:col>" + QByteArray::number(p.col - 1) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
         QByteArray::number(p.row - 1) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
         "<xdr:ext cx=\"" + QByteArray::number(p.width * emuPerPixel) + "\" cy=\"" + QByteArray::number(p.height * emuPerPixel) + "\"/>"
         "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"" +
         Escaped(p.name.isEmpty() ? QStringLiteral("Picture %1").arg(id) : p.name) + "\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
         "<xdr:blipFill><a:blip r:embed=\"" + imageId.toLatin1() + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
         "<xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>";
}

// A part name not yet taken: prefix + number + suffix.
QString FreePart(const QSet<QString>& taken, const QString& prefix, const QString& suffix) {
  // Ends because taken is finite. The name is not reserved here: the caller adds it to taken
  // before asking again.
  for (int n = 1;; ++n) {
    const QString name = prefix + QString::number(n) + suffix;
    if (!taken.contains(name)) return name;
  }
}

// Sheets go first, as writing them adds to the content types, relationships, shared strings and
// changed drawings. The parts that list or collect those are added after the loop, once nothing
// more can change them.
QByteArray PackageBytes(const Workbook& book) {
  const bool made = book.workbookXml.isEmpty();
  const QString workbookPart = made ? QStringLiteral("xl/workbook.xml") : book.workbookPart;
  const QString folder = FolderOf(workbookPart);
  QByteArray types = made ? QByteArray(kDeclaration) +
                                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"
                          : book.contentTypes;
  QByteArray bookRels = made ? QByteArray(kDeclaration) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"
                             : book.workbookRelationships;
  QByteArray workbookXml = made ? QByteArray(kDeclaration) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                      "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets/></workbook>"
                                : book.workbookXml;
  if (made) AddOverride(types, workbookPart, QByteArray(kTypePrefix) + "spreadsheetml.sheet.main+xml");

  // Every part name of the package, for naming new ones.
  QSet<QString> taken;
  std::map<QString, QByteArray> keptParts;  // those whose bytes change
  for (const PackagePart& part : book.parts) taken << part.name;
  for (const Sheet& sheet : book.sheets) {
    // Sheets are held apart from book.parts, which the end of this function writes out as a whole,
    // so their names have to be reserved separately.
    if (!sheet.part.isEmpty()) taken << sheet.part << RelationshipsPartOf(sheet.part);
  }
  taken << workbookPart << book.stylesPart << book.sharedStringsPart;
  auto keptBytes = [&](const QString& name) -> QByteArray {
    // Bytes already changed come before those read, so that pictures added for an earlier sheet
    // are kept when a later one uses the same drawing.
    if (auto it = keptParts.find(name); it != keptParts.end()) return it->second;
    for (const PackagePart& part : book.parts)
      if (part.name == name) return part.bytes;
    return {};
  };

  // One flag for each style, indexed by a cell's style, so that the format code is examined once
  // and not for each cell.
  std::vector<bool> shiftedDates;
  for (const CellStyle& style : book.styles) shiftedDates.push_back(book.date1904 && FormatShowsDate(style.numberFormat));
  SharedStrings strings(book);
  ZipWriter zip;
  QByteArray entries;
  int sheetId = 0;
  {
    // New sheets take ids above the highest in the workbook: with 1, 2 and 5 in use the next gets
    // 6.
    XmlCursor cursor(workbookXml);
    while (cursor.next() != XmlCursor::End)
      if (cursor.isStart("sheet")) sheetId = std::max(sheetId, cursor.attribute("sheetId").toByteArray().toInt());
  }
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const Sheet& sheet = book.sheets[i];
    QString part = sheet.part, relationshipId = sheet.relationshipId;
    // A sheet without a part was made in the model. It needs a name, a relationship from the
    // workbook and a content type, and the name is reserved at once so that the next new sheet
    // gets another.
    if (part.isEmpty()) {
      part = FreePart(taken, folder + QStringLiteral("worksheets/sheet"), QStringLiteral(".xml"));
      taken << part;
      relationshipId = AddRelationship(bookRels, "worksheet", RelativeTarget(folder, part));
      AddOverride(types, part, QByteArray(kTypePrefix) + "spreadsheetml.worksheet+xml");
    }
    // Its entry in the workbook: the one read (state, id) under the sheet's present name.
    if (!sheet.bookEntry.isEmpty()) {
      XmlCursor cursor(sheet.bookEntry);
      cursor.next();
      entries += "<" + cursor.qualifiedName().toByteArray() + " name=\"" + Escaped(sheet.name) + '"' +
                 AttributesExcept(cursor, {"name"}) + "/>";
    } else {
      entries += "<sheet name=\"" + Escaped(sheet.name) + "\" sheetId=\"" + QByteArray::number(++sheetId) + "\" r:id=\"" +
                 relationshipId.toUtf8() + "\"/>";
    }
    QByteArray rels = sheet.relationships;
    // A sheet that still has its raw bytes is passed through as it is, with its relationships;
    // pictures and cells of the model are not looked at.
    if (!sheet.rawPart.isEmpty()) {
      zip.add(part, sheet.rawPart);
      if (!rels.isEmpty()) zip.add(RelationshipsPartOf(part), rels);
      continue;
    }
    // Pictures placed since the read: added to the sheet's drawing, or to a new one.
    QByteArray newDrawing;
    // The first picturesRead pictures are already in the drawing as read, so just those behind
    // them are added.
    if (static_cast<int>(sheet.pictures.size()) > sheet.picturesRead) {
      QString drawing = sheet.drawingPart;
      QByteArray drawingXml = drawing.isEmpty() ? QByteArray() : keptBytes(drawing);
      // Covers both a sheet without a drawing and one whose drawing part has no bytes. The new
      // part is tied to the sheet by a relationship and by the <drawing> element that WriteSheet
      // puts in its slot.
      if (drawingXml.isEmpty()) {
        drawing = FreePart(taken, folder + QStringLiteral("drawings/drawing"), QStringLiteral(".xml"));
        taken << drawing;
        drawingXml = QByteArray(kDeclaration) +
                     "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                     "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>";
        AddOverride(types, drawing, QByteArray(kTypePrefix) + "drawing+xml");
        if (rels.isEmpty()) rels = QByteArray(kDeclaration) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
        newDrawing = "<drawing r:id=\"" + AddRelationship(rels, "drawing", RelativeTarget(FolderOf(part), drawing)).toUtf8() + "\"/>";
      }
      const QString drawingRelsPart = RelationshipsPartOf(drawing);
      QByteArray drawingRels = keptBytes(drawingRelsPart);
      if (drawingRels.isEmpty()) drawingRels = QByteArray(kDeclaration) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
      QByteArray anchors;
      for (size_t k = static_cast<size_t>(sheet.picturesRead); k < sheet.pictures.size(); ++k) {
        const Picture& p = sheet.pictures[k];
        const QString extension = QLatin1String(PictureExtension(p.type));
        const QString media = FreePart(taken, folder + QStringLiteral("media/image"), '.' + extension);
        taken << media;
        // Written straight away, while no sheet part is open in the archive.
        zip.add(media, p.bytes);
        AddDefault(types, extension, PictureContentType(p.type));
        const QString imageId = AddRelationship(drawingRels, "image", RelativeTarget(FolderOf(drawing), media));
        // The index within the sheet makes the shape ids differ among the pictures added for it:
        // the third picture, k = 2, gets 1002.
        anchors += PictureAnchor(p, 1000 + static_cast<int>(k), imageId);
      }
      // Held back until the end, since another sheet may still add to the same drawing.
      keptParts[drawing] = AppendToRoot(drawingXml, anchors);
      keptParts[drawingRelsPart] = drawingRels;
      taken << drawingRelsPart;
    }
    WriteSheet(zip, part, book, sheet, static_cast<int>(i) == book.active, strings, shiftedDates, newDrawing);
    if (!rels.isEmpty()) zip.add(RelationshipsPartOf(part), rels);
  }

  // The calculation chain names formula cells; one that names a cell that lost its formula
  // makes the file damaged in the spreadsheet's eyes, so it goes and is made again there.
  QSet<QString> dropped;
  if (book.formulasDropped) {
    const QString chain = RelationshipTarget(bookRels, "calcChain", folder);
    if (!chain.isEmpty()) {
      // The part, its relationship and its content type go together; any one left behind would
      // name something that is not in the package.
      dropped << chain;
      bookRels = RemoveRelationships(bookRels, "calcChain");
      types = RemoveOverride(types, chain);
    }
  }
  QString stylesPart = book.stylesPart, stringsPart = book.sharedStringsPart;
  // A book without a styles or shared strings part gets one beside the workbook, with the
  // relationship and content type by which a reader finds it. Both parts are written even if they
  // hold little.
  if (stylesPart.isEmpty()) {
    stylesPart = folder + QStringLiteral("styles.xml");
    AddRelationship(bookRels, "styles", RelativeTarget(folder, stylesPart));
    AddOverride(types, stylesPart, QByteArray(kTypePrefix) + "spreadsheetml.styles+xml");
  }
  if (stringsPart.isEmpty()) {
    stringsPart = folder + QStringLiteral("sharedStrings.xml");
    AddRelationship(bookRels, "sharedStrings", RelativeTarget(folder, stringsPart));
    AddOverride(types, stringsPart, QByteArray(kTypePrefix) + "spreadsheetml.sharedStrings+xml");
  }
  zip.add(stylesPart, StylesXml(book));
  // Has to follow the loop over the sheets, which collects the new strings.
  zip.add(stringsPart, strings.xml());

  // The workbook part: its sheet list renewed, the active sheet's tab set.
  {
    XmlCursor cursor(workbookXml);
    Edits edits;
    bool firstView = true;
    while (cursor.next() != XmlCursor::End) {
      // The active tab is set in the first window's view; further windows keep theirs.
      if (cursor.isStart("workbookView") && firstView) {
        firstView = false;
        edits.replace(cursor.tokenBegin(), cursor.tokenEnd() - cursor.tokenBegin(),
                      "<" + cursor.qualifiedName().toByteArray() + AttributesExcept(cursor, {"activeTab"}) + " activeTab=\"" +
                          QByteArray::number(book.active) + (cursor.emptyElement() ? "\"/>" : "\">"));
      } else if (cursor.isStart("sheets")) {
        const QByteArray name = cursor.qualifiedName().toByteArray();
        const qsizetype start = cursor.tokenBegin();
        const qsizetype end = cursor.skipElement();
        // The whole list is replaced by entries in the model's order, so sheets added, removed,
        // moved or renamed all come out right.
        edits.replace(start, end - start, "<" + name + ">" + entries + "</" + name + ">");
      }
    }
    workbookXml = edits.applyTo(workbookXml);
  }

  // The sheets and media went first, as they were made; the parts that name them follow.
  zip.add(QStringLiteral("[Content_Types].xml"), types);
  // For a workbook that was read, this part is among book.parts and is written with them.
  if (made) {
    zip.add(QStringLiteral("_rels/.rels"),
            QByteArray(kDeclaration) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                       "<Relationship Id=\"rId1\" Type=\"" + kDocRel + "officeDocument\" Target=\"" +
                                       workbookPart.toUtf8() + "\"/></Relationships>");
  }
  zip.add(workbookPart, workbookXml);
  zip.add(RelationshipsPartOf(workbookPart), bookRels);
  for (const PackagePart& part : book.parts) {
    if (dropped.contains(part.name)) continue;
    const auto changed = keptParts.find(part.name);
    zip.add(part.name, changed != keptParts.end() ? changed->second : part.bytes);
  }
  // Changed parts the book already had went out in the loop above; what remains are drawings and
  // relationship parts made during this save.
  for (const auto& [name, bytes] : keptParts)
    if (!zip.has(name)) zip.add(name, bytes);
  return zip.finish();
}

}  // namespace

QString CellName(int row, int col) { return ColumnLetters(col) + QString::number(row); }

// The model has red in the lowest byte and the file wants it first, after an opaque alpha:
// 0x336699 gives FF996633.
QString ColorToArgb(int32_t color) {
  const auto c = static_cast<uint32_t>(color);
  return QStringLiteral("FF%1%2%3")
      .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QByteArray XlsxBytes(const Workbook& book) {
  try {
    return PackageBytes(book);
  } catch (const ReadError&) {
    return {};  // a kept part that no longer parses
  }
}

bool WriteXlsx(const Workbook& book, const QString& fileName) {
  // The archive is complete in memory before the file is touched, so a failure to make it returns
  // false and leaves an existing file as it was.
  const QByteArray bytes = XlsxBytes(book);
  return !bytes.isEmpty() && win::replaceFileAtomically(fileName, bytes, nullptr);
}

}  // namespace gridport
