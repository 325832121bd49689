// The mouse's keys, macros and recoil patterns: the working key list, its download with the
// macros it uses, macro deletion with its key clean-up, and the recoil download.
#include <algorithm>

#include "devices/mouse_device.h"
#include "input/key_table_image.h"
#include "input/macro_deletion.h"
#include "input/macro_messages.h"
#include "profiles/profile_store.h"
#include "transport/result_codes.h"

namespace vizor {
namespace {

// Each button slot takes 3 bytes in the table, so 170 slots (510 bytes) fit one transfer and 171
// slots (513 bytes) are refused.
constexpr size_t kKeyTableLimit = 512;  // bytes one key table transfer may hold
// The macro image may take info[6] units, so a byte 6 of 4 allows 512 bytes.
constexpr size_t kMacroUnit = 128;      // device info byte 6 counts these

}  // namespace

// Fails without touching the channel when the mouse is not connected or the link gate refuses;
// otherwise true only on kOk. writeMacros and writeKeyTable read bytes 5 and 6 of the filled
// array.
bool CPellwickMouseDevice::readInfo(std::array<uint8_t, 34>& info) {
    if (!connected() || !linkGate())
        return false;
    return channel().ReadDeviceInfo(info.data()) == kOk;
}

// The folder is reloaded before its names are taken, so the key panel lists the macros the folder
// holds now.
void CPellwickMouseDevice::loadNameCatalogues() {
    macros_.reload();
    macroNames_ = macros_.names();
    setLightCatalogue(profile_->catalogue());
}

void CPellwickMouseDevice::applyMacroKeys() {
    // The key panel's macro list and the labels follow the folder's macro list.
    loadNameCatalogues();
}

// The reload comes first so the macro count handed to the key scan is the folder's current one.
std::vector<int> CPellwickMouseDevice::collectMacros() {
    macros_.reload();
    return keys::collectUsedMacros(state_.keys, keySlotMap_, macros_.count(), slotCount());
}

// A button outside the key list returns false and changes nothing. The whole record is copied, but
// the button keeps its own keyIndex and spare is cleared. The list is then stored in the profile
// and the page refreshed; the mouse sees nothing until downloadKeys.
bool CPellwickMouseDevice::assignKey(int button, const KeyRecord& current) {
    if (button < 0 || button >= static_cast<int>(state_.keys.size()))
        return false;
    KeyRecord& target = state_.keys[static_cast<size_t>(button)].current;
    const uint16_t index = target.keyIndex;
    target = current;
    target.keyIndex = index;
    target.spare = 0;
    profile_->storeKeyList(state_.keys);
    refreshUi();
    return true;
}

// Goes through assignKey with the factory record, so keyIndex is kept and the list stored as for
// any edit. The range check is needed here because the factory record is read before assignKey
// checks.
bool CPellwickMouseDevice::resetKey(int button) {
    if (button < 0 || button >= static_cast<int>(state_.keys.size()))
        return false;
    return assignKey(button, state_.keys[static_cast<size_t>(button)].factory);
}

// Returns 0 when the info cannot be read, else writeMacroImage's result, with capacity info[6] *
// 128. The callback sends the image in a sequence of its own, puts the mouse's answer in
// lastWriteResult and sends nothing once the link is gone.
int CPellwickMouseDevice::writeMacros(const std::vector<int>& usedMacros) {
    std::array<uint8_t, 34> info{};
    if (!readInfo(info))
        return 0;
    return writeMacroImage(macros_, usedMacros, uint64_t{info[6]} * kMacroUnit, [this](const std::vector<uint8_t>& image) {
        CommandChannel& ch = channel();
        if (!ch.connected() || !linkGate())
            return;
        ch.BeginSequence();
        setLastWriteResult(ch.WriteMacroData(image.data(), image.size()));
        ch.EndSequence(1);
    });
}

// Returns 0 when nothing was sent and 1 once a sequence went out, whatever the mouse answered;
// that answer is lastWriteResult. keyTable_ is the basis of the built image.
int CPellwickMouseDevice::writeKeyTable() {
    std::array<uint8_t, 34> info{};
    if (!readInfo(info))
        return 0;
    const int slots = info[5];
    // The table must fit one transfer and match the layout read at the connection; anything
    // else would put assignments on other buttons.
    if (3 * static_cast<size_t>(slots) > kKeyTableLimit || slots != slotCount()) {
        // Lets the caller tell a refused layout from a failed read, which leaves the result as it
        // was.
        setLastWriteResult(kInvalidRequest);
        return 0;
    }
    macros_.reload();
    const keys::KeyTableImage image =
        keys::buildKeyTable(state_.keys, keySlotMap_, macros_.count(), slots, keyTable_);
    CommandChannel& ch = channel();
    if (!ch.connected() || !linkGate())
        return 0;
    ch.BeginSequence();
    // The data size is set to the image's length before the table itself is written.
    ch.setDataSize(static_cast<uint16_t>(image.bytes.size()));
    setLastWriteResult(ch.WriteKeyTable(image.bytes.data(), 0));
    if (lastWriteResult() == kOk) {
        // The cached table and the profile copy change only on kOk, so they keep matching what the
        // mouse holds.
        std::copy(image.bytes.begin(), image.bytes.end(), keyTable_.begin());
        profile_->storeDeviceKeys(keyTable_, keySlotMap_);
    }
    ch.EndSequence(1);
    return 1;
}

int CPellwickMouseDevice::writeKeyTableFromList() { return writeKeyTable(); }

// Saves the profile and clears lastWriteResult first. The key table is sent only when the macro
// result is 0 or -1; any other result skips it. keyTableSent means a key table sequence went out,
// not that the mouse accepted it.
CPellwickMouseDevice::KeyDownload CPellwickMouseDevice::downloadKeys() {
    KeyDownload out;
    saveToProfile();
    setLastWriteResult(0);
    out.macroResult = writeMacros(collectMacros());
    out.messageId = macroResultMessage(out.macroResult);
    if (out.macroResult == 0 || out.macroResult == -1) {
        out.keyResult = writeKeyTableFromList();
        out.keyTableSent = out.keyResult == 1;
    }
    refreshUi();
    return out;
}

// With a store, the selection moves there and the store's name is picked; without one, the current
// profile is picked again.
CPellwickMouseDevice::KeyDownload CPellwickMouseDevice::switchProfile(int index) {
    ProfileStore* store = profile_->store();
    if (store) {
        store->selectProfile(index);
        return pickProfile(store->profileName());
    }
    return pickProfile(profileName());
}

bool CPellwickMouseDevice::macroInUse(int macro) const { return keys::usesMacro(state_.keys, macro); }

// A macro index outside the reloaded folder returns an empty MacroRemoval. With a store, deletion
// and key renumbering go through deleteMacroEverywhere; without one, only the active list is
// renumbered and the macro removed by its guid. Keys are resent only when assignments changed;
// otherwise the page is just refreshed.
CPellwickMouseDevice::MacroRemoval CPellwickMouseDevice::deleteMacro(int macro) {
    MacroRemoval out;
    macros_.reload();
    if (macro < 0 || macro >= macros_.count())
        return out;
    std::vector<KeyAssignment> keys = state_.keys;
    if (ProfileStore* store = profile_->store()) {
        const MacroDeletion done = deleteMacroEverywhere(macros_, *store, macro, state_.keys);
        out.ok = done.ok;
        out.keysChanged = done.activeChanged;
        keys = done.activeKeys;
    } else {
        out.keysChanged = keys::renumberForDeletedMacro(keys, macro);
        // The guid is read before removal; the range check above keeps the index valid.
        out.ok = macros_.removeByGuid(macros_.macros()[static_cast<size_t>(macro)].guid);
    }
    state_.keys = keys;
    profile_->storeKeyList(keys);
    loadNameCatalogues();
    if (out.keysChanged)
        out.resend = downloadKeys();
    else
        refreshUi();
    return out;
}

// Returns 0 when the info cannot be read, there is no pattern image or the link is down; otherwise
// the mouse's answer to the write. Clearing lastWriteResult first makes it 0 on those early
// returns too.
int CPellwickMouseDevice::downloadRecoil() {
    setLastWriteResult(0);
    std::array<uint8_t, 34> info{};
    if (!readInfo(info))
        return 0;
    const auto image = recoil_.image();
    if (!image)
        return 0;
    CommandChannel& ch = channel();
    if (!ch.connected() || !linkGate())
        return 0;
    ch.BeginSequence();
    setLastWriteResult(ch.WriteRecoilData(image->data(), image->size()));
    ch.EndSequence(1);
    return lastWriteResult();
}

}  // namespace vizor
