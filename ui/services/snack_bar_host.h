#pragma once

#include "core/services/snack_bar_action.h"
#include "ui/qml_shared_instance.h"

#include <QMarginsF>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace Glintpane {

// The one snack bar on screen (`SnackBars` in QML). A new snack bar hides the one
// shown; errors stay 10 seconds in the error colours, information 4 seconds in
// the default colours. Without an action the bar offers a close button; with a
// margin it floats and can be swiped away up or down, else it sits at the bottom
// edge and only a downward swipe dismisses it.
class SnackBarHost : public QObject, public QmlSharedInstance<SnackBarHost>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SnackBars)
    QML_SINGLETON
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool error READ isError NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(bool hasAction READ hasAction NOTIFY changed)
    Q_PROPERTY(bool closeButton READ hasCloseButton NOTIFY changed)
    Q_PROPERTY(bool floating READ isFloating NOTIFY changed)
    Q_PROPERTY(QMarginsF margins READ margins NOTIFY changed)
    // The margins one by one: QML of Qt 6.4 cannot read the sides of a QMarginsF.
    Q_PROPERTY(qreal marginLeft READ marginLeft NOTIFY changed)
    Q_PROPERTY(qreal marginRight READ marginRight NOTIFY changed)
    Q_PROPERTY(qreal marginBottom READ marginBottom NOTIFY changed)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY changed)
    // Set by the views: the height at the window's bottom that the shown bar takes (its
    // own and the gap below it; 0 while none shows), which floating buttons rise above;
    // and the height at the bottom that the bar keeps clear of (an open sheet).
    Q_PROPERTY(qreal coveredHeight READ coveredHeight WRITE setCoveredHeight NOTIFY coveredHeightChanged)
    Q_PROPERTY(qreal clearance READ clearance WRITE setClearance NOTIFY clearanceChanged)

public:
    static constexpr int errorDurationMs = 10000;
    static constexpr int infoDurationMs = 4000;

    explicit SnackBarHost(QObject *parent);

    void showError(const QString &message, std::optional<SnackBarAction> action,
                   std::optional<QMarginsF> margin);
    void showInfo(const QString &message, std::optional<SnackBarAction> action,
                  std::optional<QMarginsF> margin);

    Q_INVOKABLE void showError(const QString &message) { showError(message, std::nullopt, std::nullopt); }
    Q_INVOKABLE void showInfo(const QString &message) { showInfo(message, std::nullopt, std::nullopt); }
    // Runs the action and hides the bar.
    Q_INVOKABLE void triggerAction();
    // The close button, a swipe, or the end of the duration.
    Q_INVOKABLE void dismiss();

    bool isShown() const { return m_shown; }
    int serial() const { return m_serial; }
    QString message() const { return m_message; }
    bool isError() const { return m_error; }
    QString actionLabel() const { return m_action ? m_action->label : QString(); }
    bool hasAction() const { return m_action.has_value(); }
    bool hasCloseButton() const { return m_shown && !m_action; }
    bool isFloating() const { return m_margin.has_value(); }
    QMarginsF margins() const { return m_margin.value_or(QMarginsF()); }
    qreal marginLeft() const { return margins().left(); }
    qreal marginRight() const { return margins().right(); }
    qreal marginBottom() const { return margins().bottom(); }
    int durationMs() const { return m_durationMs; }
    qreal coveredHeight() const { return m_coveredHeight; }
    void setCoveredHeight(qreal height);
    qreal clearance() const { return m_clearance; }
    void setClearance(qreal height);
    // Time until the shown bar hides itself; -1 when none is shown.
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

Q_SIGNALS:
    void changed();
    void coveredHeightChanged();
    void clearanceChanged();

private:
    void show(const QString &message, bool error, int durationMs, std::optional<SnackBarAction> action,
              std::optional<QMarginsF> margin);

    bool m_shown = false;
    int m_serial = 0;
    QString m_message;
    bool m_error = false;
    int m_durationMs = 0;
    std::optional<SnackBarAction> m_action;
    std::optional<QMarginsF> m_margin;
    QTimer m_timer;
    qreal m_coveredHeight = 0;
    qreal m_clearance = 0;
};

} // namespace Glintpane
