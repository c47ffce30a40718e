#!/usr/bin/python3
"""Outside readers and writers of DBF tables for the engine's interoperability tests.

  dbf_readers.py dbfread <table>        prints the table as JSON, read by dbfread
  dbf_readers.py pydbf <table>          the same, read by python3-dbf
  dbf_readers.py make-pydbf <table>     writes a FoxPro table with memos using python3-dbf
  dbf_readers.py make-pydbf-vfp <table> writes a Visual FoxPro table (I, B, T, M fields)
"""
import datetime
import json
import sys


def plain(value):
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.isoformat()
    if isinstance(value, bytes):
        return value.decode("latin-1")
    if isinstance(value, str):
        return value.rstrip(" ")
    if value is None or isinstance(value, (bool, int, float)):
        return value
    return str(value)


def read_dbfread(path):
    from dbfread import DBF
    table = DBF(path, encoding="latin-1", char_decode_errors="strict", load=True, ignore_missing_memofile=True)
    return {
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "records": [{k: plain(v) for k, v in r.items()} for r in table.records],
        "deleted": [{k: plain(v) for k, v in r.items()} for r in table.deleted],
    }


def read_pydbf(path):
    import dbf
    table = dbf.Table(path, codepage="cp1252")
    table.open(dbf.READ_ONLY)
    try:
        names = table.field_names
        out = {"fields": [], "records": [], "deleted": []}
        for name in names:
            info = table.field_info(name)
            out["fields"].append([name.upper(), chr(info.field_type) if isinstance(info.field_type, int) else str(info.field_type), info.length, info.decimal])
        for record in table:
            row = {name.upper(): plain(record[name]) for name in names}
            (out["deleted"] if dbf.is_deleted(record) else out["records"]).append(row)
        return out
    finally:
        table.close()


def make_pydbf(path):
    import dbf
    table = dbf.Table(path, "NAME C(20); QTY N(8,2); BORN D; OK L; NOTE M", dbf_type="fp", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    table.append(("Rossi", 12.5, datetime.date(2024, 2, 29), True, "prima nota"))
    table.append(("Bianchi", -3, None, False, "x" * 5000))
    table.append(("Verdi", 0, datetime.date(1999, 12, 31), None, ""))
    dbf.delete(table[2])
    table.close()
    return {"ok": True}


def make_pydbf_vfp(path):
    import dbf
    table = dbf.Table(path, "CODE I; PRICE B; STAMP T; NOTE M", dbf_type="vfp", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    table.append((-70000, 0.1, datetime.datetime(2024, 2, 29, 13, 45, 30), "nota vfp"))
    table.close()
    return {"ok": True}


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    result = {"dbfread": read_dbfread, "pydbf": read_pydbf, "make-pydbf": make_pydbf,
              "make-pydbf-vfp": make_pydbf_vfp}[mode](path)
    json.dump(result, sys.stdout)
