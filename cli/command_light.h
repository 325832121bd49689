#pragma once
// The lighting part of vizorctl, shared by every device with lights: parsing a light edit, the
// light record as JSON, and the engine's preview as JSON.

#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "lighting/effect_catalogue.h"
#include "lighting/light_edit.h"
#include "lighting/light_engine.h"
#include "profiles/profile_records.h"

namespace vizor::cli {

struct LightEditArgs {
    LightControl control;
    long long value;
};

extern const char* const kLightUsage;

// "effect N", "brightness 0-4", "speed 0-4", "direction 0|1", "multicolour on|off",
// "colour RRGGBB", "red|green|blue TEXT" (the edit's text: "300" gives 255, empty or negative 0).
std::optional<LightEditArgs> parseLightEdit(const std::vector<std::string>& args, std::string& error);

Json::Value lightJson(const LightInfo& info, const EffectCatalogue& catalogue);

// {"stepMs", "frames": [{"t", "leds": [[R, G, B, A], ...]}]}: the engine run on the record
// (with the profile's zones and the selected user mode's effect list) for `durationMs` of engine
// time, one frame per step that changed it.
Json::Value lightPreviewJson(EngineKind kind, int ledCount, const LightInfo& info,
                             const std::vector<LightListEntry>& zones, const std::vector<LightEffectStep>& effectList,
                             long long durationMs);

// "light preview MS": the milliseconds, or an error.
std::optional<long long> previewDuration(const std::vector<std::string>& args, std::string& error);

}  // namespace vizor::cli
