# Writes the symbol-library blocks a single-line diagram is drawn with, one DXF drawing per
# block in the folder given, each with the attribute definitions its drawing routine fills.
import sys

import ezdxf

folder = sys.argv[1]

def attdefs(msp, tags, x=2.0):
    for n, tag in enumerate(tags):
        msp.add_attdef(tag, insert=(x, -3.0 * n), dxfattribs={"height": 2.0})

def block(name, lines, tags, x=2.0):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for start, end in lines:
        msp.add_line(start, end)
    attdefs(msp, tags, x)
    doc.saveas(f"{folder}/{name}.dxf")

arrow = [((0, 0), (-2, 1)), ((-2, 1), (-2, -1)), ((-2, -1), (0, 0))]
for name in ("NPRIF1", "NPRIF2", "NARIF1", "NARIF2", "NPRIF1D_V", "NARIF1D_V"):
    block(name, arrow, ["R1", "S1", "DESC1"])
block("021701H", [((0, 0), (1, 0))], ["IK"])
# The supply and load symbols: a vertical device of length 10 below its insertion point.
for name in ("060901", "010101", "Q01"):
    block(name, [((0, 0), (0, -10)), ((-2, -3), (2, -7))], ["SIGLA", "VINCOLO"], 4.0)
block("080403", [((0, 0), (0, -10)), ((-2, -3), (2, -7))], ["SIGLA", "VINCOLO", "FUNZIONE"], 4.0)
block("030202", [((-1, 0), (1, 0))], ["UBIC1", "SIGLA", "C1"])
block("021503", [((-2, 0), (2, 0)), ((-1, -1), (1, -1))], [])
block("111102", [((0, 0), (0, -2))], [])
block("DESC_BT", [((-20, 0), (20, 0)), ((20, 0), (20, -40)), ((20, -40), (-20, -40)), ((-20, -40), (-20, 0))],
      ["SIGLA", "DESCR"])
block("TABRIF", [((0, 0), (0.1, 0))], [])
block("TITLEPAGE_UTE", [((0, 0), (420, 0))], ["POTDIM", "CADTOT", "ICCMTE", "ZONUTE", "QUAUTE"])
# Load ends and line ends, reaching 5 above their insertion point.
for name in ("CARGEN4", "CARGEN3", "060701", "060401G", "STORAGEDC", "STORAGEAC", "021505A", "021505", "111B04", "111104", "060802U"):
    block(name, [((0, 5), (0, -10)), ((-3, -10), (3, -10))], ["NOTE", "FUNZIONE", "CODICE2"])
