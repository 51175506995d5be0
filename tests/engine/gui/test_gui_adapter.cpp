// The renderer adapter plug-in over a real graphics system: the GUI is
// drawn in the frames of the world (it is in the screenshot the graphics
// module reads back before it shows a frame), and the frames feed CEGUI its
// time (a tool tip shows after the hover time).
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/graphics/Graphics.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Input.h"
#include "engine/gui/Windows.h"
#include "support/PngPicture.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using namespace ruzo;

TEST(GuiAdapter, DrawsTheGuiInTheWorldsFramesAndFeedsItTheFrameTime) {
    static base::Library* graphicsPlugin = new base::Library("graphicsOgre");
    (void)graphicsPlugin;
    std::string shot = testing::TempDir() + "ruzo_gui_adapter_" + std::to_string(getpid()) + ".png";
    std::remove(shot.c_str());
    setenv("RUZO_SCREENSHOT", shot.c_str(), 1);
    {
        SharedPtr<graphics::IGraphicsSystem> system = templates::create<graphics::IGraphicsSystem>("ogre3d");
        SharedPtr<graphics::IWorld> world = system->createWorld();
        graphics::IViewport* viewport = world->createViewport(world->createCamera());
        viewport->setDimensions(0, 0, 1, 1);

        gui::GuiSystem gui(RUZO_GUI_MEDIA);
        gui.startWithAdapter();
        ASSERT_NE(gui.getRendererAdapter(), nullptr);
        EXPECT_EQ(gui.getRendererAdapter()->getVersion().rfind("1.0.0 (CEGUI 0.8", 0), 0u);
        CEGUI::Window* edit = nullptr;
        ASSERT_TRUE(gui.loadLayout("console.layout",
                                   [&](CEGUI::Window&) { edit = gui::findWindow("/Console/Wnd/Edit"); }));
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        EXPECT_EQ(context.getSurfaceSize(), CEGUI::Sizef(800, 600));
        context.setDefaultTooltipType("TaharezLook/Tooltip");
        edit->setTooltipText("Lua");
        CEGUI::Rectf area = edit->getUnclippedOuterRect().get();
        context.injectMousePosition(area.left() + 20, area.top() + 10);
        CEGUI::Tooltip* tip = context.getDefaultTooltipObject();
        ASSERT_NE(tip, nullptr);
        EXPECT_FALSE(tip->isVisible());
        for (int frame = 0; frame < 10; ++frame) {
            world->render(0.2f);
        }
        EXPECT_TRUE(tip->isVisible());
        gui.shutdown();
        EXPECT_FALSE(gui::GuiSystem::isRunning());
        // The world renders on without the GUI.
        world->render(0.02f);
        world->render(0.02f);
        gui.startWithAdapter();
        ASSERT_TRUE(gui.loadLayout("console.layout"));
        world->render(0.02f);
        world->render(0.02f);
        gui.shutdown();
    }
    unsetenv("RUZO_SCREENSHOT");
    test::PngPicture picture = test::PngPicture::read(shot);
    ASSERT_EQ(picture.width, 800u);
    // The console's frame across the top: a light title bar over a black
    // list; below it the empty scene's dark blue.
    const int background = picture.luma(400, 500);
    EXPECT_NEAR(background, 14, 3);
    EXPECT_GT(picture.luma(400, 43), 40);
    EXPECT_LT(picture.luma(400, 150), background - 8);
    if (!HasFailure()) {
        std::remove(shot.c_str());
    }
}

} // namespace
