// A rectangle of the render window that shows one camera.
#pragma once

#include "engine/graphics/Export.h"

namespace ruzo {
namespace graphics {

class RUZO_GRAPHICS_API IViewport {
public:
    virtual ~IViewport();

    /// The rectangle as fractions of the window (0..1), from its top left.
    virtual void setDimensions(float left, float top, float width, float height) = 0;
    /// Viewports with a higher z order are drawn over lower ones. Each
    /// viewport of a window needs its own z order: one already taken throws.
    virtual void setZOrder(int zOrder) = 0;
    virtual int getZOrder() const = 0;
};

} // namespace graphics
} // namespace ruzo
