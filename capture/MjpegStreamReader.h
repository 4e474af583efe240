#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Finds the JPEG pictures in a Motion-JPEG-over-HTTP stream as it arrives in
// pieces of any size.
//
// Cameras write the multipart framing in many ways: a boundary that differs
// from the one announced (or none announced at all), with or without the
// leading "--", parts with or without Content-Length, line ends with or
// without carriage returns, padding after a picture. So the reader does not
// trust the framing: after the HTTP response head it follows the JPEG
// structure itself. A picture starts at a start-of-image marker and its
// header segments are skipped by their lengths (so an embedded EXIF
// thumbnail cannot end it early); in the compressed data only an
// end-of-image marker ends it. Whatever lies between pictures (boundaries,
// part headers, padding) is passed over. A picture whose end marker is
// missing ends where the next one starts, and the decoder's leniency for
// camera frames does the rest.
//
// A response without an HTTP head (a raw stream) is read as pictures from its
// first byte; a head with a status other than 2xx, or one longer than 16 KiB,
// ends the stream. A picture that grows beyond kMaxPictureBytes without an
// end is dropped and the reader looks for the next start.
//
// Threading: a plain value owned by one thread (the camera's capture thread).
class MjpegStreamReader {
public:
    static constexpr std::size_t kMaxHeadBytes = 16 * 1024;
    static constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;

    // Takes the next received bytes. False once the stream is unusable
    // (failure() says why); nothing more is read from it then.
    bool append(const std::uint8_t* data, std::size_t size);

    // Moves the next whole picture (its bytes from the start marker to the
    // end marker) into `jpeg`; false when none is complete yet.
    bool takePicture(std::vector<std::uint8_t>& jpeg);

    bool failed() const { return !m_failure.empty(); }
    const std::string& failure() const { return m_failure; }
    // True once the HTTP head (if any) has been read.
    bool headReceived() const { return m_state != State::Head; }

private:
    enum class State { Head, SeekStart, Segments, Compressed };

    void readHead();
    void restartSearch(std::size_t from);
    void dropFront(std::size_t count);

    std::vector<std::uint8_t> m_buffer;
    State m_state = State::Head;
    std::size_t m_pos = 0; // where the parse continues, relative to m_buffer
    std::string m_failure;
};
