// Stepping through a graphics world's shadow techniques, as the demos with
// shadows do it (a key in graphics_demo, once at start-up in the game).
//
// Each step selects the next name of the world's list (from index 0 the
// second, or the only one), applies it with the demos' shadow settings,
// sets the scene's two lights up for it and prints "SHADOW TECHNIQUE:
// <name>". For "stencil_additive", "stencil_modulative" and
// "texture_modulative": the main light casts shadows except under
// stencil_modulative; the second light casts shadows with a reddish colour,
// as a spot light pointing along -z for texture_modulative and as a point
// light otherwise. Other names change no light.
#pragma once

#include "base/math/Color.h"
#include "base/math/Vector3.h"
#include "engine/graphics/ILight.h"
#include "engine/graphics/IWorld.h"

#include <iostream>
#include <string>
#include <vector>

namespace ruzo {
namespace exapp {

/// Steps `index` on in `techniques` (nothing happens for an empty list) and
/// applies the technique it lands on; returns its name, or an empty text.
inline std::string selectNextShadowTechnique(graphics::IWorld& world, const std::vector<std::string>& techniques,
                                             unsigned int& index, graphics::ILight& mainLight,
                                             graphics::ILight& lightOne) {
    if (techniques.empty()) {
        return std::string();
    }
    index = (index + 1) % static_cast<unsigned int>(techniques.size());
    const std::string& name = techniques[index];
    const graphics::IWorld::ShadowSettings settings = {{"tex_size", "1024"},
                                                       {"tex_count", "3"},
                                                       {"far_distance", "1000"},
                                                       {"directional_light_extrusion_distance", "1000"}};
    world.setShadowTechnique(name, settings);

    const bool stencilAdditive = name == "stencil_additive";
    const bool stencilModulative = name == "stencil_modulative";
    const bool textureModulative = name == "texture_modulative";
    if (stencilAdditive || stencilModulative || textureModulative) {
        mainLight.setCastsShadows(!stencilModulative);
        if (textureModulative) {
            lightOne.setType(graphics::ILight::LT_SPOT);
            lightOne.setDirection(-math::Vector3::kUnitZ);
        } else {
            lightOne.setType(graphics::ILight::LT_POINT);
        }
        lightOne.setCastsShadows(true);
        lightOne.setDiffuseColor(math::Color(0.9f, 0.7f, 0.7f, 1));
        lightOne.setSpecularColor(math::Color(1, 1, 1, 1));
        lightOne.setAttenuation(8000, 1, 0.0005f, 0);
        if (textureModulative) {
            lightOne.setSpotlightRange(80, 90, 1);
        }
    }
    std::cout << "SHADOW TECHNIQUE: " << name << "\n" << std::flush;
    return name;
}

} // namespace exapp
} // namespace ruzo
