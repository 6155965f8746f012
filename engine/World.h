#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"

namespace engine {

class Physics;

/// Owns every live object, runs the lifecycle and the name-scheduled operations.
/// The frame order itself is the Engine's; World supplies its phases.
///
/// A frame costs what the components that do work cost: a component joins the update and fixed-update
/// lists when it starts (kept in creation order: object serial, then its place on the object) and leaves a
/// list the first time its hook turns out to be Component's empty one. Components waiting for their
/// start() are looked at again only when something could let them start (an awake, an enable, an
/// activation, a new parent). findAll() keeps its answer per type until an object or component comes,
/// goes or moves in the tree.
///
/// Lifecycle edge cases, as the phases guarantee them:
/// - An object (or component) added during another's start() gets its awake() and start() in the same
///   frame, before the frame's updates; one added during update() awakes and starts at the next frame.
/// - A hook pass covers the components started when it began; a component is called only while its object
///   is live and active and it is enabled, tested just before each call, so an object deactivated or ended
///   by an earlier hook is skipped for the rest of the pass.
/// - A component that was not started (inactive, disabled or not yet awoken) starts at the first pass of
///   starts after it can; starts run in the order the components were added.
/// - Destruction takes effect at the end of the frame; an object ended inside a pass (a scene cleared from
///   a hook) stays in memory, reading as ended, until no pass is running.
class World {
public:
    World();
    ~World();

    /// Creates an empty object at the top level (or under `parent`). Its components awake with the load
    /// that created it: at the end of the scene builder or of the template build; outside a load, right
    /// after the start() that created it, or before the next frame's starts.
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);

    /// Builds "<template>(Clone)" at `position` (world) with Euler `rotation`, under `parent` or at the top
    /// level; runs its components' awake() at once; start() comes before its first frame.
    GameObject& instantiate(const Template& tmpl, Vec3 position, Vec3 rotation = {}, GameObject* parent = nullptr);

    /// Ends the object (and its subtree) at the end of the frame in which `delaySeconds` of game time have
    /// passed. Idempotent; a second call with a shorter delay brings it forward.
    void destroy(GameObject& object, float delaySeconds = 0.0f);

    /// First live active top-level-or-nested object with that name (depth first, creation order), or null.
    GameObject* find(const std::string& name) const;
    /// Same, but also finds inactive objects.
    GameObject* findIncludingInactive(const std::string& name) const;
    /// First live object with that tag.
    GameObject* findWithTag(const std::string& tag) const;
    /// Top-level objects in creation order.
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return m_roots; }
    /// Every component of type T on live objects, in tree order (roots in order, each depth first).
    template <class T>
    std::vector<T*> findAll() const {
        const std::vector<void*>& found = kindList<T>();
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* p : found) out.push_back(static_cast<T*>(p));
        return out;
    }
    /// Calls `visit(T&)` for each component findAll<T>() holds when the walk begins; one whose object ends
    /// during the walk is skipped. Components added during the walk wait for the next one.
    template <class T, class Visit>
    void forEachComponent(Visit&& visit) {
        const std::vector<void*> found = kindList<T>();
        Pass pass(*this);
        for (void* p : found) {
            T* t = static_cast<T*>(p);
            if (!t->gameObject().ended()) visit(*t);
        }
    }
    /// Visits every live object depth first in creation order of the roots.
    void forEachObject(const std::function<void(GameObject&)>& visit) const;

    // --- phases, called by the Engine in frame order ---

    /// Runs awake() of objects created since the last call, in creation order (end of a build).
    void flushAwake();
    /// Runs pending start()s (looping until none are left, so objects made inside start() start too).
    void runStarts();
    void runUpdates();
    void runFixedUpdates();
    /// Runs operations whose time has come (game time `now`).
    void runDueInvokes(double now);
    /// Ends objects whose destruction is due; keeps survivors when `unloadScene` is true.
    void endOfFrame(double now, bool unloadScene);
    /// Ends every object, survivors included (shutdown).
    void clear();

    /// Marks a load: objects created while a scope is open awake when the scope closes (only those).
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& m_world;
        size_t m_mark;
    };

    // --- used by Component and GameObject ---
    void noteNewComponent(GameObject& object, Component& component);
    void scheduleInvoke(Component& component, const std::string& name, float delaySeconds);
    void cancelInvoke(Component& component, const std::string& name);

    /// Game time as the world sees it (for delayed destruction and invokes).
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    double now() const { return m_now ? m_now() : 0.0; }

    /// Called after an object was created by instantiate (for the trace and the physics).
    std::function<void(GameObject&)> onSpawn;
    /// Called just before an object ends (physics bodies, audio channels, the trace).
    std::function<void(GameObject&)> onEnd;

private:
    friend class GameObject;
    friend class Component;
    /// Marks a walk over components held by pointer: objects that end meanwhile stay in memory until the
    /// outermost walk is over.
    class Pass {
    public:
        explicit Pass(World& world) : m_world(world) { ++m_world.m_passDepth; }
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        World& m_world;
    };
    /// A component on a hook list; ordered by (serial, index); a null component is a gap left to compact.
    struct HookEntry {
        unsigned long long serial;
        unsigned index;
        Component* component;
    };
    struct HookList {
        std::vector<HookEntry> entries;
        std::vector<HookEntry> arrived;  // started while a pass walked the list
        bool walking = false;
        bool gaps = false;
    };
    struct KindList {
        unsigned long long version = 0;
        std::vector<void*> items;
    };
    template <class T>
    const std::vector<void*>& kindList() const {
        KindList& list = m_kinds[std::type_index(typeid(T))];
        if (list.version != m_treeVersion) {
            list.items.clear();
            forEachObject([&](GameObject& o) {
                for (const auto& c : o.components())
                    if (auto* t = dynamic_cast<T*>(c.get())) list.items.push_back(t);
            });
            list.version = m_treeVersion;
        }
        return list.items;
    }
    struct PendingInvoke {
        double due;
        unsigned long long order;
        Handle object;
        Component* component;
        std::string name;
    };
    void registerObject(GameObject& object);
    void endObject(GameObject& object);
    void awakeFrom(size_t mark);
    /// The component may have become able to start (awoken, enabled, activated, moved).
    void reconsiderStart(Component& component);
    void joinHookLists(Component& component);
    static void insertHook(HookList& list, const HookEntry& entry);
    void runHook(HookList& list, void (Component::*hook)(), unsigned inertBit);
    void compact();

    std::vector<std::shared_ptr<GameObject>> m_roots;
    std::vector<std::pair<Handle, Component*>> m_unawoken;
    std::vector<Component*> m_unstarted;  // in the order added; entries of ended objects until compact()
    bool m_startsPending = false;         // an entry of m_unstarted may be able to start
    HookList m_updates;
    HookList m_fixedUpdates;
    std::vector<std::shared_ptr<GameObject>> m_ended;  // ended, kept until no pass runs
    bool m_endedSinceCompact = false;
    int m_passDepth = 0;
    unsigned long long m_treeVersion = 1;  // bumped when objects or components come, go or move
    mutable std::unordered_map<std::type_index, KindList> m_kinds;
    std::vector<std::pair<Handle, double>> m_destroyQueue;
    std::vector<PendingInvoke> m_invokes;
    unsigned long long m_nextSerial = 1;
    unsigned long long m_nextInvokeOrder = 1;
    int m_buildDepth = 0;
    std::function<double()> m_now;
};

}  // namespace engine
