"""Tests of the picture helper and of the screenshot step of transcript.py."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picture  # noqa: E402

TOOLS = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def filtered(rows, bpp, kinds):
    """Filters each row with the kind given for it, as an encoder would."""
    out, prior = [], bytes(len(rows[0]))
    for row, kind in zip(rows, kinds):
        line = bytearray()
        for i, v in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            predictor = [0, a, b, (a + b) // 2, picture._paeth(a, b, c)][kind]
            line.append((v - predictor) & 0xFF)
        out.append(bytes([kind]) + bytes(line))
        prior = row
    return b"".join(out)


def png(width, height, colour, rows, kinds, palette=None):
    bpp = picture._CHANNELS[colour]
    blob = picture._SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    if palette:
        blob += chunk(b"PLTE", palette)
    data = zlib.compress(filtered(rows, bpp, kinds))
    # Two IDAT chunks: readers must join them.
    half = len(data) // 2
    return blob + chunk(b"IDAT", data[:half]) + chunk(b"IDAT", data[half:]) + chunk(b"IEND", b"")


def colour_at(x, y):
    """A pattern with steps and gradients, so every filter has work."""
    return ((x * 37 + y * 11) % 256, (x * x + 3 * y) % 256, 255 - (x * y) % 256)


class Reading(unittest.TestCase):
    W, H = 13, 10

    def expected(self):
        return [colour_at(x, y) for y in range(self.H) for x in range(self.W)]

    def check(self, pic):
        self.assertEqual((pic.width, pic.height), (self.W, self.H))
        self.assertEqual([pic.rgb(x, y) for y in range(self.H) for x in range(self.W)], self.expected())

    def test_every_filter_and_colour_type(self):
        kinds = [k % 5 for k in range(self.H)]  # None, Sub, Up, Average, Paeth, again
        pixels = [[colour_at(x, y) for x in range(self.W)] for y in range(self.H)]
        cases = {
            "rgb": (2, [bytes(c for p in row for c in p) for row in pixels]),
            "rgba": (6, [bytes(c for p in row for c in p + (200,)) for row in pixels]),
        }
        for name, (colour, rows) in cases.items():
            for first in range(5):  # each filter also on the first row
                with self.subTest(name, first_filter=first):
                    ks = [first] + kinds[1:]
                    self.check(picture.decode_png(png(self.W, self.H, colour, rows, ks)))

    def test_grey_and_palette(self):
        grey_rows = [bytes((x * 20 + y) % 256 for x in range(4)) for y in range(3)]
        pic = picture.decode_png(png(4, 3, 0, grey_rows, [4, 1, 3]))
        self.assertEqual(pic.rgb(2, 1), (41, 41, 41))
        palette = bytes([10, 20, 30, 200, 100, 50])
        pic = picture.decode_png(png(3, 2, 3, [bytes([0, 1, 0]), bytes([1, 1, 0])], [0, 2], palette))
        self.assertEqual([pic.rgb(x, 1) for x in range(3)], [(200, 100, 50), (200, 100, 50), (10, 20, 30)])

    def test_round_trip_through_a_file(self):
        pic = picture.Picture(self.W, self.H, bytes(c for p in self.expected() for c in p))
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "p.png")
            with open(path, "wb") as f:
                f.write(picture.encode_png(pic))
            self.check(picture.load(path))

    def test_refuses_what_it_cannot_read(self):
        good = png(2, 2, 2, [bytes(6), bytes(6)], [0, 0])
        sixteen = good.replace(struct.pack(">IIBB", 2, 2, 8, 2), struct.pack(">IIBB", 2, 2, 16, 2))
        cases = {
            "not a PNG": b"GIF89a....",
            "cut short": good[:40],
            "16-bit": sixteen,
        }
        for name, blob in cases.items():
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    picture.decode_png(blob)

    def test_boxes(self):
        pic = picture.Picture(4, 2, bytes([0, 0, 0] * 2 + [200, 100, 40] * 2 + [0, 0, 0] * 2 + [100, 50, 20] * 2))
        self.assertEqual(pic.mean(2, 0, 4, 2), (150, 75, 30))
        self.assertEqual(pic.mean(-5, -5, 100, 100), (75, 37.5, 15))  # clipped to the picture
        self.assertAlmostEqual(pic.luma(2, 0, 4, 1), 0.299 * 200 + 0.587 * 100 + 0.114 * 40)
        self.assertEqual(pic.fraction(0, 0, 4, 2, (0, 0, 0), 0), 0.5)
        self.assertEqual(pic.fraction(0, 0, 4, 2, (105, 45, 25), 10), 0.25)  # only (100, 50, 20)
        with self.assertRaises(ValueError):
            pic.mean(3, 0, 3, 2)
        with self.assertRaises(IndexError):
            pic.rgb(4, 0)
        self.assertEqual(picture.around((5, 6), 2), (3, 4, 8, 9))


class Projection(unittest.TestCase):
    def test_camera_on_the_z_axis(self):
        # The model the graphics module's own tests use: the camera at
        # (0, 0, d) looking along -z, points in the plane z = 0.
        w, h, d = 800, 600, 7.0
        half_h = d * math.tan(math.radians(22.5))
        half_w = half_h * w / h
        for x, y in [(0, 0), (1.6, 1.6), (-1.6, -1.6), (1.6, -1.6), (2.5, 0.3)]:
            with self.subTest(x=x, y=y):
                expected = (int((x / half_w + 1) * 0.5 * w), int((1 - y / half_h) * 0.5 * h))
                self.assertEqual(picture.project((x, y, 0), (0, 0, d), (0, 0, 0), w, h), expected)

    def test_edges_behind_and_outside(self):
        w, h = 640, 480
        eye, target = (0, 0, 10), (0, 0, 0)
        top = 10 * math.tan(math.radians(22.5))
        self.assertEqual(picture.project((0, 0, 0), eye, target, w, h), (320, 240))
        self.assertEqual(picture.project((0, top * 0.999, 0), eye, target, w, h), (320, 0))
        self.assertIsNone(picture.project((0, top * 1.01, 0), eye, target, w, h))
        self.assertIsNone(picture.project((0, 0, 20), eye, target, w, h))  # behind the camera
        self.assertIsNone(picture.project((0, 0, 10), eye, target, w, h))  # at the eye
        # A wider field of view brings the point back in.
        self.assertIsNotNone(picture.project((0, top * 1.01, 0), eye, target, w, h, fov_y_deg=60))

    def test_looking_down_and_sideways(self):
        w, h = 800, 600
        # From high above, a little towards +z: +x is to the right, -z is up.
        eye, target = (0, 600, 0.01), (0, 0, 0)
        per_unit = (h / 2) / (600 * math.tan(math.radians(22.5)))
        px, py = picture.project((110, 0, 0), eye, target, w, h)
        self.assertAlmostEqual(px, 400 + 110 * per_unit, delta=1)
        self.assertAlmostEqual(py, 300, delta=1)
        self.assertLess(picture.project((0, 0, -50), eye, target, w, h)[1], 300)
        # Looking along +x: +z is to the right.
        px, _ = picture.project((10, 0, 1), (0, 0, 0), (1, 0, 0), w, h)
        self.assertGreater(px, 400)
        # With z as the up direction, higher z is higher in the picture.
        _, py = picture.project((10, 0, 1), (0, 0, 0), (1, 0, 0), w, h, up=(0, 0, 1))
        self.assertLess(py, 300)


class Checks(unittest.TestCase):
    def flat(self, colour, w=40, h=30):
        return picture.Picture(w, h, bytes(colour) * (w * h))

    def test_not_blank(self):
        with self.assertRaisesRegex(AssertionError, "blank"):
            picture.assert_not_blank(self.flat((13, 13, 26)))
        noisy = bytearray(self.flat((13, 13, 26)).data)
        for i in range(0, 3 * 40 * 30, 3 * 40 * 30 // 10):  # a few stray pixels only
            noisy[i] = 255
        with self.assertRaisesRegex(AssertionError, "blank"):
            picture.assert_not_blank(picture.Picture(40, 30, noisy))
        # A quarter of the picture in another colour is a scene.
        scene = bytearray(self.flat((13, 13, 26)).data)
        for y in range(15):
            for x in range(20):
                scene[(y * 40 + x) * 3:(y * 40 + x) * 3 + 3] = bytes((120, 160, 90))
        picture.assert_not_blank(picture.Picture(40, 30, scene))

    def test_close_and_brighter(self):
        picture.assert_close((100, 120, 90), (110, 115, 95), 10)
        with self.assertRaisesRegex(AssertionError, r"not within 10 of .*off by 11"):
            picture.assert_close((100, 120, 90), (111, 115, 95), 10)
        picture.assert_not_close((100, 120, 90), (111, 115, 95), 10)
        with self.assertRaisesRegex(AssertionError, r"is within 10 of .*off by 10.0 only"):
            picture.assert_not_close((100, 120, 90), (110, 115, 95), 10)
        picture.assert_brighter((120, 120, 120), (100, 100, 100))
        picture.assert_brighter(50.0, 40.0, margin=5)
        with self.assertRaisesRegex(AssertionError, "not brighter"):
            picture.assert_brighter((100, 100, 100), (100, 100, 100))
        with self.assertRaisesRegex(AssertionError, "not brighter"):
            picture.assert_brighter(50.0, 40.0, margin=15)


class Runner(unittest.TestCase):
    """transcript.py with --screenshot/--picture around a tiny program."""

    def run_case(self, program, check, extra=(), trace_expect=None):
        with tempfile.TemporaryDirectory() as d:
            prog = os.path.join(d, "prog")
            with open(prog, "w") as f:
                f.write("#!%s\nimport os, sys\nsys.path.insert(0, %r)\nimport picture\n%s\nprint('hello')\n"
                        % (sys.executable, TOOLS, program))
            os.chmod(prog, 0o755)
            expect = os.path.join(d, "expected.txt")
            with open(expect, "w") as f:
                f.write("hello\n")
            checker = os.path.join(d, "check.py")
            with open(checker, "w") as f:
                f.write("import sys, picture\npic = picture.load(sys.argv[1])\n%s\n" % check)
            shot = os.path.join(d, "shot.png")
            with open(shot, "wb") as f:
                f.write(b"left over from an earlier run")
            args = list(extra)
            if trace_expect is not None:
                with open(os.path.join(d, "trace.txt"), "w") as f:
                    f.write(trace_expect)
                args += ["--trace", os.path.join(d, "out.trace"), "--trace-expect", os.path.join(d, "trace.txt")]
            result = subprocess.run([sys.executable, os.path.join(TOOLS, "transcript.py"), "--program", prog,
                                     "--expect", expect, "--screenshot", shot, "--picture", checker] + args,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            return result.returncode, result.stdout.decode()

    WRITE = ("open(os.environ['RUZO_SCREENSHOT'], 'wb').write(picture.encode_png("
             "picture.Picture(2, 1, bytes([255, 0, 0, 0, 0, 255]))))")

    def test_passes_and_fails(self):
        cases = [
            ("the check passes", self.WRITE, "picture.assert_close(pic.rgb(0, 0), (255, 0, 0), 0)", 0, "passes"),
            ("the check fails", self.WRITE, "picture.assert_close(pic.rgb(1, 0), (255, 0, 0), 0)", 1,
             "not within 0"),
            ("no screenshot", "pass", "pass", 1, "no screenshot"),
        ]
        for name, program, check, code, text in cases:
            with self.subTest(name):
                rc, out = self.run_case(program, check)
                self.assertEqual(rc, code, out)
                self.assertIn(text, out)


    def test_trace_and_input(self):
        traced = self.WRITE + "\nopen(os.environ['RUZO_TRACE'], 'a').write('physics touch 1 2 at 0 0 0\\n')"
        waits = self.WRITE + "\nsys.stdin.read()"
        passes = "pass"
        cases = [
            ("the trace matches", traced, [], "{{...}}\nphysics touch 1 {{\\d+}} at {{.*}}\n{{...}}\n", 0, "passes"),
            ("the trace differs", traced, [], "physics touch 2 1 at 0 0 0\n", 1, "differs"),
            ("input came while it waited", waits, ["--stdin", "@after=0.5:x"], None, 0, "passes"),
            ("it ended before its input", self.WRITE, ["--stdin", "@after=0.5:x"], None, 1, "ended before"),
        ]
        for name, program, extra, trace, code, text in cases:
            with self.subTest(name):
                rc, out = self.run_case(program, passes, extra, trace)
                self.assertEqual(rc, code, out)
                self.assertIn(text, out)


if __name__ == "__main__":
    unittest.main()
