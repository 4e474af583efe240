/*
 * Resolves the program's OpenCV calls lazily. The first resolve runs loadAll once under call_once:
 * it opens each listed library, looks up every symbol in its library, stores each function in the
 * shared slot table and sets the loaded flag. Later resolves only read the slot, and any failure
 * prints the missing name and aborts.
 */
#include "OpenCvLoader.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

// The slots the stand-ins jump through, written by the build beside them.
extern "C" void* velatrix_opencv_slots[];

namespace {

std::once_flag loadOnce;
std::atomic<bool> loadedFlag{false};

[[noreturn]] void fail(const char* what, const char* name) {
    const char* reason = dlerror();
    std::fprintf(stderr, "velatrix: cannot load %s %s (%s); please reinstall the program\n", what,
                 name, reason ? reason : "not found");
    std::abort();
}

void loadAll() {
    std::vector<void*> handles;
    for (int i = 0; OpenCvLoader::kLibraries[i]; ++i) {
        // RTLD_NOW makes a missing dependency fail here, at load, rather than at a later call.
        void* handle = dlopen(OpenCvLoader::kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            fail("the library", OpenCvLoader::kLibraries[i]);
        handles.push_back(handle);
    }
    // Every slot at once, so that the stand-ins never come back here.
    for (int i = 0; i < OpenCvLoader::kSymbolCount; ++i) {
        const OpenCvLoader::Symbol& symbol = OpenCvLoader::kSymbols[i];
        // symbol.library indexes handles, which follow kLibraries' order.
        void* function = dlsym(handles[size_t(symbol.library)], symbol.name);
        if (!function)
            fail("the function", symbol.name);
        __atomic_store_n(&velatrix_opencv_slots[i], function, __ATOMIC_RELEASE);
    }
    // Set only after the last slot is stored, so a true loaded() means every slot holds its
    // function.
    loadedFlag.store(true, std::memory_order_release);
}

} // namespace

void* OpenCvLoader::resolve(long index) {
    std::call_once(loadOnce, loadAll);
    return __atomic_load_n(&velatrix_opencv_slots[index], __ATOMIC_ACQUIRE);
}

bool OpenCvLoader::loaded() {
    return loadedFlag.load(std::memory_order_acquire);
}

extern "C" void* velatrix_opencv_resolve(long index) {
    return OpenCvLoader::resolve(index);
}
