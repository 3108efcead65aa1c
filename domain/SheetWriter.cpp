#include "domain/SheetWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

constexpr int kHeadingRows = 3;
constexpr qint64 kProgressEvery = 4096;
constexpr int kBatchRows = 1024;
// How often the progress is told while the library packs the workbook at its close.
constexpr std::chrono::milliseconds kProgressWhilePacking{40};
constexpr double kWidestColumn = 60;

// How many character widths a text takes: the wide East Asian characters count two.
int DisplayWidth(const QString& text) {
    int width = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate()) continue;
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    }
    return width;
}

// Cut at the cell's limit without splitting a character made of two UTF-16 units.
QString CellText(QString text) {
    if (text.size() <= kSheetCellChars) return text;
    int cut = kSheetCellChars;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    text.truncate(cut);
    return text;
}

// Whether every time of a day's clock is a local time once and only once (the clocks are not
// changed that day): a date-time of such a day is written as it stands. The days asked lately
// are remembered.
class PlainDays {
public:
    bool Plain(QDate day) {
        const qint64 julian = day.toJulianDay();
        Slot& slot = m_slots[size_t(julian) % m_slots.size()];
        if (slot.day != julian) {
            const QDateTime start = day.startOfDay();
            const QDateTime next = day.addDays(1).startOfDay();
            slot.day = julian;
            slot.plain =
                start.time() == QTime(0, 0) && next.time() == QTime(0, 0) && start.secsTo(next) == 86400;
        }
        return slot.plain;
    }

private:
    struct Slot {
        qint64 day = std::numeric_limits<qint64>::min();
        bool plain = false;
    };
    std::array<Slot, 64> m_slots;
};

// The number written with count digits at text; -1 when one of them is no digit.
template <typename Char> int Digits(const Char* text, int count) {
    int number = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        number = number * 10 + int(text[i] - '0');
    }
    return number;
}

// A date "yyyy-MM-dd", or a date-time "yyyy-MM-dd HH:mm:ss" followed by anything, written into
// out with dots as SheetDateText writes it; the length written (10 or 19), or 0 for any other
// text, which SheetDateText then reads as it always did.
template <typename Char> int DottedDate(const Char* text, qsizetype size, char* out, PlainDays& days) {
    if (size != 10 && size < 19) return 0;
    const int year = Digits(text, 4), month = Digits(text + 5, 2), day = Digits(text + 8, 2);
    if (year < 1000 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-' ||
        !QDate::isValid(year, month, day))
        return 0;
    int length = 10;
    if (size > 10) {
        const int hour = Digits(text + 11, 2), minute = Digits(text + 14, 2), second = Digits(text + 17, 2);
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':' || hour < 0 || hour > 23 || minute < 0 ||
            minute > 59 || second < 0 || second > 59 || !days.Plain(QDate(year, month, day)))
            return 0;
        length = 19;
    }
    for (int i = 0; i < length; ++i)
        out[i] = text[i] == '-' || text[i] == ':' ? '.' : char(text[i]);
    return length;
}

// How many of a text's UTF-8 bytes the cell keeps (as many UTF-16 units as the cell's limit
// holds, a character of two kept whole or not at all) and the width they take, as CellText
// and DisplayWidth count them. False for bytes that are no plain UTF-8 (invalid, a surrogate,
// a byte order mark): the text then goes through QString as it always did.
bool ScanUtf8(const char* text, qsizetype size, qsizetype* kept, int* width) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    auto follows = [&](qsizetype at) { return at < size && (bytes[at] & 0xC0) == 0x80; };
    qsizetype at = 0;
    qsizetype units = 0;
    int wide = 0;
    while (at < size) {
        const unsigned char lead = bytes[at];
        int length = 1, unitsOf = 1, widthOf = 1;
        if (lead >= 0x80) {
            if (lead < 0xC2 || lead > 0xF4) return false;
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            char32_t code = lead & (0x7F >> length);
            for (int i = 1; i < length; ++i) {
                if (!follows(at + i)) return false;
                code = code << 6 | (bytes[at + i] & 0x3F);
            }
            if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFEFF))
                return false;
            if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return false;
            unitsOf = length == 4 ? 2 : 1;
            widthOf = code >= 0x2E80 ? 2 : 1;
        }
        if (units + unitsOf > kSheetCellChars) break;
        units += unitsOf;
        wide += widthOf;
        at += length;
    }
    *kept = at;
    *width = wide;
    return true;
}

// How wide an amount is written with two decimals, as QString::number(number, 'f', 2) writes it.
int AmountWidth(double number) {
    if (number == 0) return 4; // "0.00", a negative zero too
    if (!std::isfinite(number)) return int(QString::number(number, 'f', 2).size());
    char digits[400];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, 2);
    return int(end.ptr - digits);
}

// A cell on its way to the library: a text (UTF-8 ended by a zero byte) or a number, with the
// width it asks of its column.
struct MadeCell {
    SheetCells::Kind kind = SheetCells::None;
    const char* text = nullptr;
    double number = 0;
    int width = 0;
};

// Each cell made as the workbook holds it: from the value where the engine holds it when it
// can (a text's UTF-8 bytes handed on as they are, a date's digits put in place, a number's
// width counted), otherwise from its QVariant as a text, a date or an amount always was. A
// text made stays until the next cell is made.
class CellMaker {
public:
    MadeCell Make(const RawCell* row, int source, SheetCell kind) {
        const RawCell& raw = row[source];
        switch (raw.kind) {
        case RawCell::Kind::Null:
            return {};
        case RawCell::Kind::Integer: {
            if (kind == SheetCell::Amount) return Number(double(raw.integer));
            // Digits alone are no date: written as they are.
            char* end = std::to_chars(m_short, m_short + sizeof m_short - 1, raw.integer).ptr;
            *end = 0;
            return {SheetCells::Text, m_short, 0, int(end - m_short)};
        }
        case RawCell::Kind::Real:
            if (kind == SheetCell::Amount) return Number(raw.real);
            break;
        case RawCell::Kind::Text:
            if (kind == SheetCell::Date) {
                if (const int length = DottedDate(raw.data, raw.size, m_short, m_days)) return Short(length);
            } else if (kind == SheetCell::Text) {
                qsizetype kept = 0;
                int width = 0;
                if (ScanUtf8(raw.data, raw.size, &kept, &width)) {
                    if (kept == 0) return {};
                    const char* text = raw.data;
                    if (kept < raw.size) {
                        m_long.assign(raw.data, size_t(kept));
                        text = m_long.c_str();
                    }
                    return {SheetCells::Text, text, 0, width};
                }
            }
            break;
        case RawCell::Kind::Value:
            return FromValue(*raw.value, kind);
        case RawCell::Kind::Bytes:
            break;
        }
        return FromValue(raw.ToVariant(), kind);
    }

    // A text as a text cell holds it: cut at the cell's limit.
    MadeCell FromText(const QString& text) {
        m_long.clear();
        const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype size = std::min<qsizetype>(text.size(), kSheetCellChars);
        int width = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = units[i];
            if (c < 0x80) {
                m_long += char(c);
                ++width;
            } else if (c < 0x800) {
                m_long += char(0xC0 | c >> 6);
                m_long += char(0x80 | (c & 0x3F));
                ++width;
            } else if (QChar::isSurrogate(c)) {
                if (!QChar::isHighSurrogate(c) || i + 1 >= text.size() ||
                    !QChar::isLowSurrogate(units[i + 1]))
                    return Lone(text);
                if (i + 1 >= size) break; // a pair the limit would split
                const char32_t code = QChar::surrogateToUcs4(c, units[++i]);
                m_long += char(0xF0 | code >> 18);
                m_long += char(0x80 | (code >> 12 & 0x3F));
                m_long += char(0x80 | (code >> 6 & 0x3F));
                m_long += char(0x80 | (code & 0x3F));
                width += 2;
            } else {
                m_long += char(0xE0 | c >> 12);
                m_long += char(0x80 | (c >> 6 & 0x3F));
                m_long += char(0x80 | (c & 0x3F));
                width += c >= 0x2E80 ? 2 : 1;
            }
        }
        if (m_long.empty()) return {};
        return {SheetCells::Text, m_long.c_str(), 0, width};
    }

private:
    MadeCell FromValue(const QVariant& value, SheetCell kind) {
        if (value.isNull()) return {};
        switch (kind) {
        case SheetCell::Text:
            return FromText(value.toString());
        case SheetCell::Date: {
            const QString text = value.toString();
            const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
            if (const int length = DottedDate(units, text.size(), m_short, m_days)) return Short(length);
            return FromText(SheetDateText(text));
        }
        case SheetCell::Amount: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            return ok ? Number(number) : FromText(value.toString());
        }
        }
        return {};
    }
    static MadeCell Number(double number) {
        return {SheetCells::Number, nullptr, number, AmountWidth(number)};
    }
    MadeCell Short(int length) {
        m_short[length] = 0;
        return {SheetCells::Text, m_short, 0, length};
    }
    // A text with a surrogate out of its pair, made as QString makes it.
    MadeCell Lone(const QString& text) {
        const QString cell = CellText(text);
        m_long = cell.toStdString();
        return {SheetCells::Text, m_long.c_str(), 0, DisplayWidth(cell)};
    }

    char m_short[32] = {}; // a date or a whole number
    std::string m_long;
    PlainDays m_days;
};

// A made cell added to the cells of a row.
void Add(SheetCells& into, const MadeCell& made) {
    SheetCells::Cell& cell = into.cells.emplace_back();
    cell.kind = made.kind;
    cell.width = made.width;
    if (made.kind == SheetCells::Number) {
        cell.number = made.number;
    } else if (made.kind == SheetCells::Text) {
        cell.text = into.texts.size();
        into.texts += made.text;
        into.texts += '\0';
    }
}

// Rows of cells made and not yet written.
struct Batch : SheetCells {
    void Clear() {
        cells.clear();
        texts.clear();
        rows = 0;
    }
};

// The batches between the side that reads and makes the cells and the side that writes them
// with the library, so that the two go on side by side: the reading side fills an empty batch
// and hands it on, waiting while every batch is full; the writing side takes the full ones in
// order and gives them back emptied. A few batches: the memory stays that of a few.
class BatchPipe {
public:
    BatchPipe() {
        for (Batch& batch : m_batches)
            m_empty.push_back(&batch);
    }
    // The reading side.
    Batch* Empty() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_empty.empty(); });
        Batch* batch = m_empty.back();
        m_empty.pop_back();
        return batch;
    }
    void Hand(Batch* batch) {
        {
            const std::lock_guard lock(m_mutex);
            m_full.push_back(batch);
        }
        m_changed.notify_all();
    }
    // No more batches: the writing side writes the ones handed on, or when stopped drops them.
    void Finish(bool stop) {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
            m_stopped = stop;
        }
        m_changed.notify_all();
    }
    // The writing side: the next full batch; none once finished.
    Batch* Full() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_full.empty() || m_finished; });
        if (m_stopped || m_full.empty()) return nullptr;
        Batch* batch = m_full.front();
        m_full.erase(m_full.begin());
        return batch;
    }
    void Done(Batch* batch) {
        batch->Clear();
        {
            const std::lock_guard lock(m_mutex);
            m_empty.push_back(batch);
        }
        m_changed.notify_all();
    }

private:
    std::array<Batch, 4> m_batches;
    std::vector<Batch*> m_empty, m_full;
    bool m_finished = false, m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class Workbook {
public:
    Workbook(const QString& file, const SheetRequest& request) : m_request(request) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        const QByteArray name = QFile::encodeName(file);
        m_book = workbook_new_opt(name.constData(), &options);
        if (!m_book) return;
        m_title = workbook_add_format(m_book);
        format_set_bold(m_title);
        format_set_num_format(m_title, "@");
        m_text = workbook_add_format(m_book);
        format_set_num_format(m_text, "@");
        m_amount = workbook_add_format(m_book);
        format_set_num_format(m_amount, "0.00");
    }
    ~Workbook() {
        // Never closed means never written: the passing file is removed by the caller.
        if (m_book) {
            workbook_close(m_book);
        }
    }
    bool Ok() const { return m_book != nullptr; }

    // Starts a sheet with the heading rows.
    void NewSheet() {
        FitColumns();
        ++m_sheets;
        QString name = m_request.sheetName.isEmpty() ? u"Sheet"_s : m_request.sheetName;
        if (m_sheets > 1 || m_request.sheetName.isEmpty()) name += QString::number(m_sheets);
        m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        m_widths.fill(0, m_request.columns.size());
        m_row = kHeadingRows;
        Text(0, 0, m_request.dateLine, m_text, false);
        for (int c = 0; c < m_request.columns.size(); ++c)
            Text(2, c, m_request.columns[c].title, m_title);
        worksheet_freeze_panes(m_sheet, kHeadingRows, 0);
    }

    // A row of cells made beforehand, its texts within texts.
    void Row(const SheetCells::Cell* cells, const char* texts) {
        if (m_sheets == 0 || m_row - kHeadingRows >= m_request.rowsPerSheet) NewSheet();
        for (int c = 0; c < m_request.columns.size(); ++c) {
            const SheetCells::Cell& cell = cells[c];
            switch (cell.kind) {
            case SheetCells::None:
                continue;
            case SheetCells::Text:
                worksheet_write_string(m_sheet, lxw_row_t(m_row), lxw_col_t(c), texts + cell.text, m_text);
                break;
            case SheetCells::Number:
                worksheet_write_number(m_sheet, lxw_row_t(m_row), lxw_col_t(c), cell.number, m_amount);
                break;
            }
            Measure(c, cell.width);
        }
        ++m_row;
    }
    void Rows(const SheetCells& rows) {
        const size_t columns = size_t(m_request.columns.size());
        for (qint64 r = 0; r < rows.rows; ++r)
            Row(rows.cells.data() + size_t(r) * columns, rows.texts.data());
    }

    // Writes the file; the error of the system when it could not.
    lxw_error Close(int* systemError) {
        FitColumns();
        errno = 0;
        const lxw_error error = workbook_close(m_book);
        *systemError = errno;
        m_book = nullptr;
        return error;
    }
    int Sheets() const { return m_sheets; }

private:
    void Text(int row, int column, const QString& text, lxw_format* format, bool measure = true) {
        const MadeCell cell = m_cells.FromText(text);
        if (cell.kind == SheetCells::None) return;
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), cell.text, format);
        if (measure) Measure(column, cell.width);
    }
    void Measure(int column, int width) {
        if (width > m_widths[column]) m_widths[column] = width;
    }
    // Every column as wide as its widest text, within bounds.
    void FitColumns() {
        if (!m_sheet) return;
        for (int c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c),
                                 std::clamp(m_widths[c] + 2.0, 6.0, kWidestColumn), nullptr);
    }

    const SheetRequest& m_request;
    CellMaker m_cells;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_title = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_amount = nullptr;
    QVector<int> m_widths;
    int m_row = 0;
    int m_sheets = 0;
};

// A new empty file beside the target under a passing name, made as any new file is: with the
// permissions the user's umask leaves (0644 under umask 022), so that the workbook is readable
// as any file the user saves. Empty when the folder takes no new file.
QString NewPassingFile(const QString& folder, const QString& fileName) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name = folder + u"/."_s + fileName + u"."_s +
                             QString::number(QRandomGenerator::global()->generate(), 16);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
        if (!QFileInfo::exists(name)) break; // refused for another reason than the name
    }
    return {};
}

DbError WhyNotWritable(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir()) return DbError::NotFound;
    if (!info.isWritable()) return DbError::NoPermission;
    return DbError::Other;
}

// Closes the workbook on a thread of its own, calling tell at once and then every
// kProgressWhilePacking until it is closed; closes it here when no thread starts.
lxw_error CloseTelling(Workbook& book, int* systemError, const std::function<void()>& tell) {
    lxw_error closed = LXW_NO_ERROR;
    bool packed = false;
    std::mutex packing;
    std::condition_variable donePacking;
    const auto close = [&] {
        const lxw_error error = book.Close(systemError);
        const std::lock_guard<std::mutex> lock(packing);
        closed = error;
        packed = true;
        donePacking.notify_all();
    };
    std::thread closer;
    try {
        closer = std::thread(close);
    } catch (const std::system_error&) {
        close();
    }
    for (;;) {
        tell();
        std::unique_lock<std::mutex> lock(packing);
        if (donePacking.wait_for(lock, kProgressWhilePacking, [&] { return packed; })) break;
    }
    if (closer.joinable()) closer.join();
    return closed;
}

} // namespace

QString SheetDateLine(QDate day) {
    return u"日期:"_s + day.toString(u"yyyy年MM月dd日"_s);
}

QString SheetDateText(const QString& iso) {
    if (iso.size() > 10) {
        const QDateTime at = QDateTime::fromString(iso.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
        if (at.isValid()) return at.toString(u"yyyy.MM.dd HH.mm.ss"_s);
    }
    const QDate day = QDate::fromString(iso.left(10), u"yyyy-MM-dd"_s);
    if (day.isValid()) return day.toString(u"yyyy.MM.dd"_s);
    return iso;
}

SheetResult WriteSheet(RowSource& rows, const SheetRequest& request, const SheetProgress& progress) {
    SheetResult result;
    const QFileInfo target(request.path);
    const QString folder = target.absolutePath();
    // Moving onto a file that may not be written would replace it all the same.
    if (target.exists() && (!target.isFile() || !target.isWritable())) {
        result.error = DbError::NoPermission;
        return result;
    }
    // The passing file beside the target: same disk, so the move at the end is a rename.
    const QString passingName = NewPassingFile(folder, target.fileName());
    if (passingName.isEmpty()) {
        result.error = WhyNotWritable(folder);
        return result;
    }
    auto fail = [&](DbError error) {
        QFile::remove(passingName);
        result.error = error;
        return result;
    };

    Workbook book(passingName, request);
    if (!book.Ok()) return fail(WhyNotWritable(folder));
    const qint64 total = rows.RowCount();
    book.NewSheet();
    // The rows are read and their cells made here while the library writes the cells made
    // before on a thread of its own, a few batches behind; should no thread start, each batch
    // is written here in turn. Cancelled or failed, the batches not yet written are dropped.
    BatchPipe pipe;
    std::thread writer;
    try {
        writer = std::thread([&] {
            while (Batch* batch = pipe.Full()) {
                book.Rows(*batch);
                pipe.Done(batch);
            }
        });
    } catch (const std::system_error&) {
    }
    auto finish = [&](bool stop) {
        pipe.Finish(stop);
        if (writer.joinable()) writer.join();
    };
    const auto stopped = qScopeGuard([&] { finish(true); });
    auto hand = [&](Batch* batch) {
        if (!writer.joinable()) {
            book.Rows(*batch);
            batch->Clear();
            return batch;
        }
        pipe.Hand(batch);
        return pipe.Empty();
    };
    CellMaker maker;
    Batch* batch = pipe.Empty();
    qint64 written = 0;
    const bool read = rows.EachRow([&](int, const RawCell* cells) {
        for (const SheetColumn& column : request.columns)
            Add(*batch, column.source < 0 ? MadeCell{} : maker.Make(cells, column.source, column.kind));
        if (++batch->rows == kBatchRows) batch = hand(batch);
        ++written;
        if (progress && written % kProgressEvery == 0 && !progress(written, total)) {
            result.cancelled = true;
            return false;
        }
        return true;
    });
    const bool writeOn = read && !result.cancelled;
    if (writeOn && batch->rows > 0) hand(batch);
    finish(!writeOn);
    // The library packs the workbook at its close (seconds for a million rows), also one that is
    // dropped: on a thread of its own while the progress is told on, so that the window stays
    // painted and a cancel is still heard. A workbook cancelled or failed is dropped once packed.
    int systemError = 0;
    const lxw_error closed = CloseTelling(book, &systemError, [&] {
        // Only a workbook of every row can still be cancelled: one cancelled is already, and a
        // read that failed is reported as failed whatever is clicked meanwhile.
        if (progress && !progress(writeOn ? total : written, total) && writeOn) result.cancelled = true;
    });
    if (result.cancelled) return fail(DbError::None);
    if (!read) return fail(DbError::Other);
    result.sheets = book.Sheets();
    if (closed != LXW_NO_ERROR) {
        const DbError why = systemError ? ErrorFromSystemError(systemError) : DbError::None;
        return fail(why == DbError::None ? WhyNotWritable(folder) : why);
    }

    // A file replaced keeps its permissions, as when the user saves over it.
    const std::filesystem::path targetPath(request.path.toStdU16String());
    std::error_code kept;
    const std::filesystem::file_status old = std::filesystem::status(targetPath, kept);
    if (!kept && std::filesystem::exists(old))
        std::filesystem::permissions(std::filesystem::path(passingName.toStdU16String()), old.permissions(),
                                     kept);

    std::error_code moved;
    std::filesystem::rename(std::filesystem::path(passingName.toStdU16String()),
                            std::filesystem::path(request.path.toStdU16String()), moved);
    if (moved) return fail(ErrorFromSystemError(moved.value()));
    result.ok = true;
    result.rows = total;
    return result;
}

SheetCells ReadSheetCells(RowSource& rows, const SheetRequest& request) {
    SheetCells held;
    held.cells.reserve(size_t(rows.RowCount()) * size_t(request.columns.size()));
    CellMaker maker;
    rows.EachRow([&](int, const RawCell* values) {
        for (const SheetColumn& column : request.columns)
            Add(held, column.source < 0 ? MadeCell{} : maker.Make(values, column.source, column.kind));
        ++held.rows;
        return true;
    });
    return held;
}

bool WriteSheetCells(const SheetCells& cells, const SheetRequest& request, const QString& path) {
    Workbook book(path, request);
    if (!book.Ok()) return false;
    book.NewSheet();
    book.Rows(cells);
    int systemError = 0;
    return book.Close(&systemError) == LXW_NO_ERROR;
}

} // namespace tev
