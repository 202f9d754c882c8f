// The world's frame loop: lifecycle calls, sequences, delayed calls, destruction and
// scene switching. Scene files are read in scene_loader.cpp.
#include "engine/world.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/context.h"
#include "engine/reflect.h"

namespace engine {

namespace {
// Times add up float frame times in double precision; due times within this much count
// as reached, so that three frames of 0.1 s end a 0.3 s wait.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

struct World::SequenceRecord {
    Component* owner = nullptr;
    Sequence::Handle top;
    uint64_t id = 0;
    bool dead = false;
    bool running = false;
};

struct World::DelayedCall {
    Component* owner = nullptr;
    std::string method;
    double due = 0;
    double scheduledAt = 0;
    bool dead = false;
};

struct World::PendingDestroy {
    SceneObject* object = nullptr;
    double due = 0;
};

namespace {

// Destroys a sequence and the steps it awaits, innermost first: a step may hold
// references into the frames of the sequences that await it.
void destroyChain(Sequence::Handle top) {
    std::vector<Sequence::Handle> chain;
    for (Sequence::Handle h = top; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

// Stamps a new wait: it begins at the end of the current frame, or, between frames, at
// the end of the frame just run, so that it may end from the next frame on.
void armWait(Sequence::promise_type& p, const Time& t, bool inFrame) {
    if (p.waitArmed) return;
    p.waitArmed = true;
    p.waitFrom = p.wait == WaitKind::RealSeconds ? t.unscaledTime() : t.time();
    p.waitFrame = t.frameCount() + (inFrame ? 1 : 0);
}

// Arms the waits from the innermost step up to `top`.
void armChain(Sequence::Handle leaf, Sequence::Handle top, const Time& t, bool inFrame) {
    for (Sequence::Handle h = leaf; h; h = h.promise().parent) {
        armWait(h.promise(), t, inFrame);
        if (h == top) break;
    }
}

Sequence::Handle leafOf(Sequence::Handle h) {
    while (h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
    return h;
}

class LiveResolver : public Resolver {
public:
    explicit LiveResolver(World& w) : world_(w) {}
    SceneObject* resolve(const ObjectRef& ref, std::string& error) override {
        if (ref.object) return ref.object;
        SceneObject* o = world_.find(ref.path);
        if (!o) error = "no object '" + ref.path + "'";
        return o;
    }

private:
    World& world_;
};

}  // namespace

bool Sequence::await_suspend(Handle awaiting) {
    Handle child = release();
    auto& p = awaiting.promise();
    p.wait = WaitKind::Child;
    p.child = child;
    child.promise().parent = awaiting;
    child.resume();
    if (child.done()) {
        std::exception_ptr failure = child.promise().failure;
        p.child = {};
        p.wait = WaitKind::None;
        child.destroy();
        if (failure) std::rethrow_exception(failure);
        return false;
    }
    return true;
}

World::World(Context& context) : context_(context), liveResolver_(std::make_unique<LiveResolver>(*this)) {
    context_.world = this;
}

World::~World() {
    for (auto& r : sequences_)
        if (r->top) destroyChain(r->top);
    if (context_.world == this) context_.world = nullptr;
}

Resolver& World::liveResolver() { return *liveResolver_; }

// ---------------------------------------------------------------- frame

void World::frame(float realDeltaSeconds) {
    inFrame_ = true;
    if (pending_) {
        PendingLoad load = std::move(*pending_);
        pending_.reset();
        performLoad(load, true);
    }
    Time& time = context_.time;
    time.beginFrame(realDeltaSeconds);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();
    runStarts();
    while (time.nextFixedStep()) {
        time.setInFixedStep(true);
        for (size_t i = 0, n = components_.size(); i < n; ++i) {
            Component* c = components_[i];
            if (c && (c->phases_ & Component::kFixedUpdate) && c->live_ && c->started_) c->fixedUpdate();
        }
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(Time::kFixedDeltaTime);
        time.setInFixedStep(false);
    }
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->phases_ & Component::kUpdate) && c->live_ && c->started_) c->update();
    }
    runStarts();
    resumeSequences();
    runDelayedCalls();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameStep();
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->phases_ & Component::kLateUpdate) && c->live_ && c->started_) c->lateUpdate();
    }
    runDestroys();
    removeDestroyed();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
    time.endFrame();
    inFrame_ = false;
}

void World::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        for (Component* c : queue) {
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_ || !c->live_) continue;
            c->started_ = true;
            c->start();
        }
    }
}

// ---------------------------------------------------------------- lifecycle

void World::registerComponent(Component* c) {
    if (staging_) {
        staging_->push_back(c);
        return;
    }
    components_.push_back(c);
    if (c->object_->activeInHierarchy()) liveUp(*c);
}

void World::liveUp(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (!c.object_->activeInHierarchy() || c.destroyed_) return;
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        c.onEnable();
    }
    if (c.live_ && !c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void World::liveDown(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.onDisable();
}

void World::objectActivated(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!o.activeInHierarchy_) break;
        liveUp(*c);
    }
}

void World::objectDeactivated(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        liveDown(*c);
        stopSequences(*c);
    }
}

void World::componentEnabledChanged(Component& c) {
    if (c.enabled_) {
        if (c.object_->activeInHierarchy()) liveUp(c);
    } else {
        liveDown(c);
    }
}

// ---------------------------------------------------------------- sequences

SequenceId World::startSequence(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    if (!owner.object_->activeInHierarchy() || owner.destroyed_) {
        context_.log.error("Coroutine couldn't be started because the the game object '" + owner.name() +
                           "' is inactive!");
        return {};
    }
    auto record = std::make_unique<SequenceRecord>();
    record->owner = &owner;
    record->top = sequence.release();
    record->id = nextSequenceId_++;
    SequenceRecord& r = *record;
    sequences_.push_back(std::move(record));
    r.running = true;
    r.top.resume();
    r.running = false;
    if (r.top.promise().failure) {
        try {
            std::rethrow_exception(r.top.promise().failure);
        } catch (const std::exception& e) {
            context_.log.error(owner.typeName() + ": sequence failed: " + e.what());
        } catch (...) {
            context_.log.error(owner.typeName() + ": sequence failed");
        }
        r.dead = true;
    } else if (r.top.done()) {
        r.dead = true;
    } else {
        armChain(leafOf(r.top), r.top, context_.time, inFrame_);
    }
    return SequenceId{r.id};
}

void World::stopSequence(Component& owner, SequenceId id) {
    for (auto& r : sequences_)
        if (r->owner == &owner && r->id == id.value) r->dead = true;
}

void World::stopSequences(Component& owner) {
    for (auto& r : sequences_)
        if (r->owner == &owner) r->dead = true;
}

size_t World::liveSequenceCount() const {
    size_t n = 0;
    for (auto& r : sequences_) n += r->dead ? 0 : 1;
    return n;
}

bool World::armAndReady(Sequence::promise_type& p) {
    const Time& t = context_.time;
    if (!p.waitArmed) {
        armWait(p, t, inFrame_);
        return false;
    }
    if (t.frameCount() < p.waitFrame) return false;
    switch (p.wait) {
        case WaitKind::Seconds:
            return t.time() > p.waitFrom && t.time() + kTimeTolerance >= p.waitFrom + p.waitFor;
        case WaitKind::RealSeconds:
            return t.unscaledTime() + kTimeTolerance >= p.waitFrom + p.waitFor;
        case WaitKind::Until:
            return !p.until || p.until();
        default:
            return true;
    }
}

void World::resumeSequences() {
    for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
        SequenceRecord* r = sequences_[i].get();
        if (r->dead) continue;
        Sequence::Handle leaf = leafOf(r->top);
        if (!armAndReady(leaf.promise())) continue;
        Sequence::Handle h = leaf;
        while (true) {
            auto& p = h.promise();
            p.wait = WaitKind::None;
            p.waitArmed = false;
            p.until = nullptr;
            r->running = true;
            h.resume();
            r->running = false;
            if (p.failure) {
                try {
                    std::rethrow_exception(p.failure);
                } catch (const std::exception& e) {
                    context_.log.error(r->owner->typeName() + ": sequence failed: " + e.what());
                } catch (...) {
                    context_.log.error(r->owner->typeName() + ": sequence failed");
                }
                r->dead = true;
                break;
            }
            if (!h.done()) {
                // Stamp the new wait (and any child sequence's) with this frame.
                armChain(leafOf(h), h, context_.time, inFrame_);
                break;
            }
            if (h == r->top) {
                r->dead = true;
                break;
            }
            if (r->dead) break;
            // A finished step: its parent goes on at once.
            Sequence::Handle parent = p.parent;
            parent.promise().child = {};
            h.destroy();
            h = parent;
        }
    }
    // Sweep finished and stopped sequences.
    auto it = std::remove_if(sequences_.begin(), sequences_.end(), [](const std::unique_ptr<SequenceRecord>& r) {
        if (!r->dead || r->running) return false;
        destroyChain(r->top);
        return true;
    });
    sequences_.erase(it, sequences_.end());
}

// ---------------------------------------------------------------- delayed calls

void World::invoke(Component& owner, const std::string& method, float delay) {
    if (owner.destroyed_) return;
    double now = context_.time.time();
    delayed_.push_back(DelayedCall{&owner, method, now + std::max(0.0f, delay), now, false});
}

void World::cancelInvoke(Component& owner, const std::string* method) {
    for (auto& d : delayed_)
        if (d.owner == &owner && (!method || d.method == *method)) d.dead = true;
}

bool World::isInvoking(const Component& owner, const std::string& method) const {
    for (auto& d : delayed_)
        if (!d.dead && d.owner == &owner && d.method == method) return true;
    return false;
}

void World::runDelayedCalls() {
    double now = context_.time.time();
    for (size_t i = 0; i < delayed_.size(); ++i) {
        if (delayed_[i].dead) continue;
        if (!(now > delayed_[i].scheduledAt && now + kTimeTolerance >= delayed_[i].due)) continue;
        delayed_[i].dead = true;
        Component* owner = delayed_[i].owner;
        std::string method = delayed_[i].method;  // the list may grow during the call
        std::string error = callMethod(*owner, method, {}, *liveResolver_);
        if (!error.empty())
            context_.log.error("Trying to Invoke method: " + owner->typeName() + "." + method + " couldn't be called.");
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.dead; }),
                   delayed_.end());
}

// ---------------------------------------------------------------- objects

SceneObject* World::createObject(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject* o = objects_.back().get();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return o;
}

SceneObject* World::find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent_ || o->destroyed_ || o->name_ != root) continue;
        if (slash == std::string::npos) return o.get();
        if (SceneObject* found = o->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* World::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
    return out;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& o : objects_) n += o->destroyed_ ? 0 : 1;
    return n;
}

void World::destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->destroyed_) return;
    if (delaySeconds > 0) {
        destroys_.push_back(PendingDestroy{object, context_.time.time() + delaySeconds});
        return;
    }
    destroyNow(*object);
}

void World::destroyNow(SceneObject& o) {
    if (o.destroyed_) return;
    // Mark the whole hierarchy, then let the activity change send the disable calls.
    std::vector<SceneObject*> stack{&o};
    std::vector<SceneObject*> all;
    while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        all.push_back(s);
        for (auto* c : s->children_) stack.push_back(c);
    }
    for (auto* s : all) s->destroyed_ = true;
    o.refreshActive(o.parent_ ? o.parent_->activeInHierarchy_ : true);
    for (auto* s : all)
        for (auto& c : s->components_) {
            c->destroyed_ = true;
            stopSequences(*c);
            cancelInvoke(*c, nullptr);
        }
    dying_.push_back(&o);
}

void World::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    liveDown(*component);
    component->destroyed_ = true;
    stopSequences(*component);
    cancelInvoke(*component, nullptr);
    dyingComponents_.push_back(component);
}

void World::dontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->parent_) {
        context_.log.warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    object->persistent_ = true;
}

void World::runDestroys() {
    double now = context_.time.time();
    for (size_t i = 0; i < destroys_.size(); ++i) {
        if (destroys_[i].object && now + kTimeTolerance >= destroys_[i].due) {
            SceneObject* o = destroys_[i].object;
            destroys_[i].object = nullptr;
            destroyNow(*o);
        }
    }
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(), [](const PendingDestroy& d) { return !d.object; }),
                    destroys_.end());
}

void World::removeDestroyed() {
    if (dying_.empty() && dyingComponents_.empty()) return;
    // Destroy calls first: they may still look at other dying objects.
    std::vector<SceneObject*> dying;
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
            if (!gone.insert(s).second) continue;
            for (auto& c : s->components_) {
                goneComponents.insert(c.get());
                if (c->awoken_) c->onDestroy();
            }
            for (auto* ch : s->children_) stack.push_back(ch);
        }
    }
    for (Component* c : dyingComponents)
        if (c->awoken_ && !gone.count(&c->sceneObject())) c->onDestroy();
    // Pending destroys, delayed calls, sequences and start calls of the dead go too.
    for (auto& d : destroys_)
        if (gone.count(d.object)) d.object = nullptr;
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object; });
    std::erase_if(delayed_, [&](const DelayedCall& d) { return goneComponents.count(d.owner) > 0; });
    std::erase_if(startQueue_, [&](Component* c) { return goneComponents.count(c) > 0; });
    std::erase_if(sequences_, [&](const std::unique_ptr<SequenceRecord>& r) {
        if (!goneComponents.count(r->owner)) return false;
        destroyChain(r->top);
        return true;
    });
    for (auto& c : components_)
        if (c && goneComponents.count(c)) c = nullptr;
    std::erase(components_, nullptr);
    for (SceneObject* root : dying)
        if (root->parent_ && !gone.count(root->parent_)) std::erase(root->parent_->children_, root);
    for (Component* c : dyingComponents) {
        if (gone.count(&c->sceneObject())) continue;
        auto& list = c->object_->components_;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) { return gone.count(o.get()) > 0; });
}

// ---------------------------------------------------------------- scenes

void World::setBuildScenes(std::vector<SceneEntry> scenes, std::string sceneFolder) {
    buildScenes_ = std::move(scenes);
    sceneFolder_ = std::move(sceneFolder);
}

void World::loadScene(const std::string& name) {
    for (auto& s : buildScenes_)
        if (s.name == name) {
            pending_ = PendingLoad{name, s.buildIndex, std::nullopt};
            return;
        }
    context_.log.error("Scene '" + name +
                       "' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
                       "has not been loaded.");
}

void World::loadScene(int buildIndex) {
    for (auto& s : buildScenes_)
        if (s.buildIndex == buildIndex) {
            pending_ = PendingLoad{s.name, buildIndex, std::nullopt};
            return;
        }
    context_.log.error("Cannot load scene: Invalid scene with build index " + std::to_string(buildIndex) + ".");
}

void World::loadSceneFromText(const std::string& name, const std::string& json, int buildIndex) {
    pending_ = PendingLoad{name, buildIndex, json};
}

bool World::loadSceneNow(const std::string& name) {
    for (auto& s : buildScenes_)
        if (s.name == name) return performLoad(PendingLoad{name, s.buildIndex, std::nullopt});
    lastLoadError_ = "no scene '" + name + "' in the build's scene list";
    context_.log.error("Scene '" + name + "' couldn't be loaded: " + lastLoadError_);
    if (!failedLoads_++) firstLoadError_ = lastLoadError_;
    return false;
}

bool World::loadSceneTextNow(const std::string& name, const std::string& json, int buildIndex) {
    return performLoad(PendingLoad{name, buildIndex, json});
}

std::string World::readSceneFile(const std::string& name, std::string& error) const {
    std::string path = sceneFolder_ + "/" + name + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the scene file";
        return "";
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool World::performLoad(const PendingLoad& load, bool requested) {
    std::string error;
    std::string label = load.text ? "scene '" + load.name + "'" : sceneFolder_ + "/" + load.name + ".json";
    std::string text = load.text ? *load.text : readSceneFile(load.name, error);
    Build build;
    if (error.empty()) {
        try {
            buildScene(text, label, build, error);
        } catch (const std::exception& e) {
            build = Build{};
            error = label + ": a component could not be made: " + e.what();
        }
    }
    if (!error.empty()) {
        if (!requested || error != lastLoadError_) {
            context_.log.error("Scene '" + load.name + "' failed to load: " + error);
            if (!failedLoads_++) firstLoadError_ = error;
        }
        lastLoadError_ = error;
        return false;
    }
    lastLoadError_.clear();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading();
    unloadScene();
    sceneName_ = load.name;
    sceneBuildIndex_ = load.buildIndex;
    std::vector<SceneObject*> newRoots;
    for (auto& o : build.objects)
        if (!o->parent_) newRoots.push_back(o.get());
    adopt(build, nullptr);
    for (SceneObject* r : newRoots) bringLive(*r);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded();
    return true;
}

void World::unloadScene() {
    for (auto& r : roots())
        if (!r->persistent_) destroyNow(*r);
    removeDestroyed();
    // Waits and delayed calls of the old scene's components are gone with them.
    pending_.reset();
}

void World::adopt(Build& build, SceneObject*) {
    for (auto& o : build.objects) objects_.push_back(std::move(o));
    for (Component* c : build.components) components_.push_back(c);
    build.objects.clear();
    build.components.clear();
}

void World::bringLive(SceneObject& root) {
    // Objects of a build are inactive until now; walk parents before children.
    std::vector<SceneObject*> order{&root};
    for (size_t i = 0; i < order.size(); ++i)
        for (auto* c : order[i]->children_) order.push_back(c);
    for (SceneObject* o : order) {
        bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
        o->activeInHierarchy_ = parentActive && o->activeSelf_ && !o->destroyed_;
    }
    // Depth first, in scene order, as a scene file reads.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->activeInHierarchy_)
            for (size_t i = 0; i < o->components_.size(); ++i) {
                if (!o->activeInHierarchy_) break;
                liveUp(*o->components_[i]);
            }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
}

void World::addSystem(FrameSystem* system) { systems_.push_back(system); }
void World::removeSystem(FrameSystem* system) { std::erase(systems_, system); }

}  // namespace engine
