#pragma once
// The English text of a language text id, for the messages vizorctl prints beside the id:
// read from the delivered English language files (the shell's and its folder's).

#include <string>
#include <string_view>

namespace vizor::cli {

// Empty when no English file has the id.
std::string englishMessage(std::string_view id);
// "id: text" (or the id alone).
std::string messageLine(std::string_view id);

}  // namespace vizor::cli
