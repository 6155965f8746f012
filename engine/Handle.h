#pragma once

#include <memory>

#include "engine/GameObject.h"

namespace engine {

/// A weak reference to an object: reads empty once the object has ended (destroyed or its scene unloaded).
class Handle {
public:
    Handle() = default;
    Handle(GameObject* object) : m_object(object ? object->weak_from_this() : std::weak_ptr<GameObject>()) {}
    Handle(GameObject& object) : m_object(object.weak_from_this()) {}

    GameObject* get() const {
        auto p = m_object.lock();
        return (p && !p->ended()) ? p.get() : nullptr;
    }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }

private:
    std::weak_ptr<GameObject> m_object;
};

/// A weak reference to a component: empty once its object has ended.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component) : m_object(component ? &component->gameObject() : nullptr), m_component(component) {}
    Ref(T& component) : Ref(&component) {}

    T* get() const { return m_object.get() ? m_component : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* object() const { return m_object.get(); }

private:
    Handle m_object;
    T* m_component = nullptr;
};

}  // namespace engine
