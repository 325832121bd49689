/*
 * Captures what the default output plays by recording from its monitor source. askServer runs a
 * throwaway PulseAudio main loop to learn the default sink, its monitor and its sample format
 * within a two-second deadline. open then builds a blocking pa_simple record stream in signed
 * 16-bit at that rate and channel count, with roughly 5 ms fragments, and read appends one
 * fragment per call. The Stream wrapper owns the pa_simple handle, so close and destruction free
 * it, and format_ describes the open stream or is empty.
 */
#include "platform/audio_capture.h"

#include <chrono>

#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>

namespace vizor {
namespace {

constexpr const char* kClientName = "VELDO Vizor Udaru";
constexpr uint32_t kFragmentMs = 5;
// Asking the server must not hang the caller: a server that does not answer in time is none.
constexpr auto kServerTimeout = std::chrono::seconds(2);

// The 10,000 µs prepare timeout caps each iteration at about 10 ms, so callers can check their
// deadline even when the server sends nothing.
void runOnce(pa_mainloop* loop) {
    if (pa_mainloop_prepare(loop, 10'000) >= 0 && pa_mainloop_poll(loop) >= 0)
        pa_mainloop_dispatch(loop);
}

struct SinkFacts {
    std::string sink, monitor;
    pa_sample_spec format{};
    bool found = false;
};

// One short conversation with the server on a private main loop: the default sink, its monitor
// and its sample format.
bool askServer(SinkFacts& facts, std::string* error) {
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) {
        if (error) *error = "no PulseAudio main loop";
        return false;
    }
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), kClientName);
    struct Talk {
        SinkFacts* facts;
        bool done = false;
        bool failed = false;
        std::string why;
    } talk{&facts};
    const auto deadline = std::chrono::steady_clock::now() + kServerTimeout;
    // With PA_CONTEXT_NOAUTOSPAWN a missing server is reported rather than started.
    bool ok = context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    if (!ok)
        talk.why = context ? pa_strerror(pa_context_errno(context)) : "no context";
    // Wait for the connection.
    while (ok) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY)
            break;
        // A failed or terminated context and a passed deadline both end the wait with the same
        // reason.
        if (!PA_CONTEXT_IS_GOOD(state) || std::chrono::steady_clock::now() > deadline) {
            talk.why = "the sound server did not answer";
            ok = false;
            break;
        }
        runOnce(loop);
    }
    if (ok) {
        // The server-info reply chains a sink-info request for the default sink, passing the same
        // Talk pointer. done is set only once that chain ends, either through a failure here or
        // through the sink list's end-of-list call.
        pa_operation* op = pa_context_get_server_info(
            context,
            [](pa_context* c, const pa_server_info* info, void* user) {
                auto* t = static_cast<Talk*>(user);
                if (!info || !info->default_sink_name) {
                    t->failed = true;
                    t->why = "no default sink";
                    t->done = true;
                    return;
                }
                t->facts->sink = info->default_sink_name;
                pa_operation* next = pa_context_get_sink_info_by_name(
                    c, info->default_sink_name,
                    [](pa_context*, const pa_sink_info* sink, int eol, void* u) {
                        auto* t2 = static_cast<Talk*>(u);
                        // The end-of-list call (eol set) marks the conversation finished; the
                        // sink's data arrives in an earlier call.
                        if (eol || !sink) {
                            t2->done = true;
                            return;
                        }
                        t2->facts->monitor = sink->monitor_source_name ? sink->monitor_source_name : "";
                        t2->facts->format = sink->sample_spec;
                        // A sink without a monitor name leaves found false, which askServer
                        // reports as no monitor source.
                        t2->facts->found = !t2->facts->monitor.empty();
                    },
                    user);
                // If the second request could not be sent, done is set here so the wait below does
                // not run on to the deadline.
                if (next)
                    pa_operation_unref(next);
                else
                    t->done = true;
            },
            &talk);
        if (op)
            pa_operation_unref(op);
        while (!talk.done && std::chrono::steady_clock::now() < deadline)
            runOnce(loop);
        // Success needs the chain finished, no failure and a monitor name. Running out of time
        // leaves done false.
        ok = talk.done && !talk.failed && facts.found;
        // This is the reason used when no earlier step set one.
        if (!ok && talk.why.empty())
            talk.why = "the default sink has no monitor source";
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    if (!ok && error)
        *error = talk.why;
    return ok;
}

}  // namespace

struct AudioCapture::Stream {
    pa_simple* simple = nullptr;
    ~Stream() {
        if (simple)
            pa_simple_free(simple);
    }
};

AudioCapture::AudioCapture() = default;
AudioCapture::~AudioCapture() = default;

bool AudioCapture::open(std::string* error) {
    // Closed first, so any failure below leaves the capture closed.
    close();
    SinkFacts facts;
    if (!askServer(facts, error))
        return false;
    pa_sample_spec wanted{};
    wanted.format = PA_SAMPLE_S16LE;
    // Only the rate and channel count come from the monitor. The sample format is always S16LE,
    // and the server converts if it must.
    wanted.rate = facts.format.rate;
    wanted.channels = facts.format.channels;
    // Rejects, for instance, a zero rate or channel count left by an incomplete answer.
    if (!pa_sample_spec_valid(&wanted)) {
        if (error) *error = "the monitor's format is not usable";
        return false;
    }
    // For 48000 Hz stereo, 5 ms is 240 frames of 2 channels at 2 bytes each, which is 960 bytes.
    const uint32_t fragment =
        static_cast<uint32_t>(pa_usec_to_bytes(kFragmentMs * PA_USEC_PER_MSEC, &wanted));
    pa_buffer_attr attr{};
    // All ones asks the server for its default maximum buffer length. fragsize sets how much each
    // read waits for.
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = fragment;
    int code = 0;
    auto stream = std::make_unique<Stream>();
    stream->simple = pa_simple_new(nullptr, kClientName, PA_STREAM_RECORD, facts.monitor.c_str(), "audio lighting",
                                   &wanted, nullptr, &attr, &code);
    if (!stream->simple) {
        if (error) *error = pa_strerror(code);
        return false;
    }
    // The stream and its format are stored only after the open succeeded.
    stream_ = std::move(stream);
    format_ = CaptureFormat{facts.monitor, facts.sink, wanted.rate, wanted.channels, fragment};
    return true;
}

void AudioCapture::close() {
    stream_.reset();
    format_ = {};
}

bool AudioCapture::isOpen() const { return stream_ != nullptr; }

bool AudioCapture::read(std::vector<int16_t>& samples, std::string* error) {
    if (!stream_) {
        if (error) *error = "not open";
        return false;
    }
    // Two bytes per value: 960 fragment bytes give 480 interleaved values, which is 240 stereo
    // frames.
    const size_t values = format_.fragmentBytes / 2;
    const size_t at = samples.size();
    // Appends after what the caller already holds. pa_simple_read blocks until the whole fragment
    // is filled.
    samples.resize(at + values);
    int code = 0;
    if (pa_simple_read(stream_->simple, samples.data() + at, values * 2, &code) < 0) {
        // Shrinks back so a failed read adds nothing.
        samples.resize(at);
        if (error) *error = pa_strerror(code);
        return false;
    }
    return true;
}

std::string AudioCapture::defaultSink(std::string* error) {
    SinkFacts facts;
    // The result is ignored. The sink name is set as soon as server info arrives, so it is
    // returned even when the monitor lookup then failed, and it is empty when no connection was
    // made.
    askServer(facts, error);
    return facts.sink;
}

}  // namespace vizor
