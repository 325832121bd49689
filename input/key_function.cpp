/*
 * Packs the key assignment panel's choices into a KeyRecord's type, param1 and param2, and unpacks
 * a record into a KeyFunctionView of page, combo items and fields. The encoders refuse
 * out-of-range inputs by returning nothing. decodeAssignment reads back the layouts the encoders
 * write, and it shows a record equal to its factory record as function 0.
 */
#include "input/key_function.h"

#include "input/key_tables.h"

namespace vizor::keys {
namespace {

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

KeyRecord make(uint8_t type, int p1, int p2) {
    KeyRecord r;
    r.type = type;
    r.param1 = static_cast<uint8_t>(p1);
    r.param2 = static_cast<uint8_t>(p2);
    return r;
}

// Packs delay into the high nibble of param1 and speed into the low one. For example, delay 3 and
// speed 10 give 0x3A, which decodeAssignment splits back with >> 4 and & 0x0F.
std::optional<KeyRecord> scroll(uint8_t type, int count, int delay, int speed, int param2) {
    (void)count;
    if (!inRange(delay, 0, kMaxScrollNibble) || !inRange(speed, 0, kMaxScrollNibble))
        return std::nullopt;
    return make(type, (delay & 0x0F) << 4 | (speed & 0x0F), param2);
}

}  // namespace

std::optional<KeyRecord> encodeHorizontalScroll(bool right, int count, int delay, int speed) {
    if (!inRange(count, 0, kMaxHorizontalCount))
        return std::nullopt;
    // Right sets bit 7 on the count and left clears it, so right 5 stores 0x85 and left 5 stores
    // 0x05.
    return scroll(0x11, count, delay, speed, right ? (count | 0x80) : (count & 0x7F));
}

std::optional<KeyRecord> encodeVerticalScroll(bool down, int count, int delay, int speed) {
    // Down allows a count of 128, up only 127. Down 5 stores (128 - 5) | 0x80 = 0xFB, which
    // decodeAssignment reads back as 128 - 0x7B = 5.
    if (!inRange(count, 0, down ? kMaxVerticalCount : kMaxHorizontalCount))
        return std::nullopt;
    // Down is the two's complement of -count; down 0 keeps the sign bit (0x80).
    return scroll(0x12, count, delay, speed, down ? (((128 - count) | 0x80) & 0xFF) : (count & 0x7F));
}

std::optional<KeyRecord> encodeRapidFire(int interval, int clicks, int* intervalOut) {
    if (!inRange(interval, 0, 255) || !inRange(clicks, 0, 255))
        return std::nullopt;
    // The range check runs before the raise, so 3 is stored as 10 but 300 is refused; intervalOut
    // reports the stored 10.
    if (interval < kMinRapidFireInterval)
        interval = kMinRapidFireInterval;
    if (intervalOut)
        *intervalOut = interval;
    return make(0x14, interval, clicks);
}

std::optional<KeyRecord> encodeKeyboardKey(int modifierOption, uint8_t usage) {
    if (!inRange(modifierOption, 0, kModifierOptions - 1))
        return std::nullopt;
    // An option n above 0 sets modifier bit n - 1 in param1. For example, option 3 gives 1 << 2 =
    // 4, and option 0 leaves param1 at 0.
    return make(0x20, modifierOption == 0 ? 0 : 1 << (modifierOption - 1), usage);
}

// param2 holds loop mode 0-3. encodeMacroRepeat instead uses type 0x71 with the count in param2,
// which decodeAssignment shows as loop item 4.
std::optional<KeyRecord> encodeMacro(int macro, int loopMode) {
    if (!inRange(macro, 0, 255) || !inRange(loopMode, 0, kMacroLoopModes - 1))
        return std::nullopt;
    return make(0x70, macro, loopMode);
}

std::optional<KeyRecord> encodeMacroRepeat(int macro, int count) {
    if (!inRange(macro, 0, 255) || !inRange(count, 0, 255))
        return std::nullopt;
    return make(0x71, macro, count);
}

// The item indexes the function's table, and that row supplies the whole record. Functions without
// a table, such as macro or the scrolls, give nothing.
std::optional<KeyRecord> encodeChoice(KeyFunction function, int item) {
    std::span<const ChoiceRow> table;
    switch (function) {
    case KeyFunction::mouseButton: table = mouseButtonTable(); break;
    case KeyFunction::dpi: table = dpiTable(); break;
    case KeyFunction::media: table = mediaTable(); break;
    case KeyFunction::system: table = systemTable(); break;
    case KeyFunction::shortcut: table = shortcutTable(); break;
    case KeyFunction::recoil: table = recoilTable(); break;
    default: return std::nullopt;
    }
    if (item < 0 || static_cast<size_t>(item) >= table.size())
        return std::nullopt;
    return table[static_cast<size_t>(item)].record();
}

// Rows 0-3 and rows 4-7 give the same options 1-4. For example, row 2 gives (3 % 5) + 0 = 3, and
// row 6 gives (7 % 5) + 1 = 3.
int modifierOptionOfRow(int row) { return ((row + 1) % 5) + (row + 1) / 5; }

KeyFunctionView decodeAssignment(const KeyAssignment& a, int macroCount, KeyDeviceKind kind) {
    KeyFunctionView v;
    const KeyRecord& r = a.current;
    // A record that sameAssignment finds equal to the factory record is decoded as type 0, the
    // factory default page, whatever its real type.
    const uint8_t type = r.sameAssignment(a.factory) ? 0 : r.type;
    // choose sets the page and looks up the combo item, leaving -1 when no table row matches.
    auto choose = [&](KeyFunction f, std::span<const ChoiceRow> table, Match m) {
        v.function = static_cast<int>(f);
        v.item = findChoice(table, r, m).value_or(-1);
    };
    switch (type) {
    case 0x00:
        v.function = 0;
        break;
    case 0x10:
        choose(KeyFunction::mouseButton, mouseButtonTable(), Match::all);
        break;
    case 0x11:
    case 0x12:
        v.function = type == 0x11 ? 2 : 3;
        v.delay = r.param1 >> 4;
        v.speed = r.param1 & 0x0F;
        // Item 1 is right or down, matching bit 7 as the encoders set it.
        v.item = (r.param2 & 0x80) ? 1 : 0;
        if (type == 0x11)
            v.count = (r.param2 & 0x80) ? (r.param2 & 0x7F) : r.param2;
        else
            v.count = (r.param2 & 0x80) ? 128 - (r.param2 & 0x7F) : r.param2;
        break;
    case 0x13:
        choose(KeyFunction::dpi, dpiTable(), Match::all);
        break;
    case 0x14:
        v.function = 5;
        v.interval = r.param1;
        v.clicks = r.param2;
        break;
    case 0x20:
        v.function = 6;
        // param1 0x10 is read as a shortcut row rather than a modifier. param1 values above 128
        // leave both the modifier and the key unselected.
        if (r.param1 == 0x10) {
            choose(KeyFunction::shortcut, shortcutTable(), Match::all);
        } else if (r.param1 >= 1 && r.param1 <= 128) {
            const auto mod = findModifierRow(r.param1);
            v.modifierOption = mod ? modifierOptionOfRow(*mod) : -1;
            v.keyRow = findUsageRow(r.param2).value_or(-1);
        } else if (r.param1 == 0) {
            // With no modifier, the usage must form a known key row; otherwise keyRow stays -1 and
            // clearRecord is set.
            if (const auto row = findKeyRow(0x20, r.param1, r.param2)) {
                v.modifierOption = 0;
                v.keyRow = *row;
            } else {
                v.clearRecord = true;
            }
        }
        break;
    case 0x30:
        choose(KeyFunction::media, mediaTable(), Match::all);
        break;
    case 0x40:
        choose(KeyFunction::system, systemTable(), Match::all);
        break;
    case 0x70:
    case 0x71:
        v.function = 9;
        // Numbers at or above the macro count name no macro (as the download judges them).
        if (r.param1 < macroCount) {
            v.item = r.param1;
            // For 0x71 the loop combo shows item 4 and the count goes to repeat; for 0x70, param2
            // is the loop item itself.
            v.loopItem = type == 0x71 ? 4 : r.param2;
            if (type == 0x71)
                v.repeat = r.param2;
        }
        break;
    case 0x72:
        // Recoil is decoded only for a mouse; on a keyboard the view keeps function -1.
        if (kind == KeyDeviceKind::mouse)
            choose(KeyFunction::recoil, recoilTable(), Match::typeAndParam1);
        break;
    case 0xB0:
        // Type 0xB0 opens page 11 with no item selected.
        v.function = 11;
        break;
    default:
        break;
    }
    return v;
}

}  // namespace vizor::keys
