// libFuzzer target for the ADIF readers: any bytes, read whole and in pieces, must give the same
// records, the tag reader must hand over every record the file holds, and nothing may crash or leak.
#include "AdifFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (!vardel::fuzz::AdifReadsAlike({reinterpret_cast<const char*>(data), size})) {
        std::abort();
    }
    return 0;
}
