/*
 * Draws one device-list row from its DeviceListEntry. refresh copies the entry's visibility,
 * icons, selection, name and synchro state into child controls. Those children are found by name
 * on first use and cached. Without an entry, refresh changes nothing.
 */
#include "app/device_option_ui.h"

#include "ui/button.h"
#include "ui/label.h"
#include "ui/paint_manager.h"
#include "devices/device_list_entry.h"

namespace vizor {
namespace {

// The entry's icon drawn at the row's left, in a square of the row's height less a margin.
QString iconImage(const std::string& file) {
    // dest draws the icon in the square from 10,10 to 54,54 of the row.
    return QStringLiteral("file='%1' dest='10,10,54,54'").arg(QString::fromStdString(file));
}

template <typename T>
T* child(vui::CControlUI* self, T*& cached, const char* name) {
    // A failed lookup leaves the cache null, so the lookup is tried again on the next call.
    if (!cached)
        cached = dynamic_cast<T*>(vui::CPaintManagerUI::FindSubControlByName(self, QString::fromLatin1(name)));
    return cached;
}

}  // namespace

vui::COptionUI* CDeviceOptionUI::selectOption() { return child(this, option_, "device_select"); }
vui::CLabelUI* CDeviceOptionUI::nameLabel() { return child(this, name_, "device_select_name"); }
vui::CCheckBoxUI* CDeviceOptionUI::synchroBox() { return child(this, synchro_, "synchro_device_select"); }

void CDeviceOptionUI::refresh(bool synchroBoxShown) {
    if (!entry_)
        return;
    // Visibility and selection are changed only when they differ from the entry.
    if (IsVisible() != entry_->visible())
        SetVisible(entry_->visible());
    if (vui::COptionUI* option = selectOption()) {
        option->SetNormalImage(iconImage(entry_->normalImage()));
        option->SetSelectedImage(iconImage(entry_->selectedImage()));
        if (option->IsSelected() != entry_->selected())
            option->Selected(entry_->selected(), false);
    }
    if (vui::CLabelUI* label = nameLabel()) {
        const QString id = QString::fromStdString(entry_->icons().nameTextId);
        // A text id takes priority over the plain name. The id is set only when it changed, and
        // the plain name is used only when the entry has no id.
        if (!id.isEmpty() && label->GetTextId() != id)
            label->SetTextId(id);
        else if (id.isEmpty())
            label->SetText(QString::fromStdString(entry_->name()));
    }
    if (vui::CCheckBoxUI* box = synchroBox()) {
        // The box's visibility comes from the caller; its check comes from the entry.
        box->SetVisible(synchroBoxShown);
        if (box->GetCheck() != entry_->synchro())
            box->SetCheck(entry_->synchro(), false);
    }
}

}  // namespace vizor
