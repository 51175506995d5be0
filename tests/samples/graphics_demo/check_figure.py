"""After D: the figure stands further along +x, and the sky shows where it
stood."""
import sys

import picture
import scene

view = scene.View(picture.load(sys.argv[1]))
view.check_frame(sky=(360, 5, 440, 40))
# At the figure's middle height nothing else stands behind the floor's far
# edge, so whatever is drawn on that row beside its old place is the figure.
x, y = scene.FIGURE[0], scene.FIGURE[1]
view.check_drawn_between((x + 40, y, scene.FIGURE[2]), (x + 400, y, scene.FIGURE[2]), "the figure, moved")
view.check_empty(scene.FIGURE, "where the figure stood")
