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

    def check_drawn(self, point, what, radius=2):
        picture.assert_not_close(self.mean(point, radius), BACKGROUND, 8, what)

    def check_drawn_near(self, point, what, slack):
        """Something is drawn within `slack` pixels left or right of where the
        point should be (for objects moved by keys held for a time that the
        frames only approximate)."""
        x, y = self.at(point)
        for dx in range(-slack, slack + 1, 2):
            box = (x + dx - 2, y - 2, x + dx + 3, y + 3)
            if max(abs(a - b) for a, b in zip(self.pic.mean(*box), BACKGROUND)) > 8:
                return
        raise AssertionError("%s: nothing drawn within %d pixels of (%d, %d)" % (what, slack, x, y))

    def check_empty(self, point, what, radius=2):
        picture.assert_close(self.mean(point, radius), BACKGROUND, 6, what)
