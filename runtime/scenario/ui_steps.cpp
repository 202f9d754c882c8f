// Scenario steps and expectations of the interface: taps and drags where a finger would find
// an element, the back key; what a label says and what an image shows (a named picture, or a
// picture downloaded from an address).
#include <cmath>

#include "engine/input.h"
#include "engine/ui.h"
#include "runtime/host/web_service_impl.h"
#include "runtime/input/input_queue.h"
#include "runtime/scenario/scenario_runner.h"
#include "runtime/scenario/scenario_support.h"

namespace runtime {

using nlohmann::json;

namespace {

// The centre of a shown element, checked to take the pointer there as a finger would
// find it: the element itself, one inside it, or the element it lies in.
std::string pointAt(ScenarioRun& run, const json& ref, engine::Vec2& at) {
    // Callers rely on this test: once this function has succeeded, tap and drag use the input and
    // interface services without checking them again.
    if (!run.context().ui || !run.context().input) return "this game has no UI service";
    std::string error;
    engine::SceneObject* o = run.object(ref, error);
    if (!o) return error;
    auto rect = run.context().ui->screenRect(*o);
    if (!rect) return refText(ref) + " is not shown on a canvas (hidden, or under no canvas)";
    // Set before the hit test, so the point may be filled in even when an error follows; callers
    // must look at the returned text first.
    at = rect->centre();
    engine::SceneObject* hit = run.context().ui->hitTest(at);
    if (!hit) return refText(ref) + ": nothing takes the pointer at its centre";
    // Three outcomes count as reaching the element. For a button with a caption inside it, a hit
    // on the caption passes when the button is named, and a hit on the button passes when the
    // caption is named. A panel lying over both, related to neither, is reported as the cover.
    if (hit != o && !hit->isDescendantOf(*o) && !o->isDescendantOf(*hit))
        return refText(ref) + " is covered by @" + hit->path() + " at its centre";
    return "";
}

// Presses at the centre of the named element, moves in equal parts to the end point and releases
// there, running a frame after each event. With the default of 10 moves that makes 12 frames. The
// whole step is checked before the press, so a refused drag never leaves the pointer down.
std::string drag(ScenarioRun& run, const json& s) {
    engine::Vec2 from, to;
    std::string e = pointAt(run, s["drag"], from);
    if (!e.empty()) return e;
    // Equal answers mean that both keys are given or neither is; exactly one must say where the
    // drag ends.
    if (s.contains("to") == s.contains("by")) return "expected either \"to\": \"@Obj\" or \"by\": [dx, dy] (screen pixels)";
    if (s.contains("to")) {
        std::string error;
        engine::SceneObject* o = run.object(s["to"], error);
        if (!o) return error;
        // The end point needs a shown element but no hit test, so a target that is covered at its
        // centre is still accepted, unlike the element the drag starts on.
        auto r = run.context().ui->screenRect(*o);
        if (!r) return refText(s["to"]) + " is not shown on a canvas";
        to = r->centre();
    } else {
        engine::Vec2 by;
        if (!vec2Of(s["by"], by)) return "expected \"by\": [dx, dy] (screen pixels)";
        // The offset counts from the centre of the dragged element: from (100, 200), [50, 0] ends
        // at (150, 200).
        to = from + by;
    }
    int frames = 10;
    if (s.contains("frames")) {
        // At least one move is required, which also keeps the division by the count below from
        // being by zero.
        if (!s["frames"].is_number_integer() || s["frames"].get<int>() < 1) return "\"frames\" must be a count from 1";
        frames = s["frames"].get<int>();
    }
    InputQueue& input = InputQueue::of(*run.context().input);
    input.postPointer({0, engine::PointerPhase::Down, from});
    // The press gets a frame of its own, so the game handles it before the first move arrives.
    run.frame();
    for (int i = 1; i <= frames; ++i) {
        // Each point is worked out from the start and not added to the last one, so rounding does
        // not build up. Over 100 pixels in 4 moves the offsets are 25, 50, 75 and 100; the last
        // fraction is exactly 1.
        input.postPointer({0, engine::PointerPhase::Move, from + (to - from) * (float(i) / float(frames))});
        run.frame();
    }
    input.postPointer({0, engine::PointerPhase::Up, to});
    run.frame();
    return "";
}

}  // namespace

void addUiScenarioSteps() {
    ScenarioRunner::addStep("tap", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                        engine::Vec2 at;
                                        std::string e = pointAt(run, s["tap"], at);
                                        if (!e.empty()) return e;
                                        // Press and release are both queued before the one frame
                                        // below, so a tap takes a single frame, where a drag
                                        // spreads its events over several.
                                        InputQueue::of(*run.context().input).postPointer({0, engine::PointerPhase::Down, at});
                                        InputQueue::of(*run.context().input).postPointer({0, engine::PointerPhase::Up, at});
                                        run.frame();
                                        return "";
                                    }});
    // The lists here cannot say that "to" and "by" exclude each other; drag checks that itself.
    ScenarioRunner::addStep("drag", {{}, {"by", "to", "frames"}, drag});
    ScenarioRunner::addStep("back", {{}, {}, [](ScenarioRun& run, const json& s) -> std::string {
                                         std::string e = mustBeTrue(s, "back");
                                         if (!e.empty()) return e;
                                         // No element is looked up for this step, so the input
                                         // service is tested here and not through pointAt.
                                         if (!run.context().input) return "this game has no input service";
                                         // As the window's back keys post it: the back key, and "Escape" for the buttons.
                                         InputQueue::of(*run.context().input).postKey(engine::Key::Back, true);
                                         // Posted between the press and the release of the key,
                                         // and all three are handled in the same frame.
                                         InputQueue::of(*run.context().input).postShortcut("Escape");
                                         InputQueue::of(*run.context().input).postKey(engine::Key::Back, false);
                                         run.frame();
                                         return "";
                                     }});

    ScenarioRunner::addExpectation("label", {{"text"}, {}, [](ScenarioRun& run, const json& e) -> std::string {
                                                 std::string error;
                                                 engine::SceneObject* o = run.object(e["label"], error);
                                                 if (!o) return error;
                                                 auto* label = o->getComponent<engine::Label>();
                                                 if (!label) return refText(e["label"]) + " has no label";
                                                 if (!e["text"].is_string()) return "\"text\" must be a text";
                                                 std::string want = e["text"].get<std::string>();
                                                 // The match is exact: case, spaces and line breaks
                                                 // count.
                                                 if (label->text == want) return "";
                                                 return refText(e["label"]) + ": expected text \"" + want + "\", saw \"" +
                                                        label->text + "\"";
                                             }});
    ScenarioRunner::addExpectation(
        "image",
        {{}, {"fill", "picture", "downloaded"}, [](ScenarioRun& run, const json& e) -> std::string {
             std::string error;
             engine::SceneObject* o = run.object(e["image"], error);
             if (!o) return error;
             auto* image = o->getComponent<engine::Image>();
             if (!image) return refText(e["image"]) + " has no image";
             // Without one of the three there would be nothing to compare, and the expectation
             // would pass whatever the image shows. When several are given, all must hold, and the
             // first mismatch is the one reported.
             if (!e.contains("fill") && !e.contains("picture") && !e.contains("downloaded"))
                 return "expected \"fill\", \"picture\" or \"downloaded\"";
             if (e.contains("downloaded")) {
                 // An empty address is refused because the empty text stands for "no downloaded
                 // picture" in the comparison below; null is the way to ask for that.
                 if (!e["downloaded"].is_null() && !(e["downloaded"].is_string() && !e["downloaded"].get<std::string>().empty()))
                     return "\"downloaded\" must be an address, or null for no downloaded picture";
                 std::string want = e["downloaded"].is_null() ? "" : e["downloaded"].get<std::string>();
                 std::string saw = run.host().web().downloadedFrom(image->overrideTexture.get());
                 // An override texture that no download gave also yields an empty address, so it
                 // satisfies null. When an address was expected, the message tells that case apart
                 // from an image without an override.
                 if (saw != want)
                     return refText(e["image"]) + ": expected " +
                            (want.empty() ? "no downloaded picture" : "the picture downloaded from " + want) + ", saw " +
                            (saw.empty() ? (image->overrideTexture ? "a picture no download gave" : "no downloaded picture")
                                         : "the picture downloaded from " + saw);
             }
             if (e.contains("fill")) {
                 if (!e["fill"].is_number()) return "\"fill\" must be a number";
                 float want = e["fill"].get<float>();
                 // Compared with a margin, as the fill is a float: 0.5 expected accepts 0.50005
                 // but not 0.501.
                 if (std::abs(image->fillAmount - want) > 1e-4f)
                     return refText(e["image"]) + ": expected fill " + formatNumber(want) + ", saw " +
                            formatNumber(image->fillAmount);
             }
             if (e.contains("picture")) {
                 if (!e["picture"].is_string()) return "\"picture\" must be a text";
                 std::string want = e["picture"].get<std::string>();
                 if (image->shownPicture() != want)
                     return refText(e["image"]) + ": expected picture \"" + want + "\", saw \"" + image->shownPicture() + "\"";
             }
             return "";
         }});
}

}  // namespace runtime
