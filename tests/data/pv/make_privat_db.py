#!/usr/bin/python3
"""Writes privat_db.xls, the private PV module database the tests read.

Run with Debian's Python and python3-xlwt (apt-get install python3-xlwt):
    /usr/bin/python3 tests/data/pv/make_privat_db.py
The workbook is written by another program than the one that reads it, as a user's would be.
"""
import os
import xlwt

HEADINGS = ["Name", "Manufacturer", "Type", "Pmax", "Uoc", "Isc", "Umpp", "Impp", "NOCT",
            "alpha", "beta", "gamma", "Tolerance", "Cells", "Bypass", "Width", "Height", "Remark"]

# One row per case the tests check; None leaves the cell empty.
ROWS = [
    ["Mono 250", "Sunmaker", "M250", 250, 37.5, 8.9, 30.2, 8.28, 45, 4.5, -0.12, -0.43, 0.5,
     60, 3, 992, 1650, "reference"],
    ["Pmax edge", "Sunmaker", "E1", 2000.004, 37.5, 8.9, 30.2, 8.28, 45, 4.5, -0.12, -0.43, 0.5],
    ["Pmax over", "Sunmaker", "E2", 2000.01, 37.5, 8.9, 30.2, 8.28, 45, 4.5, -0.12, -0.43, 0.5],
    ["No NOCT", "Sunmaker", "N1", 250, 37.5, 8.9, 30.2, 8.28, None, 4.5, -0.12, -0.43, 0.5],
    ["Alpha 500", "Sunmaker", "A1", 250, 37.5, 8.9, 30.2, 8.5, 45, 500, -0.12, -0.43, 0.5],
    ["Comma texts", "Sunmaker", "C1", "250,5", "37,5", "8,9", "30,2", "8,28", "45", "4,5",
     "-0,12", "-0,43", "0,5"],
    [None] * 18,
    ["No Uoc", "Sunmaker", "U1", 250, None, 8.9, 30.2, 8.28, 45, 4.5, -0.12, -0.43, 0.5],
    ["Beta zero", "Sunmaker", "B1", 250, 37.5, 8.9, 40, 8.28, 45, 4.5, 0, 7, 12],
    ["Mono 300 \u00e4", "Sunmaker", "M300", 300, 39.8, 9.6, 32.5, 9.23, 46, 4.8, -0.13, -0.41, 0.3],
]


def main():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Modules")
    for column, heading in enumerate(HEADINGS):
        sheet.write(0, column, heading)
    for row, values in enumerate(ROWS, start=1):
        for column, value in enumerate(values):
            if value is not None:
                sheet.write(row, column, value)
    # A second sheet that must not be read.
    book.add_sheet("Notes").write(0, 0, "not a module")
    book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "privat_db.xls"))


if __name__ == "__main__":
    main()
