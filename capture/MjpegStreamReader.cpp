#include "MjpegStreamReader.h"

#include <algorithm>
#include <cstring>

namespace {

bool startsWith(const std::vector<std::uint8_t>& buffer, const char* text) {
    const std::size_t length = std::strlen(text);
    return buffer.size() >= length && std::memcmp(buffer.data(), text, length) == 0;
}

// The end of the HTTP head (just past its blank line), or 0 when it has not
// all arrived. Bare line feeds are accepted as some cameras write them.
std::size_t headEnd(const std::vector<std::uint8_t>& buffer) {
    for (std::size_t i = 0; i + 1 < buffer.size(); ++i) {
        if (buffer[i] != '\n')
            continue;
        if (buffer[i + 1] == '\n')
            return i + 2;
        if (buffer[i + 1] == '\r' && i + 2 < buffer.size() && buffer[i + 2] == '\n')
            return i + 3;
    }
    return 0;
}

} // namespace

bool MjpegStreamReader::append(const std::uint8_t* data, std::size_t size) {
    if (failed())
        return false;
    m_buffer.insert(m_buffer.end(), data, data + size);
    if (m_state == State::Head)
        readHead();
    return !failed();
}

void MjpegStreamReader::readHead() {
    if (m_buffer.size() < 5)
        return;
    if (!startsWith(m_buffer, "HTTP/")) {
        // No head at all: the pictures start right away.
        m_state = State::SeekStart;
        return;
    }
    const std::size_t end = headEnd(m_buffer);
    if (end == 0) {
        if (m_buffer.size() > kMaxHeadBytes)
            m_failure = "the HTTP response head is too long";
        return;
    }
    // "HTTP/1.x NNN reason"
    const std::string head(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(end));
    const std::size_t space = head.find(' ');
    const int status = space == std::string::npos ? 0 : std::atoi(head.c_str() + space + 1);
    if (status < 200 || status > 299) {
        m_failure = "the camera answered: " + head.substr(0, head.find_first_of("\r\n"));
        return;
    }
    dropFront(end);
    m_state = State::SeekStart;
}

void MjpegStreamReader::dropFront(std::size_t count) {
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(count));
    m_pos = m_pos > count ? m_pos - count : 0;
}

void MjpegStreamReader::restartSearch(std::size_t from) {
    dropFront(from);
    m_pos = 0;
    m_state = State::SeekStart;
}

bool MjpegStreamReader::takePicture(std::vector<std::uint8_t>& jpeg) {
    if (failed() || m_state == State::Head)
        return false;
    for (;;) {
        const std::size_t size = m_buffer.size();
        switch (m_state) {
        case State::Head:
            return false;
        case State::SeekStart: {
            // Start of image: FF D8 followed by the next marker's FF.
            std::size_t i = m_pos;
            bool found = false;
            while (i + 3 <= size) {
                const void* hit = std::memchr(m_buffer.data() + i, 0xFF, size - i);
                if (!hit)
                    break;
                i = std::size_t(static_cast<const std::uint8_t*>(hit) - m_buffer.data());
                if (i + 3 > size)
                    break;
                if (m_buffer[i + 1] == 0xD8 && m_buffer[i + 2] == 0xFF) {
                    found = true;
                    break;
                }
                ++i;
            }
            if (!found) {
                // Keep the last two bytes: a start marker may be split.
                dropFront(size > 2 ? size - 2 : 0);
                m_pos = 0;
                return false;
            }
            dropFront(i);
            m_pos = 2;
            m_state = State::Segments;
            break;
        }
        case State::Segments: {
            if (m_pos + 2 > size)
                return false;
            if (m_buffer[m_pos] != 0xFF) {
                restartSearch(1); // not a JPEG after all
                break;
            }
            const std::uint8_t marker = m_buffer[m_pos + 1];
            if (marker == 0xFF) { // fill byte before a marker
                ++m_pos;
                break;
            }
            if (marker == 0xD9) {
                jpeg.assign(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_pos + 2));
                restartSearch(m_pos + 2);
                return true;
            }
            if (marker == 0xD8 || marker == 0x00) {
                restartSearch(1);
                break;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                m_pos += 2;
                break;
            }
            if (m_pos + 4 > size)
                return false;
            const std::size_t length = std::size_t(m_buffer[m_pos + 2] << 8 | m_buffer[m_pos + 3]);
            if (length < 2) {
                restartSearch(1);
                break;
            }
            if (m_pos + 2 + length > kMaxPictureBytes) {
                restartSearch(1);
                break;
            }
            if (m_pos + 2 + length > size)
                return false;
            m_pos += 2 + length;
            if (marker == 0xDA)
                m_state = State::Compressed;
            break;
        }
        case State::Compressed: {
            // Compressed data: FF is always followed by 00 (a stuffed byte),
            // a restart marker or fill; anything else is the next marker.
            std::size_t i = m_pos;
            for (;;) {
                const void* hit =
                    i < size ? std::memchr(m_buffer.data() + i, 0xFF, size - i) : nullptr;
                if (!hit) {
                    i = size;
                    break;
                }
                i = std::size_t(static_cast<const std::uint8_t*>(hit) - m_buffer.data());
                if (i + 1 >= size)
                    break;
                const std::uint8_t next = m_buffer[i + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    i += 2;
                    continue;
                }
                if (next == 0xFF) {
                    ++i;
                    continue;
                }
                break;
            }
            if (i > kMaxPictureBytes) {
                restartSearch(i);
                break;
            }
            if (i + 1 >= size) {
                m_pos = i; // wait for more at the undecided byte
                return false;
            }
            if (m_buffer[i + 1] == 0xD8) {
                // The next picture starts: this one lost its end marker.
                jpeg.assign(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(i));
                restartSearch(i);
                return true;
            }
            // End of image, or another segment (tables between the scans of
            // a progressive picture).
            m_pos = i;
            m_state = State::Segments;
            break;
        }
        }
    }
}
