/*
 * Walks base, ours and theirs together and carries into theirs only what differs between base and
 * ours. Parts of theirs that ours left unchanged stay as they are, including members that only
 * theirs has.
 */
#include "profiles/json_merge.h"

namespace vizor {

void mergeChanges(const Json::Value& base, const Json::Value& ours, Json::Value& theirs) {
    if (ours == base) return;
    if (ours.isObject() && base.isObject() && theirs.isObject()) {
        for (const auto& name : ours.getMemberNames()) {
            static const Json::Value missing;
            const Json::Value* before = base.find(name.data(), name.data() + name.size());
            const Json::Value& was = before ? *before : missing;
            // Example: base {a:1}, ours {a:5} and theirs {a:1,c:4} end with theirs as {a:5,c:4}.
            if (ours[name] == was) continue;
            mergeChanges(was, ours[name], theirs[name]);
        }
        for (const auto& name : base.getMemberNames())
            if (!ours.isMember(name)) theirs.removeMember(name);
        return;
    }
    if (ours.isArray() && base.isArray() && theirs.isArray() && ours.size() == base.size() &&
        theirs.size() == base.size()) {
        for (Json::ArrayIndex i = 0; i < ours.size(); ++i) mergeChanges(base[i], ours[i], theirs[i]);
        return;
    }
    theirs = ours;
}

}  // namespace vizor
