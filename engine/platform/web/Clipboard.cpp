// The browser build's Clipboard: navigator.clipboard, asynchronous; a page that refuses it (no
// recent gesture, no permission) says so in the console and the game goes on.
#include "engine/platform/Clipboard.h"

#include <emscripten.h>

EM_JS(int, zundra_copy_text, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText)
        return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function(error) {
        console.warn("zundra: the text could not be copied (" + error + ")");
    });
    return 1;
});

namespace engine {

bool Clipboard::setText(const std::string& text) {
    return zundra_copy_text(text.c_str()) != 0;
}

} // namespace engine
