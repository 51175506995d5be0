"""vehicle_demo after the drive of drive.txt: the trace shows that the car
drove forward and turned left and that the jet rose; the screenshot (the
camera looking at the jet, which has the keyboard) shows the star field of
the sky box above the lit ground, and the jet's upward thruster still
burning at the centre of the picture."""
import re
import sys

import picture

png = sys.argv[1]
# ruzo_add_program_test writes <test>.trace beside <test>.png.
trace = png[: -len(".png")] + ".trace"
poses = {}
line_re = re.compile(r"vehicle (\w+) at (\S+) (\S+) (\S+) heading (\S+)$")
with open(trace, encoding="utf-8") as f:
    for line in f:
        m = line_re.match(line.strip())
        if m:
            poses.setdefault(m.group(1), []).append(tuple(float(v) for v in m.groups()[1:]))
for name in ("carvix", "jet"):
    assert len(poses.get(name, [])) >= 5, "too few trace lines of the %s: %r" % (name, poses.get(name))

car = poses["carvix"]
# Forward is -z; Up was held for 3 s.
assert car[-1][2] < car[1][2] - 5, "the car did not drive forward: %r" % (car,)
# Left for 1 s turns the heading to the left (positive degrees) and no
# further once the key is let go.
assert car[-1][3] > 10, "the car did not turn left: %r" % (car,)
# It stayed on the ground (at -2) the whole time.
for x, y, z, heading in car[1:]:
    assert -2 < y < 0, "the car left the ground: %r" % (car,)

jet = poses["jet"]
lowest = min(p[1] for p in jet[1:])
assert jet[-1][1] > lowest + 2, "the jet did not rise: %r" % (jet,)

pic = picture.load(png)
picture.assert_not_blank(pic)
w, h = pic.width, pic.height
sky = pic.mean(0, 0, w, h // 5)
ground = pic.mean(0, h - h // 6, w, h)
picture.assert_brighter(ground, sky, margin=40, what="the ground below the sky")
# The star field: a dark sky with bright points in it.
assert picture.luma(sky) < 80, "the sky is not dark: %r" % (sky,)
stars = sum(1 for y in range(0, h // 5, 2) for x in range(0, w, 2) if picture.luma(pic.rgb(x, y)) > 150)
assert stars > 20, "no stars in the sky (%d bright points)" % stars
# The camera looks at the jet: its thruster's flame (bright, warm) is near
# the middle.
flame = [
    (x, y)
    for y in range(h // 2 - 60, h // 2 + 60)
    for x in range(w // 2 - 60, w // 2 + 60)
    if pic.rgb(x, y)[0] > 180 and pic.rgb(x, y)[0] > pic.rgb(x, y)[2] + 60
]
assert len(flame) > 10, "no thruster flame near the middle (%d warm pixels)" % len(flame)
