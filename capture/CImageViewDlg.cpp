/*
 * Shows one copied picture scaled into the viewer's picture area and saves it as JPEG from a
 * right-click menu. The picture is cloned and converted to a QImage once at construction, so
 * painting only draws that image. savePictureAs picks a folder and proposes a time-based name,
 * then asks either a test hook or the file dialog. writeJpeg encodes and writes the chosen file,
 * reporting any failure as an error tip.
 */
#include "CImageViewDlg.h"

#include "CTessalyApp.h"
#include "CvvImage.h"
#include "PictureCodec.h"
#include "TextLookup.h"
#include "ViewerGeometry.h"
#include "ViewerIds.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// A function-local static, so one hook is shared by every viewer and exists on first use.
CImageViewDlg::SaveDialogHook& saveDialogHook() {
    static CImageViewDlg::SaveDialogHook hook;
    return hook;
}

// Grey and 4-channel pictures are made BGR first.
QImage displayImage(const cv::Mat& picture) {
    // An empty or non-8-bit picture yields a null image, and paintEvent then draws only black.
    if (picture.empty() || picture.depth() != CV_8U)
        return {};
    cv::Mat bgr;
    if (picture.channels() == 1)
        cv::cvtColor(picture, bgr, cv::COLOR_GRAY2BGR);
    else if (picture.channels() == 4)
        cv::cvtColor(picture, bgr, cv::COLOR_BGRA2BGR);
    else
        bgr = picture;
    return CvvImage::toImage(bgr);
}

} // namespace

CImageViewDlg::CImageViewDlg(const cv::Mat& picture, QWidget* parent)
    : ZoomingViewer(parent), m_picture(picture.clone()), m_shown(displayImage(m_picture)) {
    setObjectName(QString::number(ViewerIds::kImageViewer));
}

CImageViewDlg::~CImageViewDlg() = default;

void CImageViewDlg::setSaveDialogHookForTesting(SaveDialogHook hook) {
    saveDialogHook() = std::move(hook);
}

void CImageViewDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_shown.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureArea(), m_shown);
    }
}

void CImageViewDlg::mouseReleaseEvent(QMouseEvent* event) {
    // A right-button release opens the menu and is not passed on; other buttons reach
    // ZoomingViewer.
    if (event->button() == Qt::RightButton) {
        showContextMenu(event->globalPosition().toPoint());
        return;
    }
    ZoomingViewer::mouseReleaseEvent(event);
}

void CImageViewDlg::showContextMenu(const QPoint& globalPos) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("438"));
    QAction* saveAs = menu.addAction(TextLookup::text("IDS_SAVE_PICTURE_AS"));
    saveAs->setObjectName(QStringLiteral("32772"));
    // Dismissing the menu returns no action, so nothing is saved.
    if (menu.exec(globalPos) == saveAs)
        savePictureAs();
}

bool CImageViewDlg::savePictureAs() {
    // The member folder wins whenever it is set.
    const QString folder = theApp().m_memberImageFolder.isEmpty() ? theApp().m_imageFolder
                                                                  : theApp().m_memberImageFolder;
    const QString proposed =
        folder + '/' + ViewerGeometry::proposedJpegName(QDateTime::currentDateTime());
    QString chosen;
    if (saveDialogHook())
        chosen = saveDialogHook()(this, proposed);
    else
        chosen = QFileDialog::getSaveFileName(this, QString(), proposed,
                                              QStringLiteral("Image file (*.jpg)"));
    if (chosen.isEmpty())
        return false;
    // True only when writeJpeg returned a path.
    return !writeJpeg(chosen).isEmpty();
}

QString CImageViewDlg::writeJpeg(const QString& path) {
    // The file written can differ from the name chosen, because ".jpg" may be appended.
    const QString target = ViewerGeometry::jpegPath(path);
    std::vector<std::uint8_t> bytes;
    QString reason;
    if (m_picture.empty() || !PictureCodec::encodeJpeg(m_picture, bytes)) {
        reason = QStringLiteral("the picture cannot be encoded");
    } else {
        // QSaveFile replaces the target only on commit(), so a failed or short write leaves any
        // earlier file untouched.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
                qint64(bytes.size()) ||
            !file.commit()) {
            reason = file.errorString() + " (" + target + ")";
        }
    }
    if (!reason.isEmpty()) {
        // The reason is appended to the warning text, and an empty path signals failure.
        theApp().ShowTip(TextLookup::text("IDS_WARN_FILE") + reason, CTessalyApp::TipError);
        return {};
    }
    return target;
}
