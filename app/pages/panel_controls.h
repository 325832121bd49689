#pragma once
// What the device panels (keys, macros, recoil, profiles) share: finding their controls by name
// under their own root, texts by id with the tables' English as the fallback, and setting a
// combo or option without raising the notification a user's pick raises.

#include <QHash>
#include <QPointer>
#include <QString>

#include <string_view>

#include "ui/control.h"

namespace vui {
class CComboUI;
class COptionUI;
}  // namespace vui

namespace vizor {

class PanelControls {
public:
    explicit PanelControls(vui::CControlUI* root) : root_(root) {}
    vui::CControlUI* root() const { return root_; }
    vui::CControlUI* find(const QString& name);
    template <typename T>
    T* get(const QString& name) { return dynamic_cast<T*>(find(name)); }
    vui::CComboUI* combo(const char* name);
    // Sets the item (or -1 for none) without raising "itemselect".
    void select(const char* name, int item);
    void setText(const char* name, const QString& text);
    void setVisible(const char* name, bool visible);
    void setEnabled(const char* name, bool enabled);
    // The edit's text as a decimal number; fallback when it is empty or no number.
    int number(const char* name, int fallback = 0);

private:
    QPointer<vui::CControlUI> root_;
    QHash<QString, QPointer<vui::CControlUI>> cache_;
};

// The language's text of an id; the key tables' English when the language has none.
QString panelText(std::string_view id);

// Whether a notification's sender has this name (ignoring case, as control names are found).
bool senderIs(const QString& sender, std::string_view name);

}  // namespace vizor
