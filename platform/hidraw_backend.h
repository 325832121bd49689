#pragma once
// The HID backend over the Linux kernel's hidraw nodes. Each node is listed once per top-level
// collection of its report descriptor (see transport/interface_path.h for the path form).
// Vendor, product, USB interface number and the descriptor come from sysfs.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/udev_monitor.h"
#include "transport/hid_backend.h"

namespace vizor {

struct HidrawNodeInfo {
    std::string name;                  // "hidraw3"
    std::string node;                  // "<dev root>/hidraw3"
    HidAttributes attributes;
    int interfaceNumber = -1;          // bInterfaceNumber of the USB interface, -1 when not on USB
    std::vector<uint8_t> descriptor;   // the whole report descriptor
    size_t collectionCount = 0;        // top-level collections in it
    bool usesReportIds = false;        // the node then delivers the report id as byte 0
};

class HidrawBackend : public HidBackend {
public:
    // The roots are parameters so that tests can serve a tree of their own.
    explicit HidrawBackend(std::string sysfsRoot = "/sys", std::string devRoot = "/dev");

    bool enumerate(std::vector<std::string>& paths) override;
    std::unique_ptr<HidConnection> open(const std::string& path, const HidOpenFlags& flags) override;
    bool present(const std::string& path) override;
    // Through udev, for the real device tree only (a test tree is polled).
    bool watchHotplug(std::function<void()> onChange) override;

    // What sysfs says about one node ("hidraw3"); false when it is not a readable HID node.
    bool nodeInfo(const std::string& name, HidrawNodeInfo& info) const;

protected:
    // Opens the device node with open(2) flags; returns the descriptor or -1.
    virtual int openNode(const std::string& node, int openFlags);
    // The ids of the device behind an opened node (HIDIOCGRAWINFO); false when the descriptor
    // cannot tell (not a hidraw node).
    virtual bool openedDeviceIds(int fd, uint16_t& vendor, uint16_t& product);

private:
    // The node name of a path, when the path is one of this backend's and still names that
    // device (vendor, product, interface); also the collection's 0-based index.
    bool resolve(const std::string& path, HidrawNodeInfo& info, int& collectionIndex) const;

    std::string sysfsRoot_;
    std::string devRoot_;
    UdevMonitor hotplug_;
};

}  // namespace vizor
