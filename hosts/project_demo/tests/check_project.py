#!/usr/bin/python3
"""Runs project_demo into a fresh folder and reads what it made with outside tools: ezdxf on
the drawing (turned into DXF by drawkit-convert), qpdf and pdftotext on the sheets' PDF,
openpyxl on the two workbooks, dbfread on the tables written through Tablekit. A failure
names the step and the library that went wrong.

    check_project.py PROJECT_DEMO DRAWKIT_CONVERT OUTPUT_FOLDER
"""
import json
import os
import shutil
import subprocess
import sys

import dbfread
import ezdxf
import openpyxl

demo, convert, out = sys.argv[1:4]
failures = []


def fail(step, library, why):
    failures.append('step "%s" (%s): %s' % (step, library, why))


def check(condition, step, library, why):
    if not condition:
        fail(step, library, why)
    return condition


shutil.rmtree(out, ignore_errors=True)
run = subprocess.run([demo, out], capture_output=True, text=True, timeout=600)
if run.returncode != 0:
    failed = [line for line in run.stderr.splitlines() if line.startswith('FAILED')]
    sys.exit('project_demo failed: %s' % (failed[0] if failed else run.stderr[-2000:]))

# ---- the drawing ----
dxf = os.path.join(out, 'starter.dxf')
subprocess.run([convert, os.path.join(out, 'starter.dwg'), dxf], check=True, capture_output=True)
doc = ezdxf.readfile(dxf)
inserts = []
for ref in doc.modelspace().query('INSERT'):
    tags = {a.dxf.tag: a for a in ref.attribs}
    inserts.append((ref, {t: a.dxf.text for t, a in tags.items()}, tags))


def placed(block):
    return [(r, t, a) for r, t, a in inserts if r.dxf.name == block]


sheets = [('1', 'Schema di potenza'), ('2', 'Schema ausiliari'), ('3', 'Distinta materiali')]
titles = {r.dxf.layer: t for r, t, _ in placed('QN_CART')}
for number, title in sheets:
    layer = 'D_%06d' % int(number)
    t = titles.get(layer)
    if not check(t is not None, 'sheets and title blocks', 'Drawcore', 'no title block on sheet %s' % number):
        continue
    want = {'FOG': number, 'TOTFOG': '3', 'TITOLO': title, 'DITTA': 'Elettrotecnica Norvane s.r.l.',
            'CLIENTE': 'Acquedotto Valsecca', 'IMPIANTO': 'C-2026-017', 'DISEGN': 'M. Ferri'}
    for tag, text in want.items():
        check(t.get(tag) == text, 'sheets and title blocks', 'Drawcore',
              'sheet %s: %s is "%s", not "%s"' % (number, tag, t.get(tag), text))

# Every component with the mark the connector gave it, on its sheet.
expected = [('QN_SEZ3', 'Q1', 1), ('QN_MTERM3', 'F1', 1), ('QN_KM3', 'K1', 1), ('QN_TERM3', 'F2', 1),
            ('QN_MOT3', 'M1', 1), ('QN_PULS_NC', 'S1', 2), ('QN_PULS_NO', 'S2', 2), ('QN_BOB', 'K1', 2),
            ('QN_LAMP', 'H1', 2), ('QN_LAMP', 'H2', 2)]
for block, mark, sheet in expected:
    found = [(r, t) for r, t, _ in placed(block) if t.get('SIGLA') == mark]
    if check(found, 'numbering and cross references', 'Linkbase',
             '%s: no %s; marks given: %s' % (block, mark, [t.get('SIGLA') for _, t, _ in placed(block)])):
        check(found[0][0].dxf.layer == 'D_%06d' % sheet, 'symbols placed', 'CAD',
              '%s on layer %s' % (mark, found[0][0].dxf.layer))
contacts = placed('QN_CONT_NO') + placed('QN_CONT_NC') + placed('QN_KM3')
check(len(contacts) == 4, 'symbols placed', 'CAD', '%d contacts' % len(contacts))
for _, t, _ in contacts:
    check(t.get('SIGLA') == 'K1', 'contacts numbered with their coil', 'Linkbase',
          'contact "%s" carries %s' % (t.get('DESC1'), t.get('SIGLA')))


def grid(ref):
    # sheet/<row A-F><column 0-9> of the frame's grid (XRIF 0, YRIF 297, LCOL 42, LRIGA 49.5)
    x, y = ref.dxf.insert[0], ref.dxf.insert[1]
    return '%d/%s%d' % (int(ref.dxf.layer[2:]), 'ABCDEF'[int((297 - y) // 49.5)], int(x // 42))


coil = [(r, t, a) for r, t, a in placed('QN_BOB')]
if check(len(coil) == 1, 'symbols placed', 'CAD', '%d coils' % len(coil)):
    coil_ref, coil_texts, coil_attribs = coil[0]
    listed = sorted(coil_texts.get('CROSS_REF', '').split())
    check(listed == sorted(grid(r) for r, _, _ in contacts), 'contacts follow their coil', 'CAD add-in',
          'coil K1 lists %s' % listed)
    for r, t, a in contacts:
        check(t.get('CROSS_REF') == grid(coil_ref), 'contacts follow their coil', 'CAD add-in',
              'contact "%s" points at %s' % (t.get('DESC1'), t.get('CROSS_REF')))
    # The cross reference text stands by its symbol.
    x, y = coil_attribs['CROSS_REF'].dxf.insert[0], coil_attribs['CROSS_REF'].dxf.insert[1]
    check(abs(x - coil_ref.dxf.insert[0]) < 20 and abs(y - coil_ref.dxf.insert[1]) < 20, 'contacts follow their coil',
          'CAD add-in', 'the coil\'s cross reference stands at %.0f,%.0f' % (x, y))

# The potentials leaving sheet 1 and arriving on sheet 2 point at each other.
departures = {t['R1']: (r, t) for r, t, _ in placed('NPRIF1')}
arrivals = {t['R1']: (r, t) for r, t, _ in placed('NARIF2')}
for potential in ['L1', 'N']:
    if not check(potential in departures and potential in arrivals, 'symbols placed', 'CAD',
                 'potential %s not drawn on both sheets' % potential):
        continue
    (dr, dt), (ar, at) = departures[potential], arrivals[potential]
    check(dt.get('F1') == grid(ar), 'numbering and cross references', 'Drawcore',
          'departure %s shows "%s", its arrival is at %s' % (potential, dt.get('F1'), grid(ar)))
    check(at.get('F1') == grid(dr), 'numbering and cross references', 'Drawcore',
          'arrival %s shows "%s", its departure is at %s' % (potential, at.get('F1'), grid(dr)))

# The terminal strip and the cable are numbered by the connector, not typed.
strip = [t.get('SIGLA') for _, t, _ in placed('QN_MORS')]
check(strip == ['X1'] * 3, 'numbering and cross references', 'Linkbase', 'terminal strip marks %s' % strip)
cable = [t.get('SIGLA') for _, t, _ in placed('QN_CAVO')]
check(cable == ['W1'], 'numbering and cross references', 'Linkbase', 'cable marks %s' % cable)

# ---- the wires ----
# Wire number -> the sheets it is written on, beside its lines.
wire_numbers = {}
for text in doc.modelspace().query('TEXT'):
    if text.dxf.layer.startswith('F_') and text.dxf.text.isdigit():
        wire_numbers.setdefault(text.dxf.text, set()).add(int(text.dxf.layer[2:]))
on_sheet = {n: {w for w, s in wire_numbers.items() if n in s} for n in (1, 2)}
# Three phases in six pieces on the power sheet, four wires of the control sheet's own,
# numbered from 1 without a gap, sheet after sheet. The control supply keeps its numbers from
# the power sheet through the potential references.
own = on_sheet[2] - on_sheet[1]
check(sorted(map(int, wire_numbers)) == list(range(1, 23)), 'wires and terminals numbered', 'Linkbase',
      'wire numbers %s' % sorted(map(int, wire_numbers)))
check(len(on_sheet[1]) == 18 and len(own) == 4 and max(map(int, on_sheet[1] or ['0'])) < min(map(int, own or ['0'])),
      'wires and terminals numbered', 'Linkbase', 'sheet 1 %s, sheet 2 %s' % (sorted(on_sheet[1]), sorted(on_sheet[2])))
# The supply leaves sheet 1 on the lines that end at its potential departures.
departing = {t.dxf.text for t in doc.modelspace().query('TEXT')
             if t.dxf.layer == 'F_000001' and t.dxf.text.isdigit() and t.dxf.insert[0] > 150 and abs(t.dxf.insert[1] - 192.5) < 5}
check(on_sheet[1] & on_sheet[2] == departing and len(departing) == 2, 'wires and terminals numbered', 'Linkbase',
      'sheet 2 goes on with %s, the departures carry %s' % (sorted(on_sheet[1] & on_sheet[2]), sorted(departing)))
# The supply enters the power sheet from its top edge: those wires reach one pin only.
supply = {t.dxf.text for t in doc.modelspace().query('TEXT')
          if t.dxf.layer == 'F_000001' and t.dxf.text.isdigit() and t.dxf.insert[1] > 245}
check(len(supply) == 3, 'wires and terminals numbered', 'Linkbase', 'supply wires %s' % sorted(supply))
terminal_pins = [(a['C1'].dxf.text, a['C2'].dxf.text) for _, _, a in placed('QN_MORS')]

wire_rows = []
wire_book = os.path.join(out, 'wires.xlsx')
if check(os.path.isfile(wire_book), 'wire list to a workbook', 'Partkit, Gridport', 'no wires.xlsx'):
    rows = [tuple('' if v is None else str(v) for v in row)
            for row in openpyxl.load_workbook(wire_book).worksheets[0].iter_rows(values_only=True)]
    check(rows[0] == ('Filo', 'Da', 'A', 'Foglio'), 'wire list to a workbook', 'Partkit', 'titles %s' % (rows[0],))
    wire_rows = rows[1:]
    marks = {mark for _, mark, _ in expected} | {'X1', 'W1'}
    for number, start, end, sheet_number in wire_rows:
        check(number in wire_numbers and sheet_number.isdigit() and int(sheet_number) in wire_numbers[number],
              'wires and terminals numbered', 'Linkbase', 'wire %s listed on sheet %s, drawn on %s'
              % (number, sheet_number, sorted(wire_numbers.get(number, ()))))
        for pin in (start, end):
            check(pin.split(':')[0] in marks and pin.split(':')[-1] != '', 'wires and terminals numbered',
                  'Linkbase', 'wire %s ends at "%s"' % (number, pin))
        # A wireman follows a row only when it names two pins apart.
        check(start != end, 'wire list to a workbook', 'Partkit', 'wire %s from %s to itself' % (number, start))
    pins = {p for r in wire_rows for p in r[1:3]}
    for pin in ('K1:A1', 'K1:A2', 'K1:13', 'K1:14', 'K1:21', 'K1:22', 'K1:33', 'K1:34', 'K1:2', 'K1:5', 'M1:U1', 'S1:11'):
        check(pin in pins, 'wire list to a workbook', 'Partkit', 'no wire ends at %s: %s' % (pin, sorted(pins)))
    listed = {r[0] for r in wire_rows}
    check(listed == set(wire_numbers) - supply, 'wire list to a workbook', 'Partkit',
          'listed %s, drawn %s' % (sorted(listed, key=int), sorted(wire_numbers, key=int)))

    # Each phase runs Q1, F1, K1, F2, the strip, the motor: one piece between each pair.
    def joins(a, b):
        return [r for r in wire_rows if {r[1].split(':')[0], r[2].split(':')[0]} == {a, b}]
    for a, b in [('Q1', 'F1'), ('F1', 'K1'), ('K1', 'F2'), ('F2', 'X1'), ('X1', 'M1')]:
        check(len(joins(a, b)) == 3, 'wires and terminals numbered', 'Linkbase',
              '%d wires between %s and %s' % (len(joins(a, b)), a, b))
    # A terminal takes on each side the number of the wire that reaches it there.
    for top, bottom in terminal_pins:
        check(any(r[0] == top and 'X1:' + top in (r[1], r[2]) for r in joins('F2', 'X1')) and
              any(r[0] == bottom and 'X1:' + bottom in (r[1], r[2]) for r in joins('X1', 'M1')),
              'wires and terminals numbered', 'Linkbase', 'terminal numbered %s/%s' % (top, bottom))

# ---- the symbols as library macros ----
# Every symbol is an insert of its macro's block carrying the records of a placed library
# macro: the macro's header and variables, the templates of its texts, its geometry; with a
# base point and a group of the same instance. The macros are those of the macro library
# tables.
database = os.path.join(out, 'common', 'Database')
macros = {r['NOM_MAC'].strip(): r for r in dbfread.DBF(os.path.join(database, 'Def039.dbf'), load=True)}
variants = {}
for r in dbfread.DBF(os.path.join(database, 'Def040.dbf'), load=True):
    if int(r['TIP_REC']) == 0:
        variants.setdefault(r['CID_MAC'].strip(), []).append(r['NOM_VAR'].strip())
macro_step = 'symbols placed as library macros'


def records(entity):
    if not entity.has_extension_dict:
        return {}
    return {key: [(t.code, t.value) for t in x.tags if t.code != 280]
            for key, x in entity.get_extension_dict().items() if x.dxftype() == 'XRECORD'}


base_points = {}
for point in doc.modelspace().query('POINT'):
    r = records(point)
    if r.get('MACRO_BASE') == [(90, 1)] and r.get('MACRO_DATA'):
        base_points[r['MACRO_DATA'][0][1]] = point
groups = {}
for _, group in doc.groups:
    r = records(group)
    if r.get('MACRO_GROUP'):
        groups[r['MACRO_GROUP'][0][1]] = {e.dxf.handle for e in group}

symbol_blocks = {b for b, _, _ in expected} | {'QN_CONT_NO', 'QN_CONT_NC', 'QN_MORS', 'QN_CAVO', 'NPRIF1', 'NARIF2'}
instance_ids = []
symbols = [(r, t, a) for r, t, a in inserts if r.dxf.name in symbol_blocks]
check(len(symbols) == 21, macro_step, 'CAD', '%d symbols' % len(symbols))
for ref, texts, attribs in symbols:
    name, where = ref.dxf.name, '%s at %.0f,%.0f' % (ref.dxf.name, ref.dxf.insert[0], ref.dxf.insert[1])
    macro = macros.get(name)
    if not check(macro is not None, 'symbol macros in the macro library', 'Tablekit', 'no macro %s' % name):
        continue
    macro_id = macro['CID_MAC'].strip()
    check(variants.get(macro_id) == [name] and os.path.isfile(os.path.join(out, 'common', 'Library', 'LibMacro', name + '.dwg')),
          'symbol macros in the macro library', 'Tablekit, CAD', '%s: variants %s' % (name, variants.get(macro_id)))
    r = records(ref)
    data = [v for _, v in r.get('MACRO_DATA', [])]
    if not check(len(data) == 12, macro_step, 'Drawcore', '%s: MACRO_DATA %s' % (where, data)):
        continue
    instance, macro_name, block_name = data[0], data[3], data[4]
    check(data[2] == macro_id and macro_name == name and block_name == name, macro_step, 'Drawcore, Partkit',
          '%s: macro %s, name %s, block %s' % (where, data[2], macro_name, block_name))
    instance_ids.append(instance)
    # The instance's variables hold the texts the symbol shows (the marks come later).
    values = dict(zip([v.split('\u00a6')[0] for _, v in r.get('MACRO_VAR', [])[0::2]], [v for _, v in r.get('MACRO_VAR', [])[1::2]]))
    for tag in ('CODICE2', 'DESC1', 'VINCOLO', 'NMAXC', 'R1', 'SIGLACAVO'):
        if tag in texts:
            check(values.get(tag) == texts[tag], macro_step, 'Drawcore', '%s: variable %s is %r, the text %r' % (where, tag, values.get(tag), texts[tag]))
    pin_names = {a.dxf.tag: a.dxf.text for a in doc.blocks[name].query('ATTDEF')}
    for tag, attribute in attribs.items():
        template = records(attribute).get('MACRO_ATTR', [(1000, None)])[0][1]
        # A pin keeps the name the symbol gives it; every other attribute shows its variable.
        want = pin_names.get(tag, '') if tag[0] == 'C' and tag[1:].isdigit() else '<%s>' % tag
        check(template == want, macro_step, 'Drawcore', '%s: %s keeps the template %r' % (where, tag, template))
    geometry = [v for c, v in r.get('MACRO_GEOM', []) if c == 10]
    check(len(geometry) == 3 and abs(geometry[0][0] - ref.dxf.insert[0]) < 1e-6 and abs(geometry[0][1] - ref.dxf.insert[1]) < 1e-6
          and geometry[1][0] <= ref.dxf.insert[0] <= geometry[2][0], macro_step, 'CAD',
          '%s: MACRO_GEOM %s' % (where, geometry))
    point = base_points.get(instance)
    check(point is not None and abs(point.dxf.location[0] - ref.dxf.insert[0]) < 1e-6 and point.dxf.layer == ref.dxf.layer,
          macro_step, 'Drawcore, CAD', '%s: base point %s' % (where, point and point.dxf.location))
    check(groups.get(instance, set()) >= {ref.dxf.handle} | ({point.dxf.handle} if point else set()), macro_step, 'Drawcore, CAD',
          '%s: group %s' % (where, groups.get(instance)))
check(len(set(instance_ids)) == len(instance_ids), macro_step, 'Drawcore', 'instances share an id')

# ---- the sheets' PDF ----
pdf = os.path.join(out, 'sheets.pdf')
if check(os.path.isfile(pdf), 'sheets published', 'plotview, Drawcore', 'no sheets.pdf'):
    outline = json.loads(subprocess.run(['qpdf', '--json', pdf], capture_output=True, text=True, check=True).stdout)
    marks = [(o['title'], o['destpageposfrom1']) for o in outline.get('outlines', [])]
    check(marks == [(title, int(n)) for n, title in sheets], 'a bookmark per sheet', 'Pagepress',
          'bookmarks %s' % marks)
    check(len(outline['pages']) == 3, 'sheets published', 'Drawcore',
          '%d pages' % len(outline['pages']))
    text = subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, text=True, check=True).stdout
    for _, mark, _ in expected:
        check(mark in text, 'sheets published', 'Drawcore', '%s not printed' % mark)
    check('Acquedotto Valsecca' in text, 'sheets published', 'Drawcore',
          'the title blocks\' customer is not printed')
    for n in (1, 2):
        page = subprocess.run(['pdftotext', '-f', str(n), '-l', str(n), '-layout', pdf, '-'], capture_output=True,
                              text=True, check=True).stdout.split()
        missing = sorted(on_sheet[n] - set(page), key=int)
        check(not missing, 'sheets published', 'Drawcore', 'wire numbers %s not printed on page %d' % (missing, n))

    # Every page shows its whole sheet: both lines of the frame on each of its four sides,
    # the outer one too, within the page (drawn as the viewer draws the sheet).
    ppm = 100 / 25.4
    pages = os.path.join(out, 'page')
    subprocess.run(['pdftoppm', '-r', '100', '-gray', pdf, pages], check=True)
    from PIL import Image
    for n in (1, 2, 3):
        image = Image.open('%s-%d.pgm' % (pages, n))
        width, height = image.size
        pixels = image.load()

        def runs(points):
            # The dark runs met along a line of pixels from the page's edge inward.
            found, inside = [], False
            for i, (x, y) in enumerate(points):
                dark = pixels[x, y] < 200
                if dark and not inside:
                    found.append(i / ppm)
                inside = dark
            return found
        band = int(25 * ppm)  # the page's margin, then the frame's two lines 10 mm apart
        row = int(height * 0.3)  # clear of the row letters and their dividers
        column = int(width * 0.27)  # clear of the column numbers and their dividers
        sides = {'left': [(x, row) for x in range(band)],
                 'right': [(width - 1 - x, row) for x in range(band)],
                 'top': [(column, y) for y in range(band)],
                 'bottom': [(column, height - 1 - y) for y in range(band)]}
        for side, points in sides.items():
            found = runs(points)
            check(len(found) >= 2 and found[0] > 0.2, 'sheets published', 'plotview, Drawcore',
                  'page %d: the frame\'s lines on the %s side at %s mm from the edge' % (
                      n, side, ['%.1f' % f for f in found]))

# ---- the bill of materials in its workbook ----
workbook = os.path.join(out, 'materials.xlsx')
if check(os.path.isfile(workbook), 'bill of materials to a workbook', 'Partkit, Gridport', 'no materials.xlsx'):
    sheet = openpyxl.load_workbook(workbook).worksheets[0]
    rows = [tuple('' if v is None else str(v) for v in row) for row in sheet.iter_rows(values_only=True)]
    check(rows[0] == ('Sigla', 'Codice', 'Descrizione', 'Quantita', 'Fogli'), 'bill of materials to a workbook',
          'Partkit', 'titles %s' % (rows[0],))
    by_mark = {r[0]: r for r in rows[1:]}
    for block, mark, sheet_number in expected + [('QN_MORS', 'X1', 1), ('QN_CAVO', 'W1', 1)]:
        row = by_mark.get(mark)
        if check(row is not None, 'bill of materials to a workbook', 'Partkit', '%s missing' % mark):
            check(str(sheet_number) in row[4].split(', '), 'bill of materials to a workbook', 'Partkit',
                  '%s: sheets "%s"' % (mark, row[4]))
    check(by_mark.get('K1', ('',) * 5)[1:4] == ('KM-9A', 'Contattore motore', '1'), 'bill of materials to a workbook',
          'Partkit', 'K1 (coil and its four contacts): %s' % (by_mark.get('K1'),))
    check(by_mark.get('X1', ('',) * 5)[3] == '3', 'bill of materials to a workbook', 'Partkit',
          'strip X1: %s' % (by_mark.get('X1'),))

    # The same bill of materials drawn on sheet 3, printed on its page.
    page3 = subprocess.run(['pdftotext', '-f', '3', '-l', '3', '-layout', pdf, '-'], capture_output=True, text=True,
                           check=True).stdout
    printed = {line.split()[0] for line in page3.splitlines() if line.split()}
    for mark in by_mark:
        check(mark in printed, 'bill of materials and wire list drawn on their sheet', 'CAD add-in, Drawcore',
              '%s not on the materials page' % mark)
    # The wire list under it on the same page: every piece with its number and both ends.
    words = page3.split()
    for row in wire_rows:
        check(any(all(cell in words[i:i + 8] for cell in row) and words[i] == row[0] for i in range(len(words))),
              'bill of materials and wire list drawn on their sheet', 'CAD add-in, Drawcore',
              'wire list row %s not on the materials page' % (row,))

# ---- the project database: the components in the project's bill-of-materials table ----
project_table = os.path.join(out, 'starter.dst')
if check(os.path.isfile(project_table) and os.path.isfile(os.path.join(out, 'starter.dsx')),
         'the components in the project database', 'Toolbench, Tablekit', 'no starter.dst with its index'):
    rows = list(dbfread.DBF(project_table, load=True))
    stored = {r['SIG_RIF'].strip(): r for r in rows}
    check(len(stored) == len(rows) and len({r['CLS_UID'] for r in rows}) == len(rows), 'the components in the project database',
          'Tablekit', 'repeated tags or identifiers: %s' % [r['SIG_RIF'] for r in rows])
    want = {'Q1': ('QN_SEZ3', 'SEZ-25A', 1), 'K1': ('QN_BOB', 'KM-9A', 1), 'S2': ('QN_PULS_NO', 'PB-V', 1),
            'X1': ('QN_MORS', 'MORS-4', 3), 'M1': ('QN_MOT3', 'MOT-4KW', 1)}
    for mark, (block, code, quantity) in want.items():
        r = stored.get(mark)
        check(r is not None and (r['NOM_BLK'].strip(), r['CODICE2'].strip(), int(r['QTA_RIF'])) == (block, code, quantity)
              and r['DBF_VER'] == '014' and r['DWG_NOM'].strip() == 'starter', 'the components in the project database',
              'Toolbench, Tablekit', '%s: %s' % (mark, r and {k: r[k] for k in ('NOM_BLK', 'CODICE2', 'QTA_RIF', 'DBF_VER')}))
    check(set(stored) == set(by_mark) if os.path.isfile(workbook) else True, 'the components in the project database',
          'Toolbench, Tablekit', 'tags %s, the bill of materials has %s' % (sorted(stored), sorted(by_mark)))

# ---- the tables written through Tablekit ----
library = os.path.join(out, 'common', 'Lib', 'Lib001.ita')
if check(os.path.isfile(library), 'installation and symbol library', 'Tablekit', 'no Lib001.ita'):
    rows = {r['FUNZIONE'].strip(): r for r in dbfread.DBF(library, load=True)}
    for block, letter in [('QN_SEZ3', 'Q'), ('QN_BOB', 'K'), ('QN_LAMP', 'H'), ('QN_MORS', 'X')]:
        check(block in rows and rows[block]['LETTERA'].strip() == letter, 'installation and symbol library',
              'Tablekit', '%s: %s' % (block, rows.get(block)))

if failures:
    sys.exit('\n'.join(failures))
print('project checked: %d components, 3 sheets, 3 bookmarks, %d wires in %d pieces'
      % (len(expected), len(wire_numbers), len(wire_rows)))
