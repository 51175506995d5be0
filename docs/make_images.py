#!/usr/bin/env python3
"""Writes the README's pictures of the game and the demos into docs/images/.

    docs/make_images.py [build folder]     (default: build/release)

Runs each program from its folder under tests/tools/display.sh (a private
Xvfb when DISPLAY is unset) with RUZO_SCREENSHOT, ends it with
RUZO_QUIT_AFTER, and keeps the last frame. A picture that is blank or larger
than 300 KB fails the run.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import picture  # noqa: E402

LIMIT = 300 * 1024
# program, seconds to run, input script (or None)
SHOTS = [
    ("graphics_demo", 4, "1.0 key T\n1.5 key T\n"),  # under stencil_additive
    ("physics_demo", 10, None),
    ("volley_physics", 3, None),
]


def shoot(build, name, seconds, script):
    program = os.path.join(build, "samples", name, name)
    if not os.access(program, os.X_OK):
        sys.exit("make_images: %s is not built (build the preset first)" % program)
    out = os.path.join(ROOT, "docs", "images", name + ".png")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, RUZO_SCREENSHOT=out, RUZO_QUIT_AFTER=str(seconds))
    with tempfile.NamedTemporaryFile("w", suffix=".input", delete=False) as f:
        f.write(script or "")
    env["RUZO_INPUT_SCRIPT"] = f.name
    try:
        subprocess.run([os.path.join(ROOT, "tests", "tools", "display.sh"), program], cwd=os.path.dirname(program),
                       env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True, timeout=120)
    finally:
        os.remove(f.name)
    if not os.path.exists(out):
        sys.exit("make_images: %s left no picture" % name)
    picture.assert_not_blank(picture.load(out))
    size = os.path.getsize(out)
    if size > LIMIT:
        sys.exit("make_images: %s is %d bytes, more than %d" % (out, size, LIMIT))
    print("%s: %d bytes" % (os.path.relpath(out, ROOT), size))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release"))
    for name, seconds, script in SHOTS:
        shoot(build, name, seconds, script)


if __name__ == "__main__":
    main()
