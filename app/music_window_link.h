#pragma once
// Plugs the music window into the main window: the audio page's "music_setting_btn" opens it
// (modal over the main window, without a nested event loop), OK writes the styles into
// "AudioFile.json", the main window's hiding closes it, a language switch and the colour
// slider's message reach it. The styles are read when the link is made (the window's start) and
// again at each opening, so the reset button's fresh copy is what the window shows.
// Create after the settings window's launcher and destroy before it: both take the language hook
// and this one hands it on.

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

#include "app/music_window.h"
#include "profiles/music_styles.h"
#include "ui/ui_defs.h"

namespace vizor {

class CMainWnd;

class MusicWindowLink : public vui::INotifyUI {
public:
    // What the user is told (a damaged file kept aside, a failed save): a message box unless
    // given (tests).
    using MessageSink = std::function<void(const QString&)>;
    // userFile: the application data root's "AudioFile.json"; defaultFile: the delivered copy.
    MusicWindowLink(CMainWnd& window, std::string userFile, std::string defaultFile, MessageSink sink = {});
    ~MusicWindowLink() override;
    MusicWindowLink(const MusicWindowLink&) = delete;
    MusicWindowLink& operator=(const MusicWindowLink&) = delete;

    // "music_setting_btn" of any page.
    void Notify(vui::TNotifyUI& msg) override;
    // Opens the window, or raises the one open.
    CMusicWnd* open();
    CMusicWnd* window() const { return music_.data(); }
    const MusicStyles& styles() const { return styles_; }

private:
    void load();
    void tell(const QString& text);

    CMainWnd& main_;
    MusicStyleFile file_;
    MessageSink sink_;
    MusicStyles styles_;
    QPointer<CMusicWnd> music_;
    std::function<void()> otherLanguageHook_;
};

}  // namespace vizor
