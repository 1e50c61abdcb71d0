// Biquad: a second-order filter section (RBJ cookbook low-pass, high-pass and band-pass),
// processing one sample at a time. No dependencies beyond the standard library.
#pragma once

namespace assetgen {

class Biquad {
public:
    static Biquad lowPass(double frequency, double q);
    static Biquad highPass(double frequency, double q);
    static Biquad bandPass(double frequency, double q);

    float process(float x);

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

} // namespace assetgen
