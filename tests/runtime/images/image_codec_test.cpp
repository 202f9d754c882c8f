// The picture decoders on the committed corpus: every kind of PNG and JPEG the game reads
// decodes to RGBA8, and every hostile file (formats other decoders read, files cut short or
// damaged, sides over the cap, too many progressive scans) is refused with the reason and
// nothing decoded.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/images/image_codec.h"

namespace {

std::vector<uint8_t> corpusFile(const std::string& name) {
    std::ifstream f(std::string(VORMEL_IMAGE_CORPUS) + "/" + name, std::ios::binary);
    EXPECT_TRUE(f) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Case {
    const char* file;
    int width;  // the decoded picture's sides, when it decodes
    int height;
    const char* error;  // what the refusal says, when it does not
};

TEST(ImageDecoders, ReadEveryKindAndRefuseHostileFiles) {
    const Case cases[] = {
        {"png_rgba8_4x3.png", 4, 3, nullptr},
        {"png_grey16_5x4.png", 5, 4, nullptr},
        {"png_grey2_9x3.png", 9, 3, nullptr},
        {"png_palette_alpha_6x5.png", 6, 5, nullptr},
        {"png_rgb16_interlaced_7x7.png", 7, 7, nullptr},
        {"jpeg_colour_16x8.jpg", 16, 8, nullptr},
        {"jpeg_grey_9x5.jpg", 9, 5, nullptr},
        {"jpeg_progressive_20x12.jpg", 20, 12, nullptr},
        {"pnm16_82_bytes.pnm", 0, 0, "not an image: not a PNG or JPEG picture"},
        {"radiance_49_bytes.hdr", 0, 0, "not an image: not a PNG or JPEG picture"},
        {"gif_header.gif", 0, 0, "not an image: not a PNG or JPEG picture"},
        {"png_cut_in_header.png", 0, 0, "damaged PNG image: the file ends before its header"},
        {"png_no_header.png", 0, 0, "damaged PNG image: the file does not start with its header"},
        {"png_cut_in_pixels.png", 0, 0, "damaged PNG image: the file ends early"},
        {"png_bad_crc.png", 0, 0, "damaged PNG image: IDAT: "},
        {"png_bad_deflate.png", 0, 0, "damaged PNG image: "},
        {"png_sides_100000.png", 0, 0, "100000 x 100000 pixels is larger than 4096 x 4096"},
        {"png_sides_4097x1.png", 0, 0, "4097 x 1 pixels is larger than 4096 x 4096"},
        {"png_sides_zero.png", 0, 0, "no pixels (0 x 3)"},
        {"jpeg_cut_in_header.jpg", 0, 0, "damaged JPEG image: "},
        {"jpeg_cut_in_pixels.jpg", 0, 0, "damaged JPEG image: Premature end of JPEG file"},
        {"jpeg_cut_progressive.jpg", 0, 0, "damaged JPEG image: Premature end of JPEG file"},
        {"jpeg_bad_huffman.jpg", 0, 0, "damaged JPEG image: Bogus Huffman table definition"},
        {"jpeg_sides_60000.jpg", 0, 0, "60000 x 60000 pixels is larger than 4096 x 4096"},
        {"jpeg_cmyk_8x8.jpg", 0, 0, "a JPEG of 4 channels (grey and colour pictures only)"},
        {"jpeg_128_scans.jpg", 0, 0, "damaged JPEG image: more than 100 progressive scans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = corpusFile(c.file);
        engine::Texture t;
        std::string error;
        bool ok = runtime::decodeImage(bytes.data(), bytes.size(), t, error);
        if (!c.error) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(t.width, c.width);
            EXPECT_EQ(t.height, c.height);
            EXPECT_EQ(t.pixels.size(), size_t(c.width) * c.height * 4);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_TRUE(t.empty());
            EXPECT_TRUE(t.pixels.empty());
        }
    }
}

// Grey, palette and transparency become RGBA: grey samples in all three colours, opaque
// unless the file says otherwise.
TEST(ImageDecoders, ChannelsBecomeRgba) {
    struct Pixel {
        const char* file;
        bool grey;
        int alpha;  // of the top-left pixel
    };
    const Pixel cases[] = {
        {"png_grey16_5x4.png", true, 255},
        {"png_grey2_9x3.png", true, 255},
        {"png_palette_alpha_6x5.png", false, 0},  // index 0, the transparent red
        {"png_rgb16_interlaced_7x7.png", false, 255},
        {"jpeg_grey_9x5.jpg", true, 255},
        {"jpeg_colour_16x8.jpg", false, 255},
    };
    for (const Pixel& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = corpusFile(c.file);
        engine::Texture t;
        std::string error;
        ASSERT_TRUE(runtime::decodeImage(bytes.data(), bytes.size(), t, error)) << error;
        for (int y = 0; c.grey && y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const uint8_t* p = t.at(x, y);
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
            }
        }
        EXPECT_EQ(t.at(0, 0)[3], c.alpha);
    }
    std::vector<uint8_t> palette = corpusFile("png_palette_alpha_6x5.png");
    engine::Texture t;
    std::string error;
    ASSERT_TRUE(runtime::decodeImage(palette.data(), palette.size(), t, error));
    EXPECT_EQ(std::vector<uint8_t>(t.at(0, 0), t.at(0, 0) + 3), (std::vector<uint8_t>{255, 0, 0}));
}

}  // namespace
