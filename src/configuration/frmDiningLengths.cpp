/*
 * Edits two lists, party-size bands and pace limits. Each is a QTableWidget whose every cell holds
 * an editor widget. addBand and addLimit build rows from stored or new values. bands and limits
 * read the rows back, turning "Every venue", "Every period" and a zero upper bound into empty
 * optionals. save checks the bands, then the limits, and replaces both in one transaction before
 * accepting; Cancel writes nothing.
 */
#include "configuration/frmDiningLengths.h"

#include "configuration/GeneralSettings.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Column indexes; each order must match the header list that the constructor passes to grid.
enum BandColumn { BandVenue, BandPeriod, BandFrom, BandTo, BandLength };
enum LimitColumn { LimitVenue, LimitPeriod, LimitQuarter, LimitHour };

// Builds an empty table with one column per header. Whole rows are selected, one at a time, and
// columns are sized to their contents while the last one fills the rest.
QTableWidget* grid(const QString& name, const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(twipsToPixels(8400), twipsToPixels(2200));
    return table;
}

// Ranges from minimum to 9999, so larger stored values are clamped. At the minimum the box shows
// none in place of the number, which lets a minimum of 0 read as "no value".
QSpinBox* spin(int minimum, int value, const QString& none, const QString& name) {
    auto* box = new QSpinBox;
    box->setRange(minimum, 9999);
    box->setSpecialValueText(none);
    box->setValue(value);
    box->setAccessibleName(name);
    return box;
}

// Gives null when the cell holds no widget of type T. The callers dereference it at once, so every
// cell must have been filled by addBand or addLimit.
template <class T> T* cell(const QTableWidget* table, int row, int column) {
    return qobject_cast<T*>(table->cellWidget(row, column));
}

// "Every venue" carries a null QVariant, read here as no venue.
std::optional<qint64> venueOf(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    return data.isNull() ? std::nullopt : std::optional<qint64>(data.toLongLong());
}

// "Every period" carries -1, which is read as no period; the other items carry the period's
// integer value.
std::optional<ServicePeriods::Period> periodOf(const QComboBox* combo) {
    const int value = combo->currentData().toInt();
    return value < 0 ? std::nullopt : std::optional(ServicePeriods::Period(value));
}

} // namespace

frmDiningLengths::frmDiningLengths(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_bands(
          grid(QStringLiteral("grdBands"),
               {QStringLiteral("Venue"), QStringLiteral("Period"), QStringLiteral("Covers from"),
                QStringLiteral("to"), QStringLiteral("Dining length")},
               this))
    , m_limits(grid(QStringLiteral("grdPaceLimits"),
                    {QStringLiteral("Venue"), QStringLiteral("Period"),
                     QStringLiteral("Covers per quarter hour"), QStringLiteral("Covers per hour")},
                    this)) {
    setObjectName(QStringLiteral("frmDiningLengths"));
    setWindowTitle(QStringLiteral("Dining Lengths and Pacing"));
    // Venues are read once, before any row is built, because every venue combo is filled from
    // m_venues.
    QSqlQuery venues = db.exec(QStringLiteral("SELECT ID, Name FROM Venue ORDER BY ID"));
    while (venues.next())
        m_venues.append({venues.value(0).toLongLong(), venues.value(1).toString()});

    auto* intro = new QLabel(
        QStringLiteral("A booking's dining length follows its party size: set a band of covers "
                       "(\"and more\" for the largest parties) and its length, for every venue "
                       "and period or for one only. Without a band every booking has the "
                       "average dining length of General Settings.\n"
                       "A pace limit warns when too many covers start in one quarter hour or "
                       "one hour; staff may still book over it."),
        this);
    intro->setWordWrap(true);
    auto* bandsCaption = new QLabel(QStringLiteral("Party-size &bands:"), this);
    setListCaption(bandsCaption, m_bands);
    auto* limitsCaption = new QLabel(QStringLiteral("&Pace limits:"), this);
    setListCaption(limitsCaption, m_limits);

    auto* addBandButton = new QPushButton(QStringLiteral("&Add Band"), this);
    addBandButton->setObjectName(QStringLiteral("cmdAddBand"));
    auto* removeBand = new QPushButton(QStringLiteral("&Remove Band"), this);
    removeBand->setObjectName(QStringLiteral("cmdRemoveBand"));
    auto* addLimitButton = new QPushButton(QStringLiteral("Add L&imit"), this);
    addLimitButton->setObjectName(QStringLiteral("cmdAddLimit"));
    auto* removeLimit = new QPushButton(QStringLiteral("Remo&ve Limit"), this);
    removeLimit->setObjectName(QStringLiteral("cmdRemoveLimit"));
    for (QPushButton* button : {addBandButton, removeBand, addLimitButton, removeLimit})
        button->setAutoDefault(false);

    connect(addBandButton, &QPushButton::clicked, this, [this] {
        // A new band starts after the largest party of the bands above it.
        DiningLengths::Band band;
        const QList<DiningLengths::Band> current = bands();
        for (const DiningLengths::Band& b : current)
            band.fromCovers = std::max(band.fromCovers, b.toCovers.value_or(b.fromCovers) + 1);
        // A length not among the dining lengths falls back to the first entry in addBand.
        band.minutes = 120;
        addBand(band);
        m_bands->setFocus();
    });
    connect(addLimitButton, &QPushButton::clicked, this, [this] {
        KitchenPace::Limit limit;
        limit.perQuarter = 10;
        addLimit(limit);
        m_limits->setFocus();
    });
    connect(removeBand, &QPushButton::clicked, this, [this] { removeRow(m_bands); });
    connect(removeLimit, &QPushButton::clicked, this, [this] { removeRow(m_limits); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(intro, 0, 0, 1, 2);
    layout->addWidget(bandsCaption, 1, 0, 1, 2);
    layout->addWidget(m_bands, 2, 0, 3, 1);
    layout->addWidget(addBandButton, 2, 1);
    layout->addWidget(removeBand, 3, 1);
    layout->addWidget(limitsCaption, 5, 0, 1, 2);
    layout->addWidget(m_limits, 6, 0, 3, 1);
    layout->addWidget(addLimitButton, 6, 1);
    layout->addWidget(removeLimit, 7, 1);
    layout->setRowStretch(4, 1);
    layout->setRowStretch(8, 1);
    layout->addWidget(OkCancelButtons(this, [this] { save(); }), 9, 0, 1, 2);

    for (const DiningLengths::Band& band : DiningLengths::load(db))
        addBand(band);
    for (const KitchenPace::Limit& limit : KitchenPace::load(db))
        addLimit(limit);
    // addBand and addLimit leave their last row current, so the first band is made current again
    // when there is one.
    m_bands->setCurrentCell(m_bands->rowCount() > 0 ? 0 : -1, 0);
    addBandButton->setFocus();
}

// Items are "Every venue" followed by m_venues in ID order. The combo has no parent until
// setCellWidget takes it into the table.
QWidget* frmDiningLengths::venueCombo(std::optional<qint64> venueId, const QString& name) {
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("Every venue"), QVariant());
    for (const auto& [id, venueName] : m_venues)
        combo->addItem(venueName, id);
    if (venueId)
        SelectCombo_ItemData(combo, *venueId);
    combo->setAccessibleName(name);
    return combo;
}

QWidget* frmDiningLengths::periodCombo(std::optional<ServicePeriods::Period> period,
                                       const QString& name) {
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("Every period"), -1);
    for (int p = ServicePeriods::Breakfast; p <= ServicePeriods::Dinner; ++p)
        combo->addItem(ServicePeriods::periodName(ServicePeriods::Period(p)), p);
    // Index 0 is "Every period", so a period sits one place later; this matches the loop above,
    // which adds periods in value order from Breakfast.
    combo->setCurrentIndex(period ? int(*period) + 1 : 0);
    combo->setAccessibleName(name);
    return combo;
}

void frmDiningLengths::addBand(const DiningLengths::Band& band) {
    const int row = m_bands->rowCount();
    m_bands->insertRow(row);
    // n is the row's 1-based number for accessible names; it is not renewed when an earlier row is
    // removed.
    const QString n = QString::number(row + 1);
    m_bands->setCellWidget(row, BandVenue,
                           venueCombo(band.venueId, QStringLiteral("Venue of band ") + n));
    m_bands->setCellWidget(row, BandPeriod,
                           periodCombo(band.period, QStringLiteral("Period of band ") + n));
    m_bands->setCellWidget(row, BandFrom,
                           spin(1, band.fromCovers, {}, QStringLiteral("Covers from, band ") + n));
    // 0 reads "and more": the band holds every larger party.
    m_bands->setCellWidget(row, BandTo,
                           spin(0, band.toCovers.value_or(0), QStringLiteral("and more"),
                                QStringLiteral("Covers to, band ") + n));
    auto* length = new QComboBox;
    for (const auto& [text, minutes] : GeneralSettings::dineLengths())
        length->addItem(text, minutes);
    // findData gives -1 for a length not in the list, and std::max turns that into the first
    // entry.
    length->setCurrentIndex(std::max(0, length->findData(band.minutes)));
    length->setAccessibleName(QStringLiteral("Dining length of band ") + n);
    m_bands->setCellWidget(row, BandLength, length);
    // The new row becomes current so that Remove Band acts on it straight away.
    m_bands->setCurrentCell(row, BandVenue);
}

void frmDiningLengths::addLimit(const KitchenPace::Limit& limit) {
    const int row = m_limits->rowCount();
    m_limits->insertRow(row);
    const QString n = QString::number(row + 1);
    m_limits->setCellWidget(row, LimitVenue,
                            venueCombo(limit.venueId, QStringLiteral("Venue of limit ") + n));
    m_limits->setCellWidget(row, LimitPeriod,
                            periodCombo(limit.period, QStringLiteral("Period of limit ") + n));
    m_limits->setCellWidget(row, LimitQuarter,
                            spin(0, limit.perQuarter, QStringLiteral("none"),
                                 QStringLiteral("Covers per quarter hour, limit ") + n));
    m_limits->setCellWidget(row, LimitHour,
                            spin(0, limit.perHour, QStringLiteral("none"),
                                 QStringLiteral("Covers per hour, limit ") + n));
    m_limits->setCurrentCell(row, LimitVenue);
}

QList<DiningLengths::Band> frmDiningLengths::bands() const {
    QList<DiningLengths::Band> out;
    for (int row = 0; row < m_bands->rowCount(); ++row) {
        DiningLengths::Band band;
        band.venueId = venueOf(cell<QComboBox>(m_bands, row, BandVenue));
        band.period = periodOf(cell<QComboBox>(m_bands, row, BandPeriod));
        band.fromCovers = cell<QSpinBox>(m_bands, row, BandFrom)->value();
        const int to = cell<QSpinBox>(m_bands, row, BandTo)->value();
        // A value of 0 leaves toCovers empty, the open "and more" band.
        if (to > 0)
            band.toCovers = to;
        band.minutes = cell<QComboBox>(m_bands, row, BandLength)->currentData().toInt();
        out.append(band);
    }
    return out;
}

QList<KitchenPace::Limit> frmDiningLengths::limits() const {
    QList<KitchenPace::Limit> out;
    for (int row = 0; row < m_limits->rowCount(); ++row) {
        KitchenPace::Limit limit;
        limit.venueId = venueOf(cell<QComboBox>(m_limits, row, LimitVenue));
        limit.period = periodOf(cell<QComboBox>(m_limits, row, LimitPeriod));
        limit.perQuarter = cell<QSpinBox>(m_limits, row, LimitQuarter)->value();
        limit.perHour = cell<QSpinBox>(m_limits, row, LimitHour)->value();
        out.append(limit);
    }
    return out;
}

// Removes the table's current row, or reports an error when no row is current.
void frmDiningLengths::removeRow(QTableWidget* table) {
    const int row = table->currentRow();
    if (row < 0) {
        Prompter::error(this, QStringLiteral("Select the row to remove first."));
        return;
    }
    table->removeRow(row);
    table->setFocus();
}

void frmDiningLengths::save() {
    const QList<DiningLengths::Band> newBands = bands();
    const QList<KitchenPace::Limit> newLimits = limits();
    // Bands are checked first, and limits only when the bands pass, so one problem is reported at
    // a time. For example, "Bands overlap" is shown as "Party-size bands, bands overlap".
    QString problem = DiningLengths::problemWith(newBands);
    QTableWidget* wrong = m_bands;
    if (problem.isEmpty()) {
        problem = KitchenPace::problemWith(newLimits);
        wrong = m_limits;
    }
    if (!problem.isEmpty()) {
        Prompter::error(this, (wrong == m_bands ? QStringLiteral("Party-size bands, ")
                                                : QStringLiteral("Pace limits, ")) +
                                  problem.left(1).toLower() + problem.mid(1));
        wrong->setFocus();
        return;
    }
    // commit is reached only when both replace calls return. A DbError skips it, shows the message
    // and keeps the dialog open with its rows.
    try {
        Transaction transaction(m_db);
        DiningLengths::replace(m_db, newBands);
        KitchenPace::replace(m_db, newLimits);
        transaction.commit();
    } catch (const DbError& e) {
        Prompter::error(this,
                        QStringLiteral("The dining lengths could not be stored: ") + e.message());
        return;
    }
    accept();
}

} // namespace mesalto
