#pragma once
// The device pages' profile list ("device_profile_combo"): the store's profile names with its
// selection. Showing them raises nothing; only the user's pick switches (timer 1055).

namespace vui {
class CComboUI;
}  // namespace vui

namespace vizor {

class ProfileStore;

// Fills `combo` again only when the names changed, so an open list stays steady.
void showProfileNames(vui::CComboUI& combo, const ProfileStore& store);

}  // namespace vizor
