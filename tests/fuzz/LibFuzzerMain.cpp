// libFuzzer entry point (cmake --preset fuzz, with clang): one executable per target.
#include <unistd.h>

#include <string>

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(QF_FUZZ_CONTENT)
    static const std::string dir = "/tmp/qf-fuzz-content." + std::to_string(getpid());
    qffuzz::fuzzContent(data, size, dir);
#else
    qffuzz::fuzzInputFile(data, size);
#endif
    return 0;
}
