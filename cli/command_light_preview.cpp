// vizorctl light preview keyboard: the keyboard's effect of the active profile run for a while
// of engine time, one frame per step that changed it. In the host-driven effects (29, 30) each
// frame also goes to the keyboard as the push sends it. Audio comes from a raw file fed at its
// own rate; --notify has the simulated keyboard report key usages at given times.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <ostream>
#include <thread>

#include <json/json.h>

#include "cli/cli_command.h"
#include "cli/command_light.h"
#include "cli/find_device.h"
#include "devices/device_factory.h"
#include "devices/keyboard_device.h"
#include "devices/stored_keyboard_profile.h"
#include "lighting/audio_spectrum.h"
#include "platform/audio_feed.h"
#include "sim/simulator.h"

namespace vizor::cli {

namespace {

using namespace std::chrono_literals;

// The longest wait for the keyboard to report a key event after a simulated notification. If it
// times out, the engine gets no key press for that notice.
constexpr auto kNotifyWait = 500ms;
// Bounds both --ms and the time of each --notify.
constexpr long long kMaxPreviewMs = 3'600'000;
// 256 << 20 bytes, that is, 256 MiB.
constexpr size_t kMaxAudioBytes = size_t{256} << 20;

const char* const kUsage =
    "usage: vizorctl light preview keyboard --ms N [--audio FILE [--rate HZ] [--channels N] | --capture]\n"
    "                                             [--notify USAGE@MS ...]\n"
    "  --capture: what the computer plays, in real time (the preview then takes N ms)\n"
    "  FILE: raw signed 16-bit little-endian samples, interleaved (default 48000 Hz, 2 channels)\n"
    "  USAGE@MS: the simulated keyboard reports USAGE (hex, e.g. 0x505) at MS ms\n";

// usage holds up to four hex digits, and atMs is in engine time, not wall time.
struct Notice {
    uint16_t usage;
    long long atMs;
};

// ms stays -1 until --ms is given, and parse rejects that. rate and channels only affect how fast
// a file is fed.
struct Options {
    long long ms = -1;
    std::string audioFile;
    long long rate = 48000;
    long long channels = 2;
    std::vector<Notice> notices;
    bool capture = false;
};

// Nine digits at most, so std::stoll cannot overflow. A sign is never accepted.
std::optional<long long> number(const std::string& text, long long min, long long max) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long v = std::stoll(text);
    return v < min || v > max ? std::nullopt : std::optional<long long>(v);
}

// For example, "0x505@1200" drops the prefix, reads "505" as hex and gives usage 0x505 at 1200 ms.
// A missing '@', an empty or five-digit usage, or a bad time gives nullopt.
std::optional<Notice> notice(const std::string& text) {
    const size_t at = text.find('@');
    if (at == std::string::npos)
        return std::nullopt;
    std::string usage = text.substr(0, at);
    if (usage.rfind("0x", 0) == 0 || usage.rfind("0X", 0) == 0)
        usage.erase(0, 2);
    if (usage.empty() || usage.size() > 4 || usage.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const auto ms = number(text.substr(at + 1), 0, kMaxPreviewMs);
    if (!ms)
        return std::nullopt;
    return Notice{static_cast<uint16_t>(std::stoul(usage, nullptr, 16)), *ms};
}

// Each option with a value uses two words, through the ++i at the end of the loop. --capture uses
// one word, through its early continue. An option that is unknown, has no value, or has an invalid
// value ends parsing with a "bad argument" error.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    if (args.size() < 2 || args[0] != "preview" || args[1] != "keyboard") {
        error = "only \"light preview keyboard\" is known";
        return std::nullopt;
    }
    Options o;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        std::optional<long long> n;
        if (a == "--capture") {
            o.capture = true;
            continue;
        }
        if (a == "--ms" && hasValue && (n = number(value, 0, kMaxPreviewMs))) {
            o.ms = *n;
        } else if (a == "--audio" && hasValue && !value.empty()) {
            o.audioFile = value;
        } else if (a == "--rate" && hasValue && (n = number(value, 1000, 384000))) {
            o.rate = *n;
        } else if (a == "--channels" && hasValue && (n = number(value, 1, 16))) {
            o.channels = *n;
        } else if (a == "--notify" && hasValue && notice(value)) {
            o.notices.push_back(*notice(value));
        } else {
            error = "bad argument \"" + a + "\"" + (hasValue ? " " + value : std::string());
            return std::nullopt;
        }
        ++i;
    }
    if (o.ms < 0) {
        error = "--ms N is needed";
        return std::nullopt;
    }
    // Audio comes from a file or from capture, never both at once.
    if (o.capture && !o.audioFile.empty()) {
        error = "--audio and --capture exclude each other";
        return std::nullopt;
    }
    // Notices are sorted by time so that runLight can use them in order with one index.
    std::sort(o.notices.begin(), o.notices.end(), [](const Notice& a, const Notice& b) { return a.atMs < b.atMs; });
    return o;
}

// An empty indentation keeps the whole report on one line.
void printJson(std::ostream& out, const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    out << Json::writeString(builder, value) << "\n";
}

Json::Value frameJson(int64_t t, const std::vector<uint32_t>& frame) {
    Json::Value out(Json::objectValue);
    out["t"] = static_cast<Json::Int64>(t);
    Json::Value leds(Json::arrayValue);
    for (uint32_t e : frame) {
        Json::Value led(Json::arrayValue);
        const Rgb c = ledColour(e);
        led.append(c.red);
        led.append(c.green);
        led.append(c.blue);
        led.append(ledAlpha(e));
        leds.append(led);
    }
    out["leds"] = leds;
    return out;
}

}  // namespace

// "preview headset" is handed to runHeadsetLightPreview. Otherwise the options are parsed and any
// audio file is read. The engine is set up from the stored profile, or from the keyboard's light
// record when a keyboard answers. The engine then runs step by step, feeding audio and notices,
// and prints every changed frame as one JSON line. Usage errors give 2 and missing files or
// devices give 1.
int runLight(CliContext& context, const std::vector<std::string>& args) {
    if (args.size() >= 2 && args[0] == "preview" && args[1] == "headset")
        return runHeadsetLightPreview(context, args);
    std::string error;
    const std::optional<Options> options = parse(args, error);
    if (!options) {
        context.err << "vizorctl light: " << error << "\n" << kUsage;
        return 2;
    }
    std::vector<int16_t> samples;
    if (!options->audioFile.empty()) {
        std::ifstream file(options->audioFile, std::ios::binary);
        if (!file) {
            context.err << "vizorctl light: cannot read " << options->audioFile << "\n";
            return 1;
        }
        std::vector<uint8_t> bytes;
        bytes.reserve(4096);
        char chunk[4096];
        // gcount keeps the final partial chunk, and the test after each insert stops reading at
        // most one chunk past the cap.
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
            bytes.insert(bytes.end(), chunk, chunk + file.gcount());
            if (bytes.size() > kMaxAudioBytes) {
                context.err << "vizorctl light: " << options->audioFile << " is larger than 256 MiB\n";
                return 1;
            }
        }
        samples = samplesFromBytes(bytes);
    }
    // Notices go through context.simulator, so without it they have nowhere to go.
    if (!options->notices.empty() && !context.simulator) {
        context.err << "vizorctl light: --notify needs the simulator (--simulate=keyboard)\n";
        return 2;
    }

    StoredKeyboardProfile files;
    LightInfo info = files.lightInfo();
    const int ledCount = kPanelTable[kKeyboardDeviceType].ledCount;
    const int code = files.catalogue().codeOf(info.selectItem);
    // Host-driven effects are recognised by the catalogue code of the selected effect, not by its
    // index.
    const bool hostFrames = code == kAudioEffect || code == kExternalColourEffect;

    // The keyboard is needed to stream host frames and to report key usages.
    std::unique_ptr<DeviceSession> session;
    CPellwickKeyboardDevice* kb = nullptr;
    // A keyboard is searched for only when frames must be streamed or notices reported. A missing
    // keyboard is fatal only for notices. For host frames, the preview still runs, but nothing is
    // streamed.
    if (hostFrames || !options->notices.empty()) {
        session = std::make_unique<DeviceSession>(context);
        kb = session->find<CPellwickKeyboardDevice>(kKeyboardDeviceType);
        if (!kb && !options->notices.empty()) {
            context.err << "vizorctl light: no keyboard answered\n";
            return 1;
        }
        // The keyboard's own light record replaces the stored one, so its custom group and
        // settings drive the engine.
        if (kb)
            info = kb->getLightInfo();
    }

    LightEngine engine(EngineKind::keyboard, ledCount);
    KeyboardPatterns& patterns = *engine.keyboard();
    std::vector<Rgb> custom;
    for (const LedColor& c : files.customColours(info.customGroup, ledCount))
        custom.push_back(Rgb{c.red, c.green, c.blue});
    patterns.setCustomColours(std::move(custom));
    // The audio record is always taken from the stored profile, even when a keyboard answered.
    const AudioLightInfo audio = files.audioLightInfo();
    patterns.setAudio(audio);
    patterns.setZzccMode(info.zzccLedMode);
    if (kb)
        patterns.setExternalColour(kb->externalColour());
    engine.setZones(files.zones());
    engine.setSettings(LightSettings::from(info));

    // Captured sound arrives on the feed's thread; each step takes what came so far.
    std::mutex capturedLock;
    std::vector<int16_t> captured;
    std::unique_ptr<AudioFeed> feed;
    if (options->capture) {
        // Runs on the feed's thread. It only appends under the lock, and the format argument is
        // ignored.
        feed = std::make_unique<AudioFeed>([&](std::span<const int16_t> s, const CaptureFormat&) {
            std::lock_guard lock(capturedLock);
            captured.insert(captured.end(), s.begin(), s.end());
        });
        feed->start();
    }
    const auto started = std::chrono::steady_clock::now();
    SpectrumBlocks blocks;
    // For example, 48000 Hz × 2 channels gives 96000 values per second.
    const long long valuesPerSecond = options->rate * options->channels;
    size_t fed = 0;
    size_t nextNotice = 0;
    int streamed = 0;
    Json::Value root(Json::objectValue);
    root["stepMs"] = engine.stepMs();
    Json::Value frames(Json::arrayValue);
    while (engine.time() < options->ms) {
        const int64_t t = engine.time();
        // The file's values up to the end of this step, as the capture would have delivered them.
        const auto due = std::min<size_t>(samples.size(), static_cast<size_t>((t + engine.stepMs()) * valuesPerSecond / 1000));
        if (due > fed) {
            for (const Spectrum& s : blocks.feed(std::span<const int16_t>(samples.data() + fed, due - fed)))
                patterns.bands().put(bandLevels(s), audio.audioMode == 2);
            fed = due;
        }
        if (feed) {
            // Sleeps until the wall clock reaches the end of this step, so engine time keeps pace
            // with real time. The swap then takes everything captured so far and leaves the shared
            // buffer empty.
            std::this_thread::sleep_until(started + std::chrono::milliseconds(t + engine.stepMs()));
            std::vector<int16_t> taken;
            {
                std::lock_guard lock(capturedLock);
                taken.swap(captured);
            }
            for (const Spectrum& s : blocks.feed(taken))
                patterns.bands().put(bandLevels(s), audio.audioMode == 2);
        }
        // kb is not null here: when notices exist, a missing keyboard already returned 1.
        while (nextNotice < options->notices.size() && options->notices[nextNotice].atMs <= t) {
            const uint64_t before = kb->keyEvents();
            const uint16_t usage = options->notices[nextNotice].usage;
            context.simulator->notify(SimModel::keyboard, usage);
            // A key usage comes back through the keyboard's notification interface to its UI
            // key; the preview's engine reacts as the keyboard's own does.
            if (usage >= 0x500 && usage < 0x700 &&
                session->loop().runUntil([&] { return kb->keyEvents() != before; }, kNotifyWait)) {
                const auto event = kb->lastKeyEvent();
                engine.keyPress(event.uiKey, event.pressed);
            }
            ++nextNotice;
        }
        // An unchanged step adds no frame and sends nothing to the keyboard.
        if (!engine.step())
            continue;
        frames.append(frameJson(t, engine.frame()));
        // Only frames for which streamFrame returns 1 are counted.
        if (kb && hostFrames && kb->streamFrame(engine.frame()) == 1)
            ++streamed;
    }
    root["frames"] = frames;
    if (feed) {
        // The format is read before stop, and the feed's last error is reported with it.
        const CaptureFormat f = feed->format();
        feed->stop();
        Json::Value source(Json::objectValue);
        source["source"] = f.source;
        source["rate"] = f.rate;
        source["channels"] = f.channels;
        source["error"] = feed->lastError();
        root["capture"] = source;
    }
    if (kb && hostFrames)
        root["streamed"] = streamed;
    // Discovery stops before the report: no device thread runs on while it is written.
    session.reset();
    printJson(context.out, root);
    return 0;
}

}  // namespace vizor::cli
