/*
 * Turns one stored value into the text the screens show, picking a fixed printf-style form by the
 * value's type id; nothing is kept between calls.
 */
#include "ValueText.h"

#include <QDateTime>

QString ValueText::of(const QVariant& value) {
    // An invalid value and a null value both show as empty text, before the type is looked at.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QStringLiteral("[BLOB]");
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    // For example 4294967301 keeps 5, and 4294967295 shows as -1: a value wider than 32 bits is
    // cut, not rounded or clamped.
    case QMetaType::ULongLong: {
        // The low 32 bits, read as a signed 32-bit integer.
        const auto low = static_cast<quint32>(value.toULongLong());
        return QString::asprintf("%d", static_cast<qint32>(low));
    }
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Printed as an unsigned byte, so a char holding -1 shows as 255.
        return QString::asprintf("%d", static_cast<unsigned char>(value.toInt()));
    case QMetaType::Float:
        return QString::asprintf("%.4f", static_cast<double>(value.toFloat()));
    case QMetaType::Double:
        return QString::asprintf("%.8f", value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return QStringLiteral("UN_KNOW");
    }
}
