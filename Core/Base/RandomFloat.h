#pragma once
// The program's only random source: a global counter, never seeded, passed
// through a fixed integer hash, so every run draws the same sequence. Every call
// anywhere advances the same counter. Main thread only.
namespace math {

// The next value, from 0 up to 1 (exactly 1 only when the hash lands within 128
// of 2^32).
float RandomFloat();

// Back to the start of the sequence, so a test can count on the values it
// draws. Never called by the program.
void ResetRandomFloat();

}  // namespace math
