#pragma once

class CTessalyApp;

// The first look at the station's store when the program starts. A station
// on the salon's server cannot work without it, so a server that does not
// answer is said at once, naming its service (never a password), with Retry,
// instead of failing later on every screen. The local files need no check.
//
// Threading: GUI thread only (it asks through the application's confirmation
// routine).
class StoreStartup {
public:
    // True once the store answers (at once for the local files); false when
    // the operator gives up (the program then ends).
    static bool waitUntilReachable(CTessalyApp& app);
};
