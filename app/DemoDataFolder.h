// DemoDataFolder: a fresh, empty data folder for demo play when no --data-dir names one, so a
// demo never reads or changes the player's own save, nor sends its runs with the player's id.
// It is made below the system's temporary folder ($TMPDIR, else /tmp) and removed with
// everything in it when the object goes; a game that is killed leaves it there. In the browser
// the page never returns from the game, so the folder goes with the page's memory instead.
// Depends on POSIX mkdtemp and std::filesystem.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class DemoDataFolder {
public:
    // Nothing, with `error` set, when no folder could be made.
    static std::optional<DemoDataFolder> create(std::string& error);

    DemoDataFolder(DemoDataFolder&& other) noexcept;
    DemoDataFolder& operator=(DemoDataFolder&&) = delete;
    DemoDataFolder(const DemoDataFolder&) = delete;
    DemoDataFolder& operator=(const DemoDataFolder&) = delete;
    ~DemoDataFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    explicit DemoDataFolder(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
};
