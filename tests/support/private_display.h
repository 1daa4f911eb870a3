#pragma once

class QProcess;
class QString;

// Starts a private Xvfb with one screen of `screen` ("WxHxD") for a peer program of the
// namespace tests, and points DISPLAY and the xcb platform at it. False when it did
// not start (its standard error says why).
bool startPrivateDisplay(QProcess &xvfb, const QString &screen);
