/*
 * Collects the guest's details for a standby request whose venue, time and length the caller
 * fixes. The incoming request is kept in m_request. The form edits name, party size, phone and
 * notes, and request() lays those over the kept fields. findCustomer fills the name and phone from
 * a chosen customer and remembers its id, which a typed change of the name clears. store validates
 * with Standby::problemWith, adds the request and keeps its id before accepting.
 */
#include "reservations/frmStandbyRequest.h"

#include "customers/frmCustomerSearch.h"
#include "data/TextLength.h"
#include "reservations/ReservationEntryCustomer.h"
#include "reservations/Waitlist.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/DialogButtons.h"
#include "uikit/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mesalto {

frmStandbyRequest::frmStandbyRequest(Database& db, const Standby::NewRequest& request,
                                     const QString& coverName, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_request(request)
    , m_name(new QLineEdit(request.name, this))
    , m_covers(new QSpinBox(this))
    , m_phone(new QLineEdit(request.phone, this))
    , m_notes(new QLineEdit(request.notes, this)) {
    setObjectName(QStringLiteral("frmStandbyRequest"));
    setWindowTitle(QStringLiteral("Put on Standby"));

    auto* when = new QLabel(
        QStringLiteral("No table is free for this time. The request goes on the standby list "
                       "for %1 at %2 (%3 minutes); when a table comes free that day it is offered "
                       "for booking.")
            .arg(QLocale().toString(request.requestedAt.date(), QStringLiteral("dddd d MMMM yyyy")),
                 DateFormats::hourMinute12(request.requestedAt.time()))
            .arg(request.diningMinutes),
        this);
    when->setObjectName(QStringLiteral("lblStandbyWhen"));
    when->setWordWrap(true);

    m_name->setObjectName(QStringLiteral("txtStandbyName"));
    m_name->setMaxLength(int(Waitlist::MaxNameLength));
    auto* find = new QPushButton(QStringLiteral("&Find Customer..."), this);
    find->setObjectName(QStringLiteral("cmdStandbyFindCustomer"));
    find->setAutoDefault(false);
    m_covers->setObjectName(QStringLiteral("spnStandbyCovers"));
    m_covers->setRange(1, Waitlist::MaxCovers);
    // Party size is clamped into 1..Waitlist::MaxCovers. A request with 0 covers shows 1, and one
    // above the maximum shows the maximum.
    m_covers->setValue(qBound(1, request.covers, Waitlist::MaxCovers));
    m_phone->setObjectName(QStringLiteral("txtStandbyPhone"));
    m_phone->setMaxLength(int(Waitlist::MaxPhoneLength));
    m_notes->setObjectName(QStringLiteral("txtStandbyNotes"));
    m_notes->setMaxLength(int(TextLength::FieldLimit));

    const auto caption = [this](const QString& text, QWidget* buddy, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setBuddy(buddy);
        return label;
    };
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(find);
    auto* form = new QFormLayout;
    form->addRow(caption(QStringLiteral("&Name:"), m_name, QStringLiteral("lblStandbyName")),
                 nameRow);
    form->addRow(caption(QStringLiteral("Party si&ze (%1s):").arg(coverName), m_covers,
                         QStringLiteral("lblStandbyCovers")),
                 m_covers);
    form->addRow(caption(QStringLiteral("&Phone:"), m_phone, QStringLiteral("lblStandbyPhone")),
                 m_phone);
    form->addRow(caption(QStringLiteral("No&tes:"), m_notes, QStringLiteral("lblStandbyNotes")),
                 m_notes);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(when);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, [this] { store(); }));
    setMinimumWidth(440);

    setTabOrder(m_name, find);
    setTabOrder(find, m_covers);
    setTabOrder(m_covers, m_phone);
    setTabOrder(m_phone, m_notes);

    connect(find, &QPushButton::clicked, this, &frmStandbyRequest::findCustomer);
    // textEdited fires only on typing, not on setText. findCustomer's own setText therefore keeps
    // the id it stores, while any typed change resets customerId to -1.
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_request.customerId = -1; });
    m_name->setFocus();
}

// Venue, time, length and customer id pass through from m_request unchanged; only the four edited
// fields are read from the widgets.
Standby::NewRequest frmStandbyRequest::request() const {
    Standby::NewRequest r = m_request;
    r.name = m_name->text();
    r.covers = m_covers->value();
    r.phone = m_phone->text();
    r.notes = m_notes->text();
    return r;
}

void frmStandbyRequest::findCustomer() {
    frmCustomerSearch search(m_db, m_name->text(), this,
                             frmCustomerSearch::WhenNoneChosen::ChooseNothing);
    search.exec();
    if (!search.customerChosen())
        return;
    const std::optional<CustomerRecord> customer =
        ReservationEntryCustomer::load(m_db, search.customerId());
    if (!customer)
        return;
    // First and last name are joined by a space and trimmed, so a customer with neither falls back
    // to the business name. The result is cut to MaxNameLength. The phone field then takes the
    // phone, else the mobile, even when the mobile is empty too.
    QString name = QString(customer->firstName + u' ' + customer->lastName).trimmed();
    if (name.isEmpty())
        name = customer->businessName;
    m_name->setText(TextLength::cut(name, Waitlist::MaxNameLength));
    m_phone->setText(!customer->phone.isEmpty() ? customer->phone : customer->mobile);
    m_request.customerId = search.customerId();
    m_covers->setFocus();
}

void frmStandbyRequest::store() {
    const Standby::NewRequest r = request();
    const QString problem = Standby::problemWith(r);
    if (!problem.isEmpty()) {
        Prompter::error(this, problem);
        (problem == Standby::NoNameMessage ? static_cast<QWidget*>(m_name) : m_covers)
            ->setFocus();
        return;
    }
    // The request is stamped with Clock::now(). requestId stays 0 unless this line runs.
    m_requestId = Standby::add(m_db, r, Clock::now());
    accept();
}

} // namespace mesalto
