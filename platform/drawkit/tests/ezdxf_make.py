#!/usr/bin/python3
"""Writes a drawing with ezdxf for the drawing kit to read: every entity kind, a QNVARS
dictionary of xrecords, xdata of two applications, an extension dictionary, a group and two
paper-space layouts.   ezdxf_make.py VERSION OUT.dxf [--every-kind]   (VERSION R2000 or R2013)
With --every-kind it adds the kinds the kit keeps as their groups (points, faces, solids, traces,
rays, construction lines, multilines, 3D polylines, meshes, dimensions, leaders, tolerances),
each on a layer of its own."""
import sys

import ezdxf

doc = ezdxf.new(sys.argv[1], setup=True)
doc.units = 4
doc.appids.new("NorvaneUniqueId")
doc.appids.new("QnLayout")
doc.linetypes.add("GAS", pattern='A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25',
                  description="Gas ----GAS----GAS----", length=1)
doc.layers.add("FILI", color=1, linetype="GAS")
doc.layers.add("NASCOSTO", color=5).off()
msp = doc.modelspace()
line = msp.add_line((0.125, 0.25), (100.5, 50.75), dxfattribs={"layer": "FILI"})
line.set_xdata("NorvaneUniqueId", [(1000, "ID-à-1")])
line.set_xdata("QnLayout", [(1070, 3), (1040, 2.5), (1010, (1, 2, 3))])
xd = line.new_extension_dict()
xd.add_xrecord("QNDATI").extend([(1, "§ uno")])
msp.add_circle((10, 10), 5, dxfattribs={"color": 3})
msp.add_arc((20, 20), 4, 350, 10, dxfattribs={"true_color": 0x102030})
msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 1, 2, 0), (10, 10)], format="xyseb", close=True)
msp.add_polyline2d([(0, 0), (5, 5), (10, 0)])
msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
msp.add_ellipse((50, 50), (10, 5), 0.5, 0.25, 3.5)
msp.add_spline([(0, 0), (10, 20), (30, 20), (40, 0)])
msp.add_text("Testo à¦²§", dxfattribs={"height": 2.5, "rotation": 30}).set_pos((5, 5), (50, 5), align="MIDDLE_CENTER")
msp.add_mtext("Riga uno à\\PRiga due ²§¦", dxfattribs={"char_height": 2.5, "width": 80}).set_location((0, 200))
blk = doc.blocks.new("QNBLK")
blk.add_line((0, 0), (10, 0))
blk.add_attdef("SIGLA", (0, 12), "K1", dxfattribs={"prompt": "Sigla à"})
ref = msp.add_blockref("QNBLK", (300, 300), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30})
ref.add_attrib("SIGLA", "-KM1 à", (300, 324))
hatch = msp.add_hatch(color=2)
hatch.paths.add_polyline_path([(0, 0), (5, 0), (5, 5)], is_closed=True)
pattern = msp.add_hatch(color=4)
pattern.set_pattern_fill("ANSI31", scale=0.5)
edge = pattern.paths.add_edge_path()
edge.add_line((0, 0), (10, 0))
edge.add_arc((10, 5), 5, -90, 90)
edge.add_line((10, 10), (0, 0))
img_def = doc.add_image_def(filename="schema.png", size_in_pixel=(640, 480))
msp.add_image(img_def, insert=(0, 0), size_in_units=(6.4, 4.8))
group = doc.groups.new("GRUPPO")
group.extend([line])
vars_ = doc.rootdict.add_new_dict("QNVARS")
vars_.add_xrecord("UNITAMIS").extend([(1, "2.500000")])
vars_.add_xrecord("SCALA").extend([(40, 1.5)])
doc.layouts.new("Foglio 2")
doc.layouts.get("Layout1").add_line((0, 0), (100, 100))
if "--every-kind" in sys.argv[3:]:
    for name in ("PUNTI", "FACCE", "RIEMPITI", "LINEE_MULTIPLE", "QUOTE"):
        doc.layers.add(name)
    msp.add_point((3, 4, 5), dxfattribs={"layer": "PUNTI", "thickness": 1.5, "angle": 15})
    msp.add_point((7, 8), dxfattribs={"layer": "PUNTI", "color": 1})
    msp.add_3dface([(0, 0, 0), (10, 0, 1), (10, 10, 2), (0, 10, 3)], dxfattribs={"layer": "FACCE"}).dxf.set("invisible", 2)
    msp.add_solid([(0, 0), (5, 0), (0, 5), (5, 5)], dxfattribs={"layer": "RIEMPITI", "elevation": 2})
    msp.add_trace([(20, 0), (25, 0), (20, 5), (25, 5)], dxfattribs={"layer": "RIEMPITI"})
    msp.add_ray((1, 1, 0), (1, 0, 0))
    msp.add_xline((2, 2, 0), (0, 1, 0))
    msp.add_mline([(0, 0), (10, 0), (10, 10)], dxfattribs={"layer": "LINEE_MULTIPLE"})
    closed = msp.add_mline([(50, 0), (60, 0), (60, 10)], close=True, dxfattribs={"layer": "LINEE_MULTIPLE"})
    closed.dxf.scale_factor = 2
    msp.add_polyline3d([(0, 0, 0), (5, 5, 5), (10, 0, 2), (3, 3, 3)], close=True, dxfattribs={"layer": "FACCE"})
    mesh = msp.add_polymesh(size=(2, 2), dxfattribs={"layer": "FACCE"})
    for i, p in enumerate([(0, 0, 0), (1, 0, 0), (0, 1, 0), (1, 1, 1)]):
        mesh.set_mesh_vertex((i // 2, i % 2), p)
    msp.add_polyface().append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0)])
    msp.add_linear_dim(base=(0, 20), p1=(0, 0), p2=(10, 0), dxfattribs={"layer": "QUOTE"}).render()
    msp.add_leader([(0, 0), (5, 5), (10, 5)], dxfattribs={"layer": "QUOTE"})
    blk.add_point((1, 1))
    blk.add_solid([(0, 0), (1, 0), (0, 1)])
doc.saveas(sys.argv[2])
