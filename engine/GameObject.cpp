/*
 * Keeps a tree of objects whose placement and activity derive from their ancestors. World
 * transforms, positions and activity are computed on demand by walking up the parent links, so
 * nothing cached needs refreshing below a moved object. Transform setters stamp a version that
 * dependents can compare, while changes of activity or parent go down the subtree and have the
 * World reconsider each component's start.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/DetMath.h"
#include "engine/World.h"

namespace engine {

namespace {
unsigned g_transformCounter = 1;

// Gives the factor for the other axis' scale: 0 degrees gives 1, 180 gives -1, and 90 is snapped
// to exactly 0 where rounding would leave a tiny value of either sign.
float flipOf(float degrees) {
    // Rotations about x or y only mirror in 2D: 180 degrees turns the axis over.
    const float c = DetMath::cos(degToRad(degrees));
    return std::fabs(c) < 1e-6f ? 0.0f : c;
}
}  // namespace

GameObject::GameObject(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->m_parent)
        if (!o->m_active) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (m_active == active) return;
    const bool before = activeInHierarchy();
    m_active = active;
    // Under an inactive ancestor the flag changes but the effective state does not, so components
    // hear nothing.
    if (before != activeInHierarchy()) notifyActivity();
}

void GameObject::notifyActivity() {
    // A handler may add components or children (both vectors may move); those are new and are told nothing.
    const auto children = m_children;
    // The count is fixed before the handlers run, and indexing stays valid if the vector moves.
    const size_t count = m_components.size();
    for (size_t i = 0; i < count; ++i) {
        m_world->reconsiderStart(*m_components[i]);
        m_components[i]->onEnableChanged();
    }
    // The copied list keeps the children alive; one that a handler moved elsewhere is skipped, as
    // is one whose own flag is off, since its state did not change.
    for (const auto& ch : children)
        if (ch->m_parent == this && ch->m_active) ch->notifyActivity();
}

// The counter is shared by all objects, so a new stamp is larger than those given before it.
void GameObject::markTransformChanged() { m_version = ++g_transformCounter; }

void GameObject::setLocalPosition(Vec3 p) {
    m_localPosition = p;
    markTransformChanged();
}

void GameObject::setLocalRotation(Vec3 r) {
    m_localRotation = r;
    markTransformChanged();
}

void GameObject::setLocalScale(Vec3 s) {
    m_localScale = s;
    markTransformChanged();
}

Affine2 GameObject::localTransform() const {
    const Vec2 scale{m_localScale.x * flipOf(m_localRotation.y), m_localScale.y * flipOf(m_localRotation.x)};
    return Affine2::trs(m_localPosition.xy(), m_localRotation.z, scale);
}

Affine2 GameObject::worldTransform() const {
    // The local transform applies first, then the parent's, up to the root.
    return m_parent ? m_parent->worldTransform() * localTransform() : localTransform();
}

Vec3 GameObject::worldPosition() const {
    float z = 0;
    for (const GameObject* o = this; o; o = o->m_parent) z += o->m_localPosition.z;
    return Vec3(worldTransform().translation(), z);
}

void GameObject::setWorldPosition(Vec3 p) {
    if (!m_parent) {
        setLocalPosition(p);
        return;
    }
    // Undoes the parent's whole transform in 2D; z has no rotation or scale, so it is a plain
    // difference: world 5 under a parent at 3 stores 2.
    const Vec2 local = m_parent->worldTransform().inverse().apply(p.xy());
    const float parentZ = m_parent->worldPosition().z;
    setLocalPosition({local.x, local.y, p.z - parentZ});
}

Vec3 GameObject::worldRotation() const {
    Vec3 r{};
    for (const GameObject* o = this; o; o = o->m_parent) r = r + o->m_localRotation;
    return r;
}

unsigned GameObject::transformVersion() const {
    unsigned v = 0;
    // A sum makes an ancestor's move visible here: stamps 4 and 7 give 11, and restamping the
    // parent to 8 gives 15.
    for (const GameObject* o = this; o; o = o->m_parent) v += o->m_version;
    return v;
}

// The new parent must not be this object or one of its descendants, or the walks up the tree would
// never end. The object joins the end of its new siblings.
void GameObject::setParent(GameObject* parent) {
    if (parent == m_parent) return;
    // Holds the object while it is in neither list; erasing the old entry could otherwise destroy
    // it.
    std::shared_ptr<GameObject> self = shared_from_this();
    auto& from = m_parent ? m_parent->m_children : m_world->m_roots;
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    m_parent = parent;
    (parent ? parent->m_children : m_world->m_roots).push_back(self);
    markTransformChanged();
    ++m_world->m_treeVersion;
    reconsiderStarts();
}

void GameObject::reconsiderStarts() {
    for (const auto& c : m_components) m_world->reconsiderStart(*c);
    for (const auto& ch : m_children) ch->reconsiderStarts();
}

GameObject* GameObject::findChild(const std::string& name) const {
    for (const auto& ch : m_children)
        if (ch->m_name == name) return ch.get();
    return nullptr;
}

GameObject* GameObject::findDescendant(const std::string& name) const {
    for (const auto& ch : m_children) {
        if (ch->m_name == name) return ch.get();
        // A child's whole subtree is searched before the next sibling, so a deep match under the
        // first child wins over a direct second child.
        if (auto* d = ch->findDescendant(name)) return d;
    }
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->m_owner = this;
    // The index equals the position the component is about to take in the vector.
    component->m_index = static_cast<unsigned>(m_components.size());
    Component* raw = component.get();
    m_components.push_back(std::move(component));
    m_world->noteNewComponent(*this, *raw);
}

bool GameObject::sendMessage(const std::string& operation, const std::string& argument) {
    bool any = false;
    Handle self(this);
    // Index loop: an operation may add components.
    for (size_t i = 0; i < m_components.size(); ++i) {
        if (m_components[i]->callOperation(operation, argument)) any = true;
        // The operation may have ended this object, so the handle is checked before the members
        // are touched again.
        if (!self) break;
    }
    return any;
}

}  // namespace engine
