// Any bytes as a visit file "info.ini": the store's reader either reads a whole
// visit with every score in 0-100, whose texts come back unchanged through a
// second write and read, or refuses it.
#include "VisitFileProperty.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string violation = visitFileViolation(file);
    if (!violation.empty()) {
        std::fprintf(stderr, "visit file property broken: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
