/*
 * Sorts a run into human or one of two machine patterns. of() tests for stacked presses first,
 * since that needs only the replay, then reduces the presses to deciding leads and measures how
 * tightly they cluster. Too few leads count as human.
 */
#include "server/PressTiming.h"

#include <algorithm>

std::vector<double> PressTiming::decidingLeads(const Replay& replay,
                                               const std::vector<double>& landings) {
    std::vector<double> leads;
    const std::size_t count = std::min(replay.presses.size(), landings.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Presses made during one hop share its landing, and only the last counts: landings 1.0,
        // 1.0, 1.6 keep the second and third.
        const bool lastBeforeLanding = i + 1 == count || landings[i + 1] != landings[i];
        const double lead = landings[i] - replay.timeOf(replay.presses[i].tick);
        if (lastBeforeLanding && lead > 0.0) {
            leads.push_back(lead);
        }
    }
    return leads;
}

bool PressTiming::isStacked(const Replay& replay) {
    const std::vector<ReplayPress>& presses = replay.presses;
    if (presses.size() < kMinPresses) {
        return false;
    }
    std::size_t stacked = 0;
    for (std::size_t i = 1; i < presses.size(); ++i) {
        // Each press is compared with the one before, so three on one tick count as two.
        stacked += presses[i].tick == presses[i - 1].tick ? 1 : 0;
    }
    return static_cast<double>(stacked) >= kStackedShare * static_cast<double>(presses.size());
}

PressTiming::Verdict PressTiming::of(const Replay& replay, const std::vector<double>& landings) {
    if (isStacked(replay)) {
        return Verdict::Stacked;
    }
    const std::vector<double> leads = decidingLeads(replay, landings);
    if (leads.size() < kMinDecidingPresses) {
        return Verdict::Human;
    }
    return sameLeadShare(leads) >= kSameLeadShare ? Verdict::SameLead : Verdict::Human;
}

double PressTiming::sameLeadShare(std::vector<double> leads) {
    if (leads.empty()) {
        return 0.0;
    }
    std::sort(leads.begin(), leads.end());
    std::size_t most = 0;
    std::size_t first = 0;
    // With the leads sorted, a window slides over them and first never moves back. Leads of 0.100,
    // 0.101 and 0.105 give a best window of two, a share of 2/3.
    for (std::size_t last = 0; last < leads.size(); ++last) {
        while (leads[last] - leads[first] > kSameLeadWindow) {
            ++first;
        }
        most = std::max(most, last - first + 1);
    }
    return static_cast<double>(most) / static_cast<double>(leads.size());
}
