// The five simulated networks (see simulated_ads.h): their loads, shows and events. Does
// not put anything on screen itself (SimulatedAds::present and the strips do) nor know any
// game component (event texts go to a registered operation by name). Depends on the
// engine core.
#include "runtime/ads/simulated_networks.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/value.h"
#include "runtime/core/world_core.h"

namespace runtime {

namespace {

// The lists hold plain pointers they do not own: the listener itself is not deleted, and one that
// is not in the list changes nothing.
template <class L>
void removeFrom(std::vector<L*>& listeners, L* l) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
}

}  // namespace

// ---------------------------------------------------------------- location network

template <class F>
void LocationSim::tell(F f) {
    // Listeners are looked up on delivery, so one added after the event was posted still gets it.
    // The loop runs over a copy because a callback may add or remove listeners. The check against
    // the live list skips one that an earlier callback removed, as its pointer may no longer be
    // valid.
    ads_.post([this, f] {
        auto copy = listeners_;
        for (auto* l : copy)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
    });
}

// Turns the result of a start, step or refill into an event, and posts nothing for None. The entry
// exists by then, so the lookup adds nothing to the map while step() or refill() walks it. The
// message is copied because a new fill may replace it before delivery.
void LocationSim::report(const std::string& location, AdLoad::Change change) {
    if (change == AdLoad::Change::Loaded)
        tell([location](engine::LocationNetworkListener& l) { l.didCacheInterstitial(location); });
    else if (change == AdLoad::Change::Failed) {
        std::string message = loads_[location].message();
        tell([location, message](engine::LocationNetworkListener& l) { l.didFailToLoadInterstitial(location, message); });
    }
}

// Uses find() so that asking about a location does not create a load for it.
bool LocationSim::hasInterstitial(const std::string& location) {
    auto it = loads_.find(location);
    return it != loads_.end() && it->second.loaded();
}

// A location that is loading or loaded is left alone and sends no new event; an idle or failed one
// starts. Even a fill that is ready at once is reported on the next frame, after this call has
// returned.
void LocationSim::cacheInterstitial(const std::string& location) {
    AdLoad& load = loads_[location];
    if (load.busy()) return;
    report(location, load.start(ads_.settings().of(engine::AdRole::Location).fill(location)));
}

// Without a cached ad the listeners get a load failure on the next frame. Otherwise the ad is
// taken from the cache now and goes up when the posted event runs.
void LocationSim::showInterstitial(const std::string& location) {
    if (!hasInterstitial(location)) {
        tell([location](engine::LocationNetworkListener& l) {
            l.didFailToLoadInterstitial(location, "no interstitial cached at this location");
        });
        return;
    }
    // Consumed here and not when the ad goes up, so a second call in the same frame finds nothing
    // cached. The ad is used up even if a listener declines it; a new cacheInterstitial() is
    // needed for the next.
    loads_[location].consume();
    // The network asks before it shows; then the ad goes up between frames.
    ads_.post([this, location] {
        // One listener answering false is enough to stop the show, and no event follows. The loop
        // runs over a copy, since the answer comes from game code that may change the list.
        for (auto* l : std::vector(listeners_))
            if (!l->shouldDisplayInterstitial(location)) return;
        engine::AdOnScreen ad{engine::AdRole::Location, location, false, ads_.settings().of(engine::AdRole::Location).length, 0};
        // Both closing events go through tell(), so the listeners hear of the dismissal first and
        // of the close second, on the frame after the ad ends.
        bool shown = ads_.present(ad, [this, location](AdEnd) {
            tell([location](engine::LocationNetworkListener& l) { l.didDismissInterstitial(location); });
            tell([location](engine::LocationNetworkListener& l) { l.didCloseInterstitial(location); });
        });
        // This already runs from the event queue, so the listeners are called directly. That puts
        // the display event ahead of the dismissal, which is posted later.
        if (shown) {
            auto copy = listeners_;
            for (auto* l : copy) l->didDisplayInterstitial(location);
        } else {
            // The reason is copied, because refusal() returns a reference to text that the next
            // present() overwrites.
            tell([location, why = ads_.refusal()](engine::LocationNetworkListener& l) {
                l.didFailToLoadInterstitial(location, why);
            });
        }
    });
}

// A listener added twice is kept once and so called once per event. It has to be removed before it
// is destroyed, as only its pointer is kept.
void LocationSim::addListener(engine::LocationNetworkListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void LocationSim::removeListener(engine::LocationNetworkListener* l) { removeFrom(listeners_, l); }

void LocationSim::step(double seconds) {
    for (auto& [location, load] : loads_) report(location, load.step(seconds));
}

// Reaches the locations that have an entry; others pick up the new fill from the settings when
// first cached. AdLoad::refill() then decides whether the load really starts again.
void LocationSim::refill(const std::string& unit) {
    const auto& settings = ads_.settings().of(engine::AdRole::Location);
    for (auto& [location, load] : loads_)
        if (unit == "*" || unit == location) report(location, load.refill(settings.fill(location)));
}

// ---------------------------------------------------------------- engine ad service

void EngineAdsSim::initialize(const std::string& gameId, bool testMode) {
    // A second call does nothing. A call without a game identifier leaves initialized_ false, so a
    // later one with an identifier can still start the service.
    if (initialized_) return;
    if (gameId.empty()) {
        ads_.log().error("engine ads: no game identifier; the service stays off");
        return;
    }
    initialized_ = true;
    ads_.log().info("engine ads: started with game " + gameId + (testMode ? " (test mode)" : ""));
    load("video");
    load(kRewardedPlacement);
}

// The result of the start is dropped: this service sends no load events, and the game asks
// isReady() instead. A load under way or done is kept, while a failed one starts again.
void EngineAdsSim::load(const std::string& unit) {
    AdLoad& l = loads_[unit];
    if (!l.busy()) l.start(ads_.settings().of(engine::AdRole::Engine).fill(unit));
}

// The placement goes through unitOf() here as in show(), so that both look at the same load.
bool EngineAdsSim::isReady(const std::string& placement) {
    if (!initialized_) return false;
    auto it = loads_.find(unitOf(placement));
    return it != loads_.end() && it->second.loaded();
}

// The result reaches the caller through the event queue and does not run inside this call. An
// empty `result` is allowed, and nothing is posted for it.
void EngineAdsSim::show(const std::string& placement, std::function<void(engine::ShowResult)> result) {
    const std::string unit = unitOf(placement);
    auto fail = [this, result] {
        if (result) ads_.post([result] { result(engine::ShowResult::Failed); });
    };
    if (!isReady(placement)) {
        fail();
        return;
    }
    loads_[unit].consume();
    // The unit alone decides whether the ad is rewarded, and with it whether the frequency cap
    // applies and whether it ends by itself.
    engine::AdOnScreen ad{engine::AdRole::Engine, unit, unit == kRewardedPlacement,
                          ads_.settings().of(engine::AdRole::Engine).length, 0};
    bool shown = ads_.present(ad, [this, unit, result](AdEnd how) {
        // Closed becomes Finished, so an interstitial the player closes counts as watched. Skipped
        // comes from a rewarded ad left early.
        engine::ShowResult r = how == AdEnd::Failed    ? engine::ShowResult::Failed
                               : how == AdEnd::Skipped ? engine::ShowResult::Skipped
                                                       : engine::ShowResult::Finished;
        if (result) ads_.post([result, r] { result(r); });
        load(unit);  // the service loads its next ad by itself
    });
    // The load was consumed before the refusal, so the next one is started here just as after an
    // ad that ran.
    if (!shown) {
        load(unit);
        fail();
    }
}

void EngineAdsSim::step(double seconds) {
    for (auto& [unit, load] : loads_) load.step(seconds);
}

// Changes are not reported; the game sees them the next time it calls isReady().
void EngineAdsSim::refill(const std::string& unit) {
    const auto& settings = ads_.settings().of(engine::AdRole::Engine);
    for (auto& [name, load] : loads_)
        if (unit == "*" || unit == name) load.refill(settings.fill(name));
}

// ---------------------------------------------------------------- event network

void EventNetworkSim::initialize() {
    // The key has to be set before this call. Without one the network stays off, but a later call
    // can still start it.
    if (initialized_) return;
    if (sdkKey_.empty()) {
        ads_.log().error("event network: no SDK key; the network stays off");
        return;
    }
    initialized_ = true;
    ads_.log().info("event network: started");
}

// Posts without asking whether the network was started, so sendEventText() works at any time. The
// receiver is looked up on delivery, so it may be set or created after the event was sent.
void EventNetworkSim::send(const std::string& text) {
    ads_.post([this, text] { deliver(text); });
}

// The receiver is a scene object by name (a root's path, else any object of that name);
// every component of it that is an engine::EventNetworkReceiver gets the text.
void EventNetworkSim::deliver(const std::string& text) {
    if (receiver_.empty()) return;
    engine::World& world = ads_.world();
    engine::SceneObject* target = world.find(receiver_);
    if (!target) {
        // When find() gives nothing, the whole tree is searched depth first with a stack. The last
        // root and the last child are looked at first, which decides between several objects of
        // the same name.
        std::vector<engine::SceneObject*> open = world.roots();
        while (!open.empty() && !target) {
            engine::SceneObject* o = open.back();
            open.pop_back();
            if (o->name() == receiver_) target = o;
            for (auto* c : o->children()) open.push_back(c);
        }
    }
    if (!target || target->destroyed()) return;
    // The receivers are collected before any is called, because a callback may add or remove
    // components and so change the list being walked.
    std::vector<engine::EventNetworkReceiver*> receivers;
    for (const auto& c : target->components())
        if (auto* r = dynamic_cast<engine::EventNetworkReceiver*>(c.get())) receivers.push_back(r);
    for (engine::EventNetworkReceiver* r : receivers) r->onNetworkEventReceived(text);
}

// The load events carry no unit name, so the text itself has to tell the rewarded ad from the
// interstitial.
void EventNetworkSim::report(const std::string& unit, AdLoad::Change change) {
    const bool rewarded = unit == "rewarded";
    if (change == AdLoad::Change::Loaded)
        send(rewarded ? "LOADEDREWARDED" : "LOADEDINTER");
    else if (change == AdLoad::Change::Failed)
        send(rewarded ? "LOADREWARDEDFAILED" : "LOADFAILED");
}

// Does nothing before the network is started, and sends no event when the interstitial is already
// loading or loaded.
void EventNetworkSim::preloadInterstitial() {
    if (!initialized_) return;
    AdLoad& l = loads_["interstitial"];
    if (!l.busy()) report("interstitial", l.start(ads_.settings().of(engine::AdRole::Event).fill("interstitial")));
}

bool EventNetworkSim::hasPreloadedInterstitial() {
    auto it = loads_.find("interstitial");
    return initialized_ && it != loads_.end() && it->second.loaded();
}

// Returns without an event when nothing is loaded. The ad is consumed before it is presented and
// this network does not load another by itself, so the game has to preload again.
void EventNetworkSim::showPreloadedInterstitial() {
    if (!hasPreloadedInterstitial()) return;
    loads_["interstitial"].consume();
    engine::AdOnScreen ad{engine::AdRole::Event, "interstitial", false, ads_.settings().of(engine::AdRole::Event).length, 0};
    // The display event is queued as soon as present() returns. The ad can end only after that, so
    // the hidden event always follows it.
    if (ads_.present(ad, [this](AdEnd) { send("HIDDENINTER"); })) send("DISPLAYEDINTER");
}

void EventNetworkSim::loadRewardedInterstitial() {
    if (!initialized_) return;
    AdLoad& l = loads_["rewarded"];
    if (!l.busy()) report("rewarded", l.start(ads_.settings().of(engine::AdRole::Event).fill("rewarded")));
}

bool EventNetworkSim::isRewardedInterstitialReady() {
    auto it = loads_.find("rewarded");
    return initialized_ && it != loads_.end() && it->second.loaded();
}

// Works like the interstitial but is marked as rewarded, so the frequency cap does not hold it
// back and it ends by itself after its length.
void EventNetworkSim::showRewardedInterstitial() {
    if (!isRewardedInterstitialReady()) return;
    loads_["rewarded"].consume();
    engine::AdOnScreen ad{engine::AdRole::Event, "rewarded", true, ads_.settings().of(engine::AdRole::Event).length, 0};
    bool shown = ads_.present(ad, [this](AdEnd how) {
        // The events are posted in the order the receiver gets them: video stopped, reward,
        // hidden. The reward comes only from an ad that finished; a skipped or failed one sends
        // the other two. Amount and currency follow the reward's name, separated by bars.
        send("VIDEOSTOPPED");
        if (how == AdEnd::Finished)
            send("REWARDAPPROVEDINFO|" + std::to_string(ads_.settings().rewardAmount) + "|" + ads_.settings().currency);
        send("HIDDENINTER");
    });
    // Both events arrive on the same frame, with the display event ahead of the start of the
    // video.
    if (shown) {
        send("DISPLAYEDINTER");
        send("VIDEOBEGAN");
    }
}

void EventNetworkSim::showBanner(engine::BannerHorizontal h, engine::BannerVertical v) {
    if (!initialized_) return;
    using P = engine::BannerNetworkPosition;
    // Joins the two directions into one position: top and left give TopLeft, for example. With a
    // vertical centre the horizontal part is ignored, as Center is the one middle position.
    P p = v == engine::BannerVertical::Top      ? (h == engine::BannerHorizontal::Left    ? P::TopLeft
                                                   : h == engine::BannerHorizontal::Right ? P::TopRight
                                                                                          : P::Top)
          : v == engine::BannerVertical::Center ? P::Center
                                                : (h == engine::BannerHorizontal::Left    ? P::BottomLeft
                                                   : h == engine::BannerHorizontal::Right ? P::BottomRight
                                                                                          : P::Bottom);
    // The network has a single strip, so its key is fixed; hideBanner() must use the same text.
    ads_.showStrip("event network: banner", "Test banner - event network", engine::BannerNetworkSize::Banner, p);
}

void EventNetworkSim::hideBanner() { ads_.hideStrip("event network: banner"); }

// A load that completes during this step sends its event through the queue, so the receiver hears
// of it on the next frame.
void EventNetworkSim::step(double seconds) {
    for (auto& [unit, load] : loads_) report(unit, load.step(seconds));
}

void EventNetworkSim::refill(const std::string& unit) {
    const auto& settings = ads_.settings().of(engine::AdRole::Event);
    for (auto& [name, load] : loads_)
        if (unit == "*" || unit == name) report(name, load.refill(settings.fill(name)));
}

// ---------------------------------------------------------------- video network

template <class F>
void VideoNetworkSim::tell(F f) {
    // Works like the location network's tell(): a copy for the loop, and a check against the live
    // list so that a listener removed by an earlier callback is not called.
    ads_.post([this, f] {
        auto copy = listeners_;
        for (auto* l : copy)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
    });
}

// Loads start for the placements given here and for no others, so a placement missing from the
// list is not available later. A call without an application key can be followed by one that has
// it.
void VideoNetworkSim::initialize(const std::string& appKey, const std::vector<std::string>& placementIds) {
    if (initialized_) return;
    if (appKey.empty()) {
        ads_.log().error("video network: no application key; the network stays off");
        return;
    }
    initialized_ = true;
    // Empty identifiers are passed over. The results of the loads are dropped, as this network
    // sends no load events and the game asks isAdAvailable().
    for (const std::string& id : placementIds)
        if (!id.empty()) loads_[id].start(ads_.settings().of(engine::AdRole::Video).fill(id));
    tell([](engine::VideoNetworkListener& l) { l.onInitializeEvent(); });
}

// Uses find(), so that asking about an unknown placement does not add a load for it.
bool VideoNetworkSim::isAdAvailable(const std::string& placementId) {
    auto it = loads_.find(placementId);
    return initialized_ && it != loads_.end() && it->second.loaded();
}

// A placement that is not ready is ignored without an event. Every ad here is shown as rewarded,
// so closing it early counts as skipped.
void VideoNetworkSim::playAd(const std::string& placementId) {
    if (!isAdAvailable(placementId)) return;
    loads_[placementId].consume();
    engine::AdOnScreen ad{engine::AdRole::Video, placementId, true, ads_.settings().of(engine::AdRole::Video).length, 0};
    // The length is captured by itself because `ad` is a local that is gone when the ad ends.
    bool shown = ads_.present(ad, [this, placementId, length = ad.length](AdEnd how) {
        // A finished ad reports its full length as time watched; one skipped or failed reports
        // false and 0, however long it ran.
        engine::VideoFinishedArgs args{how == AdEnd::Finished, how == AdEnd::Finished ? length : 0};
        tell([placementId, args](engine::VideoNetworkListener& l) { l.onAdFinishedEvent(placementId, args); });
        loads_[placementId].start(ads_.settings().of(engine::AdRole::Video).fill(placementId));  // caches the next
    });
    // A refused show sends no event, but its ad is already consumed, so the placement loads again
    // at once.
    if (shown)
        tell([placementId](engine::VideoNetworkListener& l) { l.onAdStartedEvent(placementId); });
    else
        loads_[placementId].start(ads_.settings().of(engine::AdRole::Video).fill(placementId));
}

void VideoNetworkSim::addListener(engine::VideoNetworkListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void VideoNetworkSim::removeListener(engine::VideoNetworkListener* l) { removeFrom(listeners_, l); }

void VideoNetworkSim::step(double seconds) {
    for (auto& [id, load] : loads_) load.step(seconds);
}

// Just the placements that have a load are touched. Any change shows up in isAdAvailable(), not as
// an event.
void VideoNetworkSim::refill(const std::string& unit) {
    const auto& settings = ads_.settings().of(engine::AdRole::Video);
    for (auto& [id, load] : loads_)
        if (unit == "*" || unit == id) load.refill(settings.fill(id));
}

// ---------------------------------------------------------------- banner network

namespace {

// An event handler called between frames, unless the object was destroyed; the queued
// event keeps the object alive until then, as the network's own reference does.
template <class Obj, class... A>
void fire(SimulatedAds& ads, const std::shared_ptr<Obj>& self, std::function<void(A...)> engine::BannerNetworkEvents::*which,
          A... args) {
    // The arguments are captured by copy even when their type is a reference, so a message stays
    // valid until delivery. The handler is passed as a member pointer and read when the event
    // runs, so one set after the request is still called.
    ads.post([self, which, args...] {
        if (!self->destroyed && self->events.*which) (self->events.*which)(args...);
    });
}

}  // namespace

// Has to be owned by a shared_ptr, as createBanner() makes it, because report() calls
// shared_from_this(). `hidden` can be undone and lasts across loads; `destroyed` is final.
struct BannerNetworkSim::View : engine::BannerView, std::enable_shared_from_this<View> {
    SimulatedAds* ads = nullptr;
    std::string unitId, key;
    engine::BannerNetworkSize size{};
    engine::BannerNetworkPosition position{};
    AdLoad load;
    bool hidden = false, destroyed = false;

    // Every view takes its fill from the unit "banner"; its own identifier serves the text of the
    // strip. An empty identifier fails at once, whatever the settings serve.
    AdLoad::Change begin() {
        if (unitId.empty()) return load.start(AdFill{AdFill::Kind::Fail, 0, "Invalid request: the unit identifier is empty"});
        return load.start(ads->settings().of(engine::AdRole::Banner).fill("banner"));
    }
    // The strip goes up right away, while the handler is called on the next frame. A hidden view
    // gets its loaded event too, but no strip until show().
    void report(AdLoad::Change change) {
        if (change == AdLoad::Change::Loaded) {
            if (!hidden) ads->showStrip(key, "Test banner - banner network - " + unitId, size, position);
            fire(*ads, shared_from_this(), &engine::BannerNetworkEvents::onAdLoaded);
        } else if (change == AdLoad::Change::Failed) {
            // The type is spelled out because the handler takes a const reference, while deduction
            // from the message would give a plain string and the two would not match.
            fire<View, const std::string&>(*ads, shared_from_this(), &engine::BannerNetworkEvents::onAdFailedToLoad,
                                           load.message());
        }
    }
    // There is no check for a load under way: each request starts the load again from the
    // beginning.
    void loadAd(const engine::AdRequest&) override {
        if (!destroyed) report(begin());
    }
    // May be called before the load is done; the flag then keeps report() from putting the strip
    // up.
    void hide() override {
        hidden = true;
        ads->hideStrip(key);
    }
    // Before the load is done this just clears the flag, and report() shows the strip when the ad
    // arrives.
    void show() override {
        hidden = false;
        if (!destroyed && load.loaded()) ads->showStrip(key, "Test banner - banner network - " + unitId, size, position);
    }
    // Handlers still waiting in the queue are not called after this, since fire() checks the flag
    // on delivery.
    void destroy() override {
        destroyed = true;
        ads->removeStrip(key);
    }
};

// Serves one ad per load: show() consumes it, and loadAd() is needed before the next. Like the
// banner view it must be owned by a shared_ptr.
struct BannerNetworkSim::Interstitial : engine::InterstitialAd, std::enable_shared_from_this<Interstitial> {
    SimulatedAds* ads = nullptr;
    std::string unitId;
    AdLoad load;
    bool destroyed = false;

    void report(AdLoad::Change change) {
        if (change == AdLoad::Change::Loaded)
            fire(*ads, shared_from_this(), &engine::BannerNetworkEvents::onAdLoaded);
        else if (change == AdLoad::Change::Failed)
            fire<Interstitial, const std::string&>(*ads, shared_from_this(), &engine::BannerNetworkEvents::onAdFailedToLoad,
                                                   load.message());
    }
    void loadAd(const engine::AdRequest&) override {
        // Unlike a banner, a request while loading or loaded is ignored and raises no event. After
        // a failure or a show, a new request goes through.
        if (destroyed || load.busy()) return;
        if (unitId.empty())
            report(load.start(AdFill{AdFill::Kind::Fail, 0, "Invalid request: the unit identifier is empty"}));
        else
            report(load.start(ads->settings().of(engine::AdRole::Banner).fill("interstitial")));
    }
    bool isLoaded() const override { return !destroyed && load.loaded(); }
    // Does nothing unless an ad is loaded. The load is consumed before present() is asked, and a
    // refusal raises no event.
    void show() override {
        if (!isLoaded()) return;
        load.consume();
        std::shared_ptr<Interstitial> self = shared_from_this();  // held while on screen
        engine::AdOnScreen ad{engine::AdRole::Banner, unitId, false, ads->settings().of(engine::AdRole::Banner).length, 0};
        // The callback holds the object, so it lives until the ad ends even if the game lets go of
        // it. Closing is posted before closed, and both handlers run on the same frame.
        bool shown = ads->present(ad, [self](AdEnd) {
            fire(*self->ads, self, &engine::BannerNetworkEvents::onAdClosing);
            fire(*self->ads, self, &engine::BannerNetworkEvents::onAdClosed);
        });
        if (shown) fire(*ads, shared_from_this(), &engine::BannerNetworkEvents::onAdOpening);
    }
    // Stops further loads and events but does not take down an ad that is on screen; that one
    // still ends through SimulatedAds.
    void destroy() override { destroyed = true; }
};

std::shared_ptr<engine::BannerView> BannerNetworkSim::createBanner(const std::string& unitId, engine::BannerNetworkSize size,
                                                                   engine::BannerNetworkPosition position) {
    auto v = std::make_shared<View>();
    v->ads = &ads_;
    v->unitId = unitId;
    // The counter gives every view a key of its own, so two banners with the same unit identifier
    // have separate strips.
    v->key = "banner network: banner " + std::to_string(nextView_++);
    v->size = size;
    v->position = position;
    // The list does not keep the view alive: the caller holds the one owning pointer, and step()
    // drops the entry once it is gone.
    views_.push_back(v);
    return v;
}

std::shared_ptr<engine::InterstitialAd> BannerNetworkSim::createInterstitial(const std::string& unitId) {
    auto i = std::make_shared<Interstitial>();
    i->ads = &ads_;
    i->unitId = unitId;
    interstitials_.push_back(i);
    return i;
}

void BannerNetworkSim::step(double seconds) {
    // A banner view no one holds any more leaves the screen.
    for (auto it = views_.begin(); it != views_.end();) {
        if (auto v = it->lock()) {
            // report() touches the strips and posts events but runs no game code here. A handler
            // that creates another banner does so later, and cannot change this list during the
            // loop.
            if (!v->destroyed) v->report(v->load.step(seconds));
            ++it;
        } else {
            it = views_.erase(it);
        }
    }
    // Entries whose object is gone are dropped first. The loop below still locks each one, which
    // keeps it alive while its change is reported.
    interstitials_.erase(std::remove_if(interstitials_.begin(), interstitials_.end(),
                                        [](const std::weak_ptr<Interstitial>& w) { return w.expired(); }),
                         interstitials_.end());
    for (auto& w : interstitials_)
        if (auto i = w.lock(); i && !i->destroyed) i->report(i->load.step(seconds));
}

// The units of this network are the words "banner" and "interstitial", not the identifiers the
// game passes. Objects with an empty identifier are left out, so that a new fill does not turn
// their invalid request into a loaded ad.
void BannerNetworkSim::refill(const std::string& unit) {
    const auto& settings = ads_.settings().of(engine::AdRole::Banner);
    if (unit == "*" || unit == "banner")
        for (auto& w : views_)
            if (auto v = w.lock(); v && !v->destroyed && !v->unitId.empty()) v->report(v->load.refill(settings.fill("banner")));
    if (unit == "*" || unit == "interstitial")
        for (auto& w : interstitials_)
            if (auto i = w.lock(); i && !i->destroyed && !i->unitId.empty())
                i->report(i->load.refill(settings.fill("interstitial")));
}

}  // namespace runtime
