/*
 * Forwards presenting and polling to the window and runs the optional hooks around them, on the
 * caller's thread.
 */
#include "ObservedView.h"

ObservedView::ObservedView(std::unique_ptr<engine::WindowView> window, Hooks hooks)
    : window_(std::move(window)), hooks_(std::move(hooks)) {}

void ObservedView::endFrame() {
    if (hooks_.beforePresent) {
        hooks_.beforePresent(*window_);
    }
    window_->endFrame();
    if (hooks_.presented) {
        hooks_.presented();
    }
}

void ObservedView::pollEvents(std::vector<engine::InputEvent>& out) {
    const std::size_t before = out.size();
    window_->pollEvents(out);
    if (hooks_.polled) {
        // Passes on only what this poll appended, not events already in out.
        hooks_.polled({out.begin() + static_cast<std::ptrdiff_t>(before), out.end()});
    }
}
