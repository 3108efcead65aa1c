#pragma once
// The four option lists that feed the editors' drop-down lists (OptionList), kept by the
// administrator.

#include "domain/Kinds.h"
#include "domain/Outcome.h"

#include <QString>

#include <optional>

namespace tev {

class Database;

// The key of the option of a list with exactly this text; none when there is none. A
// failure carries "读入帐款参数失败".
Result<std::optional<qint64>> FindOption(Database& db, OptionList list, const QString& text);
Outcome AddOption(Database& db, OptionList list, const QString& text);
// Gone ("该参数已经被删除") when the option went away meanwhile.
Outcome ChangeOption(Database& db, qint64 key, const QString& text);
// Gone ("该记录已不存在") when the option went away meanwhile.
Outcome DeleteOption(Database& db, qint64 key);

// How many stored documents hold this text in the list's field (business kinds: bills and
// vouchers; categories and proofs: vouchers; progress states: bills). Documents keep their
// text when the option is changed or deleted. A failure carries "读入帐款参数失败".
Result<int> DocumentsUsingOption(Database& db, OptionList list, const QString& text);

} // namespace tev
