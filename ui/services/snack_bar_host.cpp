#include "ui/services/snack_bar_host.h"

namespace Glintpane {

SnackBarHost::SnackBarHost(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarHost::dismiss);
}

void SnackBarHost::showError(const QString &message, std::optional<SnackBarAction> action,
                             std::optional<QMarginsF> margin)
{
    show(message, true, errorDurationMs, std::move(action), margin);
}

void SnackBarHost::showInfo(const QString &message, std::optional<SnackBarAction> action,
                            std::optional<QMarginsF> margin)
{
    show(message, false, infoDurationMs, std::move(action), margin);
}

void SnackBarHost::show(const QString &message, bool error, int durationMs,
                        std::optional<SnackBarAction> action, std::optional<QMarginsF> margin)
{
    // The bar on screen goes; the new one starts its own full duration.
    m_shown = true;
    ++m_serial;
    m_message = message;
    m_error = error;
    m_durationMs = durationMs;
    m_action = std::move(action);
    m_margin = margin;
    m_timer.start(durationMs);
    Q_EMIT changed();
}

void SnackBarHost::triggerAction()
{
    if (!m_shown || !m_action)
        return;
    // Hide first: the callback may show a snack bar of its own.
    const std::function<void()> onPressed = m_action->onPressed;
    dismiss();
    if (onPressed)
        onPressed();
}

void SnackBarHost::dismiss()
{
    if (!m_shown)
        return;
    m_timer.stop();
    m_shown = false;
    m_action.reset();
    Q_EMIT changed();
}

void SnackBarHost::setCoveredHeight(qreal height)
{
    if (qFuzzyCompare(height + 1, m_coveredHeight + 1))
        return;
    m_coveredHeight = height;
    Q_EMIT coveredHeightChanged();
}

void SnackBarHost::setClearance(qreal height)
{
    if (qFuzzyCompare(height + 1, m_clearance + 1))
        return;
    m_clearance = height;
    Q_EMIT clearanceChanged();
}

} // namespace Glintpane
