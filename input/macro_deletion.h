#pragma once
// Deleting a macro from a device folder together with every key that names it: keys on the
// macro return to their default assignment and keys on later macros move down by one, in every
// profile of the device. The rewrite is journalled first ("macro_delete.journal" in the folder,
// holding each changed profile's new assignments), so a run that ends half-way is finished by
// the next start: applying the journal again gives the same files.

#include <functional>
#include <string>
#include <vector>

#include "input/macro_library.h"
#include "profiles/key_record.h"
#include "profiles/profile_store.h"

namespace vizor {

inline constexpr const char* kMacroDeletionJournal = "macro_delete.journal";

struct MacroDeletion {
    bool ok = false;
    bool activeChanged = false;             // a key of the active profile changed
    std::vector<KeyAssignment> activeKeys;  // the active profile's keys afterwards
    std::vector<std::string> rewritten;     // profile files written, in list order (active last)
};

// activeKeys: the working key list of the active profile (written into its file when it
// changes). afterWrite (tests) is called after each profile file is written.
MacroDeletion deleteMacroEverywhere(MacroLibrary& macros, ProfileStore& store, int macro,
                                    const std::vector<KeyAssignment>& activeKeys, int deviceIndex = 0,
                                    const std::function<void(const std::string& path)>& afterWrite = {});

// Finishes a deletion a previous run left journalled in the library's folder. True when there
// was one (and it is finished now).
bool finishPendingMacroDeletion(MacroLibrary& macros, int deviceIndex = 0);

}  // namespace vizor
