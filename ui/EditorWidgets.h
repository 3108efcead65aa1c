#pragma once
// The controls the document editors are built from, made the same way in every editor.

#include "ui/EditorPictures.h"

#include <QDate>
#include <QString>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tev {

// A field caption, right-aligned beside its field.
QLabel* FieldLabel(QWidget* parent, const QString& text);
// A drop-down list; an editable one takes free text but never adds it to the list. Long
// items do not widen the window: the boxes share its fixed width.
QComboBox* FieldCombo(QWidget* parent, const QString& name, bool editable);
QLineEdit* FieldEdit(QWidget* parent, const QString& name);
// A date picker with a calendar, showing the system's short date format.
QDateEdit* FieldDate(QWidget* parent, const QString& name);
// One of the buttons along an editor's foot (确定, 删除, 取消), with its picture.
QPushButton* EditorButton(QWidget* parent, const QString& name, const QString& text, EditorIcon icon);
// Before storing a document dated more than a year from the working date: "单据日期…与当前日期…
// 相差一年以上，确定要保存吗？" (No is the default: the date is likely a slip). True to store.
bool ConfirmFarDate(QWidget* parent, QDate date, QDate working);
// An editor's page: its banner across the top and its body under it; the window as wide as
// given and as high as they need.
void PlaceUnderBanner(QWidget* editor, QLabel* banner, QLayout* body, int width);
// A square picture button on the banner, driven by its action.
QToolButton* BannerButton(QWidget* banner, const QString& name, QAction* action, int x, int edge,
                          int iconSize);

} // namespace tev
