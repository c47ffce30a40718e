# Writes the blocks the device slots and tables of a single-line column draw, one DXF drawing
# per block in the folder given: device symbols with the tags their texts go to, the extra
# terminals, the protection-function block and a descriptive table with a "fit" attribute.
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

folder = sys.argv[1]

DEVICE_TAGS = ["CODICE2", "FUNZIONE", "FUNZIONE2", "NOTE", "FUNZ1", "UBIC1", "SIGLA", "VINCOLO", "STER", "SMAG",
               "SDIF", "CAR"]

def block(name, lines, tags, fit=None, default=""):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for start, end in lines:
        msp.add_line(start, end)
    for n, tag in enumerate(tags):
        msp.add_attdef(tag, insert=(4.0, -3.0 * n), text=default, dxfattribs={"height": 2.0})
    for n, (tag, width, text) in enumerate(fit or []):
        a = msp.add_attdef(tag, text=text, dxfattribs={"height": 2.0})
        a.set_placement((0, 10.0 + 3 * n), (width, 10.0 + 3 * n), align=TextEntityAlignment.FIT)
    doc.saveas(f"{folder}/{name}.dxf")

device = [((0, 0), (0, -10)), ((-2, -3), (2, -7))]
for name in ("0713104", "07131044", "072101-3", "ACAC42", "Z99", "QS1", "QS2", "060902"):
    block(name, device, DEVICE_TAGS)
block("L41721", [((-1, 0), (1, 0))], [])
block("L41722", [((-1, 0), (1, 0))], [])
block("ANSI_TAR", [((0, 0), (10, 0)), ((10, 0), (10, -4)), ((10, -4), (0, -4))], ["ANSI", "TAR"])
TABLE_TAGS = ["SIGUTE", "VNOM", "POTNOM", "POTDIM", "POTAPP", "POTTOT", "CODICE", "TIPLIN", "SEZLIN", "LUNLIN",
              "NUMPOS", "TIPPOS", "CADTEN", "PDI", "NORPDI", "INTNPO", "INTIN", "INTPOL", "INTTIP", "SZ_TIP",
              "RELTIP", "RELTAR", "REGTER", "REGTE1", "REGTE2", "REGMAG", "ESEINT", "DATTRF", "DAT_TA", "CODMAT",
              "CONTIP", "FUSTAR", "FUSTIP", "QUANT", "TIPUTE"]
# Rows the table leaves alone keep the definition's "-".
block("DESC_FULL", [((-20, 0), (20, 0))], TABLE_TAGS, fit=[("FITAB", 40.0, "AB"), ("FIT30", 40.0, "X" * 30)],
      default="-")
block("DESC_PDI", [((-20, 0), (20, 0))], ["PDI", "PDIPRO", "SIGUTE"], default="-")
