#pragma once

#include <QObject>

namespace Glintpane {

// An object that announces its own changes (the content of a listenable slot).
class Listenable : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Listenable() override;

Q_SIGNALS:
    void changed();
};

} // namespace Glintpane
