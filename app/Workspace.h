#pragma once

class CTessalyApp;
class QString;

// The folders the program keeps in its data folder (beside itself when portable).
//
// Threading: GUI thread (reads the application object); shows nothing itself.
class Workspace {
public:
    // Creates "Guests-Image" and "Reports" in the data folder when missing; failures are ignored
    // (later file operations fail on their own terms). Removes the temporary
    // files of replacements a killed process left behind (AtomicFile). Returns
    // false when the folder of interface pictures ("icons/" beside the program)
    // is missing, with that folder in *missingFolder; the screen that called
    // tells the operator.
    static bool prepare(const CTessalyApp& app, QString* missingFolder = nullptr);
};
