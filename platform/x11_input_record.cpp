#include "platform/x11_input_record.h"

#ifdef VIZOR_HAVE_XTST
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#endif

namespace vizor {

#ifdef VIZOR_HAVE_XTST

struct X11InputRecord::State {
    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    Sink sink;

    ~State() {
        if (context && control)
            XRecordFreeContext(control, context);
        if (data)
            XCloseDisplay(data);
        if (control)
            XCloseDisplay(control);
    }
};

namespace {

void onRecorded(XPointer closure, XRecordInterceptData* data) {
    auto* sink = reinterpret_cast<X11InputRecord::Sink*>(closure);
    if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
        const auto* event = reinterpret_cast<const xEvent*>(data->data);
        const int type = event->u.u.type & 0x7F;
        RecordedInput in;
        in.kind = type == KeyPress || type == KeyRelease ? RecordedInput::Kind::key : RecordedInput::Kind::button;
        in.code = event->u.u.detail;
        in.down = type == KeyPress || type == ButtonPress;
        in.timeMs = static_cast<int64_t>(event->u.keyButtonPointer.time);
        in.rootX = event->u.keyButtonPointer.rootX;
        in.rootY = event->u.keyButtonPointer.rootY;
        if (type >= KeyPress && type <= ButtonRelease)
            (*sink)(in);  // the sink copies: data is freed below
    }
    XRecordFreeData(data);
}

}  // namespace

X11InputRecord::X11InputRecord() = default;

X11InputRecord::~X11InputRecord() { stop(); }

bool X11InputRecord::start(const std::string& display, Sink sink) {
    stop();
    error_.clear();
    auto state = std::make_unique<State>();
    state->sink = std::move(sink);
    const char* name = display.empty() ? nullptr : display.c_str();
    state->control = XOpenDisplay(name);
    state->data = XOpenDisplay(name);
    if (!state->control || !state->data) {
        error_ = "the X display cannot be opened";
        return false;
    }
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(state->control, &major, &minor)) {
        error_ = "the X server has no RECORD extension";
        return false;
    }
    XRecordRange* range = XRecordAllocRange();
    if (!range) {
        error_ = "out of memory";
        return false;
    }
    range->device_events.first = KeyPress;
    range->device_events.last = ButtonRelease;
    XRecordClientSpec clients = XRecordAllClients;
    state->context = XRecordCreateContext(state->control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!state->context) {
        error_ = "the recording context cannot be created";
        return false;
    }
    XSync(state->control, False);
    state_ = std::move(state);
    running_ = true;
    State* s = state_.get();
    thread_ = std::thread([this, s] {
        // Blocks until stop() disables the context from the control connection.
        if (!XRecordEnableContext(s->data, s->context, onRecorded, reinterpret_cast<XPointer>(&s->sink)))
            error_ = "the recording could not be enabled";
        running_ = false;
    });
    return true;
}

void X11InputRecord::stop() {
    if (state_ && state_->context) {
        XRecordDisableContext(state_->control, state_->context);
        XFlush(state_->control);
    }
    if (thread_.joinable())
        thread_.join();
    state_.reset();
    running_ = false;
}

#else

struct X11InputRecord::State {};
X11InputRecord::X11InputRecord() = default;
X11InputRecord::~X11InputRecord() = default;
bool X11InputRecord::start(const std::string&, Sink) {
    error_ = "this build has no X11 recording";
    return false;
}
void X11InputRecord::stop() {}

#endif

}  // namespace vizor
