#!/usr/bin/env python3
"""Draws the pictures of the tablets the driver's profiles describe, one plain SVG per model.

Each picture is the tablet seen from above in landscape: the body, the active area (a screen for
screen tablets) with the element id "active-area", and the controls the model has (express
buttons, a touch ring, touch strips, menu buttons). The active area is always 240 units wide, so
the mapping dialogs can lay the tablet's portion over it; the picture's size follows the model's
proportions and controls.

Run from the source tree: scripts/draw_tablet_pictures.py (writes into PrefPane/Resources).
Names written: tablet_<model>.svg (the mapping dialogs' picture of the tablet), and the image
views' pictures by tag and value <tag>_<model>.svg for the tablet pages' model pictures.
"""
import os
import sys

# model: (counts wide, counts high, left controls, right strips, top menu buttons, screen)
# left controls: (express buttons, touch ring)
MODELS = {
    60: (15200, 9500, (0, False), 0, 0, False),
    70: (44704, 27940, (0, False), 0, 0, False),
    85: (44704, 27940, (4, False), 0, 0, False),
    95: (44704, 27940, (5, True), 0, 0, False),
    224: (47664, 26811, (0, False), 0, 0, True),
    228: (29376, 16524, (0, False), 0, 0, True),
    272: (31000, 19400, (6, True), 0, 0, False),
    270: (62200, 46400, (5, True), 2, 3, False),
}
# The image views that show a picture of the tablet by its model: the tablet page's (1408) and
# the model-95 tablet page's (1442).
IMAGE_VIEW_TAGS = {1408: None, 1442: {95}}

ACTIVE_WIDTH = 240.0
MARGIN = 16.0          # body beyond the active area where there are no controls
CONTROL_COLUMN = 44.0  # body beyond the active area on the side of the express keys
STRIP_COLUMN = 30.0
MENU_ROW = 22.0

BODY = "#3a3d42"
BODY_EDGE = "#222428"
AREA = "#4c5057"
AREA_EDGE = "#6b7078"
SCREEN = "#1d2733"
SCREEN_EDGE = "#0e1318"
CONTROL = "#8a9099"
CONTROL_EDGE = "#5d636b"


def fmt(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def draw(model):
    wide, high, (buttons, ring), strips, menu, screen = MODELS[model]
    aw = ACTIVE_WIDTH
    ah = round(aw * high / wide, 1)
    left = CONTROL_COLUMN if (buttons or ring) else MARGIN
    right = STRIP_COLUMN if strips else MARGIN
    top = MENU_ROW if menu else MARGIN
    bottom = MARGIN
    if screen:  # a bezel all round
        left = right = top = bottom = 20.0
    w = left + aw + right
    h = top + ah + bottom
    out = []
    out.append('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" '
               'viewBox="0 0 %s %s">' % (fmt(w), fmt(h), fmt(w), fmt(h)))
    out.append('<title>Tablet model %d</title>' % model)
    out.append('<rect x="1" y="1" width="%s" height="%s" rx="12" fill="%s" stroke="%s" '
               'stroke-width="2"/>' % (fmt(w - 2), fmt(h - 2), BODY, BODY_EDGE))
    out.append('<rect id="active-area" x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" '
               'stroke="%s" stroke-width="1"/>'
               % (fmt(left), fmt(top), fmt(aw), fmt(ah), "1" if screen else "3",
                  SCREEN if screen else AREA, SCREEN_EDGE if screen else AREA_EDGE))
    if not screen:
        # The corner marks of the active area, as printed on the surface.
        for (x, y, dx, dy) in ((left, top, 1, 1), (left + aw, top, -1, 1),
                               (left, top + ah, 1, -1), (left + aw, top + ah, -1, -1)):
            out.append('<path d="M%s %s h%s M%s %s v%s" stroke="#9aa0a8" stroke-width="1.5" '
                       'fill="none"/>' % (fmt(x + 4 * dx), fmt(y + 4 * dy), fmt(10 * dx),
                                          fmt(x + 4 * dx), fmt(y + 4 * dy), fmt(10 * dy)))
    else:
        # A faint sheen across the screen, and the power light in the bezel.
        out.append('<path d="M%s %s l%s 0 l-%s %s z" fill="#ffffff" fill-opacity="0.05"/>'
                   % (fmt(left + aw * 0.55), fmt(top), fmt(aw * 0.25), fmt(aw * 0.45), fmt(ah)))
        out.append('<circle cx="%s" cy="%s" r="2" fill="#5fb36a"/>'
                   % (fmt(w - right / 2), fmt(h - bottom / 2)))
    # Express keys (and the ring between them) down the left side.
    if buttons or ring:
        cx = left / 2
        ring_r = 13.0 if ring else 0.0
        key_h, gap = 13.0, 5.0
        upper = buttons // 2
        lower = buttons - upper
        column = buttons * key_h + max(buttons - 1, 0) * gap + (2 * ring_r + 2 * gap if ring else 0)
        y = top + (ah - column) / 2
        for _ in range(upper):
            out.append('<rect x="%s" y="%s" width="22" height="%s" rx="3" fill="%s" stroke="%s"/>'
                       % (fmt(cx - 11), fmt(y), fmt(key_h), CONTROL, CONTROL_EDGE))
            y += key_h + gap
        if ring:
            cy = y + ring_r
            out.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="6"/>'
                       % (fmt(cx), fmt(cy), fmt(ring_r - 3), CONTROL))
            out.append('<circle cx="%s" cy="%s" r="4.5" fill="%s" stroke="%s"/>'
                       % (fmt(cx), fmt(cy), CONTROL, CONTROL_EDGE))
            y += 2 * ring_r + gap
        for _ in range(lower):
            out.append('<rect x="%s" y="%s" width="22" height="%s" rx="3" fill="%s" stroke="%s"/>'
                       % (fmt(cx - 11), fmt(y), fmt(key_h), CONTROL, CONTROL_EDGE))
            y += key_h + gap
    # Touch strips down the right side.
    if strips:
        strip_h = (ah - (strips - 1) * 10) / strips
        for i in range(strips):
            y = top + i * (strip_h + 10)
            out.append('<rect x="%s" y="%s" width="10" height="%s" rx="5" fill="%s" stroke="%s"/>'
                       % (fmt(left + aw + right / 2 - 5), fmt(y + 6), fmt(strip_h - 12),
                          CONTROL, CONTROL_EDGE))
    # Menu buttons along the top edge.
    if menu:
        x = left + aw / 2 - (menu * 18 + (menu - 1) * 6) / 2
        for _ in range(menu):
            out.append('<rect x="%s" y="%s" width="18" height="7" rx="3.5" fill="%s" stroke="%s"/>'
                       % (fmt(x), fmt(top / 2 - 3.5), CONTROL, CONTROL_EDGE))
            x += 24
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "PrefPane", "Resources")
    for model in sorted(MODELS):
        picture = draw(model)
        names = ["tablet_%d.svg" % model]
        for tag, models in IMAGE_VIEW_TAGS.items():
            if models is None or model in models:
                names.append("%d_%d.svg" % (tag, model))
        for name in names:
            with open(os.path.join(root, name), "w") as f:
                f.write(picture)
    return 0


if __name__ == "__main__":
    sys.exit(main())
