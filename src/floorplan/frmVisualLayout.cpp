/*
 * Builds the picture-plan chooser: the plan picture is the canvas background, with a clickable
 * outline over each table's stored area coloured as free, booked or chosen. m_tables holds every
 * table PicturePlan::open returned, and one entry number indexes it, m_outlines and the toggle
 * callbacks; a table without an area stays in m_tables but gets no outline. OK hands the chosen
 * tables to TableAssignment::replace and keeps what was stored. When the picture cannot be loaded,
 * the dialog shrinks to a Cancel button and shows the missing-plan message once it is up.
 */
#include "floorplan/frmVisualLayout.h"

#include "configuration/GeneralSettings.h"
#include "configuration/TableCombinations.h"
#include "floorplan/FloorPlanWidget.h"
#include "floorplan/frmVisualLayout2.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenPanel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mesalto {

using PicturePlan::TwipsPerPixel;

frmVisualLayout::frmVisualLayout(Database& db, const AvailabilityRequest& request,
                                 const QString& bookFolder, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_request(request)
    , m_canvas(new FloorPlanWidget)
    , m_instructions(new QLabel(planChooserInstructions(), this)) {
    setObjectName(QStringLiteral("frmVisualLayout"));
    setWindowTitle(QStringLiteral("Visual Layout"));
    ScreenPanel::paintBackground(this, ScreenPanel::frameColour());

    m_instructions->setObjectName(QStringLiteral("lblInstructions"));
    m_instructions->setWordWrap(true);
    m_plan = m_canvas->makeScrollArea(this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_ok, &QPushButton::clicked, this, &frmVisualLayout::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_instructions);
    layout->addWidget(m_plan, 1);
    layout->addLayout(buttons);
    setTabOrder(m_ok, cancel);

    // Built after the layout so that a failure can hide the parts it filled.
    m_installed = build(bookFolder);
    if (!m_installed) {
        m_instructions->hide();
        m_plan->hide();
        m_ok->hide();
        // With OK hidden, Cancel becomes the default so Enter closes the dialog.
        cancel->setDefault(true);
        cancel->setFocus();
        resize(360, 120);
    }
}

// Loads the picture and the tables; false when the plan is not set up or its picture cannot
// be read.
bool frmVisualLayout::build(const QString& bookFolder) {
    const QString fileName = PicturePlan::pictureFileName(m_db);
    if (fileName.isEmpty())
        return false;
    const QString path = PicturePlan::picturePath(bookFolder, fileName);
    // An empty path gives a null pixmap, which fails like an unreadable file.
    const QPixmap picture = path.isEmpty() ? QPixmap() : FloorPlanWidget::readPicture(path);
    if (picture.isNull())
        return false;
    m_canvas->setBackground(picture);
    // Device-independent size, so a high-density picture is laid out at its logical size.
    const QSize pictureSize = picture.deviceIndependentSize().toSize();
    m_canvas->resize(pictureSize);

    // The picture with a margin, and never taller than the screen allows.
    QSize size(pictureSize.width() + 600 / TwipsPerPixel,
               pictureSize.height() + 2300 / TwipsPerPixel);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const int screenHeight = screen->availableSize().height();
        if (size.height() + 1000 / TwipsPerPixel > screenHeight)
            size.setHeight(screenHeight - 1000 / TwipsPerPixel);
        size.setWidth(qMin(size.width(), screen->availableSize().width()));
    }
    resize(size);

    m_tables = PicturePlan::open(m_db, m_request.reservationId, m_request.date, m_request.time,
                                 m_request.venueId, m_request.diningMinutes);
    QList<qint64> tableIds; // of the canvas's tables, in their order
    for (int entry = 0; entry < m_tables.size(); ++entry) {
        const PictureTable& t = m_tables.at(entry);
        // Skipped tables leave gaps in the entry numbers, so m_outlines is keyed by entry and
        // paintState tolerates a missing one.
        if (t.area.isNull())
            continue;
        PlanTableWidget* outline = m_canvas->addTable(PlanTableWidget::Mode::Outline);
        outline->setTable(t.name, t.covers);
        // Twips to pixels, the edges included.
        const QRect area(t.area.left() / TwipsPerPixel, t.area.top() / TwipsPerPixel,
                         t.area.width() / TwipsPerPixel + 1, t.area.height() / TwipsPerPixel + 1);
        outline->setGeometry(area);
        connect(outline, &PlanTableWidget::activated, this, [this, entry] { toggle(entry); });
        m_outlines.insert(entry, outline);
        // The ids follow the canvas's table order, so the groups match the outlines.
        tableIds << t.tableId;
        paintState(entry);
    }
    // The venue's saved combinations are framed together, as on the drawn plan.
    m_canvas->setGroups(TableCombinations::groupsAmong(m_db, m_request.venueId, tableIds));
    // A canvas pixel is scaled to twips to find the entry in m_tables, and the second callback
    // toggles the entry found.
    m_canvas->setHitTest(
        [this](QPoint pixel) {
            return PicturePlan::tableAt(m_tables, pixel * TwipsPerPixel);
        },
        [this](int entry) { toggle(entry); });
    if (!m_canvas->tables().isEmpty())
        m_canvas->tables().first()->setFocus();
    return true;
}

void frmVisualLayout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_told keeps a second show from repeating the message.
    if (m_installed || m_told)
        return;
    m_told = true;
    // Said once the window is up, so the message stands over the window it explains.
    QMetaObject::invokeMethod(
        this, [this] { Prompter::error(this, GeneralSettings::visualLayoutMissingMessage()); },
        Qt::QueuedConnection);
}

bool frmVisualLayout::showCustomerSearch() const {
    // True only after OK, for a new reservation, when at least one table was stored.
    return m_stored && m_request.newReservation && !m_storedTables.isEmpty();
}

void frmVisualLayout::toggle(int entry) {
    PictureTable& table = m_tables[entry];
    // A table that is not available can be neither chosen nor cleared.
    if (!table.available)
        return;
    table.selected = !table.selected;
    paintState(entry);
}

void frmVisualLayout::paintState(int entry) {
    PlanTableWidget* outline = m_outlines.value(entry);
    if (!outline)
        return;
    const PictureTable& t = m_tables.at(entry);
    // Chosen wins over free or booked.
    outline->setState(t.selected    ? PlanTableWidget::State::Chosen
                      : t.available ? PlanTableWidget::State::Free
                                    : PlanTableWidget::State::Booked);
}

void frmVisualLayout::store() {
    QList<TableAssignment::PickedTable> picked;
    for (const PictureTable& t : std::as_const(m_tables)) {
        if (t.selected)
            picked.append({t.tableId, t.name});
    }
    // Tested again as every chooser's tables are: another terminal may have taken one since
    // the plan opened.
    const TableAssignment::Result result = TableAssignment::replace(
        m_db, m_request.reservationId,
        {m_request.date, m_request.time,
         PicturePlan::planMinutes(m_db, m_request.diningMinutes).value_or(0),
         m_request.venueId},
        picked);
    // Each refused table gets its own message, and the dialog still accepts with whatever was
    // stored, even nothing.
    for (const TableAssignment::PickedTable& table : result.refused)
        Prompter::error(this, TableAssignment::refusedText(table.name));
    m_storedTables = result.stored;
    m_stored = true;
    accept();
}

} // namespace mesalto
