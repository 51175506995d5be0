"""modelsync_demo's screenshot: the box has fallen below where it started
(the origin, seen from the camera at (-2, -2, 10) looking along -z) and the
place where it started is empty again."""
import sys

import picture

EYE = (-2, -2, 10)
TARGET = (-2, -2, 0)

pic = picture.load(sys.argv[1])
picture.assert_not_blank(pic, min_fraction=0.005)
background = pic.mean(0, 0, 40, 40)
start = picture.project((0, 0, 0), EYE, TARGET, pic.width, pic.height)
assert start is not None, "the box's start is not in view"
sx, sy = int(start[0]), int(start[1])
picture.assert_close(pic.mean(*picture.around((sx, sy), 10)), background, 10, what="the box's start")

# The rows of the box's column that differ from the background.
rows = []
for y in range(pic.height):
    for x in range(sx - 30, sx + 31, 3):
        rgb = pic.rgb(x, y)
        if max(abs(a - b) for a, b in zip(rgb, background)) > 12:
            rows.append(y)
            break
assert rows, "no box in the column below its start"
middle = sum(rows) / len(rows)
# The box is 1 unit (about 72 pixels at 10 units); it must have fallen at
# least a fifth of that.
assert middle > sy + 15, "the box is not below its start: rows %d..%d, start at %d" % (min(rows), max(rows), sy)
print("box rows %d..%d, start at row %d" % (min(rows), max(rows), sy))
