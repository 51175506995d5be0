"""model_demo's screenshot: the three models stand where their scenes and
translations put them, seen from the camera at (0, 100, 700) pitched down by
10 degrees: m1's ball (its scene moved by (40, 20, 0)), m3's block and ball
(the same scene moved by (-100, 100, -200)), and m2's box and ball (from the
physics scene, followed through the links). Where m1's ball would be without
its translation there is only the background."""
import math
import sys

import picture

EYE = (0.0, 100.0, 700.0)
PITCH = math.radians(-10)
TARGET = (0.0, EYE[1] + math.sin(PITCH) * 100, EYE[2] - math.cos(PITCH) * 100)

pic = picture.load(sys.argv[1])
picture.assert_not_blank(pic)
background = pic.mean(0, 0, 40, 40)


def at(point):
    p = picture.project(point, EYE, TARGET, pic.width, pic.height)
    assert p is not None, "%s is not in view" % (point,)
    return (int(p[0]), int(p[1]))


shown = {
    "m1's ball": (40, 95, 0),
    "m3's block": (-100, 125, -200),
    "m3's ball": (-100, 175, -200),
    "m2's box": (-250, 150, 0),
    "m2's ball": (250, 100, 0),
}
for what, point in shown.items():
    picture.assert_brighter(pic.mean(*picture.around(at(point), 8)), background, margin=10, what=what)
picture.assert_close(pic.mean(*picture.around(at((0, 75, 0)), 4)), background, 10,
                     what="m1's ball without its translation")
print("all five objects in place")
