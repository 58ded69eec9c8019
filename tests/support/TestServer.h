#pragma once

#include "data/StoreLocation.h"

#include <QString>

namespace mesalto::test {

// The throwaway PostgreSQL cluster of the test run (scripts/test-server), found through
// MESALTO_TEST_PGHOST (its socket folder) and MESALTO_TEST_PGPORT; tests log in as
// MESALTO_TEST_PGUSER, "postgres" unless set.
namespace TestServer {

// Whether a cluster is set and answers.
bool available();
// Whether the test run asks for every tool, the cluster among them (scripts/test): a suite
// that needs the server then fails without one rather than skip.
bool required();
// A new, empty database of its own on the cluster.
StoreLocation freshDatabase();
// Removes a database made by freshDatabase(), with whatever connections it still has.
void dropDatabase(const StoreLocation& location);
// Whether this run builds TestBook's book on the server (MESALTO_TEST_STORE=server).
bool storeIsServer();

} // namespace TestServer
} // namespace mesalto::test

// Skips the test when no cluster is there, or fails it when the run requires one.
#define MESALTO_REQUIRE_SERVER()                                                                  \
    do {                                                                                          \
        if (!mesalto::test::TestServer::available()) {                                            \
            if (mesalto::test::TestServer::required())                                             \
                QFAIL("no PostgreSQL test cluster (MESALTO_TEST_PGHOST) answers");                 \
            QSKIP("no PostgreSQL test cluster (set MESALTO_TEST_PGHOST; see scripts/test-server)"); \
        }                                                                                         \
    } while (false)
