#pragma once

class CTessalyApp;
class QString;

// Whether the capture panel takes a steady burst per capture: "Setup.ini"
// [setup] SteadyCapture, 1 on, 0 off.
//
// The "Setup.ini" the program ships says 1, so a new station captures steady
// bursts. A file without the key is a station set up before steady capture
// existed: it keeps single-frame capture, so that its new visits stay
// comparable with the ones it already holds until the operator ticks the box.
//
// Threading: read anywhere; write() on the GUI thread (it replaces the file).
class SteadyCaptureSetting {
public:
    static bool read(const CTessalyApp& app);
    // Stores the choice, changing no other line of the file; false when it
    // could not be written, with the reason in error. The caller tells the
    // operator.
    static bool write(const CTessalyApp& app, bool on, QString* error = nullptr);
};
