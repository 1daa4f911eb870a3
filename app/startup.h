#pragma once

#include "app/running_app.h"
#include "app/single_instance_probe.h"

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace Glintpane {

// Another process holds this launch's data folder and did not come to the front when
// asked: this launch ends without writing anything. The text tells the user so.
class InstanceNotAnswering : public std::runtime_error
{
public:
    explicit InstanceNotAnswering(const QString &text);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The first stage of start-up, each step awaited before the next: logging, the data
// folder's lock, the settings store, the languages' plural rules, the single-instance
// check, the window and the state container. Gives nothing when an instance already
// running on this computer answered and came to the front; this launch then shows
// nothing. A launch whose folder another instance holds asks that one for up to
// `heldStoreBudget` and throws InstanceNotAnswering when it never answers. Needs a
// QApplication. Errors of the settings store leave it.
QCoro::Task<std::unique_ptr<RunningApp>>
preInit(QStringList arguments,
        std::chrono::milliseconds heldStoreBudget = SingleInstanceProbe::kHeldStoreBudget);

// The arguments of the process that takes this one's place after a reset: the same
// ones, but it shows its window.
QStringList restartArguments(const QStringList &arguments);

} // namespace Glintpane
