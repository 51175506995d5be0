"""raf_demo's screenshot: the figure stands where the camera looks, in the
middle of the picture, and the sides show only the background."""
import sys

import picture

EYE = (100, 20, -400)
TARGET = (0, 100, 0)

pic = picture.load(sys.argv[1])
picture.assert_not_blank(pic)
background = pic.mean(0, 0, 40, 40)
centre = picture.project(TARGET, EYE, TARGET, pic.width, pic.height)
assert centre is not None, "the camera's target is not in view"
picture.assert_brighter(pic.mean(*picture.around(centre, 6)), background, margin=10, what="the figure")
third = pic.width // 3
picture.assert_close(pic.mean(0, 0, third, pic.height), background, 8, what="the left third")
picture.assert_close(pic.mean(pic.width - third, 0, pic.width, pic.height), background, 8, what="the right third")
