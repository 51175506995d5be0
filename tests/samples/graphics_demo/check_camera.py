"""After Left: the camera stands further along -x, so the near left column
has come towards the middle of the picture."""
import sys

import picture
import scene

view = scene.View(picture.load(sys.argv[1]))  # the camera where it started
view.check_frame(sky=(460, 5, 540, 40))
column = scene.COLUMNS[2]
view.check_empty(column, "where the near left column stood")
# Seen from a camera 120 to 400 units further along -x.
x, y = view.at(column)
right = scene.View(view.pic, (scene.EYE[0] - 400, scene.EYE[1], scene.EYE[2])).at(column)[0]
left = scene.View(view.pic, (scene.EYE[0] - 120, scene.EYE[1], scene.EYE[2])).at(column)[0]
view.check_drawn_in_row(left, min(right, view.pic.width - 3), y, "the near left column, nearer the middle")
