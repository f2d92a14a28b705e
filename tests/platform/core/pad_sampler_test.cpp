#include <gtest/gtest.h>

#include <string>

#include "platform/core/pad_sampler.hpp"

using namespace plat;

namespace {

// Bits of the standard layout by index.
constexpr PadSampler::Held A = 1u << 0, B = 1u << 1, LT = 1u << 6, START = 1u << 9, UP = 1u << 12,
                           RIGHT = 1u << 15, GUIDE = 1u << 16, PAST = 1u << 20;

std::function<void(InputEvent)> into(std::string& out) {
    return [&out](InputEvent e) {
        EXPECT_EQ(e.type, InputEvent::Type::PadButton);
        out += (out.empty() ? "" : " ") + std::to_string(int(e.pad_button)) + (e.pressed ? "+" : "-");
    };
}

std::string events_of(PadSampler& s, const std::vector<PadSampler::Held>& held) {
    std::vector<PadSampler::Pad> pads;
    for (PadSampler::Held h : held) pads.push_back({h, 0, 0});
    std::string out;
    s.sample(pads, into(out));
    return out;
}

}  // namespace

TEST(PadSampler, StandardLayoutIndices) {
    struct Case { int index; PadButton button; };
    const Case cases[] = {
        {0, PadButton::A}, {1, PadButton::B}, {2, PadButton::X}, {3, PadButton::Y},
        {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder}, {6, PadButton::None}, {7, PadButton::None},
        {8, PadButton::Back}, {9, PadButton::Start}, {10, PadButton::LeftStick}, {11, PadButton::RightStick},
        {12, PadButton::DpadUp}, {13, PadButton::DpadDown}, {14, PadButton::DpadLeft}, {15, PadButton::DpadRight},
        {16, PadButton::Guide}, {17, PadButton::None}, {-1, PadButton::None}, {64, PadButton::None},
    };
    for (const Case& c : cases) EXPECT_EQ(standard_pad_button(c.index), c.button) << "index " << c.index;
}

TEST(PadSampler, EachChangeIsOneEventAndAHeldButtonIsNotRepeated) {
    // PadButton values: A 1, B 2, Start 7, DpadUp 12, DpadRight 15, Guide 6.
    struct Step { std::vector<PadSampler::Held> pads; const char* events; };
    const Step steps[] = {
        {{}, ""},
        {{A}, "1+"},
        {{A}, ""},                          // held: no repeat
        {{A | UP}, "12+"},
        {{UP | START}, "1- 7+"},
        {{LT | PAST}, "7- 12-"},            // a trigger and a button past the layout are no events
        {{0, B}, "2+"},                     // B on a second pad...
        {{0, B | RIGHT | GUIDE}, "15+ 6+"},
        {{A}, "1+ 2- 15- 6-"},              // ...which goes away: its buttons are released
        {{}, "1-"},                         // no pads at all
    };
    PadSampler s;
    int n = 0;
    for (const Step& step : steps) EXPECT_EQ(events_of(s, step.pads), step.events) << "step " << n++;
}

TEST(PadSampler, TwoPadsHoldingTheSameButtonEachReportIt) {
    PadSampler s;
    EXPECT_EQ(events_of(s, {A, A}), "1+ 1+");
    EXPECT_EQ(events_of(s, {0, A}), "1-");
}

TEST(StickWays, OneWayAtATimeWithRoomBeforeItLetsGo) {
    // PadButton values: DpadUp 12, DpadDown 13, DpadLeft 14, DpadRight 15.
    struct Step { float x, y; const char* events; };
    const Step steps[] = {
        {0.0f, 0.0f, ""},
        {0.0f, 0.45f, ""},        // short of the press line
        {0.1f, 0.6f, "13+"},      // down
        {0.0f, 0.4f, ""},         // eased back, still past the release line: held
        {0.0f, 0.3f, "13-"},      // let go
        {0.7f, -0.6f, "15+"},     // a diagonal: the way it leans furthest
        {0.55f, -0.6f, ""},       // the held way stays while it leans past the release line
        {0.2f, -0.9f, "15- 12+"}, // over to up
        {-0.9f, 0.0f, "12- 14+"}, // straight across to the left
        {0.0f, 0.0f, "14-"},
    };
    StickWays w;
    int n = 0;
    for (const Step& s : steps) {
        std::string out;
        w.move(s.x, s.y, into(out));
        EXPECT_EQ(out, s.events) << "step " << n++;
    }
}

TEST(PadSampler, ThePadsLeftStickMovesAsItsWaysAndIsLetGoWithThePad) {
    PadSampler s;
    std::string out;
    s.sample({PadSampler::Pad{A, 0.0f, 0.8f}}, into(out));
    EXPECT_EQ(out, "1+ 13+");
    out.clear();
    s.sample({}, into(out));  // the pad went away
    EXPECT_EQ(out, "1- 13-");
}

TEST(StickWays, TheLinesThemselvesAndTheHeldWayCount) {
    struct Step { float x, y; const char* events; };
    const std::vector<std::vector<Step>> runs = {
        {{0.0f, -0.5f, "12+"},    // exactly on the press line: pressed
         {0.0f, -0.35f, ""},      // exactly on the release line: still held
         {0.8f, -0.4f, ""},       // up stays held though the stick leans further right
         {0.0f, 0.0f, "12-"}},
        {{0.6f, 0.6f, "13+"},     // a tie goes to the vertical way
         {0.0f, 0.0f, "13-"}},
        {{-0.9f, 0.0f, "14+"},
         {-0.9f, 0.0f, ""},       // held still: no event
         {-0.4f, 0.1f, ""},       // eased back inside the press line, still past the release line
         {0.0f, 0.0f, "14-"}},
    };
    int r = 0;
    for (const auto& run : runs) {
        StickWays w;
        int n = 0;
        for (const Step& s : run) {
            std::string out;
            w.move(s.x, s.y, into(out));
            EXPECT_EQ(out, s.events) << "run " << r << " step " << n++;
        }
        ++r;
    }
}
