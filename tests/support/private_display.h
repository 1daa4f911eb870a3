#pragma once

#include <QProcess>
#include <QString>

// Starts an Xvfb of this host's own with one screen of `screen` ("1024x768x24") and
// points DISPLAY (and Qt's platform) at it; false when it did not come up.
bool startPrivateDisplay(QProcess &xvfb, const QString &screen);
