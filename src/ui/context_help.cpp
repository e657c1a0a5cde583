/*
 * Runs the help mode as an event filter on the whole application. Start creates the single object,
 * whose constructor changes the cursor and installs the filter; the next click on a widget or
 * Escape schedules its deletion, and the destructor undoes both and clears g_mode so that the mode
 * can start again. While the filter is in place, key presses and mouse buttons do not reach the
 * widgets.
 */
#include "ui/context_help.h"

#include "ui/help_window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr char kTopic[] = "helpTopic";

CContextHelp* g_mode = nullptr;

} // namespace

CContextHelp::CContextHelp() {
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

CContextHelp::~CContextHelp() {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    g_mode = nullptr;
}

void CContextHelp::Start() {
    if (!g_mode)
        g_mode = new CContextHelp;
}

QString CContextHelp::TopicAt(QWidget* widget, const QPoint& at) {
    QAction* action = nullptr;
    if (auto* button = qobject_cast<QToolButton*>(widget))
        action = button->defaultAction();
    else if (auto* menu = qobject_cast<QMenu*>(widget))
        action = menu->actionAt(menu->mapFromGlobal(at));
    else if (auto* bar = qobject_cast<QToolBar*>(widget)) // a disabled button's click lands here
        action = bar->actionAt(bar->mapFromGlobal(at));
    if (action && action->property(kTopic).isValid())
        return action->property(kTopic).toString();
    // No command was hit, or it has no topic: the closest widget up the parent chain that has one
    // decides.
    for (QWidget* owner = widget; owner; owner = owner->parentWidget()) {
        if (owner->property(kTopic).isValid())
            return owner->property(kTopic).toString();
    }
    return {};
}

bool CContextHelp::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Deletion is deferred because the object is still inside its own event filter.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            deleteLater();
        return true;
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt sends a press to the window object before the widget; passing it on lets the widget's
        // own press arrive.
        if (!widget)
            return false;
        const QString topic = TopicAt(widget, press->globalPosition().toPoint());
        deleteLater();
        if (!topic.isEmpty())
            ShowHelpTopic(widget, topic);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}
