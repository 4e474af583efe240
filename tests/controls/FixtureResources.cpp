/*
 * Points CGdiPlusBitmapResource at a fresh temporary folder for as long as the fixture lives and
 * writes resources into it at the paths the loader itself computes, so what a test adds is what
 * the code under test finds. The previous root is kept at construction and put back on
 * destruction.
 */
#include "FixtureResources.h"

#include "CGdiPlusBitmapResource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The old root is read before switching, so it can be restored later.
FixtureResources::FixtureResources() : m_previousRoot(CGdiPlusBitmapResource::resourceRoot()) {
    CGdiPlusBitmapResource::setResourceRootForTesting(m_dir.path());
}

// Restoring lets tests built after this fixture see the original resources again.
FixtureResources::~FixtureResources() {
    CGdiPlusBitmapResource::setResourceRootForTesting(m_previousRoot);
}

void FixtureResources::addPicture(int id, const QString& type, const QImage& image) {
    // The path comes from the loader, so writer and reader always agree on where a resource lives.
    const QString path = CGdiPlusBitmapResource::resourcePath(id, type);
    QDir().mkpath(QFileInfo(path).path());
    // Saved as BMP only when the type's extension is bmp; every other type is written as PNG.
    image.save(path,
               CGdiPlusBitmapResource::extensionOf(type) == QLatin1String("bmp") ? "BMP" : "PNG");
}

void FixtureResources::addData(int id, const QString& type, const QByteArray& data) {
    const QString path = CGdiPlusBitmapResource::resourcePath(id, type);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // If the file cannot be opened nothing is written, and loading that id then fails like a
    // resource that was never added.
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}
