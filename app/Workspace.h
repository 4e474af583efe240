#pragma once

class CTessalyApp;

// The folders the program keeps in its data folder (beside itself when portable).
class Workspace {
public:
    // Creates "Guests-Image" and "Reports" in the data folder when missing; failures are ignored
    // (later file operations fail on their own terms). Removes the temporary
    // files of replacements a killed process left behind (AtomicFile), and
    // names a missing "icons/" folder in an error tip.
    static void prepare(const CTessalyApp& app);
};
