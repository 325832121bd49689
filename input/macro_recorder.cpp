/*
 * Turns captured keys and mouse buttons into macro events and places them into the editor's list.
 * AutoRepeatFilter drops auto-repeat release and press pairs on its own. MacroRecorder drops
 * repeated presses of a held key and repeated mouse messages, maps the input to an event and hands
 * it to place. place picks the insertion row, the selection afterwards and the delays from the
 * time mode and clock set by begin.
 */
#include "input/macro_recorder.h"

#include <algorithm>

#include "input/key_tables.h"
#include "input/macro_library.h"

namespace vizor {

// 5 gives 10 with tooShort set; 70000 gives 65535 with tooShort clear.
int clampFixedDelay(long long value, bool* tooShort) {
    if (tooShort)
        *tooShort = value < kMinFixedDelay;
    return static_cast<int>(std::clamp<long long>(value, kMinFixedDelay, kMaxEventDelay));
}

std::optional<MacroEvent> macroEventOfKey(uint16_t scan, bool extended, bool down) {
    // Only the low byte of the scan code is used, with the extended flag added, to find the row.
    const auto row = keys::findKeyRowByScan(static_cast<uint16_t>((scan & 0xFF) | (extended ? keys::kExtendedScan : 0)));
    if (!row)
        return std::nullopt;
    const keys::KeyRow& r = keys::keyboardKeyTable()[static_cast<size_t>(*row)];
    if (r.param2 != 0)
        return MacroEvent{static_cast<int>(MacroEventType::key), down, r.param2, 0};
    return MacroEvent{static_cast<int>(MacroEventType::modifier), down, r.param1, 0};
}

std::vector<CapturedKey> AutoRepeatFilter::push(const CapturedKey& key) {
    std::vector<CapturedKey> out;
    if (held_) {
        // A release followed by a press of the same key at the same time drops both. Any other
        // next event first lets the held release out: release A at 100, then press A at 130,
        // yields both.
        const bool repeat = key.down && key.scan == held_->scan && key.extended == held_->extended &&
                            key.timeMs == held_->timeMs;
        if (!repeat)
            out.push_back(*held_);
        held_.reset();
        if (repeat)
            return out;  // the pair is auto-repeat: the key stays held
    }
    if (!key.down)
        held_ = key;
    else
        out.push_back(key);
    return out;
}

std::vector<CapturedKey> AutoRepeatFilter::flush() {
    std::vector<CapturedKey> out;
    if (held_)
        out.push_back(*held_);
    held_.reset();
    return out;
}

void MacroRecorder::begin(RecordTimeMode mode, int fixedDelay, int64_t nowMs) {
    timeMode_ = mode;
    fixedDelay_ = clampFixedDelay(fixedDelay);
    lastTick_ = nowMs;
    recordedBefore_ = false;
}

bool MacroRecorder::key(std::vector<MacroEvent>& events, int& selected, RecordInsertMode mode, const CapturedKey& k) {
    const auto id = static_cast<uint16_t>((k.scan & 0xFF) | (k.extended ? 0x100 : 0));
    // A held key's repeated presses are one press.
    if (k.down) {
        // A press of the key already held is ignored; a release clears the held key only when it
        // is that key.
        if (heldKey_ == id)
            return false;
        heldKey_ = id;
    } else if (heldKey_ == id) {
        heldKey_.reset();
    }
    const auto event = macroEventOfKey(k.scan, k.extended, k.down);
    if (!event)
        return false;
    return place(events, selected, mode, *event, k.timeMs);
}

bool MacroRecorder::mouseButton(std::vector<MacroEvent>& events, int& selected, RecordInsertMode mode, int button,
                                bool down, bool onStopButton, int64_t nowMs) {
    if (button != 0x01 && button != 0x02 && button != 0x04 && button != 0x08 && button != 0x10)
        return false;
    const std::pair<int, bool> message{button, down};
    if (lastMouse_ == message)
        return false;
    lastMouse_ = message;
    // lastMouse_ is updated before this check, so the stop click still counts as the last mouse
    // message.
    if (button == 0x01 && onStopButton)
        return false;
    return place(events, selected, mode, MacroEvent{static_cast<int>(MacroEventType::mouseButton), down, button, 0},
                 nowMs);
}

bool MacroRecorder::place(std::vector<MacroEvent>& events, int& selected, RecordInsertMode mode, MacroEvent event,
                          int64_t nowMs) {
    if (events.size() >= static_cast<size_t>(kMaxMacroEvents))
        return false;
    const bool hasSelection = selected >= 0 && selected < static_cast<int>(events.size());
    if (mode == RecordInsertMode::replace) {
        if (!hasSelection)
            return false;
        // Replace keeps the selected event's direction and delay and does not advance the clock.
        MacroEvent& target = events[static_cast<size_t>(selected)];
        target.type = event.type;
        target.button = event.button;
        return true;
    }
    if (mode != RecordInsertMode::append && !hasSelection)
        return false;
    // The time since the previous event belongs to the previous event (its wait).
    int measured = 0;
    switch (timeMode_) {
    case RecordTimeMode::constant: measured = fixedDelay_; break;
    case RecordTimeMode::ignore: measured = 0; break;
    case RecordTimeMode::realTime:
        measured = clampDelay(nowMs - lastTick_);
        lastTick_ = nowMs;
        break;
    }
    size_t at = events.size();
    if (mode == RecordInsertMode::after)
        at = static_cast<size_t>(selected) + 1;
    else if (mode == RecordInsertMode::before)
        at = static_cast<size_t>(selected);
    // The measured wait goes into the event just before the new one, and only once this recording
    // has placed an event. Real time, appends at 1000 and 1250: the first keeps 0, then the first
    // gets 250. An event alone in the list always gets 0.
    event.delay = timeMode_ == RecordTimeMode::constant ? fixedDelay_ : 0;
    events.insert(events.begin() + static_cast<long>(at), event);
    if (events.size() == 1)
        events[0].delay = 0;
    else if (recordedBefore_ && at > 0)
        events[at - 1].delay = measured;
    recordedBefore_ = true;
    if (mode == RecordInsertMode::before)
        selected = static_cast<int>(at) + 1;  // the row that was selected keeps the selection
    else
        selected = static_cast<int>(at);
    return true;
}

}  // namespace vizor
