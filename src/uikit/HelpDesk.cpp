#include "uikit/HelpDesk.h"

#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace mesalto {

namespace {
HelpDesk* g_desk = nullptr;
constexpr const char* TopicProperty = "helpTopic";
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
}

HelpDesk* HelpDesk::current() {
    return g_desk;
}

void HelpDesk::setTopic(QWidget* widget, int topic) {
    const bool first = !widget->property(TopicProperty).isValid();
    widget->setProperty(TopicProperty, topic);
    if (!first || !widget->isWindow())
        return;
    auto* f1 = new QShortcut(QKeySequence(QKeySequence::HelpContents), widget);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, widget, [widget] {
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
