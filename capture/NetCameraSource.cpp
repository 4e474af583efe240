/*
 * Adapts a network camera request to CNetCameraCapture. The request's address and ports become
 * capture options, and its panel, sink and sink registry become callbacks. The capture runs from
 * construction until destruction.
 */
#include "NetCameraSource.h"

#include "CameraFrameSink.h"
#include "CameraMessage.h"
#include "FrameSinks.h"

#include <QCoreApplication>

namespace {

CNetCameraCapture::Options optionsOf(const NetworkCamera::Request& request) {
    CNetCameraCapture::Options options;
    // Only the first 15 characters of the address are kept.
    options.address = request.address.left(15).toStdString();
    options.streamPort = request.streamPort;
    options.controlPort = request.controlPort;
    return options;
}

CNetCameraCapture::Callbacks callbacksOf(const NetworkCamera::Request& request) {
    QObject* panel = request.panel;
    CameraFrameSink* sink = request.sink;
    FrameSinks* sinks = request.sinks;
    CNetCameraCapture::Callbacks callbacks;
    callbacks.streamOpened = [panel] {
        // Posting hands the message to the panel's event loop, so the capture thread never touches
        // the panel directly.
        QCoreApplication::postEvent(
            panel, new CameraMessage(CameraMessage::WM_CAMERA_STREAM_OPENED, 0, 1));
    };
    // Through the sinks' lock like USB frames: a sink cleared there gets no more.
    callbacks.frame = [sinks, sink](const cv::Mat& frame) { sinks->deliverFrameTo(sink, frame); };
    callbacks.streamLost = [panel] {
        QCoreApplication::postEvent(panel,
                                    new CameraMessage(CameraMessage::WM_CAMERA_CONNECTING, 0, 0));
    };
    return callbacks;
}

} // namespace

NetCameraSource::NetCameraSource(const Request& request)
    : m_capture(optionsOf(request), callbacksOf(request)) {
    m_capture.start();
}

NetCameraSource::~NetCameraSource() {
    m_capture.stop();
}

NetworkCamera::Factory NetCameraSource::factory() {
    return [](const Request& request) -> std::unique_ptr<NetworkCamera> {
        // A request missing any of the three pointers yields no source, and no capture is started.
        if (!request.panel || !request.sink || !request.sinks)
            return nullptr;
        return std::make_unique<NetCameraSource>(request);
    };
}
