#pragma once

#include "availability/TableAssignment.h"
#include "data/StoreLocation.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace mesalto {
class Database;
}

namespace mesalto::test {

// Two terminals, each with its own connection to the same book, run their attempt of each
// round at the same moment. A connection that cannot be opened, or a DbError out of an
// attempt, becomes that round's failure.
class TwoTerminals {
public:
    // What one terminal saw in one round.
    struct Outcome {
        int stored = 0;
        int refused = 0;
        QString failure;
    };
    // A table assignment's outcome: the tables it stored and those it was refused.
    static Outcome outcomeOf(const TableAssignment::Result& result) {
        return {int(result.stored.size()), int(result.refused.size()), {}};
    }
    using Attempt = std::function<Outcome(Database& db, int terminal, int round)>;

    static QList<std::array<Outcome, 2>> race(const StoreLocation& book, int rounds,
                                              const Attempt& attempt);
};

} // namespace mesalto::test
