// Makes the game's two fonts from Debian's font packages and writes them, with their licenses, to
// assets/: Dosis ExtraBold (fonts-dosis) as the display face "eurof35.ttf" and Liberation Sans
// Regular (fonts-liberation2) as "fonts/arial.ttf". Each is cut (HarfBuzz's subsetter) to the
// characters the game can show in it, which makes them a small part of their whole size: the
// display face to what the game's own texts use, the body face to those and every letter a
// player's name on the leaderboard may hold (Latin, Greek, Cyrillic; see data/DisplayName). The
// outlines, hinting, metrics and kerning of the kept characters are the fonts' own, so text looks
// as it did. A cut font is a modified version under the SIL Open Font License, which may not carry
// the Reserved Font Names: the cut keeps the copyright and license records of its name table and
// drops the names. Exits non-zero when a package is missing or a font does not cut.
// Depends on the C++ standard library and libharfbuzz-subset.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <hb-subset.h>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Range = std::pair<std::uint32_t, std::uint32_t>;

// The game's own texts: printable ASCII and the banner's middle dot.
const std::vector<Range> kGameTexts = {{0x20, 0x7E}, {0xB7, 0xB7}};
// And a player's name: the letters DisplayName lets through, with the punctuation that typed or
// pasted text brings along (dashes, quotes, the ellipsis).
const std::vector<Range> kNames = {{0xA0, 0x24F},    {0x370, 0x3FF},   {0x400, 0x45F},
                                   {0x2013, 0x2014}, {0x2018, 0x201D}, {0x2022, 0x2022},
                                   {0x2026, 0x2026}};

struct FontCut {
    const char* source;
    const char* target;
    std::vector<Range> characters;
};

struct LicenseCopy {
    const char* source;
    const char* target;
};

std::vector<Range> join(std::vector<Range> a, const std::vector<Range>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::array kFonts{
    FontCut{"/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf", "eurof35.ttf", kGameTexts},
    FontCut{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "fonts/arial.ttf",
            join(kGameTexts, kNames)},
};

// Each font travels with the Debian copyright file of its package, which holds the full OFL.
constexpr std::array kLicenses{
    LicenseCopy{"/usr/share/doc/fonts-dosis/copyright", "eurof35-LICENSE.txt"},
    LicenseCopy{"/usr/share/doc/fonts-liberation2/copyright", "fonts/arial-LICENSE.txt"},
};

// Name records kept: the copyright notice, the license and its address.
constexpr std::array<unsigned, 3> kKeptNames{0, 13, 14};

bool cut(const FontCut& font, const fs::path& target) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(font.source);
    if (blob == nullptr) {
        std::cerr << "assetgen_fonts: cannot read " << font.source
                  << "; install fonts-dosis and fonts-liberation2\n";
        return false;
    }
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (const auto& [first, last] : font.characters) {
        hb_set_add_range(unicodes, first, last);
    }
    hb_set_t* names = hb_subset_input_set(input, HB_SUBSET_SETS_NAME_ID);
    hb_set_clear(names);
    for (const unsigned id : kKeptNames) {
        hb_set_add(names, id);
    }
    // A character the font lacks shows as the font's own box, not as nothing.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    hb_face_t* subset = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    if (subset == nullptr) {
        std::cerr << "assetgen_fonts: " << font.source << " does not cut\n";
        return false;
    }
    hb_blob_t* result = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(result, &length);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(length));
    const bool written = static_cast<bool>(out);
    hb_blob_destroy(result);
    hb_face_destroy(subset);
    if (!written) {
        std::cerr << "assetgen_fonts: cannot write " << target.string() << '\n';
    }
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: assetgen_fonts ASSET_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    for (const auto& font : kFonts) {
        const fs::path target = out / font.target;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (!cut(font, target)) {
            return 1;
        }
        std::cout << "wrote " << target.string() << '\n';
    }
    for (const auto& copy : kLicenses) {
        const fs::path target = out / copy.target;
        std::error_code error;
        fs::copy_file(copy.source, target, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::cerr << "assetgen_fonts: cannot copy " << copy.source << " (" << error.message()
                      << "); install fonts-dosis and fonts-liberation2\n";
            return 1;
        }
        std::cout << "wrote " << target.string() << '\n';
    }
    return 0;
}
