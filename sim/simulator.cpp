/*
 * Simulates the HID bus of the devices: which models are plugged, the files opened on their nodes,
 * the device memory behind them and injected faults. A write on a connection waits out the model's
 * link time and records the report. A command packet is then answered by the firmware, and the
 * reply is queued on every open file of that interface, where read picks it up once its arrival
 * time has passed. Impl holds all shared state under one mutex and is shared with every
 * connection. Hotplug listeners and state file saves run only after that mutex is released, and
 * saves are ordered by a second mutex.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

#include <json/json.h>

#include "sim/device_layouts.h"
#include "sim/firmware.h"
#include "sim/sim_state.h"

namespace vizor {

namespace {

using Clock = std::chrono::steady_clock;

// hidraw keeps this many unread reports per open file and drops the oldest beyond.
constexpr size_t kQueueLimit = 64;

// Indexed by the numeric value of SimModel, so the order must match the enum for modelName and
// modelFromName.
constexpr std::array<std::string_view, 5> kModelNames{"mouse-cable", "mouse-receiver", "mousepad", "headset",
                                                       "keyboard"};
// Indexed by the numeric value of SimArea in the same way. These names are the keys of the state
// file's memory objects.
constexpr std::array<std::string_view, 12> kAreaNames{"deviceInfo", "keyLayout", "keyTable",     "altKeyTable",
                                                      "keyByteTable", "config",  "profileBlocks", "macro",
                                                      "recoil",      "light",     "status",        "lightReports"};

// Per-report delays set by useTypicalLinkTimes: 1 ms over the cable, 4 ms through the receiver.
// Until then every model has zero.
constexpr std::chrono::microseconds kTypicalCableLinkTime{1000};
constexpr std::chrono::microseconds kTypicalReceiverLinkTime{4000};

size_t index(SimModel m) { return static_cast<size_t>(m); }

// Three-space indentation and a final newline for the file on disk, unlike the single-line status
// answer.
std::string stateText(const Json::Value& state) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return Json::writeString(builder, state) + "\n";
}

}  // namespace

std::string_view modelName(SimModel model) { return kModelNames[index(model)]; }

std::optional<SimModel> modelFromName(std::string_view name) {
    for (SimModel m : kAllModels)
        if (kModelNames[index(m)] == name) return m;
    return std::nullopt;
}

std::string_view areaName(SimArea area) { return kAreaNames[static_cast<size_t>(area)]; }

// Linear search; an unknown name gives nothing.
std::optional<SimArea> areaFromName(std::string_view name) {
    for (size_t i = 0; i < kAreaNames.size(); ++i)
        if (kAreaNames[i] == name) return static_cast<SimArea>(i);
    return std::nullopt;
}

// One open file on a simulated node.
struct SimOpenFile {
    SimModel model;
    int interfaceNumber;
    int collectionIndex;
    uint64_t generation;  // the plug-in it belongs to
    HidOpenFlags flags;
    struct Pending {
        // The earliest time read may return this report.
        Clock::time_point at;
        std::vector<uint8_t> bytes;
    };
    // Holds at most kQueueLimit entries; sendInputLocked drops the oldest when the queue is full.
    std::deque<Pending> queue;
    // Set by cancel and cleared by the next check in read or write, so one cancel ends one call.
    bool cancelRequested = false;
    // Set on unplug and never cleared, even if the model is plugged again; a later plug needs a
    // new open.
    bool dead = false;
    // Waited on together with the Impl mutex by read and write. Notified on new reports, cancel
    // and unplug.
    std::condition_variable changed;
};

struct Simulator::Impl {
    struct ModelState {
        bool plugged = false;
        // Counts plug-ins. A file opened under an earlier plug-in gets no new input reports.
        uint64_t generation = 0;
        // Applied in order; only the front fault is considered for each command packet.
        std::deque<SimFault> faults;
        // Added to the arrival time of every report in both directions.
        std::chrono::microseconds linkTime{0};
    };

    // Guards every member except savedChange and saveFailing, which only saveChange touches, under
    // saveMutex.
    mutable std::mutex mutex;
    std::array<ModelState, 5> models;
    std::map<SimDevice, DeviceMemory> memory;
    bool mousePowered = true;
    // Plain pointers owned by the SimConnection that created them. Its destructor removes and
    // deletes its entry under the mutex.
    std::list<SimOpenFile*> files;
    std::vector<SimReport> outputs, inputs;  // through record(): the latest ones only
    std::string stateFile;
    // Bumped for each change that should reach the state file. saveChange compares it with
    // savedChange.
    uint64_t changeCount = 0;
    // Held through a shared pointer, so a copy can be taken under the lock and called after
    // unlocking, even if watchHotplug replaces it meanwhile.
    std::shared_ptr<std::function<void()>> hotplugListener;
    bool pendingHotplug = false;  // an unplug happened inside a command, to be told after unlocking

    std::mutex saveMutex;  // orders state file writes; never taken under `mutex`
    uint64_t savedChange = 0;
    bool saveFailing = false;  // told once until a save works again
    // The live light stream is not saved as it comes (it would rewrite the file every frame);
    // what it left in memory is saved once when the simulator goes.
    bool unsavedStream = false;

    // Every device starts with its factory contents.
    Impl() { resetMemory(); }

    // Keeps what tests look at (the reports of one operation) without growing for ever: a
    // keyboard streaming its lights sends about a thousand reports a second.
    static void record(std::vector<SimReport>& list, SimReport report) {
        // When the list reaches 32768 entries the oldest 16384 are dropped, so it always keeps at
        // least the latest 16384 reports.
        constexpr size_t kRecordLimit = 32768;
        if (list.size() >= kRecordLimit)
            list.erase(list.begin(), list.begin() + static_cast<long>(kRecordLimit / 2));
        list.push_back(std::move(report));
    }

    void resetMemory() {
        for (SimDevice d : kAllDevices) memory[d] = factoryMemory(d);
    }

    SimStateData snapshotLocked() const {
        // A copy of memory and power, plus the plugged models in SimModel order; the caller holds
        // mutex.
        SimStateData state{memory, mousePowered, {}};
        for (SimModel m : kAllModels)
            if (models[index(m)].plugged) state.plugged.push_back(m);
        return state;
    }

    // The state file to write after a change, or empty when none is set.
    std::string noteChangeLocked(uint64_t& change) {
        // Without a state file no change number is taken, and the empty name makes saveChange
        // return at once.
        if (stateFile.empty()) return {};
        change = ++changeCount;
        return stateFile;
    }

    // Writes the current state unless a later change was saved already. Called without `mutex`.
    void saveChange(const std::string& file, uint64_t change) {
        if (file.empty()) return;
        // saveMutex is taken before mutex, the only order in which the two are ever held together.
        std::lock_guard save(saveMutex);
        // Skips when a later save already wrote this change. Example: changes 5 and 6 are both
        // pending; the save for 5 snapshots the state at 6 and records 6, so the save for 6
        // returns here.
        if (change <= savedChange) return;
        std::string text;
        {
            std::lock_guard lock(mutex);
            text = stateText(simStateToJson(snapshotLocked()));
            change = changeCount;
            // The snapshot includes whatever the light stream left in memory, so no final save is
            // needed for it any more.
            unsavedStream = false;
        }
        std::string error;
        // Written outside mutex, so device traffic is not held up by disk I/O.
        if (writeFileAtomically(file, text, &error)) {
            savedChange = change;
            saveFailing = false;
        } else if (!saveFailing) {
            // The device took the write; losing it silently at the next start would be worse than a word now.
            saveFailing = true;
            std::cerr << "device simulator: the state could not be saved: " << error << "\n";
        }
    }

    // Returns whether anything changed. Plugging an already plugged model keeps its generation and
    // its open files.
    bool plugLocked(SimModel m) {
        ModelState& s = models[index(m)];
        if (s.plugged) return false;
        s.plugged = true;
        ++s.generation;
        return true;
    }

    // Plugs each listed model and unplugs every other one. The result is true when any model
    // changed.
    bool setPluggedLocked(const std::vector<SimModel>& plugged) {
        bool changed = false;
        for (SimModel m : kAllModels)
            changed |= std::find(plugged.begin(), plugged.end(), m) != plugged.end() ? plugLocked(m) : unplugLocked(m);
        return changed;
    }

    // The listener to call once the lock is released, when the bus changed.
    std::shared_ptr<std::function<void()>> listenerFor(bool changed) const {
        // Nothing to tell when the bus did not change.
        return changed ? hotplugListener : nullptr;
    }

    static void tell(const std::shared_ptr<std::function<void()>>& listener) {
        // Checks both the pointer and the function inside it, so an empty std::function is never
        // called.
        if (listener && *listener) (*listener)();
    }

    bool unplugLocked(SimModel m) {
        ModelState& s = models[index(m)];
        if (!s.plugged) return false;
        s.plugged = false;
        // Every file open on the model is marked dead, its queue is emptied and its waits are
        // woken. A waiting read then returns cancelled, and later calls fail.
        for (SimOpenFile* f : files) {
            if (f->model != m || f->dead) continue;
            f->dead = true;
            f->queue.clear();
            f->changed.notify_all();
        }
        return true;
    }

    // hidraw hands every input report of a node to every file open on it.
    void sendInputLocked(SimModel m, int interfaceNumber, std::vector<uint8_t> bytes, Clock::time_point at) {
        const ModelState& s = models[index(m)];
        for (SimOpenFile* f : files) {
            // Files of an earlier plug-in or of another interface are skipped. Every other file
            // gets its own copy of the report.
            if (f->model != m || f->interfaceNumber != interfaceNumber || f->dead || f->generation != s.generation)
                continue;
            // A full queue drops its oldest report rather than the new one.
            if (f->queue.size() >= kQueueLimit) f->queue.pop_front();
            f->queue.push_back({at, bytes});
            f->changed.notify_all();
        }
        // Recorded once per report, however many files are open, including none.
        record(inputs, {m, interfaceNumber, std::move(bytes)});
    }

    // The fault that applies to this packet, if any; unplugs the device when its time has come.
    std::optional<SimFault> takeFaultLocked(SimModel m, bool& unplugNow) {
        // Trace for "after 2": the first two command packets pass untouched, and the third gets
        // the fault.
        std::deque<SimFault>& faults = models[index(m)].faults;
        unplugNow = false;
        if (faults.empty()) return std::nullopt;
        SimFault& f = faults.front();
        if (f.after > 0) {
            --f.after;
            return std::nullopt;
        }
        // With packets 3, three more packets are answered normally. The fourth removes the fault,
        // unplugs the model and gets no reply.
        if (f.kind == SimFault::Kind::unplugAfter) {
            if (f.packets-- > 0) return std::nullopt;
            faults.pop_front();
            unplugNow = true;
            return std::nullopt;
        }
        // The caller gets a copy. The fault leaves the queue once its count drops to zero, so a
        // count of one or less applies once.
        SimFault taken = f;
        if (--f.count <= 0) faults.pop_front();
        return taken;
    }

    std::vector<uint8_t> firmwareReplyLocked(SimModel m, std::span<const uint8_t, kPacketLength> request,
                                             bool refuse, bool& persistent) {
        persistent = false;
        // The receiver answers its link check itself whether the mouse is powered or not. While
        // the mouse is off, it gives the no-device reply to everything else.
        if (m == SimModel::mouseReceiver) {
            if (request[3] == kCheckReceiverLinkCode) return receiverLinkReply(request, mousePowered);
            if (!mousePowered) return receiverNoDeviceReply(request);
        }
        // Memory is keyed by the physical device from deviceOf, not by the model the packet came
        // through.
        DeviceMemory& mem = memory[deviceOf(m)];
        if (refuse) {
            // A refused command leaves memory as it was.
            DeviceMemory scratch = mem;
            return answerCommand(scratch, request).reply;
        }
        FirmwareAnswer answer = answerCommand(mem, request);
        persistent = answer.persistent;
        // A stored write outside persistent areas (the live light stream) is not saved now; it
        // only marks unsavedStream for the final save.
        if (answer.changedMemory && !persistent) unsavedStream = true;
        return std::move(answer.reply);
    }

    // A device keeping its light reports (the headset) holds the last ones in memory; they reach
    // the state file when the run ends, as the keyboard's light stream does. Twelve reports a
    // push, a push every 10 ms: saving the file for each kept a hidden suite's UI thread busy.
    void lightReportLocked(SimModel m, std::span<const uint8_t> report) {
        // The kept area is a window of the latest reports. Each new report shifts the rest one
        // report length toward the start and lands at the end. A report of the wrong length, or an
        // area shorter than one report, is ignored.
        std::vector<uint8_t>* kept = memory[deviceOf(m)].find(SimArea::lightReports);
        if (!kept || report.size() != kLightReportLength || kept->size() < kLightReportLength) return;
        std::copy(kept->begin() + static_cast<long>(kLightReportLength), kept->end(), kept->begin());
        std::copy(report.begin(), report.end(), kept->end() - static_cast<long>(kLightReportLength));
        unsavedStream = true;
    }

    // A command packet arrived on the model's command interface. Returns the state file to save, if any.
    std::string commandLocked(SimModel m, int interfaceNumber, std::span<const uint8_t, kPacketLength> request,
                              uint64_t& change) {
        bool unplugNow = false;
        std::optional<SimFault> fault = takeFaultLocked(m, unplugNow);
        // The unplugging packet gets no reply. pendingHotplug makes write tell the listener after
        // it releases the lock.
        if (unplugNow) {
            unplugLocked(m);
            pendingHotplug = true;
            return {};
        }
        using Kind = SimFault::Kind;
        // A status fault runs the command on a copy of memory, so the device keeps its old state
        // while replying with the error status.
        bool refuse = fault && (fault->kind == Kind::statusFF || fault->kind == Kind::statusFE);
        bool persistent = false;
        std::vector<uint8_t> reply = firmwareReplyLocked(m, request, refuse, persistent);
        // Only writes to persistent areas take a change number and a state file to save.
        std::string save = persistent ? noteChangeLocked(change) : std::string();

        // The reply arrives one link time after the command is handled.
        Clock::time_point at = Clock::now() + models[index(m)].linkTime;
        if (!fault) {
            sendInputLocked(m, interfaceNumber, std::move(reply), at);
            return save;
        }
        switch (fault->kind) {
        case Kind::lostReply: break;
        case Kind::lateReply:
            // The fault's delay comes on top of the link time.
            sendInputLocked(m, interfaceNumber, std::move(reply), at + std::chrono::milliseconds(fault->delayMs));
            break;
        case Kind::wrongCode: {
            // The wrong code goes into byte 3. With rightFollows, the correct reply is queued
            // right behind it with the same arrival time, so read sees the wrong one first.
            std::vector<uint8_t> wrong = reply;
            wrong[3] = fault->code;
            sendInputLocked(m, interfaceNumber, std::move(wrong), at);
            if (fault->rightFollows) sendInputLocked(m, interfaceNumber, std::move(reply), at);
            break;
        }
        case Kind::statusFF:
        case Kind::statusFE:
            // Byte 7 of the reply carries FF or FE after the command ran on the copy.
            reply[7] = fault->kind == Kind::statusFF ? 0xFF : 0xFE;
            sendInputLocked(m, interfaceNumber, std::move(reply), at);
            break;
        case Kind::unplugAfter: break;
        }
        return save;
    }
};

namespace {

// The HidConnection handed out by open. It shares Impl, so it keeps working after the Simulator
// object is gone, and it owns its SimOpenFile.
class SimConnection : public HidConnection {
public:
    SimConnection(std::shared_ptr<Simulator::Impl> impl, SimOpenFile* file) : impl_(std::move(impl)), file_(file) {}

    // Takes the mutex so no send or unplug walks the list while this file is removed and freed.
    ~SimConnection() override {
        std::lock_guard lock(impl_->mutex);
        impl_->files.remove(file_);
        delete file_;
    }

    HidAttributes attributes() const override {
        const SimModelLayout& layout = modelLayout(file_->model);
        // Vendor and product come from the model's layout; the version is 0x0100 for every model.
        return {layout.vendorId, layout.productId, 0x0100};
    }

    std::vector<uint8_t> reportDescriptor() const override { return interface().descriptor(); }

    int collectionIndex() const override { return file_->collectionIndex; }

    HidIoResult read(std::span<uint8_t> buf, int timeoutMs) override {
        std::unique_lock lock(impl_->mutex);
        // A cancel requested before the call ends it at once. A dead file, or one opened without
        // read, fails.
        if (takeCancel()) return {HidIoStatus::cancelled, 0};
        if (file_->dead || !file_->flags.read) return {HidIoStatus::failed, 0};
        const Clock::time_point deadline = deadlineFor(timeoutMs);
        for (;;) {
            if (takeCancel()) return {HidIoStatus::cancelled, 0};
            // A file that dies during the wait returns cancelled instead of failed, unlike the
            // check before the loop.
            if (file_->dead) return {HidIoStatus::cancelled, 0};  // unplugged while waiting
            const Clock::time_point now = Clock::now();
            // Only the front report is checked, so a report due later, such as a late reply, holds
            // back those queued after it.
            if (!file_->queue.empty() && file_->queue.front().at <= now) {
                std::vector<uint8_t> report = std::move(file_->queue.front().bytes);
                file_->queue.pop_front();
                // A buffer shorter than the report gets only the first bytes; the rest is dropped
                // with the report.
                size_t n = std::min(report.size(), buf.size());
                std::copy_n(report.begin(), n, buf.begin());
                return {HidIoStatus::ok, n};
            }
            if (now >= deadline) return {HidIoStatus::timedOut, 0};
            // Sleeps until the deadline or the front report's arrival, whichever comes first. With
            // no timeout and an empty queue it waits until notified.
            Clock::time_point wake = deadline;
            if (!file_->queue.empty()) wake = std::min(wake, file_->queue.front().at);
            if (wake == Clock::time_point::max())
                file_->changed.wait(lock);
            else
                file_->changed.wait_until(lock, wake);
        }
    }

    HidIoResult write(std::span<const uint8_t> report, int timeoutMs) override {
        std::unique_lock lock(impl_->mutex);
        if (takeCancel()) return {HidIoStatus::cancelled, 0};
        if (file_->dead || !file_->flags.write || report.empty()) return {HidIoStatus::failed, 0};
        const SimInterface& iface = interface();
        // Reports of a length the descriptor does not declare are refused, as on Windows.
        if (iface.outputLength(report[0]) != report.size()) return {HidIoStatus::failed, 0};

        // The report reaches the device one link time after the call. Cancel, unplug or the
        // caller's timeout can end the wait early, and then nothing is delivered or recorded.
        const Clock::time_point deadline = deadlineFor(timeoutMs);
        const Clock::time_point arrival = Clock::now() + impl_->models[index(file_->model)].linkTime;
        while (Clock::now() < arrival) {
            if (takeCancel()) return {HidIoStatus::cancelled, 0};
            if (file_->dead) return {HidIoStatus::cancelled, 0};
            if (Clock::now() >= deadline) return {HidIoStatus::timedOut, 0};
            file_->changed.wait_until(lock, std::min(arrival, deadline));
        }
        // The model may have been unplugged during the last wait without the loop seeing it.
        if (file_->dead) return {HidIoStatus::failed, 0};

        impl_->record(impl_->outputs, {file_->model, file_->interfaceNumber, {report.begin(), report.end()}});
        std::string save;
        uint64_t change = 0;
        // Command reports go to the firmware and light reports to the kept light area. Any other
        // report is only recorded.
        if (report[0] == kCommandReportId && iface.commandCollection())
            save = impl_->commandLocked(file_->model, file_->interfaceNumber,
                                        std::span<const uint8_t, kPacketLength>(report.data(), kPacketLength), change);
        else if (report[0] == kLightReportId)
            impl_->lightReportLocked(file_->model, report);
        // An unplug fault raised by the command is told to the listener here, after the lock is
        // released, and the state file is saved last, also outside mutex.
        auto listener = impl_->listenerFor(std::exchange(impl_->pendingHotplug, false));
        lock.unlock();
        Simulator::Impl::tell(listener);
        impl_->saveChange(save, change);
        return {HidIoStatus::ok, report.size()};
    }

    void cancel() override {
        std::lock_guard lock(impl_->mutex);
        // Without a wait in progress, the next read or write returns cancelled at once.
        file_->cancelRequested = true;
        file_->changed.notify_all();
    }

private:
    const SimInterface& interface() const {
        return *modelLayout(file_->model).findInterface(file_->interfaceNumber);
    }

    bool takeCancel() {
        if (!file_->cancelRequested) return false;
        file_->cancelRequested = false;
        return true;
    }

    // A negative timeout means no limit; time_point::max is the value read checks for before
    // waiting without a deadline.
    static Clock::time_point deadlineFor(int timeoutMs) {
        return timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    }

    std::shared_ptr<Simulator::Impl> impl_;
    SimOpenFile* file_;
};

}  // namespace

Simulator::Simulator() : impl_(std::make_shared<Impl>()) {}

// First saves what the light stream left in memory, if a state file is set. Then it unplugs every
// model, so connections that outlive the simulator stop waiting and fail from then on.
Simulator::~Simulator() {
    std::string save;
    uint64_t change = 0;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->unsavedStream) save = impl_->noteChangeLocked(change);
    }
    impl_->saveChange(save, change);
    // Connections may outlive the simulator object (they share its state); wake their waits.
    std::lock_guard lock(impl_->mutex);
    for (SimModel m : kAllModels) impl_->unplugLocked(m);
}

// One path per collection of each interface of each plugged model; it always returns true.
bool Simulator::enumerate(std::vector<std::string>& paths) {
    paths.clear();
    std::lock_guard lock(impl_->mutex);
    for (SimModel m : kAllModels) {
        if (!impl_->models[index(m)].plugged) continue;
        for (const SimInterface& iface : modelLayout(m).interfaces)
            for (size_t c = 0; c < iface.collections.size(); ++c)
                paths.push_back(simInterfacePath(m, iface.number, static_cast<int>(c)));
    }
    return true;
}

std::unique_ptr<HidConnection> Simulator::open(const std::string& path, const HidOpenFlags& flags) {
    SimPathParts parts{};
    // An unparseable path or an unplugged model gives no connection.
    if (!parseSimInterfacePath(path, parts)) return nullptr;
    std::lock_guard lock(impl_->mutex);
    const Impl::ModelState& state = impl_->models[index(parts.model)];
    if (!state.plugged) return nullptr;
    // The file starts at the model's current generation, so it receives only reports of this
    // plug-in.
    auto* file = new SimOpenFile{parts.model, parts.interfaceNumber, parts.collectionIndex, state.generation, flags,
                                 {}, false, false, {}};
    impl_->files.push_back(file);
    return std::make_unique<SimConnection>(impl_, file);
}

// Only the model named in the path is checked, not its interface or collection.
bool Simulator::present(const std::string& path) {
    SimPathParts parts{};
    if (!parseSimInterfacePath(path, parts)) return false;
    return plugged(parts.model);
}

bool Simulator::watchHotplug(std::function<void()> onChange) {
    std::lock_guard lock(impl_->mutex);
    // An empty function clears the listener.
    impl_->hotplugListener = onChange ? std::make_shared<std::function<void()>>(std::move(onChange)) : nullptr;
    return true;
}

void Simulator::plug(SimModel model) {
    std::unique_lock lock(impl_->mutex);
    // The listener runs only when the model was unplugged before, and only after the lock is
    // released, so it can call back into the simulator.
    auto listener = impl_->listenerFor(impl_->plugLocked(model));
    lock.unlock();
    Impl::tell(listener);
}

void Simulator::unplug(SimModel model) {
    std::unique_lock lock(impl_->mutex);
    auto listener = impl_->listenerFor(impl_->unplugLocked(model));
    lock.unlock();
    Impl::tell(listener);
}

bool Simulator::plugged(SimModel model) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->models[index(model)].plugged;
}

void Simulator::setPlugged(const std::vector<SimModel>& models) {
    std::unique_lock lock(impl_->mutex);
    // Listed models end plugged and all others unplugged; one notification covers every change.
    auto listener = impl_->listenerFor(impl_->setPluggedLocked(models));
    lock.unlock();
    Impl::tell(listener);
}

namespace {

// Path of the model's collection picked by `pick` (command or notification), empty when none.
std::string collectionPath(SimModel model, const SimInterface* (SimModelLayout::*findInterface)() const,
                           const SimCollection* (SimInterface::*pick)() const) {
    const SimInterface* iface = (modelLayout(model).*findInterface)();
    if (!iface) return {};
    const SimCollection* c = (iface->*pick)();
    // The collection index is the picked collection's position in the interface's list.
    return simInterfacePath(model, iface->number, static_cast<int>(c - iface->collections.data()));
}

}  // namespace

std::string Simulator::commandPath(SimModel model) const {
    // Empty when the model is unplugged.
    if (!plugged(model)) return {};
    return collectionPath(model, &SimModelLayout::commandInterface, &SimInterface::commandCollection);
}

std::string Simulator::notificationPath(SimModel model) const {
    if (!plugged(model)) return {};
    return collectionPath(model, &SimModelLayout::notificationInterface, &SimInterface::notificationCollection);
}

void Simulator::setMousePowered(bool on) {
    std::string save;
    uint64_t change = 0;
    {
        std::lock_guard lock(impl_->mutex);
        // Power is part of the state file, so each change takes a change number and is saved after
        // unlocking.
        impl_->mousePowered = on;
        save = impl_->noteChangeLocked(change);
    }
    impl_->saveChange(save, change);
}

bool Simulator::mousePowered() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mousePowered;
}

void Simulator::setBattery(SimModel model, uint8_t level, uint8_t chargeState, uint8_t phoneType) {
    // Level and charge state are status bytes 0 and 1 and the phone type is byte 5, the offsets
    // the state file uses for its battery figures. Each of the two writes saves separately.
    writeMemory(model, SimArea::status, 0, {level, chargeState});
    writeMemory(model, SimArea::status, 5, {phoneType});
}

std::vector<uint8_t> Simulator::memory(SimModel model, SimArea area) const {
    std::lock_guard lock(impl_->mutex);
    // Every device is in the map from construction on. An area the device lacks gives an empty
    // vector.
    const std::vector<uint8_t>* bytes = impl_->memory.at(deviceOf(model)).find(area);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

bool Simulator::writeMemory(SimModel model, SimArea area, size_t offset, const std::vector<uint8_t>& bytes) {
    std::string save;
    uint64_t change = 0;
    {
        std::lock_guard lock(impl_->mutex);
        std::vector<uint8_t>* target = impl_->memory.at(deviceOf(model)).find(area);
        // Refuses a write that does not fit entirely; subtracting the offset from the size keeps
        // the check from overflowing. Example: a 10-byte area takes 4 bytes at offset 6 but not at
        // offset 7.
        if (!target || offset > target->size() || bytes.size() > target->size() - offset) return false;
        std::copy(bytes.begin(), bytes.end(), target->begin() + static_cast<long>(offset));
        save = impl_->noteChangeLocked(change);
    }
    impl_->saveChange(save, change);
    return true;
}

bool Simulator::notify(SimModel model, uint16_t usage) {
    std::lock_guard lock(impl_->mutex);
    // False when the model is unplugged or has no notification interface.
    if (!impl_->models[index(model)].plugged) return false;
    const SimInterface* iface = modelLayout(model).notificationInterface();
    if (!iface) return false;
    uint8_t id = iface->notificationCollection()->notificationReportId;
    Clock::time_point at = Clock::now() + impl_->models[index(model)].linkTime;
    // Sends the usage in two bytes, low byte first, then a report with both bytes zero. Both
    // arrive after one link time.
    impl_->sendInputLocked(model, iface->number, {id, static_cast<uint8_t>(usage), static_cast<uint8_t>(usage >> 8)},
                           at);
    impl_->sendInputLocked(model, iface->number, {id, 0, 0}, at);
    return true;
}

void Simulator::injectFault(SimModel model, const SimFault& fault) {
    std::lock_guard lock(impl_->mutex);
    // Faults queue behind those already injected for the model and act one after another.
    impl_->models[index(model)].faults.push_back(fault);
}

void Simulator::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    for (auto& s : impl_->models) s.faults.clear();
}

std::vector<SimReport> Simulator::outputReports() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->outputs;
}

std::vector<SimReport> Simulator::inputReports() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->inputs;
}

std::vector<std::vector<uint8_t>> Simulator::commandPackets(SimModel model) const {
    const SimInterface* iface = modelLayout(model).commandInterface();
    std::vector<std::vector<uint8_t>> packets;
    std::lock_guard lock(impl_->mutex);
    // Filters the recorded outputs, so it returns only what record still holds, and nothing after
    // clearRecords.
    for (const SimReport& r : impl_->outputs)
        if (r.model == model && r.interfaceNumber == iface->number && !r.bytes.empty() &&
            r.bytes[0] == kCommandReportId)
            packets.push_back(r.bytes);
    return packets;
}

void Simulator::clearRecords() {
    std::lock_guard lock(impl_->mutex);
    impl_->outputs.clear();
    impl_->inputs.clear();
}

void Simulator::setLinkTime(SimModel model, std::chrono::microseconds perReport) {
    std::lock_guard lock(impl_->mutex);
    // Applies to reports sent after the call; reports already queued keep their times.
    impl_->models[index(model)].linkTime = perReport;
}

void Simulator::useTypicalLinkTimes() {
    for (SimModel m : kAllModels)
        setLinkTime(m, m == SimModel::mouseReceiver ? kTypicalReceiverLinkTime : kTypicalCableLinkTime);
}

bool Simulator::loadState(const std::string& file, std::string* error) {
    std::string text;
    // Reading and parsing happen outside the lock.
    if (!readStateText(file, text, error)) return false;
    Json::Value json;
    Json::CharReaderBuilder builder;
    std::string parseError;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &json, &parseError)) {
        if (error) *error = file + ": " + parseError;
        return false;
    }
    std::unique_lock lock(impl_->mutex);
    // The document is laid over a snapshot of the current state, so parts the file leaves out keep
    // their values.
    SimStateData state = impl_->snapshotLocked();
    std::string why;
    if (!simStateFromJson(json, state, &why)) {
        if (error) *error = file + ": " + why;
        return false;
    }
    // No change number is taken, so loading never writes the state file. The plugged models follow
    // the file, and the listener is told after unlocking.
    impl_->memory = std::move(state.memory);
    impl_->mousePowered = state.mousePowered;
    auto listener = impl_->listenerFor(impl_->setPluggedLocked(state.plugged));
    lock.unlock();
    Impl::tell(listener);
    return true;
}

bool Simulator::saveState(const std::string& file, std::string* error) const {
    std::string text;
    {
        // Writes outside the mutex, and leaves the change counters of the automatic save
        // untouched.
        std::lock_guard lock(impl_->mutex);
        text = stateText(simStateToJson(impl_->snapshotLocked()));
    }
    return writeFileAtomically(file, text, error);
}

void Simulator::setStateFile(const std::string& file) {
    std::lock_guard lock(impl_->mutex);
    // Only sets the name; nothing is written until the next saved change or saveState.
    impl_->stateFile = file;
}

std::string Simulator::stateFile() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->stateFile;
}

void Simulator::resetToFactory() {
    std::lock_guard lock(impl_->mutex);
    // Takes no change number, so the state file keeps the old contents until the next saved change
    // writes the factory memory.
    impl_->resetMemory();
}

}  // namespace vizor
