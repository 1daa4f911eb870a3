#pragma once

#include <QObject>

namespace Glintpane {

class Container;

// The part of every notifier that does not depend on its state type: the access to
// the container and the signal that the state was replaced by a different one.
class NotifierBase : public QObject
{
    Q_OBJECT

public:
    NotifierBase();
    ~NotifierBase() override;

    // The container that made this notifier; valid from `init` on.
    Container &container() const;

Q_SIGNALS:
    void changed();

private:
    template <typename> friend class Notifier;
    Container *m_container = nullptr;
};

} // namespace Glintpane
