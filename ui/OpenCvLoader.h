#pragma once

// Loads OpenCV the first time the program calls one of its functions, so that
// the start page appears without OpenCV's libraries (and the LAPACK, BLAS and
// TBB they bring) mapped and initialised: the operator may only ever open the
// member list before closing, and a visit's first OpenCV call costs the load
// once (tens of milliseconds).
//
// The build links the program's OpenCV calls to stand-ins of the same names
// (generated from a normally linked copy of the program); each jumps through a
// slot that first leads here. The first call loads the libraries by their
// library names and fills every slot, then goes on to the real function; later
// calls go straight through. The tools and the tests link OpenCV as usual.
//
// Threading: any thread may make the first call; the load happens once
// (std::call_once) and every other caller waits for it.
class OpenCvLoader {
public:
    struct Symbol {
        const char* name;
        int library; // index into kLibraries
    };
    // Written by the build: the libraries' names ending with nullptr, and the
    // functions the program calls with the library each comes from.
    static const char* const kLibraries[];
    static const Symbol kSymbols[];
    static const int kSymbolCount;

    // Loads the libraries once, fills every slot and returns the function of
    // symbol index. A library or function that cannot be found ends the
    // program with a message naming it: it cannot run without them, as it
    // could not start without them when they were linked at start-up.
    static void* resolve(long index);
    // Whether the libraries have been loaded.
    static bool loaded();
};
