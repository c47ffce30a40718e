// One step of the hidden forms' fade to grey: level 0 keeps the picture, 255 makes it grey.
#pragma once

#include <QImage>
#include <QRgb>

namespace qn::info {

// The grey of the pixel (0.3 R + 0.59 G + 0.11 B, rounded, low 8 bits), mixed into each
// channel by `level` / 255; every rounding to the nearest integer, ties to even.
QRgb FadePixel(QRgb pixel, int level);
// Every pixel of `bitmap` (made 32-bit first) by FadePixel.
void FadeToGrey(QImage& bitmap, int level);

// The fade runs in this many steps of level 5 x i, one every FADE_STEP_MS.
constexpr int FADE_STEPS = 52;
constexpr int FADE_STEP_MS = 80;

}  // namespace qn::info
