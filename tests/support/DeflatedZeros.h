#pragma once

#include <cstdint>
#include <string>

namespace Test
{
    // A zlib stream of _uBytes zero bytes, deflated about as tightly as
    // deflate allows (a little under 1,032 to 1): a gigabyte comes to about
    // a megabyte, made in a few milliseconds without holding the gigabyte.
    std::string DeflatedZeros(std::uint64_t _uBytes);
}
