#pragma once
// What the computer plays, captured from the default sink's monitor source through
// libpulse-simple (PulseAudio, and PipeWire's PulseAudio server): signed 16-bit samples at the
// monitor's own rate and channel count. Reads block for at most one fragment (about 5 ms).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vizor {

struct CaptureFormat {
    std::string source;  // the monitor source's name
    std::string sink;    // the default sink it belongs to
    uint32_t rate = 0;
    uint8_t channels = 0;
    uint32_t fragmentBytes = 0;
};

class AudioCapture {
public:
    AudioCapture();
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Finds the default sink's monitor and opens it. False (with a reason) when there is no
    // sound server or no sink.
    bool open(std::string* error);
    void close();
    bool isOpen() const;
    const CaptureFormat& format() const { return format_; }
    // Appends one fragment of interleaved samples. False when the stream broke.
    bool read(std::vector<int16_t>& samples, std::string* error);
    // The name of the current default sink (empty when the server cannot be asked): a change
    // means the capture must be opened again.
    static std::string defaultSink(std::string* error);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    CaptureFormat format_;
};

}  // namespace vizor
