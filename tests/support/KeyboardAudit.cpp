/*
 * Audits a window the way a keyboard or screen-reader user meets it, each check walking every
 * descendant of root and returning readable lines, empty when nothing is found. Controls that take
 * Tab focus are named through readerName, with parts that belong to another control left out by
 * isInnerPart. Mnemonic letters from captions, group titles, tabs and menu titles are grouped per
 * letter by collect into a map, and repeated turns each letter with two or more captions into one
 * line.
 */
#include "support/KeyboardAudit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>

namespace mesalto::test {

namespace {

// Gives "class objectName", so an unnamed control can still be found in the window.
QString describe(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
}

// The mnemonic letter of a caption ("&Date" gives D), or nothing.
QChar mnemonicOf(const QString& caption) {
    // The key of the Alt sequence the caption's ampersand defines; a caption without one gives an
    // empty sequence.
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (mnemonic.isEmpty())
        return {};
    const int key = mnemonic[0].key();
    // Upper case, so "&date" and "&Delete" land on the same letter.
    return QChar(key).toUpper();
}

void collect(QMap<QChar, QStringList>& letters, const QString& caption) {
    const QChar letter = mnemonicOf(caption);
    // The caption is stored without its ampersand, so "&Date" is listed as "Date".
    if (!letter.isNull())
        letters[letter] << QString(caption).remove(u'&');
}

QStringList repeated(const QMap<QChar, QStringList>& letters) {
    QStringList found;
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        // A letter is reported only when two or more captions share it, e.g. D from "&Date" and
        // "&Delete" gives "Alt+D: Date, Delete".
        if (it.value().size() > 1)
            found << QStringLiteral("Alt+%1: %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
    }
    return found;
}

// A control that forwards its focus to its parent (a spin box's line edit) or is part of
// another (a scroll area's bars) is named through that parent.
bool isInnerPart(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    // Either direction of focus proxy counts, so a spin box and its line edit are checked once,
    // through the spin box.
    if (parent->focusProxy() == w || w->focusProxy() == parent)
        return true;
    if (qobject_cast<const QAbstractScrollArea*>(parent) &&
        qobject_cast<const QAbstractScrollArea*>(parent)->viewport() == w)
        return true;
    return false;
}

} // namespace

QString readerName(QWidget* control) {
    // The accessible interface's name comes first; blank or whitespace-only names fall through to
    // the widget's own accessible name.
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control)) {
        const QString name = face->text(QAccessible::Name).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return control->accessibleName();
}

QStringList unnamedControls(QWidget* root) {
    QStringList found;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Only controls Tab can reach matter: a click-only or no-focus policy lacks the TabFocus
        // bit, and separate windows are skipped.
        if (!w->isVisibleTo(root) || w->isWindow() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (isInnerPart(w))
            continue;
        if (readerName(w).isEmpty())
            found << describe(w);
    }
    return found;
}

QStringList repeatedMnemonics(QWidget* root) {
    QMap<QChar, QStringList> letters;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Widgets in another top-level window, such as a child dialog, are left out so their
        // letters do not clash with this window's.
        if (!w->isVisibleTo(root) || w->window() != root->window())
            continue;
        // A label counts only with a buddy, since only then does its letter move focus anywhere.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            collect(letters, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            collect(letters, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            collect(letters, group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                collect(letters, tabs->tabText(i));
        }
    }
    if (auto* main = qobject_cast<QMainWindow*>(root); main && main->menuWidget()) {
        // Menu bar titles share the Alt letters with the window's controls, so they go into the
        // same map.
        for (const QAction* a : main->menuBar()->actions())
            collect(letters, a->text());
    }
    return repeated(letters);
}

QStringList undescribedButtons(QWidget* root) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    QStringList found;
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        const QString caption = b->text().remove(u'&');
        int words = 0;
        // Counts runs of ASCII letters: "OK" is one word, "Save as" two, and a caption with no
        // letters counts zero and is also listed.
        for (auto it = word.globalMatch(caption); it.hasNext(); it.next())
            ++words;
        if (b->isVisibleTo(root) && b->accessibleDescription().isEmpty() && words <= 1)
            found << describe(b) + QStringLiteral(" \"") + caption + u'"';
    }
    return found;
}

QStringList repeatedMnemonics(const QMenu* menu) {
    QMap<QChar, QStringList> letters;
    QStringList found;
    for (const QAction* a : menu->actions()) {
        // Separators and hidden actions take no letter; a hidden action's submenu is not visited
        // either.
        if (a->isSeparator() || !a->isVisible())
            continue;
        collect(letters, a->text());
        // Each submenu is checked by a call of this same function, and its clashes come back
        // already prefixed with its own title.
        if (a->menu())
            found << repeatedMnemonics(a->menu());
    }
    for (const QString& clash : repeated(letters))
        found << menu->title().remove(u'&') + QStringLiteral(" menu, ") + clash;
    return found;
}

} // namespace mesalto::test
