/*
 * Gives the protocol's name for an end; None reads as a miss.
 */
#include "gameplay/run/RunEnd.h"

#include "services/protocol/LeaderboardProtocol.h"

const char* runEndName(RunEnd end) {
    return end == RunEnd::WrongColor ? protocol::kEndWrongColor : protocol::kEndMiss;
}
