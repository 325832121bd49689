/*
 * Moves the mouse's DPI stages and system settings between the device entry and copies cached in
 * the object. Stage objects use two field tables because their members differ in width. The system
 * record takes one field from the entry's "ReportStages" section, so the entry itself is handed to
 * readFields and writeFields.
 */
#include "profiles/mouse_profile.h"

#include "profiles/json_access.h"
#include "profiles/profile_fields.h"

namespace vizor {

std::vector<DpiStage> CMouseProfiledata::readDpiStages() {
    const Json::Value& section = json::objectMember(entry(), "DPIStages");
    // Without a section nothing changes, so the stages and active stage from the last read or
    // write come back.
    if (!section.isNull()) {
        activeDpiStage_ = json::narrow<int>(json::toInteger(json::member(section, "StageActive")));
        const Json::Value& stages = json::arrayMember(section, "StageDPIs");
        for (Json::ArrayIndex i = 0; i < stages.size(); ++i) {
            DpiStage stage;
            readFields(kDpiStageByteFields, stages[i], stage);
            readFields(kDpiStageWordFields, stages[i], stage);
            if (i < dpiStages_.size())
                dpiStages_[i] = stage;
            else
                dpiStages_.push_back(stage);
        }
    }
    return dpiStages_;
}

void CMouseProfiledata::writeDpiStages(const std::vector<DpiStage>& stages) {
    dpiStages_ = stages;
    Json::Value& list = json::writableArray(json::writableObject(mutableEntry(), "DPIStages"), "StageDPIs");
    // JSON stages past stages.size() are kept, and a non-object element is replaced before its
    // fields are put in.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        Json::Value& stage = list[static_cast<Json::ArrayIndex>(i)];
        if (!stage.isObject()) stage = Json::Value(Json::objectValue);
        writeFields(kDpiStageByteFields, stages[i], stage);
        writeFields(kDpiStageWordFields, stages[i], stage);
    }
}

void CMouseProfiledata::writeActiveDpiStage(int stage) {
    activeDpiStage_ = stage;
    json::writableObject(mutableEntry(), "DPIStages")["StageActive"] = stage;
}

MouseSystemStages CMouseProfiledata::readMouseSystem() {
    mouseSystem_ = {};
    const Json::Value& section = json::objectMember(entry(), "SystemStages");
    // The record is filled only when the section exists; otherwise it stays zeroed.
    if (!section.isNull()) readFields(kMouseSystemFields, section, mouseSystem_, entry());
    return mouseSystem_;
}

void CMouseProfiledata::writeMouseSystem(const MouseSystemStages& record) {
    mouseSystem_ = record;
    Json::Value& entryValue = mutableEntry();
    writeFields(kMouseSystemFields, record, json::writableObject(entryValue, "SystemStages"), &entryValue);
}

}  // namespace vizor
