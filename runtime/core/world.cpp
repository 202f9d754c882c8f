// The world's frame loop: lifecycle calls, destruction, scene switching and copies of
// templates. Scene files and copies are built by the scene loader (scene_loader.cpp);
// sequences and delayed calls are run by the sequence scheduler (sequence_scheduler.cpp).
#include "runtime/core/world_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_set>

#include "engine/context.h"
#include "engine/reflect.h"
#include "runtime/core/core_access.h"
#include "runtime/core/read_file.h"
#include "runtime/core/scene_loader.h"

namespace runtime {

using engine::Component;
using engine::Context;
using engine::ObjectRef;
using engine::Quat;
using engine::Resolver;
using engine::SceneObject;
using engine::Time;
using engine::Vec3;

namespace {

// Resolves against the running world's objects, for the scheduler's delayed calls and for
// instantiate(). A null result comes with a message in `error`.
class LiveResolver : public Resolver {
public:
    explicit LiveResolver(engine::World& w) : world_(w) {}
    // A pointer already in the reference wins and the path is not looked at; `error` is written
    // only when the path finds nothing.
    SceneObject* resolve(const ObjectRef& ref, std::string& error) override {
        if (ref.object) return ref.object;
        SceneObject* o = world_.find(ref.path);
        if (!o) error = "no object '" + ref.path + "'";
        return o;
    }

private:
    engine::World& world_;
};

// A live, started component whose class overrides the per-frame hook of `phase`.
inline bool takesPhase(const Component& c, unsigned char phase) {
    // Both flags are needed: a component becomes live at its onEnable() but may still be queued
    // for start(), and no per-frame hook may run before that.
    const CoreAccess::Lifecycle& life = CoreAccess::lifecycle(c);
    return (life.phases & phase) && life.live && life.started;
}

}  // namespace

// The scheduler takes a reference to *liveResolver_, so that member has to be declared, and
// thereby constructed, before sequences_.
WorldCore::WorldCore(Context& context)
    : World(context), liveResolver_(std::make_unique<LiveResolver>(*this)), sequences_(context, *liveResolver_) {
    context.world = this;
}

WorldCore::~WorldCore() {
    // Sequences go first, while the objects and components that their suspended bodies may refer
    // to still exist; the members are destroyed only after this body.
    sequences_.clear();
    // Another world may have registered itself since, and its registration must stay.
    if (context().world == this) context().world = nullptr;
}

// ---------------------------------------------------------------- frame

template <class Call>
void WorldCore::eachSystem(Call&& call) {
    // By index: a system may add or remove systems while it runs.
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (!profiling_ || loading_) {  // a load's system calls count in the load
            call(*systems_[i].system);
            continue;
        }
        // Stage rows come first and phase rows follow, as rowName() reads them back: the phase
        // with value 1 lands in row kStages + 1. The row is worked out before the call, because
        // the call may change systems_ and leave another system, or none, in slot i.
        const size_t row = FrameProfile::kStages + static_cast<size_t>(systems_[i].phase);
        const auto from = std::chrono::steady_clock::now();
        call(*systems_[i].system);
        profile_.seconds[row] += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }
}

// Adds to the stage's total instead of setting it, since a stage can run more than once a frame:
// the starts run twice, the fixed calls once per fixed step.
template <class Call>
void WorldCore::timed(FrameStage stage, Call&& call) {
    if (!profiling_) {
        call();
        return;
    }
    const auto from = std::chrono::steady_clock::now();
    call();
    profile_.seconds[static_cast<size_t>(stage)] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The order is the one written in world_core.h.
void WorldCore::frame(float realDeltaSeconds) {
    sequences_.setInFrame(true);
    if (pending_) {
        // The request is moved out and cleared before the load runs. A new request made by the
        // incoming scene's awake() or onEnable() then stays in pending_ for the next frame, while
        // one made as the old scene goes down is dropped by unloadScene().
        PendingLoad load = std::move(*pending_);
        pending_.reset();
        loading_ = true;
        timed(FrameStage::Load, [&] { performLoad(load, true); });
        loading_ = false;
    }
    Time& time = context().time;
    CoreAccess::beginFrame(time, realDeltaSeconds);
    eachSystem([](FrameSystem& s) { s.beginFrame(); });
    // Starts what the load or the previous frame left queued, so that those components already
    // take part in this frame's fixed steps and update.
    timed(FrameStage::Starts, [&] { runStarts(); });
    // Runs until the fixed clock has caught up with scaled time, so a short frame may have no step
    // and a long one several.
    while (CoreAccess::nextFixedStep(time)) {
        CoreAccess::setInFixedStep(time, true);
        timed(FrameStage::FixedCalls, [&] {
            for (size_t i = 0, n = components_.size(); i < n; ++i) {
                Component* c = components_[i];
                if (c && takesPhase(*c, Component::kFixedUpdate)) c->fixedUpdate();
            }
        });
        eachSystem([](FrameSystem& s) { s.fixedStep(Time::kFixedDeltaTime); });
        CoreAccess::setInFixedStep(time, false);
    }
    timed(FrameStage::Update, [&] {
        for (size_t i = 0, n = components_.size(); i < n; ++i) {
            Component* c = components_[i];
            if (c && takesPhase(*c, Component::kUpdate)) c->update();
        }
    });
    // Components made live during the fixed steps or update get their start() here. They join the
    // late phase of this same frame, but their first update() comes in the next one.
    timed(FrameStage::Starts, [&] { runStarts(); });
    // Sequences run before delayed calls, so a call that falls due in the same frame sees what the
    // sequences have changed.
    timed(FrameStage::Sequences, [&] {
        sequences_.resume();
        sequences_.runDelayedCalls();
    });
    eachSystem([](FrameSystem& s) { s.frameStep(); });
    timed(FrameStage::Late, [&] {
        for (size_t i = 0, n = components_.size(); i < n; ++i) {
            Component* c = components_[i];
            if (c && takesPhase(*c, Component::kLateUpdate)) c->lateUpdate();
        }
    });
    // Objects destroyed during the frame are only marked until here, which keeps pointers to them
    // usable through the late phase unless a scene load removes them sooner. Timed destroys are
    // turned into marked ones first, so that both kinds leave in one removal.
    timed(FrameStage::Destroys, [&] {
        runDestroys();
        removeDestroyed();
    });
    eachSystem([](FrameSystem& s) { s.endOfFrame(); });
    CoreAccess::endFrame(time);
    if (profiling_) ++profile_.frames;
    sequences_.setInFrame(false);
}

// Reaches live components even if their start() is still pending, unlike the per-frame hooks.
void WorldCore::applicationFocus(bool focused) {
    // By index over the creation order: a handler may make or destroy components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        const CoreAccess::Lifecycle& life = CoreAccess::lifecycle(*c);
        if (life.live && !life.destroyed) c->onApplicationFocus(focused);
    }
}

// Swapping the queue out lets start() make further components live: they go into the emptied
// startQueue_, and the outer loop starts them in this same call.
void WorldCore::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        for (Component* c : queue) {
            CoreAccess::Lifecycle& life = CoreAccess::lifecycle(*c);
            // Cleared before the checks, so that a component skipped because it is disabled can be
            // queued again by liveUp() when it is next enabled.
            life.startQueued = false;
            if (life.destroyed || life.started || !life.live) continue;
            // Set before the call: if start() disables and re-enables its own component, liveUp()
            // must not queue it a second time.
            life.started = true;
            c->start();
        }
    }
}

// ---------------------------------------------------------------- lifecycle

void WorldCore::componentAdded(Component& c) {
    // The position in this list is the order in which the per-frame hooks are called.
    components_.push_back(&c);
    if (c.sceneObject().activeInHierarchy()) liveUp(c);
}

// Takes a component as far up as its state allows: awake() once in its life, onEnable() each time
// it becomes live, and one queued start(). A disabled component on an active object still gets
// awake(), but nothing further until it is enabled.
void WorldCore::liveUp(Component& c) {
    CoreAccess::Lifecycle& life = CoreAccess::lifecycle(c);
    if (life.destroyed) return;
    if (!life.awoken) {
        life.awoken = true;
        c.awake();
    }
    // awake() may have deactivated or destroyed its own object, so both are checked again.
    if (!c.sceneObject().activeInHierarchy() || life.destroyed) return;
    if (c.enabled() && !life.live) {
        // Set before onEnable(), so that a component disabling itself in there is seen as live by
        // liveDown() and gets its onDisable(). The test below then finds it not live and queues no
        // start.
        life.live = true;
        c.onEnable();
    }
    if (life.live && !life.started && !life.startQueued) {
        life.startQueued = true;
        startQueue_.push_back(&c);
    }
}

// The flag is cleared before the handler runs, so a nested call from onDisable() returns at once
// and each onEnable() is matched by at most one onDisable().
void WorldCore::liveDown(Component& c) {
    CoreAccess::Lifecycle& life = CoreAccess::lifecycle(c);
    if (!life.live) return;
    life.live = false;
    c.onDisable();
}

void WorldCore::objectActivated(SceneObject& o) {
    const auto& components = o.components();
    // The size is read anew each time because awake() may add components; the loop ends early if
    // one of them deactivates the object again.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!o.activeInHierarchy()) break;
        liveUp(*c);
    }
}

// Deactivating an object ends its components' sequences, whereas disabling a single component
// (componentEnabledChanged) leaves them running. Delayed calls are not cancelled in either case.
void WorldCore::objectDeactivated(SceneObject& o) {
    const auto& components = o.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        liveDown(*c);
        sequences_.stopAll(*c);
    }
}

void WorldCore::componentEnabledChanged(Component& c) {
    if (c.enabled()) {
        if (c.sceneObject().activeInHierarchy()) liveUp(c);
    } else {
        liveDown(c);
    }
}

// ---------------------------------------------------------------- objects

SceneObject* WorldCore::createObject(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    // The pointer stays valid as objects_ grows, since the list holds owning pointers and not the
    // objects themselves.
    SceneObject* o = objects_.back().get();
    if (parent) CoreAccess::link(*o, *parent);
    CoreAccess::setActiveInHierarchy(*o, parent ? parent->activeInHierarchy() : true);
    return o;
}

// The first path segment names a root, the rest is searched below it: "Level/Door/Handle" looks
// for "Door/Handle" under a root "Level". Roots may share a name, so when one lacks the rest of
// the path the next is tried.
SceneObject* WorldCore::find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent() || o->destroyed() || o->name() != root) continue;
        if (slash == std::string::npos) return o.get();
        if (SceneObject* found = o->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Returns the first match in list order; inactive objects are not found, unlike with find().
SceneObject* WorldCore::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> WorldCore::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> WorldCore::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent() && !o->destroyed()) out.push_back(o.get());
    return out;
}

// Destroyed objects stay in the list until removeDestroyed(), so the list's size would count too
// many.
size_t WorldCore::objectCount() const {
    size_t n = 0;
    for (auto& o : objects_) n += o->destroyed() ? 0 : 1;
    return n;
}

// A delay of zero or less destroys at once. A later time is measured on the scaled clock, so it
// does not come nearer while the time scale is 0. Several timed destroys of one object may be
// pending; the earliest takes effect.
void WorldCore::destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->destroyed()) return;
    if (delaySeconds > 0) {
        destroys_.push_back(PendingDestroy{object, context().time.time() + delaySeconds});
        return;
    }
    destroyNow(*object);
}

void WorldCore::destroyNow(SceneObject& o) {
    if (o.destroyed()) return;
    // Mark the whole hierarchy, then let the activity change send the disable calls.
    std::vector<SceneObject*> stack{&o};
    std::vector<SceneObject*> all;
    while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        all.push_back(s);
        for (auto* c : s->children()) stack.push_back(c);
    }
    // All are marked before any disable call goes out, so a handler that looks at a parent or
    // child in the hierarchy already sees it as destroyed.
    for (auto* s : all) CoreAccess::markDestroyed(*s);
    CoreAccess::refreshActive(o);
    // Delayed calls outlive a deactivation, so they are cancelled explicitly here, as is anything
    // the disable handlers have just scheduled.
    for (auto* s : all)
        for (auto& c : s->components()) {
            CoreAccess::lifecycle(*c).destroyed = true;
            sequences_.stopAll(*c);
            sequences_.cancelInvoke(*c, nullptr);
        }
    // Only the top object is queued; removeDestroyed() finds the rest through its children.
    dying_.push_back(&o);
}

void WorldCore::destroy(Component* component) {
    if (!component || component->destroyed()) return;
    // onDisable() runs before the destroyed flag is set, so the handler still sees its component
    // as not destroyed.
    liveDown(*component);
    CoreAccess::lifecycle(*component).destroyed = true;
    sequences_.stopAll(*component);
    sequences_.cancelInvoke(*component, nullptr);
    dyingComponents_.push_back(component);
}

// The mark is needed on the root alone, because unloadScene() decides root by root and a kept root
// keeps its whole hierarchy.
void WorldCore::dontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->parent()) {
        context().log.warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    CoreAccess::markPersistent(*object);
}

void WorldCore::runDestroys() {
    double now = context().time.time();
    for (size_t i = 0; i < destroys_.size(); ++i) {
        // An object destroyed at time 1 with a delay of 0.5 is due at 1.5 and goes in the first
        // frame whose time is at least 1.499999.
        if (destroys_[i].object && now + kTimeTolerance >= destroys_[i].due) {
            SceneObject* o = destroys_[i].object;
            // Emptied before destroyNow(), whose disable handlers may add to destroys_ and move
            // its elements; that is also why the loop goes by index.
            destroys_[i].object = nullptr;
            destroyNow(*o);
        }
    }
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(), [](const PendingDestroy& d) { return !d.object; }),
                    destroys_.end());
}

// The order matters: destroy calls first, then every list that points to the dead is purged, then
// the survivors are unlinked from them, and only at the end is the memory released.
void WorldCore::removeDestroyed() {
    if (dying_.empty() && dyingComponents_.empty()) return;
    // Destroy calls first: they may still look at other dying objects.
    std::vector<SceneObject*> dying;
    // The lists are swapped out so that whatever an onDestroy() handler destroys is collected
    // afresh and waits for the next removal.
    dying.swap(dying_);
    std::vector<Component*> dyingComponents;
    dyingComponents.swap(dyingComponents_);
    std::unordered_set<const SceneObject*> gone;
    std::unordered_set<const Component*> goneComponents(dyingComponents.begin(), dyingComponents.end());
    for (SceneObject* root : dying) {
        std::vector<SceneObject*> stack{root};
        while (!stack.empty()) {
            SceneObject* s = stack.back();
            stack.pop_back();
            // A child destroyed before its parent is queued on its own and also reached through
            // the parent; it must get its destroy calls once.
            if (!gone.insert(s).second) continue;
            for (auto& c : s->components()) {
                goneComponents.insert(c.get());
                // A component that never had awake(), such as one on an object that was never
                // active, gets no onDestroy() either.
                if (CoreAccess::lifecycle(*c).awoken) c->onDestroy();
            }
            for (auto* ch : s->children()) stack.push_back(ch);
        }
    }
    // Components destroyed singly; those whose object is going too had their call in the walk
    // above.
    for (Component* c : dyingComponents)
        if (CoreAccess::lifecycle(*c).awoken && !gone.count(&c->sceneObject())) c->onDestroy();
    // Pending destroys, delayed calls, sequences and start calls of the dead go too.
    for (auto& d : destroys_)
        if (gone.count(d.object)) d.object = nullptr;
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object; });
    std::erase_if(startQueue_, [&](Component* c) { return goneComponents.count(c) > 0; });
    sequences_.forget(goneComponents);
    for (auto& c : components_)
        if (c && goneComponents.count(c)) c = nullptr;
    std::erase(components_, nullptr);
    // A parent that is itself being removed needs no unlinking.
    for (SceneObject* root : dying)
        if (root->parent() && !gone.count(root->parent())) CoreAccess::unlink(*root->parent(), *root);
    // Components of removed objects go with those objects, so just the ones on surviving objects
    // are detached.
    for (Component* c : dyingComponents) {
        if (gone.count(&c->sceneObject())) continue;
        CoreAccess::detach(*c);
    }
    // Last, because the steps above still read the dead objects' parents and components.
    std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) { return gone.count(o.get()) > 0; });
}

// ---------------------------------------------------------------- scenes

void WorldCore::setBuildScenes(std::vector<SceneEntry> scenes, std::string sceneFolder) {
    buildScenes_ = std::move(scenes);
    sceneFolder_ = std::move(sceneFolder);
}

// Only records the request; the load happens at the start of the next frame. A later request
// replaces an earlier one, while an unknown name logs an error and leaves the earlier one
// standing.
void WorldCore::loadScene(const std::string& name) {
    for (auto& s : buildScenes_)
        if (s.name == name) {
            pending_ = PendingLoad{name, s.buildIndex, std::nullopt};
            return;
        }
    context().log.error("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
                        "has not been loaded.");
}

void WorldCore::loadScene(int buildIndex) {
    for (auto& s : buildScenes_)
        if (s.buildIndex == buildIndex) {
            pending_ = PendingLoad{s.name, buildIndex, std::nullopt};
            return;
        }
    context().log.error("Cannot load scene: Invalid scene with build index " + std::to_string(buildIndex) + ".");
}

// The scene's text travels with the request, so neither the build's scene list nor a file is
// consulted.
void WorldCore::loadSceneFromText(const std::string& name, const std::string& json, int buildIndex) {
    pending_ = PendingLoad{name, buildIndex, json};
}

// Loads before returning, so the old scene's objects are gone when this succeeds; loadScene()
// waits for the next frame instead.
bool WorldCore::loadSceneNow(const std::string& name) {
    for (auto& s : buildScenes_)
        if (s.name == name) return performLoad(PendingLoad{name, s.buildIndex, std::nullopt});
    lastLoadError_ = "no scene '" + name + "' in the build's scene list";
    context().log.error("Scene '" + name + "' couldn't be loaded: " + lastLoadError_);
    // The counter is 0 only at the first failure, so firstLoadError_ keeps the first message while
    // later failures just add to the count.
    if (!failedLoads_++) firstLoadError_ = lastLoadError_;
    return false;
}

bool WorldCore::loadSceneTextNow(const std::string& name, const std::string& json, int buildIndex) {
    return performLoad(PendingLoad{name, buildIndex, json});
}

// Signals failure through `error` alone, which stays untouched on success; an empty text by itself
// does not count as a failure here.
std::string WorldCore::readSceneFile(const std::string& name, std::string& error) const {
    std::string path = sceneFolder_ + "/" + name + ".json";
    std::string text;
    if (FileError why; !readFile(path, text, fileKinds::kScene, &why))
        error = path + ": cannot read the scene file (" + why.why + ")";
    return text;
}

// Builds the new scene completely before touching the old one, so a failed load leaves the current
// scene running. `requested` is set for loads from loadScene() or loadSceneFromText(), which run
// inside frame().
bool WorldCore::performLoad(const PendingLoad& load, bool requested) {
    std::string error;
    std::string label = load.text ? "scene '" + load.name + "'" : sceneFolder_ + "/" + load.name + ".json";
    std::string text = load.text ? *load.text : readSceneFile(load.name, error);
    SceneBuild build;
    if (error.empty()) {
        try {
            buildScene(*this, text, label, build, error);
        } catch (const std::exception& e) {
            // Drops the objects and components built before the exception.
            build = SceneBuild{};
            error = label + ": a component could not be made: " + e.what();
        }
    }
    if (!error.empty()) {
        // A requested load that fails with the same message as the last failure is neither logged
        // nor counted again: a scene asked for in every frame and failing alike is reported once.
        // A successful load clears the remembered message.
        if (!requested || error != lastLoadError_) {
            context().log.error("Scene '" + load.name + "' failed to load: " + error);
            if (!failedLoads_++) firstLoadError_ = error;
        }
        lastLoadError_ = error;
        return false;
    }
    lastLoadError_.clear();
    // Systems hear of the unload while the old scene's objects still exist.
    eachSystem([](FrameSystem& s) { s.sceneUnloading(); });
    unloadScene();
    sceneName_ = load.name;
    sceneBuildIndex_ = load.buildIndex;
    // Collected now, since adopt() empties the build.
    std::vector<SceneObject*> newRoots;
    for (auto& o : build.objects)
        if (!o->parent()) newRoots.push_back(o.get());
    adopt(build);
    // Only after adoption, so that an awake() can already find every object of the new scene by
    // path.
    for (SceneObject* r : newRoots) bringLive(*r);
    eachSystem([](FrameSystem& s) { s.sceneLoaded(); });
    return true;
}

void WorldCore::unloadScene() {
    // roots() returns a copy, so handlers that create objects during the destroys do not disturb
    // this loop.
    for (auto& r : roots())
        if (!r->persistent()) destroyNow(*r);
    removeDestroyed();
    // Waits and delayed calls of the old scene's components are gone with them.
    pending_.reset();
}

// Appending keeps the build's component order, which becomes the calling order of the hooks.
void WorldCore::adopt(SceneBuild& build) {
    for (auto& o : build.objects) objects_.push_back(std::move(o));
    for (Component* c : build.components) components_.push_back(c);
    build.objects.clear();
    build.components.clear();
}

void WorldCore::bringLive(SceneObject& root) {
    // Objects of a build are inactive until now; walk parents before children.
    std::vector<SceneObject*> order{&root};
    // The list grows while it is walked, which yields each parent ahead of its children; the next
    // loop relies on that, as it reads the parent's freshly set activity.
    for (size_t i = 0; i < order.size(); ++i)
        for (auto* c : order[i]->children()) order.push_back(c);
    for (SceneObject* o : order) {
        bool parentActive = o->parent() ? o->parent()->activeInHierarchy() : true;
        CoreAccess::setActiveInHierarchy(*o, parentActive && o->activeSelf() && !o->destroyed());
    }
    // Depth first, in scene order, as a scene file reads.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        const auto& components = o->components();
        if (o->activeInHierarchy())
            for (size_t i = 0; i < components.size(); ++i) {
                // A component's awake() or onEnable() may have deactivated the object, and the
                // remaining components must then stay down.
                if (!o->activeInHierarchy()) break;
                liveUp(*components[i]);
            }
        const auto& children = o->children();
        // Pushed in reverse so that the first child is popped first: with children A and B, A and
        // everything below it come before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

// ---------------------------------------------------------------- copies

SceneObject* WorldCore::instantiate(const SceneObject& original) {
    return instantiate(original, original.position(), original.rotation(), nullptr);
}

SceneObject* WorldCore::instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                    SceneObject* parent) {
    SceneBuild build = copyHierarchy(*this, original, *liveResolver_, context().log);
    // The copy's root is the first object of the build, and has to be fetched before adopt()
    // empties it.
    SceneObject* root = build.objects.front().get();
    adopt(build);
    // Parent and placement are set before bringLive(), so awake() and onEnable() of the copy
    // already see its final position.
    if (parent) CoreAccess::link(*root, *parent);
    root->setPosition(position);
    root->setRotation(rotation);
    bringLive(*root);
    return root;
}

// Inserting before the first slot of a later phase keeps the list sorted, with systems of one
// phase in the order they were added: adding phase 1 to phases 0, 1, 1, 4 puts it at index 3.
void WorldCore::addSystem(FrameSystem* system, FramePhase phase) {
    auto after = std::find_if(systems_.begin(), systems_.end(), [&](const SystemSlot& s) { return s.phase > phase; });
    systems_.insert(after, SystemSlot{system, phase});
}

void WorldCore::removeSystem(FrameSystem* system) {
    std::erase_if(systems_, [&](const SystemSlot& s) { return s.system == system; });
}

const char* framePhaseName(FramePhase phase) {
    // Indexed by the enum's value, so the names must follow its order; the assertion catches a
    // wrong count but not a wrong order.
    static const char* const kNames[] = {"input", "physics", "navigation", "animation", "audio",   "settings", "downloads",
                                         "ads",   "saves",   "drawing",    "window",    "overlay", "watch"};
    static_assert(std::size(kNames) == static_cast<size_t>(FramePhase::Count));
    return kNames[static_cast<size_t>(phase)];
}

const char* frameStageName(FrameStage stage) {
    static const char* const kNames[] = {"load", "starts", "fixed steps", "frame steps", "sequences", "late steps", "destroys"};
    static_assert(std::size(kNames) == static_cast<size_t>(FrameStage::Count));
    return kNames[static_cast<size_t>(stage)];
}

// Gives each row's total and its mean per profiled frame: 0.5 s over 250 frames prints 500.0 ms
// and 2.0000 ms. With no frames counted the mean is 0 rather than a division by zero.
std::vector<std::string> FrameProfile::lines() const {
    std::vector<std::string> out;
    for (size_t row = 0; row < kRows; ++row) {
        char line[96];
        const double totalMs = seconds[row] * 1000;
        std::snprintf(line, sizeof line, "%-12s total %9.1f ms   mean %8.4f ms", rowName(row), totalMs,
                      frames ? totalMs / static_cast<double>(frames) : 0.0);
        out.emplace_back(line);
    }
    return out;
}

// The inverse of the row layout that timed() and eachSystem() write: rows below kStages are
// stages, and the rest are phases shifted by kStages.
const char* FrameProfile::rowName(size_t row) {
    return row < kStages ? frameStageName(static_cast<FrameStage>(row)) : framePhaseName(static_cast<FramePhase>(row - kStages));
}

}  // namespace runtime
