// The simulated ad service: the event queue, the loads' clock, the full-screen test ad
// and the banner strips (see simulated_ads.h). Does not decide what a network serves (the
// networks do, from their fills) and draws nothing itself. Depends on the engine core and
// the UI components.
#include "runtime/ads/simulated_ads.h"

#include <cmath>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/store.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "runtime/ads/simulated_networks.h"

namespace runtime {

// ---------------------------------------------------------------- loads

AdLoad::Change AdLoad::start(const AdFill& fill) {
    // The fill is kept whole because message() reads its text after the load has failed.
    fill_ = fill;
    forever_ = false;
    switch (fill.kind) {
        case AdFill::Kind::Ready: state_ = State::Loaded; return Change::Loaded;
        // A unit with nothing to serve stays in Loading with forever_ set. step() then skips it,
        // and busy() stays true, so a repeated request does not start it again. A refill() can
        // still move it on.
        case AdFill::Kind::None:
            state_ = State::Loading;
            forever_ = true;
            return Change::None;
        case AdFill::Kind::After:
            // Zero or negative seconds count as loaded at once, so the caller gets Change::Loaded
            // from this call and not from a later step().
            if (fill.seconds <= 0) {
                state_ = State::Loaded;
                return Change::Loaded;
            }
            state_ = State::Loading;
            remaining_ = fill.seconds;
            return Change::None;
        case AdFill::Kind::Fail: state_ = State::Failed; return Change::Failed;
    }
    return Change::None;
}

// A unit that failed counts as asked for and starts again, while a consumed one is back at Idle
// and is left alone. A loaded unit given a "ready" fill returns None, so the game hears of no
// second load. Given "after 5 s", it goes back to Loading.
AdLoad::Change AdLoad::refill(const AdFill& fill) {
    if (state_ == State::Idle) return Change::None;
    if (state_ == State::Loaded && fill.kind == AdFill::Kind::Ready) return Change::None;
    return start(fill);
}

// Returns Loaded once per load, on the step that uses up the time, since the state is no longer
// Loading afterwards. With 1 s to go and steps of 0.4 s, 0.6 and 0.2 remain, and the third step
// reports the load.
AdLoad::Change AdLoad::step(double seconds) {
    if (state_ != State::Loading || forever_) return Change::None;
    remaining_ -= seconds;
    if (remaining_ > 0) return Change::None;
    state_ = State::Loaded;
    return Change::Loaded;
}

// ---------------------------------------------------------------- the screen

namespace {

// The ad's order has to stay the higher of the two, or a banner strip could cover the full-screen
// ad.
constexpr int kAdSortOrder = 1000;
constexpr int kBannerSortOrder = 900;

// Adds a new RectTransform without looking for an existing one, so it is meant for an object just
// made.
engine::RectTransform* rect(engine::SceneObject& o, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                            engine::Vec2 size, engine::Vec2 position) {
    auto* r = o.addComponent<engine::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->size = size;
    r->position = position;
    return r;
}

// Makes a line of text centred on its parent, with y as the offset from the middle; positive
// values lie above it. The label is returned so the caller can restyle it or keep it for later
// changes.
engine::Label* label(engine::World& world, engine::SceneObject& parent, const std::string& name, const std::string& text,
                     int fontSize, float y) {
    engine::SceneObject* o = world.createObject(name, &parent);
    rect(*o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1100, 70}, {0, y});
    auto* l = o->addComponent<engine::Label>();
    l->text = text;
    l->fontSize = fontSize;
    return l;
}

// Banner sizes in canvas units; the smart banner spans the width.
engine::Vec2 bannerSize(engine::BannerNetworkSize size) {
    // A width of 0 is a marker, not a size: showStrip() takes it as "stretch across the canvas".
    switch (size) {
        case engine::BannerNetworkSize::Banner: return {320, 50};
        case engine::BannerNetworkSize::SmartBanner: return {0, 50};
        case engine::BannerNetworkSize::MediumRectangle: return {300, 250};
        case engine::BannerNetworkSize::IABBanner: return {468, 60};
        case engine::BannerNetworkSize::Leaderboard: return {728, 90};
    }
    return {320, 50};
}

// The result serves showStrip() as both anchor and pivot, which sets the strip flush against its
// edge or corner. TopRight gives (1, 1), so the strip's own top right corner meets that of the
// canvas.
engine::Vec2 bannerAnchor(engine::BannerNetworkPosition p) {
    switch (p) {
        case engine::BannerNetworkPosition::Bottom: return {0.5f, 0};
        case engine::BannerNetworkPosition::Top: return {0.5f, 1};
        case engine::BannerNetworkPosition::TopLeft: return {0, 1};
        case engine::BannerNetworkPosition::TopRight: return {1, 1};
        case engine::BannerNetworkPosition::BottomLeft: return {0, 0};
        case engine::BannerNetworkPosition::BottomRight: return {1, 0};
        case engine::BannerNetworkPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

std::string roleTitle(engine::AdRole role) {
    switch (role) {
        case engine::AdRole::Location: return "Test ad - location network";
        case engine::AdRole::Engine: return "Test ad - engine ad service";
        case engine::AdRole::Event: return "Test ad - event network";
        case engine::AdRole::Video: return "Test ad - video network";
        case engine::AdRole::Banner: return "Test ad - banner network";
    }
    return "Test ad";
}

}  // namespace

// The state of the ad that is up; screen_ being set is what "an ad is on screen" means everywhere
// here. The world owns the objects, so root and countdown are plain pointers, and endAd() checks
// root before it destroys it.
struct SimulatedAds::Screen {
    engine::AdOnScreen ad;
    std::function<void(AdEnd)> onEnd;
    engine::SceneObject* root = nullptr;
    engine::Label* countdown = nullptr;
};

// A strip's entry outlives hiding, so showing it again reuses its objects. `shown` is the
// service's own record, which bannersShown() reads instead of asking the scene.
struct SimulatedAds::Strip {
    std::string key;
    engine::SceneObject* root = nullptr;
    engine::Label* text = nullptr;
    bool shown = false;
};

// Goes through closeAd(), so pressing the button on a rewarded ad counts as skipped. With another
// kind of ad service behind ads() the cast gives null and nothing happens.
void TestAdControl::Close() {
    if (auto* ads = dynamic_cast<SimulatedAds*>(this->ads())) ads->closeAd();
}

SimulatedAds::SimulatedAds(engine::Context& context, engine::World& world, AdSettings settings)
    : context_(context), world_(world), settings_(std::move(settings)) {
    // The networks are made in the body, once the members they reach through this service exist.
    // They are declared last in the class and so destroyed first, while those members are still
    // there.
    location_ = std::make_unique<LocationSim>(*this);
    engine_ = std::make_unique<EngineAdsSim>(*this);
    event_ = std::make_unique<EventNetworkSim>(*this);
    video_ = std::make_unique<VideoNetworkSim>(*this);
    banner_ = std::make_unique<BannerNetworkSim>(*this);
}

// The world (and the objects of the screen) is gone before the services.
SimulatedAds::~SimulatedAds() = default;

engine::LocationNetwork& SimulatedAds::location() { return *location_; }
engine::EngineAds& SimulatedAds::engineAds() { return *engine_; }
engine::EventNetwork& SimulatedAds::event() { return *event_; }
engine::VideoNetwork& SimulatedAds::video() { return *video_; }
engine::BannerNetwork& SimulatedAds::banner() { return *banner_; }
engine::Log& SimulatedAds::log() { return context_.log; }

// Gives a copy, so a caller that keeps it does not see `elapsed` move on.
std::optional<engine::AdOnScreen> SimulatedAds::onScreen() const {
    if (!screen_) return std::nullopt;
    return screen_->ad;
}

// Events run in the order they were posted, after the posting call has returned. An event must
// therefore hold its data by value and not refer to locals of its poster.
void SimulatedAds::post(std::function<void()> event) { queue_.push_back(std::move(event)); }

void SimulatedAds::beginFrame() {
    // What the events cause is queued for the frame after.
    std::vector<std::function<void()>> events;
    // Swapping first keeps the loop off queue_: an event that posts another would otherwise grow
    // the vector being walked and invalidate its iterators.
    events.swap(queue_);
    for (auto& e : events) e();
    // Unscaled time keeps loads and countdowns running when the game stops its time scale for the
    // length of an ad.
    const double dt = context_.time.unscaledDeltaTime();
    sessionTime_ += dt;
    location_->step(dt);
    engine_->step(dt);
    event_->step(dt);
    video_->step(dt);
    banner_->step(dt);
    if (screen_) {
        screen_->ad.elapsed += dt;
        // Only a rewarded ad ends by itself. One of 3 s with frames of 0.5 s finishes on its sixth
        // frame, while an interstitial counts past its length and waits to be closed. An ad put up
        // by an event of this frame already gets this frame's dt.
        if (screen_->ad.rewarded && screen_->ad.elapsed >= screen_->ad.length)
            endAd(AdEnd::Finished);
        else
            updateCountdown();
    }
}

// Checks the quiet start of the first session, then the interval since this network's own last
// interstitial. Interstitials of the other networks do not count towards that interval.
std::string SimulatedAds::capped(engine::AdRole role) {
    const FrequencyCap& cap = settings_.cap;
    // The store is read, and its count raised, at most once per run: on the first call that finds
    // a quiet period set. firstSession_ then holds 0 or 1 instead of -1. Without a store the run
    // counts as a first session.
    if (cap.firstSessionQuietSeconds > 0 && firstSession_ < 0) {
        engine::PersistentStore* store = context_.store;
        firstSession_ = !store || store->getInt("ads.sessions", 0) == 0;
        if (store) store->setInt("ads.sessions", store->getInt("ads.sessions", 0) + 1);
    }
    // Rounded up, so that a wait of 0.2 s reads "1 s" and not "0 s".
    auto seconds = [](double s) { return std::to_string(static_cast<int>(std::ceil(s))) + " s"; };
    if (firstSession_ == 1 && sessionTime_ < cap.firstSessionQuietSeconds)
        return "no interstitial in the first " + seconds(cap.firstSessionQuietSeconds) + " of the first session";
    // With a cap of 60 s, a last interstitial at 100 s and the clock at 130 s, 30 is below 60, so
    // the show is held back with "the next in 30 s". A negative `last` means none was shown and
    // skips the check.
    const double last = lastInterstitial_[static_cast<int>(role)];
    if (cap.interstitialSeconds > 0 && last >= 0 && sessionTime_ - last < cap.interstitialSeconds)
        return "one interstitial per " + seconds(cap.interstitialSeconds) + " (the next in " +
               seconds(cap.interstitialSeconds - (sessionTime_ - last)) + ")";
    return "";
}

// Shows at once or refuses at once. onEnd runs later, from endAd(), and is not called when this
// returns false, so the caller must handle a refusal itself. The reason stays in refusal_ until
// the next call.
bool SimulatedAds::present(engine::AdOnScreen ad, std::function<void(AdEnd)> onEnd) {
    if (screen_) {
        refusal_ = "another ad is on screen";
        log().warning(std::string("ads: the ") + engine::adRoleName(ad.role) + " network cannot show '" + ad.placement +
                      "' while another ad is on screen");
        return false;
    }
    // Rewarded ads pass by the cap and do not restart its interval. The cap comes after the check
    // for another ad, so a show refused for that reason does not use up the interval either.
    if (!ad.rewarded) {
        refusal_ = capped(ad.role);
        if (!refusal_.empty()) {
            log().info(std::string("ads: the ") + engine::adRoleName(ad.role) + " network holds back '" + ad.placement +
                       "': frequency cap, " + refusal_);
            return false;
        }
        // The interval runs from the moment the ad goes up, not from when it is closed.
        lastInterstitial_[static_cast<int>(ad.role)] = sessionTime_;
    }
    refusal_.clear();
    auto s = std::make_unique<Screen>();
    s->ad = ad;
    s->onEnd = std::move(onEnd);
    engine::SceneObject* root = world_.createObject("TestAd");
    // Kept across scene loads, so that a scene change under the ad does not take away its close
    // button.
    world_.dontDestroyOnLoad(root);
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->sortOrder = kAdSortOrder;
    canvas->fit = true;
    engine::SceneObject* back = world_.createObject("Background", root);
    // Anchors at opposite corners with a size of zero make the background cover the whole canvas.
    rect(*back, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    back->addComponent<engine::Image>()->color = {0.08f, 0.09f, 0.14f, 1};
    label(world_, *root, "Role", roleTitle(ad.role), 44, 120)->bold = true;
    label(world_, *root, "Placement", (ad.rewarded ? "Rewarded - " : "Interstitial - ") + ad.placement, 30, 40);
    s->countdown = label(world_, *root, "Countdown", "", 30, -60);
    engine::SceneObject* close = world_.createObject("Close", root);
    rect(*close, {1, 1}, {1, 1}, {1, 1}, {180, 70}, {-30, -30});
    close->addComponent<engine::Image>()->color = {0.85f, 0.85f, 0.9f, 1};
    auto* control = close->addComponent<TestAdControl>();
    auto* button = close->addComponent<engine::Button>();
    // The method is named by text and found through the registration at the end of the file, so
    // the two names must match.
    button->onClick.push_back(engine::Handler{close, control, "Close", {}});
    button->shortcut = "Escape";
    engine::SceneObject* closeText = world_.createObject("Text", close);
    auto* ct = closeText->addComponent<engine::Label>();
    ct->text = "Close";
    ct->fontSize = 28;
    ct->color = {0.1f, 0.1f, 0.15f, 1};
    s->root = root;
    // screen_ is set once all objects exist, and before updateCountdown(), which returns early
    // without it.
    screen_ = std::move(s);
    updateCountdown();
    log().info(std::string("ads: ") + engine::adRoleName(ad.role) + " network shows " +
               (ad.rewarded ? "a rewarded ad" : "an interstitial") + " at '" + ad.placement + "'");
    return true;
}

// Seconds are rounded up: 4.2 s left reads "5 s", and zero appears only when the time is used up.
// An interstitial then asks to be closed.
void SimulatedAds::updateCountdown() {
    if (!screen_ || !screen_->countdown) return;
    const double left = std::max(0.0, screen_->ad.length - screen_->ad.elapsed);
    const int seconds = static_cast<int>(std::ceil(left));
    std::string text;
    if (screen_->ad.rewarded)
        text = "Reward in " + std::to_string(seconds) + " s - closing now skips it";
    else if (seconds > 0)
        text = "Ad ends in " + std::to_string(seconds) + " s";
    else
        text = "Close the ad to go on";
    screen_->countdown->text = text;
}

void SimulatedAds::endAd(AdEnd how) {
    if (!screen_) return;
    // Moved out before anything else, so that onEnd finds no ad on screen and may present the next
    // one. The local pointer keeps the ad's data alive to the end of this method.
    std::unique_ptr<Screen> s = std::move(screen_);
    if (s->root && !s->root->destroyed()) world_.destroy(s->root);
    // Indexed by AdEnd, so the order must follow that enum.
    static const char* names[] = {"finished", "skipped", "closed", "failed"};
    log().info(std::string("ads: the ") + engine::adRoleName(s->ad.role) + " network's ad at '" + s->ad.placement + "' " +
               names[static_cast<int>(how)]);
    if (s->onEnd) s->onEnd(how);
}

// An interstitial has no reward to reach, so finishing it is reported as Closed.
bool SimulatedAds::finishAd() {
    if (!screen_) return false;
    endAd(screen_->ad.rewarded ? AdEnd::Finished : AdEnd::Closed);
    return true;
}

// beginFrame() ends a rewarded ad when its time is up, so one still here to be closed was closed
// early and counts as Skipped.
bool SimulatedAds::closeAd() {
    if (!screen_) return false;
    endAd(screen_->ad.rewarded ? AdEnd::Skipped : AdEnd::Closed);
    return true;
}

bool SimulatedAds::skipAd() {
    if (!screen_) return false;
    endAd(screen_->ad.rewarded ? AdEnd::Skipped : AdEnd::Closed);
    return true;
}

bool SimulatedAds::failAd() {
    if (!screen_) return false;
    endAd(AdEnd::Failed);
    return true;
}

void SimulatedAds::setFill(engine::AdRole role, const std::string& unit, const AdFill& fill) {
    // The settings change first because the networks read their fills from them during refill().
    // With "*" the fills of single units are dropped, leaving the new one alone in the list.
    NetworkSettings& n = settings_.of(role);
    if (unit == "*") n.fills.clear();
    n.fills[unit] = fill;
    switch (role) {
        case engine::AdRole::Location: location_->refill(unit); break;
        case engine::AdRole::Engine: engine_->refill(unit); break;
        case engine::AdRole::Event: event_->refill(unit); break;
        case engine::AdRole::Video: video_->refill(unit); break;
        case engine::AdRole::Banner: banner_->refill(unit); break;
    }
}

// Loads already asked for are affected too: a loaded unit goes back to waiting without end. An ad
// that is on screen stays there.
void SimulatedAds::serveNothing() {
    for (engine::AdRole role :
         {engine::AdRole::Location, engine::AdRole::Engine, engine::AdRole::Event, engine::AdRole::Video, engine::AdRole::Banner})
        setFill(role, "*", AdFill{AdFill::Kind::None, 0, ""});
}

void SimulatedAds::sendEventText(const std::string& text) { event_->send(text); }

std::vector<std::string> SimulatedAds::bannersShown() const {
    std::vector<std::string> out;
    for (const auto& s : strips_)
        if (s->shown) out.push_back(s->key);
    return out;
}

// Finds the strip by key and builds its objects when they are missing; otherwise it changes the
// text and makes the strip active again. Size and position are read only when the objects are
// built.
void SimulatedAds::showStrip(const std::string& key, const std::string& text, engine::BannerNetworkSize size,
                             engine::BannerNetworkPosition position) {
    Strip* strip = nullptr;
    for (auto& s : strips_)
        if (s->key == key) strip = s.get();
    if (!strip) {
        strips_.push_back(std::make_unique<Strip>());
        strip = strips_.back().get();
        strip->key = key;
    }
    // The objects may have been destroyed by other code, in which case they are made anew under
    // the same entry.
    if (!strip->root || strip->root->destroyed()) {
        engine::SceneObject* root = world_.createObject("TestBanner");
        world_.dontDestroyOnLoad(root);
        auto* canvas = root->addComponent<engine::Canvas>();
        canvas->sortOrder = kBannerSortOrder;
        canvas->fit = true;
        engine::SceneObject* band = world_.createObject("Strip", root);
        engine::Vec2 a = bannerAnchor(position), sz = bannerSize(size);
        // A smart banner at the bottom gets anchors (0, 0) to (1, 0) and size (0, 50), which is
        // the full width and 50 units high. Other sizes have both anchors on one point.
        bool wide = sz.x == 0;
        rect(*band, {wide ? 0.f : a.x, a.y}, {wide ? 1.f : a.x, a.y}, a, sz, {0, 0});
        auto* image = band->addComponent<engine::Image>();
        image->color = {0.95f, 0.8f, 0.2f, 1};
        image->raycastTarget = true;
        engine::SceneObject* t = world_.createObject("Text", band);
        strip->text = t->addComponent<engine::Label>();
        strip->text->fontSize = 18;
        strip->text->color = {0.1f, 0.1f, 0.1f, 1};
        strip->root = root;
    }
    strip->text->text = text;
    strip->root->setActive(true);
    strip->shown = true;
}

void SimulatedAds::hideStrip(const std::string& key) {
    for (auto& s : strips_)
        if (s->key == key && s->root && !s->root->destroyed()) {
            s->root->setActive(false);
            s->shown = false;
        }
}

void SimulatedAds::removeStrip(const std::string& key) {
    for (auto it = strips_.begin(); it != strips_.end(); ++it)
        if ((*it)->key == key) {
            if ((*it)->root && !(*it)->root->destroyed()) world_.destroy((*it)->root);
            // Erasing invalidates the iterator, so the method returns at once. Keys are unique, as
            // showStrip() looks for one before adding it.
            strips_.erase(it);
            return;
        }
}

}  // namespace runtime

VORMEL_REGISTER_AS(runtime::TestAdControl, TestAdControl) { type.method("Close", &runtime::TestAdControl::Close); }
