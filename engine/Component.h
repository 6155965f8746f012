#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class GameObject;
class Collider2D;
class ContentList;

/// What a solid contact reports: the other object (may end later; test `other` before use), its name and tag.
struct Collision2D {
    GameObject* other = nullptr;
    Collider2D* otherCollider = nullptr;
    std::string otherName;
    std::string otherTag;
};

/// Base of every behaviour attached to a GameObject.
///
/// Lifecycle, all on the game thread:
/// - awake(): once, at load time, right after the scene builder (or template build) that created the object
///   returned; objects of one load run it in creation order. Fields set by the builder are visible.
/// - start(): once, before the object's first update, the first frame its object is active and the component
///   enabled. An object created inside another's start() gets its own start() in the same frame.
/// - update(): every frame while active and enabled, in creation order (object serial, then the order
///   the object's components were added).
/// - fixedUpdate(): every physics step (0.02 s) while active and enabled, before the Box2D step.
///   The world calls update() and fixedUpdate() only on components that override them: Component's own
///   empty versions take a component off that list the first time they run. An override must not call
///   them.
/// - contact hooks: after the physics step, never inside Box2D's callbacks, so the world may be changed there.
/// - onDestroy(): when the object ends at the end of a frame (or with its scene).
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The object this component belongs to; valid for the component's whole life.
    GameObject& gameObject() const { return *m_owner; }

    bool enabled() const { return m_enabled; }
    /// Enables or disables the component; a collider follows at once (outside a physics step).
    void setEnabled(bool on);

    virtual void awake() {}
    virtual void start() {}
    virtual void update() { m_inertHooks |= kInertUpdate; }
    virtual void fixedUpdate() { m_inertHooks |= kInertFixedUpdate; }
    virtual void onCollisionEnter2D(const Collision2D& collision) {}
    virtual void onCollisionExit2D(const Collision2D& collision) {}
    /// A trigger contact began; `other` is the collider of the other side.
    virtual void onTriggerEnter2D(Collider2D& other) {}
    virtual void onDestroy() {}
    /// Called when the enabled flag or the object's effective activity changes.
    virtual void onEnableChanged() {}
    /// Adds the pictures and clips this component may show or play, so a load makes them before the
    /// scene's first frame. Called on the game thread after the builder and after the first starts; must
    /// not change the scene. Lists of which only one is ever shown should add only that one.
    virtual void collectContent(ContentList& out) const {}

    /// Registers an operation callable by name (invoke, animation events).
    void registerOperation(const std::string& name, std::function<void()> op);
    /// Registers an operation that takes one string argument (e.g. "PlayAudio" with a clip name).
    void registerOperation(const std::string& name, std::function<void(const std::string&)> op);
    /// True when this component has an operation of that name.
    bool hasOperation(const std::string& name) const;
    /// Runs the named operation now; returns false when this component has none of that name.
    bool callOperation(const std::string& name, const std::string& argument = {});

    /// Schedules this component's operation `name` after `delaySeconds` of game time. Unknown names log once.
    void invoke(const std::string& name, float delaySeconds);
    /// Cancels every pending invoke of `name` on this component.
    void cancelInvoke(const std::string& name);

    /// Whether start() has run.
    bool started() const { return m_started; }

private:
    friend class GameObject;
    friend class World;
    static constexpr unsigned kInertUpdate = 1;
    static constexpr unsigned kInertFixedUpdate = 2;
    GameObject* m_owner = nullptr;
    unsigned m_index = 0;        // place among its object's components
    unsigned m_inertHooks = 0;   // hooks found to be Component's empty ones
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startWaits = false;   // found unable to start; looked at again when that may have changed
    std::unordered_map<std::string, std::function<void(const std::string&)>> m_operations;
};

}  // namespace engine
