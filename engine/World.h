#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"

namespace engine {

class Physics;

/// Owns every live object, runs the lifecycle and the name-scheduled operations.
/// The frame order itself is the Engine's; World supplies its phases.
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
    /// Every component of type T on live objects, in creation order.
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        forEachObject([&](GameObject& o) {
            for (const auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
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
    void runHook(void (Component::*hook)());
    void compact();

    std::vector<std::shared_ptr<GameObject>> m_roots;
    std::vector<Handle> m_allObjects;  // creation order
    std::vector<std::pair<Handle, Component*>> m_unawoken;
    std::vector<std::pair<Handle, Component*>> m_unstarted;
    std::vector<std::pair<Handle, double>> m_destroyQueue;
    std::vector<PendingInvoke> m_invokes;
    unsigned long long m_nextSerial = 1;
    unsigned long long m_nextInvokeOrder = 1;
    int m_buildDepth = 0;
    std::function<double()> m_now;
};

}  // namespace engine
