#pragma once
// The macros of one device folder: "macro.config" (the list; a macro's place in it is its
// number in key assignments) and one ".mac" file per macro, named by its Guid. Every operation
// re-reads the list first, so the GUI, vizorctl and other runs see the same macros.

#include <string>
#include <vector>

#include "input/macro_event.h"
#include "profiles/json_file_store.h"

namespace vizor {

inline constexpr int kMaxMacros = 50;
inline constexpr int kMaxMacroEvents = 250;
inline constexpr int kMacroFileVersion = 64;
inline constexpr const char* kMacroListFile = "macro.config";
inline constexpr const char* kMacroExtension = ".mac";
inline constexpr const char* kMacroLimitMessage = "message_text_30";
inline constexpr const char* kMacroNameInUseMessage = "message_text_5";
inline constexpr const char* kMacroBlankNameMessage = "message_text_25";
inline constexpr const char* kMacroFullMessage = "message_text_17";

struct MacroInfo {
    std::string name;
    std::string guid;
};

struct MacroResult {
    bool ok = false;
    std::string messageId;  // language text id to show, empty for none
    int index = -1;         // the macro added or changed
};

class MacroLibrary {
public:
    MacroLibrary() = default;
    // folder ends in "/".
    explicit MacroLibrary(std::string folder);
    void setFolder(std::string folder);
    const std::string& folder() const { return folder_; }

    // Re-reads "macro.config" (missing or unreadable: no macros).
    const std::vector<MacroInfo>& reload();
    const std::vector<MacroInfo>& macros() const { return macros_; }
    std::vector<std::string> names() const;
    int count() const { return static_cast<int>(macros_.size()); }

    // "macro_N" with the first N whose name is free (ignoring case); 50 macros: refused.
    MacroResult add();
    // Empty text: refused without a message; blank: "message_text_25"; another macro's name
    // (ignoring case): "message_text_5".
    MacroResult rename(int index, const std::string& name);
    // A copy of a ".mac" file under its base name (made unique with "_" and a counter).
    MacroResult importFile(const std::string& path);
    bool exportFile(int index, const std::string& path) const;

    // The file of macro index, empty when its Guid is not a plain file name.
    std::string macroPath(int index) const;
    std::vector<MacroEvent> events(int index) const;
    // Writes the macro file: "MacroName", "Guid", "Events" (at most the first 250), "Version" 64.
    // messageId "message_text_17" when the macro holds 250 events or more.
    MacroResult saveEvents(int index, const std::vector<MacroEvent>& events);

    // Removes the entry with this Guid from the list and deletes its file (nothing when absent).
    bool removeByGuid(const std::string& guid);

    std::string listPath() const { return folder_ + kMacroListFile; }

private:
    bool writeList() const;
    bool nameTaken(const std::string& name, int except = -1) const;
    std::string newGuid() const;
    MacroResult addNamed(const std::string& name);

    std::string folder_;
    std::vector<MacroInfo> macros_;
    JsonFileStore files_;
};

}  // namespace vizor
