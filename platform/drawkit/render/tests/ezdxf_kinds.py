#!/usr/bin/python3
"""Makes a drawing of one entity kind with ezdxf and ezdxf's own picture of it (the drawing
add-on, matplotlib back end), for the display tests to compare with the kit's picture.

    ezdxf_kinds.py KIND OUT.dxf REFERENCE.png WIDTH HEIGHT

The view is the box (0, 0)-(200, 150) fitted to WIDTH x HEIGHT pixels, white background,
one pixel wide lines. For kinds the add-on does not draw (tolerances, texts of complex
linetypes) the reference is a twin drawing of plain lines and texts placed as the DXF
reference describes those kinds; the drawing under test keeps the kind itself.
"""
import sys

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.config import Configuration, LinePolicy  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402

X0, Y0, X1, Y1 = 0.0, 0.0, 200.0, 150.0


def mline(doc, msp):
    style = doc.mline_styles.new("QN4")
    for offset, color, lt in ((0.5, 1, "BYLAYER"), (0.2, 3, "BYLAYER"), (-0.2, 5, "BYLAYER"), (-0.5, 6, "BYLAYER")):
        style.elements.append(offset, color, lt)
    style.set_flag_state(style.MITER, True)
    style.set_flag_state(style.START_SQUARE, True)
    style.set_flag_state(style.END_ROUND, True)
    style.set_flag_state(style.START_INNER_ARC, True)
    style.set_flag_state(style.END_INNER_ARC, True)
    msp.add_mline([(20, 35), (90, 35), (120, 75), (180, 75)], dxfattribs={"style_name": "QN4", "scale_factor": 20})
    filled = doc.mline_styles.new("PIENA")
    filled.elements.append(0.5, 2)
    filled.elements.append(-0.5, 4)
    filled.set_flag_state(filled.FILL, True)
    filled.dxf.fill_color = 8
    closed = msp.add_mline([(30, 100), (90, 100), (90, 135), (30, 135)],
                           dxfattribs={"style_name": "PIENA", "scale_factor": 8})
    closed.close(True)


def rays(doc, msp):
    msp.add_ray((20, 20), (1, 0.5))
    msp.add_xline((100, 75), (0.2, 1))
    msp.add_xline((0, 140), (1, -0.1))


def polyline3d(doc, msp):
    msp.add_polyline3d([(20, 20, 0), (80, 40, 30), (120, 20, -10), (180, 120, 5), (60, 130, 12)], close=True)


def polyface(doc, msp):
    face = msp.add_polyface()
    face.append_face([(20, 20, 0), (80, 20, 0), (80, 80, 10), (20, 80, 10)])
    face.append_face([(80, 20, 0), (160, 40, 20), (80, 80, 10)])
    face.append_face([(100, 100, 0), (180, 100, 0), (140, 140, 5)])
    face.optimize()


def polymesh(doc, msp):
    mesh = msp.add_polymesh(size=(4, 5))
    for m in range(4):
        for n in range(5):
            mesh.set_mesh_vertex((m, n), (20 + n * 35 + m * 5, 20 + m * 35, (m + n) * 3))


def mesh(doc, msp):
    m = msp.add_mesh()
    with m.edit_data() as data:
        data.vertices = [(20, 20, 0), (100, 20, 0), (100, 100, 0), (20, 100, 0), (160, 60, 20), (60, 140, 0)]
        data.faces = [(0, 1, 2, 3), (1, 4, 2), (3, 2, 5)]


def wipeout(doc, msp):
    doc.set_wipeout_variables(frame=0)
    for k in range(10):
        msp.add_line((10, 10 + k * 14), (190, 20 + k * 12))
    msp.add_wipeout([(60, 40), (140, 40), (140, 110), (60, 110)])
    msp.add_circle((100, 75), 20)  # after the wipeout: drawn over it


def hatch_spline(doc, msp):
    for color, pattern, dy in ((1, None, 0), (5, "ANSI31", 75)):
        hatch = msp.add_hatch(color=color)
        if pattern:
            hatch.set_pattern_fill(pattern, scale=1.5)
        edge = hatch.paths.add_edge_path()
        edge.add_line((20, 10 + dy), (180, 10 + dy))
        edge.add_spline(control_points=[(180, 10 + dy), (200, 60 + dy), (120, 80 + dy), (60, -10 + dy), (20, 60 + dy)],
                        knot_values=[0, 0, 0, 0, 0.5, 1, 1, 1, 1], degree=3)
        edge.add_line((20, 60 + dy), (20, 10 + dy))


# Tolerance frames as the display draws them: rows of fields two text heights high, the
# symbol in a square, the insertion point at the middle of the first row's left side.
TOL_HEIGHT = 5.0
TOL_GAP = 1.25


def tol_rows():
    return [["{\\Fgdt;j}", "{\\Fgdt;n}0.25{\\Fgdt;m}", "A", "B"], ["{\\Fgdt;f}", "0.1", "C"]]


def tolerance(doc, msp):
    doc.styles.new("TOLL", dxfattribs={"font": "DejaVuSans.ttf"})
    dim = doc.dimstyles.new("QNTOL")
    dim.dxf.dimtxt = TOL_HEIGHT
    dim.dxf.dimgap = TOL_GAP
    dim.dxf.dimtxsty = "TOLL"
    text = "^J".join("%%v".join(row) for row in tol_rows())
    tol = msp.new_entity("TOLERANCE", dxfattribs={"dimstyle": "QNTOL", "insert": (30, 100), "content": text})
    return tol


SYMBOLS = {"j": "\u2295", "n": "\u2300", "m": "(M)", "f": "\u2225"}


def plain(field):
    out = field
    for k, v in SYMBOLS.items():
        out = out.replace("{\\Fgdt;%s}" % k, v)
    return out


def text_width(s, height):
    from matplotlib.font_manager import FontProperties
    from matplotlib.textpath import TextToPath

    # The kit sets texts at their capital height: the font size whose H is `height` tall.
    prop = FontProperties(family="DejaVu Sans", size=100)
    ttp = TextToPath()
    cap = ttp.get_text_width_height_descent("H", prop, ismath=False)[1]
    width = ttp.get_text_width_height_descent(s, prop, ismath=False)[0]
    return width * height / cap


def tolerance_twin(doc, msp):
    doc.styles.new("TOLL", dxfattribs={"font": "DejaVuSans.ttf"})
    h, box = TOL_HEIGHT, 2 * TOL_HEIGHT
    x0, y0 = 30.0, 100.0
    for r, row in enumerate(tol_rows()):
        top = y0 + box / 2 - r * box
        bottom = top - box
        x = x0
        for f, field in enumerate(row):
            s = plain(field)
            w = text_width(s, h)
            width = box if f == 0 else max(box, w + 2 * TOL_GAP)
            msp.add_lwpolyline([(x, bottom), (x + width, bottom), (x + width, top), (x, top)], close=True)
            msp.add_text(s, dxfattribs={"style": "TOLL", "height": h,
                                        "insert": (x + (width - w) / 2, bottom + (box - h) / 2)})
            x += width


# A complex linetype with a text: 10 drawn, 4 apart, the text where that gap ends (back 2,
# down 1, along the line), 5 apart again; the pattern's units are 20 drawing units.
LT_LINES = [((10, 75), (190, 75)), ((100, 90), (100, 145))]


def lt_style(doc):
    doc.styles.new("LTTXT", dxfattribs={"font": "DejaVuSans.ttf"})


def linetype_text(doc, msp):
    lt_style(doc)
    doc.linetypes.add("GAS", pattern='A,.5,-.2,["GAS",LTTXT,S=.1,R=0.0,X=-0.1,Y=-.05],-.25', description="Gas", length=1)
    for a, b in LT_LINES:
        msp.add_line(a, b, dxfattribs={"linetype": "GAS", "ltscale": 20})


def linetype_text_twin(doc, msp):
    import math

    lt_style(doc)
    for (x0, y0), (x1, y1) in LT_LINES:
        length = math.hypot(x1 - x0, y1 - y0)
        dx, dy = (x1 - x0) / length, (y1 - y0) / length
        at = lambda t, off=0.0: (x0 + dx * t - dy * off, y0 + dy * t + dx * off)  # noqa: E731
        start = 0.0
        while start < length:
            msp.add_line(at(start), at(min(start + 10, length)))
            if start + 14 <= length:
                msp.add_text("GAS", dxfattribs={"style": "LTTXT", "height": 2, "insert": at(start + 12, -1),
                                                "rotation": math.degrees(math.atan2(dy, dx))})
            start += 19


KINDS = {
    "mline": mline,
    "rays": rays,
    "polyline3d": polyline3d,
    "polyface": polyface,
    "polymesh": polymesh,
    "mesh": mesh,
    "wipeout": wipeout,
    "hatch_spline": hatch_spline,
    "tolerance": tolerance,
    "linetype_text": linetype_text,
}
TWINS = {"tolerance": tolerance_twin, "linetype_text": linetype_text_twin}


def picture(doc, png, width, height):
    dpi = 100
    fig = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    # One pixel wide lines (without a minimum the back end takes one pixel), construction
    # lines long enough to cross the view.
    config = Configuration.defaults().with_changes(lineweight_scaling=0, min_lineweight=None,
                                                   line_policy=LinePolicy.ACCURATE,
                                                   infinite_line_length=5000)
    out = MatplotlibBackend(ax, adjust_figure=False)
    props = LayoutProperties.from_layout(doc.modelspace())
    props.set_colors("#ffffff")
    Frontend(ctx, out, config=config).draw_layout(doc.modelspace(), finalize=True, layout_properties=props)
    # Pixel centres as the kit places them: the box's corners on the corner pixels' centres.
    sx, sy = (X1 - X0) / (width - 1), (Y1 - Y0) / (height - 1)
    ax.set_aspect("auto")
    ax.set_xlim(X0 - sx / 2, X1 + sx / 2)
    ax.set_ylim(Y0 - sy / 2, Y1 + sy / 2)
    ax.set_axis_off()
    fig.savefig(png, dpi=dpi, facecolor="#ffffff")
    plt.close(fig)


def main():
    kind, out, png, width, height = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
    doc = ezdxf.new("R2010", setup=True)
    doc.header["$INSUNITS"] = 4
    KINDS[kind](doc, doc.modelspace())
    doc.saveas(out)
    if kind in TWINS:
        doc = ezdxf.new("R2010", setup=True)
        TWINS[kind](doc, doc.modelspace())
    picture(doc, png, width, height)


if __name__ == "__main__":
    main()
