/*
 * Reads and writes the date of the last answered update check, kept in a JSON file in the
 * application data root.
 */
#include "update/update_time.h"

#include <ctime>

#include "profiles/data_paths.h"
#include "profiles/json_access.h"
#include "profiles/json_file_store.h"

namespace vizor {

namespace {

std::string timeFile() { return applicationDataRoot() + kUpdateTimeFileName; }

}  // namespace

std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, and nothing is padded, so month 3 day 5 ends in
    // "-3-5".
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
           std::to_string(local.tm_mday);
}

std::string readLastCheckDate() {
    const Json::Value doc = JsonFileStore().readJsonFile(timeFile());
    return json::toText(json::member(json::member(doc, "updatelasttime"), "value"));
}

bool writeLastCheckDate(const std::string& date) {
    JsonFileStore store;
    // The file is read first so that its other members survive the rewrite.
    Json::Value doc = store.readJsonFile(timeFile());
    json::writableObject(doc, "updatelasttime")["value"] = date;
    return store.writeJsonFile(timeFile(), doc);
}

}  // namespace vizor
