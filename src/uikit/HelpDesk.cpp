/*
 * Keeps the installed HelpDesk in a file-level pointer and forwards showTopic, showIndex and
 * showSearch to it; with none installed they do nothing. Topics are stored as a dynamic property
 * on widgets, and topicOf walks up through the parents to the nearest one. Windows given a topic
 * get their own F1 shortcut, and an application-wide filter answers any F1 press that is left
 * over.
 */
#include "uikit/HelpDesk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace mesalto {

namespace {
HelpDesk* g_desk = nullptr;
constexpr const char* TopicProperty = "helpTopic";

// F1 that no window's shortcut took (a dialog without a topic): the nearest topic, else the
// one of the screen in front. A key nobody takes is handed up to each parent in turn; it is
// answered at the first.
class UnansweredF1 : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !g_desk || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only plain F1 is handled, or F1 whose sole modifier is the keypad flag.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != 0)
            return false;
        const int topic = HelpDesk::topicOf(static_cast<QWidget*>(watched));
        const int current = g_desk->currentTopic();
        // Falls back from the widget's topic to the desk's current topic and then to topic 1; for
        // example, topicOf 0 with currentTopic 12 shows topic 12.
        HelpDesk::showTopic(topic > 0 ? topic : current > 0 ? current : 1);
        return true;
    }
};
} // namespace

void HelpDesk::showTopic(int topic) {
    if (g_desk)
        g_desk->openTopic(topic);
}

void HelpDesk::showIndex() {
    if (g_desk)
        g_desk->openIndex();
}

void HelpDesk::showSearch() {
    if (g_desk)
        g_desk->openSearch();
}

void HelpDesk::install(HelpDesk* desk) {
    g_desk = desk;
    // The filter is created once, on the first install that has a desk and an application object;
    // later installs only swap g_desk.
    static UnansweredF1* f1 = nullptr;
    if (!f1 && desk && qApp) {
        f1 = new UnansweredF1(qApp);
        qApp->installEventFilter(f1);
    }
}

HelpDesk* HelpDesk::current() {
    return g_desk;
}

void HelpDesk::setTopic(QWidget* widget, int topic) {
    // The shortcut is added only when the property is set for the first time, so a second setTopic
    // changes the topic without adding a second F1.
    const bool first = !widget->property(TopicProperty).isValid();
    widget->setProperty(TopicProperty, topic);
    if (!first || !widget->isWindow())
        return;
    auto* f1 = new QShortcut(QKeySequence(QKeySequence::HelpContents), widget);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, widget, [widget] {
        // The focused widget's own or inherited topic takes precedence over the window's.
        const int shown = topicOf(widget->focusWidget());
        showTopic(shown > 0 ? shown : topicOf(widget));
    });
}

int HelpDesk::topicOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant topic = w->property(TopicProperty);
        if (topic.isValid())
            return topic.toInt();
    }
    return 0;
}

} // namespace mesalto
