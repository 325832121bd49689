#include "app/pages/macro_capture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "input/keycode_scan.h"
#include "platform/x11_input_record.h"
#include "ui/resource_manager.h"

namespace vizor {
namespace {

// A held-back release is real when no press of the same key followed within this time.
constexpr int kRepeatPairMs = 40;

std::optional<CapturedKey> keyOf(unsigned keycode, bool down, int64_t timeMs) {
    const auto scan = keys::scanOfKeycode(keycode);
    if (!scan)
        return std::nullopt;
    return CapturedKey{static_cast<uint16_t>(*scan & 0xFF), (*scan & 0x100) != 0, down, timeMs};
}

int macroButtonOfQt(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 0x01;
    case Qt::RightButton: return 0x02;
    case Qt::MiddleButton: return 0x04;
    case Qt::BackButton: return 0x08;
    case Qt::ForwardButton: return 0x10;
    default: return 0;
    }
}

class X11Capture : public MacroCapture {
public:
    ~X11Capture() override { stop(); }

    bool start(KeySink keys, ButtonSink buttons) override {
        keys_ = std::move(keys);
        buttons_ = std::move(buttons);
        flushTimer_.setSingleShot(true);
        QObject::connect(&flushTimer_, &QTimer::timeout, this, [this] { deliver(repeat_.flush()); });
        // Called on the recording thread: the event is copied into the posted call.
        const bool ok = record_.start({}, [this](const RecordedInput& in) {
            QMetaObject::invokeMethod(this, [this, in] { onInput(in); }, Qt::QueuedConnection);
        });
        if (!ok)
            error_ = QString::fromStdString(record_.error());
        return ok;
    }
    void stop() override {
        record_.stop();
        flushTimer_.stop();
        deliver(repeat_.flush());
    }

private:
    void onInput(const RecordedInput& in) {
        if (in.kind == RecordedInput::Kind::button) {
            if (const int bit = macroButtonOfX11(in.code); bit && buttons_)
                buttons_(bit, in.down, QPoint(in.rootX, in.rootY), in.timeMs);
            return;
        }
        if (const auto key = keyOf(in.code, in.down, in.timeMs)) {
            deliver(repeat_.push(*key));
            if (repeat_.holding())
                flushTimer_.start(kRepeatPairMs);
        }
    }
    void deliver(const std::vector<CapturedKey>& keys) {
        for (const CapturedKey& k : keys)
            if (keys_)
                keys_(k);
    }

    X11InputRecord record_;
    AutoRepeatFilter repeat_;
    QTimer flushTimer_;
    KeySink keys_;
    ButtonSink buttons_;
};

// Our own window's events: keys are taken (they must not press our buttons), mouse buttons go
// on to the controls, so the stop button still works.
class OwnWindowCapture : public MacroCapture {
public:
    ~OwnWindowCapture() override { stop(); }
    bool start(KeySink keys, ButtonSink buttons) override {
        keys_ = std::move(keys);
        buttons_ = std::move(buttons);
        QCoreApplication::instance()->installEventFilter(this);
        return true;
    }
    void stop() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    QString note() const override { return vui::CResourceManager::Instance().GetText(QStringLiteral("macro_record_own_window")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Each event reaches the filter once per receiver in the chain: take it at the widget.
            if (!watched->isWidgetType())
                return false;
            if (!key->isAutoRepeat())
                if (const auto k = keyOf(key->nativeScanCode(), event->type() == QEvent::KeyPress, key->timestamp()); k && keys_)
                    keys_(*k);
            return true;
        }
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            if (!watched->isWidgetType())
                return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (const int bit = macroButtonOfQt(mouse->button()); bit && buttons_)
                buttons_(bit, event->type() == QEvent::MouseButtonPress, mouse->globalPosition().toPoint(),
                         static_cast<int64_t>(mouse->timestamp()));
            return false;
        }
        default:
            return false;
        }
    }

private:
    // A press that travels up to parent widgets is seen again; the recorder's repeat filter
    // drops the copies (the same message twice in a row).
    KeySink keys_;
    ButtonSink buttons_;
};

}  // namespace

int macroButtonOfX11(unsigned button) {
    switch (button) {
    case 1: return 0x01;
    case 2: return 0x04;
    case 3: return 0x02;
    case 8: return 0x08;
    case 9: return 0x10;
    default: return 0;
    }
}

std::unique_ptr<MacroCapture> MacroCapture::createX11() { return std::make_unique<X11Capture>(); }
std::unique_ptr<MacroCapture> MacroCapture::createOwnWindow() { return std::make_unique<OwnWindowCapture>(); }

std::unique_ptr<MacroCapture> MacroCapture::createForDesktop() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return createOwnWindow();
    return createX11();
}

}  // namespace vizor
