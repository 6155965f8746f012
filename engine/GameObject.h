#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Affine.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class World;

/// A scene object: name, tag, active flag, transform, ordered children and components.
/// Owned by the World (children by their parent); everyone else holds a Handle.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *m_world; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }

    /// Own flag; the object takes part only when it and all its ancestors are active.
    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const;
    /// Shows or hides the object (and so its subtree); components are told through onEnableChanged.
    void setActive(bool active);

    // Transform: local values are relative to the parent; rotation is Euler degrees (x, y, z).
    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 p);
    Vec3 localRotation() const { return m_localRotation; }
    void setLocalRotation(Vec3 r);
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 s);
    /// World position (z carried through unchanged from the parents' z offsets).
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    /// Sum of Euler angles up the chain (2D: only z composes as a rotation; x/y 180 flip).
    Vec3 worldRotation() const;
    /// The 2D transform from this object's local space to world space (mirroring included).
    Affine2 worldTransform() const;
    Affine2 localTransform() const;
    /// Bumped whenever this object's or an ancestor's transform changes; colliders resync on change.
    unsigned transformVersion() const;

    GameObject* parent() const { return m_parent; }
    /// Re-parents keeping the local values. Null parent = top level.
    void setParent(GameObject* parent);
    const std::vector<std::shared_ptr<GameObject>>& children() const { return m_children; }
    GameObject* child(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    /// First direct child with that name, or null.
    GameObject* findChild(const std::string& name) const;
    /// First descendant (depth first) with that name, or null.
    GameObject* findDescendant(const std::string& name) const;

    /// Adds a component; its awake() runs when the open load (scene builder, template build) ends, else at the
    /// next pass of pending awakes: right after the start() that added it, or before the next frame's starts.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    /// First component of type T (or derived) on this object, or null.
    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// First component of type T on this object or a descendant (depth first), or null.
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (const auto& ch : m_children)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    /// First component of type T on this object or an ancestor, or null.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    /// Calls the named operation on every component that has it (animation events). Returns whether any had it.
    bool sendMessage(const std::string& operation, const std::string& argument = {});

    /// Keep this (top-level) object alive across scene loads.
    void setSurvivesSceneLoad(bool on) { m_survives = on; }
    bool survivesSceneLoad() const { return m_survives; }

    /// True once destruction has been requested and is due at the end of this frame.
    bool destroyPending() const { return m_destroyPending; }
    /// True after the object has ended (handles read empty by then).
    bool ended() const { return m_ended; }

    /// Serial number in creation order (update order).
    unsigned long long serial() const { return m_serial; }

private:
    friend class World;
    void attach(std::unique_ptr<Component> component);
    void markTransformChanged();
    void notifyActivity();
    /// This subtree's activity may have changed without a notification (a new parent).
    void reconsiderStarts();

    World* m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_active = true;
    bool m_survives = false;
    bool m_destroyPending = false;
    bool m_ended = false;
    unsigned long long m_serial = 0;
    Vec3 m_localPosition{};
    Vec3 m_localRotation{};
    Vec3 m_localScale{1, 1, 1};
    unsigned m_version = 1;
    GameObject* m_parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
