// Base64: what the replays travel and are kept in.
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Base64Test, RoundTripsAnyBytesAndRefusesAnythingElse) {
    std::string bytes;
    // The string grows by one byte per pass, so lengths 1 to 256 meet each padding case.
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
        EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
    }
    EXPECT_EQ(Base64::encode("Zun"), "WnVu");
    EXPECT_EQ(Base64::encode("Zu"), "WnU=");
    EXPECT_EQ(Base64::decode("WnU="), "Zu");
    // Bad length, characters outside the alphabet and padding before the end must all be refused.
    for (const char* bad : {"WnU", "Wn U", "Wn=U", "=nUu", "WnU==nUu", "Wn\nU", "W*Uu"}) {
        EXPECT_FALSE(Base64::decode(bad)) << bad;
    }
}

} // namespace
} // namespace engine
