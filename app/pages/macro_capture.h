#pragma once
// Where a macro recording gets its input. On X11 the whole display is watched through RECORD
// (platform/x11_input_record.h) on connections of its own; the events are copied there and
// posted to the UI thread. Under Wayland no program may watch the others' input, so only what
// reaches our own window is recorded, and the editor says so.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

#include "input/macro_recorder.h"

namespace vizor {

class MacroCapture : public QObject {
public:
    using KeySink = std::function<void(const CapturedKey&)>;
    using ButtonSink = std::function<void(int button, bool down, const QPoint& globalPos, int64_t timeMs)>;

    // Sinks are called on the UI thread. False when the capture cannot start (error()).
    virtual bool start(KeySink keys, ButtonSink buttons) = 0;
    virtual void stop() = 0;
    // What the user should know while it records (empty: nothing), and why it did not start.
    virtual QString note() const { return {}; }
    QString error() const { return error_; }

    // X11 RECORD unless WAYLAND_DISPLAY is set (X server or not).
    static std::unique_ptr<MacroCapture> createForDesktop();
    static std::unique_ptr<MacroCapture> createX11();
    static std::unique_ptr<MacroCapture> createOwnWindow();

protected:
    QString error_;
};

// X button numbers to the macro's button bits (1 left, 2 middle, 3 right, 8 back, 9 forward);
// 0 for the wheel and others.
int macroButtonOfX11(unsigned button);

}  // namespace vizor
