#pragma once
// Amounts in words as bookkeeping writes them on a cheque or a receipt (the conventional
// form, beside the boxed one of rules/Capitals.h): "壹仟零壹元零伍分", "壹拾万元整".

#include <QString>

namespace tev {

// The amount rounded to cents by the program's one rule (halves away from zero, as
// AmountToCentDigits rounds), in words:
// - the yuan in groups of 万 and 亿, every ten written 壹拾 ("壹拾元伍角"); a run of zero places
//   inside the yuan is one 零 ("壹仟零壹元", "壹拾万零壹佰元", "壹亿零壹万元"), none at the end;
// - then 角 and 分: "伍角", "伍角叁分", and 零 before fen that follow no jiao ("壹元零伍分");
//   an amount under one yuan starts with its jiao or fen ("伍角", "伍分");
// - 整 after whole yuan only ("壹拾万元整", "零元整"); an amount ending in 角 or 分 takes none;
// - 负 first for an amount below zero after rounding.
// Empty text where AmountToCentDigits gives none: beyond 15 digits of fen, or not finite.
QString AmountInWords(double amount);

// The same for an exact amount in cents; empty text from 10^15 cents on (either sign).
QString CentsInWords(qint64 cents);

} // namespace tev
