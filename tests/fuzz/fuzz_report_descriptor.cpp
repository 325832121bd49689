// Arbitrary bytes as a report descriptor: parsing, building the data items of every collection
// and unpacking a report made of the same bytes must stay within bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transport/descriptor_json.h"
#include "transport/hid_data_items.h"
#include "transport/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vizor;
    ReportDescriptor descriptor;
    if (!parseReportDescriptor({data, size}, descriptor)) return 0;
    for (const TopLevelCollection& tlc : descriptor.collections) {
        for (HidReportType type : {HidReportType::input, HidReportType::output, HidReportType::feature}) {
            std::vector<HidDataItem> items;
            buildDataItems(tlc, type, items);
            // The descriptor's own bytes, cut to the collection's report length, as a report.
            const size_t length = std::min<size_t>(size, tlc.reportByteLength(type));
            if (length > 0) unpackDataItems(tlc, data, length, type, items);
        }
    }
    std::string error;
    reportDescriptorToJson({data, size}, &error);
    return 0;
}
