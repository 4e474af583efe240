/*
 * Paints the progress page from the visit series it holds. The page has a title line with the
 * member's name and date span, nine charts in a 3 x 3 grid (eight items and the average), a strip
 * of visit dates with products, and a legend. paintPage is shared by paintEvent and render, so the
 * screen and the exported image come from the same drawing code. Chart and plot rectangles follow
 * from fixed layout constants. Both the painting and the hit test visitAt take x positions from
 * xsIn over the same plot rectangle, so a click is matched against the points as drawn. A left
 * click on a point emits that visit's stamp.
 */
#include "CProgressPage.h"

#include "CDrawnFrameDlg.h"
#include "ProgressGeometry.h"
#include "SharedFonts.h"
#include "SingleReportGeometry.h"
#include "SkinItem.h"
#include "TextLookup.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

namespace geo = ProgressGeometry;

constexpr QColor kInk{80, 80, 80};
constexpr QColor kGrid{225, 225, 225};
constexpr QColor kPanel{248, 248, 248};
constexpr QColor kLine = CDrawnFrameDlg::kFrameColour;
constexpr QColor kBar{247, 111, 137, 90};
constexpr QColor kNoChange{175, 175, 175};
constexpr QColor kCamera{70, 130, 200};

constexpr int kMargin = 12;
constexpr int kGap = 12;
// The three columns share the page width less margins and gaps: (990 - 24 - 24) / 3 = 314.
constexpr int kChartWidth = (CProgressPage::kPageSize.width() - 2 * kMargin - 2 * kGap) / 3;
constexpr int kChartHeight = 168;
constexpr int kChartsTop = 50;
constexpr int kRowGap = 8;
// The strip starts at 50 + 3 * 168 + 2 * 8 + 6 = 576, and the legend at 576 + 76 + 8 = 660.
constexpr int kStripTop = kChartsTop + 3 * kChartHeight + 2 * kRowGap + 6;
constexpr int kStripHeight = 76;
constexpr int kLegendTop = kStripTop + kStripHeight + 8;
constexpr int kPointRadius = 3;
constexpr int kHitRadius = 7;
constexpr int kMarkerSize = 6;

const char* chartKey(int chart) {
    // Charts 0 to 7 take their caption key from kSkinItems; chart 8 and above use the average's
    // key.
    return chart < 8 ? kSkinItems[chart].textKey : "IDS_AVERA_SCORE";
}

// A triangle pointing up or down with its centre at c.
QPolygon triangle(const QPoint& c, bool up, int size) {
    // For up, s is -1: the tip lies size pixels above c and the base size pixels below, and down
    // mirrors this.
    const int s = up ? -1 : 1;
    return QPolygon({QPoint(c.x(), c.y() + s * size), QPoint(c.x() - size, c.y() - s * size),
                     QPoint(c.x() + size, c.y() - s * size)});
}

void drawCameraLine(QPainter& p, int x, int top, int bottom) {
    p.setPen(QPen(kCamera, 1, Qt::DashLine));
    p.drawLine(x, top, x, bottom);
}

void drawNoChangeMark(QPainter& p, const QPoint& c) {
    p.setPen(QPen(kNoChange, 2));
    p.drawLine(c.x() - 4, c.y() - 2, c.x() + 4, c.y() - 2);
    p.drawLine(c.x() - 4, c.y() + 2, c.x() + 4, c.y() + 2);
}

// A real rise in the colour of the score rule's top, a real fall in that of its
// bottom: the direction reads at a glance whatever the level of the score.
void drawRealMark(QPainter& p, const QPoint& c, bool up) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(SingleReportGeometry::scoreColour(up ? 100 : 0));
    p.drawPolygon(triangle(c, up, kMarkerSize));
    p.setBrush(Qt::NoBrush);
}

} // namespace

CProgressPage::CProgressPage(VisitSeries::Series series, QString memberName, QWidget* parent)
    : QWidget(parent), m_series(std::move(series)), m_memberName(std::move(memberName)) {
    setObjectName(QStringLiteral("progressPage"));
    setFixedSize(kPageSize);
    setCursor(Qt::PointingHandCursor);
}

// Chart 4, for example, is column 1, row 1: QRect(338, 226, 314, 168).
QRect CProgressPage::chartRect(int chart) {
    const int column = chart % 3;
    const int row = chart / 3;
    return QRect(kMargin + column * (kChartWidth + kGap),
                 kChartsTop + row * (kChartHeight + kRowGap), kChartWidth, kChartHeight);
}

// For chart 4 this gives a plot of 272 x 122 at (368, 252).
QRect CProgressPage::plotRect(int chart) {
    // Caption above, score labels on the left, first and last date below.
    return chartRect(chart).adjusted(30, 26, -12, -20);
}

// Times are collected in visit order. The area's left and width - 1 (the distance to
// QRect::right()) are passed to geo::xPositions, so index i of the result belongs to visit i.
std::vector<int> CProgressPage::xsIn(const QRect& area) const {
    std::vector<QDateTime> times;
    times.reserve(m_series.visits.size());
    for (const VisitSeries::Visit& v : m_series.visits)
        times.push_back(v.when);
    return geo::xPositions(times, area.left(), area.width() - 1);
}

// Out-of-range visit indexes throw std::out_of_range through at().
QPoint CProgressPage::pointOf(int chart, int visit) const {
    const QRect plot = plotRect(chart);
    const std::vector<int> xs = xsIn(plot);
    return QPoint(xs.at(visit), geo::yForScore(m_series.visits.at(visit).scores[chart], plot.top(),
                                               plot.height() - 1));
}

// Only the first chart whose cell contains pos is searched; a press in a margin, the strip or the
// title gives -1. The nearest point wins, and a tie keeps the earlier visit.
int CProgressPage::visitAt(const QPoint& pos) const {
    for (int chart = 0; chart < 9; ++chart) {
        if (!chartRect(chart).contains(pos))
            continue;
        const QRect plot = plotRect(chart);
        const std::vector<int> xs = xsIn(plot);
        int best = -1;
        // Starting at 7 * 7 + 1 = 50 with a strict less-than accepts squared distances up to 49.
        // For example dx 4, dy 5 (41) hits, while dx 5, dy 5 (50) misses.
        int bestDistance = kHitRadius * kHitRadius + 1;
        for (int i = 0; i < int(xs.size()); ++i) {
            const int y =
                geo::yForScore(m_series.visits[i].scores[chart], plot.top(), plot.height() - 1);
            const int dx = xs[i] - pos.x();
            const int dy = y - pos.y();
            if (dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                best = i;
            }
        }
        return best;
    }
    return -1;
}

// paintPage paints no background, so the image is filled white first, as paintEvent fills the
// widget.
QImage CProgressPage::render() const {
    QImage page(kPageSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    paintPage(p);
    return page;
}

void CProgressPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    paintPage(p);
}

void CProgressPage::mousePressEvent(QMouseEvent* event) {
    // The hit test runs for any button, but only the left button emits. The event still goes on to
    // QWidget.
    const int visit = visitAt(event->position().toPoint());
    if (visit >= 0 && event->button() == Qt::LeftButton)
        emit visitClicked(m_series.visits[visit].stamp);
    QWidget::mousePressEvent(event);
}

void CProgressPage::paintPage(QPainter& p) const {
    // Antialiasing is off for the whole page, on screen and in render() alike. The chart and point
    // code below does not turn it back on.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kInk);
    p.setFont(SharedFonts::title());
    QString title = TextLookup::text("IDS_PROGRESS");
    if (!m_memberName.isEmpty())
        title += QStringLiteral(" - ") + m_memberName;
    p.drawText(QRect(kMargin, 6, 640, 38), Qt::AlignLeft | Qt::AlignVCenter, title);
    // The span uses the first and last entries of the visits vector, followed by the visit count.
    if (!m_series.visits.empty()) {
        p.setFont(SharedFonts::faceFont(15));
        const QString span = m_series.visits.front().when.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral("  -  ") +
                             m_series.visits.back().when.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral("   ") + TextLookup::text("IDS_PROGRESS_VISITS") +
                             QStringLiteral(" %1").arg(m_series.visits.size());
        p.drawText(QRect(kPageSize.width() - 340 - kMargin, 6, 340, 38),
                   Qt::AlignRight | Qt::AlignVCenter, span);
    }
    for (int chart = 0; chart < 9; ++chart)
        paintChart(p, chart);
    paintVisitStrip(p);
    paintLegend(p);
}

void CProgressPage::paintChart(QPainter& p, int chart) const {
    const QRect cell = chartRect(chart);
    const QRect plot = plotRect(chart);
    const int h = plot.height() - 1;
    p.fillRect(cell, kPanel);
    p.setPen(kInk);
    // Only the average's caption (chart 8) is bold.
    p.setFont(SharedFonts::faceFont(15, chart == 8 ? QFont::Bold : QFont::Normal));
    p.drawText(QRect(cell.left() + 8, cell.top() + 2, cell.width() - 16, 22),
               Qt::AlignLeft | Qt::AlignVCenter, TextLookup::text(chartKey(chart)));

    // Score grid: 0, 50 and 100, labelled on the left.
    p.setFont(SharedFonts::faceFont(11));
    // Grid lines are drawn at every 25 points. Only the multiples of 50 (0, 50, 100) get a label,
    // in the 26-pixel strip left of the plot.
    for (int s : {0, 25, 50, 75, 100}) {
        const int y = geo::yForScore(s, plot.top(), h);
        p.setPen(kGrid);
        p.drawLine(plot.left(), y, plot.right(), y);
        if (s % 50 == 0) {
            p.setPen(kInk);
            p.drawText(QRect(cell.left(), y - 7, 26, 14), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(s));
        }
    }
    p.setPen(kInk);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    const auto& visits = m_series.visits;
    // A chart with no visits shows only its panel, caption and grid.
    if (visits.empty())
        return;
    const std::vector<int> xs = xsIn(plot);
    p.drawText(QRect(plot.left() - 20, plot.bottom() + 3, 120, 14), Qt::AlignLeft,
               visits.front().when.toString(QStringLiteral("yyyy-MM-dd")));
    // The last date is drawn only with two or more visits, so a single visit's date is not printed
    // twice.
    if (visits.size() > 1)
        p.drawText(QRect(plot.right() - 100, plot.bottom() + 3, 110, 14), Qt::AlignRight,
                   visits.back().when.toString(QStringLiteral("yyyy-MM-dd")));

    const auto y = [&](int score) { return geo::yForScore(score, plot.top(), h); };
    // Camera kind changes first, so that everything else is drawn over them.
    for (size_t i = 1; i < visits.size(); ++i) {
        // A dashed line needs both neighbours' camera known and different. Unknown on either side
        // draws nothing.
        if (visits[i].camera != VisitSeries::Camera::Unknown &&
            visits[i - 1].camera != VisitSeries::Camera::Unknown &&
            visits[i].camera != visits[i - 1].camera)
            drawCameraLine(p, xs[i], plot.top(), plot.bottom());
    }
    // The ± bars.
    for (size_t i = 0; i < visits.size(); ++i) {
        const int spread = visits[i].spreads[chart];
        // A negative spread means no measured ±, so that visit gets no bar.
        if (spread < 0)
            continue;
        const auto [top, bottom] = geo::spreadBar(visits[i].scores[chart], spread, plot.top(), h);
        // Each bar is 7 pixels wide, centred on the visit's x. The + 1 includes the bottom row.
        p.fillRect(QRect(xs[i] - 3, top, 7, bottom - top + 1), kBar);
    }
    // The segments between consecutive visits, each drawn as its verdict.
    for (size_t i = 1; i < visits.size(); ++i) {
        const VisitSeries::Visit& a = visits[i - 1];
        const VisitSeries::Visit& b = visits[i];
        const QPoint from(xs[i - 1], y(a.scores[chart]));
        const QPoint to(xs[i], y(b.scores[chart]));
        // The verdict depends on both visits' scores and spreads. Real changes get a 2-pixel
        // frame-coloured line, no measurable change a grey one, and not measured a 1-pixel dotted
        // line.
        const geo::Change change =
            geo::classify(a.scores[chart], a.spreads[chart], b.scores[chart], b.spreads[chart]);
        switch (change) {
        case geo::Change::RealUp:
        case geo::Change::RealDown:
            p.setPen(QPen(kLine, 2));
            break;
        case geo::Change::NoMeasurable:
            p.setPen(QPen(kNoChange, 2));
            break;
        case geo::Change::NotMeasured:
            p.setPen(QPen(kLine, 1, Qt::DotLine));
            break;
        }
        p.drawLine(from, to);
    }
    // Points, then the verdict marks on top, at the later visit's point.
    p.setPen(QPen(kLine, 1));
    // Points are drawn after all segments, as white-filled circles of radius 3, so the lines stop
    // at their rims.
    p.setBrush(Qt::white);
    for (size_t i = 0; i < visits.size(); ++i)
        p.drawEllipse(QPoint(xs[i], y(visits[i].scores[chart])), kPointRadius, kPointRadius);
    p.setBrush(Qt::NoBrush);
    // Marks only where there is room for them: with many visits close together
    // they would cover the line itself.
    const bool room = visits.size() < 2 || plot.width() / int(visits.size() - 1) >= 2 * kMarkerSize;
    for (size_t i = 1; i < visits.size() && room; ++i) {
        const VisitSeries::Visit& a = visits[i - 1];
        const VisitSeries::Visit& b = visits[i];
        const geo::Change change =
            geo::classify(a.scores[chart], a.spreads[chart], b.scores[chart], b.spreads[chart]);
        // Each mark sits at the midpoint of its segment, halfway between both visits' points.
        const QPoint mid((xs[i - 1] + xs[i]) / 2, (y(a.scores[chart]) + y(b.scores[chart])) / 2);
        if (change == geo::Change::RealUp || change == geo::Change::RealDown)
            drawRealMark(p, mid, change == geo::Change::RealUp);
        else if (change == geo::Change::NoMeasurable)
            drawNoChangeMark(p, mid);
    }
}

void CProgressPage::paintVisitStrip(QPainter& p) const {
    // The strip spans 966 x 76 at y 576. Its axis leaves 130 pixels on the left for the caption
    // and 70 on the right, giving 766 pixels.
    const QRect strip(kMargin, kStripTop, kPageSize.width() - 2 * kMargin, kStripHeight);
    p.fillRect(strip, kPanel);
    p.setPen(kInk);
    p.setFont(SharedFonts::faceFont(14, QFont::Bold));
    const QRect caption(strip.left() + 8, strip.top() + 4, 110, 20);
    p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, TextLookup::text("IDS_PRODUCT_MANAGE"));
    const QRect axis = strip.adjusted(130, 0, -70, 0);
    const int axisY = strip.top() + 14;
    p.drawLine(axis.left(), axisY, axis.right(), axisY);
    const std::vector<int> xs = xsIn(axis);
    p.setFont(SharedFonts::faceFont(11));
    const QFontMetrics metrics(p.font());
    // Each visit's date and products stand under its tick; a label that would
    // run into the one before it is left out (the chart still has the visit).
    int freeFrom = std::numeric_limits<int>::min();
    for (size_t i = 0; i < xs.size(); ++i) {
        const VisitSeries::Visit& v = m_series.visits[i];
        p.setPen(kInk);
        p.drawLine(xs[i], axisY - 3, xs[i], axisY + 3);
        const int width = 100;
        const int left = xs[i] - width / 2;
        if (left < freeFrom)
            continue;
        QStringList lines{v.when.toString(QStringLiteral("yy-MM-dd"))};
        // Up to three products are shown, each elided to 100 pixels. With more, the third line
        // becomes "+n-2": five products show two names and "+3".
        for (const QString& product : v.products.mid(0, 3))
            lines << metrics.elidedText(product, Qt::ElideRight, width);
        if (v.products.size() > 3)
            lines.last() = QStringLiteral("+%1").arg(v.products.size() - 2);
        for (int l = 0; l < lines.size(); ++l) {
            p.setPen(l == 0 ? kInk : kLine.darker(130));
            p.drawText(QRect(left, axisY + 5 + l * 13, width, 13), Qt::AlignHCenter | Qt::AlignTop,
                       lines[l]);
        }
        freeFrom = left + width + 4;
    }
}

// Samples are laid out left to right. Each advances x past its drawing, and label then adds the
// text's advance plus 22.
void CProgressPage::paintLegend(QPainter& p) const {
    p.setFont(SharedFonts::faceFont(12));
    const QFontMetrics metrics(p.font());
    int x = kMargin + 8;
    const int y = kLegendTop + 10;
    const auto label = [&](const char* key) {
        const QString text = TextLookup::text(key);
        p.setPen(kInk);
        p.drawText(QPoint(x, y + metrics.ascent() / 2 - 1), text);
        x += metrics.horizontalAdvance(text) + 22;
    };
    drawRealMark(p, QPoint(x + 6, y), true);
    x += 18;
    label("IDS_PROGRESS_REAL_UP");
    drawRealMark(p, QPoint(x + 6, y), false);
    x += 18;
    label("IDS_PROGRESS_REAL_DOWN");
    p.setPen(QPen(kNoChange, 2));
    p.drawLine(x, y, x + 20, y);
    drawNoChangeMark(p, QPoint(x + 10, y));
    x += 26;
    label("IDS_PROGRESS_NO_CHANGE");
    p.setPen(QPen(kLine, 1, Qt::DotLine));
    p.drawLine(x, y, x + 20, y);
    x += 26;
    label("IDS_PROGRESS_NOT_MEASURED");
    p.fillRect(QRect(x + 4, y - 8, 7, 17), kBar);
    x += 18;
    label("IDS_PROGRESS_SPREAD");
    drawCameraLine(p, x + 5, y - 9, y + 9);
    x += 14;
    label("IDS_PROGRESS_CAMERA");

    // Left-out stamps are joined into one line, elided to the page width less margins.
    if (!m_series.leftOut.empty()) {
        QStringList stamps;
        for (const VisitSeries::LeftOut& l : m_series.leftOut)
            stamps << l.stamp;
        p.setPen(kLine.darker(140));
        const QRect line(kMargin + 8, y + 12, kPageSize.width() - 2 * kMargin - 16, 18);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(TextLookup::text("IDS_PROGRESS_LEFT_OUT") +
                                          QStringLiteral(" ") + stamps.join(QStringLiteral(", ")),
                                      Qt::ElideRight, line.width()));
    }
}
