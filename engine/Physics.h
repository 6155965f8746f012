#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class GameObject;
class World;
class Physics;

enum class BodyType { Dynamic, Kinematic, Static };

/// One Box2D body for its object. Colliders on the object, or on descendants without a body of their own,
/// are its fixtures. A collider with no body above it gets a static body of its own.
///
/// The body exists while the component is enabled and its object active; it is created at awake (or at the
/// first physics step after that) from the object's world pose. Fields may be changed at any time; the body
/// takes the new values at the next physics step. Moving the object by code teleports the body at the next
/// step; after each step the object's world position and rotation z follow the body.
class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1.0f;
    float mass = 1.0f;  ///< kg; the fixtures' density is derived so the body has exactly this mass
    bool fixedRotation = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;

    ~Rigidbody2D() override;

    /// Linear velocity in m/s (the pending one while the body does not exist yet).
    Vec2 velocity() const;
    /// Sets the linear velocity; before the body exists it is applied when the body is created.
    void setVelocity(Vec2 v);
    /// Angular velocity in degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degPerSecond);
    /// Instant change of momentum at the centre: velocity += impulse / mass.
    void addImpulse(Vec2 impulse);
    /// Torque in N*m applied as a force over the next physics step only (then it is spent).
    void addTorque(float torque);
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    /// Switches between kinematic and dynamic. Touches that go on across the switch do not begin again.
    void setKinematic(bool kinematic);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onEnableChanged() override;

    /// The Box2D body, or null while it does not exist. Do not destroy it; do not keep it across frames.
    b2Body* body() const { return m_body; }

private:
    friend class Physics;
    Physics* m_physics = nullptr;
    b2Body* m_body = nullptr;
    unsigned m_syncedVersion = 0;  // the object's transformVersion() the body was last placed from or wrote
    float m_placedX = 0.0f, m_placedY = 0.0f, m_placedAngle = 0.0f;
    Vec2 m_pendingVelocity{};
    float m_pendingAngular = 0.0f;  // rad/s
    float m_pendingTorque = 0.0f;
    // What the body was last given, so field changes reach it at the next step.
    BodyType m_appliedType = BodyType::Dynamic;
    float m_appliedGravity = 1.0f, m_appliedMass = 1.0f, m_appliedLinearDamping = 0.0f,
          m_appliedAngularDamping = 0.0f;
    bool m_appliedFixedRotation = false;
};

/// Base of colliders: a convex outline in its object's local space that becomes one fixture of the body
/// above it (or of a static body of its own). Contacts go to the components of the collider's object and,
/// when different, of its body's object.
///
/// The fixture follows the collider object's transform relative to the body (rotation, scale, mirroring)
/// in place, so a touch that goes on while the collider moves is one contact. A disabled collider, or one
/// on an inactive object, has no fixture; enabling it again while overlapping begins a new contact.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    float friction = 0.4f;

    ~Collider2D() override;

    /// The body this collider is a fixture of (its own object's or the nearest ancestor's), or null.
    Rigidbody2D* attachedRigidbody() const;
    /// Whether the collider currently has a live fixture.
    bool hasFixture() const { return m_fixture != nullptr; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onEnableChanged() override;

protected:
    /// The outline's four corners in the object's local space, counter-clockwise.
    virtual void localCorners(Vec2 (&corners)[4]) const = 0;

private:
    friend class Physics;
    Physics* m_physics = nullptr;
    b2Fixture* m_fixture = nullptr;
    b2Body* m_fixtureBody = nullptr;    // the body m_fixture belongs to
    b2Body* m_ownStaticBody = nullptr;  // set when no Rigidbody2D is above the collider
    unsigned m_syncedVersion = 0;
    Vec2 m_shape[4]{};  // the corners in body space the fixture was last built from
    bool m_appliedTrigger = false;
    float m_appliedFriction = 0.0f;
    bool m_degenerate = false;
};

/// An axis-aligned (in its object's space) box: `size` and `offset` in the object's local units.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};

protected:
    void localCorners(Vec2 (&corners)[4]) const override;
};

/// The physics world: a Box2D world stepped at a fixed 0.02 s by the Engine. One registered instance
/// (current()) serves the components of its World; set by the constructor, cleared by the destructor.
class Physics {
public:
    static constexpr float kStep = 0.02f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Vec2 gravity() const;
    void setGravity(Vec2 g);

    /// One step: place moved bodies, resync moved/toggled colliders, one Box2D step, write the bodies' poses
    /// back to their objects, then deliver the queued contact callbacks (handlers may change the world).
    /// warning: not re-entrant; a call from a contact callback is ignored with a log line.
    void step();

    /// Ends every body and fixture of the object's subtree (called before an object ends).
    void forget(GameObject& object);

    World& world() const;
    b2World& box2d();

    /// The registered physics of the running engine, or null.
    static Physics* current();

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    struct Impl;

    void enroll(Rigidbody2D& body);
    void enroll(Collider2D& collider);
    void release(Rigidbody2D& body);
    void release(Collider2D& collider);
    void syncBody(Rigidbody2D& body);
    void syncCollider(Collider2D& collider);
    void createBody(Rigidbody2D& body);
    void destroyBody(Rigidbody2D& body);
    void destroyFixture(Collider2D& collider);
    void applyMass(Rigidbody2D& body);
    void setBodyType(Rigidbody2D& body);
    void deliverContacts();

    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
