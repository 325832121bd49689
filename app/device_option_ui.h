#pragma once
// CDeviceOptionUI ("DeviceOption"): one device's row in the device list. It shows the state of
// the device's list entry (devices/device_list_entry.h): shown or hidden, selected, icons, name
// and synchro box. The device manager decides that state; the row only draws it.

#include "ui/container.h"

namespace vui {
class CCheckBoxUI;
class CLabelUI;
class COptionUI;
}  // namespace vui

namespace vizor {

class DeviceListEntry;

class CDeviceOptionUI : public vui::CHorizontalLayoutUI {
public:
    static constexpr const char* kClassName = "DeviceOption";
    static constexpr const char* kLayout = "XML\\CustomControlXML\\DeviceOption.xml";

    QString GetClass() const override { return QString::fromLatin1(kClassName); }

    // The entry this row shows (null: none; the row keeps what it showed last).
    void setEntry(const DeviceListEntry* entry) { entry_ = entry; }
    const DeviceListEntry* entry() const { return entry_; }
    // Takes the entry's state again.
    void refresh(bool synchroBoxShown);

    // The children, looked up by name on first use (null when the layout lacks them).
    vui::COptionUI* selectOption();
    vui::CLabelUI* nameLabel();
    vui::CCheckBoxUI* synchroBox();

private:
    const DeviceListEntry* entry_ = nullptr;
    vui::COptionUI* option_ = nullptr;
    vui::CLabelUI* name_ = nullptr;
    vui::CCheckBoxUI* synchro_ = nullptr;
};

}  // namespace vizor
