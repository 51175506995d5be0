"""The three views of the physics demo: the ground where each camera must see
it, level and whole in the main view, and the two small views drawn over the
main one in the top corners."""
import sys

import picture

BACKGROUND = (13, 13, 26)
pic = picture.load(sys.argv[1])
picture.assert_not_blank(pic)

# (camera position, look-at point, viewport left, top, width, height)
VIEWS = {
    "top right": ((0, 2, 10), (0, 4, 0), 0.7, 0, 0.3, 0.3),
    "top left": ((0, 10, 50), (0, 1, 0), 0, 0, 0.3, 0.3),
    "main": ((25, 20, 25), (0, 1, 0), 0, 0, 1, 1),
}


def at(view, point):
    eye, target, left, top, width, height = VIEWS[view]
    w, h = round(width * pic.width), round(height * pic.height)
    where = picture.project(point, eye, target, w, h)
    if where is None:
        raise AssertionError("%s is not in the %s view" % (point, view))
    return (where[0] + round(left * pic.width), where[1] + round(top * pic.height))


def box(view, point, radius):
    return picture.around(at(view, point), radius)


def ground(view, point, radius=4):
    # The background is one flat colour; the ground's texture is not, however
    # dark its patches.
    share = pic.fraction(*box(view, point, radius), BACKGROUND, 3)
    assert share < 0.1, "the ground at %s in the %s view: %.0f%% of it is background" % (point, view, 100 * share)


def empty(view, point):
    share = pic.fraction(*box(view, point, 2), BACKGROUND, 3)
    assert share > 0.9, "the sky at %s in the %s view: only %.0f%% of it is background" % (point, view, 100 * share)


# The ground plane is 30 x 30 about the origin; the bodies fall near
# (-5 .. -10, 0, 0 .. 0.5), so the +x half is bare ground.
for point in [(10, 0, 10), (10, 0, -10), (5, 0, 12), (12, 0, 0)]:
    ground("main", point)
# Its far and right edges, just inside and just outside, away from the
# falling bodies: the main camera stands upright.
for inside, outside in [((0, 0, -12.5), (0, 0, -17.5)), ((6, 0, -12.5), (6, 0, -17.5)),
                        ((12.5, 0, -5), (17.5, 0, -5)), ((12.5, 0, -10), (17.5, 0, -10))]:
    ground("main", inside, 2)
    empty("main", outside)
# The small views, drawn over the main one, show the ground in the top
# corners, where the main view has only sky.
ground("top left", (0, 0, 0))
ground("top left", (10, 0, 10))
empty("top left", (12, 14, -10))
ground("top right", (3, 0, -8), 3)
