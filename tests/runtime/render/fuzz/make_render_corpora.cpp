// Writes the committed corpora of gltf_fuzz and font_fuzz: sound models of each kind the
// loader reads (text with its buffer inline or beside it, binary) and the hostile ones it
// must refuse (a buffer view naming a missing buffer, no buffers, an accessor count of 2^63,
// buffer URIs with ".." or an absolute path, a node cycle, a chain 200 deep, 10,000 nodes,
// extras nested 100,000 deep);
// DejaVu Sans whole, with its glyph index format flipped in `head`, cut short, and garbage.
// Built in the fuzz build only; run it again after changing what it writes:
//   build-fuzz/tests/runtime/render/fuzz/make_render_corpora tests/runtime/render/fuzz/gltf_corpus \
//       tests/runtime/render/fuzz/font_corpus /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

void save(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream f(folder + "/" + name, std::ios::binary | std::ios::trunc);
    f << bytes;
    if (!f) {
        std::cerr << "make_render_corpora: cannot write " << folder << "/" << name << "\n";
        std::exit(1);
    }
}

std::string base64(const std::string& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        auto at = [&](size_t j) { return j < in.size() ? static_cast<uint32_t>(static_cast<unsigned char>(in[j])) : 0u; };
        uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// A triangle's corners (36 bytes of floats) and its 16-bit indices (6 bytes).
std::string triangleBin() {
    std::string bin(42, '\0');
    float corners[9] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    uint16_t indices[3] = {0, 1, 2};
    std::memcpy(bin.data(), corners, sizeof corners);
    std::memcpy(bin.data() + 36, indices, sizeof indices);
    return bin;
}

struct Model {
    std::string scenes = R"("scene":0,"scenes":[{"nodes":[0]}],)";
    std::string nodes = R"([{"mesh":0,"translation":[0,1,0]}])";
    std::string buffers = R"([{"byteLength":42,"uri":"tri.bin"}])";
    std::string views = R"([{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}])";
    std::string count = "3";
    std::string text() const {
        return R"({"asset":{"version":"2.0"},)" + scenes + R"("nodes":)" + nodes +
               R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"buffers":)" + buffers +
               R"(,"bufferViews":)" + views + R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":)" + count +
               R"(,"type":"VEC3","min":[0,0,0],"max":[1,2,0]},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
    }
};

Model with(std::string Model::*part, std::string value) {
    Model m;
    m.*part = std::move(value);
    return m;
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}

// The model as a .glb: its JSON (the buffer without a URI) and the buffer in the BIN chunk.
std::string glb() {
    std::string json = with(&Model::buffers, R"([{"byteLength":42}])").text();
    while (json.size() % 4) json += ' ';
    std::string bin = triangleBin() + std::string(2, '\0');
    std::string out = "glTF";
    put32(out, 2);
    put32(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    put32(out, static_cast<uint32_t>(json.size()));
    out += "JSON" + json;
    put32(out, static_cast<uint32_t>(bin.size()));
    out += std::string("BIN", 3) + '\0' + bin;
    return out;
}

void models(const std::string& folder) {
    save(folder, "tri.gltf", Model{}.text());
    save(folder, "tri_inline.gltf",
         with(&Model::buffers,
              R"([{"byteLength":42,"uri":"data:application/octet-stream;base64,)" + base64(triangleBin()) + R"("}])")
             .text());
    save(folder, "tri.glb", glb());
    save(folder, "missing_buffer.gltf",
         with(&Model::views, R"([{"buffer":3,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}])").text());
    save(folder, "no_buffers.gltf", with(&Model::buffers, "[]").text());
    save(folder, "count_2_63.gltf", with(&Model::count, "9223372036854775808").text());
    save(folder, "up_uri.gltf", with(&Model::buffers, R"([{"byteLength":42,"uri":"../secret.bin"}])").text());
    save(folder, "absolute_uri.gltf", with(&Model::buffers, R"([{"byteLength":42,"uri":"/etc/hostname"}])").text());
    save(folder, "cycle.gltf", with(&Model::nodes, R"([{"mesh":0,"children":[1]},{"children":[0]}])").text());
    Model sceneless = with(&Model::nodes, R"([{"mesh":0,"children":[1]},{"mesh":0,"translation":[0,0,5]}])");
    sceneless.scenes = "";
    save(folder, "sceneless.gltf", sceneless.text());
    std::string chain = "[";
    for (int i = 0; i < 200; ++i)
        chain.append(i ? "," : "").append(R"({"mesh":0,"children":[)").append(std::to_string(i + 1)).append("]}");
    save(folder, "deep_200.gltf", with(&Model::nodes, chain + R"(,{"mesh":0}])").text());
    save(folder, "deep_json_100000.gltf",
         with(&Model::scenes,
              R"("scene":0,"scenes":[{"nodes":[0]}],"extras":)" + std::string(100000, '[') + std::string(100000, ']') + ",")
             .text());
    std::string many = "[", roots;
    for (int i = 0; i < 10000; ++i) {
        many.append(i ? "," : "").append(R"({"mesh":0,"translation":[)").append(std::to_string(i)).append(",0,0]}");
        roots.append(i ? "," : "").append(std::to_string(i));
    }
    Model wide = with(&Model::nodes, many + "]");
    wide.scenes = R"("scene":0,"scenes":[{"nodes":[)" + roots + "]}],";
    save(folder, "nodes_10000.gltf", wide.text());
}

uint32_t be32(const std::string& d, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(d[at + i]);
    return v;
}

void fonts(const std::string& folder, const std::string& dejavu) {
    std::ifstream in(dejavu, std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (font.size() < 4096) {
        std::cerr << "make_render_corpora: " << dejavu << " is not DejaVu Sans\n";
        std::exit(1);
    }
    save(folder, "dejavu_sans.ttf", font);
    std::string flipped = font;
    for (uint32_t i = 0, tables = be32(font, 4) >> 16; i < tables; ++i)
        if (font.compare(12 + i * 16, 4, "head") == 0) flipped[be32(font, 12 + i * 16 + 8) + 51] ^= 1;  // indexToLocFormat
    save(folder, "dejavu_flipped_index_format.ttf", flipped);
    save(folder, "dejavu_cut_4000.ttf", font.substr(0, 4000));
    save(folder, "garbage.ttf", std::string(4000, 'Z'));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_render_corpora GLTF_CORPUS FONT_CORPUS DejaVuSans.ttf\n";
        return 2;
    }
    models(argv[1]);
    fonts(argv[2], argv[3]);
    return 0;
}
