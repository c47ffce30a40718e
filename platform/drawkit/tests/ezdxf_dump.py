#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it and prints what the drawing kit's tests compare,
as JSON: audit errors and fixes, layers, entities with geometry, texts and xdata, xrecords
of the named dictionaries, extension dictionaries."""
import json
import sys

import ezdxf


def vec(v):
    return [float(v[0]), float(v[1]), float(v[2]) if len(v) > 2 else 0.0]


def xdata_of(e):
    out = {}
    if e.xdata:
        for app in e.xdata.data:
            out[app] = [[t.code, list(t.value) if isinstance(t.value, tuple) or hasattr(t.value, "x") else t.value]
                        for t in e.get_xdata(app)]
    return out


def common(e, key):
    try:
        return getattr(e.dxf, key)  # the value or its default
    except Exception:
        return None  # kinds ezdxf keeps as they came (ACAD_TABLE) have none of the common attributes


def entity(e):
    d = {"type": e.dxftype(), "handle": e.dxf.handle, "layer": common(e, "layer"), "color": common(e, "color"),
         "linetype": common(e, "linetype"), "lineweight": common(e, "lineweight"), "invisible": common(e, "invisible"),
         "xdata": xdata_of(e)}
    if e.has_dxf_attrib("true_color"):
        d["true_color"] = e.dxf.true_color
    t = e.dxftype()
    if t == "LINE":
        d["geo"] = vec(e.dxf.start) + vec(e.dxf.end)
    elif t == "CIRCLE":
        d["geo"] = vec(e.dxf.center) + [e.dxf.radius]
    elif t == "ARC":
        d["geo"] = vec(e.dxf.center) + [e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle]
    elif t == "ELLIPSE":
        d["geo"] = vec(e.dxf.center) + vec(e.dxf.major_axis) + [e.dxf.ratio, e.dxf.start_param, e.dxf.end_param]
    elif t == "LWPOLYLINE":
        d["geo"] = [c for p in e.get_points("xyseb") for c in p] + [int(e.closed)]
    elif t in ("TEXT", "ATTRIB", "ATTDEF"):
        d["geo"] = vec(e.dxf.insert) + [e.dxf.height, e.dxf.rotation]
        d["text"] = e.dxf.text
        if t != "TEXT":
            d["tag"] = e.dxf.tag
            if e.has_embedded_mtext_entity:
                d["mtext"] = e.virtual_mtext_entity().text
    elif t == "MTEXT":
        d["geo"] = vec(e.dxf.insert) + [e.dxf.char_height]
        d["text"] = e.text
    elif t == "INSERT":
        d["geo"] = vec(e.dxf.insert) + [e.dxf.xscale, e.dxf.yscale, e.dxf.rotation]
        d["name"] = e.dxf.name
        d["attribs"] = [[a.dxf.tag, a.dxf.text, a.virtual_mtext_entity().text if a.has_embedded_mtext_entity else None]
                        for a in e.attribs]
    elif t == "SPLINE":
        d["geo"] = [c for p in e.control_points for c in vec(p)] + list(e.knots)
    elif t == "HATCH":
        d["geo"] = [e.dxf.solid_fill, len(e.paths), e.dxf.pattern_name]
    elif t == "IMAGE":
        d["geo"] = vec(e.dxf.insert) + vec(e.dxf.u_pixel) + vec(e.dxf.image_size)
    if e.has_extension_dict:
        xd = e.get_extension_dict()
        d["xdict"] = sorted(xd.keys())
    return d


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    out = {
        "version": doc.dxfversion,
        "errors": [str(x.message) for x in auditor.errors],
        "fixes": [str(x.message) for x in auditor.fixes],
        "layers": {l.dxf.name: [l.dxf.color, l.is_on(), l.is_frozen(), l.is_locked(), l.dxf.linetype]
                   for l in doc.layers},
        "modelspace": [entity(e) for e in doc.modelspace()],
        "blocks": {b.name: [entity(e) for e in b] for b in doc.blocks if not b.name.lower().startswith("*model")
                   and not b.name.lower().startswith("*paper")},
        "layouts": sorted(doc.layouts.names()),
        "appids": sorted(a.dxf.name for a in doc.appids),
        "linetypes": {lt.dxf.name: [lt.dxf.description] + [t.value for t in lt.pattern_tags.tags if t.code in (40, 49)]
                      for lt in doc.linetypes},
        "dicts": {},
    }
    out["groups"] = {name: [[e.dxf.handle for e in g], g.dxf.description] for name, g in doc.groups}
    root = doc.rootdict
    for name, obj in root.items():
        if isinstance(obj, str) or obj.dxftype() != "DICTIONARY" or name.startswith("ACAD_"):
            continue
        entries = {}
        for k, v in obj.items():
            if not isinstance(v, str) and v.dxftype() == "XRECORD":
                entries[k] = [[t.code, list(t.value) if isinstance(t.value, tuple) or hasattr(t.value, "x") else t.value]
                              for t in v.tags]
        out["dicts"][name] = entries
    json.dump(out, sys.stdout, default=str)


main()
