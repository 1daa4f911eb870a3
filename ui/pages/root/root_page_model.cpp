#include "ui/pages/root/root_page_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "ui/services/bool_store.h"

#include <QPointer>

namespace Glintpane {

RootPageModel::RootPageModel(BoolStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_showWelcome(!store.readBool(welcomeCompletedKey).value_or(false)),
      m_welcomeAtStart(m_showWelcome)
{
}

void RootPageModel::completeWelcome()
{
    startLogged(runCompleteWelcome(), Loggers::init(), QStringLiteral("Storing the finished welcome failed"));
}

QCoro::Task<> RootPageModel::runCompleteWelcome()
{
    const QPointer<RootPageModel> self(this);
    co_await m_store.writeBool(welcomeCompletedKey, true);
    if (!self || !m_showWelcome)
        co_return;
    m_showWelcome = false;
    Q_EMIT showWelcomeChanged();
}

} // namespace Glintpane
