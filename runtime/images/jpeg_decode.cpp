// JPEG pictures to RGBA8 on libjpeg-turbo. The header is read first (sides, channels) and
// checked against the caps before decompression starts; any warning of damage is an error
// (a truncated file would otherwise decode to grey); progressive files stop after
// kMaxJpegScans scans. libjpeg reports errors through error_exit, which jumps back with
// longjmp: the one function that sets the jump (readJpeg) keeps nothing of its own that needs
// destroying, and the decoder's state is freed by the caller whatever happened.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "runtime/images/image_codec.h"
#include "runtime/images/image_decoders.h"

namespace runtime::images {

namespace {

// The decoder's working memory at most: a progressive picture of the largest size keeps its
// coefficients (two bytes a sample, three channels) besides the output.
constexpr long kMaxJpegMemory = 192l << 20;

struct JpegError {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is a pointer to this
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegProgress {
    jpeg_progress_mgr manager;  // first, as above
    JpegError* error;
};

void onError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

// Level -1 is a warning: corrupt data libjpeg would decode past. Trace levels are ignored.
void onMessage(j_common_ptr c, int level) {
    if (level < 0) onError(c);
}

void onProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxJpegScans) {
        JpegError* e = reinterpret_cast<JpegProgress*>(c->progress)->error;
        std::snprintf(e->message, sizeof e->message, "more than %d progressive scans", kMaxJpegScans);
        std::longjmp(e->jump, 1);
    }
}

struct JpegRead {
    jpeg_decompress_struct info{};
    JpegError error{};
    JpegProgress progress{};
    std::vector<uint8_t> pixels;
    std::string refusal;  // a cap refused the picture (no decoder error)
    unsigned width = 0;
    unsigned height = 0;
};

// Decodes into r.pixels; false on any error (libjpeg's jump back here, or a refusal).
bool readJpeg(JpegRead& r, const uint8_t* data, size_t size) {
    if (setjmp(r.error.jump)) return false;
    jpeg_create_decompress(&r.info);
    r.info.mem->max_memory_to_use = kMaxJpegMemory;
    r.info.progress = &r.progress.manager;
    jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK) {
        r.refusal = "damaged JPEG image: no picture in the file";
        return false;
    }
    if (r.info.image_width == 0 || r.info.image_height == 0 || r.info.image_width > unsigned(kMaxImageSide) ||
        r.info.image_height > unsigned(kMaxImageSide)) {
        r.refusal = sideCapError(r.info.image_width, r.info.image_height);
        return false;
    }
    if (r.info.num_components != 1 && r.info.num_components != 3) {
        r.refusal = "a JPEG of " + std::to_string(r.info.num_components) + " channels (grey and colour pictures only)";
        return false;
    }
    r.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&r.info);
    const size_t w = r.info.output_width, h = r.info.output_height;
    if (r.info.output_components != 4 || w != r.info.image_width || h != r.info.image_height) {
        r.refusal = "damaged JPEG image: cannot convert it to 8-bit RGBA";
        return false;
    }
    r.pixels.resize(w * h * 4);
    while (r.info.output_scanline < h) {
        JSAMPROW row = r.pixels.data() + size_t(r.info.output_scanline) * w * 4;
        if (jpeg_read_scanlines(&r.info, &row, 1) != 1) {
            r.refusal = "damaged JPEG image: the rows end early";
            return false;
        }
    }
    jpeg_finish_decompress(&r.info);
    r.width = r.info.image_width;
    r.height = r.info.image_height;
    return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* data, size_t size, engine::Texture& out, std::string& error) {
    JpegRead r;
    r.info.err = jpeg_std_error(&r.error.manager);
    r.error.manager.error_exit = onError;
    r.error.manager.emit_message = onMessage;
    r.progress.manager.progress_monitor = onProgress;
    r.progress.error = &r.error;
    bool ok = readJpeg(r, data, size);
    jpeg_destroy_decompress(&r.info);  // nothing when it never started
    if (!ok) {
        error = !r.refusal.empty() ? r.refusal : std::string("damaged JPEG image: ") + r.error.message;
        return false;
    }
    out.width = static_cast<int>(r.width);
    out.height = static_cast<int>(r.height);
    out.pixels = std::move(r.pixels);
    return true;
}

}  // namespace runtime::images
