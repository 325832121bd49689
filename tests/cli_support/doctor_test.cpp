// vizorctl doctor's findings on a fake system: sysfs and /dev from FakeHidrawTree, udev's records,
// rule folders, home folders and /proc of our own, and a user other than the one running the test.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "cli/doctor/doctor.h"
#include "cli/doctor/file_access.h"
#include "fake_hidraw.h"
#include "sim/backend_selection.h"
#include "sim/device_layouts.h"
#include "logging/log.h"

namespace vizor::cli::doctor {
namespace {

namespace fs = std::filesystem;

// Uid of the user whose access the doctor judges; it differs from the uid running the test (root),
// so every "you cannot open it" case is really checked for this user and not for the tester.
constexpr uid_t kUser = 1000;
// A secondary group of the fake user; the "a group the user is in" case gives a 0660 node this
// group and expects the doctor to name it plugdev.
constexpr gid_t kPlugdev = 46;

// Creates any missing parent folders first, so the fixture can drop files at any depth of the fake
// tree; the temporary stream truncates an existing file.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Builds a fake System rooted in a "doctor" folder beside FakeHidrawTree's sys folder, so every
// path the doctor reads (rules, udev records, /proc, home, data) lies inside the test tree.
class Doctor : public ::testing::Test {
protected:
    void SetUp() override {
        // The cases chown nodes, folders and fake /proc entries to other owners, which needs root;
        // without it the whole fixture skips instead of failing.
        if (::geteuid() != 0) GTEST_SKIP() << "the cases give files to other users (chown): run as root";
        root = fs::path(tree.sys()).parent_path() / "doctor";
        fs::create_directories(root);
        system.sysRoot = tree.sys().string();
        system.devRoot = tree.dev().string();
        system.runRoot = (root / "run").string();
        system.procRoot = (root / "proc").string();
        // Two rule folders: the doctor looks in both, and installRule always writes into the
        // second, so the expected "{rule}" path is ruleFolders[1] followed by the rule name.
        system.ruleFolders = {(root / "etc-rules").string(), (root / "lib-rules").string()};
        system.dataDir = (root / "data").string();
        // The data folder gets these three subfolders so the data check passes;
        // FoldersInstanceAndSession later points dataDir elsewhere to see it fail on skin.
        for (const char* part : {"skin", "DefaultData", "languages"}) fs::create_directories(root / "data" / part);
        // The delivered rule text; installRule's default writes the same text, so an installed
        // rule compares equal, while the "old rule" case writes different text to make it differ.
        writeFile(root / "data/udev" / kRuleName, "delivered rule\n");
        // Reads the fixture's map at call time, so a case can change the environment after SetUp;
        // the count check returns an empty string for unset names without inserting them.
        system.env = [this](const std::string& name) { return environment.count(name) ? environment[name] : ""; };
        environment["HOME"] = (root / "home").string();
        // Home belongs to the fake user, so folders the doctor expects to be made under it are
        // judged writable for that user.
        fs::create_directories(root / "home");
        ::chown((root / "home").c_str(), kUser, kUser);
        // Uid, groups and name; "gamer" is the name the expected lines quote.
        system.user = {kUser, {kUser, kPlugdev}, "gamer"};
        logging::off();
        system.self = 1;
    }

    // Rewrites the rule in the second rule folder; cases pass other text to simulate an outdated
    // rule.
    void installRule(const std::string& text = "delivered rule\n") {
        writeFile(fs::path(system.ruleFolders[1]) / kRuleName, text);
    }

    // The defaults give a root-owned 0600 node with no udev tag and no ACL, one the fake user
    // cannot open.
    struct NodeSetup {
        mode_t mode = 0600;
        gid_t group = 0;
        bool tagged = false;     // udev applied the rule
        bool aclForUser = false; // logind gave the seat's user an ACL entry
    };
    // Adds a hidraw node carrying the mouse cable's interface 1 descriptor and ids 320f:2273, and
    // writes its dev file as 241:minor so the udev record named c241:minor belongs to it.
    std::string addMouseNode(const std::string& name, int minor, const NodeSetup& setup) {
        tree.addNode({name, modelLayout(SimModel::mouseCable).findInterface(1)->descriptor(), 0x320F, 0x2273, 1});
        writeFile(tree.sys() / "class/hidraw" / name / "dev", "241:" + std::to_string(minor) + "\n");
        const std::string node = tree.node(name);
        // EXPECT rather than ASSERT because the helper returns a value; a failed chown or chmod is
        // reported and the case goes on.
        EXPECT_EQ(::chown(node.c_str(), 0, setup.group), 0);
        EXPECT_EQ(::chmod(node.c_str(), setup.mode), 0);
        // A udev record with the uaccess tag lines marks the node as one udev applied the rule to;
        // without it the doctor reports the rule as not applied.
        if (setup.tagged) writeFile(root / "run/udev/data" / ("c241:" + std::to_string(minor)), "E:ID_VENDOR=x\nG:uaccess\nQ:uaccess\n");
        if (setup.aclForUser) {
            // Owner rw, a rw entry for the fake user, group and other nothing; the mask is rw, so
            // it does not cut the user's entry down.
            const std::string acl = encodeAcl({{AclEntry::userObj, 6, 0}, {AclEntry::user, 6, kUser},
                                               {AclEntry::groupObj, 0, 0}, {AclEntry::mask, 6, 0},
                                               {AclEntry::other, 0, 0}});
            // A file system without ACL support refuses the attribute; the flag lets the caller
            // skip rather than fail on the expected ACL line.
            if (::setxattr(node.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
                aclUnsupported = true;
        }
        return node;
    }

    // Formats every finding so whole reports compare as string lists and a mismatch shows the full
    // text.
    std::vector<std::string> lines(const std::vector<Finding>& findings) {
        std::vector<std::string> out;
        for (const Finding& f : findings) out.push_back(formatLine(f));
        return out;
    }

    vizor::test::FakeHidrawTree tree{"doctor"};
    fs::path root;
    System system;
    std::map<std::string, std::string> environment;
    bool aclUnsupported = false;
};

// The reload command every udev-related fix line ends with.
const std::string kReload =
    "sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw --action=change";

// A bare system: no rule, no hidraw node and no seat or session variables, so the device and rule
// checks fail and only folders and instance pass.
TEST_F(Doctor, ThisMachineNoRuleNoDeviceNoSeat) {
    // A hidraw backend over the same fake sysfs and /dev, which have no nodes here.
    auto backend = std::make_shared<HidrawBackend>(system.sysRoot, system.devRoot);
    const std::vector<Finding> all = runAll(system, backend);
    const std::string home = root.string() + "/home";
    EXPECT_EQ(lines(all), (std::vector<std::string>{
        "FAIL udev rule: 70-vizor-udaru.rules is not installed (looked in " + system.ruleFolders[0] + " " +
            system.ruleFolders[1] + ")  -> fix: sudo install -m 0644 '" + system.dataDir +
            "/udev/70-vizor-udaru.rules' /etc/udev/rules.d/ && " + kReload,
        "FAIL device: no supported device found  -> fix: plug in the mouse, its receiver, the mouse pad or the "
        "headset (vizorctl list shows every HID interface present)",
        "ok   data folder: " + system.dataDir,
        "ok   profiles folder: " + home + "/.local/share/VELDO Vizor Udaru will be made at the first start",
        "ok   settings folder: " + home + "/.config/VELDO Vizor Udaru will be made at the first start",
        "ok   other instance: no vizor-udaru is running for you",
        "note session: no graphical session: vizor-udaru needs one, vizorctl works anywhere",
    }));
    EXPECT_FALSE(allWell(all));
    // Running every check must not create the folders it says will be made.
    EXPECT_FALSE(fs::exists(home + "/.local")) << "the doctor only looks";
}

// Each case starts from empty rule folders and a fresh environment and checks only
// checkUdevAndNodes.
TEST_F(Doctor, RuleAndNodeAccessCases) {
    struct Case {
        const char* name;
        bool rule;
        std::string ruleText;
        std::optional<NodeSetup> node;
        std::map<std::string, std::string> env;
        std::vector<std::string> expected;  // with {node}, {rule}, {data} to fill in
    };
    const std::string applied = "ok   udev rule: installed as {rule} and applied to the supported devices present";
    const std::vector<Case> cases = {
        {"rule installed, nothing plugged", true, "delivered rule\n", std::nullopt, {},
         {"ok   udev rule: installed as {rule}; whether udev applies it shows once a supported device is plugged in"}},
        {"an older rule", true, "old rule\n", std::nullopt, {},
         {"FAIL udev rule: installed as {rule}, but it differs from this version's rule {data}/udev/70-vizor-udaru.rules"
          "  -> fix: sudo install -m 0644 '{data}/udev/70-vizor-udaru.rules' /etc/udev/rules.d/ && " + kReload}},
        {"the seat's user with an ACL", true, "delivered rule\n", NodeSetup{0600, 0, true, true}, {{"XDG_SEAT", "seat0"}},
         {applied, "ok   access {node}: 320f:2273: you can open it (an ACL entry for you)"}},
        {"a group the user is in", true, "delivered rule\n", NodeSetup{0660, kPlugdev, true, false}, {},
         {applied, "ok   access {node}: 320f:2273: you can open it (you are in its group plugdev)"}},
        {"rule installed but not loaded: a node the user cannot open", true, "delivered rule\n",
         NodeSetup{0600, 0, false, false}, {{"XDG_SEAT", "seat0"}},
         {"FAIL udev rule: installed as {rule}, but not applied to {node} (udev has not loaded it since it was "
          "installed)  -> fix: " + kReload,
          "FAIL access {node}: 320f:2273: you cannot open it: it is 0600 root:root, you (gamer) are not in group "
          "root and it has no ACL; udev did not mark it for the logged-in user  -> fix: " + kReload}},
        {"no seat: a remote login", true, "delivered rule\n", NodeSetup{0600, 0, true, false}, {},
         {applied,
          "FAIL access {node}: 320f:2273: you cannot open it: it is 0600 root:root, you (gamer) are not in group "
          "root and it has no ACL; your session has no seat (a remote or service login), and only the user at the "
          "computer's own screen and keyboard is given the devices  -> fix: log in at the computer itself, or for "
          "now: sudo setfacl -m u:gamer:rw {node}"}},
        {"a seat, but another session is active", true, "delivered rule\n", NodeSetup{0600, 0, true, false},
         {{"XDG_SEAT", "seat0"}},
         {applied,
          "FAIL access {node}: 320f:2273: you cannot open it: it is 0600 root:root, you (gamer) are not in group "
          "root and it has no ACL; your session is not the active one on its seat  -> fix: switch to your session "
          "on the computer's screen (loginctl list-sessions)"}},
    };
    // A new name and minor per case keeps a udev record left by an earlier case (the run folder is
    // never cleared) from matching the next case's node.
    int minor = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes any rule an earlier case installed, so a case with rule false sees none.
        for (const std::string& folder : system.ruleFolders) fs::remove_all(folder);
        if (c.rule) installRule(c.ruleText);
        // Only HOME survives between cases; insert then adds the case's variables, none of which
        // is HOME.
        environment = {{"HOME", (root / "home").string()}};
        environment.insert(c.env.begin(), c.env.end());
        std::string node;
        const std::string name = "hidraw" + std::to_string(minor);
        if (c.node) node = addMouseNode(name, minor, *c.node);
        // The flag is set inside addMouseNode, so the check must follow it; the skip ends the
        // whole test, not only this case.
        if (aclUnsupported) GTEST_SKIP() << "this file system keeps no ACLs";
        std::vector<std::string> expected;
        for (std::string line : c.expected) {
            // Replaces every occurrence by searching from the start again after each replace, e.g.
            // "{data}" twice in the older-rule line; this ends because no value contains a
            // placeholder.
            for (const auto& [key, value] : std::map<std::string, std::string>{
                     {"{node}", node}, {"{rule}", system.ruleFolders[1] + "/" + kRuleName}, {"{data}", system.dataDir}})
                for (size_t at = line.find(key); at != std::string::npos; at = line.find(key))
                    line.replace(at, key.size(), value);
            expected.push_back(line);
        }
        EXPECT_EQ(lines(checkUdevAndNodes(system)), expected);
        // Removes the node so the next case's check sees only its own.
        if (c.node) tree.removeNode(name);
        ++minor;
    }
}

// Runs checkDevices against simulators only; expected lines come from the simulated paths and
// firmware versions.
TEST_F(Doctor, DevicesOnTheSimulator) {
    struct Case {
        const char* name;
        std::vector<SimModel> plugged;
        bool mousePowered;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"cable, pad and headset answer", defaultSimulatedModels(), true,
         {"ok   device: mouse at sim:mouse-cable/if1?vid_320f&pid_2273&mi_01&col04: answers (firmware 0x0701)",
          "ok   device: mousepad at sim:mousepad/if1?vid_320f&pid_1004&mi_01&col04: answers (firmware 0x0301)",
          "ok   device: headset at sim:headset/if3?vid_0c76&pid_1630&mi_03: answers (firmware 0x0101)"}},
        {"receiver with the mouse on", {SimModel::mouseReceiver}, true,
         {"ok   receiver link: the receiver reaches the mouse",
          "ok   device: mouse (receiver) at sim:mouse-receiver/if1?vid_320f&pid_2275&mi_01&col04: answers (firmware "
          "0x0701)"}},
        {"receiver with the mouse off", {SimModel::mouseReceiver}, false,
         {"FAIL receiver link: the receiver is plugged in but the mouse does not answer it  -> fix: switch the mouse "
          "on (or charge it) and keep it near the receiver; or plug in its cable",
          "FAIL device: mouse (receiver) at sim:mouse-receiver/if1?vid_320f&pid_2275&mi_01&col04: the receiver "
          "answers for it, the mouse does not  -> fix: switch the mouse on (or charge it) and keep it near the "
          "receiver; or plug in its cable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh simulator per case so plugged set and mouse power do not leak between cases.
        auto sim = std::make_shared<Simulator>();
        sim->setPlugged(c.plugged);
        // Only the receiver depends on the mouse's power; with it off the receiver link and device
        // lines both fail.
        sim->setMousePowered(c.mousePowered);
        EXPECT_EQ(lines(checkDevices(sim)), c.expected);
    }
}

// With the rule installed and an X11 session, a simulated run must report all well, since node
// access is not examined.
TEST_F(Doctor, SimulatedRunSkipsTheNodesAndIsWellWithTheRuleInPlace) {
    installRule();
    system.simulated = true;
    environment["XDG_SESSION_TYPE"] = "x11";
    auto sim = std::make_shared<Simulator>();
    sim->setPlugged({SimModel::mouseCable});
    const std::vector<Finding> all = runAll(system, sim);
    // Guards the index below: the second finding is the device-access line.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(formatLine(all[1]), "ok   device access: not looked at: the devices are simulated");
    EXPECT_TRUE(allWell(all)) << formatJson(all);
    const std::string json = formatJson(all);
    // The JSON form must carry the overall ok flag as true.
    EXPECT_NE(json.find("\"ok\" : true"), std::string::npos) << json;
}

TEST_F(Doctor, FoldersInstanceAndSession) {
    // A profile folder left to root by an earlier "sudo vizor-udaru".
    const fs::path profiles = root / "home/.local/share/VELDO Vizor Udaru";
    fs::create_directories(profiles);
    ::chmod(profiles.c_str(), 0755);
    // Fake /proc entries: 4242 is chowned to the fake user and is reported as another instance;
    // 4243 stays root's and is ignored.
    writeFile(root / "proc/4242/comm", "vizor-udaru\n");
    ::chown((root / "proc/4242").c_str(), kUser, kUser);
    writeFile(root / "proc/4243/comm", "vizor-udaru\n");  // root's own: not this user's
    // A Wayland display turns the session line into the Wayland note.
    environment["WAYLAND_DISPLAY"] = "wayland-0";

    const std::vector<std::string> folders = lines(checkFolders(system));
    // Data, profiles and settings folder lines in that order; index 1 is the profiles folder.
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[1], "FAIL profiles folder: " + profiles.string() + " is not writable: it is 0755 root:root, you "
                          "(gamer) are not in group root and it has no ACL  -> fix: sudo chown -R gamer: '" +
                              profiles.string() + "'");
    EXPECT_EQ(lines(checkSession(system)),
              (std::vector<std::string>{
                  "note other instance: vizor-udaru is running (pid 4242): a new start hands over to it; its window "
                  "may be hidden in the tray",
                  "note session: Wayland: macro recording hears keys only while the suite's window has the focus "
                  "(capture in every window needs an X11 session)"}));

    // A data folder that does not exist fails on its first subfolder, skin.
    system.dataDir = (root / "nowhere").string();
    EXPECT_EQ(lines(checkFolders(system))[0],
              "FAIL data folder: " + system.dataDir + ": skin cannot be read: it does not exist  -> fix: sudo apt "
              "install --reinstall vizor-udaru  # or set VIZOR_DATA_DIR to the data folder");
}

// Encoding then decoding must give back every entry, and the mask entry must limit named-user
// access.
TEST(FileAccess, AclRoundTripAndMask) {
    const std::vector<AclEntry> entries{{AclEntry::userObj, 6, 0}, {AclEntry::user, 6, 1000},
                                        {AclEntry::groupObj, 4, 0}, {AclEntry::mask, 4, 0}, {AclEntry::other, 0, 0}};
    const std::vector<AclEntry> back = decodeAcl(encodeAcl(entries));
    ASSERT_EQ(back.size(), entries.size());
    EXPECT_EQ(back[1].id, 1000u);
    FileFacts file{true, 0, 0, 0640, entries};
    // The user's entry grants rw (6) but the mask allows only r (4); 6 masked by 4 leaves 4, short
    // of the 6 asked, so it is denied, while asking for 4 is granted.
    const AccessVerdict masked = evaluateAccess(file, {1000, {1000}, "gamer"}, 6);
    EXPECT_FALSE(masked.granted) << "the mask (r--) limits the user's rw entry";
    EXPECT_TRUE(evaluateAccess(file, {1000, {1000}, "gamer"}, 4).granted);
    // Bytes that do not decode as an ACL give an empty list.
    EXPECT_TRUE(decodeAcl("garbage").empty());
}

}  // namespace
}  // namespace vizor::cli::doctor
