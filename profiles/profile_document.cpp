#include "profiles/profile_document.h"

#include "profiles/json_access.h"

namespace vizor {

const Json::Value& deviceEntryOf(const Json::Value& document, int deviceIndex) {
    static const Json::Value none;
    const Json::Value& value = json::element(json::arrayMember(document, "Device"), deviceIndex);
    return value.isObject() ? value : none;
}

void putDeviceEntry(Json::Value& document, int deviceIndex, const Json::Value& value) {
    if (deviceIndex < 0) return;
    Json::Value& devices = json::writableArray(document, "Device");
    devices[static_cast<Json::ArrayIndex>(deviceIndex)] = value;
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace vizor
