/*
 * Checks which edge or corner of a window a pointer position belongs to for resizing, with points
 * just inside and just outside the band.
 */
#include "app/utils/resize_edge.h"

#include <gtest/gtest.h>

namespace nightdial {
namespace {

struct EdgeCase {
  double x, y;
  // Empty when the point lies in the interior.
  std::optional<ResizeEdge> edge;
};

// A 360 × 360 window with the 8-pixel band: pixels 0..7 and 352..359.
TEST(ResizeEdge, TheEightPixelBandAlongEachEdgeAndTheCornersWhereTheyMeet) {
  // The near band ends before 8, so 7.9 is in and 8 is out. The far band starts at 360 − 8 = 352,
  // so 352 is in and 351.9 is out.
  const EdgeCase cases[] = {
      {0, 0, ResizeEdge::topLeft},        {7.9, 7.9, ResizeEdge::topLeft},   {359, 0, ResizeEdge::topRight},
      {0, 359, ResizeEdge::bottomLeft},   {352, 352, ResizeEdge::bottomRight},
      {180, 0, ResizeEdge::top},          {180, 7, ResizeEdge::top},         {180, 359, ResizeEdge::bottom},
      {0, 180, ResizeEdge::left},         {359, 180, ResizeEdge::right},     {352, 180, ResizeEdge::right},
      {8, 180, std::nullopt},             {351.9, 180, std::nullopt},        {180, 8, std::nullopt},
      {180, 351, std::nullopt},           {180, 180, std::nullopt},          {8, 8, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resizeEdgeAt(c.x, c.y, 360, 360, 8), c.edge) << "(" << c.x << ", " << c.y << ")";
  }
}

}  // namespace
}  // namespace nightdial
