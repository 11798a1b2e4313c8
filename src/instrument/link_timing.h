#pragma once
// The link's time limits. The instruments' firmware was timed in fractions of a day, so every
// limit is written as that fraction; the comment gives it in seconds.

#include <cstdint>

#include "instrument/clock.h"

namespace kor::instrument {

constexpr Duration DayFraction(double days) {
    return Duration(static_cast<std::int64_t>(days * 86'400'000'000.0 + 0.5));
}

inline constexpr Duration kConnectAttempt = DayFraction(1e-4);       // 8.64 s: ConnectInstrument, whole attempt
inline constexpr Duration kCommandWait = DayFraction(1e-5);          // 0.864 s: one wait after a command
inline constexpr Duration kAckAttempt = DayFraction(3e-5);           // 2.592 s: SendAckCommand; least for ReadBlock
inline constexpr Duration kTextSilence = DayFraction(1.5e-5);        // 1.296 s: ReadUntilEof, between characters
inline constexpr Duration kReadCharsLimit = DayFraction(2.5e-5);     // 2.16 s: ReadChars
inline constexpr Duration kReplyUnit = DayFraction(1e-5);            // 0.864 s: one unit of ReadReplyLine
inline constexpr Duration kAutoIdentifyAttempt = DayFraction(5e-5);  // 4.32 s: AutoIdentify, whole search
inline constexpr Duration kPortSearchTry = DayFraction(2.5e-5);      // 2.16 s: one try of the port search
inline constexpr Duration kPortSearchWait = DayFraction(7e-6);       // 0.6048 s: one wait of the port search

// A read or write call of the port gives up after this long.
inline constexpr Duration kPortCallTimeout = std::chrono::milliseconds(1000);
// How long an idle wait sleeps between two looks at the receive queue.
inline constexpr Duration kPollInterval = std::chrono::milliseconds(1);

static_assert(kConnectAttempt == std::chrono::microseconds(8'640'000));
static_assert(kPortSearchWait == std::chrono::microseconds(604'800));

}  // namespace kor::instrument
