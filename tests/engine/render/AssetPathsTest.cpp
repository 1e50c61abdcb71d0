#include "engine/render/AssetPaths.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AssetPaths, ResolvesAgainstTheRoot) {
    AssetPaths::setRoot("/opt/zundra/assets/");
    EXPECT_EQ(AssetPaths::resolve("player-3.png"), "/opt/zundra/assets/player-3.png");
    EXPECT_EQ(AssetPaths::resolve("fonts/arial.ttf"), "/opt/zundra/assets/fonts/arial.ttf");
    EXPECT_EQ(AssetPaths::resolve("/tmp/x.png"), "/tmp/x.png");
    AssetPaths::setRoot("");
    EXPECT_EQ(AssetPaths::resolve("player-3.png"), "player-3.png");
}

} // namespace
} // namespace engine
