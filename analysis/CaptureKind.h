#pragma once

// How a visit's pictures were taken: one frame or a steady burst per capture
// position, by which camera, and how many frames each capture took. Stored
// with the visit, since the same skin can score differently by camera kind
// (the Wi-Fi camera delivers JPEG, the USB camera uncompressed frames) and a
// single frame carries no measured repeatability.
//
// The default is what a visit stored before the capture kind was kept means:
// a single frame from an unknown camera.
//
// Threading: plain data; hand it between threads by value.
struct CaptureKind {
    enum class Mode { Single, Steady };
    enum class Camera { Unknown, Usb, WiFi };

    Mode mode = Mode::Single;
    Camera camera = Camera::Unknown;
    // Frames per capture position (the fewest of the positions for a steady
    // visit); 0 when not known.
    int frames = 0;

    bool operator==(const CaptureKind&) const = default;
};
