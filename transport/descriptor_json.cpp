/*
 * Parses a raw report descriptor and writes its top-level collections with jsoncpp as two-space
 * indented JSON ending in a newline. Each usage page and usage appears both as a four-digit hex
 * string and as a number. Per-report lengths come from ReportLayout::byteLength and the
 * collection-wide lengths from TopLevelCollection::reportByteLength.
 */
#include "transport/descriptor_json.h"

#include <json/json.h>

#include <cstdio>

#include "transport/report_descriptor.h"

namespace vizor {

namespace {

// Formats "0x" plus four upper-case hex digits, so 1 becomes "0x0001"; the six characters and the
// terminator fit in 8.
std::string hex16(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(value));
    return text;
}

}  // namespace

std::string reportDescriptorToJson(std::span<const uint8_t> bytes, std::string* error) {
    ReportDescriptor descriptor;
    // On a parse failure the result is an empty string, and error is filled by
    // parseReportDescriptor.
    if (!parseReportDescriptor(bytes, descriptor, error)) return {};

    Json::Value root(Json::objectValue);
    // Length of the raw descriptor in bytes, not of the JSON.
    root["length"] = Json::UInt(bytes.size());
    root["usesReportIds"] = descriptor.usesReportIds;
    Json::Value& collections = root["collections"] = Json::Value(Json::arrayValue);
    const size_t count = descriptor.collections.size();
    for (size_t i = 0; i < count; ++i) {
        const TopLevelCollection& tlc = descriptor.collections[i];
        Json::Value c(Json::objectValue);
        // Numbered as the interface paths number them ("&col01" ...; none for a single collection).
        c["collection"] = Json::UInt(count > 1 ? i + 1 : 0);
        c["usagePage"] = hex16(tlc.usagePage);
        c["usage"] = hex16(tlc.usage);
        c["usagePageValue"] = Json::UInt(tlc.usagePage);
        c["usageValue"] = Json::UInt(tlc.usage);
        Json::Value reports(Json::arrayValue);
        for (const ReportLayout& r : tlc.reports) {
            Json::Value report(Json::objectValue);
            report["reportId"] = Json::UInt(r.reportId);
            report["input"] = Json::UInt(r.byteLength(HidReportType::input));
            report["output"] = Json::UInt(r.byteLength(HidReportType::output));
            report["feature"] = Json::UInt(r.byteLength(HidReportType::feature));
            reports.append(report);
        }
        c["reports"] = reports;
        c["inputReportByteLength"] = Json::UInt(tlc.reportByteLength(HidReportType::input));
        c["outputReportByteLength"] = Json::UInt(tlc.reportByteLength(HidReportType::output));
        c["featureReportByteLength"] = Json::UInt(tlc.reportByteLength(HidReportType::feature));
        collections.append(c);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root) + "\n";
}

}  // namespace vizor
