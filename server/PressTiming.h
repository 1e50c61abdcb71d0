// PressTiming: runs whose presses keep a timing no person keeps, which stay off the public board
// however genuine their score. A press decides a hop when it is the last before the landing,
// and its lead is the time from the press to that landing. Two patterns are flagged:
// - one lead for nearly every hop: kSameLeadShare or more of at least kMinDecidingPresses
//   deciding presses have leads within kSameLeadWindow of each other, as a program pressing on a
//   timer does (the game's own built-in player settles every color a fixed time before the
//   landing, give or take the millisecond its tap takes); a hand's leads spread over tens of
//   milliseconds and over several display frames;
// - presses stacked on one instant: kStackedShare or more of at least kMinPresses presses come
//   at the same microsecond as the one before, which no finger does and which only makes a
//   replay more costly to play.
// A program that presses with a person's spread passes; this only catches the plain ones.
// Pure; any thread. Depends on Replay.
#pragma once

#include "gameplay/run/Replay.h"

#include <vector>

class PressTiming {
public:
    static constexpr std::size_t kMinDecidingPresses = 12;
    static constexpr double kSameLeadShare = 0.9;
    static constexpr double kSameLeadWindow = 0.002;
    static constexpr std::size_t kMinPresses = 12;
    static constexpr double kStackedShare = 1.0 / 3.0;

    enum class Verdict { Human, SameLead, Stacked };

    // landings: for each press of the replay, when the hop in flight at it lands.
    static Verdict of(const Replay& replay, const std::vector<double>& landings);
    // The stacked presses alone, which the replay shows before it is played: such a run is
    // turned away without costing the judge its time.
    static bool isStacked(const Replay& replay);
    // The leads of the deciding presses, in seconds, in the order of their landings.
    static std::vector<double> decidingLeads(const Replay& replay,
                                             const std::vector<double>& landings);
    // The largest share of the leads that lie within kSameLeadWindow of each other.
    static double sameLeadShare(std::vector<double> leads);
};
