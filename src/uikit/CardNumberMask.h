#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;

namespace mesalto {

// Keeps a card-number box masked ("**** **** **** 1234"): the number itself stays out of the
// box, and so out of its copy, until "Show" reveals it, after the gate (the configuration
// password when one is set). A revealed number can be changed; it cannot be copied or cut.
// An empty box takes a new number as typed.
class CardNumberMask : public QObject {
    Q_OBJECT
public:
    // Adds the "Show" button (objectName: the box's name + "Show") beside the box, in the
    // caller's layout. gate returns true when the number may be shown.
    CardNumberMask(QLineEdit* box, QPushButton* show, std::function<bool()> gate);

    // Shows number masked (or the empty box).
    void setNumber(const QString& number);
    // The number the box stands for: the stored one while masked, else what is typed.
    QString number() const;
    bool isMasked() const { return m_masked; }
    // Reveals the number when the gate lets it; false when it stayed masked.
    bool reveal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMasked();

    QLineEdit* m_box;
    QPushButton* m_show;
    std::function<bool()> m_gate;
    QString m_number;
    bool m_masked = false;
};

} // namespace mesalto
