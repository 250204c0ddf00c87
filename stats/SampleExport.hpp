#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// A made-up month export for measuring and checking the dashboard builder: players of every
/// build installing over four weeks and coming back over the following days, with sessions of
/// levels, fails, purchases, alien charges, ads, dialogs and tutorial stages, lines of players
/// interleaved by time, plus a few short and broken lines. The same arguments give the same text.
class SampleExport {
public:
    /// About `lines` lines (the last player's lines may run a little past it).
    static std::string Make(std::size_t lines, std::uint32_t seed = 1);
};
