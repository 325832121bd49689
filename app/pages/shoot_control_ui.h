#pragma once
// CShootControlUI: the recoil editor ("ShootControlItem"): four guns of thirty shots, the
// selected shot's moves and delay written into the gun's file on each edit; the device gets
// the patterns only through its save button (the page's download).

#include <QString>

#include <functional>

#include "app/pages/panel_controls.h"
#include "input/recoil_patterns.h"
#include "ui/ui_defs.h"

namespace vizor {

class CShootControlUI {
public:
    struct Hooks {
        std::function<QString(bool save, const QString& filter)> chooseFile;
        std::function<void(const QString& text)> tell;
        // "shootdate_save_btn": the download; its result (0: nothing sent).
        std::function<int()> download;
    };
    CShootControlUI(vui::CControlUI* root, RecoilPatterns& patterns, Hooks hooks);

    // Usable only when every control of the editor is there.
    bool usable();
    void selectGun(int gun);
    void selectShot(int shot);
    int gun() const { return gun_; }
    int shot() const { return shot_; }
    void loadShot();
    // The three edits and two checks into the selected shot; false when a value was refused.
    bool writeShot();
    bool handle(const vui::TNotifyUI& notify);
    PanelControls& controls() { return c_; }

private:
    void showDirections();

    PanelControls c_;
    RecoilPatterns& patterns_;
    Hooks hooks_;
    int gun_ = 0;
    int shot_ = 0;
};

}  // namespace vizor
