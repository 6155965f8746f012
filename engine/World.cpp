#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
constexpr int kUnloadRounds = 4;
}

World::World() = default;

World::~World() { clear(); }

World::BuildScope::BuildScope(World& world) : m_world(world), m_mark(world.m_unawoken.size()) {
    ++m_world.m_buildDepth;
}

World::BuildScope::~BuildScope() {
    --m_world.m_buildDepth;
    m_world.awakeFrom(m_mark);
}

GameObject& World::createObject(const std::string& name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, name);
    object->m_serial = m_nextSerial++;
    object->m_parent = parent;
    (parent ? parent->m_children : m_roots).push_back(object);
    m_allObjects.emplace_back(object.get());
    return *object;
}

void World::noteNewComponent(GameObject& object, Component& component) {
    m_unawoken.emplace_back(Handle(object), &component);
    m_unstarted.emplace_back(Handle(object), &component);
}

GameObject& World::instantiate(const Template& tmpl, Vec3 position, Vec3 rotation, GameObject* parent) {
    GameObject* root = nullptr;
    {
        BuildScope scope(*this);
        root = &createObject(tmpl.name + "(Clone)", parent);
        root->setWorldPosition(position);
        root->setLocalRotation(rotation);
        if (tmpl.build) tmpl.build(*root);
    }
    Trace::event("spawn", {{"object", root->name()}});
    if (onSpawn) onSpawn(*root);
    return *root;
}

void World::awakeFrom(size_t mark) {
    // Awake may create objects and components; they join the list and awake in this pass too.
    for (size_t i = mark; i < m_unawoken.size(); ++i) {
        auto [handle, component] = m_unawoken[i];
        if (!handle || component->m_awoken) continue;
        component->m_awoken = true;
        component->awake();
    }
    m_unawoken.resize(std::min(m_unawoken.size(), mark));
}

void World::flushAwake() {
    if (m_buildDepth == 0) awakeFrom(0);
}

void World::runStarts() {
    flushAwake();
    // Loop: a start() may create objects whose start() must come in this same frame.
    bool progressed = true;
    while (progressed) {
        progressed = false;
        for (size_t i = 0; i < m_unstarted.size(); ++i) {
            auto [handle, component] = m_unstarted[i];
            GameObject* object = handle.get();
            if (!object || component->m_started) continue;
            if (!component->m_awoken) continue;
            if (!object->activeInHierarchy() || !component->m_enabled) continue;
            component->m_started = true;
            component->start();
            progressed = true;
            flushAwake();
        }
    }
    std::erase_if(m_unstarted, [](const auto& entry) { return !entry.first || entry.second->m_started; });
}

void World::runHook(void (Component::*hook)()) {
    // Objects created during this pass wait for their start(), so the pass covers the objects that existed.
    const size_t count = m_allObjects.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject* object = m_allObjects[i].get();
        if (!object || !object->activeInHierarchy()) continue;
        Handle self(object);
        for (size_t c = 0; c < object->m_components.size(); ++c) {
            Component* component = object->m_components[c].get();
            if (component->m_started && component->m_enabled) (component->*hook)();
            if (!self || !object->activeInHierarchy()) break;
        }
    }
}

void World::runUpdates() { runHook(&Component::update); }

void World::runFixedUpdates() { runHook(&Component::fixedUpdate); }

void World::scheduleInvoke(Component& component, const std::string& name, float delaySeconds) {
    m_invokes.push_back({now() + std::max(0.0f, delaySeconds), m_nextInvokeOrder++, Handle(component.gameObject()),
                         &component, name});
}

void World::cancelInvoke(Component& component, const std::string& name) {
    std::erase_if(m_invokes, [&](const PendingInvoke& p) { return p.component == &component && p.name == name; });
}

void World::runDueInvokes(double t) {
    std::vector<PendingInvoke> due;
    for (auto it = m_invokes.begin(); it != m_invokes.end();) {
        if (it->due <= t + kTimeEpsilon) {
            due.push_back(std::move(*it));
            it = m_invokes.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due) {
        if (!p.object) continue;
        if (!p.component->callOperation(p.name))
            debugLogOnce("invoke:" + p.name, "no operation named '" + p.name + "' on " + p.object->name());
    }
}

void World::destroy(GameObject& object, float delaySeconds) {
    const double due = now() + std::max(0.0f, delaySeconds);
    for (auto& entry : m_destroyQueue) {
        if (entry.first.get() == &object) {
            entry.second = std::min(entry.second, due);
            if (entry.second <= now() + kTimeEpsilon) object.m_destroyPending = true;
            return;
        }
    }
    m_destroyQueue.emplace_back(Handle(object), due);
    if (due <= now() + kTimeEpsilon) object.m_destroyPending = true;
}

void World::endObject(GameObject& object) {
    if (object.m_ended) return;
    if (onEnd) onEnd(object);
    // Children first, so a parent's onDestroy still sees nothing half-ended above it.
    auto children = object.m_children;
    for (auto& ch : children) endObject(*ch);
    // By index over the components that were there: an onDestroy may add one (never awoken, so not told).
    const size_t count = object.m_components.size();
    for (size_t i = 0; i < count; ++i) object.m_components[i]->onDestroy();
    object.m_ended = true;
}

void World::endOfFrame(double t, bool unloadScene) {
    std::vector<std::shared_ptr<GameObject>> ending;
    for (auto it = m_destroyQueue.begin(); it != m_destroyQueue.end();) {
        GameObject* object = it->first.get();
        if (!object) {
            it = m_destroyQueue.erase(it);
        } else if (it->second <= t + kTimeEpsilon) {
            ending.push_back(object->shared_from_this());
            it = m_destroyQueue.erase(it);
        } else {
            object->m_destroyPending = false;
            ++it;
        }
    }
    for (auto& object : ending) {
        if (object->m_ended) continue;
        Trace::event("destroy", {{"object", object->name()}});
        endObject(*object);
        auto& list = object->m_parent ? object->m_parent->m_children : m_roots;
        std::erase(list, object);
    }
    if (unloadScene) {
        // Objects made by an onDestroy while the scene ends belong to it and end with it (a few rounds, so
        // a chain of such spawns cannot hold the load up for ever).
        for (int round = 0; round < kUnloadRounds; ++round) {
            auto roots = m_roots;
            bool ended = false;
            for (auto& root : roots) {
                if (root->m_survives) continue;
                endObject(*root);
                std::erase(m_roots, root);
                ended = true;
            }
            if (!ended) break;
        }
    }
    compact();
}

void World::compact() {
    std::erase_if(m_allObjects, [](const Handle& h) { return !h; });
    std::erase_if(m_unawoken, [](const auto& e) { return !e.first; });
    std::erase_if(m_unstarted, [](const auto& e) { return !e.first; });
    std::erase_if(m_invokes, [](const PendingInvoke& p) { return !p.object; });
}

void World::clear() {
    auto roots = m_roots;
    for (auto& root : roots) endObject(*root);
    m_roots.clear();
    m_destroyQueue.clear();
    m_invokes.clear();
    compact();
}

void World::forEachObject(const std::function<void(GameObject&)>& visit) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (o.m_ended) return;
        visit(o);
        for (auto& ch : o.m_children) walk(*ch);
    };
    auto roots = m_roots;
    for (auto& r : roots) walk(*r);
}

namespace {
GameObject* findIn(const std::vector<std::shared_ptr<GameObject>>& list, const std::function<bool(GameObject&)>& match,
                   bool includeInactive) {
    for (const auto& o : list) {
        if (o->ended() || (!includeInactive && !o->activeSelf())) continue;
        if (match(*o)) return o.get();
        if (auto* found = findIn(o->children(), match, includeInactive)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* World::find(const std::string& name) const {
    return findIn(m_roots, [&](GameObject& o) { return o.name() == name; }, false);
}

GameObject* World::findIncludingInactive(const std::string& name) const {
    return findIn(m_roots, [&](GameObject& o) { return o.name() == name; }, true);
}

GameObject* World::findWithTag(const std::string& tag) const {
    return findIn(m_roots, [&](GameObject& o) { return o.tag() == tag; }, false);
}

}  // namespace engine
