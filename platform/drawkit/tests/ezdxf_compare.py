#!/usr/bin/python3
"""Compares two DXF files as ezdxf reads them: every entity of every layout and block by
handle with its DXF attributes, xdata and extension dictionary; layers; applications;
layouts; the named dictionaries and their xrecords. Prints the differences and answers 1
when there are any; audits the second file too.   ezdxf_compare.py A.dxf B.dxf"""
import math
import sys

import ezdxf


def norm(v):
    if isinstance(v, float):
        return round(v, 9)
    if hasattr(v, "x") and hasattr(v, "y"):
        return tuple(round(c, 9) for c in v)
    if isinstance(v, (list, tuple)):
        return tuple(norm(x) for x in v)
    return v


def default_of(e, key):
    try:
        return e.dxf.get_default(key)
    except Exception:
        return None


def entity_facts(e):
    # Attributes written out with their default value count as left out.
    attribs = {k: norm(v) for k, v in e.dxf.all_existing_dxf_attribs().items()
               if k not in ("owner", "handle") and norm(v) != norm(default_of(e, k))}
    facts = {"type": e.dxftype(), "attribs": attribs}
    if e.dxftype() == "POLYLINE" and e.is_2d_polyline:
        # Old 2D polylines are read as lightweight ones.
        facts["type"] = "LWPOLYLINE"
        facts["attribs"] = {k: v for k, v in attribs.items() if k in ("layer", "color", "linetype")}
        facts["attribs"]["flags"] = e.dxf.flags & 1
        facts["points"] = norm([(v.dxf.location.x, v.dxf.location.y, v.dxf.start_width, v.dxf.end_width,
                                 v.dxf.bulge) for v in e.vertices])
    elif e.dxftype() == "POLYLINE":
        facts["points"] = norm([v.dxf.location for v in e.vertices])
    elif e.dxftype() == "LWPOLYLINE":
        facts["attribs"] = {k: v for k, v in attribs.items() if k in ("layer", "color", "linetype")}
        facts["attribs"]["flags"] = e.dxf.flags & 1
    if e.xdata:
        facts["xdata"] = {app: [(t.code, norm(t.value)) for t in e.get_xdata(app)] for app in e.xdata.data}
    if e.has_extension_dict:
        facts["xdict"] = sorted(e.get_extension_dict().keys())
    t = e.dxftype()
    if t == "LWPOLYLINE":
        facts["points"] = norm(list(e.get_points("xyseb")))
    elif t == "SPLINE":
        facts["points"] = norm(list(e.control_points)) + norm(list(e.knots)) + norm(list(e.fit_points))
    elif t == "MTEXT":
        facts["text"] = e.text
    elif t == "INSERT":
        facts["attribs_"] = [(a.dxf.tag, a.dxf.text, norm(a.dxf.insert)) for a in e.attribs]
    elif t == "HATCH":
        facts["paths"] = len(e.paths)
        facts["pattern"] = norm([(l.angle, l.base_point, l.offset, tuple(l.dash_length_items)) for l in e.pattern.lines]) if e.pattern else None
    return facts


def facts(doc):
    out = {"layers": {l.dxf.name: norm([l.dxf.color, l.dxf.linetype, l.is_on()]) for l in doc.layers},
           "appids": sorted(a.dxf.name for a in doc.appids),
           # A dash's plain shape (74, 0) is spelled out from R13 on; R12 records carry their
           # handle among the pattern tags as ezdxf reads them.
           "linetypes": {lt.dxf.name: [lt.dxf.description, norm([(t.code, t.value) for t in lt.pattern_tags.tags
                                                                  if t.code != 5 and (t.code, t.value) != (74, 0)])]
                         for lt in doc.linetypes},
           "styles": {st.dxf.name: norm([st.dxf.font, st.dxf.height, st.dxf.width]) for st in doc.styles},
           "layouts": sorted(doc.layouts.names()),
           "units": doc.units}
    for layout in doc.layouts:
        for e in layout:
            out["E" + e.dxf.handle] = entity_facts(e)
    for b in doc.blocks:
        for e in b:
            out["B" + e.dxf.handle] = entity_facts(e)
    for name, d in doc.rootdict.items():
        if isinstance(d, str) or d.dxftype() != "DICTIONARY":
            continue
        entries = {}
        for k, v in d.items():
            if not isinstance(v, str) and v.dxftype() == "XRECORD":
                entries[k] = [(t.code, norm(t.value)) for t in v.tags]
            elif not isinstance(v, str):
                entries[k] = v.dxftype()
        out["D" + name] = entries
    out["groups"] = {name: [e.dxf.handle for e in g] for name, g in doc.groups}
    return out


a = facts(ezdxf.readfile(sys.argv[1]))
doc_b = ezdxf.readfile(sys.argv[2])
auditor = doc_b.audit()
b = facts(doc_b)
bad = False
for k in sorted(set(a) | set(b)):
    if a.get(k) != b.get(k):
        print("differs:", k, "\n  ", a.get(k), "\n  ", b.get(k))
        bad = True
for x in auditor.errors + auditor.fixes:
    print("audit:", x.message)
    bad = True
sys.exit(1 if bad else 0)
