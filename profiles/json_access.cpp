/*
 * Implements the tolerant readers and shape-forcing writers over jsoncpp values. When a key, index
 * or type does not match, the readers return a reference to one shared static null value, so calls
 * to member and element can be chained without checks. The writers do the opposite and overwrite a
 * parent or member of the wrong shape with an empty object or array before returning a reference
 * into it.
 */
#include "profiles/json_access.h"

#include <cmath>
#include <limits>

namespace vizor::json {
namespace {
const Json::Value& nullValue() {
    // A function-local static, so the returned reference stays valid for the whole program and is
    // shared by every failed lookup.
    static const Json::Value value;
    return value;
}
}  // namespace

const Json::Value& member(const Json::Value& parent, const char* key) {
    if (!parent.isObject()) return nullValue();
    // find does not insert the key, so reading never adds members to the document.
    const Json::Value* found = parent.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : nullValue();
}

const Json::Value& objectMember(const Json::Value& parent, const char* key) {
    const Json::Value& value = member(parent, key);
    return value.isObject() ? value : nullValue();
}

const Json::Value& arrayMember(const Json::Value& parent, const char* key) {
    const Json::Value& value = member(parent, key);
    return value.isArray() ? value : nullValue();
}

const Json::Value& element(const Json::Value& parent, long long index) {
    // A negative or past-the-end index gives null and never reaches operator[].
    if (!parent.isArray() || index < 0 || index >= static_cast<long long>(parent.size())) return nullValue();
    return parent[static_cast<Json::ArrayIndex>(index)];
}

int64_t toInteger(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
            return value.asInt64();
        case Json::uintValue:
            return static_cast<int64_t>(value.asUInt64());
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        case Json::realValue: {
            double d = value.asDouble();
            // Non-finite doubles and values beyond about ±9.2e18, just inside the int64 range,
            // give 0 because converting them would be undefined. Otherwise the value is cut toward
            // zero: 2.9 gives 2 and -2.9 gives -2.
            if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18) return 0;
            return static_cast<int64_t>(d);
        }
        default:
            return 0;
    }
}

bool toBool(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
        case Json::uintValue:
        case Json::booleanValue:
            return value.asBool();
        case Json::realValue: {
            double d = value.asDouble();
            // Any nonzero finite or infinite value is true, while NaN is false.
            return d != 0.0 && !std::isnan(d);
        }
        default:
            return false;
    }
}

std::string toText(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

Json::Value& writableObject(Json::Value& parent, const char* key) {
    if (!parent.isObject()) parent = Json::Value(Json::objectValue);
    Json::Value& value = parent[key];
    if (!value.isObject()) value = Json::Value(Json::objectValue);
    return value;
}

Json::Value& writableArray(Json::Value& parent, const char* key) {
    if (!parent.isObject()) parent = Json::Value(Json::objectValue);
    Json::Value& value = parent[key];
    if (!value.isArray()) value = Json::Value(Json::arrayValue);
    return value;
}

Json::Value& writableElement(Json::Value& parent, Json::ArrayIndex index) {
    if (!parent.isArray()) parent = Json::Value(Json::arrayValue);
    // An index past the end grows the array with null elements up to that index.
    return parent[index];
}

}  // namespace vizor::json
