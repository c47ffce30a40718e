// Gridport through its exports, as the suite's modules call it: every entry by name, the
// workbook written as .xlsx and read back by openpyxl and by Gridport itself, damaged files
// refused, pictures read back, workbooks across the clipboard, .xls read and
// written through LibreOffice.
#include "gridport.h"
#include "gridport_helpers.h"
#include "qn_test_env.h"

#include <QBuffer>
#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>

// Defined in gridport_c_host.c. No header is shared with it, so a change to a signature there has
// to be repeated here by hand; the linker matches C functions by name alone.
extern "C" int GridportEntryCountFromC(void);
extern "C" int GridportResolvedFromC(const char* path);
extern "C" int GridportWriteFromC(const char* path, const char16_t* file);

namespace {

// Points into the string's own zero-terminated data, so it holds only while `text` lives
// unchanged. A temporary, as in U(dir + "/x.xlsx"), lasts until the end of the full call, which is
// enough for an argument but not for a pointer kept in a variable.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// Copies a text that Gridport returned, then gives it back to XlsFreeString; the order matters
// because the pointer is not to be read after that. A null becomes "<null>", since fromUtf16 would
// turn it into a string equal to "" and hide the difference from an empty cell.
QString Take(const char16_t* text) {
  const QString copy = text ? QString::fromUtf16(text) : QStringLiteral("<null>");
  XlsFreeString(text);
  return copy;
}

// Picture `index` of the active sheet as Gridport hands it over: its type, cell and bytes.
struct ReadPicture {
  // What remains where Gridport writes nothing. Cells count from 1, so row 0 or column 0 is no
  // real cell.
  int32_t type = -1, row = 0, col = 0;
  QByteArray bytes;
};
// Reads the picture through two calls: one for type and bytes, one for the cell. A block of 0
// leaves `bytes` empty. Otherwise the block is an 8-byte length followed by that many bytes, and
// the receiver has to free it.
ReadPicture PictureOf(XlsHandle book, int index) {
  ReadPicture picture;
  uintptr_t block = 0;
  XlsGetImage(book, index, &picture.type, &block);
  XlsGetImageProperties(book, index, &picture.row, &picture.col);
  if (block) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    uint64_t size = 0;
    // The length is stored lowest byte first, so it is built from byte 7 down. Bytes 2C 01 00 00
    // 00 00 00 00 give 1 after i = 1, then 1 * 256 + 44 = 300.
    for (int i = 7; i >= 0; --i) size = size << 8 | bytes[i];
    picture.bytes = QByteArray(reinterpret_cast<const char*>(bytes + 8), static_cast<qsizetype>(size));
    // QByteArray has made its own copy above, so the block can go now.
    std::free(reinterpret_cast<void*>(block));
  }
  return picture;
}

// Runs `body` with the workbook already loaded as `wb`. RunPython trims the output, so expected
// texts carry no last line break; a Python error comes back as text and shows up in the failed
// comparison.
QString Openpyxl(const QString& file, const QString& body) {
  return gptest::RunPython(QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n") + body,
                           {file});
}

TEST(GridportExports, EveryEntryResolvesByNameFromC) {
  // The names expanded from GRIDPORT_ENTRIES must be as many as the header's constant says.
  EXPECT_EQ(GridportEntryCountFromC(), GRIDPORT_ENTRY_COUNT);
  const QByteArray lib = QFile::encodeName(qntest::binDir() + "/Gridport122.so");
  // A plain number on purpose of comparison: when the list and its constant grow together the
  // check above still passes, but this one fails until it is updated. A name the library does not
  // export lowers the count, and a library that does not load gives -1.
  EXPECT_EQ(GridportResolvedFromC(lib.constData()), 83);

  const QString file = qntest::freshDir("c-host") + "/c.xlsx";
  ASSERT_EQ(GridportWriteFromC(lib.constData(), U(file)), XLS_OK);
  EXPECT_EQ(Openpyxl(file, QStringLiteral(
                               "ws = wb.active\nc = ws['A1']\n"
                               "print(c.value, c.font.b, c.font.sz, c.font.color.rgb, c.border.left.style, c.border.bottom.style)\n"
                               "print(ws['B2'].value, [(v.type, v.formula1, str(v.sqref)) for v in ws.data_validations.dataValidation])")),
            "Titolo True 11.0 FF008000 thin thin\n2.5 [('list', '\"A,B\"', 'C3')]");
}

// Writes one workbook with many kinds of cell settings, has openpyxl read the file, then opens it
// again in Gridport. A value written and read wrongly in the same way would pass Gridport's own
// reading, but not openpyxl's.
TEST(GridportExports, WorkbookRoundTripsThroughOpenpyxlAndBack) {
  const QString dir = qntest::freshDir("roundtrip");
  const QString file = dir + "/book.xlsx";
  const QString picture = dir + "/logo.png";
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));

  XlsHandle book = XlsCreate(1);
  // Two sheets, of which only the first is renamed below, so the names read back are 'Dati' and
  // 'Sheet2'.
  XlsNewFile(book, 2);
  XlsSetActiveSheet(book, 1);
  XlsSetSheetName(book, u"Dati");
  XlsSetCellValue(book, 1, 1, u"Codice");
  XlsSetCellValue(book, 1, 2, u"Descrizione à");
  XlsSetCellValueDouble(book, 2, 1, 12.25);
  // Spaces at both ends are lost by XML readers unless marked as kept. The Python side prints this
  // value with repr, so the quotes show them.
  XlsSetCellValue(book, 2, 2, u"  spazi  ");
  XlsSetCellColor(book, 2, 2, 0x0000FF);  // red
  XlsSetCellHAlignment(book, 2, 1, 1);    // right
  XlsSetCellRotation(book, 3, 1, 90);
  XlsSetCellRotation(book, 3, 2, -45);
  XlsSetCellFormatString(book, 2, 1, u"0.000");
  XlsSetColWidth(book, 1, 100);
  // Width 0 stands for a hidden column, as height 0 below does for a row: openpyxl sees `hidden`,
  // and Gridport gives 0 again.
  XlsSetColWidth(book, 3, 0);
  XlsSetRowHeight(book, 4, 0);
  XlsSetRowHeight(book, 5, 30);
  XlsMergeCells(book, 6, 1, 7, 2);
  // Names the first cell that scrolls: row 2, column 1 is A2, so row 1 stays in view and no column
  // does.
  XlsFreezePanes(book, 2, 1);
  TXlsBorders borders{};
  borders.BorderStyleBottom = XLS_BS_MEDIUM;
  borders.BorderColorBottom = 0xFF0000;  // blue
  XlsSetCellBorder(book, 1, 1, &borders);
  XlsCellDrawImage(book, 8, 2, 6, 8, U(picture), u"Logo");
  XlsSave(book, U(file));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  XlsDestroy(book);

  // Colours go in with red in the lowest byte and stand in the file as alpha, red, green, blue:
  // 0x0000FF becomes FFFF0000 and 0xFF0000 becomes FF0000FF. The file writes downward rotation as
  // 90 plus the angle, so -45 becomes 135, while 90 stays 90.
  EXPECT_EQ(Openpyxl(file, QStringLiteral(
                               "ws = wb['Dati']\n"
                               "print(wb.sheetnames, ws['A1'].value, ws['B1'].value, ws['A2'].value, repr(ws['B2'].value))\n"
                               "print(ws['B2'].fill.fgColor.rgb, ws['A2'].alignment.horizontal, ws['A3'].alignment.textRotation, ws['B3'].alignment.textRotation, ws['A2'].number_format)\n"
                               "print(ws.column_dimensions['C'].hidden, ws.row_dimensions[4].hidden, ws.row_dimensions[5].height, [str(r) for r in ws.merged_cells.ranges], ws.freeze_panes)\n"
                               "print(ws['A1'].border.bottom.style, ws['A1'].border.bottom.color.rgb, len(ws._images))")),
            "['Dati', 'Sheet2'] Codice Descrizione à 12.25 '  spazi  '\n"
            "FFFF0000 right 90 135 0.000\n"
            "True True 30.0 ['A6:B7'] A2\n"
            "medium FF0000FF 1");

  // A new handle, so that everything checked from here on comes from the file and not from the
  // book that wrote it.
  book = XlsCreate(1);
  XlsOpen(book, U(file));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  EXPECT_EQ(XlsSheetCount(book), 2);
  EXPECT_EQ(Take(XlsGetSheetNameIndex(book, 1)), "Dati");
  EXPECT_EQ(Take(XlsGetCellValue(book, 1, 2)), "Descrizione à");
  EXPECT_EQ(Take(XlsGetCellValue(book, 2, 1)), "12.25");
  EXPECT_EQ(Take(XlsGetCellValue(book, 2, 2)), "  spazi  ");
  EXPECT_EQ(Take(XlsGetCellFormatString(book, 2, 1)), "0.000");
  EXPECT_EQ(XlsGetCellColor(book, 2, 2), 0x0000FF);
  EXPECT_EQ(XlsGetCellHAlignment(book, 2, 1), 1);
  EXPECT_EQ(XlsGetCellRotation(book, 3, 1), 90);
  EXPECT_EQ(XlsGetCellRotation(book, 3, 2), -45);
  EXPECT_EQ(XlsGetColWidth(book, 1), 100);
  EXPECT_EQ(XlsGetColWidth(book, 3), 0);
  EXPECT_EQ(XlsGetRowHeight(book, 4), 0);
  EXPECT_EQ(XlsGetRowHeight(book, 5), 30);
  int32_t rows = 0, cols = 0;
  // Asked at B7, the last cell of the merged A6:B7, not at its first.
  EXPECT_TRUE(XlsCellMergedTopLeft(book, 7, 2, &rows, &cols));
  // Both numbers in one check: 2 rows and 2 columns give 2 * 10 + 2 = 22. The picture's cell is
  // checked the same way below, where row 8, column 2 gives 82.
  EXPECT_EQ(rows * 10 + cols, 22);
  TXlsBorders read{};
  XlsGetCellBorder(book, 1, 1, &read);
  EXPECT_EQ(read.BorderStyleBottom, XLS_BS_MEDIUM);
  EXPECT_EQ(read.BorderColorBottom, 0xFF0000);
  // Only cells with a value count. The rotations in row 3, the heights of rows 4 and 5, the merge
  // down to row 7 and the picture in row 8 do not raise the 2.
  EXPECT_EQ(XlsGetRowCount(book), 2);
  EXPECT_EQ(XlsGetColCount(book), 2);
  ASSERT_EQ(XlsGetImageCount(book), 1);
  const ReadPicture logo = PictureOf(book, 1);
  EXPECT_EQ(logo.type, XLS_IMG_PNG);
  EXPECT_EQ(logo.row * 10 + logo.col, 82);
  // Byte for byte the PNG that was drawn: the picture is stored as it is, not encoded again.
  EXPECT_EQ(logo.bytes, qntest::readFile(picture));
  XlsDestroy(book);
}

TEST(GridportExports, PicturesOfLibreOfficeWorkbooksAreReadBack) {
  // A picture anchored between two cells, as LibreOffice writes it, survives our own save too.
  const QString dir = qntest::freshDir("pictures");
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray png;
  {
    // The inner block ends the buffer's life before `png` is put into the document below.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
  }
  // A flat OpenDocument sheet, a single XML file with the picture inside it as base64. The frame
  // sits in the second cell of the third row, hence 32 from Gridport and, as openpyxl counts from
  // 0, "2 1" further down.
  qntest::writeFile(dir + "/marchio.fods",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                    "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
                    "<office:body><office:spreadsheet><table:table table:name=\"Foglio1\">"
                    "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Logo</text:p></table:table-cell></table:table-row>"
                    "<table:table-row><table:table-cell/></table:table-row>"
                    "<table:table-row><table:table-cell/><table:table-cell>"
                    "<draw:frame draw:name=\"Marchio\" svg:width=\"2cm\" svg:height=\"1cm\" svg:x=\"0cm\" svg:y=\"0cm\">"
                    "<draw:image><office:binary-data>" + png.toBase64() + "</office:binary-data></draw:image>"
                    "</draw:frame></table:table-cell></table:table-row>"
                    "</table:table></office:spreadsheet></office:body></office:document>");
  const QString xlsx = gptest::ConvertWithOffice(dir + "/marchio.fods", "xlsx", dir);
  ASSERT_FALSE(xlsx.isEmpty());

  XlsHandle book = XlsCreate(1);
  XlsOpen(book, U(xlsx));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  EXPECT_EQ(Take(XlsGetCellValue(book, 1, 1)), "Logo");
  ASSERT_EQ(XlsGetImageCount(book), 1);
  ReadPicture marchio = PictureOf(book, 1);
  EXPECT_EQ(marchio.type, XLS_IMG_PNG);
  EXPECT_EQ(marchio.row * 10 + marchio.col, 32);
  // Compares a decoded pixel rather than the bytes, so the test does not depend on LibreOffice
  // passing the PNG on unchanged.
  EXPECT_EQ(QImage::fromData(marchio.bytes).pixel(0, 0), QColor(Qt::blue).rgb());

  const QString again = dir + "/ancora.xlsx";
  XlsSave(book, U(again));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  XlsDestroy(book);
  // The drawing is kept as it came: still anchored between two cells.
  EXPECT_EQ(Openpyxl(again, QStringLiteral("a = wb.active._images[0].anchor\n"
                                           "print(type(a).__name__, a._from.row, a._from.col)")),
            "TwoCellAnchor 2 1");
  book = XlsCreate(1);
  XlsOpen(book, U(again));
  // Here the bytes must be equal to those of the first reading, as only Gridport has handled the
  // file in between.
  EXPECT_EQ(PictureOf(book, 1).bytes, marchio.bytes);
  XlsDestroy(book);
}

TEST(GridportExports, WorkbooksCrossTheClipboardWhole) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  // setMimeData takes ownership, so neither this object nor `damaged` further down is deleted
  // here.
  auto* held = new QMimeData;
  held->setHtml("<b>altro</b>");  // another program's format stays beside ours
  clipboard->setMimeData(held);

  XlsHandle book = XlsCreate(1);
  XlsNewFile(book, 2);
  XlsSetActiveSheet(book, 2);
  XlsSetSheetName(book, u"Distinta");
  XlsSetCellValue(book, 1, 1, u"Codice");
  // Holds both a quote and a tab, the characters that need quoting in tab-separated text, and
  // leaves column B empty.
  XlsSetCellValue(book, 1, 3, u"Nota \"A\"\tB");
  XlsSetCellValueDouble(book, 2, 1, 2.5);
  XlsSetCellColor(book, 2, 1, 0x00FF00);
  XlsAddToClipboard(book);
  EXPECT_EQ(XlsLastError(book), XLS_OK);
  // The book is destroyed before the clipboard is read, so the clipboard's data must not depend on
  // the handle.
  XlsDestroy(book);

  const QMimeData* data = clipboard->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->html(), "<b>altro</b>");
  // The text is that of the active sheet alone. Each row is filled up to three columns and ends in
  // CR LF; the field with a tab is quoted and its inner quotes are doubled.
  EXPECT_EQ(data->text(), "Codice\t\t\"Nota \"\"A\"\"\tB\"\r\n2.5\t\t\r\n");
  const QString copied = qntest::freshDir("clipboard") + "/copiato.xlsx";
  qntest::writeFile(copied, data->data("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
  // The workbook format carries both sheets, the untouched Sheet1 too. The text with quotes is
  // compared inside Python, which prints just True.
  EXPECT_EQ(Openpyxl(copied, "print(wb.sheetnames, wb.active.title, wb.active['C1'].value == 'Nota \"A\"\\tB', wb.active['A2'].value)"),
            "['Sheet1', 'Distinta'] Distinta True 2.5");

  // Pasted whole: sheets, the active one, values and looks.
  book = XlsCreate(1);
  XlsPasteFromClipboard(book);
  EXPECT_EQ(XlsLastError(book), XLS_OK);
  EXPECT_EQ(XlsSheetCount(book), 2);
  EXPECT_EQ(Take(XlsGetActiveSheetName(book)), "Distinta");
  EXPECT_EQ(Take(XlsGetCellValue(book, 1, 3)), "Nota \"A\"\tB");
  EXPECT_EQ(XlsGetCellValueDouble(book, 2, 1), 2.5);
  EXPECT_EQ(XlsGetCellColor(book, 2, 1), 0x00FF00);

  // Text another program copied: one sheet of its cells, quoted ones whole.
  clipboard->setText("Codice\tDescrizione\r\nA1\t\"riga\nseconda\"\n\tsolo B\n");
  // Pastes over a book that already has two sheets: the count of 1 below shows that the old
  // content is replaced, not added to.
  XlsPasteFromClipboard(book);
  EXPECT_EQ(XlsLastError(book), XLS_OK);
  EXPECT_EQ(XlsSheetCount(book), 1);
  EXPECT_EQ(Take(XlsGetCellValue(book, 2, 2)), "riga\nseconda");
  EXPECT_EQ(Take(XlsGetCellValue(book, 3, 1)), "");
  EXPECT_EQ(Take(XlsGetCellValue(book, 3, 2)), "solo B");
  // The line break inside the quotes belongs to its cell and the last one opens no further row, so
  // four line breaks make three rows.
  EXPECT_EQ(XlsGetRowCount(book), 3);

  // Nothing to paste, or a damaged workbook with no text: the workbook stays.
  clipboard->clear();
  XlsPasteFromClipboard(book);
  EXPECT_EQ(XlsLastError(book), XLS_ERR_FORMAT);
  auto* damaged = new QMimeData;
  // Starts with the letters a zip file starts with, but nothing after them can be read as one.
  damaged->setData("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "PK not a zip");
  clipboard->setMimeData(damaged);
  XlsPasteFromClipboard(book);
  EXPECT_EQ(XlsLastError(book), XLS_ERR_FORMAT);
  // B1 still holds the text of the last paste that worked, so neither failed paste has emptied the
  // book.
  EXPECT_EQ(Take(XlsGetCellValue(book, 1, 2)), "Descrizione");
  XlsDestroy(book);
}

TEST(GridportExports, SheetNamesListsAndNullArguments) {
  XlsHandle book = XlsCreate(1);
  // A list A, "", B as the callers send it: the empty item is dropped.
  const char16_t list[] = {u'A', 0, 0, u'B'};
  // The 4 counts UTF-16 units, not items: the zeros separate the items, so the end cannot be found
  // from a zero. The two zeros in a row enclose the empty item.
  XlsSetDropDownList(book, 2, 2, list, 4);
  XlsSetActiveSheetName(book, u"Nuovo");  // a missing name adds the sheet
  // The book had one sheet straight from XlsCreate, without XlsNewFile, so the added one makes
  // two.
  EXPECT_EQ(XlsSheetCount(book), 2);
  EXPECT_EQ(XlsGetActiveSheet(book), 2);
  EXPECT_EQ(Take(XlsGetActiveSheetName(book)), "Nuovo");
  // Sheet names are matched without regard to case: this finds Sheet1 and makes it active again.
  XlsSetActiveSheetName(book, u"SHEET1");
  EXPECT_EQ(XlsGetActiveSheet(book), 1);
  const QString file = qntest::freshDir("lists") + "/l.xlsx";
  XlsSave(book, U(file));
  // The format keeps a typed-in list as one quoted text with commas, so the quotes are part of the
  // value.
  EXPECT_EQ(Openpyxl(file, QStringLiteral("print([v.formula1 for v in wb['Sheet1'].data_validations.dataValidation])")),
            "['\"A,B\"']");

  // Nothing given, nothing done.
  XlsSetCellValue(book, 0, 1, u"x");
  XlsSetCellValue(book, 1, 1, nullptr);
  XlsSetDropDownList(book, 1, 1, nullptr, 3);
  XlsGetCellBorder(book, 1, 1, nullptr);
  XlsSetCellFont(book, 1, 1, nullptr);
  EXPECT_EQ(Take(XlsGetCellValue(book, -1, 1)), "");
  EXPECT_EQ(XlsSheetCount(nullptr), 0);
  // Without a book the answer is null, whereas a cell outside the sheet gave an empty text. Take
  // is left out, as there is nothing to free.
  EXPECT_EQ(XlsGetCellValue(nullptr, 1, 1), nullptr);
  // With no book there is no error to ask for; what counts is that both calls return.
  XlsSave(nullptr, u"/dev/null");
  XlsDestroy(nullptr);
  XlsDestroy(book);
}

TEST(GridportExports, FontRecordCrossesBothWays) {
  XlsHandle book = XlsCreate(1);
  TXlsFont font;
  std::memset(&font, 0, sizeof font);
  // Five letters and the closing zero, at 2 bytes each, make 12 bytes.
  std::memcpy(font.Name, u"Arial", 12);
  font.Color = 0x00FF00;
  font.Size = 14;
  // Two flags in one number, read back as 1 + 2 = 3.
  font.Style = 1 | 2;
  XlsSetCellFont(book, 1, 1, &font);
  // Not cleared first, unlike `font`: each value compared below has to be written by
  // XlsGetCellFont.
  TXlsFont read;
  XlsGetCellFont(book, 1, 1, &read);
  EXPECT_EQ(QString::fromUtf16(read.Name), "Arial");
  EXPECT_EQ(read.Color, 0x00FF00);
  EXPECT_EQ(read.Size, 14);
  EXPECT_EQ(read.Style, 3);
  XlsDestroy(book);
}

// Packs the parts into a zip file in a fresh folder and returns the file's bytes.
QByteArray ZipOf(const std::vector<std::pair<const char*, QByteArray>>& parts) {
  const QString file = qntest::freshDir("zip") + "/z.zip";
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // The 0 at the end of zip_source_buffer leaves the memory with the caller, and libzip reads it
  // only in zip_close. The loop therefore binds to the caller's arrays by reference; copies made
  // inside the loop would be gone by then.
  for (const auto& [name, bytes] : parts)
    zip_file_add(zip, name, zip_source_buffer(zip, bytes.constData(), bytes.size(), 0), 0);
  zip_close(zip);
  return qntest::readFile(file);
}

// Takes a workbook that opens, spoils one thing in it per case and expects an error from XlsOpen
// each time.
TEST(GridportExports, DamagedWorkbooksAreRefused) {
  const QString dir = qntest::freshDir("damaged");
  const QString good = dir + "/good.xlsx";
  const QString picture = dir + "/logo.png";
  ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(picture));
  XlsHandle book = XlsCreate(1);
  XlsSetCellValue(book, 1, 1, u"uno");
  XlsCellDrawImage(book, 2, 2, 4, 4, U(picture), u"Logo");
  XlsSave(book, U(good));
  XlsDestroy(book);
  ASSERT_FALSE(qntest::readFile(good).isEmpty());
  book = XlsCreate(1);
  XlsOpen(book, U(good));
  // The untouched file has to open with its picture, or the refusals below would prove nothing
  // about the damage.
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  ASSERT_EQ(XlsGetImageCount(book), 1);
  XlsDestroy(book);

  // The good file's parts, one of them changed or dropped per case.
  std::vector<std::pair<std::string, QByteArray>> parts;
  {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(good).constData(), ZIP_RDONLY, &error);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
      zip_stat_t st;
      zip_stat_index(zip, i, 0, &st);
      // `st.size` is the unpacked size, which is what zip_fread delivers.
      QByteArray bytes(st.size, 0);
      zip_file_t* f = zip_fopen_index(zip, i, 0);
      zip_fread(f, bytes.data(), st.size);
      zip_fclose(f);
      parts.push_back({st.name, bytes});
    }
    zip_discard(zip);
  }
  // Rebuilds the zip with the part `name` replaced, or dropped when `replacement` is null. A name
  // that matches no part gives back the good workbook, which opens, so a wrong name shows up as a
  // failed case.
  auto variant = [&](const std::string& name, const QByteArray* replacement) {
    // Holds pointers to the names in `parts`, which therefore must not change before ZipOf
    // returns.
    std::vector<std::pair<const char*, QByteArray>> out;
    for (const auto& [n, b] : parts)
      if (n != name) out.push_back({n.c_str(), b});
      else if (replacement) out.push_back({n.c_str(), *replacement});
    return ZipOf(out);
  };
  // Ends in the middle of a start tag; it serves for both the sheet and the drawing.
  const QByteArray badXml = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"";
  // The cell asks for shared string 7, while the good file has "uno" as its only cell text.
  const QByteArray badIndex =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
      "<c r=\"A1\" t=\"s\"><v>7</v></c></row></sheetData></worksheet>";
  // A zip file's directory stands at its end, so the first 200 bytes alone have lost it.
  const struct { const char* what; QByteArray bytes; } cases[] = {
      {"not a zip", "just some text, no workbook"},
      {"empty file", ""},
      {"cut short", qntest::readFile(good).left(200)},
      {"no workbook part", variant("xl/workbook.xml", nullptr)},
      {"no sheet part", variant("xl/worksheets/sheet1.xml", nullptr)},
      {"bad XML", variant("xl/worksheets/sheet1.xml", &badXml)},
      {"shared string out of range", variant("xl/worksheets/sheet1.xml", &badIndex)},
      {"no drawing part", variant("xl/drawings/drawing1.xml", nullptr)},
      {"no picture image", variant("xl/media/image1.png", nullptr)},
      {"bad drawing XML", variant("xl/drawings/drawing1.xml", &badXml)},
  };
  // Each case overwrites the same file but gets a new book, so no error is carried over. EXPECT
  // lets the remaining cases run after a failure, and `what` tells which one it was.
  for (const auto& c : cases) {
    const QString file = dir + "/bad.xlsx";
    qntest::writeFile(file, c.bytes);
    book = XlsCreate(1);
    XlsOpen(book, U(file));
    EXPECT_NE(XlsLastError(book), XLS_OK) << c.what;
    XlsDestroy(book);
  }
  book = XlsCreate(1);
  XlsOpen(book, U(dir + "/missing.xlsx"));
  // Here the code itself matters: a file that does not exist is told apart as XLS_ERR_OPEN, while
  // the cases above accept any error.
  EXPECT_EQ(XlsLastError(book), XLS_ERR_OPEN);
  XlsDestroy(book);
}

TEST(GridportExports, XlsIsReadAndWrittenThroughLibreOffice) {
  const QString dir = qntest::freshDir("xls");
  qntest::writeFile(dir + "/fonte.csv", "Codice,Prezzo\nA1,12.5\nB2,3\n");
  const QString xls = gptest::ConvertWithOffice(dir + "/fonte.csv", "xls:MS Excel 97", dir);
  ASSERT_FALSE(xls.isEmpty());
  XlsHandle book = XlsCreate(1);
  XlsOpen(book, U(xls));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  EXPECT_EQ(Take(XlsGetCellValue(book, 1, 2)), "Prezzo");
  EXPECT_EQ(Take(XlsGetCellValue(book, 2, 2)), "12.5");
  EXPECT_EQ(XlsGetRowCount(book), 3);

  XlsSetCellValue(book, 4, 1, u"C3");
  const QString out = dir + "/uscita.xls";
  XlsSave(book, U(out));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  // xlrd counts from 0, so cell_value(3, 0) is the "C3" put in row 4, column 1.
  EXPECT_EQ(gptest::RunPython("import sys, xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                              "print(s.cell_value(0, 1), s.cell_value(1, 1), s.cell_value(3, 0))",
                              {out}),
            "Prezzo 12.5 C3");

  // Without LibreOffice the save fails and leaves no file, and nothing of its work.
  qputenv("GRIDPORT_SOFFICE", QFile::encodeName(dir + "/no-soffice"));
  const QString failed = dir + "/fallito.xls";
  // The variable now names a program that does not exist, which makes the conversion fail. It
  // holds for the whole process, so it is unset below, and the checks in between are EXPECTs
  // because a failed ASSERT would leave the test before that.
  XlsSave(book, U(failed));
  EXPECT_EQ(XlsLastError(book), XLS_ERR_CONVERTER);
  EXPECT_FALSE(QFileInfo::exists(failed));
  qunsetenv("GRIDPORT_SOFFICE");
  XlsDestroy(book);
  // QDir::Hidden is needed to list names that start with a dot; without it such leftovers would go
  // unnoticed.
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".gridport").size(), 0);
}

TEST(GridportExports, FailedSaveLeavesTheOldFile) {
  const QString dir = qntest::freshDir("save");
  const QString file = dir + "/keep.xlsx";
  qntest::writeFile(file, "old content");
  XlsHandle book = XlsCreate(0);  // overwriting not allowed
  XlsSave(book, U(file));
  // The file exists and the book was created with 0, so the save is refused and the content
  // checked next is the old one.
  EXPECT_EQ(XlsLastError(book), XLS_ERR_WRITE);
  EXPECT_EQ(qntest::readFile(file), "old content");
  // Fails for another reason, a folder that does not exist, but gives the same error code.
  XlsSave(book, U(dir + "/no-such-folder/x.xlsx"));
  EXPECT_EQ(XlsLastError(book), XLS_ERR_WRITE);
  XlsDestroy(book);
}

}  // namespace
