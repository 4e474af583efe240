/*
 * Serves a list of JPEG pictures as an HTTP Motion-JPEG stream, and can also hold a control port
 * open that sends a status line. start() binds the listeners and runs acceptLoop on its own
 * thread, which starts one thread per accepted client running serveStream or serveControl. Every
 * wait in those threads also polls m_wakeFd. stop() writes that eventfd once and nothing reads it,
 * so it stays readable and every poll wakes at once. stop() then shuts the client sockets down,
 * joins all threads and closes the descriptors.
 */
#include "MjpegStreamServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace {

const char streamHeader[] = "HTTP/1.0 200 OK\r\n"
                            "Cache-Control: no-cache\r\n"
                            "Connection: close\r\n"
                            "Content-Type: multipart/x-mixed-replace;boundary=frame\r\n\r\n";

// For example, length 5120 gives "--frame\r\nContent-Type: image/jpeg\r\nContent-Length:
// 5120\r\n\r\n"; serveStream sends the body and a trailing CRLF after it.
std::string partHeader(std::size_t length) {
    return "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
}

} // namespace

MjpegStreamServer::MjpegStreamServer(Options options,
                                     std::vector<std::vector<uint8_t>> jpegPictures)
    : m_options(std::move(options)), m_pictures(std::move(jpegPictures)) {}

MjpegStreamServer::~MjpegStreamServer() {
    stop();
}

// Returns the listening descriptor or -1. Only a failure of address parsing, bind or listen sets
// m_error. Port 0 lets the kernel pick a port, and getsockname then reports the chosen one through
// boundPort.
int MjpegStreamServer::listenOn(int port, int& boundPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // SO_REUSEADDR lets the port be bound again right after an earlier listener on it closed.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, m_options.address.c_str(), &address.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        m_error = "cannot listen on " + m_options.address + ":" + std::to_string(port) + ": " +
                  std::strerror(errno);
        ::close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return fd;
}

bool MjpegStreamServer::start() {
    // A server that is already running is left as it is and counts as started.
    if (m_acceptThread.joinable())
        return true;
    if (m_pictures.empty()) {
        m_error = "no pictures to serve";
        return false;
    }
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_streamListener = listenOn(m_options.streamPort, m_boundStreamPort);
    if (m_streamListener < 0)
        return false;
    // A negative controlPort means no control listener: m_controlListener stays -1 and acceptLoop
    // polls only two descriptors.
    if (m_options.controlPort >= 0) {
        m_controlListener = listenOn(m_options.controlPort, m_boundControlPort);
        if (m_controlListener < 0) {
            ::close(m_streamListener);
            m_streamListener = -1;
            return false;
        }
    }
    // A previous stop() left this true, so it is cleared before the thread starts.
    m_stopping = false;
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void MjpegStreamServer::stop() {
    // It is set before the wake so that any thread that wakes sees it and leaves its loop.
    m_stopping = true;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<std::thread> clients;
    {
        std::lock_guard lock(m_clientsMutex);
        // Shutting the sockets down ends any send or receive in progress.
        for (int fd : m_clientFds)
            ::shutdown(fd, SHUT_RDWR);
        // The threads are moved out under the lock but joined after the lock is released. Each
        // client thread takes m_clientsMutex as it finishes, so joining while holding the lock
        // would deadlock.
        clients.swap(m_clients);
    }
    for (auto& client : clients)
        client.join();
    // These are closed only after every thread is joined, so no thread polls a closed descriptor.
    for (int* fd : {&m_streamListener, &m_controlListener, &m_wakeFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void MjpegStreamServer::acceptLoop() {
    while (!m_stopping) {
        std::array<pollfd, 3> fds{pollfd{m_wakeFd, POLLIN, 0}, pollfd{m_streamListener, POLLIN, 0},
                                  pollfd{m_controlListener, POLLIN, 0}};
        // With no control port, the third entry (fd -1) is left outside the count.
        const nfds_t count = m_controlListener >= 0 ? 3 : 2;
        if (::poll(fds.data(), count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A readable m_wakeFd means stop() was called.
        if (m_stopping || (fds[0].revents & POLLIN))
            return;
        for (nfds_t i = 1; i < count; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const int client = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const bool stream = fds[i].fd == m_streamListener;
            std::lock_guard lock(m_clientsMutex);
            m_clientFds.push_back(client);
            // Finished threads stay in m_clients until stop() joins them.
            m_clients.emplace_back([this, client, stream] {
                if (stream)
                    serveStream(client);
                else
                    serveControl(client);
                // The descriptor is erased under the lock before it is closed, so stop() never
                // shuts down a number that may already belong to another socket.
                std::lock_guard done(m_clientsMutex);
                std::erase(m_clientFds, client);
                ::close(client);
            });
        }
    }
}

bool MjpegStreamServer::sendAll(int fd, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The loop is needed because send may take fewer bytes than asked. MSG_NOSIGNAL turns a
    // vanished peer into an error instead of SIGPIPE. Stopping ends the loop early, and the result
    // is then false.
    while (length > 0 && !m_stopping) {
        const ssize_t sent = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += sent;
        length -= std::size_t(sent);
    }
    return length == 0;
}

// Waits up to milliseconds but returns at once once stop() has written the eventfd; true means
// carry on.
bool MjpegStreamServer::pause(int milliseconds) {
    pollfd wake{m_wakeFd, POLLIN, 0};
    ::poll(&wake, 1, milliseconds);
    return !m_stopping;
}

void MjpegStreamServer::serveStream(int fd) {
    // Read the request head (its content does not matter: every path is the
    // stream), but do not wait for ever for a client that says nothing.
    std::array<char, 4096> request{};
    std::string head;
    // Stops at the blank line that ends the head, at 16384 bytes (the stream is then sent anyway),
    // or on stop. Each wait lasts at most 5 seconds; silence, a closed peer or stop ends the
    // connection.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 && !m_stopping) {
        pollfd fds[2]{{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, 5000) <= 0 || (fds[1].revents & POLLIN))
            return;
        const ssize_t received = ::recv(fd, request.data(), request.size(), 0);
        if (received <= 0)
            return;
        head.append(request.data(), std::size_t(received));
    }
    if (!sendAll(fd, streamHeader, sizeof streamHeader - 1))
        return;

    // For example, fps 10 gives 100 ms and fps 3 gives 333 ms between parts, not counting the time
    // spent sending. A non-positive fps falls back to 100 ms.
    const int intervalMs = m_options.fps > 0 ? static_cast<int>(1000.0 / m_options.fps) : 100;
    // With a fixed seed, the Garbage bytes follow the same sequence on every connection.
    std::mt19937 random(12345);
    std::size_t next = 0;
    while (!m_stopping) {
        // With holdPicture the shared m_current chooses the picture, so every stream shows the
        // same one; next still advances but goes unused.
        const std::size_t index =
            m_options.holdPicture ? m_current.load() % m_pictures.size() : next;
        next = (next + 1) % m_pictures.size();
        std::vector<uint8_t> rendered;
        if (m_options.renderFrame)
            rendered = m_options.renderFrame(index, m_framesRendered++);
        const std::vector<uint8_t>& picture = m_options.renderFrame ? rendered : m_pictures[index];
        switch (m_options.behaviour) {
        case Behaviour::Normal: {
            const std::string part = partHeader(picture.size());
            if (!sendAll(fd, part.data(), part.size()) ||
                !sendAll(fd, picture.data(), picture.size()) || !sendAll(fd, "\r\n", 2))
                return;
            // Only Normal parts count toward picturesSent.
            ++m_picturesSent;
            break;
        }
        case Behaviour::Garbage: {
            std::vector<uint8_t> noise(picture.size());
            for (auto& byte : noise)
                byte = static_cast<uint8_t>(random());
            const std::string part = partHeader(noise.size());
            if (!sendAll(fd, part.data(), part.size()) ||
                !sendAll(fd, noise.data(), noise.size()) || !sendAll(fd, "\r\n", 2))
                return;
            break;
        }
        case Behaviour::StopMidFrame: {
            const std::string part = partHeader(picture.size());
            sendAll(fd, part.data(), part.size());
            sendAll(fd, picture.data(), picture.size() / 2);
            // Keep the connection open and say nothing more.
            while (pause(1000)) {
            }
            return;
        }
        }
        if (!pause(intervalMs))
            return;
    }
}

void MjpegStreamServer::showNext() {
    if (m_pictures.empty())
        return;
    std::size_t current = m_current.load();
    // On failure, compare_exchange_weak reloads current with the other thread's value, so
    // concurrent calls each advance by one. With 3 pictures, for example, 2 wraps to 0.
    while (!m_current.compare_exchange_weak(current, (current + 1) % m_pictures.size())) {
    }
}

void MjpegStreamServer::serveControl(int fd) {
    // Counted when the connection starts being served, not when it ends.
    ++m_controlConnections;
    const char status[] = "camsim ok\r\n";
    std::array<char, 512> discard{};
    while (!m_stopping) {
        // The status goes out once per loop: about once a second, or sooner after data arrives.
        if (!sendAll(fd, status, sizeof status - 1))
            return;
        // Drain what the client sends and notice when it leaves.
        pollfd fds[2]{{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, 1000);
        if (ready < 0 || (fds[1].revents & POLLIN))
            return;
        // POLLHUP and POLLERR also lead to recv, which then returns 0 or an error and ends the
        // connection.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t received = ::recv(fd, discard.data(), discard.size(), 0);
            if (received <= 0)
                return;
        }
    }
}
