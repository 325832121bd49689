// The recording rules: key rows, repeat filters, insert positions and the three time modes.

#include <gtest/gtest.h>

#include "input/macro_recorder.h"

using namespace vizor;

namespace {

// Drives MacroRecorder with captured keys and mouse buttons and checks the macro events it writes
// into a vector and selected index owned by the caller. begin sets the time mode and fixed delay
// before any key call. Each key call turns a set-1 scan code into a type 9 event with a HID
// modifier bit or a type 10 event with a HID usage. It places that event by the insert mode and
// moves selected to the row it wrote. AutoRepeatFilter sits in front of the recorder and collapses
// a held key's repeats.
constexpr uint16_t kShift = 0x2A, kA = 0x1E, kB = 0x30, kCtrl = 0x1D;

// extended defaults to false, as it is for most set-1 keys.
CapturedKey key(uint16_t scan, bool down, int64_t t, bool extended = false) { return {scan, extended, down, t}; }

}  // namespace

TEST(Recorder, ShiftAThenReleasesInTheOrderPerformed) {
    MacroRecorder r;
    r.begin(RecordTimeMode::realTime, 10, 0);
    std::vector<MacroEvent> events;
    int selected = -1;
    for (const CapturedKey& k : {key(kShift, true, 100), key(kA, true, 150), key(kA, false, 230), key(kShift, false, 300)})
        EXPECT_TRUE(r.key(events, selected, RecordInsertMode::append, k));
    // In real-time mode the delays are the gaps 150 − 100 = 50, 230 − 150 = 80 and 300 − 230 = 70,
    // and the last event gets 0.
    const std::vector<MacroEvent> expected{{9, true, 0x02, 50}, {10, true, 0x04, 80}, {10, false, 0x04, 70},
                                           {9, false, 0x02, 0}};
    EXPECT_EQ(events, expected) << "each delay is the time to the next event; the start is not counted";
    // selected ends on the last appended row, index 3.
    EXPECT_EQ(selected, 3);
}

TEST(Recorder, AHeldKeyIsOneDownAndOneUp) {
    AutoRepeatFilter filter;
    MacroRecorder r;
    r.begin(RecordTimeMode::ignore, 10, 0);
    std::vector<MacroEvent> events;
    int selected = -1;
    // X11 auto-repeat: release and press with the same time; some servers only repeat presses.
    const CapturedKey stream[] = {key(kA, true, 10), key(kA, false, 500), key(kA, true, 500), key(kA, true, 530),
                                  key(kA, false, 560), key(kA, true, 560), key(kA, false, 900)};
    // Every captured key goes through the filter first, and only what it passes on reaches the
    // recorder.
    for (const CapturedKey& k : stream)
        for (const CapturedKey& passed : filter.push(k))
            r.key(events, selected, RecordInsertMode::append, passed);
    // After the stream, the filter still holds the final release, which flush then hands on.
    EXPECT_TRUE(filter.holding());
    for (const CapturedKey& passed : filter.flush())
        r.key(events, selected, RecordInsertMode::append, passed);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].down);
    EXPECT_FALSE(events[1].down);
}

TEST(Recorder, RightCtrlByItsExtendedFlag) {
    // The extended flag turns Left Ctrl's 0x1D into Right Ctrl, modifier bit 0x10 instead of 0x01,
    // while 0x36 maps to Right Shift's 0x20 without the flag.
    EXPECT_EQ(macroEventOfKey(kCtrl, true, true), (MacroEvent{9, true, 0x10, 0}));
    EXPECT_EQ(macroEventOfKey(kCtrl, false, true), (MacroEvent{9, true, 0x01, 0}));
    EXPECT_EQ(macroEventOfKey(0x36, true, false), (MacroEvent{9, false, 0x20, 0})) << "Right Shift is extended";
    // Scan 0x7F has no mapping, so no event is made.
    EXPECT_FALSE(macroEventOfKey(0x7F, false, true));
}

TEST(Recorder, TimeModesAndInsertPositions) {
    struct Case {
        RecordTimeMode mode;
        int first, last;
    };
    // Constant mode gives each event the fixed delay and ignore mode gives 0, whatever the capture
    // times.
    for (const Case& c : {Case{RecordTimeMode::constant, 40, 40}, Case{RecordTimeMode::ignore, 0, 0}}) {
        MacroRecorder r;
        r.begin(c.mode, 40, 0);
        std::vector<MacroEvent> events;
        int selected = -1;
        r.key(events, selected, RecordInsertMode::append, key(kA, true, 5));
        r.key(events, selected, RecordInsertMode::append, key(kA, false, 900));
        EXPECT_EQ(events[0].delay, c.first);
        EXPECT_EQ(events[1].delay, c.last);
    }
    // Fixed delays clamp into 10-65535 ms.
    EXPECT_EQ(clampFixedDelay(3), 10);
    EXPECT_EQ(clampFixedDelay(70000), 65535);

    MacroRecorder r;
    r.begin(RecordTimeMode::ignore, 10, 0);
    std::vector<MacroEvent> events{{1, true, 1, 0}, {1, false, 1, 0}};
    int selected = -1;
    // Inserting before a row needs a selection, so with selected at -1 the key is refused.
    EXPECT_FALSE(r.key(events, selected, RecordInsertMode::before, key(kA, true, 1))) << "needs a selection";
    selected = 1;
    // B goes in at row 1 and the selection follows the original row, so the next event also lands
    // before it and selected ends at 3.
    EXPECT_TRUE(r.key(events, selected, RecordInsertMode::before, key(kB, true, 1)));
    EXPECT_TRUE(r.key(events, selected, RecordInsertMode::before, key(kB, false, 2)));
    EXPECT_EQ(events[1].button, 0x05);
    EXPECT_TRUE(events[1].down);
    EXPECT_FALSE(events[2].down) << "further events go before the selected row, in order";
    EXPECT_EQ(selected, 3);
    // Replacing row 3, the original up event, with A down gives a type 10 row, and the size stays
    // at 4.
    EXPECT_TRUE(r.key(events, selected, RecordInsertMode::replace, key(kA, true, 3)));
    EXPECT_EQ(events[3].type, 10);
    EXPECT_FALSE(events[3].down) << "replace keeps the action";
    EXPECT_EQ(events.size(), 4u);
}

TEST(Recorder, MouseButtonsStopButtonAndTheLimit) {
    MacroRecorder r;
    r.begin(RecordTimeMode::ignore, 10, 0);
    std::vector<MacroEvent> events;
    int selected = -1;
    // A click flagged as the stop click records nothing.
    EXPECT_FALSE(r.mouseButton(events, selected, RecordInsertMode::append, 0x01, true, true, 0)) << "the stop click";
    EXPECT_TRUE(r.mouseButton(events, selected, RecordInsertMode::append, 0x02, true, false, 0));
    // A second down of a button that is already down is refused.
    EXPECT_FALSE(r.mouseButton(events, selected, RecordInsertMode::append, 0x02, true, false, 0)) << "repeat";
    EXPECT_FALSE(r.mouseButton(events, selected, RecordInsertMode::append, 0x20, true, false, 0));
    // A macro already at 250 events takes no more.
    std::vector<MacroEvent> full(250, MacroEvent{});
    int last = 249;
    EXPECT_FALSE(r.mouseButton(full, last, RecordInsertMode::append, 0x04, true, false, 0)) << "no 251st event";
}
