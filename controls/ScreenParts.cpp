/*
 * Builds the screens' widgets in one house style: each factory creates a child of parent at a
 * fixed geometry, names it from its numeric id through idName, and applies the shared ink colour,
 * fonts and edit styling. The value helpers fill or clear rows of labels, the list helpers set up
 * and fill the list control, and the rest centre, whiten or paint windows and ask for a delete
 * confirmation through the application object.
 */
#include "ScreenParts.h"

#include "CGdipButton.h"
#include "CMyListCtrl.h"
#include "CTessalyApp.h"
#include "LimitedTextEdit.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>

// Text is drawn only when given, in the current language at the shared button text height and
// centred; an empty text leaves just the stock image.
CGdipButton* ScreenParts::button(QWidget* parent, int id, int image, const QRect& geometry,
                                 const QString& text, const QColor& colour) {
    auto* b = new CGdipButton(parent);
    b->setObjectName(idName(id));
    b->setGeometry(geometry);
    b->LoadStdImage(image);
    if (!text.isEmpty())
        b->SetText(text, SharedFonts::currentLanguage(), 0, 0, kButtonTextHeight, AlignCentre,
                   colour, 0);
    return b;
}

QLabel* ScreenParts::label(QWidget* parent, int id, const QRect& geometry) {
    auto* l = new QLabel(parent);
    l->setObjectName(idName(id));
    l->setGeometry(geometry);
    // The ink goes into the palette rather than a style sheet, so valueLabel can add its own style
    // sheet for background and padding on top.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kInk);
    l->setPalette(pal);
    return l;
}

QLineEdit* ScreenParts::lineEdit(QWidget* parent, int id, const QRect& geometry,
                                 const QColor& background, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(idName(id));
    e->setGeometry(geometry);
    e->setMaxLength(maxLength);
    // The native frame is turned off and replaced by the style sheet's one-pixel rounded border;
    // the 8-pixel side margins keep the text off that border.
    e->setFrame(false);
    e->setTextMargins(8, 0, 8, 0);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid "
                                    "rgb(230,230,230); border-radius: 4px; }")
                         .arg(background.name(), kInk.name()));
    return e;
}

void ScreenParts::setTextWithin(QLineEdit* edit, const QString& text, int maxLength) {
    // The limit is raised to the text's length when the text is longer, so setText does not cut
    // it: a 12-character text with maxLength 10 sets a limit of 12.
    edit->setMaxLength(std::max(maxLength, static_cast<int>(text.size())));
    edit->setText(text);
}

QImage ScreenParts::background(const QString& file) {
    // Read fresh from the skin folder on every call; a missing file gives a null image, which
    // paintBackground turns into plain white.
    return QImage(theApp().m_skinFolder + file);
}

void ScreenParts::styleList(CMyListCtrl* list, int rowHeight) {
    list->ShowHeader(true);
    list->SetAlignment(AlignCentre);
    list->SetRowHeight(rowHeight);
    list->SetFont(21, 0);
}

LimitedTextEdit* ScreenParts::textEdit(QWidget* parent, int id, const QRect& geometry,
                                       int maxLength) {
    auto* e = new LimitedTextEdit(parent);
    e->setObjectName(idName(id));
    e->setGeometry(geometry);
    e->setMaxLength(maxLength);
    e->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px "
                                    "solid rgb(230,230,230); border-radius: 4px; }")
                         .arg(kEditBackground.name(), kInk.name()));
    return e;
}

void ScreenParts::styleRadios(std::initializer_list<QRadioButton*> radios, const QFont& font) {
    for (QRadioButton* r : radios) {
        r->setFont(font);
        r->setStyleSheet(QStringLiteral("color: %1;").arg(kInk.name()));
    }
}

QLabel* ScreenParts::title(QWidget* parent, const QRect& geometry) {
    QLabel* t = label(parent, 1007, geometry);
    t->setFont(SharedFonts::title());
    QPalette white = t->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    t->setPalette(white);
    return t;
}

QLabel* ScreenParts::valueLabel(QWidget* parent, int id, const QRect& geometry, const QFont& font) {
    QLabel* v = label(parent, id, geometry);
    v->setFont(font);
    v->setStyleSheet(QStringLiteral("background: white; padding-left: 4px;"));
    return v;
}

// values needs at least as many entries as labels, because at() is indexed by label position. Each
// value is also the tooltip, so text cut off by a narrow label can still be read on hover.
void ScreenParts::showValues(std::span<QLabel* const> labels, const QStringList& values) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setText(values.at(static_cast<qsizetype>(i)));
        labels[i]->setToolTip(values.at(static_cast<qsizetype>(i)));
    }
}

// Text and tooltip are cleared together so no stale value stays readable on hover.
void ScreenParts::clearValues(std::span<QLabel* const> labels) {
    for (QLabel* value : labels) {
        value->clear();
        value->setToolTip(QString());
    }
}

CMyListCtrl* ScreenParts::list(QWidget* parent, int id, const QRect& geometry, int rowHeight,
                               std::initializer_list<Column> columns, int wholeParts) {
    auto* l = new CMyListCtrl(parent);
    l->setObjectName(idName(id));
    l->setGeometry(geometry);
    styleList(l, rowHeight);
    // Column widths are shares of the list's width: with width 900 and wholeParts 6, a column of 2
    // parts gets 2 * 900 / 6 = 300 pixels. Multiplying first keeps integer division from rounding
    // small shares down to zero.
    const int w = l->width();
    // Titles go in with the columns: the drawn header keeps its own copy.
    int index = 0;
    for (const Column& c : columns) {
        // A column with no key gets an empty title.
        l->InsertColumn(index++, c.key ? TextLookup::text(c.key) : QString(), AlignCentre,
                        c.parts * w / wholeParts);
    }
    // A salon's list outgrows the screen; the list has no scrollbar of its own.
    l->SetSkinnedScrollbar(true);
    l->CreateScrollbar();
    return l;
}

void ScreenParts::fillList(CMyListCtrl* list, const QList<QStringList>& rows,
                           const QStringList& pictures) {
    // Repaints are held off while every row is replaced, so the list is drawn once with its new
    // rows rather than during the fill.
    list->setUpdatesEnabled(false);
    list->SetRows(rows, pictures);
    list->setUpdatesEnabled(true);
}

void ScreenParts::centreOnScreen(QWidget* window) {
    // Without a primary screen the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Puts the window's centre on the centre of the screen's usable area, which leaves out
        // areas such as the task bar.
        window->move(area.center() - window->rect().center());
    }
}

void ScreenParts::whiten(QWidget* area) {
    // Without autoFillBackground the palette's window colour would not be painted behind the
    // children.
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, Qt::white);
    area->setPalette(pal);
}

void ScreenParts::paintBackground(QWidget* window, const QImage& background) {
    QPainter p(window);
    // The picture is stretched over the whole window, not fitted; a null picture gives plain
    // white.
    if (background.isNull())
        p.fillRect(window->rect(), Qt::white);
    else
        p.drawImage(window->rect(), background);
}

bool ScreenParts::confirmDelete() {
    // Only a result of 1 counts as confirmed; any other result is treated as no.
    return theApp().Confirm(TextLookup::text("IDS_DELETE_MAKESURE"), TextLookup::text("IDS_OK"),
                            TextLookup::text("IDS_CANCEL")) == 1;
}
