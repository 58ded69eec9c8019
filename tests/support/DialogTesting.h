#pragma once

#include "data/Database.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// Small steps the window tests take again and again.
namespace mesalto::test {

// Clicks the button with that object name inside dialog.
inline void click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Every entry's text, in list order.
inline QStringList texts(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Makes the entry with exactly that text current.
inline void selectText(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
}

// A single number read from the book.
inline qint64 count(Database& db, const QString& sql, const QVariantList& values = {}) {
    return db.scalar(sql, values).toLongLong();
}

} // namespace mesalto::test
