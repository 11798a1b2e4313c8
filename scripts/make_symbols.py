#!/usr/bin/env python3
"""Writes the result-line symbol pictures data/symbols/<name>.svg.

Run from the repository root: scripts/make_symbols.py
The pictures are simple line drawings: RCD test-current waveforms (AC sine, A pulsating
half-wave, B smooth DC) with start polarity and current multiple, the RCD kind marks, the
ramp, the phase-sequence arrow and the checklist marks.
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "symbols")
STROKE = 'fill="none" stroke="#000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"'


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def text(x, y, s, size=9, colour="#000", anchor="start", weight="normal"):
    return (f'<text x="{x}" y="{y}" font-family="DejaVu Sans, Arial, sans-serif" font-size="{size}" '
            f'font-weight="{weight}" fill="{colour}" text-anchor="{anchor}">{s}</text>')


def wave_points(kind, inverted, x0=2, width=24, mid=8, amp=5.5):
    pts = []
    for k in range(0, 49):
        t = k / 48
        v = math.sin(2 * math.pi * t)
        if kind == "A":
            v = max(v, 0.0)
        if inverted:
            v = -v
        pts.append(f"{x0 + t * width:.2f},{mid - v * amp:.2f}")
    return " ".join(pts)


def axis(width=28, mid=8):
    return f'<line x1="1" y1="{mid}" x2="{width}" y2="{mid}" stroke="#888" stroke-width="0.6"/>'


def waveform(kind, inverted, multiple=None, phase_mark=True):
    """AC / A waveform, optional current multiple text."""
    width = 28 if multiple is None else 44
    body = [axis()]
    body.append(f'<polyline points="{wave_points(kind, inverted)}" {STROKE}/>')
    if multiple is not None:
        body.append(text(29, 12, multiple, size=8))
    return svg(width, 16, "\n".join(body))


def dc(sign, multiple=None):
    width = 28 if multiple is None else 44
    body = [axis()]
    y = 4 if sign != "-" else 12
    if sign is None:
        y = 4
    body.append(f'<line x1="3" y1="{y}" x2="25" y2="{y}" {STROKE}/>')
    body.append(f'<line x1="3" y1="{y + 2.5 if y < 8 else y - 2.5}" x2="25" y2="{y + 2.5 if y < 8 else y - 2.5}" '
                f'{STROKE} stroke-dasharray="2,2"/>')
    if sign is not None:
        body.append(text(14, 15 if sign == "+" else 7, sign, size=8, anchor="middle"))
    if multiple is not None:
        body.append(text(29, 12, multiple, size=8))
    return svg(width, 16, "\n".join(body))


def boxed_letter(letter):
    return svg(16, 16, f'<rect x="1.5" y="1.5" width="13" height="13" {STROKE}/>\n' + text(8, 12, letter, size=10,
                                                                                         anchor="middle"))


def box(fill="none", mark=""):
    return svg(16, 16, f'<rect x="2" y="2" width="12" height="12" fill="{fill}" stroke="#000" stroke-width="1.2"/>'
               + mark)


TICK = '<polyline points="4,8.5 7,11.5 12.5,4.5" fill="none" stroke="#0a0" stroke-width="2" stroke-linecap="round"/>'
CROSS = ('<path d="M4,4 L12,12 M12,4 L4,12" fill="none" stroke="#d00" stroke-width="2" '
         'stroke-linecap="round"/>')


def symbols():
    s = {}
    multiples = {"": None, "12": "x½", "1": "x1", "2": "x2", "5": "x5"}
    # RCD waveforms: AC / A, start at 0 deg or 180 deg, with the current multiple.
    for m, label in multiples.items():
        for kind, name in (("AC", "AC"), ("A", "A")):
            prefix = "imAc" if (kind == "AC" and m == "12") else "im" + name
            s[f"{prefix}{m}0"] = waveform(kind, False, label)
            s[f"{prefix}{m}180"] = waveform(kind, True, label)
    s["imAC0_v"] = waveform("AC", False)
    s["imA0_v"] = waveform("A", False)
    for base in ("AC0", "AC180", "A0", "A180"):
        s[f"im{base}_s"] = waveform("A" if base.startswith("A") and not base.startswith("AC") else "AC",
                                    base.endswith("180"))
    s["imB"] = dc(None)
    s["imBp"] = dc("+")
    s["imBm"] = dc("-")
    s["imBp_s"] = dc("+")
    s["imBm_s"] = dc("-")
    for m in ("12", "1", "2", "5"):
        s[f"imB{m}p"] = dc("+", multiples[m])
        s[f"imB{m}m"] = dc("-", multiples[m])
    s["imX12"] = svg(20, 16, text(10, 12, "x½", size=10, anchor="middle"))
    s["imX1"] = svg(20, 16, text(10, 12, "x1", size=10, anchor="middle"))
    s["imX5"] = svg(20, 16, text(10, 12, "x5", size=10, anchor="middle"))
    s["imGen"] = boxed_letter("G")
    s["imSel"] = boxed_letter("S")
    s["imStep"] = svg(20, 16, axis(19, 14) + f'\n<polyline points="2,14 5,14 5,11 8,11 8,8 11,8 11,5 14,5 14,2 18,2" '
                      f'{STROKE}/>')
    s["imSmer"] = svg(16, 16, f'<path d="M13,8 A5,5 0 1 1 8,3" {STROKE}/>\n'
                      '<polygon points="8,0.5 11.5,3 8,5.5" fill="#000"/>')
    s["imClamp"] = svg(16, 16, f'<path d="M10.5,3.5 A5.5,5.5 0 1 0 13.5,8" {STROKE}/>\n'
                       f'<line x1="8" y1="8" x2="15" y2="8" {STROKE}/>')
    s["imUnChecked"] = box()
    s["imNonSelected"] = box(fill="#ccc")
    s["imChecked"] = box(mark=TICK)
    s["imBlanc"] = box()
    s["imEmpty"] = svg(16, 16, "")
    s["imPass"] = svg(16, 16, TICK)
    s["imFail"] = svg(16, 16, CROSS)
    s["imMinus"] = svg(16, 16, f'<line x1="3" y1="8" x2="13" y2="8" {STROKE}/>')
    s["imL"] = svg(16, 16, text(8, 12.5, "L", size=11, anchor="middle", weight="bold"))
    s["imNA"] = svg(20, 16, text(10, 12, "N/A", size=8, anchor="middle", weight="bold"))
    s["imFI"] = svg(16, 16, text(8, 12, "FI", size=9, anchor="middle", weight="bold"))
    for n in ("1", "2", "3"):
        s[f"imC{n}"] = svg(16, 16, text(8, 12, "C" + n, size=9, anchor="middle", weight="bold", colour="#d00"))
    s["imC_charact"] = svg(16, 16, f'<path d="M2,8 H6.5 M9.5,8 H14 M6.5,3 V13 M9.5,3 V13" {STROKE}/>')
    s["imL_charact"] = svg(16, 16, f'<path d="M1,10 A2,2.5 0 0 1 5,10 A2,2.5 0 0 1 9,10 A2,2.5 0 0 1 13,10 '
                           f'L15,10" {STROKE}/>')
    return s


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, content in sorted(symbols().items()):
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(content)


if __name__ == "__main__":
    main()
