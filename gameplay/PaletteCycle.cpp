/*
 * Builds the endless tint action from four steps of 0.1 s, so a full turn takes 0.4 s and color 4
 * leads back into color 1.
 */
#include "gameplay/PaletteCycle.h"

#include "engine/action/ColorActions.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "gameplay/PaletteColor.h"

engine::Action* paletteColorCycle() {
    using engine::TintTo;
    constexpr double kStep = 0.1;
    return engine::RepeatForever::create(engine::Sequence::create(
        TintTo::create(kStep, paletteColor(1)), TintTo::create(kStep, paletteColor(2)),
        TintTo::create(kStep, paletteColor(3)), TintTo::create(kStep, paletteColor(4))));
}
