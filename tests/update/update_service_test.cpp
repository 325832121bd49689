// The update check and package downloads against a real HTTPS server on 127.0.0.1 with a
// throw-away CA: one table of cases, each a small story told to the stand-in service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "https_server.h"
#include "profiles/data_paths.h"
#include "update/package_download.h"
#include "update/update_check.h"
#include "update/update_query.h"
#include "update/update_time.h"
#include "update/update_workers.h"

namespace vizor {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; when the file cannot be opened nothing is inserted and the result
// is an empty string, which the vizorctl case tests with empty().
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two lowercase digits per byte, high half first; for example '=' (0x3D) gives "3d" and the
// trailing '\0' gives "00". The server's log gives request bodies in this form, so a terminating
// zero byte can be compared exactly.
std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One temporary home for all cases: certificates, data root, cache, the server.
class UpdateServiceTest : public ::testing::Test {
protected:
    // The folder path keeps its trailing slash so every path below is built by plain
    // concatenation. The certificates and the server are made once for all tests; with no server,
    // SetUp skips each test.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/vizor-update-XXXXXX";
        folder_ = new std::string(std::string(::mkdtemp(pattern)) + "/");
        certificates_ = makeCertificatesOnce();
        if (certificates_) server_ = new test::HttpsServer(*folder_);
    }
    // remove_all takes an error_code, so a failed removal does not throw during teardown.
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        std::error_code error;
        fs::remove_all(*folder_, error);
        delete folder_;
    }
    // Short-circuits: makeCertificates runs only when both the python3 and openssl paths exist.
    static bool makeCertificatesOnce() {
        return fs::exists(VIZOR_TEST_PYTHON3) && fs::exists(VIZOR_TEST_OPENSSL) && test::makeCertificates(*folder_);
    }
    // Each TEST_F gets fresh XDG data and cache folders inside the temporary folder and an empty
    // request log, so a last-check date or download from an earlier test cannot leak in. A port of
    // 0 is treated as a server that did not start.
    void SetUp() override {
        if (!server_ || server_->port() == 0) GTEST_SKIP() << "python3/openssl missing or the server did not start";
        ::setenv("XDG_DATA_HOME", (*folder_ + "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (*folder_ + "cache").c_str(), 1);
        // An error_code is passed because the folders do not exist before the first test writes
        // them.
        std::error_code error;
        fs::remove_all(*folder_ + "data", error);
        fs::remove_all(*folder_ + "cache", error);
        server_->clearLog();
    }

    // A service pointed at the local server with the throw-away CA as an extra trust root. The
    // host argument lets a case reach the same server under a name ("localhost") that the
    // certificate does not cover.
    static UpdateService trusted(const std::string& host = "127.0.0.1") {
        UpdateService s;
        s.baseUrl = server_->base(host) + "api/";
        s.extraCaFile = *folder_ + "ca.pem";
        return s;
    }
    // Only the POST entries of the request log, which are the update queries; an empty result
    // means no query reached the server.
    static std::vector<Json::Value> posts() {
        std::vector<Json::Value> out;
        for (const Json::Value& r : server_->requests())
            if (r["method"].asString() == "POST") out.push_back(r);
        return out;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite, so every test in the suite
    // shares one folder and one server.
    static std::string* folder_;
    static bool certificates_;
    static test::HttpsServer* server_;
};

std::string* UpdateServiceTest::folder_ = nullptr;
bool UpdateServiceTest::certificates_ = false;
test::HttpsServer* UpdateServiceTest::server_ = nullptr;

// The keys below must equal the app_key the client builds from these targets, because the server's
// reply table is looked up by that key. The mouse version 0x0102 is sent as "102" and shown as
// "V0102".
const UpdateTarget kMouse{1, 1, 0x0102, "QUELT", "RT40M21B", "MS", "MS", "", "mouse"};
const UpdateTarget kApp{0, 1, 105, "QUELT", "ALL", "Q77", "AP", "V0101", ""};
const std::string kMouseKey = "QUELT_1_RT40M21B_MS_1";
const std::string kAppKey = "QUELT_0_ALL_Q77_1";

// One reply-table entry: the version, the name and the optional download path and version name
// inside "body", plus device_id 7, which vizorctl reports as deviceId.
Json::Value reply(const std::string& version, const std::string& name, const std::string& path = "",
                  const std::string& versionName = "") {
    Json::Value body;
    body["version"] = version;
    body["name"] = name;
    body["path"] = path;
    body["version_name"] = versionName;
    body["device_id"] = 7;
    Json::Value entry;
    entry["body"] = body;
    return entry;
}

// A named case: the name goes into SCOPED_TRACE, and run receives the trusted service, the server
// and the temporary folder root.
struct Case {
    const char* name;
    std::function<void(const UpdateService&, test::HttpsServer&, const std::string& folder)> run;
};

// All cases share one TEST_F, so SetUp runs once: the data and cache folders are not cleared
// between cases and their order matters. For example, the first case expects no last-check date,
// which holds only because no earlier case has reached the server.
TEST_F(UpdateServiceTest, Cases) {
    const std::string files = server_->base() + "files/";
    const Case cases[] = {
        {"a certificate the client does not trust: every target unreachable, no POST completes",
         [](const UpdateService& good, test::HttpsServer&, const std::string&) {
             // Without the extra CA the TLS handshake fails for both targets, so reachedCount
             // stays 0 and no POST is logged.
             UpdateService untrusted = good;
             untrusted.extraCaFile.clear();
             const CheckOutcome out = checkForUpdates({kMouse, kApp}, untrusted);
             EXPECT_EQ(out.state, kCheckUnreachable);
             EXPECT_EQ(out.reachedCount, 0);
             // Nothing known: "not available", never "up to date".
             for (const UpdateRow& row : out.rows) EXPECT_EQ(row.status, kRowNoUpdate);
             EXPECT_TRUE(posts().empty());
             // Nothing was reached, so the last-check date is not written.
             EXPECT_EQ(readLastCheckDate(), "");
         }},
        {"a host name the certificate does not name: unreachable",
         [](const UpdateService&, test::HttpsServer&, const std::string&) {
             // The name does not match the certificate, so the query fails with the
             // "NO_LINK_SERVER" name and reached false.
             HttpClient client(trusted("localhost").httpSettings());
             const UpdateInfo info = queryUpdate(client, trusted("localhost").updatesUrl(), "NULL", 1, false);
             EXPECT_EQ(info.name, "NO_LINK_SERVER");
             EXPECT_FALSE(info.reached);
             EXPECT_TRUE(posts().empty());
         }},
        {"the request the server receives: path, three headers, body with its zero",
         [](const UpdateService& good, test::HttpsServer&, const std::string&) {
             HttpClient client(good.httpSettings());
             queryUpdate(client, good.updatesUrl(), "NULL", 1, false);
             const std::vector<Json::Value> p = posts();
             ASSERT_EQ(p.size(), 1u);
             EXPECT_EQ(p[0]["path"].asString(), "/api/updates");
             // The body "app_key=NULL&version=1" has 22 characters; the terminating zero byte that
             // is sent with it makes 23.
             EXPECT_EQ(p[0]["headers"]["content-length"].asString(), "23");
             EXPECT_EQ(p[0]["headers"]["content-type"].asString(), "application/x-www-form-urlencoded");
             EXPECT_EQ(p[0]["headers"]["accept"].asString(), "application/prs.Quelt.v1+json");
             EXPECT_EQ(p[0]["headers"]["user-agent"].asString(), "WinHTTP Client/1.0");
             EXPECT_EQ(p[0]["body"].asString(), hex(std::string("app_key=NULL&version=1") + '\0'));
         }},
        {"version rules: hexadecimal device newer, application decimal with its version name",
         [](const UpdateService& good, test::HttpsServer& server, const std::string&) {
             Json::Value table;
             // Device versions compare as hexadecimal: "0103" is newer than 0x0102. The
             // application compares 106 with 105 in decimal and shows its version name "1.0.6" as
             // the latest.
             table[kMouseKey] = reply("0103", "MS", "https://x/ms.bin");
             table[kAppKey] = reply("106", "AP", "https://x/ap.exe", "1.0.6");
             server.replies(table);
             const CheckOutcome out = checkForUpdates({kMouse, kApp}, good);
             ASSERT_EQ(out.rows.size(), 2u);
             EXPECT_EQ(out.state, kCheckHasUpdates);
             EXPECT_EQ(out.rows[0].status, 1);
             EXPECT_EQ(out.rows[0].current, "V0102");
             EXPECT_EQ(out.rows[0].latest, "V0103");
             EXPECT_EQ(out.rows[0].path, "https://x/ms.bin");
             // The application's current version is "V" plus its decimal version, followed by its
             // "V0101" field.
             EXPECT_EQ(out.rows[1].current, "V105V0101");
             EXPECT_EQ(out.rows[1].latest, "1.0.6");
             const std::vector<Json::Value> p = posts();
             ASSERT_EQ(p.size(), 2u);
             // The queries go out in the order of the targets: the mouse version as hex digits
             // ("102"), the application's in decimal ("105").
             EXPECT_EQ(p[0]["body"].asString(), hex("app_key=" + kMouseKey + "&version=102" + '\0'));
             EXPECT_EQ(p[1]["body"].asString(), hex("app_key=" + kAppKey + "&version=105" + '\0'));
         }},
        {"version rules: same version is up to date; updatetime.config in the styled form",
         [](const UpdateService& good, test::HttpsServer& server, const std::string&) {
             Json::Value table;
             // The reply equals the current version, so the row is up to date and has no latest
             // version.
             table[kMouseKey] = reply("0102", "MS");
             server.replies(table);
             const CheckOutcome out = checkForUpdates({kMouse}, good);
             EXPECT_EQ(out.rows[0].status, kRowDone);
             EXPECT_EQ(out.rows[0].latest, "");
             EXPECT_EQ(out.state, kCheckUpToDate);
             // The config is written in JsonCpp's styled form with three-space indentation,
             // followed by one extra newline, and holds today's date.
             EXPECT_EQ(readAll(applicationDataRoot() + "updatetime.config"),
                       "{\n   \"updatelasttime\" : {\n      \"value\" : \"" + todayText() + "\"\n   }\n}\n\n");  // the styled form and one newline
         }},
        {"a reply larger than the buffer is cut and read as not JSON",
         [](const UpdateService& good, test::HttpsServer& server, const std::string&) {
             Json::Value table;
             table[kMouseKey] = reply("0999", "MS");
             // The reply is padded to at least the client's reply buffer, so it is cut. The cut
             // text is not parsed as JSON, so the newer "0999" is never used and the row counts as
             // reached and up to date.
             table[kMouseKey]["pad"] = static_cast<int>(kUpdateReplyBufferBytes);
             server.replies(table);
             const CheckOutcome out = checkForUpdates({kMouse}, good);
             EXPECT_EQ(out.rows[0].status, kRowDone);
             EXPECT_TRUE(out.rows[0].reached);
             EXPECT_EQ(out.state, kCheckUpToDate);
         }},
        {"a hostile package name: saved as its base name inside the download folder, mode 0600",
         [files](const UpdateService& good, test::HttpsServer&, const std::string& root) {
             const std::string folder = updateDownloadFolder();
             ASSERT_FALSE(folder.empty());
             // The directory parts are dropped and only "evil.sh" is kept, so the file lands in
             // the download folder and not three levels up.
             const std::string name = packageFileName("../../../evil.sh", "MS");
             const PackageDownload d = downloadPackage(good.httpSettings(), files + "full", false, folder, name, {});
             ASSERT_TRUE(d.ok) << d.error;
             EXPECT_EQ(d.file, folder + "evil.sh");
             // "files/full" serves 1000 bytes.
             EXPECT_EQ(fs::file_size(d.file), 1000u);
             struct stat info {};
             ::stat(d.file.c_str(), &info);
             EXPECT_EQ(info.st_mode & 0777, 0600u);
             ::stat(folder.c_str(), &info);
             EXPECT_EQ(info.st_mode & 0777, 0700u);
             EXPECT_FALSE(fs::exists(root + "evil.sh"));
         }},
        {"a plain http package URL is fetched over https",
         [files](const UpdateService& good, test::HttpsServer& server, const std::string&) {
             const std::string plain = "http://" + files.substr(8) + "full";
             const PackageDownload d =
                 downloadPackage(good.httpSettings(), plain, false, updateDownloadFolder(), "p.bin", {});
             EXPECT_TRUE(d.ok) << d.error;
             const std::vector<Json::Value> r = server.requests();
             ASSERT_FALSE(r.empty());
             EXPECT_EQ(r.back()["path"].asString(), "/files/full");
         }},
        {"downloads that end early, never say their length or never end fail and leave nothing",
         [files](const UpdateService& good, test::HttpsServer&, const std::string&) {
             HttpSettings settings = good.httpSettings();
             // One-second limits make the "stall" path fail quickly instead of waiting for the
             // default time limits.
             settings.receiveTimeoutMs = settings.sendTimeoutMs = 1000;
             const std::string folder = updateDownloadFolder();
             for (const char* path : {"short", "nolength", "stall", "missing"}) {
                 SCOPED_TRACE(path);
                 long long lastTotal = 0, lastReceived = 0;
                 const PackageDownload d =
                     downloadPackage(settings, files + path, false, folder, "MS.exe", [&](long long t, long long r) {
                         lastTotal = t;
                         lastReceived = r;
                     });
                 EXPECT_FALSE(d.ok);
                 // Neither the final name nor the ".part" file it is written through survives a
                 // failed download.
                 EXPECT_FALSE(fs::exists(folder + "MS.exe"));
                 EXPECT_FALSE(fs::exists(folder + "MS.exe.part"));
                 if (std::string(path) == "short") {
                     // The last progress call for "short" reports the 500 bytes that arrived
                     // before the connection ended. The total is recorded but not checked.
                     EXPECT_EQ(lastReceived, 500);
                 }
                 (void)lastTotal;
             }
         }},
        {"a download whose file cannot be written fails",
         [files](const UpdateService& good, test::HttpsServer&, const std::string&) {
             const std::string folder = updateDownloadFolder();
             // Data is first written to name plus ".part"; a directory of that name makes that
             // file impossible to create.
             fs::create_directory(folder + "taken.part");  // the file cannot be created
             const PackageDownload d = downloadPackage(good.httpSettings(), files + "full", false, folder, "taken", {});
             EXPECT_FALSE(d.ok);
             EXPECT_FALSE(fs::exists(folder + "taken"));
         }},
    };
    const UpdateService good = trusted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with an empty request log and an empty reply table, so an unset key
        // gets whatever the server sends for a missing entry.
        server_->clearLog();
        server_->replies(Json::Value(Json::objectValue));
        c.run(good, *server_, *folder_);
    }
}

// A download that would wait for the server's 30 s time limit ends as soon as it is cancelled.
TEST_F(UpdateServiceTest, CancelEndsAStalledDownload) {
    // The canceller fires after 200 ms, while the download is still waiting on "files/stall". The
    // download is passed the HttpCancel pointer and ends with ok false, with no ".part" file left
    // behind.
    HttpCancel cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.cancel();
    });
    const PackageDownload d = downloadPackage(trusted().httpSettings(), server_->base() + "files/stall", false,
                                              updateDownloadFolder(), "MS.exe", {}, &cancel);
    canceller.join();
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(fs::exists(updateDownloadFolder() + "MS.exe.part"));
}

}  // namespace
}  // namespace vizor

namespace vizor {
namespace {

// The test thread plays the UI thread: it runs what the workers post.
class FakeUiThread {
public:
    // Workers call the returned function from their own threads; it queues the task under the
    // mutex and wakes runUntil.
    UpdateWorkers::Post post() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            wake_.notify_all();
        };
    }
    // Runs posted tasks until `done` holds (false after 20 s).
    bool runUntil(const std::function<bool()>& done) {
        // One deadline covers the whole wait, not each task.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // done is checked before each wait, so a condition that already holds returns true at once
        // without running any queued tasks.
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                // With a predicate, wait_until returns false only when the deadline passes with
                // the queue still empty.
                if (!wake_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // The task runs outside the lock, so it may post further tasks without deadlocking.
            task();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
};

// Check, download, hand-over and stop, as the settings window drives them; the rows live on the
// test thread only.
TEST_F(UpdateServiceTest, WorkersPostEveryStepToTheUiThread) {
    Json::Value table;
    // The mouse row downloads the full 1000-byte file. The application row points at
    // "files/short", so its download must fail.
    table[kMouseKey] = reply("0103", "MS.bin", server_->base() + "files/full");
    table[kAppKey] = reply("106", "AP", server_->base() + "files/short", "1.0.6");
    server_->replies(table);

    FakeUiThread ui;
    std::vector<UpdateRow> rows(2);
    std::vector<int> statuses;
    int state = -1;
    std::vector<std::string> handedOver;
    UpdateWorkers::Listener listener;
    // These callbacks run only inside posted tasks, so rows and statuses are touched only on the
    // test thread.
    listener.rowChecked = [&](size_t i, const UpdateRow& row) { rows[i] = row; };
    listener.checkDone = [&](int s) { state = s; };
    listener.rowStatus = [&](size_t i, int status) {
        rows[i].status = status;
        // Each status is stored as row * 100 + status; for example, row 1 with status 8 is stored
        // as 108 and decoded below with / 100 and % 100.
        statuses.push_back(static_cast<int>(i) * 100 + status);
    };
    listener.rowProgress = [&](size_t, int) {};
    listener.downloaded = [&](size_t i, const std::string&) { rows[i].status = kRowDownloaded; };
    listener.handedOver = [&](size_t i, bool ok) { rows[i].status = ok ? kRowDone : kRowFailed; };
    // The hand-over stub records the file and reports success, so only a downloaded row can reach
    // kRowDone.
    UpdateWorkers workers(trusted(), ui.post(), listener, [&](const std::string& file, const std::atomic<bool>&) {
        handedOver.push_back(file);
        return true;
    });
    workers.start({kMouse, kApp});
    // Status 1 is what both rows show after a check that finds updates.
    ASSERT_TRUE(ui.runUntil([&] { return state == kCheckHasUpdates; }));
    EXPECT_EQ(rows[0].status, 1);
    EXPECT_EQ(rows[1].status, 1);

    // Each item is a row index, a URL and a file name; packageFileName keeps "MS.bin" unchanged
    // here, as the hand-over check below shows.
    workers.download({{0, rows[0].path, packageFileName(rows[0].name, rows[0].target)},
                      {1, rows[1].path, packageFileName(rows[1].name, rows[1].target)}});
    ASSERT_TRUE(ui.runUntil([&] { return rows[0].status == kRowDone && rows[1].status == kRowFailed; }));
    // The two rows are served by different workers, so only each row's own order is fixed.
    const auto rowStatuses = [&](int row) {
        std::vector<int> own;
        for (int entry : statuses)
            if (entry / 100 == row)
                own.push_back(entry % 100);
        return own;
    };
    EXPECT_EQ(rowStatuses(0), (std::vector<int>{4, 6}));
    EXPECT_EQ(rowStatuses(1), (std::vector<int>{4, 8}));
    // Only the mouse row was handed over; the application row failed before hand-over.
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0], updateDownloadFolder() + "MS.bin");

    // A stalled download is cancelled by stop(); nothing is posted after it.
    workers.download({{0, server_->base() + "files/stall", "stall.bin"}});
    // Waiting for the downloading status makes sure the stall request is in flight before stop()
    // is called.
    ASSERT_TRUE(ui.runUntil([&] { return rows[0].status == kRowDownloading; }));
    // stop() returns true here because it finishes within 5 s, well before the server's stall
    // limit.
    EXPECT_TRUE(workers.stop(std::chrono::seconds(5)));
    EXPECT_FALSE(fs::exists(updateDownloadFolder() + "stall.bin.part"));
}

}  // namespace
}  // namespace vizor

#ifdef VIZORCTL_PATH
namespace vizor {
namespace {

// vizorctl update on the simulated mouse (firmware 1.7) against the stand-in service.
TEST_F(UpdateServiceTest, VizorctlUpdateCheckAndDownload) {
    // Runs vizorctl through the shell with the test's XDG folders, the local update URL and, when
    // trustCa is set, the test CA. stderr is discarded and stdout is collected. The result is the
    // exit code, or -1 when the process did not exit normally.
    const auto run = [&](const std::string& args, std::string& out, bool trustCa) {
        const std::string command = "XDG_DATA_HOME='" + *folder_ + "data' XDG_CACHE_HOME='" + *folder_ +
                                    "cache' VIZOR_LOG=off VIZOR_UPDATE_URL='" + server_->base() + "api/' " +
                                    (trustCa ? "VIZOR_UPDATE_CA='" + *folder_ + "ca.pem' " : std::string()) + "'" +
                                    VIZORCTL_PATH + "' --simulate=mouse-cable --sim-state='" + *folder_ +
                                    "sim.json' update " + args + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        out.clear();
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    Json::Value table;
    // A name with a space is used so the download check below can show it saved as
    // "MS_firmware.bin".
    table[kMouseKey] = reply("0108", "MS firmware.bin", server_->base() + "files/full");
    server_->replies(table);

    std::string out;
    ASSERT_EQ(run("check", out, true), 0);
    Json::Value doc;
    ASSERT_TRUE(Json::Reader().parse(out, doc)) << out;
    EXPECT_EQ(doc["state"].asInt(), kCheckHasUpdates);
    ASSERT_EQ(doc["rows"].size(), 2u);
    EXPECT_EQ(doc["rows"][0]["target"].asString(), "MS");
    // The simulated mouse has firmware 1.7, shown as "V0107".
    EXPECT_EQ(doc["rows"][0]["current"].asString(), "V0107");
    EXPECT_EQ(doc["rows"][0]["latest"].asString(), "V0108");
    EXPECT_EQ(doc["rows"][0]["status"].asInt(), 1);
    EXPECT_EQ(doc["rows"][0]["deviceId"].asInt(), 7);
    EXPECT_EQ(doc["rows"][1]["target"].asString(), "AP");
    // No reply is set for the application key, so that row gets status 7.
    EXPECT_EQ(doc["rows"][1]["status"].asInt(), 7);
    EXPECT_FALSE(readAll(*folder_ + "data/VELDO Vizor Udaru/updatetime.config").empty());

    ASSERT_EQ(run("download MS", out, true), 0);
    ASSERT_TRUE(Json::Reader().parse(out, doc)) << out;
    EXPECT_EQ(doc["status"].asInt(), kRowDownloaded);
    EXPECT_EQ(doc["file"].asString(), *folder_ + "cache/VELDO Vizor Udaru/UpdateData/MS_firmware.bin");
    EXPECT_EQ(fs::file_size(doc["file"].asString()), 1000u);

    // Exit code 1 covers both nothing to download and nothing reached. Exit code 2 is returned
    // when the subcommand or the download target is missing.
    EXPECT_EQ(run("download AP", out, true), 1);     // up to date
    EXPECT_EQ(run("check", out, false), 1);          // the CA is not trusted: nothing reached
    EXPECT_EQ(run("", out, true), 2);
    EXPECT_EQ(run("download", out, true), 2);
}

}  // namespace
}  // namespace vizor
#endif
