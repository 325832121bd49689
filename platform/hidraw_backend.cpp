/*
 * Lists and opens Linux hidraw nodes by reading a sysfs tree and a device folder, both under
 * configurable roots. nodeInfo collects one node's report descriptor, top-level collection count,
 * USB interface number and vendor, product and version ids. enumerate turns each readable node
 * into one interface path per collection. resolve parses such a path back and checks it against
 * what sysfs says now. open resolves the path, opens the node, compares the kernel's ids for the
 * opened descriptor and hands the descriptor to a HidrawConnection.
 */
#include "platform/hidraw_backend.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/hidraw_connection.h"
#include "transport/hid_device_io.h"
#include "transport/interface_path.h"
#include "transport/report_descriptor.h"

namespace vizor {

namespace fs = std::filesystem;

namespace {

// Upper bound for any sysfs file read here; a longer file makes readSmallFile fail instead of
// returning part of it.
constexpr size_t kMaxSysfsFileBytes = 65536;

bool readSmallFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.clear();
    char chunk[4096];
    // read() fails on the last, short chunk, but gcount() still holds its bytes. A 5000-byte file
    // appends 4096, then 904; the next gcount() of 0 ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        out.append(chunk, size_t(in.gcount()));
        if (out.size() > kMaxSysfsFileBytes) return false;
    }
    return true;
}

// Parses the file as base 16, so "0a\n" gives 10; strtoul stops at the newline. The result is true
// only when at least one digit was consumed.
bool readHexNumber(const fs::path& path, unsigned long& value) {
    std::string text;
    if (!readSmallFile(path, text)) return false;
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 16);
    return end != text.c_str();
}

// "HID_ID=0003:0000320F:00002273" of the hid device's uevent: bus, vendor, product.
bool vendorProductFromUevent(const fs::path& uevent, HidAttributes& attributes) {
    std::string text;
    if (!readSmallFile(uevent, text)) return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 is a starts-with test.
        if (line.rfind("HID_ID=", 0) != 0) continue;
        unsigned bus = 0, vid = 0, pid = 0;
        // The offset of 7 skips "HID_ID=". A malformed HID_ID line ends the search with false, and
        // later lines are not tried.
        if (std::sscanf(line.c_str() + 7, "%x:%x:%x", &bus, &vid, &pid) != 3) return false;
        // The bus field is parsed but dropped; the ids are cut to 16 bits.
        attributes.vendorId = uint16_t(vid);
        attributes.productId = uint16_t(pid);
        return true;
    }
    return false;
}

// Accepts "hidraw" followed by one or more digits only. "hidraw" alone and "hidraw3a" fail, so the
// name can hold no separator when nodeInfo joins it into a sysfs path.
bool isHidrawName(const std::string& name) {
    constexpr std::string_view prefix = "hidraw";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

namespace {
// "/dev/" and "/dev" name the same folder; paths are compared without the trailing separator.
std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The loop stops at length 1, so "/" stays "/" and "/dev//" becomes "/dev".
    return dir;
}
}  // namespace

// Normalised roots let resolve compare a node's parent folder with devRoot_ directly.
HidrawBackend::HidrawBackend(std::string sysfsRoot, std::string devRoot)
    : sysfsRoot_(withoutTrailingSlash(std::move(sysfsRoot))), devRoot_(withoutTrailingSlash(std::move(devRoot))) {}

bool HidrawBackend::nodeInfo(const std::string& name, HidrawNodeInfo& info) const {
    if (!isHidrawName(name)) return false;
    std::error_code ec;
    // canonical follows the "device" link to the real hid device folder; the parent_path walk
    // below depends on that resolved location.
    const fs::path hidDevice = fs::canonical(fs::path(sysfsRoot_) / "class" / "hidraw" / name / "device", ec);
    if (ec) return false;

    // Clears fields from any earlier call. A later false return can still leave info partly
    // filled.
    info = HidrawNodeInfo{};
    info.name = name;
    info.node = devRoot_ + "/" + name;
    std::string descriptor;
    if (!readSmallFile(hidDevice / "report_descriptor", descriptor)) return false;
    info.descriptor.assign(descriptor.begin(), descriptor.end());
    ReportDescriptor parsed;
    if (!parseReportDescriptor(info.descriptor, parsed)) return false;
    // This count sets how many paths enumerate lists for the node.
    info.collectionCount = parsed.collections.size();
    info.usesReportIds = parsed.usesReportIds;

    // The hid device sits below its USB interface, which sits below the USB device.
    const fs::path usbInterface = hidDevice.parent_path();
    const fs::path usbDevice = usbInterface.parent_path();
    unsigned long number = 0;
    // The number is optional: without bInterfaceNumber it stays -1. The mask keeps the low byte
    // only.
    if (readHexNumber(usbInterface / "bInterfaceNumber", number))  // sysfs writes it as two hex digits
        info.interfaceNumber = int(number & 0xFF);
    // The uevent ids come first; the USB device's idVendor and idProduct are the fallback. When
    // both fail, the node is rejected.
    if (!vendorProductFromUevent(hidDevice / "uevent", info.attributes)) {
        unsigned long vid = 0, pid = 0;
        if (!readHexNumber(usbDevice / "idVendor", vid) || !readHexNumber(usbDevice / "idProduct", pid)) return false;
        info.attributes.vendorId = uint16_t(vid);
        info.attributes.productId = uint16_t(pid);
    }
    if (readHexNumber(usbDevice / "bcdDevice", number)) info.attributes.versionNumber = uint16_t(number);
    return true;
}

bool HidrawBackend::enumerate(std::vector<std::string>& paths) {
    paths.clear();
    std::error_code ec;
    const fs::path classDir = fs::path(sysfsRoot_) / "class" / "hidraw";
    if (!fs::exists(classDir, ec)) return true;  // no hidraw driver loaded: nothing present
    std::vector<std::string> names;
    // Iteration stops at the first error; the method then returns false with paths empty.
    for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) return false;
    // hidraw2 before hidraw10.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Shorter names sort first, so "hidraw10" (8 characters) follows "hidraw2" (7).
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& name : names) {
        HidrawNodeInfo info;
        if (!nodeInfo(name, info)) continue;  // not a HID node we can describe: not listed
        // With n == 1 the collection number is 0; with n == 3 the paths carry 1, 2 and 3. A count
        // of 0 lists nothing.
        const size_t n = info.collectionCount;
        for (size_t c = 0; c < n; ++c)
            paths.push_back(makeInterfacePath(info.node, info.attributes.vendorId, info.attributes.productId,
                                              info.interfaceNumber, n > 1 ? int(c + 1) : 0));
    }
    return true;
}

bool HidrawBackend::resolve(const std::string& path, HidrawNodeInfo& info, int& collectionIndex) const {
    const fs::path node(std::string(interfaceNode(path)));
    // Only nodes directly inside devRoot_ are accepted.
    if (node.parent_path() != fs::path(devRoot_)) return false;
    if (!nodeInfo(node.filename().string(), info)) return false;
    // A node number is reused by the next device plugged in: the path must still name this one.
    if (parseVendorId(path) != info.attributes.vendorId || parseProductId(path) != info.attributes.productId) return false;
    // A node with no interface number (-1) matches a path carrying 0.
    if (parseInterfaceNumber(path) != uint16_t(std::max(info.interfaceNumber, 0))) return false;
    const int collection = parseCollectionNumber(path);
    // With 3 collections, number 2 gives index 1. A single-collection node requires number 0.
    if (info.collectionCount > 1) {
        if (collection < 1 || size_t(collection) > info.collectionCount) return false;
        collectionIndex = collection - 1;
    } else {
        if (collection != 0) return false;
        collectionIndex = 0;
    }
    return true;
}

int HidrawBackend::openNode(const std::string& node, int openFlags) { return ::open(node.c_str(), openFlags); }

bool HidrawBackend::openedDeviceIds(int fd, uint16_t& vendor, uint16_t& product) {
    hidraw_devinfo raw{};
    // False when the ioctl fails, for example on a descriptor that is not a hidraw node.
    if (::ioctl(fd, HIDIOCGRAWINFO, &raw) != 0) return false;
    vendor = uint16_t(raw.vendor);
    product = uint16_t(raw.product);
    return true;
}

std::unique_ptr<HidConnection> HidrawBackend::open(const std::string& path, const HidOpenFlags& flags) {
    HidrawNodeInfo info;
    int index = 0;
    if (!resolve(path, info, index)) return nullptr;
    // Probes open read-only; exclusive sharing has no hidraw counterpart and is not asked for.
    const int access = flags.write ? (flags.read ? O_RDWR : O_WRONLY) : O_RDONLY;
    const int fd = openNode(info.node, access | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Between the name check and the open the node may have gone to the next device plugged
    // in (node numbers are reused): the opened descriptor must be the device the path names.
    uint16_t vendor = 0, product = 0;
    // When the ioctl cannot tell, the ids are not compared and the open goes ahead.
    if (openedDeviceIds(fd, vendor, product) &&
        (vendor != info.attributes.vendorId || product != info.attributes.productId)) {
        ::close(fd);
        return nullptr;
    }
    // The connection takes ownership of fd from here.
    auto connection = std::make_unique<HidrawConnection>(fd, info.attributes, std::move(info.descriptor), index,
                                                         info.usesReportIds);
    // The unique_ptr's destructor closes fd when the connection is dropped here.
    if (!connection->valid()) return nullptr;
    return connection;
}

bool HidrawBackend::present(const std::string& path) {
    HidrawNodeInfo info;
    int index = 0;
    std::error_code ec;
    // resolve rereads sysfs, so a node whose device was replaced fails even when its file exists.
    return resolve(path, info, index) && fs::exists(info.node, ec);
}

bool HidrawBackend::watchHotplug(std::function<void()> onChange) {
    // Hotplug watching is refused for any root other than the real /sys.
    if (sysfsRoot_ != "/sys")
        return false;
    // The previous watcher is stopped first; an empty callback then only stops it.
    hotplug_.stop();
    if (!onChange)
        return true;
    return hotplug_.start(std::move(onChange));
}

}  // namespace vizor
