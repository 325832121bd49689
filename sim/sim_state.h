#pragma once
// The simulator's state file: every device's memory as hex strings, the battery figures, the
// mouse's power and the plugged models. See docs/simulator.md.

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "sim/firmware.h"

namespace vizor {

struct SimStateData {
    std::map<SimDevice, DeviceMemory> memory;
    bool mousePowered = true;
    std::vector<SimModel> plugged;
};

Json::Value simStateToJson(const SimStateData& state);
// Fills `state` from the document over the values it already holds (factory memory): areas
// missing from the file keep them. Nothing is changed when the document is invalid.
bool simStateFromJson(const Json::Value& json, SimStateData& state, std::string* error);

// The state file's text. A FIFO, device node or directory in its place is refused at once
// (never waited on), and so is a file larger than any state file.
bool readStateText(const std::string& path, std::string& text, std::string* error);

// Writes the whole file or nothing: a temporary file beside it, fsync, rename.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error);

}  // namespace vizor
