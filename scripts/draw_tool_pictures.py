#!/usr/bin/env python3
"""Draws the pictures of the tools and of the side switches' functions, one plain SVG each.

The pen page's tool picture (image view 1210) and the mouse page's (1304) are chosen by the tool's
type code: <tag>_<type>.svg where a type has a drawing of its own, else <tag>_default.svg. A pen
is seen from the side, tip to the left, its side switches on top and its eraser at the end; an
airbrush has a finger wheel in front of its one switch; a mouse and a lens cursor are seen from
above.

The small pictures next to the side switch menus (1223 upper, 1224 lower) show the switch's
function code: <tag>_<code>.svg, else <tag>_default.svg (a plain button).

Run from the source tree: scripts/draw_tool_pictures.py (writes into PrefPane/Resources).
"""
import os
import sys

BODY = "#3a3d42"
BODY_EDGE = "#222428"
GRIP = "#4c5057"
CONTROL = "#8a9099"
CONTROL_EDGE = "#5d636b"
TIP = "#c9cdd3"
LENS = "#b9d3e6"
# The function symbols: one mid grey that reads on light and dark windows alike.
INK = "#7a8089"

PEN_TYPES = (7, 62)   # airbrushes; every other pen type gets the plain pen
LENS_TYPES = (5, 8, 12)  # lens cursors and pucks; every other puck type gets the mouse


def svg(w, h, title, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<title>%s</title>\n%s\n</svg>\n' % (w, h, w, h, title, "\n".join(body)))


def pen():
    b = []
    # Tip cone and nib.
    b.append('<path d="M4 20 L22 14 V26 Z" fill="%s" stroke="%s" stroke-width="1"/>'
             % (TIP, CONTROL_EDGE))
    b.append('<path d="M2 20 L6 18.7 V21.3 Z" fill="%s"/>' % BODY_EDGE)
    # Grip section, then the barrel, then the eraser end.
    b.append('<rect x="21" y="12" width="44" height="16" rx="3" fill="%s" stroke="%s" '
             'stroke-width="1.5"/>' % (GRIP, BODY_EDGE))
    b.append('<rect x="62" y="11" width="76" height="18" rx="4" fill="%s" stroke="%s" '
             'stroke-width="1.5"/>' % (BODY, BODY_EDGE))
    # The side switch: one rocker, lower half near the tip, upper half behind it.
    b.append('<rect x="38" y="8.5" width="22" height="5" rx="2.5" fill="%s" stroke="%s" '
             'stroke-width="1"/>' % (CONTROL, CONTROL_EDGE))
    b.append('<path d="M49 8.5 V13.5" stroke="%s" stroke-width="1"/>' % CONTROL_EDGE)
    # Eraser.
    b.append('<path d="M137 12.5 H150 Q156 12.5 156 20 Q156 27.5 150 27.5 H137 Z" fill="%s" '
             'stroke="%s" stroke-width="1.5"/>' % (CONTROL_EDGE, BODY_EDGE))
    return svg(160, 40, "Pen", b)


def airbrush():
    b = []
    b.append('<path d="M4 20 L20 14.5 V25.5 Z" fill="%s" stroke="%s" stroke-width="1"/>'
             % (TIP, CONTROL_EDGE))
    b.append('<path d="M2 20 L6 18.7 V21.3 Z" fill="%s"/>' % BODY_EDGE)
    b.append('<path d="M19 13 H60 L70 10 H138 Q144 10 144 16 V24 Q144 30 138 30 H70 L60 27 H19 Z" '
             'fill="%s" stroke="%s" stroke-width="1.5"/>' % (BODY, BODY_EDGE))
    b.append('<rect x="19" y="13" width="41" height="14" fill="%s"/>' % GRIP)
    b.append('<path d="M19 13 H60 M19 27 H60" stroke="%s" stroke-width="1.5"/>' % BODY_EDGE)
    # The finger wheel, standing out of the barrel, with its ribs.
    b.append('<path d="M30 13 A9 6 0 0 1 48 13 Z" fill="%s" stroke="%s" stroke-width="1"/>'
             % (CONTROL, CONTROL_EDGE))
    for x in (33, 37, 41, 45):
        b.append('<path d="M%d 9 V13" stroke="%s" stroke-width="1"/>' % (x, CONTROL_EDGE))
    # One side switch behind it.
    b.append('<rect x="74" y="6.5" width="14" height="5" rx="2.5" fill="%s" stroke="%s" '
             'stroke-width="1"/>' % (CONTROL, CONTROL_EDGE))
    b.append('<path d="M143 13 H152 Q157 13 157 20 Q157 27 152 27 H143 Z" fill="%s" stroke="%s" '
             'stroke-width="1.5"/>' % (CONTROL_EDGE, BODY_EDGE))
    return svg(160, 40, "Airbrush", b)


def mouse():
    b = []
    b.append('<path d="M30 3 Q52 3 54 30 L55 62 Q55 87 30 87 Q5 87 5 62 L6 30 Q8 3 30 3 Z" '
             'fill="%s" stroke="%s" stroke-width="1.5"/>' % (BODY, BODY_EDGE))
    # Two buttons divided down the middle, the wheel between them.
    b.append('<path d="M6.5 36 Q30 42 53.5 36" fill="none" stroke="%s" stroke-width="1.5"/>'
             % BODY_EDGE)
    b.append('<path d="M30 3.5 V39.5" stroke="%s" stroke-width="1.5"/>' % BODY_EDGE)
    b.append('<rect x="26.5" y="12" width="7" height="15" rx="3.5" fill="%s" stroke="%s" '
             'stroke-width="1"/>' % (CONTROL, CONTROL_EDGE))
    for y in (16, 19.5, 23):
        b.append('<path d="M27.5 %s H32.5" stroke="%s" stroke-width="0.8"/>' % (y, CONTROL_EDGE))
    # Side buttons.
    b.append('<rect x="4" y="46" width="4" height="8" rx="1.5" fill="%s"/>' % CONTROL)
    b.append('<rect x="4" y="56" width="4" height="8" rx="1.5" fill="%s"/>' % CONTROL)
    return svg(60, 90, "Mouse", b)


def lens_cursor():
    b = []
    b.append('<path d="M14 30 H46 Q55 30 55 40 V78 Q55 87 46 87 H14 Q5 87 5 78 V40 Q5 30 14 30 Z" '
             'fill="%s" stroke="%s" stroke-width="1.5"/>' % (BODY, BODY_EDGE))
    # The lens in front of the body, with its cross hair.
    b.append('<rect x="24" y="26" width="12" height="8" fill="%s"/>' % BODY)
    b.append('<circle cx="30" cy="16" r="13" fill="%s" fill-opacity="0.55" stroke="%s" '
             'stroke-width="2.5"/>' % (LENS, BODY))
    b.append('<path d="M30 5 V27 M19 16 H41" stroke="%s" stroke-width="0.8"/>' % BODY_EDGE)
    # Four buttons in a row.
    for x in (10, 20.5, 31, 41.5):
        b.append('<rect x="%s" y="38" width="8.5" height="12" rx="2" fill="%s" stroke="%s" '
                 'stroke-width="1"/>' % (x, CONTROL, CONTROL_EDGE))
    return svg(60, 90, "Lens cursor", b)


def stroke(d, width=2):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, INK, width))


def fill(d):
    return '<path d="%s" fill="%s"/>' % (d, INK)


# A mouse outline for the click functions, with one part filled.
MOUSE_OUTLINE = stroke("M12 3 Q19 3 19 10 V15 Q19 21 12 21 Q5 21 5 15 V10 Q5 3 12 3 Z M5 10 H19")
MOUSE_LEFT = fill("M12 4 Q6 4 6 10 H12 Z")
MOUSE_RIGHT = fill("M12 4 Q18 4 18 10 H12 Z")
MOUSE_MIDDLE = fill("M11 5 H13 V9 H11 Z")
ARROW_LEFT = stroke("M19 12 H5 M11 6 L5 12 L11 18")
ARROW_RIGHT = stroke("M5 12 H19 M13 6 L19 12 L13 18")

SYMBOLS = {
    0: ("Disabled", [stroke("M12 3.5 A8.5 8.5 0 1 1 11.99 3.5 Z M6 6 L18 18")]),
    1: ("Click", [MOUSE_OUTLINE, MOUSE_LEFT]),
    2: ("Double click", [stroke("M10 3 Q16 3 16 9 V14 Q16 19 10 19 Q4 19 4 14 V9 Q4 3 10 3 Z "
                                "M4 9 H16"), fill("M10 4 Q5 4 5 9 H10 Z"),
                         stroke("M19 5 Q21.5 8 19 11 M21 14 Q23.5 17 21 20", 1.5)]),
    3: ("Right click", [MOUSE_OUTLINE, MOUSE_RIGHT]),
    4: ("Click lock", [stroke("M9 3 Q15 3 15 9 V13 Q15 18 9 18 Q3 18 3 13 V9 Q3 3 9 3 Z M3 9 H15",
                              1.6), fill("M9 4 Q4 4 4 9 H9 Z"),
                       fill("M14 15 H22 V22 H14 Z"), stroke("M16 15 V13 A2 2 0 0 1 20 13 V15", 1.5)]),
    5: ("Button 4", [MOUSE_OUTLINE, fill("M1.5 12 H4 V17 H1.5 Z")]),
    6: ("Button 5", [MOUSE_OUTLINE, fill("M20 12 H22.5 V17 H20 Z")]),
    7: ("Middle click", [MOUSE_OUTLINE, MOUSE_MIDDLE]),
    8: ("Keystroke", [stroke("M5 4 H19 Q20 4 20 5 V19 Q20 20 19 20 H5 Q4 20 4 19 V5 Q4 4 5 4 Z"),
                      stroke("M9 16 L12 8.5 L15 16 M10.2 13 H13.8", 1.6)]),
    9: ("Modifier", [stroke("M12 4 L20 12 H16 V19 H8 V12 H4 Z")]),
    10: ("Pressure hold", [stroke("M12 3 V13 M8 9 L12 13 L16 9"), stroke("M4 17 H20 M7 21 H17")]),
    11: ("Mode toggle", [stroke("M4 8 H19 M15 4 L19 8 L15 12"), stroke("M20 16 H5 M9 12 L5 16 L9 20")]),
    12: ("Scroll up", [stroke("M12 20 V4 M6 10 L12 4 L18 10")]),
    13: ("Pop-up menu", [stroke("M4 4 H20 V20 H4 Z"), stroke("M8 9 H16 M8 12.5 H16 M8 16 H13", 1.6)]),
    14: ("Scroll down", [stroke("M12 4 V20 M6 14 L12 20 L18 14")]),
    15: ("Erase", [stroke("M9 20 L3.5 14.5 L13 5 L20 12 L12 20 Z M8 10 L15 17"),
                   stroke("M12 20 H21")]),
    19: ("Back", [ARROW_LEFT]),
    20: ("Forward", [ARROW_RIGHT]),
    23: ("Open or run", [stroke("M10 5 H5 V19 H19 V14"), stroke("M12 12 L20 4 M14 4 H20 V10")]),
    24: ("Ink", [stroke("M3 17 Q6 9 9 15 T15 13 T21 9"), stroke("M4 21 H20", 1.5)]),
    25: ("Zoom in", [stroke("M10 3.5 A6.5 6.5 0 1 1 9.99 3.5 Z M15 15 L21 21 M7 10 H13 M10 7 V13")]),
    26: ("Zoom out", [stroke("M10 3.5 A6.5 6.5 0 1 1 9.99 3.5 Z M15 15 L21 21 M7 10 H13")]),
    27: ("Show desktop", [stroke("M3 4 H21 V16 H3 Z M9 20 H15 M12 16 V20")]),
    29: ("Settings", [stroke("M12 8.5 A3.5 3.5 0 1 1 11.99 8.5 Z"),
                      stroke("M12 3 V5.5 M12 18.5 V21 M3 12 H5.5 M18.5 12 H21 "
                             "M5.6 5.6 L7.4 7.4 M16.6 16.6 L18.4 18.4 "
                             "M5.6 18.4 L7.4 16.6 M16.6 7.4 L18.4 5.6", 2.4)]),
    30: ("Show all windows", [stroke("M3.5 4.5 H10.5 V10.5 H3.5 Z M13.5 4.5 H20.5 V10.5 H13.5 Z "
                                     "M3.5 13.5 H10.5 V19.5 H3.5 Z M13.5 13.5 H20.5 V19.5 H13.5 Z",
                                     1.6)]),
    31: ("Display toggle", [stroke("M2.5 5 H11 V12 H2.5 Z M13 5 H21.5 V12 H13 Z", 1.6),
                            stroke("M5 19 H19 M16 16 L19 19 L16 22", 1.6)]),
    33: ("Pan or scroll", [stroke("M12 3 V21 M3 12 H21"),
                           stroke("M9 6 L12 3 L15 6 M9 18 L12 21 L15 18 M6 9 L3 12 L6 15 "
                                  "M18 9 L21 12 L18 15")]),
    35: ("Undo", [stroke("M9 5 L4 10 L9 15 M4 10 H14 Q20 10 20 15 Q20 20 14 20 H10")]),
    36: ("Redo", [stroke("M15 5 L20 10 L15 15 M20 10 H10 Q4 10 4 15 Q4 20 10 20 H14")]),
    37: ("Precision mode", [stroke("M12 5 A7 7 0 1 1 11.99 5 Z", 1.6),
                            stroke("M12 2 V8 M12 16 V22 M2 12 H8 M16 12 H22", 1.6)]),
    40: ("Show keyboard", [stroke("M2.5 6 H21.5 V18 H2.5 Z", 1.6),
                           fill("M5 8.5 H7 V10.5 H5 Z M9 8.5 H11 V10.5 H9 Z M13 8.5 H15 V10.5 H13 Z "
                                "M17 8.5 H19 V10.5 H17 Z M8 14 H16 V15.6 H8 Z")]),
    41: ("Radial menu", [stroke("M12 3 A9 9 0 1 1 11.99 3 Z M12 8.5 A3.5 3.5 0 1 1 11.99 8.5 Z"),
                         stroke("M12 3 V8.5 M12 15.5 V21 M3 12 H8.5 M15.5 12 H21", 1.6)]),
}
# Codes that mean what another does.
SAME_AS = {16: 8, 17: 9, 18: 1, 21: 1, 22: 1}
DEFAULT_SYMBOL = ("Button", [stroke("M12 5 A7 7 0 1 1 11.99 5 Z"), fill("M9 9 H15 V15 H9 Z")])
# The image views of the side switches' functions.
SWITCH_TAGS = (1223, 1224)


def symbol(title, parts):
    return svg(24, 24, title, parts)


def pictures():
    """Every picture this script draws, by file name."""
    out = {"1210_default.svg": pen()}
    for t in PEN_TYPES:
        out["1210_%d.svg" % t] = airbrush()
    out["1304_default.svg"] = mouse()
    for t in LENS_TYPES:
        out["1304_%d.svg" % t] = lens_cursor()
    for tag in SWITCH_TAGS:
        out["%d_default.svg" % tag] = symbol(*DEFAULT_SYMBOL)
        for code, (title, parts) in SYMBOLS.items():
            out["%d_%d.svg" % (tag, code)] = symbol(title, parts)
        for code, same in SAME_AS.items():
            out["%d_%d.svg" % (tag, code)] = symbol(*SYMBOLS[same])
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "PrefPane", "Resources")
    for name, text in sorted(pictures().items()):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
