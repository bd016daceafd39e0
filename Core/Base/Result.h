#pragma once
// The result of every engine operation that can fail. Failures carry no detail
// in the code; where they are reported at all, they are logged where they happen.
#include <cstdint>

enum ZMResultEnum : std::int32_t {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
};
