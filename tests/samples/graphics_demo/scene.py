"""What the graphics demo's scene makes certain, for its picture checks."""
import math

import picture

# The viewport's background, where nothing is drawn.
BACKGROUND = (13, 13, 26)
# The camera at the start: moved to (0, 100, 700), pitched down 10 degrees.
EYE = (0.0, 100.0, 700.0)
PITCH = math.radians(-10)
# Mid-height of each column's shaft (the first column floats 100 up).
COLUMNS = [(200, 250, -200), (-200, 150, -200), (-200, 150, 200), (200, 150, 200)]
FIGURE = (0, 90, -200)  # the figure's middle: it stands 180 high at z = -200


def camera(eye):
    """The target point of the demo's camera at `eye` (the pitch is kept)."""
    return (eye[0], eye[1] + math.sin(PITCH) * 1000, eye[2] - math.cos(PITCH) * 1000)


class View:
    def __init__(self, pic, eye=EYE):
        self.pic, self.eye = pic, eye

    def at(self, point):
        where = picture.project(point, self.eye, camera(self.eye), self.pic.width, self.pic.height)
        if where is None:
            raise AssertionError("%s is not in view" % (point,))
        return where

    def mean(self, point, radius=3):
        return self.pic.mean(*picture.around(self.at(point), radius))

    def check_frame(self, sky):
        """Nothing in the box `sky` above the scene; the floor up to its near
        edge; nothing below it."""
        pic = self.pic
        picture.assert_not_blank(pic)
        picture.assert_close(pic.mean(*sky), BACKGROUND, 6, "the sky")
        near_edge = self.at((self.eye[0], 0, 500))[1]
        picture.assert_close(pic.mean(200, near_edge + 10, 600, pic.height), BACKGROUND, 6, "below the floor")
        floor = pic.mean(200, near_edge - 80, 600, near_edge - 10)
        picture.assert_brighter(floor, BACKGROUND, 8, "the floor")

    # The background is one flat colour; what is drawn is textured and lit,
    # however dark it is. So a box shows something when few of its pixels
    # have the background's exact colour.
    def background_share(self, box):
        return self.pic.fraction(*box, BACKGROUND, 3)

    def check_drawn(self, point, what, radius=2):
        share = self.background_share(picture.around(self.at(point), radius))
        assert share < 0.1, "%s: %.0f%% of the pixels at %s are background" % (what, 100 * share, point)

    def check_drawn_in_row(self, x0, x1, y, what):
        """Something is drawn on row y between x0 and x1 (for objects moved
        by keys held for a time that the frames only approximate)."""
        for x in range(int(x0), int(x1) + 1, 2):
            if self.background_share((x - 2, y - 2, x + 3, y + 3)) < 0.1:
                return
        raise AssertionError("%s: nothing drawn on row %d from x %d to %d" % (what, y, x0, x1))

    def check_drawn_between(self, a, b, what):
        """Something is drawn on the row of `a` between where `a` and `b`
        appear (b may lie outside the picture to the right)."""
        x0, y = self.at(a)
        far = picture.project(b, self.eye, camera(self.eye), self.pic.width, self.pic.height)
        x1 = far[0] if far else self.pic.width - 3
        self.check_drawn_in_row(x0, x1, y, what)

    def check_empty(self, point, what, radius=2):
        share = self.background_share(picture.around(self.at(point), radius))
        assert share > 0.9, "%s: only %.0f%% of the pixels at %s are background" % (what, 100 * share, point)
