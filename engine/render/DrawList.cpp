/*
 * Builds a frame as two vectors, the runs and four vertices per quad, where a run names its slice
 * by first and count. begin() empties both, add() appends, and markLastAsBackdrop() must follow
 * the add() of its quad. Slices are contiguous from quad 0, so sameStart() and copyStart() find
 * where a prefix ends from its last run.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>

namespace engine {

void DrawList::begin(Size output, Color4B clear) {
    output_ = output;
    clear_ = clear;
    runs_.clear();
    vertices_.clear();
}

void DrawList::add(const DrawRun& run, const SDL_Vertex (&quad)[4]) {
    // drawsLike() compares kinds too, so a plain quad never joins a backdrop.
    if (runs_.empty() || run.kind != RunKind::Plain || !runs_.back().drawsLike(run)) {
        DrawRun next = run;
        next.first = quadCount();
        next.count = 0;
        runs_.push_back(next);
    }
    runs_.back().count += 1;
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
}

// Needs at least one quad in the list. A last run with first 4 and count 3 shrinks to count 2, and
// a new run takes first 6, count 1; the vertices stay where they are.
void DrawList::markLastAsBackdrop() {
    DrawRun& last = runs_.back();
    if (last.count > 1) {
        last.count -= 1;
        DrawRun alone = last;
        alone.first = last.first + last.count;
        alone.count = 1;
        runs_.push_back(alone);
    }
    // Read back() again: push_back may have moved the runs, leaving `last` dangling.
    runs_.back().kind = RunKind::Backdrop;
}

std::size_t DrawList::backdropRuns() const {
    const auto plain = std::find_if(runs_.begin(), runs_.end(),
                                    [](const DrawRun& r) { return r.kind == RunKind::Plain; });
    return static_cast<std::size_t>(plain - runs_.begin());
}

bool DrawList::sameStart(const DrawList& other, std::size_t runs) const {
    if (runs > runs_.size() || runs > other.runs_.size() || !(output_ == other.output_) ||
        !(clear_ == other.clear_)) {
        return false;
    }
    for (std::size_t i = 0; i < runs; ++i) {
        const DrawRun& a = runs_[i];
        const DrawRun& b = other.runs_[i];
        if (!a.drawsLike(b) || a.first != b.first || a.count != b.count) {
            return false;
        }
    }
    // Without this, runs - 1 would wrap around.
    if (runs == 0) {
        return true;
    }
    const DrawRun& last = runs_[runs - 1];
    const std::size_t bytes =
        static_cast<std::size_t>(last.first + last.count) * 4 * sizeof(SDL_Vertex);
    return std::memcmp(vertices_.data(), other.vertices_.data(), bytes) == 0;
}

bool DrawList::operator==(const DrawList& other) const {
    return runs_.size() == other.runs_.size() && quadCount() == other.quadCount() &&
           sameStart(other, runs_.size());
}

void DrawList::copyStart(const DrawList& from, std::size_t runs) {
    runs = std::min(runs, from.runs_.size());
    output_ = from.output_;
    clear_ = from.clear_;
    runs_.assign(from.runs_.begin(), from.runs_.begin() + static_cast<std::ptrdiff_t>(runs));
    const std::size_t quads =
        runs == 0 ? 0 : static_cast<std::size_t>(runs_.back().first + runs_.back().count);
    vertices_.assign(from.vertices_.begin(),
                     from.vertices_.begin() + static_cast<std::ptrdiff_t>(quads * 4));
}

} // namespace engine
