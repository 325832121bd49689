#pragma once
// CKeySetControlUI: the key assignment panel ("KeySetControlItem") of the mouse and keyboard
// pages. It shows one key's assignment as a function page with its parameters and turns the
// user's choices back into a record; the page stores the record in its device's key list.
// It knows nothing of the device beyond its kind: a keyboard hides the DPI and recoil pages.

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pages/panel_controls.h"
#include "input/assignment_label.h"
#include "profiles/key_record.h"
#include "ui/ui_defs.h"

#include <QtGlobal>

class QObject;

namespace vizor {

class CKeySetControlUI {
public:
    // root: the panel's container (found by the page as "KeySetControlItem").
    explicit CKeySetControlUI(vui::CControlUI* root);
    ~CKeySetControlUI();
    CKeySetControlUI(const CKeySetControlUI&) = delete;
    CKeySetControlUI& operator=(const CKeySetControlUI&) = delete;

    // Hides the functions the device does not have (keyboard: DPI and recoil).
    void setDeviceKind(keys::KeyDeviceKind kind);
    keys::KeyDeviceKind deviceKind() const { return kind_; }
    // The choice combos from the tables (again after a language switch) and the macro names.
    void fillChoices();
    void fillMacroList(const std::vector<std::string>& names);

    // Shows the pair's current half (nothing is applied).
    void showAssignment(const KeyAssignment& assignment);
    void showDefault();
    void showCurrent();
    // Reads the panel into the current record and returns the pair.
    KeyAssignment encodeAssignment();
    const KeyAssignment& assignment() const { return assignment_; }
    void setCapturedKey(const KeyRecord& record);
    // A key pressed while the key text has the focus (set-1 scan, bit 8 = E0): a modifier row
    // selects its option, any other row becomes the key. False for keys without a row.
    bool captureScan(uint16_t scanWithExtendedBit);
    void resetPanel();
    void setButtonsEnabled(bool enabled);
    // The key's name above the functions.
    void setTitle(const QString& title);

    enum class Action {
        none,      // not the panel's, or nothing to do
        shown,     // the panel changed its view only
        apply,     // the current record changed: store it at the selected key
        download,  // "key_butt_prosave"
    };
    // A notification of the panel's controls.
    Action handle(const vui::TNotifyUI& notify);

    // Captures the key text's own key events (Tab, Esc, Enter and Space too) while on.
    void setKeyCapture(bool on);
    bool keyCaptureOn() const { return capturing_; }
    // Key presses the capture saw (native scan code of the platform) go here (tests too).
    bool captureNativeKey(quint32 nativeScanCode);
    // Called after a captured key changed the record (the page applies it as "key_butt_keysave").
    void setCaptureHandler(std::function<void()> handler) { onCaptured_ = std::move(handler); }

    PanelControls& controls() { return c_; }

private:
    int selectedFunction();
    void showFunction(int function);
    void selectModifierOption(int option);
    int selectedModifierOption();
    void showKeyRow(int row);

    PanelControls c_;
    keys::KeyDeviceKind kind_ = keys::KeyDeviceKind::mouse;
    KeyAssignment assignment_{};
    int macroCount_ = 0;
    uint8_t capturedUsage_ = 0;
    bool capturing_ = false;
    QObject* captureFilter_ = nullptr;
    std::function<void()> onCaptured_;
};

// A device page's key panel in `root` for a device of `kind` offering `macroNames`. A captured
// key is applied at once: `onKeyPanel` gets the click the apply button would raise.
std::unique_ptr<CKeySetControlUI> makePageKeyPanel(vui::CControlUI* root, keys::KeyDeviceKind kind,
                                                   const std::vector<std::string>& macroNames,
                                                   std::function<void(const vui::TNotifyUI&)> onKeyPanel);

}  // namespace vizor
