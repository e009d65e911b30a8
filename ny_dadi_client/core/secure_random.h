// Uniform random choices from the system's cryptographic generator, for the few places that
// pick an entry or a delay at random (an account to use, the jitter of a poll interval).
// Any thread.
#pragma once

#include <cstdint>

// A value from 0 to n - 1, every value equally likely; 0 for n of 0 or 1, and 0 when the
// generator fails (a choice is still made, only not a random one).
[[nodiscard]] uint32_t secure_random_below(uint32_t n);
