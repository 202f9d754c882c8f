// Picture files read through decodeImage (image_decode.cpp), and PNG writing on
// stb_image_write (its implementation is compiled into Debian's libstb; no
// STB_*_IMPLEMENTATION here).
#include "runtime/images/image_codec.h"

#include <stb_image_write.h>

#include <fstream>

#include "runtime/core/read_file.h"

namespace runtime {

bool loadImageFile(const std::string& path, engine::Texture& out, std::string& error) {
    std::vector<uint8_t> bytes;
    // A missing file gives just "cannot read"; other failures add the reader's own reason in
    // brackets.
    if (FileError why; !readFile(path, bytes, fileKinds::kPicture, &why)) {
        error = path + ": cannot read" + (why.kind == FileError::Kind::Missing ? "" : " (" + why.why + ")");
        return false;
    }
    std::string why;
    if (!decodeImage(bytes.data(), bytes.size(), out, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

namespace {
// stb_image_write hands over encoded bytes through this callback; `context` is the vector
// encodePng passed. Appending keeps the order right however many calls it makes.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

bool encodePng(const engine::Texture& picture, std::vector<uint8_t>& out) {
    // Four bytes a pixel: a 2 x 3 picture needs at least 24. The cast makes the product size_t
    // rather than int. A refusal here leaves `out` as it was.
    if (picture.empty() || picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4) return false;
    out.clear();
    // The last argument is the row stride in bytes, so rows must be tightly packed: 100 pixels
    // wide means 400.
    return stbi_write_png_to_func(appendBytes, &out, picture.width, picture.height, 4, picture.pixels.data(),
                                  picture.width * 4) != 0;
}

bool writePngFile(const std::string& path, const engine::Texture& picture, std::string& error) {
    std::vector<uint8_t> bytes;
    // Encoding comes before the open, which truncates, so a picture that cannot be encoded leaves
    // an existing file at `path` intact.
    if (!encodePng(picture, bytes)) {
        error = path + ": cannot encode the picture as PNG";
        return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace runtime
