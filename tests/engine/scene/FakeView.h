// FakeView / FakeRenderer: a display for scene tests that records what is drawn. Pictures have a
// per-file size (64 x 64 unless set); text is 10 points wide per character and fontSize tall per
// line. No SDL.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

// A texture without pixels. Its name is what the renderer writes into the draw log.
class FakeTexture : public Texture {
public:
    FakeTexture(Size size, std::string name) : size_(size), name_(std::move(name)) {}
    Size getSize() const override { return size_; }
    bool isPlaceholder() const override { return false; }
    const std::string& name() const { return name_; }

private:
    Size size_;
    std::string name_;
};

// One recorded renderer call. The fields a call has no use for keep their defaults: corners are
// filled for textures and rect for fills and clips.
struct DrawCall {
    std::string what; // picture file, "text:<text>", "fill", "clip", "unclip"
    Vec2 corners[4];
    Rect rect;
    Color4B color;
};

class FakeRenderer : public Renderer {
public:
    // Sizes a test sets by file name before the picture is loaded; a texture copies its size, so
    // later changes do not reach it.
    std::map<std::string, Size> sizes;
    std::vector<DrawCall> calls;
    int textRenders = 0;

    std::shared_ptr<Texture> loadTexture(const std::string& file) override {
        // Uses find rather than operator[], which would add an empty size for each unknown file
        // and so defeat the 64 x 64 default.
        const auto found = sizes.find(file);
        return std::make_shared<FakeTexture>(found != sizes.end() ? found->second : Size(64, 64),
                                             file);
    }
    std::shared_ptr<Texture> renderText(const TextStyle& style, const std::string& text) override {
        // Counted before the check for empty text, so requests that yield no texture are included.
        ++textRenders;
        if (text.empty()) {
            return nullptr;
        }
        int lines = 1;
        std::size_t longest = 0;
        std::size_t current = 0;
        // Finds the longest line and the number of lines. "ab\nabc" at font size 20 gives 2 lines
        // and a longest of 3, so 30 x 40. It counts bytes, so a two-byte UTF-8 character is 20
        // wide.
        for (const char ch : text) {
            if (ch == '\n') {
                ++lines;
                current = 0;
            } else {
                longest = std::max(longest, ++current);
            }
        }
        return std::make_shared<FakeTexture>(
            Size(10.0f * static_cast<float>(longest), style.fontSize * static_cast<float>(lines)),
            "text:" + text);
    }
    void drawTexture(const Texture& texture, const Vec2 (&corners)[4], Color4B color) override {
        DrawCall call;
        // The cast is unchecked: a texture drawn here must be a FakeTexture, as those made by this
        // renderer are.
        call.what = static_cast<const FakeTexture&>(texture).name();
        for (int i = 0; i < 4; ++i) {
            call.corners[i] = corners[i];
        }
        call.color = color;
        calls.push_back(call);
    }
    void fillRect(const Rect& rect, Color4B color) override {
        DrawCall call;
        call.what = "fill";
        call.rect = rect;
        call.color = color;
        calls.push_back(call);
    }
    void pushClip(const Rect& rect) override {
        DrawCall call;
        call.what = "clip";
        call.rect = rect;
        calls.push_back(call);
    }
    void popClip() override { calls.push_back(DrawCall{"unclip", {}, {}, {}}); }

    // Gives the calls in drawing order, back to front, with fills and clips among the pictures.
    std::vector<std::string> drawnNames() const {
        std::vector<std::string> names;
        for (const auto& call : calls) {
            names.push_back(call.what);
        }
        return names;
    }
};

class FakeView : public View {
public:
    FakeRenderer renderer;
    // Plain public fields, so a test can change the visible area at any point and the getters
    // report it from then on.
    Vec2 visibleOrigin;
    Size visibleSize{640, 1136};
    Size designSize{640, 1136};
    int frames = 0;
    bool inFrame = false;

    Size getFrameSize() const override { return visibleSize; }
    // Stores the size and ignores the policy; the visible area stays as the test set it.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy) override {
        designSize = Size(width, height);
    }
    Size getDesignResolutionSize() const override { return designSize; }
    Vec2 getVisibleOrigin() const override { return visibleOrigin; }
    Size getVisibleSize() const override { return visibleSize; }
    Renderer& getRenderer() override { return renderer; }
    void beginFrame(Color4B) override {
        inFrame = true;
        // Cleared at the start of a frame and not at its end, so a test can still read what the
        // last frame drew.
        renderer.calls.clear();
    }
    void endFrame() override {
        inFrame = false;
        ++frames;
    }
    // Records where the frame was when it was read, and how much of it was drawn.
    bool saveFrame(const std::string& path) override {
        // Writes no file. It keeps the state at the moment of the call, since endFrame resets
        // inFrame and the next frame clears the calls.
        saved.push_back({path, inFrame, renderer.calls.size()});
        return true;
    }
    struct Save {
        std::string path;
        bool inFrame;
        std::size_t drawCalls;
    };
    std::vector<Save> saved;
    // Delivers no events.
    void pollEvents(std::vector<InputEvent>&) override {}
};

} // namespace engine::testing
