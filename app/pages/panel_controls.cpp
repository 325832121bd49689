/*
 * Finds a panel's controls by name under its root and caches them by lower-cased name. The setters
 * do nothing when a control is missing. panelText and senderIs are the panels' shared text and
 * sender-name helpers.
 */
#include "app/pages/panel_controls.h"

#include "app/control_name.h"
#include "input/key_tables.h"
#include "ui/combo.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"

namespace vizor {

vui::CControlUI* PanelControls::find(const QString& name) {
    // Lower-cased so "Foo" and "foo" share one cache entry.
    const QString key = name.toLower();
    // A destroyed control leaves a null QPointer, so its entry is searched again and replaced.
    if (auto it = cache_.find(key); it != cache_.end() && it.value())
        return it.value();
    vui::CControlUI* found = root_ ? vui::CPaintManagerUI::FindSubControlByName(root_, name) : nullptr;
    // Misses are not cached, so a control added later is still found.
    if (found)
        cache_.insert(key, found);
    return found;
}

vui::CComboUI* PanelControls::combo(const char* name) { return get<vui::CComboUI>(QString::fromLatin1(name)); }

void PanelControls::select(const char* name, int item) {
    // Skipped when the item is already selected.
    if (vui::CComboUI* c = combo(name); c && c->GetCurSel() != item)
        c->SelectItem(item, false, false);
}

void PanelControls::setText(const char* name, const QString& text) {
    if (vui::CControlUI* c = find(QString::fromLatin1(name)))
        c->SetText(text);
}

void PanelControls::setVisible(const char* name, bool visible) {
    if (vui::CControlUI* c = find(QString::fromLatin1(name)))
        c->SetVisible(visible);
}

void PanelControls::setEnabled(const char* name, bool enabled) {
    if (vui::CControlUI* c = find(QString::fromLatin1(name)))
        c->SetEnabled(enabled);
}

int PanelControls::number(const char* name, int fallback) {
    vui::CControlUI* c = find(QString::fromLatin1(name));
    if (!c)
        return fallback;
    bool ok = false;
    // Trimmed first: " 12 " gives 12, while "" or "12a" give fallback.
    const int value = c->GetText().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString panelText(std::string_view id) {
    const QString qid = QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
    const QString text = vui::CResourceManager::Instance().GetText(qid);
    // The resource manager returns the id itself when it has no text, which is how a missing text
    // is detected.
    if (text != qid)
        return text;
    const std::string_view english = keys::englishText(id);
    // With no English either, the id is returned.
    return english.empty() ? text : QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
}

// Compares through sameControlName on the sender converted to std::string.
bool senderIs(const QString& sender, std::string_view name) { return sameControlName(sender.toStdString(), name); }

}  // namespace vizor
