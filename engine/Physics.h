#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class GameObject;
class World;

enum class BodyType { Dynamic, Kinematic, Static };

/// One Box2D body for its object. Colliders on the object, or on descendants without a body of their own,
/// are its fixtures. A collider with no body above it gets a static body of its own.
class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1.0f;
    float mass = 1.0f;            ///< kg; the fixtures' density is derived so the body has this mass
    bool fixedRotation = false;
    float linearDamping = 0.0f;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;
    void setAngularVelocity(float degPerSecond);
    /// Instant change of momentum: velocity += impulse / mass.
    void addImpulse(Vec2 impulse);
    /// Torque as a force applied over the next physics step (degrees-free, Box2D units N*m).
    void addTorque(float torque);
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    void setKinematic(bool kinematic);

    void start() override;
    void onDestroy() override;
    void onEnableChanged() override;

    b2Body* body() const { return m_body; }

private:
    friend class Physics;
    b2Body* m_body = nullptr;
    Vec2 m_pendingVelocity{};
    bool m_hasPendingVelocity = false;
    float m_pendingTorque = 0.0f;
    float m_pendingAngular = 0.0f;
    bool m_hasPendingAngular = false;
    Vec2 m_pendingImpulse{};
};

/// Base of colliders; delivers its contacts to the components of its own object and of its body's object.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    float friction = 0.4f;

    /// The body this collider is a fixture of (its own object's or the nearest ancestor's), or null.
    Rigidbody2D* attachedRigidbody() const;

    void start() override;
    void onDestroy() override;
    void onEnableChanged() override;

protected:
    friend class Physics;
    std::vector<b2Fixture*> m_fixtures;
    b2Body* m_ownStaticBody = nullptr;
    unsigned m_syncedVersion = 0;
    bool m_wantFixture = false;
};

/// An axis-aligned (in its object's space) box: `size` and `offset` in the object's local units.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
};

/// The physics world: a Box2D world stepped at a fixed 0.02 s by the Engine.
class Physics {
public:
    static constexpr float kStep = 0.02f;

    explicit Physics(World& world);
    ~Physics();

    Vec2 gravity() const;
    void setGravity(Vec2 g);

    /// One step: resync moved/toggled colliders, Box2D step, then deliver the queued contact callbacks.
    /// warning: not re-entrant; never call from a contact callback.
    void step();

    /// Ends every body and fixture of the object's subtree (called before an object ends).
    void forget(GameObject& object);

    b2World& box2d();

    /// The registered physics of the running engine, or null.
    static Physics* current();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
