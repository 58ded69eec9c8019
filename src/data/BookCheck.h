#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QThread;

namespace mesalto {

// Checks a book file on a connection of its own, read-only, in the calling thread: whether
// it is a reservation book at all, and whether every page of it can be read.
namespace BookCheck {

struct Result {
    bool isBook = false;
    bool newer = false;   // written by a newer version of the program
    QStringList problems; // empty when the book is sound
    bool sound() const { return isBook && !newer && problems.isEmpty(); }
};

// yieldToWriters: give way to a change waiting for the check's read lock (the check starts
// again once the change is through); for a check of the book in use, in the background.
Result inspect(const QString& filePath, bool yieldToWriters = false);

// Called when a change to the book waits for a lock: a yielding check stops reading at once.
void yieldToWriters();

} // namespace BookCheck

// Runs BookCheck::inspect in a worker thread, so the window stays responsive while a large
// book is read; finished() arrives in the thread that started it.
class BackgroundBookCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundBookCheck(QObject* parent = nullptr);
    ~BackgroundBookCheck() override; // waits for a check still running

    void start(const QString& filePath);
    bool isRunning() const;

Q_SIGNALS:
    void finished(const mesalto::BookCheck::Result& result);

private:
    QThread* m_thread = nullptr;
};

} // namespace mesalto
