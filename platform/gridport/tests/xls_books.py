"""Workbooks in the legacy binary format (.xls) made by other programs, and their values as
python3-xlrd reads them: the yardstick of Gridport's .xls reader.

  xls_books.py make OUTDIR   writes the workbooks (python3-xlwt directly; openpyxl .xlsx files
                             converted by LibreOffice headless) and prints their paths
  xls_books.py dump FILE...  prints every value of every file, one per line:
                             file, sheet, row, column (from 1), kind, value (tab-separated)

A line of kind "stream" gives the size of the file's workbook stream, one of kind "sheet" a
sheet's name, one of kind "merge" a merged range's last row and column, one of kind "style"
a value cell's format: font name|size|bold|italic|underline|strike-out|font colour|fill colour
(- none)|left, top, right, bottom border styles|rotation, colours as RRGGBB (? the system's).
Kinds of values: n number, s text, b boolean (1/0), e error (its text), d date (its serial in the 1900
date system, whatever system the workbook counts in).
"""
import datetime
import os
import re
import subprocess
import sys

ERRORS = {0x00: "#NULL!", 0x07: "#DIV/0!", 0x0F: "#VALUE!", 0x17: "#REF!", 0x1D: "#NAME?",
          0x24: "#NUM!", 0x2A: "#N/A"}


def long_text(i):
    # Long enough that the shared-string table spans many CONTINUE records, some with
    # characters outside Latin-1 so that a string's halves are stored in different widths.
    base = "Voce %05d " % i + ("abcdefghij" * (i % 30))
    return base + ("αβγ ΔЖ %d" % i if i % 7 == 0 else "")


def make_xlwt(out):
    import xlwt
    paths = []

    # Under the 4096-byte cutoff: the workbook stream lives in the mini stream.
    book = xlwt.Workbook()
    sheet = book.add_sheet("Piccolo")
    sheet.write(0, 0, "Codice")
    sheet.write(0, 1, 12.5)
    sheet.write(1, 0, 3)
    sheet.write(1, 1, True)
    path = os.path.join(out, "xlwt_small.xls")
    book.save(path)
    paths.append(path)

    # Every kind xlwt writes: RK and MULRK numbers (integers, x100, floats), texts, booleans,
    # errors, formulas, dates in either date system, merged cells, blanks with a format.
    for epoch, name in ((0, "xlwt_kinds.xls"), (1, "xlwt_1904.xls")):
        book = xlwt.Workbook()
        book.dates_1904 = bool(epoch)
        sheet = book.add_sheet("Tipi")
        date = xlwt.easyxf(num_format_str="dd/mm/yyyy")
        stamp = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
        for c, v in enumerate([1, -7, 123456789, 0.01, 2.5, -1234.56, 1e-300, 6.02e23, 1048575]):
            sheet.write(0, c, v)
        sheet.write(1, 0, "testo")
        sheet.write(1, 1, "àèìòù €")
        sheet.write(1, 2, "")
        sheet.write(2, 0, True)
        sheet.write(2, 1, False)
        sheet.write(3, 0, xlwt.Formula("1/0"))
        sheet.write(3, 1, xlwt.Formula("A1+B1"))
        sheet.write(3, 2, xlwt.Formula('"ab"&"cd"'))
        sheet.write(4, 0, datetime.date(1906, 9, 27), date)
        sheet.write(4, 1, datetime.datetime(2024, 2, 29, 13, 45, 30), stamp)
        sheet.write(4, 2, datetime.date(1999, 12, 31), date)
        sheet.write_merge(5, 6, 0, 2, "unito")
        sheet.write(7, 5, None, date)
        sheet.row(8).set_cell_error(0, 0x2A)
        sheet.row(8).set_cell_error(1, 0x07)
        second = book.add_sheet("Seconda")
        second.write(0, 0, "seconda")
        path = os.path.join(out, name)
        book.save(path)
        paths.append(path)
    return paths


def write_compound(path, streams, shift):
    """A compound file of `streams` (name, bytes; each of 4096 bytes or more, so that none
    goes to the mini stream) with sectors of 2**shift bytes: version 4 for 4096-byte sectors,
    and FAT sectors beyond the header's 109 listed in DIFAT sectors."""
    import struct
    size = 1 << shift
    per = size // 4
    entries = 1 + len(streams)
    dir_sectors = -(-entries * 128 // size)
    data = [-(-len(b) // size) for _, b in streams]
    fat = difat = 0
    while True:
        need_difat = max(0, -(-(fat - 109) // (per - 1)))
        total = fat + need_difat + dir_sectors + sum(data)
        if fat * per >= total and need_difat == difat:
            break
        fat, difat = max(fat, -(-total // per)), need_difat
    table = [0xFFFFFFFD] * fat + [0xFFFFFFFC] * difat
    first_dir = len(table)
    chains = []
    for n in [dir_sectors] + data:
        start = len(table)
        table += list(range(start + 1, start + n)) + [0xFFFFFFFE]
        chains.append(start)
    table += [0xFFFFFFFF] * (fat * per - len(table))
    fat_list = list(range(fat))
    header = struct.pack("<8s16sHHHHH6sIIIIIIIII", b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", b"", 0x3E,
                         4 if shift == 12 else 3, 0xFFFE, shift, 6, b"", dir_sectors if shift == 12 else 0,
                         fat, first_dir, 0, 4096, 0xFFFFFFFE, 0, fat if difat else 0xFFFFFFFE, difat)
    header += struct.pack("<109I", *(fat_list[:109] + [0xFFFFFFFF] * (109 - len(fat_list[:109]))))
    out = header.ljust(size, b"\0")
    out += struct.pack("<%dI" % len(table), *table)
    rest = fat_list[109:]
    for i in range(difat):
        chunk = rest[i * (per - 1):(i + 1) * (per - 1)]
        nxt = fat + i + 1 if i + 1 < difat else 0xFFFFFFFE
        out += struct.pack("<%dI" % per, *(chunk + [0xFFFFFFFF] * (per - 1 - len(chunk)) + [nxt]))

    def entry(name, kind, child, right, start, length):
        raw = name.encode("utf-16-le")
        return struct.pack("<64sHBBIII16sIQQIQ", raw, len(raw) + 2, kind, 1, 0xFFFFFFFF, right, child, b"", 0,
                           0, 0, start, length)
    directory = entry("Root Entry", 5, 1, 0xFFFFFFFF, 0xFFFFFFFE, 0)
    for i, (name, b) in enumerate(streams):
        right = i + 2 if i + 1 < len(streams) else 0xFFFFFFFF
        directory += entry(name, 2, 0xFFFFFFFF, right, chains[i + 1], len(b))
    out += directory.ljust(dir_sectors * size, b"\0")
    for _, b in streams:
        out += b.ljust(-(-len(b) // size) * size, b"\0")
    with open(path, "wb") as f:
        f.write(out)


def make_compound(out, source):
    """xlwt's workbook stream in compound files other writers make: 4096-byte sectors, and a
    FAT too large for the header's list, with the workbook's sectors behind the others."""
    import xlrd.compdoc
    with open(source, "rb") as f, open(os.devnull, "w") as quiet:
        stream = bytes(xlrd.compdoc.CompDoc(f.read(), logfile=quiet).get_named_stream("Workbook"))
    v4 = os.path.join(out, "cfb_4096.xls")
    write_compound(v4, [("Workbook", stream)], 12)
    difat = os.path.join(out, "cfb_difat.xls")
    write_compound(difat, [("Riempitivo", b"\x55" * (8 << 20)), ("Workbook", stream)], 9)
    return [v4, difat]


def make_openpyxl(out):
    import openpyxl
    from openpyxl.utils.datetime import CALENDAR_MAC_1904
    sources = []

    def save(book, name):
        path = os.path.join(out, name)
        book.save(path)
        sources.append(path)

    # Small, and formulas of every result type, which LibreOffice computes and stores.
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "Formule"
    ws.append(["Codice", "Prezzo", "Quantità", "Vero", "Falso"])
    ws.append(["A1", 12.5, 3, True, False])
    ws["A3"] = "=A2&\"-\"&B2"
    ws["B3"] = "=B2*C2"
    ws["C3"] = "=B2>C2"
    ws["D3"] = "=1/0"
    ws["E3"] = "=NA()"
    ws["F3"] = "=SQRT(-1)"
    ws["G3"] = "=\"\""
    ws["A4"] = datetime.date(2024, 2, 29)
    ws["A4"].number_format = "dd/mm/yyyy"
    ws["B4"] = datetime.datetime(2024, 2, 29, 13, 45, 30)
    ws["B4"].number_format = "yyyy-mm-dd hh:mm:ss"
    ws["C4"] = datetime.time(6, 30)
    ws["C4"].number_format = "hh:mm"
    ws["D4"] = 0.1
    ws["E4"] = -42
    ws["F4"] = 1234567.891
    ws.merge_cells("A6:C7")
    ws["A6"] = "unito"
    save(book, "lo_small.xlsx")

    # Mid-sized: between 7 and 10 KB once written as .xls.
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "Medio"
    for r in range(1, 26):
        ws.append(["riga %d" % r, r, r * 1.25, r % 3 == 0, "=B%d*2" % r])
    save(book, "lo_mid.xlsx")

    # 1904 date system: dates must come out as 1900-system serials.
    book = openpyxl.Workbook()
    book.epoch = CALENDAR_MAC_1904
    ws = book.active
    ws.title = "Date1904"
    for r, day in enumerate([datetime.date(1906, 9, 27), datetime.date(1904, 1, 2),
                             datetime.date(2000, 1, 1)], start=1):
        ws.cell(r, 1, day).number_format = "dd/mm/yyyy"
        ws.cell(r, 2, 1000 + r)  # a plain number is no date and stays as it is
    # Times of day and durations are no dates either.
    ws.cell(1, 3, datetime.time(6, 30)).number_format = "hh:mm"
    ws.cell(2, 3, 1.5).number_format = "[h]:mm"
    ws.cell(3, 3, 0.75).number_format = "mm:ss"
    save(book, "lo_1904.xlsx")

    # What other workbooks carry beside their values: a chart drawn in the sheet (its own
    # substream inside the sheet's), a chart sheet, a comment, a picture, a hyperlink, a
    # filter, frozen panes, fonts and fills, rich text.
    from openpyxl.chart import BarChart, Reference
    from openpyxl.comments import Comment
    from openpyxl.drawing.image import Image
    from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "Grafico"
    for r in range(1, 13):
        ws.append(["mese %d" % r, r * 10, r % 4 == 0])
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=12))
    ws.add_chart(chart, "E2")
    ws["A1"].comment = Comment("nota", "autore")
    ws["A2"].hyperlink = "http://example.invalid/"
    ws["A3"].font = Font(bold=True, color="FF0000")
    ws["B3"].fill = PatternFill("solid", fgColor="00FF00")
    ws["C3"].border = Border(left=Side("thin"), top=Side("medium", color="0000FF"), right=Side("dashed"),
                             bottom=Side("double"))
    ws["A4"].font = Font(name="Liberation Serif", size=14, italic=True, underline="single", strike=True,
                         color="336699")
    ws["A5"].alignment = Alignment(textRotation=45, wrap_text=True)
    ws["A6"].alignment = Alignment(textRotation=120, horizontal="center", vertical="top")
    ws.auto_filter.ref = "A1:C12"
    ws.freeze_panes = "B2"
    picture = os.path.join(out, "logo.png")
    try:
        from PIL import Image as PilImage
        PilImage.new("RGB", (8, 8), (200, 30, 30)).save(picture)
        ws.add_image(Image(picture), "E20")
    except ImportError:
        pass
    sheet = book.create_chartsheet("Solo grafico")
    sheet.add_chart(BarChart())
    book.create_sheet("Dopo")["A1"] = "dopo il grafico"
    save(book, "lo_features.xlsx")

    # Rich text (formatting runs in the shared strings), a line break in a cell: written as a
    # flat OpenDocument spreadsheet, which openpyxl cannot make.
    rows = []
    for i in range(40):
        rows.append('<table:table-row><table:table-cell office:value-type="string"><text:p>'
                    'riga %d <text:span text:style-name="T1">grassetto</text:span> e '
                    '<text:span text:style-name="T2">corsivo %s</text:span></text:p></table:table-cell>'
                    '<table:table-cell office:value-type="string"><text:p>prima</text:p><text:p>seconda %d</text:p>'
                    '</table:table-cell><table:table-cell office:value-type="float" office:value="%d"/>'
                    '</table:table-row>' % (i, "αβγ" * (i % 3), i, i))
    path = os.path.join(out, "lo_rich.fods")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>'
                '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
                'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
                'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" '
                'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:automatic-styles>'
                '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>'
                '<style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic" fo:color="#c00000"/></style:style>'
                '</office:automatic-styles><office:body><office:spreadsheet><table:table table:name="Ricco">'
                + "".join(rows) + '</table:table></office:spreadsheet></office:body></office:document>')
    sources.append(path)

    # Large: several sheets, thousands of distinct texts, hundreds of KB.
    book = openpyxl.Workbook()
    first = True
    for s in range(3):
        ws = book.active if first else book.create_sheet()
        first = False
        ws.title = "Foglio %d" % (s + 1)
        for r in range(1, 601):
            i = s * 600 + r
            ws.append([long_text(i), i, i / 8, i * 1000003 % 997 - 500, i % 2 == 0,
                       "=B%d+C%d" % (r, r)])
    save(book, "lo_large.xlsx")

    # One converter run for all of them, under a profile of its own.
    profile = "file://" + os.path.join(out, "office-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
                    "--convert-to", "xls:MS Excel 97", "--outdir", out] + sources,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    paths = [os.path.splitext(p)[0] + ".xls" for p in sources]
    for p in paths:
        if not os.path.exists(p):
            raise SystemExit("LibreOffice wrote no " + p)
    return paths


def shows_date(book, xf_index):
    """Whether the cell's format shows a day, month or year: a 1904-based workbook's dates
    move to the 1900 system, its times of day and durations stay as they are."""
    code = re.sub(r'"[^"]*"|\\.|_.|\*.', "", book.format_map[book.xf_list[xf_index].format_key].format_str.lower())
    duration = bool(re.search(r"\[[hms]", code))
    code = re.sub(r"\[[^\]]*\]", "", code)
    time = duration or "h" in code or "s" in code
    return "d" in code or "y" in code or ("m" in code and not time)


def colour(book, index):
    rgb = book.colour_map.get(index)
    return "?" if rgb is None else "%02X%02X%02X" % rgb


def style(book, xf_index):
    xf = book.xf_list[xf_index]
    font = book.font_list[xf.font_index]
    fill = "-" if xf.background.fill_pattern == 0 else colour(book, xf.background.pattern_colour_index)
    b = xf.border
    rot = xf.alignment.rotation
    rot = rot if rot <= 90 else 90 - rot if rot <= 180 else 0
    return "|".join([font.name, "%g" % (font.height / 20), str(int(font.weight >= 600)), str(int(font.italic)),
                     str(int(font.underline_type != 0)), str(int(font.struck_out)), colour(book, font.colour_index),
                     fill, "%d,%d,%d,%d" % (b.left_line_style, b.top_line_style, b.right_line_style, b.bottom_line_style),
                     str(rot)])


def dump(paths):
    import xlrd
    import xlrd.compdoc
    for path in paths:
        book = xlrd.open_workbook(path, formatting_info=True)
        name = os.path.basename(path)
        with open(path, "rb") as f, open(os.devnull, "w") as quiet:
            doc = xlrd.compdoc.CompDoc(f.read(), logfile=quiet)
        for entry in doc.dirlist:
            if entry.name == "Workbook":
                print("%s\t0\t0\t0\tstream\t%d" % (name, entry.tot_size))
        for s, sheet in enumerate(book.sheets(), start=1):
            print("%s\t%d\t0\t0\tsheet\t%s" % (name, s, sheet.name))
            for r in range(sheet.nrows):
                for c in range(sheet.ncols):
                    cell = sheet.cell(r, c)
                    kind = cell.ctype
                    if kind == xlrd.XL_CELL_NUMBER:
                        text = "n\t" + repr(cell.value)
                    elif kind == xlrd.XL_CELL_DATE:
                        shift = 1462 if book.datemode and shows_date(book, cell.xf_index) else 0
                        text = "d\t" + repr(cell.value + shift)
                    elif kind == xlrd.XL_CELL_TEXT:
                        if cell.value == "":
                            continue
                        text = "s\t" + cell.value.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
                    elif kind == xlrd.XL_CELL_BOOLEAN:
                        text = "b\t%d" % cell.value
                    elif kind == xlrd.XL_CELL_ERROR:
                        text = "e\t" + ERRORS.get(cell.value, "#%d" % cell.value)
                    else:
                        continue
                    print("%s\t%d\t%d\t%d\t%s" % (name, s, r + 1, c + 1, text))
                    print("%s\t%d\t%d\t%d\tstyle\t%s" % (name, s, r + 1, c + 1, style(book, cell.xf_index)))
            for r1, r2, c1, c2 in sheet.merged_cells:
                print("%s\t%d\t%d\t%d\tmerge\t%d:%d" % (name, s, r1 + 1, c1 + 1, r2, c2))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        os.makedirs(sys.argv[2], exist_ok=True)
        made = make_xlwt(sys.argv[2])
        for p in made + make_compound(sys.argv[2], made[1]) + make_openpyxl(sys.argv[2]):
            print(p)
    else:
        dump(sys.argv[2:])
