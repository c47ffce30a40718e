#!/usr/bin/python3
"""Workbooks for Gridport's round-trip tests, and their comparison through openpyxl.

  workbooks.py make DIR            writes DIR/features.xlsx (every feature a user's workbook
                                   may hold), DIR/dates1904.xlsx, DIR/noformats.xlsx (its
                                   styles part empty), DIR/large.xlsx (8,000 rows),
                                   DIR/table.csv and DIR/encrypted.xlsx
                                   (a password-protected workbook's shape)
  workbooks.py compare A B [CELL]  compares B with A part by part; the cells named
                                   ("Dati!B2") may differ; prints "same" or the differences
"""
import datetime
import io
import re
import struct
import sys
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule
from openpyxl.styles import Alignment, Border, Color, Font, PatternFill, Protection, Side
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table, TableStyleInfo
from PIL import Image as PilImage

RICH = '<r><rPr><b/><sz val="11"/><color theme="1"/><rFont val="Calibri"/></rPr><t>Grassetto</t></r>' \
       '<r><rPr><i/><sz val="11"/><rFont val="Calibri"/></rPr><t xml:space="preserve"> e corsivo</t></r>'
ESCAPED = 'a_x0001_b _x005F_x0000_ c_x000D_'


def features(path, png):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Dati'
    ws.append(['Quantità', 'Descrizione', 'Doppio', 'Vero', 'Errore', 'Data', 'Somma'])
    for i in range(1, 6):
        ws.append([i * 1.5, 'Riga %d' % i, None, i % 2 == 0, None, datetime.datetime(2024, 3, i, 10, 30)])
    # A shared formula over C2:C6 (its other cells put in place below) and an array formula.
    ws['C2'] = '=A2*2'
    ws.formula_attributes['C2'] = {'t': 'shared', 'ref': 'C2:C6', 'si': '0'}
    for r in range(3, 7):
        ws['C%d' % r] = 'SHARED'
    ws['G2'] = '=SUM(A2:A6*C2:C6)'
    ws.formula_attributes['G2'] = {'t': 'array', 'ref': 'G2'}
    ws['G3'] = '=SUM(A2:A6)'
    ws['E2'] = '#DIV/0!'
    ws['E3'] = '#N/A'
    for r in range(2, 7):
        ws['F%d' % r].number_format = 'dd/mm/yyyy hh:mm'
    ws['A8'] = 'RICH'
    ws['A9'] = 'ESCAPED'
    ws['A10'] = 1234.5678
    ws['A10'].number_format = '#,##0.00 "€"'
    # Looks: theme colours, fills, borders, alignment, protection.
    ws['A1'].font = Font(name='Arial', size=12, bold=True, color=Color(theme=1))
    ws['B1'].fill = PatternFill('solid', fgColor=Color(theme=4, tint=0.3999))
    ws['C1'].fill = PatternFill('solid', fgColor='FFFFC000')
    ws['D1'].border = Border(left=Side('thin', color=Color(theme=5)), bottom=Side('double', color='FF0000FF'))
    ws['E1'].alignment = Alignment(horizontal='center', vertical='top', wrap_text=True, text_rotation=45, indent=1)
    ws['F1'].protection = Protection(locked=False, hidden=True)
    ws.merge_cells('A12:C13')
    ws['A12'] = 'Unite'
    ws.column_dimensions['B'].width = 25.7109375
    ws.column_dimensions['H'].hidden = True
    ws.row_dimensions[4].height = 28.5
    ws.row_dimensions[7].hidden = True
    ws.freeze_panes = 'B2'
    ws.auto_filter.ref = 'A1:G6'
    dv = DataValidation(type='list', formula1='"Sì,No,Forse"', allow_blank=True)
    dv.add('D8:D11')
    ws.add_data_validation(dv)
    whole = DataValidation(type='whole', operator='between', formula1='1', formula2='10', showErrorMessage=True)
    whole.add('E8')
    ws.add_data_validation(whole)
    ws.conditional_formatting.add('A2:A6', CellIsRule(operator='greaterThan', formula=['3'], fill=PatternFill('solid', fgColor='FFFFC7CE')))
    ws.conditional_formatting.add('C2:C6', ColorScaleRule(start_type='min', start_color='FFF8696B', end_type='max', end_color='FF63BE7B'))
    ws['B2'].comment = Comment('Nota di prova', 'Autore')
    ws['B3'].hyperlink = 'https://example.com/pagina'
    ws['B4'].hyperlink = '#Tabella!A1'
    ws.print_area = 'A1:G13'
    ws.print_title_rows = '1:1'
    ws.page_setup.orientation = 'landscape'
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_margins.left = 0.5
    ws.oddHeader.center.text = 'Intestazione'
    ws.protection.sheet = True
    ws.protection.password = 'segreta'
    img = Image(png)
    ws.add_image(img, 'I2')
    chart = BarChart()
    chart.title = 'Quantità'
    chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=6), titles_from_data=True)
    ws.add_chart(chart, 'I10')

    tab = wb.create_sheet('Tabella')
    tab.append(['Codice', 'Prezzo'])
    for i in range(1, 5):
        tab.append(['C%02d' % i, i * 10])
    table = Table(displayName='Prezzi', ref='A1:B5')
    table.tableStyleInfo = TableStyleInfo(name='TableStyleMedium9', showRowStripes=True)
    tab.add_table(table)
    wb.defined_names.append(DefinedName('Quantita', attr_text='Dati!$A$2:$A$6'))
    wb.defined_names.append(DefinedName('Aliquota', attr_text='0.22'))
    wb.save(path)

    # Rich text, escaped characters, the shared formula's cells and the formulas' last values,
    # which openpyxl does not write: put in place.
    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in parts:
            if info.filename == 'xl/worksheets/sheet1.xml':
                data = data.replace(b'<is><t>RICH</t></is>', b'<is>' + RICH.encode() + b'</is>')
                data = data.replace(b'<is><t>ESCAPED</t></is>', b'<is><t>' + ESCAPED.encode() + b'</t></is>')
                data = data.replace(b'A2*2</f><v></v>', b'A2*2</f><v>3</v>')
                for r in range(3, 7):
                    data = data.replace(b'<c r="C%d" t="inlineStr"><is><t>SHARED</t></is></c>' % r,
                                        b'<c r="C%d"><f t="shared" si="0"/><v>%g</v></c>' % (r, (r - 1) * 3))
            z.writestr(info, data)


def dates1904(path):
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.title = 'Dati'
    ws['A1'] = datetime.datetime(1906, 9, 27)
    ws['A1'].number_format = 'dd/mm/yyyy'
    ws['A2'] = 1000  # a plain number stays as it is
    ws['B2'] = 'testo'
    # Dates, times of day and durations as another program keeps them.
    ws['A3'] = datetime.date(2016, 1, 1)  # 1904 serial 40908
    ws['A3'].number_format = 'yyyy-mm-dd'
    ws['A4'] = datetime.datetime(2016, 1, 1, 18, 45)
    ws['A4'].number_format = 'dd/mm/yyyy hh:mm'
    ws['A5'] = datetime.time(10, 30)
    ws['A5'].number_format = 'hh:mm'
    ws['A6'] = datetime.timedelta(hours=30, minutes=15)
    ws['A6'].number_format = '[h]:mm:ss'
    ws['B6'] = 'durata'
    wb.save(path)

    # Excel's workbook part ends with extensions, one of them an x14:workbookPr of its own
    # (without a date system): put in place as Excel writes it.
    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in parts:
            if info.filename == 'xl/workbook.xml':
                data = data.replace(b'</workbook>', b'<extLst><ext uri="{79F54976-1DA5-4618-B147-4CDE4B953A38}" '
                                    b'xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">'
                                    b'<x14:workbookPr defaultImageDpi="32767"/></ext></extLst></workbook>')
                assert b'x14:workbookPr' in data
            z.writestr(info, data)


def large(path):
    """A sheet larger than the pieces Gridport reads at a time."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Dati'
    for r in range(1, 8001):
        ws.append([r * 0.5, 'Voce %d' % r, '=A%d*2' % r])
    wb.save(path)


def without_formats(source, path):
    """The workbook with a styles part that holds no cell formats at all."""
    with zipfile.ZipFile(source) as z, zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as out:
        for info in z.infolist():
            data = z.read(info.filename)
            if info.filename == 'xl/styles.xml':
                data = b'<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>'
            elif info.filename.startswith('xl/worksheets/'):
                data = re.sub(rb' s="[0-9]+"', b'', data)
            out.writestr(info, data)


def compound_file(streams):
    """A compound file holding the named streams (each under 4096 bytes, in the mini stream's
    place kept simple: regular sectors), as a password-protected workbook is shaped."""
    sector = 512
    data = b''
    entries = []
    for name, content in streams:
        start = len(data) // sector
        padded = content + b'\0' * (-len(content) % sector)
        entries.append((name, 2, start + 2, len(content)))
        data += padded
    fat_sectors = 1
    directory = b''
    def entry(name, kind, start, size, child=0xFFFFFFFF, right=0xFFFFFFFF):
        encoded = (name + '\0').encode('utf-16-le')
        return (encoded.ljust(64, b'\0') + struct.pack('<HBB', len(encoded), kind, 1) +
                struct.pack('<III', 0xFFFFFFFF, right, child) + b'\0' * 16 + b'\0' * 4 + b'\0' * 16 +
                struct.pack('<IQ', start, size))
    directory += entry('Root Entry', 5, 0xFFFFFFFE, 0, child=1)
    for k, (name, kind, start, size) in enumerate(entries):
        directory += entry(name, kind, start, size, right=k + 2 if k + 1 < len(entries) else 0xFFFFFFFF)
    directory = directory.ljust(sector, b'\0')
    count = 1 + len(data) // sector
    fat = [0xFFFFFFFD, 0xFFFFFFFE]  # the FAT itself, the directory
    for name, kind, start, size in entries:
        n = max(1, -(-size // sector))
        fat += [start + i + 1 for i in range(n - 1)] + [0xFFFFFFFE]
    fat = struct.pack('<%dI' % len(fat), *fat).ljust(sector, b'\xff')
    header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) +
              b'\0' * 6 + struct.pack('<IIIIIIIII', 0, fat_sectors, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0))
    header += struct.pack('<I', 0) + struct.pack('<108I', *([0xFFFFFFFF] * 108))
    return header + fat + directory + data


def make(folder):
    png = folder + '/logo.png'
    PilImage.new('RGB', (16, 12), (200, 30, 30)).save(png)
    features(folder + '/features.xlsx', png)
    dates1904(folder + '/dates1904.xlsx')
    without_formats(folder + '/dates1904.xlsx', folder + '/noformats.xlsx')
    large(folder + '/large.xlsx')
    with open(folder + '/table.csv', 'w', encoding='utf-8') as f:
        f.write('Codice,Descrizione,Prezzo\nA1,Morsetto,12.5\nB2,"Cavo, 3x1.5",3\n')
    with open(folder + '/encrypted.xlsx', 'wb') as f:
        f.write(compound_file([('EncryptionInfo', b'\x04\x00\x04\x00' + b'\0' * 60), ('EncryptedPackage', b'\x10' + b'\0' * 100)]))


def cell_state(cell):
    return (cell.value, cell.data_type, cell.number_format, repr(cell.font), repr(cell.fill), repr(cell.border),
            repr(cell.alignment), repr(cell.protection))


def sheet_state(ws):
    """What a user sees of a sheet beside its cells."""
    cf = []
    for rng in ws.conditional_formatting:
        for rule in rng.rules:
            cf.append((str(rng.sqref), rule.type, rule.operator, tuple(rule.formula or ()), repr(rule.dxf), repr(rule.colorScale)))
    return {
        'merged': sorted(str(r) for r in ws.merged_cells.ranges),
        'validations': sorted((v.type, v.operator, v.formula1, v.formula2, str(v.sqref), v.allow_blank, v.showErrorMessage)
                              for v in ws.data_validations.dataValidation),
        'filter': ws.auto_filter.ref,
        'panes': ws.freeze_panes,
        'conditional': sorted(cf, key=repr),
        'columns': sorted((k, d.width, d.hidden) for k, d in ws.column_dimensions.items()),
        'rows': sorted((k, d.height, d.hidden) for k, d in ws.row_dimensions.items() if d.height or d.hidden),
        'print': (ws.print_area, ws.print_title_rows, ws.page_setup.orientation, ws.page_setup.paperSize,
                  ws.page_margins.left, ws.oddHeader.center.text),
        'protection': (ws.protection.sheet, ws.protection.password),
        'tables': sorted((t.displayName, t.ref, t.tableStyleInfo.name if t.tableStyleInfo else None) for t in ws.tables.values()),
        'comments': sorted((c.coordinate, c.comment.text, c.comment.author) for row in ws.iter_rows() for c in row if c.comment),
        'links': sorted((c.coordinate, c.hyperlink.target, c.hyperlink.location) for row in ws.iter_rows() for c in row if c.hyperlink),
        'images': [img._data() for img in ws._images],
        'charts': len(ws._charts),
    }


def compare(first, second, changed):
    problems = []
    books = [(openpyxl.load_workbook(first), openpyxl.load_workbook(second)),
             (openpyxl.load_workbook(first, data_only=True), openpyxl.load_workbook(second, data_only=True))]
    for a, b in books:
        if a.sheetnames != b.sheetnames:
            problems.append('sheets %s / %s' % (a.sheetnames, b.sheetnames))
            continue
        if a.epoch != b.epoch:
            problems.append('date system')
        names = lambda wb: sorted((d.name, d.attr_text, d.localSheetId) for d in wb.defined_names.definedName)
        if names(a) != names(b):
            problems.append('names %s / %s' % (names(a), names(b)))
        for name in a.sheetnames:
            wa, wb_ = a[name], b[name]
            rows = max(wa.max_row, wb_.max_row)
            cols = max(wa.max_column, wb_.max_column)
            for r in range(1, rows + 1):
                for c in range(1, cols + 1):
                    ca, cb = wa.cell(r, c), wb_.cell(r, c)
                    if '%s!%s' % (name, ca.coordinate) in changed:
                        continue
                    if cell_state(ca) != cell_state(cb):
                        problems.append('%s!%s: %s / %s' % (name, ca.coordinate, cell_state(ca), cell_state(cb)))
            sa, sb = sheet_state(wa), sheet_state(wb_)
            for key in sa:
                if sa[key] != sb[key]:
                    problems.append('%s %s: %s / %s' % (name, key, sa[key], sb[key]))
    # Parts the module does not model come back byte for byte.
    with zipfile.ZipFile(first) as za, zipfile.ZipFile(second) as zb:
        pa, pb = set(za.namelist()), set(zb.namelist())
        missing = sorted(p for p in pa - pb if not p.endswith('calcChain.xml'))
        if missing:
            problems.append('parts missing: %s' % missing)
        for part in sorted(pa & pb):
            kept = part.startswith(('xl/charts/', 'xl/media/', 'xl/drawings/', 'xl/theme/', 'xl/tables/', 'docProps/',
                                    'xl/comments', 'xl/printerSettings/')) or part.endswith('.vml')
            if kept and za.read(part) != zb.read(part):
                problems.append('part changed: %s' % part)
    print('\n'.join(problems) if problems else 'same')


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    elif sys.argv[1] == 'compare':
        compare(sys.argv[2], sys.argv[3], set(sys.argv[4:]))
