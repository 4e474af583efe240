#pragma once

#include "VisitSeries.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

// The progress page: one chart per skin item and one for the average, each
// score over the member's visits with real time spacing, its ± as a bar, and
// between two consecutive visits the verdict on the change: a real change up
// or down (a triangle in the colour of the top or the bottom of the score
// rule the single-item report colours its ring with), no measurable
// change (a grey segment), or no verdict where a visit has no measured ± (a
// dotted segment). A visit taken with another camera kind than the one before
// it gets a dashed blue line in every chart. Under the charts, the visit dates
// with the products recorded at each visit; at the foot, the legend and the
// visits that could not be read.
//
// Eight small charts rather than one chart with chosen items: every item is on
// the printed page without the operator picking, the bars and verdict marks of
// one item never hide another's, and each item keeps the whole height.
//
// The page paints only what it was given; it reads no file.
//
// Threading: GUI thread only (render() may run without a screen).
class CProgressPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kPageSize{990, 700};

    CProgressPage(VisitSeries::Series series, QString memberName, QWidget* parent = nullptr);

    const VisitSeries::Series& series() const { return m_series; }

    // The page as printed and exported: the design size, white background.
    QImage render() const;
    void paintPage(QPainter& painter) const;

    // Where chart `chart` (0..7 the items, 8 the average) and its plot area lie.
    static QRect chartRect(int chart);
    static QRect plotRect(int chart);
    // Centre of a visit's point in a chart.
    QPoint pointOf(int chart, int visit) const;
    // The visit whose point lies within a few pixels of pos, or -1.
    int visitAt(const QPoint& pos) const;

signals:
    // A point was clicked: the visit's stamp (its folder name).
    void visitClicked(const QString& stamp);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintChart(QPainter& p, int chart) const;
    void paintVisitStrip(QPainter& p) const;
    void paintLegend(QPainter& p) const;
    std::vector<int> xsIn(const QRect& area) const;

    VisitSeries::Series m_series;
    QString m_memberName;
};
