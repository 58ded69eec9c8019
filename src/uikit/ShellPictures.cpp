/*
 * Draws the shell's pictures with QPainter at run time. Every shape is placed and sized as a
 * fraction of the target rectangle, so one routine serves every size. toolbarIcon renders a key at
 * four square sizes through drawn, which maps each key to one or two drawing helpers and falls
 * back to the calendar for any unknown key. splashPicture paints one scene at the requested size,
 * and windowIcon loads a resource file instead of drawing.
 */
#include "uikit/ShellPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace mesalto::ShellPictures {

namespace {

// These are the palette shared by all pictures. Accent has the same RGB as ScreenPanel's
// background colour.
const QColor Ink(38, 61, 97);
const QColor Paper(250, 250, 245);
const QColor Accent(82, 143, 204);
const QColor Warm(214, 120, 58);

// The day sheet: a calendar page with ruled lines.
void drawCalendar(QPainter& p, const QRectF& r) {
    // The pen width scales with the picture; at 32 px it is 2 px.
    p.setPen(QPen(Ink, r.width() / 16));
    p.setBrush(Paper);
    // The page is inset 10% at the sides, 15% at the top and 5% at the bottom. The Accent header
    // band drawn next starts at the same top-left corner and is 18% tall.
    p.drawRoundedRect(
        r.adjusted(r.width() * 0.1, r.height() * 0.15, -r.width() * 0.1, -r.height() * 0.05),
        r.width() * 0.06, r.width() * 0.06);
    p.setBrush(Accent);
    p.drawRect(QRectF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.15, r.width() * 0.8,
                      r.height() * 0.18));
    p.setPen(QPen(Ink, r.width() / 20, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // The three ruled lines sit at 48%, 62% and 76% of the height, each spanning the middle
        // half of the width.
        const qreal y = r.top() + r.height() * (0.48 + 0.14 * i);
        p.drawLine(QPointF(r.left() + r.width() * 0.25, y),
                   QPointF(r.right() - r.width() * 0.25, y));
    }
    // Two binding rings at 30% and 70% of the width run from 8% to 22% of the height, crossing the
    // page's top edge at 15%.
    for (qreal x : {0.3, 0.7})
        p.drawLine(QPointF(r.left() + r.width() * x, r.top() + r.height() * 0.08),
                   QPointF(r.left() + r.width() * x, r.top() + r.height() * 0.22));
}

// This draws a Warm disc of radius size with a white cross whose arms reach 0.55 × size each way
// from the centre, with no outline.
void drawPlus(QPainter& p, const QPointF& centre, qreal size) {
    p.setPen(Qt::NoPen);
    p.setBrush(Warm);
    p.drawEllipse(centre, size, size);
    p.setPen(QPen(Qt::white, size / 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPointF(size * 0.55, 0), centre + QPointF(size * 0.55, 0));
    p.drawLine(centre - QPointF(0, size * 0.55), centre + QPointF(0, size * 0.55));
}

// The head is a circle of radius 0.22 × size centred 0.35 × size above at. The shoulders are a
// cubic curve from 0.45 × size below at on one side to the other, closed along the bottom into a
// filled half-dome.
void drawPerson(QPainter& p, const QPointF& at, qreal size, const QColor& colour) {
    p.setPen(QPen(Ink, size / 10));
    p.setBrush(colour);
    p.drawEllipse(at + QPointF(0, -size * 0.35), size * 0.22, size * 0.22);
    QPainterPath body;
    body.moveTo(at + QPointF(-size * 0.4, size * 0.45));
    body.cubicTo(at + QPointF(-size * 0.4, -size * 0.1), at + QPointF(size * 0.4, -size * 0.1),
                 at + QPointF(size * 0.4, size * 0.45));
    body.closeSubpath();
    p.drawPath(body);
}

void drawChart(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Ink, r.width() / 16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + r.width() * 0.12, r.top() + r.height() * 0.1),
               QPointF(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.1));
    p.drawLine(QPointF(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.1),
               QPointF(r.right() - r.width() * 0.08, r.bottom() - r.height() * 0.1));
    // The bars are 15% wide and step 1.3 bar widths apart, so they start at 20%, 39.5%, 59% and
    // 78.5% of the width.
    const qreal heights[] = {0.35, 0.6, 0.45, 0.75};
    const QColor colours[] = {Accent, Warm, Accent, Warm};
    p.setPen(QPen(Ink, r.width() / 32));
    for (int i = 0; i < 4; ++i) {
        const qreal w = r.width() * 0.15;
        const qreal x = r.left() + r.width() * 0.2 + i * w * 1.3;
        const qreal h = r.height() * heights[i];
        p.setBrush(colours[i]);
        // Each bar stands on the x axis, drawn 10% above the bottom, and rises by its fraction of
        // the full height.
        p.drawRect(QRectF(x, r.bottom() - r.height() * 0.1 - h, w, h));
    }
}

void drawMagnifier(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Ink, r.width() / 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(220, 235, 250));
    const QPointF centre(r.left() + r.width() * 0.42, r.top() + r.height() * 0.42);
    // The lens radius uses the width for both axes, so it stays round in a square rectangle. The
    // handle starts 0.2 × width right and down from the centre, about 0.28 away, just outside the
    // 0.26 rim.
    p.drawEllipse(centre, r.width() * 0.26, r.width() * 0.26);
    p.drawLine(centre + QPointF(r.width() * 0.2, r.height() * 0.2),
               QPointF(r.right() - r.width() * 0.12, r.bottom() - r.height() * 0.12));
}

// The timeline: bars of bookings across rows of tables.
void drawTimeline(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Ink, r.width() / 16));
    p.setBrush(Paper);
    p.drawRoundedRect(
        r.adjusted(r.width() * 0.06, r.height() * 0.12, -r.width() * 0.06, -r.height() * 0.12),
        r.width() * 0.06, r.width() * 0.06);
    // Each pair gives a bar's start and end as fractions of the width. Row i starts at 22% + 20% ×
    // i of the height and is 14% tall.
    const qreal bars[][2] = {{0.16, 0.55}, {0.42, 0.84}, {0.24, 0.7}};
    const QColor colours[] = {Accent, Warm, Accent};
    p.setPen(QPen(Ink, r.width() / 40));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawRect(QRectF(r.left() + r.width() * bars[i][0],
                          r.top() + r.height() * (0.22 + 0.2 * i),
                          r.width() * (bars[i][1] - bars[i][0]), r.height() * 0.14));
    }
}

// The waitlist: a queue of guests under a clock.
void drawWaitlist(QPainter& p, const QRectF& r) {
    // These positions use only the width and height and not r's left or top, so they rely on r
    // starting at the origin, as drawn passes it.
    drawPerson(p, QPointF(r.width() * 0.26, r.height() * 0.62), r.width() * 0.5, Accent);
    drawPerson(p, QPointF(r.width() * 0.5, r.height() * 0.66), r.width() * 0.5, Warm);
    drawPerson(p, QPointF(r.width() * 0.74, r.height() * 0.7), r.width() * 0.5, Accent);
    // The clock sits top right; its hands point to twelve (0.7 radius) and to three (0.5 radius).
    const QPointF centre(r.width() * 0.72, r.height() * 0.26);
    const qreal radius = r.width() * 0.2;
    p.setPen(QPen(Ink, r.width() / 24));
    p.setBrush(Paper);
    p.drawEllipse(centre, radius, radius);
    p.drawLine(centre, centre + QPointF(0, -radius * 0.7));
    p.drawLine(centre, centre + QPointF(radius * 0.5, 0));
}

// This draws on a transparent square of size × size with antialiasing. Keys are compared exactly;
// a key not listed draws the same plain calendar as ViewReservations.
QPixmap drawn(int size, const QString& key) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size, size);
    if (key == QLatin1String("ViewReservations")) {
        drawCalendar(p, r);
    } else if (key == QLatin1String("MakeReservation")) {
        drawCalendar(p, r);
        // The plus badge at the lower right has a radius of 20% of the size, e.g. 6.4 px at 32 px.
        drawPlus(p, QPointF(size * 0.74, size * 0.76), size * 0.2);
    } else if (key == QLatin1String("ViewCustomers")) {
        drawPerson(p, QPointF(size * 0.36, size * 0.5), size * 0.7, Accent);
        drawPerson(p, QPointF(size * 0.64, size * 0.58), size * 0.7, Warm);
    } else if (key == QLatin1String("ViewReports")) {
        drawChart(p, r);
    } else if (key == QLatin1String("Find")) {
        drawMagnifier(p, r);
    } else if (key == QLatin1String("Timeline")) {
        drawTimeline(p, r);
    } else if (key == QLatin1String("Waitlist")) {
        drawWaitlist(p, r);
    } else {
        drawCalendar(p, r);
    }
    return pixmap;
}

} // namespace

QIcon toolbarIcon(const QString& key) {
    QIcon icon;
    // Adding 16, 24, 32 and 48 px renderings lets QIcon pick the closest drawn size instead of
    // scaling one bitmap.
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(drawn(size, key));
    return icon;
}

QIcon windowIcon() {
    // The icon of the menu entry, so that the task bar shows the same picture.
    return QIcon(QStringLiteral(":/icons/mesalto.svg"));
}

QPixmap splashPicture(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    // A round table seen from above with two places laid.
    const QPointF centre(w * 0.5, h * 0.55);
    // Using the smaller side keeps the table inside the picture; for example, 400 × 300 gives a
    // radius of 108.
    const qreal radius = std::min(w, h) * 0.36;
    p.setPen(QPen(Ink, radius / 30));
    p.setBrush(Paper);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(235, 240, 248));
    p.drawEllipse(centre, radius * 0.88, radius * 0.88);
    // There is one place on each side at ±half the radius. The pen is thinned for the cutlery and
    // restored at the end of each pass so the next plate's outline matches the table's.
    for (int side : {-1, 1}) {
        const QPointF plate = centre + QPointF(side * radius * 0.5, 0);
        p.setBrush(Qt::white);
        p.drawEllipse(plate, radius * 0.24, radius * 0.24);
        p.drawEllipse(plate, radius * 0.15, radius * 0.15);
        p.setPen(QPen(Ink, radius / 25, Qt::SolidLine, Qt::RoundCap));
        const qreal forkX = plate.x() - radius * 0.32;
        const qreal knifeX = plate.x() + radius * 0.32;
        p.drawLine(QPointF(forkX, plate.y() - radius * 0.2),
                   QPointF(forkX, plate.y() + radius * 0.2));
        p.drawLine(QPointF(knifeX, plate.y() - radius * 0.2),
                   QPointF(knifeX, plate.y() + radius * 0.2));
        p.setPen(QPen(Ink, radius / 30));
    }
    // A candle in the middle.
    p.setBrush(Warm);
    p.setPen(Qt::NoPen);
    // The flame and its yellow core are drawn without an outline. The candle body drawn after them
    // overlaps their lower part.
    p.drawEllipse(centre + QPointF(0, -radius * 0.12), radius * 0.06, radius * 0.1);
    p.setBrush(QColor(250, 210, 90));
    p.drawEllipse(centre + QPointF(0, -radius * 0.14), radius * 0.03, radius * 0.05);
    p.setBrush(Paper);
    p.setPen(QPen(Ink, radius / 40));
    p.drawRect(QRectF(centre.x() - radius * 0.04, centre.y() - radius * 0.05, radius * 0.08,
                      radius * 0.14));

    // The book on the top left corner.
    const QRectF book(w * 0.06, h * 0.04, w * 0.3, h * 0.32);
    // The book's pen widths and corner radius are fixed pixels, unlike the rest of the scene, so
    // they do not grow with the splash size.
    p.setPen(QPen(Ink, 2));
    p.setBrush(Accent);
    p.drawRoundedRect(book, 4, 4);
    p.setBrush(Paper);
    p.drawRect(book.adjusted(book.width() * 0.12, book.height() * 0.1, -book.width() * 0.08,
                             -book.height() * 0.1));
    p.setPen(QPen(Ink, 1.5));
    for (int i = 0; i < 5; ++i) {
        const qreal y = book.top() + book.height() * (0.22 + 0.13 * i);
        p.drawLine(QPointF(book.left() + book.width() * 0.2, y),
                   QPointF(book.right() - book.width() * 0.16, y));
    }
    return pixmap;
}

} // namespace mesalto::ShellPictures
