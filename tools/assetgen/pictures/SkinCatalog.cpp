/*
 * Holds the fixed table that maps a gallery position to the recipe of parts for one character.
 * Callers get a read-only reference to one shared array, and a skin's number is simply its index
 * in it. A row selects enum values and nothing more; the geometry behind a value such as Body::Egg
 * lives in SkinPainter, so a new combination of existing parts needs no drawing code. Inserting,
 * removing or moving a row renumbers the skins that shift with it.
 */
#include "SkinCatalog.h"

namespace assetgen {

// The array is a function-local static: it is initialised once, is not copied on a call, and the
// returned reference stays valid until the program ends.
const std::array<SkinDesign, kSkinCount>& skinCatalog() {
    using B = Body;
    using E = Ears;
    using H = Headwear;
    using Y = Eyes;
    using M = Mouth;
    using K = Mark;
    // Values follow the field order of SkinDesign: name, body, ears, headwear, eyes, mouth, mark,
    // stars. A row without an eighth value gets the default of 0 stars, as Zun does. One row more
    // than kSkinCount does not compile, but one fewer does and leaves a last entry with a null
    // name, so the constant and the rows have to change together.
    static const std::array<SkinDesign, kSkinCount> catalog{{
        {"Zun", B::Round, E::None, H::Tuft, Y::Big, M::Smile, K::Cheeks},
        {"Kit", B::Round, E::Cat, H::None, Y::Big, M::Cat, K::None},
        {"Hop", B::Egg, E::Bunny, H::None, Y::Dots, M::Teeth, K::Belly},
        {"Bruno", B::Bean, E::Bear, H::None, Y::Dots, M::Smile, K::Belly},
        {"Pip", B::Round, E::Mouse, H::None, Y::Big, M::Oh, K::Cheeks},
        {"Beep", B::Square, E::None, H::Antenna, Y::Glasses, M::Flat, K::None},
        {"Boo", B::Ghost, E::None, H::None, Y::Big, M::Open, K::Cheeks},
        {"Sir Hopsalot", B::Egg, E::None, H::TopHat, Y::Dots, M::Mustache, K::BowTie},
        {"Ember", B::Pear, E::None, H::Flame, Y::Happy, M::Grin, K::None},
        {"Sprig", B::Bean, E::None, H::Sprout, Y::Sleepy, M::Smile, K::Cheeks},
        {"Rex", B::Tall, E::None, H::Crest, Y::Angry, M::Fang, K::Belly},
        {"Orb One", B::Orb, E::None, H::None, Y::Dots, M::Smile, K::None, 1},
        {"Tux", B::Egg, E::None, H::None, Y::Big, M::Beak, K::Belly},
        {"Orb Two", B::Orb, E::None, H::Halo, Y::Happy, M::Smile, K::None, 2},
        {"Nimbus", B::Cloud, E::None, H::None, Y::Sleepy, M::Oh, K::Cheeks},
        {"Rusty", B::Round, E::Floppy, H::None, Y::Dots, M::Tongue, K::Bandana},
        {"Imp", B::Round, E::None, H::Horns, Y::Angry, M::Grin, K::None},
        {"Orb Three", B::Orb, E::Cat, H::None, Y::Big, M::Cat, K::None, 3},
        {"Majesty", B::Pear, E::None, H::Crown, Y::Sleepy, M::Smile, K::Scarf},
        {"Sparkle", B::Round, E::None, H::Unicorn, Y::Stars, M::Smile, K::Cheeks},
        {"Fennec", B::Onigiri, E::Fox, H::None, Y::Dots, M::Cat, K::Belly},
        {"Scout", B::Square, E::None, H::Cap, Y::Wink, M::Grin, K::None},
        {"Moose", B::Bean, E::None, H::Antlers, Y::Dots, M::Flat, K::None},
        {"Orb Four", B::Orb, E::None, H::Antenna, Y::Glasses, M::Flat, K::None, 4},
        {"Cosy", B::Egg, E::None, H::Beanie, Y::Happy, M::Smile, K::Scarf},
        {"Party Pal", B::Round, E::None, H::Party, Y::Dizzy, M::Tongue, K::None},
        {"Hex", B::Ghost, E::None, H::Witch, Y::Wink, M::Fang, K::None},
        {"Finn", B::Bean, E::Fins, H::None, Y::Big, M::Oh, K::Stripes},
        {"Chef Roll", B::Tall, E::None, H::Chef, Y::Happy, M::Mustache, K::None},
        {"Orb Five", B::Orb, E::Bunny, H::None, Y::Dots, M::Teeth, K::None, 5},
        {"Onigiri", B::Onigiri, E::None, H::None, Y::Sleepy, M::Smile, K::Patch},
        {"Orb Six", B::Orb, E::None, H::Bow, Y::Big, M::Smile, K::Cheeks, 6},
        {"Whirly", B::Square, E::None, H::Propeller, Y::Big, M::Open, K::Stripes},
        {"Cyclo", B::Egg, E::None, H::Antenna, Y::Cyclops, M::Grin, K::Spots},
        {"Cool Cat", B::Round, E::Cat, H::None, Y::Shades, M::Smile, K::BowTie},
        {"Bat", B::Round, E::Fox, H::None, Y::Angry, M::Fang, K::Wings},
        {"Leafy", B::Pear, E::Leaves, H::Bow, Y::Happy, M::Cat, K::Cheeks},
        {"Orb Seven", B::Orb, E::None, H::Crown, Y::Stars, M::Grin, K::None, 7},
        {"Dragon", B::Tall, E::Fins, H::Horns, Y::Angry, M::Fang, K::Spots},
    }};
    return catalog;
}

} // namespace assetgen
