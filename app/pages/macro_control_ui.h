#pragma once
// CMacroControlUI: the macro editor ("MacroControlItem") of the mouse and keyboard pages: the
// device folder's macros, the selected macro's events and every edit of them, saved at once,
// and live recording into the list. Deleting a macro also rewrites key assignments, which is
// the device's business: the editor asks its page for it.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "app/pages/panel_controls.h"
#include "input/macro_library.h"
#include "input/macro_recorder.h"
#include "ui/ui_defs.h"

namespace vizor {

class MacroCapture;

class CMacroControlUI {
public:
    struct Hooks {
        // A two-button question by language text id; true for yes.
        std::function<bool(const char* messageId)> confirm;
        // A notice: language text id, or a text of its own.
        std::function<void(const QString& text)> tell;
        // A file to open (save false) or to write (save true) with this filter; empty: cancelled.
        std::function<QString(bool save, const QString& filter)> chooseFile;
        // The list of macros changed (names for the key panel and the labels).
        std::function<void()> macrosChanged;
        // Deletes macro index with the key clean-up of every profile; false: nothing changed.
        std::function<bool(int index)> deleteMacro;
        // Recording starts (true) or ends: the page locks the device list, enables the key buttons.
        std::function<void(bool recording)> recordingChanged;
    };

    CMacroControlUI(vui::CControlUI* root, MacroLibrary& library, Hooks hooks);
    ~CMacroControlUI();
    CMacroControlUI(const CMacroControlUI&) = delete;
    CMacroControlUI& operator=(const CMacroControlUI&) = delete;

    // Reads the list again and shows it; the selection stays on the same position when it can.
    void loadMacroList();
    void showMacro(int index);
    int selectedMacro() const { return selected_; }
    const std::vector<MacroEvent>& events() const { return events_; }
    int selectedEvent();
    void selectEvent(int row);

    bool addMacro();
    bool renameMacro();
    bool deleteMacro();
    bool saveMacro();
    void reloadMacro();
    enum class Move { up, down, top, bottom };
    void moveEvent(Move move);
    void deleteEvent();
    void deleteAllEvents();
    // "left_down" ... "back_click".
    bool insertMouseButton(const QString& item);
    // 0 left, 1 right, 2 up, 3 down.
    bool insertMouseMove(int direction);
    bool importMacro();
    bool exportMacro();

    // Recording: time mode and where events go; the capture (X11 RECORD, or this window's own
    // events under Wayland) starts with it. False when it could not start (the editor then
    // stays idle and says why).
    bool beginRecording(RecordTimeMode timeMode, RecordInsertMode insertMode);
    void stopRecording();
    bool recording() const { return recording_; }
    // Captured input (from the capture, or tests): set-1 scan + extended flag, or a button bit.
    void recordKey(const CapturedKey& key);
    void recordMouseButton(int button, bool down, const QPoint& globalPos, int64_t timeMs);
    // The system sleeps: events until the wake-up are dropped.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    // Replaces the capture (tests).
    void setCapture(std::unique_ptr<MacroCapture> capture);
    MacroCapture* capture() const { return capture_.get(); }

    // A notification of the editor's controls or a menu item; true when it was the editor's.
    bool handle(const vui::TNotifyUI& notify);
    bool menuCommand(const QString& item);
    // The fixed delay edit after a change: clamped, "message_text_31" below 10.
    void takeFixedDelay();
    int fixedDelay() const { return fixedDelay_; }

    PanelControls& controls() { return c_; }

private:
    void showEvents();
    void takeDelays();
    void setMacroControlsEnabled(bool enabled);
    void setRecordingState(bool on);
    bool insertEvents(const std::vector<MacroEvent>& added);
    void tellId(const std::string& messageId);
    QString eventName(const MacroEvent& event) const;

    PanelControls c_;
    MacroLibrary& library_;
    Hooks hooks_;
    int selected_ = -1;
    std::vector<MacroEvent> events_;
    MacroRecorder recorder_;
    RecordInsertMode insertMode_ = RecordInsertMode::append;
    int recordSelected_ = -1;
    bool recording_ = false;
    bool recorderStarted_ = false;
    bool suspended_ = false;
    int fixedDelay_ = kMinFixedDelay;
    std::unique_ptr<MacroCapture> capture_;
};

}  // namespace vizor
