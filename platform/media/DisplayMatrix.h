#pragma once

// Internal to platform/media: the container's 3 x 3 display matrix and our transforms.

#include "platform/base/Geometry.h"

#include <array>
#include <cstdint>
#include <string>

struct AVStream;

namespace duet {

// The QuickTime track matrix {a, b, u, c, d, v, tx, ty, w}: a to ty in 16.16 fixed point,
// u, v, w in 2.30. It maps (x, y) the same way our AffineTransform does.
using DisplayMatrix = std::array<int32_t, 9>;

AffineTransform transformFromMatrix(const DisplayMatrix& m);
DisplayMatrix matrixFromTransform(const AffineTransform& t);
// The stream's turn: a quarter or half turn, possibly mirrored, with the file's translation.
// The identity when the stream carries no matrix, or (with a console line naming `source`)
// one that is not a turn or a mirror.
AffineTransform preferredTransformOf(const AVStream& stream, const std::string& source);

} // namespace duet
