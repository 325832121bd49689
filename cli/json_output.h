#pragma once
// The one JSON form vizorctl prints on stdout.

#include <ostream>

#include <json/json.h>

namespace vizor::cli {

inline void printJson(std::ostream& out, const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    out << Json::writeString(builder, value) << "\n";
}

}  // namespace vizor::cli
