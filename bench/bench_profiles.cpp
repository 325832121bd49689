// What one profile edit costs on disk: load, one section write and the atomic save (flushed to
// disk), for the mouse and the largest document, the keyboard's.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "profiles/data_paths.h"
#include "profiles/keyboard_profile.h"
#include "profiles/mouse_profile.h"

namespace {

// mkdtemp replaces the XXXXXX in pattern in place with a unique name and creates that folder. The
// folder string ends in a slash, so file names can be appended directly.
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vizor-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string("./");
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::string folder;
};

// Copies kind's default profile over p.Json in the scratch folder, then loads that copy. Edits and
// saves therefore work on the copy.
template <class Profile>
void prepare(Profile& profile, const Scratch& scratch, const char* kind) {
    profile.setDefaultProfilePath(vizor::defaultProfileFile(kind));
    profile.setProfilePath(scratch.folder + "p.Json");
    std::filesystem::copy_file(vizor::defaultProfileFile(kind), profile.profilePath(),
                               std::filesystem::copy_options::overwrite_existing);
    profile.loadProfile(profile.profilePath());
}

void BM_MouseDpiEditSave(benchmark::State& state) {
    Scratch scratch;
    vizor::CMouseProfiledata profile;
    prepare(profile, scratch, "mouse");
    auto stages = profile.readDpiStages();
    uint16_t dpi = 400;
    for (auto _ : state) {
        // Stage 1's dpiX alternates between 400 and 450, starting at 450, so every save writes a
        // changed value. The stage list must have at least two entries.
        stages[1].dpiX = dpi = static_cast<uint16_t>(dpi == 400 ? 450 : 400);
        profile.writeDpiStages(stages);
        benchmark::DoNotOptimize(profile.save());
    }
}
BENCHMARK(BM_MouseDpiEditSave)->Unit(benchmark::kMicrosecond);

void BM_KeyboardLoad(benchmark::State& state) {
    Scratch scratch;
    vizor::CKeyboardProfiledata profile;
    prepare(profile, scratch, "keyboard");
    for (auto _ : state) {
        // The same file is reloaded each iteration, so the time covers the load plus reading the
        // key list.
        benchmark::DoNotOptimize(profile.loadProfile(profile.profilePath()));
        benchmark::DoNotOptimize(profile.readKeyList());
    }
}
BENCHMARK(BM_KeyboardLoad)->Unit(benchmark::kMicrosecond);

void BM_KeyboardCustomColourSave(benchmark::State& state) {
    Scratch scratch;
    vizor::CKeyboardProfiledata profile;
    prepare(profile, scratch, "keyboard");
    // Reads 170 custom colours from index 0. Each iteration flips the lowest bit of the first
    // colour's red, so every save writes a change.
    auto colors = profile.readCustomLightColors(0, 170);
    for (auto _ : state) {
        colors[0].red ^= 1;
        profile.writeCustomLightColors(colors, 0);
        benchmark::DoNotOptimize(profile.save());
    }
}
BENCHMARK(BM_KeyboardCustomColourSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
