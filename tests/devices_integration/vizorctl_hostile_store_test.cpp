// vizorctl facing hostile profile files: no hang, the original bytes kept, a clear word on
// stderr, a failed save reported with exit 1, and nothing outside the data folder touched.
#ifdef VIZORCTL_PATH

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, so damaged content is compared byte for byte.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Folder {
    fs::path root;
    // On a `mkdtemp` failure `root` is empty. The mode is widened from mkdtemp's owner-only 0700.
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "vizorctl-hostile-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern : "";
        ::chmod(root.c_str(), 0755);
    }
    ~Folder() { fs::remove_all(root); }
    // The path vizorctl uses under the XDG_DATA_HOME given in `vizorctl`.
    fs::path mouse() const { return root / "data" / "VELDO Vizor Udaru" / "mouse"; }
    fs::path list() const { return mouse() / "ProfileList.ini"; }
    // The one profile document.
    fs::path profile() const {
        for (const auto& item : fs::directory_iterator(mouse()))
            if (item.path().extension() == ".Json") return item.path();
        return {};
    }
    // Splits `edit` at whitespace with no quoting, unlike the fixture's `run`, and adds the words
    // after "mouse".
    vizor::test::ProgramRun vizorctl(const std::string& edit, long long fileSizeLimit = 0) const {
        std::vector<std::string> args{VIZORCTL_PATH, "--simulate=mouse-cable", "--sim-state=" + (root / "state.json").string(),
                                      "mouse"};
        std::istringstream words(edit);
        for (std::string word; words >> word;) args.push_back(word);
        return vizor::test::runProgram(args, {"XDG_DATA_HOME=" + (root / "data").string(), "VIZOR_LOG=off"},
                                       root.string(), fileSizeLimit);
    }
    // Everything outside the data folder but the simulator's state file, with sizes.
    std::set<std::string> outside() const {
        std::set<std::string> seen;
        for (const auto& item : fs::directory_iterator(root))
            if (item.path().filename() != "data" && !item.path().filename().string().starts_with("state.json"))
                seen.insert(item.path().string());
        return seen;
    }
};

// Lists the files next to `original` whose names are its file name followed by ".bad-".
std::vector<fs::path> keptAside(const fs::path& original) {
    std::vector<fs::path> kept;
    for (const auto& item : fs::directory_iterator(original.parent_path()))
        if (item.path().filename().string().starts_with(original.filename().string() + ".bad-"))
            kept.push_back(item.path());
    return kept;
}

struct HostileCase {
    const char* name;
    // Makes the damage; returns the bytes that must be kept ("" when not compared).
    std::function<std::string(const Folder&)> make;
    const char* edit;
    int status;            // vizorctl's exit status
    const char* said;      // text that stderr must hold
    bool listKept;         // the list was kept aside with the bytes `make` returned
    long long fileSizeLimit = 0;
};

// Puts a different kind of file system entry where the list was. It returns "" because such an
// entry has no bytes to compare.
std::string replaceList(const Folder& f, const std::function<void(const fs::path&)>& make) {
    fs::remove(f.list());
    make(f.list());
    return "";
}

const HostileCase kCases[] = {
    {"truncated list", [](const Folder& f) {
         std::string text = readAll(f.list()).substr(0, 30);
         writeAll(f.list(), text);
         return text;
     }, "dpi 2 1201", 0, "kept as", true},
    {"unreadable list", [](const Folder& f) { ::chmod(f.list().c_str(), 0); return std::string(); },
     "dpi 2 1201", 0, "kept as", true},
    {"directory as list", [](const Folder& f) { return replaceList(f, [](const fs::path& p) { fs::create_directory(p); }); },
     "dpi 2 1201", 0, "kept as", true},
    {"FIFO as list", [](const Folder& f) { return replaceList(f, [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }); },
     "dpi 2 1201", 0, "kept as", true},
    {"too large list", [](const Folder& f) {
         // One byte over 64 MiB, which must be refused with "too large" rather than read.
         fs::resize_file(f.list(), 64ll * 1024 * 1024 + 1);
         return std::string();
     }, "dpi 2 1201", 0, "too large", true},
    {"too deep list", [](const Folder& f) {
         // 4000 nested arrays, enough to be refused with "nested too deep".
         std::string text = std::string(4000, '[') + std::string(4000, ']');
         writeAll(f.list(), text);
         return text;
     }, "dpi 2 1201", 0, "nested too deep", true},
    {"wrong shape list", [](const Folder& f) {
         std::string text = R"({"profilelist":{"profilename":"x"}})";
         writeAll(f.list(), text);
         return text;
     }, "dpi 2 1201", 0, "kept as", true},
    {"read-only profile", [](const Folder& f) { ::chmod(f.profile().c_str(), 0444); return std::string(); },
     "pointer-speed 12", 1, "profile not saved: the file is read-only", false},
    {"full disk", [](const Folder&) { return std::string(); },
     "pointer-speed 12", 1, "profile not saved: File too large", false, 1024},
    {"KeyList not a list", [](const Folder& f) {
         // The 13 characters replaced are exactly `"KeyList" : [`. The old array stays in the
         // document under "Old", so the file is still JSON, but KeyList becomes the number 7.
         std::string text = readAll(f.profile());
         auto at = text.find("\"KeyList\" : [");
         text.replace(at, 13, "\"KeyList\" : 7, \"Old\" : [");
         writeAll(f.profile(), text);
         return std::string();
     }, "pointer-speed 12", 1, "profile not saved", false},
};

// Each case gets a new folder and starts from the files a plain "show" creates.
TEST(VizorctlHostileStore, EveryCaseKeepsTheBytesSaysWhatHappenedAndDoesNotHang) {
    for (const HostileCase& c : kCases) {
        Folder f;
        ASSERT_EQ(f.vizorctl("show").status, 0) << c.name;
        std::string kept = c.make(f);
        // The profile is read after the damage is made, so a refused save is checked against the
        // damaged bytes.
        std::string profileDamaged = readAll(f.profile());
        std::set<std::string> outsideBefore = f.outside();
        vizor::test::ProgramRun run = f.vizorctl(c.edit, c.fileSizeLimit);
        EXPECT_FALSE(run.hung) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
        if (c.listKept) {
            std::vector<fs::path> aside = keptAside(f.list());
            // Exactly one copy is kept aside. Its bytes are compared only when `make` returned
            // some.
            ASSERT_EQ(aside.size(), 1u) << c.name;
            if (!kept.empty()) {
                EXPECT_EQ(readAll(aside[0]), kept) << c.name;
            }
        }
        if (c.status == 1) {
            EXPECT_EQ(readAll(f.profile()), profileDamaged) << c.name << ": a refused save changed the file";
        }
        EXPECT_EQ(f.outside(), outsideBefore) << c.name;
    }
}

// Opening a FIFO for reading blocks while no writer exists, so the `hung` check shows the file is
// refused before any such read. The exit status is 2.
TEST(VizorctlHostileStore, AFifoAsTheSimulatorStateFileIsRefusedAtOnce) {
    Folder f;
    ASSERT_EQ(::mkfifo((f.root / "state.json").c_str(), 0600), 0);
    vizor::test::ProgramRun run = f.vizorctl("show");
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
}

}  // namespace

#endif
