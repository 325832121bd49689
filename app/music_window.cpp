/*
 * Edits the music colour styles. show fills in the name edits, the swatches, the selected style's
 * option and its sliders, and Notify keeps styles_ in step with every control change. Names move
 * between styles_ and the edits through showNames and takeNames, which swap a stored default name
 * for its translation and back. OK takes the names, passes styles_ to the accept callback and
 * closes with 1. Any other close leaves the callback uncalled.
 */
#include "app/music_window.h"

#include <algorithm>
#include <cstring>

#include "app/main_window.h"
#include "ui/button.h"
#include "ui/progress.h"
#include "ui/resource_manager.h"
#include "ui/ui_parse.h"

namespace vizor {
namespace {

// The channel letters index the steps array: "audio_g_slider" edits steps[1].
constexpr std::array<char, 3> kChannels{'r', 'g', 'b'};

QString indexedName(const char* prefix, int number) { return QLatin1String(prefix) + QString::number(number); }

// The default names are stored as they are delivered (Chinese) and shown in the UI's language.
QString shownDefaultName(int style) {
    // Style numbers in the ids count from 1, so style 0 looks up "music_style_default_1". When the
    // lookup gives nothing or returns the id itself, the stored default name is shown.
    const QString id = indexedName("music_style_default_", style + 1);
    const QString text = vui::CResourceManager::Instance().GetText(id);
    return text.isEmpty() || text == id ? QString::fromStdString(defaultMusicStyleName(style)) : text;
}

// A step as the swatch shows it: 0-9 spread over 0-255.
int stepLevel(uint8_t step) { return step * 255 / kMusicStepMax; }

}  // namespace

CMusicWnd::CMusicWnd(MusicStyles styles, Accept accept) : styles_(std::move(styles)), accept_(std::move(accept)) {}

void CMusicWnd::show() {
    showNames();
    for (int i = 0; i < kMusicStyleCount; ++i)
        showSwatch(i);
    // The option of the selected style, numbered from 1 like the other control names.
    if (auto* option = dynamic_cast<vui::COptionUI*>(FindControl(indexedName("audio_select_tab", styles_.selected + 1))))
        option->Selected(true, false);
    showSelected();
}

void CMusicWnd::showSelected() {
    // selected must lie in 0 … kMusicStyleCount - 1; Notify sets it only inside that range.
    const MusicStyle& style = styles_.styles[static_cast<size_t>(styles_.selected)];
    for (size_t c = 0; c < kChannels.size(); ++c) {
        const QString channel = QString(QLatin1Char(kChannels[c]));
        if (auto* slider = dynamic_cast<vui::CProgressUI*>(FindControl(QStringLiteral("audio_%1_slider").arg(channel))))
            slider->SetValue(style.steps[c]);
        if (vui::CControlUI* label = FindControl(QStringLiteral("audio_%1_value").arg(channel)))
            label->SetText(QString::number(style.steps[c]));
    }
}

void CMusicWnd::showSwatch(int style) {
    const std::array<uint8_t, 3>& s = styles_.styles[static_cast<size_t>(style)].steps;
    if (vui::CControlUI* swatch = FindControl(indexedName("audio_style_swatch", style + 1)))
        swatch->SetBkColor(QColor(stepLevel(s[0]), stepLevel(s[1]), stepLevel(s[2])));
}

void CMusicWnd::showNames() {
    for (int i = 0; i < kMusicStyleCount; ++i) {
        if (vui::CControlUI* edit = FindControl(indexedName("audio_edit_name", i + 1))) {
            const std::string& name = styles_.styles[static_cast<size_t>(i)].name;
            // The shown translation is kept so that takeNames can recognise a default name left
            // untouched.
            shownDefaults_[static_cast<size_t>(i)] = shownDefaultName(i);
            edit->SetText(name == defaultMusicStyleName(i) ? shownDefaults_[static_cast<size_t>(i)]
                                                           : QString::fromStdString(name));
        }
    }
}

void CMusicWnd::takeNames() {
    for (int i = 0; i < kMusicStyleCount; ++i) {
        vui::CControlUI* edit = FindControl(indexedName("audio_edit_name", i + 1));
        if (!edit)
            continue;
        const QString name = edit->GetText().trimmed();
        const QString& shownDefault = shownDefaults_[static_cast<size_t>(i)];
        // An empty name, or one equal to the shown default, is stored as defaultMusicStyleName.
        // That way a later language shows its own default, and an emptied edit gets the shown
        // default back.
        const bool isDefault = name.isEmpty() || name == shownDefault;
        if (name.isEmpty())
            edit->SetText(shownDefault);
        styles_.styles[static_cast<size_t>(i)].name = isDefault ? defaultMusicStyleName(i) : name.toStdString();
    }
}

void CMusicWnd::Notify(vui::TNotifyUI& msg) {
    const QString& name = msg.sSenderName;
    if (msg.sType == vui::notify::kClick && vui::SameName(name, QStringLiteral("okbtn"))) {
        takeNames();
        if (accept_)
            accept_(styles_);
        Close(1);
    } else if (msg.sType == vui::notify::kClick) {
        OnClick(msg);  // closebtn: closed, the edits dropped
    } else if (msg.sType == vui::notify::kSelectChanged && msg.wParam != 0 &&
               name.startsWith(QLatin1String("audio_select_tab"), Qt::CaseInsensitive)) {
        // Only the option being selected (wParam non-zero) changes the style: "audio_select_tab3"
        // picks style 2, and numbers outside 1 … kMusicStyleCount are ignored.
        const int number = name.mid(static_cast<int>(std::strlen("audio_select_tab"))).toInt();
        if (number >= 1 && number <= kMusicStyleCount) {
            styles_.selected = number - 1;
            showSelected();
        }
    } else if ((msg.sType == vui::notify::kValueChanged || msg.sType == vui::notify::kMoveValueChanged) &&
               name.startsWith(QLatin1String("audio_"), Qt::CaseInsensitive) &&
               name.endsWith(QLatin1String("_slider"), Qt::CaseInsensitive)) {
        auto* slider = dynamic_cast<vui::CProgressUI*>(msg.pSender);
        // Position 6 is the letter after "audio_", so "audio_b_slider" gives 'b'; a slider named
        // with any other letter is ignored.
        const char channel = name.at(6).toLower().toLatin1();
        const auto c = std::find(kChannels.begin(), kChannels.end(), channel);
        if (!slider || c == kChannels.end())
            return;
        MusicStyle& style = styles_.styles[static_cast<size_t>(styles_.selected)];
        // The value is clamped to 0 … kMusicStepMax before it is narrowed to uint8_t, and then the
        // value label and swatch are redrawn.
        style.steps[static_cast<size_t>(c - kChannels.begin())] =
            static_cast<uint8_t>(std::clamp(slider->GetValue(), 0, kMusicStepMax));
        showSelected();
        showSwatch(styles_.selected);
    } else if (msg.sType == vui::notify::kKillFocus && name.startsWith(QLatin1String("audio_edit_name"), Qt::CaseInsensitive)) {
        takeNames();
    }
}

std::intptr_t CMusicWnd::HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) {
    if (msg == appmsg::kLanguageChanged) {
        // The texts follow the language by themselves. Typed names stay; the ones still at their
        // default take the new language's default.
        takeNames();
        showNames();
        update();
        handled = true;
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
}

}  // namespace vizor
