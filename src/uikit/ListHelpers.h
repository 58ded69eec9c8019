#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QTableView;
class QTimeEdit;
class QHeaderView;

namespace mesalto {

class StoredSettings;

// The design gives sizes in twips; the screen has 15 of them to a pixel.
constexpr int TwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return twips / TwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels) {
    return pixels * TwipsPerPixel;
}

// Selects the first entry whose text equals text exactly; no match keeps the selection.
void SelectCombo(QComboBox* combo, const QString& text);
// Selects the first entry whose item data (id) equals id; no match keeps the selection.
void SelectCombo_ItemData(QComboBox* combo, qint64 id);
// The id (item data) of the selected entry, or -1 with none selected.
qint64 comboId(const QComboBox* combo);

// Stores every column's width (twips) under the grid's object name + "ColWidth" + column.
void SaveGridLayout(StoredSettings& settings, const QHeaderView* header, const QString& gridName);
// Restores stored widths above 0; others keep the designed width.
void LoadGridLayout(const StoredSettings& settings, QHeaderView* header, const QString& gridName);

// Ties a caption to the list or grid it names. Item views do not read their name from a
// buddy label, so the caption's text also becomes the view's accessible name.
void setListCaption(QLabel* caption, QAbstractItemView* list);

// Gives a time picker the locale's time format without seconds and the current time.
void SetupTimeFormat(QTimeEdit* picker);

} // namespace mesalto
