/*
 * Keeps a Box2D world and the game's objects in step. Components enrol themselves in awake();
 * step() then carries what code changed into Box2D (bodies first, colliders after), advances the
 * world, writes moved bodies back to their objects and hands out the touches. Box2D's callbacks
 * only queue records, because the world is locked while it steps. The m_applied, m_synced and
 * m_placed fields remember what was last exchanged, so a difference from them means a change.
 * Box2D holds plain pointers to the components, so a component must be released before its memory
 * goes.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/Affine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {

// The Physics constructed last; components look it up in awake(). It is not owned here.
Physics* g_current = nullptr;

// Corners closer than this (metres, in body space) make no usable polygon for Box2D.
constexpr float kMinEdge = 2.0f * b2_linearSlop;
// Placement differences below this are float noise from recomposing transforms, not a move.
constexpr float kShapeTolerance = 1e-5f;

b2BodyType toBox2d(BodyType type) {
    switch (type) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Null for a fixture without a collider behind it, such as one made directly through box2d().
Collider2D* colliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Null for the static body a collider makes for itself, since no user data is set on that one.
// Callers use this to tell the two kinds apart.
Rigidbody2D* rigidbodyOf(b2Body* body) { return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer); }

// The frame a body sits in for an object: its world position and rotation z, without scale.
Affine2 bodyFrameOf(const GameObject& object) {
    // Box2D bodies have no scale, so it is left out here and ends up in the fixture's corners
    // instead.
    return Affine2::trs(object.worldPosition().xy(), object.worldRotation().z, {1.0f, 1.0f});
}

bool sameShape(const Vec2 (&a)[4], const Vec2 (&b)[4]) {
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a[i].x - b[i].x) > kShapeTolerance || std::fabs(a[i].y - b[i].y) > kShapeTolerance)
            return false;
    return true;
}

// Looks only at the two edges leaving corner 0, which is enough for a box, whose transformed
// outline is a parallelogram.
bool usableShape(const Vec2 (&p)[4]) {
    const Vec2 e1 = p[1] - p[0];
    const Vec2 e2 = p[3] - p[0];
    const float l1 = e1.length(), l2 = e2.length();
    if (!(l1 >= kMinEdge && l2 >= kMinEdge)) return false;  // also rejects NaN
    // The cross product is l1 * l2 times the sine of the angle between the edges, so a box sheared
    // to less than about 0.6 degrees counts as flat.
    return std::fabs(e1.x * e2.y - e1.y * e2.x) >= 0.01f * l1 * l2;
}

void setPolygon(b2PolygonShape& shape, const Vec2 (&p)[4]) {
    b2Vec2 v[4];
    for (int i = 0; i < 4; ++i) v[i].Set(p[i].x, p[i].y);
    shape.Set(v, 4);  // computes the hull, so a mirrored (clockwise) outline is fine
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Contact records

namespace {

// One end of a touch. The name and tag are copied when the touch is recorded, so that an exit can
// still tell them after the object is gone.
struct ContactSide {
    // A plain pointer that may outlive its collider; deliverContacts() passes it on only while
    // colliderObject still resolves.
    Collider2D* collider = nullptr;
    Handle colliderObject;
    Handle bodyObject;
    std::string name;
    std::string tag;
};

struct ContactEvent {
    bool begin = false;
    bool trigger = false;
    ContactSide a;
    ContactSide b;

    bool involves(const Collider2D* c) const { return a.collider == c || b.collider == c; }
    // Ignores the order, since Box2D may list the two fixtures the other way round when it finds a
    // pair again.
    bool samePair(const Collider2D* x, const Collider2D* y) const {
        return (a.collider == x && b.collider == y) || (a.collider == y && b.collider == x);
    }
};

}  // namespace

struct Physics::Impl : b2ContactListener {
    explicit Impl(World& w) : world(w), box(b2Vec2(0.0f, -9.81f)) { box.SetContactListener(this); }

    World& world;
    b2World box;
    // Not owned; release() takes entries out again.
    std::vector<Rigidbody2D*> bodies;  // enrolled, in enrolment order (keeps stepping deterministic)
    std::vector<Collider2D*> colliders;
    std::vector<ContactEvent> queue;  // filled during the step (and by fixture removal), delivered after it
    // Ends of touches cut only by a body-type switch: a begin of the same pair at the next step cancels
    // them, so a touch that goes on across the switch stays one contact.
    std::vector<ContactEvent> held;
    // True only during the SetType() call in setBodyType(), so that just those ends are held.
    bool holdEnds = false;
    bool quiet = false;  // no records while a component is torn down in its destructor
    // Stays true while handlers run, so a handler that calls step() gets nowhere.
    bool stepping = false;

    void BeginContact(b2Contact* contact) override { record(contact, true); }
    void EndContact(b2Contact* contact) override { record(contact, false); }

    static ContactSide sideOf(b2Fixture* fixture) {
        ContactSide side;
        side.collider = colliderOf(fixture);
        GameObject& object = side.collider->gameObject();
        side.colliderObject = Handle(object);
        Rigidbody2D* rb = rigidbodyOf(fixture->GetBody());
        side.bodyObject = rb ? Handle(rb->gameObject()) : side.colliderObject;
        side.name = object.name();
        side.tag = object.tag();
        return side;
    }

    void record(b2Contact* contact, bool begin) {
        if (quiet) return;
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!colliderOf(fa) || !colliderOf(fb)) return;
        // A begin that matches a held end cancels it, and neither is reported: to the handlers the
        // touch simply went on.
        if (begin) {
            const Collider2D* ca = colliderOf(fa);
            const Collider2D* cb = colliderOf(fb);
            auto it = std::find_if(held.begin(), held.end(),
                                   [&](const ContactEvent& e) { return e.samePair(ca, cb); });
            if (it != held.end()) {
                held.erase(it);
                return;
            }
        }
        // Whether this is a trigger touch is settled now, from the fixtures as they are; one
        // sensor of the two is enough.
        ContactEvent event{begin, fa->IsSensor() || fb->IsSensor(), sideOf(fa), sideOf(fb)};
        (holdEnds && !begin ? held : queue).push_back(std::move(event));
    }

    // A collider leaving for good: its held ends are real ends now.
    void releaseHeld(const Collider2D* collider) {
        for (auto it = held.begin(); it != held.end();) {
            if (it->involves(collider)) {
                queue.push_back(std::move(*it));
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    }

    void releaseAllHeld() {
        for (auto& e : held) queue.push_back(std::move(e));
        held.clear();
    }
};

// ---------------------------------------------------------------------------------------------------------
// Rigidbody2D

Rigidbody2D::~Rigidbody2D() {
    if (!m_physics) return;
    // Kept in a local because release() clears m_physics. Records are off meanwhile, since
    // sideOf() would reach through components that are being torn down.
    Physics* physics = m_physics;
    physics->m_impl->quiet = true;
    physics->release(*this);
    physics->m_impl->quiet = false;
}

Vec2 Rigidbody2D::velocity() const {
    // Without a body the velocity waits in m_pendingVelocity; createBody() hands it over.
    if (!m_body) return m_pendingVelocity;
    const b2Vec2 v = m_body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (m_body)
        m_body->SetLinearVelocity(b2Vec2(v.x, v.y));
    else
        m_pendingVelocity = v;
}

float Rigidbody2D::angularVelocity() const {
    // Box2D and the pending value use radians; callers see degrees.
    return radToDeg(m_body ? m_body->GetAngularVelocity() : m_pendingAngular);
}

void Rigidbody2D::setAngularVelocity(float degPerSecond) {
    if (m_body)
        m_body->SetAngularVelocity(degToRad(degPerSecond));
    else
        m_pendingAngular = degToRad(degPerSecond);
}

void Rigidbody2D::addImpulse(Vec2 impulse) {
    // The speed changes by impulse / mass: 6 on a mass of 2 adds 3. A mass that is not positive
    // counts as 1, as in applyMass(). Going through setVelocity() makes it work before the body
    // exists too.
    const float m = mass > 0.0f ? mass : 1.0f;
    setVelocity(velocity() + impulse * (1.0f / m));
}

// Adds up until step() applies the sum once; without a body it goes on waiting.
void Rigidbody2D::addTorque(float torque) { m_pendingTorque += torque; }

void Rigidbody2D::setKinematic(bool kinematic) {
    bodyType = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    // Applied at once, so the switch does not wait for the next syncBody().
    if (m_physics && m_body) m_physics->setBodyType(*this);
}

void Rigidbody2D::awake() {
    Physics* physics = Physics::current();
    // A component joins only the physics of its own world, as the current one may belong to
    // another.
    if (!physics || &physics->world() != &gameObject().world()) {
        debugLogOnce("physics:none",
                     "a Rigidbody2D on '" + gameObject().name() + "' has no physics world to live in");
        return;
    }
    // Enrolling comes first: syncCollider() attaches to a Rigidbody2D only when its m_physics is
    // already this one.
    physics->enroll(*this);
    physics->syncBody(*this);
}

// A second chance for a component whose awake() found no physics to join.
void Rigidbody2D::start() {
    if (!m_physics)
        awake();
    else
        m_physics->syncBody(*this);
}

void Rigidbody2D::onDestroy() {
    // Records stay on here, unlike in the destructor, so the ends of touches are queued. m_physics
    // is null afterwards and the destructor has nothing left to do.
    if (m_physics) m_physics->release(*this);
}

void Rigidbody2D::onEnableChanged() {
    if (m_physics) m_physics->syncBody(*this);
}

// ---------------------------------------------------------------------------------------------------------
// Collider2D

Collider2D::~Collider2D() {
    if (!m_physics) return;
    m_physics->m_impl->quiet = true;
    Physics* physics = m_physics;
    physics->release(*this);
    physics->m_impl->quiet = false;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody2D>();
}

void Collider2D::awake() {
    Physics* physics = Physics::current();
    if (!physics || &physics->world() != &gameObject().world()) {
        debugLogOnce("physics:none",
                     "a collider on '" + gameObject().name() + "' has no physics world to live in");
        return;
    }
    physics->enroll(*this);
    physics->syncCollider(*this);
}

void Collider2D::start() {
    if (!m_physics)
        awake();
    else
        m_physics->syncCollider(*this);
}

void Collider2D::onDestroy() {
    if (m_physics) m_physics->release(*this);
}

void Collider2D::onEnableChanged() {
    if (m_physics) m_physics->syncCollider(*this);
}

// Counter-clockwise from the lower left, so corners 1 and 3 are the neighbours of corner 0, as
// usableShape() expects. The absolute size keeps this true for negative sizes. Size (2, 1) with
// offset (0, 0.5) gives (-1, 0), (1, 0), (1, 1), (-1, 1).
void BoxCollider2D::localCorners(Vec2 (&corners)[4]) const {
    const float hx = std::fabs(size.x) * 0.5f;
    const float hy = std::fabs(size.y) * 0.5f;
    corners[0] = {offset.x - hx, offset.y - hy};
    corners[1] = {offset.x + hx, offset.y - hy};
    corners[2] = {offset.x + hx, offset.y + hy};
    corners[3] = {offset.x - hx, offset.y + hy};
}

// ---------------------------------------------------------------------------------------------------------
// Physics

Physics::Physics(World& world) : m_impl(std::make_unique<Impl>(world)) { g_current = this; }

Physics::~Physics() {
    // Components may outlive the world (their objects end later); leave them with nothing to free.
    for (Rigidbody2D* rb : m_impl->bodies) {
        rb->m_physics = nullptr;
        rb->m_body = nullptr;
    }
    for (Collider2D* c : m_impl->colliders) {
        c->m_physics = nullptr;
        // Fixtures and bodies belong to the Box2D world and go with it, so the pointers are only
        // cleared.
        c->m_fixture = nullptr;
        c->m_fixtureBody = nullptr;
        c->m_ownStaticBody = nullptr;
    }
    m_impl->quiet = true;
    // A Physics made later may have become the current one; it must stay so.
    if (g_current == this) g_current = nullptr;
}

Physics* Physics::current() { return g_current; }

World& Physics::world() const { return m_impl->world; }

b2World& Physics::box2d() { return m_impl->box; }

Vec2 Physics::gravity() const {
    const b2Vec2 g = m_impl->box.GetGravity();
    return {g.x, g.y};
}

void Physics::setGravity(Vec2 g) { m_impl->box.SetGravity(b2Vec2(g.x, g.y)); }

void Physics::enroll(Rigidbody2D& body) {
    // Enrolling twice would put the component in the list twice and sync it twice a step.
    if (body.m_physics == this) return;
    body.m_physics = this;
    m_impl->bodies.push_back(&body);
}

void Physics::enroll(Collider2D& collider) {
    if (collider.m_physics == this) return;
    collider.m_physics = this;
    m_impl->colliders.push_back(&collider);
}

void Physics::release(Rigidbody2D& body) {
    destroyBody(body);
    std::erase(m_impl->bodies, &body);
    body.m_physics = nullptr;
}

void Physics::release(Collider2D& collider) {
    // The fixture goes before the static body it sits on, because destroyFixture() works through
    // that body.
    destroyFixture(collider);
    if (collider.m_ownStaticBody) {
        m_impl->box.DestroyBody(collider.m_ownStaticBody);
        collider.m_ownStaticBody = nullptr;
    }
    std::erase(m_impl->colliders, &collider);
    collider.m_physics = nullptr;
}

void Physics::createBody(Rigidbody2D& rb) {
    GameObject& object = rb.gameObject();
    const Vec3 position = object.worldPosition();
    b2BodyDef def;
    def.type = toBox2d(rb.bodyType);
    def.position.Set(position.x, position.y);
    def.angle = degToRad(object.worldRotation().z);
    def.linearVelocity.Set(rb.m_pendingVelocity.x, rb.m_pendingVelocity.y);
    def.angularVelocity = rb.m_pendingAngular;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.fixedRotation;
    def.linearDamping = rb.linearDamping;
    def.angularDamping = rb.angularDamping;
    // A sleeping body reports no new touches; fighters stand still a lot and must still be hit.
    def.allowSleep = false;
    // The way back from a Box2D body to its component, read by rigidbodyOf().
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.m_body = m_impl->box.CreateBody(&def);
    // The body carries the motion from here on; left in place, the old values would return with a
    // later body.
    rb.m_pendingVelocity = {};
    rb.m_pendingAngular = 0.0f;
    // Noting the values as applied keeps the next syncBody() from sending them again.
    rb.m_appliedType = rb.bodyType;
    rb.m_appliedGravity = rb.gravityScale;
    rb.m_appliedFixedRotation = rb.fixedRotation;
    rb.m_appliedLinearDamping = rb.linearDamping;
    rb.m_appliedAngularDamping = rb.angularDamping;
    // The exact floats given to Box2D. step() compares against them with ==, so a body that did
    // not move is not written back.
    rb.m_placedX = def.position.x;
    rb.m_placedY = def.position.y;
    rb.m_placedAngle = def.angle;
    rb.m_syncedVersion = object.transformVersion();

    // Colliders that were waiting for this body (or sat on a static body of their own) join it.
    for (size_t i = 0; i < m_impl->colliders.size(); ++i) {
        Collider2D* c = m_impl->colliders[i];
        if (c->attachedRigidbody() == &rb) syncCollider(*c);
    }
    // syncCollider() spreads the mass when it adds a fixture; this call covers a body that got
    // none.
    applyMass(rb);
}

void Physics::destroyBody(Rigidbody2D& rb) {
    b2Body* body = rb.m_body;
    if (!body) return;
    // Held ends of these colliders go to the queue first, as no later begin can cancel them once
    // the fixtures are gone.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (Collider2D* c = colliderOf(f)) m_impl->releaseHeld(c);
    m_impl->box.DestroyBody(body);  // reports the ends of its touches
    // DestroyBody() freed the fixtures as well, so the colliders must drop their pointers to them.
    // `body` is only compared here, not read.
    for (Collider2D* c : m_impl->colliders) {
        if (c->m_fixtureBody != body) continue;
        c->m_fixture = nullptr;
        c->m_fixtureBody = nullptr;
    }
    rb.m_body = nullptr;
}

void Physics::destroyFixture(Collider2D& collider) {
    if (!collider.m_fixture) return;
    m_impl->releaseHeld(&collider);
    b2Body* body = collider.m_fixtureBody;
    body->DestroyFixture(collider.m_fixture);  // reports the ends of its touches
    collider.m_fixture = nullptr;
    collider.m_fixtureBody = nullptr;
    // The fixtures that remain share the whole mass anew. A collider's own static body has no
    // Rigidbody2D and needs none of this.
    if (Rigidbody2D* rb = rigidbodyOf(body)) applyMass(*rb);
}

void Physics::applyMass(Rigidbody2D& rb) {
    b2Body* body = rb.m_body;
    if (!body) return;
    // Noted even for a body that is not dynamic, or syncBody() would see a changed mass at each
    // step. setBodyType() comes back here when the body turns dynamic.
    rb.m_appliedMass = rb.mass;
    if (body->GetType() != b2_dynamicBody) return;
    float mass = rb.mass;
    // Written this way round so that NaN is caught too.
    if (!(mass > 0.0f)) {
        debugLogOnce("physics:mass:" + rb.gameObject().name(), "Rigidbody2D on '" + rb.gameObject().name() +
                                                                   "' has mass " + std::to_string(rb.mass) +
                                                                   "; using 1 kg");
        mass = 1.0f;
    }
    // One density over the solid fixtures; triggers weigh nothing unless the body has nothing else.
    float solidArea = 0.0f, sensorArea = 0.0f;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData unit;
        // With a density of 1 the mass of a shape equals its area.
        f->GetShape()->ComputeMass(&unit, 1.0f);
        (f->IsSensor() ? sensorArea : solidArea) += unit.mass;
    }
    const bool bySensors = solidArea <= 0.0f;
    const float area = bySensors ? sensorArea : solidArea;
    // A mass of 6 over solid fixtures of 2 and 1 square metres gives a density of 2, so they weigh
    // 4 and 2. The kind of fixture not counted gets density 0.
    const float density = area > 0.0f ? mass / area : 0.0f;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        f->SetDensity(f->IsSensor() == bySensors ? density : 0.0f);
    // SetDensity() alone leaves the body's mass as it was; this recomputes mass, centre and
    // inertia from the fixtures.
    body->ResetMassData();
    if (area <= 0.0f) {
        // No shape yet: give the body its mass as a unit box would carry it.
        b2MassData data;
        data.mass = mass;
        data.center.SetZero();
        // The inertia of a 1 x 1 box is mass * (1 + 1) / 12, so 6 kg gives 1.
        data.I = mass / 6.0f;
        body->SetMassData(&data);
    }
}

void Physics::setBodyType(Rigidbody2D& rb) {
    b2Body* body = rb.m_body;
    // Noted before the early return, so a type set while there is no body is not taken for a
    // change later.
    rb.m_appliedType = rb.bodyType;
    const b2BodyType type = toBox2d(rb.bodyType);
    if (!body || body->GetType() == type) return;
    // Box2D drops every contact of a body that changes type and finds them again at the next step.
    m_impl->holdEnds = true;
    // Reports the ends of the body's touches during the call; with holdEnds set, record() puts
    // them in `held`.
    body->SetType(type);
    m_impl->holdEnds = false;
    // Have the pairs found at the start of the next step, so the held ends are settled by it.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    // The type switch makes Box2D compute the mass again, so the component's own mass is put back.
    applyMass(rb);
}

void Physics::syncBody(Rigidbody2D& rb) {
    // A locked world accepts no new bodies, removals or moves. Nothing is noted as applied, so the
    // next step() still finds the difference.
    if (m_impl->box.IsLocked()) return;
    GameObject& object = rb.gameObject();
    const bool wanted = rb.enabled() && !object.ended() && object.activeInHierarchy();
    if (!wanted) {
        if (rb.m_body) {
            // Keep the motion for when the object comes back.
            const b2Vec2 v = rb.m_body->GetLinearVelocity();
            rb.m_pendingVelocity = {v.x, v.y};
            rb.m_pendingAngular = rb.m_body->GetAngularVelocity();
            destroyBody(rb);
        }
        return;
    }
    // A new body takes its values straight from the component, so there is nothing left to
    // compare.
    if (!rb.m_body) {
        createBody(rb);
        return;
    }
    b2Body* body = rb.m_body;
    if (rb.bodyType != rb.m_appliedType) setBodyType(rb);
    bool massChanged = rb.mass != rb.m_appliedMass;
    if (rb.gravityScale != rb.m_appliedGravity) {
        body->SetGravityScale(rb.gravityScale);
        rb.m_appliedGravity = rb.gravityScale;
    }
    if (rb.fixedRotation != rb.m_appliedFixedRotation) {
        body->SetFixedRotation(rb.fixedRotation);  // recomputes the mass from densities
        rb.m_appliedFixedRotation = rb.fixedRotation;
        massChanged = true;
    }
    if (rb.linearDamping != rb.m_appliedLinearDamping) {
        body->SetLinearDamping(rb.linearDamping);
        rb.m_appliedLinearDamping = rb.linearDamping;
    }
    if (rb.angularDamping != rb.m_appliedAngularDamping) {
        body->SetAngularDamping(rb.angularDamping);
        rb.m_appliedAngularDamping = rb.angularDamping;
    }
    const unsigned version = object.transformVersion();
    // The version tells a move by code from the body's own motion, because step() notes the
    // version after its own writes. A move by code sets position and angle but leaves the velocity
    // alone.
    if (version != rb.m_syncedVersion) {
        // Moved by code since the body last wrote it: the body goes where the object is.
        const Vec3 position = object.worldPosition();
        const float angle = degToRad(object.worldRotation().z);
        body->SetTransform(b2Vec2(position.x, position.y), angle);
        rb.m_placedX = position.x;
        rb.m_placedY = position.y;
        rb.m_placedAngle = angle;
        rb.m_syncedVersion = version;
    }
    // Comes last, so the mass is spread over the body's final type and rotation setting.
    if (massChanged) applyMass(rb);
}

// Picks the body the collider belongs on, then makes its fixture there match the component.
// Without a Rigidbody2D above it the collider gets a static body of its own; an inactive one, or
// one whose rigid body has no Box2D body yet, ends up with no fixture.
void Physics::syncCollider(Collider2D& c) {
    if (m_impl->box.IsLocked()) return;
    GameObject& object = c.gameObject();
    b2Body* target = nullptr;
    bool ownBody = false;
    Rigidbody2D* rb = nullptr;
    if (c.enabled() && !object.ended() && object.activeInHierarchy()) {
        rb = c.attachedRigidbody();
        if (!rb)
            ownBody = true;
        else if (rb->m_physics == this)
            target = rb->m_body;  // null until that body exists: wait for it
    }

    // The collider was switched off or has come under a Rigidbody2D, so its own body is no longer
    // needed.
    if (!ownBody && c.m_ownStaticBody) {
        destroyFixture(c);
        m_impl->box.DestroyBody(c.m_ownStaticBody);
        c.m_ownStaticBody = nullptr;
    }
    const Affine2 frame = bodyFrameOf(ownBody ? object : rb ? rb->gameObject() : object);
    if (ownBody) {
        if (!c.m_ownStaticBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(frame.tx, frame.ty);
            def.angle = degToRad(object.worldRotation().z);
            c.m_ownStaticBody = m_impl->box.CreateBody(&def);
        }
        target = c.m_ownStaticBody;
    }
    // Box2D cannot move a fixture to another body, so it is removed here and made again below.
    if (c.m_fixture && c.m_fixtureBody != target) destroyFixture(c);
    if (!target) return;

    const unsigned version = object.transformVersion();
    Vec2 local[4];
    c.localCorners(local);
    Vec2 shape[4];
    // Brings the corners from the collider's object into the body's frame, with offset and scale
    // included. For a body at (5, 0) and a child at (7, 0) with scale 2, both unrotated, the
    // corner (0.5, 0.5) is at (8, 1) in the world and (3, 1) on the body.
    const Affine2 relative = frame.inverse() * object.worldTransform();
    for (int i = 0; i < 4; ++i) shape[i] = relative.apply(local[i]);
    if (c.m_fixture && version == c.m_syncedVersion && sameShape(shape, c.m_shape) &&
        c.isTrigger == c.m_appliedTrigger && c.friction == c.m_appliedFriction)
        return;
    c.m_syncedVersion = version;

    if (ownBody) {
        // A static body is not swept by the step: place it (and refresh its fixture's bounds) here.
        const float angle = degToRad(object.worldRotation().z);
        const b2Vec2 at(frame.tx, frame.ty);
        // Moved only on a real difference, because SetTransform() updates the broad phase each
        // time.
        if (!(target->GetPosition() == at) || target->GetAngle() != angle) target->SetTransform(at, angle);
    }

    if (!usableShape(shape)) {
        // Losing the fixture also ends its touches. m_degenerate keeps the message from being
        // built at each step while the shape stays unusable.
        destroyFixture(c);
        if (!c.m_degenerate)
            debugLogOnce("physics:degenerate:" + object.name(),
                         "collider on '" + object.name() +
                             "' is too small or too flat for the physics; it has no shape");
        c.m_degenerate = true;
        return;
    }
    c.m_degenerate = false;

    if (!c.m_fixture) {
        b2PolygonShape polygon;
        setPolygon(polygon, shape);
        b2FixtureDef def;
        def.shape = &polygon;
        def.density = 0.0f;  // applyMass spreads the body's mass
        def.friction = c.friction;
        def.isSensor = c.isTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        // Box2D copies the shape, so the local polygon may go out of scope.
        c.m_fixture = target->CreateFixture(&def);
        c.m_fixtureBody = target;
        std::copy(std::begin(shape), std::end(shape), std::begin(c.m_shape));
        c.m_appliedTrigger = c.isTrigger;
        c.m_appliedFriction = c.friction;
        if (rb) applyMass(*rb);
        return;
    }

    bool massChanged = false;
    // The cast below relies on each collider's fixture being made from a b2PolygonShape, as above.
    // A new area means the body's mass must be spread again.
    if (!sameShape(shape, c.m_shape)) {
        // Reshape the live fixture: its contacts (and so its touches) go on.
        setPolygon(*static_cast<b2PolygonShape*>(c.m_fixture->GetShape()), shape);
        std::copy(std::begin(shape), std::end(shape), std::begin(c.m_shape));
        // Refresh the fixture's broad-phase bounds now, so new overlaps are found at the next step.
        target->SetTransform(target->GetPosition(), target->GetAngle());
        massChanged = true;
    }
    // A trigger weighs nothing beside solid fixtures, so this switch changes how the mass is
    // shared out.
    if (c.isTrigger != c.m_appliedTrigger) {
        c.m_fixture->SetSensor(c.isTrigger);
        c.m_appliedTrigger = c.isTrigger;
        massChanged = true;
    }
    if (c.friction != c.m_appliedFriction) {
        c.m_fixture->SetFriction(c.friction);
        c.m_appliedFriction = c.friction;
        // A contact keeps the friction mixed when it was made, so the live ones of this fixture
        // must work it out again.
        for (b2ContactEdge* edge = target->GetContactList(); edge; edge = edge->next)
            if (edge->contact->GetFixtureA() == c.m_fixture || edge->contact->GetFixtureB() == c.m_fixture)
                edge->contact->ResetFriction();
    }
    if (massChanged && rb) applyMass(*rb);
}

void Physics::step() {
    Impl& m = *m_impl;
    if (m.stepping) {
        debugLogOnce("physics:reentrant", "Physics::step called from inside a physics step; ignored");
        return;
    }
    // Cleared only after the handlers have run, not straight after the Box2D step.
    m.stepping = true;

    // Index loops: syncing creates and destroys Box2D things only, never components.
    for (size_t i = 0; i < m.bodies.size(); ++i) syncBody(*m.bodies[i]);
    // Colliders follow the bodies, so they find the Box2D bodies made just before.
    for (size_t i = 0; i < m.colliders.size(); ++i) syncCollider(*m.colliders[i]);
    for (Rigidbody2D* rb : m.bodies) {
        // Torque for a component without a body is left waiting rather than dropped.
        if (!rb->m_body || rb->m_pendingTorque == 0.0f) continue;
        rb->m_body->ApplyTorque(rb->m_pendingTorque, true);  // Box2D clears forces after the step
        rb->m_pendingTorque = 0.0f;
    }

    m.box.Step(kStep, kVelocityIterations, kPositionIterations);
    // Must come before deliverContacts(), so these ends are told in the same step.
    m.releaseAllHeld();  // touches cut by a type switch and not found again did end

    for (Rigidbody2D* rb : m.bodies) {
        b2Body* body = rb->m_body;
        // Kinematic bodies are written back too, since their velocity moves them.
        if (!body || body->GetType() == b2_staticBody) continue;
        const b2Vec2 p = body->GetPosition();
        const float angle = body->GetAngle();
        if (p.x == rb->m_placedX && p.y == rb->m_placedY && angle == rb->m_placedAngle) continue;
        GameObject& object = rb->gameObject();
        // Box2D knows only x and y, so the object keeps its own z.
        object.setWorldPosition({p.x, p.y, object.worldPosition().z});
        if (angle != rb->m_placedAngle) {
            Vec3 rotation = object.localRotation();
            // The body's angle is a world angle while the object stores a local one. With 30
            // degrees coming from the parent, a body at 90 degrees gives a local 60.
            const float parentZ = object.worldRotation().z - rotation.z;
            rotation.z = radToDeg(angle) - parentZ;
            object.setLocalRotation(rotation);
        }
        rb->m_placedX = p.x;
        rb->m_placedY = p.y;
        rb->m_placedAngle = angle;
        // Our own write is not a move by code.
        rb->m_syncedVersion = object.transformVersion();
    }

    // Runs after the write-back, so handlers see the positions this step ended with.
    deliverContacts();
    m.stepping = false;
}

namespace {

// Calls `hook` on each component of `target` (and of the side's body object when different), stopping
// when the object ends. Indexing stays valid when a handler adds components.
template <class Hook>
void notifySide(const ContactSide& side, Hook&& hook) {
    // Both handles are looked up before the first hook runs. When collider and body share an
    // object, it is told once.
    GameObject* first = side.colliderObject.get();
    GameObject* second = side.bodyObject.get();
    for (GameObject* target : {first, second == first ? nullptr : second}) {
        if (!target) continue;
        // A hook may end the object, so the handle is tested again before the next component.
        Handle alive(target);
        // Components added by a hook come after this count and are not told of this touch; the
        // second bound covers a list that shrinks.
        const size_t count = target->components().size();
        for (size_t i = 0; i < count && alive && i < target->components().size(); ++i)
            hook(*target->components()[i]);
    }
}

}  // namespace

void Physics::deliverContacts() {
    // Handlers may toggle colliders or destroy objects, which queues more records: take this batch first.
    std::vector<ContactEvent> events;
    // Records queued by handlers wait in the emptied queue for the next step's delivery.
    events.swap(m_impl->queue);
    for (const ContactEvent& e : events) {
        // Both sides hear of the touch, first `a` about `b`, then `b` about `a`.
        for (int s = 0; s < 2; ++s) {
            const ContactSide& me = s == 0 ? e.a : e.b;
            const ContactSide& other = s == 0 ? e.b : e.a;
            if (!me.colliderObject) continue;
            if (e.trigger) {
                // Only entering is reported for triggers, so their ends stop here.
                if (!e.begin) continue;
                // The other object is checked for each component, because the hook before may have
                // ended it.
                notifySide(me, [&](Component& c) {
                    if (other.colliderObject) c.onTriggerEnter2D(*other.collider);
                });
                continue;
            }
            // Entering needs a living partner. An exit is told even without one, so that whoever
            // counts touches can count down.
            if (e.begin && !other.colliderObject) continue;
            notifySide(me, [&](Component& c) {
                GameObject* theirs = other.colliderObject.get();
                // When the other object is gone, the handler gets null pointers with the name and
                // tag saved at the touch.
                Collision2D collision{theirs, theirs ? other.collider : nullptr,
                                      theirs ? theirs->name() : other.name,
                                      theirs ? theirs->tag() : other.tag};
                if (e.begin) {
                    if (theirs) c.onCollisionEnter2D(collision);
                } else {
                    c.onCollisionExit2D(collision);
                }
            });
        }
    }
}

// Takes an object and its whole subtree out of this physics. Records stay on, so the touches cut
// here are queued for the next delivery, where sides whose object has ended are skipped.
void Physics::forget(GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* rb = dynamic_cast<Rigidbody2D*>(component.get())) {
            if (rb->m_physics == this) release(*rb);
        } else if (auto* c = dynamic_cast<Collider2D*>(component.get())) {
            if (c->m_physics == this) release(*c);
        }
    }
    for (const auto& child : object.children()) forget(*child);
}

}  // namespace engine
