#pragma once

namespace Pdf {

// Distance of two points; angle in degrees (0 to 180) between two vectors.
float Distance(float x1, float y1, float x2, float y2);
float VectorAngle(float x1, float y1, float x2, float y2);

} // namespace Pdf
