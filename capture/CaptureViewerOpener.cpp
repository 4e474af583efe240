/*
 * Turns double-clicks on the capture panel's picture areas into modal viewers: the video area
 * opens the live-video viewer, and a thumbnail opens the picture of the slot it shows. It holds
 * references to the sequence, the live sink and the widgets, so all three must outlive it; the
 * panel is its parent.
 */
#include "CaptureViewerOpener.h"

#include "CImageViewDlg.h"
#include "CVideoViewDlg.h"
#include "CapturePanelWidgets.h"
#include "CaptureSequence.h"
#include "LiveFrameSink.h"

#include <QEvent>
#include <QWidget>

#include <array>

CaptureViewerOpener::CaptureViewerOpener(const CaptureSequence& sequence, LiveFrameSink& live,
                                         const CapturePanelWidgets& ui, QWidget* panel)
    : QObject(panel), m_sequence(sequence), m_live(live), m_ui(ui), m_panel(panel) {}

bool CaptureViewerOpener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_ui.video) {
            openVideoViewer();
            // Returning true consumes the double-click; every other event goes on to the base
            // filter.
            return true;
        }
        for (std::size_t i = 0; i < m_ui.fullThumbs.size(); ++i) {
            if (watched == m_ui.fullThumbs[i]) {
                openSlotViewer(int(i) + 1);
                return true;
            }
        }
        const std::array<int, 3> singleSlots{1, 3, 6};
        for (std::size_t i = 0; i < m_ui.singleThumbs.size(); ++i) {
            if (watched == m_ui.singleThumbs[i]) {
                openSlotViewer(singleSlots[i]);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void CaptureViewerOpener::openSlotViewer(int slot) {
    if (!m_sequence.isFilled(slot))
        return;
    CImageViewDlg viewer(m_sequence.picture(slot), m_panel);
    viewer.exec();
}

void CaptureViewerOpener::openVideoViewer() {
    CVideoViewDlg viewer(m_panel);
    // If the sink refuses the viewer, nothing opens; otherwise exec blocks until the viewer
    // closes, and the viewer is detached before it is destroyed.
    if (!m_live.attachViewer(&viewer))
        return;
    viewer.exec();
    m_live.detachViewer();
}
