/*
 * Defines what each simulated model shows on the bus: each top-level collection's report
 * descriptor is built with DescriptorWriter, collections are grouped into numbered interfaces, and
 * interfaces into a per-model table indexed by SimModel. The SimInterface and SimModelLayout
 * lookups scan those tables in order and return pointers into the static table, so the pointers
 * stay valid for the program's lifetime. simInterfacePath turns a model, interface and collection
 * index into a path, and parseSimInterfacePath reverses it, accepting a path only when rebuilding
 * it gives the same string.
 */
#include "sim/device_layouts.h"

#include <array>
#include <charconv>

#include "sim/descriptor_writer.h"
#include "transport/hid_device_io.h"
#include "transport/interface_path.h"

namespace vizor {

namespace {

using W = DescriptorWriter;
// These data, variable and absolute bits are also passed to output items below, since main item
// flags have the same meaning for both.
constexpr uint8_t kInputVariable = W::kData | W::kVariable | W::kAbsolute;
constexpr uint8_t kInputArray = W::kData | W::kArray | W::kAbsolute;
// Constant, with the array and absolute bits both zero: fills the bits up to a byte boundary.
constexpr uint8_t kPadding = W::kConstant;

// Highest consumer usage the devices notify (0x1000-0x11FF carry device events).
constexpr uint16_t kHighestNotifiedUsage = 0x11FF;

// An unnumbered report of six bytes: one byte of five 1-bit buttons plus 3 padding bits, 16-bit
// relative X and Y, and an 8-bit relative wheel. It has no output reports, notifications or
// command packets.
SimCollection bootMouse() {
    W w;
    w.usagePage(0x01).usage(0x02).beginApplication();
    w.usage(0x01).beginPhysical();
    w.usagePage(0x09).usageMinimum(1).usageMaximum(5).logicalMinimum(0).logicalMaximum(1);
    w.reportCount(5).reportSize(1).input(kInputVariable);
    w.reportCount(1).reportSize(3).input(kPadding);
    // -32767 falls outside one signed byte, so the writer emits these limits with two data bytes.
    w.usagePage(0x01).usage(0x30).usage(0x31).logicalMinimum(-32767).logicalMaximum(32767);
    w.reportSize(16).reportCount(2).input(W::kData | W::kVariable | W::kRelative);
    w.usage(0x38).logicalMinimum(-127).logicalMaximum(127).reportSize(8).reportCount(1);
    w.input(W::kData | W::kVariable | W::kRelative);
    w.endCollection().endCollection();
    return {0x01, 0x02, w.bytes(), {}, 0, false};
}

// A keyboard collection: modifiers, a reserved byte, six key slots and the LED output report.
SimCollection keyboard(uint8_t reportId) {
    W w;
    w.usagePage(0x01).usage(0x06).beginApplication();
    // With id 0 no Report ID item is written, so the keyboard model's interface 0 sends unnumbered
    // reports.
    if (reportId) w.reportId(reportId);
    w.usagePage(0x07).usageMinimum(0xE0).usageMaximum(0xE7).logicalMinimum(0).logicalMaximum(1);
    w.reportSize(1).reportCount(8).input(kInputVariable);
    w.reportSize(8).reportCount(1).input(kPadding);
    w.usagePage(0x08).usageMinimum(1).usageMaximum(5).reportSize(1).reportCount(5).output(kInputVariable);
    w.reportSize(3).reportCount(1).output(kPadding);
    // 0xFF is above 127, so logicalMaximum writes it with two bytes and the parser reads 255
    // rather than -1.
    w.usagePage(0x07).usageMinimum(0).usageMaximum(0xFF).logicalMinimum(0).logicalMaximum(0xFF);
    w.reportSize(8).reportCount(6).input(kInputArray);
    w.endCollection();
    // The LED report is five bits plus three padding bits, so one data byte; with the id byte its
    // length is 2. The entry is kept under id 0 as well.
    return {0x01, 0x06, w.bytes(), {{reportId, 2}}, 0, false};
}

SimCollection systemControl(uint8_t reportId) {
    W w;
    // The array reports usages 0x81-0x83 as values 1-3 in one byte after the report id.
    w.usagePage(0x01).usage(0x80).beginApplication().reportId(reportId);
    w.usageMinimum(0x81).usageMaximum(0x83).logicalMinimum(1).logicalMaximum(3);
    w.reportSize(8).reportCount(1).input(kInputArray);
    w.endCollection();
    return {0x01, 0x80, w.bytes(), {}, 0, false};
}

// One 16-bit array field covering every consumer usage up to the device event range.
void consumerArray(W& w, uint8_t reportId) {
    // A maximum of 0x11FF needs 16 bits, so each key report is the id byte and two data bytes
    // holding one usage, or 0 for none.
    w.reportId(reportId).usagePage(0x0C);
    w.usageMinimum(0).usageMaximum(kHighestNotifiedUsage).logicalMinimum(0).logicalMaximum(kHighestNotifiedUsage);
    w.reportSize(16).reportCount(1).input(kInputArray);
}

// 63 data bytes each way under the given usage page: the 64-byte command packets.
void commandReports(W& w, uint16_t usagePage) {
    // The usage page, logical range and report size set here are global items and stay in force
    // for whatever the caller adds after this call.
    w.reportId(kCommandReportId).usagePage(usagePage).logicalMinimum(0).logicalMaximum(0xFF).reportSize(8);
    // Usage 1 for input and usage 2 for output, each 63 bytes, which with the id byte make
    // kCommandReportLength.
    w.usage(0x01).reportCount(kCommandReportLength - 1).input(kInputVariable);
    w.usage(0x02).reportCount(kCommandReportLength - 1).output(kInputVariable);
}

// notificationCollection finds this collection by its nonzero notification report id.
SimCollection consumerControl(uint8_t reportId) {
    W w;
    w.usagePage(0x0C).usage(0x01).beginApplication();
    consumerArray(w, reportId);
    w.endCollection();
    return {0x0C, 0x01, w.bytes(), {}, reportId, false};
}

SimCollection vendorCommand() {
    W w;
    w.usagePage(0xFF1C).usage(0x92).beginApplication();
    commandReports(w, 0xFF1C);
    w.endCollection();
    // Flagged as carrying the command packets; outputLength finds its 64-byte output report under
    // kCommandReportId.
    return {0xFF1C, 0x92, w.bytes(), {{kCommandReportId, kCommandReportLength}}, 0, true};
}

// The headset's only HID interface: consumer keys, the command packets and its light reports.
constexpr uint8_t kHeadsetKeysReportId = 0x01;
constexpr uint8_t kHeadsetLightReportId = kLightReportId;
constexpr size_t kHeadsetLightReportLength = kLightReportLength;

// One collection does both jobs, so the headset's commandInterface and notificationInterface
// return the same interface 3.
SimCollection headsetControl() {
    W w;
    w.usagePage(0x0C).usage(0x01).beginApplication();
    consumerArray(w, kHeadsetKeysReportId);
    commandReports(w, 0xFF00);
    // Still under usage page 0xFF00, logical range 0-255 and 8-bit size left by commandReports: 16
    // data bytes plus the id byte.
    w.reportId(kHeadsetLightReportId).usage(0x03).reportCount(kHeadsetLightReportLength - 1).output(kInputVariable);
    w.endCollection();
    return {0x0C,
            0x01,
            w.bytes(),
            {{kCommandReportId, kCommandReportLength}, {kHeadsetLightReportId, kHeadsetLightReportLength}},
            kHeadsetKeysReportId,
            true};
}

// Interface 1 of the mouse, its receiver, the pad and the keyboard.
SimInterface vendorInterface() {
    // Four collections, so paths for interface 1 carry a collection number: the keyboard is 1 and
    // the command collection 4.
    return {1, {keyboard(1), systemControl(2), consumerControl(3), vendorCommand()}};
}

// Interface 0 holds only the boot mouse, so its path has no collection part.
SimModelLayout mouseLike(uint16_t productId) {
    return {0x320F, productId, {{0, {bootMouse()}}, vendorInterface()}};
}

// Built once, on the first call. It is indexed by the SimModel value, so any entry moved or added
// here must follow the enum.
const std::array<SimModelLayout, 5>& layouts() {
    // Same order as SimModel. Interfaces 0-2 of the headset are its audio interfaces, which are not HID.
    static const std::array<SimModelLayout, 5> table{
        mouseLike(0x2273),
        mouseLike(0x2275),
        mouseLike(0x1004),
        SimModelLayout{0x0C76, 0x1630, {{3, {headsetControl()}}}},
        SimModelLayout{0x0000, 0x0000, {{0, {keyboard(0)}}, vendorInterface()}},
    };
    return table;
}

}  // namespace

// Collections are concatenated in order, giving the interface one descriptor that holds every
// top-level collection.
std::vector<uint8_t> SimInterface::descriptor() const {
    std::vector<uint8_t> bytes;
    for (const SimCollection& c : collections) bytes.insert(bytes.end(), c.descriptor.begin(), c.descriptor.end());
    return bytes;
}

// The first flagged collection in order wins.
const SimCollection* SimInterface::commandCollection() const {
    for (const SimCollection& c : collections)
        if (c.command) return &c;
    return nullptr;
}

// A nonzero notificationReportId marks the collection; 0 means none.
const SimCollection* SimInterface::notificationCollection() const {
    for (const SimCollection& c : collections)
        if (c.notificationReportId) return &c;
    return nullptr;
}

// Searches collections in order and returns the first match; for the keyboard model's interface 0,
// the unnumbered LED report is found under id 0 with length 2.
size_t SimInterface::outputLength(uint8_t reportId) const {
    for (const SimCollection& c : collections) {
        auto it = c.outputLengths.find(reportId);
        if (it != c.outputLengths.end()) return it->second;
    }
    return 0;
}

const SimInterface* SimModelLayout::findInterface(int number) const {
    for (const SimInterface& i : interfaces)
        if (i.number == number) return &i;
    return nullptr;
}

// The first interface holding a command collection: interface 1 for the mouse-like models and the
// keyboard, 3 for the headset.
const SimInterface* SimModelLayout::commandInterface() const {
    for (const SimInterface& i : interfaces)
        if (i.commandCollection()) return &i;
    return nullptr;
}

const SimInterface* SimModelLayout::notificationInterface() const {
    for (const SimInterface& i : interfaces)
        if (i.notificationCollection()) return &i;
    return nullptr;
}

// Indexes layouts() by the enum value.
const SimModelLayout& modelLayout(SimModel model) { return layouts()[static_cast<size_t>(model)]; }

std::string simInterfacePath(SimModel model, int interfaceNumber, int collectionIndex) {
    const SimModelLayout& layout = modelLayout(model);
    const SimInterface* iface = layout.findInterface(interfaceNumber);
    // Numbered from 1 only when the interface has several collections; single-collection and
    // unknown interfaces get 0, which leaves the collection part out. For example, interface 1
    // with index 3 gives collection 4.
    const int collectionNumber = iface && iface->collections.size() > 1 ? collectionIndex + 1 : 0;
    // For interface 1 the node is "sim:", the model name, then "/if1".
    const std::string node = "sim:" + std::string(modelName(model)) + "/if" + std::to_string(interfaceNumber);
    return makeInterfacePath(node, layout.vendorId, layout.productId, interfaceNumber, collectionNumber);
}

bool parseSimInterfacePath(const std::string& path, SimPathParts& parts) {
    const std::string_view node = interfaceNode(path);
    if (node.substr(0, 4) != "sim:") return false;
    const size_t slash = node.find("/if");
    if (slash == std::string_view::npos) return false;
    // The model name lies between the four-character "sim:" prefix and "/if".
    auto model = modelFromName(node.substr(4, slash - 4));
    if (!model) return false;
    int number = -1;
    const std::string_view digits = node.substr(slash + 3);
    // Only one or two digits are accepted; from_chars may stop before the end, and the final
    // comparison with the rebuilt path rejects such input.
    if (digits.empty() || digits.size() > 2 ||
        std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc())
        return false;
    const SimInterface* iface = modelLayout(*model).findInterface(number);
    if (!iface) return false;
    const int collectionNumber = parseCollectionNumber(path);
    // Multi-collection interfaces are numbered from 1, so a number of 0 gives index -1 and is
    // rejected; single-collection interfaces always use index 0.
    const int index = iface->collections.size() > 1 ? collectionNumber - 1 : 0;
    if (index < 0 || index >= static_cast<int>(iface->collections.size())) return false;
    // Only the exact path we hand out opens: anything else is a caller's mistake.
    if (path != simInterfacePath(*model, number, index)) return false;
    // parts is written only on success, so a false return leaves it as it was.
    parts = {*model, number, index};
    return true;
}

}  // namespace vizor
