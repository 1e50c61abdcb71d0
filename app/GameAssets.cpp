/*
 * Supplies the two lists main() passes to AssetPaths::find(): the file names and the folders to
 * try. Both are put together without touching the disk, so a name or folder listed here may turn
 * out not to exist.
 */
#include "app/GameAssets.h"

#include "data/DataManager.h"

#include <algorithm>

std::vector<std::string> GameAssets::files() {
    // Paths are relative to the asset folder. The sound names also stand in kSfxSounds and
    // SoundManager::kMusicFile, so renaming one means changing both places.
    std::vector<std::string> files = {
        "whitepixel.png",    "bg-overlay-0.png",  "player.png",
        "platform.png",      "platform-glow.png", "dotted-line.png",
        "spark.png",         "ingame-star.png",   "icon-star.png",
        "top-shade.png",     "arrow90x90.png",    "selector.png",
        "btn-unlocker.png",  "btn-main.png",      "btn-start.png",
        "btn-retry.png",     "btn-video.png",     "btn-rank.png",
        "btn-shop.png",      "btn-like.png",      "btn-settings.png",
        "btn-moregames.png", "btn-share.png",     "btn-home.png",
        "btn-sound.png",     "btn-music.png",     "btn-cancel-small.png",
        "btn-ok-small.png",  "thump.mp3",         "tsk.mp3",
        "clap.mp3",          "bling1.mp3",        "chiang.mp3",
        "bgm-1.mp3",         "eurof35.ttf",       "fonts/arial.ttf",
    };
    // The window's own icon.
    files.emplace_back("app-icon.png");
    // The colour-blind assist's switch, badge and symbols.
    files.insert(files.end(), {"btn-symbols.png", "symbol-badge.png", "symbol-1.png",
                               "symbol-2.png", "symbol-3.png", "symbol-4.png", "symbol-1-small.png",
                               "symbol-2-small.png", "symbol-3-small.png", "symbol-4-small.png"});
    // Skins count from 0: a count of 3 would add player-0.png to player-2.png.
    for (int skin = 0; skin < DataManager::kSkinCount; ++skin) {
        files.push_back("player-" + std::to_string(skin) + ".png");
    }
    return files;
}

std::vector<std::filesystem::path> GameAssets::candidates(const std::string& assetsOption,
                                                          const std::filesystem::path& exeFolder) {
    // A folder named by the user is the sole candidate, so a mistyped one is not hidden by falling
    // back to the installed assets.
    if (!assetsOption.empty()) {
        return {assetsOption};
    }
    std::vector<std::filesystem::path> folders;
    // With an empty exeFolder, "assets" would be looked up in the current directory.
    if (!exeFolder.empty()) {
        // Normalizing turns a path like /opt/bin/../share into /opt/share, so the comparison below
        // can recognize the same folder and not list it twice.
        folders.push_back((exeFolder / ZUNDRA_RELATIVE_DATA_DIR).lexically_normal());
        folders.push_back((exeFolder / "assets").lexically_normal());
    }
    const std::filesystem::path configured(ZUNDRA_INSTALL_DATA_DIR);
    if (std::find(folders.begin(), folders.end(), configured) == folders.end()) {
        folders.push_back(configured);
    }
    return folders;
}
