"""The scene under stencil_additive: columns where they stand, and the shadow
of the near right column cast by the spot light on the floor."""
import sys

import picture
import scene

view = scene.View(picture.load(sys.argv[1]))
view.check_frame(sky=(360, 5, 440, 40))  # above the figure
for i, column in enumerate(scene.COLUMNS):
    view.check_drawn(column, "column %d" % (i + 1))

# The spot light stands at (1000, 1250, z) with z between 700 and 800 by
# now: the top of the column at (200, 0, 200), 300 high, falls on the floor
# near (-53, 0, 26) whatever z is in that range, so the shadow is the band
# between the two. Floor 45 units to either side of the band is lit.
base, end = (200.0, 200.0), (-53.0, 26.0)
side = (0.57, -0.82)  # across the band
band, lit = [], []
for f in (0.15, 0.25, 0.35, 0.45):
    x, z = base[0] + (end[0] - base[0]) * f, base[1] + (end[1] - base[1]) * f
    band.append(picture.luma(view.mean((x, 0, z), 2)))
    for s in (45, -45):
        lit.append(picture.luma(view.mean((x + s * side[0], 0, z + s * side[1]), 2)))
picture.assert_brighter(sum(lit) / len(lit), sum(band) / len(band), 6, "the lit floor beside the column's shadow")
print("floor beside the shadow: luma %.1f, in the shadow: %.1f" % (sum(lit) / len(lit), sum(band) / len(band)))
