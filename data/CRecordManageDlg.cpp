/*
 * Base for the record management dialogs: it sizes and centres the window, paints a background
 * picture and lays out the controls these screens share: a title, close, add, change and delete
 * buttons, the record list and a picture box. Subclasses call buildSharedControls while building
 * their own controls and supply OnAdd, OnChange, OnDelete, OnSelectionChanged and releaseOnClose,
 * which the shared buttons, the list's signals and the close event call. The two row helpers turn
 * the list's selection into a record row, showing a tip when it names none.
 */
#include "CRecordManageDlg.h"

#include "CGdipButton.h"
#include "CMyListCtrl.h"
#include "DataTips.h"
#include "PictureBox.h"
#include "RecordManageIds.h"
#include "ScreenChrome.h"

#include <QCloseEvent>
#include <QLabel>

CRecordManageDlg::CRecordManageDlg(const QString& objectName, const QString& backgroundFile,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    resize(kSize);
    ScreenParts::centreOnScreen(this);
    // paintEvent draws what is kept here on every repaint.
    m_background = ScreenParts::background(backgroundFile);
}

void CRecordManageDlg::buildSharedControls(int listId,
                                           std::initializer_list<ScreenParts::Column> columns,
                                           int wholeParts, int pictureHeight) {
    m_title = ScreenParts::title(this, QRect(kMargin, 10, 600, 44));
    m_close =
        ScreenParts::button(this, RecordManageIds::kClose, 351, QRect(kRight - 38, 12, 38, 38));
    // Delete, change and add line up leftwards from kRight, 58 pixels apart: 48 wide with a
    // 10-pixel gap.
    m_delete = ScreenParts::button(this, RecordManageIds::kDelete, 414,
                                   QRect(kRight - 48, kTopRow, 48, 48));
    m_change = ScreenParts::button(this, RecordManageIds::kChange, 416,
                                   QRect(kRight - 106, kTopRow, 48, 48));
    m_add =
        ScreenParts::button(this, RecordManageIds::kAdd, 415, QRect(kRight - 164, kTopRow, 48, 48));

    // The list starts 64 pixels below the button row and runs to one margin above the bottom; it
    // stops a scrollbar's width short of kRight.
    const int listTop = kTopRow + 64;
    m_list = ScreenParts::list(this, listId,
                               QRect(kListLeft, listTop, kRight - kListLeft - kScrollbarWidth,
                                     kSize.height() - listTop - kMargin),
                               30, columns, wholeParts);

    m_picture = new PictureBox(this);
    m_picture->setObjectName(QString::number(RecordManageIds::kPicture));
    m_picture->setGeometry(kMargin, kTopRow, kColumnWidth, pictureHeight);

    // The lambdas call the virtual handlers, so each subclass's override runs; a double-click on a
    // row opens a change like the change button.
    connect(m_add, &QAbstractButton::clicked, this, [this] { OnAdd(); });
    connect(m_change, &QAbstractButton::clicked, this, [this] { OnChange(); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { OnDelete(); });
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_list, &CMyListCtrl::rowSelected, this, [this] { OnSelectionChanged(); });
    connect(m_list, &CMyListCtrl::rowDoubleClicked, this, [this] { OnChange(); });
}

// Returns the selected row when it holds one of count records, otherwise shows noneKey's tip and
// returns -1; with count 5, row 5 gives -1.
int CRecordManageDlg::selectedRecordRow(int count, const char* noneKey) const {
    const int row = m_list->GetSelectedRow();
    if (row < 0 || row >= count) {
        DataTips::info(noneKey);
        return -1;
    }
    return row;
}

// No selection and a row past the records get different tips; a valid row is returned only after
// the operator confirms, and a declined confirmation returns -1 without a tip.
int CRecordManageDlg::rowToDelete(int count, const char* noneKey) const {
    const int row = m_list->GetSelectedRow();
    if (row < 0) {
        DataTips::info(noneKey);
        return -1;
    }
    if (row >= count) {
        DataTips::info("IDS_SELECT_TODELETE");
        return -1;
    }
    return ScreenParts::confirmDelete() ? row : -1;
}

void CRecordManageDlg::keyPressEvent(QKeyEvent* event) {
    if (!ScreenChrome::swallowEnterEscape(event))
        QDialog::keyPressEvent(event);
}

// The subclass releases what it holds before the base handles the close.
void CRecordManageDlg::closeEvent(QCloseEvent* event) {
    releaseOnClose();
    QDialog::closeEvent(event);
}

void CRecordManageDlg::paintEvent(QPaintEvent*) {
    ScreenParts::paintBackground(this, m_background);
}
