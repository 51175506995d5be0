// Test helper: a PNG file (a screenshot of RUZO_SCREENSHOT) read into RGB
// bytes with libpng, for tests that check what was drawn. Link PNG::PNG.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace ruzo {
namespace test {

struct PngPicture {
    unsigned int width = 0;
    unsigned int height = 0;
    /// Rows from the top, three bytes a pixel.
    std::vector<unsigned char> rgb;

    const unsigned char* at(unsigned int x, unsigned int y) const { return &rgb[(y * width + x) * 3]; }
    /// Brightness 0-255 (ITU-R 601 weights).
    int luma(unsigned int x, unsigned int y) const {
        const unsigned char* p = at(x, y);
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    }

    /// Reads the file; an unreadable file is a test failure and an empty picture.
    static PngPicture read(const std::string& path) {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        PngPicture picture;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            ADD_FAILURE() << "cannot read " << path << ": " << image.message;
            return picture;
        }
        image.format = PNG_FORMAT_RGB;
        picture.width = image.width;
        picture.height = image.height;
        picture.rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
            ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
            picture = PngPicture();
        }
        return picture;
    }
};

} // namespace test
} // namespace ruzo
