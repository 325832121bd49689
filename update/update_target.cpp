/*
 * Derives a target's update key, row name and current version text from its fields.
 */
#include "update/update_target.h"

#include "update/update_version.h"

namespace vizor {

std::string updateKey(const UpdateTarget& t) {
    if (!t.enabled || t.vendor.empty() || t.model.empty()) return "NULL";
    // Vendor V, kind 1, model M, product type P and second 2 give "V_1_M_P_2".
    return t.vendor + "_" + std::to_string(t.kind) + "_" + t.model + "_" + t.productType + "_" +
           std::to_string(t.second);
}

std::string rowName(const UpdateTarget& t) { return t.model == "ALL" ? std::string("AP") : t.displayName; }

std::string currentVersionText(const UpdateTarget& t) {
    if (t.hexadecimal()) return versionText(t.version, true);
    return versionText(t.version, false) + t.versionText;
}

}  // namespace vizor
