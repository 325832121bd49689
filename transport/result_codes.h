#pragma once
// Result codes of every exchange and command. Callers test for kOk only.

namespace vizor {

enum : int {
    kOk = 1,
    kNoReply = 0,              // not connected, or the reply could not be read
    kWriteFailed = -1,
    kInvalidRequest = -2,      // refused before sending: the request cannot be put on the wire
    kReceiverNoDevice = -101,  // the receiver answered 0xAA: the device behind it is off or away
    kStatusFF = -102,
    kStatusFE = -103,
    kBadBank = -201,
};

}  // namespace vizor
