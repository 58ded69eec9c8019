#pragma once

#include <QDialog>

class QLineEdit;

namespace mesalto {

// Edit, "Who Is Working...": the name of the person at this terminal, written with every
// change they make to a booking.
class frmWhoIsWorking : public QDialog {
    Q_OBJECT
public:
    frmWhoIsWorking(const QString& current, QWidget* parent = nullptr);
    QString name() const;

    static constexpr const char* EmptyMessage =
        "Please type the name of the person working at this terminal.";

private:
    QLineEdit* m_name;
};

} // namespace mesalto
