#pragma once

#include <QString>
#include <QStringList>

namespace mesalto {

class StoredSettings;

// The tips behind "Tip of the Day": one tip per line of a plain text file, empty lines
// included, numbered from 1. Each opening shows the tip after the one shown last.
class TipOfTheDay {
public:
    static constexpr const char* FileName = "TipOfTheDay.txt";

    // The restaurant's own file in the program folder when there is one, otherwise the
    // tips that come with the program.
    static QString defaultFile();
    // What the window shows when the file is missing.
    static QString missingFileText();
    // The lines of a tips text: every line is a tip, the break after the last one ends it.
    static QStringList splitTips(const QString& text);

    TipOfTheDay(StoredSettings& settings, const QString& filePath = defaultFile());

    // Opening the window: tips at start-up are switched back on, the tips are read and the
    // next one is shown.
    void open();
    // The next tip, wrapping to the first; its number is stored at once.
    void nextTip();
    void setShowAtStartup(bool show);

    bool fileFound() const { return m_found; }
    int currentTip() const { return m_current; }
    int tipCount() const { return int(m_tips.size()); }
    // The tip shown, or the missing-file explanation.
    QString text() const { return m_text; }

private:
    StoredSettings& m_settings;
    QString m_filePath;
    QStringList m_tips;
    int m_current = 1;
    bool m_found = false;
    QString m_text;
};

} // namespace mesalto
