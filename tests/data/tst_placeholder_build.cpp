/*
 * Builds and runs an empty Qt test whose only slot passes.
 */
#include <QtTest>
class tst_placeholder_build : public QObject { Q_OBJECT private Q_SLOTS: void ok() {} };
QTEST_MAIN(tst_placeholder_build)
#include "tst_placeholder_build.moc"
