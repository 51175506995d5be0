"""After D and Left: the figure stands about 100 further along +x and the
camera about 200 further along -x."""
import sys

import picture
import scene

eye = (scene.EYE[0] - 200, scene.EYE[1], scene.EYE[2])
view = scene.View(picture.load(sys.argv[1]), eye)
before = scene.View(view.pic)  # the camera where it started
view.check_frame(sky=(100, 5, 300, 40))
# The near left column now stands in the middle of the picture, and
# nothing is where it stood before the camera moved.
view.check_drawn_near(scene.COLUMNS[2], "the near left column, now ahead", 30)
picture.assert_close(view.pic.mean(*picture.around(before.at(scene.COLUMNS[2]), 2)), scene.BACKGROUND, 6,
                     "where the near left column stood")
figure = (scene.FIGURE[0] + 100, scene.FIGURE[1], scene.FIGURE[2])
view.check_drawn_near(figure, "the figure, moved", 40)
view.check_empty(scene.FIGURE, "where the figure stood")
