#pragma once
// The audio chip's configuration library as a C interface: the eleven entry points resolved by
// name after loading, the 16-byte device record and the 1024-byte property buffers.
// Property names are UTF-16; a set writes a binary value at the start of the value buffer
// (32-bit integer, or a 32-bit float for scalar volumes), a get returns zero-terminated text.
// Every entry point returns 0 on success.

#include <cstddef>
#include <cstdint>

extern "C" {

struct VizorChipDevice {
    int32_t id;
    int32_t type;   // 1, 12, 7, 4: outputs (in order of choice); 2: microphone
    int32_t index;
    int32_t state;  // 1: usable
};

typedef void (*VizorChipEventFn)(int32_t event, void* context);

typedef int32_t (*VizorConfLibInitFn)(void);
typedef int32_t (*VizorGetDeviceByIdFn)(int32_t list, int32_t index, VizorChipDevice* device);
// channel: a second 1024-byte buffer holding a 32-bit channel number (−1 all), or null.
typedef int32_t (*VizorPropertyControlFn)(VizorChipDevice device, const char16_t* property, uint8_t* value,
                                          uint8_t* channel, int32_t set);
typedef int32_t (*VizorRegisterCallbackFunctionFn)(VizorChipEventFn callback, void* context);
typedef int32_t (*VizorGetDeviceCountFn)(int32_t list, int32_t* count);
typedef int32_t (*VizorCreateDeviceListFn)(void);
typedef int32_t (*VizorConfLibUnInitFn)(void);
typedef int32_t (*VizorShowAsioPanelFn)(void);
typedef int32_t (*VizorTestSoundFn)(VizorChipDevice device);

}  // extern "C"

static_assert(sizeof(VizorChipDevice) == 16, "the device record is four 32-bit fields");

namespace vizor {

inline constexpr std::size_t kChipBufferBytes = 1024;
inline constexpr int32_t kAllChannels = -1;
inline constexpr int32_t kChipDeviceUsable = 1;
// list 0 carries the output properties, list 1 the microphone properties.
inline constexpr int32_t kOutputDeviceList = 0;
inline constexpr int32_t kMicrophoneDeviceList = 1;

}  // namespace vizor
