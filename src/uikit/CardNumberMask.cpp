/*
 * Keeps a stored card number out of a line edit until the Show button passes the gate. setNumber
 * picks between an empty, editable box and the masked, read-only one, and reveal puts the real
 * number in and makes it editable. number() reads the stored value while masked and the typed text
 * after that. The event filter on the box swallows the copy and cut keys whether or not the number
 * is masked.
 */
#include "uikit/CardNumberMask.h"

#include "data/ChangeLogSchema.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace mesalto {

CardNumberMask::CardNumberMask(QLineEdit* box, QPushButton* show, std::function<bool()> gate)
    : QObject(box)
    , m_box(box)
    , m_show(show)
    , m_gate(std::move(gate)) {
    m_show->setObjectName(box->objectName() + QStringLiteral("Show"));
    // Without auto-default, Show never becomes a dialog's default button just by taking focus.
    m_show->setAutoDefault(false);
    m_show->setAccessibleName(QStringLiteral("Show card number"));
    m_show->setAccessibleDescription(
        QStringLiteral("Show the whole card number, after the configuration password"));
    // The number leaves the box by no menu, key or drag.
    m_box->setContextMenuPolicy(Qt::NoContextMenu);
    m_box->setDragEnabled(false);
    m_box->installEventFilter(this);
    connect(m_show, &QPushButton::clicked, this, [this] {
        if (reveal())
            m_box->setFocus();
    });
    // Starts empty and editable with Show disabled, so m_masked and the button agree before any
    // setNumber call.
    setNumber(QString());
}

void CardNumberMask::setNumber(const QString& number) {
    m_number = number;
    // A blank or whitespace-only number is shown as given and left editable, since there is
    // nothing to mask.
    if (number.trimmed().isEmpty()) {
        m_masked = false;
        m_box->setReadOnly(false);
        m_box->setText(number);
        m_show->setEnabled(false);
        return;
    }
    showMasked();
}

void CardNumberMask::showMasked() {
    m_masked = true;
    m_box->setText(ChangeLogSchema::maskedCardNumber(m_number));
    m_box->setReadOnly(true);
    m_show->setEnabled(true);
}

QString CardNumberMask::number() const {
    // While masked, the box holds only the masked form, so the stored number is the answer; once
    // revealed, edits in the box are.
    return m_masked ? m_number : m_box->text();
}

bool CardNumberMask::reveal() {
    if (!m_masked)
        return true;
    // With no gate the number goes through; a gate that returns false leaves the box, the flag and
    // the button as they were.
    if (m_gate && !m_gate())
        return false;
    m_masked = false;
    m_box->setReadOnly(false);
    m_box->setText(m_number);
    m_show->setEnabled(false);
    return true;
}

bool CardNumberMask::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the ShortcutOverride keeps a window's Copy or Cut shortcut from taking the
        // key, and the KeyPress that follows is filtered out, so the box copies nothing either.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mesalto
