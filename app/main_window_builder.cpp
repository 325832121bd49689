/*
 * Maps class names from the main window's layouts to what must be built for them. A container
 * class name resolves to its own layout file, and a fixed set of names is recognised as device
 * panels. Both lookups scan a small constant table and compare names with vui::SameName.
 */
#include "app/main_window_builder.h"

#include <array>

#include "ui/ui_parse.h"

namespace vizor {
namespace {

struct ContainerRow {
    const char* className;
    const char* layout;
};

// Each row pairs a container class name with the layout file built for it; containerLayoutFor
// returns the first row whose name matches.
constexpr std::array<ContainerRow, 8> kContainers{{
    {"DeviceProfileUI", "XML/CustomControlXML/DeviceProfile.xml"},
    {"LightSetControlUI", "XML/CustomControlXML/LightControl.xml"},
    {"Voice6533SetControlUI", "XML/CustomControlXML/Voice6533Control.xml"},
    {"MagicSetControlUI", "XML/CustomControlXML/MagicControl.xml"},
    {"KeySetControlUI", "XML/CustomControlXML/KeySetControl.xml"},
    {"MacroSetControlUI", "XML/CustomControlXML/MacroControl.xml"},
    {"ShootKeySetControlUI", "XML/CustomControlXML/ShootControl.xml"},
    {"VirtualSetControlUI", "XML/CustomControlXML/VirtualSet.xml"},
}};

constexpr std::array<const char*, 4> kDevicePanels{
    "PellwickMousePadDevice", "PellwickDU6533Device", "PellwickMouseDevice", "PellwickKeyboardDevice"};

}  // namespace

// A name found in no row gives an empty QString, which callers can test with isEmpty() to tell a
// container from any other class.
QString containerLayoutFor(const QString& className) {
    for (const ContainerRow& row : kContainers) {
        if (vui::SameName(className, QLatin1String(row.className))) {
            return QLatin1String(row.layout);
        }
    }
    return {};
}

// Scans the panel names in table order and stops at the first match; false for any name outside
// the four.
bool isDevicePanelClass(const QString& className) {
    for (const char* name : kDevicePanels) {
        if (vui::SameName(className, QLatin1String(name))) {
            return true;
        }
    }
    return false;
}

}  // namespace vizor
