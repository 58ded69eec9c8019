#pragma once

#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/StoreLocation.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <source_location>

struct sqlite3;

namespace mesalto {

// The one connection to the reservation book: a SQLite file, or a database on a
// PostgreSQL server. Every statement goes through here, always with bound values; a
// failing statement throws DbError.
class Database {
public:
    static const int SchemaVersion; // the layout this program writes (DatabaseSchema.cpp)
    static constexpr const char* FileName = "db.sqlite";
    // Marks a file as a reservation book (PRAGMA application_id, "MSLT").
    static constexpr int ApplicationId = 0x4D534C54;

    // Why open() refused a file.
    enum class OpenFailure { None, Missing, Unreadable, NotABook, Newer, ReadOnly, Unreachable };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing book. Returns false (with a reason) when the file is missing,
    // unreadable, not a book, written by a newer program or cannot be written to; such a
    // file is left unchanged. Older books are upgraded.
    bool open(const QString& filePath, QString* error = nullptr);
    OpenFailure lastOpenFailure() const { return m_openFailure; }
    // Creates a new book from the schema and reference rows; fails if the file exists.
    bool create(const QString& filePath, QString* error = nullptr);
    // The same for either store. A server connection that fails gives a message naming the
    // server (StoreLocation::describe()) and libpq's reason. On a server, create() lays the
    // schema and reference rows into an empty database and refuses any other.
    bool open(const StoreLocation& location, QString* error = nullptr);
    bool create(const StoreLocation& location, QString* error = nullptr);
    void close();
    bool isOpen() const;
    // The book's file; empty for a book on a server.
    QString filePath() const { return m_location.isServer() ? QString() : m_location.filePath; }
    StoreLocation location() const { return m_location; }
    bool isServer() const { return m_location.isServer(); }
    const SqlDialect& dialect() const { return *m_dialect; }

    // Runs one statement with positional '?' values. The query is positioned before
    // the first row; read with next().
    QSqlQuery exec(const QString& sql, const QVariantList& values = {},
                   std::source_location where = std::source_location::current());
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {},
                    std::source_location where = std::source_location::current());
    // Runs an INSERT and gives the new row's id.
    qint64 insert(const QString& sql, const QVariantList& values = {},
                  std::source_location where = std::source_location::current());
    // Runs a statement that changes rows and gives how many it changed.
    int change(const QString& sql, const QVariantList& values = {},
               std::source_location where = std::source_location::current());
    // One row of scan(); its values are valid only during the call that receives it.
    class ScanRow {
    public:
        virtual ~ScanRow() = default;
        virtual bool isNull(int column) const = 0;
        virtual qint64 integer(int column) const = 0;
        // The value as UTF-8 text, as the engine holds it (no copy); empty for NULL.
        virtual QByteArrayView utf8(int column) const = 0;
        // The same as a string; a null string for NULL.
        QString text(int column) const {
            return isNull(column) ? QString() : QString::fromUtf8(utf8(column));
        }
    };
    // Reads every row of one statement without building a value object per cell, for
    // passes over a large part of the book: on SQLite it steps the statement directly, on a
    // server it takes the rows from libpq one by one as they arrive, in the server's own text.
    // A statement asked for meanwhile (by a window refreshed while a progress window lets
    // events through) first takes the rest of the pass off the server's connection, to be
    // handed on from memory.
    void scan(const QString& sql, const QVariantList& values,
              const std::function<void(const ScanRow&)>& onRow,
              std::source_location where = std::source_location::current());
    // Server only: adds rows to table in one COPY, the way the server takes many rows fastest
    // (each still passes the table's checks and triggers). rows holds one line per row in
    // COPY's text form (CopyRows writes it); the values never become part of a statement.
    void copyIn(const QString& table, const QStringList& columns, const QByteArray& rows,
                std::source_location where = std::source_location::current());
    // Runs a script of ';'-separated statements without values (schema files).
    void runScript(const QString& script,
                   std::source_location where = std::source_location::current());
    // The same for a script among the program's resources.
    void runResource(const QString& path,
                     std::source_location where = std::source_location::current());

    // After rows were written with their ids given (reference rows, a copied book): new
    // rows continue after the highest id of each table. SQLite does that by itself.
    void restartIdCounters(std::source_location where = std::source_location::current());

    void beginTransaction(std::source_location where = std::source_location::current());
    void commit(std::source_location where = std::source_location::current());
    void rollback();

    // Rebuilds the file without its free pages, replacing it atomically. Closes the
    // connection. Skipped when nothing can be reclaimed. A damaged book is left as it is.
    // Never throws; false on failure, which leaves the previous file complete. A book on a
    // server is only closed: the server's autovacuum reclaims its space.
    bool compactAndClose();

    // Reads every page of the book (PRAGMA quick_check). Empty when the book is sound,
    // otherwise what is wrong, one entry per problem found. Always empty on a server, which
    // checks its own pages.
    QStringList quickCheck();

    // The engine's result code of a failed Qt SQL call (0 when there is none).
    static int nativeCode(const class QSqlError& error);

    QSqlDatabase connection() const;

    // The version of the schema the open book carries.
    int storedVersion();

    // How long a statement on the server may take (statement_timeout), wait for a row another
    // terminal holds (lock_timeout), and how long the program waits for any answer at all
    // before it gives the connection up (a server that has stopped answering). Milliseconds;
    // taken by every server connection opened after the change. 0: no bound.
    struct WaitBounds {
        int statementMs = 5000;
        int lockMs = 3000;
        int answerMs = 7000;
    };
    static void setWaitBounds(const WaitBounds& bounds);
    static WaitBounds waitBounds();

    // A call of the main thread that has waited this long for the server is slow: the
    // slow-answer hook is called with true (from another thread, while the main thread
    // waits inside the call), and with false on the main thread as the call ends, however
    // it ends. The application shows a busy cursor meanwhile. Gives the hook set before.
    static constexpr int SlowAnswerMs = 150;
    using SlowAnswerHook = std::function<void(bool slow)>;
    static SlowAnswerHook setSlowAnswerHook(SlowAnswerHook hook);

    // Whether the connection to the server is known to be broken (the server closed it, or
    // it stopped answering), found without asking the server. Always false on a file.
    bool connectionLost() const;
    // Counts the server connections this object has opened; it grows when a lost connection
    // is opened again, so whoever listens on the connection knows to listen again.
    int connectionGeneration() const { return m_generation; }
    bool inTransaction() const { return m_inTransaction; }

    // Runs work (a whole transaction, begun and committed inside it) and runs it again when
    // the server refused it for a deadlock or a serialisation failure with another terminal:
    // a few times, after a short random wait, before the refusal reaches the user. Inside an
    // outer transaction, or on a file, work runs once.
    template <typename Work> auto retryingRefused(Work&& work) -> decltype(work()) {
        for (int attempt = 1;; ++attempt) {
            try {
                return work();
            } catch (const DbError& failure) {
                if (!retryAfterRefusal(failure, attempt))
                    throw;
            }
        }
    }

    // Lifts the server's statement bounds while it lives (copies, checks and upgrades of the
    // whole book, which may run longer than any single interactive statement).
    class LongWork {
    public:
        explicit LongWork(Database& db);
        ~LongWork();
        LongWork(const LongWork&) = delete;
        LongWork& operator=(const LongWork&) = delete;

    private:
        Database& m_db;
        bool m_lifted = false;
    };

    // Who changes the book through this connection, written into the change log by the book's
    // own triggers (ChangeLogSchema): the person at the terminal and the computer's name. By
    // default the login name and the host name. Applies to the open book and to later ones.
    void setChangeAuthor(const QString& staff, const QString& terminal);
    QString changeStaff() const { return m_change.staff; }
    QString changeTerminal() const { return m_change.terminal; }
    // This connection's own mark in the change log; new each time a book is opened.
    QString changeSession() const { return m_change.session; }
    // What the connection writes until reset is logged as this action ("Undo", "Redo"; empty
    // for ordinary changes).
    void setChangeAction(const QString& action);
    struct ChangeContext {
        QString staff, terminal, session, action;
        QByteArray staffText, terminalText, sessionText, actionText;
        qint64 step = 0;
    };

private:
    bool openConnection(const QString& filePath, QString* error);
    bool openServerConnection(const StoreLocation& location, QString* error);
    QSqlDatabase prepareConnection(const QString& driver);
    void applyPragmas();
    void applySessionSettings();
    void applyWaitBounds(bool bounded);
    // Whether work refused with failure runs again (after the pause); false to give up.
    bool retryAfterRefusal(const DbError& failure, int attempt);
    // Before a statement on the server: opens a lost connection again, outside a transaction;
    // throws when it cannot.
    void reopenIfLost(std::source_location where);
    // Runs one call on the server connection under the answer watch, retrying it where that
    // is safe (see Database.cpp).
    void guarded(const QString& sql, std::source_location where, const std::function<void()>& call);
    bool identify(QString* error);
    bool identifyOnServer(QString* error);
    bool isWritable(QString* error);
    bool isWritableOnServer(QString* error);
    // Once connected: refuses what is not a writable book of ours, and upgrades an older one.
    bool admitOpenedBook(QString* error);
    bool upgrade(QString* error);
    void layOutBook();
    bool refuse(OpenFailure failure, const QString& reason, QString* error);
    // The upgrade steps, each bringing a book to the version in its comment.
    void addCustomerSearchNames();
    void addReportsIndex();
    void addReservationFigures();
    void addMakingTerminal();
    void addTableCombinations();
    void addDiningRules();
    void addChangeLog();
    void applyChangeContext();
    // On a file: a statement run outside a transaction is a change of its own.
    void countStep();
    void addGuestSearch();
    void addWaitlist();
    void addChangeLogStepIndex();

    QString m_connectionName;
    StoreLocation m_location;
    const SqlDialect* m_dialect = &SqlDialect::sqlite();
    OpenFailure m_openFailure = OpenFailure::None;
    int m_generation = 0;
    bool m_inTransaction = false;
    bool m_bounded = true;
    bool m_cut = false; // given up for want of an answer: opened again before the next statement
    class ServerRows* m_reading = nullptr; // a server pass (scan) handing its rows on
    ChangeContext m_change;
    ::sqlite3* m_sqlite = nullptr;
};

// Groups statements that belong together; rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db,
                         std::source_location where = std::source_location::current());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace mesalto
