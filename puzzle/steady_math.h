#pragma once
// Sine and cosine by plain arithmetic, so a drawing comes out the same on every compiler and
// in the browser: each C library has its own sinf and cosf, and they may differ in the last
// bit, which can move a point written to a tenth of a pixel.
namespace levelgen {

float SteadySin(float radians);
float SteadyCos(float radians);

}  // namespace levelgen
