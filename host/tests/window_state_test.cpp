// The saved window geometry file.
#include "services/window_state.h"

#include "test_util.h"

namespace ravn::host {
namespace {

using testing::TempDir;
using testing::write_text;

TEST(WindowState, RoundTrip) {
    TempDir tmp;
    WindowStates states;
    WindowGeometry g;
    g.width = 812;
    g.height = 604;
    g.x = 40;
    g.y = -20;  // partly off screen on the left monitor
    g.maximized = true;
    states["main"] = g;
    ASSERT_TRUE(save_window_states(tmp / ".window-state.json", states));
    // 360 and 480 are the minimum width and height, as the raised case in the next test shows.
    auto back = load_window_states(tmp / ".window-state.json", 360, 480);
    ASSERT_EQ(back.count("main"), 1u);
    const auto& b = back["main"];
    EXPECT_EQ(b.width, 812);
    EXPECT_EQ(b.height, 604);
    EXPECT_EQ(b.x, 40);
    EXPECT_EQ(b.y, -20);
    EXPECT_TRUE(b.maximized);
    // fullscreen and decorated were never set on g; the reload must bring them back as false and
    // true.
    EXPECT_FALSE(b.fullscreen);
    EXPECT_TRUE(b.decorated);
}

TEST(WindowState, UnusableEntriesAreDropped) {
    // Each case gives the file text, whether "main" should survive loading, and the size it should
    // then have.
    const struct {
        const char* file;
        bool has_main;
        int width, height;
    } cases[] = {
        {"{\"main\":{\"width\":800,\"height\":600}}", true, 800, 600},
        {"{\"main\":{\"width\":100,\"height\":50}}", true, 360, 480},  // raised to the minimum
        {"{\"main\":{\"width\":0,\"height\":0,\"maximized\":true}}", false, 0, 0},
        {"{\"main\":{\"width\":\"800\",\"height\":600}}", false, 0, 0},
        {"{\"main\":{\"width\":99999999,\"height\":600}}", false, 0, 0},
        {"{\"main\":[]}", false, 0, 0},
        {"[]", false, 0, 0},
        {"{\"main\":{\"width\":800", false, 0, 0},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        write_text(tmp / "s.json", c.file);
        auto states = load_window_states(tmp / "s.json", 360, 480);
        // count is used here because operator[] on a missing key would insert an entry.
        ASSERT_EQ(states.count("main"), c.has_main ? 1u : 0u) << c.file;
        if (c.has_main) {
            EXPECT_EQ(states["main"].width, c.width) << c.file;
            EXPECT_EQ(states["main"].height, c.height) << c.file;
        }
    }
}

}  // namespace
}  // namespace ravn::host
