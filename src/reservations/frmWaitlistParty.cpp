/*
 * Collects a walk-in party for a venue's waitlist and proposes a quoted wait. Each change of party
 * size calls offerQuote, which asks Waitlist for the next table that seats the party and shows
 * when it is free. It also copies the minutes until then into the quote, until the user sets the
 * quote by hand. findCustomer fills name and phone from a chosen customer, party() gathers the
 * fields with the venue and customer id, and store validates, adds the party and keeps its id.
 */
#include "reservations/frmWaitlistParty.h"

#include "customers/frmCustomerSearch.h"
#include "data/Database.h"
#include "data/TextLength.h"
#include "reservations/ReservationEntryCustomer.h"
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

frmWaitlistParty::frmWaitlistParty(Database& db, qint64 venueId, const QString& coverName,
                                   QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_venueId(venueId)
    , m_name(new QLineEdit(this))
    , m_covers(new QSpinBox(this))
    , m_phone(new QLineEdit(this))
    , m_quote(new QSpinBox(this))
    , m_notes(new QLineEdit(this))
    , m_nextTable(new QLabel(this)) {
    setObjectName(QStringLiteral("frmWaitlistParty"));
    setWindowTitle(QStringLiteral("Add to Waitlist"));

    m_name->setObjectName(QStringLiteral("txtWaitlistName"));
    m_name->setMaxLength(int(Waitlist::MaxNameLength));
    auto* find = new QPushButton(QStringLiteral("&Find Customer..."), this);
    find->setObjectName(QStringLiteral("cmdWaitlistFindCustomer"));
    find->setAutoDefault(false);
    m_covers->setObjectName(QStringLiteral("spnWaitlistCovers"));
    m_covers->setRange(1, Waitlist::MaxCovers);
    // The party size defaults to 2. This setValue runs before the valueChanged connection, so
    // offerQuote is called explicitly at the end of the constructor.
    m_covers->setValue(2);
    m_phone->setObjectName(QStringLiteral("txtWaitlistPhone"));
    m_phone->setMaxLength(int(Waitlist::MaxPhoneLength));
    m_quote->setObjectName(QStringLiteral("spnWaitlistQuote"));
    // The quote runs from 0 to MaxQuoteMinutes in 5-minute steps. An offered value above the
    // maximum is clamped by the spin box.
    m_quote->setRange(0, Waitlist::MaxQuoteMinutes);
    m_quote->setSingleStep(5);
    m_quote->setSuffix(QStringLiteral(" min"));
    m_notes->setObjectName(QStringLiteral("txtWaitlistNotes"));
    m_notes->setMaxLength(int(TextLength::FieldLimit));
    m_nextTable->setObjectName(QStringLiteral("lblWaitlistNextTable"));
    m_nextTable->setWordWrap(true);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(find);
    auto* form = new QFormLayout;
    const auto caption = [this](const QString& text, QWidget* buddy, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setBuddy(buddy);
        return label;
    };
    form->addRow(caption(QStringLiteral("&Name:"), m_name, QStringLiteral("lblWaitlistName")),
                 nameRow);
    form->addRow(caption(QStringLiteral("Party si&ze (%1s):").arg(coverName), m_covers,
                         QStringLiteral("lblWaitlistCovers")),
                 m_covers);
    form->addRow(caption(QStringLiteral("&Phone:"), m_phone, QStringLiteral("lblWaitlistPhone")),
                 m_phone);
    form->addRow(caption(QStringLiteral("&Quoted wait:"), m_quote,
                         QStringLiteral("lblWaitlistQuote")),
                 m_quote);
    // This row has no caption, so the next-table text sits under the quote field.
    form->addRow(QString(), m_nextTable);
    form->addRow(caption(QStringLiteral("No&tes:"), m_notes, QStringLiteral("lblWaitlistNotes")),
                 m_notes);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, [this] { store(); }));
    setMinimumWidth(420);

    setTabOrder(m_name, find);
    setTabOrder(find, m_covers);
    setTabOrder(m_covers, m_phone);
    setTabOrder(m_phone, m_quote);
    setTabOrder(m_quote, m_notes);

    connect(find, &QPushButton::clicked, this, &frmWaitlistParty::findCustomer);
    // A name typed over is another guest than the one found.
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_customerId = -1; });
    connect(m_covers, &QSpinBox::valueChanged, this, [this] { offerQuote(); });
    // Changes made by offerQuote run with m_offering set and do not count. Only a user's change
    // sets m_quoteTyped, which stops later automatic quotes.
    connect(m_quote, &QSpinBox::valueChanged, this, [this] {
        if (!m_offering)
            m_quoteTyped = true;
    });
    offerQuote();
    m_name->setFocus();
}

Waitlist::NewParty frmWaitlistParty::party() const {
    Waitlist::NewParty p;
    p.venueId = m_venueId;
    p.customerId = m_customerId;
    p.name = m_name->text();
    p.covers = m_covers->value();
    p.phone = m_phone->text();
    p.notes = m_notes->text();
    p.quotedMinutes = m_quote->value();
    return p;
}

void frmWaitlistParty::findCustomer() {
    frmCustomerSearch search(m_db, m_name->text(), this,
                             frmCustomerSearch::WhenNoneChosen::ChooseNothing);
    search.exec();
    if (!search.customerChosen())
        return;
    const std::optional<CustomerRecord> customer =
        ReservationEntryCustomer::load(m_db, search.customerId());
    if (!customer)
        return;
    QString name = QString(customer->firstName + u' ' + customer->lastName).trimmed();
    if (name.isEmpty())
        name = customer->businessName;
    m_name->setText(TextLength::cut(name, Waitlist::MaxNameLength));
    // Unlike the name, the phone is replaced only when the customer has a phone or mobile;
    // otherwise whatever was typed stays.
    if (!customer->phone.isEmpty())
        m_phone->setText(customer->phone);
    else if (!customer->mobile.isEmpty())
        m_phone->setText(customer->mobile);
    m_customerId = search.customerId();
    m_covers->setFocus();
}

// With no table for the party, only the label changes and the quote keeps its value. Otherwise
// offered is Waitlist::quoteUntil(next->from, now). At 0 the label says the table is free now; any
// other value shows the time it is free from.
void frmWaitlistParty::offerQuote() {
    const QDateTime now = Clock::now();
    const std::optional<NextFreeTable::Found> next =
        Waitlist::nextTableAtTheEnd(m_db, m_venueId, m_covers->value(), now);
    if (!next) {
        m_nextTable->setText(QStringLiteral("No table of this venue seats the party."));
        return;
    }
    const int offered = Waitlist::quoteUntil(next->from, now);
    m_nextTable->setText(offered == 0 ? QStringLiteral("Table %1 is free now.").arg(next->tables)
                                      : QStringLiteral("Table %1 is free from %2.")
                                            .arg(next->tables,
                                                 DateFormats::hourMinute12(next->from.time())));
    // Once the user has set the quote, size changes still update the label but leave the quote
    // alone.
    if (m_quoteTyped)
        return;
    // setValue emits valueChanged at once, so the flag has to wrap it for the quote handler to
    // tell this change from a user's.
    m_offering = true;
    m_quote->setValue(offered);
    m_offering = false;
}

void frmWaitlistParty::store() {
    const Waitlist::NewParty p = party();
    const QString problem = Waitlist::problemWith(p);
    if (!problem.isEmpty()) {
        Prompter::error(this, problem);
        // Focus goes to the field behind the message: the name, the party size, or the quote for
        // any other problem.
        if (problem == Waitlist::NoNameMessage)
            m_name->setFocus();
        else if (problem == Waitlist::CoversMessage)
            m_covers->setFocus();
        else
            m_quote->setFocus();
        return;
    }
    // partyId is set only here, after validation passed.
    m_partyId = Waitlist::add(m_db, p, Clock::now());
    accept();
}

} // namespace mesalto
