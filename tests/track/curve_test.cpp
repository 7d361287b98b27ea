// Arc length accuracy of the track spline at the scale of a long route.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/track.h"

namespace cl {
namespace {

struct Exact {
  Vec3 position;
  Vec3 tangent;
};

struct CurveCase {
  const char* name;
  std::vector<Vec3> points;
  double length;                       // exact length of the shape
  std::function<Exact(double)> exact;  // the shape at an arc length
};

// A closed ring 5 km round in a tilted plane, a control point every degree:
// a curve in all three axes whose length and shape are known exactly.
CurveCase ring() {
  const double length = 5000.0, r = length / (2.0 * kPi);
  const Vec3 centre(0.0f, 50.0f, 0.0f), u(0.8f, 0.6f, 0.0f), v(-0.36f, 0.48f, 0.8f);
  auto at = [=](double a) {
    return centre + u * static_cast<float>(r * std::cos(a)) +
           v * static_cast<float>(r * std::sin(a));
  };
  CurveCase c{"ring", {}, length, nullptr};
  for (int i = 0; i <= 360; ++i) c.points.push_back(at(2.0 * kPi * (i % 360) / 360.0));
  c.exact = [=](double s) {
    double a = s / r;
    return Exact{at(a), u * static_cast<float>(-std::sin(a)) + v * static_cast<float>(std::cos(a))};
  };
  return c;
}

// A straight open 5 km line with wildly uneven point spacing: the spline's own
// parameter runs at very different rates along it, the arc length must not.
// Spacings and direction are chosen so every control point is exact in float.
CurveCase unevenLine() {
  const Vec3 start(-1000.0f, 5.0f, -1500.0f), dir(2.0f / 3, 1.0f / 3, 2.0f / 3);
  auto at = [=](double s) {
    double k = s / 3.0;
    return Vec3(static_cast<float>(start.x + 2 * k), static_cast<float>(start.y + k),
                static_cast<float>(start.z + 2 * k));
  };
  CurveCase c{"uneven line", {}, 5000.0, nullptr};
  const double gaps[] = {0.75, 3.0, 249.0, 11.25, 39.0, 1.5, 600.0, 0.1875, 90.0};
  double s = 0.0;
  for (int i = 0; s < 5000.0; ++i) {
    c.points.push_back(at(s));
    s = std::min(5000.0, s + gaps[i % 9]);
  }
  c.points.push_back(at(5000.0));
  c.exact = [=](double s) { return Exact{at(s), dir}; };
  return c;
}

class CurveAccuracy : public testing::TestWithParam<CurveCase (*)()> {};

TEST_P(CurveAccuracy, PositionWithinAMillimetreOverFiveKilometres) {
  CurveCase c = GetParam()();
  TrackCurve curve(c.points);
  SCOPED_TRACE(c.name);
  EXPECT_NEAR(curve.length(), c.length, 1e-3);
  double worst = 0.0, worstAngle = 0.0;
  for (int i = 0; i <= 5000; ++i) {
    double s = c.length * i / 5000.0 + 0.37 * (i % 3);  // off the control points too
    if (s > c.length) s = c.length;
    TrackPose pose = curve.pose(s);
    Exact e = c.exact(s);
    worst = std::max(worst, static_cast<double>(distance(pose.position, e.position)));
    worstAngle = std::max(worstAngle, static_cast<double>(distance(pose.tangent, e.tangent)));
  }
  EXPECT_LE(worst, 1e-3);
  EXPECT_LE(worstAngle, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CurveAccuracy, testing::Values(&ring, &unevenLine),
                         [](const testing::TestParamInfo<CurveCase (*)()>& info) {
                           return std::string(info.param == &ring ? "Ring" : "UnevenLine");
                         });

TEST(TrackCurve, PassesThroughItsControlPointsAtTheirArcLengths) {
  // The tabulated distance of each control point agrees with a brute-force
  // polyline measurement of the spline through its own parameter.
  std::vector<Vec3> points = {{0, 0, 0},    {10, 0, 40},  {60, 5, 55},
                              {70, 5, 140}, {20, 2, 200}, {20, 0, 201}};
  TrackCurve curve(points);
  double measured = 0.0;
  Vec3 last = curve.pointAtParameter(0.0);
  const int perSegment = 4000;  // fine, yet coarse enough for float noise
  for (size_t seg = 0; seg < curve.segmentCount(); ++seg) {
    for (int i = 1; i <= perSegment; ++i) {
      Vec3 p = curve.pointAtParameter(seg + static_cast<double>(i) / perSegment);
      measured += distance(p, last);
      last = p;
    }
    EXPECT_LE(distance(curve.position(measured), points[seg + 1]), 1e-3) << "point " << seg + 1;
  }
  EXPECT_NEAR(curve.length(), measured, 1e-3);
}

TEST(TrackCurve, RejectsTooFewPoints) {
  EXPECT_THROW(TrackCurve({{1, 2, 3}}), std::invalid_argument);
  EXPECT_THROW(TrackCurve({{1, 2, 3}, {1, 2, 3}}), std::invalid_argument);
}

}  // namespace
}  // namespace cl
