// Scenario steps of the downloads: answer an address with a body, a content file, a
// status or a transport error (instead of a transfer), and run frames until every download
// begun is handed back. The answers go through the web service's own caps, decoding and
// hand-back (runtime/web/curl_web.h); they last until the game restarts. A scenario run
// starts with the promotion and rating lists withheld (their addresses fail), and every
// address it does not serve fails at once (the service answers served addresses only).
// The image expectation of a downloaded picture is in ui_steps.cpp.
#include <chrono>
#include <string>

#include "runtime/core/content_path.h"
#include "runtime/core/read_file.h"
#include "runtime/host/web_service_impl.h"
#include "runtime/scenario/scenario_runner.h"

namespace runtime {

using nlohmann::json;

namespace {

const char* kListSettings[] = {"promotion.listUrl", "rating.listUrl"};

// The address a "serve" step names: an address, or {"setting": "promotion.listUrl"} for the
// address a deployment setting holds.
std::string servedAddress(ScenarioRun& run, const json& v, std::string& error) {
    if (v.is_string() && !v.get<std::string>().empty()) return v.get<std::string>();
    if (v.is_object() && v.size() == 1 && v.contains("setting") && v["setting"].is_string()) {
        std::string address = run.context().app.deploymentSetting(v["setting"].get<std::string>());
        if (address.empty()) error = "the deployment setting '" + v["setting"].get<std::string>() + "' holds no address";
        return address;
    }
    error = "expected \"serve\": an address, or {\"setting\": \"promotion.listUrl\"}";
    return "";
}

// {"serve": URL, "body": TEXT | "file": CONTENT FILE, "status": N} or {"serve": URL, "error": TEXT}
std::string serve(ScenarioRun& run, const json& s) {
    std::string address, error;
    address = servedAddress(run, s["serve"], error);
    if (address.empty()) return error;
    ServedResponse r;
    if (s.contains("status")) {
        if (!s["status"].is_number_integer() || s["status"].get<int>() < 100 || s["status"].get<int>() > 599)
            return "expected \"status\": an HTTP status from 100 to 599";
        r.status = s["status"].get<long>();
    }
    int given = (s.contains("body") ? 1 : 0) + (s.contains("file") ? 1 : 0) + (s.contains("error") ? 1 : 0);
    if (given > 1) return "give one of \"body\", \"file\" and \"error\"";
    if (s.contains("error") && s.contains("status")) return "an \"error\" has no \"status\"";
    if (s.contains("body")) {
        if (!s["body"].is_string()) return "expected \"body\": a text";
        r.body = s["body"].get<std::string>();
    } else if (s.contains("file")) {
        if (!s["file"].is_string()) return "expected \"file\": a file of the content folder";
        std::string path, why;
        if (!contentPath(run.host().options().contentDir, s["file"].get<std::string>(), "", path, why)) return why;
        if (!runtime::readFile(path, r.body)) return path + ": cannot read";
    } else if (s.contains("error")) {
        if (!s["error"].is_string() || s["error"].get<std::string>().empty()) return "expected \"error\": a text";
        r.error = s["error"].get<std::string>();
    }
    run.host().web().serve(address, std::move(r));
    return "";
}

// {"finishDownloads": true}: frames run until no download is outstanding (10 s of real time at
// most), and one more, in which the sequences that waited for the last ones go on.
std::string finishDownloads(ScenarioRun& run, const json& s) {
    if (s["finishDownloads"] != true) return "expected \"finishDownloads\": true";
    WebService& web = run.host().web();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        web.waitForCompletion(10);
        run.frame();
    } while (web.pending() > 0 && std::chrono::steady_clock::now() < until);
    if (web.pending() > 0) return std::to_string(web.pending()) + " downloads still open after 10 s";
    run.frame();  // the sequences that waited for them resume
    return "";
}

}  // namespace

void withholdPromotionLists(GameHost& host) {
    for (const char* setting : kListSettings) {
        std::string address = host.context().app.deploymentSetting(setting);
        if (!address.empty()) host.web().serve(address, {0, "", "not served in this scenario (serve it with a \"serve\" step)"});
    }
}

void addWebScenarioSteps() {
    ScenarioRunner::addStep("serve", {{}, {"body", "file", "status", "error"}, serve});
    ScenarioRunner::addStep("finishDownloads", {{}, {}, finishDownloads});
}

}  // namespace runtime
