// Downloads against a loopback HTTP server through the game host's web service: what
// comes back, and that every failure ends the request with an error, stores nothing,
// does not crash and does not hang.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/images/image_codec.h"
#include "tests/runtime/web/web_fixture.h"

namespace {

// Makes a picture of one even value with 4 bytes per pixel: 3 by 2 gives 24 bytes. The cast comes
// first so that the product is worked out in size_t. The check is an EXPECT because gtest's ASSERT
// macros need a function that returns void.
std::string pngBytes(int w, int h) {
    engine::Texture t;
    t.width = w;
    t.height = h;
    t.pixels.assign(static_cast<size_t>(w) * h * 4, 200);
    std::vector<uint8_t> png;
    EXPECT_TRUE(runtime::encodePng(t, png));
    return std::string(png.begin(), png.end());
}

class Download : public WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        server.http.Get("/list", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<dict><key>CanRate</key><string>YES</string></dict>", "text/xml");
        });
        server.http.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.http.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/list"); });
        server.http.Get("/to-file",
                        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        server.http.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;  // the connection drops mid-body
                std::string half(50000, 'x');
                sink.write(half.data(), half.size());
                return true;
            });
        });
        server.http.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string((1u << 20) + 1, 'x'), "text/plain");
        });
        server.http.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset > (2u << 20)) {
                    sink.done();
                    return true;
                }
                std::string block(64 * 1024, 'y');
                sink.write(block.data(), block.size());
                return true;
            });
        });
        server.http.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return sink.write("x", 1);  // a byte at a time, never done
            });
        });
        server.http.Get("/icon.png",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content(pngBytes(3, 2), "image/png"); });
        server.http.Get("/bad.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("this is not a picture", "image/png");
        });
        server.start();
    }
};

TEST_F(Download, TextComesBack) {
    engine::WebRequest r = fetch(server.url("/list"));
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.status(), 200);
    EXPECT_EQ(r.text(), "<dict><key>CanRate</key><string>YES</string></dict>");
}

TEST_F(Download, RedirectIsFollowed) {
    engine::WebRequest r = fetch(server.url("/hop"));
    EXPECT_EQ(r.error(), "");
    EXPECT_NE(r.text().find("CanRate"), std::string::npos);
}

// Every failure ends with an error text and no body.
TEST_F(Download, FailuresEndWithAnError) {
    struct Case {
        std::string path;
        std::string errorHas;
    };
    // `/broken` and the two large answers do deliver bytes before they fail; the empty text shows
    // that a partial body is not handed on.
    const Case cases[] = {
        {"/missing", "404 Not Found"},
        {"/loop", "redirect"},
        {"/to-file", "protocol"},
        {"/broken", "transfer closed"},
        {"/huge", "larger than 1048576 bytes"},
        {"/huge-chunked", "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        engine::WebRequest r = fetch(server.url(c.path));
        EXPECT_NE(r.error().find(c.errorHas), std::string::npos) << c.path << ": " << r.error();
        EXPECT_EQ(r.text(), "") << c.path;
    }
}

TEST_F(Download, SilentServerTimesOut) {
    runtime::WebOptions o = host().web().options();
    // Only the total limit is shortened. The silent port lets the connection succeed, so it is the
    // wait for an answer that has to run out.
    o.totalTimeoutMs = 400;
    host().web().setOptions(o);
    SilentPort silent;
    engine::WebRequest r = fetch(silent.url("/list"));
    EXPECT_NE(r.error().find("Timeout"), std::string::npos) << r.error();
}

TEST_F(Download, OnlyWebAndFileSchemes) {
    // The last two have no scheme at all, and such an address must not be taken for http.
    for (const char* url : {"ftp://127.0.0.1/list", "gopher://127.0.0.1/", "", "127.0.0.1/list"}) {
        engine::WebRequest r = fetch(url);
        EXPECT_NE(r.error(), "") << url;
    }
}

TEST_F(Download, FileAddressReadsAbsolutePath) {
    std::string path = dataDir() + "/list.plist";
    std::ofstream(path) << "<dict><key>A</key><string>a</string></dict>";
    // The absolute path brings its own leading slash, so the address has the three slashes of a
    // local file.
    engine::WebRequest r = fetch("file://" + std::filesystem::absolute(path).string());
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.text(), "<dict><key>A</key><string>a</string></dict>");
    EXPECT_NE(fetch("file://" + dataDir() + "/absent.plist").error(), "");
}

// What a file: address may name: a regular file, never anything whose read could block for
// ever or never end (a FIFO, the standard input, a device, a folder); each fails at once.
TEST_F(Download, FileAddressesNameRegularFilesOnly) {
    std::string fifo = dataDir() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, dataDir() + "/link-to-pipe");
    struct Case {
        std::string url;
        std::string errorHas;
    };
    const Case cases[] = {
        {"file://" + fifo, fifo + ": not a regular file"},
        {"file://" + dataDir() + "/link-to-pipe", "not a regular file"},
        {"file:///dev/stdin", "/dev/stdin: not a regular file"},
        {"file:///dev/zero", "/dev/zero: not a regular file"},
        {"file:///dev/%7aero", "/dev/zero: not a regular file"},  // the path as libcurl would decode it
        {"file://" + dataDir(), "not a regular file"},
        {"file://" + dataDir() + "/absent.plist", "absent.plist: no such file"},
    };
    for (const Case& c : cases) {
        for (bool picture : {false, true}) {
            engine::WebRequest r = picture ? fetchTexture(c.url) : fetch(c.url);
            EXPECT_NE(r.error().find(c.errorHas), std::string::npos) << c.url << ": " << r.error();
            EXPECT_EQ(r.text(), "");
            EXPECT_FALSE(r.texture());
        }
    }
}

TEST_F(Download, ImageIsDecoded) {
    engine::WebRequest r = fetchTexture(server.url("/icon.png"));
    ASSERT_EQ(r.error(), "");
    ASSERT_TRUE(r.texture());
    EXPECT_EQ(r.texture()->width, 3);
    EXPECT_EQ(r.texture()->height, 2);
    // The service knows where a picture it handed back came from, while it lives.
    EXPECT_EQ(host().web().downloadedFrom(r.texture().get()), server.url("/icon.png"));
    engine::Texture other;
    EXPECT_EQ(host().web().downloadedFrom(&other), "");
}

TEST_F(Download, BadImageBytesGiveNoPicture) {
    for (const char* path : {"/bad.png", "/missing.png"}) {
        engine::WebRequest r = fetchTexture(server.url(path));
        EXPECT_NE(r.error(), "") << path;
        EXPECT_FALSE(r.texture()) << path;
    }
}

// Served answers (scenarios) go through the same caps and hand-back.
TEST_F(Download, ServedAnswers) {
    // The three values are status, body and error text. A status of 410 with no error text still
    // has to end in an error that names the status, while a given error text comes back unchanged.
    host().web().serve("https://lists.example/a", {200, "body", ""});
    host().web().serve("https://lists.example/gone", {410, "", ""});
    host().web().serve("https://lists.example/down", {0, "", "Could not resolve host"});
    EXPECT_EQ(fetch("https://lists.example/a").text(), "body");
    EXPECT_NE(fetch("https://lists.example/gone").error().find("410"), std::string::npos);
    EXPECT_EQ(fetch("https://lists.example/down").error(), "Could not resolve host");
}

// Served only (scenarios): an address not served fails at once, without a transfer; served
// ones and the game's own content are answered.
TEST_F(Download, ServedOnlyNeverTransfers) {
    runtime::WebOptions o = host().web().options();
    o.servedOnly = true;
    host().web().setOptions(o);
    host().web().serve("https://lists.example/a", {200, "body", ""});
    EXPECT_EQ(fetch("https://lists.example/a").text(), "body");
    for (const std::string& url :
         {server.url("/list"), std::string("https://lists.example/b"), std::string("file:///etc/hostname")})
        EXPECT_NE(fetch(url).error().find("not served here"), std::string::npos) << url;
    engine::WebRequest bundled = fetch("content:promo/rating.plist");
    EXPECT_EQ(bundled.error(), "");
    EXPECT_NE(bundled.text().find("CanRate"), std::string::npos);
}

// A slow transfer does not hold up a quick one begun after it.
TEST_F(Download, SlowRequestDoesNotBlockOthers) {
    SilentPort silent;
    engine::WebRequest slow = context().web->get(silent.url("/x"));
    (void)slow.send();
    // The slow request is already under way and cannot get an answer, so this fetch could not
    // succeed if transfers ran one after another.
    engine::WebRequest quick = fetch(server.url("/list"));
    EXPECT_EQ(quick.error(), "");
    EXPECT_FALSE(slow.isDone());
}

// A host that goes while transfers are open ends without hanging or completing them: one
// waiting for a server that never answers, one receiving a body that never ends.
TEST_F(Download, HostEndsWithTransfersOpen) {
    SilentPort silent;
    engine::WebRequest open = context().web->get(silent.url("/x"));
    (void)open.send();
    engine::WebRequest drip = context().web->get(server.url("/drip"));
    (void)drip.send();
    for (int i = 0; i < 5; ++i) {
        host().web().waitForCompletion(50);
        host().frame(1.0f / 60);
    }
    host_.reset();
    EXPECT_FALSE(open.isDone());
    EXPECT_FALSE(drip.isDone());
}

}  // namespace
