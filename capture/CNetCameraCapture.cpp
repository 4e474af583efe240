#include "CNetCameraCapture.h"

#include "FrameConversion.h"
#include "MjpegStreamReader.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Pause after every received control block so a chatty camera cannot keep the
// thread busy.
constexpr int controlPacingMs = 50;

} // namespace

std::string CNetCameraCapture::streamUrl(const std::string& address, int port) {
    return "http://" + address + ":" + std::to_string(port) + "/?.mjpg";
}

bool CNetCameraCapture::isValidAddress(const std::string& address) {
    in_addr parsed{};
    return !address.empty() && address.size() <= 15 &&
           address.find_first_not_of("0123456789.") == std::string::npos &&
           ::inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

CNetCameraCapture::CNetCameraCapture(Options options, Callbacks callbacks)
    : m_options(std::move(options)), m_callbacks(std::move(callbacks)) {
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CNetCameraCapture::~CNetCameraCapture() {
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CNetCameraCapture::start() {
    if (m_captureRunning)
        return;
    // A stream that was lost (or never opened) may be started again: the
    // ended threads are joined and the wake-up and confirmation are reset.
    stop();
    if (m_wakeFd >= 0) {
        uint64_t pending = 0;
        [[maybe_unused]] auto drained = ::read(m_wakeFd, &pending, sizeof pending);
    }
    {
        std::lock_guard lock(m_confirmMutex);
        m_confirmReceived = false;
    }
    m_stopRequested = false;
    m_captureRunning = true;
    m_captureThread = std::thread([this] { captureLoop(); });
    m_controlThread = std::thread([this] { controlLoop(); });
}

void CNetCameraCapture::stop() {
    m_stopRequested = true;
    {
        std::lock_guard lock(m_confirmMutex);
        m_confirmed.notify_all();
    }
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_captureThread.joinable())
        m_captureThread.join();
    if (m_controlThread.joinable())
        m_controlThread.join();
    m_captureRunning = false;
    m_streaming = false;
}

void CNetCameraCapture::confirmStreamOpened() {
    std::lock_guard lock(m_confirmMutex);
    m_confirmReceived = true;
    m_confirmed.notify_all();
}

bool CNetCameraCapture::waitForConfirmation() {
    std::unique_lock lock(m_confirmMutex);
    m_confirmed.wait(lock, [this] { return m_confirmReceived || m_stopRequested.load(); });
    return !m_stopRequested.load();
}

int CNetCameraCapture::connectInterruptibly(int port) const {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, m_options.address.c_str(), &target.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    if (!connected && errno == EINPROGRESS) {
        std::array<pollfd, 2> fds{pollfd{fd, POLLOUT, 0}, pollfd{m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), m_options.openTimeoutMs);
        if (ready > 0 && (fds[0].revents & POLLOUT) && !m_stopRequested) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    if (!connected) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CNetCameraCapture::sendRequest(int fd, Clock::time_point deadline) const {
    // HTTP/1.0, so that no server answers with chunked transfer coding.
    const std::string request = "GET /?.mjpg HTTP/1.0\r\nHost: " + m_options.address + ":" +
                                std::to_string(m_options.streamPort) +
                                "\r\nUser-Agent: Velatrix\r\nAccept: */*\r\n\r\n";
    std::size_t sent = 0;
    while (sent < request.size() && !m_stopRequested) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (!waitForSocket(fd, POLLOUT, deadline))
            return false;
    }
    return sent == request.size();
}

bool CNetCameraCapture::waitForSocket(int fd, short events, Clock::time_point deadline) const {
    for (;;) {
        if (m_stopRequested)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        std::array<pollfd, 2> fds{pollfd{fd, events, 0}, pollfd{m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), int(std::min<long long>(left, 60000)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (m_stopRequested || (fds[1].revents & POLLIN))
            return false;
        if (ready > 0 && fds[0].revents)
            return true;
    }
}

void CNetCameraCapture::captureLoop() {
    if (!isValidAddress(m_options.address) || m_options.streamPort <= 0 ||
        m_options.streamPort > 65535) {
        m_captureRunning = false;
        return;
    }
    // Every wait below is a poll on the socket and on the wake-up descriptor,
    // so stop() ends any of them at once: a camera that never answers, one
    // that accepted but says nothing, one that stalls in mid-picture.
    const auto openDeadline = Clock::now() + std::chrono::milliseconds(m_options.openTimeoutMs);
    const int fd = connectInterruptibly(m_options.streamPort);
    if (fd < 0 || !sendRequest(fd, openDeadline)) {
        if (fd >= 0)
            ::close(fd);
        m_captureRunning = false;
        return;
    }

    MjpegStreamReader reader;
    std::vector<std::uint8_t> received(64 * 1024);
    std::vector<std::uint8_t> jpeg;
    cv::Mat turned;
    bool opened = false;
    bool lost = false;
    auto lastPicture = Clock::now();
    while (!m_stopRequested) {
        // Before the first picture the opening time-out counts, then the
        // time since the last picture: a stream that stalls, or that sends
        // only what cannot be decoded, is lost rather than waited on.
        const auto deadline = opened
                                  ? lastPicture + std::chrono::milliseconds(m_options.readTimeoutMs)
                                  : openDeadline;
        if (!waitForSocket(fd, POLLIN, deadline)) {
            lost = opened;
            break;
        }
        const ssize_t n = ::recv(fd, received.data(), received.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0 || !reader.append(received.data(), std::size_t(n))) {
            lost = opened; // closed by the camera, a socket error, or not a stream
            break;
        }
        while (!m_stopRequested && reader.takePicture(jpeg)) {
            // A picture that cannot be decoded is dropped; noise never
            // reaches the panel.
            if (!decodeMjpegTurned(jpeg.data(), jpeg.size(), turned))
                continue;
            if (!opened) {
                // The stream counts as open with its first whole picture; the
                // panel switches before that picture is delivered.
                if (m_callbacks.streamOpened) {
                    m_callbacks.streamOpened();
                    if (!waitForConfirmation())
                        break;
                }
                opened = true;
                m_streaming = true;
            }
            lastPicture = Clock::now();
            if (m_callbacks.frame)
                m_callbacks.frame(turned);
        }
    }
    ::close(fd);
    m_streaming = false;
    if (lost && !m_stopRequested && m_callbacks.streamLost)
        m_callbacks.streamLost();
    m_captureRunning = false;
}

void CNetCameraCapture::controlLoop() {
    if (!isValidAddress(m_options.address) || m_options.controlPort <= 0 ||
        m_options.controlPort > 65535)
        return;
    // Connect without blocking so that stop() can interrupt a camera that
    // never answers.
    const int fd = connectInterruptibly(m_options.controlPort);
    if (fd < 0)
        return;
    m_controlConnected = true;

    std::array<char, 2048> buffer{};
    while (!m_stopRequested) {
        std::array<pollfd, 2> fds{pollfd{fd, POLLIN, 0}, pollfd{m_wakeFd, POLLIN, 0}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (m_stopRequested || (fds[1].revents & POLLIN))
            break;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        buffer.fill(0);
        const ssize_t received = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (received == 0)
            break; // the camera closed the connection
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            break;
        }
        // What the camera says is read and discarded; only the pacing matters.
        pollfd wake{m_wakeFd, POLLIN, 0};
        ::poll(&wake, 1, controlPacingMs);
    }
    m_controlConnected = false;
    ::close(fd);
}
