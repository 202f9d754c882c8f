// PNG pictures to RGBA8 on libpng. The header's sides are checked before libpng sees a byte;
// libpng then reads from memory with its own limits set to the same cap. libpng reports
// errors by longjmp: the one function that sets the jump (readPng) keeps nothing of its own
// that needs destroying, and everything it fills lives in the caller's PngRead, so a jump
// from any depth leaves no object half made and the caller frees libpng's state either way.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "runtime/images/image_codec.h"
#include "runtime/images/image_decoders.h"

namespace runtime::images {

namespace {

// The largest chunk libpng may hold at once (text, colour profiles): the downloads' own cap.
constexpr png_alloc_size_t kMaxChunkBytes = 4u << 20;

struct PngRead {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    std::string error;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

void onError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    r->error.assign("damaged PNG image: ").append(message ? message : "unknown error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // damage libpng can read past (a bad ancillary chunk)

void readBytes(png_structp png, png_bytep to, size_t count) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (count > r->size - r->offset) png_error(png, "the file ends early");
    std::memcpy(to, r->data + r->offset, count);
    r->offset += count;
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads the whole picture into r; false (r.error set) on any error. No local here outlives a
// libpng call, so libpng's jump back into it skips no destructor.
bool readPng(png_structp png, png_infop info, PngRead& r) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &r, readBytes);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    if (w == 0 || h == 0 || w > png_uint_32(kMaxImageSide) || h > png_uint_32(kMaxImageSide)) {
        r.error = sideCapError(w, h);
        return false;
    }
    if (depth == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        r.error = "damaged PNG image: cannot convert it to 8-bit RGBA";
        return false;
    }

    r.pixels.resize(size_t(w) * h * 4);
    r.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = r.pixels.data() + size_t(y) * w * 4;
    png_read_image(png, r.rows.data());
    r.width = w;
    r.height = h;
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, engine::Texture& out, std::string& error) {
    // The signature (8 bytes), then the IHDR chunk: its length (13), its name, the width and
    // the height. Checked here so that an oversized picture never reaches libpng.
    if (size < 8 + 8 + 13 + 4) {
        error = "damaged PNG image: the file ends before its header";
        return false;
    }
    if (std::memcmp(data + 12, "IHDR", 4) != 0 || bigEndian32(data + 8) != 13) {
        error = "damaged PNG image: the file does not start with its header";
        return false;
    }
    if (std::string why = sideCapError(bigEndian32(data + 16), bigEndian32(data + 20)); !why.empty()) {
        error = why;
        return false;
    }

    PngRead r;
    r.data = data;
    r.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (!png) {
        error = "cannot start the PNG decoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool ok = info && readPng(png, info, r);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        error = r.error.empty() ? "damaged PNG image" : r.error;
        return false;
    }
    out.width = static_cast<int>(r.width);
    out.height = static_cast<int>(r.height);
    out.pixels = std::move(r.pixels);
    return true;
}

}  // namespace runtime::images
