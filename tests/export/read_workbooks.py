#!/usr/bin/python3
"""Reads each FOLDER/NAME.xlsx with LibreOffice Calc (headless, one run for all of them) and with
openpyxl, and checks it against FOLDER/NAME.xls, the tab-separated export of the same roster:
the one sheet "Players", every cell's value, numbers as numbers and texts as texts, and for small
workbooks the bold, frozen, filtered header and the column widths. Prints each difference found,
in words; exits 1 when there is one.

Usage: read_workbooks.py FOLDER"""
import codecs
import os
import re
import subprocess
import sys
import tempfile
import time

import openpyxl

NUMBERS = {"cur_prestige", "glicko", "life_prestige", "num_accounts", "ship_cnt"}
COLUMNS = 15
# The five bytes Windows-1252 leaves unassigned become the control characters of the same
# number, as the program's own table has it.
codecs.register_error("same_number", lambda e: (chr(e.object[e.start]), e.start + 1))
problems = []


def problem(text):
    problems.append(text)
    print(text)


def expected_rows(tsv_path):
    """The export's rows as typed cells: ints for the number columns, texts or None (empty)."""
    with open(tsv_path, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        problem(f"{tsv_path}: the last line has no CR LF")
    rows = [[field.decode("cp1252", "same_number") for field in line.split(b"\t")]
            for line in lines[:-1]]
    header = rows[0]
    typed = [header]
    for row in rows[1:]:
        typed.append([int(v) if header[i] in NUMBERS else (v if v != "" else None)
                      for i, v in enumerate(row)])
    return typed


def padded(row):
    row = list(row)[:COLUMNS]
    return row + [None] * (COLUMNS - len(row))


def differences(where, got_rows, want_rows):
    if len(got_rows) != len(want_rows):
        problem(f"{where}: {len(got_rows)} rows, the export has {len(want_rows)}")
    shown = 0
    for number, (got, want) in enumerate(zip(got_rows, want_rows), start=1):
        for column, (g, w) in enumerate(zip(got, want)):
            if g != w or type(g) is not type(w):
                problem(f"{where}: row {number}, column {want_rows[0][column]}: "
                        f"read {g!r} ({type(g).__name__}), the export has {w!r} "
                        f"({type(w).__name__})")
                shown += 1
                if shown == 10:
                    return


def unescaped(value):
    """openpyxl gives a text as the file holds it; a spreadsheet reads "_xHHHH_" as the character
    of that number (the escape of the control characters, and of an underscore that starts such
    a run)."""
    if not isinstance(value, str):
        return value
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), value)


def check_openpyxl(path, want):
    small = len(want) < 1000
    # Read-only mode streams the large ones; the formatting is read from the small ones.
    book = openpyxl.load_workbook(path, read_only=not small)
    if book.sheetnames != ["Players"]:
        problem(f"{path}: openpyxl finds the sheets {book.sheetnames}, not ['Players']")
        return
    sheet = book["Players"]
    rows = [padded([unescaped(v) for v in row]) for row in sheet.iter_rows(values_only=True)]
    differences(f"{path} (openpyxl)", rows, want)
    if small:
        last = f"O{len(want)}"
        checks = [
            ("the header is bold", all(sheet.cell(1, c).font.b for c in range(1, COLUMNS + 1))),
            ("the header row is frozen", sheet.freeze_panes == "A2"),
            ("the filter covers the header and the rows", sheet.auto_filter.ref == f"A1:{last}"),
        ]
        for column in range(COLUMNS):
            letter = chr(ord("A") + column)
            longest = max(len(str(r[column])) for r in want if r[column] is not None)
            width = sheet.column_dimensions[letter].width
            checks.append((f"column {letter} ({width}) is at least as wide as its longest text "
                           f"({longest})", width >= longest))
        for what, holds in checks:
            if not holds:
                problem(f"{path}: not so: {what}")
    book.close()


def calc_rows(csv_path):
    """Calc's CSV with every text cell quoted: quoted fields are texts, others numbers."""
    with open(csv_path, encoding="utf-8", newline="") as f:
        data = f.read()
    rows, row, field, quoted, at = [], [], "", False, 0
    while at < len(data):
        c = data[at]
        if c == '"' and field == "" and not quoted:
            end = at + 1
            text = []
            while True:
                if data[end] == '"':
                    if end + 1 < len(data) and data[end + 1] == '"':
                        text.append('"')
                        end += 2
                        continue
                    break
                text.append(data[end])
                end += 1
            field, quoted, at = "".join(text), True, end + 1
            continue
        if c in ",\n":
            row.append(field if quoted else (int(field) if field != "" else None))
            field, quoted = "", False
            if c == "\n":
                rows.append(padded(row))
                row = []
        elif c != "\r":
            field += c
        at += 1
    return rows


def main():
    folder = sys.argv[1]
    names = sorted(n[:-5] for n in os.listdir(folder) if n.endswith(".xlsx"))
    if not names:
        problem(f"{folder}: no workbooks")
    wanted = {name: expected_rows(os.path.join(folder, name + ".xls")) for name in names}
    started = time.monotonic()
    for name in names:
        check_openpyxl(os.path.join(folder, name + ".xlsx"), wanted[name])
    took_openpyxl = time.monotonic() - started

    # One Calc run for every workbook, in a profile of its own (CI runs as root with no home):
    # separator ",", texts quoted, numbers as shown (General: every digit), UTF-8, every sheet
    # to a file NAME-SHEET.csv.
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "csv")
        run = subprocess.run(
            ["soffice", f"-env:UserInstallation=file://{scratch}/profile", "--headless",
             "--norestore", "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true,false,false,-1",
             "--outdir", out] + [os.path.join(folder, n + ".xlsx") for n in names],
            capture_output=True, text=True, timeout=600, env=dict(os.environ, HOME=scratch))
        if run.returncode != 0:
            problem(f"soffice failed ({run.returncode}): {run.stderr.strip()}")
        made = sorted(os.listdir(out)) if os.path.isdir(out) else []
        if made != sorted(n + "-Players.csv" for n in names):
            problem(f"Calc wrote {made}: not one sheet named Players for each workbook")
        for name in names:
            csv_path = os.path.join(out, name + "-Players.csv")
            if os.path.exists(csv_path):
                differences(f"{name}.xlsx (Calc)", calc_rows(csv_path), wanted[name])
    print(f"read {len(names)} workbooks: openpyxl {took_openpyxl:.1f} s, "
          f"Calc {time.monotonic() - started:.1f} s")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
