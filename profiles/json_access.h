#pragma once
// Tolerant access to documents that come from disk. A member of the wrong JSON type reads as if
// it were missing (null, 0, false, empty), and nothing here ever throws on file content.
// Writers make the path they write into the right shape, replacing a mistyped member.

#include <cstdint>
#include <string>

#include <json/value.h>

namespace vizor::json {

// The member when parent is an object holding it, else null.
const Json::Value& member(const Json::Value& parent, const char* key);
// The member when it is an object / an array, else null.
const Json::Value& objectMember(const Json::Value& parent, const char* key);
const Json::Value& arrayMember(const Json::Value& parent, const char* key);
// Element i when parent is an array holding it, else null.
const Json::Value& element(const Json::Value& parent, long long index);

// A number (or boolean) as a 64-bit integer; anything else, or a number out of range, is 0.
int64_t toInteger(const Json::Value& value);
// jsoncpp's boolean conversion for numbers and booleans; anything else is false.
bool toBool(const Json::Value& value);
// The text of a string, else empty.
std::string toText(const Json::Value& value);

// Narrowing to a field's width keeps the low bits, as a C cast does.
template <class T>
T narrow(int64_t value) {
    return static_cast<T>(static_cast<uint64_t>(value));
}

// The member as an object / array to write into (created or replacing a mistyped value);
// parent itself becomes an object when it is not one.
Json::Value& writableObject(Json::Value& parent, const char* key);
Json::Value& writableArray(Json::Value& parent, const char* key);
// Element i of an array to write into; parent becomes an array when it is not one.
Json::Value& writableElement(Json::Value& parent, Json::ArrayIndex index);

}  // namespace vizor::json
