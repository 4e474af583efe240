/*
 * Maps product rows to ProductRecord values and back, on top of a RecordTable that owns the
 * connection. Listing and searching first open a query through RecordTable, then readAll walks it
 * with readRow, which copies each field and exports the row's picture to a file. add, change and
 * remove pass RecordTable the number plus writeFields as a callback, so RecordTable handles number
 * allocation, version checks and picture import while this class only names the columns. Every
 * query goes through the connection that open sets up.
 */
#include "ProductTable.h"

#include "CTessalyApp.h"
#include "DataPaths.h"

#include <QDir>

ProductTable::ProductTable(const CTessalyApp& app)
    : m_app(app), m_rows(QStringLiteral("product")) {}

const QStringList& ProductTable::columns() {
    // Built once on first call and returned by reference, so the list lives for the whole process.
    static const QStringList names{QStringLiteral("Number"), QStringLiteral("Type"),
                                   QStringLiteral("Name"),   QStringLiteral("Model"),
                                   QStringLiteral("Price"),  QStringLiteral("Function"),
                                   QStringLiteral("Course"), QStringLiteral("Photo")};
    return names;
}

bool ProductTable::open() {
    // When the store is local, the path is the file, and a missing file is created as an empty
    // products database; on the server the path and kind are handed to Connect.
    return m_rows.open(DataStore::of(m_app), DataPaths::productDatabase(m_app),
                       DataConnection::Kind::Products);
}

void ProductTable::close() {
    m_rows.close();
}

ProductRecord ProductTable::readRow(Listing listing) {
    DataConnection& db = m_rows.db();
    ProductRecord r;
    // Picker rows keep an empty number; only Management rows carry the number that change and
    // remove look up.
    if (listing == Listing::Management)
        r.number = db.FieldText(QStringLiteral("Number"));
    r.type = db.FieldText(QStringLiteral("Type"));
    r.name = db.FieldText(QStringLiteral("Name"));
    r.model = db.FieldText(QStringLiteral("Model"));
    r.price = db.FieldText(QStringLiteral("Price"));
    r.function = db.FieldText(QStringLiteral("Function"));
    r.course = db.FieldText(QStringLiteral("Course"));
    // Handed back to changeRow as readVersion, where a nonzero value that no longer matches the
    // row gives ChangedElsewhere.
    r.rowVersion = db.RowVersion();
    const QString file = DataPaths::productPictureFile(m_app, r.name);
    const bool exported = db.ExportPicture(file);
    // Management always gets the path, even when nothing was exported; Picker gets it only after a
    // successful export, so an empty path there means no picture.
    if (listing == Listing::Management || exported)
        r.picturePath = file;
    return r;
}

// Number is left out because addRow sets it before calling this and changeRow uses it only to find
// the row.
void ProductTable::writeFields(DataConnection& db, const ProductRecord& record) {
    db.SetField(QStringLiteral("Type"), record.type);
    db.SetField(QStringLiteral("Name"), record.name);
    db.SetField(QStringLiteral("Model"), record.model);
    db.SetField(QStringLiteral("Price"), record.price);
    db.SetField(QStringLiteral("Function"), record.function);
    db.SetField(QStringLiteral("Course"), record.course);
}

DataResult ProductTable::readAll(QList<ProductRecord>& products, Listing listing) {
    // The folder must exist before readRow exports pictures into it; mkpath also succeeds when it
    // is already there.
    QDir().mkpath(DataPaths::productImageFolder(m_app));
    return m_rows.readAll(products, [this, listing] { return readRow(listing); });
}

DataResult ProductTable::listAll(QList<ProductRecord>& products, Listing listing) {
    const DataResult result = m_rows.selectAll();
    // A failed select has already closed the query, so its result is returned without reading.
    return result == DataResult::Ok ? readAll(products, listing) : result;
}

DataResult ProductTable::search(DataConnection::Query form, const QString& text,
                                QList<ProductRecord>& products) {
    const DataResult result = m_rows.selectMatching(form, text);
    // Search results always read as Management, so they carry numbers; NotFound returns before
    // products is touched.
    return result == DataResult::Ok ? readAll(products, Listing::Management) : result;
}

DataResult ProductTable::searchByName(const QString& name, QList<ProductRecord>& products) {
    return search(DataConnection::Query::ByName, name, products);
}

DataResult ProductTable::searchByModel(const QString& model, QList<ProductRecord>& products) {
    return search(DataConnection::Query::ByModel, model, products);
}

// record.number goes by reference, so after add it holds the number actually stored, which may
// differ from the one given.
DataResult ProductTable::add(ProductRecord& record) {
    // The index on Number allows duplicates, but delete and change find a
    // product by its number, so a new product never takes a stored one.
    return m_rows.addRow(
        record.number, [&record](DataConnection& db) { writeFields(db, record); },
        record.picturePath);
}

DataResult ProductTable::change(const ProductRecord& record) {
    return m_rows.changeRow(
        record.number, [&record](DataConnection& db) { writeFields(db, record); },
        record.picturePath, record.rowVersion);
}

DataResult ProductTable::remove(const ProductRecord& record) {
    // Only the number is used; rowVersion is not checked here.
    return m_rows.removeRow(record.number);
}
