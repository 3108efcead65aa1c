/*
 * Turns held cells back into values and gives the default NextRaw, which reads a row through Next
 * into m_held and points each cell into it. Texts point into one UTF-8 buffer per column in
 * m_texts, and other values point at m_held itself, so cells last only until the next call refills
 * both.
 */
#include "data/RowCursor.h"

namespace tev {

QVariant RawCell::ToVariant() const {
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        return QVariant(integer);
    case Kind::Real:
        return QVariant(real);
    case Kind::Text:
        return QVariant(QString::fromUtf8(data, size));
    case Kind::Bytes:
        return QVariant(QByteArray(data, size));
    case Kind::Value:
        return *value;
    }
    // Null ends here as a null string, the form the driver gives an empty value in.
    return QVariant(QMetaType::fromType<QString>());
}

bool RowCursor::NextRaw(RawCell* cells) {
    if (!Next(m_held)) return false;
    const qsizetype columns = m_held.size();
    m_texts.resize(size_t(columns));
    for (qsizetype i = 0; i < columns; ++i) {
        const QVariant& v = m_held[i];
        RawCell& cell = cells[i];
        cell = RawCell();
        if (v.typeId() == QMetaType::QString && v.isNull()) continue;
        if (v.typeId() == QMetaType::QString) {
            QByteArray& text = m_texts[size_t(i)];
            text = v.toString().toUtf8();
            cell.kind = RawCell::Kind::Text;
            cell.data = text.constData();
            cell.size = text.size();
        } else {
            cell.kind = RawCell::Kind::Value;
            cell.value = &v;
        }
    }
    return true;
}

} // namespace tev
