// Writes the picture decoder's committed corpus (image_corpus/): small pictures of every PNG
// and JPEG kind the game reads, and the hostile ones it must refuse (a truncated 16-bit PNM,
// a Radiance HDR, PNG and JPEG files cut short, damaged or declaring sides over the cap, a
// progressive JPEG of more scans than the cap). The unit tests of runtime/images read the
// same files. Built in the fuzz build only; run it again after changing what it writes:
//   build-fuzz/tests/runtime/images/fuzz/make_image_corpus tests/runtime/images/fuzz/image_corpus
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string folder;

void save(const std::string& name, const Bytes& bytes) {
    std::ofstream f(folder + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::cerr << "make_image_corpus: cannot write " << folder << "/" << name << "\n";
        std::exit(1);
    }
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// ---- PNG

void appendPng(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A w x h PNG of `depth` bits and `colour` type; samples are a pattern of x and y.
Bytes png(unsigned w, unsigned h, int depth, int colour, bool interlaced = false, bool transparency = false) {
    Bytes out;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) std::exit(1);
    png_set_write_fn(p, &out, appendPng, nullptr);
    png_set_IHDR(p, info, w, h, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    int channels = colour == PNG_COLOR_TYPE_RGBA         ? 4
                   : colour == PNG_COLOR_TYPE_RGB        ? 3
                   : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                         : 1;
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        png_set_PLTE(p, info, palette, 4);
        if (transparency) {
            png_byte alpha[2] = {0, 128};
            png_set_tRNS(p, info, alpha, 2, nullptr);
        }
    }
    png_write_info(p, info);
    size_t rowBytes = (size_t(w) * channels * depth + 7) / 8;
    std::vector<Bytes> rows(h, Bytes(rowBytes));
    for (unsigned y = 0; y < h; ++y)
        for (size_t i = 0; i < rowBytes; ++i) rows[y][i] = static_cast<uint8_t>(i * 37 + y * 11);
    if (colour == PNG_COLOR_TYPE_PALETTE && depth == 8)
        for (auto& r : rows)
            for (auto& b : r) b &= 3;
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(p, pointers.data());
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return out;
}

uint32_t bigEndian32(const uint8_t* b) { return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]; }
void putBigEndian32(uint8_t* b, uint32_t v) {
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

// The offset of the first chunk named `name` (its length field).
size_t chunk(const Bytes& b, const char* name) {
    for (size_t at = 8; at + 8 <= b.size(); at += 12 + bigEndian32(&b[at]))
        if (std::memcmp(&b[at + 4], name, 4) == 0) return at;
    std::cerr << "make_image_corpus: no " << name << " chunk\n";
    std::exit(1);
}

void fixCrc(Bytes& b, size_t at) {
    uint32_t length = bigEndian32(&b[at]);
    uint32_t crc = static_cast<uint32_t>(crc32(0, &b[at + 4], 4 + length));
    putBigEndian32(&b[at + 8 + length], crc);
}

// The PNG with its IHDR sides replaced (and the chunk's CRC made right again).
Bytes withSides(Bytes b, uint32_t w, uint32_t h) {
    putBigEndian32(&b[16], w);
    putBigEndian32(&b[20], h);
    fixCrc(b, 8);
    return b;
}

// ---- JPEG

struct JpegOptions {
    int components = 3;
    bool progressive = false;
    std::vector<jpeg_scan_info> script;  // a scan script of its own, when not empty
};

Bytes jpeg(unsigned w, unsigned h, const JpegOptions& o) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = o.components;
    c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (o.progressive) jpeg_simple_progression(&c);
    if (!o.script.empty()) {
        c.scan_info = o.script.data();
        c.num_scans = static_cast<int>(o.script.size());
    }
    jpeg_start_compress(&c, TRUE);
    Bytes row(size_t(w) * o.components);
    while (c.next_scanline < h) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 9 + c.next_scanline * 5);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// The offset of the first marker FF `code` (of a JPEG with no FF bytes in its headers' data).
size_t marker(const Bytes& b, uint8_t code) {
    for (size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xff && b[i + 1] == code) return i;
    std::cerr << "make_image_corpus: no marker " << int(code) << "\n";
    std::exit(1);
}

// A grey progressive script of 128 scans: every AC coefficient on its own in two passes.
std::vector<jpeg_scan_info> manyScans() {
    std::vector<jpeg_scan_info> s;
    s.push_back({1, {0}, 0, 0, 0, 1});
    for (int k = 1; k < 64; ++k) s.push_back({1, {0}, k, k, 0, 1});
    s.push_back({1, {0}, 0, 0, 1, 0});
    for (int k = 1; k < 64; ++k) s.push_back({1, {0}, k, k, 1, 0});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_image_corpus FOLDER\n";
        return 2;
    }
    folder = argv[1];

    // Pictures the game reads.
    Bytes rgba = png(4, 3, 8, PNG_COLOR_TYPE_RGBA);
    save("png_rgba8_4x3.png", rgba);
    save("png_grey16_5x4.png", png(5, 4, 16, PNG_COLOR_TYPE_GRAY));
    save("png_grey2_9x3.png", png(9, 3, 2, PNG_COLOR_TYPE_GRAY));
    save("png_palette_alpha_6x5.png", png(6, 5, 8, PNG_COLOR_TYPE_PALETTE, false, true));
    save("png_rgb16_interlaced_7x7.png", png(7, 7, 16, PNG_COLOR_TYPE_RGB, true));
    Bytes colour = jpeg(16, 8, {3, false, {}});
    save("jpeg_colour_16x8.jpg", colour);
    save("jpeg_grey_9x5.jpg", jpeg(9, 5, {1, false, {}}));
    Bytes progressive = jpeg(20, 12, {3, true, {}});
    save("jpeg_progressive_20x12.jpg", progressive);

    // Formats other decoders read and this one refuses before decoding.
    Bytes pnm = text("P6\n16 16\n65535\n");  // 16-bit samples, cut short of its 1536 bytes
    for (int i = 0; pnm.size() < 82; ++i) pnm.push_back(static_cast<uint8_t>(i * 29));
    save("pnm16_82_bytes.pnm", pnm);
    Bytes hdr = text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 9 +X 9\n");
    hdr.insert(hdr.end(), {2, 2, 0, 0});  // a run-length row of width 0
    save("radiance_49_bytes.hdr", hdr);
    save("gif_header.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});

    // PNG damage.
    save("png_cut_in_header.png", Bytes(rgba.begin(), rgba.begin() + 20));
    size_t idat = chunk(rgba, "IDAT");
    save("png_cut_in_pixels.png", Bytes(rgba.begin(), rgba.begin() + idat + 8 + bigEndian32(&rgba[idat]) / 2));
    Bytes badCrc = rgba;
    badCrc[idat + 10] ^= 0x55;
    save("png_bad_crc.png", badCrc);
    Bytes badZlib = badCrc;
    fixCrc(badZlib, idat);
    save("png_bad_deflate.png", badZlib);
    save("png_sides_100000.png", withSides(rgba, 100000, 100000));
    save("png_sides_4097x1.png", withSides(rgba, 4097, 1));
    save("png_sides_zero.png", withSides(rgba, 0, 3));
    Bytes noHeader = rgba;
    std::memcpy(&noHeader[12], "IDAT", 4);
    save("png_no_header.png", noHeader);

    // JPEG damage.
    save("jpeg_cut_in_pixels.jpg", Bytes(colour.begin(), colour.begin() + static_cast<long>(colour.size() * 2 / 3)));
    save("jpeg_cut_in_header.jpg", Bytes(colour.begin(), colour.begin() + 40));
    Bytes badHuffman = colour;
    size_t dht = marker(badHuffman, 0xc4);
    for (int i = 0; i < 16; ++i) badHuffman[dht + 5 + i] = 0x7f;  // code counts over 256 in all
    save("jpeg_bad_huffman.jpg", badHuffman);
    Bytes bigSides = colour;
    size_t sof = marker(bigSides, 0xc0);
    bigSides[sof + 5] = 0xea;  // height 60000
    bigSides[sof + 6] = 0x60;
    bigSides[sof + 7] = 0xea;  // width 60000
    bigSides[sof + 8] = 0x60;
    save("jpeg_sides_60000.jpg", bigSides);
    save("jpeg_cmyk_8x8.jpg", jpeg(8, 8, {4, false, {}}));
    save("jpeg_128_scans.jpg", jpeg(16, 16, {1, true, manyScans()}));
    save("jpeg_cut_progressive.jpg", Bytes(progressive.begin(), progressive.begin() + static_cast<long>(progressive.size() / 2)));
    return 0;
}
