/*
 * Connects the music window to the main window. It loads the styles file, opens a single music
 * window when "music_setting_btn" is clicked, and saves accepted styles back to the file. While it
 * lives, it takes over three main-window hooks. File notices and save errors go to the message
 * sink, or, with no sink, to a message box shown later.
 */
#include "app/music_window_link.h"

#include <QStringList>
#include <QTimer>

#include "app/main_window.h"
#include "app/message_box.h"
#include "ui/ui_parse.h"

namespace vizor {

MusicWindowLink::MusicWindowLink(CMainWnd& window, std::string userFile, std::string defaultFile, MessageSink sink)
    : main_(window), file_(std::move(userFile), std::move(defaultFile)), sink_(std::move(sink)) {
    load();
    main_.GetPaintManager().AddNotifier(this);
    MainWindowHooks& hooks = main_.hooks();
    hooks.audioColour = [this](int value) {
        if (music_)
            music_->audioColourMoved(value);
    };
    hooks.closeChildWindows = [this] {
        if (music_)
            music_->Close(0);
    };
    // The earlier language hook is chained and later restored by the destructor, whereas
    // audioColour and closeChildWindows are overwritten and then cleared.
    otherLanguageHook_ = hooks.languageChanged;
    hooks.languageChanged = [this] {
        if (otherLanguageHook_)
            otherLanguageHook_();
        if (music_)
            music_->SendMessage(appmsg::kLanguageChanged);
    };
}

MusicWindowLink::~MusicWindowLink() {
    main_.GetPaintManager().RemoveNotifier(this);
    MainWindowHooks& hooks = main_.hooks();
    hooks.audioColour = nullptr;
    hooks.closeChildWindows = nullptr;
    hooks.languageChanged = otherLanguageHook_;
    // data() is null once the window has been deleted, so only a window still alive is deleted
    // here.
    delete music_.data();
}

void MusicWindowLink::load() {
    // All notices from the load are joined, one per line, into a single message.
    styles_ = file_.load();
    QStringList lines;
    for (const std::string& notice : file_.takeNotices())
        lines << QString::fromStdString(notice);
    if (!lines.isEmpty())
        tell(lines.join(QLatin1Char('\n')));
}

void MusicWindowLink::tell(const QString& text) {
    if (sink_) {
        sink_(text);
        return;
    }
    // Not from inside a notification: the box is modal.
    QTimer::singleShot(0, [text] { showMessage(nullptr, QString(), text, 96, 0); });
}

void MusicWindowLink::Notify(vui::TNotifyUI& msg) {
    if (msg.sType == vui::notify::kClick && vui::SameName(msg.sSenderName, QStringLiteral("music_setting_btn")))
        open();
}

CMusicWnd* MusicWindowLink::open() {
    // An open window is shown and raised instead of creating a second one.
    if (music_) {
        music_->ShowWindow(true);
        music_->raise();
        return music_;
    }
    // The file is read again at each opening, so the window starts from what was saved.
    load();
    music_ = new CMusicWnd(styles_, [this](const MusicStyles& styles) {
        styles_ = styles;
        const std::string error = file_.save(styles);
        // Only a non-empty error string counts as a failed save.
        if (!error.empty())
            tell(QStringLiteral("%1 not saved: %2").arg(QLatin1String(kMusicStyleFileName), QString::fromStdString(error)));
    });
    music_->Create(&main_, QStringLiteral("  "), vui::WindowStyle{.toolWindow = true});
    music_->setWindowModality(Qt::WindowModal);
    music_->SetDPI(main_.dpi());
    music_->CenterWindow();
    music_->ShowWindow(true);
    return music_;
}

}  // namespace vizor
