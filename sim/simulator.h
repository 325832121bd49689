#pragma once
// The device simulator: a HidBackend whose interfaces are virtual devices with firmware
// models that answer the command packets as the real devices do. Thread-safe: tests plug,
// unplug, inject faults and inspect memory from any thread while channels talk to it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transport/hid_backend.h"

namespace vizor {

// The plug points: what appears on the USB bus. The mouse is one physical device reached
// through its cable and/or its receiver; both models share its memory.
enum class SimModel { mouseCable, mouseReceiver, mousePad, headset, keyboard };
inline constexpr SimModel kAllModels[] = {SimModel::mouseCable, SimModel::mouseReceiver, SimModel::mousePad,
                                          SimModel::headset, SimModel::keyboard};

// "mouse-cable", "mouse-receiver", "mousepad", "headset", "keyboard".
std::string_view modelName(SimModel model);
std::optional<SimModel> modelFromName(std::string_view name);

// The memory areas a device's firmware exposes to the command set.
enum class SimArea {
    deviceInfo,     // 34 bytes (ReadDeviceInfo)
    keyLayout,      // 512 (ReadKeyLayout)
    keyTable,       // 512 (ReadKeyTable / WriteKeyTable)
    altKeyTable,    // 512 (WriteAltKeyTable), keyboard
    keyByteTable,   // 170 (ReadKeyByteTable), keyboard
    config,         // configuration area (ReadConfig / WriteConfig), active profile byte at 0
    profileBlocks,  // index * 512 (ReadProfileBlock / WriteProfileBlock)
    macro,          // WriteMacroData; size = device info byte 6 * 128
    recoil,         // WriteRecoilData
    light,          // StreamLight
    status,         // 6 bytes (ReadStatus): battery, charge state, 0, 0 (host sets it), 0, phone type
    lightReports,   // headset: the last twelve 17-byte light output reports, oldest first
};
std::string_view areaName(SimArea area);
std::optional<SimArea> areaFromName(std::string_view name);

// What to do to the next command packet(s) a device receives on its command interface.
struct SimFault {
    enum class Kind {
        lostReply,      // the packet is taken, no reply comes
        lateReply,      // the reply comes delayMs later than it would
        wrongCode,      // a reply with command code `code` first; the right reply follows unless rightFollows is false
        statusFF,       // the reply carries status 0xFF
        statusFE,       // the reply carries status 0xFE
        unplugAfter,    // `packets` more packets are answered, then the device is unplugged as the next one arrives
    };
    Kind kind = Kind::lostReply;
    int delayMs = 0;
    uint8_t code = 0x55;
    bool rightFollows = true;
    int packets = 0;
    int count = 1;  // how many packets in a row it applies to (not for unplugAfter)
    int after = 0;  // packets answered as usual before it applies (unplugAfter counts `packets` instead)
};

// One report as it crossed the simulated bus.
struct SimReport {
    SimModel model;
    int interfaceNumber;
    std::vector<uint8_t> bytes;  // byte 0 = report id
};

class Simulator : public HidBackend {
public:
    Simulator();
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // HidBackend
    bool enumerate(std::vector<std::string>& paths) override;
    std::unique_ptr<HidConnection> open(const std::string& path, const HidOpenFlags& flags) override;
    bool present(const std::string& path) override;
    // Called after every plug, unplug and state load that changed the bus.
    bool watchHotplug(std::function<void()> onChange) override;

    // Bus. Unplugging makes every waiting read of the device's interfaces return `cancelled`
    // at once; its open connections stay dead even after a re-plug (a new node appears).
    void plug(SimModel model);
    void unplug(SimModel model);
    bool plugged(SimModel model) const;
    // Plugs exactly these models, unplugging the others.
    void setPlugged(const std::vector<SimModel>& models);

    // Interface paths of a plugged model: its command interface and its consumer (notification)
    // collection; empty when the model is not plugged.
    std::string commandPath(SimModel model) const;
    std::string notificationPath(SimModel model) const;

    // The mouse's radio: while off, the receiver answers commands with 0xAA in byte 3 and
    // CheckReceiverLink with byte 8 != 0xFF. The cable link does not depend on it.
    void setMousePowered(bool on);
    bool mousePowered() const;

    // Status block bytes 0, 1 and 5 of the device behind the model.
    void setBattery(SimModel model, uint8_t level, uint8_t chargeState, uint8_t phoneType = 0);

    // Memory of the device behind the model (both mouse models address the same memory).
    std::vector<uint8_t> memory(SimModel model, SimArea area) const;
    // Writes bytes at offset; false (and nothing written) when they do not fit in the area.
    bool writeMemory(SimModel model, SimArea area, size_t offset, const std::vector<uint8_t>& bytes);

    // Sends an input report on the model's consumer collection carrying this usage (the next
    // report releases it with 0, as a key release does). False when not plugged or no such collection.
    bool notify(SimModel model, uint16_t usage);

    // Fault injection on the device's command interface; faults queue in order.
    void injectFault(SimModel model, const SimFault& fault);
    void clearFaults();

    // The output reports received and input reports sent, in order: the latest ones only (at
    // least the last 16384 of each), so a long run keeps bounded memory.
    std::vector<SimReport> outputReports() const;
    std::vector<SimReport> inputReports() const;
    // Only the command packets (report id 4 on the command interface) of one model.
    std::vector<std::vector<uint8_t>> commandPackets(SimModel model) const;
    void clearRecords();

    // Modelled time one report takes on the model's link, each way (default 0).
    void setLinkTime(SimModel model, std::chrono::microseconds perReport);
    // Typical figures: about 1 ms per report on the cable, 4 ms through the receiver.
    void useTypicalLinkTimes();

    // Persistence. loadState replaces memory, battery, mouse power and the plugged set from the
    // JSON file; saveState writes them atomically (temp file, fsync, rename). With a state file
    // set, every command that changes memory saves the state.
    bool loadState(const std::string& file, std::string* error = nullptr);
    bool saveState(const std::string& file, std::string* error = nullptr) const;
    void setStateFile(const std::string& file);
    std::string stateFile() const;

    // Restores factory memory and status of every device (plugged set and faults unchanged).
    void resetToFactory();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace vizor
