/*
 * Fills a zeroed block with four tag bytes, the row count, and then three values for each row.
 * Each value is written little-endian by put.
 */
#include "app/test_tool_block.h"

#include "app/instance_protocol.h"
#include "devices/device_tables.h"

namespace vizor {

std::vector<uint8_t> buildTestToolBlock() {
    std::vector<uint8_t> block(kTestToolBlockSize, 0);
    std::size_t at = 0;
    auto put = [&](uint32_t value) {
        if (at + 4 > block.size()) {
            return;  // the table never fills the block; stay inside it regardless
        }
        for (int i = 0; i < 4; ++i) {
            // The low byte comes first: 0x0102 is written as 02 01 00 00.
            block[at++] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    for (uint8_t tag : {2, 3, 0, 2}) {
        block[at++] = tag;
    }
    // The count starts at offset 4, so the rows start at offset 8 and take 12 bytes each.
    put(static_cast<uint32_t>(kSlotTable.size()));
    for (const SlotRow& row : kSlotTable) {
        put(row.vendorId);
        put(row.productId);
        put(static_cast<uint32_t>(row.kind));
    }
    return block;
}

}  // namespace vizor
