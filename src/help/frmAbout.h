#pragma once

#include <QDialog>

namespace mesalto {

// "About": who makes the program, its version and a way to the maker's web site and to the
// system's own information program.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString versionText(); // "Version 2.7.0", from the build

private:
    void startSystemInfo();
};

} // namespace mesalto
