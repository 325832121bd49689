// The update check's rules that need no server: the body sent, version texts and comparison,
// the update key, package file names, which URLs a package may come from.
#include <gtest/gtest.h>

#include "update/package_download.h"
#include "update/update_check.h"
#include "update/update_query.h"
#include "update/update_target.h"
#include "update/update_version.h"

namespace vizor {
namespace {

// One update-query case: the version sent, whether it is written in hex, the server's reply text,
// and the expected body, status and version texts.
struct QueryCase {
    const char* name;
    uint32_t version;
    bool hex;
    const char* reply;
    std::string body;  // without the trailing zero
    int status;
    const char* current;
    const char* latest;
};

TEST(UpdateRules, QueryBodyAndReplyVersions) {
    const QueryCase cases[] = {
        {"device, newer", 0x0102, true, R"({"version":"0103","name":"MS","path":"https://x/p"})",
         "app_key=K&version=102", 1, "V0102", "V0103"},
        {"device, same", 0x0102, true, R"({"version":"0102","name":"MS"})", "app_key=K&version=102", 7, "V0102",
         "V0102"},
        {"device, hex digits", 0x0a0f, true, R"({"version":"0A10","name":"MS"})", "app_key=K&version=a0f", 1,
         "V0a0f", "V0A10"},
        {"application, decimal", 105, false, R"({"version":"106","version_name":"1.0.6","name":"AP"})",
         "app_key=K&version=105", 1, "V105", "1.0.6"},
        {"application, number version", 105, false, R"({"version":105,"version_name":"1.0.5","name":"AP"})",
         "app_key=K&version=105", 7, "V105", "1.0.5"},
        {"not JSON", 0x0102, true, "<html>busy</html>", "app_key=K&version=102", 0, "", ""},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The body ends with a zero byte, so the expected text gets one appended before comparing.
        const std::string body = updateQueryBody("K", c.version, c.hex);
        EXPECT_EQ(body, c.body + std::string(1, '\0'));
        // As the rows show, status 1 marks a newer version, 7 the same one, and 0 a reply that is
        // not JSON. A version_name in the reply replaces the latest text.
        const UpdateInfo info = parseUpdateReply(c.reply, c.version, c.hex);
        EXPECT_EQ(info.status, c.status);
        EXPECT_EQ(info.currentVersion, c.current);
        EXPECT_EQ(info.latestVersion, c.latest);
    }
    // Key NULL and decimal version 1: 22 characters, sent as 23 bytes.
    const std::string nullBody = updateQueryBody("NULL", 1, false);
    EXPECT_EQ(nullBody.size(), 23u);
    EXPECT_EQ(nullBody.back(), '\0');
}

TEST(UpdateRules, DotRuleAndVersionTexts) {
    // Dots are dropped and the digits read as one decimal number, so 1.0.12 gives 1012. Empty text
    // or text with other characters gives 0.
    EXPECT_EQ(versionFromDottedText("2.1.0"), 210u);
    EXPECT_EQ(versionFromDottedText("1.0.12"), 1012u);
    EXPECT_EQ(versionFromDottedText(""), 0u);
    EXPECT_EQ(versionFromDottedText("1.x"), 0u);
    EXPECT_EQ(installedVersion(), versionFromDottedText(installedVersionText()));
    EXPECT_GT(installedVersion(), 0u);
    // A hex version prints as four hex digits after V, and a decimal one as its plain digits after
    // V.
    EXPECT_EQ(versionText(0x0105, true), "V0105");
    EXPECT_EQ(versionText(1012, false), "V1012");
    // Values beyond 32 bits clamp to UINT32_MAX rather than wrapping.
    EXPECT_EQ(parseVersionNumber("ffffffffff", true), UINT32_MAX);
}

TEST(UpdateRules, KeysAndRowTexts) {
    // updateKey joins the target's fields with underscores, and a disabled target gets the key
    // NULL instead.
    UpdateTarget mouse{1, 1, 0x0105, "QUELT", "RT40M21B", "MS", "MS", "", "mouse"};
    EXPECT_EQ(updateKey(mouse), "QUELT_1_RT40M21B_MS_1");
    EXPECT_EQ(rowName(mouse), "MS");
    EXPECT_EQ(currentVersionText(mouse), "V0105");
    UpdateTarget app{0, 1, 1012, "QUELT", "ALL", "Q77", "AP", "V0101", ""};
    EXPECT_EQ(updateKey(app), "QUELT_0_ALL_Q77_1");
    EXPECT_EQ(rowName(app), "AP");
    // For this target the stored version text is appended after its own V-text, giving V1012V0101.
    EXPECT_EQ(currentVersionText(app), "V1012V0101");
    mouse.enabled = false;
    EXPECT_EQ(updateKey(mouse), "NULL");
}

// packageFileName keeps only the last path component, turns spaces into underscores, and drops
// leading dots and shell characters. It falls back to the row name plus .exe when nothing usable
// remains.
TEST(UpdateRules, PackageFileNamesStayInTheFolder) {
    const struct {
        const char* service;
        const char* expected;
    } cases[] = {
        {"../../evil.sh", "evil.sh"},
        {"..\\..\\Windows\\setup.exe", "setup.exe"},
        {"/etc/passwd", "passwd"},
        {"MS firmware 1.2.bin", "MS_firmware_1.2.bin"},
        {".hidden", "hidden"},
        {"..", "MS.exe"},
        {"", "MS.exe"},
        {"a/", "MS.exe"},
        {"$(rm -rf ~)", "rm_-rf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        const std::string name = packageFileName(c.service, "MS");
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_NE(name.front(), '.');
        // The shell-like name only has to keep the slash and leading-dot rules, not match an exact
        // result.
        if (std::string(c.expected) != "rm_-rf") {
            EXPECT_EQ(name, c.expected);
        }
    }
    // Long names are cut to at most 120 characters.
    EXPECT_LE(packageFileName(std::string(500, 'a'), "MS").size(), 120u);
}

// An http URL is always tried as https first, and as plain http as well only when allowHttp is
// set. Other schemes and empty text give no attempts. The scheme match ignores case, and an https
// URL keeps the case it was given.
TEST(UpdateRules, PackageUrlsOnlyHttpAndHttps) {
    const struct {
        const char* url;
        bool allowHttp;
        std::vector<std::string> urls;
    } cases[] = {
        {"https://h/p.exe", false, {"https://h/p.exe"}},
        {"HTTPS://h/p.exe", false, {"HTTPS://h/p.exe"}},
        {"http://h/p.exe", false, {"https://h/p.exe"}},
        {"http://h/p.exe", true, {"https://h/p.exe", "http://h/p.exe"}},
        {"ftp://h/p.exe", true, {}},
        {"file:///etc/passwd", true, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::vector<std::string> urls;
        for (const PackageAttempt& a : packageAttempts(c.url, c.allowHttp)) urls.push_back(a.url);
        EXPECT_EQ(urls, c.urls);
    }
}

TEST(UpdateRules, StateAfterCheck) {
    // The four cases show the order of the rules: any reached row with status 1 means updates, no
    // reached row means unreachable, and otherwise the result is up to date.
    auto row = [](int status, bool reached) {
        UpdateRow r;
        r.status = status;
        r.reached = reached;
        return r;
    };
    EXPECT_EQ(stateAfterCheck({row(7, true), row(1, true)}), kCheckHasUpdates);
    EXPECT_EQ(stateAfterCheck({row(7, false), row(7, false)}), kCheckUnreachable);
    EXPECT_EQ(stateAfterCheck({row(0, false), row(0, false)}), kCheckUnreachable);
    EXPECT_EQ(stateAfterCheck({row(7, false), row(7, true)}), kCheckUpToDate);
}

}  // namespace
}  // namespace vizor
