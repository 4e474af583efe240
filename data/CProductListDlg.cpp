/*
 * Shows every product in a picker list with a picture column and hands the one the operator
 * chooses to the owner. The constructor lays out the list and the Close and OK buttons, opens the
 * product table and fills the list once. m_products keeps the records in the same order as the
 * list rows, so the selected row index reads its record directly. OK or a double-click on a row
 * passes that record to the owner's appendRecommendedProduct and accepts; a close event closes the
 * table.
 */
#include "CProductListDlg.h"

#include "CGdipButton.h"
#include "CMyListCtrl.h"
#include "CTessalyApp.h"
#include "DataTips.h"
#include "ProductPickerIds.h"
#include "ProductPickerOwner.h"
#include "ScreenChrome.h"
#include "ScreenParts.h"
#include "TextLookup.h"

#include <QCloseEvent>

// When the table fails to open, the database error tip shows and the dialog still appears with an
// empty list.
CProductListDlg::CProductListDlg(ProductPickerOwner& owner, QWidget* parent)
    : CDrawnFrameDlg(parent), m_owner(owner), m_table(theApp()) {
    setObjectName(QStringLiteral("CProductListDlg"));
    setClientSize(kClientSize);
    setCaptionText(TextLookup::text("IDS_PRODUCT_MANAGE"));
    buildControls();
    if (m_table.open())
        loadList();
    else
        DataTips::databaseError(m_table.lastError());
}

CProductListDlg::~CProductListDlg() = default;

void CProductListDlg::buildControls() {
    QWidget* area = clientArea();
    ScreenParts::whiten(area);

    constexpr int margin = 12;
    constexpr int scrollbar = 12;
    const int buttonsY = kClientSize.height() - 56;
    // The list spans the width less both margins and a scrollbar's width, and ends one margin
    // above the buttons; its five columns share six parts: image, type, model and price take one
    // each, the name two.
    m_list = ScreenParts::list(
        area, ProductPickerIds::kList,
        QRect(margin, margin, kClientSize.width() - 2 * margin - scrollbar, buttonsY - 2 * margin),
        kRowHeight,
        {{"IDS_PRODUCT_IMAGE", 1},
         {"IDS_PRODUCT_TYPE", 1},
         {"IDS_PRODUCT_NAME", 2},
         {"IDS_PRODUCT_MODEL", 1},
         {"IDS_SETUP_PRICE", 1}},
        6);

    // The two 140-wide buttons sit 10 pixels either side of the centre, so they mirror each other.
    m_close = ScreenParts::button(area, ProductPickerIds::kClose, 412,
                                  QRect(kClientSize.width() / 2 - 150, buttonsY, 140, 44),
                                  TextLookup::text("IDS_CLOSE"));
    m_ok = ScreenParts::button(area, ProductPickerIds::kOk, 413,
                               QRect(kClientSize.width() / 2 + 10, buttonsY, 140, 44),
                               TextLookup::text("IDS_OK"), Qt::white);
    connect(m_ok, &QAbstractButton::clicked, this, &CProductListDlg::OnOK);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_list, &CMyListCtrl::rowDoubleClicked, this, &CProductListDlg::OnOK);
}

void CProductListDlg::loadList() {
    const DataResult result = m_table.listAll(m_products, ProductTable::Listing::Picker);
    if (result != DataResult::Ok) {
        DataTips::databaseError(m_table.lastError());
        return;
    }
    QList<QStringList> rows;
    QStringList pictures;
    for (const ProductRecord& p : std::as_const(m_products)) {
        // Each row gives four texts for the columns after the image; the picture list runs
        // parallel, one path per row.
        rows.append({p.type, p.name, p.model, p.price});
        // An empty path draws no picture: the product has none stored.
        pictures.append(p.picturePath);
    }
    ScreenParts::fillList(m_list, rows, pictures);
}

void CProductListDlg::OnOK() {
    const int row = m_list->GetSelectedRow();
    // No selection gives -1, and a row past the records is refused the same way.
    if (row < 0 || row >= m_products.size()) {
        DataTips::info("IDS_SELECT_PRODUCT");
        return;
    }
    m_owner.appendRecommendedProduct(m_products.at(row));
    accept();
}

// Keys that ScreenChrome::swallowEnterEscape takes stop here; all others reach the base dialog.
void CProductListDlg::keyPressEvent(QKeyEvent* event) {
    if (!ScreenChrome::swallowEnterEscape(event))
        CDrawnFrameDlg::keyPressEvent(event);
}

void CProductListDlg::closeEvent(QCloseEvent* event) {
    m_table.close();
    CDrawnFrameDlg::closeEvent(event);
}
