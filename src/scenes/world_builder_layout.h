#pragma once
// Where the city builder puts what the data leaves open: which sides of a pavement slab face
// the street (a kerb and a paved strip there, verge behind), and the rows of street trees on
// those verges.
#include <vector>

#include "data/world.h"

namespace content {

/// Width of the paved strip along a kerb; passengers and the driver walk on it.
inline constexpr float kPavementWidth = 5.f;
/// Kerb boxes whose top is above this are raised pavement; the others are dropped corners.
inline constexpr float kRaisedTop = 0.05f;

/// The sides of one kerb box in its own axes: right/left across its heading, front/back along.
struct SlabEdges {
  bool raised = false;
  bool right = false, left = false, front = false, back = false;
};
/// One entry per World::kerbs box: a raised slab's side faces the street when the ground just
/// beyond it is carriageway, a junction or a dropped corner.
std::vector<SlabEdges> slabEdges(const World& world);

/// Trees every few metres along the verges behind the paved strips, kept clear of the stops,
/// the cities' start places, lamps, the data's own trees and the buildings. Snow districts get
/// snowy pines, the others broadleaf trees and pines.
std::vector<Tree> streetTrees(const World& world, const std::vector<SlabEdges>& edges);

}  // namespace content
