// Draws every picture of the game into ASSET_DIR under the names the game loads, then the
// contact sheet preview.png, then the desktop icons into ICON_DIR as zundra-SIZE.png and the
// browser's home-screen icons into ASSET_DIR/web as icon-192.png and icon-512.png.
// Deterministic: no clock, no randomness, so two runs write identical files. Needs the display
// font (ASSET_DIR/eurof35.ttf) for the sheet's labels.
// Depends on Cairo and FreeType.
#include "AppIcon.h"
#include "Canvas.h"
#include "ColorSymbols.h"
#include "ContactSheet.h"
#include "FontFace.h"
#include "Icons.h"
#include "Paint.h"
#include "Picture.h"
#include "SkinCatalog.h"
#include "SkinPainter.h"
#include "UiPictures.h"
#include "WorldPictures.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

std::vector<Rgb> palette() {
    return {kPalette[0], kPalette[1], kPalette[2], kPalette[3]};
}

std::vector<Picture> drawPictures() {
    const Rgb cream = kPalette[0];
    std::vector<Picture> out;
    const auto add = [&](std::string file, Canvas canvas, std::vector<Rgb> tints = {},
                         std::optional<Rgb> face = std::nullopt) {
        out.push_back({std::move(file), std::move(canvas), std::move(tints), face});
    };
    add("whitepixel.png", drawWhitePixel());
    add("bg-overlay-0.png", drawBackgroundOverlay());
    add("player.png", drawPlayerFrame());
    add("platform.png", drawPlatform(), palette());
    add("platform-glow.png", drawPlatformGlow(), palette());
    add("dotted-line.png", drawDottedLine(), palette());
    add("spark.png", drawSpark(), palette());
    add("ingame-star.png", drawIngameStar());
    add("icon-star.png", drawIconStar());
    add("top-shade.png", drawTopShade());
    add("arrow90x90.png", drawArrow(), {rgb255(255, 0, 0)});
    add("selector.png", drawSelector(), {cream, kPalette[1]});
    add("btn-unlocker.png", drawUnlocker());
    add("btn-main.png", drawColorButton(), palette());
    add("btn-start.png", drawIconDisc(190, Icon::Play, 0.5), {cream});
    add("btn-retry.png", drawIconDisc(190, Icon::Retry, 0.52), {cream});
    add("btn-video.png", drawVideoButton());
    add("btn-rank.png", drawIconDisc(78, Icon::Trophy, 0.56), {cream});
    add("btn-shop.png", drawIconDisc(78, Icon::Shop, 0.56), {kPalette[1]});
    add("btn-like.png", drawLikeButton());
    add("btn-settings.png", drawIconDisc(78, Icon::Gear, 0.6), {kPalette[2]});
    add("btn-moregames.png", drawIconDisc(78, Icon::Grid, 0.5), {kPalette[3]});
    add("btn-share.png", drawIconDisc(78, Icon::Share, 0.54), {rgb255(109, 124, 234)});
    add("btn-home.png", drawIconDisc(100, Icon::Home, 0.52), {cream});
    add("btn-sound.png", drawIconDisc(150, Icon::Speaker, 0.52), {cream, gray(100 / 255.0)});
    add("btn-music.png", drawIconDisc(150, Icon::Note, 0.52), {cream, gray(100 / 255.0)});
    add("btn-cancel-small.png", drawIconDisc(100, Icon::Cross, 0.5), {kPalette[3]});
    add("btn-ok-small.png", drawIconDisc(100, Icon::Check, 0.5), {cream});
    add("app-icon.png", drawAppIcon(kWindowIconSize));
    add("btn-symbols.png", drawIconDisc(100, Icon::Symbols, 0.58), {cream, gray(100 / 255.0)});
    // Large on the colour buttons, small on the platforms and on the character's badge; dark ink,
    // shown on the sheet over a face of its colour as the game shows it.
    for (int colorIndex = 1; colorIndex <= 4; ++colorIndex) {
        const std::string name = "symbol-" + std::to_string(colorIndex);
        const Rgb face = kPalette[colorIndex - 1];
        add(name + ".png", drawColorSymbol(colorIndex, 80, 56, 9), {}, face);
        add(name + "-small.png", drawColorSymbol(colorIndex, 24, 17, 3.0), {}, face);
    }
    add("symbol-badge.png", drawSymbolBadge(), palette());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: assetgen_pictures ASSET_DIR ICON_DIR\n";
        return 2;
    }
    try {
        const fs::path out = argv[1];
        fs::create_directories(out);
        const std::vector<Picture> pictures = drawPictures();
        for (const auto& p : pictures) {
            p.canvas.writePng(out / p.file);
        }
        std::vector<Canvas> skins;
        for (std::size_t i = 0; i < skinCatalog().size(); ++i) {
            skins.push_back(SkinPainter(skinCatalog()[i]).paint());
            if (skins.back().touchesBorder()) {
                std::cerr << "warning: skin " << i << " touches its border\n";
            }
            skins.back().writePng(out / ("player-" + std::to_string(i) + ".png"));
        }
        const FontFace font(out / "eurof35.ttf");
        {
            const ContactSheet sheet(pictures, skins, font);
            sheet.render().writePng(out / "preview.png");
        }
        std::cout << "wrote " << pictures.size() + skins.size() + 1 << " pictures to "
                  << out.string() << '\n';
        const fs::path icons = argv[2];
        fs::create_directories(icons);
        for (const int size : kAppIconSizes) {
            drawAppIcon(size).writePng(icons / ("zundra-" + std::to_string(size) + ".png"));
        }
        std::cout << "wrote " << kAppIconSizes.size() << " icons to " << icons.string() << '\n';
        // The browser build's home-screen icons, the sizes a web app manifest asks for.
        fs::create_directories(out / "web");
        for (const int size : {192, 512}) {
            drawAppIcon(size).writePng(out / "web" / ("icon-" + std::to_string(size) + ".png"));
        }
    } catch (const std::exception& error) {
        std::cerr << "assetgen_pictures: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
