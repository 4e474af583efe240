/*
 * Exercises the Wi-Fi camera capture against loopback servers. It covers CNetCameraCapture's
 * address checks, its holding back of frames until confirmStreamOpened, the control port, fault
 * endings, prompt stops and restarts. It also covers MjpegStreamReader's framing of multipart and
 * raw JPEG streams, and dropping a NetCameraSource mid-connect. Servers are MjpegStreamServer, a
 * ScriptedServer that sends a fixed byte string in pieces, bare listeners whose full or unanswered
 * backlog keeps the client waiting, and ffmpeg when installed. A Recorder collects the capture
 * callbacks under a mutex and polls for conditions until a deadline.
 */
#include "CNetCameraCapture.h"
#include "CameraFrameSink.h"
#include "FrameConversion.h"
#include "MjpegStreamReader.h"
#include "MjpegStreamServer.h"
#include "NetCameraSource.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A 640 x 480 picture with a red block in its top-left corner: once turned,
// the block must sit bottom-right.
std::vector<uint8_t> markedJpeg() {
    cv::Mat picture(480, 640, CV_8UC3, cv::Scalar(140, 160, 210));
    // After the 180-degree turn this block covers columns 560..639 and rows 420..479, which is why
    // the tests sample (630,470).
    cv::rectangle(picture, {0, 0}, {80, 60}, cv::Scalar(0, 0, 255), cv::FILLED);
    std::vector<uint8_t> bytes;
    cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 95});
    return bytes;
}

// CPU time of the whole process, compared before and after a wait to catch a capture thread that
// busy-loops.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What the capture thread reported, collected under a lock like a panel would.
struct Recorder {
    std::mutex mutex;
    int opened = 0;
    int lost = 0;
    int frames = 0;
    int framesBeforeConfirm = 0;
    bool confirmed = false;
    cv::Mat first;

    // The three handlers, in order, count openings, count frames and keep the first one, and count
    // losses; each takes the mutex because they run on the capture thread.
    CNetCameraCapture::Callbacks callbacks() {
        return {[this] {
                    std::lock_guard lock(mutex);
                    ++opened;
                },
                [this](const cv::Mat& frame) {
                    std::lock_guard lock(mutex);
                    // A frame arriving before the test sets confirmed is a frame leaked past the
                    // hold-back.
                    if (!confirmed)
                        ++framesBeforeConfirm;
                    if (frames++ == 0)
                        frame.copyTo(first);
                },
                [this] {
                    std::lock_guard lock(mutex);
                    ++lost;
                }};
    }
    // The predicate is checked under the lock every 10 ms.
    template <class Predicate> bool waitFor(Predicate predicate, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex);
                if (predicate())
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        // One last check after the deadline, so a condition met during the final sleep still
        // counts.
        std::lock_guard lock(mutex);
        return predicate();
    }
};

MjpegStreamServer::Options loopback(MjpegStreamServer::Behaviour behaviour, double fps = 25) {
    MjpegStreamServer::Options options;
    options.address = "127.0.0.1";
    // Port 0 on both; cameraAt reads the real ports back from the started server.
    options.streamPort = 0;
    options.controlPort = 0;
    options.fps = fps;
    options.behaviour = behaviour;
    return options;
}

CNetCameraCapture::Options cameraAt(const MjpegStreamServer& server) {
    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = server.streamPort();
    options.controlPort = server.controlPort();
    options.openTimeoutMs = 3000;
    // The read timeout is short so that stalled streams end within the fault tests' limits.
    options.readTimeoutMs = 800;
    return options;
}

// A port with nothing listening on it.
int closedPort() {
    // Binding port 0 makes the kernel pick a free port. The socket is closed before any listen, so
    // nothing accepts there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(NetCameraCapture, StreamUrlHasThePortAndTheQueryPath) {
    // The port follows the colon, and the path is the query form "/?.mjpg".
    EXPECT_EQ(CNetCameraCapture::streamUrl("10.1.2.3", 8196), "http://10.1.2.3:8196/?.mjpg");
}

TEST(NetCameraCapture, OnlyDottedIpv4AddressesAreUsed) {
    // Only four plain decimal parts of 0..255 pass; names, missing parts, paths, ports, escapes,
    // spaces and padded leading zeros are all refused.
    const std::pair<const char*, bool> cases[] = {
        {"192.168.10.1", true},    {"127.0.0.1", true},
        {"255.255.255.255", true}, {"", false},
        {"localhost", false},      {"256.1.1.1", false},
        {"1.2.3", false},          {"1.2.3.4/../x", false},
        {"1.2.3.4:80", false},     {"1.2.3.4%20", false},
        {" 1.2.3.4", false},       {"0001.0002.0003.0004", false},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(CNetCameraCapture::isValidAddress(address), valid) << address;
}

TEST(NetCameraCapture, DamagedAddressEndsTheThreadsWithoutAnyMessage) {
    CNetCameraCapture::Options options;
    // A path sneaked into the address must be refused before any connection, so no opening is ever
    // reported.
    options.address = "127.0.0.1/../evil";
    Recorder recorder;
    CNetCameraCapture camera(options, recorder.callbacks());
    camera.start();
    EXPECT_TRUE(recorder.waitFor([&] { return !camera.isRunning(); }, 2s));
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.opened, 0);
}

TEST(NetCameraCapture, DeliversTurnedFramesOnlyAfterTheOpeningIsConfirmed) {
    MjpegStreamServer server(loopback(MjpegStreamServer::Behaviour::Normal), {markedJpeg()});
    ASSERT_TRUE(server.start()) << server.error();
    Recorder recorder;
    CNetCameraCapture camera(cameraAt(server), recorder.callbacks());
    camera.start();

    ASSERT_TRUE(recorder.waitFor([&] { return recorder.opened == 1; }, 10s));
    // The panel has not switched yet: the thread holds the frames back.
    std::this_thread::sleep_for(300ms);
    {
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(recorder.frames, 0);
        // confirmed is set under the lock before confirmStreamOpened, so any frame counted as
        // early really came before the confirmation.
        recorder.confirmed = true;
    }
    camera.confirmStreamOpened();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.frames >= 3; }, 10s));
    EXPECT_TRUE(camera.isStreaming());
    // The control connection may come up after the stream, hence the separate wait.
    EXPECT_TRUE(recorder.waitFor([&] { return camera.isControlConnected(); }, 5s));

    camera.stop();
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.framesBeforeConfirm, 0);
    EXPECT_EQ(recorder.lost, 0) << "a requested stop is not a lost stream";
    ASSERT_EQ(recorder.first.size(), cv::Size(640, 480));
    ASSERT_EQ(recorder.first.type(), CV_8UC3);
    const cv::Vec3b bottomRight = recorder.first.at<cv::Vec3b>(470, 630);
    const cv::Vec3b topLeft = recorder.first.at<cv::Vec3b>(10, 10);
    // Once turned, bottom-right must be the red block: high red and low blue.
    EXPECT_GT(bottomRight[2], 200);
    EXPECT_LT(bottomRight[0], 60);
    // Top-left must be the background (BGR 140,160,210): red below the block's 255 and blue well
    // above it.
    EXPECT_LT(topLeft[2], 240);
    EXPECT_GT(topLeft[0], 100);
}

TEST(NetCameraCapture, FramesFlowWithoutAControlPort) {
    auto options = loopback(MjpegStreamServer::Behaviour::Normal);
    // The server opens no control listener, and the camera is pointed at a refused port.
    options.controlPort = -1;
    MjpegStreamServer server(options, {markedJpeg()});
    ASSERT_TRUE(server.start()) << server.error();
    Recorder recorder;
    auto cameraOptions = cameraAt(server);
    cameraOptions.controlPort = closedPort();
    CNetCameraCapture camera(cameraOptions, recorder.callbacks());
    camera.start();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.opened == 1; }, 10s));
    camera.confirmStreamOpened();
    EXPECT_TRUE(recorder.waitFor([&] { return recorder.frames >= 2; }, 10s));
    // Frames keep flowing although the control connection never came up.
    EXPECT_FALSE(camera.isControlConnected());
}

TEST(NetCameraCapture, CameraThatIsNotThereEndsTheThreadWithoutAnyMessage) {
    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = closedPort();
    options.controlPort = closedPort();
    Recorder recorder;
    CNetCameraCapture camera(options, recorder.callbacks());
    camera.start();
    EXPECT_TRUE(recorder.waitFor([&] { return !camera.isRunning(); }, 10s));
    std::lock_guard lock(recorder.mutex);
    // A camera that never answers is neither opened nor lost; the thread just ends.
    EXPECT_EQ(recorder.opened, 0);
    EXPECT_EQ(recorder.lost, 0);
}

// The camera goes away, the stream stalls mid-picture, or it sends noise: the
// capture thread reports the stream lost (or never opened), does not spin, and
// stops promptly.
struct FaultCase {
    const char* name;
    MjpegStreamServer::Behaviour behaviour;
    bool killServer; // the camera disappears after the first frames
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class NetCameraFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(NetCameraFaults, EndsCleanlyWithoutSpinning) {
    const FaultCase& c = GetParam();
    // The server is on the heap so the CameraKilled case can stop it mid-stream.
    auto server = std::make_unique<MjpegStreamServer>(
        loopback(c.behaviour), std::vector<std::vector<uint8_t>>{markedJpeg()});
    ASSERT_TRUE(server->start()) << server->error();
    Recorder recorder;
    auto camera = std::make_unique<CNetCameraCapture>(cameraAt(*server), recorder.callbacks());
    camera->start();
    // A stream that never gives a picture may or may not count as opened.
    recorder.waitFor([&] { return recorder.opened == 1 || !camera->isRunning(); }, 10s);
    // Confirmed unconditionally, so frames are never held back by a missing confirmation.
    camera->confirmStreamOpened();
    if (c.killServer) {
        // The server is stopped only after frames have flowed, so the loss happens on a live
        // stream.
        ASSERT_TRUE(recorder.waitFor([&] { return recorder.frames >= 2; }, 10s));
        server->stop();
    }

    // The CPU window spans the wait plus 500 ms; a spinning thread would use close to all of it.
    const double cpuBefore = processCpuSeconds();
    const bool ended = recorder.waitFor([&] { return !camera->isRunning(); }, 15s);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(ended) << "the capture thread keeps going on a dead stream";
    EXPECT_LT(processCpuSeconds() - cpuBefore, 1.5) << "the capture thread spins";
    {
        std::lock_guard lock(recorder.mutex);
        // A loss is expected only for a stream that was reported opened.
        if (recorder.opened == 1) {
            EXPECT_EQ(recorder.lost, 1);
        }
        if (c.behaviour == MjpegStreamServer::Behaviour::Garbage) {
            EXPECT_EQ(recorder.frames, 0) << "noise must not reach the panel as a picture";
        }
    }
    const auto before = std::chrono::steady_clock::now();
    // Destroying the capture must stop and join its thread within 2 s.
    camera.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, NetCameraFaults,
    ::testing::Values(FaultCase{"CameraKilled", MjpegStreamServer::Behaviour::Normal, true},
                      FaultCase{"StopsMidFrame", MjpegStreamServer::Behaviour::StopMidFrame, false},
                      FaultCase{"Garbage", MjpegStreamServer::Behaviour::Garbage, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetCameraCapture, StopDuringAnUnansweredOpeningIsPrompt) {
    // A listener that accepts the connection in its backlog but never answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);

    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = ntohs(address.sin_port);
    // The same silent listener serves as the control port too, so neither connection ever gets an
    // answer.
    options.controlPort = ntohs(address.sin_port);
    options.openTimeoutMs = 1500;
    Recorder recorder;
    auto camera = std::make_unique<CNetCameraCapture>(options, recorder.callbacks());
    camera->start();
    // The pause lets the thread get into its wait before it is destroyed.
    std::this_thread::sleep_for(200ms);
    const auto before = std::chrono::steady_clock::now();
    camera.reset();
    // The limit of 3 s is above openTimeoutMs, so the test checks that destruction returns
    // promptly and does not fail on a tight bound.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
    ::close(fd);
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.opened, 0);
}

TEST(NetCameraCapture, SecondStartWhileRunningIsIgnored) {
    MjpegStreamServer server(loopback(MjpegStreamServer::Behaviour::Normal), {markedJpeg()});
    ASSERT_TRUE(server.start()) << server.error();
    Recorder recorder;
    CNetCameraCapture camera(cameraAt(server), recorder.callbacks());
    camera.start();
    // A second start while the first thread runs must not open a second stream.
    camera.start();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.opened >= 1; }, 10s));
    camera.confirmStreamOpened();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.frames >= 2; }, 10s));
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.opened, 1);
}

TEST(NetCameraCapture, StartsAgainAfterTheCameraCameBack) {
    auto options = loopback(MjpegStreamServer::Behaviour::Normal);
    auto server = std::make_unique<MjpegStreamServer>(
        options, std::vector<std::vector<uint8_t>>{markedJpeg()});
    ASSERT_TRUE(server->start()) << server->error();
    Recorder recorder;
    CNetCameraCapture camera(cameraAt(*server), recorder.callbacks());
    const int streamPort = server->streamPort();
    const int controlPort = server->controlPort();
    camera.start();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.opened == 1; }, 10s));
    camera.confirmStreamOpened();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.frames >= 1; }, 10s));
    // Destroying the server ends the stream; the thread must report one loss and stop.
    server.reset();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.lost == 1 && !camera.isRunning(); }, 10s));

    // The camera returns on the same ports.
    options.streamPort = streamPort;
    options.controlPort = controlPort;
    server = std::make_unique<MjpegStreamServer>(options,
                                                 std::vector<std::vector<uint8_t>>{markedJpeg()});
    ASSERT_TRUE(server->start()) << server->error();
    // Frames counted so far, so that new ones can be told from old ones after the restart.
    const int framesBefore = recorder.frames;
    camera.start();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.opened == 2; }, 10s));
    // The new opening waits for its own confirmation.
    std::this_thread::sleep_for(200ms);
    {
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(recorder.frames, framesBefore);
    }
    camera.confirmStreamOpened();
    EXPECT_TRUE(recorder.waitFor([&] { return recorder.frames > framesBefore; }, 10s));
    EXPECT_TRUE(recorder.waitFor([&] { return camera.isControlConnected(); }, 5s));
}

// ---- the stream reader on its own -------------------------------------------

std::string text(const std::vector<uint8_t>& bytes) {
    // Byte vectors become strings so pictures compare and print with EXPECT_EQ.
    return std::string(bytes.begin(), bytes.end());
}

// A JPEG carrying an EXIF block with a thumbnail JPEG inside: its own end
// marker must not end the picture.
std::vector<uint8_t> jpegWithThumbnail(const std::vector<uint8_t>& jpeg) {
    // The smallest JPEG shape: a start marker followed at once by an end marker.
    const std::vector<uint8_t> thumbnail{0xFF, 0xD8, 0xFF, 0xD9};
    std::vector<uint8_t> segment{'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), thumbnail.begin(), thumbnail.end());
    // An APP1 length counts its own two bytes: 6 bytes of "Exif\0\0" plus 4 of thumbnail give 12,
    // written high byte first.
    const std::size_t length = segment.size() + 2;
    std::vector<uint8_t> out{0xFF, 0xD8, 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
    out.insert(out.end(), segment.begin(), segment.end());
    // The real picture is appended without its own start marker, so the result is one JPEG with an
    // embedded end marker.
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

struct StreamCase {
    const char* name;
    std::string head;                                    // the HTTP head, or none
    std::function<std::string(const std::string&)> part; // one picture as sent
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

// The boundary parameter is "frame", which each part below introduces as "--frame".
const std::string kMultipartHead = "HTTP/1.0 200 OK\r\nContent-Type: "
                                   "multipart/x-mixed-replace;boundary=frame\r\n\r\n";

const StreamCase kStreamCases[] = {
    {"BoundaryAndLength", kMultipartHead,
     [](const std::string& j) {
         return "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                std::to_string(j.size()) + "\r\n\r\n" + j + "\r\n";
     }},
    {"NoContentLength", kMultipartHead,
     [](const std::string& j) {
         // Without a length the reader must find the picture's end from the JPEG markers alone.
         return "--frame\r\nContent-Type: image/jpeg\r\n\r\n" + j + "\r\n";
     }},
    // Announced without a boundary parameter; each part has another one, no
    // leading dashes and bare line feeds, as some camera firmware writes it.
    {"NoBoundaryHeader",
     "HTTP/1.1 200 OK\nContent-Type: multipart/x-mixed-replace\nCache-Control: no-cache\n\n",
     [](const std::string& j) { return "myboundary\nContent-Type: image/jpeg\n\n" + j + "\n\n"; }},
    {"PaddingAfterPictures", kMultipartHead,
     [](const std::string& j) {
         // The lowercase "Content-length" header, a leading CRLF and 37 NUL bytes after each
         // picture must all be tolerated.
         return "\r\n--frame\r\nContent-length: " + std::to_string(j.size()) + "\r\n\r\n" + j +
                std::string(37, '\0');
     }},
    {"RawPicturesWithoutHttp", "", [](const std::string& j) { return j; }},
};

class StreamReaderCases : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamReaderCases, FindsEveryPictureWhateverTheReadSizes) {
    const StreamCase& c = GetParam();
    const std::string first = text(markedJpeg());
    const std::string second = text(jpegWithThumbnail(markedJpeg()));
    // The middle picture carries the thumbnail, so a reader stopping at the first end marker would
    // split it.
    const std::string stream = c.head + c.part(first) + c.part(second) + c.part(first);
    // Pieces of 1 and 3 bytes split every header and marker across appends, while the whole stream
    // tests a single append.
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(1000), stream.size()}) {
        MjpegStreamReader reader;
        std::vector<std::string> pictures;
        std::vector<uint8_t> jpeg;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const std::size_t n = std::min(piece, stream.size() - at);
            ASSERT_TRUE(reader.append(reinterpret_cast<const uint8_t*>(stream.data() + at), n));
            // All completed pictures are drained after each append, since one append can finish
            // several.
            while (reader.takePicture(jpeg))
                pictures.push_back(text(jpeg));
        }
        ASSERT_EQ(pictures.size(), 3u) << "read in pieces of " << piece;
        EXPECT_EQ(pictures[0], first);
        EXPECT_EQ(pictures[1], second) << "the thumbnail's end marker ended the picture";
        EXPECT_EQ(pictures[2], first);
    }
}

INSTANTIATE_TEST_SUITE_P(Framings, StreamReaderCases, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MjpegStreamReader, APictureWithoutItsEndMarkerEndsWhereTheNextStarts) {
    const std::string whole = text(markedJpeg());
    // Dropping the last two bytes removes the JPEG end marker, so only the next boundary can end
    // this picture.
    const std::string cut = whole.substr(0, whole.size() - 2);
    const std::string stream =
        kMultipartHead + "--frame\r\n\r\n" + cut + "\r\n--frame\r\n\r\n" + whole + "\r\n";
    MjpegStreamReader reader;
    ASSERT_TRUE(reader.append(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(reader.takePicture(jpeg));
    // Only the first cut.size() bytes are compared, so separator bytes kept with the picture do
    // not fail the check.
    EXPECT_EQ(text(jpeg).substr(0, cut.size()), cut);
    cv::Mat decoded;
    // A picture without its end marker must still decode.
    EXPECT_TRUE(decodeMjpegTurned(jpeg.data(), jpeg.size(), decoded));
    ASSERT_TRUE(reader.takePicture(jpeg));
    EXPECT_EQ(text(jpeg), whole);
    // Both pictures were taken, so nothing remains.
    EXPECT_FALSE(reader.takePicture(jpeg));
}

TEST(MjpegStreamReader, RefusedAnswersEndTheStream) {
    // An error status, an authentication demand and an HTTP head that never ends must all mark the
    // reader failed.
    const std::string cases[] = {
        "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\n",
        "HTTP/1.0 200 OK\r\n" + std::string(20000, 'x'),
    };
    for (const std::string& answer : cases) {
        MjpegStreamReader reader;
        reader.append(reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
        EXPECT_TRUE(reader.failed()) << answer.substr(0, 30);
        std::vector<uint8_t> jpeg;
        EXPECT_FALSE(reader.takePicture(jpeg));
    }
}

// ---- whole streams over loopback ---------------------------------------------

// A one-connection server that sends a scripted byte string in small pieces,
// each its own TCP segment, then keeps the connection open until it ends.
class ScriptedServer {
public:
    ScriptedServer(std::string script, std::size_t piece, std::chrono::microseconds pause)
        : m_script(std::move(script)), m_piece(piece), m_pause(pause) {
        // SOCK_CLOEXEC keeps the listener out of any process this test starts.
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The thread starts last, once the listener and port are ready.
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        // serve checks m_stop at least every 50 ms, so the join returns quickly.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    void serve() {
        pollfd listening{m_listener, POLLIN, 0};
        // The 50 ms poll timeout lets serve notice a stop while no client has connected.
        while (!m_stop && ::poll(&listening, 1, 50) <= 0) {
        }
        if (m_stop)
            return;
        const int fd = ::accept(m_listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        for (std::size_t at = 0; at < m_script.size() && !m_stop; at += m_piece) {
            ::send(fd, m_script.data() + at, std::min(m_piece, m_script.size() - at), MSG_NOSIGNAL);
            std::this_thread::sleep_for(m_pause);
        }
        // The connection stays open after the script, so the client never sees the stream end.
        while (!m_stop)
            std::this_thread::sleep_for(10ms);
        ::close(fd);
    }

    std::string m_script;
    std::size_t m_piece;
    std::chrono::microseconds m_pause;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct LoopbackCase {
    const char* name;
    std::string stream;
    std::size_t piece;
};

void PrintTo(const LoopbackCase& c, std::ostream* out) {
    *out << c.name;
}

class LoopbackStreams : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(LoopbackStreams, DeliverEveryPictureTurned) {
    const LoopbackCase& c = GetParam();
    // A 200 microsecond pause between pieces keeps them arriving as separate reads.
    ScriptedServer server(c.stream, c.piece, 200us);
    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = server.port();
    options.controlPort = closedPort();
    // Long timeouts make sure a slow, piecewise stream is never mistaken for a stall.
    options.openTimeoutMs = 20000;
    options.readTimeoutMs = 20000;
    Recorder recorder;
    CNetCameraCapture camera(options, recorder.callbacks());
    camera.start();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.opened == 1; }, 30s));
    camera.confirmStreamOpened();
    // Exactly three pictures were sent, so a count of exactly three proves none was split or
    // merged.
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.frames == 3; }, 30s));
    camera.stop();
    std::lock_guard lock(recorder.mutex);
    ASSERT_EQ(recorder.first.size(), cv::Size(640, 480));
    EXPECT_GT(recorder.first.at<cv::Vec3b>(470, 630)[2], 200) << "turned by 180 degrees";
    // The stream was stopped on request, so no loss may be reported.
    EXPECT_EQ(recorder.lost, 0);
}

std::string threeParts(const std::string& head,
                       const std::function<std::string(const std::string&)>& part) {
    const std::string jpeg = text(markedJpeg());
    // Three copies of the same marked picture in the given framing.
    return head + part(jpeg) + part(jpeg) + part(jpeg);
}

INSTANTIATE_TEST_SUITE_P(
    Framings, LoopbackStreams,
    ::testing::Values(
        // Three pictures in pieces of 7 bytes: thousands of reads per picture.
        LoopbackCase{"SplitAcrossManySmallReads",
                     threeParts(kStreamCases[0].head, kStreamCases[0].part), 7},
        LoopbackCase{"NoBoundaryHeader", threeParts(kStreamCases[2].head, kStreamCases[2].part),
                     1500}),
    [](const auto& info) { return std::string(info.param.name); });

// stop() in each state where a network wait is pending returns at once. It is
// measured in the event loop, the way the capture panel's Back reaches it.
struct StopCase {
    const char* name;
    std::function<int(std::vector<int>&)> prepare; // gives the port, keeps fds to close
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

int listenerPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Port 0 makes the kernel pick a free port, which listenerPort reads back.
int loopbackListener(int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, backlog);
    return fd;
}

class StopInEveryState : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopInEveryState, ReturnsWithin100Milliseconds) {
    std::vector<int> fds;
    const int port = GetParam().prepare(fds);
    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = port;
    options.controlPort = port;
    // Timeouts of 30 s ensure only stop() can end the waits within the test.
    options.openTimeoutMs = 30000;
    options.readTimeoutMs = 30000;
    Recorder recorder;
    CNetCameraCapture camera(options, recorder.callbacks());
    camera.start();

    QEventLoop loop;
    qint64 stopMs = -1;
    bool runningBeforeStop = false;
    // stop() runs from a timer inside a running event loop 400 ms after start, which is enough to
    // reach the pending wait.
    QTimer::singleShot(400, &loop, [&] {
        runningBeforeStop = camera.isRunning();
        QElapsedTimer clock;
        clock.start();
        camera.stop();
        // Only the stop() call itself is timed.
        stopMs = clock.elapsed();
        loop.quit();
    });
    loop.exec();
    for (int fd : fds)
        ::close(fd);
    // Without this check, a camera that had already given up would pass the timing trivially.
    EXPECT_TRUE(runningBeforeStop) << "the camera was still waiting on the network";
    EXPECT_LT(stopMs, 100);
    EXPECT_FALSE(camera.isRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StopInEveryState,
    ::testing::Values(
        // A full accept queue drops the SYN: connect() stays pending.
        StopCase{"Connecting",
                 [](std::vector<int>& fds) {
                     // Backlog 0 plus four non-blocking fillers fill the accept queue.
                     const int listener = loopbackListener(0);
                     fds.push_back(listener);
                     const int port = listenerPort(listener);
                     for (int i = 0; i < 4; ++i) {
                         const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                         sockaddr_in address{};
                         address.sin_family = AF_INET;
                         address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                         address.sin_port = htons(uint16_t(port));
                         ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
                         fds.push_back(filler);
                     }
                     // The pause lets the fillers' handshakes settle before the capture connects.
                     std::this_thread::sleep_for(100ms);
                     return port;
                 }},
        // Accepted by the kernel, never answered.
        StopCase{"WaitingForTheAnswer",
                 [](std::vector<int>& fds) {
                     // Backlog 4 lets the kernel complete the handshake, but nothing ever accepts
                     // or answers.
                     fds.push_back(loopbackListener(4));
                     return listenerPort(fds.back());
                 }},
        // Half a picture, then silence with the connection open.
        StopCase{"StalledInMidPicture",
                 [](std::vector<int>& fds) {
                     const int listener = loopbackListener(4);
                     fds.push_back(listener);
                     // The thread accepts, sends the HTTP head and half a picture, holds the
                     // connection silent for 1.5 s, then closes it; it is detached so prepare can
                     // return the port at once.
                     std::thread([listener] {
                         const int fd = ::accept(listener, nullptr, nullptr);
                         const std::string jpeg = text(markedJpeg());
                         const std::string half =
                             kMultipartHead + "--frame\r\n\r\n" + jpeg.substr(0, jpeg.size() / 2);
                         ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
                         std::this_thread::sleep_for(1500ms);
                         ::close(fd);
                     }).detach();
                     return listenerPort(listener);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Back on the capture panel while automatic connection waits for a camera
// that never answers: the panel drops its source on the GUI thread.
TEST(NetCameraSource, DroppedWhileConnectingReturnsAtOnce) {
    // A sink that ignores everything, needed only because the request requires one.
    struct NullSink : CameraFrameSink {
        void OnCameraFrame(const cv::Mat&) override {}
        void OnCameraButton() override {}
    } sink;
    QObject panel;
    std::vector<int> fds{loopbackListener(0)};
    const int port = listenerPort(fds[0]);
    for (int i = 0; i < 4; ++i) { // fill the accept queue: later SYNs go unanswered
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fds.push_back(filler);
    }
    NetworkCamera::Request request;
    request.address = QStringLiteral("127.0.0.1");
    request.streamPort = port;
    request.controlPort = port;
    request.sink = &sink;
    request.panel = &panel;
    // No picture ever arrives here, so nothing is delivered to a sink.
    std::unique_ptr<NetworkCamera> source = std::make_unique<NetCameraSource>(request);

    QEventLoop loop;
    qint64 backMs = -1;
    // After 300 ms the source is still connecting, and is dropped from the event loop as the panel
    // would drop it.
    QTimer::singleShot(300, &loop, [&] {
        EXPECT_TRUE(source->isRunning());
        QElapsedTimer clock;
        clock.start();
        source.reset();
        backMs = clock.elapsed();
        loop.quit();
    });
    loop.exec();
    for (int fd : fds)
        ::close(fd);
    // Destroying the source must not wait for the pending connect.
    EXPECT_LT(backMs, 100);
}

// A stream we did not write: Debian's ffmpeg serving Motion-JPEG over HTTP.
TEST(NetCameraCapture, ShowsTheStreamOfAnotherServer) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg); the end-to-end "
                        "stream from another server is not tried";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<uint8_t> jpeg = markedJpeg();
    QFile picture(dir.filePath(QStringLiteral("marked.jpg")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
    picture.close();

    const int port = closedPort();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // ffmpeg repeats the one picture at 10 frames a second in real time, encodes it as MJPEG and
    // serves it as multipart JPEG on the same "/?.mjpg" path the capture requests.
    server.start(ffmpeg,
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-re"), QStringLiteral("-loop"), QStringLiteral("1"),
                  QStringLiteral("-framerate"), QStringLiteral("10"), QStringLiteral("-i"),
                  picture.fileName(), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                  QStringLiteral("-q:v"), QStringLiteral("3"), QStringLiteral("-f"),
                  QStringLiteral("mpjpeg"), QStringLiteral("-listen"), QStringLiteral("1"),
                  QStringLiteral("http://127.0.0.1:%1/?.mjpg").arg(port)});
    ASSERT_TRUE(server.waitForStarted(10000));

    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = port;
    options.controlPort = closedPort();
    options.openTimeoutMs = 2000;
    Recorder recorder;
    // ffmpeg needs a moment before it listens: try again until it answers.
    std::unique_ptr<CNetCameraCapture> camera;
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < giveUp) {
        // Each attempt makes a new capture; assigning it destroys the previous one.
        camera = std::make_unique<CNetCameraCapture>(options, recorder.callbacks());
        camera->start();
        // The loop leaves only once an opening was reported; a thread that ended without one is
        // retried after 200 ms.
        if (recorder.waitFor([&] { return recorder.opened == 1 || !camera->isRunning(); }, 10s) &&
            recorder.opened == 1)
            break;
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_EQ(recorder.opened, 1) << "no picture from ffmpeg's stream";
    camera->confirmStreamOpened();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.frames >= 5; }, 20s));
    // The capture is destroyed before ffmpeg is killed, so the stream ends by a requested stop and
    // no loss is recorded.
    camera.reset();
    server.kill();
    server.waitForFinished(5000);
    std::lock_guard lock(recorder.mutex);
    ASSERT_EQ(recorder.first.size(), cv::Size(640, 480));
    const cv::Vec3b bottomRight = recorder.first.at<cv::Vec3b>(470, 630);
    // The turned red block must appear bottom-right in ffmpeg's re-encoded picture as well.
    EXPECT_GT(bottomRight[2], 200);
    EXPECT_LT(bottomRight[0], 60);
    EXPECT_EQ(recorder.lost, 0);
}

} // namespace
