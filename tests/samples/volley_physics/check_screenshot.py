#!/usr/bin/env python3
"""Checks a screenshot of volley_physics: the arena's floor, both paddles
and the two score labels are where the game's camera and layout put them.

The camera stands at (0, 20, 5) looking at the arena's centre (OGRE's
default 45 degree field of view); the floor is 20 x 12 at y = 0, the
paddles (1.5 x 2 x 4) stand at x = -9 and +9 near z = 0; the labels fill
the bottom corners (x 2 % to 12 % and 88 % to 98 % of the width, y 94 % to
99 % of the height).
"""
import sys

import picture

EYE = (0, 20, 5)
TARGET = (0, 0, 0)


def box_at(pic, point, half=5):
    p = picture.project(point, EYE, TARGET, pic.width, pic.height)
    assert p is not None, "%s is behind the camera" % (point,)
    x, y = int(p[0]), int(p[1])
    return pic.mean(x - half, y - half, x + half, y + half)


def brightest(pic, x0, y0, x1, y1):
    best = 0
    for y in range(int(y0), int(y1)):
        for x in range(int(x0), int(x1)):
            best = max(best, picture.luma(pic.rgb(x, y)))
    return best


def main(path):
    pic = picture.load(path)
    picture.assert_not_blank(pic)
    background = pic.mean(0, 0, 20, 20)

    # The floor: lit, well above the empty background, across the arena.
    for point in [(-5, 0, 3), (5, 0, -3), (-5, 0, -3), (5, 0, 3)]:
        picture.assert_brighter(box_at(pic, point), background, 12, "floor at %s" % (point,))

    # Each paddle's top face sticks out past the floor's end, over the
    # empty background at the picture's edge.
    for side in (-1, 1):
        name = "paddle %d" % (1 if side < 0 else 2)
        a = picture.project((side * 9.75, 2, -1.8), EYE, TARGET, pic.width, pic.height)
        b = picture.project((side * 9.0, 2, 1.8), EYE, TARGET, pic.width, pic.height)
        assert a is not None and b is not None, "%s is outside the picture" % name
        (x0, x1), (y0, y1) = sorted([a[0], b[0]]), sorted([a[1], b[1]])
        top = pic.mean(x0, y0, x1, y1)
        edge = pic.mean(2, y0, 10, y1) if side < 0 else pic.mean(pic.width - 10, y0, pic.width - 2, y1)
        picture.assert_close(edge, background, 12, "background beside %s" % name)
        picture.assert_brighter(top, edge, 8, name)

    # The score labels: light text in each bottom corner, where the scene
    # below the near wall is only background.
    w, h = pic.width, pic.height
    for name, x0 in (("Scores_Player1", 0.02), ("Scores_Player2", 0.88)):
        text = brightest(pic, x0 * w, 0.94 * h, (x0 + 0.1) * w, 0.99 * h)
        assert text > 150, "no light text in %s's corner (brightest luma %.0f)" % (name, text)
    print("screenshot shows floor, paddles and score labels")


if __name__ == "__main__":
    main(sys.argv[1])
