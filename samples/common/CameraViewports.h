// The demos' list of camera and viewport pairs: each pair is a camera of a
// graphics world and a viewport of the render window showing it. The world
// owns neither for the demos: the objects stay until the world goes.
#pragma once

#include "base/SmartAssert.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"

#include <utility>
#include <vector>

namespace ruzo {
namespace exapp {

typedef std::vector<std::pair<graphics::IViewport*, graphics::ICamera*>> CameraViewportPairs;

/// Makes a camera (near clip 1, far clip farClip) and a viewport on it with
/// the dimensions (fractions of the window) and z order, appends the pair
/// and returns its index. An empty camera or viewport is reported (bare
/// assertions "pC" and "mVPs[idx].first") and left empty in the pair.
inline std::size_t createCameraViewportPair(graphics::IWorld& world, CameraViewportPairs& mVPs, float farClip,
                                            float left, float top, float width, float height, int zOrder) {
    graphics::ICamera* pC = world.createCamera();
    RUZO_ASSERT(pC);
    graphics::IViewport* viewport = nullptr;
    if (pC) {
        pC->setNearClipDistance(1);
        pC->setFarClipDistance(farClip);
        viewport = world.createViewport(pC);
    }
    mVPs.push_back(std::make_pair(viewport, pC));
    const std::size_t idx = mVPs.size() - 1;
    RUZO_ASSERT(mVPs[idx].first);
    if (mVPs[idx].first) {
        mVPs[idx].first->setDimensions(left, top, width, height);
        mVPs[idx].first->setZOrder(zOrder);
    }
    return idx;
}

} // namespace exapp
} // namespace ruzo
