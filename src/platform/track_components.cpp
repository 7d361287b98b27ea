// The track components: followers, train consists and junctions.
#include <stdexcept>

#include "platform/engine.h"
#include "platform/track.h"

namespace cl {

namespace {

// Extra path a consist's engine remembers beyond the length of the train.
constexpr double kConsistHistoryMargin = 1000.0;

TrackId lookUp(const TrackNetwork& network, std::string_view name) {
  TrackId id = network.find(name);
  if (!id.valid()) throw std::invalid_argument("unknown track: " + std::string(name));
  return id;
}

}  // namespace

// ---------------------------------------------------------------------------
// TrackFollower

void TrackFollower::place(TrackId track, double distance) {
  TrackNetwork& network = TrackNetwork::of(scene());
  double length = network.length(track);  // throws for an unknown track
  // Written as a negated test so that NaN fails it too and becomes 0. The length look-up above
  // comes before any member changes, so a throw leaves the follower as it was.
  if (!(distance > 0.0)) distance = 0.0;
  if (distance > length) distance = length;
  network_ = &network;
  path_.reset({track, distance});
  hint_ = 0;
  atBuffer_ = false;
  applyPose();
}

void TrackFollower::place(std::string_view trackName, double distance) {
  place(lookUp(TrackNetwork::of(scene()), trackName), distance);
}

void TrackFollower::advance(double signedDistance) {
  if (!network_) return;
  TrackId before = track();
  // Edits path_ in place, so track() below already names the track the move ended on.
  atBuffer_ = network_->advance(path_, signedDistance);
  if (atBuffer_) speed = 0.0f;
  // The hint indexes the old track's table. A stale one would still be safe, only slower to search
  // from.
  if (track() != before) hint_ = 0;
  applyPose();
}

void TrackFollower::applyPose() {
  const TrackPose pose = network_->pose(track(), distance(), &hint_);
  object().setPositionAndRotation(pose.position, Quat::lookRotation(pose.tangent));
}

void TrackFollower::onStart() {
  if (network_) applyPose();
}

void TrackFollower::onFrame() {
  // Returning at speed 0 also leaves atBuffer_ as the last move set it, so a stopped follower goes
  // on reporting its buffer.
  if (!network_ || speed == 0.0f) return;
  advance(static_cast<double>(speed) * static_cast<double>(engine().clock().frameDuration));
}

// ---------------------------------------------------------------------------
// TrainConsist

void TrainConsist::setEngine(TrackFollower& engine) {
  // Both this and addWagon() call coverTrain(), so engine and wagons may be given in either order.
  engine_ = &engine;
  coverTrain();
}

void TrainConsist::addWagon(Object& wagon, double spacing) {
  if (!(spacing >= 0.0)) throw std::invalid_argument("wagon spacing must not be negative");
  // Offsets add up from the engine: spacings 12, 10 and 10 give 12, 22 and 32.
  double offset = (wagons_.empty() ? 0.0 : wagons_.back().offset) + spacing;
  wagons_.push_back({&wagon, offset, {}, 0});
  coverTrain();
}

void TrainConsist::coverTrain() {
  TrackFollower* e = engine_.get();
  if (!e) return;
  double need = (wagons_.empty() ? 0.0 : wagons_.back().offset) + kConsistHistoryMargin;
  // Only ever raises the history, so a longer one set elsewhere stays. A last offset of 32 needs
  // 1032.
  if (e->path().historyLength() < need) e->setHistoryLength(need);
}

void TrainConsist::placeWagons() {
  TrackFollower* e = engine_.get();
  if (!e || !e->placed()) return;
  const TrackNetwork& network = *e->network();
  const TrackPath& path = e->path();
  for (Wagon& w : wagons_) {
    Object* o = w.object.get();
    // A missing wagon leaves a gap, since the others keep their own offsets.
    if (!o) continue;
    // Measured from the engine's head each time, not from the wagon ahead, so errors don't build
    // up along the train.
    TrackLocation at = network.behind(path, w.offset);
    if (at.track != w.location.track) w.hint = 0;
    const TrackPose pose = network.pose(at.track, at.distance, &w.hint);
    w.location = at;
    o->setPositionAndRotation(pose.position, Quat::lookRotation(pose.tangent));
  }
}

void TrainConsist::onStart() {
  placeWagons();
}

void TrainConsist::onLateFrame() {
  placeWagons();
}

// ---------------------------------------------------------------------------
// TrackJunction

void TrackJunction::setup(TrackId track, double distance, TrackId branch, double branchStart) {
  if (network_) throw std::logic_error("the junction is set up already");
  TrackNetwork& network = TrackNetwork::of(scene());
  id_ = network.addJunction(track, distance, branch, branchStart);
  // Stored only after addJunction() returns; if that throws, the junction still counts as not set
  // up.
  network_ = &network;
  // The network adds junctions set straight, so an earlier toggle has to be passed on here.
  network.setToBranch(id_, toBranch_);
}

void TrackJunction::setup(std::string_view track, double distance, std::string_view branch,
                          double branchStart) {
  TrackNetwork& network = TrackNetwork::of(scene());
  setup(lookUp(network, track), distance, lookUp(network, branch), branchStart);
}

bool TrackJunction::toBranch() const {
  // After setup the network's setting decides, so a change made directly there shows here too.
  return network_ ? network_->junction(id_).toBranch : toBranch_;
}

void TrackJunction::setToBranch(bool toBranch) {
  toBranch_ = toBranch;
  if (network_) network_->setToBranch(id_, toBranch);
}

}  // namespace cl
