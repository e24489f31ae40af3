// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The four S-boxes t1..t4 of the published Tiger, 256 words each.
extern const std::uint64_t TigerSBoxes[4][256];
