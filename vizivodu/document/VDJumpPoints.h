// The ids of jump points (hyperlinks and hot items), as events report them, writers write
// them and searches take them.
#pragma once

#include <cstdint>

namespace vizivodu {

// The id by which the jump point numbered jumpID of a document whose first number is
// firstJumpNo is reported, written and found: their sum, wrapping around at the limits of the
// type, so that every point has one id also when the first number lies near a limit.
constexpr int32_t JumpPointId(int32_t firstJumpNo, int32_t jumpID) {
    return int32_t(uint32_t(firstJumpNo) + uint32_t(jumpID));
}

} // namespace vizivodu
