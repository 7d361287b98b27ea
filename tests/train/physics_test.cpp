// The train's rules with the physics layer delivering the events.
#include "platform/physics.h"

#include "common/tags.h"
#include "fixture.h"
#include "support/heard_sounds.h"
#include "train/train_after_collision.h"
#include "train/train_after_collision2.h"

namespace cl::testing {
namespace {

// The driven train on a straight track along +Z with a kinematic body, and a
// station stop zone (a static trigger) from z = 20 to 30.
struct AtStation : Driven {
  TrainCollisionScript* events = nullptr;

  // The base constructor has already run one frame at speed 0. Placing the follower on the track
  // makes its speed change its distance, which the tests then read.
  AtStation() {
    TrackNetwork::of(*scene).addTrack("main", {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}});
    follower->place("main", 0.0);
    Rigidbody& body = train->add<Rigidbody>();
    // Kinematic, so the train follows the track and is not pushed about by contacts. The zone
    // below has only a collider, so this is the one body in the pair.
    body.isKinematic = true;
    train->add<BoxCollider>().size = {2, 3, 4};
    events = &train->add<TrainCollisionScript>();
    events->TrainsplineController = follower;
    move->TrainCollisionScriptScript = events;

    Object& zone = scene->create("StopZone");
    zone.setTag(tags::StopPoint);
    zone.setPosition({0, 0, 25});
    BoxCollider& volume = zone.add<BoxCollider>();
    volume.size = {6, 6, 10};
    volume.isTrigger = true;
    lever->setValue(0.1f);  // towards 4 units/s
  }
};

// If the train never got far enough, the 30 second cap would end the loop without a failed check
// inside it, so the distance is tested again afterwards.
TEST_F(AtStation, RollingThroughTheZoneRegistersNoStop) {
  while (follower->distance() < 40.0 && now() < 30.0) {
    engine.frame();
    ASSERT_FALSE(events->TrainStopBool) << "at " << follower->distance();
  }
  EXPECT_GE(follower->distance(), 40.0);
}

TEST_F(AtStation, BrakingToExactlyZeroInsideTheZoneRegistersTheStop) {
  while (follower->distance() < 21.0 && now() < 30.0) engine.frame();
  move->BrakesApply_Click();
  bool wentNegative = false;
  // The exact comparison with zero is deliberate: the speed dips below zero before it is set to 0,
  // and a test for "not above zero" would leave the loop too early.
  while (speed() != 0.0f && now() < 40.0) {
    engine.frame();
    wentNegative = wentNegative || speed() < 0.0f;
    ASSERT_FALSE(events->TrainStopBool);
  }
  ASSERT_TRUE(wentNegative);
  // The frame that set exactly 0 ran its physics before: the stop comes with
  // the next physics step.
  EXPECT_FALSE(events->TrainStopBool);
  // A frame need not contain a physics step, so one more frame might not be enough to deliver the
  // stop.
  engine.runFrames(2);
  EXPECT_TRUE(events->TrainStopBool);
  EXPECT_TRUE(events->MissionCompleteBool);
  EXPECT_GT(follower->distance(), 20.0);
  EXPECT_LT(follower->distance(), 30.0);

  // The final stop freezes the controls.
  move->BrakesApplyOFF_Click();
  // With the brakes released and the lever at full, a train still under control would gain speed
  // within the second.
  lever->setValue(1.0f);
  engine.runFor(1.0);
  EXPECT_EQ(speed(), 0.0f);
}

// The handler's train as a kinematic solid body.
struct Colliding : Handled {
  Colliding() {
    Rigidbody& body = train->add<Rigidbody>();
    body.isKinematic = true;
    train->add<BoxCollider>().size = {2, 3, 10};
  }
  // Gravity is off so that any velocity the body gains comes from contacts or applied forces
  // alone.
  Rigidbody& freeBody(Object& o, float mass) {
    Rigidbody& b = o.add<Rigidbody>();
    b.mass = mass;
    b.useGravity = false;
    return b;
  }
};

TEST_F(Colliding, ARoadCarHittingTheTrainFailsTheLevelInThreeAndAHalfSeconds) {
  jeep->setEnabled(true);
  Object& car = scene->create("Car");
  car.setTag(tags::TrafficCar);
  // The car is 2 wide, so it spans x 0.8 to 2.8 while the train's side is at x = 1. The 0.2
  // overlap gives a contact without either of them moving.
  car.setPosition({1.8f, 0, 0});  // overlapping the train's side
  freeBody(car, 1000.0f);
  car.add<BoxCollider>().size = {2, 1.5f, 4};
  // The handler switches the jeep off when it takes the hit, so that moment serves as the time of
  // the collision. The fixture leaves the jeep disabled, hence the enabling above.
  const double hit = timeWhen([&] { return !jeep->enabled(); }, 1.0);
  ASSERT_GT(hit, 0.0);
  EXPECT_EQ(sparksAlive(), 1);
  EXPECT_EQ(engine.device().vibrations(), 1);
  const double t = timeWhen([&] { return events->MissionFailedBool; }, hit + 10);
  // The flag is only looked at once per frame, so it may be seen up to one frame after the 3.5
  // seconds are over.
  EXPECT_GE(t - hit, 3.5 - 1e-6);
  EXPECT_LE(t - hit, 3.5 + dt() + 1e-6);
}

TEST_F(Colliding, TheCarsBodyIsPushedUpOnceInContinuousForceMode) {
  Object& car = scene->create("Car");
  car.setPosition({50, 0, 0});
  Rigidbody& body = freeBody(car, 2.0f);
  Object& bumper = scene->create("Bumper", &car);  // the collider that hit
  bumper.setTag(tags::TrafficCar);
  bumper.add<BoxCollider>();
  // The event is handed over directly, with the car 50 units away, so no real contact adds to its
  // velocity. The tagged bumper has no body of its own; the push has to reach the one on its
  // parent.
  events->onCollisionBegin(contactWith(bumper, {49, 0, 0}, {-1, 0, 0}));
  // This covers about five steps: a push repeated in each would give about 2.5, and an impulse of
  // 50 would give 25, so 0.5 rules out both.
  engine.runFor(0.1);
  // 50 N on 2 kg over one 0.02 s step.
  EXPECT_NEAR(body.velocity().y, 0.5f, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 0.0f, 1e-6f);
}

TEST_F(Colliding, BothHandlersHearTheSameOncomingTrainAndCrashTwice) {
  HeardSounds heard(engine);
  // The fixture adds the second handler disabled and without references, so they are filled in
  // before it is enabled.
  second->TrainAiControllerzzScript = oncoming;
  second->TrainManager = trainBody;
  second->AiTrainManager = aiTrain;
  second->DupPlayerTrainPos = playerWreck;
  second->DupAITrainPos = aiWreck;
  second->Metal_effectPrefab = &sparks;
  second->MetalEffectPos = effectPos;
  second->MetalSound = &metal;
  second->setEnabled(true);
  Object& front = scene->create("OncomingFront");
  front.setTag(tags::AiTrainCol);
  // The volume reaches from z = 4 to 10 and the train's box ends at z = 5, so they overlap from
  // the start.
  front.setPosition({0, 0, 7});
  front.add<Rigidbody>().isKinematic = true;
  BoxCollider& volume = front.add<BoxCollider>();
  volume.size = {2, 3, 6};
  volume.isTrigger = true;
  const double t0 = now();
  engine.runFrames(2);
  EXPECT_EQ(sparksAlive(), 2);
  EXPECT_EQ(heard.count("Metal"), 2u);
  EXPECT_EQ(engine.device().vibrations(), 2);
  runUntil(t0 + 0.6);
  EXPECT_TRUE(playerWreck->shownInHierarchy());
  // The wreck began as a child of the oncoming train. Being visible while that train is hidden
  // means it is no longer under it.
  EXPECT_TRUE(aiWreck->shownInHierarchy());
  EXPECT_FALSE(aiTrain->shownSelf());
  runUntil(t0 + 7.2);
  EXPECT_TRUE(events->MissionFailedBool);
  EXPECT_TRUE(second->MissionFailedBool);
}

// A wreck with a push companion, hidden until the crash shows it.
template <class Push>
struct Lurch : LevelScene {
  Object* wreck = nullptr;
  Rigidbody* body = nullptr;
  Push* push = nullptr;
  // No frame is run here, unlike in the other fixtures, so a test can still hide or reparent the
  // wreck before the push companion first updates.
  explicit Lurch(bool shown) {
    wreck = &scene->create("Wreck");
    wreck->setShown(shown);
    body = &wreck->add<Rigidbody>();
    body->useGravity = false;
    wreck->add<BoxCollider>();
    push = &wreck->add<Push>();
  }
};

TEST(PushCompanions, PushOnceInTheFirstFrameTheirObjectIsShown) {
  struct Row {
    bool second;
    Vec3 velocity;  // the force times one 0.02 s step on 1 kg
  };
  // A force of 100 for 0.02 s on 1 kg gives the 2 of the first row; 10 up and 2 forward give the
  // 0.2 and 0.04 of the second.
  for (const Row& r : {Row{false, {0, 0, 2}}, Row{true, {0, 0.2f, 0.04f}}}) {
    SCOPED_TRACE(r.second ? "TrainAfterCollision2" : "TrainAfterCollision");
    // The flag is taken by reference to follow the component's own state: true while the push is
    // pending, false once it is done. The further second would expose a repeated push as extra
    // velocity.
    auto check = [&](auto& f, bool& go) {
      f.engine.runFor(0.5);
      EXPECT_TRUE(go);
      EXPECT_EQ(f.body->velocity(), Vec3{});
      f.wreck->show();
      f.engine.frame();
      EXPECT_FALSE(go);
      f.engine.runFor(1.0);
      Vec3 v = f.body->velocity();
      EXPECT_NEAR(v.y, r.velocity.y, 1e-5f);
      EXPECT_NEAR(v.z, r.velocity.z, 1e-5f);
    };
    if (r.second) {
      Lurch<TrainAfterCollision2> f(false);
      check(f, f.push->GoBool);
    } else {
      Lurch<TrainAfterCollision> f(false);
      check(f, f.push->GoBool);
    }
  }
}

TEST(PushCompanions, AWreckShownFromTheStartIsPushedInTheFirstFrame) {
  Lurch<TrainAfterCollision> f(true);
  f.engine.frame();
  EXPECT_FALSE(f.push->GoBool);
  f.engine.runFor(0.2);
  EXPECT_NEAR(f.body->velocity().z, 2.0f, 1e-5f);
}

TEST(PushCompanions, AWreckInsideAHiddenTrainWaits) {
  Lurch<TrainAfterCollision> f(true);
  Object& trainObject = f.scene->create("Train");
  trainObject.hide();
  // The wreck itself stays shown and only its parent is hidden, so the push must depend on
  // visibility through the whole hierarchy. Detaching it is enough to release the push.
  f.wreck->setParent(&trainObject);
  f.engine.runFor(0.2);
  EXPECT_TRUE(f.push->GoBool);
  f.wreck->detach();
  f.engine.runFor(0.2);
  EXPECT_FALSE(f.push->GoBool);
  EXPECT_NEAR(f.body->velocity().z, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace cl::testing
