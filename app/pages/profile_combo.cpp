/*
 * Keeps a profile combo in step with a ProfileStore: it rebuilds the items only when their texts
 * differ from the store's names, then moves the selection without notification.
 */
#include "app/pages/profile_combo.h"

#include <QStringList>

#include "ui/combo.h"
#include "profiles/profile_store.h"

namespace vizor {

void showProfileNames(vui::CComboUI& combo, const ProfileStore& store) {
    QStringList names;
    for (const std::string& n : store.names())
        names << QString::fromStdString(n);
    QStringList shown;
    for (int i = 0; i < combo.GetCount(); ++i)
        shown << combo.GetItemAt(i)->GetText();
    // Any difference in count or order rebuilds, so names a,b against shown b,a refill.
    if (shown != names) {
        combo.RemoveAll();
        for (const QString& n : names)
            combo.AddString(n);
    }
    if (combo.GetCurSel() != store.selectedIndex())
        combo.SelectItem(store.selectedIndex(), false, false);
}

}  // namespace vizor
