/*
 * Reads tips from a text file and steps through them one at a time. The number of the current tip
 * is saved in StoredSettings, so the next opening carries on after the last tip shown. open loads
 * the file and shows the next tip; later nextTip calls step through what open loaded.
 */
#include "help/TipOfTheDay.h"

#include "data/StoredSettings.h"

#include <QCoreApplication>
#include <QFile>

namespace mesalto {

QString TipOfTheDay::defaultFile() {
    const QString own =
        QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(FileName);
    if (QFile::exists(own))
        return own;
    // With no own file, the tips built into the program's resources are used.
    return QStringLiteral(":/help/") + QString::fromLatin1(FileName);
}

QString TipOfTheDay::missingFileText() {
    const QString name = QString::fromLatin1(FileName);
    return QStringLiteral("That the ") + name + QStringLiteral(" file was not found? ") +
           QStringLiteral("\n\n") + QStringLiteral("Create a text file named ") + name +
           QStringLiteral(" using NotePad with 1 tip per line. ") +
           QStringLiteral("Then place it in the same directory as the application. ");
}

// "a\r\nb\r\n" gives ["a", "b"], and "a\n\nb" gives ["a", "", "b"]. Empty text gives no tips, not
// one empty tip.
QStringList TipOfTheDay::splitTips(const QString& text) {
    if (text.isEmpty())
        return {};
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    return lines.split(u'\n');
}

TipOfTheDay::TipOfTheDay(StoredSettings& settings, const QString& filePath)
    : m_settings(settings)
    , m_filePath(filePath) {}

void TipOfTheDay::open() {
    setShowAtStartup(true);
    m_current = m_settings.currentTip();
    m_tips.clear();
    QFile file(m_filePath);
    m_found = file.open(QIODevice::ReadOnly);
    // When the file cannot be read, no tips are kept, the stored tip number is left as it was, and
    // the text explains how to create the file.
    if (!m_found) {
        m_text = missingFileText();
        return;
    }
    m_tips = splitTips(QString::fromUtf8(file.readAll()));
    file.close();
    nextTip();
}

void TipOfTheDay::nextTip() {
    ++m_current;
    // After the last tip it wraps to the first: with 3 tips, stored number 3 becomes 4 and then 1.
    // A number below 1, or past the end after the file shrank, also restarts at 1. With no tips, 1
    // is stored and the text stays unchanged.
    if (m_current > m_tips.size() || m_current < 1)
        m_current = 1;
    m_settings.setCurrentTip(m_current);
    if (!m_tips.isEmpty())
        m_text = m_tips.at(m_current - 1);
}

void TipOfTheDay::setShowAtStartup(bool show) {
    m_settings.setShowTipsAtStartup(show ? 1 : 0);
}

} // namespace mesalto
