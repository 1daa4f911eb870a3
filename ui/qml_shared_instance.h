#pragma once

#include <QJSEngine>
#include <QPointer>

class QQmlEngine;

// Gives QML singletons the one instance that the application made and wired in
// C++. Without an installed instance each engine gets a fresh one of its own
// (tests that only load views).
template <typename T>
class QmlSharedInstance
{
public:
    static void installShared(T *instance) { s_instance = instance; }

    static T *create(QQmlEngine *, QJSEngine *)
    {
        if (!s_instance)
            return new T;
        QJSEngine::setObjectOwnership(s_instance.data(), QJSEngine::CppOwnership);
        return s_instance.data();
    }

private:
    static inline QPointer<T> s_instance;
};
