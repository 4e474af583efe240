#pragma once

#include <QObject>

class CaptureSequence;
class LiveFrameSink;
class QWidget;
struct CapturePanelWidgets;

// Opens the viewer of a picture area double-clicked on the capture panel: the
// live picture in the video viewer (unless another viewer holds the live-frame
// sink), a filled slot's capture in the picture viewer. Installed as the
// event filter of the panel's picture areas.
//
// Threading: GUI thread only; the viewers run modal on it, with the panel as
// their parent.
class CaptureViewerOpener : public QObject {
    Q_OBJECT
public:
    CaptureViewerOpener(const CaptureSequence& sequence, LiveFrameSink& live,
                        const CapturePanelWidgets& ui, QWidget* panel);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openSlotViewer(int slot);
    void openVideoViewer();

    const CaptureSequence& m_sequence;
    LiveFrameSink& m_live;
    const CapturePanelWidgets& m_ui;
    QWidget* m_panel;
};
