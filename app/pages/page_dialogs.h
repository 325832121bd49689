#pragma once
// What a device page and its panels ask of the user: notices, yes/no questions by text id and
// files to open or write. Message boxes and file dialogs unless replaced (tests).

#include <QPointer>
#include <QString>

#include <functional>

#include "ui/control.h"

namespace vizor {

class CKeySetControlUI;

class PageDialogs {
public:
    using MessageSink = std::function<void(const QString& text)>;
    // A confirmation by text id (true: yes).
    using Confirm = std::function<bool(const char* messageId)>;
    // A file to open or to write (empty: cancelled).
    using ChooseFile = std::function<QString(bool save, const QString& filter)>;

    // The boxes belong to the window of `root` (null: no owner).
    explicit PageDialogs(vui::CControlUI* root) : root_(root) {}

    void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }
    void setDialogs(Confirm confirm, ChooseFile chooseFile);

    void tell(const QString& text) const;
    bool confirm(const char* messageId) const;
    QString chooseFile(bool save, const QString& filter) const;

    // Gives a panel's hooks these dialogs (those of them the panel has).
    template <class Hooks>
    void fill(Hooks& hooks) const {
        if constexpr (requires { hooks.confirm; })
            hooks.confirm = [this](const char* id) { return confirm(id); };
        hooks.tell = [this](const QString& text) { tell(text); };
        hooks.chooseFile = [this](bool save, const QString& filter) { return chooseFile(save, filter); };
    }

private:
    QPointer<vui::CControlUI> root_;
    MessageSink messageSink_;
    Confirm confirm_;
    ChooseFile chooseFile_;
};

// While a macro records, the device list and the profiles are locked and the key panel's
// buttons are enabled; `keyPanel` may be null.
void lockForRecording(vui::CControlUI* root, CKeySetControlUI* keyPanel, bool recording);

}  // namespace vizor
