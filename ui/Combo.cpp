/*
 * Fills the drop-down lists and sets their selection. The "所有" entry is put first when asked for.
 * A list that could not be read has its message shown and is left empty with nothing selected. A
 * stored value that the options no longer offer is added back so the document keeps it.
 * HasSelection counts only a chosen item with non-empty text.
 */
#include "ui/Combo.h"

#include "ui/Messages.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace tev {

void FillCombo(QComboBox* combo, const QStringList& texts, bool addAll) {
    combo->clear();
    if (addAll) combo->addItem(u"所有"_s);
    combo->addItems(texts);
    // With addAll set, index 0 is the "所有" entry, so that entry is what ends up selected.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void ClearCombo(QComboBox* combo, bool addAll) {
    combo->clear();
    if (addAll) combo->addItem(u"所有"_s);
    // Nothing selected: adding "所有" must not look like a choice.
    combo->setCurrentIndex(-1);
}

void FillCombo(QComboBox* combo, const Result<QStringList>& texts, bool addAll) {
    if (!texts) {
        ShowOutcome(nullptr, texts);
        ClearCombo(combo, addAll);
        return;
    }
    FillCombo(combo, texts.value, addAll);
}

void SelectComboItem(QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text) combo->setCurrentIndex(i);
}

void SelectStoredOption(QComboBox* combo, const QString& text) {
    if (text.isEmpty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    SelectComboItem(combo, text);
    // SelectComboItem leaves an older selection in place when nothing matches, so the current text
    // is compared as well. Otherwise a different item could pass for the stored one.
    if (combo->currentIndex() >= 0 && combo->currentText() == text) return;
    combo->addItem(text);
    combo->setItemData(combo->count() - 1, u"该选项已从参数设置中删除，单据保留原值"_s, Qt::ToolTipRole);
    combo->setCurrentIndex(combo->count() - 1);
}

void SetComboText(QComboBox* combo, const QString& text) {
    // findText gives -1 when no item matches, which clears the selection; the edit text is still
    // set to the given text.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    combo->setEditText(text);
}

bool HasSelection(const QComboBox* combo) {
    return combo->currentIndex() >= 0 && !combo->currentText().isEmpty();
}

} // namespace tev
