/*
 * Paints eight textures of 256 by 256 pixels in memory and hands them to OGRE's texture manager
 * under fixed names. A painter function maps a position u, v to a colour; fill calls it at each
 * pixel centre, clamps the result and packs it into the image. All randomness comes from hash,
 * which depends only on its arguments, so each run gives the same pictures. The texture manager
 * must exist before createTextures is called.
 */
#include "engine/graphics/ogre/TextureFactory.h"

#include <OGRE/OgreImage.h>
#include <OGRE/OgreTextureManager.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace ruzo {
namespace graphics {
namespace ogre {

namespace {

const unsigned int kSize = 256;

struct Rgba {
    float r, g, b, a;
};

/// A repeatable pseudo-random value in [0, 1) for a lattice point.
float hash(int x, int y, unsigned int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly: the largest result is 16777215 / 16777216, still
    // below 1.
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Eases 0 to 1 with zero slope at both ends, so neighbouring noise cells meet without a crease.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

/// Value noise on a lattice of `period` cells across the texture, so that
/// it tiles.
float noise(float u, float v, int period, unsigned int seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
    // Wraps lattice indices into 0 to period - 1; adding period before the second remainder
    // handles negatives. With period 8, index 8 reads 0, which lets metal sample just past u = 1.
    auto at = [&](int i, int j) { return hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
}

/// Several octaves of noise, in [0, 1].
float fractal(float u, float v, int period, unsigned int seed, int octaves = 4) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Doubling the period keeps a whole number of cells in each octave, so the sum still
        // tiles.
        sum += weight * noise(u, v, period << i, seed + static_cast<unsigned int>(i));
        total += weight;
        weight *= 0.5f;
    }
    // Four octaves weigh 0.9375 together; dividing brings the sum back to the full range. Zero
    // octaves would divide 0 by 0.
    return sum / total;
}

float clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

/// Paints one face of an image, pixel by pixel.
void fill(const Ogre::PixelBox& face, const std::function<Rgba(float u, float v)>& pixel) {
    // Advances without regard to row pitch, so the face must be kSize by kSize and tightly packed.
    unsigned char* out = face.data;
    const size_t bytes = Ogre::PixelUtil::getNumElemBytes(face.format);
    for (unsigned int y = 0; y < kSize; ++y) {
        for (unsigned int x = 0; x < kSize; ++x) {
            Rgba c = pixel((static_cast<float>(x) + 0.5f) / kSize, (static_cast<float>(y) + 0.5f) / kSize);
            Ogre::PixelUtil::packColour(clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a), face.format, out);
            out += bytes;
        }
    }
}

void paint(const std::string& name, const std::string& group, bool alpha,
           const std::function<Rgba(float u, float v)>& pixel) {
    Ogre::Image image(alpha ? Ogre::PF_BYTE_RGBA : Ogre::PF_BYTE_RGB, kSize, kSize);
    fill(image.getPixelBox(), pixel);
    Ogre::TextureManager::getSingleton().loadImage(name, group, image);
}

Rgba metal(float u, float v) {
    // Bumps lit from the top left, over fine brushing along u.
    const float e = 1.0f / kSize;
    float h = fractal(u, v, 8, 11);
    float dx = fractal(u + e, v, 8, 11) - h, dy = fractal(u, v + e, 8, 11) - h;
    // A flat spot gets 0.62; a height rising by 0.01 per pixel along both axes gets 0.62 - 0.28 =
    // 0.34.
    float light = 0.62f + (dx + dy) * -14.0f;
    float brush = 0.9f + 0.1f * noise(u * 0.05f, v, 128, 5);
    float g = clamp01(light * brush);
    return {g * 0.78f, g * 0.8f, g * 0.86f, 1.0f};
}

Rgba rock(float u, float v) {
    // Rows of blocks of varying width, with dark mortar between them.
    const int rows = 6;
    float row = v * rows;
    int r = static_cast<int>(row);
    float shift = hash(r, 0, 3);
    float col = u * 4.0f + shift;
    int c = static_cast<int>(std::floor(col));
    float fu = col - static_cast<float>(c), fv = row - static_cast<float>(r);
    // Distance to the nearest block edge, scaled per axis: the 0.18 limit below means 0.045 of a
    // block's width but 0.03 of its height.
    float edge = std::min(std::min(fu, 1.0f - fu) * 4.0f, std::min(fv, 1.0f - fv) * 6.0f);
    float tone = 0.75f + 0.25f * hash(c, r, 9);
    float grain = fractal(u, v, 16, 21);
    float stone = tone * (0.55f + 0.45f * grain);
    if (edge < 0.18f) {
        float m = 0.25f + 0.1f * grain;
        return {m, m, m * 0.95f, 1.0f};
    }
    float bevel = edge < 0.4f ? 0.8f + 0.5f * (edge - 0.18f) : 1.0f;
    stone *= bevel;
    return {stone * 0.72f, stone * 0.66f, stone * 0.58f, 1.0f};
}

Rgba marble(float u, float v) {
    float turbulence = fractal(u, v, 4, 31, 5);
    // The absolute value is needed because pow of a negative base with exponent 0.3 gives NaN.
    // That small exponent keeps the dark veins thin: a value of 0.1 already gives g = 0.88.
    float vein = std::fabs(std::sin((u + v * 0.6f) * 12.566f + turbulence * 9.0f));
    float g = 0.78f + 0.2f * std::pow(vein, 0.3f);
    return {g, g * 0.97f, g * 0.92f, 1.0f};
}

Rgba crate(float u, float v) {
    float border = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    float grain = fractal(u * 0.25f, v, 16, 41);
    float plank = std::floor(v * 5.0f);
    float ring = 0.5f + 0.5f * std::sin((u * 40.0f + grain * 10.0f + plank * 3.0f));
    float wood = 0.55f + 0.2f * ring + 0.1f * hash(static_cast<int>(plank), 7, 43);
    // Darkens about two pixels on each side of a plank boundary: 0.04 / 5 * 256 is 2.05.
    float seam = std::fabs(v * 5.0f - std::round(v * 5.0f)) < 0.04f ? 0.5f : 1.0f;
    if (border < 0.08f) {
        // The frame replaces plank colour and seams alike, so plank boundaries do not run through
        // it.
        wood = 0.45f + 0.15f * grain;
        seam = border < 0.01f ? 0.6f : 1.0f;
    }
    float g = wood * seam;
    return {g * 0.86f, g * 0.6f, g * 0.32f, 1.0f};
}

Rgba grid(float u, float v) {
    float line = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    float g = 0.45f + 0.1f * fractal(u, v, 8, 51);
    // Five pixels on each side; where the texture repeats, two tiles form a joint of ten.
    if (line < 0.02f) {
        g *= 0.6f;
    }
    return {g * 0.8f, g * 0.9f, g * 0.75f, 1.0f};
}

// Captures face by value because the returned function outlives this call. Nebula seeds step by 7,
// more than the 5 octaves use, so the faces share none.
std::function<Rgba(float, float)> space(unsigned int face) {
    return [face](float u, float v) {
        float nebula = fractal(u, v, 4, 61 + face * 7, 5);
        nebula = std::pow(nebula, 3.0f) * 0.35f;
        Rgba c{0.01f + nebula * 0.6f, 0.01f + nebula * 0.2f, 0.04f + nebula, 1.0f};
        // One star at most per cell of a fine lattice, of random brightness.
        const int cells = 64;
        int cx = static_cast<int>(u * cells), cy = static_cast<int>(v * cells);
        if (hash(cx, cy, 71 + face) > 0.8f) {
            // A pixel looks only at its own cell, 4 pixels wide, so the star's centre stays at
            // least 0.8 pixels inside it.
            float sx = (static_cast<float>(cx) + 0.2f + 0.6f * hash(cx, cy, 81 + face)) / cells;
            float sy = (static_cast<float>(cy) + 0.2f + 0.6f * hash(cx, cy, 91 + face)) / cells;
            float d = std::hypot(u - sx, v - sy) * kSize;
            float star = std::max(0.0f, 1.0f - d / 1.5f) * (0.4f + 0.6f * hash(cx, cy, 101 + face));
            c.r += star;
            c.g += star;
            c.b += star * 0.9f;
        }
        return c;
    };
}

Rgba smoke(float u, float v) {
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    // Reaches 0 at the middle of each side and stays 0 in the corners, so the particle shows no
    // square outline.
    float puff = clamp01(1.0f - d) * (0.6f + 0.4f * fractal(u, v, 4, 111));
    return {0.85f, 0.85f, 0.85f, puff * puff};
}

Rgba flare(float u, float v) {
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    // Halfway out, d = 0.5 gives glow 0.25 and the colour 1, 0.66, 0.25; the centre is white.
    float glow = std::pow(clamp01(1.0f - d), 2.0f);
    return {1.0f, 0.55f + 0.45f * glow, 0.2f + 0.8f * glow * glow, glow};
}

} // namespace

void createTextures(const std::string& group) {
    paint("ruzo_metal.png", group, false, metal);
    paint("ruzo_rock.png", group, false, rock);
    paint("ruzo_marble.png", group, false, marble);
    paint("ruzo_crate.png", group, false, crate);
    paint("ruzo_grid.png", group, false, grid);
    // The sky box is one cube map made whole in memory: a cube map named
    // in a material is otherwise looked for as six files.
    Ogre::Image sky;
    sky.create(Ogre::PF_BYTE_RGB, kSize, kSize, 1, 6);
    for (unsigned int face = 0; face < 6; ++face) {
        fill(sky.getPixelBox(face), space(face));
    }
    Ogre::TextureManager::getSingleton().loadImage("ruzo_space.png", group, sky, Ogre::TEX_TYPE_CUBE_MAP);
    paint("ruzo_smoke.png", group, true, smoke);
    paint("ruzo_flare.png", group, true, flare);
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
