// EaseCurves: the shapes of eased motion, progress 0..1 to eased progress. Each maps 0 to 0 and 1
// to 1 exactly; back and elastic overshoot in between. The engine's eases run them, and so does
// anything that must know where an eased motion is without running it. Pure.
#pragma once

namespace engine::curve {

double sineIn(double t);
double sineOut(double t);
double exponentialIn(double t);
double exponentialOut(double t);
double backOut(double t);
double bounceOut(double t);
double elasticOut(double t, double period);

} // namespace engine::curve
