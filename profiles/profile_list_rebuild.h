#pragma once
// A profile list made again from the profile documents found in a folder, for when
// "ProfileList.ini" is lost or damaged: every profile stays listed instead of being orphaned.

#include <cstddef>
#include <string>

#include <json/value.h>

namespace vizor {

// The list ("profilelist", "profileselect" 0) of every "<id>.Json" in the folder, in the order
// of their ids (creation order, as ids are timestamps), named by their "profilename" (their id
// when it has none usable); names that repeat get "(k)". At most maxEntries; null when none.
Json::Value rebuiltProfileList(const std::string& folder, std::size_t maxEntries);

}  // namespace vizor
