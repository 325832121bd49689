#pragma once
// Where the device entry sits in a profile document ("Device"[index]), and the check that
// keeps names read from files from reaching outside their folder.

#include <string>
#include <string_view>

#include <json/value.h>

namespace vizor {

// The device entry when it is an object, else null.
const Json::Value& deviceEntryOf(const Json::Value& document, int deviceIndex);
// Puts value at "Device"[index], making the document an object and "Device" an array if needed.
void putDeviceEntry(Json::Value& document, int deviceIndex, const Json::Value& value);
// A name usable as a file name inside a folder: not empty, no folder separator, no NUL, not "." or "..".
bool isPlainFileName(std::string_view name);
// The text of a string member written as `"key" : "text"` in a document that no longer parses
// (the first one found); empty when there is none or it is broken too.
std::string salvageTextMember(std::string_view text, std::string_view key);

}  // namespace vizor
