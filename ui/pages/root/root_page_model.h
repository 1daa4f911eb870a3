#pragma once

#include "ui/qml_shared_instance.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace Glintpane {

class BoolStore;

// The root page: the welcome pages lie over the home shell
// until the user finishes them once; the flag is kept in the settings store.
class RootPageModel : public QObject, public QmlSharedInstance<RootPageModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)
    // Whether the welcome pages were shown when the root page was made: without
    // them the home shell appears at once, with no fade.
    Q_PROPERTY(bool welcomeAtStart READ welcomeAtStart CONSTANT)

public:
    static inline const QString welcomeCompletedKey = QStringLiteral("welcome_completed");

    explicit RootPageModel(BoolStore &store, QObject *parent = nullptr);

    bool showWelcome() const { return m_showWelcome; }
    bool welcomeAtStart() const { return m_welcomeAtStart; }

    // The welcome page's completion: stores the flag first, so an interruption after
    // the write still skips the welcome pages next time, then hides them.
    Q_INVOKABLE void completeWelcome();
    QCoro::Task<> runCompleteWelcome();

Q_SIGNALS:
    void showWelcomeChanged();

private:
    BoolStore &m_store;
    bool m_showWelcome;
    bool m_welcomeAtStart;
};

} // namespace Glintpane
