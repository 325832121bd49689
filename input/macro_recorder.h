#pragma once
// The rules that turn captured input into macro events: which key or button an event is, the
// repeat filter, where the new event goes in the list (append, before or after the selected
// event, or replacing its key) and the delays of the three time modes. The capture itself
// (X11 RECORD, or the window's own events) lives in platform/ and the page.

#include <cstdint>
#include <optional>
#include <vector>

#include "input/macro_event.h"

namespace vizor {

enum class RecordTimeMode { realTime = 1, constant = 2, ignore = 3 };
enum class RecordInsertMode { append = 4, before = 8, after = 16, replace = 32 };

inline constexpr int kMinFixedDelay = 10;
inline constexpr const char* kFixedDelayTooShortMessage = "message_text_31";
// The fixed delay edit's value: at most 65535, at least 10 (tooShort tells to show the message).
int clampFixedDelay(long long value, bool* tooShort = nullptr);

// A key press or release as the capture delivers it.
struct CapturedKey {
    uint16_t scan = 0;      // set-1 make code
    bool extended = false;  // E0 prefix
    bool down = true;
    int64_t timeMs = 0;
};

// The macro event of a key: a modifier row gives type 9 with its bit, any other row type 10
// with its usage. Nothing for keys without a row.
std::optional<MacroEvent> macroEventOfKey(uint16_t scan, bool extended, bool down);

// X11's auto-repeat sends a release and a press with the same time while a key is held: such a
// pair is dropped. A release is held back until the next event (or flush) shows it was real.
class AutoRepeatFilter {
public:
    std::vector<CapturedKey> push(const CapturedKey& key);
    // The release held back, if any (the capture calls it when no event followed in time).
    std::vector<CapturedKey> flush();
    bool holding() const { return held_.has_value(); }

private:
    std::optional<CapturedKey> held_;
};

class MacroRecorder {
public:
    // Starts a recording: mode, the fixed delay (time mode 2) and the time of the start.
    void begin(RecordTimeMode mode, int fixedDelay, int64_t nowMs);
    // Sets the clock to a capture's own time base (the first captured event's time).
    void restartClock(int64_t nowMs) { lastTick_ = nowMs; }
    // One key or mouse button event. events/selected: the editor's list and selected row (-1
    // none), changed in place. False when the event was not recorded.
    bool key(std::vector<MacroEvent>& events, int& selected, RecordInsertMode mode, const CapturedKey& key);
    // button: 0x01 left, 0x02 right, 0x04 middle, 0x08 back, 0x10 forward. onStopButton: the
    // left button over the stop button (the click that ends the recording stays out).
    bool mouseButton(std::vector<MacroEvent>& events, int& selected, RecordInsertMode mode, int button, bool down,
                     bool onStopButton, int64_t nowMs);

private:
    bool place(std::vector<MacroEvent>& events, int& selected, RecordInsertMode mode, MacroEvent event,
               int64_t nowMs);

    RecordTimeMode timeMode_ = RecordTimeMode::realTime;
    int fixedDelay_ = kMinFixedDelay;
    int64_t lastTick_ = 0;
    bool recordedBefore_ = false;
    std::optional<uint16_t> heldKey_;  // scan | extended << 8 of the key held down
    std::optional<std::pair<int, bool>> lastMouse_;
};

}  // namespace vizor
