// DailyBest: the player's best score on the daily track of the latest day played, and the replay
// of that run, kept in save.db beside the rest of the progress: "daily.day" (days since
// 1970-01-01) and "daily.score", each with a check value as DataManager keeps them
// ("daily.day.check", "daily.score.check"), and "daily.replay" (the replay's bytes in base64). A
// run of a later day replaces the record. A save never moves it back: a record in the file of a
// later day, or of the same day with a higher score (written by another game on the folder
// meanwhile), is kept, with its replay. Main thread only. Depends on the engine store, log and
// base64, DataManager's check values and the replay codec.
#pragma once

#include <cstdint>
#include <string>

class DailyBest {
public:
    static constexpr std::int32_t kNoDay = -1;
    static constexpr std::uint32_t kDaySalt = 0x2C1B3C6Du;
    static constexpr std::uint32_t kScoreSalt = 0x297A2D39u;

    // Reads the stored record; false when a value failed its check or makes no sense (it is
    // logged, and the record starts empty).
    bool load();
    // Takes the record in the file instead when it is of a later day or better (see above).
    void keepStored();
    void save() const;
    void clear();

    // The best score of the day so far; 0 for a day not kept.
    std::int32_t bestOn(std::int32_t day) const;
    // Keeps the run if it beats the day's best so far (a day begins at 0); never one of a day
    // before the one kept.
    bool record(std::int32_t day, std::int32_t score, std::string replay);

    std::int32_t day = kNoDay;
    std::int32_t score = 0;
    std::string replay;

private:
    struct Stored {
        std::int32_t day = kNoDay;
        std::int32_t score = 0;
        bool passed = true;
    };
    // `report`: say what fails its check, as a load does.
    static Stored readStored(bool report);
    static std::string readReplay(bool report, bool& passed);
};
