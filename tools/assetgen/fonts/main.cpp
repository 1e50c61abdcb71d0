// Copies the game's two fonts and their licenses from Debian's font packages into assets/:
// Dosis ExtraBold (fonts-dosis) as the display face "eurof35.ttf" and Liberation Sans Regular
// (fonts-liberation2) as "fonts/arial.ttf". Exits non-zero when a package is missing.
// Depends only on the C++ standard library.
#include <array>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct FontCopy {
    const char* source;
    const char* target;
};

// Each font travels with the Debian copyright file of its package, which holds the full OFL.
constexpr std::array kCopies{
    FontCopy{"/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf", "eurof35.ttf"},
    FontCopy{"/usr/share/doc/fonts-dosis/copyright", "eurof35-LICENSE.txt"},
    FontCopy{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "fonts/arial.ttf"},
    FontCopy{"/usr/share/doc/fonts-liberation2/copyright", "fonts/arial-LICENSE.txt"},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: assetgen_fonts ASSET_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    for (const auto& copy : kCopies) {
        const fs::path target = out / copy.target;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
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
