"""Reads screenshots and checks what a scene makes certain in them.

Standard library only. A program test with PICTURE <check.py> (see
ruzo_add_program_test) runs `python3 <check.py> <png>` with this folder on
PYTHONPATH; the check script imports this module:

    import sys, picture
    pic = picture.load(sys.argv[1])
    picture.assert_not_blank(pic)
    ground = picture.project((0, 0, 50), eye=(0, 300, 600), target=(0, 0, 0),
                             width=pic.width, height=pic.height)
    picture.assert_close(pic.mean(*picture.around(ground, 3)), (90, 90, 80), 30)

Boxes are half-open: (x0, y0, x1, y1) covers x0 <= x < x1, y0 <= y < y1,
clipped to the picture. Pixel (0, 0) is the top left corner. Every check
raises AssertionError with a text that says what was seen.
"""
import math
import struct
import zlib

_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Channels per pixel for each 8-bit colour type.
_CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class Picture:
    """An RGB picture: `width`, `height` and rows of bytes from the top."""

    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError("%d bytes do not make a %dx%d RGB picture" % (len(rgb), width, height))
        self.width = width
        self.height = height
        self.data = bytes(rgb)

    def rgb(self, x, y):
        """(r, g, b) of one pixel, each 0-255."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel (%d, %d) is outside the %dx%d picture" % (x, y, self.width, self.height))
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def _clip(self, x0, y0, x1, y1):
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(x1)), min(self.height, int(y1))
        if x0 >= x1 or y0 >= y1:
            raise ValueError("box (%s, %s, %s, %s) holds no pixel of the %dx%d picture"
                             % (x0, y0, x1, y1, self.width, self.height))
        return x0, y0, x1, y1

    def mean(self, x0, y0, x1, y1):
        """Mean (r, g, b) of the pixels in a box, as floats."""
        x0, y0, x1, y1 = self._clip(x0, y0, x1, y1)
        sums = [0, 0, 0]
        for y in range(y0, y1):
            row = self.data[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            for c in range(3):
                sums[c] += sum(row[c::3])
        n = (x1 - x0) * (y1 - y0)
        return tuple(s / n for s in sums)

    def fraction(self, x0, y0, x1, y1, rgb, tol):
        """The share (0-1) of the box's pixels whose every channel lies
        within `tol` of `rgb`: how much of a box shows a flat colour such
        as the background, whatever the textures elsewhere."""
        x0, y0, x1, y1 = self._clip(x0, y0, x1, y1)
        hits = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                i = (y * self.width + x) * 3
                if all(abs(self.data[i + c] - rgb[c]) <= tol for c in range(3)):
                    hits += 1
        return hits / ((x1 - x0) * (y1 - y0))

    def luma(self, x0, y0, x1, y1):
        """Mean luma (0-255) of the pixels in a box."""
        return luma(self.mean(x0, y0, x1, y1))


def luma(rgb):
    """Luma of an (r, g, b) colour, 0-255 (ITU-R BT.601 weights)."""
    r, g, b = rgb
    return 0.299 * r + 0.587 * g + 0.114 * b


def around(point, radius):
    """The box of side 2 * radius + 1 centred on a pixel (x, y)."""
    if point is None:
        raise AssertionError("the point is not in view")
    x, y = point
    return (x - radius, y - radius, x + radius + 1, y + radius + 1)


# --- reading PNG files -------------------------------------------------------

def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _add_bytes(x, y):
    """Adds two byte strings of one length bytewise, modulo 256."""
    n = len(x)
    a, b = int.from_bytes(x, "big"), int.from_bytes(y, "big")
    low = int.from_bytes(b"\x7f" * n, "big")
    high = int.from_bytes(b"\x80" * n, "big")
    return (((a & low) + (b & low)) ^ ((a ^ b) & high)).to_bytes(n, "big")


def _unfilter(kind, line, prior, bpp):
    if kind == 0:
        return bytes(line)
    if kind == 2:
        return _add_bytes(line, prior)
    if kind == 1:
        out = bytearray(line)
        for c in range(bpp):
            total = 0
            sums = []
            for v in line[c::bpp]:
                total = (total + v) & 0xFF
                sums.append(total)
            out[c::bpp] = bytes(sums)
        return bytes(out)
    out = bytearray(len(line))
    for i, v in enumerate(line):
        a = out[i - bpp] if i >= bpp else 0
        b = prior[i]
        if kind == 3:
            out[i] = (v + ((a + b) >> 1)) & 0xFF
        elif kind == 4:
            c = prior[i - bpp] if i >= bpp else 0
            out[i] = (v + _paeth(a, b, c)) & 0xFF
        else:
            raise ValueError("unknown PNG row filter %d" % kind)
    return bytes(out)


def decode_png(blob, name="picture"):
    """Decodes an 8-bit, non-interlaced PNG into a Picture (alpha dropped)."""
    if not blob.startswith(_SIGNATURE):
        raise ValueError("%s is not a PNG file" % name)
    pos, header, palette, idat, ended = len(_SIGNATURE), None, None, [], False
    while pos + 8 <= len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ValueError("%s is cut short in its %s chunk" % (name, kind.decode("latin-1")))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            ended = True
            break
        pos += 12 + length
    if header is None or not ended:
        raise ValueError("%s is cut short: it has no %s chunk" % (name, "end" if header else "header"))
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in _CHANNELS or interlace != 0:
        raise ValueError("%s: only 8-bit non-interlaced PNG files are read (bit depth %d, colour type %d, "
                         "interlace %d)" % (name, depth, colour, interlace))
    if colour == 3 and palette is None:
        raise ValueError("%s has a palette colour type but no palette" % name)
    bpp = _CHANNELS[colour]
    stride = width * bpp
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise ValueError("%s: its pixels do not decompress (%s)" % (name, e))
    if len(raw) != height * (stride + 1):
        raise ValueError("%s holds %d bytes of pixels, %d expected" % (name, len(raw), height * (stride + 1)))
    rows, prior = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        prior = _unfilter(raw[start], raw[start + 1:start + 1 + stride], prior, bpp)
        rows.append(prior)
    pixels = b"".join(rows)
    if colour == 2:
        rgb = pixels
    elif colour == 6:
        rgb = bytearray(width * height * 3)
        for c in range(3):
            rgb[c::3] = pixels[c::4]
    elif colour in (0, 4):
        grey = pixels[::bpp]
        rgb = bytearray(width * height * 3)
        for c in range(3):
            rgb[c::3] = grey
    else:
        rgb = b"".join(palette[i * 3:i * 3 + 3] for i in pixels)
    return Picture(width, height, rgb)


def load(path):
    """Reads a PNG file (8-bit grey, RGB, RGBA or palette) into a Picture."""
    with open(path, "rb") as f:
        return decode_png(f.read(), path)


def encode_png(pic):
    """Writes a Picture as an RGB PNG (no row filters); for tests and tools."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    stride = pic.width * 3
    raw = b"".join(b"\x00" + pic.data[y * stride:(y + 1) * stride] for y in range(pic.height))
    return (_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", pic.width, pic.height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# --- the camera --------------------------------------------------------------

def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _unit(a):
    n = math.sqrt(_dot(a, a))
    if n == 0:
        raise ValueError("a zero-length direction")
    return (a[0] / n, a[1] / n, a[2] / n)


def project(point, eye, target, width, height, fov_y_deg=45, up=(0, 1, 0)):
    """Where a world point appears in a picture, as integer (px, py).

    The camera sits at `eye` looking at `target`, with `up` as its up
    direction (the default camera of the graphics module: perspective,
    vertical field of view 45 degrees, aspect ratio of the picture). Returns
    None for a point behind the camera or outside the picture.
    """
    forward = _unit(_sub(target, eye))
    right = _unit(_cross(forward, up))
    upward = _cross(right, forward)
    d = _sub(point, eye)
    depth = _dot(d, forward)
    if depth <= 0:
        return None
    half_h = depth * math.tan(math.radians(fov_y_deg) / 2)
    half_w = half_h * width / height
    fx = (_dot(d, right) / half_w + 1) * 0.5 * width
    fy = (1 - _dot(d, upward) / half_h) * 0.5 * height
    if not (0 <= fx < width and 0 <= fy < height):
        return None
    return (int(fx), int(fy))


# --- checks ------------------------------------------------------------------

def _fmt(rgb):
    if isinstance(rgb, (int, float)):
        return "%.1f" % rgb
    return "(%s)" % ", ".join("%.1f" % c for c in rgb)


def assert_not_blank(pic, min_fraction=0.02, tol=24):
    """At least `min_fraction` of the pixels differ clearly (by more than
    `tol` in some channel) from the picture's most common colour."""
    step = max(1, int(math.sqrt(pic.width * pic.height / 40000)))
    samples = [pic.rgb(x, y) for y in range(0, pic.height, step) for x in range(0, pic.width, step)]
    counts = {}
    for s in samples:
        key = (s[0] >> 3, s[1] >> 3, s[2] >> 3)
        counts[key] = counts.get(key, 0) + 1
    common = max(counts, key=counts.get)
    base = tuple(c * 8 + 4 for c in common)
    differing = sum(1 for s in samples if max(abs(s[c] - base[c]) for c in range(3)) > tol)
    fraction = differing / len(samples)
    if fraction < min_fraction:
        raise AssertionError("the picture is blank: %.1f%% of its pixels are about %s (%.1f%% differ, "
                             "%.1f%% needed)" % (100 - 100 * fraction, _fmt(base), 100 * fraction,
                                                 100 * min_fraction))


def assert_close(rgb, expected, tol, what="colour"):
    """Each channel of `rgb` lies within `tol` of `expected`."""
    off = max(abs(a - b) for a, b in zip(rgb, expected))
    if off > tol:
        raise AssertionError("%s %s is not within %s of %s (off by %.1f)" % (what, _fmt(rgb), tol, _fmt(expected), off))


def assert_not_close(rgb, other, tol, what="colour"):
    """Some channel of `rgb` lies more than `tol` from `other`."""
    off = max(abs(a - b) for a, b in zip(rgb, other))
    if off <= tol:
        raise AssertionError("%s %s is within %s of %s (off by %.1f only)" % (what, _fmt(rgb), tol, _fmt(other), off))


def assert_brighter(a, b, margin=0, what="first"):
    """`a` is brighter than `b` by more than `margin` in luma; each is an
    (r, g, b) colour or a luma."""
    la = a if isinstance(a, (int, float)) else luma(a)
    lb = b if isinstance(b, (int, float)) else luma(b)
    if not la > lb + margin:
        raise AssertionError("%s %s (luma %.1f) is not brighter than %s (luma %.1f) by more than %s"
                             % (what, _fmt(a), la, _fmt(b), lb, margin))
