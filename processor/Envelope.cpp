#include "Envelope.h"

float piecewiseLinear (const float*, const float* y, std::size_t n, float) { return y[n - 1]; }
void Envelope::setParameters (float, float, float, float, double) {}
float Envelope::tick() { return (float) level; }
