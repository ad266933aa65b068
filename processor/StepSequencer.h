#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// What the sequencer last played on one step; read field by field by the
// editor's MIDI export on the message thread.
struct LiveStep
{
    std::atomic<std::int32_t> note { -1 };
    std::atomic<std::int32_t> accent { 0 };
    std::atomic<std::int32_t> slide { 0 };
    std::atomic<std::int32_t> gate { 0 };
};
