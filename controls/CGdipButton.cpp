#include "CGdipButton.h"

#include "ButtonLooks.h"
#include "SharedFonts.h"

#include <QBuffer>
#include <QPainter>

CGdipButton::CGdipButton(QWidget* parent) : QAbstractButton(parent) {
    // The looks cover the button; transparent parts show the parent.
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    // A press in toggle mode flips the look once; the pressed look then shows
    // the state the button is changing to.
    connect(this, &QAbstractButton::pressed, this, [this] {
        if (m_toggleMode)
            m_toggled = !m_toggled;
    });
}

bool CGdipButton::Picture::load(int id, const QString& pictureType) {
    CGdiPlusBitmapResource resource;
    if (!resource.Load(id, pictureType)) {
        *this = Picture();
        return false;
    }
    bytes = resource.data();
    type = pictureType;
    size = resource.size();
    decoded = resource.image();
    return true;
}

QImage CGdipButton::Picture::image() const {
    if (!decoded.isNull() || bytes.isEmpty())
        return decoded;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return CGdiPlusBitmapResource::decode(buffer, type);
}

bool CGdipButton::LoadStdImage(int id, const QString& type) {
    forgetLooks();
    const bool ok = m_stdImage.load(id, type);
    if (!m_keepLooks)
        m_stdImage.decoded = QImage();
    update();
    return ok;
}

bool CGdipButton::LoadAltImage(int id, const QString& type) {
    forgetLooks();
    const bool ok = m_altImage.load(id, type);
    if (!m_keepLooks)
        m_altImage.decoded = QImage();
    update();
    return ok;
}

void CGdipButton::setKeepLooks(bool keep) {
    m_keepLooks = keep;
    if (!keep) {
        forgetLooks();
        m_stdImage.decoded = QImage();
        m_altImage.decoded = QImage();
    }
}

void CGdipButton::SetText(const QString& text, int language, double fx, int spare, int baseHeight,
                          TextAlignment alignment, const QColor& colour, double fy) {
    m_label = text;
    m_fx = fx;
    m_fy = fy;
    m_spare = spare;
    m_alignment = alignment;
    m_labelColour = colour;
    const std::optional<int> height = ButtonLooks::labelPixelHeight(language, baseHeight);
    m_hasLabelFont = height.has_value();
    if (m_hasLabelFont)
        m_labelFont = SharedFonts::faceFont(*height);
    setText(text); // for accessibility and tests that look buttons up by text
    update();
}

void CGdipButton::SetToggle(bool on) {
    if (!hasAltImage())
        return;
    m_toggleMode = on;
    m_toggled = on;
    update();
}

CGdipButton::Look CGdipButton::currentLook() const {
    if (m_stdImage.isNull())
        return LookCount;
    if (!isEnabled())
        return LookDisabled;
    if (isDown())
        return m_toggled ? LookAltPressed : LookPressed;
    if (m_hovering)
        return m_toggled ? LookAltHover : LookHover;
    return m_toggled ? LookAltStandard : LookStandard;
}

void CGdipButton::forgetLooks() {
    for (QImage& look : m_looks)
        look = QImage();
}

const QImage& CGdipButton::look(Look which) {
    // Each look is drawn the first time it is shown: most buttons only ever
    // show their standard look, and a screen full of big buttons would
    // otherwise hold every look of every picture from the start.
    QImage& cached = m_looks[which];
    if (cached.isNull()) {
        cached = renderedLook(which);
        // The decoded pictures served the first look; the bytes stay for the
        // rare look still to come (hover, pressed), so a big button holds
        // one full-size picture instead of two.
        m_stdImage.decoded = QImage();
        m_altImage.decoded = QImage();
    }
    return cached;
}

QImage CGdipButton::renderedLook(Look which) const {
    using namespace ButtonLooks;
    // Toggling needs an alternate picture, so without one the alternate looks
    // are never chosen; they stay valid anyway, as the standard ones.
    const bool alternate =
        (which == LookAltStandard || which == LookAltPressed || which == LookAltHover) &&
        hasAltImage();
    const QImage picture = alternate ? m_altImage.image() : m_stdImage.image();
    const QSize s = size();
    const QPoint origin(0, 0);
    switch (which) {
    case LookPressed:
    case LookAltPressed:
        return renderLook(picture, s, QPoint(1, 1));
    case LookHover:
    case LookAltHover:
        return renderLook(picture, s, origin, hoverPixel);
    case LookDisabled:
        return renderLook(picture, s, origin, disabledPixel);
    default:
        return renderLook(picture, s, origin);
    }
}

void CGdipButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (const Look shown = currentLook(); shown != LookCount) {
        const QImage drawn = m_keepLooks ? look(shown) : renderedLook(shown);
        if (!drawn.isNull())
            p.drawImage(0, 0, drawn);
    }

    if (m_label.isEmpty())
        return;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (m_alignment == AlignRight)
        horizontal = Qt::AlignRight;
    else if (m_alignment == AlignCentre)
        horizontal = Qt::AlignHCenter;
    p.setFont(labelFont());
    p.setPen(m_labelColour);
    p.drawText(ButtonLooks::labelRect(size(), m_fx, m_fy),
               horizontal | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
}

void CGdipButton::enterEvent(QEnterEvent* event) {
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event) {
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CGdipButton::resizeEvent(QResizeEvent* event) {
    forgetLooks();
    QAbstractButton::resizeEvent(event);
}

QSize CGdipButton::sizeHint() const {
    if (!m_stdImage.isNull())
        return m_stdImage.size;
    return QSize(80, 30);
}
