#pragma once

#include "reservations/ChangeLog.h"

#include <QHash>
#include <QList>
#include <QString>

namespace mesalto {

class Database;

// This terminal's changes to bookings in this run, taken back (undo) and done again (redo),
// step by step. A change is what one transaction of this connection wrote into the change
// log; the history reads them from the log, so every writer's changes are followed without
// telling it. An undo or redo is a change of its own, logged as such, made under the same
// rules as any other: the tables it gives back are tested again, and one refused changes
// nothing. Taking back a booking's making removes it (its row is kept in the log, so doing it
// again brings it back with its id); taking back a deletion brings the booking back. A
// booking being made is not on record until it is completed, a booking deleted with its
// customer or its table cannot come back without them, and bookings made or deleted many at
// once (an import) are book-wide work: none of these is followed.
class UndoHistory {
public:
    explicit UndoHistory(Database& db);

    // Reads what this connection changed since the last look. A new change ends what could
    // be done again.
    void refresh();
    // Forgets everything (another book was opened).
    void clear();

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    // The change as the menu names it: "Status of Smith, 7:30 PM".
    QString undoText() const;
    QString redoText() const;

    struct Outcome {
        enum class Kind { Done, Nothing, Refused, AskFirst };
        Kind kind = Kind::Nothing;
        QString message;              // why it was refused, or the question to ask
        QList<ChangeEntry> others;    // AskFirst: what other terminals did since
        QList<qint64> reservations;   // Done: the bookings changed
    };
    // The bookings the next undo (or redo) would take out of the book.
    QList<qint64> removedByUndo() const;
    QList<qint64> removedByRedo() const;
    // Takes back the last change. When another terminal has changed the same booking since,
    // gives AskFirst (and changes nothing) unless confirmed.
    Outcome undo(bool confirmed = false);
    Outcome redo(bool confirmed = false);

    // How a step is named in the menu.
    static QString describe(const QList<ChangeEntry>& rows);

private:
    struct Step {
        QList<ChangeEntry> rows;
        // A booking whose making was taken back, as the log kept it when it went.
        QHash<qint64, QString> removedRows;
        qint64 lastId() const { return rows.isEmpty() ? 0 : rows.last().id; }
    };
    // What apply() found: Refused for good when the change can never be made again (its
    // booking is gone); the step then leaves the history.
    Outcome apply(Step& step, bool backwards, bool confirmed, bool* forGood);
    static QList<qint64> removedBy(const Step& step, bool backwards);

    Database& m_db;
    QString m_session;
    qint64 m_seen = 0;
    QList<Step> m_undo;
    QList<Step> m_redo;
};

} // namespace mesalto
