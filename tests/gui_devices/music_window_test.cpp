// The music window through the main window: the audio page's button opens it, OK keeps the
// styles in AudioFile.json, closing (or Escape) drops them, the window's hiding closes it, the
// default names follow the language, and a damaged AudioFile.json is set aside with the user
// told. Offscreen, on the simulator.
#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "app/music_window_link.h"
#include "gui_device_rig.h"
#include "profiles/json_file_store.h"
#include "ui/button.h"
#include "ui/progress.h"

namespace vizor::testing {
namespace {

// A rig with no simulated devices and a temporary folder for the user's AudioFile.json; the folder
// is declared first, so the rig is destroyed before the folder.
struct MusicRig {
    MusicRig() : rig({}) {}
    QString userFile() const { return folder.filePath(QStringLiteral("AudioFile.json")); }
    // Builds a link bound to the main window, the user file and the delivered copy in the source
    // tree; the first test expects the user file to exist as soon as the link is built.
    std::unique_ptr<MusicWindowLink> link() {
        return std::make_unique<MusicWindowLink>(*rig.window, userFile().toStdString(),
                                                 std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/AudioFile.json");
    }
    vui::CControlUI* find(CMusicWnd* w, const char* name) { return w->FindControl(QString::fromLatin1(name)); }
    // The notification goes through the music window's own paint manager, not the main window's.
    void raise(CMusicWnd* w, const char* name, const QString& type, std::intptr_t wParam = 0) {
        w->GetPaintManager().SendNotify(find(w, name), type, wParam);
    }

    QTemporaryDir folder;
    GuiDeviceRig rig;
};

TEST(MusicWindow, OkKeepsTheStylesAndClosingDropsThem) {
    MusicRig m;
    auto link = m.link();
    ASSERT_TRUE(QFile::exists(m.userFile())) << "seeded from the delivered copy at the start";

    // The audio page's button, as any page's notification reaches the main window.
    vui::CButtonUI button;
    button.SetName(QStringLiteral("music_setting_btn"));
    m.rig.window->GetPaintManager().SendNotify(&button, vui::notify::kClick);
    CMusicWnd* w = link->window();
    ASSERT_NE(w, nullptr);
    // The window becomes visible only once events have run, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return w->isVisible(); }));
    EXPECT_EQ(m.find(w, "audio_edit_name1")->GetText(), QStringLiteral("第一组"));

    // Selecting tab 3 makes style index 2 the selected one, and the g slider sets step 1 of that
    // style to 7, as the saved file shows below.
    dynamic_cast<vui::COptionUI*>(m.find(w, "audio_select_tab3"))->Selected(true);
    dynamic_cast<vui::CProgressUI*>(m.find(w, "audio_g_slider"))->SetValue(7);
    m.raise(w, "audio_g_slider", vui::notify::kValueChanged);
    m.find(w, "audio_edit_name3")->SetText(QStringLiteral("Club"));
    m.find(w, "audio_edit_name2")->SetText(QString());
    m.raise(w, "okbtn", vui::notify::kClick);
    ASSERT_TRUE(waitUntil([&] { return link->window() == nullptr; })) << "OK closes it";

    // The second argument is empty, so reading back uses only the user file.
    MusicStyles saved = MusicStyleFile(m.userFile().toStdString(), "").load();
    EXPECT_EQ(saved.selected, 2);
    EXPECT_EQ(saved.styles[2].name, "Club");
    EXPECT_EQ(saved.styles[2].steps[1], 7);
    EXPECT_EQ(saved.styles[1].name, "第二组") << "an emptied name takes its default back";

    // Edits closed away are not kept; the window's hiding closes it too.
    w = link->open();
    dynamic_cast<vui::CProgressUI*>(m.find(w, "audio_r_slider"))->SetValue(1);
    m.raise(w, "audio_r_slider", vui::notify::kMoveValueChanged);
    m.rig.window->hideToTray();
    ASSERT_TRUE(waitUntil([&] { return link->window() == nullptr; }));
    EXPECT_EQ(MusicStyleFile(m.userFile().toStdString(), "").load(), saved);
}

// Returns the index of the language whose file matches, or -1 if there is none.
int languageIndex(const CMainWnd& window, const std::string& file) {
    const auto& languages = window.languages();
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].file == file)
            return static_cast<int>(i);
    return -1;
}

// Sends Escape straight to the widget as a key press, with no need for focus.
void pressEscape(QWidget* window) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
}

TEST(MusicWindow, DefaultNamesFollowTheLanguageAndAreStoredAsDelivered) {
    MusicRig m;
    auto link = m.link();
    const int english = languageIndex(*m.rig.window, "lan_en.xml");
    const int chinese = languageIndex(*m.rig.window, "lan_cn.xml");
    ASSERT_GE(english, 0);
    ASSERT_GE(chinese, 0);
    m.rig.window->applyLanguage(english);
    CMusicWnd* w = link->open();
    ASSERT_TRUE(waitUntil([&] { return w->isVisible(); }));
    EXPECT_EQ(m.find(w, "audio_edit_name1")->GetText(), QStringLiteral("Group 1"));

    // An emptied name gets its default back on kill-focus, in the language that is active.
    m.find(w, "audio_edit_name2")->SetText(QString());
    m.raise(w, "audio_edit_name2", vui::notify::kKillFocus);
    EXPECT_EQ(m.find(w, "audio_edit_name2")->GetText(), QStringLiteral("Group 2")) << "emptied: the default, in English";
    m.find(w, "audio_edit_name3")->SetText(QStringLiteral("Club"));

    // A language switch while it is open: defaults follow, a typed name stays.
    m.rig.window->applyLanguage(chinese);
    EXPECT_EQ(m.find(w, "audio_edit_name1")->GetText(), QStringLiteral("第一组"));
    EXPECT_EQ(m.find(w, "audio_edit_name2")->GetText(), QStringLiteral("第二组"));
    EXPECT_EQ(m.find(w, "audio_edit_name3")->GetText(), QStringLiteral("Club"));
    m.rig.window->applyLanguage(english);
    m.raise(w, "okbtn", vui::notify::kClick);
    ASSERT_TRUE(waitUntil([&] { return link->window() == nullptr; }));

    const MusicStyles saved = MusicStyleFile(m.userFile().toStdString(), "").load();
    EXPECT_EQ(saved.styles[0].name, "第一组") << "a default is stored as delivered, whatever the language";
    EXPECT_EQ(saved.styles[1].name, "第二组");
    EXPECT_EQ(saved.styles[2].name, "Club");
}

TEST(MusicWindow, EscapeClosesItWithTheEditsDroppedButNotTheMainWindow) {
    MusicRig m;
    auto link = m.link();
    const MusicStyles before = link->styles();
    CMusicWnd* w = link->open();
    ASSERT_TRUE(waitUntil([&] { return w->isVisible(); }));
    dynamic_cast<vui::CProgressUI*>(m.find(w, "audio_r_slider"))->SetValue(1);
    m.raise(w, "audio_r_slider", vui::notify::kMoveValueChanged);
    pressEscape(w);
    ASSERT_TRUE(waitUntil([&] { return link->window() == nullptr; }));
    EXPECT_EQ(MusicStyleFile(m.userFile().toStdString(), "").load(), before);

    // With the main window shown and Escape sent to it, processEvents lets any queued hiding run
    // before the check.
    m.rig.window->ShowWindow(true);
    ASSERT_TRUE(waitUntil([&] { return m.rig.window->isVisible(); }));
    pressEscape(m.rig.window.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.rig.window->isVisible()) << "Escape does not send the main window to the tray";
}

TEST(MusicWindow, ADamagedFileIsSetAsideTheUserToldAndTheDeliveredStylesUsed) {
    MusicRig m;
    {
        QFile damaged(m.userFile());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("{\"Device\": {\"AudioLightInfo\": ");
    }
    QStringList told;
    // This link gets a callback that collects every message given to the user.
    MusicWindowLink link(*m.rig.window, m.userFile().toStdString(),
                         std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/AudioFile.json",
                         [&](const QString& text) { told << text; });
    // The damaged file is reported exactly once, and the message names the file that was set
    // aside.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("AudioFile.json.bad-"))) << told[0].toStdString();
    EXPECT_EQ(link.styles(), builtInMusicStyles());
    // Exactly one file was set aside, it holds the damaged bytes unchanged, and AudioFile.json
    // holds the delivered styles again.
    const QStringList aside = QDir(m.folder.path()).entryList({QStringLiteral("AudioFile.json.bad-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(m.folder.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"Device\": {\"AudioLightInfo\": ")) << "the damaged bytes are kept";
    EXPECT_EQ(MusicStyleFile(m.userFile().toStdString(), "").load(), builtInMusicStyles()) << "a whole file again";
}

}  // namespace
}  // namespace vizor::testing
