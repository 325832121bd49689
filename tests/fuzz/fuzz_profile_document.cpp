// Loads arbitrary bytes as a profile document (and as the default document, the light
// configuration and a secondary profile) and runs every section read and write over it.

#include <cstddef>
#include <cstdint>

#include "fuzz_folder.h"
#include "profiles/headset_profile.h"
#include "profiles/keyboard_profile.h"
#include "profiles/mouse_profile.h"

using namespace vizor;

namespace {

// Points the profile and light config at the fuzzed file, and the default document at
// default.Json, which holds the same bytes. It loads the profile before any read, then writes back
// each section it read. Next it sets a fixed key table and remap and round-trips the secondary key
// list. It ends by saving the secondary profile over the same path.
void exerciseCommon(CBasicProfiledata& profile, const std::string& path) {
    profile.setProfilePath(path);
    profile.setDefaultProfilePath(fuzz::scratchFolder() + "default.Json");
    profile.setLightConfigPath(path);
    profile.loadProfile(path);
    LightInfo light = profile.readLightInfo();
    profile.writeLightInfo(light);
    profile.writeAudioLightInfo(profile.readAudioLightInfo());
    profile.readLightList();
    profile.loadLightConfig(path);
    // % 3 keeps the count small; for example, selectItem 7 gives 1.
    profile.setBuiltinEffectCount(light.selectItem % 3);
    profile.readCustomLightEffect();
    uint8_t table[kKeyTableBytes];
    // Each byte of the table is its own index modulo 256.
    for (std::size_t i = 0; i < sizeof table; ++i) table[i] = static_cast<uint8_t>(i);
    profile.setKeyTable(table, sizeof table);
    // The remap includes a -1 target next to ordinary ones.
    profile.setKeyRemap({{0, 3}, {1, 169}, {2, 170}, {5, -1}});
    profile.readKeyListRemapped();
    profile.writeKeyList(profile.readKeyList());
    profile.loadSecondaryProfile(path);
    profile.writeSecondaryKeyList(profile.readSecondaryKeyList());
    profile.saveSecondaryTo(path);
}

}  // namespace

// The input is rewritten to p.Json before each profile class, because the previous class saved its
// changes over that path. Each class therefore starts from the raw bytes. default.Json is written
// once and not reset between classes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::emptyScratchFolder();
    const std::string path = fuzz::scratchFolder() + "p.Json";
    fuzz::writeBytes(fuzz::scratchFolder() + "default.Json", bytes);

    fuzz::writeBytes(path, bytes);
    CMouseProfiledata mouse;
    exerciseCommon(mouse, path);
    mouse.writeDpiStages(mouse.readDpiStages());
    mouse.writeActiveDpiStage(mouse.activeDpiStage());
    mouse.writeMouseSystem(mouse.readMouseSystem());
    mouse.save();

    fuzz::writeBytes(path, bytes);
    CKeyboardProfiledata keyboard;
    exerciseCommon(keyboard, path);
    keyboard.writeKeyboardSystem(keyboard.readKeyboardSystem());
    int group = keyboard.readCustomLightGroup();
    keyboard.writeCustomLightColors(keyboard.readCustomLightColors(group, 5), group);
    keyboard.writeCustomLightGroup(group);
    keyboard.save();

    fuzz::writeBytes(path, bytes);
    CDu6533Profiledata headset;
    exerciseCommon(headset, path);
    HeadsetSystemSetStages system = headset.readHeadsetSystem();
    headset.writeHeadsetSystem(system);
    // Each listed preset's EQ bands are read and written back unchanged.
    for (int preset : {0, 1, 12, 13, 20}) headset.writeEqBands(preset, headset.readEqBands(preset));
    headset.writeCustomEqNames(headset.readCustomEqNames());
    // customEqSelectIndex comes from the fuzzed document, so any value it holds reaches both
    // calls.
    headset.writeCustomEqBands(system.customEqSelectIndex, headset.readCustomEqBands(system.customEqSelectIndex));
    headset.save();
    return 0;
}
