// libFuzzer target for the FT8 programs' datagrams: any bytes are read whole or refused with a
// reason, and nothing may crash or leak.
#include "WsjtxFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (!vardel::fuzz::WsjtxDatagramHolds({reinterpret_cast<const char*>(data), size})) {
        std::abort();
    }
    return 0;
}
