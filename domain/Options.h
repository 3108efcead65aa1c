#pragma once
// The four option lists that feed the editors' drop-down lists (OptionList), kept by the
// administrator.

#include "domain/Kinds.h"
#include "domain/Outcome.h"
#include "domain/RowVersions.h"

#include <QString>

#include <optional>
#include <vector>

namespace tev {

class Database;

// An option as the settings page found it: its key and the version it read.
struct OptionRow {
    qint64 key = -1;
    RowStamp stamp;
};

// An option as the settings page lists it.
struct OptionEntry {
    QString text;
    OptionRow row;
};
// The options of one list in the order they were entered, each with its key and version; a
// failure carries "LoadCombo失败" (the page says its own words).
Result<std::vector<OptionEntry>> OptionEntries(Database& db, OptionList list);

// The option of a list with exactly this text; none when there is none. A failure carries
// "读入帐款参数失败".
Result<std::optional<OptionRow>> FindOption(Database& db, OptionList list, const QString& text);
Outcome AddOption(Database& db, OptionList list, const QString& text);
// Gone ("该参数已经被删除") when the option went away meanwhile; with the version the page
// read, Stale when another PC changed it since.
Outcome ChangeOption(Database& db, qint64 key, const QString& text, std::optional<qint64> version = {},
                     const QString& who = {});
// Gone ("该记录已不存在") when the option went away meanwhile; with the version the page read,
// Stale when another PC changed it since (the option the user confirmed is not the one stored).
Outcome DeleteOption(Database& db, qint64 key, std::optional<qint64> version = {});

// How many stored documents hold this text in the list's field (business kinds: bills and
// vouchers; categories and proofs: vouchers; progress states: bills). Documents keep their
// text when the option is changed or deleted. A failure carries "读入帐款参数失败".
Result<int> DocumentsUsingOption(Database& db, OptionList list, const QString& text);

} // namespace tev
