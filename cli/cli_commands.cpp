/*
 * Holds the fixed table of vizorctl sub-commands and lets callers list them all or look one up by
 * exact name. Each entry gives a name, the usage text after the name, a one-line summary, the
 * function that returns the exit status, and whether a device backend must be chosen first.
 * Entries that omit the last field keep needsBackend true; sim, replay and audio set it false, so
 * their context.backend is null.
 */
#include <array>

#include "cli/cli_command.h"

namespace vizor::cli {

namespace {

// The size must match the initialisers, which number 13 here. An extra entry fails to compile. A
// missing one becomes a value-initialised command with an empty name and a null run pointer, which
// findCommand("") would then return.
const std::array<CliCommand, 13> kCommands{{
    {"list", "[--supported-only]",
     "the HID interfaces present, each with the slot-table row it matches (--supported-only: only those; "
     "exit 1 when none)",
     runList},
    {"info", "", "read every supported device and print its info block, status and configuration as JSON",
     runInfo},
    {"descriptor", "FILE|/dev/hidrawN", "decode a report descriptor (raw or hex bytes, or a node's own) as JSON",
     runDescriptor},
    {"mouse", "show | EDIT ARGS | key | key-download | macro | recoil | profile (see vizorctl mouse)",
     "the mouse's working state as JSON, or one edit of its settings page: stored in the active profile and "
     "written to the mouse",
     runMouse},
    {"update", "check | download TARGET",
     "ask the update service about the application and the connected devices (JSON), or download one row's package",
     runUpdate},
    {"headset", "show | eq | eq-band | curve-save | curve-select | curve-delete | mic | mic-level | monitor | "
                "monitor-level | voice | voice-effect | light ... (see vizorctl headset)",
     "the headset's audio settings as JSON, or one edit: written to the chip and stored in the active profile; "
     "a light edit written to the headset with one frame's light reports",
     runHeadset},
    {"mousepad", "show | light ... | profile ... (see vizorctl mousepad)",
     "the mouse pad's light record, profile and info block as JSON, one lighting edit, same mode, the "
     "preview of its effect, or a profile command",
     runMousePad},
    {"sim", "[--sim-pid PID] plug|unplug MODEL | power on|off | battery LEVEL CHARGING | notify MODEL USAGE | "
            "fault MODEL KIND [MS] [after N] | status",
     "drive the simulator of a running program (the GUI, or vizorctl on --simulate): exit 1 when none listens, "
     "2 for bad arguments",
     runSim, false},
    {"doctor", "[--json]",
     "checks what stops the suite (udev rule, device access, devices answering, folders, session): one line "
     "each, with the command that fixes it; exit 1 when something is wrong",
     runDoctor},
    {"replay", "[--device=MODEL] [--state=FILE] [--mouse-off] LOG",
     "feeds a packet log (VIZOR_LOG) to the simulator: per exchange, a malformed request or a reply other than "
     "the simulated device's; exit 1 on any",
     runReplay, false},
    {"keyboard", "show | EDIT ARGS | light ... | group ... | audio-... | external-colour | profile (see vizorctl keyboard)",
     "the keyboard's keys, settings, light and audio records as JSON, or one edit: stored in the active profile "
     "and written to the keyboard",
     runKeyboard},
    {"light", "preview keyboard --ms N [--audio FILE] [--notify USAGE@MS ...] | preview headset --ms N",
     "the keyboard's effect over N ms of engine time as JSON frames; host-driven effects are streamed to it; "
     "the headset's frames pushed for N ms as the suite pushes them (twelve light reports each)",
     runLight},
    {"audio", "spectrum FILE | capture MS",
     "the audio analyser on a raw 16-bit file or on what the computer plays: per 1024-value block the 500 bins "
     "and 25 band levels (JSON)",
     runAudio, false},
}};

}  // namespace

// The span views the namespace-scope array itself, so it stays valid for the whole program and
// keeps table order.
std::span<const CliCommand> commands() { return kCommands; }

// Linear, case-sensitive, exact match over the 13 entries; the first match wins. An unknown name
// gives null, which callers must check before calling run.
const CliCommand* findCommand(std::string_view name) {
    for (const CliCommand& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace vizor::cli
