#pragma once

#include <QByteArray>
#include <QEvent>
#include <QSet>

// Posted by the change-notification thread to its owner when a watched folder changed: the
// names of the entries that changed, or none when anything in it may have (events were lost,
// the folder itself went).
class ChangeNotifyEvent : public QEvent {
public:
    ChangeNotifyEvent(QEvent::Type type, int slot)
        : QEvent(type)
        , m_slot(slot) {}
    ChangeNotifyEvent(QEvent::Type type, int slot, QSet<QByteArray> names)
        : QEvent(type)
        , m_slot(slot)
        , m_names(std::move(names))
        , m_named(true) {}

    // The type the shell controls have their change-notification threads post, one for all.
    static QEvent::Type ShellChangeType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    int Slot() const { return m_slot; }
    // Whether the event names what changed, and the raw names.
    bool Named() const { return m_named; }
    const QSet<QByteArray> &Names() const { return m_names; }

private:
    int m_slot = -1;
    QSet<QByteArray> m_names;
    bool m_named = false;
};
