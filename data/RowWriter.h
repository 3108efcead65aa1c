#pragma once
// A change statement run for many rows on a connection with its values bound through the
// engine's own interface, stored as the driver stores them. Inside the data layer only: the
// connection's dialect opens one where its engine has such an interface (Dialect::OpenWriter).

#include <QSqlError>
#include <QString>

namespace tev {

class RowWriter {
public:
    virtual ~RowWriter() = default;
    // Prepares the statement (the engine's dialect, ? for the values); false, with Error(),
    // when the engine refused it.
    virtual bool Start(const QString& sql) = 0;
    // The value of the index-th ? (from 0) for the next run: a text (a null text as empty
    // text), a whole number.
    virtual void BindText(int index, const QString& text) = 0;
    virtual void BindInteger(int index, qint64 value) = 0;
    // Runs the statement with the values bound; false, with Error(), when the engine refused.
    virtual bool Run() = 0;
    virtual QSqlError Error() const = 0;
};

} // namespace tev
