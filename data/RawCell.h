#pragma once
// A cell of a read statement as the engine holds it (data/RowCursor.h, Database::SelectEachRaw).

#include <QByteArrayView>
#include <QVariant>

namespace tev {

// A cell as the engine holds it, with no value made: a pass that adds and groups a million rows
// takes its numbers and texts straight from here. Valid until the cursor's next row.
struct RawCell {
    enum class Kind : unsigned char {
        Null,    // an empty value
        Integer, // integer
        Real,    // real
        Text,    // data, size: UTF-8, followed by a zero byte
        Bytes,   // data, size
        Value,   // value: what the driver made, of any other type
    };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    const char* data = nullptr;
    qsizetype size = 0;
    const QVariant* value = nullptr;

    QByteArrayView View() const { return {data, size}; }
    // The value the cursor's NextInto makes of the same cell.
    QVariant ToVariant() const;
};

} // namespace tev
