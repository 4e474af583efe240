#pragma once

#include <QColor>
#include <QImage>

#include <array>

class CConectFailDlg;
class CGdipButton;
class CPictureEx;
class CaptureSequence;
class QCheckBox;
class QLabel;
class QPainter;
class QString;
class QWidget;
struct CapturePanelLayout;

// The capture panel's child widgets and pictures: made in one place, named by
// their control numbers, placed from a CapturePanelLayout. The panel wires
// them and decides what is shown.
//
// Threading: GUI thread only.
struct CapturePanelWidgets {
    QWidget* video = nullptr;           // 1011
    QWidget* liveArea = nullptr;        // 1012
    CPictureEx* waiting = nullptr;      // 1013
    CGdipButton* retry = nullptr;       // 1022
    CGdipButton* start = nullptr;       // 1054
    CGdipButton* retake = nullptr;      // 1055
    CGdipButton* capture = nullptr;     // 1056
    CGdipButton* exchange = nullptr;    // 1057
    QLabel* tip = nullptr;              // 1097
    QCheckBox* realTimeCheck = nullptr; // 1297
    QCheckBox* steadyCheck = nullptr;   // 1298
    QLabel* lightBadge = nullptr;       // "lightBadge", over the live picture
    std::array<QWidget*, 6> fullThumbs{};
    std::array<QWidget*, 3> singleThumbs{};
    CConectFailDlg* notice = nullptr;
    std::array<QImage, 9> placeholders; // type1-6, singleface1-3
    QImage videoFramePicture;           // bitmap 231 around the live picture
    bool tipEmphasis = false;           // the tip line in red

    static constexpr QColor kGrey{80, 80, 80};
    // The slots the single-area thumbnails show.
    static constexpr std::array<int, 3> kSingleSlots{1, 3, 6};

    // Creates every widget as a child of panel; the picture areas report
    // their double-clicks to eventFilter.
    void create(QWidget* panel, QObject* eventFilter);
    // Everything but the waiting animation, which the panel restarts itself.
    void place(const CapturePanelLayout& layout);
    // The frame around the live picture and the visible thumbnails: the
    // captures, or the placeholders of empty slots.
    void paintPictures(QPainter& p, const CapturePanelLayout& layout,
                       const CaptureSequence& sequence) const;

    // The tip line shows the text of key; emphasis turns it red.
    void setTip(const QString& key);
    void setTipEmphasis(bool on);
    void setCaptureText(const char* key);
    // Steady mode is switched only between captures, never inside a sequence
    // or a burst.
    void syncSteadyCheck(bool burstUnderWay);

    static void setButtonText(CGdipButton* button, const char* key, const QColor& colour = kGrey);
};
