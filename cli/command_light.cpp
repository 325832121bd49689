/*
 * Serves the light commands shared by the devices. parseLightEdit matches the first word against
 * the kParameters table, and valueOf turns the second word into that control's value. lightJson
 * reports a light record together with its effect name and code from the catalogue.
 * lightPreviewJson runs a fresh light engine for a given span of engine time and records each
 * changed frame. previewDuration checks the "preview MS" words against the one-hour limit.
 */
#include "cli/command_light.h"

#include <cstdio>

#include "cli/arguments.h"
#include "lighting/light_tables.h"

namespace vizor::cli {
namespace {

// Longest preview: an hour of engine time keeps the output finite.
constexpr long long kMaxPreviewMs = 3'600'000;

// Alpha is forced to 0xFF. For example, "#ff8000" gives 0xFFFF8000.
std::optional<long long> rgb(std::string text) {
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return 0xFF000000ll | static_cast<long long>(std::stoul(text, nullptr, 16));
}

// One light word: the control it edits and the text shown in its error messages.
struct Parameter {
    const char* name;
    LightControl control;
    const char* values;
};

// Searched in order, and the first name that matches is used.
constexpr Parameter kParameters[] = {
    {"effect", LightControl::effect, "an effect index 0-255"},
    {"brightness", LightControl::brightness, "0 to 4"},
    {"speed", LightControl::speed, "0 to 4"},
    {"direction", LightControl::direction, "0 or 1"},
    {"multicolour", LightControl::multiColour, "on or off"},
    {"colour", LightControl::palette, "RRGGBB in hexadecimal"},
    {"red", LightControl::red, "the edit's text"},
    {"green", LightControl::green, "the edit's text"},
    {"blue", LightControl::blue, "the edit's text"},
};

// The three colour components fall to the default branch and are read as the edit's text by
// colourComponentFromText.
std::optional<long long> valueOf(LightControl control, const std::string& text) {
    switch (control) {
    case LightControl::effect:
        return integerArgument(text, 0, 255);
    case LightControl::brightness:
    case LightControl::speed:
        return integerArgument(text, 0, 4);
    case LightControl::direction:
        return integerArgument(text, 0, 1);
    case LightControl::multiColour:
        if (const auto on = onOffArgument(text))
            return *on ? 1 : 0;
        return std::nullopt;
    case LightControl::palette:
        return rgb(text);
    default:
        return colourComponentFromText(text);
    }
}

}  // namespace

const char* const kLightUsage =
    "light effect N | brightness 0-4 | speed 0-4 | direction 0|1 | multicolour on|off | colour RRGGBB |\n"
    "      red|green|blue TEXT (as typed in the edit: above 255 gives 255, empty or negative 0) |\n"
    "      preview MS (the effect of the active profile for MS ms, no device needed)";

// Needs exactly a parameter word and one value. A wrong word count and an invalid value get
// different messages, and both name the accepted values.
std::optional<LightEditArgs> parseLightEdit(const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) {
        error = "\"light\" takes a parameter";
        return std::nullopt;
    }
    for (const Parameter& p : kParameters) {
        if (args[0] != p.name)
            continue;
        if (args.size() != 2) {
            error = "\"light " + args[0] + "\" takes one value: " + p.values;
            return std::nullopt;
        }
        const auto value = valueOf(p.control, args[1]);
        if (!value) {
            error = "\"light " + args[0] + "\" takes " + p.values;
            return std::nullopt;
        }
        return LightEditArgs{p.control, *value};
    }
    error = "unknown light parameter \"" + args[0] + "\"";
    return std::nullopt;
}

Json::Value lightJson(const LightInfo& info, const EffectCatalogue& catalogue) {
    Json::Value light(Json::objectValue);
    light["effect"] = info.selectItem;
    const auto index = static_cast<size_t>(info.selectItem);
    // The user's own modes follow the catalogue's effects.
    light["effectName"] = catalogue.displayName(static_cast<int>(index), static_cast<int>(catalogue.size()));
    // The code comes from the catalogue for the selected index, next to the raw index itself.
    light["code"] = catalogue.codeOf(info.selectItem);
    light["brightness"] = info.light;
    light["speed"] = info.speed;
    light["direction"] = info.fx;
    light["multicolour"] = info.multiColor != 0;
    char text[8];
    // Eight bytes hold '#', six hex digits and the terminator. For example, red 255, green 128,
    // blue 0 gives "#ff8000".
    std::snprintf(text, sizeof text, "#%02x%02x%02x", info.red, info.green, info.blue);
    light["colour"] = text;
    return light;
}

// Builds its own engine from the given record, zones and effect list, so nothing outside is
// changed. The loop relies on step advancing engine.time() even when it returns false. A step that
// returns false adds no frame.
Json::Value lightPreviewJson(EngineKind kind, int ledCount, const LightInfo& info,
                             const std::vector<LightListEntry>& zones, const std::vector<LightEffectStep>& effectList,
                             long long durationMs) {
    LightEngine engine(kind, ledCount);
    engine.setSettings(LightSettings::from(info));
    engine.setZones(zones);
    engine.setEffectList(effectList);
    Json::Value root(Json::objectValue);
    root["stepMs"] = engine.stepMs();
    Json::Value frames(Json::arrayValue);
    while (engine.time() < durationMs) {
        // Read before step, so each frame carries the time at which its step began.
        const int64_t t = engine.time();
        if (!engine.step())
            continue;
        Json::Value frame(Json::objectValue);
        frame["t"] = static_cast<Json::Int64>(t);
        Json::Value leds(Json::arrayValue);
        for (uint32_t e : engine.frame()) {
            Json::Value led(Json::arrayValue);
            // Each packed LED value becomes [R, G, B, A] through ledColour and ledAlpha.
            const Rgb c = ledColour(e);
            led.append(c.red);
            led.append(c.green);
            led.append(c.blue);
            led.append(ledAlpha(e));
            leds.append(led);
        }
        frame["leds"] = leds;
        frames.append(frame);
    }
    root["frames"] = frames;
    return root;
}

// args[0] is "preview" and args[1] is the milliseconds, from 0 to one hour. On failure, `error`
// explains why and nullopt is returned.
std::optional<long long> previewDuration(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 2) {
        error = "\"light preview\" takes MS";
        return std::nullopt;
    }
    const auto ms = integerArgument(args[1], 0, kMaxPreviewMs);
    if (!ms)
        error = "MS must be 0 to " + std::to_string(kMaxPreviewMs);
    return ms;
}

}  // namespace vizor::cli
