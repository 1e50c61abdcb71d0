#include "app/GameApp.h"

#include <gtest/gtest.h>

namespace {

// The view is made with eight bits a color channel, a 24-bit depth and an 8-bit stencil buffer.
TEST(GameApp, AsksForEightBitColorDepthAndStencil) {
    std::string error;
    const std::optional<CommandLine> commandLine = CommandLine::parse({"--headless"}, error);
    ASSERT_TRUE(commandLine) << error;
    GameApp app(*commandLine);
    app.setGLContextAttrs({5, 6, 5, 0, 0, 0});
    app.initGLContextAttrs();
    const engine::GLContextAttrs& attrs = app.getGLContextAttrs();
    EXPECT_EQ(attrs, (engine::GLContextAttrs{8, 8, 8, 8, 24, 8}));
}

} // namespace
