/*
 * Carries scene objects and their components from creation through awake, start, per-frame hooks
 * and delayed calls to their end. A new component waits in m_unawoken and m_unstarted; runStarts()
 * enters it in the two hook lists, so runUpdates() and runFixedUpdates() reach nothing that has
 * not been through there. Ending takes two steps: endObject() tells the components and marks the
 * object, while compact() later drops the raw pointers to it and then releases it. Game code
 * called on the way may create, schedule or destroy, so most loops here go by index, over a copy,
 * or over a list nothing else appends to.
 */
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

// The depth is a count because passes can nest; compact() releases nothing until it is back at 0.
World::Pass::~Pass() { --m_world.m_passDepth; }

// The mark is the length of m_unawoken at opening, so everything noted from there on belongs to
// this build.
World::BuildScope::BuildScope(World& world) : m_world(world), m_mark(world.m_unawoken.size()) {
    ++m_world.m_buildDepth;
}

// An inner build wakes its own components on closing, even inside an outer one. With 2 entries
// waiting outside and 3 added inside, the mark is 2: entries 2 to 4 awake, and the outer 2 stay
// for their own scope.
World::BuildScope::~BuildScope() {
    --m_world.m_buildDepth;
    m_world.awakeFrom(m_mark);
}

GameObject& World::createObject(const std::string& name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, name);
    // Serials rise with creation and are the first key of the hook order, so older objects update
    // first.
    object->m_serial = m_nextSerial++;
    object->m_parent = parent;
    (parent ? parent->m_children : m_roots).push_back(object);
    ++m_treeVersion;
    return *object;
}

void World::noteNewComponent(GameObject& object, Component& component) {
    m_unawoken.emplace_back(Handle(object), &component);
    m_unstarted.push_back(&component);
    m_startsPending = true;
    ++m_treeVersion;
}

// Only a component that runStarts() has set aside needs this; clearing the mark and raising
// m_startsPending makes the next scan look at it again.
void World::reconsiderStart(Component& component) {
    if (component.m_started || !component.m_startWaits) return;
    component.m_startWaits = false;
    m_startsPending = true;
}

GameObject& World::instantiate(const Template& tmpl, Vec3 position, Vec3 rotation, GameObject* parent) {
    GameObject* root = nullptr;
    {
        // The scope closes before the trace and onSpawn below, so both see an object whose
        // components have already had awake().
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
        // A copy, because awake() may append to m_unawoken and move its storage. The handle is
        // tested before the component pointer is touched, as that pointer is good only while its
        // object exists.
        auto [handle, component] = m_unawoken[i];
        if (!handle || component->m_awoken) continue;
        // Set before the call, so a nested awakeFrom() reaching the same entry skips it.
        component->m_awoken = true;
        reconsiderStart(*component);
        component->awake();
    }
    // A nested flush may already have cut the list below the mark; the min keeps resize() from
    // growing it with empty entries.
    m_unawoken.resize(std::min(m_unawoken.size(), mark));
}

void World::flushAwake() {
    // While a build is open its components wait for the scope to close, so none awakes half built.
    if (m_buildDepth == 0) awakeFrom(0);
}

void World::runStarts() {
    flushAwake();
    if (!m_startsPending) return;
    Pass pass(*this);
    // Loop: a start() may create objects whose start() must come in this same frame, or let an earlier
    // entry start (by showing its object); only entries told of such a change are looked at again.
    bool progressed = true;
    bool startedAny = false;
    while (progressed) {
        progressed = false;
        m_startsPending = false;
        for (size_t i = 0; i < m_unstarted.size(); ++i) {
            Component* component = m_unstarted[i];
            if (component->m_startWaits || component->m_started) continue;
            GameObject* object = component->m_owner;
            if (object->m_ended) continue;
            if (!component->m_awoken || !component->m_enabled || !object->activeInHierarchy()) {
                // Set aside until reconsiderStart() clears the mark, so a long-hidden object costs
                // one flag test per scan.
                component->m_startWaits = true;
                continue;
            }
            component->m_started = true;
            // Joined before start() runs, so the component is already in both lists for the first
            // hook pass after this.
            joinHookLists(*component);
            component->start();
            progressed = startedAny = true;
            flushAwake();
        }
    }
    m_startsPending = false;
    if (startedAny)
        std::erase_if(m_unstarted, [](const Component* c) { return c->m_started || c->m_owner->m_ended; });
}

// Keeps entries sorted by object serial, then by component index within the object: with serials 3
// and 7 present, a late starter with serial 5 goes between them.
void World::insertHook(HookList& list, const HookEntry& entry) {
    auto& entries = list.entries;
    auto before = [](const HookEntry& a, const HookEntry& b) {
        return a.serial != b.serial ? a.serial < b.serial : a.index < b.index;
    };
    // Nearly always the newest object: the end of the list.
    if (entries.empty() || before(entries.back(), entry)) entries.push_back(entry);
    else entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, before), entry);
}

void World::joinHookLists(Component& component) {
    const HookEntry entry{component.m_owner->m_serial, component.m_index, &component};
    for (HookList* list : {&m_updates, &m_fixedUpdates}) {
        // Inserting into a list being walked would shift the indices runHook() is using, so
        // newcomers wait in `arrived` and are merged after the walk.
        if (list->walking) list->arrived.push_back(entry);
        else insertHook(*list, entry);
    }
}

void World::runHook(HookList& list, void (Component::*hook)(), unsigned inertBit) {
    // Holds off compact(), so an object ended by a hook stays in memory and its m_ended can still
    // be read below.
    Pass pass(*this);
    list.walking = true;
    // The list holds started components only, so whatever starts during the pass waits for the next one.
    const size_t count = list.entries.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = list.entries[i].component;
        if (!component) continue;
        GameObject* object = component->m_owner;
        if (object->m_ended || !component->m_enabled || !object->activeInHierarchy()) continue;
        (component->*hook)();
        // A component with this bit set after its call leaves the list for good, since joining
        // happens only at start. The entry is blanked, not erased, to keep the remaining indices
        // valid.
        if (component->m_inertHooks & inertBit) {
            list.entries[i].component = nullptr;
            list.gaps = true;
        }
    }
    list.walking = false;
    if (list.gaps) {
        std::erase_if(list.entries, [](const HookEntry& e) { return !e.component; });
        list.gaps = false;
    }
    for (const HookEntry& e : list.arrived) insertHook(list, e);
    list.arrived.clear();
}

void World::runUpdates() { runHook(m_updates, &Component::update, Component::kInertUpdate); }

void World::runFixedUpdates() { runHook(m_fixedUpdates, &Component::fixedUpdate, Component::kInertFixedUpdate); }

void World::scheduleInvoke(Component& component, const std::string& name, float delaySeconds) {
    // A negative delay counts as 0. The rising order number settles ties, so calls due at the same
    // time run in the order they were scheduled.
    m_invokes.push_back({now() + std::max(0.0f, delaySeconds), m_nextInvokeOrder++, Handle(component.gameObject()),
                         &component, name});
}

void World::cancelInvoke(Component& component, const std::string& name) {
    std::erase_if(m_invokes, [&](const PendingInvoke& p) { return p.component == &component && p.name == name; });
}

void World::runDueInvokes(double t) {
    // Due calls are moved out before any runs, because an operation may schedule more. One
    // scheduled with no delay from inside an operation therefore waits for the next
    // runDueInvokes().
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
        // An earlier call in this batch may have ended the object.
        if (!p.object) continue;
        if (!p.component->callOperation(p.name))
            debugLogOnce("invoke:" + p.name, "no operation named '" + p.name + "' on " + p.object->name());
    }
}

// Queues the object for endOfFrame(), with one entry per object that keeps the earliest time. At
// time 10, a delay of 5 gives 15; a second call with delay 2 brings it to 12, and a later, longer
// one leaves it there.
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

// Does not take the object out of its parent's list or m_roots; the callers do that. onEnd runs
// for the parent before its children, but onDestroy for the children before the parent.
void World::endObject(GameObject& object) {
    if (object.m_ended) return;
    // Kept until no pass holds pointers into it (compact()); the tree's lists no longer show it.
    m_ended.push_back(object.shared_from_this());
    m_endedSinceCompact = true;
    ++m_treeVersion;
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
    // Collected first, because an onDestroy may call destroy() and grow the queue; what it adds
    // waits for the next endOfFrame().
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
        // Already ended along with a parent that came earlier in this batch.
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
                // Only the root's flag counts: a surviving root keeps its whole tree, and a
                // flagged child still ends with an unflagged root.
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
    if (!m_endedSinceCompact || m_passDepth > 0) return;
    // Lowered before the release below, so an object ended by a destructor raises it again and the
    // next compact() does its work.
    m_endedSinceCompact = false;
    auto ended = [](const Component* c) { return c->m_owner->m_ended; };
    // The hook lists and m_unstarted hold raw pointers, and testing them reads the owner, so they
    // must be purged while the ended objects are still in memory.
    for (HookList* list : {&m_updates, &m_fixedUpdates}) {
        std::erase_if(list->entries, [&](const HookEntry& e) { return !e.component || ended(e.component); });
        list->gaps = false;
    }
    std::erase_if(m_unstarted, ended);
    std::erase_if(m_unawoken, [](const auto& e) { return !e.first; });
    std::erase_if(m_invokes, [](const PendingInvoke& p) { return !p.object; });
    // Last: their destructors may end or make objects; those wait for the next compact().
    std::vector<std::shared_ptr<GameObject>> release;
    release.swap(m_ended);
    release.clear();
}

// Ends every root, including those marked to survive a scene change, and drops queued destroys and
// invokes unrun.
void World::clear() {
    auto roots = m_roots;
    for (auto& root : roots) endObject(*root);
    m_roots.clear();
    m_destroyQueue.clear();
    m_invokes.clear();
    compact();
}

// Visits parents before children, inactive objects included, and skips whatever lies under an
// ended one. The roots are copied, so a visit may add or remove roots; child lists are walked in
// place, so it must not change the list that holds the visited object or one of its ancestors.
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
// Depth first, returning the first match. Unless inactive objects are included, an inactive one
// hides its whole subtree, so an active child under a hidden panel is not found.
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
