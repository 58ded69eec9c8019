/*
 * Small helpers for combo boxes, grid column widths, list captions and time pickers; column widths
 * are stored through StoredSettings in twips and restored in pixels.
 */
#include "uikit/ListHelpers.h"

#include "data/StoredSettings.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>

namespace mesalto {

void SelectCombo(QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void SelectCombo_ItemData(QComboBox* combo, qint64 id) {
    for (int i = 0; i < combo->count(); ++i) {
        // toLongLong gives 0 for an invalid variant, so the isValid check keeps an entry without
        // data from matching id 0.
        if (combo->itemData(i).toLongLong() == id && combo->itemData(i).isValid()) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

qint64 comboId(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    return data.isValid() ? data.toLongLong() : -1;
}

void SaveGridLayout(StoredSettings& settings, const QHeaderView* header, const QString& gridName) {
    // A 100-pixel column is stored as 1500 twips.
    for (int column = 0; column < header->count(); ++column)
        settings.setGridColumnWidth(gridName, column, pixelsToTwips(header->sectionSize(column)));
}

void LoadGridLayout(const StoredSettings& settings, QHeaderView* header, const QString& gridName) {
    for (int column = 0; column < header->count(); ++column) {
        const int twips = settings.gridColumnWidth(gridName, column);
        // A width of 0 or less keeps the section's current size. Twips convert down by integer
        // division, so 1510 twips gives 100 pixels.
        if (twips > 0)
            header->resizeSection(column, twipsToPixels(twips));
    }
}

void setListCaption(QLabel* caption, QAbstractItemView* list) {
    caption->setBuddy(list);
    QString name = caption->text();
    // Strips the mnemonic ampersands and one trailing colon, so "&Venues:" becomes the accessible
    // name "Venues".
    name.remove(u'&');
    if (name.endsWith(u':'))
        name.chop(1);
    list->setAccessibleName(name.trimmed());
}

void SetupTimeFormat(QTimeEdit* picker) {
    picker->setDisplayFormat(DateFormats::timeFormatWithoutSeconds(DateFormats::longTimeFormat()));
    const QTime now = Clock::now().time();
    // Seconds and milliseconds of the current time are dropped.
    picker->setTime(QTime(now.hour(), now.minute()));
}

} // namespace mesalto
