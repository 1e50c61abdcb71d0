// SkinDesign: the parts one character skin is assembled from. Every skin shares the family look
// (a soft body with a dark outline, small feet, a dark face) and differs in body, ears, headwear,
// eyes, mouth and marks. Plain data, no dependencies.
#pragma once

namespace assetgen {

enum class Body { Round, Square, Egg, Bean, Ghost, Pear, Cloud, Onigiri, Orb, Tall };
enum class Ears { None, Cat, Bunny, Bear, Mouse, Floppy, Fox, Fins, Leaves };
enum class Headwear {
    None,
    Antenna,
    Horns,
    Unicorn,
    Antlers,
    TopHat,
    Crown,
    Cap,
    Beanie,
    Party,
    Witch,
    Sprout,
    Bow,
    Halo,
    Crest,
    Propeller,
    Flame,
    Tuft,
    Chef,
};
enum class Eyes { Dots, Big, Happy, Sleepy, Cyclops, Angry, Wink, Shades, Glasses, Stars, Dizzy };
enum class Mouth { Smile, Open, Tongue, Fang, Oh, Teeth, Cat, Beak, Flat, Mustache, Grin };
enum class Mark { None, Cheeks, Belly, Spots, Stripes, Scarf, BowTie, Wings, Patch, Bandana };

struct SkinDesign {
    const char* name;
    Body body;
    Ears ears;
    Headwear headwear;
    Eyes eyes;
    Mouth mouth;
    Mark mark;
    // Stars drawn on the body: the seven orb skins carry one to seven.
    int orbStars = 0;
};

} // namespace assetgen
