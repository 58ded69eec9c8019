#pragma once

#include "reservations/ReservationEntry.h"

#include <QDate>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// What the parts of the reservation-entry screen share: the screen is built in
// ReservationEntryScreen.cpp from its details panel (…Details.cpp), its customer panel
// (…Customer.cpp), its commands (…Commands.cpp) and its following of other terminals
// (…Following.cpp).
namespace mesalto::EntryScreenParts {

// The date a cleared date field shows (Delete on the confirmed date).
inline const QDate BlankDate(1900, 1, 1);

QLineEdit* lineEdit(QWidget* parent, const char* name, qsizetype maxLength = 0);
QComboBox* combo(QWidget* parent, const char* name);
QLabel* boldLabel(const QString& text, QWidget* parent);
void fillChoices(QComboBox* box, const QList<ReservationEntry::Choice>& choices);

} // namespace mesalto::EntryScreenParts
