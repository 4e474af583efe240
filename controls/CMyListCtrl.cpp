/*
 * Builds the program's table on QTableWidget. The constructor swaps in the custom header and row
 * delegate and turns off grid, editing and built-in scroll bars. Per-row values (picture path,
 * caller data, check state) live as roles on the row's column-0 item, and per-cell colours on each
 * item, so they move with their row when rows are inserted or removed. Writers create missing
 * items through cell(), while const readers use item() and return empty values for cells never
 * written. Selection changes, clicks and check toggles leave as the list's own signals.
 */
#include "CMyListCtrl.h"

#include "CHeaderCtrlCl.h"
#include "CSkinVerticleScrollbar.h"
#include "ListGeometry.h"
#include "ListRowDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Per-row values live on the first column's item so they move with their row.
constexpr int kPictureRole = Qt::UserRole + 1;
// Holds the caller's value from SetItemData; the list never reads it itself.
constexpr int kDataRole = Qt::UserRole + 2;
// Per-cell text colour.
constexpr int kColourRole = Qt::UserRole + 3;

// Any format other than AlignLeft or AlignRight, AlignCentre included, centres the text; left and
// right are also centred vertically.
Qt::Alignment alignmentOfFormat(int format) {
    switch (format) {
    case AlignLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case AlignRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignCenter;
    }
}

} // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTableWidget(parent) {
    m_header = new CHeaderCtrlCl(this);
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Read before SetRowHeight below changes the default, so it is the style's own row height,
    // used later when a height of 0 or less is asked for.
    m_defaultRowHeight = verticalHeader()->defaultSectionSize();
    setItemDelegate(new ListRowDelegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBkColor(m_background);
    SetRowHeight(m_rowHeight);

    // Fires on every selection change, clearing included, when it sends -1.
    connect(this, &QTableWidget::itemSelectionChanged, this,
            [this] { emit rowSelected(GetSelectedRow()); });
    connect(this, &QTableWidget::cellClicked, this, &CMyListCtrl::rowClicked);
    connect(this, &QTableWidget::cellDoubleClicked, this, &CMyListCtrl::rowDoubleClicked);
}

CMyListCtrl::~CMyListCtrl() {
    // The scrollbar is a child of the list's parent, not of the list, so it would outlive the
    // list; the guarded pointer is null if it was already deleted, and deleting null does nothing.
    delete m_scrollbar.data();
}

int CMyListCtrl::InsertColumn(int index, const QString& title, int format, int width, int) {
    // Out-of-range indexes are pulled into 0..columnCount: with three columns, 99 appends at 3 and
    // -5 inserts at 0. The last parameter is ignored, and a negative width keeps the default
    // column width.
    index = std::clamp(index, 0, columnCount());
    m_header->insertTitle(index, title, ListGeometry::alignmentCharOf(format));
    insertColumn(index);
    auto* headerItem = new QTableWidgetItem(title);
    headerItem->setTextAlignment(alignmentOfFormat(format));
    setHorizontalHeaderItem(index, headerItem);
    if (width >= 0)
        setColumnWidth(index, width);
    return index;
}

void CMyListCtrl::SetColumnFormat(int column, int format) {
    m_header->setAlignmentChar(column, ListGeometry::alignmentCharOf(format));
}

void CMyListCtrl::ShowHeader(bool show) {
    m_header->setVisible(show);
}

void CMyListCtrl::SetRowHeight(int height) {
    m_rowHeight = height;
    // Rows already present keep their old height in fixed mode, so the loop sets each one to the
    // new default.
    verticalHeader()->setDefaultSectionSize(height > 0 ? height : m_defaultRowHeight);
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, verticalHeader()->defaultSectionSize());
}

void CMyListCtrl::SetFont(int height, int second) {
    m_fontHeight = height;
    m_fontSecond = second;
    viewport()->update();
}

void CMyListCtrl::SetAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    viewport()->update();
}

void CMyListCtrl::SetTextColor(const QColor& colour) {
    m_textColour = colour;
    viewport()->update();
}

void CMyListCtrl::SetBkColor(const QColor& colour) {
    m_background = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    viewport()->update();
}

void CMyListCtrl::SetColTextColor(int column, const QColor& colour) {
    m_columnColours.insert(column, colour);
    viewport()->update();
}

void CMyListCtrl::SetItemTextColor(int column, int row, const QColor& colour) {
    // Out-of-range cells are ignored; cells in range get an item created when they have none.
    if (QTableWidgetItem* it = cell(row, column))
        it->setData(kColourRole, colour);
}

QColor CMyListCtrl::textColourOf(int row, int column) const {
    if (const QTableWidgetItem* it = item(row, column)) {
        const QVariant own = it->data(kColourRole);
        if (own.isValid())
            return own.value<QColor>();
    }
    // Falls back to the column's colour, then to the list's.
    return m_columnColours.value(column, m_textColour);
}

// Returns null outside the table; inside it, creates and installs an empty item when the cell has
// none, so writers can always store roles on it.
QTableWidgetItem* CMyListCtrl::cell(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    return it;
}

int CMyListCtrl::InsertItem(int row, const QString& firstColumnText) {
    // With 10 rows, row 50 appends at 10 and -1 inserts at 0; the returned index is where the row
    // went.
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    setRowHeight(row, verticalHeader()->defaultSectionSize());
    if (QTableWidgetItem* it = cell(row, 0))
        it->setText(firstColumnText);
    return row;
}

void CMyListCtrl::SetRows(const QList<QStringList>& rows, const QStringList& pictures) {
    DeleteAllItems();
    // One resize for the whole set; the i-th picture goes to row i, and rows past the end of
    // pictures get none.
    setRowCount(int(rows.size()));
    const int columns = columnCount();
    for (int row = 0; row < int(rows.size()); ++row) {
        auto* first = new QTableWidgetItem;
        if (row < pictures.size())
            first->setData(kPictureRole, pictures.at(row));
        setItem(row, 0, first);
        const QStringList& texts = rows.at(row);
        // Text c goes to column c+1, and texts past the last column are dropped: with three
        // columns, {"a","b","c"} puts "a" and "b" in columns 1 and 2.
        for (int c = 0; c < int(texts.size()) && c + 1 < columns; ++c)
            setItem(row, c + 1, new QTableWidgetItem(texts.at(c)));
    }
}

bool CMyListCtrl::SetItemText(int row, int column, const QString& text) {
    QTableWidgetItem* it = cell(row, column);
    if (!it)
        return false;
    it->setText(text);
    return true;
}

QString CMyListCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    // Uses item() rather than cell(), so reading never creates items.
    return it ? it->text() : QString();
}

bool CMyListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

void CMyListCtrl::DeleteAllItems() {
    // Clearing first emits rowSelected(-1) while the rows still exist.
    clearSelection();
    setRowCount(0);
}

void CMyListCtrl::SetItemData(int row, const QVariant& data) {
    if (QTableWidgetItem* it = cell(row, 0))
        it->setData(kDataRole, data);
}

QVariant CMyListCtrl::GetItemData(int row) const {
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(kDataRole) : QVariant();
}

void CMyListCtrl::SetRowPicture(int row, const QString& path) {
    if (QTableWidgetItem* it = cell(row, 0))
        it->setData(kPictureRole, path);
}

QString CMyListCtrl::rowPicture(int row) const {
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(kPictureRole).toString() : QString();
}

void CMyListCtrl::SetCheckBoxes(bool on) {
    m_checkBoxes = on;
    viewport()->update();
}

void CMyListCtrl::SetCheck(int row, bool checked) {
    QTableWidgetItem* it = cell(row, 0);
    // An unchanged state returns early, so checkChanged fires only on a real change, after the new
    // state is stored.
    if (!it || GetCheck(row) == checked)
        return;
    it->setData(Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
    emit checkChanged(row, checked);
}

bool CMyListCtrl::GetCheck(int row) const {
    const QTableWidgetItem* it = item(row, 0);
    return it && it->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

int CMyListCtrl::GetSelectedRow() const {
    // selectedItems lists only existing items, so a selected row whose cells were never written
    // yields none; the selection model's whole selected rows cover that case.
    const QList<QTableWidgetItem*> items = selectedItems();
    if (!items.isEmpty())
        return items.first()->row();
    const QModelIndexList rows =
        selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CMyListCtrl::SetSelectedRow(int row) {
    // Any out-of-range row, -1 included, clears the selection.
    if (row < 0 || row >= rowCount())
        clearSelection();
    else
        selectRow(row);
}

void CMyListCtrl::SetSkinnedScrollbar(bool on) {
    m_skinned = on;
    if (m_scrollbar) {
        // Shown only when turned on and the list itself is visible in its parent, and placed
        // beside the list again each time. Before CreateScrollbar only the flag is kept, and
        // CreateScrollbar reads it.
        m_scrollbar->setVisible(on && isVisibleTo(parentWidget()));
        if (on)
            m_scrollbar->placeBesideList();
    }
}

void CMyListCtrl::CreateScrollbar() {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Does nothing the second time, or while the list has no parent, so it must come after the
    // list is placed in its parent.
    if (m_scrollbar || !parentWidget())
        return;
    m_scrollbar = new CSkinVerticleScrollbar(this, parentWidget());
    if (m_skinned)
        m_scrollbar->placeBesideList();
    else
        m_scrollbar->hide();
}

void CMyListCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A left press inside column 0's check box flips that row's check; the press still goes on to
    // the table, so the row is selected too.
    if (m_checkBoxes && event->button() == Qt::LeftButton && index.isValid() &&
        index.column() == 0) {
        const QRect box = ListGeometry::checkBoxShape(visualRect(index)).box;
        if (box.contains(pos))
            SetCheck(index.row(), !GetCheck(index.row()));
    }
    QTableWidget::mousePressEvent(event);
}

void CMyListCtrl::keyPressEvent(QKeyEvent* event) {
    // Space flips the selected row's check and is consumed, so the table's own key handling never
    // sees it.
    if (m_checkBoxes && event->key() == Qt::Key_Space && GetSelectedRow() >= 0) {
        const int row = GetSelectedRow();
        SetCheck(row, !GetCheck(row));
        return;
    }
    QTableWidget::keyPressEvent(event);
}
