#pragma once
// The music window (CMusicWnd, "music.xml"): four named colour styles, each a red, green and
// blue step 0-9. The options pick the style the sliders edit; an emptied name takes its default
// back; OK hands the styles to the owner, closing (or Escape) drops the edits.

#include <QString>
#include <array>
#include <functional>

#include "profiles/music_styles.h"
#include "ui/window_impl.h"

namespace vizor {

class CMusicWnd : public vui::WindowImplBase {
public:
    using Accept = std::function<void(const MusicStyles&)>;
    CMusicWnd(MusicStyles styles, Accept accept);

    QString GetSkinFile() const override { return QStringLiteral("XML/music.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("MusicWnd"); }
    bool EscapeCloses() const override { return true; }
    // The styles on the controls as soon as the layout is built.
    void InitWindow() override { show(); }
    void Notify(vui::TNotifyUI& msg) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) override;
    void OnFinalMessage() override { deleteLater(); }

    const MusicStyles& styles() const { return styles_; }
    // The main window's colour slider moved (its audio colour message, wParam 6).
    void audioColourMoved(int value) { lastAudioColour_ = value; }
    int lastAudioColour() const { return lastAudioColour_; }

private:
    void show();
    void showSelected();
    void showSwatch(int style);
    // The names on their edits, a default one in the UI's language.
    void showNames();
    // The name edits' texts, an empty one replaced by its default; a default shown in the UI's
    // language is stored as delivered, so another language shows its own.
    void takeNames();

    MusicStyles styles_;
    Accept accept_;
    int lastAudioColour_ = -1;
    std::array<QString, kMusicStyleCount> shownDefaults_;
};

}  // namespace vizor
