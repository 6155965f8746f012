// Bodies, colliders and contact reports of the physics layer over Box2D.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/Physics.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Records every contact hook as "enter|exit|trigger <other name> <other tag>".
struct ContactLog : Component {
    // In order of arrival. Tests compare the whole list, so a report that is missing, doubled or
    // out of order fails.
    std::vector<std::string> events;
    // Optional; lets a test act in the middle of the delivery of a contact.
    std::function<void(ContactLog&, Collider2D&)> onTrigger;
    std::function<void(ContactLog&, const Collision2D&)> onEnter;

    void onCollisionEnter2D(const Collision2D& c) override {
        events.push_back("enter " + c.otherName + " " + c.otherTag);
        if (onEnter) onEnter(*this, c);
    }
    void onCollisionExit2D(const Collision2D& c) override {
        events.push_back("exit " + c.otherName + " " + c.otherTag);
    }
    void onTriggerEnter2D(Collider2D& other) override {
        // Name and tag are stored as text, because the other object may be gone by the time the
        // test reads the list.
        events.push_back("trigger " + other.gameObject().name() + " " + other.gameObject().tag());
        // Called after the entry is stored, so a handler that looks at events finds the contact it
        // is handling.
        if (onTrigger) onTrigger(*this, other);
    }
    long count(const std::string& prefix) const {
        return std::count_if(events.begin(), events.end(),
                             [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
};

using Events = std::vector<std::string>;

// A world and its physics stepped the way the engine's frame runs them, one physics step a frame.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world takes its time from now, which only frame() moves.
        world.setClock([this] { return now; });
        // An ended object is reported to the physics so that its body goes with it. The body
        // counts further down depend on this.
        world.onEnd = [this](GameObject& o) { physics->forget(o); };
    }
    void TearDown() override {
        // The order matters: clearing the world ends its objects, and onEnd then calls into
        // physics, which must still exist. Only after that is the hook removed and the physics
        // released.
        world.clear();
        world.onEnd = nullptr;
        physics.reset();
    }

    // Fixed updates come before the step, so what they set acts in that same step, and contacts
    // are delivered before starts and updates run. The clock moves by exactly one step, so no
    // frame has two steps or none.
    void frame() {
        now += Physics::kStep;
        world.runFixedUpdates();
        physics->step();
        world.runStarts();
        world.runUpdates();
        // Destroyed objects end here and not at the call of destroy. That is why tests that loop
        // over cases run one more frame after destroying theirs.
        world.endOfFrame(now, false);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Objects made inside awake at the end, with the fields the builder gave them (as a scene load does).
    void build(const std::function<void()>& builder) {
        // The scope closes when build returns, so the objects are awake and have their bodies
        // before the test's next line.
        World::BuildScope scope(world);
        builder();
    }

    // Makes a solid collider without a body. Alone it behaves as a static obstacle; under a parent
    // with a Rigidbody2D it becomes a part of that body. The position is local to the parent.
    GameObject& box(const std::string& name, Vec2 at, Vec2 size = {1, 1}, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.setLocalPosition({at.x, at.y, 0});
        o.addComponent<BoxCollider2D>().size = size;
        o.addComponent<ContactLog>();
        return o;
    }
    // Gravity is off unless asked for, so bodies stay where a test puts them and overlaps can be
    // worked out from the numbers.
    GameObject& body(const std::string& name, Vec2 at, Vec2 size = {1, 1}, float gravityScale = 0.0f) {
        GameObject& o = box(name, at, size);
        auto& rb = o.addComponent<Rigidbody2D>();
        rb.gravityScale = gravityScale;
        return o;
    }
    // A fighter-like body with a trigger child "fist" tagged "Fist" at `fistAt` (local).
    GameObject& fighter(const std::string& name, Vec2 at, Vec2 fistAt) {
        GameObject& o = body(name, at);
        GameObject& fist = box("fist", fistAt, {0.4f, 0.4f}, &o);
        fist.setTag("Fist");
        // Only the fist is a trigger. The fighter's own box stays solid, so its contacts would be
        // logged as "enter".
        fist.getComponent<BoxCollider2D>()->isTrigger = true;
        return o;
    }

    // These three helpers follow the pointer unchecked, so the object must have the component.
    // What box() makes has a log and a collider; a Rigidbody2D comes only with body().
    static const Events& log(GameObject& o) { return o.getComponent<ContactLog>()->events; }
    static Rigidbody2D& rb(GameObject& o) { return *o.getComponent<Rigidbody2D>(); }
    static BoxCollider2D& collider(GameObject& o) { return *o.getComponent<BoxCollider2D>(); }

    double now = 0.0;
    World world;
    // Declared after the world it refers to, so it is built after it and destroyed before it.
    std::unique_ptr<Physics> physics = std::make_unique<Physics>(world);
};

}  // namespace

TEST_F(PhysicsTest, GravityLandsABodyOnTheFloorWithOneContactThenLeavesIt) {
    GameObject *floor = nullptr, *faller = nullptr;
    build([&] {
        floor = &box("Floor", {0, 0}, {20, 1});
        floor->setTag("ground");
        faller = &body("Faller", {0, 3}, {1, 1}, 1.0f);
        rb(*faller).mass = 2.0f;
    });
    // 150 steps of 0.02 s are 3 s, ample for a fall of two units and for coming to rest.
    frames(150);
    // The floor's top is at 0.5 and half the box is 0.5, so the centre rests at 1.
    EXPECT_NEAR(faller->worldPosition().y, 1.0f, 0.03f);
    EXPECT_NEAR(rb(*faller).velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(log(*faller), (Events{"enter Floor ground"}));
    EXPECT_EQ(log(*floor), (Events{"enter Faller Untagged"}));

    // Upwards fast enough to part from the floor. The ten steps that follow, 0.2 s, are too short
    // to fall back, so no second "enter" can appear.
    rb(*faller).setVelocity({0, 8});
    frames(10);
    EXPECT_EQ(log(*faller), (Events{"enter Floor ground", "exit Floor ground"}));
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverTouchEachOtherOrTheirBody) {
    GameObject* fighterObject = nullptr;
    build([&] {
        fighterObject = &fighter("Fighter", {0, 0}, {0.2f, 0});  // fist inside the body
        GameObject& shin = box("leg", {0, -0.3f}, {0.5f, 0.5f}, fighterObject);
        // Its centre is at (0.1, -0.3) seen from the fighter, inside the fighter's box, so it
        // would collide at once if it were a body of its own.
        GameObject& toe = box("toe", {0.1f, 0}, {0.3f, 0.3f}, &shin);  // grandchild, solid
        shin.getComponent<BoxCollider2D>()->isTrigger = true;
        (void)toe;
    });
    frames(10);
    // One body for four colliders, the grandchild's included. Box2D makes no contacts between
    // fixtures of the same body, and the two checks below rest on that.
    EXPECT_EQ(physics->box2d().GetBodyCount(), 1) << "child colliders must be fixtures of the parent's body";
    EXPECT_EQ(rb(*fighterObject).body()->GetContactList(), nullptr);
    world.forEachObject([](GameObject& o) { EXPECT_TRUE(log(o).empty()) << o.name(); });
}

TEST_F(PhysicsTest, TriggerChildReachesBothSidesWithTheOthersNameAndTag) {
    struct Case {
        const char* target;
        BodyType type;
        bool ownBody;
    };
    // Box2D needs one dynamic body in a contact. FighterA is dynamic, so the kinematic and static
    // targets are reported too.
    for (const Case& c :
         {Case{"dynamic", BodyType::Dynamic, true}, Case{"kinematic", BodyType::Kinematic, true},
          Case{"no body (static)", BodyType::Static, false}}) {
        SCOPED_TRACE(c.target);
        GameObject *a = nullptr, *b = nullptr;
        build([&] {
            a = &fighter("FighterA", {0, 0}, {1, 0});  // fist spans x 0.8..1.2
            // The fist reaches 0.1 into this box while the two solid boxes stay 0.6 apart, so a
            // trigger is the only contact possible.
            b = c.ownBody ? &body("FighterB", {1.6f, 0}) : &box("FighterB", {1.6f, 0});  // spans 1.1..2.1
            b->setTag("Player");
            if (c.ownBody) rb(*b).bodyType = c.type;
        });
        frames(20);
        GameObject& fist = *a->findChild("fist");
        // One entry after 20 frames of overlap: the report marks the beginning of a touch and is
        // not repeated.
        EXPECT_EQ(log(*b), (Events{"trigger fist Fist"}));
        EXPECT_EQ(log(fist), (Events{"trigger FighterB Player"}));
        EXPECT_EQ(log(*a), (Events{"trigger FighterB Player"}))
            << "the body's object hears its child's contacts";
        world.destroy(*a);
        world.destroy(*b);
        frame();
    }
}

TEST_F(PhysicsTest, ColliderMovingWithItsObjectKeepsOneContact) {
    struct Case {
        const char* motion;
        std::function<void(GameObject& fist, int step)> move;
    };
    const std::vector<Case> cases = {
        {"position",
         [](GameObject& f, int i) {
             // The fist's right edge stays between 1.2 and 1.26, past FighterB's face at 1.1. The
             // overlap never breaks, so a second report would mean that the moved fixture was
             // taken for a new one.
             f.setLocalPosition({1.0f + 0.01f * (i % 7), 0.02f * (i % 3), 0});
         }},
        {"rotation",
         [](GameObject& f, int i) {
             // Turns by up to 27 degrees about the fist's own centre, which only pushes its
             // corners further out.
             f.setLocalRotation({0, 0, 3.0f * (i % 10)});
         }},
        {"scale",
         [](GameObject& f, int i) {
             // Widens the fist by up to a fifth, so its right edge lies between 1.2 and 1.24.
             f.setLocalScale({1.0f + 0.05f * (i % 5), 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        GameObject *a = nullptr, *b = nullptr;
        build([&] {
            a = &fighter("FighterA", {0, 0}, {1, 0});
            b = &body("FighterB", {1.6f, 0});
        });
        GameObject& fist = *a->findChild("fist");
        for (int i = 0; i < 60; ++i) {
            c.move(fist, i);
            frame();
        }
        EXPECT_EQ(log(*b), (Events{"trigger fist Fist"}));

        // The fixture really follows: away and back is a second touch.
        fist.setLocalPosition({-3, 0, 0});
        // At x = -3 the fist is clear of FighterB, so these steps end the first touch.
        frames(2);
        fist.setLocalPosition({1, 0, 0});
        frames(2);
        EXPECT_EQ(log(*b), (Events{"trigger fist Fist", "trigger fist Fist"}));
        world.destroy(*a);
        world.destroy(*b);
        frame();
    }
}

TEST_F(PhysicsTest, ColliderSwitchedOffAndOnWhileOverlappingBeginsAgain) {
    struct Case {
        const char* how;
        std::function<void(GameObject& fighter, bool on)> toggle;
        // False leaves no step between off and on, so the physics never runs with the collider
        // missing.
        bool stepWhileOff;
    };
    const std::vector<Case> cases = {
        {"collider enabled flag",
         [](GameObject& f, bool on) { collider(*f.findChild("fist")).setEnabled(on); }, true},
        {"fist object active", [](GameObject& f, bool on) { f.findChild("fist")->setActive(on); }, true},
        {"whole fighter active", [](GameObject& f, bool on) { f.setActive(on); }, true},
        {"off and on between two steps",
         [](GameObject& f, bool on) { collider(*f.findChild("fist")).setEnabled(on); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject *a = nullptr, *b = nullptr;
        build([&] {
            a = &fighter("FighterA", {0, 0}, {1, 0});
            b = &body("FighterB", {1.6f, 0});
        });
        frames(3);
        c.toggle(*a, false);
        // The fixture goes at the toggle itself, before another step.
        EXPECT_FALSE(collider(*a->findChild("fist")).hasFixture());
        if (c.stepWhileOff) frames(3);
        // The fist comes back where it already overlaps FighterB. That must count as a new touch
        // even if no step ran in between.
        c.toggle(*a, true);
        frames(3);
        EXPECT_EQ(log(*b), (Events{"trigger fist Fist", "trigger fist Fist"}));
        world.destroy(*a);
        world.destroy(*b);
        frame();
    }
}

TEST_F(PhysicsTest, MirroredParentPutsTheChildColliderOnTheOtherSide) {
    struct Case {
        const char* how;
        Vec3 scale;
        Vec3 rotation;
        // The mirroring comes after the hand has touched Right, so an existing fixture has to
        // change sides.
        bool mirrorAfterFirstStep;
        const char* touched;
    };
    for (const Case& c :
         {Case{"plain", {1, 1, 1}, {}, false, "Right"}, Case{"scale -1", {-1, 1, 1}, {}, false, "Left"},
          Case{"turned about y", {1, 1, 1}, {0, 180, 0}, false, "Left"},
          Case{"mirrored at run time", {-1, 1, 1}, {}, true, "Left"}}) {
        SCOPED_TRACE(c.how);
        GameObject *parent = nullptr, *left = nullptr, *right = nullptr;
        build([&] {
            parent = &body("Fighter", {0, 0}, {0.5f, 0.5f});
            // Spans x 1.75 to 2.25, inside Right. With x negated, by the scale or by the half turn
            // about y, it lies inside Left.
            box("hand", {2, 0}, {0.5f, 0.5f}, parent);
            left = &box("Left", {-2, 0});
            right = &box("Right", {2, 0});
            left->getComponent<BoxCollider2D>()->isTrigger = true;
            right->getComponent<BoxCollider2D>()->isTrigger = true;
            if (!c.mirrorAfterFirstStep) {
                parent->setLocalScale(c.scale);
                parent->setLocalRotation(c.rotation);
            }
        });
        if (c.mirrorAfterFirstStep) {
            frame();
            EXPECT_EQ(log(*right), (Events{"trigger hand Untagged"}));
            // Forgets the touch from before the mirroring, so the emptiness check below covers
            // only what follows.
            right->getComponent<ContactLog>()->events.clear();
            parent->setLocalScale(c.scale);
        }
        frames(3);
        GameObject& hit = std::string(c.touched) == "Left" ? *left : *right;
        GameObject& missed = &hit == left ? *right : *left;
        EXPECT_EQ(log(hit), (Events{"trigger hand Untagged"}));
        EXPECT_TRUE(log(missed).empty());
        for (GameObject* o : {parent, left, right}) world.destroy(*o);
        frame();
    }
}

TEST_F(PhysicsTest, BodyMassIsTheGivenMassWhateverItsFixtures) {
    struct Case {
        const char* shapes;
        bool solidRoot;
        bool triggerChild;
        bool solidChild;
    };
    // In Box2D a body's mass comes from the areas and densities of its fixtures, so these shapes
    // would give different masses if the given one were not enforced: the areas run from 2 to 11,
    // and one case has no solid shape at all.
    for (const Case& c :
         {Case{"one solid box", true, false, false}, Case{"solid and trigger", true, true, false},
          Case{"two solids", true, false, true}, Case{"trigger only", false, true, false}}) {
        SCOPED_TRACE(c.shapes);
        GameObject* o = nullptr;
        build([&] {
            o = &world.createObject("Thing");
            if (c.solidRoot) o->addComponent<BoxCollider2D>().size = {2, 1};
            if (c.triggerChild) {
                auto& t = box("trigger", {1, 0}, {3, 3}, o);
                collider(t).isTrigger = true;
            }
            if (c.solidChild) box("solid", {0, 1}, {0.5f, 0.5f}, o);
            // Added last, after the colliders, and its mass is set before the body is made when
            // the build ends.
            o->addComponent<Rigidbody2D>().mass = 3.5f;
        });
        frame();
        ASSERT_NE(rb(*o).body(), nullptr);
        EXPECT_NEAR(rb(*o).body()->GetMass(), 3.5f, 1e-4f);
        rb(*o).mass = 7.0f;  // changed after creation: taken at the next step
        frame();
        EXPECT_NEAR(rb(*o).body()->GetMass(), 7.0f, 1e-4f);
        world.destroy(*o);
        frame();
    }
}

// Works with and without a body. Velocity and impulse given before the object awakes must be kept
// by the component and reach the body when it is made.
TEST_F(PhysicsTest, ImpulseChangesVelocityByImpulseOverMass) {
    struct Case {
        float mass;
        Vec2 start;
        Vec2 impulse;
        bool beforeTheBodyExists;
    };
    for (const Case& c : {Case{1, {0, 0}, {5, 0}, false}, Case{2.5f, {0, 0}, {-5, 0}, false},
                          Case{4, {3, 1}, {2, -8}, false}, Case{2, {0, 0}, {5, 0}, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "mass " << c.mass << (c.beforeTheBodyExists ? " before the body" : ""));
        GameObject& o = world.createObject("Thing");
        o.addComponent<BoxCollider2D>();
        auto& body = o.addComponent<Rigidbody2D>();
        body.gravityScale = 0;
        body.mass = c.mass;
        // An object made outside build() has no body until the world is told to wake it.
        if (!c.beforeTheBodyExists) world.flushAwake();
        body.setVelocity(c.start);
        body.addImpulse(c.impulse);
        if (c.beforeTheBodyExists) {
            EXPECT_EQ(body.body(), nullptr);
            world.flushAwake();
        }
        ASSERT_NE(body.body(), nullptr);
        // For mass 4, start (3, 1) and impulse (2, -8) this is (3.5, -1). With no gravity the step
        // leaves the velocity as it is.
        const Vec2 expected = c.start + c.impulse * (1.0f / c.mass);
        frame();
        EXPECT_NEAR(body.velocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(body.velocity().y, expected.y, 1e-4f);
        EXPECT_NEAR(o.worldPosition().x, expected.x * Physics::kStep, 1e-4f) << "the object follows its body";
        world.destroy(o);
        frame();
    }
}

TEST_F(PhysicsTest, TorqueActsOverOneStepOnly) {
    GameObject *spinner = nullptr, *fixed = nullptr;
    build([&] {
        spinner = &body("Spinner", {0, 0});
        fixed = &body("Fixed", {5, 0});
        for (GameObject* o : {spinner, fixed}) {
            rb(*o).mass = 2.0f;
            // Damping would slow the spin between the two readings and hide whether the torque was
            // spent.
            rb(*o).angularDamping = 0.0f;
        }
        rb(*fixed).fixedRotation = true;
    });
    rb(*spinner).addTorque(180);
    rb(*fixed).addTorque(180);
    frame();
    // A 1x1 box of 2 kg has I = 2 * (1 + 1) / 12 about its centre.
    const float omega = 180.0f / (2.0f * 2.0f / 12.0f) * Physics::kStep;
    // The box has I = 1/3, so 180 gives 540 rad/s² and 10.8 rad/s after 0.02 s. The component
    // reports degrees, hence the conversion.
    EXPECT_NEAR(degToRad(rb(*spinner).angularVelocity()), omega, 1e-3f);
    frame();
    EXPECT_NEAR(degToRad(rb(*spinner).angularVelocity()), omega, 1e-3f)
        << "the torque is spent after one step";
    // Box2D updates velocity before position, so the first step already turns at full speed. Two
    // steps make 0.432 rad, about 24.75 degrees.
    EXPECT_NEAR(spinner->localRotation().z, radToDeg(2 * omega * Physics::kStep), 0.05f);
    // Exactly zero and not nearly so, because a body of fixed rotation takes up no torque at all.
    EXPECT_EQ(rb(*fixed).angularVelocity(), 0.0f);
    EXPECT_EQ(fixed->localRotation().z, 0.0f);
}

TEST_F(PhysicsTest, ScaledWallStopsABodyAtItsFace) {
    for (bool scaledLater : {false, true}) {
        SCOPED_TRACE(scaledLater ? "scaled after the first step" : "scaled when built");
        GameObject *wall = nullptr, *runner = nullptr;
        build([&] {
            // Left unscaled its face would be at 4.5, so a collider that ignores the scale would
            // let the runner go on to x = 4.
            wall = &box("Wall", {5, 0});  // a 1x1 collider on an object 4 wide: face at x = 3
            if (!scaledLater) wall->setLocalScale({4, 10, 4});
            runner = &body("Runner", {0, 0});
            rb(*runner).setVelocity({5, 0});
        });
        if (scaledLater) {
            frame();
            // The runner has come only to x = 0.1, so the wall grows well before they meet.
            wall->setLocalScale({4, 10, 4});
        }
        frames(100);
        // The face at 3 less half the runner's width. Getting there takes 0.5 s of the 2 s given.
        EXPECT_NEAR(runner->worldPosition().x, 2.5f, 0.05f);
        EXPECT_EQ(log(*runner), (Events{"enter Wall Untagged"}));
        world.destroy(*wall);
        world.destroy(*runner);
        frame();
    }
}

TEST_F(PhysicsTest, ObjectMovedByCodeTakesItsBodyAlong) {
    GameObject* o = nullptr;
    build([&] { o = &body("Thing", {0, 0}); });
    rb(*o).setVelocity({1, 0});
    frame();
    EXPECT_NEAR(o->worldPosition().x, 0.02f, 1e-5f);
    // Moves the object and not the body. The next step has to start from the new place instead of
    // pulling the object back.
    o->setWorldPosition({10, 4, 0});
    frame();
    // The new place plus one step at speed 1: the body was moved first and then stepped.
    EXPECT_NEAR(rb(*o).body()->GetPosition().x, 10.02f, 1e-4f);
    EXPECT_NEAR(o->worldPosition().y, 4.0f, 1e-4f);
    EXPECT_NEAR(rb(*o).velocity().x, 1.0f, 1e-5f) << "teleporting keeps the motion";
}

TEST_F(PhysicsTest, SwitchingKinematicWhileTouchingIsStillOneContact) {
    GameObject *a = nullptr, *b = nullptr;
    build([&] {
        a = &fighter("FighterA", {0, 0}, {1, 0});
        b = &body("FighterB", {1.6f, 0});
    });
    frames(3);
    // Box2D drops a body's contacts when its type changes and makes them again later. The list
    // must not show that as a second touch.
    rb(*b).setKinematic(true);
    frames(3);
    rb(*b).setKinematic(false);
    frames(3);
    EXPECT_EQ(log(*b), (Events{"trigger fist Fist"}));
    EXPECT_FALSE(rb(*b).isKinematic());
    EXPECT_EQ(rb(*b).body()->GetType(), b2_dynamicBody);
}

TEST_F(PhysicsTest, HandlersMayDestroyCreateAndToggleDuringDelivery) {
    GameObject *a = nullptr, *b = nullptr;
    build([&] {
        a = &fighter("FighterA", {0, 0}, {1, 0});
        b = &body("FighterB", {1.6f, 0});
    });
    // Declared outside the handler, because the effect has to be looked at after the frame in
    // which it was made.
    Handle spawned;
    Events heardByB;
    b->getComponent<ContactLog>()->onTrigger = [&](ContactLog& self, Collider2D& other) {
        // A copy, taken while the log still exists, since its object ends with this frame.
        heardByB = self.events;
        // A projectile hit: destroy the thrower's fist object and ourselves, spawn an effect with its own
        // collider, switch the touching collider off, and try to step from inside the callback.
        world.destroy(*other.gameObject().parent());
        // Destruction waits for the end of the frame, so self and other may still be used below.
        world.destroy(self.gameObject());
        other.setEnabled(false);
        GameObject& effect = box("Effect", {1.6f, 0});
        spawned = Handle(effect);
        // Asked for from within a step's own delivery. The world must come through with FighterB
        // having heard the touch only once.
        physics->step();
    };
    frame();
    EXPECT_EQ(heardByB, (Events{"trigger fist Fist"}));
    EXPECT_FALSE(Handle(a)) << "ended at the end of the frame";
    EXPECT_FALSE(Handle(b));
    frames(3);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(physics->box2d().GetBodyCount(), 1) << "only the effect's own static body is left";
    // Ending the effect must take its body too, though it was created in the middle of a delivery.
    world.destroy(*spawned);
    frame();
    EXPECT_EQ(physics->box2d().GetBodyCount(), 0);
}

TEST_F(PhysicsTest, DegenerateColliderGetsNoFixtureAndTheGameGoesOn) {
    GameObject* o = nullptr;
    // A box of no width has no area, and Box2D cannot make a polygon of it.
    build([&] { o = &body("Flat", {0, 0}, {0, 1}); });
    frames(2);
    EXPECT_FALSE(collider(*o).hasFixture());
    // A new size is taken up by the next frame, which also gives a collider the fixture it could
    // not have before.
    collider(*o).size = {1, 1};
    frame();
    EXPECT_TRUE(collider(*o).hasFixture());
}

TEST(PhysicsInEngineTest, FramesStepTheBodiesAndEndedObjectsLoseThem) {
    Engine engine(EngineConfig{.headless = true});
    ASSERT_EQ(Physics::current(), &engine.physics());
    GameObject *floor = nullptr, *faller = nullptr;
    // The builder runs inside loadSceneNow and fills the two pointers there, so they are usable
    // only after that call.
    engine.registerScene("Drop", [&](World& w) {
        floor = &w.createObject("Floor");
        floor->setTag("ground");
        floor->setLocalScale({20, 1, 1});
        floor->addComponent<BoxCollider2D>();
        faller = &w.createObject("Faller");
        faller->setLocalPosition({0, 2, 0});
        faller->addComponent<BoxCollider2D>();
        faller->addComponent<Rigidbody2D>();
        faller->addComponent<ContactLog>();
    });
    engine.loadSceneNow("Drop");
    // 1.5 s, enough to fall one unit and settle. The engine decides for itself how many physics
    // steps fit into each frame.
    for (int i = 0; i < 90; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_NEAR(faller->worldPosition().y, 1.0f, 0.03f);
    EXPECT_EQ(faller->getComponent<ContactLog>()->events, (Events{"enter Floor ground"}));

    // A copy made during a frame moves with the velocity given right after it was made.
    const TemplateRef shot = makeTemplate("Shot", [](GameObject& root) {
        root.addComponent<BoxCollider2D>().isTrigger = true;
        // Without gravity the copy stays at height 5, away from the floor and the faller, and
        // touches neither.
        root.addComponent<Rigidbody2D>().gravityScale = 0.0f;
    });
    GameObject& copy = engine.world().instantiate(*shot, {0, 5, 0});
    copy.getComponent<Rigidbody2D>()->setVelocity({6, 0});
    for (int i = 0; i < 2; ++i) engine.runFrame(1.0f / 60.0f);  // at least one physics step
    EXPECT_GT(copy.worldPosition().x, 0.0f);
    // The floor's static body, the faller and the copy.
    EXPECT_EQ(engine.physics().box2d().GetBodyCount(), 3);

    engine.world().destroy(*faller);
    engine.world().destroy(copy);
    // Both objects end with this frame, and their bodies go with them.
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.physics().box2d().GetBodyCount(), 1) << "only the floor's own static body is left";
}
