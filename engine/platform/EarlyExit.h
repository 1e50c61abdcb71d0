// EarlyExit: a program that ends before its frame loop runs (a refused option, no asset folder)
// passes its exit status through here. Natively that is all; in a page, where returning from main
// tells the page nothing, it also reaches the page's Module.onGameExit, which can then say why on
// the page. Depends on the standard library (and, in the browser, on emscripten).
#pragma once

namespace engine {

class EarlyExit {
public:
    // Returns `status`, for main to return.
    static int report(int status);
};

} // namespace engine
