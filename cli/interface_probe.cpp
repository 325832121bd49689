/*
 * Lists every HID interface the backend reports and opens each one the way discovery does,
 * recording its ids, its top-level usage and the slot-table row it matches. It also turns device
 * kinds and command result codes into words for vizorctl's output.
 */
#include "cli/interface_probe.h"

#include <array>

#include "transport/hid_device_io.h"
#include "transport/result_codes.h"

namespace vizor::cli {

bool probeInterfaces(const std::shared_ptr<HidBackend>& backend, std::vector<ProbedInterface>& out) {
    out.clear();
    HidDeviceIo lister(backend);
    if (!lister.enumerateInterfaces()) return false;
    while (const std::string* path = lister.nextInterfacePath()) {
        ProbedInterface p;
        p.path = *path;
        // The ids are parsed from the path first, so an interface that cannot be opened still
        // shows them. A successful open then replaces them with the device's own attributes.
        p.vendorId = parseVendorId(*path);
        p.productId = parseProductId(*path);
        p.interfaceNumber = parseInterfaceNumber(*path);
        p.collectionNumber = parseCollectionNumber(*path);
        HidDeviceIo probe(backend);
        // The discovery thread's probe: read access only, overlapped, shared.
        if (probe.open(*path, true, false, true, false)) {
            p.opened = true;
            p.vendorId = probe.attributes().vendorId;
            p.productId = probe.attributes().productId;
            p.usagePage = probe.caps().usagePage;
            p.usage = probe.caps().usage;
            // The slot row needs the usage page and usage, so it is looked up only for opened
            // interfaces and stays -1 for the rest.
            p.slotRow = findSlotRow(p.vendorId, p.productId, p.interfaceNumber, p.collectionNumber, p.usagePage,
                                    p.usage);
        }
        // Interfaces that fail to open are still listed, with opened false.
        out.push_back(std::move(p));
    }
    return true;
}

std::string_view kindName(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::keyboardWired: return "keyboard";
    case DeviceKind::keyboardReceiver: return "keyboard (receiver)";
    case DeviceKind::mouseWired: return "mouse";
    case DeviceKind::mouseReceiver: return "mouse (receiver)";
    case DeviceKind::mousePad: return "mousepad";
    case DeviceKind::headset: return "headset";
    }
    // Reached only for a value outside the listed kinds.
    return "unknown";
}

std::string resultText(int result) {
    struct Text {
        int code;
        const char* text;
    };
    static constexpr std::array<Text, 8> kTexts{{
        {kOk, "success"},
        {kNoReply, "no reply (not connected, or the reply could not be read)"},
        {kWriteFailed, "the request could not be written"},
        {kInvalidRequest, "the request was refused before sending"},
        {kReceiverNoDevice, "the receiver reports the device switched off or out of range"},
        {kStatusFF, "the device answered with status 0xFF"},
        {kStatusFE, "the device answered with status 0xFE"},
        {kBadBank, "bank other than 0"},
    }};
    for (const Text& t : kTexts)
        if (t.code == result) return std::string(t.text) + " (" + std::to_string(result) + ")";
    // A known code gets its text followed by the code in brackets. Any other code gets the bare
    // number, e.g. 42 gives "result 42".
    return "result " + std::to_string(result);
}

}  // namespace vizor::cli
