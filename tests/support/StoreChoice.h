#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QtTest>

namespace mesalto::test {

// Builds the test books made during its lifetime on a file or on the test cluster (see
// TestBook), whatever the run chose.
class StoreChoice {
public:
    explicit StoreChoice(bool server)
        : m_saved(qgetenv("MESALTO_TEST_STORE")) {
        qputenv("MESALTO_TEST_STORE", server ? "server" : "file");
    }
    ~StoreChoice() { qputenv("MESALTO_TEST_STORE", m_saved); }
    StoreChoice(const StoreChoice&) = delete;
    StoreChoice& operator=(const StoreChoice&) = delete;

    // The rows "file" and "server" of a test's data, column "server".
    static void addRows() {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }

private:
    QByteArray m_saved;
};

} // namespace mesalto::test
