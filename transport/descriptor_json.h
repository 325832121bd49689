#pragma once
// A report descriptor as JSON, for bug reports: the top-level collections in order, each with
// its usage page, usage and, per report id, the input, output and feature report lengths in
// bytes (report id byte included, 0 when the collection has no such report).

#include <cstdint>
#include <span>
#include <string>

namespace vizor {

// Empty string and *error set when the bytes are no valid report descriptor.
std::string reportDescriptorToJson(std::span<const uint8_t> bytes, std::string* error);

}  // namespace vizor
