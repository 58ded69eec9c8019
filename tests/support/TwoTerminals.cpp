/*
 * Runs one attempt per round on two threads, each with its own connection, so both terminals act
 * on the book at the same moment.
 */
#include "support/TwoTerminals.h"

#include "data/Database.h"

#include <barrier>
#include <thread>

namespace mesalto::test {

QList<std::array<TwoTerminals::Outcome, 2>> TwoTerminals::race(const StoreLocation& book,
                                                               int rounds, const Attempt& attempt) {
    // Sized up front, each thread writing only its own slot, so the threads never write the same
    // entry.
    QList<std::array<Outcome, 2>> outcomes(rounds);
    std::barrier start(2);
    const auto terminal = [&](int which) {
        Database db;
        QString error;
        const bool opened = db.open(book, &error);
        for (int round = 0; round < rounds; ++round) {
            // Both threads wait here each round, even after a failed open, so the other is never
            // left waiting.
            start.arrive_and_wait();
            Outcome& outcome = outcomes[round][which];
            if (!opened) {
                outcome.failure = error;
                continue;
            }
            try {
                // Only a DbError is recorded as the round's failure.
                outcome = attempt(db, which, round);
            } catch (const DbError& e) {
                outcome.failure = e.message();
            }
        }
    };
    std::thread first(terminal, 0);
    std::thread second(terminal, 1);
    first.join();
    second.join();
    return outcomes;
}

} // namespace mesalto::test
