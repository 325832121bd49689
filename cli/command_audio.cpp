// vizorctl audio: the analyser on a raw file (spectrum) or on what the computer plays (capture):
// per 1024-value block the 500 bins and the keyboard's 25 band levels, as JSON.
#include <chrono>
#include <fstream>
#include <ostream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "lighting/audio_spectrum.h"
#include "platform/audio_capture.h"

namespace vizor::cli {

namespace {

// 64 << 20 = 67,108,864 bytes, the most a spectrum file may hold.
constexpr size_t kMaxFileBytes = size_t{64} << 20;
// One minute; a capture MS above this is refused with status 2.
constexpr long long kMaxCaptureMs = 60'000;

const char* const kUsage =
    "usage: vizorctl audio spectrum FILE   (raw signed 16-bit little-endian values, interleaved)\n"
    "       vizorctl audio capture MS      (the default sink's monitor for MS ms)\n";

// One analysed block as {"bins": [...], "levels": [...]}: the spectrum's values as given, and
// bandLevels' reduction of the same spectrum.
Json::Value blockJson(const Spectrum& s) {
    Json::Value out(Json::objectValue);
    Json::Value bins(Json::arrayValue);
    for (int32_t v : s)
        bins.append(v);
    Json::Value levels(Json::arrayValue);
    for (int32_t v : bandLevels(s))
        levels.append(v);
    out["bins"] = bins;
    out["levels"] = levels;
    return out;
}

// Empty indentation makes jsoncpp write the whole document on one line, so each run prints a
// single JSON line ending in a newline.
void printJson(std::ostream& out, const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    out << Json::writeString(builder, value) << "\n";
}

}  // namespace

// Returns status 2 for a wrong verb or argument count, 1 when the file or capture fails, and 0
// after printing the JSON. A single SpectrumBlocks object receives every value in order, so data
// fed across several reads is analysed as one stream; for a file, pending() is reported as
// leftOver.
int runAudio(CliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[0] != "spectrum" && args[0] != "capture")) {
        context.err << kUsage;
        return 2;
    }
    SpectrumBlocks blocks;
    Json::Value root(Json::objectValue);
    Json::Value out(Json::arrayValue);
    if (args[0] == "spectrum") {
        std::ifstream file(args[1], std::ios::binary);
        if (!file) {
            context.err << "vizorctl audio: cannot read " << args[1] << "\n";
            return 1;
        }
        std::vector<uint8_t> bytes;
        char chunk[4096];
        // The last read is usually short and sets the stream's fail state, but gcount still holds
        // its byte count. The second test keeps those bytes, and the loop ends on a read that
        // yields nothing.
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
            bytes.insert(bytes.end(), chunk, chunk + file.gcount());
            // The check runs after each chunk is appended, so up to 4096 bytes past the limit may
            // be read before giving up.
            if (bytes.size() > kMaxFileBytes) {
                context.err << "vizorctl audio: " << args[1] << " is larger than 64 MiB\n";
                return 1;
            }
        }
        for (const Spectrum& s : blocks.feed(samplesFromBytes(bytes)))
            out.append(blockJson(s));
        root["blocks"] = out;
        root["leftOver"] = static_cast<Json::UInt64>(blocks.pending());
        printJson(context.out, root);
        return 0;
    }
    const std::string& text = args[1];
    // Only digits pass, so signs and spaces are refused. The six-digit cap (at most 999,999) is
    // checked before stoll, so stoll cannot throw out_of_range; the value is then checked against
    // the one-minute limit.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoll(text) > kMaxCaptureMs) {
        context.err << "vizorctl audio: MS must be 0 to " << kMaxCaptureMs << "\n" << kUsage;
        return 2;
    }
    const long long ms = std::stoll(text);
    AudioCapture capture;
    std::string error;
    if (!capture.open(&error)) {
        context.err << "vizorctl audio: no capture: " << error << "\n";
        return 1;
    }
    const CaptureFormat& f = capture.format();
    // This counts interleaved values, not frames. For example, 1000 ms at 48000 Hz with 2 channels
    // gives 1000*48000*2/1000 = 96,000. The product is formed in 64 bits before dividing, so it
    // does not overflow, and short durations are not rounded to zero.
    const uint64_t wanted = static_cast<uint64_t>(ms) * f.rate * f.channels / 1000;
    std::vector<int16_t> samples;
    uint64_t got = 0;
    // Whole reads are fed, so the total can pass wanted by up to one read's size; all of it is
    // analysed.
    while (got < wanted) {
        samples.clear();
        if (!capture.read(samples, &error)) {
            context.err << "vizorctl audio: capture ended: " << error << "\n";
            return 1;
        }
        got += samples.size();
        for (const Spectrum& s : blocks.feed(samples))
            out.append(blockJson(s));
    }
    root["source"] = f.source;
    root["sink"] = f.sink;
    root["rate"] = f.rate;
    root["channels"] = f.channels;
    root["blocks"] = out;
    printJson(context.out, root);
    return 0;
}

}  // namespace vizor::cli
