#!/usr/bin/env python3
"""Writes the hand-made project files of this folder (Windows-1252, CR LF).

Run from anywhere:  python3 tests/data/projects/make_fixtures.py
The *.expected.QTL files are not made here: they are what the program writes after reading
the input beside them (see README.md for the command).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = ";\x14"


def values(vs):
    return "".join(v + SEP for v in vs)


def checks(bs):
    return "".join(("1" if b else "0") + SEP for b in bs)


def save(name, lines, eol="\r\n"):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(line + eol for line in lines).encode("cp1252"))


def head(instrument, operator, instr_header, comments):
    lines = ["Version: 7", "CodePage: 1252", "", "", "", "", "$InstrumentData%"]
    lines += [f"{n}: {v}" for n, v in instrument]
    lines += ["------", "", "$HeaderOperator%"]
    lines += [f"{n}: {v}" for n, v in operator]
    lines += ["------", "", "$HeaderInstrData%"]
    lines += [f"{n}: {v}" for n, v in instr_header]
    lines += ["------", "", "$EndTableData%", "------", "", "$ReportComments%"]
    lines += comments
    lines += ["------", "", "$StructureItems%"]
    return lines


def object_de(p1, c1, p4):
    return ["EditBox_DE_P1: " + values(p1), "CheckBox_DE_P1: " + checks(c1), "EditBox_DE_P4: " + values(p4)]


def block_de(p2, c2, rows, p3, c3, devices):
    lines = ["EditBox_DE_P2: " + values(p2), "CheckBox_DE_P2: " + checks(c2)]
    for n, (row, index, extra) in enumerate(rows):
        lines.append(f"ArrProtVals_DE_P2{n}: " + values(row + [str(index), extra]))
    lines += ["EditBox_DE_P3: " + values(p3), "CheckBox_DE_P3: " + checks(c3)]
    device_text = ""
    for row in devices:
        device_text += values(row[:-1]) + row[-1] + ";" + SEP
    lines.append("DeviceArr_DE_P3: " + device_text)
    return lines


def item(id_, pid, bid, name, type_, body=(), prot_ver=None, show=None):
    lines = [f"ID: {id_}", f"PID: {pid}", f"BID: {bid}", f"Name: {name}", f"Type: {type_}"]
    if prot_ver:
        lines.append(f"ProtVer: {prot_ver}")
    lines += list(body)
    if show:
        lines += [f"ShowIndex: {show[0]}", f"Created: {show[1]}"]
    lines.append(f"----------{id_}")
    return lines


def roundtrip():
    """A version-7 file exactly as the program writes it: read and written again it must not change."""
    p1 = [""] * 29
    p1[0] = "Müller & Söhne GmbH"
    p1[1] = "Zeile 1\x12\x11Zeile 2"  # CR LF inside a text
    p1[2] = "a;b"
    p1[28] = "letzter Wert;"
    c1 = [i % 3 == 0 for i in range(84)]
    p4 = ["Prüfer", "", "", "Köln"]
    empty_object = object_de([""] * 29, [False] * 84, [""] * 4)

    p2 = ["UV 1", "Keller", "", "", "400 V"]
    rows = [
        (["F1"] + [f"r0v{i}" for i in range(1, 19)], 3, "x"),
        (["RCD 1"] + [""] * 18, 4, ""),
    ]
    p3 = [""] * 60
    p3[5] = "Bemerkung\x11zweite Zeile"
    devices = [[""] * 22 for _ in range(25)]
    devices[0] = [f"d{i}" for i in range(22)]
    devices[24][21] = "Ende"
    block = block_de(p2, [True, False], rows, p3, [i % 2 == 1 for i in range(8)], devices)

    lines = head(
        instrument=[(1, "23"), (2, "Prüfgerät"), (3, "QT 213"), (4, "1.02"), (5, "HW3"), (7, "123456"),
                    (8, "FW-DATA"), (11, "01.02.2024")],
        operator=[(1, "Elektro Meier"), (2, "Hauptstraße 1"), (3, "Wohnhaus"), (4, "Gartenweg 2"),
                  (5, "Seite"), (6, "50667 Köln"), (7, "EG")],
        instr_header=[(1, "Prüfgerät"), (2, "QT 213"), (3, "123456"), (4, "FW-DATA")],
        comments=["Erste Bemerkung", "", "Dritte Zeile – 5 Ohm"],
    )
    lines += item(1, -1, -1, "Büro Süd", 1, object_de(p1, c1, p4), show=(1, "True"))
    lines += item(2, 1, -1, "UV 1", 2, block, show=(2, "True"))
    lines += item(3, 2, -1, "F1", 5, show=(3, "False"))
    lines += item(4, 3, -1, "Messung 1", 23, [
        "ResText: X#PNN;Messung 1;",
        "ResText: X#PD12.05.09  14:35",
        "ResText: A;1;2;",
        "FP_String: F;51;0;0;1;0;230;229;-;50.0;",
    ], prot_ver=2)
    lines += item(5, 3, 4, "Messung 2", 23, [
        "ResText: X#PD12.05.09  14:36",
        "FP_String: F;54;0;1;0;30;0,5;25,1;",
        "FP_String: F;54;1;1;0;30;0,6;24,9;",
    ])
    lines += item(6, 2, 3, "RCD 1", 6, show=(4, "False"))
    lines += item(7, 6, -1, "Messung 3", 23, [
        "ResText: X#PNN;Auto;",
        "FP_String: F;204;0;1;12.05.09;14:40;",
    ])
    lines += item(8, 1, 2, "Blitzableiter 1", 3, ["ResText: X#PLNotiz"])
    lines += item(9, -1, 1, "Objekt 2", 1, empty_object)
    save("roundtrip.QTL", lines)


def unordered():
    """Items in an order the program never writes; the reader rebuilds the tree from PID and BID."""
    lines = head([(3, "QT 213")], [], [], [])
    lines += item(30, 10, 21, "Sicherung 3", 5)          # parent comes later in the file
    lines += item(31, 30, -1, "Messung A", 23, [
        "ResText: D;01;02;10;08;05;",
        "ResText: A;7;3;1;",
        "FP_String: F;51;0;0;1;0;231;230;-;50.0;",
    ])
    lines += item(21, 10, 20, "Sicherung 2", 5)
    lines += item(20, 10, -1, "Sicherung 1", 5)
    lines += item(10, 1, -1, "Verteiler", 2)
    lines += item(1, -1, -1, "Objekt", 1)
    lines += item(40, 99, -1, "Waise", 5)                  # no item 99
    lines += item(41, 40, -1, "Kind der Waise", 23, ["ResText: X#PD01.01.20  10:00",
                                                     "FP_String: F;20;0;1;5;"])
    lines += item(50, 20, -1, "leere Messung", 23)        # nothing measured: dropped
    lines += ["ID: 60", "PID: 1", "BID: 10", "Name: Blitz", "Type: 3", "", "ResText: X#PLfrei", "----------60"]
    save("unordered.QTL", lines)


def version1():
    """A file of the oldest layout: no version line, unnumbered header lines."""
    lines = [
        "KOR - Projekt",  # read as the code-page line
        "****",
        "Operator 1",
        "Operator 2",
        "Prüfort 1",
        "Prüfort 2",
        "Fußzeile",
        "------",
        "$HeaderInstrData%",
        "Prüfgerät",
        "QT 210",
        "4711",
        "FW 0.9",
        "------",
        "$StructureItems%",
    ]
    lines += item(1, -1, -1, "Halle", 1)
    lines += item(2, 1, -1, "Messung", 23, ["ResText: D;01;02;10;08;05;", "FP_String: F;51;0;0;1;0;230;229;-;50.0;"])
    save("version1.QTL", lines)


def legacy_v3():
    """Version 3: the legacy general protocol with a picture, and DE lines that this version does not carry."""
    lines = ["Version: 3", "CodePage: 1252", "", "$InstrumentData%", "3: QT 225", "------", "",
             "$HeaderOperator%", "1: Alt", "------", "", "$HeaderInstrData%", "------", "",
             "$EndTableData%", "------", "", "$ReportComments%", "Alte Datei", "------", "",
             "$StructureItems%"]
    lines += item(1, -1, -1, "Objekt", 1, [
        "O_Edits: " + values(["Kunde", "Straße"]),
        "EditBox_DE_P1: " + values(["wird nicht gelesen"]),
        "ShowIndex: 7",
        "Created: True",
        "Used: True",
    ])
    lines += item(2, 1, -1, "Verteiler", 2, [
        "B_Edits: " + values(["V1", "Keller"]),
        "B_Checks: " + checks([True, False, True]),
        "ProArrVals0: " + values([f"b{i}" for i in range(18)] + ["12", "rtFuse"]),
    ])
    lines += item(3, 1, 2, "Blitz", 3, [
        "S_Edits: " + values(["Fang"]),
        "T_Edits: " + values(["t1", "t2", "t3"]),
        "S_Checks: " + checks([False, True]),
        "ProArrVals0: " + values([f"s{i}" for i in range(9)] + ["2", "trLigRod"]),
        "Picture",
        "424D0A",
        "ff00",
        "PictureEnd",
    ])
    save("legacy_v3.QTL", lines)


def bad_number():
    """A non-numeric parent ID on line 30."""
    lines = head([], [], [], [])
    lines += item(1, -1, -1, "Objekt", 1)[:-1]
    lines += ["----------1", "ID: 2", "PID: eins", "Name: X", "Type: 2", "----------2"]
    save("bad_number.QTL", lines)


if __name__ == "__main__":
    roundtrip()
    unordered()
    version1()
    legacy_v3()
    bad_number()
